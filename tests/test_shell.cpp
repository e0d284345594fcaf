// The program shell run whole on the headless host: start-up, display modes,
// keys, the close question, shut-down and the flow dispatch.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/blit.h"
#include "platform/mouse.h"
#include "platform/sound.h"
#include "story/title_intro.h"
#include "tests/screen_fixture.h"
#include "tools/sample_data/sample_data.h"

namespace {

// "게임을 종료하시겠습니까?"
const char* const CLOSE_QUESTION =
    "\xB0\xD4\xC0\xD3\xC0\xBB \xC1\xBE\xB7\xE1\xC7\xCF\xBD\xC3\xB0\xDA\xBD\xC0\xB4\xCF\xB1\xEE?";

// A game folder with the UI sheets, the start-up and title pictures (unless
// told otherwise) and an optional debug-flags file, made the working
// directory for the test.
class GameFolder {
public:
    // Passing false for `presents` leaves out both the start-up picture and the title pictures;
    // the UI sheets are written either way. The working directory belongs to the whole process, so
    // the folder must exist before RunProgram and outlive it.
    explicit GameFolder(bool presents = true, const char* debugFlags = nullptr) {
        // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/veltrane-shell-XXXXXX";
        dir_ = mkdtemp(pattern);
        for (const char* sub : {"/bmp", "/dat", "/wave"}) std::filesystem::create_directory(dir_ + sub);
        if (presents) sample::WritePresentsPicture(dir_);
        if (presents) sample::WriteTitlePictures(dir_);
        sample::WriteUiSheets(dir_);
        // A null pointer means no file at all, while "" still creates an empty one; StartUp tries
        // both.
        if (debugFlags) std::ofstream(dir_ + "/deb_flag", std::ios::binary) << debugFlags;
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
    }
    // Goes back to the old directory first, so that the process is not standing in the folder
    // while it is removed.
    ~GameFolder() {
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir_);
    }
    // A copy would remove the same folder a second time and change the working directory again.
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

private:
    std::string dir_;
    std::filesystem::path old_;
};

// Every run gets the same 20000 ms limit, whatever the caller's config held. Call it before
// scheduling anything, since events are scheduled on the host it returns.
host::HeadlessBackend& Install(host::HeadlessConfig config = {}) {
    config.timeLimitMs = 20000;
    host::HeadlessBackend& h = testsupport::InstallHeadlessHost(config);
    testscreen::ResetProgramGlobals();
    g_firstTitle = 1;  // a fresh run: the logo and the intro come first
    return h;
}

// From `at` on: a click that cuts the title intro short, then the title
// menu's quit and its "yes", each once it has stood for a moment.
class TitleQuit {
public:
    // The scheduled calls hold `this`, so the object must stay alive until RunProgram returns; the
    // tests declare it just before that call.
    TitleQuit(host::HeadlessBackend& h, uint64_t at) : h_(h) {
        h.ScheduleClick(at, 300, 200);
        h.ScheduleCall(at, [this] { Poll(); });
    }

private:
    // The menu and its question are told apart by what the program has put in its hotspot table
    // and chip style, so the clicks follow the program's state and not a fixed time.
    static bool MenuOpen() { return g_altChipStyle == 1 && g_hotspots[0].y0 == 300 && g_hotspots[2].id == 2; }
    static bool QuestionOpen() {
        return g_altChipStyle == 0 && g_hotspots[0].y0 == 320 && g_hotspots[0].id == 0 && g_hotspots[1].id == 1;
    }
    // Step 0 waits for the menu, step 1 for the question, and from step 2 on `ready` stays false,
    // so no third click is made though the polling goes on every 8 ms. A screen that vanishes
    // before its click sets the wait back to the start.
    void Poll() {
        const bool ready = step_ == 0 ? MenuOpen() : step_ == 1 && QuestionOpen();
        if (!ready) {
            since_ = 0;
        } else if (since_ == 0) {
            // Stored one too high so that 0 can mean "not seen yet" even at time 0. Seen first at
            // 1000, since_ is 1001; the poll at 1144 gives 1145, short of 1151, and the one at
            // 1152 clicks.
            since_ = h_.Now() + 1;
        } else if (h_.Now() + 1 >= since_ + 150) {
            // Hotspot 2 is the menu's quit and hotspot 0 the question's "yes". Hotspots are in
            // screen image coordinates, so the blit offset is added to reach the window's; it is
            // read at the moment of the click, which keeps this right after F12 has changed it.
            const Hotspot& spot = g_hotspots[step_ == 0 ? 2 : 0];
            h_.ScheduleClick(h_.Now() + 1, (spot.x0 + spot.x1) / 2 + g_blitDx, (spot.y0 + spot.y1) / 2 + g_blitDy);
            ++step_;
            since_ = 0;
        }
        h_.ScheduleCall(h_.Now() + 8, [this] { Poll(); });
    }

