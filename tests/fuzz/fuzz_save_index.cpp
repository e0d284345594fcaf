// libFuzzer target: the save index on any bytes: the slot list drawn from it
// (closed by a right click), a save into a slot it lists, and the load of
// that slot. The first byte picks the slot; the rest is "saveqv.idx".
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "campaign/map_view.h"
#include "campaign/save.h"
#include "campaign/turn_loop.h"
#include "campaign/units.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    const std::string& game = fuzzsupport::SampleFolder();
    std::vector<uint8_t> seed = {3};
    std::vector<uint8_t> index = fuzzsupport::ReadFile(game + "/saveqv.idx");
    seed.insert(seed.end(), index.begin(), index.end());
    std::vector<uint8_t> used = seed;
    for (int slot = 0; slot < SAVE_SLOT_COUNT; slot += 2) {
        const uint8_t entry[14] = {1, 0, static_cast<uint8_t>(slot * 3), 0, 0xCF, 0x07, 12, 0, 31, 0, 23, 0, 59, 0};
        std::copy(entry, entry + 14, used.begin() + 1 + 14 * slot);
    }
    fuzzsupport::SeedCorpus(fuzzsupport::CorpusFolder(*argc, *argv), {seed, used, {0}});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string& game = fuzzsupport::SampleFolder();
    fuzzsupport::StartInput({.clickEveryMs = 400, .rightClicks = true});
    fuzzsupport::WriteFile(game + "/saveqv.idx", data + 1, size - 1);
    // A small game in play that the load accepts.
    testsupport::ResetCampaignState({.chests = true, .mapBuffer = true, .bag = true});
    testsupport::FillMap(0, 20, 20);
    g_mapZoom = 1;
    g_viewX = g_viewY = 0;
    g_optMoveScreen = g_optBattleScreen = g_optSideMarkers = 1;
    g_optBattleAnimSpeed = 3;
    g_stageIndex = 3;
    PickSaveSlot("x", 1);
    PickSaveSlot("x", 0);
    const int slot = data[0] % SAVE_SLOT_COUNT;
    if (SaveGame(slot) == 1) fuzzsupport::Check(LoadGame(slot) == 1);
    return 0;
}
