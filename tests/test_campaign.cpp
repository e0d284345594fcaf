// The campaign driver as a state machine: what a stage's result leads to, the
// carry-over between episodes, the start of a campaign run, the per-stage
// reset, the zoom a stage opens with, the opening pan's target and the
// stage banner.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "campaign/campaign.h"
#include "campaign/items.h"
#include "campaign/map_view.h"
#include "campaign/turn_loop.h"
#include "campaign/units.h"
#include "platform/sound.h"
#include "story/episode3_effects.h"
#include "story/event_hooks.h"

namespace {

void ResetCampaignState() {
    std::memset(g_unitTable, 0, sizeof g_unitTable);
    std::memset(g_unitGrid, 0, sizeof g_unitGrid);
    std::memset(g_chestTable, 0, sizeof g_chestTable);
    std::memset(g_sharedBag, 0, sizeof g_sharedBag);
    std::memset(g_stageFlags, 0, sizeof g_stageFlags);
    g_campaignSession = {};
    g_episodeCarry = {};
    g_stageIndex = -1;
    g_episode = 1;
    g_gameMode = 0;
    g_turnNumber = 0;
    g_partyGold = 0;
    g_mapZoom = -1;
    g_optMoveScreen = g_optBattleScreen = g_optSideMarkers = 1;
    g_optBattleAnimSpeed = 3;
    g_soundEffectsOn = 0;
    g_voiceOption = 0;
}

// A recognisable party, bag, gold, zoom and settings.
void FillParty() {
    for (int slot = 0; slot < PARTY_SLOT_COUNT; ++slot) {
        UnitRecord& u = g_unitTable[slot];
        u.slotId = static_cast<int16_t>(slot + 1);
        u.stats.charId = static_cast<int16_t>(slot + 1);
        u.stats.level = static_cast<int16_t>(10 + slot);
        u.kills = static_cast<int16_t>(slot);
    }
    g_sharedBag[0] = {11, 3};
    g_sharedBag[11] = {2, 99};
    g_partyGold = 12345;
    SetMapZoom(2);
    g_optMoveScreen = 0;
    g_optBattleScreen = 0;
    g_optSideMarkers = 0;
    g_optBattleAnimSpeed = 0;
}

class CampaignDriver : public ::testing::Test {
protected:
    void SetUp() override { ResetCampaignState(); }
    void TearDown() override { ResetCampaignState(); }
};

TEST_F(CampaignDriver, StageResultsLeadToTheNextStageOrLeave) {
    enum Result { QUIT = STAGE_RESULT_QUIT, CLEARED = STAGE_RESULT_CLEARED, LOST = STAGE_RESULT_LOST };
    const struct {
        int episode, stage, result;
        int32_t presetAction;  // what the turn loop left in the record
        int leaves;
        int32_t nextAction;  // RunCampaign returns this - 1
        int nextStage;
        bool carried;
    } cases[] = {
        {1, 0, CLEARED, 0, 0, 0, 1, false},
        {1, 13, CLEARED, 0, 0, 0, 14, false},
        {1, 14, CLEARED, 0, 1, 3, 15, true},   // end of episode 1: returns 2
        {2, 15, CLEARED, 0, 0, 0, 16, false},
        {2, 28, CLEARED, 0, 1, 4, 29, true},   // end of episode 2: returns 3
        {3, 38, CLEARED, 0, 0, 0, 39, false},
        {3, 39, CLEARED, 0, 1, 1, 40, false},  // the last stage: the title
        {3, 49, CLEARED, 0, 1, 1, 50, false},  // after the finale
        {1, 2, LOST, 0, 1, 1, 2, false},
        {3, 33, LOST, 0, 1, 1, 33, false},
        {1, 7, QUIT, 1, 1, 1, 7, false},       // quit through the system menu
        {1, 7, QUIT, 3, 1, 3, 7, false},       // a game of episode 2 was loaded
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "episode " << c.episode << " stage " << c.stage << " result " << c.result);
        ResetCampaignState();
        FillParty();
        g_episode = c.episode;
        g_stageIndex = c.stage;
        g_campaignSession.nextAction = c.presetAction;
        EXPECT_EQ(ApplyStageResult(c.result), c.leaves);
        EXPECT_EQ(g_campaignSession.nextAction, c.nextAction);
        EXPECT_EQ(g_stageIndex, c.nextStage);
        EXPECT_EQ(g_episodeCarry.gold, c.carried ? 12345 : 0);
        EXPECT_EQ(g_episodeCarry.party[5].stats.level, c.carried ? 15 : 0);
    }
}

