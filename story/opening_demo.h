// The opening demo that plays when the title times out, and its timeline
// ticker.
//
// Two pieces share the timeline state below. The ticker runs on every timer
// sub-tick while g_gameMode is 0 (the title menu and the demo): it moves the
// clock (+2 a sub-tick while no fade runs, 500 a second), the step number and
// a few counters. The player draws the scenes into the 320 x 200 window in the
// middle of the screen, waits on the step and the counters, and returns when
// the demo has ended or a click cut it short.
#pragma once

#include <cstdint>

#include "platform/screen.h"

struct PackedDib;

constexpr int32_t OPENING_STEP_IDLE = 0;    // the title screen: the clock stays 0
constexpr int32_t OPENING_STEP_FIRST = 13;  // the demo's first step
constexpr int32_t OPENING_STEP_END = 80;    // the last scene is over
constexpr int OPENING_PALETTE_COUNT = 5;

// The slots of g_openingPictures in the order the player loads them;
// pictures loaded twice or three times have a slot per load. Picture n is
// "b:opNN_x.gem" with NN = n / 100 in two digits and x = 'a' + n % 100.
enum OpeningSlot : int {
    SLOT_702, SLOT_703_FIRST, SLOT_701, SLOT_704_FIRST, SLOT_600, SLOT_601,
    SLOT_410, SLOT_408, SLOT_409, SLOT_407, SLOT_404, SLOT_405, SLOT_406,
    SLOT_401, SLOT_400, SLOT_403, SLOT_402,
    SLOT_300, SLOT_301_FIRST, SLOT_301_SECOND, SLOT_301_THIRD,
    SLOT_203, SLOT_204, SLOT_200, SLOT_201,  // the last of the first batch
    SLOT_202,                                // scene 2
    SLOT_703_SECOND, SLOT_705_FIRST,         // scene 7
    SLOT_704_SECOND, SLOT_708, SLOT_705_SECOND, SLOT_706, SLOT_707,  // scene 8
    OPENING_SLOT_COUNT
};

extern int32_t g_openingJobNo;       // the step
extern int32_t g_openingCaseNo;      // a sub-step counter
extern int32_t g_openingPaletteNo;   // a palette phase
extern int32_t g_openingClock;
extern int32_t g_openingTickBusy;    // the ticker's re-entry guard
extern int32_t g_openingAnimStep;
extern int32_t g_openingAnimPhase;
extern int32_t g_openingFrame;       // the player's frame counter
extern int32_t g_openingSync;        // handed between the ticker and the player
extern int32_t g_openingScroll;      // of the two scrolling scenes
extern int32_t g_openingRunning;     // 1 while the demo runs, 0 once a click cut it short

// The pictures held; null before the load and after the free.
extern PackedDib* g_openingPictures[OPENING_SLOT_COUNT];
// Palettes taken from pictures, installed as scene palette and fade target.
extern Palette16 g_openingPalettes[OPENING_PALETTE_COUNT];

// Plays the demo once and returns (at the end or after a click).
void RunOpeningDemo();
// One timer sub-tick while g_gameMode is 0 (the title menu and the demo).
void TickOpeningTimeline();
// Picture n, or null after "Memory Error".
PackedDib* LoadOpeningPicture(int n);
// The clean-up after a cut-short demo: frees every picture still held, stops
// the music, returns to the idle step and clears the screens. `stage` is the
// part of the demo reached (0 while loading, then the scene); the slots tell
// what is still held.
void FreeOpeningPictures(int stage);
