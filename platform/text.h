// The bitmap font "k.fnt", text drawing with inline colour codes, the text
// pen, the Korean particle test and the number formatter.
#pragma once

#include <array>
#include <cstdint>

// "k.fnt": byte c below 0xA1 has a 16-byte 8 x 16 glyph at c * 16; a lead
// byte L of 0xA1 or more with trail T has a 32-byte 16 x 16 glyph (rows of
// left byte, right byte) at ((L - 0xA0) * 96 + (T - 0xA0)) * 32. Most
// significant bit leftmost; a set bit is ink.
constexpr int FONT_DATA_SIZE = 0x20000;
constexpr int OPEN_SYLLABLE_COUNT = 349;

extern uint8_t g_fontData[FONT_DATA_SIZE];
extern int32_t g_fontLoaded;
extern int32_t g_penX;
extern int32_t g_penY;
inline constexpr int32_t g_screenCols = 80;  // 8-pixel text columns on a line
extern char g_numberText[12];
// The open (no final consonant) Hangul syllables of KS X 1001 as
// (lead << 8) | trail, ascending.
extern const std::array<uint16_t, OPEN_SYLLABLE_COUNT> g_openSyllables;

// Reads the font on first use. Copies 16 bytes for a lead byte below 0xA1
// (trail ignored), else 32 bytes; a code the font cannot hold is blank.
void GetFontGlyph(uint8_t lead, uint8_t trail, uint8_t* out);
// Pen = (8 * xCell, y pixels).
void SetTextPen(int32_t xCell, int32_t y);
// Draws code page 949 text into the front image at text column xCell and
// 20-pixel row, or at the pen when xCell is -1 (row ignored). Each character
// gets a black outline. "/" + hex digit selects colour 0..15, "/*" returns to
// `colour`, "//" draws "/", "/" + anything else is skipped. No clipping.
void DrawGameText(int32_t xCell, int32_t row, const char* text, int32_t colour);
// 1 when the text ends in a Hangul syllable with a final consonant or in
// another double-byte character; 0 after an open syllable or ASCII.
int32_t EndsWithFinalConsonant(const char* text);
// Decimal digits of value in g_numberText, right-aligned in a field of
// `width` (at most 11) padded with spaces; width 0: just the digits. A longer
// value keeps its last `width` digits.
char* FormatNumber(uint32_t value, int32_t width);
void SwapU16(int16_t* a, int16_t* b);
void NoOpFlushText();
