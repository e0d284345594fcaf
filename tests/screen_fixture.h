// Shared set-up for the shell, frame and screen tests: the start-up values of
// their globals, and a bare window that paints the front image on a 16 ms
// timer, on the headless host.
#pragma once

#include <cstdlib>
#include <cstring>

#include "campaign/campaign.h"
#include "host/host.h"
#include "platform/files.h"
#include "platform/frame.h"
#include "platform/mouse.h"
#include "platform/screen.h"
#include "platform/shell.h"
#include "story/event_hooks.h"
#include "tests/support/headless.h"

namespace testscreen {

// Everything a previous run in this process may have left behind.
inline void ResetProgramGlobals() {
    g_hInstance = 0;
    g_hwndMain = g_hwndPopup = g_hwndActive = g_hwndCurrent = g_hwndMusicNotify = 0;
    g_desktopWidth = g_desktopHeight = 0;
    g_fullScreen = g_fullScreenLocked = g_firstPaintDone = 0;
    g_blitDx = g_blitDy = 0;
    g_viewRect = {};
    g_debugFlags = 0;
    g_imeStatusHidden = 0;

    g_waitMs = 16;
    g_forceRepaint = g_subTickIndex = 0;
    g_presentState = PRESENT_NOTHING;
    g_fadeBusy = g_fadeSpeed = g_fadeStepIndex = g_fadeFrameCount = g_fadeStepBusy = 0;
    g_blinkColourOn = 0;
    g_blinkColourPaused = 0;
    g_blinkPeriod = 4;
    g_blinkStepCount = g_blinkIndex = g_blinkFalling = 0;
    g_paletteMode = 300;
    g_debugLine[0] = 0;

    g_scenePalette = g_scenePaletteBackup = g_lastScenePalette = g_lastSceneTint = Palette16{};
    std::memset(g_fadeTarget, 0, sizeof g_fadeTarget);
    std::memset(g_fadeSteps, 0, sizeof g_fadeSteps);
    g_gdiPalette = 0;

    std::memset(g_mouseClicks, 0, sizeof g_mouseClicks);
    g_leftButtonDown = 0;
    g_gameMode = 0;
    g_stageIndex = -1;
    g_episode = 1;
    g_tickCounter = 0;
}

inline host::LRESULT BareWindowProc(host::HWND hwnd, uint32_t message, host::WPARAM, host::LPARAM) {
    if (message == host::WM_PAINT) PaintScreen(hwnd);
    if (message == host::WM_TIMER) host::InvalidateRect(hwnd);
    return 0;
}

// A shown window with the program's timer and three zeroed screen images;
// the view as the campaign shows it windowed.
struct BareScreen {
    host::HWND hwnd = 0;

    explicit BareScreen(const host::HeadlessConfig& config = {}) {
        testsupport::InstallHeadlessHost(config);
        ResetProgramGlobals();
        g_backScreen = static_cast<uint8_t*>(std::calloc(1, SCREEN_IMAGE_SIZE));
        g_frontScreen = static_cast<uint8_t*>(std::calloc(1, SCREEN_IMAGE_SIZE));
        g_workScreen = static_cast<uint8_t*>(std::calloc(1, SCREEN_IMAGE_SIZE));
        host::RegisterWindowClass("bare", BareWindowProc);
        hwnd = host::CreateWindow("bare", "", 0, 0, 608, 384);
        host::ShowWindow(hwnd, true);
        host::ValidateRect(hwnd);
        g_hwndActive = g_hwndMain = hwnd;
        g_viewRect = {16, 0, 624, 384};
        g_blitDx = -16;
        g_paletteMode = 300;
        host::SetTimer(hwnd, 1, 16);
    }
    ~BareScreen() {
        std::free(g_backScreen);
        std::free(g_frontScreen);
        std::free(g_workScreen);
        g_backScreen = g_frontScreen = g_workScreen = nullptr;
    }
    BareScreen(const BareScreen&) = delete;
    BareScreen& operator=(const BareScreen&) = delete;

    host::HeadlessBackend& Host() { return testsupport::Headless(); }
    RgbQuad* FrontColours() { return reinterpret_cast<RgbQuad*>(ScreenColours(g_frontScreen)); }
    RgbQuad* BackColours() { return reinterpret_cast<RgbQuad*>(ScreenColours(g_backScreen)); }
};

inline bool SameColour(const RgbQuad& a, const RgbQuad& b) {
    return a.blue == b.blue && a.green == b.green && a.red == b.red && a.reserved == b.reserved;
}

}  // namespace testscreen
