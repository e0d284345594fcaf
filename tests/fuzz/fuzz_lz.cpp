// libFuzzer target: the SZDD expander on any bytes, and the compressor's
// output expanding back to its input.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "host/lz.h"
#include "tests/fuzz/fuzz_support.h"
#include "tools/sample_data/szdd.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Seeds: sample files as the compressor stores them.
    const std::string& game = fuzzsupport::SampleFolder();
    std::vector<std::vector<uint8_t>> seeds;
    for (const char* name : {"bmp/mcsrfont.BMP", "dat/stage01.msg", "dat/CHAR_00A.SPZ"})
        seeds.push_back(sample::CompressSzdd(fuzzsupport::ReadFile(game + "/" + name)));
    fuzzsupport::SeedCorpus(fuzzsupport::CorpusFolder(*argc, *argv), seeds);
    return 0;
}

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
