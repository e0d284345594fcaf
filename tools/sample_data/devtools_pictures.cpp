// The developer tools' pictures: "map24.bmp", a map larger than the screen
// for the viewer, and "MOXE.BMP", the keyboard title menu.
#include "platform/devtools.h"
#include "tools/sample_data/bmp_writer.h"
#include "tools/sample_data/sample_data.h"

namespace sample {
namespace {

constexpr int MAP_WIDTH = 1280;
constexpr int MAP_HEIGHT = 960;
constexpr int BLOCK = 64;
constexpr uint8_t MENU_ITEM = 5;  // the colour the menu's highlight replaces

// Blocks of 64 pixels in colours that change along both axes, with a grid
// and a mark in every block's corner, so that each scroll step shows.
bool WriteMapPicture(const std::string& dir) {
    Picture8 p(MAP_WIDTH, MAP_HEIGHT, 0);
    SetSampleColours(p);
    for (int by = 0; by < MAP_HEIGHT / BLOCK; ++by) {
        for (int bx = 0; bx < MAP_WIDTH / BLOCK; ++bx) {
            const uint8_t colour = static_cast<uint8_t>(1 + (bx + 3 * by) % 13);
            p.Fill(bx * BLOCK, by * BLOCK, BLOCK, BLOCK, colour);
            p.Frame(bx * BLOCK, by * BLOCK, BLOCK, BLOCK, 0);
            p.Fill(bx * BLOCK + 4, by * BLOCK + 4, 4 + bx % 8 * 4, 4 + by % 8 * 4, 15);
        }
    }
    return WriteBmp8(dir + "/bmp/map24.bmp", p);
}

// Five bars where the menu's items are, each with as many marks as its number.
bool WriteMenuPicture(const std::string& dir) {
    Picture8 p(640, 400, 1);
    SetSampleColours(p);
    p.Fill(0, 0, 640, 100, 9);
    for (int i = 0; i < OLD_MENU_ITEMS; ++i) {
        const int top = g_oldMenuLines[i];
        p.Fill(OLD_MENU_BOX_X, top, OLD_MENU_BOX_WIDTH, OLD_MENU_BOX_HEIGHT, MENU_ITEM);
        p.Frame(OLD_MENU_BOX_X, top, OLD_MENU_BOX_WIDTH, OLD_MENU_BOX_HEIGHT, 15);
        for (int mark = 0; mark <= i; ++mark) p.Fill(OLD_MENU_BOX_X + 12 + mark * 12, top + 7, 8, 8, 15);
    }
    return WriteBmp8(dir + "/bmp/MOXE.BMP", p);
}

}  // namespace

bool WriteDevToolsPictures(const std::string& dir) { return WriteMapPicture(dir) && WriteMenuPicture(dir); }

}  // namespace sample
