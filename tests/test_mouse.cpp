/*
 * Tests mouse input on a headless host, from scheduled window messages up to click polls, the
 * cursor lock, the hotspot loop, cursor shapes and highlights. Scheduled input waits on the host's
 * clock until a poll or the hotspot loop pumps it through the window procedure, which updates the
 * click counts the tests read. Much of the state involved is global, so the mouse fixture resets
 * it before each test, and the hotspot fixture adds three boxes on top. The last two tests use no
 * window: they draw cursor images and recolour a plain screen buffer.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "campaign/campaign.h"
#include "host/host.h"
#include "platform/cursor_images.h"
#include "platform/mouse.h"
#include "platform/screen.h"
#include "platform/shell.h"
#include "platform/sound.h"
#include "story/event_hooks.h"
#include "tests/support/headless.h"

namespace {

// Input and timer messages go through the real window procedure, so clicks
// are counted where the game counts them; paints are dropped.
host::LRESULT InputOnlyProc(HWND hwnd, uint32_t message, host::WPARAM wParam, host::LPARAM lParam) {
    switch (message) {
        case host::WM_LBUTTONDOWN:
        case host::WM_LBUTTONUP:
        case host::WM_RBUTTONDOWN:
        case host::WM_KEYDOWN:
        case host::WM_TIMER: return MainWndProc(hwnd, message, wParam, lParam);
        // Right-button releases and pointer moves end here too, yet each still uses up one pumped
        // message.
        default: return 0;
    }
}

// A view offset is added to a game point to get the client point. With dx -16, client x 100 is
// game x 116, and game x 300 is client x 284.
struct OffsetState {
    const char* name;
    int fullScreen;
    int dx, dy;
};

// Every view offset the shell sets.
const OffsetState OFFSET_STATES[] = {
    {"windowed", 0, -16, 0},
    {"full screen, title mode", 1, 0, 40},
    {"full screen, campaign", 1, 0, 48},
    {"title flow, windowed", 0, -16, -8},
    {"title flow, full screen", 1, -16, 40},
};

// One call of a hover callback. The defaulted comparison lets a whole log be checked against an
// expected vector, order included.
struct HoverCall {
    int index;
    int on;
    // Sampled during the call, so it tells whether the cursor was hidden while the highlight was
    // being drawn.
    int cursorVisible;
    bool operator==(const HoverCall&) const = default;
};

std::vector<HoverCall> g_hoverLog;

// The index comes from pointer subtraction, so this callback is valid only for records inside
// g_hotspots. The test that passes its own table uses null callbacks instead.
void RecordHover(int32_t on, Hotspot* self) {
    g_hoverLog.push_back({static_cast<int>(self - g_hotspots), on, g_cursorVisible});
}

class MouseTest : public ::testing::Test {
protected:
    void SetUp() override {
        host_ = &testsupport::InstallHeadlessHost();
        host::RegisterWindowClass("mouse-test", InputOnlyProc);
        window_ = host::CreateWindow("mouse-test", "", 0, 0, 640, 480);
        // A second window whose only job is to take the foreground away from the first.
        other_ = host::CreateWindow("mouse-test", "", 0, 0, 640, 480);
        host::ShowWindow(window_, true);
        host::SetForegroundWindow(window_);
        // Keeps messages coming when a test schedules no input, as in the test that counts one
        // message per poll.
        host::SetTimer(window_, 1, 16);
        g_hwndActive = g_hwndMain = window_;
        SetOffsets(OFFSET_STATES[0]);
        g_gameMode = 1;
        g_soundEffectsOn = 1;
        // Click counts and the lock are globals that outlive a fixture, so leftovers from an
        // earlier test would be read as this test's input.
        std::memset(g_mouseClicks, 0, sizeof g_mouseClicks);
        std::memset(g_cursorLock, 0, sizeof g_cursorLock);
        ClearHotspots();
        DeleteCursors();
        g_cursorVisible = 1;
        g_hoverLog.clear();
    }
    void TearDown() override {
        g_hwndActive = g_hwndMain = 0;
        g_fullScreen = 0;
        g_soundEffectsOn = 0;
    }

    static void SetOffsets(const OffsetState& s) {
        g_fullScreen = s.fullScreen;
        g_blitDx = s.dx;
        g_blitDy = s.dy;
    }
    // Client coordinates of a game point.
    static int ClientX(int x) { return x + g_blitDx; }
    static int ClientY(int y) { return y + g_blitDy; }
    // Times are relative to the host's current clock, so input scheduled after one loop has
    // returned starts counting afresh from that moment.
    uint64_t At(uint64_t ms) const { return host_->Now() + ms; }

    // The count runs over the whole test, so a test with two loops expects the sum of both.
    int SoundsPlayed(int n) const { return testsupport::WavesPlayed(*host_, n); }

    host::HeadlessBackend* host_ = nullptr;
    HWND window_ = 0;
    HWND other_ = 0;
};

// Each scheduled left click is a press and a release, so two clicks make four messages. The fifth
// poll asks for the left button but pumps the right press, which stays counted until a right poll
// reads it.
TEST_F(MouseTest, TwoPressesBetweenPollsCountAtTheSecondPosition) {
    host_->ScheduleClick(At(5), 100, 50);
    host_->ScheduleClick(At(6), 200, 60);
    host_->ScheduleRightClick(At(7), 300, 70);
    int x = -1, y = -1;
    // Right polls pump the four left-button messages without touching their count.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(PollMouseClick(1, &x, &y), 0);
    EXPECT_EQ(PollMouseClick(0, &x, &y), 2);
    // The windowed offset is -16, 0, so client 200, 60 reads back as game 216, 60.
    EXPECT_EQ(x, 200 + 16);
    EXPECT_EQ(y, 60);
    EXPECT_EQ(PollMouseClick(0, &x, &y), 0);  // reset by the read
    EXPECT_EQ(PollMouseClick(1, &x, &y), 1);  // the right press, pumped by the left poll
    EXPECT_EQ(x, 300 + 16);
}

TEST_F(MouseTest, EveryPollPumpsExactlyOneMessage) {
    int x, y;
    for (int i = 0; i < 5; ++i) {
        uint64_t before = host_->Counts().total;
        // Alternates left and right polls, since both kinds must pump the same single message.
        PollMouseClick(i & 1, &x, &y);
        EXPECT_EQ(host_->Counts().total, before + 1);
    }
}

TEST_F(MouseTest, CoordinatesConvertInEveryOffsetState) {
    for (const OffsetState& s : OFFSET_STATES) {
        SCOPED_TRACE(s.name);
        SetOffsets(s);
        host_->ScheduleLeftDown(At(1), 100, 120);
        int x = 0, y = 0;
        // A poll returns 0 for as long as the message it pumps is not the press, so it is repeated
        // until the press arrives.
        while (PollMouseClick(0, &x, &y) == 0) {
        }
        EXPECT_EQ(x, 100 - s.dx);
        EXPECT_EQ(y, 120 - s.dy);
        EXPECT_EQ(GetMousePos(&x, &y), 1);
        EXPECT_EQ(x, 100 - s.dx);
        EXPECT_EQ(y, 120 - s.dy);
        // The opposite direction: a game point goes in and the host's pointer must land on the
        // client point.
        SetMousePos(300, 200);
        EXPECT_EQ(host_->PointerX(), 300 + s.dx);
        EXPECT_EQ(host_->PointerY(), 200 + s.dy);
    }
}

// With offsets -16, -8 the expected 16, 8 is the game point for client 0, 0.
TEST_F(MouseTest, EnterKeyOnTheTitleSideClicksAtGamePoint16x8) {
    SetOffsets(OFFSET_STATES[3]);
    host_->ScheduleKey(At(1), host::VK_RETURN);
    int x = 0, y = 0;
    while (PollMouseClick(0, &x, &y) == 0) {
    }
    EXPECT_EQ(x, 16);
    EXPECT_EQ(y, 8);
    EXPECT_EQ(g_leftButtonDown, 1);
}

// A lock is held only if all conditions meet: full screen, focus, both corners equal, and x not 0.
// Each later row breaks one of them.
TEST_F(MouseTest, CursorLockHoldsOnlyInFullScreenWithFocus) {
    struct Case {
        const char* name;
        int fullScreen;
        bool focused;
        int x, y, x2, y2;
        bool held;
    } cases[] = {
        {"full screen, focused", 1, true, 100, 50, 100, 50, true},
        {"windowed", 0, true, 100, 50, 100, 50, false},
        {"full screen, another window in front", 1, false, 100, 50, 100, 50, false},
        {"a rectangle only releases", 1, true, 100, 50, 200, 80, false},
        {"x 0 is no lock", 1, true, 0, 50, 0, 50, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetOffsets({"", c.fullScreen, 0, 48});
        host::SetForegroundWindow(c.focused ? window_ : other_);
        // Parks the pointer away from the lock point, so that finding it at 100, 98 proves the
        // call moved it.
        host::SetCursorPos(window_, 5, 5);
        SetCursorLock(c.x, c.y, c.x2, c.y2);
        EXPECT_EQ(host_->PointerClipped(), c.held);
        if (c.held) {
            EXPECT_EQ(host_->PointerX(), 100);  // moved to the lock point at once
            EXPECT_EQ(host_->PointerY(), 50 + 48);
            // The clip is in client pixels: game y 50 plus offset 48 gives top 98. The held area
            // is one pixel wide and two high.
            const host::Rect& clip = host_->PointerClip();
            EXPECT_EQ(clip.left, 100);
            EXPECT_EQ(clip.top, 98);
            EXPECT_EQ(clip.right - clip.left, 1);
            EXPECT_EQ(clip.bottom - clip.top, 2);
        }
        // The four values are stored as given even when no lock is held, so they can be read back
        // in every case.
        int lock[4];
        GetCursorLock(&lock[0], &lock[1], &lock[2], &lock[3]);
        EXPECT_EQ(lock[0], c.x);
        EXPECT_EQ(lock[3], c.y2);
    }
}

// The lock request survives while it cannot be applied. Each poll compares it with the current
// mode and focus, clipping or releasing the pointer to match, so no second SetCursorLock is needed
// after a switch.
TEST_F(MouseTest, EachPollFollowsTheModeAndFocusForTheLock) {
    SetOffsets({"", 0, -16, 0});
    SetCursorLock(100, 50, 100, 50);
    int x, y;
    PollMouseClick(0, &x, &y);
    EXPECT_FALSE(host_->PointerClipped());
    SetOffsets({"", 1, 0, 48});
    PollMouseClick(0, &x, &y);
    EXPECT_TRUE(host_->PointerClipped());
    host::SetForegroundWindow(other_);  // focus lost
    PollMouseClick(0, &x, &y);
    EXPECT_FALSE(host_->PointerClipped());
    host::SetForegroundWindow(window_);
    PollMouseClick(0, &x, &y);
    EXPECT_TRUE(host_->PointerClipped());
    // Clearing the lock releases the pointer at once, without waiting for a poll.
    SetCursorLock(0, 0, 0, 0);
    EXPECT_FALSE(host_->PointerClipped());
}

class HotspotLoopTest : public MouseTest {
protected:
    void SetUp() override {
        MouseTest::SetUp();
        // Two touching boxes and a third after a gap, in game pixels.
        SetHotspot(0, 100, 100, 50, 20, RecordHover);
        // Edges are inclusive: box 0 ends at x 149 and this one starts at 150, so a pointer can
        // pass between them without touching a gap. The third starts at 240, which leaves 200 to
        // 239 empty.
        SetHotspot(1, 150, 100, 50, 20, RecordHover);
        SetHotspot(2, 240, 100, 50, 20, RecordHover);
        // The base fixture deleted the cursors; this defines them again and selects slot 0.
        SetGameCursor(0);
    }
    // A game point as a scripted move or click.
    void Move(uint64_t ms, int x, int y) { host_->ScheduleMove(At(ms), ClientX(x), ClientY(y)); }
    void Click(uint64_t ms, int x, int y) { host_->ScheduleClick(At(ms), ClientX(x), ClientY(y)); }
    void RightClick(uint64_t ms, int x, int y) { host_->ScheduleRightClick(At(ms), ClientX(x), ClientY(y)); }
};

TEST_F(HotspotLoopTest, HoverSwitchesOldOffThenNewOnWithTheCursorHidden) {
    Move(0, 10, 10);
    Move(50, 120, 110);   // onto 0
    Move(100, 160, 110);  // straight onto 1
    Move(150, 210, 110);  // the gap
    Click(200, 210, 110);  // ignored
    Click(250, 250, 110);  // onto 2 and chosen
    // The arguments are cancel not allowed, the global table, and three records. The result is the
    // chosen record.
    EXPECT_EQ(RunHotspotLoop(0, nullptr, 3), 2);
    // Each entry is index, on, cursor visible. The last one shows that a choice also takes its
    // highlight off before the loop returns.
    std::vector<HoverCall> expected = {{0, 1, 0}, {0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {2, 1, 0}, {2, 0, 0}};
    EXPECT_EQ(g_hoverLog, expected);
    EXPECT_EQ(g_mouseX, 250);
    EXPECT_EQ(g_mouseY, 110);
    EXPECT_EQ(g_cursorVisible, 1);
    // One sound for the choice; the click in the gap made none.
    EXPECT_EQ(SoundsPlayed(13), 1);
}

TEST_F(HotspotLoopTest, RightClickCancelsOnlyWhenAllowed) {
    RightClick(50, 120, 110);
    Click(100, 120, 110);
    EXPECT_EQ(RunHotspotLoop(0, nullptr, 3), 0);  // the right click did nothing

    // The first loop logged its own highlight, which would otherwise precede the entries expected
    // below.
    g_hoverLog.clear();
    Move(0, 120, 110);
    RightClick(100, 120, 110);
    EXPECT_EQ(RunHotspotLoop(1, nullptr, 3), -1);
    std::vector<HoverCall> expected = {{0, 1, 0}, {0, 0, 0}};  // highlight taken off on the way out
    EXPECT_EQ(g_hoverLog, expected);
    // One from the choice in the first loop and one from the cancel in the second.
    EXPECT_EQ(SoundsPlayed(13), 2);
}

TEST_F(HotspotLoopTest, CancelAllowedPumpsTwoMessagesPerPointerCheck) {
    // The pointer is read once per pass; with cancel allowed a pass is a right
    // poll and a left poll, so the hover callback sees two messages a pass.
    std::vector<uint64_t> counts;
    // A lambda can become a plain callback pointer only if it captures nothing, so it reaches the
    // locals through static pointers. They are set again on each run because the vector they point
    // to lives only as long as this test.
    static std::vector<uint64_t>* s_counts;
    s_counts = &counts;
    static host::HeadlessBackend* s_host;
    s_host = host_;
    SetHotspot(0, 100, 100, 50, 20, [](int32_t on, Hotspot*) {
        if (on) s_counts->push_back(s_host->Counts().total);
    });
    // No callback here: this box only draws the pointer off box 0, so that each of the four
    // returns counts as a new entry.
    SetHotspot(1, 150, 100, 50, 20, nullptr);
    Move(0, 10, 10);
    for (int i = 0; i < 4; ++i) {
        Move(40 + 40 * i, 120, 110);
        Move(60 + 40 * i, 160, 110);
    }
    RightClick(400, 10, 10);
    uint64_t start = host_->Counts().total;
    EXPECT_EQ(RunHotspotLoop(1, nullptr, 2), -1);
    ASSERT_EQ(counts.size(), 4u);
    // Two drop polls, then whole passes: every entry lands on an even count.
    for (uint64_t c : counts) EXPECT_EQ((c - start) % 2, 0u) << c - start;
}

TEST_F(HotspotLoopTest, ClicksBeforeAndAfterTheLoopAreDropped) {
    // Both presses are queued before the loop starts. Had they been kept, the left one would
    // choose box 0 and the right one would cancel, so a result of 1 proves that both were dropped.
    host::PostMessage(window_, host::WM_LBUTTONDOWN, 0, host::MakeLParam(ClientX(120), ClientY(110)));
    host::PostMessage(window_, host::WM_RBUTTONDOWN, 0, host::MakeLParam(ClientX(120), ClientY(110)));
    Click(100, 160, 110);
    RightClick(100, 160, 110);  // arrives with the choice
    EXPECT_EQ(RunHotspotLoop(1, nullptr, 3), 1);
    EXPECT_EQ(g_mouseClicks[0].count, 0);
    EXPECT_EQ(g_mouseClicks[1].count, 0);
}

// Record 0 has no width, record 1 is cleared and record 2 has id -1, so neither left click can
// choose anything. Cancel must be allowed here, because only the right click can end the loop.
TEST_F(HotspotLoopTest, ZeroWidthAndFreeRecordsMatchNothing) {
    ClearHotspots();
    SetHotspot(0, 100, 100, 0, 20, RecordHover);
    SetHotspot(2, 100, 100, 50, 20, RecordHover);
    g_hotspots[2].id = -1;
    Click(50, 100, 110);
    Click(60, 120, 110);
    RightClick(100, 10, 10);
    EXPECT_EQ(RunHotspotLoop(1, nullptr, 3), -1);
    EXPECT_TRUE(g_hoverLog.empty());
}

TEST_F(HotspotLoopTest, OwnTableAndOverlapsTakeTheFirstRecord) {
    // The boxes share 50 to 99 on both axes. Point 60, 60 lies in both and gives the first record;
    // 120, 120 lies only in the second.
    Hotspot table[2] = {{0, 0, 0, 99, 99, nullptr}, {1, 50, 50, 149, 149, nullptr}};
    Click(50, 60, 60);
    EXPECT_EQ(RunHotspotLoop(0, table, 2), 0);
    Click(50, 120, 120);
    EXPECT_EQ(RunHotspotLoop(0, table, 2), 1);
}

TEST_F(HotspotLoopTest, CursorHiddenOnEntryStaysHidden) {
    HideGameCursor();
    Click(50, 120, 110);
    EXPECT_EQ(RunHotspotLoop(0, nullptr, 3), 0);
    EXPECT_EQ(g_cursorVisible, 0);
    // Slot 9 is the hidden cursor, whose image is fully transparent.
    EXPECT_EQ(host_->CursorSlot(), 9);
}

TEST_F(MouseTest, CursorSlotsAndVisibility) {
    SetGameCursor(0);
    // Slots 7 and 8 have no image, so they stay undefined after the rest are set up.
    for (int slot = 0; slot < CURSOR_SLOT_COUNT; ++slot)
        EXPECT_EQ(host_->CursorDefined(slot), slot != 7 && slot != 8) << slot;
    EXPECT_EQ(host_->CursorSlot(), 0);
    SetGameCursor(3);
    EXPECT_EQ(host_->CursorSlot(), 3);

    HideGameCursor();
    EXPECT_EQ(host_->CursorSlot(), 9);
    EXPECT_EQ(g_cursorVisible, 0);
    SetGameCursor(4);  // recorded; shows at the next ShowGameCursor
    EXPECT_EQ(host_->CursorSlot(), 9);
    ShowGameCursor();
    EXPECT_EQ(host_->CursorSlot(), 4);

    // Sets the host's shape behind the game's back. If the next call did any work, slot 4 would
    // come back.
    host::SetCursor(2);
    ShowGameCursor();  // already visible: nothing
    EXPECT_EQ(host_->CursorSlot(), 2);

    SetGameCursor(7);  // no cursor there: the shape stays
    EXPECT_EQ(g_cursorIndex, 7);
    EXPECT_EQ(host_->CursorSlot(), 2);
    HideGameCursor();
    ShowGameCursor();  // and showing it removes the pointer
    EXPECT_EQ(host_->CursorSlot(), -1);
}

TEST(CursorImages, ShapesAndHotSpots) {
    struct Case {
        int slot;
        int hotX, hotY;
    } cases[] = {{0, 0, 0}, {1, 0, 0}, {2, 30, 6}, {3, 7, 1}, {4, 25, 30}, {5, 15, 19}, {6, 15, 19}};
    CursorImage image;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        ASSERT_TRUE(DrawCursorImage(c.slot, &image));
        EXPECT_EQ(image.hotX, c.hotX);
        EXPECT_EQ(image.hotY, c.hotY);
        // The low byte of a pixel is its alpha, and a hot spot normally has to fall on an opaque
        // one. Slot 1 is exempt because its hot spot 0, 0 lies off the drawn arrow.
        if (c.slot != 1) {  // the left arrow's tip is at (1, 6)
            EXPECT_EQ(image.rgba[c.hotY * CURSOR_SIZE + c.hotX] & 0xFF, 0xFFu) << "hot spot on the shape";
        }
    }
    CursorImage other;
    ASSERT_TRUE(DrawCursorImage(5, &image));
    ASSERT_TRUE(DrawCursorImage(6, &other));
    bool colourDiffers = false;
    for (int i = 0; i < CURSOR_SIZE * CURSOR_SIZE; ++i) {
        EXPECT_EQ(image.rgba[i] & 0xFF, other.rgba[i] & 0xFF);  // same shape
        colourDiffers |= image.rgba[i] != other.rgba[i];
    }
    EXPECT_TRUE(colourDiffers);
    // The hidden cursor is a real image with every alpha at 0, unlike slots 7 and 8, for which
    // drawing fails.
    ASSERT_TRUE(DrawCursorImage(9, &image));
    for (uint32_t pixel : image.rgba) EXPECT_EQ(pixel & 0xFF, 0u);
    EXPECT_FALSE(DrawCursorImage(7, &image));
    EXPECT_FALSE(DrawCursorImage(8, &image));
}

TEST(HotspotHighlight, RecoloursTheTextColumnsOfTheHotspot) {
    std::vector<uint8_t> image(SCREEN_IMAGE_SIZE, 11);
    g_frontScreen = image.data();
    // x 13..44 is columns 1..4 (x0 / 8 = 1, width 32 / 8 = 4).
    Hotspot h{0, 13, 40, 44, 59, HighlightHotspot};
    HighlightHotspot(1, &h);
    int changed = 0;
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            // Pixels still at the fill value were not touched, so only the recoloured ones are
            // checked and counted.
            if (*ScreenPixel(image.data(), x, y) == 11) continue;
            EXPECT_EQ(*ScreenPixel(image.data(), x, y), 8);
            // The box is rounded down to 8-pixel columns: x 13 to 44 recolours 8 to 39 and leaves
            // 40 to 44 alone. Rows are not rounded.
            EXPECT_TRUE(x >= 8 && x < 40 && y >= 40 && y < 60) << x << "," << y;
            ++changed;
        }
    EXPECT_EQ(changed, 32 * 20 / 2);  // every other pixel
    HighlightHotspot(0, &h);
    // Compares the whole buffer, so bytes outside the pixel area must be unchanged as well.
    EXPECT_EQ(std::vector<uint8_t>(SCREEN_IMAGE_SIZE, 11), image);

    // Refills only the pixels, leaving the bytes before them as they are. The box variant then
    // turns 14 into 2 and back, and x 40 is just past its right edge.
    std::memset(image.data() + SCREEN_PIXEL_OFFSET, 14, SCREEN_WIDTH * SCREEN_HEIGHT);
    HighlightHotspotBox(1, &h);
    EXPECT_EQ(*ScreenPixel(image.data(), 8, 40), 2);
    EXPECT_EQ(*ScreenPixel(image.data(), 39, 59), 2);
    EXPECT_EQ(*ScreenPixel(image.data(), 40, 59), 14);
    HighlightHotspotBox(0, &h);
    EXPECT_EQ(*ScreenPixel(image.data(), 8, 40), 14);
    // The buffer is a local vector, so the global must not keep pointing at it after the test.
    g_frontScreen = nullptr;
}

}  // namespace
