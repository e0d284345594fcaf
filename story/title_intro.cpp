#include "story/title_intro.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "host/host.h"
#include "platform/blit.h"
#include "platform/files.h"
#include "platform/frame.h"
#include "platform/mouse.h"
#include "platform/shell.h"

int32_t g_firstTitle = 1;

namespace {

constexpr RgbQuad Rgb(int r, int g, int b) {
    return RgbQuad{static_cast<uint8_t>(b * 17), static_cast<uint8_t>(g * 17), static_cast<uint8_t>(r * 17), 0};
}

}  // namespace

// Colour roles shared by the intro pictures: 1 the upper sky, 4 and 5 the
// lower sky and nebulae, 6 and 7 clouds, 8 and 9 stars, 10 and 11 mountains,
// 12 the moon, 13 the comet of the title background, 15 white.
const RgbQuad g_introPalettes[INTRO_PALETTE_COUNT][16] = {
    {Rgb(0, 0, 0), Rgb(1, 1, 3), Rgb(0, 0, 0), Rgb(0, 0, 0), Rgb(2, 1, 5), Rgb(4, 2, 7), Rgb(2, 2, 5), Rgb(4, 4, 8),
     Rgb(5, 5, 8), Rgb(10, 10, 13), Rgb(1, 1, 2), Rgb(2, 2, 4), Rgb(12, 12, 10), Rgb(6, 4, 9), Rgb(0, 0, 0),
     Rgb(15, 15, 15)},
    {Rgb(0, 0, 0), Rgb(2, 1, 4), Rgb(0, 0, 0), Rgb(0, 0, 0), Rgb(4, 1, 6), Rgb(8, 3, 8), Rgb(7, 4, 8), Rgb(12, 8, 11),
     Rgb(8, 6, 10), Rgb(13, 12, 14), Rgb(2, 1, 3), Rgb(4, 2, 5), Rgb(15, 13, 10), Rgb(12, 6, 6), Rgb(0, 0, 0),
     Rgb(15, 15, 15)},
    {Rgb(0, 0, 0), Rgb(2, 2, 6), Rgb(0, 0, 0), Rgb(0, 0, 0), Rgb(3, 3, 8), Rgb(7, 4, 9), Rgb(4, 4, 7), Rgb(13, 11, 12),
     Rgb(7, 8, 12), Rgb(15, 15, 15), Rgb(2, 2, 3), Rgb(3, 3, 6), Rgb(15, 15, 12), Rgb(15, 11, 4), Rgb(0, 0, 0),
     Rgb(15, 15, 15)},
    // A pale flash between the intro and the title.
    {Rgb(4, 4, 6), Rgb(11, 11, 14), Rgb(4, 4, 6), Rgb(4, 4, 6), Rgb(12, 12, 15), Rgb(13, 12, 15), Rgb(12, 12, 14),
     Rgb(15, 14, 15), Rgb(13, 14, 15), Rgb(15, 15, 15), Rgb(10, 10, 12), Rgb(11, 11, 13), Rgb(15, 15, 15),
     Rgb(15, 14, 12), Rgb(4, 4, 6), Rgb(15, 15, 15)},
};

