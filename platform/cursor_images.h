// The pictures of the game's cursors, drawn in code: 32 x 32 RGBA with a hot
// spot, one per cursor slot that holds a cursor.
#pragma once

#include <cstdint>

constexpr int CURSOR_SIZE = 32;

struct CursorImage {
    uint32_t rgba[CURSOR_SIZE * CURSOR_SIZE];  // rows top-down, 0xRRGGBBAA
    int hotX;
    int hotY;
};

// Draws the cursor of a slot: 0 up-left arrow, 1 left, 2 right, 3 up, 4 down,
// 5 and 6 the click prompt in its two colours, 9 blank. False (and nothing
// drawn) for the slots that hold no cursor.
bool DrawCursorImage(int slot, CursorImage* image);
