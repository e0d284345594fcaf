// The opening demo: the timeline ticker on its own, then the whole demo on
// the headless host in virtual time, behind the program's window procedure,
// on a game folder of sample data.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "campaign/campaign.h"
#include "platform/files.h"
#include "platform/frame.h"
#include "platform/mouse.h"
#include "platform/screen.h"
#include "platform/shell.h"
#include "platform/sound.h"
#include "story/event_hooks.h"
#include "story/opening_demo.h"
#include "story/title_intro.h"
#include "tests/screen_fixture.h"
#include "tools/sample_data/bmp_writer.h"
#include "tools/sample_data/sample_data.h"

namespace {

namespace fs = std::filesystem;

// ---- The ticker -------------------------------------------------------------

// The timeline state and what the ticker reads besides.
struct Timeline {
    // The declaration order is relied on twice: Current() fills a Timeline by position, and the
    // designated initializers in the tests must name members in this order. A new member therefore
    // needs its place in Install() and Current() as well.
    int32_t step = 0, clock = 0, tick = 0, caseNo = 0, paletteNo = 0, phase = 0, animStep = 0, scroll = 0,
            sync = 0, frame = 0;
    // Normal presentation is the default because a fading screen would hold the clock still; a row
    // that says nothing about presentation gets a running clock.
    int32_t fadeBusy = 0, presentState = PRESENT_NORMAL;
    bool operator==(const Timeline&) const = default;