namespace {

constexpr const char* LOGO_PICTURE = "a:kvo.gem";
constexpr const char* INTRO_BACK_PICTURE = "a:op00_e2.gem";   // kept in the back image
constexpr const char* INTRO_LAYER_PICTURE = "a:op00_b2.gem";  // kept in the work image
constexpr const char* TITLE_BACKGROUND = "a:op00_c.gem";
constexpr const char* TITLE_OVERLAY = "a:op00_d.gem";

constexpr int INTRO_ROWS = 400;  // the rows the intro's layers loop over
constexpr int ROW_BYTES = SCREEN_WIDTH;
constexpr uint8_t LAYER_CLEAR = 3;    // transparent in the upper intro layer
constexpr uint8_t OVERLAY_CLEAR = 2;  // transparent in the title overlay
constexpr uint8_t COMET_COLOUR = 13;  // gone from the finished title...
constexpr uint8_t SKY_COLOUR = 1;     // ...into the sky around it

constexpr int LOGO_HOLD_FRAMES = 40;
constexpr int TITLE_HOLD_FRAMES = 240;
constexpr int BACK_SCROLL_ROWS = 2;
constexpr int LAYER_SCROLL_ROWS = 8;
constexpr int STEPS_EVERY = 4;  // frames per intro fade step
constexpr int FADE_STEP_COUNT = 5;
constexpr int FRAME_UNIT_MS = 16;
constexpr int FRAME_UNITS = 2;  // each animation frame lasts two timer periods
constexpr int PAUSE_BEFORE_TITLE = 100;
constexpr int TITLE_FADE_WAIT = 4;
constexpr int INTRO_TITLE_FADE_WAIT = 8;
constexpr int RAMP_SERIES = 3;  // black to the first intro palette, then on to the third

// The 16 colours the title fades in to (the overlay's own).
RgbQuad g_titleColours[16];

uint8_t* Pixels(uint8_t* image) { return image + SCREEN_PIXEL_OFFSET; }
RgbQuad* Colours(uint8_t* image) { return reinterpret_cast<RgbQuad*>(ScreenColours(image)); }

// Draws the picture at the top left and frees it.
void DrawTitlePicture(const char* name) {
    PackedDib* picture = LoadPicture(name);
    if (picture) BlitDib(0, 0, picture);
    std::free(picture);
}

// A left or a right click since the last look; both are taken.
bool ClickCame() {
    int x, y;
    const int left = PollMouseClick(0, &x, &y);
    const int right = PollMouseClick(1, &x, &y);
    return left != 0 || right != 0;
}

void CopyPixels(uint8_t* to, uint8_t* from) { std::memcpy(Pixels(to), Pixels(from), SCREEN_PIXELS_SIZE); }

void ReplaceColour(uint8_t* image, uint8_t from, uint8_t to) {
    uint8_t* p = Pixels(image);
    std::replace(p, p + SCREEN_PIXELS_SIZE, from, to);
}

// The top INTRO_ROWS rows of an image (bottom-up, so the last rows in memory).
uint8_t* IntroRows(uint8_t* image) {
    return Pixels(image) + static_cast<size_t>(SCREEN_HEIGHT - INTRO_ROWS) * ROW_BYTES;
}

// Row y takes row y + rows; the rows leaving at the top come back at the bottom.
void ScrollLoop(uint8_t* image, int rows) {
    uint8_t* first = IntroRows(image);
    uint8_t* last = first + static_cast<size_t>(INTRO_ROWS) * ROW_BYTES;
    std::rotate(first, last - static_cast<size_t>(rows) * ROW_BYTES, last);
}

// Row y takes row y + rows; `fill` enters at the bottom.
void SlideUp(uint8_t* image, int rows, uint8_t fill) {
    uint8_t* first = IntroRows(image);
    const size_t moved = static_cast<size_t>(INTRO_ROWS - rows) * ROW_BYTES;
    std::memmove(first + static_cast<size_t>(rows) * ROW_BYTES, first, moved);
    std::memset(first, fill, static_cast<size_t>(rows) * ROW_BYTES);
}

enum class Dither { EveryThird, Odd, Full };

bool DitherHolds(Dither dither, int x, int y) {
    switch (dither) {
        case Dither::EveryThird: return x % 3 == 0 && y % 3 == 0;
        case Dither::Odd: return (x + y) % 2 == 1;
        case Dither::Full: break;
    }
    return true;
}

// Lays the pixels of `from` that are not `clear` over the front image, in
// the top `rows` rows where the dither lets them through.
void LayOver(uint8_t* from, uint8_t clear, int rows, Dither dither) {
    for (int y = 0; y < rows; ++y) {
        const uint8_t* src = ScreenPixel(from, 0, y);
        uint8_t* dst = ScreenPixel(g_frontScreen, 0, y);
        for (int x = 0; x < SCREEN_WIDTH; ++x)
            if (src[x] != clear && DitherHolds(dither, x, y)) dst[x] = src[x];
    }
}

// Every STEPS_EVERY frames the next prepared fade step, into the scene colours.
void FadeStepAt(int frame) {
    if (frame % STEPS_EVERY != 0 || frame / STEPS_EVERY >= FADE_STEP_COUNT) return;
    std::memcpy(Colours(g_frontScreen), g_fadeSteps[frame / STEPS_EVERY], sizeof g_fadeSteps[0]);
}

// One animation frame: false, with nothing drawn, when a click came first;
// then the frame's drawing and a wait that keeps the pace whatever the
// drawing cost.
template <typename Draw>
bool TimedFrame(Draw draw) {
    const uint32_t start = host::GetTickCount();
    if (ClickCame()) return false;
    draw();
    const int took = static_cast<int>((host::GetTickCount() - start) / FRAME_UNIT_MS);
    ShowFrameAndWait(std::max(FRAME_UNITS - took, 1));
    return true;
}

Palette16 ToPalette16(const RgbQuad colours[16]) {
    Palette16 pal;
    for (int i = 0; i < 16; ++i) {
        pal.bgr[i][0] = static_cast<uint8_t>(colours[i].blue / 17);
        pal.bgr[i][1] = static_cast<uint8_t>(colours[i].green / 17);
        pal.bgr[i][2] = static_cast<uint8_t>(colours[i].red / 17);
    }
    return pal;
}

// The title background in the front and the back image; in the back the
// comet gives way to the sky.
void DrawTitleBackground() {
    DrawTitlePicture(TITLE_BACKGROUND);
    CopyPixels(g_backScreen, g_frontScreen);
    ReplaceColour(g_backScreen, COMET_COLOUR, SKY_COLOUR);
}

// The overlay over the back image's background, with the overlay's colours
// as the scene palette (still black on the screen).
void OverlayTitle() {
    Palette16 pal = {};
    std::memset(g_titleColours, 0, sizeof g_titleColours);
    PackedDib* overlay = LoadPicture(TITLE_OVERLAY);
    if (overlay) {
        BlitDib(0, 0, overlay);
        ExtractPalette16(overlay, &pal);
        const uint32_t count = std::min<uint32_t>(overlay->ColourCount(), 16);
        std::memcpy(g_titleColours, overlay->Colours(), 4 * count);
        std::free(overlay);
    }
    SetScenePalette(&pal, nullptr);
    CopyPixels(g_workScreen, g_frontScreen);
    CopyPixels(g_frontScreen, g_backScreen);
    LayOver(g_workScreen, OVERLAY_CLEAR, SCREEN_HEIGHT, Dither::Full);
}

// The title's colours in five steps by hand; true when a click cut it short
// (looked for only when `clicks` is set).
bool FadeInTitle(int wait, bool clicks) {
    PrepareFadeFromDibColours(g_titleColours, 4);
    for (const auto& step : g_fadeSteps) {
        if (clicks && ClickCame()) return true;
        std::memcpy(Colours(g_frontScreen), step, sizeof step);
        ShowFrameAndWait(wait);
    }
    return false;
}

// The logo faded in and held; true when a click ended the hold.
bool ShowLogo() {
    PackedDib* logo = LoadPicture(LOGO_PICTURE);
    Palette16 pal = {};
    if (logo) {
        BlitDib(0, 0, logo);
        ExtractPalette16(logo, &pal);
        std::free(logo);
    }
    SetScenePalette(&pal, nullptr);
    FadeToPalette(&pal, 4);
    for (int frame = 0; frame < LOGO_HOLD_FRAMES; ++frame) {
        if (ClickCame()) return true;
        ShowFrameAndWait(1);
    }
    return false;
}

// Ramps through the colours the intro fades between, so that the display's
// palette holds them: one series per fade, one ramp per colour (colour 0 is
// black throughout and needs none), from entry 0 on.
void BuildIntroRamps() {
    static const RgbQuad black[16] = {};
    int entry = 0;
    for (int series = 0; series < RAMP_SERIES; ++series) {
        const RgbQuad* from = series == 0 ? black : g_introPalettes[series - 1];
        for (int c = 1; c < 16; ++c, entry += 5) BuildPaletteRamp(from[c], g_introPalettes[series][c], entry);
    }
}

// The two looping layers; false when a click cut them short.
bool RunScrollingLayers() {
    DrawTitlePicture(INTRO_BACK_PICTURE);
    CopyPixels(g_backScreen, g_frontScreen);
    DrawTitlePicture(INTRO_LAYER_PICTURE);
    CopyPixels(g_workScreen, g_frontScreen);
    CopyPixels(g_frontScreen, g_backScreen);

    auto scrollBack = [] {
        ScrollLoop(g_backScreen, BACK_SCROLL_ROWS);
        CopyPixels(g_frontScreen, g_backScreen);
    };
    PrepareFadeFromDibColours(g_introPalettes[0], 8);
    for (int f = 0; f < 20; ++f)
        if (!TimedFrame([&] {
                scrollBack();
                FadeStepAt(f);
            }))
            return false;
    for (int f = 0; f < 19; ++f)
        if (!TimedFrame([&] {
                scrollBack();
                ScrollLoop(g_workScreen, LAYER_SCROLL_ROWS);
                LayOver(g_workScreen, LAYER_CLEAR, INTRO_ROWS,
                        f < 2 ? Dither::EveryThird : f < 4 ? Dither::Odd : Dither::Full);
            }))
            return false;
    PrepareFadeFromDibColours(g_introPalettes[1], 8);
    for (int f = 0; f < 20; ++f)
        if (!TimedFrame([&] {
                scrollBack();
                ScrollLoop(g_workScreen, LAYER_SCROLL_ROWS);
                LayOver(g_workScreen, LAYER_CLEAR, INTRO_ROWS, Dither::Full);
                FadeStepAt(f);
            }))
            return false;
    return true;
}

// The upper layer slides off the title background; false on a click.
bool RunLayerSlideOff() {
    DrawTitlePicture(TITLE_BACKGROUND);
    CopyPixels(g_backScreen, g_frontScreen);
    LayOver(g_workScreen, LAYER_CLEAR, INTRO_ROWS, Dither::Full);
    PrepareFadeFromDibColours(g_introPalettes[2], 2);
    for (int f = 0; f < 40; ++f)
        if (!TimedFrame([&] {
                SlideUp(g_workScreen, LAYER_SCROLL_ROWS, LAYER_CLEAR);
                CopyPixels(g_frontScreen, g_backScreen);
                LayOver(g_workScreen, LAYER_CLEAR, INTRO_ROWS, f < 10 ? Dither::Full : Dither::Odd);
                FadeStepAt(f);
            }))
            return false;
    return true;
}

}  // namespace

