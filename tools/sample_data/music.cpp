// The music of the sample game folder: one short synthesized tune per music
// number, written as the ripped CD track it stands for (music n is track n+2).
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/sample_data/sample_data.h"
#include "tools/sample_data/wav_writer.h"

namespace sample {
namespace {

constexpr int RATE = 11025;
constexpr int MUSIC_COUNT = 21;  // music numbers 0 to 20
constexpr int FIRST_TRACK = 2;
constexpr double PI = 3.14159265358979323846;

// Music n: eight notes of a major or minor scale from a root of its own, a
// quarter of a second each, so a loop is audible after two seconds.
std::vector<int16_t> SynthesizeTune(int n) {
    static const int major[8] = {0, 4, 7, 12, 7, 4, 2, 0};
    static const int minor[8] = {0, 3, 7, 10, 12, 7, 3, 5};
    const int* steps = n % 2 ? minor : major;
    const double root = 196.0 * std::pow(2.0, (n * 5 % 12) / 12.0);
    const int noteLength = RATE / 4;
    std::vector<int16_t> samples;
    samples.reserve(8 * noteLength);
    double phase = 0;
    for (int note = 0; note < 8; ++note) {
        const double f = root * std::pow(2.0, steps[note] / 12.0);
        for (int i = 0; i < noteLength; ++i) {
            phase += 2 * PI * f / RATE;
            const double envelope = 1.0 - 0.7 * i / noteLength;
            samples.push_back(static_cast<int16_t>(std::sin(phase) * envelope * 9000));
        }
    }
    return samples;
}

}  // namespace

bool WriteMusicTracks(const std::string& dir) {
    const std::string folder = dir + "/music";
    if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) return false;
    for (int n = 0; n < MUSIC_COUNT; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "/track%02d.wav", n + FIRST_TRACK);
        if (!WriteWav16(folder + name, SynthesizeTune(n), RATE)) return false;
    }
    return true;
}

}  // namespace sample
