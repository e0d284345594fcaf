// Shared set-up for the map view and map cursor tests: a shown window whose
// timer, clicks and keys go through the real window procedure, the three
// screen images, map sheets made here (every tile and sprite pixel differs
// from its neighbours, so a picture moved by a wrong amount shows), and a
// sample stage loaded through the real loaders.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "campaign/campaign.h"
#include "campaign/map_cursor.h"
#include "campaign/map_draw.h"
#include "campaign/map_view.h"
#include "campaign/turn_loop.h"
#include "campaign/units.h"
#include "host/host.h"
#include "platform/blit.h"
#include "platform/files.h"
#include "platform/frame.h"
#include "platform/mouse.h"
#include "platform/screen.h"
#include "platform/shell.h"
#include "story/event_hooks.h"
#include "tests/support/headless.h"
#include "tools/sample_data/sample_data.h"

namespace maptest {

// A picture block as the loader makes it, pixel (x, y) = paint(x, y).
inline PackedDib* MakeSheet(int width, int height, const std::function<uint8_t(int, int)>& paint) {
    const size_t size = sizeof(BitmapInfoHeader) + 4 * 256 + static_cast<size_t>(width) * height;
    auto* dib = static_cast<PackedDib*>(std::calloc(1, size));
    dib->header.biSize = sizeof(BitmapInfoHeader);
    dib->header.biWidth = width;
    dib->header.biHeight = height;
    dib->header.biPlanes = 1;
    dib->header.biBitCount = 8;
    dib->header.biClrUsed = 256;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) *dib->Pixel(x, y) = paint(x, y);
    return dib;
}

// Terrain: near tiles and far tiles, every pixel from its place in the sheet.
inline PackedDib* MakeTerrainSheet() {
    return MakeSheet(640, 256, [](int x, int y) { return static_cast<uint8_t>(20 + (x * 7 + y * 13) % 200); });
}
// Units: keyed pixels scattered over every cell.
inline PackedDib* MakeUnitSheet() {
    return MakeSheet(640, 192, [](int x, int y) {
        return (x + 2 * y) % 5 == 0 ? TRANSPARENT_COLOUR : static_cast<uint8_t>(100 + (x * 3 + y * 5) % 90);
    });
}
// Icons 0..31; the far-zoom icons (odd) keep to their top-left 16 x 16.
inline PackedDib* MakeIconSheet() {
    return MakeSheet(512, 64, [](int x, int y) {
        const int n = x / 32 + 16 * (y / 32), i = x % 32, j = y % 32;
        if ((n % 2 == 1 && (i >= 16 || j >= 16)) || (i + j) % 3 == 0) return TRANSPARENT_COLOUR;
        return static_cast<uint8_t>(200 + n);
    });
}
// Walk frames: frame n is solid colour WalkColour(n) inside a keyed rim.
inline uint8_t WalkColour(int frame) { return static_cast<uint8_t>(60 + frame); }
inline PackedDib* MakeWalkSheet() {
    return MakeSheet(128, 96, [](int x, int y) {
        const int i = x % 32, j = y % 32;
        if (i < 2 || j < 2 || i >= 30 || j >= 30) return TRANSPARENT_COLOUR;
        return WalkColour(3 * (x / 32) + y / 32);
    });
}

// Input, keys and the timer through the window procedure; paints present
// the front image.
inline host::LRESULT MapTestProc(HWND hwnd, uint32_t message, host::WPARAM wParam, host::LPARAM lParam) {
    switch (message) {
        case host::WM_PAINT: PaintScreen(hwnd); return 0;
        case host::WM_TIMER:
        case host::WM_LBUTTONDOWN:
        case host::WM_LBUTTONUP:
        case host::WM_RBUTTONDOWN:
        case host::WM_KEYDOWN: return MainWndProc(hwnd, message, wParam, lParam);
        default: return 0;
    }
}

inline void ClearStage() {
    std::memset(g_unitTable, 0, sizeof g_unitTable);
    std::memset(g_unitGrid, 0, sizeof g_unitGrid);
    std::memset(&g_mapBuffer, 0, sizeof g_mapBuffer);
    std::memset(g_chestTable, 0, sizeof g_chestTable);
}

