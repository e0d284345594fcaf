// Scene palettes, the derived colour table and the fades.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tests/screen_fixture.h"

using testscreen::BareScreen;
using testscreen::SameColour;

namespace {

// Builds a palette of 4-bit levels whose channels all differ, so swapped channels or shifted
// entries show up. Entry 5 holds blue 5, green 10, red 2, which expand by 17 to 85, 170 and 34.
Palette16 TestPalette() {
    Palette16 pal{};
    for (int i = 0; i < 16; ++i) {
        pal.bgr[i][0] = static_cast<uint8_t>(i);
        pal.bgr[i][1] = static_cast<uint8_t>(15 - i);
        pal.bgr[i][2] = static_cast<uint8_t>(i / 2);
    }
    return pal;
}

Palette16 Uniform(uint8_t v) {
    Palette16 pal{};
    std::memset(pal.bgr, v, sizeof pal.bgr);
    return pal;
}

std::vector<RgbQuad> Expanded(const Palette16& pal) {
    std::vector<RgbQuad> out(16);
    ExpandPalette16(&pal, out.data());
    return out;
}

// Compares count entries of table from first on with expected from its own start, so the two
// indices differ by first. It uses EXPECT, so one call reports each wrong entry with its absolute
// index.
void ExpectEntries(const RgbQuad* table, int first, const RgbQuad* expected, int count, const char* what) {
    for (int i = 0; i < count; ++i)
        EXPECT_TRUE(SameColour(table[first + i], expected[i])) << what << " entry " << first + i;
}

}  // namespace

TEST(ComputeFadeSteps, CumulativeStepsTruncateTowardsZero) {
    RgbQuad current[16] = {}, target[16] = {}, out[5][16];
    current[0] = {0, 255, 100, 7};  // blue, green, red, reserved
    target[0] = {255, 0, 37, 9};
    ComputeFadeSteps(current, target, out);
    // Step 0 is still the current colour and step 1 has moved 44 %: 255 * 0.44 = 112.2, cut to
    // 112. Green falls by the same cut amount, 255 - 112 = 143; red moves from 100 towards 37 by
    // 27.72, cut to 27, giving 73.
    const uint8_t blue[4] = {0, 112, 206, 245};
    const uint8_t green[4] = {255, 143, 49, 10};  // a floor would give 142 first
    const uint8_t red[4] = {100, 73, 50, 40};
    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(out[s][0].blue, blue[s]) << s;
        EXPECT_EQ(out[s][0].green, green[s]) << s;
        EXPECT_EQ(out[s][0].red, red[s]) << s;
        EXPECT_EQ(out[s][0].reserved, 7) << s;  // the current colours' fourth bytes
    }
    EXPECT_TRUE(SameColour(out[4][0], target[0]));
}

