// The blitters on in-memory images, against hand-computed pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/blit.h"
#include "platform/files.h"
#include "platform/screen.h"
#include "platform/shell.h"
#include "tests/screen_fixture.h"
#include "tools/sample_data/sample_data.h"

namespace {

// Draws into in-memory screens and compares pixels with values worked out from small generated
// pictures. SetUp fills the front and work images with this value, so a pixel that still holds it
// was skipped or lies outside the drawing. This needs source pictures without the value, and those
// built by MakeDib here stay at 219 or below. Positions count in cells of 8 pixels across for
// pictures, chips and icons, but in single pixels for FillRect8 and FillRectChecker.
constexpr uint8_t UNTOUCHED = 0xEE;

// A picture of w x h with `colours` table entries (entry i = i, i, i) whose
// pixel (x, y) is value(x, y).
PackedDib* MakeDib(int w, int h, uint32_t colours, const std::function<uint8_t(int, int)>& value) {
    // Header, colour table and pixels share one block, as in a packed DIB. Rows get no padding, so
    // the width should be a multiple of 4, the row alignment of the format. The block comes from
    // calloc and has to be released with free, which Own arranges.
    size_t size = sizeof(BitmapInfoHeader) + 4 * colours + static_cast<size_t>(w) * h;
    auto* dib = static_cast<PackedDib*>(std::calloc(1, size));
    dib->header.biSize = 40;
    dib->header.biWidth = w;
    dib->header.biHeight = h;
    dib->header.biPlanes = 1;
    dib->header.biBitCount = 8;
    dib->header.biClrUsed = colours;
    // Three bytes of each entry are set and the fourth, reserved one keeps the 0 from calloc.
    for (uint32_t i = 0; i < colours; ++i) std::memset(dib->Colours() + 4 * i, static_cast<int>(i), 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) *dib->Pixel(x, y) = value(x, y);
    return dib;
}

// Returns a reference, so tests can also plant a pixel through it.
uint8_t& Front(int x, int y) { return *ScreenPixel(g_frontScreen, x, y); }
uint8_t& Work(int x, int y) { return *ScreenPixel(g_workScreen, x, y); }

// Holds the screen for the whole test and the pictures until TearDown. SetUp is also called inside
// tests to wipe the images between cases; it frees nothing, but it resets the colour key and chip
// style, so a test must set those after the call.
class BlitTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(g_frontScreen + SCREEN_PIXEL_OFFSET, UNTOUCHED, SCREEN_PIXELS_SIZE);
        std::memset(g_workScreen + SCREEN_PIXEL_OFFSET, UNTOUCHED, SCREEN_PIXELS_SIZE);
        // No drawing may depend on the reader's shared offset.
        g_dibPixelOffset = 0x123;
        g_altChipStyle = 0;
        g_colourKey = 0;
    }
    void TearDown() override {
        for (PackedDib* p : owned_) std::free(p);
        // The sheet pointers may refer to pictures just freed, so they are cleared before the next
        // test can draw with them.
        g_winChips = g_iconSheet = nullptr;
    }
    // Takes over the block and hands the same pointer back, so a picture can be registered where
    // it is created. A null pointer does no harm, since free accepts it.
    PackedDib* Own(PackedDib* p) {
        owned_.push_back(p);
        return p;
    }
    size_t CountFront(uint8_t value) {
        size_t n = 0;
        for (int i = 0; i < SCREEN_PIXELS_SIZE; ++i) n += g_frontScreen[SCREEN_PIXEL_OFFSET + i] == value;
        return n;
    }

    testscreen::BareScreen screen_;
    std::vector<PackedDib*> owned_;
};

