// Conversion of an 8-bit image through its colour table into a 32-bit frame,
// the heart of every present. Free of SDL so that benchmarks and tools can
// use it on plain buffers.
#pragma once

#include <cstdint>

#include "host/host.h"

namespace host {

// The colour table's 256 entries (blue, green, red, 0) as opaque 0xAARRGGBB.
void BuildColourLookup(const uint8_t* colours, uint32_t lookup[256]);

// Writes the frame `out` (outWidth x outHeight, rows `outPitch` pixels
// apart, 0xAARRGGBB): the src rectangle (top-down coordinates) of the image
// at (dstX, dstY), black everywhere else. Parts of the rectangle outside the
// image or the frame are left out.
void ConvertImage8(const Image8& image, const Rect& src, int dstX, int dstY, uint32_t* out, int outWidth,
                   int outHeight, int outPitch);

}  // namespace host
