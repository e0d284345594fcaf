// Test support: the fixture the story suites share. A shown window whose
// clicks and timer go through the program, in-memory front, back and work
// images, the suite's sample folder with the interface pictures, a fresh
// stage of the episode (tables, options, zoom 1, music off, the shake at
// rest), a click every 200 ms (so that every message and click wait goes
// on) and the strict message check. Each suite says what else it needs.
//
//   class Episode2Test : public testsupport::StoryTest {
//   protected:
//       Episode2Test() : StoryTest({.folder = &folder_, .episode = 2}) {}
//       static void SetUpTestSuite() { WriteStoryFolder(folder_, {sample::WriteEpisode2Scripts}); }
//       static void TearDownTestSuite() { std::filesystem::remove_all(folder_); }
//       static std::string folder_;
//   };
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <initializer_list>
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
#include "platform/text.h"
#include "story/episode3_effects.h"
#include "story/event_hooks.h"
#include "tests/screen_fixture.h"
#include "tests/support/game_window_fixture.h"
#include "tests/support/headless.h"
#include "tests/support/start_lists.h"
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

// What a story suite asks of the shared set-up.
struct StorySetup {
    const std::string* folder = nullptr;  // the sample folder; none: no game folders, no interface pictures
    int episode = 1;                      // g_gameMode and g_episode
    uint64_t timeLimitMs = 6 * 3600 * 1000ull;  // virtual; the scenes wait a lot
    uint32_t trackLengthMs = 60000;             // every music track
    int width = 640, height = 480;              // the window's client area
    bool presented = true;      // a picture is up already (no first fade to wait for)
    bool musicNotify = false;   // the window hears when a track ends
    bool soundEffects = true;
    bool keepClicking = true;   // from the start, while clicking_ holds
};

class StoryTest : public ::testing::Test {
protected:
    explicit StoryTest(const StorySetup& setup) : setup_(setup) {}

    // A sample folder for a story suite: stages, sheets, sounds, faces, the
    // message scripts and the suite's own writers after them.
    static void WriteStoryFolder(std::string& folder, std::initializer_list<SampleWriter> sceneScripts) {
        std::vector<SampleWriter> writers = {sample::WriteUiSheets,    sample::WriteFontFile, sample::WriteWaveEffects,
                                             sample::WriteStageFiles,  sample::WriteMapSheets,
                                             sample::WriteMessageScripts};
        writers.insert(writers.end(), sceneScripts.begin(), sceneScripts.end());
        writers.push_back(sample::WriteFacePortraits);
        ASSERT_NO_FATAL_FAILURE(MakeSampleFolder(folder, "/tmp/veltrane-story-XXXXXX", writers));
    }

    void SetUp() override {
        host::HeadlessConfig config;
        config.timeLimitMs = setup_.timeLimitMs;
        config.trackLengthMs = setup_.trackLengthMs;
        host_ = &InstallHeadlessHost(config);
        testscreen::ResetProgramGlobals();
        window_ = OpenTestGameWindow("story-test", StoryTestProc, setup_.width, setup_.height);
        SetWindowedView(window_);
        if (setup_.musicNotify) g_hwndMusicNotify = window_;
        ResetMouse({.cursorLock = true});
        InstallScreenImages(front_, back_, work_);
        if (setup_.folder) {
            std::snprintf(g_workDir, sizeof g_workDir, "%s", setup_.folder->c_str());
            SetGameFolders(*setup_.folder);
            g_fontLoaded = 0;
            LoadUiImages();
        }
        if (setup_.presented) g_presentState = PRESENT_NORMAL;
        g_gameMode = g_episode = setup_.episode;
        ResetCampaignState({.bag = true, .stageFlags = true});
        g_turnNumber = -1;
        g_stageCleared = 0;
        g_optMoveScreen = g_optSideMarkers = 1;
        g_mapZoom = -1;
        SetMapZoom(1);
        g_mapCursorX = g_mapCursorY = -1;
        g_cdDevice = -1;
        g_cdOpen = g_musicPlaying = 0;
        g_currentMusic = -1;
        g_soundEffectsOn = setup_.soundEffects;
        g_shakeAmplitude = SHAKE_AMPLITUDE_START;
        g_screenShakeOn = g_lightningOn = 0;
        if (setup_.keepClicking) KeepClicking(*host_, {.on = &clicking_});
    }
    void TearDown() override {
        FreeMapGraphics();
        FreeUiImages();
        g_frontScreen = g_backScreen = g_workScreen = nullptr;
        g_hwndActive = g_hwndMain = g_hwndMusicNotify = 0;
        g_gameMode = 0;
        g_stageIndex = -1;
        ResetCampaignState({.stageFlags = true});
    }

    // The stage's own map, graphics and units on an empty table, as the
    // campaign loads them, with the view at the map's corner.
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
    // Every enemy-side unit taken off the map.
    static void RemoveStageUnits() {
        for (int slot = PARTY_SLOT_COUNT; slot < UNIT_SLOT_COUNT; ++slot)
            if (g_unitTable[slot].slotId > 0) StepUnit(&g_unitTable[slot], STEP_REMOVE);
    }
    // A party member of the stats in the next free party slot, off the grid;
    // negative slotId when off the map.
    static UnitRecord* JoinParty(const UnitStats& stats, bool onMap = true) {
        int slot = 0;
        while (g_unitTable[slot].slotId != 0) ++slot;
        UnitRecord& unit = g_unitTable[slot];
        unit = {};
        unit.slotId = static_cast<int16_t>(onMap ? slot + 1 : -(slot + 1));
        unit.stamina = 100;
        unit.equippedSlot = -1;
        unit.stats = stats;
        return &unit;
    }
    // The character as a party member of the story's stats and its class in
    // the episode.
    UnitRecord* AddMember(int charId, bool onMap = true, int level = 5) {
        return JoinParty(StoryUnitStats(charId, ClassOf(charId), 0, level), onMap);
    }
    int ClassOf(int charId) const { return PartyClassOf(charId, setup_.episode); }

    // What every prologue leaves, run with the markers on and the fast
    // movement display: the settings back, zoom 1, no walk sheet.
    static void ExpectSceneSettingsBack() {
        EXPECT_EQ(g_optSideMarkers, 1);
        EXPECT_EQ(g_optMoveScreen, 2);
        EXPECT_EQ(g_mapZoom, 1);
        EXPECT_EQ(g_walkSheet, nullptr);
    }
    // Runs a prologue so, checks what it leaves, and that the grid holds
    // exactly the members of its last list ("charId x y" triples) that are
    // in the table, at their cells. Returns how many of them were.
    static int RunPrologueAndCheckItsEnd(void (*prologue)(), const std::vector<int>& finalList) {
        g_optSideMarkers = 1;
        g_optMoveScreen = 2;
        prologue();
        ExpectSceneSettingsBack();
        return ExpectGridHoldsTheList(finalList);
    }

    const StorySetup setup_;
    host::HeadlessBackend* host_ = nullptr;
    host::HWND window_ = 0;
    std::vector<uint8_t> front_, back_, work_;
    bool clicking_ = true;
    StrictMessages messages_;  // every block a scene asks for is in its script
};

}  // namespace testsupport