TEST_F(BlitTest, ScreenAndPicturesAreBottomUp) {
    FillRect8(0, 0, 0, 0, 7);
    FillRect8(639, 415, 639, 415, 9);
    // The last stored row is the top line: pixel (0, 0) lies 415 rows of 640 bytes into the
    // pixels, while (639, 415) ends the first stored row.
    EXPECT_EQ(g_frontScreen[SCREEN_PIXEL_OFFSET + 415 * 640], 7);
    EXPECT_EQ(g_frontScreen[SCREEN_PIXEL_OFFSET + 639], 9);
    // A 16-colour picture: its pixels start right after its own table.
    PackedDib* p = Own(MakeDib(4, 2, 16, [](int x, int y) { return static_cast<uint8_t>(10 * y + x + 1); }));
    // With 16 entries the table takes 64 bytes after the 40 of the header, so this byte is the
    // first pixel of the bottom line. A blitter that assumed 256 entries would miss it.
    reinterpret_cast<uint8_t*>(p)[40 + 64] = 77;  // bottom row first: (0, 1)
    BlitDib(1, 3, p);
    EXPECT_EQ(Front(8, 3), 1);
    EXPECT_EQ(Front(11, 3), 4);
    EXPECT_EQ(Front(8, 4), 77);
    EXPECT_EQ(Front(12, 3), UNTOUCHED);
}

TEST_F(BlitTest, FillRectBoundsAreInclusive) {
    struct Case {
        int x0, y0, x1, y1;
        size_t pixels;
    } cases[] = {{5, 5, 5, 5, 1}, {5, 5, 4, 5, 0}, {5, 5, 5, 4, 0}, {10, 20, 17, 21, 16}, {0, 0, 639, 415, 640 * 416}};
    for (const Case& c : cases) {
        SetUp();
        FillRect8(c.x0, c.y0, c.x1, c.y1, 3);
        EXPECT_EQ(CountFront(3), c.pixels) << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
    }
    EXPECT_EQ(Front(0, 0), 3);
    EXPECT_EQ(Front(639, 415), 3);
}

TEST_F(BlitTest, CheckerFillsOddPixelsOfTheWorkImage) {
    // A pixel is painted when x + y is odd, so (3, 4) and (2, 5) change and (2, 4) and (3, 5) do
    // not. Only the work image is written, which the count over the front image confirms.
    FillRectChecker(2, 4, 5, 5, 3);
    EXPECT_EQ(Work(2, 4), UNTOUCHED);  // even x, even y: first pixel stays
    EXPECT_EQ(Work(3, 4), 3);
    EXPECT_EQ(Work(2, 5), 3);
    EXPECT_EQ(Work(3, 5), UNTOUCHED);
    EXPECT_EQ(Work(5, 4), 3);
    EXPECT_EQ(Work(6, 5), UNTOUCHED);  // outside
    EXPECT_EQ(CountFront(UNTOUCHED), static_cast<size_t>(SCREEN_PIXELS_SIZE));
}

TEST_F(BlitTest, RecolourFollowsTheDiagonalPattern) {
    // One cell (8 pixels) by two lines at (16, 10); bit b = (r + 1 + i) mod 8.
    struct Case {
        int mode, colour, mask;
        uint8_t before, after;
        std::vector<std::pair<int, int>> changed;  // (i, r)
    } cases[] = {
        {-1, 8, 0x01, 11, 8, {{7, 0}, {6, 1}}},          // bit 0 only
        {-1, 11, 0x80, 8, 11, {{6, 0}, {5, 1}}},         // bit 7, 8 back to 11
        {-1, 8, 0x06, 11, 8, {{0, 0}, {7, 1}, {0, 1}}},  // bits 1 and 2 ((1, 0) holds 5)
        {2, 0x01, 0, 14, 2, {{7, 0}, {6, 1}}},           // 14 into 2; the pattern is the sixth argument
        {14, 0x01, 0xFF, 2, 14, {{7, 0}, {6, 1}}},       // 2 into 14; the seventh is unused
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        SetUp();
        FillRect8(16, 10, 23, 11, c.before);
        // This is i = 1, r = 0. In the 0x06 case the pattern selects it through bit 2, yet it must
        // keep its 5.
        Front(17, 10) = 5;  // other colours are never touched
        RecolourRect(2, 10, 1, 2, c.mode, c.colour, c.mask);
        for (int r = 0; r < 2; ++r) {
            for (int i = 0; i < 8; ++i) {
                bool hit = false;
                for (auto [ci, cr] : c.changed) hit |= ci == i && cr == r;
                uint8_t expected = (i == 1 && r == 0) ? 5 : hit ? c.after : c.before;
                EXPECT_EQ(Front(16 + i, 10 + r), expected) << i << "," << r;
            }
        }
        EXPECT_EQ(Front(24, 10), UNTOUCHED);
    }
    // The highlight pattern 0xAA touches every other pixel of a line.
    FillRect8(0, 0, 15, 0, 11);
    RecolourRect(0, 0, 2, 1, -1, 8, 0xAA);
    EXPECT_EQ(Front(0, 0), 8);
    EXPECT_EQ(Front(1, 0), 11);
    EXPECT_EQ(Front(15, 0), 11);
}