    host::HeadlessBackend& h_;
    int step_ = 0;
    uint64_t since_ = 0;
};

// Does not return until the program has ended, so a test has to schedule all its input and
// snapshots beforehand.
int RunProgram() { return WinMain(1, 0, "", 1); }

// fullScreen starts at -1, which matches neither mode, so a snapshot that was never taken fails
// the comparison. The F12 table fills this struct by position, so the order of the fields matters.
struct DisplayState {
    int32_t fullScreen = -1, dx = 0, dy = 0;
    bool popupActive = false, popupShown = false, mainShown = false, modeSwitched = false;
};

// Reads the live globals and windows, so it is called from a scheduled call while the program
// runs; shut-down undoes much of this state.
DisplayState Display() {
    return DisplayState{g_fullScreen,
                        g_blitDx,
                        g_blitDy,
                        g_hwndActive == g_hwndPopup,
                        host::IsWindowVisible(g_hwndPopup),
                        host::IsWindowVisible(g_hwndMain),
                        host::InFullScreenMode()};
}

}  // namespace

// Only 0 and 1 to 3 lead on to a flow; the values tried on either side of them, -1 and 6, quit
// just as 4 does.
TEST(FlowDispatch, ResultsChooseTheNextFlow) {
    const struct {
        int result;
        uint32_t message;
    } cases[] = {
        {0, WM_APP_RUN_TITLE},   {1, WM_APP_RUN_CAMPAIGN}, {2, WM_APP_RUN_CAMPAIGN}, {3, WM_APP_RUN_CAMPAIGN},
        {4, WM_APP_QUIT},        {-1, WM_APP_QUIT},        {6, WM_APP_QUIT},
    };
    for (const auto& c : cases) EXPECT_EQ(NextFlowMessage(c.result), c.message) << c.result;
}

// Parsing stops at the first character that is no hex digit, so "1g" gives 1, and after eight
// digits, so the 9 of "123456789" is dropped and not shifted in. Leading space and a 0x prefix are
// skipped.
TEST(DebugFlags, ParsesAtMostEightHexDigits) {
    const struct {
        const char* text;
        uint32_t flags;
    } cases[] = {
        {"200", 0x200},       {"1", 0x1},         {"", 0},          {"1g", 0x1},
        {"zz", 0},            {"123456789", 0x12345678}, {"ffffffffff", 0xFFFFFFFF},
        {" 300\r\n", 0x300}, {"0x1F", 0x1F},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseDebugFlags(c.text, std::strlen(c.text)), c.flags) << c.text;
}

TEST(StartUp, FullScreenAtTheFirstPaintUnlessTheFlagsSayWindowed) {
    const struct {
        const char* debugFlags;
        uint32_t flags;
        bool full;
    } cases[] = {{nullptr, 0, true}, {"200", 0x200, false}, {"1", 0x1, true}, {"", 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.debugFlags ? c.debugFlags : "(no file)");
        GameFolder folder(true, c.debugFlags);
        host::HeadlessBackend& h = Install();
        DisplayState seen;
        uint64_t presents = 0;
        // Taken at 300, ahead of the quit's first click at 400, so it shows the display as
        // start-up left it.
        h.ScheduleCall(300, [&] {
            seen = Display();
            presents = h.PresentCount();
        });
        TitleQuit quit(h, 400);
        EXPECT_EQ(RunProgram(), 0);
        EXPECT_EQ(g_debugFlags, c.flags);
        EXPECT_EQ(seen.fullScreen, c.full ? 1 : 0);
        EXPECT_EQ(seen.popupActive, c.full);
        EXPECT_EQ(seen.popupShown, c.full);
        EXPECT_EQ(seen.mainShown, !c.full);
        EXPECT_EQ(seen.modeSwitched, c.full);
        // The title flow's own offsets.
        EXPECT_EQ(seen.dx, -16);
        EXPECT_EQ(seen.dy, c.full ? 40 : -8);
        EXPECT_GT(presents, 0u);
        EXPECT_FALSE(host::InFullScreenMode());  // restored at shut-down
        EXPECT_EQ(g_frontScreen, nullptr);
    }
}

