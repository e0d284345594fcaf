/*
 * Drives the window frames, list menus, choice lines, click waits and UI sheet loading against a
 * headless host, and judges them mainly by the pixels left in the front image. The fixture paints
 * both screen images in one background colour and gives each chip of a made-up sheet its own
 * colour, so a test can tell which chip went where and whether a covered area came back. A waiting
 * menu blocks its caller, so a test first schedules its clicks and its probes of the open menu,
 * then makes the call, then checks the result, the hotspots and the picture.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "campaign/campaign.h"
#include "host/host.h"
#include "platform/blit.h"
#include "platform/files.h"
#include "platform/menus.h"
#include "platform/mouse.h"
#include "platform/screen.h"
#include "platform/shell.h"
#include "platform/sound.h"
#include "platform/text.h"
#include "story/event_hooks.h"
#include "tests/support/game_window_fixture.h"
#include "tests/support/headless.h"
#include "tools/sample_data/sample_data.h"

namespace {

constexpr uint8_t BACKGROUND = 0x40;
constexpr int CHIP_COLOUR = 100;      // chip n of the first style is drawn in 100 + n
constexpr int ALT_CHIP_COLOUR = 130;  // and of the second style in 130 + n

// "{ 예 }{ 아니오 }"
constexpr const char* YES_NO = "{ \xBF\xB9 }{ \xBE\xC6\xB4\xCF\xBF\xC0 }";
// "*적행동"
constexpr const char* ENEMY_TURN = "*\xC0\xFB\xC7\xE0\xB5\xBF";

// Passes button, key and timer messages on to the game's own window procedure and answers the rest
// with 0, so that nothing else of MainWndProc runs during a test. WM_TIMER has to be in the list,
// because the blinking prompt advances with timer messages.
host::LRESULT InputOnlyProc(HWND hwnd, uint32_t message, host::WPARAM wParam, host::LPARAM lParam) {
    switch (message) {
        case host::WM_LBUTTONDOWN:
        case host::WM_LBUTTONUP:
        case host::WM_RBUTTONDOWN:
        case host::WM_KEYDOWN:
        case host::WM_TIMER: return MainWndProc(hwnd, message, wParam, lParam);
        default: return 0;
    }
}

// A picture block whose pixel (x, y) is colour(x, y).
template <typename F>
PackedDib* MakeSheet(int width, int height, F colour) {
    // Header, 256 four-byte colours, then one byte a pixel. Rows get no padding, which agrees with
    // the four-byte row alignment of a DIB as long as the width is a multiple of 4, as 96 is.
    size_t size = sizeof(BitmapInfoHeader) + 4 * 256 + static_cast<size_t>(width) * height;
    // Zeroed memory leaves the colour table black and the unset header fields 0. The caller owns
    // the block and must release it with std::free, as TearDown does for g_winChips.
    auto* p = static_cast<PackedDib*>(std::calloc(1, size));
    p->header.biSize = sizeof(BitmapInfoHeader);
    p->header.biWidth = width;
    p->header.biHeight = height;
    p->header.biPlanes = 1;
    p->header.biBitCount = 8;
    p->header.biClrUsed = 256;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) *p->Pixel(x, y) = static_cast<uint8_t>(colour(x, y));
    return p;
}

// A rectangle with inclusive corners. It starts inside out, so the first pixel replaces all four
// values through min and max, and an image with nothing drawn gives bounds that match no frame.
struct Bounds {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    bool operator==(const Bounds&) const = default;
};

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        host_ = &testsupport::InstallHeadlessHost();
        window_ = testsupport::OpenTestGameWindow("menu-test", InputOnlyProc);
        g_hwndActive = g_hwndMain = window_;
        g_fullScreen = 0;
        // A shift other than 0 makes a mix-up of game and window coordinates show: game x 300 is
        // window x 284. Click adds the shift, and the pointer checks subtract 16 for it.
        g_blitDx = -16;
        g_blitDy = 0;
        g_gameMode = 1;
        g_soundEffectsOn = 1;
        testsupport::ResetMouse();

        testsupport::InstallScreenImages(front_, back_, BACKGROUND);
        testsupport::InstallBlankFont();  // only the chips show
        g_winChips = MakeSheet(96, 60, [](int x, int y) {
            // Chips are 8 x 20 pixels, six to a row, with the second style in the right half.
            // Pixel (50, 25) gives 2 / 8 + 6 * 1 = 6 and, since x is 48 or more, colour 136.
            int n = (x % 48) / 8 + 6 * (y / 20);
            return (x < 48 ? CHIP_COLOUR : ALT_CHIP_COLOUR) + n;
        });
        g_altChipStyle = 0;
        host::SetCursorPos(window_, 5, 5);
    }
    void TearDown() override {
        std::free(g_winChips);
        g_winChips = nullptr;
        // The images belong to the fixture's vectors, which die with it, so the globals must not
        // keep pointing at them.
        g_frontScreen = g_backScreen = nullptr;
        g_hwndActive = g_hwndMain = 0;
        g_soundEffectsOn = 0;
    }

    uint64_t At(uint64_t ms) const { return host_->Now() + ms; }
    // Scripted input at game points.
    void Click(uint64_t ms, int x, int y) { host_->ScheduleClick(At(ms), x + g_blitDx, y + g_blitDy); }
    void RightClick(uint64_t ms, int x, int y) { host_->ScheduleRightClick(At(ms), x + g_blitDx, y + g_blitDy); }
    // Runs `call` at `ms` from now, while a menu waits.
    void During(uint64_t ms, std::function<void()> call) { host_->ScheduleCall(At(ms), std::move(call)); }

    static uint8_t Front(int x, int y) { return *ScreenPixel(g_frontScreen, x, y); }
    // The pixels of the front image that differ from the background.
    static Bounds Drawn() {
        Bounds b;
        for (int y = 0; y < SCREEN_HEIGHT; ++y)
            for (int x = 0; x < SCREEN_WIDTH; ++x)
                if (Front(x, y) != BACKGROUND) b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x),
                                                    std::max(b.y1, y)};
        return b;
    }
    // The area of a frame around wCells x hRows at (xCell, row), in pixels.
    static Bounds FrameArea(int xCell, int row, int wCells, int hRows) {
        // The frame adds two columns on the left and right and one row above and below. For (10,
        // 5, 3, 2) this gives x 64 to 119 and y 80 to 159, that is columns 8 to 14 and rows 4 to
        // 7.
        return {8 * (xCell - 2), 20 * (row - 1), 8 * (xCell + wCells + 2) - 1, 20 * (row + hRows + 1) - 1};
    }
    bool FrontUntouched() const { return front_ == std::vector<uint8_t>(SCREEN_IMAGE_SIZE, BACKGROUND); }

    int SoundsPlayed(int n) const { return testsupport::WavesPlayed(*host_, n); }

    host::HeadlessBackend* host_ = nullptr;
    HWND window_ = 0;
    std::vector<uint8_t> front_, back_;
};

TEST_F(MenuTest, FrameChipsRowByRow) {
    DrawWindowFrame(10, 5, 3, 2);
    // Columns 8..14 (outer, inner, three fill, inner, outer), rows 4..7.
    const int expected[4][7] = {
        {0, 1, 2, 3, 2, 4, 5},
        {6, 7, 8, 9, 8, 10, 11},
        {6, 7, 8, 9, 8, 10, 11},
        {12, 13, 14, 15, 14, 16, 17},
    };
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 7; ++c) {
            EXPECT_EQ(Front(8 * (8 + c), 20 * (4 + r)), CHIP_COLOUR + expected[r][c]) << r << "," << c;
            EXPECT_EQ(Front(8 * (8 + c) + 7, 20 * (4 + r) + 19), CHIP_COLOUR + expected[r][c]);
        }
    EXPECT_EQ(Drawn(), FrameArea(10, 5, 3, 2));

    front_.assign(SCREEN_IMAGE_SIZE, BACKGROUND);
    g_altChipStyle = 1;
    DrawWindowFrame(-1, -1, 4, 2);  // centred: column 38, row 9
    EXPECT_EQ(Drawn(), FrameArea(38, 9, 4, 2));
    EXPECT_EQ(Front(8 * 36, 20 * 8), ALT_CHIP_COLOUR + 0);
    g_altChipStyle = 0;
}

TEST_F(MenuTest, ListMenuPositionClamps) {
    // A list too far right is moved so that column plus length is 73: 73 - 40 = 33 and 73 - 10 =
    // 63. There are two bottom limits: row 16 with three items goes to 18 - 3 = 15, but row 21
    // goes to 19 - 3 = 16. Centring works with 20 rows, so three items start at (20 - 3) / 2 = 8.
    struct Case {
        const char* name;
        int xCell, row, count, length;
        int wantX, wantRow;
    } cases[] = {
        {"column 0 opens at column 4", 0, 5, 3, 6, 4, 5},
        {"a 40-byte item at column 60 moves to 33", 60, 5, 2, 40, 33, 5},
        {"three items at row 16 move to row 15", 10, 16, 3, 6, 10, 15},
        {"row 15 with three items moves too", 10, 15, 3, 6, 10, 15},
        {"row 14 with three items fits", 10, 14, 3, 6, 10, 14},
        {"centred", -1, -1, 3, 6, 37, 8},
        {"row 0 becomes 1", 10, 0, 3, 6, 10, 1},
        {"row 21 becomes 19 - n", 10, 21, 3, 6, 10, 16},
        {"reaching column 78 moves left", 64, 5, 1, 10, 63, 5},
        {"one column short of 78 stays", 62, 5, 1, 10, 62, 5},
        {"twelve items keep ten", 10, -1, 12, 4, 10, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearHotspots();
        std::vector<std::string> text;
        for (int i = 0; i < c.count; ++i) text.push_back(std::string(i == 0 ? c.length : 1, 'a' + i));
        std::vector<const char*> items;
        // The pointers are taken after the last push_back, since growing the vector could move the
        // strings and leave them dangling.
        for (const auto& t : text) items.push_back(t.c_str());
        items.push_back(nullptr);
        int n = c.count < 10 ? c.count : 10;
        Bounds open;
        int altStyle = 0;
        During(50, [&] {
            open = Drawn();
            altStyle = g_altChipStyle;
        });
        RightClick(100, 0, 0);
        EXPECT_EQ(ShowListMenu(c.xCell, c.row, items.data(), -1, 1), -1);
        EXPECT_EQ(open, FrameArea(c.wantX, c.wantRow, c.length, n));
        EXPECT_EQ(altStyle, 1);
        EXPECT_EQ(g_altChipStyle, 0);
        // The hotspots outlive the menu, so they can be read after the return, and ClearHotspots
        // above keeps one case from passing on the values of the one before.
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(g_hotspots[i].x0, 8 * c.wantX);
            EXPECT_EQ(g_hotspots[i].x1, 8 * (c.wantX + c.length) - 1);
            EXPECT_EQ(g_hotspots[i].y0, 20 * (c.wantRow + i));
            EXPECT_EQ(g_hotspots[i].y1, 20 * (c.wantRow + i) + 19);
        }
        // An id of -1 ends the hotspot table; with twelve items this is entry 10, as two were
        // dropped.
        EXPECT_EQ(g_hotspots[n].id, -1);
        EXPECT_TRUE(FrontUntouched()) << "the covered area is put back";
    }
}

TEST_F(MenuTest, ListMenuChoosesTheClickedItemAndStartsOnTheDefault) {
    const char* items[] = {"alpha", "beta", "gamma", nullptr};
    // Three 5-byte items centred: column 37, rows 8..10.
    int pointerX = 0, pointerY = 0;
    During(20, [&] {
        pointerX = host_->PointerX();
        pointerY = host_->PointerY();
    });
    RightClick(40, 300, 175);  // no cancel: ignored
    Click(80, 300, 215);
    EXPECT_EQ(ShowListMenu(-1, -1, items, 1, 0), 2);
    // The pointer is put on the middle of default item 1: (296 + 335) / 2 = 315 in game terms, 299
    // in the window.
    EXPECT_EQ(pointerX, (296 + 335) / 2 - 16);
    EXPECT_EQ(pointerY, (180 + 199) / 2);
    EXPECT_EQ(host_->PointerX(), 300 - 16) << "not moved back";
    EXPECT_EQ(SoundsPlayed(13), 1);
    EXPECT_TRUE(FrontUntouched());
}

TEST_F(MenuTest, ChoiceLineOptionsAndResults) {
    // At column 30, row 9: " 예 " is columns 30..33, " 아니오 " columns 34..41.
    int startX = host_->PointerX(), startY = host_->PointerY();
    int pointerX = 0, pointerY = 0;
    During(20, [&] {
        pointerX = host_->PointerX();
        pointerY = host_->PointerY();
    });
    Click(60, 300, 190);
    EXPECT_EQ(ShowChoiceLine(30, -1, YES_NO, 1), 1);
    EXPECT_EQ(g_hotspots[0].x0, 240);
    EXPECT_EQ(g_hotspots[0].x1, 271);
    EXPECT_EQ(g_hotspots[1].x0, 272);
    EXPECT_EQ(g_hotspots[1].x1, 335);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(g_hotspots[i].y0, 180);
        EXPECT_EQ(g_hotspots[i].y1, 199);
    }
    EXPECT_EQ(g_hotspots[2].id, -1);
    EXPECT_EQ(pointerX, (272 + 335) / 2 - 16) << "on the default option";
    EXPECT_EQ(pointerY, (180 + 199) / 2);
    // The click itself had left the pointer at window x 284, so a match with startX shows that the
    // choice line moved it back, unlike the list menu.
    EXPECT_EQ(host_->PointerX(), startX) << "and back afterwards";
    EXPECT_EQ(host_->PointerY(), startY);
    EXPECT_TRUE(FrontUntouched());

    Click(60, 250, 190);
    EXPECT_EQ(ShowChoiceLine(30, -1, YES_NO, 1), 0);
    // The last argument is the default option here, not a cancel switch: a right click returns -1
    // even though it is 0.
    RightClick(60, 250, 190);
    EXPECT_EQ(ShowChoiceLine(30, -1, YES_NO, 0), -1);
    EXPECT_EQ(SoundsPlayed(13), 3);
    EXPECT_TRUE(FrontUntouched());
}

TEST_F(MenuTest, ChoiceLineWidthCounting) {
    // A "*" line returns its saved block: w + 5 columns from column x - 2, the
    // rows above and below, so the block gives the counted width.
    std::string markupOnly;
    // The limit of 79 bytes does not count the leading "*": 78 bytes of markup leave room for one
    // more, so of ABCDEFGHIJ just the A is measured, and of a two-byte character just its lead
    // byte is left, which is dropped.
    for (int i = 0; i < 39; ++i) markupOnly += "/1";  // 78 bytes, no width
    struct Case {
        const char* name;
        std::string text;
        int width;
    } cases[] = {
        {"double-byte characters count 2", ENEMY_TURN, 6},
        {"colour codes 0, a slash 1", "*/eAB//C", 4},
        {"other markup 0", "*A/gB", 2},
        {"a closing slash ends the scan", "*AB/", 2},
        {"braces removed, spaces inside count", std::string("*") + YES_NO, 12},
        {"cut after 79 bytes", "*" + markupOnly + "ABCDEFGHIJ", 1},
        {"a lead byte cut at the limit is dropped", "*" + markupOnly + "\xB0\xA1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // For a "*" line the result is the address of the saved block, and the call does not wait:
        // no click is scheduled here.
        auto* block = reinterpret_cast<ScreenRectBlock*>(ShowChoiceLine(-1, 6, c.text.c_str(), 0));
        ASSERT_NE(block, nullptr);
        int xCell = (80 - c.width) / 2;
        EXPECT_EQ(block->widthBytes, 8 * (c.width + 5));
        EXPECT_EQ(block->x, 8 * (xCell - 2));
        EXPECT_EQ(block->y, 100);
        EXPECT_EQ(block->height, 60);
        EXPECT_EQ(Drawn(), FrameArea(xCell, 6, c.width, 1)) << "left on the screen";
        RestoreScreenRect(block);
        EXPECT_TRUE(FrontUntouched());
    }
}

