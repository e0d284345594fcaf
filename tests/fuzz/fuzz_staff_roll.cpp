// libFuzzer target: the staff roll on any "ending.msg", for either ending.
// The first byte picks the ending; the rest is the file.
#include <cstdint>
#include <string>

#include "story/epilogue.h"
#include "story/finale.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    const std::string& game = fuzzsupport::SampleFolder();
    fuzzsupport::SeedCorpus(fuzzsupport::CorpusFolder(*argc, *argv),
                            {fuzzsupport::SeedOf({1}, game + "/dat/ending.msg", 600)});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string& game = fuzzsupport::SampleFolder();
    fuzzsupport::StartInput({.clickEveryMs = 200});
    fuzzsupport::StandIn text(game + "/dat/ending.msg", data + 1, size - 1);

    g_gameMode = 3;  // the tick that rolls the credits
    g_happyEnding = data[0] & 1;
    PackedDib* const pictures[3] = {nullptr, nullptr, nullptr};
    RunStaffRollAndEndTitle(pictures);
    g_gameMode = 0;
    return 0;
}
