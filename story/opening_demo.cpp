/*
 * Plays an animated opening as a chain of scenes, timed by a step number that two sides move on.
 * TickOpeningTimeline advances a clock and lets StepTimeline leave the timed steps, while the
 * scene functions draw, poll the step and leave the remaining steps themselves. Both sides also
 * share the case, phase, sync and scroll counters, whose meaning changes from scene to scene.
 * RunOpeningDemo calls the scenes in a fixed order, since each relies on the step, counters and
 * loaded pictures the one before left behind. A click or a failed load ends in
 * FreeOpeningPictures, a full run in EndDemo.
 */
#include "story/opening_demo.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "campaign/campaign.h"
#include "host/host.h"
#include "platform/blit.h"
#include "platform/files.h"
#include "platform/frame.h"
#include "platform/mouse.h"
#include "platform/shell.h"
#include "platform/sound.h"
#include "story/event_hooks.h"

// The step both sides share. Each value has one side that moves it on: StepTimeline for the values
// in its switch, the scene functions for values such as 30, 33, 35, 50 and 52. A step that neither
// side leaves would hang the demo until a click.
int32_t g_openingJobNo = OPENING_STEP_IDLE;
int32_t g_openingCaseNo = 0;
int32_t g_openingPaletteNo = 0;
// Advances by 2 a tick and is compared with absolute times, not with time since the last step. It
// returns to 0 only while the step is idle, so each run has to start from the idle step.
int32_t g_openingClock = 0;
int32_t g_openingTickBusy = 0;
int32_t g_openingAnimStep = 0;
int32_t g_openingAnimPhase = 0;
int32_t g_openingFrame = 0;
// Reused by the scenes: a flag that ends scene 2, a beat count in scene 3, the step handed from
// scene 4 to scene 5, and the pan position in scene 6.
int32_t g_openingSync = 0;
// Counts 0 to 680 in scene 3 and 0 to 200 in scene 7. The ticker raises it, the scenes reset it
// and draw from it.
int32_t g_openingScroll = 0;
int32_t g_openingRunning = 0;

// A slot owns its picture and is null when empty. LoadSlots overwrites without freeing, so a slot
// must be empty before it is loaded.
PackedDib* g_openingPictures[OPENING_SLOT_COUNT] = {};
Palette16 g_openingPalettes[OPENING_PALETTE_COUNT] = {};

