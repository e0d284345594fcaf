// Conversion of an 8-bit image through its colour table into a 32-bit frame,
// the heart of every present, and the record of the last frame shown that
// lets a present that would show the same be skipped. Free of SDL so that
// benchmarks and tools can use it on plain buffers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/host.h"

namespace host {

// The colour table's 256 entries (blue, green, red, 0) as opaque 0xAARRGGBB.
void BuildColourLookup(const uint8_t* colours, uint32_t lookup[256]);

// The part of an image that a present shows in an output frame: the src
// rectangle (top-down coordinates) cut to the image and to the frame, and
// where it lands. Empty when nothing of the image shows.
struct VisiblePart {
    int left = 0, top = 0, width = 0, height = 0;  // in the image, top-down
    int dstX = 0, dstY = 0;                        // in the frame
    bool Empty() const { return width <= 0 || height <= 0; }
};
VisiblePart FindVisiblePart(const Image8& image, const Rect& src, int dstX, int dstY, int outWidth, int outHeight);

// Writes the frame `out` (outWidth x outHeight, rows `outPitch` pixels
// apart, 0xAARRGGBB): the src rectangle (top-down coordinates) of the image
// at (dstX, dstY), black everywhere else. Parts of the rectangle outside the
// image or the frame are left out.
void ConvertImage8(const Image8& image, const Rect& src, int dstX, int dstY, uint32_t* out, int outWidth,
                   int outHeight, int outPitch);

// What a frame shown in an output of a given size depends on: the visible
// pixels, the colours that those pixels use, where they land and the debug
// line. Colour entries that no visible pixel uses (the blinking entry while
// nothing on the view has it, say) may change without changing the frame.
class ShownFrame {
public:
    // True when presenting this would show exactly the frame kept.
    bool SameAs(const Image8& image, const Rect& src, int dstX, int dstY, int outWidth, int outHeight,
                const char* debugLine);
    void Keep(const Image8& image, const Rect& src, int dstX, int dstY, int outWidth, int outHeight,
              const char* debugLine);
    void Forget() { kept_ = false; }

private:
    void FindUsedColours();

    bool kept_ = false;
    int outWidth_ = 0, outHeight_ = 0;
    VisiblePart part_;
    std::string debugLine_;
    std::vector<uint8_t> pixels_;  // the visible part, top-down rows
    uint8_t colours_[1024] = {};
    bool usedKnown_ = false;  // found from pixels_ only when colours change
    bool used_[256] = {};
};

}  // namespace host