    // Writes the whole state into the program's globals, so nothing of an earlier row or test
    // shows through. It also clears the busy flag, which is not a member; a test that wants the
    // flag set must do so after this call.
    void Install() const {
        g_openingJobNo = step;
        g_openingClock = clock;
        g_tickCounter = tick;
        g_openingCaseNo = caseNo;
        g_openingPaletteNo = paletteNo;
        g_openingAnimPhase = phase;
        g_openingAnimStep = animStep;
        g_openingScroll = scroll;
        g_openingSync = sync;
        g_openingFrame = frame;
        g_fadeBusy = fadeBusy;
        g_presentState = presentState;
        g_openingTickBusy = 0;
    }
    // Gathers the same globals Install() writes, in member order, so that state after a tick can
    // be compared with an expected Timeline in one step.
    static Timeline Current() {
        return {g_openingJobNo,    g_openingClock,     g_tickCounter,    g_openingCaseNo,
                g_openingPaletteNo, g_openingAnimPhase, g_openingAnimStep, g_openingScroll,
                g_openingSync,      g_openingFrame,     g_fadeBusy,       g_presentState};
    }
};

// Lets a failed EXPECT_EQ print the state readably instead of as raw bytes. The fade and
// presentation members take part in the comparison but are not printed.
std::ostream& operator<<(std::ostream& out, const Timeline& t) {
    return out << "step " << t.step << " clock " << t.clock << " tick " << t.tick << " case " << t.caseNo << " p "
               << t.paletteNo << " phase " << t.phase << " anim " << t.animStep << " scroll " << t.scroll << " sync "
               << t.sync << " frame " << t.frame;
}

// Installs a state, ticks once and compares the entire state, so a row also proves what must stay
// unchanged. A running tick adds 2 to the clock before the step's limit is tested: step 13 at 798
// reaches 800 and becomes 14 in the same tick, while 796 gives 798 and stays.
TEST(OpeningTimeline, OneSubTickPerStep) {
    // Members a row leaves out are 0 before and expected to be 0 after. Rows at a limit also fix
    // what else happens in that tick: step 22 at 2590 leaves sync at 3 and does no beat, whereas
    // step 62 at 5690 still counts, taking tick 9 to 0 and the case from 0 to 1.
    const struct {
        const char* what;
        Timeline before, after;
    } cases[] = {
        {"idle keeps the clock at 0", {.step = 0, .clock = 500, .tick = 7}, {.step = 0, .clock = 0, .tick = 8}},
        {"fades stop the clock", {.step = 13, .clock = 798, .presentState = PRESENT_FADING},
         {.step = 13, .clock = 798, .tick = 1, .presentState = PRESENT_FADING}},
        {"nothing presented yet: the clock runs", {.step = 13, .clock = 10, .presentState = PRESENT_NOTHING},
         {.step = 13, .clock = 12, .tick = 1, .presentState = PRESENT_NOTHING}},
        {"13 waits for 800", {.step = 13, .clock = 796}, {.step = 13, .clock = 798, .tick = 1}},
        {"13 at 800", {.step = 13, .clock = 798}, {.step = 14, .clock = 800, .tick = 1}},
        {"14 waits for the fade", {.step = 14, .fadeBusy = 1}, {.step = 14, .clock = 2, .tick = 1, .fadeBusy = 1}},
        {"14 without a fade", {.step = 14}, {.step = 15, .clock = 2, .tick = 1}},
        {"15", {.step = 15}, {.step = 20, .clock = 2, .tick = 1}},
        {"20", {.step = 20}, {.step = 21, .clock = 2, .tick = 1}},
        {"21 at 1900", {.step = 21, .clock = 1898, .tick = 5, .paletteNo = 1},
         {.step = 22, .clock = 1900, .tick = 0, .paletteNo = 0}},
        {"22 beats", {.step = 22, .clock = 2000, .tick = 3, .paletteNo = 1, .phase = 8, .animStep = 4, .sync = 5},
         {.step = 22, .clock = 2002, .tick = 0, .paletteNo = 0, .phase = 0, .animStep = 5, .sync = 0}},
        {"22 in a fade", {.step = 22, .clock = 2000, .paletteNo = 1, .sync = 1, .fadeBusy = 1},
         {.step = 22, .clock = 2002, .tick = 1, .paletteNo = 1, .sync = 0, .fadeBusy = 1}},
        {"22 at 2590", {.step = 22, .clock = 2588, .tick = 9, .sync = 3},
         {.step = 23, .clock = 2590, .tick = 10, .sync = 3}},
        {"23", {.step = 23}, {.step = 26, .clock = 2, .tick = 1}},
        {"26 is the player's", {.step = 26}, {.step = 26, .clock = 2, .tick = 1}},
        {"27 scrolls by 2", {.step = 27, .clock = 2000, .phase = 8, .animStep = 1, .scroll = 598, .sync = 23},
         {.step = 27, .clock = 2002, .phase = 0, .animStep = 2, .scroll = 600, .sync = 0}},
        {"27 scrolls by 4 from 600", {.step = 27, .clock = 2000, .phase = 7, .scroll = 676, .sync = 22},
         {.step = 27, .clock = 2002, .phase = 0, .animStep = 2, .scroll = 680, .sync = 0}},
        {"27 after the scroll", {.step = 27, .clock = 2000, .tick = 2, .phase = 8, .scroll = 680},
         {.step = 27, .clock = 2002, .tick = 0, .phase = 0, .scroll = 680}},
        {"27 after the scroll, slow beat", {.step = 27, .clock = 2000, .tick = 0, .phase = 3, .scroll = 680},
         {.step = 27, .clock = 2002, .tick = 1, .phase = 3, .scroll = 680}},
        {"27 at 3330", {.step = 27, .clock = 3328, .scroll = 100}, {.step = 28, .clock = 3330, .tick = 1, .scroll = 100}},
        {"28", {.step = 28}, {.step = 30, .clock = 2, .tick = 1}},
        {"31 counts the case", {.step = 31, .clock = 3000, .tick = 9, .caseNo = 2},
         {.step = 31, .clock = 3002, .tick = 0, .caseNo = 0}},
        {"31 waits for palette phase 0", {.step = 31, .clock = 3000, .tick = 9, .paletteNo = 10},
         {.step = 31, .clock = 3002, .tick = 10, .paletteNo = 10}},
        {"31 at 3570", {.step = 31, .clock = 3568}, {.step = 32, .clock = 3570, .tick = 1}},
        {"32 counts with palette phase 1", {.step = 32, .clock = 3600, .tick = 9, .caseNo = 1, .paletteNo = 1},
         {.step = 32, .clock = 3602, .tick = 0, .caseNo = 2, .paletteNo = 1}},
        {"32 at 3750", {.step = 32, .clock = 3748, .paletteNo = 1}, {.step = 33, .clock = 3750, .tick = 1, .paletteNo = 1}},
        {"34 counts to 3", {.step = 34, .clock = 3800, .tick = 9, .caseNo = 2},
         {.step = 34, .clock = 3802, .tick = 0, .caseNo = 3}},
        {"34 stops at 3", {.step = 34, .clock = 3800, .tick = 9, .caseNo = 3},
         {.step = 34, .clock = 3802, .tick = 10, .caseNo = 3}},
        {"34 at 3960", {.step = 34, .clock = 3958}, {.step = 35, .clock = 3960, .tick = 1}},
        {"36 swings the phase", {.step = 36, .clock = 4000, .tick = 3, .caseNo = 2, .phase = 0},
         {.step = 36, .clock = 4002, .tick = 0, .caseNo = 2, .phase = 1}},
        {"36 moves the case on phase 1", {.step = 36, .clock = 4000, .tick = 3, .caseNo = 2, .phase = 1},
         {.step = 36, .clock = 4002, .tick = 0, .caseNo = 0, .phase = 0}},
        {"36 in a fade", {.step = 36, .clock = 4000, .tick = 3, .phase = 1, .fadeBusy = 1},
         {.step = 36, .clock = 4002, .tick = 4, .phase = 1, .fadeBusy = 1}},
        {"36 at 4160", {.step = 36, .clock = 4158}, {.step = 37, .clock = 4160, .tick = 1}},
        {"37 beats in a fade too", {.step = 37, .clock = 4200, .tick = 3, .phase = 1, .animStep = 7, .fadeBusy = 1},
         {.step = 37, .clock = 4202, .tick = 0, .caseNo = 1, .phase = 0, .animStep = 8, .fadeBusy = 1}},
        {"37 at 4280", {.step = 37, .clock = 4278}, {.step = 38, .clock = 4280, .tick = 1}},
        {"38", {.step = 38}, {.step = 50, .clock = 2, .tick = 1}},
        {"51 scrolls a line a sub-tick", {.step = 51, .clock = 4500, .animStep = 3, .scroll = 199},
         {.step = 51, .clock = 4502, .tick = 0, .animStep = 4, .scroll = 200}},
        {"51 stops at 200", {.step = 51, .clock = 4500, .scroll = 200},
         {.step = 51, .clock = 4502, .tick = 1, .scroll = 200}},
        {"51 at 4730", {.step = 51, .clock = 4728}, {.step = 52, .clock = 4730, .tick = 1}},
        {"53 holds the tick counter", {.step = 53, .clock = 5000, .tick = 40}, {.step = 53, .clock = 5002, .tick = 0}},
        {"53 at 5310", {.step = 53, .clock = 5308}, {.step = 54, .clock = 5310, .tick = 0}},
        {"54", {.step = 54}, {.step = 61, .clock = 2, .tick = 1}},
        {"62 counts the case", {.step = 62, .clock = 5600, .tick = 9, .caseNo = 2},
         {.step = 62, .clock = 5602, .tick = 0, .caseNo = 0}},
        {"62 at 5690, counting too", {.step = 62, .clock = 5688, .tick = 9},
         {.step = 63, .clock = 5690, .tick = 0, .caseNo = 1}},
        {"64 cycles the anim step", {.step = 64, .clock = 5800, .tick = 9, .animStep = 2},
         {.step = 64, .clock = 5802, .tick = 0, .animStep = 0}},
        {"64 in a fade", {.step = 64, .clock = 5800, .tick = 9, .animStep = 2, .fadeBusy = 1},
         {.step = 64, .clock = 5802, .tick = 10, .animStep = 2, .fadeBusy = 1}},
        {"64 at 5890", {.step = 64, .clock = 5888}, {.step = 65, .clock = 5890, .tick = 1}},
        {"66 counts to 4", {.step = 66, .clock = 5900, .tick = 9, .caseNo = 3},
         {.step = 66, .clock = 5902, .tick = 0, .caseNo = 4}},
        {"66 stops at 4", {.step = 66, .clock = 5900, .tick = 9, .caseNo = 4},
         {.step = 66, .clock = 5902, .tick = 10, .caseNo = 4}},
        {"66 at 6000", {.step = 66, .clock = 5998}, {.step = 67, .clock = 6000, .tick = 1}},
        {"68 counts once", {.step = 68, .clock = 6100, .tick = 9}, {.step = 68, .clock = 6102, .tick = 0, .caseNo = 1}},
        {"68 with a case", {.step = 68, .clock = 6100, .tick = 9, .caseNo = 1},
         {.step = 69, .clock = 6102, .tick = 10, .caseNo = 1}},
        {"70 counts to 5 while the frame is 0", {.step = 70, .clock = 6200, .tick = 9, .caseNo = 4},
         {.step = 70, .clock = 6202, .tick = 0, .caseNo = 5}},
        {"70 counts to 3 once the frame is not", {.step = 70, .clock = 6200, .tick = 9, .caseNo = 3, .frame = 1},
         {.step = 70, .clock = 6202, .tick = 10, .caseNo = 3, .frame = 1}},
        {"70 at 6300", {.step = 70, .clock = 6298, .tick = 9, .caseNo = 2, .frame = 1},
         {.step = 71, .clock = 6300, .tick = 0, .caseNo = 3, .frame = 1}},
        {"71 waits for the fade", {.step = 71, .fadeBusy = 1}, {.step = 71, .clock = 2, .tick = 1, .fadeBusy = 1}},
        {"71 without a fade", {.step = 71}, {.step = OPENING_STEP_END, .clock = 2, .tick = 1}},
        {"80 is the player's", {.step = 80}, {.step = 80, .clock = 2, .tick = 1}},
    };
    // The flags are a global that outlives a test, so the table starts by switching the trace line
    // off.
    g_debugFlags = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.before.Install();
        // Cleared before every row so that the 4 expected below must have been written by this
        // very tick.
        g_musicDevice = 0;
        TickOpeningTimeline();
        EXPECT_EQ(Timeline::Current(), c.after);
        EXPECT_EQ(g_musicDevice, 4);
        // The tick has to release its guard on every path, including idle and fading; left at 1 it
        // would turn the following ticks into no-ops, as the next test shows.
        EXPECT_EQ(g_openingTickBusy, 0);
    }
}

