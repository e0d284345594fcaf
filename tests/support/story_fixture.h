// Test support: the fixture of the tests that play the story's scenes and
// events on the headless host with the sample game folder. A shown window
// whose clicks and timer go through the program, in-memory screens, the
// state of a fresh stage of the episode, a click every 200 ms (so that every
// message and click wait goes on) and the strict message check.
//
//   class Episode2Test : public testsupport::StoryTest {
//   protected:
//       Episode2Test() : StoryTest(folder_, 2) {}
//       static void SetUpTestSuite() { WriteStoryFolder(folder_, sample::WriteEpisode2Scripts); }
//       static void TearDownTestSuite() { std::filesystem::remove_all(folder_); }
//       static std::string folder_;
//   };
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "campaign/campaign.h"
#include "campaign/lookups.h"
#include "campaign/map_cursor.h"
#include "campaign/map_draw.h"
#include "campaign/map_view.h"
#include "campaign/turn_loop.h"
#include "campaign/units.h"
#include "host/host.h"
#include "platform/frame.h"
#include "platform/menus.h"
#include "platform/screen.h"
#include "platform/shell.h"
#include "platform/sound.h"
#include "story/event_hooks.h"
#include "tests/screen_fixture.h"
#include "tests/support/game_window_fixture.h"
#include "tests/support/headless.h"
#include "tests/support/strict_messages.h"
#include "tools/sample_data/sample_data.h"

namespace testsupport {

// A unit of the stats the story tests use: 30 HP, attack and defence 10.
inline UnitStats StoryUnitStats(int charId, int classId, int kind, int level = 5) {
    UnitStats s{};
    s.charId = static_cast<int16_t>(charId);
    s.classId = static_cast<int16_t>(classId);
    s.level = static_cast<int16_t>(level);
    s.maxHp = s.hp = 30;
    s.attack = s.defence = 10;
    s.kind = static_cast<int16_t>(kind);
    return s;
}

// The class of a party character in the episode: the hero's companions
// and the joiners of episode 2; character 5 changes class at the end of
// episode 1.
inline int PartyClassOf(int charId, int episode) {
    switch (charId) {
        case 1: return 0;
        case 2: return 2;
        case 3: return 4;
        case 4: return 6;
        case 5: return episode == 1 ? 8 : 9;
        case 6: return 10;
        case 7: return 11;
        case 8: return 12;
        case 9: return 13;
        case 10: return 14;
        case 11: return 15;
        case 12: return 16;
        default: return 26;
    }
}

class StoryTest : public ::testing::Test {
protected:
    // `folder`: the suite's sample folder.
    StoryTest(const std::string& folder, int episode) : storyFolder_(folder), episode_(episode) {}

    // The sample folder of a story suite: stages, sheets, faces, the
    // message scripts and the episode's scene blocks after them.
    static void WriteStoryFolder(std::string& folder, SampleWriter sceneScripts) {
        ASSERT_NO_FATAL_FAILURE(MakeSampleFolder(
            folder, "/tmp/veltrane-story-XXXXXX",
            {sample::WriteUiSheets, sample::WriteFontFile, sample::WriteWaveEffects, sample::WriteStageFiles,
             sample::WriteMapSheets, sample::WriteMessageScripts, sceneScripts, sample::WriteFacePortraits}));
    }