namespace {

constexpr int32_t CLOCK_PER_SUB_TICK = 2;
constexpr int32_t DEMO_MUSIC = 0;
constexpr int32_t TICKER_MUSIC_DEVICE = 4;
constexpr int END_PAUSE_TICKS = 180;

// The picture number of each slot.
constexpr int16_t PICTURE_NUMBERS[OPENING_SLOT_COUNT] = {
    702, 703, 701, 704, 600, 601, 410, 408, 409, 407, 404, 405, 406, 401, 400, 403, 402,
    300, 301, 301, 301, 203, 204, 200, 201, 202, 703, 705, 704, 708, 705, 706, 707,
};

// The window copies take 320 x 200 pixels from the picture.
constexpr int WINDOW_WIDTH = 320;
constexpr int WINDOW_HEIGHT = 200;
// Frame k of a sheet (k mod 3): 0 at (0, 0), 1 at (0, 200), 2 at (320, 0).
constexpr int FRAME_COLUMN[3] = {0, 0, 40};
// Columns are in cells of 8 pixels and lines in pixels, which is why the frame at x = 320 has
// column 40.
constexpr int FRAME_LINE[3] = {0, 200, 0};

// ---- The ticker -------------------------------------------------------------

bool NoFade() { return g_fadeBusy == 0; }

// One beat of the tall scroll: the scroll moves 2 lines.
void ScrollBeat() {
    g_tickCounter = 0;
    g_openingSync = (g_openingSync + 1) % 24;
    g_openingAnimPhase = (g_openingAnimPhase + 1) % 9;
    g_openingScroll += 2;
    ++g_openingAnimStep;
}

// The case moves on every second beat while the phase swings 0, 1, 0 ...
void SwingCaseAndPhase() {
    // From phase 0 the first beat only sets the phase to 1. The second raises the case and returns
    // the phase to 0, so the case reaches 1 after two beats.
    if (g_openingAnimPhase == 1) g_openingCaseNo = (g_openingCaseNo + 1) % 3;
    g_openingAnimPhase = g_openingAnimPhase == 0 ? 1 : 0;
}

// Clock values are in sub-ticks x 2 (500 a second while no fade runs).
void StepTimeline() {
    int32_t& step = g_openingJobNo;
    const int32_t clock = g_openingClock;
    // One call handles one step, so a chain such as 15, 20, 21 takes a tick for each change. Where
    // a step tests g_tickCounter > 9, its action comes on every tenth tick, as the counter is set
    // back to 0 each time.
    switch (step) {
        case 13:
            if (clock > 799) step = 14;
            break;
        case 14:
            if (NoFade()) step = 15;
            break;
        case 15: step = 20; break;
        case 20: step = 21; break;
        case 21:
            if (clock > 1899) {
                g_openingPaletteNo = 0;
                g_tickCounter = 0;
                step = 22;
            }
            break;
        case 22:
            if (clock >= 2590) {
                step = 23;
                break;
            }
            if (NoFade()) g_openingPaletteNo ^= 1;
            // Clearing the sync is the signal that lets PlayScene2 leave its loop. PlayScene3 then
            // overwrites the step with 26 and 27, usually well before the clock limit above.
            if (g_openingSync != 0) g_openingSync = 0;
            if (g_tickCounter > 3) {
                g_tickCounter = 0;
                ++g_openingAnimStep;
                g_openingAnimPhase = (g_openingAnimPhase + 1) % 9;
            }
            break;
        case 23: step = 26; break;
        case 27:
            if (clock >= 3330) {
                step = 28;
            } else if (g_openingScroll < 600) {
                ScrollBeat();
            } else if (g_openingScroll < 680) {
                ScrollBeat();  // twice as fast over the last stretch
                ScrollBeat();
            } else if (g_tickCounter > 1) {
                g_tickCounter = 0;
                g_openingAnimPhase = (g_openingAnimPhase + 1) % 9;
            }
            break;
        case 28: step = 30; break;
        case 31:
        // The two steps differ in their end time and in the palette number they wait for.
        // PlayScene5 sets that number, 0 for step 31 and 1 for step 32, so the case does not count
        // before the scene is ready.
        case 32: {
            const bool first = step == 31;
            if (clock >= (first ? 3570 : 3750)) {
                ++step;
            } else if (NoFade() && g_openingPaletteNo == (first ? 0 : 1) && g_tickCounter > 9) {
                g_tickCounter = 0;
                g_openingCaseNo = (g_openingCaseNo + 1) % 3;
            }
            break;
        }
        case 34:
            if (clock >= 3960) {
                step = 35;
            } else if (NoFade() && g_openingCaseNo < 3 && g_tickCounter > 9) {
                g_tickCounter = 0;
                ++g_openingCaseNo;
            }
            break;
        case 36:
            if (clock >= 4160) {
                step = 37;
            } else if (NoFade() && g_tickCounter > 3) {
                g_tickCounter = 0;
                SwingCaseAndPhase();
            }
            break;
        case 37:
            if (clock >= 4280) {
                step = 38;
            } else if (g_tickCounter > 3) {
                g_tickCounter = 0;
                ++g_openingAnimStep;
                SwingCaseAndPhase();
            }
            break;
        case 38: step = 50; break;
        case 51:
            if (clock >= 4730) {
                // The counter was raised just before this call, so the scroll normally gains one
                // line a tick. PlayScene7 doubles it when drawing.
                step = 52;
            } else if (g_openingScroll < 200 && g_tickCounter != 0) {
                g_tickCounter = 0;
                ++g_openingAnimStep;
                ++g_openingScroll;
            }
            break;
        case 53:
            g_tickCounter = 0;
            if (clock > 5309) step = 54;
            break;
        case 54: step = 61; break;
        case 62:
            if (clock > 5689) step = 63;
            if (g_tickCounter > 9) {
                g_tickCounter = 0;
                g_openingCaseNo = (g_openingCaseNo + 1) % 3;
            }
            break;
        case 64:
            if (clock > 5889) step = 65;
            if (NoFade() && g_tickCounter > 9) {
                g_tickCounter = 0;
                g_openingAnimStep = (g_openingAnimStep + 1) % 3;
            }
            break;
        case 66:
            if (clock > 5999) step = 67;
            if (g_openingCaseNo < 4 && g_tickCounter > 9) {
                g_tickCounter = 0;
                ++g_openingCaseNo;
            }
            break;
        case 68:
            // The case must be 0 on entry, or this step would end at once. PlayScene9 resets it
            // while the step is 67, where the ticker leaves the case alone.
            if (g_openingCaseNo >= 1) {
                step = 69;
            } else if (g_tickCounter > 9) {
                g_tickCounter = 0;
                ++g_openingCaseNo;
            }
            break;
        case 70: {
            if (clock > 6299) step = 71;
            const int32_t caseLimit = g_openingFrame != 0 ? 3 : 5;
            if (g_openingCaseNo < caseLimit && g_tickCounter > 9) {
                g_tickCounter = 0;
                ++g_openingCaseNo;
            }
            break;
        }
        case 71:
            if (NoFade()) step = OPENING_STEP_END;
            break;
        default: break;  // the player moves these steps on
    }
}

// ---- The player's pieces ----------------------------------------------------

PackedDib* Picture(int slot) { return g_openingPictures[slot]; }

// Loads the slots first..last in order; false once one could not be had.
bool LoadSlots(int first, int last) {
    // When a load fails, the slots before it stay filled. The scene returns false and
    // RunOpeningDemo has FreeOpeningPictures clear them.
    for (int slot = first; slot <= last; ++slot) {
        g_openingPictures[slot] = LoadOpeningPicture(PICTURE_NUMBERS[slot]);
        if (!g_openingPictures[slot]) return false;
    }
    return true;
}

void FreeSlot(int slot) {
    std::free(g_openingPictures[slot]);
    // The null lets FreeOpeningPictures walk through the whole array after a scene has already
    // freed some of its slots, as free ignores null.
    g_openingPictures[slot] = nullptr;
}

// A braced list binds to the array reference, so the compiler works out N and callers pass no
// count.
template <size_t N>
void FreeSlots(const int (&slots)[N]) {
    for (int slot : slots) FreeSlot(slot);
}

void KeyedAt(int slot, int xCell, int y) {
    BlitDibWindowKeyed(xCell, y, Picture(slot));
}

// Sets the global colour key and leaves it set. A later KeyedAt without a key of its own therefore
// draws with the key of the last call.
void Keyed(uint32_t key, int slot, int xCell, int y) {
    g_colourKey = key;
    KeyedAt(slot, xCell, y);
}

void KeyedFrame(uint32_t key, int slot, int k) { Keyed(key, slot, FRAME_COLUMN[k % 3], FRAME_LINE[k % 3]); }

// The frame drawn `shift` lines lower in the window.
void SlideDown(uint32_t key, int slot, int k, int shift) {
    g_colourKey = key;
    BlitDibWindowSlideDest(FRAME_COLUMN[k % 3], FRAME_LINE[k % 3], Picture(slot), shift);
}

// The frame taken from `shift` lines further down in the picture.
void SlideUp(uint32_t key, int slot, int k, int shift) {
    g_colourKey = key;
    BlitDibWindowSlideSource(FRAME_COLUMN[k % 3], FRAME_LINE[k % 3], Picture(slot), shift);
}

void Present() { host::InvalidateRect(g_hwndActive); }

// A left or a right click cuts the demo short; both buttons are polled.
bool ClickCame() {
    int x, y;
    const int left = PollMouseClick(0, &x, &y);
    const int right = PollMouseClick(1, &x, &y);
    if (left == 0 && right == 0) return false;
    g_openingRunning = 0;
    return true;
}

void WaitUntilNoFade() {
    while (g_fadeBusy != 0) WaitFrame();
}

// Pumps with a check per frame; false when a click came first.
template <typename Done>
bool PumpUntil(Done done) {
    // The condition is tested before the first wait, so one that already holds returns true
    // without waiting or polling. If a click arrives in the same frame as the condition, the click
    // wins.
    while (!done()) {
        WaitFrame();
        if (ClickCame()) return false;
    }
    return true;
}

void TakeColours(int palette, int slot) { ExtractPalette16(Picture(slot), &g_openingPalettes[palette]); }

// A new scene palette from a picture, installed on a black, empty screen.
void NewPalette(int palette, int slot) {
    TakeColours(palette, slot);
    FadeToBlack(4);
    ClearScreens();
    SetScenePalette(&g_openingPalettes[palette], nullptr);
}

// ---- The scenes ---------------------------------------------------------------

bool StartDemo() {
    int x, y;
    PollMouseClick(0, &x, &y);  // clicks from before the demo do not count
    PollMouseClick(1, &x, &y);
    g_openingRunning = 1;
    FadeToBlack(1);
    ClearScreens();
    g_openingJobNo = OPENING_STEP_FIRST;
    g_openingPaletteNo = 0;
    PlayMusic(DEMO_MUSIC);
    g_openingAnimStep = g_openingAnimPhase = 0;
    // Must not be 0 when PlayScene2 starts, as its loop runs only until the ticker clears this
    // value.
    g_openingSync = 1;
    if (!LoadSlots(SLOT_702, SLOT_201)) return false;
    TakeColours(0, SLOT_201);
    SetScenePalette(&g_openingPalettes[0], nullptr);
    g_openingFrame = 100;
    return true;
}

// Scene 1: picture 201 settles from 100 lines below into place over 200.
void SettleFrame(uint32_t backKey, int overlayFrame) {
    // The frame counter runs from 100 to 200 in fives, so the shift goes 100, 95, 90 and so on
    // down to 0. The cap at 200 keeps it from turning negative while the scene waits for step 20.
    const int shift = 200 - g_openingFrame;
    Keyed(backKey, SLOT_200, 0, 0);
    SlideDown(4, SLOT_201, 0, shift);
    SlideDown(4, SLOT_201, overlayFrame, shift);
    Present();
    ShowFrameAndWait(40);
    g_openingFrame = std::min(g_openingFrame + 5, 200);
}

bool PlayScene1() {
    while (g_openingJobNo < 20) {
        if (ClickCame()) return false;
        SettleFrame(15, 1);
        SettleFrame(4, 2);
        SettleFrame(4, 2);
    }
    return true;
}

// Scene 2: a three-frame loop until the ticker takes the hand-over back.
bool PlayScene2() {
    g_openingFrame = 0;
    FreeSlot(SLOT_200);
    FreeSlot(SLOT_201);
    if (!LoadSlots(SLOT_202, SLOT_202)) return false;
    NewPalette(0, SLOT_202);
    // The flag is tested once for each full cycle, so the loop always ends after the third frame.
    while (g_openingSync != 0) {
        if (ClickCame()) return false;
        for (int k = 0; k < 3; ++k) {
            KeyedFrame(16, SLOT_202, k);
            Present();
            ShowFrameAndWait(40);
        }
    }
    FreeSlot(SLOT_202);
    WaitUntilNoFade();
    g_tickCounter = 0;
    return true;
}

// Scene 3: the view climbs the tall picture 300 as the ticker moves the
// scroll; the overlay 301 comes down into the window over the last stretch.
bool PlayScene3() {
    g_openingScroll = g_openingFrame = g_openingSync = 0;
    g_openingAnimStep = g_openingAnimPhase = 0;
    g_openingJobNo = 26;
    Keyed(16, SLOT_300, 0, 600);
    g_openingJobNo = 27;
    g_openingFrame = 1;
    while (g_openingJobNo < 28 && g_openingScroll < 680) {
        if (ClickCame()) return false;
        // Read once, so that the picture and the overlay of one frame use the same value even if
        // the ticker moves the scroll meanwhile.
        const int scroll = g_openingScroll;
        if (scroll < 600) {
            KeyedAt(SLOT_300, 0, 600 - scroll);  // keyed on the key last set
            if (scroll > 400) SlideUp(8, SLOT_301_FIRST, g_openingFrame % 3, 600 - scroll);
        } else {
            Keyed(16, SLOT_300, 0, 0);
            SlideUp(8, SLOT_301_FIRST, g_openingFrame % 3, 0);
        }
        ++g_openingFrame;
        Present();
        WaitFrame();
    }
    return true;
}

// Scene 4: picture 400 animates over 401.
bool PlayScene4() {
    g_openingFrame = 1;
    while (g_openingJobNo < 30) {
        WaitFrame();
        if (ClickCame()) return false;
        TakeColours(0, SLOT_401);
        Keyed(16, SLOT_401, 0, 0);
        TakeColours(0, SLOT_400);
        KeyedFrame(14, SLOT_400, g_openingFrame % 3);
        ++g_openingFrame;
        Present();
        ShowFrameAndWait(20);
    }
    FreeSlots({SLOT_204, SLOT_203, SLOT_301_FIRST, SLOT_301_SECOND, SLOT_301_THIRD, SLOT_300});
    g_tickCounter = 0;
    // Matches neither 0 nor 1, the numbers steps 31 and 32 wait for, so the ticker leaves the case
    // at 0 until PlayScene5 sets a palette number.
    g_openingPaletteNo = 10;
    g_openingCaseNo = 0;
    g_openingFrame = 0;
    // The ticker does not leave step 30, so the loop above could end there and this count gives
    // exactly 31. The sync keeps that value for PlayScene5 to compare with.
    ++g_openingJobNo;  // 31
    g_openingSync = g_openingJobNo;
    NewPalette(3, SLOT_403);
    return true;
}

// Counter values 1..9: frames 0..2 of 404, then of 405, then of 406.
void DrawWalkFrame(int value) {
    // Needs the slots of 404, 405 and 406 to follow one another. Value 5 gives 4 / 3 = 1 and 4 % 3
    // = 1, which is frame 1 of 405.
    KeyedFrame(14, SLOT_404 + (value - 1) / 3, (value - 1) % 3);
}

// Scene 5: 402 animates over 403 until the ticker's step passes the one
// handed over; then 404..406 play once over 407 and hold the last frame.
bool PlayScene5() {
    for (bool first = true; g_openingJobNo < 33; first = false) {
        if (ClickCame()) return false;
        g_openingPaletteNo = first ? 0 : 1;
        WaitUntilNoFade();
        if (first) {
            g_openingFrame = 1;
            g_colourKey = 16;
            while (g_openingJobNo <= g_openingSync && g_openingJobNo < 33) {
                if (ClickCame()) return false;
                Keyed(16, SLOT_403, 0, 0);
                KeyedFrame(3, SLOT_402, g_openingFrame % 3);
                ++g_openingFrame;
                Present();
                ShowFrameAndWait(20);
            }
            // DrawWalkFrame takes only 1 to 9, while the loop above counts up freely, so the
            // counter has to start again here. The cap further down then holds frame 2 of 406.
            g_openingFrame = 1;
        } else {
            TakeColours(2, SLOT_407);
            Keyed(16, SLOT_407, 0, 0);
            DrawWalkFrame(g_openingFrame);
            g_openingFrame = std::min(g_openingFrame + 1, 9);
            Present();
            ShowFrameAndWait(10);
        }
        g_openingCaseNo = 0;
        g_openingSync = g_openingJobNo;
    }
    FreeSlots({SLOT_402, SLOT_403, SLOT_400, SLOT_401});
    g_openingPaletteNo = 0;
    g_openingCaseNo = 0;
    g_openingAnimPhase = 2;
    g_openingAnimStep = 404;
    g_openingFrame = 0;
    FadeToBlack(2);
    ++g_openingJobNo;  // 34
    NewPalette(2, SLOT_407);
    g_openingSync = 0;
    g_openingAnimStep = 404;
    return true;
}

// Scene 6: two still frames, then a pan across 408 with 409 and 410 over it.
bool PlayScene6() {
    static constexpr int COLOUR_SOURCES[4] = {SLOT_407, SLOT_404, SLOT_405, SLOT_406};
    while (g_openingJobNo < 35) {
        WaitFrame();
        if (ClickCame()) return false;
        if (g_openingAnimStep == 404) {
            WaitUntilNoFade();
            g_openingFrame = 1;
            Keyed(16, SLOT_407, 0, 0);
            Present();
            WaitFrame();
            g_openingFrame = 0;
        }
        // The first two passes show the still frames, with the colours of 405 and then of 406. The
        // sync is 2 when the pan begins.
        if (g_openingSync < 2) {
            TakeColours(2, COLOUR_SOURCES[g_openingAnimPhase & 3]);  // the phase is 2, then 3
            g_openingFrame = 1;
            Keyed(16, SLOT_407, 0, 0);
            Keyed(14, SLOT_409, 0, 0);
            g_fadeSpeed = 10;
            Present();
            WaitFrame();
            g_openingFrame = 0;
        } else {
            // The sync is in pixels and the column in cells of 8, so 27 gives column 3.
            const int column = g_openingSync / 8;
            Keyed(16, SLOT_408, column, 0);
            switch (g_openingFrame % 3) {
                case 0: Keyed(14, SLOT_409, column, 0); break;
                case 1: Keyed(14, SLOT_409, column, 200); break;
                default: Keyed(14, SLOT_410, column, 0); break;
            }
            Present();
            WaitFrame();
            ++g_openingFrame;
            // With the increment at the end of the pass the pan moves 25 pixels a time: 2, 27, 52
            // and on to 302. There 302 + 24 exceeds 320, so only the increment of 1 is left.
            if (g_openingSync + 24 <= 320) g_openingSync += 24;
        }
        if (g_openingSync < 2) g_openingPaletteNo ^= 1;
        g_openingCaseNo = 0;
        if (g_openingAnimStep < 405) {
            ++g_openingAnimStep;
            ++g_openingAnimPhase;
        }
        ++g_openingSync;
    }
    FadeToBlack(2);
    FreeSlots({SLOT_406, SLOT_405, SLOT_404, SLOT_407});
    return true;
}

// The dark interval while the ticker's steps 36 to 38 run.
bool PlayInterval() {
    WaitUntilNoFade();
    g_openingFrame = g_openingCaseNo = 0;
    g_openingAnimStep = g_openingAnimPhase = 0;
    // Raised only after the counters are zero, because the ticker starts to swing the case and
    // phase as soon as it sees step 36.
    ++g_openingJobNo;  // 36
    if (!PumpUntil([] { return g_openingCaseNo >= 1; })) return false;
    if (!PumpUntil([] { return g_openingJobNo >= 38; })) return false;
    FreeSlots({SLOT_410, SLOT_409, SLOT_408});
    return true;
}

// Scene 7: picture 600 rises two lines a ticker beat, then the still 601.
bool PlayScene7() {
    WaitUntilNoFade();
    NewPalette(1, SLOT_600);
    Keyed(14, SLOT_600, 0, 400);
    Present();
    WaitFrame();
    g_openingScroll = 0;
    FadeToPalette(&g_openingPalettes[1], 4);
    g_openingAnimStep = 0;
    // Counts on the ticker having moved 38 to 50 during the fades and waits above. From 51 on it
    // raises the scroll, which therefore has to be 0 by now.
    ++g_openingJobNo;  // 51
    g_openingFrame = 0;
    while (g_openingJobNo <= 51 && g_openingScroll <= 199) {
        WaitFrame();
        if (ClickCame()) return false;
        Keyed(14, SLOT_600, 0, 400 - 2 * g_openingScroll);
        Present();
    }
    NewPalette(0, SLOT_601);
    Keyed(14, SLOT_601, 0, 0);
    Present();
    WaitFrame();
    // The pictures for scene 9 are loaded while the still 601 is on screen. PlayScene8 loads the
    // rest.
    if (!LoadSlots(SLOT_703_SECOND, SLOT_705_FIRST)) return false;
    return PumpUntil([] { return g_openingJobNo > 51; });
}

// Scene 8: 702 animates over the animated 701.
bool PlayScene8() {
    WaitUntilNoFade();
    ++g_openingJobNo;  // 53
    if (!LoadSlots(SLOT_704_SECOND, SLOT_707)) return false;
    g_openingFrame = 1;
    NewPalette(1, SLOT_701);
    while (g_openingJobNo < 54) {
        if (ClickCame()) return false;
        KeyedFrame(16, SLOT_701, g_openingFrame % 3);
        KeyedFrame(1, SLOT_702, g_openingFrame % 3);
        ++g_openingFrame;
        Present();
        ShowFrameAndWait(30);
    }
    g_colourKey = 16;
    WaitUntilNoFade();
    return PumpUntil([] { return g_openingJobNo > 60; });
}

// Three frames of an overlay sheet over the second 704.
void OverlayCycle(int slot) {
    for (int k = 0; k < 3; ++k) {
        // The background is drawn again for each frame, as the overlay is keyed and the previous
        // frame would show through its gaps.
        Keyed(16, SLOT_704_SECOND, 0, 0);
        KeyedFrame(1, slot, k);
        Present();
        ShowFrameAndWait(30);
    }
}

// Scene 9: overlays over the second 704: the 703 loop, the 705 loop, then
// one run through 705, 706, 707 and 708.
bool PlayScene9() {
    static constexpr int RUN_SLOTS[10] = {SLOT_705_SECOND, SLOT_705_SECOND, SLOT_705_SECOND, SLOT_706, SLOT_706,
                                          SLOT_706,        SLOT_707,        SLOT_707,        SLOT_707, SLOT_708};
    WaitUntilNoFade();
    FadeToBlack(2);
    g_openingCaseNo = 0;
    ++g_openingJobNo;  // 62
    g_openingFrame = 1;
    g_fadeSpeed = 32;
    NewPalette(1, SLOT_703_SECOND);
    while (g_openingJobNo < 63) {
        if (ClickCame()) return false;
        OverlayCycle(SLOT_703_SECOND);
    }
    TakeColours(0, SLOT_703_SECOND);
    WaitUntilNoFade();
    ++g_openingJobNo;  // 64
    g_openingFrame = 1;
    while (g_openingJobNo <= 64) {
        if (ClickCame()) return false;
        OverlayCycle(SLOT_705_FIRST);
    }
    g_openingCaseNo = 0;
    ++g_openingJobNo;  // 66
    if (!PumpUntil([] { return g_openingCaseNo >= 1; })) return false;
    for (int i = 0; i < 10; ++i) {
        Keyed(16, SLOT_704_SECOND, 0, 0);
        // i % 3 gives frames 0, 1 and 2 of 705, 706 and 707 in turn. The last, i = 9, is frame 0
        // of 708.
        KeyedFrame(1, RUN_SLOTS[i], i % 3);
        Present();
        ShowFrameAndWait(30);
    }
    g_openingFrame = 0;
    // Held at step 66, which the ticker leaves on the clock, until the case
    // has counted to 4.
    for (;;) {
        g_openingJobNo = 66;
        if (g_openingCaseNo >= 4) break;
        WaitFrame();
        if (ClickCame()) return false;
    }
    g_openingJobNo = 67;
    // Reset while the step is 67, so that step 68 really counts from 0 and lasts ten ticks.
    g_openingCaseNo = 0;
    ++g_openingJobNo;  // 68
    if (!PumpUntil([] { return g_openingJobNo >= 69; })) return false;
    g_tickCounter = 0;
    TakeColours(2, SLOT_706);
    FreeSlots({SLOT_707, SLOT_706, SLOT_705_SECOND, SLOT_708, SLOT_704_SECOND, SLOT_705_FIRST, SLOT_703_SECOND,
               SLOT_601, SLOT_600});
    return true;
}

// Scene 10: 702 animates over the first 704.
bool PlayScene10() {
    WaitUntilNoFade();
    FadeToBlack(2);
    g_openingPaletteNo = 0;
    g_openingCaseNo = 0;
    ++g_openingJobNo;  // 70
    g_openingFrame = 1;
    while (g_openingJobNo < 71) {
        WaitFrame();
        if (ClickCame()) return false;
        TakeColours(2, SLOT_704_FIRST);
        Keyed(16, SLOT_704_FIRST, 0, 0);
        KeyedFrame(1, SLOT_702, g_openingFrame % 3);
        Present();
        g_fadeSpeed = 32;
        ShowFrameAndWait(30);
        ++g_openingFrame;
    }
    FreeSlots({SLOT_704_FIRST, SLOT_701, SLOT_703_FIRST, SLOT_702});
    // Step 71 lasts until no fade is running, and the ticker then sets OPENING_STEP_END, which has
    // to be above 79 for this wait to finish.
    return PumpUntil([] { return g_openingJobNo > 79; });
}

// The music stops, the screen fades out, and a short dark pause follows.
void EndDemo() {
    WaitUntilNoFade();
    PlayMusic(-1);
    StopMusic();
    FadeToBlack(4);
    // The ticker raises g_tickCounter before it tests for the idle step, so the pause below still
    // ends although the timeline has stopped.
    g_openingJobNo = OPENING_STEP_IDLE;
    g_tickCounter = 0;
    while (g_tickCounter < END_PAUSE_TICKS) WaitFrame();
}

}  // namespace

