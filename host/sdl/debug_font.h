// A tiny built-in font for the developer's debug line: digits, letters
// (shown in lower case), '=', '_', '-' and space; other characters are blank.
#pragma once

#include <cstdint>

namespace host {

constexpr int DEBUG_CHAR_WIDTH = 6;
constexpr int DEBUG_CHAR_HEIGHT = 9;

// Black text on white cells with its top-left at (x, y), cut to the frame.
void DrawDebugText(uint32_t* out, int outWidth, int outHeight, int outPitch, int x, int y, const char* text);

}  // namespace host