// A tick that finds the guard taken must return without touching anything. The state is one where
// an ordinary tick would be plain to see: 798 would become 800 and step 13 would become 14. The
// guard stays at 1, because it belongs to the outer call.
TEST(OpeningTimeline, ReentryDoesNothing) {
    const Timeline before{.step = 13, .clock = 798, .tick = 5};
    before.Install();
    g_openingTickBusy = 1;
    TickOpeningTimeline();
    EXPECT_EQ(Timeline::Current(), before);
    EXPECT_EQ(g_openingTickBusy, 1);
    // Hands the guard back, since a later test that ticks without Install() would otherwise do
    // nothing.
    g_openingTickBusy = 0;
}

// The trace text is built from the state after the tick, and step 0 leaves the line as it was.
// Each part starts from a known line, so an untouched line can be told from a rewritten one.
TEST(OpeningTimeline, DebugLineWithTheTraceFlag) {
    g_debugFlags = DEBUG_FLAG_TRACE;
    g_debugLine[0] = 0;
    Timeline{.step = 0}.Install();
    TickOpeningTimeline();
    EXPECT_STREQ(g_debugLine, "");  // not on the title screen
    // With no fade running, step 14 moves on at once, so the text must say 15 and not 14.
    Timeline{.step = 14, .caseNo = 2, .paletteNo = 1}.Install();
    TickOpeningTimeline();
    EXPECT_STREQ(g_debugLine, "job_no=15 case_no=2 p_no=1");  // after the step moved
    // One-digit steps are padded to two places, hence the blank before the 5.
    Timeline{.step = 5, .paletteNo = 10}.Install();  // a step the ticker leaves alone
    TickOpeningTimeline();
    EXPECT_STREQ(g_debugLine, "job_no= 5 case_no=0 p_no=10");
    // The same step 14 that wrote a line above must write none once the flag is off.
    g_debugFlags = 0;
    g_debugLine[0] = 0;
    Timeline{.step = 14}.Install();
    TickOpeningTimeline();
    EXPECT_STREQ(g_debugLine, "");
}

