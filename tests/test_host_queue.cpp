// The message-queue contract the game's pumps rely on: retrieval order, paint
// coalescing, the timer without catch-up, sent messages, nested pumps and the
// shut-down.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "host/host.h"
#include "tests/support/headless.h"

namespace {

using host::HWND;
using host::LPARAM;
using host::LRESULT;
using host::Msg;
using host::WPARAM;
using testsupport::HeadlessStuck;
using testsupport::PumpOne;

// Values above WM_USER keep the tests' own messages apart from the system messages they are
// compared with in the same log.
constexpr uint32_t MSG_A = host::WM_USER + 1;
constexpr uint32_t MSG_B = host::WM_USER + 2;
constexpr uint32_t MSG_FLOW = host::WM_USER + 3;
constexpr uint32_t MSG_QUIT_APP = host::WM_USER + 4;

struct Seen {
    uint32_t message;
    uint64_t time;
    int depth;  // handler nesting at delivery, 1 for the outermost
};

// Log of deliveries in the order TestProc was entered, so a message handled by a nested pump
// stands after the one whose handler runs that pump.
std::vector<Seen> g_seen;
// Rises on entry to TestProc and falls on exit; it must be back at 0 once the outermost dispatch
// has returned or unwound.
int g_depth = 0;
// What the test's window does with a message; nothing when empty.
std::function<void(HWND, uint32_t, WPARAM, LPARAM)> g_handler;

LRESULT TestProc(HWND hwnd, uint32_t message, WPARAM wParam, LPARAM lParam) {
    // The shut-down unwinds through handlers, so count the depth with a guard.
    struct Depth {
        Depth() { ++g_depth; }
        ~Depth() { --g_depth; }
    } depth;
    // Recorded before the handler runs, so the time is that of arrival even if the handler sleeps,
    // and g_seen.back() is the current message until a nested pump delivers another.
    g_seen.push_back(Seen{message, testsupport::Headless().Now(), g_depth});
    if (g_handler) g_handler(hwnd, message, wParam, lParam);
    return 0;
}

std::vector<uint32_t> Messages() {
    std::vector<uint32_t> out;
    for (const Seen& s : g_seen) out.push_back(s.message);
    return out;
}

// A nested pump as the game's waits run it: dispatches until `stop` or WM_QUIT.
void NestedPump(const std::function<bool()>& stop) {
    // The stop condition is tested before each retrieval: if it already holds, nothing is taken
    // from the queue, and it is tested again after each dispatch. A WM_QUIT ends the loop without
    // being dispatched.
    Msg msg;
    while (!stop() && host::GetMessage(&msg) != 0) host::DispatchMessage(&msg);
}

class HostQueue : public ::testing::Test {
protected:
    void SetUp() override {
        // Installed anew for each test, because the tests compare absolute clock values such as 16
        // or 20 that count from zero.
        testsupport::InstallHeadlessHost();
        g_seen.clear();
        g_depth = 0;
        g_handler = nullptr;
        ASSERT_TRUE(host::RegisterWindowClass("TestWnd", TestProc));
    }
    // Handlers capture locals of the test body by reference, and these are gone by now. SetUp
    // drops the handler only after installing the next host, so it is dropped here first.
    void TearDown() override { g_handler = nullptr; }

    // Clears the log last, so WM_CREATE doesn't appear in a test's expectations. With show set,
    // the window comes back invalid and a paint is pending.
    HWND MakeWindow(bool show) {
        HWND hwnd = host::CreateWindow("TestWnd", "test", 0, 0, 640, 480);
        if (show) host::ShowWindow(hwnd, true);
        g_seen.clear();
        return hwnd;
    }

