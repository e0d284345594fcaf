// The UI sheets read at start-up: window chips, icons and the cursor sheet.
#include <functional>

#include "tools/sample_data/bmp_writer.h"
#include "tools/sample_data/sample_data.h"

namespace sample {

namespace {

constexpr uint8_t CLEAR = 14;  // transparent in every sheet
constexpr uint8_t BLACK = 0;
constexpr uint8_t WHITE = 15;
constexpr uint8_t GREY = 7;
constexpr uint8_t FILL = 11;  // window fill; the hover highlight turns it into 8
constexpr uint8_t OCHRE = 13;
constexpr uint8_t DARK_RED = 4;

Picture8 NewSheet(int width, int height) {
    Picture8 p(width, height, CLEAR);
    SetSampleColours(p);
    return p;
}

// One chip style: 6 x 3 chips of 8 x 20 at (ox, 0), drawn as one framed box
// whose edges run straight through the fill and edge chips, so any number of
// them tile into a closed frame.
void DrawChipStyle(Picture8& p, int ox, bool doubleLine) {
    p.Fill(ox + 6, 10, 40, 44, BLACK);  // drop shadow
    p.Fill(ox + 4, 8, 40, 44, FILL);
    p.Frame(ox + 4, 8, 40, 44, WHITE);
    p.Frame(ox + 5, 9, 38, 42, GREY);
    if (doubleLine) p.Frame(ox + 7, 11, 34, 38, OCHRE);
    // Rounded outer corners.
    p.At(ox + 4, 8) = CLEAR;
    p.At(ox + 43, 8) = CLEAR;
    p.At(ox + 4, 51) = CLEAR;
    p.At(ox + 43, 51) = BLACK;
    for (auto [x, y] : {std::pair{5, 9}, {42, 9}, {5, 50}, {42, 50}}) p.At(ox + x, y) = WHITE;
}

using IconArt = std::function<void(Picture8&)>;

// Puts a 32 x 32 drawing at icon n and, halved, at icon n + 1 (the
// small-cell version in the top-left 16 x 16).
void PutIconPair(Picture8& sheet, int n, const IconArt& art) {
    Picture8 icon(32, 32, CLEAR);
    art(icon);
    int x0 = 32 * (n % 16), y0 = 32 * (n / 16);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) sheet.At(x0 + x, y0 + y) = icon.At(x, y);
    int x1 = 32 * ((n + 1) % 16), y1 = 32 * ((n + 1) / 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Keep lines visible: a drawn colour beats black, black beats clear.
            uint8_t best = CLEAR;
            for (int k = 0; k < 4; ++k) {
                uint8_t c = icon.At(2 * x + k % 2, 2 * y + k / 2);
                if (c != CLEAR && c != BLACK) best = c;
                else if (c == BLACK && best == CLEAR) best = BLACK;
            }
            sheet.At(x1 + x, y1 + y) = best;
        }
    }
}

void OutlinedBox(Picture8& p, int x, int y, int w, int h, uint8_t colour) {
    p.Fill(x, y, w, h, colour);
    p.Frame(x, y, w, h, BLACK);
}

void CellFrame(Picture8& p, int thickness) {
    p.Frame(0, 0, 32, 32, BLACK);
    for (int k = 1; k <= thickness; ++k) p.Frame(k, k, 32 - 2 * k, 32 - 2 * k, WHITE);
    p.Frame(thickness + 1, thickness + 1, 30 - 2 * thickness, 30 - 2 * thickness, BLACK);
}

void Brackets(Picture8& p) {
    CellFrame(p, 2);
    p.Fill(10, 0, 12, 32, CLEAR);
    p.Fill(0, 10, 32, 12, CLEAR);
}

void Chest(Picture8& p, bool open) {
    if (open) {
        OutlinedBox(p, 6, 4, 20, 5, DARK_RED);  // the lid thrown back
        OutlinedBox(p, 6, 14, 20, 12, OCHRE);
        p.Fill(7, 15, 18, 4, BLACK);  // the empty inside
        p.Fill(10, 10, 2, 2, WHITE);
        p.Fill(20, 11, 2, 2, WHITE);
    } else {
        OutlinedBox(p, 6, 8, 20, 7, DARK_RED);
        OutlinedBox(p, 6, 14, 20, 12, OCHRE);
        p.Fill(14, 9, 4, 16, GREY);
        p.Fill(15, 13, 2, 4, WHITE);
    }
}