TEST_F(BlitTest, PictureCopiesOpaqueKeyedAndMirrored) {
    const uint8_t rows[2][8] = {{1, 14, 3, 4, 5, 6, 7, 8}, {9, 10, 11, 12, 13, 0, 14, 16}};
    PackedDib* p = Own(MakeDib(8, 2, 256, [&](int x, int y) { return rows[y][x]; }));
    BlitDib(0, 0, p);
    BlitDibTransparent(0, 2, p);
    // The earlier copies may have marked the window for repainting. Clearing that first makes the
    // check below depend on the mirrored copy alone.
    host::ValidateRect(screen_.hwnd);
    BlitDibMirrored(0, 4, p);
    EXPECT_TRUE(host::IsInvalid(screen_.hwnd));
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(Front(x, y), rows[y][x]);
            EXPECT_EQ(Front(x, 2 + y), rows[y][x] == 14 ? UNTOUCHED : rows[y][x]);
            // Column x shows source column 7 - x, and the key 14 is tested on the source pixel.
            // BlitDib has no key and copies the 14 as well.
            uint8_t m = rows[y][7 - x];
            EXPECT_EQ(Front(x, 4 + y), m == 14 ? UNTOUCHED : m);
        }
    }
    EXPECT_EQ(Front(6, 4), UNTOUCHED);  // source (1, 0) is 14
    EXPECT_EQ(Front(2, 5), 0);          // 0 is drawn
}