// ---- The demo on the headless host --------------------------------------------

// One sub-tick of the timeline as the recorder saw it.
struct SubTick {
    // The step on entering the tick, the step on leaving it, and the clock after it. A move made
    // by the ticker itself shows as two different steps in one record; a step set by the player
    // shows as a jump between two records.
    int32_t before, after, clock;
    // The host's virtual time in milliseconds, not the timeline's clock, which runs at 500 units a
    // second and stops during fades.
    uint64_t at;
};

// Runs the real program on the headless host and watches it from two places. RecordingTick stands
// in tick slot 0, logs every sub-tick and calls the test's hook; ProbeProc stands before the
// program's window procedure, starts the demo and ends the run. Snapshot() copies the outcome into
// members, which the tests read after RunProgram() returns.
class DemoRun : public ::testing::Test {
protected:
    // The sample pictures are written once for all tests of the class, so a test that changes one
    // must go through ReplacePicture(), which has the original put back.
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/veltrane-demo-XXXXXX";
        // mkdtemp writes the chosen name over the X's, which is why the pattern is a writable
        // array and is copied only afterwards.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        for (const char* sub : {"/bmp", "/dat", "/wave"}) fs::create_directory(folder_ + sub);
        for (auto writer : {sample::WritePresentsPicture, sample::WriteUiSheets, sample::WriteTitlePictures,
                            sample::WriteDemoPictures})
            ASSERT_TRUE(writer(folder_));
    }
    static void TearDownTestSuite() { fs::remove_all(folder_); }

    void SetUp() override {
        old_ = fs::current_path();
        // The demo opens its files from the game folder, so that folder is the working directory
        // for the length of a test; TearDown() returns to the old one before the suite deletes the
        // folder.
        fs::current_path(folder_);
        saved_ = g_tickFunctions[0];
        // The recorder calls the ticker itself, so replacing the slot does not stop the timeline.
        g_tickFunctions[0] = RecordingTick;
        current_ = this;
    }
    void TearDown() override {
        // Cleared first: the static callbacks test this pointer and must not reach a fixture that
        // is being taken down.
        current_ = nullptr;
        g_tickFunctions[0] = saved_;
        fs::current_path(old_);
        // Writing the saved bytes restores an altered picture and recreates a removed one alike,
        // so the next test finds the folder as the suite made it.
        for (auto& [path, bytes] : replaced_) std::ofstream(path, std::ios::binary) << bytes;
    }

    // Replaces a picture of the folder for this test.
    void ReplacePicture(const std::string& name, const sample::Picture8* with) {
        const std::string path = folder_ + "/bmp/" + name;
        std::ifstream in(path, std::ios::binary);
        // The original is read before it is overwritten. Use this once per name in a test: a
        // second call would save the replacement as if it were the original.
        replaced_[path].assign(std::istreambuf_iterator<char>(in), {});
        // A null picture means that the file is to be missing.
        if (with) ASSERT_TRUE(sample::WriteBmp8(path, *with));
        else fs::remove(path);
    }

    // Static because the tick slot holds a plain function pointer; the running test is found
    // through current_.
    static void RecordingTick() {
        // Must be read before the tick, which may move the step.
        const int32_t before = g_openingJobNo;
        TickOpeningTimeline();
        if (DemoRun* t = current_) {
            t->ticks_.push_back({before, g_openingJobNo, g_openingClock, t->h_->Now()});
            // The hook runs after the record is stored and after the step has moved, so it sees
            // the state that the next sub-tick will start from.
            if (t->onSubTick_) t->onSubTick_();
        }
    }

    // Starts the program windowed with `flags`; the first title flow runs
    // only the demo when `demoOnly`, else the real title with its time-out.
    // The run ends at the next title flow.
    void RunProgram(const char* flags, bool demoOnly) {
        // Opening the file truncates it, so a test that runs the program several times leaves no
        // flags from the run before.
        std::ofstream(folder_ + "/deb_flag", std::ios::binary) << flags;
        demoOnly_ = demoOnly;
        host::HeadlessConfig config;
        // Two minutes of virtual time bound a run that never reaches its end. A full demo needs
        // 6300 / 500 = 12.6 seconds plus its fades.
        config.timeLimitMs = 120000;
        // Far longer than the time limit, so the music cannot run out by itself and a stop at the
        // end must come from the program.
        config.trackLengthMs = 100000000;
        h_ = &testsupport::InstallHeadlessHost(config);
        testscreen::ResetProgramGlobals();
        // Also frees the ticker's guard. The presentation state is set after this, because
        // Install() would put it back to normal.
        Timeline{}.Install();
        g_presentState = PRESENT_NOTHING;
        g_firstTitle = 1;
        // Minus one, as 0 is a music number of its own, the one the demo plays.
        g_currentMusic = -1;
        RegisterWindowClasses(1);
        // The window belongs to this class instead of the program's own, which gives ProbeProc
        // every message before MainWndProc.
        host::RegisterWindowClass("probe", ProbeProc);
        const host::HWND hwnd = host::CreateWindow("probe", "Veltrane", 205, 180, 614, 408);
        ASSERT_NE(hwnd, 0);
        host::ShowWindow(hwnd, true);
        host::UpdateWindow(hwnd);
        // Returns only after ProbeProc has turned a title message into a quit, or the host has
        // ended the run; the tests then look at what was recorded.
        testsupport::PumpUntilQuit();
    }

    // Passes all messages on to the program, but replaces the title message that ends the run by a
    // quit, so the shut-down still goes the program's normal way.
    static host::LRESULT ProbeProc(host::HWND hwnd, uint32_t message, host::WPARAM w, host::LPARAM l) {
        DemoRun* t = current_;
        // The order of the conditions matters: titles_ is counted for title messages alone, and
        // before demoOnly_ is looked at. With demoOnly_ false the first title falls through to the
        // real program, and the second raises the count to 2 and meets the branch below.
        if (t && message == WM_APP_RUN_TITLE && ++t->titles_ == 1 && t->demoOnly_) {
            // As the title flow leaves the view when the title timed out.
            g_blitDx = -16;
            g_blitDy = 0;
            g_viewRect.bottom = 384;
            g_gameMode = 0;
            // Runs last before the demo, so a test can leave something behind, such as an old
            // click, that the demo has to deal with.
            if (t->beforeDemo_) t->beforeDemo_();
            RunOpeningDemo();
            // Taken as soon as the demo returns, before anything else can advance the virtual
            // time.
            t->demoEnd_ = t->h_->Now();
            t->Snapshot();
            message = WM_APP_QUIT;
        } else if (t && message == WM_APP_RUN_TITLE && t->titles_ == 2) {
            t->secondTitleAt_ = t->h_->Now();
            t->secondTitleMode_ = g_gameMode;
            t->Snapshot();
            message = WM_APP_QUIT;
        }
        return MainWndProc(hwnd, message, w, l);
    }

    // What the demo left behind, taken before shut-down frees the images.
    void Snapshot() {
        // Counts the picture slots still filled; any count but 0 means that a way out of the demo
        // left a picture unreleased.
        slotsHeld_ = static_cast<int>(std::count_if(std::begin(g_openingPictures), std::end(g_openingPictures),
                                                    [](const PackedDib* p) { return p != nullptr; }));
        stepAtEnd_ = g_openingJobNo;
        musicAtEnd_ = g_musicPlaying;
        fadeBusyAtEnd_ = g_fadeBusy;
        runningAtEnd_ = g_openingRunning;
        // The pixels start behind the image's header and colours, so the offset keeps those out of
        // the test for zeros.
        const uint8_t* front = g_frontScreen + SCREEN_PIXEL_OFFSET;
        const uint8_t* back = g_backScreen + SCREEN_PIXEL_OFFSET;
        screensClear_ = std::all_of(front, front + SCREEN_PIXELS_SIZE, [](uint8_t v) { return v == 0; }) &&
                        std::all_of(back, back + SCREEN_PIXELS_SIZE, [](uint8_t v) { return v == 0; });
        // The first 16 entries are the scene's colours. They are checked apart from the pixels,
        // since a picture can be invisible either because its pixels are 0 or because its colours
        // are black.
        const RgbQuad* colours = reinterpret_cast<const RgbQuad*>(ScreenColours(g_frontScreen));
        sceneColoursBlack_ = std::all_of(colours, colours + 16, [](const RgbQuad& c) {
            return c.red == 0 && c.green == 0 && c.blue == 0;
        });
    }

    // Each step in the order the timeline first ran with it.
    std::vector<int32_t> StepsInOrder() const {
        // Looks at the step each tick began with, so a step that was set and replaced between two
        // ticks does not appear. A step that comes back later is not listed again.
        std::vector<int32_t> steps;
        for (const SubTick& t : ticks_)
            if (std::find(steps.begin(), steps.end(), t.before) == steps.end()) steps.push_back(t.before);
        return steps;
    }
    // Gives the first tick that began with the step, or null. The pointer goes into ticks_ and
    // holds only while no further tick is recorded.
    const SubTick* FirstWith(int32_t step) const {
        for (const SubTick& t : ticks_)
            if (t.before == step) return &t;
        return nullptr;
    }
    // Finds a move made within a single tick, thus by the ticker; a change made by the player is
    // not found and gives null.
    const SubTick* FirstMove(int32_t from, int32_t to) const {
        for (const SubTick& t : ticks_)
            if (t.before == from && t.after == to) return &t;
        return nullptr;
    }
    int BoxesSaying(const char* text) const {
        return static_cast<int>(std::count_if(h_->Boxes().begin(), h_->Boxes().end(),
                                              [text](const host::BoxRecord& b) { return b.text == text; }));
    }
    // Tells which picture is up by its 16 colours, which is enough as long as the sample pictures
    // in question have different palettes.
    static bool FrontShows(const RgbQuad* colours) {
        return std::memcmp(ScreenColours(g_frontScreen), colours, 16 * sizeof(RgbQuad)) == 0;
    }
    void ReadColours(const char* name, RgbQuad* out) const {
        std::ifstream file(folder_ + "/bmp/" + name, std::ios::binary);
        // A BMP has a 14-byte file header and a 40-byte info header, so its colour table begins at
        // byte 54.
        file.seekg(54);
        file.read(reinterpret_cast<char*>(out), 16 * sizeof(RgbQuad));
    }

    static std::string folder_;
    // The one way for the static callbacks to reach the running test; null between tests.
    static DemoRun* current_;
    fs::path old_;
    TickFunction saved_ = nullptr;
    // Full path to original bytes, written back by TearDown().
    std::map<std::string, std::string> replaced_;
    host::HeadlessBackend* h_ = nullptr;
    bool demoOnly_ = true;
    std::vector<SubTick> ticks_;
    std::function<void()> onSubTick_;
    std::function<void()> beforeDemo_;
    int titles_ = 0;
    uint64_t demoEnd_ = 0, secondTitleAt_ = 0;
    // Results start at values a finished run does not leave, so a check fails if the snapshot was
    // never taken.
    int32_t secondTitleMode_ = -1;

    int slotsHeld_ = -1;
    int32_t stepAtEnd_ = -1, musicAtEnd_ = -1, fadeBusyAtEnd_ = -1, runningAtEnd_ = -1;
    bool screensClear_ = false, sceneColoursBlack_ = false;
};