void BuildPaletteRamp(const RgbQuad& source, const RgbQuad& target, int first) {
    RgbQuad* out = Colours(g_frontScreen) + first;
    RgbQuad w = source;
    for (int s = 0; s < 4; ++s) {
        const int p = g_fadeCurve[4 * s];
        w.blue = static_cast<uint8_t>(w.blue + (target.blue - w.blue) * p / 100);
        w.green = static_cast<uint8_t>(w.green + (target.green - w.green) * p / 100);
        w.red = static_cast<uint8_t>(w.red + (target.red - w.red) * p / 100);
        out[s] = w;
    }
    out[4] = target;
}

int ShowTitleScreen() {
    g_blinkColourOn = 0;
    int result = TITLE_CUT_SHORT;
    if (g_firstTitle) {
        g_firstTitle = 0;
        result = RunLogoAndTitleIntro();
        if (result != TITLE_CUT_SHORT) return result;
    }
    FadeToBlack(4);
    DrawTitleBackground();
    OverlayTitle();
    FadeInTitle(TITLE_FADE_WAIT, false);
    return result;
}

int RunLogoAndTitleIntro() {
    const bool cutShort = ShowLogo();
    FadeToBlack(2);
    ClearScreens();
    BuildIntroRamps();
    std::memcpy(Colours(g_backScreen), Colours(g_frontScreen), 256 * sizeof(RgbQuad));
    g_gdiPalette = 0;  // the display takes the ramps into its palette
    ShowFrameAndWait(1);
    SetPalette16(&g_blackPalette);
    if (cutShort) return TITLE_CUT_SHORT;

    if (!RunScrollingLayers() || !RunLayerSlideOff()) return TITLE_CUT_SHORT;
    CopyPixels(g_frontScreen, g_backScreen);
    ShowFrameAndWait(PAUSE_BEFORE_TITLE);

    ReplaceColour(g_backScreen, COMET_COLOUR, SKY_COLOUR);
    const Palette16 flash = ToPalette16(g_introPalettes[3]);
    FadeToPalette(&flash, 0);
    OverlayTitle();
    if (FadeInTitle(INTRO_TITLE_FADE_WAIT, true)) return TITLE_CUT_SHORT;
    if (!(g_debugFlags & DEBUG_FLAG_TRACE))
        for (int frame = 0; frame < TITLE_HOLD_FRAMES; ++frame) {
            if (ClickCame()) return TITLE_CLICKED;
            ShowFrameAndWait(1);
        }
    FadeToBlack(4);
    return TITLE_TIMED_OUT;
}