// A map of width x height cells, tile (x + 2y) % 120 with some cells marked.
inline void MakeMap(int width, int height) {
    std::memset(&g_mapBuffer, 0, sizeof g_mapBuffer);
    WriteLE16(g_mapBuffer.header + 6, static_cast<int16_t>(width));
    WriteLE16(g_mapBuffer.header + 8, static_cast<int16_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            MapCellAt(x, y) = static_cast<uint8_t>((x + 2 * y) % 120 | ((x * y) % 7 == 3 ? MAP_UNREACHABLE_MARK : 0));
}

// Switches to a zoom afresh (no picker) and puts the origin at (x, y).
inline void SetZoomAndOrigin(int zoom, int x, int y) {
    g_mapZoom = -1;
    SetMapZoom(zoom);
    g_viewX = x;
    g_viewY = y;
}

// The shown part of the front image: 608 x 384 pixels, top line first.
inline std::vector<uint8_t> ViewPixels() {
    std::vector<uint8_t> v;
    v.reserve(static_cast<size_t>(VIEW_RIGHT - VIEW_LEFT) * VIEW_BOTTOM);
    for (int y = 0; y < VIEW_BOTTOM; ++y) {
        const uint8_t* row = ScreenPixel(g_frontScreen, VIEW_LEFT, y);
        v.insert(v.end(), row, row + (VIEW_RIGHT - VIEW_LEFT));
    }
    return v;
}

// The test window with the program's timer, the images and the sheets; the
// campaign's wait units and the windowed campaign's offsets.
class MapScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        host_ = &testsupport::InstallHeadlessHost();
        host::RegisterWindowClass("map-test", MapTestProc);
        hwnd_ = host::CreateWindow("map-test", "", 0, 0, 608, 384);
        host::ShowWindow(hwnd_, true);
        host::SetForegroundWindow(hwnd_);
        host::SetTimer(hwnd_, 1, 16);
        g_hwndActive = g_hwndMain = hwnd_;
        g_viewRect = {16, 0, 624, 384};
        g_blitDx = -16;
        g_blitDy = 0;
        g_fullScreen = 0;
        g_presentState = PRESENT_NORMAL;
        g_gameMode = 1;
        g_episode = 1;
        g_stageIndex = 0;
        g_turnNumber = 0;
        g_tickCounter = 0;
        g_waitMs = 16;
        g_forceRepaint = 0;
        std::memset(g_mouseClicks, 0, sizeof g_mouseClicks);
        std::memset(g_cursorLock, 0, sizeof g_cursorLock);
        g_leftButtonDown = 0;
        g_cursorVisible = 1;
        DeleteCursors();
        g_optMoveScreen = 1;
        g_optSideMarkers = 1;
        g_mapCursorX = g_mapCursorY = -1;
        g_walkPhase = 0;
        for (uint8_t** image : {&g_frontScreen, &g_backScreen, &g_workScreen})
            *image = static_cast<uint8_t*>(std::calloc(1, SCREEN_IMAGE_SIZE));
        g_mapTerrainSheet = MakeTerrainSheet();
        g_mapCharSheet = MakeUnitSheet();
        g_iconSheet = MakeIconSheet();
        g_walkSheet = nullptr;
        ClearStage();
        SetZoomAndOrigin(1, 0, 0);
    }
    void TearDown() override {
        for (PackedDib** sheet : {&g_mapTerrainSheet, &g_mapCharSheet, &g_iconSheet, &g_walkSheet}) {
            std::free(*sheet);
            *sheet = nullptr;
        }
        for (uint8_t** image : {&g_frontScreen, &g_backScreen, &g_workScreen}) {
            std::free(*image);
            *image = nullptr;
        }
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
        g_hwndActive = g_hwndMain = 0;
        g_gameMode = 0;
        ClearStage();
    }

    // Writes the sample stage files and loads stage `stage`'s map and units
    // with the map set's terrain table.
    void LoadSampleStage(int stage) {
        if (dir_.empty()) {
            char pattern[] = "/tmp/veltrane-mapview-XXXXXX";
            ASSERT_NE(mkdtemp(pattern), nullptr);
            dir_ = pattern;
            for (const char* sub : {"/dat", "/bmp", "/wave"}) std::filesystem::create_directories(dir_ + sub);
            ASSERT_TRUE(sample::WriteStageFiles(dir_));
            std::snprintf(g_datDir, sizeof g_datDir, "%s/dat/", dir_.c_str());
        }
        ClearStage();
        g_stageIndex = stage;
        g_episode = GetEpisodeOfStage(stage);
        g_tileTerrainTable = g_mapSetTerrainTables[g_stageMapSet[stage]];
        LoadStageMap(stage);
        LoadStageUnits(stage);
        ASSERT_GT(GetMapWidth(), 0);
    }

    uint64_t At(uint64_t ms) const { return host_->Now() + ms; }
    // Client coordinates of a game point (windowed campaign).
    static int ClientX(int x) { return x + g_blitDx; }
    static int ClientY(int y) { return y + g_blitDy; }

    host::HeadlessBackend* host_ = nullptr;
    HWND hwnd_ = 0;
    std::string dir_;
};

}  // namespace maptest
