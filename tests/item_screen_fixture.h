// Shared set-up for the bag and shop screen tests: a shown window whose
// clicks and timer go through the real window procedure, a game folder with
// the UI and map sheets, a bag background and small message scripts, a
// grass map with the units a test puts on it, and a scripted player.
//
// The player is reactive: every click wait (the blinking prompt cursor) is
// answered at once with a click outside every hotspot, and each scripted
// step fires only when its screen is up and has been steady for a moment.
// So the flows do not depend on how many clicks the message scripts ask for.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "campaign/campaign.h"
#include "campaign/items.h"
#include "campaign/lookups.h"
#include "campaign/map_draw.h"
#include "campaign/map_view.h"
#include "campaign/turn_loop.h"
#include "campaign/units.h"
#include "host/host.h"
#include "platform/blit.h"
#include "platform/files.h"
#include "platform/frame.h"
#include "platform/menus.h"
#include "platform/mouse.h"
#include "platform/screen.h"
#include "platform/shell.h"
#include "platform/sound.h"
#include "platform/text.h"
#include "story/event_hooks.h"
#include "tests/support/game_window_fixture.h"
#include "tests/support/headless.h"
#include "tools/sample_data/bmp_writer.h"
#include "tools/sample_data/sample_data.h"

namespace itemtest {

// One block of a script file: "#" and the block byte, then NUL-ended lines.
inline void AddBlock(std::string& file, int block, const std::vector<std::string>& lines) {
    file += '#';
    file += static_cast<char>(block);
    file += '\0';
    for (const std::string& line : lines) {
        file += line;
        file += '\0';
    }
}

inline bool WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Item descriptions (stage51.msg) and the shop's windows and greetings
// (stage52.msg): each a lower or upper window left standing.
inline bool WriteScripts(const std::string& dir) {
    std::string items;
    for (int id = 0; id < ITEM_COUNT; ++id) AddBlock(items, GetItemDescriptionMessage(id) & 0xFF, {">.", "/0", "a"});
    std::string shop;
    AddBlock(shop, 0x40, {"<.", "a"});
    for (int charId = 1; charId < CHARACTER_COUNT; ++charId) AddBlock(shop, 0x40 + charId, {">.", "/0", "a"});
    return WriteBytes(dir + "/dat/stage51.msg", items) && WriteBytes(dir + "/dat/stage52.msg", shop);
}

// The bag's background: a panel of colour 14 with a frame.
inline bool WriteBagBackground(const std::string& dir) {
    sample::Picture8 p(608, 384, 14);
    sample::SetSampleColours(p);
    p.Frame(4, 4, 600, 376, 7);
    return sample::WriteBmp8(dir + "/bmp/back1.BMP", p);
}

class ItemScreenTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_NO_FATAL_FAILURE(testsupport::MakeSampleFolder(
            dir_, "/tmp/veltrane-items-XXXXXX",
            {sample::WriteUiSheets, sample::WriteMapSheets, sample::WriteWaveEffects,
             WriteBagBackground, WriteScripts}));
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(dir_); }

    void SetUp() override {
        host::HeadlessConfig config;
        config.timeLimitMs = 120000;  // a flow that waits for ever fails fast
        host_ = &testsupport::InstallHeadlessHost(config);
        window_ = testsupport::OpenTestGameWindow("item-test");
        testsupport::SetWindowedView(window_);
        g_hwndMusicNotify = window_;
        g_presentState = PRESENT_NORMAL;
        g_gameMode = 1;
        g_episode = 1;
        g_stageIndex = 9;
        g_turnNumber = 2;
        g_tickCounter = 0;
        g_waitMs = 16;
        g_soundEffectsOn = 1;
        g_blinkColourPaused = 0;
        testsupport::SetGameFolders(dir_);
        testsupport::ResetMouse({.cursorLock = true});

        testsupport::InstallScreenImages(front_, back_);
        testsupport::InstallBlankFont();
        LoadUiImages();

        testsupport::ResetCampaignState({.mapBuffer = true, .bag = true});
        int grass = -1;
        for (int t = 0; t < TILE_COUNT && grass < 0; ++t)
            if (g_mapSetTerrainTables[0][t] == 1) grass = t;
        ASSERT_GE(grass, 0);
        testsupport::FillMap(grass, 30, 20);
        LoadMapGraphics(0);
        g_mapZoom = -1;
        SetMapZoom(1);
        g_viewX = g_viewY = 0;
        g_partyGold = 0;

        mapPalette_ = Palette16{};
        for (int i = 0; i < 16; ++i) mapPalette_.bgr[i][0] = mapPalette_.bgr[i][1] = mapPalette_.bgr[i][2] = i;
        SetScenePalette(&mapPalette_, nullptr);
        SetPalette16(nullptr);
        RedrawMap();
        SchedulePlayer(0);
    }
    void TearDown() override {
        FreeMapGraphics();
        FreeUiImages();
        g_frontScreen = g_backScreen = nullptr;
        g_hwndActive = g_hwndMain = g_hwndMusicNotify = 0;
        g_soundEffectsOn = 0;
        g_gameMode = 0;
    }

    UnitRecord* Put(int slot, int x, int y, int charId, int classId, int hp, int maxHp) {
        UnitRecord* u = &g_unitTable[slot];
        *u = UnitRecord{};
        u->slotId = static_cast<int16_t>(slot + 1);
        u->x = static_cast<int16_t>(x);
        u->y = static_cast<int16_t>(y);
        u->stamina = 100;
        u->equippedSlot = -1;
        u->stats.charId = static_cast<int16_t>(charId);
        u->stats.classId = static_cast<int16_t>(classId);
        u->stats.hp = static_cast<int16_t>(hp);
        u->stats.maxHp = static_cast<int16_t>(maxHp);
        GridCellAt(x, y) = static_cast<uint8_t>(slot + 1);
        return u;
    }
    static void SetBag(std::initializer_list<BagEntry> entries) {
        std::memset(g_sharedBag, 0, sizeof g_sharedBag);
        int i = 0;
        for (const BagEntry& e : entries) g_sharedBag[i++] = e;
    }

    // ---- The scripted player ------------------------------------------

    using Ready = std::function<bool()>;
    struct Step {
        Ready ready;
        std::function<void()> act;
    };

    // A click wait shows the blinking prompt cursor.
    static bool AwaitingClick() { return g_cursorIndex == 5 || g_cursorIndex == 6; }

    // A game point on no hotspot and below the map view.
    static constexpr int IDLE_X = 20;
    static constexpr int IDLE_Y = 400;
    static constexpr uint64_t STEADY_MS = 120;  // a screen counts as up after this
    static constexpr uint64_t CLICK_DELAY_MS = 30;

    void Click(uint64_t at, int x, int y) { host_->ScheduleClick(at, x + g_blitDx, y + g_blitDy); }
    void RightClick(uint64_t at, int x, int y) { host_->ScheduleRightClick(at, x + g_blitDx, y + g_blitDy); }

    void SchedulePlayer(uint64_t at) {
        host_->ScheduleCall(at, [this] {
            const uint64_t now = host_->Now();
            if (AwaitingClick()) {
                steadySince_ = now;
                if (now >= quietUntil_) {
                    Click(now + 1, IDLE_X, IDLE_Y);
                    quietUntil_ = now + 40;
                    ++clickWaits_;
                }
            } else if (!steps_.empty() && now >= quietUntil_ && steps_.front().ready()) {
                if (now - steadySince_ >= STEADY_MS) {
                    Step step = steps_.front();
                    steps_.pop_front();
                    step.act();
                    quietUntil_ = now + 250;
                    steadySince_ = now;
                }
            } else {
                steadySince_ = now;
            }
            SchedulePlayer(now + 10);
        });
    }

    void When(Ready ready, std::function<void()> act) { steps_.push_back({std::move(ready), std::move(act)}); }
    // A left click on the middle of hotspot `index` of the screen `ready`
    // names, or at (x, y) when given.
    void ClickHotspotWhen(Ready ready, int index) {
        When(std::move(ready), [this, index] {
            const Hotspot& h = g_hotspots[index];
            Click(host_->Now() + CLICK_DELAY_MS, (h.x0 + h.x1) / 2, (h.y0 + h.y1) / 2);
        });
    }
    void ClickAtWhen(Ready ready, int x, int y) {
        When(std::move(ready), [this, x, y] { Click(host_->Now() + CLICK_DELAY_MS, x, y); });
    }
    void RightClickWhen(Ready ready) {
        When(std::move(ready), [this] { RightClick(host_->Now() + CLICK_DELAY_MS, IDLE_X, IDLE_Y); });
    }
    // A click on map cell (mx, my) of the view as it stands then.
    void ClickCellWhen(Ready ready, int mx, int my) {
        When(std::move(ready), [this, mx, my] {
            Click(host_->Now() + CLICK_DELAY_MS, VIEW_LEFT + (mx - g_viewX) * 32 + 16, (my - g_viewY) * 32 + 16);
        });
    }
    bool ScriptDone() const { return steps_.empty(); }

    static bool IsHotspot(int i, int x0, int y0, int width, HotspotCallback callback) {
        const Hotspot& h = g_hotspots[i];
        return h.id == i && h.x0 == x0 && h.y0 == y0 && h.x1 == x0 + width - 1 && h.callback == callback;
    }
    // A choice line's options on text row `row`.
    static bool ChoiceOnRow(int row) {
        return g_hotspots[0].id == 0 && g_hotspots[0].y0 == 20 * row && g_hotspots[1].id == 1 &&
               g_hotspots[1].y0 == 20 * row && g_hotspots[0].x0 < g_hotspots[1].x0 &&
               g_hotspots[0].callback == HighlightHotspot;
    }

    int SoundsPlayed(int n) const { return testsupport::WavesPlayed(*host_, n); }

    static std::string dir_;
    host::HeadlessBackend* host_ = nullptr;
    host::HWND window_ = 0;
    std::vector<uint8_t> front_, back_;
    Palette16 mapPalette_{};
    std::deque<Step> steps_;
    uint64_t quietUntil_ = 0;
    uint64_t steadySince_ = 0;
    int clickWaits_ = 0;
};

inline std::string ItemScreenTest::dir_;

}  // namespace itemtest
