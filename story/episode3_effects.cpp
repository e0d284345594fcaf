#include "story/episode3_effects.h"

#include <cstring>

#include "battle/class_modules.h"
#include "host/host.h"
#include "platform/frame.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/shell.h"
#include "platform/text.h"
#include "story/epilogue.h"
#include "story/event_hooks.h"
#include "story/finale.h"

int32_t g_ep3TickBusy = 0;
int32_t g_screenShakeOn = 0;
int32_t g_shakeBaseY = 0;
int32_t g_shakeAmplitude = SHAKE_AMPLITUDE_START;
int32_t g_lightningOn = 0;
int32_t g_screenFlickerOn = 0;

int32_t g_creditsRollOn = 0;
const char* g_creditsText = nullptr;
const char* g_creditsTextEnd = nullptr;
int32_t g_creditsPixel = 0;
int32_t g_creditsLine = 0;
int32_t g_creditsStepCount = 0;
char g_creditsLineBuffer[80];
int32_t g_paletteCycleOn = 0;
int32_t g_paletteCycleCounter = 0;

namespace {

constexpr int CREDITS_ROW = 19;
constexpr int CREDITS_STRIP_X = 176, CREDITS_STRIP_X_HAPPY = 336;
constexpr int CREDITS_COLUMN = 20, CREDITS_COLUMN_HAPPY = 40;
constexpr int LIGHTNING_CHANCE = 10;
constexpr int LIGHTNING_FADE_SPEED = 2;
constexpr int HAPPY_PALETTE_SPEED = 8;

// Clears the guard also when a shut-down unwinds through the flash's wait.
struct TickGuard {
    TickGuard() { g_ep3TickBusy = 1; }
    ~TickGuard() { g_ep3TickBusy = 0; }
    TickGuard(const TickGuard&) = delete;
    TickGuard& operator=(const TickGuard&) = delete;
};

void Invalidate() { host::InvalidateRect(g_hwndActive); }

void StepShake() {
    g_blitDy = g_shakeBaseY + Random() % g_shakeAmplitude;
    Invalidate();
}

// White at once, one frame, then back to the scene's colours while the
// scene goes on. The scene palette, not the map's saved copy, is what the
// episode's scenes fade their pictures in to.
void FlashLightning() {
    SetPalette16(&g_whitePalette);
    ShowFrameAndWait(1);
    StartPaletteFade(&g_scenePalette, LIGHTNING_FADE_SPEED);
}

// Even counts show the back image, odd ones (and any count during a fade)
// the work image.
void StepFlicker() {
    const uint8_t* source = g_screenFlickerOn % 2 == 0 && g_fadeBusy == 0 ? g_backScreen : g_workScreen;
    std::memcpy(g_frontScreen + SCREEN_PIXEL_OFFSET, source + SCREEN_PIXEL_OFFSET, SCREEN_PIXELS_SIZE);
    Invalidate();
}

// The text ends at a "/" line; a text without one ends where it runs out.
bool LineStartsAt(const char* p) { return p < g_creditsTextEnd; }

// An empty line leaves no gap: the line after it is drawn in its place,
// unless that is the end.
void DrawNextCreditsLine() {
    if (*g_creditsText == 0) ++g_creditsText;
    if (IsCreditsRollAtEnd()) return;
    const char* p = g_creditsText;
    int n = 0;
    while (LineStartsAt(p) && *p != 0) {
        if (n < CREDITS_LINE_MAX) g_creditsLineBuffer[n++] = *p;
        ++p;
    }
    g_creditsLineBuffer[n] = 0;
    if (LineStartsAt(p)) ++p;
    g_creditsText = p;
    DrawGameText(g_happyEnding ? CREDITS_COLUMN_HAPPY : CREDITS_COLUMN, CREDITS_ROW, g_creditsLineBuffer, 15);
}

void StepCreditsRoll() {
    g_creditsPixel = (g_creditsPixel + 1) % CREDITS_LINE_PIXELS;
    if (g_creditsPixel == 0) {
        NoOpCreditsLineHook(g_creditsLine);
        ++g_creditsLine;
        if (!IsCreditsRollAtEnd()) DrawNextCreditsLine();
        if (g_happyEnding && g_creditsLine == CREDITS_PALETTE_LINE) {
            PreparePaletteFade(&g_happyEndPalette, HAPPY_PALETTE_SPEED);
            g_paletteCycleCounter = 0;
            g_paletteCycleOn = 1;
        }
    }
    if (!IsCreditsRollAtEnd()) {
        ScrollCreditsUpOnePixel();
        Invalidate();
    }
}

// Entries 0 to 15 of both images take the next of the five prepared steps.
void StepPaletteCycle() {
    if (g_paletteCycleCounter % PALETTE_CYCLE_STEP == 0) {
        const RgbQuad* step = g_fadeSteps[g_paletteCycleCounter / PALETTE_CYCLE_STEP];
        std::memcpy(ScreenColours(g_frontScreen), step, 16 * sizeof(RgbQuad));
        std::memcpy(ScreenColours(g_backScreen), step, 16 * sizeof(RgbQuad));
    }
    if (++g_paletteCycleCounter == PALETTE_CYCLE_END) g_paletteCycleOn = 0;
}

}  // namespace

void TickEpisode3Effects() {
    if (g_ep3TickBusy) return;
    const TickGuard guard;
    // The flash's wait runs the timer's sub-ticks again and leaves the index
    // at their last one; this tick keeps its own.
    const int32_t subTick = g_subTickIndex;
    ++g_tickCounter;
    if (g_screenShakeOn && subTick == 0 && g_fadeBusy == 0) StepShake();
    if (g_lightningOn) {
        const int32_t draw = Random();
        if (draw % LIGHTNING_CHANCE == 0 && subTick == 0) FlashLightning();
    }
    if (g_screenFlickerOn != 0 && subTick == 0) StepFlicker();
    // The roll moves from the second sub-tick after it was started.
    if (g_creditsRollOn && g_creditsStepCount++ > 0) StepCreditsRoll();
    if (g_paletteCycleOn) StepPaletteCycle();
}

int IsCreditsRollAtEnd() { return !LineStartsAt(g_creditsText) || *g_creditsText == '/'; }

void ScrollCreditsUpOnePixel() {
    const int x = g_happyEnding ? CREDITS_STRIP_X_HAPPY : CREDITS_STRIP_X;
    for (int y = 0; y + 1 < SCREEN_HEIGHT; ++y)
        std::memmove(ScreenPixel(g_frontScreen, x, y), ScreenPixel(g_frontScreen, x, y + 1), CREDITS_STRIP_WIDTH);
}

void NoOpCreditsLineHook(int32_t) {}
