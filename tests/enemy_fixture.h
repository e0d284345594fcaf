// Shared set-up for the enemy phase and enemy decision tests: a shown window
// on the headless host whose timer and paints go through the program's own
// handlers, the screen images, the sample map, unit, walk and UI sheets, and
// a flat grass map on which each test puts its cells and units.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "battle/attack.h"
#include "campaign/campaign.h"
#include "campaign/enemy_ai.h"
#include "campaign/enemy_phase.h"
#include "campaign/map_draw.h"
#include "campaign/map_view.h"
#include "campaign/movement.h"
#include "campaign/turn_loop.h"
#include "campaign/units.h"
#include "host/host.h"
#include "platform/frame.h"
#include "platform/menus.h"
#include "platform/mouse.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/shell.h"
#include "platform/text.h"
#include "story/event_hooks.h"
#include "tests/support/game_window_fixture.h"
#include "tests/support/headless.h"
#include "tools/sample_data/sample_data.h"

namespace enemytest {

// Terrain types the fixtures use.
constexpr int IMPASSABLE = 0;
constexpr int GRASS = 1;     // 90 % damage, cost 4 for class 0
constexpr int FOREST = 3;    // 70 %
constexpr int SHOP = 5;      // recovery, 60 %
constexpr int SEA = 7;       // 100 %, impassable for class 0

// Items by their ranges.
constexpr int SWORD = 15;    // range 1
constexpr int LANCE = 20;    // ranges 1 and 2
constexpr int BOW = 25;      // ranges 2 and 3
constexpr int NO_WEAPON = 0;

constexpr int MAP_SET = 0;
constexpr int STAGE = 6;     // a stage of map set 0, past the second leader's stage

// The first tile of map set 0 with the terrain type.
inline int TileOf(int type) {
    for (int t = 0; t < TILE_COUNT; ++t)
        if (g_mapSetTerrainTables[MAP_SET][t] == type) return t;
    return -1;
}

class EnemyTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_NO_FATAL_FAILURE(testsupport::MakeSampleFolder(
            dir_, "/tmp/veltrane-enemy-XXXXXX",
            {sample::WriteUiSheets, sample::WriteMapSheets}));
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(dir_); }

    void SetUp() override {
        host_ = &testsupport::InstallHeadlessHost();
        window_ = testsupport::OpenTestGameWindow("enemy-test");
        testsupport::SetWindowedView(window_);
        g_gameMode = 1;
        g_episode = 1;
        g_stageIndex = STAGE;
        g_waitMs = 16;
        testsupport::SetGameFolders(dir_, /*wave=*/false);
        testsupport::ResetMouse({.hotspots = false});

        testsupport::InstallScreenImages(front_, back_);
        testsupport::InstallBlankFont();
        LoadUiImages();

        testsupport::ResetCampaignState({.chests = true, .stageFlags = true});
        g_stageCleared = 0;
        MakeMap(20, 20);
        LoadMapGraphics(MAP_SET);
        g_mapZoom = -1;
        SetMapZoom(1);
        g_viewX = g_viewY = 0;
        g_optMoveScreen = 1;
        g_optBattleScreen = 0;
        g_optSideMarkers = 1;
        g_blinkColourPaused = 0;
        g_mapAttacker = nullptr;
        g_targetStamina = nullptr;
        ASSERT_NE(g_mapTerrainSheet, nullptr);
        KeepClicking();
    }
    void TearDown() override {
        FreeMapGraphics();
        FreeUiImages();
        g_frontScreen = g_backScreen = nullptr;
        g_hwndActive = g_hwndMain = 0;
        std::free(g_reachPoints);
        g_reachPoints = nullptr;
        g_reachBufferOwner = nullptr;
        g_gameMode = 0;
    }

    // A width x height map of grass.
    static void MakeMap(int width, int height) {
        std::memset(&g_mapBuffer, 0, sizeof g_mapBuffer);
        WriteLE16(g_mapBuffer.header + 6, static_cast<int16_t>(width));
        WriteLE16(g_mapBuffer.header + 8, static_cast<int16_t>(height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) SetTerrain(x, y, GRASS);
    }
    static void SetTerrain(int x, int y, int type) { MapCellAt(x, y) = static_cast<uint8_t>(TileOf(type)); }

    // A left click every 100 ms, so that whatever a battle waits for passes.
    void KeepClicking() {
        host_->ScheduleCall(host_->Now() + 100, [this] {
            host_->ScheduleClick(host_->Now() + 1, 300, 200);
            KeepClicking();
        });
    }

    // A unit of class 0 with 10 hit points on (x, y); party side for kind 0.
    // Its defences are out of reach of any attack, so battles change nobody's
    // hit points.
    static UnitRecord* Put(int slot, int x, int y, int kind, int weapon = SWORD, int charId = 13) {
        UnitRecord* u = &g_unitTable[slot];
        *u = UnitRecord{};
        u->slotId = static_cast<int16_t>(slot + 1);
        u->x = static_cast<int16_t>(x);
        u->y = static_cast<int16_t>(y);
        u->stamina = 100;
        u->stats.charId = static_cast<int16_t>(charId);
        u->stats.kind = static_cast<int16_t>(kind);
        u->stats.weapon = static_cast<int16_t>(weapon);
        u->items[0] = static_cast<int16_t>(weapon);
        u->stats.maxHp = u->stats.hp = 10;
        u->stats.defence = u->stats.magicDefence = 200;
        GridCellAt(x, y) = static_cast<uint8_t>(slot + 1);
        return u;
    }

    static bool AnyReachMark() {
        for (uint8_t cell : g_mapBuffer.cells)
            if (cell & MAP_UNREACHABLE_MARK) return true;
        return false;
    }
    static bool AnyGridHighlight() {
        for (uint8_t cell : g_unitGrid)
            if (cell & (GRID_ALLY_MARK | GRID_TARGET_MARK)) return true;
        return false;
    }

    host::HeadlessBackend* host_ = nullptr;
    HWND window_ = 0;
    std::vector<uint8_t> front_, back_;
    static inline std::string dir_;
};

}  // namespace enemytest