TEST_F(CampaignDriver, CarryOverTravelsToTheNextEpisode) {
    FillParty();
    g_episode = 1;
    g_stageIndex = 14;
    ASSERT_EQ(ApplyStageResult(STAGE_RESULT_CLEARED), 1);
    const int next = g_campaignSession.nextAction - 1;
    ASSERT_EQ(next, 2);

    // What the stages of episode 1 left behind is gone by the next run.
    std::memset(g_unitTable, 0, sizeof g_unitTable);
    std::memset(g_sharedBag, 0, sizeof g_sharedBag);
    g_partyGold = 0;
    g_mapZoom = 1;
    g_optMoveScreen = g_optBattleScreen = g_optSideMarkers = 1;
    g_optBattleAnimSpeed = 3;

    g_episode = next;  // as the window procedure does with the result
    EXPECT_EQ(ReadCampaignSession(), 0);
    SetEpisodeFirstStage();
    EXPECT_EQ(g_stageIndex, 15);
    for (int slot = 0; slot < PARTY_SLOT_COUNT; ++slot) {
        EXPECT_EQ(g_unitTable[slot].slotId, slot + 1);
        EXPECT_EQ(g_unitTable[slot].stats.level, 10 + slot);
        EXPECT_EQ(g_unitTable[slot].kills, slot);
    }
    EXPECT_EQ(g_sharedBag[0].itemId, 11);
    EXPECT_EQ(g_sharedBag[0].count, 3);
    EXPECT_EQ(g_sharedBag[11].count, 99);
    EXPECT_EQ(g_partyGold, 12345);
    EXPECT_EQ(g_mapZoom, 2);
    EXPECT_EQ(g_viewCols, 38);
    EXPECT_EQ(g_optMoveScreen, 0);
    EXPECT_EQ(g_optBattleScreen, 0);
    EXPECT_EQ(g_optSideMarkers, 0);
    EXPECT_EQ(g_optBattleAnimSpeed, 0);
}

TEST_F(CampaignDriver, CampaignStartReadsTheRecord) {
    const struct {
        int episode;
        int32_t resume;
        int firstStage;  // -1: a resumed game keeps the loaded stage
        bool restored;
    } cases[] = {
        {1, 0, 0, false},  // a new game: stage 0, no carry-over
        {2, 0, 15, true},
        {3, 0, 29, true},
        {2, 1, -1, false},  // a loaded game brings its own party
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "episode " << c.episode << " resume " << c.resume);
        ResetCampaignState();
        g_episodeCarry.gold = 777;
        g_episodeCarry.zoom = 1;
        g_episode = c.episode;
        g_stageIndex = 20;
        g_campaignSession = {NEXT_ACTION_NEW_GAME, 0, 3, 1, 1, 0, c.resume};
        g_voiceOption = 1;
        g_soundEffectsOn = 0;
        g_shakeAmplitude = 4;  // as an ending left it
        const int resuming = ReadCampaignSession();
        if (!resuming) SetEpisodeFirstStage();
        EXPECT_EQ(resuming, c.resume);
        EXPECT_EQ(g_campaignSession.resume, 0);
        EXPECT_EQ(g_stageIndex, c.firstStage < 0 ? 20 : c.firstStage);
        EXPECT_EQ(g_partyGold, c.restored ? 777 : 0);
        // Voice clips off, effects on and the shake's first strength at every start.
        EXPECT_EQ(g_voiceOption, 0);
        EXPECT_EQ(g_soundEffectsOn, 1);
        EXPECT_EQ(g_shakeAmplitude, SHAKE_AMPLITUDE_START);
        EXPECT_EQ(g_musicDevice, 3);
        EXPECT_EQ(g_displayVariant, 1);
    }
}

