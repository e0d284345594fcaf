// The paint state machine, the blinking colour, presentation and the waits.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/screen_fixture.h"

using testscreen::BareScreen;
using testscreen::SameColour;

namespace {

// Calls the paint and wait functions directly on a bare screen and reads the result from shared
// globals, the front and back colour tables and the headless host's counters. A fade is started
// with StartPaletteFade and then advanced one paint at a time, while tests that need normal
// painting at once set g_presentState themselves. The tests build a new BareScreen for each table
// case, because the checks count from its starting state.
Palette16 GreyPalette() {
    Palette16 pal{};
    for (int i = 0; i < 16; ++i) pal.bgr[i][0] = pal.bgr[i][1] = pal.bgr[i][2] = static_cast<uint8_t>(i);
    return pal;
}

// Which of `paints` direct paints presented something (1-based).
std::vector<int> PresentingPaints(BareScreen& screen, int paints) {
    std::vector<int> presenting;
    for (int i = 1; i <= paints; ++i) {
        // The host's count is compared around a single paint, so a paint that presents nothing
        // leaves no entry. Ten paints of a speed 2 fade give 2, 4, 6, 8, 10.
        uint64_t before = screen.Host().PresentCount();
        PaintScreen(screen.hwnd);
        if (screen.Host().PresentCount() != before) presenting.push_back(i);
    }
    return presenting;
}

}  // namespace

TEST(PaintStateMachine, NothingIsPresentedBeforeTheFirstFade) {
    BareScreen screen;
    std::memset(g_frontScreen + SCREEN_PIXEL_OFFSET, 1, SCREEN_PIXELS_SIZE);
    EXPECT_TRUE(PresentingPaints(screen, 10).empty());
}

TEST(PaintStateMachine, FadeOfSpeedSPresentsOnEverySthPaintThenNormally) {
    for (int speed : {1, 2, 3, 4}) {
        SCOPED_TRACE(speed);
        BareScreen screen;
        Palette16 grey = GreyPalette();
        ASSERT_EQ(StartPaletteFade(&grey, speed), 0);
        ASSERT_EQ(g_presentState, PRESENT_FADING);
        // The steps are copied before painting so that the last one, index 4, can be compared with
        // both colour tables afterwards.
        RgbQuad steps[5][16];
        std::memcpy(steps, g_fadeSteps, sizeof steps);

        std::vector<int> expected;
        for (int k = 1; k <= 5; ++k) expected.push_back(k * speed);
        EXPECT_EQ(PresentingPaints(screen, 5 * speed), expected);
        EXPECT_EQ(g_presentState, PRESENT_NORMAL);
        EXPECT_EQ(g_fadeBusy, 1);  // cleared only by the next normal paint
        EXPECT_TRUE(SameColour(screen.FrontColours()[15], steps[4][15]));
        EXPECT_TRUE(SameColour(screen.BackColours()[15], steps[4][15]));

        // Back in the normal state a single paint presents, even at speed 4, where the fade needed
        // four paints for each step.
        EXPECT_EQ(PresentingPaints(screen, 1), std::vector<int>{1});
        EXPECT_EQ(g_fadeBusy, 0);
    }
}

