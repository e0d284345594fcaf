#include "host/sdl/frame_convert.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

namespace host {

namespace {

constexpr uint32_t kBlack = 0xFF000000u;

// Eight pixels from one 8-byte load: about twice as fast as a byte at a time,
// since the loop then runs at the rate of the table loads and the stores.
void ConvertRow(const uint8_t* in, uint32_t* out, int width, const uint32_t* lookup) {
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        uint64_t v;
        std::memcpy(&v, in + x, 8);
        for (int i = 0; i < 8; ++i) {
            int shift = std::endian::native == std::endian::little ? i * 8 : 56 - i * 8;
            out[x + i] = lookup[(v >> shift) & 0xFF];
        }
    }
    for (; x < width; ++x) out[x] = lookup[in[x]];
}

}  // namespace

void BuildColourLookup(const uint8_t* colours, uint32_t lookup[256]) {
    for (int i = 0; i < 256; ++i) {
        const uint8_t* c = colours + i * 4;
        lookup[i] = kBlack | (uint32_t{c[2]} << 16) | (uint32_t{c[1]} << 8) | uint32_t{c[0]};
    }
}

void ConvertImage8(const Image8& image, const Rect& src, int dstX, int dstY, uint32_t* out, int outWidth,
                   int outHeight, int outPitch) {
    // Cut the source to the image, moving the destination along with it.
    int left = src.left, top = src.top, right = src.right, bottom = src.bottom;
    if (left < 0) { dstX -= left; left = 0; }
    if (top < 0) { dstY -= top; top = 0; }
    right = std::min(right, image.width);
    bottom = std::min(bottom, image.height);
    // Then cut it to the frame.
    if (dstX < 0) { left -= dstX; dstX = 0; }
    if (dstY < 0) { top -= dstY; dstY = 0; }
    right = std::min(right, left + (outWidth - dstX));
    bottom = std::min(bottom, top + (outHeight - dstY));
    bool empty = !image.pixels || !image.colours || right <= left || bottom <= top;
    int width = empty ? 0 : right - left;
    int firstRow = empty ? outHeight : dstY;
    int endRow = empty ? outHeight : dstY + (bottom - top);

    uint32_t lookup[256];
    if (!empty) BuildColourLookup(image.colours, lookup);
    for (int y = 0; y < outHeight; ++y) {
        uint32_t* row = out + static_cast<std::ptrdiff_t>(y) * outPitch;
        if (y < firstRow || y >= endRow) {
            std::fill(row, row + outWidth, kBlack);
            continue;
        }
        int imageRow = image.height - 1 - (top + y - dstY);  // bottom-up rows
        const uint8_t* in = image.pixels + static_cast<std::ptrdiff_t>(imageRow) * image.width + left;
        std::fill(row, row + dstX, kBlack);
        uint32_t* p = row + dstX;
        ConvertRow(in, p, width, lookup);
        std::fill(p + width, row + outWidth, kBlack);
    }
}

}  // namespace host
