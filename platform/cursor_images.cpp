// Each shape is a set of pixels given by a test function; its border pixels
// (those with a side neighbour outside the shape) are drawn black, the rest in
// the fill colour, and everything outside is transparent.
#include "platform/cursor_images.h"

#include <cstdlib>

namespace {

struct Colour {
    uint8_t r, g, b;
};

constexpr Colour BLACK{0, 0, 0};
constexpr Colour WHITE{255, 255, 255};
constexpr Colour TRAY_GREY{170, 170, 170};
constexpr Colour PROMPT_YELLOW{255, 221, 0};
constexpr Colour PROMPT_ORANGE{255, 102, 0};

// host::DefineCursor packs a pixel as 0xRRGGBBAA; alpha 0 is transparent.
uint32_t Pack(Colour c) {
    return static_cast<uint32_t>(c.r) << 24 | static_cast<uint32_t>(c.g) << 16 | static_cast<uint32_t>(c.b) << 8 | 0xFF;
}

using Shape = bool (*)(int x, int y);

// An arrow pointing in +u from its tip at u = 0: a head 13 pixels across and
// 7 long, then a shaft 5 across and 8 long. u grows away from the tip.
bool InArrow(int u, int v) {
    if (u < 0) return false;
    if (u <= 6) return std::abs(v) <= u;
    return u <= 14 && std::abs(v) <= 2;
}

// Tips on the hot spots; the left arrow mirrors the right one (its hot spot
// stays at the corner, where the map's edge scrolling never needs it).
bool LeftArrow(int x, int y) { return InArrow(x - 1, y - 6); }
bool RightArrow(int x, int y) { return InArrow(30 - x, y - 6); }
bool UpArrow(int x, int y) { return InArrow(y - 1, x - 7); }
bool DownArrow(int x, int y) { return InArrow(30 - y, x - 25); }

// The pointer: a head filling the corner, with a shaft along the diagonal.
bool UpLeftArrow(int x, int y) {
    if (x + y <= 11) return true;
    return std::abs(x - y) <= 2 && x + y <= 24;
}

constexpr int PROMPT_TIP_X = 15;
constexpr int PROMPT_TIP_Y = 19;

bool PromptArrow(int x, int y) { return InArrow(PROMPT_TIP_Y - y, x - PROMPT_TIP_X); }

bool PromptTray(int x, int y) {
    if (x < 5 || x > 25 || y < 21 || y > 27) return false;
    return y >= 25 || x <= 7 || x >= 23;
}

bool Inside(Shape shape, int x, int y) {
    return x >= 0 && y >= 0 && x < CURSOR_SIZE && y < CURSOR_SIZE && shape(x, y);
}

void DrawShape(CursorImage* image, Shape shape, Colour fill) {
    for (int y = 0; y < CURSOR_SIZE; ++y) {
        for (int x = 0; x < CURSOR_SIZE; ++x) {
            if (!shape(x, y)) continue;
            bool border = !Inside(shape, x - 1, y) || !Inside(shape, x + 1, y) || !Inside(shape, x, y - 1) ||
                          !Inside(shape, x, y + 1);
            image->rgba[y * CURSOR_SIZE + x] = Pack(border ? BLACK : fill);
        }
    }
}

}  // namespace

bool DrawCursorImage(int slot, CursorImage* image) {
    struct Arrow {
        Shape shape;
        int hotX, hotY;
    };
    static const Arrow arrows[5] = {
        {UpLeftArrow, 0, 0}, {LeftArrow, 0, 0}, {RightArrow, 30, 6}, {UpArrow, 7, 1}, {DownArrow, 25, 30},
    };
    if (slot < 0 || slot > 9 || slot == 7 || slot == 8) return false;
    for (uint32_t& pixel : image->rgba) pixel = 0;  // transparent
    image->hotX = 0;
    image->hotY = 0;
    if (slot <= 4) {
        DrawShape(image, arrows[slot].shape, WHITE);
        image->hotX = arrows[slot].hotX;
        image->hotY = arrows[slot].hotY;
    } else if (slot <= 6) {
        DrawShape(image, PromptTray, TRAY_GREY);
        DrawShape(image, PromptArrow, slot == 5 ? PROMPT_YELLOW : PROMPT_ORANGE);
        image->hotX = PROMPT_TIP_X;
        image->hotY = PROMPT_TIP_Y;
    }
    return true;  // slot 9 stays blank
}
