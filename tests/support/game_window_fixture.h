// Small pieces of set-up shared by the tests that run the game's screens on
// the headless host: a temporary game folder, a shown window whose clicks and
// timer go through the real window procedure, the shell's view globals, the
// folder paths, the mouse and cursor, in-memory screen images, a blank font,
// the campaign tables and a map of one tile.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "campaign/campaign.h"
#include "campaign/items.h"
#include "campaign/map_draw.h"
#include "campaign/map_view.h"
#include "campaign/units.h"
#include "host/host.h"
#include "platform/frame.h"
#include "platform/menus.h"
#include "platform/mouse.h"
#include "platform/screen.h"
#include "platform/shell.h"
#include "platform/text.h"
#include "story/event_hooks.h"

namespace testsupport {

using SampleWriter = bool (*)(const std::string& dir);

// A fresh folder from the mkdtemp pattern with bmp/, dat/ and wave/, filled by
// each writer in turn. Call under ASSERT_NO_FATAL_FAILURE.
inline void MakeSampleFolder(std::string& dir, const char* pattern, const std::vector<SampleWriter>& writers) {
    std::string name = pattern;
    ASSERT_NE(mkdtemp(name.data()), nullptr);
    dir = name;
    for (const char* sub : {"/bmp", "/dat", "/wave"}) std::filesystem::create_directory(dir + sub);
    for (SampleWriter write : writers) ASSERT_TRUE(write(dir));
}

// Clicks and the timer go to the program's own procedure, paints to its
// painter; the rest is dropped.
inline host::LRESULT GameTestProc(HWND hwnd, uint32_t message, host::WPARAM wParam, host::LPARAM lParam) {
    switch (message) {
        case host::WM_LBUTTONDOWN:
        case host::WM_LBUTTONUP:
        case host::WM_RBUTTONDOWN:
        case host::WM_TIMER: return MainWndProc(hwnd, message, wParam, lParam);
        case host::WM_PAINT: PaintScreen(hwnd); return 0;
        default: return 0;
    }
}

// As GameTestProc, and right-button releases and the end of a music track
// go to the program's procedure too (the story screens wait on them).
inline host::LRESULT StoryTestProc(HWND hwnd, uint32_t message, host::WPARAM wParam, host::LPARAM lParam) {
    switch (message) {
        case host::WM_LBUTTONDOWN:
        case host::WM_LBUTTONUP:
        case host::WM_RBUTTONDOWN:
        case host::WM_RBUTTONUP:
        case host::MM_MCINOTIFY:
        case host::WM_TIMER: return MainWndProc(hwnd, message, wParam, lParam);
        case host::WM_PAINT: PaintScreen(hwnd); return 0;
        default: return 0;
    }
}

// A shown, foreground window of a class of its own with the 16 ms timer 1.
inline HWND OpenTestGameWindow(const char* className, host::WindowProc proc = GameTestProc, int width = 640,
                               int height = 480) {
    host::RegisterWindowClass(className, proc);
    HWND window = host::CreateWindow(className, "", 0, 0, width, height);
    host::ShowWindow(window, true);
    host::SetForegroundWindow(window);
    host::SetTimer(window, 1, 16);
    return window;
}

// The window as the active and main one, shown windowed with the usual view.
inline void SetWindowedView(HWND window) {
    g_hwndActive = g_hwndMain = window;
    g_fullScreen = 0;
    g_blitDx = -16;
    g_blitDy = 0;
    g_viewRect = {16, 0, 624, 384};
}

// g_bmpDir, g_datDir and (unless told not to) g_waveDir inside `dir`.
inline void SetGameFolders(const std::string& dir, bool wave = true) {
    std::snprintf(g_bmpDir, sizeof g_bmpDir, "%s/bmp/", dir.c_str());
    std::snprintf(g_datDir, sizeof g_datDir, "%s/dat/", dir.c_str());
    if (wave) std::snprintf(g_waveDir, sizeof g_waveDir, "%s/wave/", dir.c_str());
}

struct MouseReset {
    bool cursorLock = false;  // also free the cursor lock
    bool hotspots = true;     // also clear the hotspot table
};
// No clicks pending, the shown arrow cursor.
inline void ResetMouse(MouseReset what = {}) {
    std::memset(g_mouseClicks, 0, sizeof g_mouseClicks);
    if (what.cursorLock) std::memset(g_cursorLock, 0, sizeof g_cursorLock);
    if (what.hotspots) ClearHotspots();
    DeleteCursors();
    g_cursorVisible = 1;
    SetGameCursor(0);
}

// Front and back screens in memory, cleared to `fill`; and the work image
// (the story's scenes use all three).
inline void InstallScreenImages(std::vector<uint8_t>& front, std::vector<uint8_t>& back, uint8_t fill = 0) {
    front.assign(SCREEN_IMAGE_SIZE, fill);
    back.assign(SCREEN_IMAGE_SIZE, fill);
    g_frontScreen = front.data();
    g_backScreen = back.data();
}
inline void InstallScreenImages(std::vector<uint8_t>& front, std::vector<uint8_t>& back, std::vector<uint8_t>& work,
                                uint8_t fill = 0) {
    InstallScreenImages(front, back, fill);
    work.assign(SCREEN_IMAGE_SIZE, fill);
    g_workScreen = work.data();
}

// A loaded font whose glyphs are all blank.
inline void InstallBlankFont() {
    std::memset(g_fontData, 0, sizeof g_fontData);
    g_fontLoaded = 1;
}

struct CampaignReset {
    bool chests = false;
    bool mapBuffer = false;
    bool bag = false;
    bool stageFlags = false;
};
// No units on the grid; the tables asked for zeroed too.
inline void ResetCampaignState(CampaignReset what = {}) {
    std::memset(g_unitTable, 0, sizeof g_unitTable);
    std::memset(g_unitGrid, 0, sizeof g_unitGrid);
    if (what.chests) std::memset(g_chestTable, 0, sizeof g_chestTable);
    if (what.mapBuffer) std::memset(&g_mapBuffer, 0, sizeof g_mapBuffer);
    if (what.bag) std::memset(g_sharedBag, 0, sizeof g_sharedBag);
    if (what.stageFlags) std::memset(g_stageFlags, 0, sizeof g_stageFlags);
}

// A width x height map of one tile in the map buffer.
inline void FillMap(int tile, int width, int height) {
    WriteLE16(g_mapBuffer.header + 6, static_cast<int16_t>(width));
    WriteLE16(g_mapBuffer.header + 8, static_cast<int16_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) MapCellAt(x, y) = static_cast<uint8_t>(tile);
}

}  // namespace testsupport
