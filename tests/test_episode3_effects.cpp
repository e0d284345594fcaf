// The episode 3 timer effects: the tick driven directly (shake, lightning,
// flicker, staff roll, palette change, the guard) and through the window's
// timer inside the waits of a scene, on the headless host.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "battle/class_modules.h"
#include "host/host.h"
#include "platform/frame.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/shell.h"
#include "story/epilogue.h"
#include "story/episode3_effects.h"
#include "story/event_hooks.h"
#include "story/finale.h"
#include "tests/support/game_window_fixture.h"
#include "tests/support/story_fixture.h"

namespace {

bool SameState(const RandomState& a, const RandomState& b) { return a.s1 == b.s1 && a.s2 == b.s2 && a.s3 == b.s3; }

// The state after one draw from `start`, and that draw.
RandomState AfterOneDraw(RandomState start, int32_t* draw = nullptr) {
    const RandomState saved = g_randomState;
    g_randomState = start;
    const int32_t d = Random();
    if (draw) *draw = d;
    const RandomState after = g_randomState;
    g_randomState = saved;
    return after;
}

// The first state from the current one whose next draw is (or is not) a
// multiple of 10: a lightning flash (or none) on the next sub-tick 0.
RandomState FindState(bool flash) {
    RandomState s = g_randomState;
    for (;;) {
        int32_t draw;
        const RandomState next = AfterOneDraw(s, &draw);
        if ((draw % 10 == 0) == flash) return s;
        s = next;
    }
}

// No game folder: the effects work on the images alone.
class Episode3EffectsTest : public testsupport::StoryTest {
protected:
    Episode3EffectsTest()
        : StoryTest({.episode = 3,
                     .timeLimitMs = 3600 * 1000ull,
                     .width = 608,
                     .height = 384,
                     .soundEffects = false,
                     .keepClicking = false}) {}