// Pictures come from the game folder: any size draws only what lies inside
// both the picture and the image, and a missing one draws nothing.
TEST_F(BlitTest, PicturesOfAnySizeDrawOnlyWhatFits) {
    auto value = [](int x, int y) { return static_cast<uint8_t>((x * 7 + y * 3) % 200 + 20); };
    // Larger than the 640 x 416 image in both directions, so each copy below has to be cut. The
    // values run from 20 to 219 and never meet the key 14.
    PackedDib* wide = Own(MakeDib(648, 480, 16, value));
    BlitDib(0, 0, wide);
    EXPECT_EQ(Front(639, 0), value(639, 0));
    EXPECT_EQ(Front(0, 415), value(0, 415));
    EXPECT_EQ(Front(639, 415), value(639, 415));

    SetUp();
    BlitDibTransparent(2, -10, wide);  // starts above the image and 16 pixels in
    EXPECT_EQ(Front(16, 0), value(0, 10));
    EXPECT_EQ(Front(15, 0), UNTOUCHED);
    EXPECT_EQ(Front(639, 415), value(623, 425));

    SetUp();
    BlitDibMirrored(4, 400, wide);  // 16 lines fit; the columns run past the right edge
    EXPECT_EQ(Front(32, 400), value(647, 0));
    // Counting from the left edge at 32, column 639 is number 607, so the mirrored source column
    // is 647 - 607 = 40.
    EXPECT_EQ(Front(639, 415), value(648 - 1 - 607, 15));
    EXPECT_EQ(Front(31, 400), UNTOUCHED);
    SetUp();
    BlitDibMirrored(-2, 0, wide);  // the left 16 columns fall off the image
    EXPECT_EQ(Front(0, 0), value(647 - 16, 0));

    // A small picture in a window or a page: the rest of the window stays.
    SetUp();
    PackedDib* small = Own(MakeDib(8, 20, 4, value));
    // Lies outside the byte range, so no pixel can match it and the small picture is copied whole.
    g_colourKey = 0x100;
    BlitDibWindowKeyed(0, 0, small);
    EXPECT_EQ(Front(167, 111), value(7, 19));
    EXPECT_EQ(Front(168, 92), UNTOUCHED);
    EXPECT_EQ(Front(160, 112), UNTOUCHED);
    BlitDibWindowSlideSource(0, 0, small, 5);
    EXPECT_EQ(Front(160, 92), value(0, 5));
    BlitDibWindowSlideDest(0, 0, small, 5);
    EXPECT_EQ(Front(160, 97), value(0, 0));
    EXPECT_EQ(Front(160, 117), UNTOUCHED);
    // Cell 1 is picture column 8, one past the last of 8 columns, so the pixel from the slide
    // above stays.
    BlitDibWindowKeyed(1, 0, small);  // the source starts past the picture
    EXPECT_EQ(Front(160, 97), value(0, 0));
    ShowDibPage(2, 0, small);
    EXPECT_EQ(Front(16, 0), value(0, 0));
    EXPECT_EQ(Front(24, 0), UNTOUCHED);

    // Missing and empty pictures and sheets draw nothing.
    SetUp();
    PackedDib* empty = Own(MakeDib(0, 0, 0, value));
    for (const PackedDib* p : {static_cast<const PackedDib*>(nullptr), static_cast<const PackedDib*>(empty)}) {
        BlitDib(0, 0, p);
        BlitDibTransparent(0, 0, p);
        BlitDibMirrored(0, 0, p);
        BlitDibWindowKeyed(0, 0, p);
        BlitDibWindowSlideSource(0, 0, p, 3);
        BlitDibWindowSlideDest(0, 0, p, 3);
        ShowDibPage(2, 0, p);
    }
    g_winChips = nullptr;
    g_iconSheet = nullptr;
    DrawWindowChip(0, 0, 3);
    DrawIcon32(0, 0, 3);
    DrawIcon32Tinted(0, 0, 9, 3);
    g_winChips = Own(MakeDib(8, 20, 4, value));  // one chip where 36 are expected
    g_iconSheet = Own(MakeDib(32, 32, 4, value));
    DrawWindowChip(0, 0, 7);
    DrawIcon32(0, 0, 2);
    DrawIcon32Tinted(0, 0, 9, 0);
    EXPECT_EQ(CountFront(UNTOUCHED), static_cast<size_t>(SCREEN_PIXELS_SIZE));
    DrawWindowChip(1, 0, 0);
    EXPECT_EQ(Front(8, 0), value(0, 0));
}

TEST_F(BlitTest, WindowCopiesAndSlides) {
    // Every odd column holds the key colour 5.
    PackedDib* p = Own(MakeDib(344, 240, 16, [](int x, int y) {
        return static_cast<uint8_t>(x % 2 ? 5 : (x + y) % 200 + 20);
    }));
    auto src = [&](int x, int y) { return *p->Pixel(x, y); };
    // Fills all 256 entries of 4 bytes with a marker, which shows how many entries a copy
    // installs.
    std::memset(ScreenColours(g_frontScreen), 0xAB, 1024);

    g_colourKey = 5;
    BlitDibWindowKeyed(1, 20, p);  // from picture (8, 20)
    EXPECT_EQ(ScreenColours(g_frontScreen)[4 * 15], 15);    // 16 entries installed
    EXPECT_EQ(ScreenColours(g_frontScreen)[4 * 16], 0xAB);  // the rest kept
    EXPECT_EQ(Front(160, 92), src(8, 20));
    EXPECT_EQ(Front(161, 92), UNTOUCHED);  // keyed
    // The keyed copy fills 320 x 200 pixels from (160, 92). Column 478 is checked because 479
    // comes from an odd picture column and is skipped.
    EXPECT_EQ(Front(478, 291), src(8 + 318, 20 + 199));
    EXPECT_EQ(Front(480, 92), UNTOUCHED);
    EXPECT_EQ(Front(160, 292), UNTOUCHED);
    EXPECT_EQ(Front(160, 91), UNTOUCHED);

    SetUp();
    // The low byte is 5, the value of the odd columns, so a comparison cut down to a byte would
    // wrongly skip them.
    g_colourKey = 0x105;  // not a byte: nothing is skipped
    BlitDibWindowSlideSource(0, 4, p, 10);
    EXPECT_EQ(Front(160, 92), src(0, 14));
    EXPECT_EQ(Front(161, 92), 5);
    EXPECT_EQ(Front(477, 280), src(317, 14 + 188));
    EXPECT_EQ(Front(478, 92), UNTOUCHED);  // 318 pixels wide
    EXPECT_EQ(Front(160, 281), UNTOUCHED);  // 199 - 10 lines

    SetUp();
    BlitDibWindowSlideDest(2, 0, p, 10);
    EXPECT_EQ(Front(160, 101), UNTOUCHED);
    EXPECT_EQ(Front(160, 102), src(16, 0));
    // The same 189 lines now start at 92 + 10 = 102 and end at 290, and the source begins at cell
    // 2, column 16.
    EXPECT_EQ(Front(477, 290), src(16 + 317, 188));
    EXPECT_EQ(Front(160, 291), UNTOUCHED);
}