TEST_F(CampaignDriver, FreshStageResetKeepsThePartyAndEmptiesTheStage) {
    FillParty();
    for (int slot = 0; slot < UNIT_SLOT_COUNT; ++slot) {
        g_unitTable[slot].slotId = static_cast<int16_t>(slot < 3 ? -(slot + 1) : slot + 1);
        g_unitTable[slot].moved = 1;
        g_unitTable[slot].stats.hp = 7;
    }
    std::memset(g_unitGrid, 0x45, sizeof g_unitGrid);
    g_chestTable[19] = {2, 5, 5, 0, 11};
    g_stageFlags[4] = 3;
    ClearStageForStart();
    for (int slot = 0; slot < PARTY_SLOT_COUNT; ++slot) {
        EXPECT_EQ(g_unitTable[slot].moved, 0);
        EXPECT_EQ(g_unitTable[slot].slotId, slot < 3 ? -(slot + 1) : slot + 1);  // off-map members stay off
    }
    for (int slot = PARTY_SLOT_COUNT; slot < UNIT_SLOT_COUNT; ++slot) {
        EXPECT_EQ(g_unitTable[slot].slotId, 0);
        EXPECT_EQ(g_unitTable[slot].stats.hp, 7);  // only the slot is freed
    }
    for (uint8_t b : g_unitGrid) ASSERT_EQ(b, 0);
    EXPECT_EQ(g_chestTable[19].state, 0);
    EXPECT_EQ(g_stageFlags[4], 0);
    EXPECT_EQ(g_turnNumber, -1);
}

TEST_F(CampaignDriver, StageOpensWithTheLastZoomOrZoomOne) {
    const struct {
        int noted, zoom, cols;
    } cases[] = {{-1, 1, 19}, {1, 1, 19}, {2, 2, 38}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.noted);
        g_mapZoom = 1;  // whatever the prologue left
        g_viewX = 6;
        g_viewY = 4;
        ApplyStageZoom(c.noted);
        EXPECT_EQ(g_mapZoom, c.zoom);
        EXPECT_EQ(g_viewCols, c.cols);
        EXPECT_EQ(g_viewX, 6);  // applied from "no zoom": the origin stays
        EXPECT_EQ(g_viewY, 4);
    }
}

TEST_F(CampaignDriver, PanTargetIsTheLastOfTheRunOfStageUnits) {
    const struct {
        int filledUpTo;  // stage slots 18..filledUpTo hold units
        int16_t breakSlotId;  // slotId of the next slot
        int target;
    } cases[] = {
        {17, 0, 17},   // slot 18 free: no stage unit to show
        {18, 0, 18},
        {20, 0, 20},
        {20, -3, 20},  // an off-map unit breaks the run
        {61, 0, 61},   // every stage slot taken: the search stops at the table's end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filledUpTo);
        ResetCampaignState();
        for (int slot = PARTY_SLOT_COUNT; slot <= c.filledUpTo; ++slot) g_unitTable[slot].slotId = 1;
        if (c.filledUpTo + 1 < UNIT_SLOT_COUNT) {
            g_unitTable[c.filledUpTo + 1].slotId = c.breakSlotId;
            if (c.filledUpTo + 2 < UNIT_SLOT_COUNT) g_unitTable[c.filledUpTo + 2].slotId = 5;
        }
        EXPECT_EQ(FindPanTargetSlot(), c.target);
    }
}

TEST_F(CampaignDriver, FirstPartyUnitIsTheFirstOnTheMap) {
    EXPECT_EQ(FindFirstPartyUnit(), nullptr);
    g_unitTable[30].slotId = 31;
    EXPECT_EQ(FindFirstPartyUnit(), &g_unitTable[30]);
    g_unitTable[0].slotId = -1;  // off the map
    g_unitTable[2].slotId = 3;
    EXPECT_EQ(FindFirstPartyUnit(), &g_unitTable[2]);
}

TEST_F(CampaignDriver, StageBannerNamesTheStage) {
    char text[80];
    FormatStageTitle(0, text, sizeof text);
    EXPECT_EQ(std::string(text), std::string("*Stage1:") + g_stageNames[0]);
    FormatStageTitle(39, text, sizeof text);
    EXPECT_EQ(std::string(text), std::string("*Stage40:") + g_stageNames[39]);
    // Every title fits a choice line with its prefix.
    for (int s = 0; s < STAGE_COUNT; ++s) {
        ASSERT_NE(g_stageNames[s], nullptr);
        EXPECT_GT(std::strlen(g_stageNames[s]), 0u) << s;
        EXPECT_LE(std::strlen(g_stageNames[s]) + std::strlen("*Stage40:"), 79u) << s;
    }
}

}  // namespace