    void SetUp() override {
        StoryTest::SetUp();
        testsupport::InstallBlankFont();
        std::memset(&g_scenePalette, 3, sizeof g_scenePalette);
        SetPalette16(&g_scenePalette);
        ResetEffects();
    }
    void TearDown() override {
        ResetEffects();
        StoryTest::TearDown();
    }
    static void ResetEffects() {
        g_ep3TickBusy = g_screenShakeOn = g_lightningOn = g_screenFlickerOn = 0;
        g_shakeBaseY = 0;
        g_shakeAmplitude = SHAKE_AMPLITUDE_START;
        g_creditsRollOn = g_paletteCycleOn = g_paletteCycleCounter = 0;
        g_creditsPixel = g_creditsLine = g_creditsStepCount = 0;
        g_creditsText = g_creditsTextEnd = nullptr;
        g_creditsLineBuffer[0] = 0;
        g_happyEnding = 0;
    }
    static void Tick(int subTick) {
        g_subTickIndex = subTick;
        TickEpisode3Effects();
    }
    static void Ticks(int n) {
        for (int i = 0; i < n; ++i) Tick(i % 4);
    }
    // Different pixels in the three images.
    void PaintImages() {
        for (size_t i = SCREEN_PIXEL_OFFSET; i < front_.size(); ++i) {
            front_[i] = static_cast<uint8_t>(i % 7);
            back_[i] = static_cast<uint8_t>(100 + i % 5);
            work_[i] = static_cast<uint8_t>(200 + i % 3);
        }
    }
    static bool PixelsEqual(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        return std::memcmp(a.data() + SCREEN_PIXEL_OFFSET, b.data() + SCREEN_PIXEL_OFFSET, SCREEN_PIXELS_SIZE) == 0;
    }
    static bool SceneColoursWhite() {
        const uint8_t* c = ScreenColours(g_frontScreen);
        for (int i = 0; i < 16; ++i)
            if (c[4 * i] != 255 || c[4 * i + 1] != 255 || c[4 * i + 2] != 255) return false;
        return true;
    }

};

TEST_F(Episode3EffectsTest, WithNoSwitchOnATickOnlyCounts) {
    PaintImages();
    const std::vector<uint8_t> front = front_;
    const RandomState random = g_randomState;
    g_blitDy = 3;
    g_tickCounter = 0;
    Ticks(8);
    EXPECT_EQ(g_tickCounter, 8);
    EXPECT_EQ(front_, front);  // pixels and colours
    EXPECT_EQ(g_blitDy, 3);
    EXPECT_TRUE(SameState(g_randomState, random));

    // A sub-tick that comes while one runs does nothing at all.
    g_ep3TickBusy = 1;
    g_screenShakeOn = g_lightningOn = 1;
    Ticks(4);
    EXPECT_EQ(g_tickCounter, 8);
    EXPECT_EQ(g_blitDy, 3);
    EXPECT_TRUE(SameState(g_randomState, random));
}

// Once per timer message, around the base, and not while a fade runs.
TEST_F(Episode3EffectsTest, ShakeJittersOnSubTickZeroOutsideFades) {
    g_screenShakeOn = 1;
    g_shakeBaseY = 5;
    for (int amplitude : {12, 4, 8}) {
        SCOPED_TRACE(amplitude);
        g_shakeAmplitude = amplitude;
        int32_t draw;
        const RandomState after = AfterOneDraw(g_randomState, &draw);
        Tick(0);
        EXPECT_EQ(g_blitDy, 5 + draw % amplitude);
        EXPECT_TRUE(SameState(g_randomState, after));
        g_blitDy = -1;
        for (int sub : {1, 2, 3}) Tick(sub);
        g_fadeBusy = 1;
        Tick(0);
        g_fadeBusy = 0;
        EXPECT_EQ(g_blitDy, -1);
        EXPECT_TRUE(SameState(g_randomState, after));
    }
}

// A draw on every sub-tick; a flash only on sub-tick 0 with a multiple of 10:
// white at once, then a fade back to the scene colours started. Timer
// messages during the flash's wait are not counted.
TEST_F(Episode3EffectsTest, LightningFlashesOnSubTickZeroWhenTheDrawIsAMultipleOfTen) {
    host::SetTimer(window_, 1, 4);  // timer messages come during the flash's wait
    g_lightningOn = 1;
    struct Case {
        int subTick;
        bool multipleOfTen, flash;
    } cases[] = {{0, true, true}, {1, true, false}, {3, true, false}, {0, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.subTick << " " << c.multipleOfTen);
        SetPalette16(&g_scenePalette);
        g_fadeBusy = 0;
        g_presentState = PRESENT_NORMAL;
        g_randomState = FindState(c.multipleOfTen);
        const RandomState after = AfterOneDraw(g_randomState);
        g_tickCounter = 0;
        const uint64_t timers = host_->Counts().timer;
        Tick(c.subTick);
        EXPECT_TRUE(SameState(g_randomState, after));
        EXPECT_EQ(g_tickCounter, 1);
        EXPECT_EQ(SceneColoursWhite(), c.flash);
        EXPECT_EQ(g_fadeBusy, c.flash ? 1 : 0);
        if (c.flash) {
            EXPECT_GT(host_->Counts().timer, timers);
            EXPECT_EQ(g_fadeSpeed, 2);
            RgbQuad scene[16];
            ExpandPalette16(&g_scenePalette, scene);
            EXPECT_EQ(std::memcmp(g_fadeTarget, scene, sizeof scene), 0);
        }
    }
}

// The flash waits inside the tick: the scene's own wait keeps its length,
// and the tick keeps its sub-tick index for the flicker that follows.
TEST_F(Episode3EffectsTest, AFlashInsideAWaitKeepsTheWaitAndTheTicksSubTick) {
    g_lightningOn = 1;
    g_randomState = FindState(true);
    int flashes = 0;
    bool white = false;
    std::function<void()> watch = [&] {
        if (SceneColoursWhite() && !white) ++flashes;
        white = SceneColoursWhite();
        host_->ScheduleCall(host_->Now() + 1, watch);
    };
    host_->ScheduleCall(host_->Now() + 1, watch);
    const uint64_t start = host_->Now();
    ShowFrameAndWait(120);
    EXPECT_GE(host_->Now() - start, 1440u);
    EXPECT_LT(host_->Now() - start, 1440u + 40);
    EXPECT_GE(flashes, 1);
    EXPECT_EQ(g_waitMs, 16);

    host::SetTimer(window_, 1, 4);
    PaintImages();
    g_screenFlickerOn = 2;
    SetPalette16(&g_scenePalette);
    g_fadeBusy = 0;
    g_randomState = FindState(true);
    Tick(0);
    EXPECT_EQ(g_subTickIndex, 3);   // the nested timer's sub-ticks ran
    EXPECT_TRUE(PixelsEqual(front_, work_));  // the fade the flash started
}

// Even counts show the back image, odd ones the work image, once per timer
// message; during a fade the work image stays.
TEST_F(Episode3EffectsTest, FlickerAlternatesTheBackAndWorkImages) {
    PaintImages();
    std::vector<uint8_t> header(front_.begin(), front_.begin() + SCREEN_PIXEL_OFFSET);
    for (int count = 1; count <= 4; ++count) {
        SCOPED_TRACE(count);
        g_screenFlickerOn = count;
        Tick(0);
        EXPECT_TRUE(PixelsEqual(front_, count % 2 == 0 ? back_ : work_));
        EXPECT_TRUE(std::equal(header.begin(), header.end(), front_.begin()));
    }
    const std::vector<uint8_t> shown = front_;  // the back image
    g_screenFlickerOn = 3;
    for (int sub : {1, 2, 3}) Tick(sub);
    EXPECT_EQ(front_, shown);
    g_screenFlickerOn = 4;
    g_fadeBusy = 1;
    Tick(0);
    g_fadeBusy = 0;
    EXPECT_TRUE(PixelsEqual(front_, work_));
}

// ---- Staff roll ----

struct RollText {
    explicit RollText(std::string t) : text(std::move(t)) {
        g_creditsText = text.data();
        g_creditsTextEnd = text.data() + text.size();
        g_creditsPixel = g_creditsLine = g_creditsStepCount = 0;
        g_creditsRollOn = 1;
        g_creditsLineBuffer[0] = 0;
    }
    std::string text;
};

// The roll steps one pixel a sub-tick after the first; a new line every 40.
TEST_F(Episode3EffectsTest, RollSkipsAnEmptyLineAndStopsAtTheEndOfTheText) {
    RollText roll(std::string("  A\0\0  B\0  C", 12));  // no "/" line: the text's end stops it
    Ticks(40);
    EXPECT_EQ(g_creditsLine, 0);
    Ticks(1);
    EXPECT_STREQ(g_creditsLineBuffer, "  A");
    Ticks(40);
    EXPECT_STREQ(g_creditsLineBuffer, "  B");
    EXPECT_FALSE(IsCreditsRollAtEnd());
    Ticks(40);
    EXPECT_STREQ(g_creditsLineBuffer, "  C");
    EXPECT_TRUE(IsCreditsRollAtEnd());
    Ticks(200);
    EXPECT_EQ(g_creditsText, g_creditsTextEnd);
    EXPECT_EQ(g_creditsLine, 8);
}

// An empty line right before the end mark: the mark is never drawn, and the
// roll stops there (the flags stay on).
TEST_F(Episode3EffectsTest, RollStopsAtTheEndMarkAfterAnEmptyLine) {
    for (const std::string& text : {std::string("A\0\0/", 4), std::string("A\0\0/\0  B", 8)}) {
        RollText roll(text);
        std::vector<std::string> drawn;
        for (int i = 0; i < 400; ++i) {
            Tick(i % 4);
            if (g_creditsLineBuffer[0] && (drawn.empty() || drawn.back() != g_creditsLineBuffer))
                drawn.push_back(g_creditsLineBuffer);
        }
        EXPECT_EQ(drawn, (std::vector<std::string>{"A"}));
        EXPECT_TRUE(IsCreditsRollAtEnd());
        EXPECT_EQ(*g_creditsText, '/');
        EXPECT_EQ(g_creditsRollOn, 1);
    }
}

// The strip (x 176 to 479, or 336 to 639 in the happy ending) moves up one
// pixel a step; the rest of the image stays.
TEST_F(Episode3EffectsTest, RollScrollsOnlyItsStrip) {
    for (int happy : {0, 1}) {
        SCOPED_TRACE(happy);
        g_happyEnding = happy;
        std::fill(front_.begin() + SCREEN_PIXEL_OFFSET, front_.end(), 0);
        const int left = happy ? 336 : 176, right = left + CREDITS_STRIP_WIDTH - 1;
        for (int x : {left - 1, left, right, std::min(right + 1, SCREEN_WIDTH - 1)})
            *ScreenPixel(g_frontScreen, x, 300) = 9;
        *ScreenPixel(g_frontScreen, left + 10, SCREEN_HEIGHT - 1) = 7;  // the bottom row keeps its own
        RollText roll(std::string("  A\0/", 5));
        Ticks(1);  // the first sub-tick after the start does not step
        EXPECT_EQ(*ScreenPixel(g_frontScreen, left, 300), 9);
        Ticks(1);
        EXPECT_EQ(*ScreenPixel(g_frontScreen, left, 299), 9);
        EXPECT_EQ(*ScreenPixel(g_frontScreen, right, 299), 9);
        EXPECT_EQ(*ScreenPixel(g_frontScreen, left, 300), 0);
        EXPECT_EQ(*ScreenPixel(g_frontScreen, left - 1, 300), 9);
        if (!happy) {
            EXPECT_EQ(*ScreenPixel(g_frontScreen, right + 1, 300), 9);
        }
        EXPECT_EQ(*ScreenPixel(g_frontScreen, left + 10, SCREEN_HEIGHT - 1), 7);
        EXPECT_EQ(*ScreenPixel(g_frontScreen, left + 10, SCREEN_HEIGHT - 2), 7);
    }
}

// At line 50 of the happy ending the five prepared steps go into both
// images' colour tables 32 sub-ticks apart; the change is over at 160.
TEST_F(Episode3EffectsTest, HappyEndingChangesThePaletteInFiveSteps) {
    g_happyEnding = 1;
    std::string text;
    for (int i = 0; i < 60; ++i) text += "  line" + std::to_string(i) + '\0';
    text += "/";
    RollText roll(text);
    // Once the steps are prepared, each tick starts from colours unlike the
    // step due, so a write shows.
    auto seed = [](uint8_t* colours, int step) {
        const auto* due = reinterpret_cast<const uint8_t*>(g_fadeSteps[step]);
        for (size_t j = 0; j < 16 * sizeof(RgbQuad); ++j) colours[j] = static_cast<uint8_t>(~due[j]);
    };
    std::vector<int> writes;
    bool started = false;
    for (int i = 0; i < 60 * 40 && !(started && !g_paletteCycleOn); ++i) {
        const bool on = g_paletteCycleOn;
        const int counter = g_paletteCycleCounter;
        const int step = on ? counter / PALETTE_CYCLE_STEP : 0;
        if (on) {
            seed(ScreenColours(g_frontScreen), step);
            seed(ScreenColours(g_backScreen), step);
        }
        Tick(i % 4);
        if (!on && !g_paletteCycleOn) continue;
        started = true;
        if (std::memcmp(ScreenColours(g_frontScreen), g_fadeSteps[step], 16 * sizeof(RgbQuad)) == 0) {
            EXPECT_EQ(std::memcmp(ScreenColours(g_backScreen), g_fadeSteps[step], 16 * sizeof(RgbQuad)), 0);
            writes.push_back(on ? counter : 0);
        }
    }
    EXPECT_EQ(g_creditsLine, CREDITS_PALETTE_LINE + 3);  // 159 sub-ticks after line 50
    EXPECT_EQ(writes, (std::vector<int>{0, 32, 64, 96, 128}));
    EXPECT_EQ(g_paletteCycleOn, 0);
    EXPECT_EQ(g_paletteCycleCounter, PALETTE_CYCLE_END);
}

// A shut-down that comes during the flash's wait unwinds the tick and the
// wait around it, and leaves the tick free to run.
TEST_F(Episode3EffectsTest, AShutDownDuringAFlashUnwindsAndFreesTheTick) {
    g_lightningOn = 1;
    g_randomState = FindState(true);
    bool shutDown = false;
    std::function<void()> watch = [&] {
        if (g_ep3TickBusy && !shutDown) {
            shutDown = true;
            host::BeginShutdown();
        }
        if (!shutDown) host_->ScheduleCall(host_->Now() + 1, watch);
    };
    host_->ScheduleCall(host_->Now() + 1, watch);
    ShowFrameAndWait(120);
    EXPECT_TRUE(shutDown);
    EXPECT_TRUE(host::ShuttingDown());
    EXPECT_EQ(g_ep3TickBusy, 0);
}

}  // namespace
