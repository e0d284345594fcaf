// "Presents.bmp": the picture whose header and colour table the screen
// images take at start-up.
#include "tools/sample_data/bmp_writer.h"
#include "tools/sample_data/sample_data.h"

namespace sample {

bool WritePresentsPicture(const std::string& dir) {
    Picture8 p(640, 416, 0);
    SetSampleColours(p);
    // Three nested squares in the middle of a dark field.
    const uint8_t rings[] = {11, 8, 12, 15};
    for (int k = 0; k < 4; ++k) {
        int half = 96 - 24 * k;
        p.Fill(320 - half, 208 - half, 2 * half, 2 * half, rings[k]);
    }
    p.Fill(0, 400, 640, 16, 1);
    return WriteBmp8(dir + "/bmp/Presents.bmp", p);
}

}  // namespace sample
