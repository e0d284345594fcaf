// A compressor for the Windows LZ ("SZDD") format, so that the game's
// expander can be checked against files made here.
#pragma once

#include <cstdint>
#include <vector>

namespace sample {

// The SZDD file for `data`: the 14-byte header (magic, 'A', the missing
// last character of the name, the unpacked length) and the LZSS body.
std::vector<uint8_t> CompressSzdd(const std::vector<uint8_t>& data, char missingChar = '\0');

}  // namespace sample