TEST_F(BlitTest, PagesClearOrKeepTheScreen) {
    // The pixels run from 1 to 7 and never hold 0, so a 0 on the screen can only come from
    // clearing.
    PackedDib* p = Own(MakeDib(320, 200, 8, [](int x, int y) { return static_cast<uint8_t>((x + y) % 7 + 1); }));
    std::memset(ScreenColours(g_frontScreen), 0xAB, 1024);
    uint64_t before = screen_.Host().Now();
    // At column 4 the rest of the screen is cleared and the 8 colours are installed. The call at
    // column 2 further down does neither: its table keeps the marker and the pixels around the
    // page stay as they were.
    ShowDibPage(4, 10, p);
    EXPECT_GT(screen_.Host().Now(), before);  // waited for a frame
    EXPECT_EQ(ScreenColours(g_frontScreen)[4 * 7], 7);
    EXPECT_EQ(ScreenColours(g_frontScreen)[4 * 8], 0xAB);
    EXPECT_EQ(Front(32, 10), 1);
    EXPECT_EQ(Front(351, 209), (319 + 199) % 7 + 1);
    EXPECT_EQ(Front(31, 10), 0);
    EXPECT_EQ(Front(0, 415), 0);

    SetUp();
    std::memset(ScreenColours(g_frontScreen), 0xAB, 1024);
    ShowDibPage(2, 0, p);
    EXPECT_EQ(ScreenColours(g_frontScreen)[0], 0xAB);
    EXPECT_EQ(Front(16, 0), 1);
    EXPECT_EQ(Front(15, 0), UNTOUCHED);
    EXPECT_EQ(Front(336, 0), UNTOUCHED);
}

TEST_F(BlitTest, ChipsAndIconsComeFromTheirSheets) {
    // Chip n of style s is filled with 20 + n + 100 s; its top-left pixel is 14.
    g_winChips = Own(MakeDib(96, 60, 256, [](int x, int y) {
        if (x % 8 == 0 && y % 20 == 0) return uint8_t{14};
        // Each style is 48 pixels wide, six chips of 8 by three rows of 20. Chip 7 is column 1,
        // row 1, so 20 + 1 + 6 = 27; chip 17 of style 1 is 20 + 5 + 12 + 100 = 137.
        return static_cast<uint8_t>(20 + (x % 48) / 8 + 6 * (y / 20) + (x >= 48 ? 100 : 0));
    }));
    DrawWindowChip(3, 40, 7);
    EXPECT_EQ(Front(24, 40), UNTOUCHED);
    EXPECT_EQ(Front(25, 40), 27);
    EXPECT_EQ(Front(31, 59), 27);
    EXPECT_EQ(Front(32, 40), UNTOUCHED);
    EXPECT_EQ(Front(25, 60), UNTOUCHED);
    g_altChipStyle = 1;
    DrawWindowChip(0, 0, 17);
    EXPECT_EQ(Front(1, 0), 137);

    // Icon n is filled with n + 1; its pixel (0, 0) is 14 and (1, 0) is 0.
    g_iconSheet = Own(MakeDib(512, 64, 256, [](int x, int y) {
        if (y % 32 == 0 && x % 32 < 2) return static_cast<uint8_t>(x % 32 == 0 ? 14 : 0);
        // Sixteen icons fill a row. Icon 13 would be filled with 14, the transparent colour, so it
        // can't serve as a sample here.
        return static_cast<uint8_t>(x / 32 + 16 * (y / 32) + 1);
    }));
    // A negative line counts from the bottom of the image, 416 - 32 = 384, unlike
    // BlitDibTransparent, where it starts above the top.
    DrawIcon32(2, -32, 3);  // y -32 is line 384
    EXPECT_EQ(Front(16, 384), UNTOUCHED);
    EXPECT_EQ(Front(17, 384), 0);
    EXPECT_EQ(Front(18, 384), 4);
    EXPECT_EQ(Front(47, 415), 4);
    EXPECT_EQ(Front(18, 383), UNTOUCHED);
    DrawIcon32(0, 0, 18);
    EXPECT_EQ(Front(2, 0), 19);
    // The tinted call counts from icon 16, the second row of the sheet. Opaque pixels take the
    // given colour, but 0 stays 0 and 14 stays transparent.
    DrawIcon32Tinted(8, 100, 9, 0);  // icon 16 as a silhouette
    EXPECT_EQ(Front(64, 100), UNTOUCHED);
    EXPECT_EQ(Front(65, 100), 0);
    EXPECT_EQ(Front(66, 100), 9);
    EXPECT_EQ(Front(95, 131), 9);
    DrawIcon32Tinted(8, -416, 6, 1);  // -416 is line 0
    EXPECT_EQ(Front(66, 0), 6);
}

