// Cell-sprite frame tables.
#include "tools/sample_data/spz_writer.h"

#include <cstddef>

namespace sample {

std::vector<uint8_t> EncodeSpz(const std::vector<SpzFrameSpec>& frames) {
    // The offset table is reserved first because each frame's offset is known only once the frames
    // before it are encoded.
    std::vector<uint8_t> out(32 + 2 * frames.size(), 0);
    for (std::size_t f = 0; f < frames.size(); ++f) {
        const std::size_t offset = out.size();
        if (offset > 0xFFFF || frames[f].cells.size() > 255) return {};
        // Offsets count from the start of the file, header included: with two frames the first one
        // begins at 36.
        out[32 + 2 * f] = static_cast<uint8_t>(offset);
        out[33 + 2 * f] = static_cast<uint8_t>(offset >> 8);
        const SpzFrameSpec& frame = frames[f];
        out.push_back(static_cast<uint8_t>(frame.cells.size()));
        out.push_back(static_cast<uint8_t>(frame.halfWidth));
        out.push_back(static_cast<uint8_t>(frame.halfHeight));
        for (const SpzCellSpec& c : frame.cells) {
            out.push_back(static_cast<uint8_t>((c.column & 0x3F) | (c.mirrorX ? 0x40 : 0) | (c.mirrorY ? 0x80 : 0)));
            // The cell number's top two bits share the row's byte: row 2, cell 300 gives 9, then
            // 0x2C.
            out.push_back(static_cast<uint8_t>(((c.row & 0x3F) << 2) | ((c.cell >> 8) & 3)));
            out.push_back(static_cast<uint8_t>(c.cell));
        }
    }
    return out;
}

}  // namespace sample
