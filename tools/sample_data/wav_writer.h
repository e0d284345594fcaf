// A PCM wave file writer for the sample game folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sample {

// A RIFF "WAVE" file of 16-bit mono PCM samples.
std::vector<uint8_t> EncodeWav16(const std::vector<int16_t>& samples, int sampleRate);
bool WriteWav16(const std::string& path, const std::vector<int16_t>& samples, int sampleRate);

}  // namespace sample