std::string DemoRun::folder_;
DemoRun* DemoRun::current_ = nullptr;

// Plays the demo to its end without input and checks the order of the steps, the clock at each
// move, the picture shown at two chosen moments, and what is left afterwards.
TEST_F(DemoRun, TheTimelineReachesEachStepAtItsClock) {
    RgbQuad forest[16];
    // Read from the file before the run, to recognise later the moment when this picture is on the
    // screen.
    ReadColours("op04_b.BMP", forest);  // 401, the first picture of scene 4
    int32_t stepAtScene4 = -1, scrollAtScene4 = -1, frameAtScene2 = -1;
    uint8_t houseAtScene2 = 0;
    onSubTick_ = [&] {
        // By the end of scene 1 the island has settled into place: its
        // lamp house at (144..175, 80..91) of the picture, in the window at (160, 92).
        if (frameAtScene2 < 0 && g_openingJobNo >= 20) {
            // Taken once, at the first sub-tick that leaves step 20 or later; the negative start
            // value marks it as not yet taken.
            frameAtScene2 = g_openingFrame;
            // Picture point (146, 88) lies inside the lamp house, and the window's offset makes it
            // screen point (306, 180). If the island had stopped elsewhere, another colour would
            // be found there.
            houseAtScene2 = *ScreenPixel(g_frontScreen, 160 + 146, 92 + 88);
        }
        if (stepAtScene4 < 0 && FrontShows(forest)) {
            stepAtScene4 = g_openingJobNo;
            scrollAtScene4 = g_openingScroll;
        }
    };
    RunProgram("200", true);

    // Steps the player sets are never run by the ticker (26; 67 leads on to 68 at
    // once); 23 would come only if the player were late.
    const std::vector<int32_t> steps = {0,  13, 14, 15, 20, 21, 22, 27, 28, 30, 31, 32, 33, 34, 35, 36, 37, 38,
                                        50, 51, 52, 53, 54, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 80};
    EXPECT_EQ(StepsInOrder(), steps);
    ASSERT_FALSE(ticks_.empty());
    EXPECT_EQ(ticks_.back().after, OPENING_STEP_IDLE);

    // The ticker's own moves on the clock: at the first sub-tick that finds
    // the clock there, or at once when the player came late.
    const struct {
        int32_t from, to, clock;
    } moves[] = {{13, 14, 800},  {21, 22, 1900}, {27, 28, 3330}, {31, 32, 3570}, {32, 33, 3750},
                 {34, 35, 3960}, {36, 37, 4160}, {37, 38, 4280}, {51, 52, 4730}, {53, 54, 5310},
                 {62, 63, 5690}, {64, 65, 5890}, {66, 67, 6000}, {70, 71, 6300}};
    for (const auto& m : moves) {
        SCOPED_TRACE(testing::Message() << m.from << " -> " << m.to);
        const SubTick* entered = FirstWith(m.from);
        const SubTick* moved = FirstMove(m.from, m.to);
        ASSERT_NE(entered, nullptr);
        ASSERT_NE(moved, nullptr);
        // The larger of the two clocks covers both ways in. Step 21 entered early moves at exactly
        // 1900; if its first tick already stood at 1950, it would move at 1950.
        EXPECT_EQ(moved->clock, std::max(m.clock, entered->clock));
    }
    // The moves that wait for nothing (or for no fade) come on the first sub-tick.
    for (const auto& [from, to] : {std::pair{15, 20}, {20, 21}, {28, 30}, {38, 50}, {54, 61}}) {
        const SubTick* entered = FirstWith(from);
        ASSERT_NE(entered, nullptr);
        // The very tick that began with the step must also have left it.
        EXPECT_EQ(entered->after, to) << from;
    }
    ASSERT_NE(FirstMove(71, 80), nullptr);

    EXPECT_EQ(frameAtScene2, 200);
    EXPECT_EQ(houseAtScene2, 10);

    // The scroll scene gives way at 680, long before the clock ends step 27;
    // the traveller's scene follows only once the ticker has reached 30.
    EXPECT_EQ(stepAtScene4, 27);
    // 680 is where the ticker stops scrolling, so the picture was scrolled through completely
    // before it gave way.
    EXPECT_EQ(scrollAtScene4, 680);
    const SubTick* at31 = FirstWith(31);
    const SubTick* at30 = FirstMove(28, 30);
    ASSERT_NE(at31, nullptr);
    ASSERT_NE(at30, nullptr);
    // Compared in host time, because the order of the two events is the point here and not their
    // clock values.
    EXPECT_GT(at31->at, at30->at);

    // Music 0 is the disc's track 2, stopped at the end.
    const auto& audio = h_->Audio();
    const auto play = std::find_if(audio.begin(), audio.end(), [](const host::AudioRecord& a) { return a.call == "CdPlay"; });
    ASSERT_NE(play, audio.end());
    EXPECT_EQ(play->track, 2);
    EXPECT_EQ(musicAtEnd_, 0);

    // Played to the end: nothing held, nothing shown, the title is due.
    EXPECT_TRUE(h_->Boxes().empty());
    EXPECT_EQ(slotsHeld_, 0);
    EXPECT_EQ(stepAtEnd_, OPENING_STEP_IDLE);
    // Stays 1 when the demo plays out; a click or a failure that cuts it short is told apart by
    // this flag, as the next test shows for clicks.
    EXPECT_EQ(runningAtEnd_, 1);
    EXPECT_TRUE(sceneColoursBlack_);
    EXPECT_GE(g_tickCounter, 180);
    EXPECT_GT(demoEnd_, 12000u);  // 6300 clock units at 500 a second, and the fades
    EXPECT_EQ(h_->ShownFrame().debugLine, "");
}

