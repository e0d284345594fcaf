// The music room's two disc pictures: a CD lying still, and the same CD
// spinning, drawn over the panel colour of "back1".
#include <cmath>
#include <string>

#include "tools/sample_data/bmp_writer.h"
#include "tools/sample_data/sample_data.h"

namespace sample {

namespace {

constexpr int SIZE = 160;  // fits under the track list at (352, 200)
constexpr int CENTRE = SIZE / 2;
constexpr int DISC_RADIUS = 72;
constexpr int LABEL_RADIUS = 28;
constexpr int HOLE_RADIUS = 8;

constexpr uint8_t PANEL = 14;
constexpr uint8_t RIM = 0;
constexpr uint8_t SILVER = 7;
constexpr uint8_t SHINE = 15;
constexpr uint8_t STREAK = 12;
constexpr uint8_t LABEL = 8;
constexpr uint8_t LABEL_RING = 4;

constexpr double PI = 3.14159265358979323846;

// The disc, its label and hole; `spinning` blurs the shine into rings.
Picture8 DrawDisc(bool spinning) {
    Picture8 p(SIZE, SIZE, PANEL);
    SetSampleColours(p);
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            const int dx = x - CENTRE, dy = y - CENTRE;
            const int d2 = dx * dx + dy * dy;
            if (d2 > DISC_RADIUS * DISC_RADIUS) continue;
            const double r = std::sqrt(static_cast<double>(d2));
            uint8_t c = SILVER;
            if (r > DISC_RADIUS - 2) {
                c = RIM;
            } else if (r <= HOLE_RADIUS) {
                c = PANEL;
            } else if (r <= HOLE_RADIUS + 2) {
                c = RIM;
            } else if (r <= LABEL_RADIUS) {
                c = r > LABEL_RADIUS - 3 ? LABEL_RING : LABEL;
            } else if (spinning) {
                // Motion blur: thin bright rings at every seventh radius.
                if (static_cast<int>(r) % 7 == 0) c = STREAK;
            } else {
                // Two opposite wedges of light, 20 degrees wide.
                const double a = std::atan2(static_cast<double>(dy), static_cast<double>(dx)) * 180.0 / PI;
                const double w = std::fmod(a + 360.0 + 45.0, 180.0);
                if (w < 20.0) c = SHINE;
            }
            p.At(x, y) = c;
        }
    }
    return p;
}

}  // namespace

bool WriteMusicRoomPictures(const std::string& dir) {
    return WriteBmp8(dir + "/bmp/vis_cd1.BMP", DrawDisc(false)) &&
           WriteBmp8(dir + "/bmp/vis_cd2.BMP", DrawDisc(true));
}

}  // namespace sample