TEST_F(BlitTest, SavedRectanglesPutBackExactlyWhatTheyCovered) {
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) Front(x, y) = static_cast<uint8_t>(x + 40 * y);
    ScreenRectBlock* b = SaveScreenRect(1, 3, 2, 4);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->x, 8);
    EXPECT_EQ(b->y, 3);
    EXPECT_EQ(b->widthBytes, 16);
    EXPECT_EQ(b->height, 4);
    EXPECT_EQ(b->Pixels()[0], 8 + 40 * 3);        // top line first
    // The last byte is pixel (23, 6): 23 + 240 = 263, which wraps to 7 in a byte.
    EXPECT_EQ(b->Pixels()[16 * 3 + 15], static_cast<uint8_t>(23 + 40 * 6));

    auto spoil = [] { FillRect8(0, 0, 39, 19, 1); };
    // Inside the saved block, x 8 to 23 and y 3 to 6, the old pattern must be back; around it the
    // spoiling colour must still stand, so a restore that writes too much fails too.
    auto restored = [] {
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x) {
                bool inside = x >= 8 && x < 24 && y >= 3 && y < 7;
                if (Front(x, y) != (inside ? static_cast<uint8_t>(x + 40 * y) : 1)) return false;
            }
        return true;
    };
    spoil();
    // With 0, 0 nothing is put back and all 40 x 20 = 800 spoiled pixels remain; -1, -1 restores
    // the block at its saved place.
    RestoreScreenRectKeep(0, 0, b);
    EXPECT_EQ(CountFront(1), 800u);
    RestoreScreenRectKeep(-1, -1, b);
    EXPECT_TRUE(restored());
    spoil();
    RestoreScreenRectKeep(-1, -1, b);  // the block is kept and can be used again
    EXPECT_TRUE(restored());
    spoil();
    // Releases the block, so b must not be used after this call.
    RestoreScreenRect(b);  // and freed
    EXPECT_TRUE(restored());

    // Makes the next block allocation fail: the save returns null and shows one message box, and
    // restoring null then leaves the screen alone.
    FailNextBlockAllocations(1);
    EXPECT_EQ(SaveScreenRect(0, 0, 1, 1), nullptr);
    ASSERT_EQ(screen_.Host().Boxes().size(), 1u);
    EXPECT_EQ(screen_.Host().Boxes()[0].text, "Memory Error");
    RestoreScreenRect(nullptr);
    RestoreScreenRectKeep(-1, -1, nullptr);
    EXPECT_TRUE(restored());
}