// The folder is complete, so only alreadyRunning can end this run; no quit is scheduled.
TEST(StartUp, SecondCopyExitsAtOnce) {
    GameFolder folder;
    host::HeadlessConfig config;
    config.alreadyRunning = true;
    host::HeadlessBackend& h = Install(config);
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_FALSE(host::GetWindowState(1).exists);
    EXPECT_TRUE(h.Boxes().empty());
    EXPECT_EQ(h.Counts().total, 0u);
}

// The exit code is still 0: the failure shows only in the boxes and in the absence of presents.
TEST(StartUp, UnreadableStartPictureShutsDownBeforeAnyFlow) {
    GameFolder folder(false);
    host::HeadlessBackend& h = Install();
    EXPECT_EQ(RunProgram(), 0);
    ASSERT_EQ(h.Boxes().size(), 2u);  // cannot open, then the reader's own box
    EXPECT_EQ(h.Boxes()[0].caption, "error");
    EXPECT_EQ(h.PresentCount(), 0u);  // the title flow never ran
    EXPECT_EQ(g_frontScreen, nullptr);
}

// The locked rows expect the offsets the title flow sets at start, -16 with 40 or -8. An F12 that
// works sets its own: going windowed gives a dy of 0, not -8, and going to full screen gives 40
// or, in game mode 1, 48.
TEST(Keys, F12AgainstTheOffsetTable) {
    const struct {
        const char* debugFlags;
        int32_t gameMode;
        int32_t locked;
        DisplayState expected;
    } cases[] = {
        {nullptr, 0, 0, {0, -16, 0, false, false, true, false}},  // to windowed
        {"200", 0, 0, {1, 0, 40, true, true, false, true}},       // to full screen, title side
        {"200", 1, 0, {1, 0, 48, true, true, false, true}},       // to full screen, campaign
        {nullptr, 0, 1, {1, -16, 40, true, true, false, true}},   // locked: unchanged
        {"200", 0, 1, {0, -16, -8, false, false, true, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.debugFlags ? "windowed" : "full") << " mode " << c.gameMode
                                        << " locked " << c.locked);
        GameFolder folder(true, c.debugFlags);
        host::HeadlessBackend& h = Install();
        DisplayState seen;
        // Mode and lock are set at 250 so that they are in place when the key arrives at 300.
        h.ScheduleCall(250, [&] {
            g_gameMode = c.gameMode;
            g_fullScreenLocked = c.locked;
        });
        h.ScheduleKey(300, host::VK_F12);
        h.ScheduleCall(400, [&] { seen = Display(); });
        TitleQuit quit(h, 500);
        EXPECT_EQ(RunProgram(), 0);
        const DisplayState& e = c.expected;
        EXPECT_EQ(seen.fullScreen, e.fullScreen);
        EXPECT_EQ(seen.dx, e.dx);
        EXPECT_EQ(seen.dy, e.dy);
        EXPECT_EQ(seen.popupActive, e.popupActive);
        EXPECT_EQ(seen.popupShown, e.popupShown);
        EXPECT_EQ(seen.mainShown, e.mainShown);
        EXPECT_EQ(seen.modeSwitched, e.modeSwitched);
    }
}

