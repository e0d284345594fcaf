/*
 * Draws simple shapes into an 8-bit picture in memory and saves it as an uncompressed Windows
 * bitmap. Pixels are palette indices, so drawing and colouring are independent and can come in
 * either order before encoding. WriteBmp8 has EncodeBmp8 build the whole file in memory, then
 * hands the bytes to WriteFileBytes. An empty byte vector is the encoder's only sign of refusal.
 */
#include "tools/sample_data/bmp_writer.h"
#include "tools/sample_data/bytes.h"

#include <algorithm>
#include <cstdio>

namespace sample {

namespace {

// Blue, green, red in 4-bit steps (0..15), expanded by 17. The roles match
// the game's fixed uses: 11 window fill and 8 its hover highlight, 15 text,
// 6 the party side and 10 the enemy side, 9 knocked out, 14 transparent.
constexpr uint8_t SAMPLE_COLOURS[16][3] = {
    {0, 0, 0},    {4, 4, 4},   {2, 8, 2},    {8, 8, 2},   {2, 2, 10},   {8, 2, 8},
    {4, 13, 4},   {11, 11, 11}, {15, 9, 5},  {13, 6, 11}, {3, 3, 15},   {9, 3, 1},
    {15, 13, 12}, {3, 10, 13}, {3, 15, 15},  {15, 15, 15},
};

}  // namespace

Picture8::Picture8(int w, int h, uint8_t fill)
    : width(w), height(h), pixels(static_cast<size_t>(w > 0 && h > 0 ? w * h : 0), fill) {}

void Picture8::Fill(int x, int y, int w, int h, uint8_t colour) {
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    // Clipping example: x = -3, w = 5 gives columns 0 and 1. A rectangle wholly outside leaves x1
    // <= x0 or y1 <= y0, so the loops never run.
    int x1 = std::min(x + w, width), y1 = std::min(y + h, height);
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px) At(px, py) = colour;
}

void Picture8::Frame(int x, int y, int w, int h, uint8_t colour) {
    Fill(x, y, w, 1, colour);
    Fill(x, y + h - 1, w, 1, colour);
    Fill(x, y, 1, h, colour);
    Fill(x + w - 1, y, 1, h, colour);
}

std::vector<uint8_t> EncodeBmp8(const Picture8& p) {
    std::vector<uint8_t> out;
    // Bitmap rows are padded to 4 bytes; demanding a width divisible by 4 lets the rows be copied
    // below without padding.
    if (p.width <= 0 || p.width % 4 != 0 || p.height <= 0 ||
        p.pixels.size() != static_cast<size_t>(p.width) * p.height)
        return out;
    // 1078 bytes precede the pixels, so a 320 x 200 picture makes a file of 65078.
    const uint32_t offBits = 14 + 40 + 256 * 4;
    const uint32_t imageSize = static_cast<uint32_t>(p.width) * p.height;
    out.reserve(offBits + imageSize);
    out.push_back('B');
    out.push_back('M');
    PutU32(out, offBits + imageSize);
    PutU32(out, 0);  // reserved
    PutU32(out, offBits);
    PutU32(out, 40);
    PutU32(out, static_cast<uint32_t>(p.width));
    PutU32(out, static_cast<uint32_t>(p.height));  // positive: bottom-up
    PutU16(out, 1);                                // planes
    PutU16(out, 8);                                // bits per pixel
    PutU32(out, 0);                                // BI_RGB
    PutU32(out, imageSize);
    PutU32(out, 2835);  // 72 dpi
    PutU32(out, 2835);
    PutU32(out, 256);  // colours used
    PutU32(out, 0);    // all important
    for (const auto& c : p.colours) {
        out.push_back(c[0]);
        out.push_back(c[1]);
        out.push_back(c[2]);
        out.push_back(0);
    }
    // y must stay signed, or the test y >= 0 would never end the loop.
    for (int y = p.height - 1; y >= 0; --y) {
        const uint8_t* row = &p.pixels[static_cast<size_t>(y) * p.width];
        out.insert(out.end(), row, row + p.width);
    }
    return out;
}

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing comes first so that the file is closed even after a short write; it also flushes
    // buffered data, so a full disk may show only here.
    return std::fclose(f) == 0 && ok;
}

bool WriteBmp8(const std::string& path, const Picture8& picture) {
    std::vector<uint8_t> bytes = EncodeBmp8(picture);
    // A refused picture never reaches fopen, so an existing file at path keeps its contents.
    return !bytes.empty() && WriteFileBytes(path, bytes);
}

void SetSampleColours(Picture8& picture) {
    for (auto& c : picture.colours) c[0] = c[1] = c[2] = c[3] = 0;
    // Multiplying by 17 maps 0..15 onto 0..255 exactly: 8 becomes 136, 15 becomes 255.
    for (int i = 0; i < 16; ++i)
        for (int k = 0; k < 3; ++k) picture.colours[i][k] = static_cast<uint8_t>(SAMPLE_COLOURS[i][k] * 17);
}

}  // namespace sample
