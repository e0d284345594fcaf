// The screen effects of episode 3 that run on the timer sub-ticks: the shake,
// lightning flashes, the flicker between two prepared images, the staff roll
// and the slow palette change of the happy ending. The scenes set the
// switches and wait; the tick animates what they switch on.
#pragma once
#include <cstdint>

constexpr int SHAKE_AMPLITUDE_START = 12;  // every campaign run starts with it
constexpr int CREDITS_LINE_PIXELS = 40;    // a new line every 40 sub-ticks
constexpr int CREDITS_LINE_MAX = 79;
constexpr int CREDITS_STRIP_WIDTH = 304;
constexpr int CREDITS_PALETTE_LINE = 50;  // the happy palette change starts here
constexpr int PALETTE_CYCLE_STEP = 32;    // sub-ticks between its five steps
constexpr int PALETTE_CYCLE_END = 160;

// Set while a sub-tick runs: the lightning flash waits inside it, and the
// sub-ticks of that wait return at once, uncounted.
extern int32_t g_ep3TickBusy;
extern int32_t g_screenShakeOn;
extern int32_t g_shakeBaseY;      // g_blitDy at rest; the shake jitters below it
extern int32_t g_shakeAmplitude;  // the jitter is Random modulo this
extern int32_t g_lightningOn;
extern int32_t g_screenFlickerOn;  // 0 off; else its parity picks the image shown

// Staff-roll state: the tick scrolls the text while the roll is on.
extern int32_t g_creditsRollOn;
extern const char* g_creditsText;     // the next line of the loaded text
extern const char* g_creditsTextEnd;  // one past the loaded text
extern int32_t g_creditsPixel;        // 0..39 within the current line
extern int32_t g_creditsLine;         // lines started so far
extern int32_t g_creditsStepCount;    // sub-ticks seen since the roll started
extern char g_creditsLineBuffer[80];
extern int32_t g_paletteCycleOn;
extern int32_t g_paletteCycleCounter;

// The sub-tick function of g_gameMode 3: counts g_tickCounter and animates
// the effects switched on.
void TickEpisode3Effects();
// 1 when the text stands at its closing "/" line or has run out.
int IsCreditsRollAtEnd();
// Moves the credits strip of the front image up by one pixel.
void ScrollCreditsUpOnePixel();
void NoOpCreditsLineHook(int32_t lineCount);
