/*
 * Draws mixed single-byte and double-byte text into the front image with a bitmap font, and
 * answers small questions about strings and numbers for text building. DrawGameText walks a
 * string, takes colour codes out of it, fetches each glyph through GetFontGlyph and has DrawGlyph
 * paint it at the shared pen, which then moves right. The font is read on the first glyph request,
 * so callers need no set-up call. A table of Hangul syllables without a final consonant is worked
 * out at compile time, and EndsWithFinalConsonant searches it. Pixels go straight into
 * g_frontScreen, and nothing here asks a window to repaint.
 */
#include "platform/text.h"

#include <bit>
#include <cstring>
#include <string>

#include "host/files.h"
#include "platform/screen.h"
#include "platform/shell.h"

// Single-byte glyphs lie at code * 16, double-byte glyphs in rows of 96 at 32 bytes each. Static
// storage starts as zeros, so whatever the file does not fill shows as blank glyphs.
uint8_t g_fontData[FONT_DATA_SIZE];
// Set once loading has been tried, whether or not the file was found.
int32_t g_fontLoaded = 0;
// The pen is in pixels and outlives a call, so a later string can go on where the last one ended.
int32_t g_penX = 0;
int32_t g_penY = 0;
// Shared result of FormatNumber: a uint32_t needs at most 10 digits and the terminator.
char g_numberText[12];

