#include <gtest/gtest.h>
#include <iconv.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/screen.h"
#include "platform/shell.h"
#include "platform/text.h"
#include "tools/sample_data/sample_data.h"

namespace {

constexpr uint8_t BACKGROUND = 0x55;
using Pixels = std::map<std::pair<int, int>, uint8_t>;

// A front image filled with BACKGROUND and an all-blank font that counts as
// loaded, so glyphs come only from what a test puts in.
class TextTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearImage();
        std::memset(g_fontData, 0, sizeof g_fontData);
        g_fontLoaded = 1;
        g_penX = g_penY = 0;
    }
    void TearDown() override { g_frontScreen = nullptr; }

    void ClearImage() {
        image_.assign(SCREEN_IMAGE_SIZE, BACKGROUND);
        g_frontScreen = image_.data();
    }

    static uint8_t* Single(uint8_t c) { return g_fontData + c * 16; }
    static uint8_t* Double(uint8_t lead, uint8_t trail) {
        return g_fontData + ((lead - 0xA0) * 96 + (trail - 0xA0)) * 32;
    }
    uint8_t At(int x, int y) { return *ScreenPixel(image_.data(), x, y); }

    // Every pixel that is not BACKGROUND, keyed (x, y).
    Pixels Changed() {
        Pixels changed;
        for (int y = 0; y < SCREEN_HEIGHT; ++y) {
            for (int x = 0; x < SCREEN_WIDTH; ++x) {
                if (At(x, y) != BACKGROUND) changed[{x, y}] = At(x, y);
            }
        }
        return changed;
    }
    // Ink pixels in `colour` with their black eight-neighbour outline under them.
    static Pixels Outlined(const std::vector<std::pair<int, int>>& ink, uint8_t colour) {
        Pixels expected;
        for (auto [x, y] : ink) {
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) expected[{x + dx, y + dy}] = 0;
            }
        }
        for (auto p : ink) expected[p] = colour;
        return expected;
    }

    std::vector<uint8_t> image_;
};

TEST_F(TextTest, AsciiGlyphWithOutline) {
    Single('A')[0] = 0x01;  // column 7, row 0
    Single('A')[3] = 0x80;  // column 0, row 3
    DrawGameText(2, 3, "A", 7);
    // Pen (16, 60); the glyph starts two lines below the pen.
    EXPECT_EQ(Changed(), Outlined({{23, 62}, {16, 65}}, 7));
    EXPECT_EQ(g_penX, 24);
    EXPECT_EQ(g_penY, 60);
}

TEST_F(TextTest, HangulGlyphWithOutline) {
    Double(0xB0, 0xA1)[0] = 0x80;   // column 0, row 0
    Double(0xB0, 0xA1)[31] = 0x01;  // column 15, row 15
    DrawGameText(4, 2, "\xB0\xA1", 12);  // 가
    EXPECT_EQ(Changed(), Outlined({{32, 42}, {47, 57}}, 12));
    EXPECT_EQ(g_penX, 48);
    EXPECT_EQ(g_penY, 40);
}

TEST_F(TextTest, OutlinePassPrecedesGlyphPass) {
    Single('C')[0] = 0xC0;  // two touching pixels: neither outline covers the other
    Single('A')[0] = 0x01;  // right edge
    Single('B')[0] = 0x80;  // left edge: its outline falls on the A before it
    DrawGameText(1, 1, "CAB", 9);
    EXPECT_EQ(At(8, 22), 9);
    EXPECT_EQ(At(9, 22), 9);
    EXPECT_EQ(At(23, 22), 0);  // A's ink, blackened by B's outline
    EXPECT_EQ(At(24, 22), 9);
    EXPECT_EQ(At(22, 22), 0);
    EXPECT_EQ(At(25, 22), 0);
    EXPECT_EQ(g_penX, 32);
}

TEST_F(TextTest, MinusOneContinuesAtThePen) {
    Single('B')[0] = 0x80;
    DrawGameText(1, 1, "B", 3);
    DrawGameText(-1, 9, "B", 4);  // row ignored
    EXPECT_EQ(At(16, 22), 4);
    SetTextPen(5, 33);
    DrawGameText(-1, 0, "B", 5);
    EXPECT_EQ(At(40, 35), 5);
    EXPECT_EQ(g_penX, 48);
    EXPECT_EQ(g_penY, 33);
}