TEST_F(MenuTest, ChoiceLineKeepsTenOptions) {
    // "{a}{b}...{l}": twelve one-column options, the last two dropped.
    std::string text;
    for (char c = 'a'; c < 'a' + 12; ++c) text += std::string("{") + c + "}";
    Click(60, 8 * (34 + 11) + 4, 130);  // on "l": not an option
    Click(100, 8 * (34 + 9) + 4, 130);  // on "j", option 9
    EXPECT_EQ(ShowChoiceLine(34, 6, text.c_str(), 0), 9);
    EXPECT_EQ(g_hotspots[9].x0, 8 * 43);
    EXPECT_EQ(g_hotspots[10].id, -1);
}

TEST_F(MenuTest, ChoiceLineWithoutOptionsWaitsForAnyClick) {
    // With no option to choose, a right click gives 0 as well, not the -1 of a cancelled choice.
    RightClick(100, 0, 0);
    EXPECT_EQ(ShowChoiceLine(-1, -1, "ABC", 0), 0);
    Click(100, 0, 0);
    EXPECT_EQ(ShowChoiceLine(-1, -1, "ABC", 0), 0);
    EXPECT_TRUE(FrontUntouched());
}

TEST_F(MenuTest, WaitClickResultsAndCursor) {
    Click(100, 0, 0);
    EXPECT_EQ(WaitClick(), 1);
    RightClick(100, 0, 0);
    EXPECT_EQ(WaitClickTwin(), 0);
    EXPECT_EQ(g_cursorIndex, 0);
    EXPECT_EQ(host_->CursorSlot(), 0);
    EXPECT_EQ(SoundsPlayed(13), 2);

    HideGameCursor();
    Click(100, 0, 0);
    EXPECT_EQ(WaitClick(), 1);
    EXPECT_EQ(g_cursorVisible, 0) << "hidden on entry, hidden after";
    EXPECT_EQ(g_cursorIndex, 0);
}