    // Retrieves one message without dispatching it.
    static Msg Get(int* result = nullptr) {
        Msg msg;
        int r = host::GetMessage(&msg);
        if (result) *result = r;
        return msg;
    }
};

// The sources are set up in a different order from the one expected: the timer comes first here
// but is retrieved last. Nothing is dispatched, so the timer following the paint also shows that
// retrieval alone uses up the paint.
TEST_F(HostQueue, RetrievalOrderPostedInputQuitPaintTimer) {
    HWND hwnd = MakeWindow(true);
    host::SetTimer(hwnd, 1, 16);
    host::Sleep(20);  // the timer is due, the window invalid
    // Scheduled for the current time, so the move is already due and competes with the posted
    // messages without any waiting.
    testsupport::Headless().ScheduleMove(testsupport::Headless().Now(), 5, 6);
    host::PostMessage(hwnd, MSG_A, 1, 0);
    host::PostMessage(hwnd, MSG_B, 2, 0);
    host::PostQuitMessage(7);

    struct Expected {
        uint32_t message;
        int result;
    };
    const Expected expected[] = {
        {MSG_A, 1}, {MSG_B, 1}, {host::WM_MOUSEMOVE, 1}, {host::WM_QUIT, 0}, {host::WM_PAINT, 1}, {host::WM_TIMER, 1},
    };
    for (const Expected& e : expected) {
        int result = -1;
        Msg msg = Get(&result);
        EXPECT_EQ(msg.message, e.message);
        EXPECT_EQ(result, e.result);
        if (msg.message == host::WM_QUIT) {
            EXPECT_EQ(msg.wParam, 7u);
        }
        // The position is packed into lParam, x in the low word and y in the high word, so the
        // scheduled 5, 6 comes back as those two halves.
        if (msg.message == host::WM_MOUSEMOVE) {
            EXPECT_EQ(msg.hwnd, hwnd);
            EXPECT_EQ(host::LoWord(msg.lParam), 5);
            EXPECT_EQ(host::HiWord(msg.lParam), 6);
        }
        if (msg.message == host::WM_TIMER) {
            EXPECT_EQ(msg.wParam, 1u);
        }
    }
    EXPECT_EQ(testsupport::Headless().Now(), 20u);  // nothing waited
}

TEST_F(HostQueue, MessagePostedByHandlerComesBeforePendingInput) {
    HWND hwnd = MakeWindow(false);
    g_handler = [](HWND h, uint32_t m, WPARAM, LPARAM) {
        if (m == MSG_A) host::PostMessage(h, MSG_B, 0, 0);
    };
    host::ShowWindow(hwnd, true);
    // Showing the window made it invalid; without this a WM_PAINT would be pending besides the
    // four messages expected.
    host::ValidateRect(hwnd);
    // One click yields two messages, down and up. Both are due at time 0, before MSG_B is even
    // posted, yet MSG_B must overtake them.
    testsupport::Headless().ScheduleClick(0, 1, 1);
    host::PostMessage(hwnd, MSG_A, 0, 0);
    for (int i = 0; i < 4; ++i) PumpOne();
    EXPECT_EQ(Messages(), (std::vector<uint32_t>{MSG_A, MSG_B, host::WM_LBUTTONDOWN, host::WM_LBUTTONUP}));
}

TEST_F(HostQueue, SeveralInvalidationsGiveOnePaint) {
    HWND hwnd = MakeWindow(true);
    host::InvalidateRect(hwnd);
    host::InvalidateRect(hwnd);
    host::InvalidateRect(hwnd);
    PumpOne();
    EXPECT_EQ(Messages(), (std::vector<uint32_t>{host::WM_PAINT}));
    // No timer and no input: the next wait could never end.
    EXPECT_THROW(PumpOne(), HeadlessStuck);
    // The pump that threw delivered nothing, so the log still holds the single paint.
    EXPECT_EQ(g_seen.size(), 1u);
}

TEST_F(HostQueue, PaintFlagClearedEvenWhenHandlerIgnoresPaint) {
    HWND hwnd = MakeWindow(true);
    // Gives the second pump something to wait for; with neither timer nor input it would throw
    // HeadlessStuck.
    host::SetTimer(hwnd, 1, 16);
    EXPECT_TRUE(host::IsInvalid(hwnd));
    PumpOne();  // TestProc neither validates nor paints
    EXPECT_FALSE(host::IsInvalid(hwnd));
    PumpOne();
    EXPECT_EQ(Messages(), (std::vector<uint32_t>{host::WM_PAINT, host::WM_TIMER}));
    // The paint came at once at 0, and the clock moved only for the wait until the timer fell due.
    EXPECT_EQ(testsupport::Headless().Now(), 16u);
}

// The invalid mark must outlast two timer messages, at 16 and 32, and turn into a paint once the
// window is shown.
TEST_F(HostQueue, HiddenWindowGetsNoPaintUntilShown) {
    HWND hwnd = MakeWindow(false);
    host::SetTimer(hwnd, 1, 16);
    host::InvalidateRect(hwnd);
    PumpOne();
    PumpOne();
    EXPECT_EQ(Messages(), (std::vector<uint32_t>{host::WM_TIMER, host::WM_TIMER}));
    EXPECT_TRUE(host::IsInvalid(hwnd));
    host::ShowWindow(hwnd, true);
    PumpOne();
    EXPECT_EQ(g_seen.back().message, host::WM_PAINT);
    // The paint is ready without waiting, so the clock stays at the second timer's 32 instead of
    // moving on to 48.
    EXPECT_EQ(g_seen.back().time, 32u);
}

// The first message comes at 16 and its handler sleeps until 116, past the periods at 32, 48, 64,
// 80, 96 and 112. One message at 116 stands for them all, and the next falls on 128, a multiple of
// 16, not on 116 + 16 = 132.
TEST_F(HostQueue, TimerDropsMissedPeriodsAndKeepsItsPhase) {
    HWND hwnd = MakeWindow(false);
    host::SetTimer(hwnd, 1, 16);
    int timers = 0;
    g_handler = [&timers](HWND, uint32_t m, WPARAM, LPARAM) {
        if (m == host::WM_TIMER && ++timers == 1) host::Sleep(100);  // a slow handler
    };
    for (int i = 0; i < 4; ++i) PumpOne();
    std::vector<uint64_t> times;
    for (const Seen& s : g_seen) {
        EXPECT_EQ(s.message, host::WM_TIMER);
        times.push_back(s.time);
    }
    // Six periods passed during the sleep; one message for all of them.
    EXPECT_EQ(times, (std::vector<uint64_t>{16, 116, 128, 144}));
}

// The timer at 16 invalidates and its paint sleeps until 56, when the periods at 32 and 48 have
// passed. They give one timer message, whose paint again goes ahead of the next timer, so the two
// alternate however slow painting is.
TEST_F(HostQueue, EveryTimerIsFollowedByOnePaintWhenItInvalidates) {
    HWND hwnd = MakeWindow(true);
    // Removes the paint left by showing the window, so the sequence starts with a timer.
    host::ValidateRect(hwnd);
    host::SetTimer(hwnd, 1, 16);
    g_handler = [](HWND h, uint32_t m, WPARAM, LPARAM) {
        if (m == host::WM_TIMER) host::InvalidateRect(h);
        if (m == host::WM_PAINT) host::Sleep(40);  // longer than a period
    };
    for (int i = 0; i < 6; ++i) PumpOne();
    EXPECT_EQ(Messages(), (std::vector<uint32_t>{host::WM_TIMER, host::WM_PAINT, host::WM_TIMER, host::WM_PAINT,
                                                 host::WM_TIMER, host::WM_PAINT}));
}

TEST_F(HostQueue, KilledTimerSendsNoMore) {
    HWND hwnd = MakeWindow(false);
    host::SetTimer(hwnd, 1, 16);
    PumpOne();
    host::KillTimer(hwnd, 1);
    // The window is hidden and its timer gone, so nothing can end the wait.
    EXPECT_THROW(PumpOne(), HeadlessStuck);
    EXPECT_EQ(Messages(), (std::vector<uint32_t>{host::WM_TIMER}));
}

TEST_F(HostQueue, CreateAndFirstPaintAreSentInsideTheCalls) {
    // Made directly, not through MakeWindow, which would clear the WM_CREATE checked next. No pump
    // runs until the last step, so the messages before it reach TestProc from inside the host
    // calls.
    HWND hwnd = host::CreateWindow("TestWnd", "test", 0, 0, 640, 480);
    ASSERT_NE(hwnd, 0);
    EXPECT_EQ(Messages(), (std::vector<uint32_t>{host::WM_CREATE}));
    host::UpdateWindow(hwnd);  // hidden: nothing to paint yet
    EXPECT_EQ(g_seen.size(), 1u);
    host::ShowWindow(hwnd, true);
    host::UpdateWindow(hwnd);
    EXPECT_EQ(Messages(), (std::vector<uint32_t>{host::WM_CREATE, host::WM_PAINT}));
    // TestProc doesn't validate, so sending the paint has itself cleared the mark.
    EXPECT_FALSE(host::IsInvalid(hwnd));
    host::UpdateWindow(hwnd);  // valid now: no second paint
    EXPECT_EQ(g_seen.size(), 2u);
    // The queue holds no paint afterwards.
    host::SetTimer(hwnd, 1, 16);
    // A pending paint would be retrieved ahead of the timer, so getting the timer first shows that
    // none was left.
    PumpOne();
    EXPECT_EQ(g_seen.back().message, host::WM_TIMER);
}

// A single outer pump runs the whole sequence. The flow pumps at depth 2 until the third timer,
// and the second timer's own pump takes one paint at depth 3. The third timer ends the flow's
// wait, so the paint it asks for isn't delivered.
TEST_F(HostQueue, HandlersPumpNestedLoops) {
    HWND hwnd = MakeWindow(true);
    host::SetTimer(hwnd, 1, 16);
    int timers = 0;
    bool flowDone = false;
    g_handler = [&](HWND h, uint32_t m, WPARAM, LPARAM) {
        if (m == MSG_FLOW) {
            // A flow waiting three timer periods.
            int until = timers + 3;
            NestedPump([&] { return timers >= until; });
            flowDone = true;
        } else if (m == host::WM_TIMER) {
            ++timers;
            host::InvalidateRect(h);
            // On entry the last log record is this WM_TIMER, so the pump doesn't stop at once; it
            // takes the paint just requested and then returns to the flow's pump.
            if (timers == 2) {
                // A wait inside the timer handler, as a modal loop runs one.
                NestedPump([&] { return g_seen.back().message == host::WM_PAINT; });
            }
        }
    };
    host::PostMessage(hwnd, MSG_FLOW, 0, 0);
    PumpOne();
    EXPECT_TRUE(flowDone);
    std::vector<std::pair<uint32_t, int>> got;
    for (const Seen& s : g_seen) got.emplace_back(s.message, s.depth);
    std::vector<std::pair<uint32_t, int>> want = {
        {MSG_FLOW, 1},       {host::WM_PAINT, 2}, {host::WM_TIMER, 2}, {host::WM_PAINT, 2},
        {host::WM_TIMER, 2}, {host::WM_PAINT, 3}, {host::WM_TIMER, 2},
    };
    EXPECT_EQ(got, want);
}

// A flow (depth 1) waits; inside it a timer handler runs a modal wait (depth
// 2), whose dispatch of a posted quit begins the shut-down (depth 3).
TEST_F(HostQueue, ShutdownInsideNestedFlowUnwindsEveryPump) {
    HWND hwnd = MakeWindow(true);
    host::SetTimer(hwnd, 1, 16);
    bool flowResumed = false, modalResumed = false, lateMessageSeen = false;
    // Starts true so that the final false must come from the refused post, not from a handler that
    // never ran.
    bool postAfterShutdown = true;
    int timers = 0;
    g_handler = [&](HWND h, uint32_t m, WPARAM, LPARAM) {
        switch (m) {
            case MSG_FLOW:
                // The condition never holds, so the line after the pump is reached only if the
                // pump returns normally; the flag set there would reveal that.
                NestedPump([] { return false; });
                flowResumed = true;
                break;
            case host::WM_TIMER:
                // The first timer only counts. The second, at 32, queues both messages and then
                // pumps, so the quit is dispatched one level deeper than this handler.
                if (++timers == 2) {
                    host::PostMessage(h, MSG_QUIT_APP, 0, 0);
                    host::PostMessage(h, MSG_B, 0, 0);  // queued behind the quit
                    NestedPump([] { return false; });
                    modalResumed = true;
                }
                break;
            case MSG_QUIT_APP:
                // Comes before the post and the message box below, since both are expected to have
                // no effect once shut-down has begun.
                host::BeginShutdown();
                host::KillTimer(h, 1);
                host::PostQuitMessage(0);
                postAfterShutdown = host::PostMessage(h, MSG_A, 0, 0);
                host::MessageBox(h, "late", "box", host::MB_OK);
                break;
            case MSG_A:
            case MSG_B: lateMessageSeen = true; break;
        }
    };
    host::PostMessage(hwnd, MSG_FLOW, 0, 0);
    Msg msg;
    // Retrieved and dispatched by hand, so that the result of each call can be checked separately.
    int result = host::GetMessage(&msg);
    ASSERT_EQ(result, 1);
    EXPECT_EQ(host::DispatchMessage(&msg), 0);  // the unwinding ends here
    EXPECT_TRUE(host::ShuttingDown());
    EXPECT_EQ(g_seen.back().message, MSG_QUIT_APP);
    EXPECT_EQ(g_seen.back().depth, 3);
    EXPECT_FALSE(flowResumed);
    EXPECT_FALSE(modalResumed);
    EXPECT_FALSE(lateMessageSeen);
    EXPECT_FALSE(postAfterShutdown);
    EXPECT_TRUE(testsupport::Headless().Boxes().empty());
    // An ordinary WM_QUIT is used up by one retrieval, as the first test shows; after shut-down it
    // is the answer each time.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(host::GetMessage(&msg), 0);
        EXPECT_EQ(msg.message, host::WM_QUIT);
        EXPECT_EQ(msg.wParam, 0u);
    }
    // The guards of all three TestProc calls ran during the unwinding.
    EXPECT_EQ(g_depth, 0);
}

// Here no nested pump needs unwinding. A posted message, a click, a paint and a live timer are all
// still pending, and none may be delivered after the quit handler.
TEST_F(HostQueue, ShutdownInOuterHandlerMakesEveryGetMessageAnswerQuit) {
    HWND hwnd = MakeWindow(true);
    host::SetTimer(hwnd, 1, 16);
    g_handler = [](HWND, uint32_t m, WPARAM, LPARAM) {
        if (m == MSG_QUIT_APP) {
            host::BeginShutdown();
            host::PostQuitMessage(0);
        }
    };
    host::PostMessage(hwnd, MSG_QUIT_APP, 0, 0);
    host::PostMessage(hwnd, MSG_A, 0, 0);
    testsupport::Headless().ScheduleClick(0, 3, 3);
    PumpOne();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(PumpOne(), 0);
    EXPECT_EQ(Messages(), (std::vector<uint32_t>{MSG_QUIT_APP}));
}

}  // namespace
