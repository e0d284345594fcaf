// libFuzzer target: a save slot file and the load path that follows it. The
// input is "save00.dat" of a used slot; a game the load accepts is applied
// as the campaign driver resumes it (its map set, its zoom), every unit gets
// its turn-start upkeep, and the first enemy that may act takes one decision,
// battles included. Seeds are the sample stages as they open.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "campaign/campaign.h"
#include "campaign/chests.h"
#include "campaign/map_draw.h"
#include "campaign/map_view.h"
#include "campaign/save.h"
#include "campaign/turn_loop.h"
#include "campaign/units.h"
#include "story/event_hooks.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr int SAMPLE_STAGES[] = {0, 2, 6, 14, 20, 33, 39};

void ResetCampaign() {
    testsupport::ResetCampaignState({.chests = true, .bag = true, .stageFlags = true});
    g_stageCleared = 0;
    g_optMoveScreen = g_optBattleScreen = g_optSideMarkers = 1;
    g_optBattleAnimSpeed = 3;
}

// A stage as it opens, with a party unit of the first enemy's make beside it.
std::vector<uint8_t> StageImage(int stage, int zoom) {
    ResetCampaign();
    g_stageIndex = stage;
    g_turnNumber = 0;
    g_partyGold = 500;
    LoadStageMap(stage);
    LoadStageUnits(stage);
    LoadStageChests(g_stageChestLists[stage]);
    const UnitRecord& enemy = g_unitTable[PARTY_SLOT_COUNT];
    if (enemy.slotId > 0) {
        UnitStats party = enemy.stats;
        party.kind = 0;
        party.charId = 1;
        for (int dx : {1, -1, 2, -2})
            if (PlaceUnitRecord(enemy.x + dx, enemy.y, &party)) break;
    }
    g_sharedBag[0] = {11, 3};
    g_mapZoom = -1;
    SetMapZoom(zoom);
    CenterViewOn(enemy.x, enemy.y);
    SaveSlotImage image;
    FillSaveSlotImage(&image);
    return std::vector<uint8_t>(image.bytes, image.bytes + sizeof image.bytes);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzzsupport::SampleFolder();
    fuzzsupport::StartInput({.clickEveryMs = 0});
    std::vector<std::vector<uint8_t>> seeds;
    for (int stage : SAMPLE_STAGES)
        for (int zoom : {1, 2}) seeds.push_back(StageImage(stage, zoom));
    fuzzsupport::SeedCorpus(fuzzsupport::CorpusFolder(*argc, *argv), seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& game = fuzzsupport::SampleFolder();
    fuzzsupport::StartInput({.clickEveryMs = 50});
    fuzzsupport::WriteFile(game + "/save00.dat", data, size);
    uint8_t index[SAVE_INDEX_SIZE] = {1};  // slot 0 used, stage 0
    fuzzsupport::WriteFile(game + "/saveqv.idx", index, sizeof index);

    ResetCampaign();
    g_stageIndex = -1;
    if (LoadGame(0) == 1) {
        fuzzsupport::Check(g_stageIndex >= 0 && g_stageIndex < STAGE_COUNT);
        ApplyLoadedGame();
        g_episode = g_gameMode = GetEpisodeOfStage(g_stageIndex);
        FreeMapGraphics();
        LoadMapGraphics(g_stageMapSet[g_stageIndex]);
        ApplyStageZoom(g_mapZoom);
        RedrawMap();
        for (UnitRecord& unit : g_unitTable)
            if (unit.slotId > 0) UpdateUnitTurnStart(&unit);
        for (int slot = PARTY_SLOT_COUNT; slot < UNIT_SLOT_COUNT; ++slot) {
            UnitRecord* unit = &g_unitTable[slot];
            if (unit->slotId > 0 && unit->stats.hp > 0 && unit->stats.kind > 0 && unit->moved == 0) {
                RunEnemyUnitAction(unit);
                break;
            }
        }
        FreeMapGraphics();
    }
    g_gameMode = 1;
    return 0;
}