TEST_F(BlitTest, BandTransitionOpensFromTheMiddle) {
    // Never 0, so a line of the cleared back image can't be mistaken for one of the picture.
    auto line = [](int y) { return static_cast<uint8_t>(y % 200 + 1); };
    for (int y = 0; y < SCREEN_HEIGHT; ++y) std::memset(ScreenPixel(g_frontScreen, 0, y), line(y), SCREEN_WIDTH);
    std::memset(g_backScreen + SCREEN_PIXEL_OFFSET, 0, SCREEN_PIXELS_SIZE);
    // Gives -1 for a line of mixed colours, which no expected value matches, so a half-drawn line
    // is caught as well.
    auto frontLine = [](int y) {
        uint8_t v = Front(0, y);
        for (int x = 1; x < SCREEN_WIDTH; ++x)
            if (Front(x, y) != v) return -1;
        return static_cast<int>(v);
    };
    // Which line of the saved picture each front line shows (0: the back image).
    auto expectBand = [&](int n) {
        for (int y = 0; y < SCREEN_HEIGHT; ++y) {
            int expected = 0;
            if (y >= 152 - n && y <= 157 - n) expected = line(32 + y - (152 - n));
            else if (y >= 158 - n && y <= 147 + n) expected = line(y);
            else if (y >= 148 + n && y <= 153 + n) expected = line(267 + y - (148 + n));
            ASSERT_EQ(frontLine(y), expected) << "n " << n << " line " << y;
        }
    };
    host::ValidateRect(screen_.hwnd);
    DrawOpeningBandStep(8);
    EXPECT_TRUE(host::IsInvalid(screen_.hwnd));
    expectBand(8);
    EXPECT_EQ(Front(0, 144), line(32));
    EXPECT_EQ(Front(0, 161), line(272));
    // Later steps take the picture saved by the first.
    FillRect8(0, 0, 639, 415, 250);
    DrawOpeningBandStep(12);
    expectBand(12);
    DrawOpeningBandStep(120);
    expectBand(120);
    EXPECT_EQ(frontLine(31), 0);
    EXPECT_EQ(frontLine(32), line(32));
    EXPECT_EQ(frontLine(273), line(272));
    EXPECT_EQ(frontLine(274), 0);
}

TEST_F(BlitTest, ClearingLeavesTheHeaders) {
    // The back image is filled including its header but the front only up to its pixels, so the
    // last header byte of each shows whether the clearing began too early.
    std::memset(g_backScreen, 0x33, SCREEN_IMAGE_SIZE);
    std::memset(g_frontScreen, 0x33, SCREEN_PIXEL_OFFSET);
    uint64_t before = screen_.Host().Now();
    ClearScreenAndShow();
    EXPECT_GT(screen_.Host().Now(), before);
    EXPECT_EQ(CountFront(0), static_cast<size_t>(SCREEN_PIXELS_SIZE));
    EXPECT_EQ(*ScreenPixel(g_backScreen, 100, 100), 0);
    EXPECT_EQ(g_frontScreen[SCREEN_PIXEL_OFFSET - 1], 0x33);
    EXPECT_EQ(g_backScreen[SCREEN_PIXEL_OFFSET - 1], 0x33);
}