namespace {

// Which Hangul syllables KS X 1001 holds. Unicode orders the 11172 syllables
// as (initial * 21 + medial) * 28 + final; entry initial * 21 + medial has bit
// `final` set when that syllable is one of the 2350 of KS X 1001 (taken from
// the code page 949 mapping). Three lines per initial consonant.
constexpr int SYLLABLE_BLOCKS = 19 * 21;
// Entry 3, for example, is 0x0000111: bits 0, 4 and 8 are set, so that initial and medial have
// three syllables here, with finals 0, 4 and 8. A changed bit shifts the code of every syllable
// after it.
constexpr uint32_t KS_SYLLABLE_FINALS[SYLLABLE_BLOCKS] = {
    0xEFF0793, 0x03B0113, 0x0280113, 0x0000111, 0xE7B0593, 0x03B0111, 0x23B0197,
    0x00A0111, 0x06B9593, 0x02B0513, 0x0320111, 0x02B0113, 0x00A0111, 0x06B8793,
    0x0300113, 0x0080001, 0x00B0113, 0x0000111, 0x02B0393, 0x0000001, 0x46B0593,
    0x23B0517, 0x03B0113, 0x0000103, 0x0000000, 0x03B0117, 0x0290013, 0x2180111,
    0x0000001, 0x0EB0153, 0x0300103, 0x0200003, 0x0230111, 0x0000001, 0x06B8113,
    0x0300101, 0x0130113, 0x0030111, 0x0000001, 0x22B8553, 0x0000000, 0x02B0113,
    0xAFB0797, 0x03B0113, 0x0210113, 0x0000000, 0x83B0D1B, 0x03B0113, 0x1330113,
    0x0000011, 0xC2B0513, 0x0100111, 0x0000000, 0x00B0111, 0x02A0113, 0x02B0193,
    0x0100001, 0x0000001, 0x0030111, 0x0230103, 0x46B0713, 0x0000111, 0x42B0513,
    0x8FB8F97, 0x03B0113, 0x0000001, 0x0000000, 0x4AB0D97, 0x03B0113, 0x0300111,
    0x0000011, 0x2AB1593, 0x0000111, 0x0100001, 0x00B0111, 0x0000001, 0x02B0113,
    0x0100001, 0x0200001, 0x02A0111, 0x0210111, 0x02B0593, 0x0000001, 0x07B0193,
    0x83B0113, 0x03B0113, 0x0000000, 0x0000000, 0x83B0D13, 0x03B0113, 0x0100001,
    0x0000000, 0x0200113, 0x0000101, 0x0000001, 0x0000011, 0x0000000, 0x0218113,
    0x0000000, 0x0000001, 0x0230111, 0x0000000, 0x00B0193, 0x0030111, 0x02B0111,
    0xC7B0113, 0x03B0113, 0x0280013, 0x0000000, 0x83B0113, 0x02B0113, 0x03B0113,
    0x00A0011, 0x02B0113, 0x0200011, 0x0100000, 0x02B0111, 0x02A0111, 0x02B0113,
    0x0100001, 0x0000001, 0x0290113, 0x02B0113, 0x66B0113, 0x0000000, 0x02B0113,
    0xA6B07D3, 0x07B0113, 0x0200103, 0x0000000, 0x86B0513, 0x03B0113, 0x0B80113,
    0x0000001, 0x02B051B, 0x0300011, 0x0000000, 0x02A0111, 0x00A0111, 0xA2B0797,
    0x00A0111, 0x0000001, 0x0000111, 0x0090111, 0x0090111, 0x0000000, 0x2BB0593,
    0x22B0F9F, 0x23B0113, 0x0020013, 0x0000000, 0x06B0593, 0x03B0193, 0x23A0113,
    0x0000011, 0x02B0117, 0x0100011, 0x0100001, 0x0030113, 0x0000011, 0x62B0793,
    0x0100101, 0x0000001, 0x0200113, 0x0290111, 0x00B0113, 0x0000000, 0x0EB0513,
    0x83B0513, 0x03B0113, 0x0010003, 0x0000000, 0x0390193, 0x0200001, 0x03B0003,
    0x0000000, 0x0230113, 0x0000000, 0x0000000, 0x0000001, 0x0200001, 0x0290113,
    0x0000000, 0x0000000, 0x0000000, 0x0200001, 0x0030111, 0x0000000, 0x02B0113,
    0x23B079B, 0x03B0113, 0x02B0113, 0x0210111, 0x43B0D9F, 0x03B0113, 0x03B0113,
    0x0200111, 0x22B0517, 0x0200113, 0x0190111, 0x00B0111, 0x02B0113, 0x6AB0193,
    0x0100001, 0x0210113, 0x02B0113, 0x0290103, 0x02B0313, 0x0000000, 0x42B8193,
    0x833011B, 0x0330113, 0x0200000, 0x0000000, 0x0330513, 0x0000111, 0x0000000,
    0x0000010, 0x0230593, 0x0100013, 0x0100001, 0x0030111, 0x0000001, 0x0230113,
    0x0100001, 0x0000001, 0x0000011, 0x0200000, 0x0038513, 0x0010111, 0x02B0113,
    0x63B8773, 0x03B0113, 0xA2B0913, 0x0020111, 0x57F07B3, 0x02B0113, 0xE3F0D17,
    0x01B0111, 0x0AB9713, 0x03B0113, 0x0290013, 0x02B0113, 0x02B0113, 0x02B0713,
    0x0330113, 0x0230113, 0x02B0113, 0x0AB0113, 0xFEB4113, 0x0090111, 0x47B8713,
    0x07B05D3, 0x03B0113, 0x0210153, 0x0000111, 0x06B0513, 0x02B0113, 0x0330111,
    0x0000001, 0x8EB0513, 0x02A0103, 0x0300001, 0x02B0111, 0x0200013, 0x02B0713,
    0x0100001, 0x0000001, 0x00B0113, 0x0010111, 0x02B0113, 0x0000000, 0x66B0593,
    0x03B0953, 0x03B0113, 0x0200011, 0x0000000, 0x03B0113, 0x0200001, 0x0100001,
    0x0000000, 0x0AB0113, 0x0100103, 0x0100001, 0x0030111, 0x0200000, 0x0230113,
    0x0300001, 0x0000000, 0x0000001, 0x0000001, 0x0290001, 0x0000000, 0x8630113,
    0x07B0153, 0x03B0113, 0x0210151, 0x0000000, 0x03B0113, 0x02B0113, 0x0100011,
    0x0200011, 0x02B0113, 0x0200111, 0x0000000, 0x02B0111, 0x0010001, 0x02B0113,
    0x0100001, 0x0000011, 0x02B0111, 0x0210111, 0x02B0113, 0x0000000, 0x02B0393,
    0x02B0113, 0x03B0113, 0x0200003, 0x0000000, 0x03B0193, 0x02B0113, 0x03B0111,
    0x0000001, 0x02B0113, 0x0210113, 0x0200001, 0x0000101, 0x0000001, 0x02B0113,
    0x0200111, 0x0200001, 0x02B0113, 0x0010111, 0x0230113, 0x0000000, 0x02B0113,
    0x03B0313, 0x03B0113, 0x0200001, 0x0000000, 0x03B0513, 0x02B0113, 0x0100011,
    0x0000011, 0x42B0113, 0x0000011, 0x0000001, 0x0280011, 0x0000001, 0x02B0113,
    0x0100001, 0x0000001, 0x0230113, 0x0210111, 0x00B0593, 0x0030111, 0x02B0113,
    0x23B0517, 0x03B0113, 0x0000003, 0x0000000, 0x03B0113, 0x02B0113, 0x0330111,
    0x00A0101, 0x02B0113, 0x0200001, 0x0000000, 0x0000011, 0x00A0111, 0x02B0593,
    0x0200001, 0x0000000, 0x0090111, 0x0290111, 0x00B0111, 0x0000000, 0x02B0113,
    0x02B2113, 0x03B0113, 0x0200001, 0x0000000, 0x02B0513, 0x02B0113, 0x03B0113,
    0x0020111, 0x22B2113, 0x0280113, 0x0280013, 0x02A0113, 0x00A0111, 0x0292113,
    0x0210111, 0x0200113, 0x02B0113, 0x0290113, 0x22B03D3, 0x0230111, 0x02B0113,
};
constexpr int KS_SYLLABLE_COUNT = 2350;

// KS X 1001 codes its syllables in Unicode order, 94 to a row from B0A1.
constexpr uint16_t KsSyllableCode(int rank) {
    // Rank 0 gives B0A1, rank 93 B0FE, rank 94 B1A1, and the last, rank 2349, is 24 * 94 + 93 and
    // gives C8FE.
    return static_cast<uint16_t>((0xB0 + rank / 94) << 8 | (0xA1 + rank % 94));
}

constexpr int CountKsSyllables() {
    int count = 0;
    for (uint32_t finals : KS_SYLLABLE_FINALS) count += std::popcount(finals);
    return count;
}
constexpr int CountOpenSyllables() {
    int count = 0;
    for (uint32_t finals : KS_SYLLABLE_FINALS) count += static_cast<int>(finals & 1);  // final 0: none
    return count;
}
// These two checks stop the build when the bit table and the counts disagree. The second also
// keeps BuildOpenSyllables within its array.
static_assert(CountKsSyllables() == KS_SYLLABLE_COUNT);
static_assert(CountOpenSyllables() == OPEN_SYLLABLE_COUNT);

// The syllables with final 0 (none), with their KS X 1001 codes.
constexpr std::array<uint16_t, OPEN_SYLLABLE_COUNT> BuildOpenSyllables() {
    std::array<uint16_t, OPEN_SYLLABLE_COUNT> table{};
    int rank = 0;
    int open = 0;
    // The rank must count every syllable present, not just the open ones, because codes are given
    // out to all of them in turn. The first entry has 18 bits set, so the second open syllable has
    // rank 18 and code B0B3.
    for (uint32_t finals : KS_SYLLABLE_FINALS) {
        for (int finalIndex = 0; finalIndex < 28; ++finalIndex) {
            if (((finals >> finalIndex) & 1) == 0) continue;
            if (finalIndex == 0) table[open++] = KsSyllableCode(rank);
            ++rank;
        }
    }
    return table;
}

}  // namespace

