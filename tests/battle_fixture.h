// Shared set-up for the battle tests that pump messages: a shown window whose
// timer and clicks go through the real window procedure, the screen images,
// the UI and map sheets of the sample data, a 30 x 20 grass map at zoom 1,
// and helpers to place units and script clicks.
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
#include "campaign/map_draw.h"
#include "campaign/map_view.h"
#include "campaign/turn_loop.h"
#include "campaign/units.h"
#include "host/host.h"
#include "platform/files.h"
#include "platform/frame.h"
#include "platform/menus.h"
#include "platform/mouse.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/shell.h"
#include "platform/sound.h"
#include "platform/text.h"
#include "story/event_hooks.h"
#include "tests/support/game_window_fixture.h"
#include "tests/support/headless.h"
#include "tools/sample_data/sample_data.h"

namespace battletest {

inline int FirstTileOfType(int type) {
    for (int t = 0; t < TILE_COUNT; ++t)
        if (g_mapSetTerrainTables[0][t] == type) return t;
    return -1;
}

class BattleScreenTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_NO_FATAL_FAILURE(testsupport::MakeSampleFolder(
            dir_, "/tmp/veltrane-battle-XXXXXX",
            {sample::WriteUiSheets, sample::WriteMapSheets, sample::WriteBattleSheets}));
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(dir_); }

    void SetUp() override {
        host_ = &testsupport::InstallHeadlessHost();
        window_ = testsupport::OpenTestGameWindow("battle-test");
        testsupport::SetWindowedView(window_);
        g_gameMode = 1;
        g_episode = 1;
        g_stageIndex = 0;
        g_soundEffectsOn = 1;
        g_optBattleScreen = 0;
        g_optBattleAnimSpeed = 0;
        g_partyGold = 0;
        g_randomState = {1000, 2000, 3000};
        testsupport::SetGameFolders(dir_);
        testsupport::ResetMouse();

        testsupport::InstallScreenImages(front_, back_);
        testsupport::InstallBlankFont();
        LoadUiImages();

        testsupport::ResetCampaignState({.chests = true, .mapBuffer = true, .bag = true});
        g_stageCleared = 0;
        grass_ = FirstTileOfType(1);
        ASSERT_GE(grass_, 0);
        testsupport::FillMap(grass_, 30, 20);
        LoadMapGraphics(0);
        g_mapZoom = -1;
        SetMapZoom(1);
        g_viewX = g_viewY = 0;
        g_optMoveScreen = 1;
        g_optSideMarkers = 1;
    }
    void TearDown() override {
        FreeMapGraphics();
        FreeUiImages();
        g_frontScreen = g_backScreen = nullptr;
        g_hwndActive = g_hwndMain = 0;
        g_soundEffectsOn = 0;
    }

    // A unit on the map with plain stats: 40 hit points, 20 in every stat,
    // bare hands.
    UnitRecord* Put(int slot, int x, int y, int charId, int classId, int kind, int weapon = 0) {
        UnitRecord* u = &g_unitTable[slot];
        *u = UnitRecord{};
        u->slotId = static_cast<int16_t>(slot + 1);
        u->x = static_cast<int16_t>(x);
        u->y = static_cast<int16_t>(y);
        u->stamina = 100;
        u->equippedSlot = 0;
        u->items[0] = static_cast<int16_t>(weapon);
        UnitStats& s = u->stats;
        s.charId = static_cast<int16_t>(charId);
        s.classId = static_cast<int16_t>(classId);
        s.kind = static_cast<int16_t>(kind);
        s.level = 1;
        s.maxHp = s.hp = 40;
        s.attack = s.defence = s.intelligence = s.magicDefence = s.agility = 20;
        s.weapon = static_cast<int16_t>(weapon);
        GridCellAt(x, y) = static_cast<uint8_t>(slot + 1);
        return u;
    }

    uint64_t At(uint64_t ms) const { return host_->Now() + ms; }
    void Click(uint64_t at, int x, int y) { host_->ScheduleClick(at, x + g_blitDx, y + g_blitDy); }
    // `count` clicks in the middle of the screen, `every` ms apart from `from`
    // ms on; each click wait takes one.
    void ClickEvery(uint64_t from, uint64_t every, int count) {
        for (int i = 0; i < count; ++i) Click(At(from + every * i), 300, 200);
    }
    // At `ms` from now: a click on map cell (mx, my) of the view as it is then.
    void ClickCell(uint64_t ms, int mx, int my) {
        host_->ScheduleCall(At(ms), [this, mx, my] {
            Click(host_->Now() + 1, VIEW_LEFT + (mx - g_viewX) * 32 + 16, (my - g_viewY) * 32 + 16);
        });
    }
    void RightClick(uint64_t ms) { host_->ScheduleRightClick(At(ms), 300 + g_blitDx, 200 + g_blitDy); }
    // At `ms` from now: a click on the middle of hotspot `index` as it is then.
    void ClickHotspot(uint64_t ms, int index) {
        host_->ScheduleCall(At(ms), [this, index] {
            const Hotspot& h = g_hotspots[index];
            Click(host_->Now() + 1, (h.x0 + h.x1) / 2, (h.y0 + h.y1) / 2);
        });
    }

    int SoundsPlayed(int n) const { return testsupport::WavesPlayed(*host_, n); }

    static std::string dir_;
    host::HeadlessBackend* host_ = nullptr;
    HWND window_ = 0;
    std::vector<uint8_t> front_, back_;
    int grass_ = -1;
};

inline std::string BattleScreenTest::dir_;

}  // namespace battletest
