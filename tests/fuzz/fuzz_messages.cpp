// libFuzzer target: the message window on any script file. The first byte
// picks the block, the second the unit the block may name and the side the
// window opens on; the rest is "stage01.msg". Every wait is clicked away.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "campaign/messages.h"
#include "campaign/units.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    const std::string& game = fuzzsupport::SampleFolder();
    std::vector<std::vector<uint8_t>> seeds;
    // The scripts' own blocks start at "#0"; seeds stay small.
    for (const char* name : {"stage01.msg", "stage02.msg", "stage51.msg", "stage52.msg", "ending.msg"})
        seeds.push_back(fuzzsupport::SeedOf({0x30, 0x01}, game + "/dat/" + name, 3000));
    fuzzsupport::SeedCorpus(fuzzsupport::CorpusFolder(*argc, *argv), seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const std::string& game = fuzzsupport::SampleFolder();
    fuzzsupport::StartInput();
    fuzzsupport::StandIn script(game + "/dat/stage01.msg", data + 2, size - 2);

    g_stageIndex = 0;
    UnitRecord unit{};
    unit.slotId = 19;
    unit.stats.charId = static_cast<int16_t>(data[1] % 32);
    unit.stats.classId = static_cast<int16_t>(data[1] / 32);
    const char* text = "\xC5\xD7\xBD\xBA\xC6\xAE/1/";  // a name with colour codes in it
    if (data[1] & 1) {
        ShowMessage(data[0], {&unit, &unit, text, text});
    } else {
        ShowMessage(data[0], {text, &unit});
    }
    return 0;
}
