// The background of the slot list and the item and party screens, and the
// save index of a game folder where nothing has been saved yet.
#include <vector>

#include "tools/sample_data/bmp_writer.h"
#include "tools/sample_data/sample_data.h"

namespace sample {

namespace {

constexpr uint8_t FIELD = 1;   // dark grey
constexpr uint8_t PANEL = 14;  // the box highlight turns it into 2
constexpr uint8_t EDGE = 7;
constexpr uint8_t LINE = 12;

}  // namespace

// 608 x 400, drawn at x 16: a panel under text rows 3 to 18 and pixel
// columns 40 to 599, the widest rows those screens list.
bool WriteBackgroundPicture(const std::string& dir) {
    Picture8 p(608, 400, FIELD);
    SetSampleColours(p);
    p.Frame(4, 4, 600, 392, EDGE);
    p.Fill(24, 60, 560, 320, PANEL);
    p.Frame(22, 58, 564, 324, EDGE);
    for (int row = 4; row < 19; ++row) p.Fill(24, 20 * row - 1, 560, 1, LINE);
    return WriteBmp8(dir + "/bmp/back1.BMP", p);
}

bool WriteEmptySaveIndex(const std::string& dir) {
    return WriteFileBytes(dir + "/saveqv.idx", std::vector<uint8_t>(210, 0));
}

}  // namespace sample
