// libFuzzer target: a battle background map (.MPZ) on any bytes, drawn with
// the sample tiles at every camera position. The first byte picks the
// camera's step; the rest is "BMAP_A.MPZ".
#include <cstdint>
#include <cstdlib>
#include <string>

#include "battle/actors.h"
#include "battle/sprite_sheets.h"
#include "battle/stage_setup.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    const std::string& game = fuzzsupport::SampleFolder();
    std::vector<std::vector<uint8_t>> seeds;
    for (const char* name : {"BMAP_A.MPZ", "BMAP_K.MPZ"}) seeds.push_back(fuzzsupport::SeedOf({7}, game + "/dat/" + name));
    fuzzsupport::SeedCorpus(fuzzsupport::CorpusFolder(*argc, *argv), seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string& game = fuzzsupport::SampleFolder();
    fuzzsupport::StartInput({.clickEveryMs = 0});
    fuzzsupport::StandIn map(game + "/dat/BMAP_A.MPZ", data + 1, size - 1);
    if (!g_battleBgCells) g_battleBgCells = static_cast<uint8_t*>(std::malloc(BATTLE_BG_CELLS_SIZE));
    std::free(g_battleBgTiles);
    g_battleBgTiles = nullptr;
    LoadBattleBackground(0);
    const int step = 8 + data[0] % 32;
    for (int camera = -8; camera <= 90; camera += step) {
        g_battleCameraTarget = static_cast<int16_t>(camera);
        DrawBattleBgRows();
        DrawBattleBgRowsByScreenColumn();
    }
    g_battleCameraTarget = 0;
    return 0;
}
