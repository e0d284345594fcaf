// libFuzzer target: the font file "k.fnt" on any bytes, with text of every
// single-byte code and a spread of double-byte codes drawn over the whole
// image, at its edges too.
#include <cstdint>
#include <string>

#include "platform/text.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    const std::string& game = fuzzsupport::SampleFolder();
    std::vector<uint8_t> font = fuzzsupport::ReadFile(game + "/k.fnt");
    std::vector<uint8_t> half(font.begin(), font.begin() + font.size() / 2);
    fuzzsupport::SeedCorpus(fuzzsupport::CorpusFolder(*argc, *argv), {font, half});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& game = fuzzsupport::SampleFolder();
    fuzzsupport::StartInput({.clickEveryMs = 0});
    fuzzsupport::StandIn font(game + "/k.fnt", data, size);
    g_fontLoaded = 0;

    std::string single;
    for (int c = 1; c < 256; ++c) single.push_back(static_cast<char>(c));
    std::string twin;
    for (int lead = 0x81; lead <= 0xFE; lead += 3)
        for (int trail : {0x41, 0x61, 0x81, 0xA1, 0xFE}) {
            twin.push_back(static_cast<char>(lead));
            twin.push_back(static_cast<char>(trail));
        }
    for (int row : {-1, 0, 10, 19, 20}) {
        DrawGameText(0, row, single.c_str(), 15);
        DrawGameText(70, row, twin.c_str(), 9);
        DrawGameText(79, row, "\xB0\xA1" "A", 7);
    }
    EndsWithFinalConsonant(twin.c_str());
    g_fontLoaded = 0;
    return 0;
}
