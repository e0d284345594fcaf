// Cell-sprite frame tables (.SPZ) for tests and the sample game folder.
#pragma once

#include <cstdint>
#include <vector>

namespace sample {

struct SpzCellSpec {
    int column = 0;  // 0..63, in 16-pixel cells from the frame's left edge
    int row = 0;     // 0..63, from the frame's top edge
    int cell = 0;    // 0..1023, sheet cell number
    bool mirrorX = false;
    bool mirrorY = false;
};

struct SpzFrameSpec {
    int halfWidth = 1;  // in 16-pixel cells
    int halfHeight = 1;
    std::vector<SpzCellSpec> cells;
};

// A 32-byte header, the table of 16-bit frame offsets and the frames, in
// order; little-endian. Empty when the file would pass 64 KB or a frame
// has more than 255 cells.
std::vector<uint8_t> EncodeSpz(const std::vector<SpzFrameSpec>& frames);

}  // namespace sample