TEST(Keys, EnterIsALeftClickAtTheCornerHeldUntilARealRelease) {
    // The cast gives both list elements the type const char*; a bare nullptr beside a string would
    // leave the list's type undeducible.
    for (const char* debugFlags : {static_cast<const char*>(nullptr), "200"}) {
        GameFolder folder(true, debugFlags);
        host::HeadlessBackend& h = Install();
        ClickRecord click{};
        int32_t heldAfterEnter = -1, heldAfterRelease = -1;
        h.ScheduleKey(200, host::VK_RETURN);  // while the logo fades in, before the click is looked at
        // Looked at between the key at 200 and the release at 240, so a button still down here is
        // held by Enter alone.
        h.ScheduleCall(230, [&] {
            click = g_mouseClicks[0];
            heldAfterEnter = g_leftButtonDown;
        });
        h.ScheduleLeftUp(240, 5, 5);
        h.ScheduleCall(250, [&] { heldAfterRelease = g_leftButtonDown; });
        h.ScheduleClose(560);  // the click cut the intro short; the close question ends the run
        EXPECT_EQ(RunProgram(), 0);
        EXPECT_EQ(click.count, 1);
        EXPECT_EQ(click.x, 0);
        EXPECT_EQ(click.y, 0);
        EXPECT_EQ(heldAfterEnter, 1);
        EXPECT_EQ(heldAfterRelease, 0);
    }
}

// The close comes at 300 and the title quit only from 600, so the clock at the end tells which of
// the two ended the run.
TEST(CloseQuestion, OkQuitsAndCancelBringsTheWindowBack) {
    for (int answer : {host::IDOK, host::IDCANCEL}) {
        SCOPED_TRACE(answer);
        GameFolder folder;
        host::HeadlessBackend& h = Install();
        h.AnswerNextOkCancel(answer);
        bool shownAfter = false;
        h.ScheduleClose(300);
        h.ScheduleCall(320, [&] { shownAfter = host::IsWindowVisible(g_hwndActive); });
        TitleQuit quit(h, 600);
        EXPECT_EQ(RunProgram(), 0);
        // One box in both cases: the title menu's own question is drawn with hotspots and adds
        // none.
        ASSERT_EQ(h.Boxes().size(), 1u);
        EXPECT_EQ(h.Boxes()[0].caption, "Veltrane");
        EXPECT_EQ(h.Boxes()[0].text, CLOSE_QUESTION);
        // The low four bits of the flags hold the set of buttons; icon and other bits are masked
        // off.
        EXPECT_EQ(h.Boxes()[0].flags & 0xF, host::MB_OKCANCEL);
        if (answer == host::IDOK) {
            EXPECT_LT(h.Now(), 600u);  // ended before the click
        } else {
            EXPECT_TRUE(shownAfter);
            EXPECT_GE(h.Now(), 600u);  // went on until the click
        }
    }
}

TEST(ShutDown, QuitInsideARunningFlowEndsItWithoutDrawing) {
    GameFolder folder;
    host::HeadlessBackend& h = Install();
    uint64_t presentsAtQuit = 0;
    h.ScheduleCall(300, [&] {
        presentsAtQuit = h.PresentCount();
        host::PostMessage(g_hwndActive, WM_APP_QUIT, 0, 0);  // as the picture reader does
    });
    EXPECT_EQ(RunProgram(), 0);
    // Without a present before the quit, the equality below would hold for a program that never
    // drew.
    EXPECT_GT(presentsAtQuit, 0u);
    EXPECT_EQ(h.PresentCount(), presentsAtQuit);
    EXPECT_EQ(g_frontScreen, nullptr);
    EXPECT_TRUE(host::ShuttingDown());
}

// The track starts at 300 and lasts 200 ms, so its notice falls due near 500, after F12 at 350 has
// left the popup. The quit starts at 700, which leaves time for a repeat.
TEST(Music, CompletionNoticeToThePopupStillLoopsAfterF12) {
    GameFolder folder;
    host::HeadlessConfig config;
    config.trackLengthMs = 200;
    host::HeadlessBackend& h = Install(config);
    h.ScheduleCall(300, [] {
        g_hwndMusicNotify = g_hwndPopup;  // the popup was handled last
        PlayMusic(5);
    });
    h.ScheduleKey(350, host::VK_F12);  // windowed: the popup's messages go nowhere
    TitleQuit quit(h, 700);
    EXPECT_EQ(RunProgram(), 0);
    int plays = 0;
    // PlayMusic(5) reaches the CD as track 7. One play is the start itself, so a second one shows
    // that the notice was handled.
    for (const host::AudioRecord& a : h.Audio())
        if (a.call == "CdPlay" && a.track == 7) ++plays;
    EXPECT_GE(plays, 2);
}
