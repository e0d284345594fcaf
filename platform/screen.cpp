/*
 * Keeps the colour tables of the screen images and prepares the fades between 16-colour scenes.
 * SetScenePalette lays out a whole table with the live colours black; a fade or SetPalette16 then
 * brings the scene up. The fade functions meet in SetUpFade, which works out five steps from the
 * front image's live colours to the target and may mark the fade as running. The steps are shown
 * by the painting side, and WaitForFade presents frames until g_fadeBusy is cleared. g_fadeTarget
 * is shared scratch space, overwritten by nearly each of these calls.
 */
#include "platform/screen.h"

#include <cstring>

#include "platform/files.h"
#include "platform/frame.h"
#include "platform/shell.h"

uint8_t* g_backScreen = nullptr;
uint8_t* g_frontScreen = nullptr;
uint8_t* g_workScreen = nullptr;

// The target wherever a function takes null for the current scene.
Palette16 g_scenePalette = {};
Palette16 g_scenePaletteBackup = {};
Palette16 g_lastScenePalette = {};
Palette16 g_lastSceneTint = {};
const Palette16 g_blackPalette = {};
RgbQuad g_fadeTarget[16] = {};
RgbQuad g_fadeSteps[5][16] = {};
int32_t g_gdiPalette = 0;

// ComputeFadeSteps reads entries 0, 4, 8 and 12 only: 0, 44, 66 and 80 percent.
const int32_t g_fadeCurve[20] = {0, 16, 27, 37, 44, 51, 56, 61, 66, 70, 74, 77, 80, 83, 86, 88, 91, 93, 95, 98};

// Stored blue, green, red.
const RgbQuad g_blinkColours[6] = {
    {255, 187, 136, 0}, {251, 151, 114, 0}, {246, 111, 89, 0},
    {243, 87, 74, 0},   {240, 64, 59, 0},   {238, 51, 51, 0},
};

const RgbQuad g_fixedColours[16] = {
    {0, 0, 255, 0},     {187, 221, 255, 0}, {102, 153, 255, 0}, {51, 51, 255, 0},
    {17, 68, 255, 0},   {0, 136, 255, 0},   {68, 187, 255, 0},  {102, 187, 255, 0},
    {51, 102, 255, 0},  {0, 187, 255, 0},   {85, 85, 255, 0},   {136, 204, 255, 0},
    {102, 119, 255, 0}, {170, 187, 255, 0}, {119, 153, 255, 0}, {255, 255, 255, 0},
};

namespace {

constexpr int DEFAULT_PALETTE_HANDLE = 1;  // the stock palette
constexpr int BUILT_PALETTE_HANDLE = 2;

RgbQuad* Colours(uint8_t* image) { return reinterpret_cast<RgbQuad*>(ScreenColours(image)); }

// Signed arithmetic is needed because the difference may be negative. Division cuts towards zero,
// so for 0 to 100 percent the target is never overshot: 255 towards 0 at 44 percent moves by -112
// to 143.
uint8_t MoveChannel(uint8_t from, uint8_t to, int percent) {
    int delta = static_cast<int>(to) - static_cast<int>(from);
    return static_cast<uint8_t>(from + delta * percent / 100);
}

// Waits for the running fade. Before anything has been presented no paint
// can end it, so then a single frame is all there is to wait.
void WaitForFade() {
    while (g_fadeBusy) {
        ShowFrameAndWait(1);
        if (g_presentState == 0) g_fadeBusy = 0;
    }
}

int SetUpFade(const Palette16* pal, int speed, bool start) {
    // Speed 0 means no fade: the colours are written now, so the comparison below finds them equal
    // and the result is 1.
    if (speed == 0) SetPalette16(pal);
    g_fadeSpeed = speed;
    ExpandPalette16(pal ? pal : &g_scenePalette, g_fadeTarget);
    RgbQuad* scene = Colours(g_frontScreen) + PAL_SCENE;
    // All four bytes count, so the reserved byte has to be 0 in the table as well.
    if (std::memcmp(g_fadeTarget, scene, sizeof g_fadeTarget) == 0) return 1;
    ComputeFadeSteps(scene, g_fadeTarget, g_fadeSteps);
    // Without start, the steps stay ready but g_presentState and g_fadeBusy are left alone.
    if (start) {
        g_presentState = PRESENT_FADING;
        g_fadeBusy = 1;
        host::InvalidateRect(g_hwndActive);
    }
    return 0;
}

}  // namespace

void ExpandPalette16(const Palette16* pal, RgbQuad out[16]) {
    for (int i = 0; i < 16; ++i) {
        // Spreads 0..15 over 0..255: 8 becomes 136 and 15 becomes 255. A value above 15 would wrap
        // in the byte.
        out[i].blue = static_cast<uint8_t>(pal->bgr[i][0] * 17);
        out[i].green = static_cast<uint8_t>(pal->bgr[i][1] * 17);
        out[i].red = static_cast<uint8_t>(pal->bgr[i][2] * 17);
        out[i].reserved = 0;
    }
}