void TickOpeningTimeline() {
    // Keeps a tick that arrives during another from stepping the timeline twice. Each return after
    // this line has to clear the flag, or the ticker would stay locked.
    if (g_openingTickBusy) return;
    g_openingTickBusy = 1;
    ++g_tickCounter;
    g_musicDevice = TICKER_MUSIC_DEVICE;
    // The clock stands still in the other present states, while g_tickCounter goes on. A fade
    // therefore delays the scene times but not the animation beats.
    if (g_presentState == PRESENT_NOTHING || g_presentState == PRESENT_NORMAL) g_openingClock += CLOCK_PER_SUB_TICK;
    if (g_openingJobNo == OPENING_STEP_IDLE) {
        g_openingClock = 0;  // the title screen: no debug line either
        g_openingTickBusy = 0;
        return;
    }
    StepTimeline();
    if (g_debugFlags & DEBUG_FLAG_TRACE)
        std::snprintf(g_debugLine, sizeof g_debugLine, "job_no=%2d case_no=%d p_no=%d", g_openingJobNo,
                      g_openingCaseNo, g_openingPaletteNo);
    g_openingTickBusy = 0;
}

PackedDib* LoadOpeningPicture(int n) {
    char name[32];
    // The hundreds become the two digits and the rest a letter: 702 gives b:op07_c.gem, 410 gives
    // b:op04_k.gem. The last two digits must stay within 0 to 25 to give a letter.
    std::snprintf(name, sizeof name, "b:op%02d_%c.gem", n / 100, 'a' + n % 100);
    return LoadPicture(name);
}