TEST(SetScenePalette, ColourTableWithoutAndWithATint) {
    struct Case {
        bool tint;
        Palette16 tintPal;
    };
    // The three cases are no tint, a tint equal to the scene palette, where every step must be a
    // plain copy, and a tint of all 15s, which expands to white.
    for (const Case& c : {Case{false, {}}, Case{true, TestPalette()}, Case{true, Uniform(15)}}) {
        BareScreen screen;
        Palette16 pal = TestPalette();
        SetScenePalette(&pal, c.tint ? &c.tintPal : nullptr);
        const RgbQuad* table = screen.FrontColours();
        const RgbQuad black[80] = {};

        // Setting the scene palette leaves the 16 scene entries black; it takes a fade to show
        // them. Only the derived ranges are filled here.
        ExpectEntries(table, PAL_SCENE, black, 16, "scene");
        RgbQuad dark[5][16];
        std::vector<RgbQuad> expanded = Expanded(pal);
        ComputeFadeSteps(expanded.data(), black, dark);
        // The five steps of 16 colours lie one after another, so 80 entries are compared as one
        // run starting at dark[0][0].
        ExpectEntries(table, PAL_DARK, &dark[0][0], 80, "dark");
        EXPECT_EQ(table[PAL_DARK + 16 + 15].blue, 143);  // 255 moved 44 % towards 0

        if (!c.tint) {
            ExpectEntries(table, PAL_TINT, black, 80, "no tint");
            EXPECT_EQ(std::memcmp(&g_lastSceneTint, black, sizeof g_lastSceneTint), 0);
        } else {
            RgbQuad tinted[5][16];
            std::vector<RgbQuad> tint = Expanded(c.tintPal);
            ComputeFadeSteps(expanded.data(), tint.data(), tinted);
            ExpectEntries(table, PAL_TINT, &tinted[0][0], 80, "tint");
            // The fifth step starts at 4 * 16 = 64 and has arrived at the tint exactly, without
            // rounding loss.
            ExpectEntries(table, PAL_TINT + 64, tint.data(), 16, "tint itself");
            if (std::memcmp(&c.tintPal, &pal, sizeof pal) == 0)
                for (int k = 0; k < 5; ++k) ExpectEntries(table, PAL_TINT + 16 * k, expanded.data(), 16, "copy");
        }
        // The literal pins the first colour in blue, green, red order; the comparison with
        // g_blinkColours alone would also pass if that table itself changed.
        EXPECT_TRUE(SameColour(table[PAL_BLINK], (RgbQuad{255, 187, 136, 0})));
        ExpectEntries(table, PAL_BLINK, g_blinkColours, 6, "blink");
        ExpectEntries(table, PAL_FIXED, g_fixedColours, 16, "fixed");
        EXPECT_TRUE(SameColour(table[PAL_FIXED], (RgbQuad{0, 0, 255, 0})));
        // 198 + 58 = 256, so this run covers the rest of the table to its last entry.
        ExpectEntries(table, 198, black, 58, "unused");
        EXPECT_EQ(std::memcmp(screen.BackColours(), table, 1024), 0);
        EXPECT_EQ(std::memcmp(&g_scenePalette, &pal, sizeof pal), 0);
        EXPECT_EQ(std::memcmp(&g_scenePaletteBackup, &pal, sizeof pal), 0);
    }
}

// The calls build on each other: each result depends on the colours the front screen was left
// with. A return of 1 means there is nothing left to fade, 0 that the steps towards a different
// palette have been worked out.
TEST(PaletteFades, StartAndPrepareResults) {
    BareScreen screen;
    Palette16 pal = TestPalette();
    // Already black: nothing to do.
    EXPECT_EQ(StartPaletteFade(&g_blackPalette, 2), 1);
    EXPECT_EQ(g_presentState, PRESENT_NOTHING);
    // Prepared only: the steps, no fade.
    EXPECT_EQ(PreparePaletteFade(&pal, 2), 0);
    EXPECT_EQ(g_presentState, PRESENT_NOTHING);
    EXPECT_EQ(g_fadeBusy, 0);
    // The last step is the target itself: entry 3 holds 3, 12, 1 and expands to blue 51, green
    // 204, red 17.
    EXPECT_TRUE(SameColour(g_fadeSteps[4][3], Expanded(pal)[3]));
    // Speed 0 sets the colours at once.
    EXPECT_EQ(StartPaletteFade(&pal, 0), 1);
    ExpectEntries(screen.FrontColours(), 0, Expanded(pal).data(), 16, "front");
    ExpectEntries(screen.BackColours(), 0, Expanded(pal).data(), 16, "back");
    // No palette given to the no-wait fade means black.
    EXPECT_EQ(StartPaletteFadeNoWait(nullptr, 3), 0);
    EXPECT_EQ(g_fadeBusy, 1);
    EXPECT_EQ(g_presentState, PRESENT_FADING);
    EXPECT_EQ(g_fadeTarget[5].green, 0);
    // DIB colours are divided by 17; these are the ones the front shows still.
    RgbQuad dib[16];
    ExpandPalette16(&pal, dib);
    // The fade to black has started but no paint has run yet, so the front colours still equal dib
    // and the result is 1. The target is replaced all the same: entry 9 goes from black to blue
    // 153, green 102, red 68.
    EXPECT_EQ(PrepareFadeFromDibColours(dib, 1), 1);
    EXPECT_TRUE(SameColour(g_fadeTarget[9], dib[9]));
}