// Ascending by code, as the ranks rise; EndsWithFinalConsonant relies on that order to stop early.
constexpr std::array<uint16_t, OPEN_SYLLABLE_COUNT> g_openSyllables = BuildOpenSyllables();

namespace {

constexpr int SINGLE_GLYPH_SIZE = 16;
constexpr int DOUBLE_GLYPH_SIZE = 32;

// Reads "k.fnt" from the working directory, at most the font's size. A
// missing file leaves every glyph blank.
void LoadFont() {
    int file = host::OpenFile(std::string(g_workDir) + "/k.fnt", host::OF_READ);
    if (file != host::HFILE_ERROR) {
        host::ReadFile(file, g_fontData, FONT_DATA_SIZE);
        host::CloseFile(file);
    }
    // Set even after a failed open, so a missing font costs one attempt and not one per glyph.
    g_fontLoaded = 1;
}

// Offset of a double-byte glyph, or -1 when the font cannot hold it: a trail
// outside 0xA1..0xFE, or a glyph past the end of the font.
int32_t DoubleGlyphOffset(uint8_t lead, uint8_t trail) {
    if (trail < 0xA1 || trail > 0xFE) return -1;
    // Lead and trail each count from 0xA0 in rows of 96, so B0A1 is glyph 16 * 96 + 1 = 1537, at
    // byte 49184. The caller has already sent leads below 0xA1 to the single-byte glyphs, which
    // keeps the offset positive.
    int32_t offset = ((lead - 0xA0) * 96 + (trail - 0xA0)) * DOUBLE_GLYPH_SIZE;
    return offset + DOUBLE_GLYPH_SIZE <= FONT_DATA_SIZE ? offset : -1;
}

// Writes one front-image pixel. Positions are not clipped to the picture (a
// pixel left of column 0 lands at the end of the row below), but nothing is
// written outside the pixel block.
void PutTextPixel(int32_t x, int32_t y, uint8_t colour) {
    // The image is stored bottom row first, so y = SCREEN_HEIGHT - 1 starts at index 0. The sum is
    // made in 64 bits so that a far-off position cannot wrap back into range.
    int64_t index = static_cast<int64_t>(SCREEN_HEIGHT - 1 - y) * SCREEN_WIDTH + x;
    if (index < 0 || index >= static_cast<int64_t>(SCREEN_WIDTH) * SCREEN_HEIGHT) return;
    g_frontScreen[SCREEN_PIXEL_OFFSET + index] = colour;
}

bool GlyphInk(const uint8_t* glyph, int width, int row, int column) {
    // The highest bit is the leftmost pixel. A 16-wide glyph has two bytes a row, left half first:
    // row 3, column 9 is bit 6 of byte 7.
    uint8_t bits = width == 8 ? glyph[row] : glyph[row * 2 + column / 8];
    return (bits >> (7 - column % 8)) & 1;
}

// Outline pass, then glyph pass, at the pen: every inked pixel blackens its
// eight neighbours first, so a glyph's outline may cover the edge of the
// character before it.
void DrawGlyph(const uint8_t* glyph, int width, uint8_t colour) {
    // Two lines down from the pen, the 16 glyph lines cover 2 to 17 and the outline 1 to 18,
    // inside the 20-line text row.
    int32_t top = g_penY + 2;
    for (int row = 0; row < 16; ++row) {
        for (int column = 0; column < width; ++column) {
            if (!GlyphInk(glyph, width, row, column)) continue;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    if (dx != 0 || dy != 0) PutTextPixel(g_penX + column + dx, top + row + dy, 0);
                }
            }
        }
    }
    // This needs its own pass: in a single one, the outline of a later pixel would blacken ink
    // already coloured next to it.
    for (int row = 0; row < 16; ++row) {
        for (int column = 0; column < width; ++column) {
            if (GlyphInk(glyph, width, row, column)) PutTextPixel(g_penX + column, top + row, colour);
        }
    }
}