void FreeOpeningPictures(int /*stage*/) {
    for (int slot = 0; slot < OPENING_SLOT_COUNT; ++slot) FreeSlot(slot);
    PlayMusic(-1);
    // Going idle stops the timeline and makes the next tick reset the clock, so a later run starts
    // at 0.
    g_openingJobNo = OPENING_STEP_IDLE;
    g_fadeBusy = 0;
    SetPalette16(nullptr);
    ClearScreens();
    ClearScreens();
}

void RunOpeningDemo() {
    using Part = bool (*)();
    static constexpr Part SCENES[] = {PlayScene1, PlayScene2, PlayScene3,   PlayScene4, PlayScene5, PlayScene6,
                                      PlayInterval, PlayScene7, PlayScene8, PlayScene9, PlayScene10};
    // A failed load can leave some slots filled, so even a demo that never started goes through
    // the cleanup.
    if (!StartDemo()) {
        FreeOpeningPictures(0);
        return;
    }
    for (size_t i = 0; i < std::size(SCENES); ++i) {
        // A click between two scenes counts as well.
        if (!SCENES[i]() || ClickCame()) {
            FreeOpeningPictures(static_cast<int>(i) + 1);
            return;
        }
    }
    // Nothing is freed here: by the end of PlayScene10 the scenes have emptied every slot
    // themselves. A scene that loads another picture must free it too.
    EndDemo();
}