TEST(PaletteFades, FadeToPaletteWithNoneGoesThroughBlackTwentyPaintsEach) {
    BareScreen screen;
    Palette16 pal = TestPalette();
    SetScenePalette(&pal, nullptr);
    // Brings the scene colours up first, so that the fade to black measured below has real work to
    // do.
    FadeToPalette(&pal, 1);
    ASSERT_EQ(g_presentState, PRESENT_NORMAL);
    uint64_t paints = screen.Host().Counts().paint;
    // Without a palette the fade runs to black and then back to the palette given to
    // SetScenePalette, hence two fades of 20 paints plus one closing paint each, 42 in all.
    FadeToPalette(nullptr, 4);
    EXPECT_EQ(screen.Host().Counts().paint - paints, 2u * (20 + 1));  // each ends on a normal paint
    ExpectEntries(screen.FrontColours(), 0, Expanded(pal).data(), 16, "scene");
    EXPECT_EQ(g_fadeBusy, 0);
}

TEST(PaletteFades, WaitWithNothingToDoBeforeAnyPresentEnds) {
    host::HeadlessConfig config;
    // Bounds the virtual run, so a wait that never ends fails the test rather than hanging it.
    config.timeLimitMs = 5000;
    BareScreen screen(config);
    Palette16 pal = TestPalette();
    SetScenePalette(&pal, nullptr);
    uint64_t timers = screen.Host().Counts().timer;
    // The scene entries are still black after SetScenePalette, so this fade has nothing to change
    // and no paint has yet set a present state. The wait must still end, after a single timer.
    EXPECT_NO_THROW(FadeToBlack(2));
    EXPECT_EQ(screen.Host().Counts().timer - timers, 1u);
    EXPECT_EQ(g_fadeBusy, 0);
    // The scene's usual fade-in: black first (nothing to do), then the palette.
    EXPECT_NO_THROW(FadeToPalette(nullptr, 4));
    EXPECT_EQ(g_presentState, PRESENT_NORMAL);
    ExpectEntries(screen.FrontColours(), 0, Expanded(pal).data(), 16, "scene");
}

TEST(ExtractPalette16, LowNibblesOfTheFirstSixteenColours) {
    for (uint32_t colours : {256u, 4u}) {
        // Room for the header, the colour table and 4 x 4 pixels of one byte each. With 4 colours
        // the pixels follow directly after the fourth entry.
        size_t size = sizeof(BitmapInfoHeader) + 4 * colours + 16;
        auto* dib = static_cast<PackedDib*>(std::calloc(1, size));
        dib->header.biSize = 40;
        dib->header.biWidth = 4;
        dib->header.biHeight = 4;
        dib->header.biBitCount = 8;
        dib->header.biClrUsed = colours;
        // The pixels start after biClrUsed colours, so the header is filled in first. Reading past
        // a 4-colour table would pick up 0xEE and give 14 where 0 is expected.
        std::memset(dib->Pixels(), 0xEE, 16);
        Palette16 pal = TestPalette();
        RgbQuad table[16];
        ExpandPalette16(&pal, table);
        std::memcpy(dib->Colours(), table, 4 * std::min(colours, 16u));
        // 0x34 is 52: its low nibble is 4, while dividing by 17 or taking the high nibble would
        // give 3.
        dib->Colours()[0] = 0x34;  // not a multiple of 17: its low nibble
        // Filled with 9 so that entries beyond a short colour table must be written as 0, not
        // merely left alone.
        Palette16 out = Uniform(9);
        ExtractPalette16(dib, &out);
        EXPECT_EQ(out.bgr[0][0], 4);
        // Starts at 1 because entry 0 was overwritten above and no longer matches pal.
        for (uint32_t i = 1; i < 16; ++i) {
            bool held = i < colours;
            EXPECT_EQ(out.bgr[i][0], held ? pal.bgr[i][0] : 0) << i;
            EXPECT_EQ(out.bgr[i][1], held ? pal.bgr[i][1] : 0) << i;
            EXPECT_EQ(out.bgr[i][2], held ? pal.bgr[i][2] : 0) << i;
        }
        std::free(dib);
    }
    Palette16 untouched = Uniform(9);
    // A null bitmap leaves the output as it was, unlike a short table, which clears the missing
    // entries.
    ExtractPalette16(nullptr, &untouched);
    EXPECT_EQ(untouched.bgr[15][2], 9);
}
