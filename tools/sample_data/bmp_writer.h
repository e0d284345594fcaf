// An 8-bit Windows bitmap writer for the sample game folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sample {

// An 8-bit picture: width a multiple of 4, rows top line first.
struct Picture8 {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;   // width x height, top-down
    uint8_t colours[256][4] = {};  // blue, green, red, 0

    Picture8() = default;
    Picture8(int w, int h, uint8_t fill = 0);
    uint8_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    uint8_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    // Fills the rectangle of w x h at (x, y), clipped to the picture.
    void Fill(int x, int y, int w, int h, uint8_t colour);
    // A one-pixel outline of the rectangle, clipped.
    void Frame(int x, int y, int w, int h, uint8_t colour);
};

// The file bytes: a 14-byte file header, a 40-byte info header, 256 colour
// entries and the rows bottom line first. Empty when the picture is not
// writable (width not a positive multiple of 4, or the pixel count wrong).
std::vector<uint8_t> EncodeBmp8(const Picture8& picture);
bool WriteBmp8(const std::string& path, const Picture8& picture);

// The 16 scene colours of the sample pictures (channels multiples of 17) in
// entries 0 to 15, entries 16 to 255 black. Colour 11 is the window fill,
// 8 its hover highlight, 15 text, 14 transparent (yellow when shown).
void SetSampleColours(Picture8& picture);

// Writes a whole file; false on any error.
bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace sample
