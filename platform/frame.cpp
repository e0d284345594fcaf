#include "platform/frame.h"

#include <algorithm>
#include <cstring>

#include "campaign/campaign.h"
#include "platform/screen.h"
#include "platform/shell.h"

int32_t g_waitMs = 16;
int32_t g_forceRepaint = 0;
int32_t g_subTickIndex = 0;
int32_t g_presentState = PRESENT_NOTHING;
int32_t g_fadeBusy = 0;
int32_t g_fadeSpeed = 0;
int32_t g_fadeStepIndex = 0;
int32_t g_fadeFrameCount = 0;
int32_t g_fadeStepBusy = 0;
int32_t g_blinkColourOn = 0;
uint8_t g_blinkColourPaused = 0;
int32_t g_blinkPeriod = 4;
int32_t g_blinkStepCount = 0;
int32_t g_blinkIndex = 0;
int32_t g_blinkFalling = 0;
int16_t g_paletteMode = 300;
char g_debugLine[128] = "";

namespace {

constexpr int CAMPAIGN_WAIT_UNIT_MS = 12;
// The header and colour entries 0..235 that a fade step copies to the back image.
constexpr int FADE_COPY_BYTES = SCREEN_HEADER_SIZE + 236 * 4;

RgbQuad* Colours(uint8_t* image) { return reinterpret_cast<RgbQuad*>(ScreenColours(image)); }

void PresentView(host::HWND hwnd, const char* debugLine) {
    host::Image8 image;
    image.pixels = g_frontScreen + SCREEN_PIXEL_OFFSET;
    image.width = SCREEN_WIDTH;
    image.height = SCREEN_HEIGHT;
    image.colours = ScreenColours(g_frontScreen);
    host::Rect src = g_viewRect;
    src.bottom = std::min(src.bottom, PRESENTED_LINES);  // the lines below never reach the window
    host::Present(hwnd, image, src, g_blitDx + g_viewRect.left, g_blitDy + g_viewRect.top, debugLine);
}

// Entry 14 of the front image runs through the blink colours and back,
// holding each end for two steps.
void StepBlink() {
    if (g_fadeBusy != 0 || g_blinkColourOn != 1 || g_blinkColourPaused != 0) return;
    if (++g_blinkStepCount != g_blinkPeriod) return;
    g_blinkStepCount = 0;
    Colours(g_frontScreen)[PAL_BLINK_ENTRY] = g_blinkColours[g_blinkIndex];
    if (!g_blinkFalling) {
        if (++g_blinkIndex > 5) {
            g_blinkIndex = 5;
            g_blinkFalling = 1;
        }
    } else if (--g_blinkIndex < 0) {
        g_blinkIndex = 0;
        g_blinkFalling = 0;
    }
}

void StepFade(host::HWND hwnd) {
    if (++g_fadeFrameCount < g_fadeSpeed) return;
    g_fadeFrameCount = 0;
    g_fadeStepBusy = 1;
    std::memcpy(Colours(g_frontScreen) + PAL_SCENE, g_fadeSteps[g_fadeStepIndex], sizeof g_fadeSteps[0]);
    BlitViewToDc(hwnd);
    std::memcpy(g_backScreen, g_frontScreen, FADE_COPY_BYTES);
    if (++g_fadeStepIndex > 4) {
        std::memcpy(Colours(g_frontScreen) + PAL_SCENE, g_fadeTarget, sizeof g_fadeTarget);
        std::memcpy(Colours(g_backScreen) + PAL_SCENE, g_fadeTarget, sizeof g_fadeTarget);
        g_presentState = PRESENT_NORMAL;
        g_fadeStepIndex = 0;
    }
    g_fadeStepBusy = 0;
}

}  // namespace

void WaitFrame() {
    if (g_forceRepaint) {
        g_forceRepaint = 0;
        host::InvalidateRect(g_hwndActive);
    }
    uint32_t start = host::GetTickCount();
    host::Msg msg;
    do {
        if (host::GetMessage(&msg) == 0) return;
        host::DispatchMessage(&msg);
    } while (static_cast<int64_t>(host::GetTickCount() - start) <= g_waitMs);
}

void ShowFrameAndWait(int n) {
    host::InvalidateRect(g_hwndActive);
    // A wait nested in a timer tick (a lightning flash) must not cut short
    // the wait it runs inside: the earlier length comes back afterwards.
    const int32_t previous = g_waitMs;
    g_waitMs = g_gameMode == 0 ? n : n * CAMPAIGN_WAIT_UNIT_MS;
    WaitFrame();
    g_waitMs = previous;
}

void PaintScreen(host::HWND hwnd) {
    // Colours are shown exactly, so the logical palette only records that
    // the table was laid out; building it cannot fail here.
    if (g_paletteMode != 0 && g_gdiPalette == 0) g_gdiPalette = CreateDibPalette(g_frontScreen);
    switch (g_presentState) {
        case PRESENT_NORMAL:
            StepBlink();
            PresentView(hwnd, g_debugLine);  // empty unless the opening timeline traces
            g_fadeBusy = 0;
            break;
        case PRESENT_FADING:
            StepFade(hwnd);
            break;
        default:
            break;  // nothing has been faded in yet
    }
}

void BlitViewToDc(host::HWND hwnd) { PresentView(hwnd, ""); }

void NoOpSetDisplayStart(int, int, int) {}