void ComputeFadeSteps(const RgbQuad current[16], const RgbQuad target[16], RgbQuad out[5][16]) {
    // Copies first: callers pass parts of one colour table.
    RgbQuad work[16], goal[16];
    std::memcpy(work, current, sizeof work);
    std::memcpy(goal, target, sizeof goal);
    for (int s = 0; s < 4; ++s) {
        // The percentages build on the previous step, not on the start: 255 towards 0 gives 255,
        // 143, 49, 10, and then the exact goal.
        int percent = g_fadeCurve[4 * s];
        for (int i = 0; i < 16; ++i) {
            work[i].blue = MoveChannel(work[i].blue, goal[i].blue, percent);
            work[i].green = MoveChannel(work[i].green, goal[i].green, percent);
            work[i].red = MoveChannel(work[i].red, goal[i].red, percent);
        }
        std::memcpy(out[s], work, sizeof work);
    }
    std::memcpy(out[4], goal, sizeof goal);
}

void SetScenePalette(const Palette16* pal, const Palette16* tint) {
    // The copy lets pal point at one of the globals assigned below.
    Palette16 scene = *pal;
    g_scenePaletteBackup = scene;
    g_lastScenePalette = scene;
    g_lastSceneTint = tint ? *tint : Palette16{};
    g_scenePalette = scene;

    RgbQuad* table = Colours(g_frontScreen);
    std::memset(table, 0, 256 * sizeof(RgbQuad));
    ExpandPalette16(&scene, g_fadeTarget);
    // The live colours were just cleared, so they serve as the black target. Row 0 keeps the full
    // scene colours; colour 3 of row 2 is entry 16 + 32 + 3 = 51.
    ComputeFadeSteps(g_fadeTarget, table + PAL_SCENE, reinterpret_cast<RgbQuad(*)[16]>(table + PAL_DARK));
    if (tint) {
        ExpandPalette16(tint, g_fadeTarget);
        // Starts from row 0 of the dark block, the only place in the table where the undimmed
        // scene colours stand.
        ComputeFadeSteps(table + PAL_DARK, g_fadeTarget, reinterpret_cast<RgbQuad(*)[16]>(table + PAL_TINT));
    }
    std::memcpy(table + PAL_BLINK, g_blinkColours, sizeof g_blinkColours);
    std::memcpy(table + PAL_FIXED, g_fixedColours, sizeof g_fixedColours);
    std::memcpy(Colours(g_backScreen), table, 256 * sizeof(RgbQuad));

    g_gdiPalette = 0;
    host::InvalidateRect(g_hwndActive);
    ShowFrameAndWait(1);
}

void SetPalette16(const Palette16* pal) {
    ExpandPalette16(pal ? pal : &g_scenePalette, g_fadeTarget);
    std::memcpy(Colours(g_frontScreen) + PAL_SCENE, g_fadeTarget, sizeof g_fadeTarget);
    // RestoreBackground copies the back image's table over the front, so a stale table there would
    // bring the old colours back.
    std::memcpy(Colours(g_backScreen) + PAL_SCENE, g_fadeTarget, sizeof g_fadeTarget);
    host::InvalidateRect(g_hwndActive);
}

int StartPaletteFade(const Palette16* pal, int speed) { return SetUpFade(pal, speed, true); }

int PreparePaletteFade(const Palette16* pal, int speed) { return SetUpFade(pal, speed, false); }

int PrepareFadeFromDibColours(const RgbQuad colours[16], int speed) {
    Palette16 pal;
    for (int i = 0; i < 16; ++i) {
        // The reverse of ExpandPalette16, rounding down: 136 gives 8 and 200 gives 11.
        pal.bgr[i][0] = static_cast<uint8_t>(colours[i].blue / 17);
        pal.bgr[i][1] = static_cast<uint8_t>(colours[i].green / 17);
        pal.bgr[i][2] = static_cast<uint8_t>(colours[i].red / 17);
    }
    return PreparePaletteFade(&pal, speed);
}

int StartPaletteFadeNoWait(const Palette16* pal, int speed) {
    g_fadeBusy = 1;
    return StartPaletteFade(pal ? pal : &g_blackPalette, speed);
}

void FadeToBlack(int speed) {
    // Set before the start, so that WaitForFade presents at least one frame even if the colours
    // already match.
    g_fadeBusy = 1;
    StartPaletteFade(&g_blackPalette, speed);
    WaitForFade();
}

void FadeToPalette(const Palette16* pal, int speed) {
    if (!pal) {
        FadeToBlack(speed);
        pal = &g_scenePalette;
    }
    g_fadeBusy = 1;
    StartPaletteFade(pal, speed);
    WaitForFade();
}

void ExtractPalette16(const PackedDib* dib, Palette16* out) {
    if (!dib) return;
    const uint8_t* colours = dib->Colours();
    uint32_t count = dib->ColourCount();
    for (uint32_t i = 0; i < 16; ++i) {
        // A picture with fewer colours gives black for the rest.
        const uint8_t* c = i < count ? colours + 4 * i : nullptr;
        // The mask equals a division by 17 only where both hex digits agree: 0x88 gives 8, but
        // 0x80 gives 0.
        out->bgr[i][0] = c ? c[0] & 0x0F : 0;
        out->bgr[i][1] = c ? c[1] & 0x0F : 0;
        out->bgr[i][2] = c ? c[2] & 0x0F : 0;
    }
}

int32_t CreateDibPalette(const uint8_t* header) {
    uint32_t clrUsed;
    std::memcpy(&clrUsed, header + 32, sizeof clrUsed);  // biClrUsed
    return clrUsed == 0 ? DEFAULT_PALETTE_HANDLE : BUILT_PALETTE_HANDLE;
}
