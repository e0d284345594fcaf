/*
 * Turns an 8-bit bottom-up image into a 32-bit top-down frame and remembers the last frame to tell
 * whether the next would look different. Both jobs first cut the source rectangle with
 * FindVisiblePart, so conversion and comparison agree on which pixels count. Conversion then
 * builds a 256-entry lookup once and runs each visible row through it, filling the rest with
 * black. The record is used in pairs: SameAs compares against what the last Keep copied.
 */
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
        // The copy allows a load from an address that is not a multiple of 8.
        std::memcpy(&v, in + x, 8);
        for (int i = 0; i < 8; ++i) {
            // The leftmost pixel is the word's low byte on a little-endian machine (shift 0) and
            // its high byte on a big-endian one (shift 56).
            int shift = std::endian::native == std::endian::little ? i * 8 : 56 - i * 8;
            out[x + i] = lookup[(v >> shift) & 0xFF];
        }
    }
    // The remaining pixels: a width of 13 leaves 5 for this loop.
    for (; x < width; ++x) out[x] = lookup[in[x]];
}

// Row y (top-down) of the image's pixels, from column x.
const uint8_t* ImageRow(const Image8& image, int x, int y) {
    // In an image 200 rows high, row 0 on top is stored row 199. The widening comes before the
    // multiplication, so a large image does not overflow an int.
    return image.pixels + static_cast<std::ptrdiff_t>(image.height - 1 - y) * image.width + x;  // bottom-up rows
}

}  // namespace

void BuildColourLookup(const uint8_t* colours, uint32_t lookup[256]) {
    for (int i = 0; i < 256; ++i) {
        const uint8_t* c = colours + i * 4;
        // Bytes 10 20 30 00 become 0xFF302010; the fourth byte is ignored and the pixel made
        // opaque.
        lookup[i] = kBlack | (uint32_t{c[2]} << 16) | (uint32_t{c[1]} << 8) | uint32_t{c[0]};
    }
}

VisiblePart FindVisiblePart(const Image8& image, const Rect& src, int dstX, int dstY, int outWidth, int outHeight) {
    // Cut the source to the image, moving the destination along with it.
    int left = src.left, top = src.top, right = src.right, bottom = src.bottom;
    // Subtracting a negative value moves the destination right: left -5 and dstX 10 give left 0
    // and dstX 15, so the remaining pixels land where they would have anyway.
    if (left < 0) { dstX -= left; left = 0; }
    if (top < 0) { dstY -= top; top = 0; }
    right = std::min(right, image.width);
    bottom = std::min(bottom, image.height);
    // Then cut it to the frame.
    if (dstX < 0) { left -= dstX; dstX = 0; }
    if (dstY < 0) { top -= dstY; dstY = 0; }
    // Must follow the moves of `left` and dstX above, since pixels map one to one: left 0 and dstX
    // 600 in a frame 640 wide leave 40 columns.
    right = std::min(right, left + (outWidth - dstX));
    bottom = std::min(bottom, top + (outHeight - dstY));
    // An image without pixels or colours counts as empty, so callers need only test Empty() before
    // using either pointer.
    if (!image.pixels || !image.colours || right <= left || bottom <= top) return VisiblePart{};
    return VisiblePart{left, top, right - left, bottom - top, dstX, dstY};
}

void ConvertImage8(const Image8& image, const Rect& src, int dstX, int dstY, uint32_t* out, int outWidth,
                   int outHeight, int outPitch) {
    const VisiblePart part = FindVisiblePart(image, src, dstX, dstY, outWidth, outHeight);
    // When nothing shows, both limits are outHeight, so each row takes the black branch and the
    // image is not touched.
    int firstRow = part.Empty() ? outHeight : part.dstY;
    int endRow = part.Empty() ? outHeight : part.dstY + part.height;

    uint32_t lookup[256];
    if (!part.Empty()) BuildColourLookup(image.colours, lookup);
    for (int y = 0; y < outHeight; ++y) {
        uint32_t* row = out + static_cast<std::ptrdiff_t>(y) * outPitch;
        if (y < firstRow || y >= endRow) {
            std::fill(row, row + outWidth, kBlack);
            continue;
        }
        std::fill(row, row + part.dstX, kBlack);
        uint32_t* p = row + part.dstX;
        ConvertRow(ImageRow(image, part.left, part.top + y - part.dstY), p, part.width, lookup);
        std::fill(p + part.width, row + outWidth, kBlack);
    }
}

// ---- The frame shown -----------------------------------------------------------

bool ShownFrame::SameAs(const Image8& image, const Rect& src, int dstX, int dstY, int outWidth, int outHeight,
                        const char* debugLine) {
    // The cheap tests come first. `debugLine` must not be null, as it is compared with a
    // std::string.
    if (!kept_ || outWidth != outWidth_ || outHeight != outHeight_ || debugLine_ != debugLine) return false;
    const VisiblePart part = FindVisiblePart(image, src, dstX, dstY, outWidth, outHeight);
    if (part.Empty() || part_.Empty()) return part.Empty() && part_.Empty();  // all black either way
    if (part.left != part_.left || part.top != part_.top || part.width != part_.width ||
        part.height != part_.height || part.dstX != part_.dstX || part.dstY != part_.dstY)
        return false;
    // The parts are equal by now, so this part's width is also the row length of the packed copy
    // in pixels_.
    for (int y = 0; y < part.height; ++y)
        if (std::memcmp(ImageRow(image, part.left, part.top + y), &pixels_[static_cast<size_t>(y) * part.width],
                        part.width) != 0)
            return false;
    if (std::memcmp(image.colours, colours_, sizeof colours_) == 0) return true;
    // Some colours changed: the frame did only when a visible pixel uses one.
    // The fourth byte of an entry is not shown.
    FindUsedColours();
    for (int i = 0; i < 256; ++i)
        if (used_[i] && std::memcmp(image.colours + i * 4, colours_ + i * 4, 3) != 0) return false;
    return true;
}

// Copies the pixels and colours, so the caller may change or free the image afterwards.
void ShownFrame::Keep(const Image8& image, const Rect& src, int dstX, int dstY, int outWidth, int outHeight,
                      const char* debugLine) {
    kept_ = true;
    outWidth_ = outWidth;
    outHeight_ = outHeight;
    debugLine_ = debugLine;
    part_ = FindVisiblePart(image, src, dstX, dstY, outWidth, outHeight);
    // The set of used colours belonged to the old pixels; left marked as known, it would make
    // SameAs overlook changed colours.
    usedKnown_ = false;
    // The old colours may stay, since SameAs decides empty parts before it reads them.
    if (part_.Empty()) {
        pixels_.clear();
        return;
    }
    pixels_.resize(static_cast<size_t>(part_.width) * part_.height);
    for (int y = 0; y < part_.height; ++y)
        std::memcpy(&pixels_[static_cast<size_t>(y) * part_.width], ImageRow(image, part_.left, part_.top + y),
                    part_.width);
    std::memcpy(colours_, image.colours, sizeof colours_);
}

void ShownFrame::FindUsedColours() {
    // The scan runs at most once for each kept frame, however often the colours change while the
    // pixels stay the same.
    if (usedKnown_) return;
    std::fill(std::begin(used_), std::end(used_), false);
    for (uint8_t p : pixels_) used_[p] = true;
    usedKnown_ = true;
}

}  // namespace host