// Two paints use up steps 0 and 1, so the fade to black goes on at step 2 and ends after three
// more paints. A counter that restarted would need five and still be fading here.
TEST(PaintStateMachine, FadeStartedDuringAFadeKeepsTheStepCounter) {
    BareScreen screen;
    Palette16 grey = GreyPalette();
    StartPaletteFade(&grey, 1);
    PresentingPaints(screen, 2);  // steps 0 and 1 shown
    Palette16 black{};
    ASSERT_EQ(StartPaletteFade(&black, 1), 0);
    EXPECT_EQ(PresentingPaints(screen, 3), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(g_presentState, PRESENT_NORMAL);
    EXPECT_EQ(screen.FrontColours()[15].red, 0);
}

TEST(PaintStateMachine, BlinkEntryRunsUpAndDownEveryFourthPaint) {
    BareScreen screen;
    g_presentState = PRESENT_NORMAL;
    g_blinkColourOn = 1;
    // Both ends are held for two steps, so one full cycle is 12 steps or 48 paints; the last two
    // entries show the next cycle beginning.
    const int expectedIndex[] = {0, 1, 2, 3, 4, 5, 5, 4, 3, 2, 1, 0, 0, 1};
    RgbQuad backEntry = screen.BackColours()[PAL_BLINK_ENTRY];
    for (int step = 0; step < 14; ++step) {
        for (int paint = 1; paint <= 4; ++paint) {
            RgbQuad before = screen.FrontColours()[PAL_BLINK_ENTRY];
            PaintScreen(screen.hwnd);
            RgbQuad now = screen.FrontColours()[PAL_BLINK_ENTRY];
            if (paint < 4) {
                EXPECT_TRUE(SameColour(now, before)) << "step " << step << " paint " << paint;
            } else {
                EXPECT_TRUE(SameColour(now, g_blinkColours[expectedIndex[step]])) << "step " << step;
            }
        }
    }
    EXPECT_TRUE(SameColour(screen.BackColours()[PAL_BLINK_ENTRY], backEntry));
}

TEST(PaintStateMachine, BlinkHoldsWhileFadingPausedOrNotExactlyOn) {
    struct Case {
        int32_t fadeBusy, on;
        uint8_t paused;
    };
    for (Case c : {Case{1, 1, 0}, Case{0, 2, 0}, Case{0, 0, 0}, Case{0, 1, 1}}) {
        BareScreen screen;
        g_presentState = PRESENT_NORMAL;
        g_blinkColourOn = c.on;
        g_blinkColourPaused = c.paused;
        for (int i = 0; i < 8; ++i) {
            // Set again before each paint, because a normal paint clears g_fadeBusy and the blink
            // would then resume. Eight paints would otherwise be enough for two blink steps.
            g_fadeBusy = c.fadeBusy;
            PaintScreen(screen.hwnd);
        }
        EXPECT_EQ(screen.FrontColours()[PAL_BLINK_ENTRY].red, 0) << c.fadeBusy << c.on << int(c.paused);
    }
}

TEST(Presentation, ViewLandsAtTheOffsetsAndLinesFrom400AreNeverShown) {
    struct Case {
        int32_t dx, dy;
        const char* debugLine;  // drawn by every normal paint, flags or not
    };
    for (Case c : {Case{-16, 0, ""}, Case{0, 48, "t=1"}}) {
        BareScreen screen;
        g_blitDx = c.dx;
        g_blitDy = c.dy;
        std::strcpy(g_debugLine, c.debugLine);
        g_viewRect.bottom = 416;
        g_presentState = PRESENT_NORMAL;
        screen.FrontColours()[1] = RgbQuad{255, 255, 255, 0};
        *ScreenPixel(g_frontScreen, 16, 0) = 1;
        for (int y = 399; y < 416; ++y) std::memset(ScreenPixel(g_frontScreen, 0, y), 1, SCREEN_WIDTH);
        PaintScreen(screen.hwnd);

        const host::HeadlessFrame& frame = screen.Host().FrameOf(screen.hwnd);
        // Image pixel (16, 0) lands at (0, 0) in the first case and at (16, 48) in the second.
        EXPECT_EQ(frame.Pixel(16 + c.dx, c.dy), 0xFFFFFFu);
        EXPECT_EQ(frame.Pixel(100, 399 + c.dy), 0xFFFFFFu);
        EXPECT_EQ(frame.Pixel(100, 400 + c.dy), 0u);  // image line 400
        EXPECT_EQ(frame.debugLine, c.debugLine);
    }
}

TEST(Waits, LengthsInTimerPeriods) {
    struct Case {
        int32_t gameMode;
        int n;  // 0: WaitFrame
        uint64_t periods;
    };
    // The timer period is 16 ms. A 96 ms wait is not over at the sixth timer, which falls exactly
    // on 96, so it takes a seventh; an 8 ms wait is over at the first.
    const Case cases[] = {
        {0, 0, 2}, {1, 0, 2}, {-1, 0, 2},  // WaitFrame: 16 ms, the end strictly after
        {0, 1, 1}, {2, 1, 1}, {-1, 1, 1},  // one frame in every mode
        {0, 8, 1}, {-1, 8, 7}, {3, 8, 7},  // 8 ms at the title, 96 ms elsewhere
    };
    for (const Case& c : cases) {
        BareScreen screen;
        g_gameMode = c.gameMode;
        uint64_t before = screen.Host().Counts().timer;
        if (c.n == 0) WaitFrame();
        else ShowFrameAndWait(c.n);
        EXPECT_EQ(screen.Host().Counts().timer - before, c.periods) << c.gameMode << " " << c.n;
        EXPECT_EQ(g_waitMs, 16);
    }
}

// The request is used up by one wait: WaitFrame clears the flag.
TEST(Waits, ForcedRepaintInvalidatesFirst) {
    BareScreen screen;
    g_forceRepaint = 1;
    uint64_t paints = screen.Host().Counts().paint;
    WaitFrame();
    EXPECT_EQ(g_forceRepaint, 0);
    // The forced paint comes before the first timer; the wait ends on the second.
    EXPECT_EQ(screen.Host().Counts().paint - paints, 2u);
}
