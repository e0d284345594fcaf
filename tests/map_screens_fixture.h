// Shared set-up for the tests of the screens opened from the map (status,
// party list, weapons, exchange): a shown window whose timer and clicks go
// through the real window procedure, a sample game folder, a 30 x 20 grass
// map with the real map graphics, a font whose every glyph has its own ink,
// and a driver that plays the player's part by watching the screen.
//
// The driver dismisses every click wait (a message, a line without
// options) and keeps a copy of the screen as it stood; the steps of a test
// name the modal loop they expect (by the hotspots it has set up) and what
// to click there. So a test does not depend on how many waits a message
// script holds.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "campaign/campaign.h"
#include "campaign/items.h"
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
#include "tools/sample_data/sample_data.h"

namespace mapscreens {

using Image = std::vector<uint8_t>;

inline int FirstTileOfType(int mapSet, int type) {
    for (int t = 0; t < TILE_COUNT; ++t)
        if (g_mapSetTerrainTables[mapSet][t] == type) return t;
    return -1;
}

// Every glyph gets sparse ink of its own (spaces stay blank), so a text
// drawn at the wrong place, in the wrong colour or with other characters
// does not match.
inline void InstallTestFont() {
    for (int i = 0; i < FONT_DATA_SIZE; ++i) {
        uint32_t h = static_cast<uint32_t>(i) * 2654435761u;
        h ^= h >> 13;
        g_fontData[i] = static_cast<uint8_t>((h >> 8) & (h >> 16) & 0xFF);
    }
    std::memset(g_fontData + ' ' * 16, 0, 16);
    g_fontLoaded = 1;
}

// Whether `text` (with its colour codes), drawn with the pen at text column
// xCell and pixel line y in `colour`, shows on the image: every pixel the
// text inks has its colour there, or black where a neighbouring character's
// outline covered it, and most keep their colour.
inline bool ShowsTextAt(const Image& image, int xCell, int y, const char* text, int colour) {
    Image scratch(SCREEN_IMAGE_SIZE, 0xFF);
    uint8_t* front = g_frontScreen;
    const int32_t penX = g_penX, penY = g_penY;
    g_frontScreen = scratch.data();
    SetTextPen(xCell, y);
    DrawGameText(-1, 0, text, colour);
    g_frontScreen = front;
    g_penX = penX;
    g_penY = penY;
    int ink = 0, same = 0;
    for (int i = SCREEN_PIXEL_OFFSET; i < SCREEN_IMAGE_SIZE; ++i) {
        if (scratch[i] == 0xFF || scratch[i] == 0) continue;
        ++ink;
        if (image[i] == scratch[i]) {
            ++same;
        } else if (image[i] != 0) {
            return false;
        }
    }
    return ink > 0 && same * 10 >= ink * 9;
}
inline bool ShowsText(const Image& image, int xCell, int row, const char* text, int colour) {
    return ShowsTextAt(image, xCell, 20 * row, text, colour);
}
inline Image FrontImage() { return Image(g_frontScreen, g_frontScreen + SCREEN_IMAGE_SIZE); }

inline bool HotspotIs(int i, int x0, int y0, int width, int height = 20) {
    const Hotspot& h = g_hotspots[i];
    return h.id != -1 && h.x0 == x0 && h.y0 == y0 && h.x1 - h.x0 + 1 == width && h.y1 - h.y0 + 1 == height;
}
// A choice line's options on text row `row` are up (as hotspots 0.. of the
// shared table, none of the screens' own row widths).
inline bool ChoiceLineUp(int row) {
    const Hotspot& h = g_hotspots[0];
    const int width = h.x1 - h.x0 + 1;
    return h.id != -1 && h.y0 == 20 * row && h.y1 == 20 * row + 19 && width != 320 && width != 240 && width != 504;
}

// Plays the player's part; see the top of the file.
class Driver {
public:
    struct Step {
        std::function<bool()> ready;  // the loop the step expects is running
        std::function<void()> act;    // what the player does there
    };

    void Start(host::HeadlessBackend* host) {
        host_ = host;
        Schedule();
    }
    void Add(std::function<bool()> ready, std::function<void()> act) { steps_.push_back({ready, act}); }
    // Clicks the middle of hotspot i as it is then.
    void ClickHotspot(int i) {
        const Hotspot& h = g_hotspots[i];
        Click((h.x0 + h.x1) / 2, (h.y0 + h.y1) / 2);
    }
    void Click(int x, int y) { host_->ScheduleClick(host_->Now() + 1, x + g_blitDx, y + g_blitDy); }
    void RightClick() { host_->ScheduleRightClick(host_->Now() + 1, 300 + g_blitDx, 200 + g_blitDy); }

    size_t StepsDone() const { return next_; }
    // The screen at each click wait the driver dismissed.
    const std::vector<Image>& WaitShots() const { return waitShots_; }
    bool AnyWaitShows(int xCell, int row, const char* text, int colour) const {
        for (const Image& shot : waitShots_)
            if (ShowsText(shot, xCell, row, text, colour)) return true;
        return false;
    }

private:
    static constexpr uint64_t TICK_MS = 20;
    static constexpr uint64_t QUIET_MS = 100;   // after each click
    static constexpr uint64_t SETTLE_MS = 400;  // a loop must look ready this long