// Every glyph of the markup test inks column 3 of one row of its own, so a
// cell's ink row names the character and its colour the current colour.
TEST_F(TextTest, MarkupTable) {
    const std::map<char, int> rows = {{'A', 4}, {'B', 8}, {'/', 12}, {'e', 1}, {'g', 2}, {'*', 3}};
    for (auto [c, row] : rows) Single(static_cast<uint8_t>(c))[row] = 0x10;
    Double(0xB0, 0xA1)[2 * 6] = 0x10;
    struct Case {
        const char* text;
        std::vector<std::pair<char, int>> cells;  // character ('H' for 가) and colour
    };
    const Case cases[] = {
        {"A/eB", {{'A', 7}, {'B', 14}}},
        {"/eA/*B", {{'A', 14}, {'B', 7}}},
        {"/3A/fB/EA", {{'A', 3}, {'B', 15}, {'A', 14}}},
        {"A//B", {{'A', 7}, {'/', 7}, {'B', 7}}},
        {"///eA", {{'/', 7}, {'A', 14}}},
        {"/eA/gB", {{'A', 14}, {'B', 14}}},
        {"A/", {{'A', 7}}},
        {"/", {}},
        {"A\xB0", {{'A', 7}}},
        {"/1\xB0\xA1" "B", {{'H', 1}, {'B', 1}}},
    };
    for (const Case& c : cases) {
        ClearImage();
        DrawGameText(0, 10, c.text, 7);
        int x = 0;
        for (auto [expected, colour] : c.cells) {
            int width = expected == 'H' ? 16 : 8;
            int row = expected == 'H' ? 6 : rows.at(expected);
            EXPECT_EQ(At(x + 3, 202 + row), colour) << c.text << " at x " << x;
            EXPECT_EQ(At(x + 3, 202 + row - 1), 0) << c.text << " outline at x " << x;
            x += width;
        }
        EXPECT_EQ(g_penX, x) << c.text;
        EXPECT_EQ(Changed().size(), 9 * c.cells.size()) << c.text;
    }
}

TEST_F(TextTest, UnreachableGlyphsAreBlank) {
    std::memset(g_fontData, 0xFF, sizeof g_fontData);
    uint8_t glyph[32];
    const std::pair<uint8_t, uint8_t> blank[] = {{0xA1, 0x41}, {0xA1, 0x20}, {0xB0, 0xA0}, {0xB0, 0xFF},
                                                 {0xCA, 0xE0}, {0xFE, 0xFE}};
    for (auto [lead, trail] : blank) {
        std::memset(glyph, 0x77, sizeof glyph);
        GetFontGlyph(lead, trail, glyph);
        EXPECT_EQ(std::vector<uint8_t>(glyph, glyph + 32), std::vector<uint8_t>(32, 0)) << int(lead) << " " << int(trail);
    }
    GetFontGlyph(0xCA, 0xDF, glyph);  // the last glyph the font holds
    EXPECT_EQ(std::vector<uint8_t>(glyph, glyph + 32), std::vector<uint8_t>(32, 0xFF));
    DrawGameText(1, 1, "\xA1\x41\xCA\xE0", 7);  // both consumed as pairs, drawn blank
    EXPECT_TRUE(Changed().empty());
    EXPECT_EQ(g_penX, 40);
}

TEST_F(TextTest, NoClippingButNoWriteOutsideThePixels) {
    Single('B')[0] = 0x80;
    DrawGameText(0, 1, "B", 6);
    // Left of column 0 is the end of the memory row before: the line below.
    EXPECT_EQ(At(639, 22), 0);
    EXPECT_EQ(At(639, 23), 0);
    EXPECT_EQ(At(639, 24), 0);
    EXPECT_EQ(At(0, 22), 6);

    std::memset(g_fontData, 0xFF, sizeof g_fontData);
    DrawGameText(78, 20, "\xB0\xA1", 6);  // past the bottom right corner
    DrawGameText(78, -1, "AA", 6);        // above the top
    for (int i = 0; i < SCREEN_PIXEL_OFFSET; ++i) ASSERT_EQ(image_[i], BACKGROUND) << i;
}

TEST(OpenSyllables, AscendingFromB0A1ToC8F7) {
    ASSERT_EQ(g_openSyllables.size(), 349u);
    EXPECT_EQ(g_openSyllables.front(), 0xB0A1);  // 가
    EXPECT_EQ(g_openSyllables.back(), 0xC8F7);   // 히
    for (size_t i = 1; i < g_openSyllables.size(); ++i) EXPECT_LT(g_openSyllables[i - 1], g_openSyllables[i]);
    for (uint16_t known : {0xB3AA, 0xB4D9, 0xC0CC, 0xC7CF}) {  // 나 다 이 하
        EXPECT_TRUE(std::find(g_openSyllables.begin(), g_openSyllables.end(), known) != g_openSyllables.end()) << known;
    }
}

// The table against the system's code page 949 conversion: every KS X 1001
// syllable whose Unicode value has no final consonant, in code order.
TEST(OpenSyllables, MatchSystemCodePage949) {
    iconv_t cd = iconv_open("UTF-32LE", "CP949");
    if (cd == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no CP949 conversion";
    std::vector<uint16_t> expected;
    for (int lead = 0xB0; lead <= 0xC8; ++lead) {
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            uint32_t u = 0;
            char* inPtr = in;
            char* outPtr = reinterpret_cast<char*>(&u);
            size_t inLeft = 2, outLeft = 4;
            ASSERT_NE(iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft), static_cast<size_t>(-1));
            ASSERT_GE(u, 0xAC00u);
            if ((u - 0xAC00) % 28 == 0) expected.push_back(static_cast<uint16_t>(lead << 8 | trail));
        }
    }
    iconv_close(cd);
    EXPECT_EQ(std::vector<uint16_t>(g_openSyllables.begin(), g_openSyllables.end()), expected);
}

