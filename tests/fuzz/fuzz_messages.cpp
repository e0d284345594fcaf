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
    for (const char* name : {"stage01.msg", "stage02.msg", "stage51.msg", "stage52.msg", "ending.msg"}) {
        std::vector<uint8_t> seed = {0x30, 0x01};
        std::vector<uint8_t> script = fuzzsupport::ReadFile(game + "/dat/" + name);
        // The scripts' own blocks start at "#0"; seeds stay small.
        if (script.size() > 3000) script.resize(3000);
        seed.insert(seed.end(), script.begin(), script.end());
        seeds.push_back(seed);
    }
    fuzzsupport::SeedCorpus(fuzzsupport::CorpusFolder(*argc, *argv), seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const std::string& game = fuzzsupport::SampleFolder();
    fuzzsupport::StartInput();
    const std::string script = game + "/dat/stage01.msg";
    const std::vector<uint8_t> original = fuzzsupport::ReadFile(script);
    fuzzsupport::WriteFile(script, data + 2, size - 2);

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
    fuzzsupport::WriteFile(script, original.data(), original.size());
    return 0;
}
