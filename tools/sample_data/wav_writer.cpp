// A PCM wave file writer.
#include "tools/sample_data/wav_writer.h"

#include "tools/sample_data/bmp_writer.h"
#include "tools/sample_data/bytes.h"

namespace sample {
namespace {

// Writes exactly four characters and no terminator, so a three-letter name needs a trailing space,
// as in "fmt ".
void PutTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

}  // namespace

std::vector<uint8_t> EncodeWav16(const std::vector<int16_t>& samples, int sampleRate) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size leaves out the eight bytes of the tag and the size itself: 100 samples give
    // 200 data bytes, 236 here and 244 bytes in all. With no samples the 44-byte header stands
    // alone.
    PutU32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, 1);  // PCM
    PutU16(out, 1);  // mono
    PutU32(out, static_cast<uint32_t>(sampleRate));
    PutU32(out, static_cast<uint32_t>(sampleRate) * 2);  // bytes a second
    PutU16(out, 2);                                       // bytes a frame
    PutU16(out, 16);                                      // bits a sample
    PutTag(out, "data");
    PutU32(out, dataBytes);
    // The cast keeps the two's-complement bits, so -1 goes out as 0xFFFF.
    for (int16_t s : samples) PutU16(out, static_cast<uint16_t>(s));
    return out;
}

bool WriteWav16(const std::string& path, const std::vector<int16_t>& samples, int sampleRate) {
    return WriteFileBytes(path, EncodeWav16(samples, sampleRate));
}

}  // namespace sample