TEST_F(MenuTest, WaitClickCursorBlinksWithTheTickCounter) {
    // The episode clock counts four sub-ticks a timer message, so the prompt
    // changes colour every fourth timer message, starting with slot 5.
    std::vector<std::pair<uint64_t, int>> changes;  // (timer messages, slot)
    int seen = 0;
    auto sampleUntilClick = [&] {
        changes.clear();
        seen = host_->CursorSlot();
        // One probe a millisecond up to 399 notes a slot change together with the timer count. The
        // click at 400 comes after the last probe, so the captured references are still alive when
        // the probes run.
        for (uint64_t t = 1; t < 400; ++t)
            During(t, [&] {
                if (host_->CursorSlot() == seen) return;
                seen = host_->CursorSlot();
                changes.push_back({host_->Counts().timer, seen});
            });
        Click(400, 0, 0);
        WaitClick();
        EXPECT_EQ(host_->CursorSlot(), 0);
    };
    sampleUntilClick();
    ASSERT_GE(changes.size(), 5u);
    for (size_t i = 0; i < changes.size(); ++i) {
        EXPECT_EQ(changes[i].second, i % 2 == 0 ? 5 : 6) << i;
        // The first change is the prompt appearing, not a blink, so intervals are measured from
        // the second change on.
        if (i > 0) {
            EXPECT_EQ(changes[i].first - changes[i - 1].first, 4u) << i;
        }
    }

    // Without a counting clock the prompt never changes.
    g_gameMode = -1;
    sampleUntilClick();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].second, 5);
}

