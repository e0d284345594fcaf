// libFuzzer target: the SZDD expander on any bytes, and the compressor's
// output expanding back to its input.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "host/lz.h"
#include "tools/sample_data/szdd.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> out;
    if (host::ExpandSzdd(data, size, &out)) {
        uint32_t length = data[10] | data[11] << 8 | data[12] << 16 | static_cast<uint32_t>(data[13]) << 24;
        if (out.size() > length || out.size() > (size - 14) * 9) std::abort();
    }
    // The round trip checks the compressor's matches; short inputs reach them all.
    std::vector<uint8_t> in(data, data + (size < 2048 ? size : 2048));
    std::vector<uint8_t> packed = sample::CompressSzdd(in);
    if (!host::ExpandSzdd(packed.data(), packed.size(), &out) || out != in) std::abort();
    return 0;
}