TEST(EndsWithFinalConsonant, Table) {
    const std::pair<const char*, int> cases[] = {
        {"", 0},
        {"A", 0},
        {"\xB0", 0},              // one byte
        {"AB", 0},
        {"\xB0\xA1", 0},          // 가: open
        {"\xB0\xA2", 1},          // 각: closed
        {"A\xB3\xAA", 0},         // A나
        {"\xB3\xAA\xB0\xA2", 1},  // 나각
        {"\xC0\xCC", 0},          // 이
        {"\xC8\xF7", 0},          // 히: the last open syllable
        {"\xC8\xFE", 1},          // 힝: the last syllable, closed
        {"\xC6\x52", 0},          // 힣: an extended code, trail below 0xA0
        {"\xB0\xA1" "A", 0},      // ends in ASCII
        {"\xA3\xBF", 1},          // full-width question mark
        {"\xCA\xA1", 1},          // a Hanja
    };
    for (auto [text, expected] : cases) EXPECT_EQ(EndsWithFinalConsonant(text), expected) << text;
}

TEST(FormatNumber, Table) {
    const struct {
        uint32_t value;
        int32_t width;
        const char* text;
    } cases[] = {
        {0, 3, "  0"},     {12345, 0, "12345"},  {123, 2, "23"},
        {0, 0, "0"},       {7, 1, "7"},          {100, 5, "  100"},
        {4294967295u, 0, "4294967295"},          {4294967295u, 11, " 4294967295"},
    };
    for (const auto& c : cases) {
        char* result = FormatNumber(c.value, c.width);
        EXPECT_EQ(result, g_numberText);
        EXPECT_STREQ(result, c.text) << c.value << " width " << c.width;
    }
}

// The sample font and the loader, from a game folder of our own making.
class SampleFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/veltrane-font-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        std::snprintf(g_workDir, sizeof g_workDir, "%s", dir_.c_str());
        std::memset(g_fontData, 0, sizeof g_fontData);
        g_fontLoaded = 0;
    }
    void TearDown() override {
        std::filesystem::remove_all(dir_);
        g_fontLoaded = 0;
    }
    static bool Blank(const uint8_t* glyph, int size) {
        for (int i = 0; i < size; ++i) {
            if (glyph[i] != 0) return false;
        }
        return true;
    }
    static std::vector<uint8_t> Glyph(uint8_t lead, uint8_t trail) {
        std::vector<uint8_t> glyph(32, 0);
        GetFontGlyph(lead, trail, glyph.data());
        return glyph;
    }

    std::string dir_;
};

TEST_F(SampleFontTest, MissingFontIsBlank) {
    EXPECT_TRUE(Blank(Glyph('A', 0).data(), 16));
    EXPECT_TRUE(Blank(Glyph(0xB0, 0xA1).data(), 32));
    EXPECT_EQ(g_fontLoaded, 1);
}

TEST_F(SampleFontTest, WriterCoversTheTextsGlyphs) {
    if (!std::filesystem::exists("/usr/share/unifont/unifont.hex")) GTEST_SKIP() << "no Unifont";
    ASSERT_TRUE(sample::WriteFontFile(dir_));
    EXPECT_EQ(std::filesystem::file_size(dir_ + "/k.fnt"), 131072u);

    EXPECT_FALSE(Blank(Glyph('A', 0).data(), 16));
    EXPECT_TRUE(Blank(Glyph(' ', 0).data(), 16));
    EXPECT_EQ(g_fontLoaded, 1);
    for (int c = 0x21; c <= 0x7E; ++c) EXPECT_FALSE(Blank(Glyph(static_cast<uint8_t>(c), 0).data(), 16)) << c;
    for (int lead = 0xB0; lead <= 0xC8; ++lead) {  // every Hangul syllable
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            ASSERT_FALSE(Blank(Glyph(static_cast<uint8_t>(lead), static_cast<uint8_t>(trail)).data(), 32))
                << std::hex << lead << trail;
        }
    }
    for (int trail = 0xA1; trail <= 0xFE; ++trail) {  // full-width forms
        EXPECT_FALSE(Blank(Glyph(0xA3, static_cast<uint8_t>(trail)).data(), 32)) << std::hex << trail;
    }
    // × … 「 『 』 ★ ↑ ↓, and the blank full-width space.
    for (int trail : {0xBF, 0xA6, 0xB8, 0xBA, 0xBB, 0xDA, 0xE8, 0xE9}) {
        EXPECT_FALSE(Blank(Glyph(0xA1, static_cast<uint8_t>(trail)).data(), 32)) << std::hex << trail;
    }
    EXPECT_TRUE(Blank(Glyph(0xA1, 0xA1).data(), 32));
    EXPECT_FALSE(Blank(Glyph(0xCA, 0xDF).data(), 32));  // the last Hanja the layout holds

    // Unifont's narrow "×" (row 7: 0x42) sits in the middle of its 16 x 16 cell.
    std::vector<uint8_t> times = Glyph(0xA1, 0xBF);
    EXPECT_EQ(times[14], 0x04);
    EXPECT_EQ(times[15], 0x20);
}

}  // namespace
