// The epilogues after the finale and the staff roll with the end title, and
// the staff-roll step of the episode 3 timer effects that scrolls the text.
#pragma once
#include <cstdint>

#include "platform/screen.h"

struct PackedDib;

constexpr int EPILOGUE_PAIR_COUNT = 6;
constexpr int CREDITS_LINE_PIXELS = 40;  // a new line every 40 sub-ticks
constexpr int CREDITS_LINE_MAX = 79;
constexpr int CREDITS_STRIP_WIDTH = 304;
constexpr int CREDITS_PALETTE_LINE = 50;  // the happy palette change starts here

// The two party members of each happy epilogue picture (character ids).
extern const int32_t g_epiloguePairs[EPILOGUE_PAIR_COUNT][2];
// Tints of the epilogue pictures; the bad epilogue also fades to its own.
extern const Palette16 g_happyEndPalette;
extern const Palette16 g_badEndPalette;
// The staff-roll pictures beside the text, cycling.
extern const int32_t g_staffRollPictureOrder[4];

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

// Fades out, then the happy epilogue when `happy` is not 0, else the bad one.
void RunEpilogue(int happy);
void RunHappyEpilogue();
void RunBadEpilogue();
// The colours of the epilogue picture shown last; the caller fades in to them.
extern Palette16 g_epilogueColours;
// Loads "b:ed_NN.gem", lays out its colours with the ending's tint, leaves the
// scene black and draws the picture.
void ShowHappyEpiloguePicture(int n);
void ShowBadEpiloguePicture(int n);
// The staff roll ("b:ending.msg") and "HAPPY END" or "BAD END"; the three
// 320 x 200 pictures are shown beside the text in the happy ending only.
void RunStaffRollAndEndTitle(PackedDib* const pictures[3]);

// 1 when the text stands at its closing "/" line or has run out.
int IsCreditsRollAtEnd();
// The staff-roll and palette-change part of one episode 3 sub-tick.
void TickCreditsRoll();
// Moves the credits strip of the front image up by one pixel.
void ScrollCreditsUpOnePixel();
void NoOpCreditsLineHook(int32_t lineCount);