// The sample folder's sheets: chips that tile into a closed frame in both
// styles, and icons in the slots the map draws.
TEST_F(BlitTest, SampleSheetsDrawClosedFramesAndIcons) {
    // A writable array, because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/veltrane-sheets-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string dir = pattern;
    std::filesystem::create_directory(dir + "/bmp");
    ASSERT_TRUE(sample::WriteUiSheets(dir));
    ASSERT_TRUE(sample::WritePresentsPicture(dir));
    std::snprintf(g_bmpDir, sizeof g_bmpDir, "%s/bmp/", dir.c_str());
    g_winChips = Own(static_cast<PackedDib*>(LoadDataFile("a:winchip.gem")));
    g_iconSheet = Own(static_cast<PackedDib*>(LoadDataFile("a:iconchip.gem")));
    PackedDib* cursors = Own(static_cast<PackedDib*>(LoadDataFile("a:mcsrfont.gem")));
    std::string presentsPath = dir + "/bmp/Presents.bmp";
    // One byte more than the length, to copy the terminating zero too.
    std::memcpy(g_dibPath, presentsPath.c_str(), presentsPath.size() + 1);
    ASSERT_EQ(LoadDibFile(0), 1);
    const auto* presents = reinterpret_cast<const PackedDib*>(g_dibBlock);
    EXPECT_EQ(presents->Width(), 640);
    EXPECT_EQ(presents->ColourCount(), 256u);
    EXPECT_EQ(g_dibPixelOffset, SCREEN_PIXEL_OFFSET);
    // The pictures are in memory by now, so the folder can go. The null checks follow the removal,
    // and a sheet that failed to load does not leave the folder behind.
    std::filesystem::remove_all(dir);
    ASSERT_NE(g_winChips, nullptr);
    ASSERT_NE(g_iconSheet, nullptr);
    ASSERT_NE(cursors, nullptr);
    EXPECT_GE(g_winChips->Width(), 96);
    EXPECT_GE(g_winChips->Height(), 60);
    EXPECT_EQ(g_iconSheet->Width(), 512);
    EXPECT_TRUE(screen_.Host().Boxes().empty());

    for (int style = 0; style < 2; ++style) {
        SCOPED_TRACE(style);
        SetUp();
        // Has to follow SetUp, which puts the style back to 0.
        g_altChipStyle = style;
        // A frame around 5 columns and 2 rows of text at column 10, row 3.
        const int x0 = 8, w = 5, rows = 2, top = 2;
        for (int r = 0; r < rows + 2; ++r) {
            // Each row of the frame uses six chips: 0 to 5 on top, 6 to 11 beside the text and 12
            // to 17 at the bottom. The first two and last two are the sides, and the middle pair
            // alternates across the width.
            int base = r == 0 ? 0 : r == rows + 1 ? 12 : 6;
            DrawWindowChip(x0, 20 * (top + r), base);
            DrawWindowChip(x0 + 1, 20 * (top + r), base + 1);
            for (int c = 0; c < w; ++c) DrawWindowChip(x0 + 2 + c, 20 * (top + r), base + 2 + c % 2);
            DrawWindowChip(x0 + 2 + w, 20 * (top + r), base + 4);
            DrawWindowChip(x0 + 3 + w, 20 * (top + r), base + 5);
        }
        // The frame is 9 chips wide, pixels 64 to 135, and its lines lie 4 pixels in from the
        // sides, at 68 and 131, and 8 in from top and bottom, at 48 and 111. The loops leave out
        // the corner points.
        const int left = 8 * x0 + 4, right = 8 * (x0 + w + 4) - 5;
        const int upper = 20 * top + 8, lower = 20 * (top + rows + 2) - 9;
        for (int x = left + 1; x < right; ++x) {
            ASSERT_EQ(Front(x, upper), 15) << x;
            ASSERT_EQ(Front(x, lower), 15) << x;
        }
        for (int y = upper + 1; y < lower; ++y) {
            ASSERT_EQ(Front(left, y), 15) << y;
            ASSERT_EQ(Front(right, y), 15) << y;
        }
        for (int y = 20 * (top + 1); y < 20 * (top + 1 + rows); ++y)
            for (int x = 8 * (x0 + 2); x < 8 * (x0 + 2 + w); ++x) ASSERT_EQ(Front(x, y), 11) << x << "," << y;
        EXPECT_EQ(Front(8 * x0, 20 * top), UNTOUCHED);  // outside the rounded corner
    }

    // Icons the map draws: the cursor, chests, the shop mark and the markers,
    // each with its small-cell twin in the top-left quarter of the next slot.
    auto drawn = [&](int n, int size) {
        size_t count = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                uint8_t c = *g_iconSheet->Pixel(32 * (n % 16) + x, 32 * (n / 16) + y);
                // One opaque pixel outside the allowed square makes the result 0, so the checks
                // below fail for an icon that spills over. Pixels of colour 0 are allowed but not
                // counted, so an icon made only of them fails as well.
                if (c != 14 && (x >= size || y >= size)) return size_t{0};
                count += c != 14 && c != 0;
            }
        return count;
    };
    for (int n : {0, 2, 4, 6, 16, 18, 22, 24, 26, 28, 30}) {
        EXPECT_GT(drawn(n, 32), 0u) << n;
        EXPECT_GT(drawn(n + 1, 16), 0u) << n + 1;
    }
}

}  // namespace
