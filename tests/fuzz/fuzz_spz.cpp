// libFuzzer target: a cell-sprite frame file (.SPZ) on any bytes, every frame
// it may name drawn from the sample sheet, mirrored both ways and as a
// silhouette, across the battle area and with the camera moved.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "battle/actors.h"
#include "platform/sprites.h"
#include "tests/fuzz/fuzz_support.h"

namespace {
PackedDib* g_sheet = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    const std::string& game = fuzzsupport::SampleFolder();
    std::vector<std::vector<uint8_t>> seeds;
    for (const char* name : {"CHAR_00A.SPZ", "CHAR_09C.SPZ", "CHAR_42D.SPZ", "CHAR_99.SPZ"})
        seeds.push_back(fuzzsupport::ReadFile(game + "/dat/" + name));
    fuzzsupport::SeedCorpus(fuzzsupport::CorpusFolder(*argc, *argv), seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& game = fuzzsupport::SampleFolder();
    fuzzsupport::StartInput({.clickEveryMs = 0});
    if (!g_sheet) g_sheet = static_cast<PackedDib*>(LoadDataFile("a:CHAR_00A.gem"));
    fuzzsupport::WriteFile(game + "/dat/f.SPZ", data, size);
    SpzFile spz = LoadSpzFile("a:f.SPZ");
    // Each frame once in every mirroring, at a place and camera of its own.
    for (int frame = -1; frame < 40; ++frame)
        for (int flags : {0, 1, 2, 3, 0x0F03}) {
            const int k = frame * 5 + flags % 4;
            g_battleCameraTarget = static_cast<int16_t>(k % 2 ? 80 : 0);
            DrawCellSpriteFrame(k % 70 - 10, 32 * (k % 14), frame, flags, g_sheet, &spz);
        }
    g_battleCameraTarget = 0;
    FreeSpzFile(&spz);
    return 0;
}