    void Schedule() {
        host_->ScheduleCall(host_->Now() + TICK_MS, [this] { Tick(); });
    }
    void Tick() {
        const uint64_t now = host_->Now();
        if (now >= quietUntil_) {
            if (g_cursorIndex == 5 || g_cursorIndex == 6) {
                waitShots_.push_back(FrontImage());
                Click(300, 200);
                quietUntil_ = now + QUIET_MS;
                readySince_ = 0;
            } else if (next_ < steps_.size() && steps_[next_].ready()) {
                if (readySince_ == 0) readySince_ = now;
                if (now - readySince_ >= SETTLE_MS) {
                    steps_[next_++].act();
                    quietUntil_ = now + QUIET_MS;
                    readySince_ = 0;
                }
            } else {
                readySince_ = 0;
            }
        }
        Schedule();
    }

    host::HeadlessBackend* host_ = nullptr;
    std::vector<Step> steps_;
    size_t next_ = 0;
    uint64_t quietUntil_ = 0;
    uint64_t readySince_ = 0;
    std::vector<Image> waitShots_;
};

class MapScreenTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_NO_FATAL_FAILURE(testsupport::MakeSampleFolder(
            dir_, "/tmp/veltrane-screens-XXXXXX",
            {sample::WriteUiSheets, sample::WriteMapSheets, sample::WriteWaveEffects, sample::WriteMessageScripts,
             sample::WriteFacePortraits, sample::WriteBackgroundPicture}));
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(dir_); }

    void SetUp() override {
        host::HeadlessConfig config;
        config.timeLimitMs = 300000;
        host_ = &testsupport::InstallHeadlessHost(config);
        window_ = testsupport::OpenTestGameWindow("screens-test");
        testsupport::SetWindowedView(window_);
        g_presentState = PRESENT_NORMAL;
        g_gameMode = 1;
        g_episode = 1;
        g_stageIndex = 0;
        g_turnNumber = 4;
        g_partyGold = 1000;
        g_soundEffectsOn = 1;
        g_debugFlags = 0;
        g_blinkColourPaused = 0;
        testsupport::SetGameFolders(dir_);
        testsupport::ResetMouse({.cursorLock = true});

        testsupport::InstallScreenImages(front_, back_);
        work_.assign(SCREEN_IMAGE_SIZE, 0);
        g_workScreen = work_.data();
        InstallTestFont();
        LoadUiImages();

        testsupport::ResetCampaignState({.chests = true, .mapBuffer = true});
        mapSet_ = g_stageMapSet[g_stageIndex];
        const int grass = FirstTileOfType(mapSet_, 1);
        ASSERT_GE(grass, 0);
        testsupport::FillMap(grass, 30, 20);
        LoadMapGraphics(mapSet_);
        ASSERT_NE(g_mapTerrainSheet, nullptr);
        g_mapZoom = -1;
        SetMapZoom(1);
        g_viewX = g_viewY = 0;
        g_optMoveScreen = 1;
        g_optSideMarkers = 1;
        RedrawMap();
        ASSERT_TRUE(host_->Boxes().empty()) << host_->Boxes().front().text;
    }
    void TearDown() override {
        FreeMapGraphics();
        FreeUiImages();
        g_frontScreen = g_backScreen = g_workScreen = nullptr;
        g_hwndActive = g_hwndMain = 0;
        g_soundEffectsOn = 0;
        g_gameMode = 0;
    }

    // A party-side (kind 0) or enemy unit on the map.
    UnitRecord* Put(int slot, int x, int y, int charId, int classId, int kind = 0) {
        UnitRecord* u = &g_unitTable[slot];
        *u = UnitRecord{};
        u->slotId = static_cast<int16_t>(slot + 1);
        u->x = static_cast<int16_t>(x);
        u->y = static_cast<int16_t>(y);
        u->stamina = 100;
        u->equippedSlot = -1;
        u->stats.charId = static_cast<int16_t>(charId);
        u->stats.classId = static_cast<int16_t>(classId);
        u->stats.kind = static_cast<int16_t>(kind);
        u->stats.level = 1;
        u->stats.maxHp = u->stats.hp = 20;
        GridCellAt(x, y) = static_cast<uint8_t>(slot + 1);
        return u;
    }
    static void Give(UnitRecord* u, std::initializer_list<int> items, int equipped) {
        int s = 0;
        for (int item : items) u->items[s++] = static_cast<int16_t>(item);
        u->equippedSlot = static_cast<int16_t>(equipped);
        u->stats.weapon = static_cast<int16_t>(equipped >= 0 ? u->items[equipped] : 0);
    }

    int SoundsPlayed(int n) const { return testsupport::WavesPlayed(*host_, n); }

    static std::string dir_;
    host::HeadlessBackend* host_ = nullptr;
    HWND window_ = 0;
    Image front_, back_, work_;
    int mapSet_ = 0;
    Driver driver_;
};

inline std::string MapScreenTest::dir_;

}  // namespace mapscreens