    void SetUp() override {
        host::HeadlessConfig config;
        config.timeLimitMs = 6 * 3600 * 1000ull;
        host_ = &InstallHeadlessHost(config);
        testscreen::ResetProgramGlobals();
        SetWindowedView(OpenTestGameWindow("story-test", StoryTestProc));
        SetGameFolders(storyFolder_);
        ResetMouse({.cursorLock = true});
        ResetCampaignState({.bag = true, .stageFlags = true});
        for (std::vector<uint8_t>* image : {&front_, &back_, &work_}) image->assign(SCREEN_IMAGE_SIZE, 0);
        g_frontScreen = front_.data();
        g_backScreen = back_.data();
        g_workScreen = work_.data();
        LoadUiImages();
        g_presentState = PRESENT_NORMAL;
        g_gameMode = g_episode = episode_;
        g_turnNumber = -1;
        g_optMoveScreen = g_optSideMarkers = 1;
        g_mapZoom = -1;
        SetMapZoom(1);
        g_mapCursorX = g_mapCursorY = -1;
        g_currentMusic = -1;
        g_musicPlaying = 0;
        g_cdOpen = 0;
        g_soundEffectsOn = 1;
        g_stageCleared = 0;
        KeepClicking();
    }
    void TearDown() override {
        FreeMapGraphics();
        FreeUiImages();
        g_frontScreen = g_backScreen = g_workScreen = nullptr;
        g_hwndActive = g_hwndMain = 0;
        g_gameMode = 0;
        g_stageIndex = -1;
        ResetCampaignState();
    }

    // A left click every 200 ms while clicking_ holds.
    void KeepClicking() {
        host_->ScheduleCall(host_->Now() + 200, [this] {
            if (clicking_) host_->ScheduleClick(host_->Now() + 1, 320, 200);
            KeepClicking();
        });
    }

    // The stage's own map, graphics and units, as the campaign loads them,
    // on an empty table.
    void LoadStage(int stage) {
        FreeMapGraphics();
        ResetCampaignState();
        g_stageIndex = stage;
        LoadStageMap(stage);
        LoadMapGraphics(g_stageMapSet[stage]);
        LoadStageUnits(stage);
        g_viewX = g_viewY = 0;
        RedrawMap();
    }
    // A party member in the next party slot, off the grid (the stage reset
    // cleared it); negative slotId when off the map.
    UnitRecord* AddMember(int charId, bool onMap = true, int level = 5) {
        int slot = 0;
        while (g_unitTable[slot].slotId != 0) ++slot;
        UnitRecord& unit = g_unitTable[slot];
        unit = {};
        unit.slotId = static_cast<int16_t>(onMap ? slot + 1 : -(slot + 1));
        unit.stamina = 100;
        unit.equippedSlot = -1;
        unit.stats = StoryUnitStats(charId, PartyClassOf(charId, episode_), 0, level);
        return &unit;
    }

    // Runs a prologue with the markers on and the fast movement display, and
    // checks what it leaves: the settings back, zoom 1, no walk sheet, and
    // on the grid exactly the members of its last list ("charId x y"
    // triples) that are in the table, at its cells. Returns how many of the
    // list's members were in the table.
    int RunPrologueAndCheckItsEnd(void (*prologue)(), const std::vector<int>& finalList) {
        g_optSideMarkers = 1;
        g_optMoveScreen = 2;
        prologue();
        EXPECT_EQ(g_optSideMarkers, 1);
        EXPECT_EQ(g_optMoveScreen, 2);
        EXPECT_EQ(g_mapZoom, 1);
        EXPECT_EQ(g_walkSheet, nullptr);
        int found = 0;
        for (size_t i = 0; i + 2 < finalList.size(); i += 3) {
            const UnitRecord* unit = FindUnitByCharId(finalList[i]);
            if (!unit) continue;
            ++found;
            EXPECT_GT(unit->slotId, 0) << "character " << finalList[i];
            EXPECT_EQ(unit->x, finalList[i + 1]) << "character " << finalList[i];
            EXPECT_EQ(unit->y, finalList[i + 2]) << "character " << finalList[i];
            EXPECT_EQ(GridCellAt(unit->x, unit->y), unit->slotId) << "character " << finalList[i];
        }
        // The scene's actors have left the grid with the scene.
        int used = 0;
        for (uint8_t cell : g_unitGrid) used += cell != 0;
        EXPECT_EQ(used, found);
        return found;
    }

    const std::string& storyFolder_;
    const int episode_;
    host::HeadlessBackend* host_ = nullptr;
    std::vector<uint8_t> front_, back_, work_;
    bool clicking_ = true;
    StrictMessages messages_;  // every block a scene asks for is in its script
};

}  // namespace testsupport