TEST_F(MenuTest, RestoreBackgroundCopiesTheWholeBackImage) {
    // Neighbouring bytes differ and the pattern repeats after 256 bytes, so a copy that is short
    // or shifted by a few bytes shows.
    for (size_t i = 0; i < back_.size(); ++i) back_[i] = static_cast<uint8_t>(i * 7);
    RestoreBackground();
    EXPECT_EQ(front_, back_);
}

TEST_F(MenuTest, LoadsTheThreeSampleSheets) {
    std::free(g_winChips);
    g_winChips = nullptr;
    char pattern[] = "/tmp/veltrane-menus-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string dir = pattern;
    std::filesystem::create_directory(dir + "/bmp");
    std::snprintf(g_bmpDir, sizeof g_bmpDir, "%s/bmp/", dir.c_str());
    ASSERT_TRUE(sample::WriteUiSheets(dir));
    for (size_t i = 0; i < back_.size(); ++i) back_[i] = static_cast<uint8_t>(i * 3);

    LoadUiImages();
    EXPECT_TRUE(host_->Boxes().empty());
    ASSERT_NE(g_winChips, nullptr);
    ASSERT_NE(g_iconSheet, nullptr);
    ASSERT_NE(g_cursorFontSheet, nullptr);
    EXPECT_EQ(g_winChips->Width(), 96);
    EXPECT_EQ(g_winChips->Height(), 60);
    EXPECT_EQ(g_iconSheet->Width(), 512);  // sixteen icons to a row
    EXPECT_EQ(front_, back_) << "the back image is shown";

    // FreeUiImages leaves null pointers, so the std::free in TearDown gets null, which does
    // nothing.
    FreeUiImages();
    EXPECT_EQ(g_winChips, nullptr);
    EXPECT_EQ(g_iconSheet, nullptr);
    EXPECT_EQ(g_cursorFontSheet, nullptr);

    // A missing sheet ends in "Memory Error" after the reader's own boxes.
    std::filesystem::remove(dir + "/bmp/mcsrfont.BMP");
    LoadUiImages();
    EXPECT_NE(g_winChips, nullptr);
    EXPECT_EQ(g_cursorFontSheet, nullptr);
    ASSERT_FALSE(host_->Boxes().empty());
    EXPECT_EQ(host_->Boxes().back().text, "Memory Error");
    EXPECT_EQ(host_->Boxes().back().caption, "");
    FreeUiImages();
    std::filesystem::remove_all(dir);
}

}  // namespace
