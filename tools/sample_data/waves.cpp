// The wave effects of the sample game folder: short synthesized sounds, one
// per effect number, each recognisably different from its neighbours.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/sample_data/sample_data.h"
#include "tools/sample_data/wav_writer.h"

namespace sample {
namespace {

constexpr int RATE = 11025;
// Effects 0 to 63: every number the game plays lies below 64.
constexpr int WAVE_EFFECT_COUNT = 64;
constexpr double PI = 3.14159265358979323846;

// Effect n: a pitch from its number, one of four shapes (sine, square,
// rising and falling sweep), a length of 0.12 to 0.36 s, fading out.
std::vector<int16_t> SynthesizeEffect(int n) {
    const double pitch = 220.0 * std::pow(2.0, (n % 24) / 12.0) * (1 + (n / 24) % 2);
    const int shape = n % 4;
    const int count = RATE * (12 + 6 * (n % 5)) / 100;
    std::vector<int16_t> samples(count);
    double phase = 0;
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / count;
        double f = pitch;
        if (shape == 2) f = pitch * (1 + t);
        if (shape == 3) f = pitch * (2 - t);
        phase += 2 * PI * f / RATE;
        double v = std::sin(phase);
        if (shape == 1) v = v >= 0 ? 0.6 : -0.6;
        samples[i] = static_cast<int16_t>(v * (1 - t) * 12000);
    }
    return samples;
}

}  // namespace

bool WriteWaveEffects(const std::string& dir) {
    for (int n = 0; n < WAVE_EFFECT_COUNT; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "/wave/qv5e%02d.wav", n);
        if (!WriteWav16(dir + name, SynthesizeEffect(n), RATE)) return false;
    }
    return true;
}

}  // namespace sample