// Cuts the demo at seven different places with either button and expects the same clean-up from
// all of them.
TEST_F(DemoRun, AClickCutsTheDemoShort) {
    const struct {
        const char* scene;
        int32_t step;
        bool right;
    } cases[] = {{"scene 1", 13, false}, {"scene 3", 27, true},  {"scene 6", 34, false}, {"interval", 36, false},
                 {"scene 8", 53, false}, {"scene 9", 66, true}, {"scene 10", 70, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        // All cases share one fixture, so the log and the title count are reset by hand. With
        // titles_ left at 1, the next run's first title would count as the second and the demo
        // would not start.
        ticks_.clear();
        titles_ = 0;
        // A click from before the demo does not count.
        beforeDemo_ = [] { g_mouseClicks[0].count = 2; };
        uint64_t clickAt = 0;
        // Clicked once the scene's step has come and no fade runs (the
        // fades wait without looking at the mouse).
        onSubTick_ = [&] {
            if (clickAt == 0 && g_openingJobNo == c.step && g_fadeBusy == 0) {
                // One millisecond ahead, so the click arrives as a new event; the non-zero time
                // also marks the click as sent.
                clickAt = h_->Now() + 1;
                if (c.right) h_->ScheduleRightClick(clickAt, 300, 200);
                else h_->ScheduleClick(clickAt, 300, 200);
            }
        };
        RunProgram("200", true);
        ASSERT_GT(clickAt, 0u);
        // Both times are unsigned: had the demo ended before the click, the difference would wrap
        // to a huge number and fail here too.
        EXPECT_LT(demoEnd_ - clickAt, 200u);
        EXPECT_EQ(runningAtEnd_, 0);
        EXPECT_EQ(slotsHeld_, 0);
        EXPECT_EQ(stepAtEnd_, OPENING_STEP_IDLE);
        EXPECT_EQ(musicAtEnd_, 0);
        EXPECT_EQ(fadeBusyAtEnd_, 0);
        EXPECT_TRUE(screensClear_);
        EXPECT_TRUE(h_->Boxes().empty());
    }
}

// Lets the real title time out into the demo and waits for the title after it, with the trace line
// switched on by the flags.
TEST_F(DemoRun, TheTitleComesBackAfterTheDemoWithTheDebugLine) {
    uint64_t lastDemoTick = 0;
    std::string lineInDemo;
    onSubTick_ = [&] {
        // Moves forward with every tick that leaves the demo running, so in the end it holds the
        // last of them.
        if (g_openingJobNo != OPENING_STEP_IDLE) lastDemoTick = h_->Now();
        // Keeps the first line seen in step 53, which shows that the text is made while the demo
        // runs.
        if (g_openingJobNo == 53 && lineInDemo.empty()) lineInDemo = g_debugLine;
    };
    RunProgram("300", false);  // windowed; the intro skips its hold
    // One title before the demo and one after it.
    EXPECT_EQ(titles_, 2);
    EXPECT_EQ(secondTitleMode_, 0);
    EXPECT_GT(secondTitleAt_, lastDemoTick);
    EXPECT_EQ(slotsHeld_, 0);
    EXPECT_EQ(runningAtEnd_, 1);
    // Searching backwards from position 0 can match nowhere else, so this tests that the line
    // begins with the text. The case number is left open.
    EXPECT_EQ(lineInDemo.rfind("job_no=53 case_no=", 0), 0u) << lineInDemo;
    EXPECT_EQ(h_->ShownFrame().debugLine.rfind("job_no=", 0), 0u);
}

// A picture missing in the middle of the demo must end it with one message box, and with the same
// clean-up as a click.
TEST_F(DemoRun, AMissingPictureEndsTheDemo) {
    ReplacePicture("op04_e.BMP", nullptr);  // 404
    RunProgram("200", true);
    EXPECT_EQ(BoxesSaying("Memory Error"), 1);
    EXPECT_EQ(slotsHeld_, 0);
    EXPECT_EQ(stepAtEnd_, OPENING_STEP_IDLE);
    EXPECT_TRUE(screensClear_);
}

// Undersized pictures must neither stop the demo nor raise a message. The run is cut at step 31,
// past the scenes that use them.
TEST_F(DemoRun, PicturesTooSmallAreLeftOut) {
    // An island sheet of one small frame and a tall scroll picture cut short.
    sample::Picture8 tiny(8, 8, 3), shortScroll(320, 300, 5);
    ReplacePicture("op02_b.BMP", &tiny);
    ReplacePicture("op03_a.BMP", &shortScroll);
    bool clicked = false;
    onSubTick_ = [&] {
        // Scheduled before clicked is set on the next line, so the click is sent once although
        // step 31 lasts for many ticks.
        if (g_openingJobNo == 31 && !clicked) h_->ScheduleClick(h_->Now() + 1, 300, 200);
        clicked = clicked || g_openingJobNo == 31;
    };
    RunProgram("200", true);
    EXPECT_TRUE(h_->Boxes().empty());
    // Zero shows that the click ended the run, so the demo did get as far as step 31.
    EXPECT_EQ(runningAtEnd_, 0);
    EXPECT_EQ(slotsHeld_, 0);
}

}  // namespace
