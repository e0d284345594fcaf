// The three 8-bit screen images, scene palettes and fades.
#pragma once

#include <cstdint>

// A screen image: a 40-byte bitmap header, 256 colour entries (blue, green,
// red, 0) and 640 x 416 pixels, bottom row first.
constexpr int SCREEN_WIDTH = 640;
constexpr int SCREEN_HEIGHT = 416;
constexpr int SCREEN_HEADER_SIZE = 40;
constexpr int SCREEN_PIXEL_OFFSET = 0x428;
constexpr int SCREEN_IMAGE_SIZE = 0x41428;
constexpr int SCREEN_PIXELS_SIZE = 0x41000;

extern uint8_t* g_backScreen;
extern uint8_t* g_frontScreen;
extern uint8_t* g_workScreen;

// Pixel (x, y), y counted from the top.
inline uint8_t* ScreenPixel(uint8_t* image, int x, int y) {
    return image + SCREEN_PIXEL_OFFSET + (SCREEN_HEIGHT - 1 - y) * SCREEN_WIDTH + x;
}
inline uint8_t* ScreenColours(uint8_t* image) { return image + SCREEN_HEADER_SIZE; }

// One colour-table entry.
struct RgbQuad {
    uint8_t blue, green, red, reserved;
};

// 16 scene colours of three 4-bit channels, blue, green, red.
struct Palette16 {
    uint8_t bgr[16][3];
};

// Colour-table layout after SetScenePalette.
constexpr int PAL_SCENE = 0;      // 16 live scene colours
constexpr int PAL_DARK = 16;      // 5 x 16: the scene colours towards black
constexpr int PAL_TINT = 96;      // 5 x 16: towards the tint
constexpr int PAL_BLINK = 176;    // 6 blink colours
constexpr int PAL_FIXED = 182;    // 16 fixed colours
constexpr int PAL_BLINK_ENTRY = 14;

extern Palette16 g_scenePalette;
extern Palette16 g_scenePaletteBackup;
extern Palette16 g_lastScenePalette;
extern Palette16 g_lastSceneTint;
extern const Palette16 g_blackPalette;
extern RgbQuad g_fadeTarget[16];
extern RgbQuad g_fadeSteps[5][16];
extern const int32_t g_fadeCurve[20];
extern const RgbQuad g_blinkColours[6];
extern const RgbQuad g_fixedColours[16];

// The logical palette handle: 0 means the next paint builds it. It only
// tracks when the table was laid out anew; colours are shown exactly.
extern int32_t g_gdiPalette;

struct PackedDib;

// Stores the palette, lays out both images' colour tables with the scene
// colours black, and presents one frame. `tint` may be null.
void SetScenePalette(const Palette16* pal, const Palette16* tint);
// Sets the scene colours of both images at once; null means g_scenePalette.
void SetPalette16(const Palette16* pal);
// Starts a fade towards pal (null: g_scenePalette) at `speed` paints a step;
// 1 when the colours already equal the target and nothing was started.
int StartPaletteFade(const Palette16* pal, int speed);
// Computes the steps without starting the fade; the same result.
int PreparePaletteFade(const Palette16* pal, int speed);
int PrepareFadeFromDibColours(const RgbQuad colours[16], int speed);
// Like StartPaletteFade but null means black; returns at once.
int StartPaletteFadeNoWait(const Palette16* pal, int speed);
// The fades that wait until they are over.
void FadeToBlack(int speed);
// Null fades to black and then to g_scenePalette.
void FadeToPalette(const Palette16* pal, int speed);
void ComputeFadeSteps(const RgbQuad current[16], const RgbQuad target[16], RgbQuad out[5][16]);
// The low four bits of a picture's first 16 colours; nothing for null.
void ExtractPalette16(const PackedDib* dib, Palette16* out);
// A logical palette from a bitmap header and its colour table (never 0 here).
int32_t CreateDibPalette(const uint8_t* header);
// Palette16 entry -> colour-table entry (each channel times 17).
void ExpandPalette16(const Palette16* pal, RgbQuad out[16]);