// Side and state markers are drawn as silhouettes: white turns into the
// marker's colour, black stays black.
void CornerMark(Picture8& p, int shape) {
    switch (shape) {
    case 0:  // square: a unit of the stage
        OutlinedBox(p, 1, 1, 8, 8, WHITE);
        break;
    case 1:  // diamond: a party unit
        for (int y = 0; y < 9; ++y) {
            int half = 4 - (y < 4 ? 4 - y : y - 4);
            p.Fill(5 - half - 1, 1 + y, 2 * half + 3, 1, BLACK);
            p.Fill(5 - half, 1 + y, 2 * half + 1, 1, WHITE);
        }
        break;
    case 2:  // cross: knocked out
        for (int k = 0; k < 9; ++k) {
            p.Fill(1 + k, 1 + k, 2, 2, WHITE);
            p.Fill(9 - k, 1 + k, 2, 2, WHITE);
        }
        break;
    default:  // plus: being revived
        OutlinedBox(p, 4, 1, 4, 10, WHITE);
        OutlinedBox(p, 1, 4, 10, 4, WHITE);
        p.Fill(5, 2, 2, 8, WHITE);
        break;
    }
}

void Arrow(Picture8& p, int x0) {
    for (int y = 0; y < 20; ++y) {
        int w = y < 14 ? y / 1 + 1 : 14 - (y - 14) * 2;
        if (w <= 0) break;
        p.Fill(x0 + 1, 1 + y, w, 1, WHITE);
        p.At(x0 + 1, 1 + y) = BLACK;
        p.At(x0 + w, 1 + y) = BLACK;
    }
    p.Fill(x0 + 1, 1, 1, 20, BLACK);
}

}  // namespace

bool WriteUiSheets(const std::string& dir) {
    // Window chips: 18 chips of 8 x 20 (corner, edge, two fills, edge, corner
    // on each of three rows), the list-menu style 48 pixels to the right.
    Picture8 chips = NewSheet(96, 60);
    DrawChipStyle(chips, 0, false);
    DrawChipStyle(chips, 48, true);

    // Icons of 32 x 32, sixteen to a row; each has its small-cell twin next.
    Picture8 icons = NewSheet(512, 64);
    PutIconPair(icons, 0, Brackets);  // the map cursor
    PutIconPair(icons, 2, [](Picture8& p) { Chest(p, false); });
    PutIconPair(icons, 4, [](Picture8& p) { Chest(p, true); });
    PutIconPair(icons, 6, [](Picture8& p) {  // a shop on the cell
        OutlinedBox(p, 21, 2, 10, 10, OCHRE);
        p.Fill(25, 3, 2, 8, WHITE);
    });
    PutIconPair(icons, 16, [](Picture8& p) { CellFrame(p, 2); });  // target
    PutIconPair(icons, 18, Brackets);                               // ally
    PutIconPair(icons, 22, [](Picture8& p) { CellFrame(p, 3); });  // the selected unit
    PutIconPair(icons, 24, [](Picture8& p) { CornerMark(p, 0); });
    PutIconPair(icons, 26, [](Picture8& p) { CornerMark(p, 1); });
    PutIconPair(icons, 28, [](Picture8& p) { CornerMark(p, 2); });
    PutIconPair(icons, 30, [](Picture8& p) { CornerMark(p, 3); });

    // The cursor sheet is loaded and kept but never drawn: four arrows.
    Picture8 cursors = NewSheet(128, 32);
    for (int k = 0; k < 4; ++k) Arrow(cursors, 32 * k);

    return WriteBmp8(dir + "/bmp/winchip.BMP", chips) && WriteBmp8(dir + "/bmp/iconchip.BMP", icons) &&
           WriteBmp8(dir + "/bmp/mcsrfont.BMP", cursors);
}

}  // namespace sample