int HexDigitValue(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Writes 16 bytes to `out` for a lead below 0xA1, where `trail` is ignored, and 32 bytes
// otherwise, so the buffer must suit the lead. A double-byte glyph the font cannot hold comes back
// blank.
void GetFontGlyph(uint8_t lead, uint8_t trail, uint8_t* out) {
    if (!g_fontLoaded) LoadFont();
    if (lead < 0xA1) {
        std::memcpy(out, g_fontData + lead * SINGLE_GLYPH_SIZE, SINGLE_GLYPH_SIZE);
        return;
    }
    int32_t offset = DoubleGlyphOffset(lead, trail);
    if (offset < 0) {
        std::memset(out, 0, DOUBLE_GLYPH_SIZE);
    } else {
        std::memcpy(out, g_fontData + offset, DOUBLE_GLYPH_SIZE);
    }
}

// The column counts in 8-pixel cells, while y is a pixel line.
void SetTextPen(int32_t xCell, int32_t y) {
    g_penX = 8 * xCell;
    g_penY = y;
}

void DrawGameText(int32_t xCell, int32_t row, const char* text, int32_t colour) {
    if (xCell >= 0) SetTextPen(xCell, 20 * row);
    const uint8_t* p = reinterpret_cast<const uint8_t*>(text);
    uint8_t current = static_cast<uint8_t>(colour);
    uint8_t glyph[DOUBLE_GLYPH_SIZE];
    while (*p != 0) {
        if (p[0] == '/' && p[1] != '/') {
            // A lone slash at the end stops here, since stepping over two bytes would pass the
            // terminator.
            if (p[1] == 0) return;
            if (p[1] == '*') {
                current = static_cast<uint8_t>(colour);
            } else if (int value = HexDigitValue(p[1]); value >= 0) {
                current = static_cast<uint8_t>(value);
            }
            // An unknown code is dropped as well, and the colour stays as it was.
            p += 2;
            continue;
        }
        if (p[0] == '/') ++p;  // "//": the second slash is drawn
        if (p[0] < 0xA1) {
            GetFontGlyph(p[0], 0, glyph);
            DrawGlyph(glyph, 8, current);
            g_penX += 8;
            p += 1;
        } else {
            // A lead byte with no trail ends the text for the same reason: the step of two would
            // skip the terminator.
            if (p[1] == 0) return;
            GetFontGlyph(p[0], p[1], glyph);
            DrawGlyph(glyph, 16, current);
            g_penX += 16;
            p += 2;
        }
    }
}

// Looks at the last two bytes only. Text shorter than two bytes, or with either byte below 0xA0,
// such as an ASCII ending, gives 0.
int32_t EndsWithFinalConsonant(const char* text) {
    size_t length = std::strlen(text);
    if (length < 2) return 0;
    uint8_t lead = static_cast<uint8_t>(text[length - 2]);
    uint8_t trail = static_cast<uint8_t>(text[length - 1]);
    if (lead < 0xA0 || trail < 0xA0) return 0;
    uint16_t code = static_cast<uint16_t>(lead << 8 | trail);
    for (uint16_t open : g_openSyllables) {
        // Once the table's rows pass the lead byte, the code can no longer turn up. B0A1 is found
        // at once and gives 0; B0A2 is not in the table, so the first open syllable of row B1 ends
        // the search with 1.
        if ((open >> 8) > lead) return 1;
        if (open == code) return 0;
    }
    return 1;
}

// Width 0 fits the number exactly; a larger width pads with spaces on the left. The width must not
// be negative and must leave room in g_numberText for the terminator, so 11 is the most. The next
// call overwrites the returned text.
char* FormatNumber(uint32_t value, int32_t width) {
    if (width == 0) {
        width = 1;
        // One digit for each division by ten: 1234 leaves 123, 12 and 1, so the width becomes 4.
        for (uint32_t rest = value / 10; rest != 0; rest /= 10) ++width;
    } else {
        std::memset(g_numberText, ' ', static_cast<size_t>(width));
    }
    g_numberText[width] = 0;
    int32_t at = width;
    // Digits are filled in from the right, and the test comes last so that 0 still prints one
    // digit. Digits that do not fit are lost from the front: 1234 at width 3 gives "234".
    do {
        g_numberText[--at] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0 && at > 0);
    return g_numberText;
}

void SwapU16(int16_t* a, int16_t* b) {
    int16_t kept = *a;
    *a = *b;
    *b = kept;
}

// Does nothing, as DrawGlyph leaves no drawing pending.
void NoOpFlushText() {}
