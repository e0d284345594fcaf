// The logo, the title intro and the title menu on the headless host, in
// virtual time: the program's window procedure behind a probe that records
// (and cuts short) the flow messages, on a game folder of sample data.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "campaign/campaign.h"
#include "campaign/map_view.h"
#include "campaign/save.h"
#include "platform/blit.h"
#include "platform/mouse.h"
#include "platform/sound.h"
#include "story/title_intro.h"
#include "story/title_menu.h"
#include "tests/screen_fixture.h"
#include "tools/sample_data/sample_data.h"

namespace {

namespace fs = std::filesystem;

// ---- The ramp ---------------------------------------------------------------

TEST(PaletteRamp, FiveEntriesTowardTheTarget) {
    testscreen::BareScreen screen;
    const struct {
        RgbQuad source, target;
        uint8_t blue[5];  // 0, 44, 66 and 80 percent of the remaining way, then the target
    } cases[] = {
        {{0, 0, 0, 0}, {255, 0, 0, 0}, {0, 112, 206, 245, 255}},
        {{255, 0, 0, 0}, {0, 0, 0, 0}, {255, 143, 49, 10, 0}},  // truncated towards zero
        {{34, 0, 0, 0}, {34, 0, 0, 0}, {34, 34, 34, 34, 34}},
    };
    for (const auto& c : cases) {
        BuildPaletteRamp(c.source, c.target, 200);
        const RgbQuad* table = screen.FrontColours();
        for (int i = 0; i < 5; ++i) EXPECT_EQ(table[200 + i].blue, c.blue[i]) << i;
    }
    // Each channel on its own.
    BuildPaletteRamp({0, 100, 200, 0}, {200, 0, 100, 0}, 10);
    const RgbQuad& second = screen.FrontColours()[11];
    EXPECT_EQ(second.blue, 88);
    EXPECT_EQ(second.green, 56);
    EXPECT_EQ(second.red, 156);
}

// ---- The program behind a probe ---------------------------------------------

struct FlowSeen {
    uint32_t message;
    uint64_t at;
    int32_t gameMode, episode, stageIndex;
    CampaignSession session;
    int32_t currentMusic, musicPlaying;
};

bool SameColours(const RgbQuad* a, const RgbQuad* b) { return std::memcmp(a, b, 16 * sizeof(RgbQuad)) == 0; }

class TitleRun : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/veltrane-title-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        for (const char* sub : {"/bmp", "/dat", "/wave"}) fs::create_directory(dir_ + sub);
        for (auto writer : {sample::WritePresentsPicture, sample::WriteUiSheets, sample::WriteFontFile,
                            sample::WriteTitlePictures, sample::WriteBackgroundPicture, sample::WriteEmptySaveIndex})
            ASSERT_TRUE(writer(dir_));
        ReadColours("/bmp/kvo.BMP", logoColours_);
        ReadColours("/bmp/op00_d.BMP", titleColours_);
        old_ = fs::current_path();
        fs::current_path(dir_);
        current_ = this;
    }
    void TearDown() override {
        current_ = nullptr;
        fs::current_path(old_);
        fs::remove_all(dir_);
    }

    void ReadColours(const char* name, RgbQuad* out) {
        std::ifstream file(dir_ + name, std::ios::binary);
        file.seekg(54);
        file.read(reinterpret_cast<char*>(out), 16 * sizeof(RgbQuad));
    }
    // The rows of a 640-wide sample picture, top row first.
    std::vector<std::vector<uint8_t>> ReadRows(const char* name, int height) {
        std::ifstream file(dir_ + name, std::ios::binary);
        file.seekg(54 + 1024);
        std::vector<std::vector<uint8_t>> rows(height, std::vector<uint8_t>(640));
        for (int y = height - 1; y >= 0; --y) file.read(reinterpret_cast<char*>(rows[y].data()), 640);
        return rows;
    }
    // How far the back image's top 400 rows are the picture scrolled up in a
    // loop; -1 when they are not.
    static int LoopShift(const std::vector<std::vector<uint8_t>>& picture) {
        for (int k = 0; k < 400; ++k) {
            bool same = true;
            for (int y = 0; y < 400 && same; ++y)
                same = std::memcmp(ScreenPixel(g_backScreen, 0, y), picture[(y + k) % 400].data(), 640) == 0;
            if (same) return k;
        }
        return -1;
    }

    // Starts the program windowed (plus `flags`) and pumps until it ends.
    void RunProgram(const char* flags = "200") {
        std::ofstream(dir_ + "/deb_flag", std::ios::binary) << flags;
        host::HeadlessConfig config;
        config.timeLimitMs = 120000;
        config.trackLengthMs = 100000000;
        h_ = &testsupport::InstallHeadlessHost(config);
        testscreen::ResetProgramGlobals();
        g_firstTitle = 1;
        Poll();
        RegisterWindowClasses(1);
        host::RegisterWindowClass("probe", ProbeProc);
        const host::HWND hwnd = host::CreateWindow("probe", "Veltrane", 205, 180, 614, 408);
        ASSERT_NE(hwnd, 0);
        host::ShowWindow(hwnd, true);
        host::UpdateWindow(hwnd);
        testsupport::PumpUntilQuit();
        EXPECT_EQ(next_, steps_.size()) << "the run ended before its script";
    }

    // The flow messages pass through here: each is recorded; a title flow
    // can be replaced, and the campaign is never entered (the run ends).
    static host::LRESULT ProbeProc(host::HWND hwnd, uint32_t message, host::WPARAM w, host::LPARAM l) {
        TitleRun* t = current_;
        if (t && (message == WM_APP_RUN_TITLE || message == WM_APP_RUN_CAMPAIGN || message == WM_APP_QUIT)) {
            t->seen_.push_back({message, t->h_->Now(), g_gameMode, g_episode, g_stageIndex, g_campaignSession,
                                g_currentMusic, g_musicPlaying});
            if (message == WM_APP_RUN_TITLE && t->flow_) {
                g_blitDx = -16;  // the title flow's view, windowed
                g_blitDy = -8;
                g_viewRect.bottom = 392;
                g_gameMode = -1;
                t->flow_();
                t->flowEnd_ = t->h_->Now();
                message = WM_APP_QUIT;
            } else if (message == WM_APP_RUN_TITLE && t->beforeTitle_) {
                t->beforeTitle_();
                t->beforeTitle_ = nullptr;
            } else if (message == WM_APP_RUN_CAMPAIGN) {
                message = WM_APP_QUIT;
            }
        }
        return MainWndProc(hwnd, message, w, l);
    }

    // The script: the next step runs once its condition has held for `hold` ms.
    void Then(std::function<bool()> ready, std::function<void()> act, uint64_t hold = 150) {
        steps_.push_back({std::move(ready), std::move(act), hold});
    }
    void Poll() {
        if (watch_) watch_();
        if (next_ < steps_.size()) {
            Step& step = steps_[next_];
            if (!step.ready()) {
                since_ = 0;
            } else if (since_ == 0) {
                since_ = h_->Now() + 1;
            } else if (h_->Now() + 1 >= since_ + step.hold) {
                ++next_;
                since_ = 0;
                step.act();
            }
        }
        h_->ScheduleCall(h_->Now() + 8, [this] { Poll(); });
    }

    void Click(int x, int y) { h_->ScheduleClick(h_->Now() + 1, x + g_blitDx, y + g_blitDy); }
    void RightClick(int x, int y) { h_->ScheduleRightClick(h_->Now() + 1, x + g_blitDx, y + g_blitDy); }
    void ClickHotspot(int id) {
        const Hotspot& spot = g_hotspots[id];
        Click((spot.x0 + spot.x1) / 2, (spot.y0 + spot.y1) / 2);
    }

    static bool MenuOpen() {
        return g_altChipStyle == 1 && g_hotspots[0].id == 0 && g_hotspots[0].y0 == 300 && g_hotspots[2].id == 2 &&
               g_hotspots[2].y0 == 340;
    }
    static bool QuitQuestionOpen() {
        return g_altChipStyle == 0 && g_hotspots[0].id == 0 && g_hotspots[0].y0 == 320 && g_hotspots[1].id == 1;
    }
    static bool SlotListOpen() {
        return g_altChipStyle == 0 && g_hotspots[0].x0 == 64 && g_hotspots[0].y0 == 60 && g_hotspots[14].id == 14;
    }
    static const RgbQuad* FrontColours() {
        return g_frontScreen ? reinterpret_cast<const RgbQuad*>(ScreenColours(g_frontScreen)) : nullptr;
    }
    bool Showing(const RgbQuad* colours) const { return FrontColours() && SameColours(FrontColours(), colours); }
    static bool Black() {
        static const RgbQuad black[16] = {};
        return FrontColours() && SameColours(FrontColours(), black);
    }
    // The finished title: the overlay's letters over the background, whose
    // comet has become sky.
    bool TitleShown() const {
        return Showing(titleColours_) && *ScreenPixel(g_frontScreen, 104, 90) == 12 &&
               *ScreenPixel(g_frontScreen, 130, 40) == 1;
    }
    void QuitThroughTheMenu() {
        Then(MenuOpen, [this] { ClickHotspot(2); });
        Then(QuitQuestionOpen, [this] { ClickHotspot(0); });
    }
    const FlowSeen* Last(uint32_t message) const {
        for (auto it = seen_.rbegin(); it != seen_.rend(); ++it)
            if (it->message == message) return &*it;
        return nullptr;
    }

    static TitleRun* current_;
    std::string dir_;
    fs::path old_;
    host::HeadlessBackend* h_ = nullptr;
    RgbQuad logoColours_[16] = {};
    RgbQuad titleColours_[16] = {};

    struct Step {
        std::function<bool()> ready;
        std::function<void()> act;
        uint64_t hold;
    };
    std::vector<Step> steps_;
    size_t next_ = 0;
    uint64_t since_ = 0;
    std::function<void()> watch_;  // on every poll

    std::function<void()> flow_;         // replaces the first title flow
    std::function<void()> beforeTitle_;  // runs before the first title flow
    uint64_t flowEnd_ = 0;
    std::vector<FlowSeen> seen_;
};

TitleRun* TitleRun::current_ = nullptr;

// ---- The intro --------------------------------------------------------------

TEST_F(TitleRun, IntroWithoutAClickTimesOutAndTheDebugFlagSkipsTheHold) {
    uint64_t heldFor[2] = {};
    const char* flags[] = {"200", "300"};
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(flags[run]);
        seen_.clear();
        uint64_t logoAt = 0, titleAt = 0;
        watch_ = [&] {
            if (!logoAt && Showing(logoColours_)) logoAt = h_->Now();
            if (!titleAt && TitleShown()) titleAt = h_->Now();
        };
        int result = -1;
        bool blackAtEnd = false;
        flow_ = [&] {
            result = RunLogoAndTitleIntro();
            blackAtEnd = Black();
        };
        RunProgram(flags[run]);
        EXPECT_EQ(result, TITLE_TIMED_OUT);
        EXPECT_TRUE(blackAtEnd);
        ASSERT_GT(logoAt, 0u);
        ASSERT_GT(titleAt, logoAt + 2000);  // the logo's hold and the animation came between
        heldFor[run] = flowEnd_ - titleAt;
    }
    EXPECT_GT(heldFor[0], 240u * 12);  // 240 frames of 12 ms at least
    EXPECT_LT(heldFor[1], 1000u);      // the fade to black alone
}

TEST_F(TitleRun, ClicksCutTheIntroShort) {
    const struct {
        const char* when;
        int expected;
    } cases[] = {{"logo", TITLE_CUT_SHORT}, {"scrolling", TITLE_CUT_SHORT}, {"held title", TITLE_CLICKED}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        steps_.clear();
        next_ = 0;
        const std::string when = c.when;
        std::function<bool()> ready;
        if (when == "logo") ready = [this] { return Showing(logoColours_); };
        if (when == "scrolling") ready = [] { return FrontColours() && SameColours(FrontColours(), g_introPalettes[0]); };
        if (when == "held title") ready = [this] { return TitleShown() && g_gameMode == -1; };
        uint64_t clickAt = 0;
        bool blackAfterClick = false;
        int shift = -1;
        Then(ready, [&] {
            clickAt = h_->Now();
            if (when == "scrolling") shift = LoopShift(ReadRows("/bmp/op00_e2.BMP", 400));
            Click(300, 200);
        }, 0);
        watch_ = [&] {
            if (clickAt && Black()) blackAfterClick = true;
        };
        int result = -1;
        bool titleAtEnd = false;
        flow_ = [&] {
            result = ShowTitleScreen();
            titleAtEnd = TitleShown();
        };
        RunProgram();
        EXPECT_EQ(result, c.expected);
        EXPECT_TRUE(titleAtEnd);
        // Cut short, the title is built afresh from black; clicked while it
        // held, it stays as it is.
        EXPECT_EQ(blackAfterClick, c.expected == TITLE_CUT_SHORT);
        EXPECT_LT(flowEnd_ - clickAt, 1500u);
        EXPECT_EQ(g_firstTitle, 0);
        if (when == "scrolling") {
            // The star field has moved up by two rows a frame, its top rows
            // coming back at the bottom.
            EXPECT_GT(shift, 0);
            EXPECT_LE(shift, 2 * 59);  // not more than its 59 frames could take
            EXPECT_EQ(shift % 2, 0);
        }
    }
}

TEST_F(TitleRun, LaterTitlesAreBuiltAtOnce) {
    int result = -1;
    flow_ = [&] {
        g_firstTitle = 0;
        result = ShowTitleScreen();
    };
    bool titleShown = false;
    watch_ = [&] { titleShown = titleShown || TitleShown(); };
    RunProgram();
    EXPECT_EQ(result, TITLE_CUT_SHORT);
    EXPECT_TRUE(titleShown);
    EXPECT_LT(flowEnd_, 1500u);  // a fade out and a fade in, no logo
}

// ---- The menu ---------------------------------------------------------------

TEST_F(TitleRun, NewGameFillsTheSessionAndRightClicksDoNothing) {
    beforeTitle_ = [] {
        g_campaignSession = {9, 7, 0, 0, 0, 0, 1};
        g_episode = 3;
    };
    Then([this] { return Showing(logoColours_); }, [this] { Click(300, 200); });
    Then(MenuOpen, [this] { RightClick(320, 310); });
    Then(MenuOpen, [this] {
        PlayMusic(2);
        ClickHotspot(0);
    }, 300);
    RunProgram();
    const FlowSeen* campaign = Last(WM_APP_RUN_CAMPAIGN);
    ASSERT_NE(campaign, nullptr);
    EXPECT_EQ(campaign->gameMode, NEXT_ACTION_NEW_GAME);
    EXPECT_EQ(campaign->session.nextAction, NEXT_ACTION_NEW_GAME);
    EXPECT_EQ(campaign->session.resume, 0);
    EXPECT_EQ(campaign->session.reserved1, 0);
    EXPECT_EQ(campaign->episode, 1);
    EXPECT_EQ(campaign->stageIndex, -1);
    EXPECT_EQ(campaign->currentMusic, -1);
    EXPECT_EQ(campaign->musicPlaying, 0);
}

TEST_F(TitleRun, QuitAnsweredNoComesBackToTheMenuThenQuits) {
    bool restored = false;
    Then([this] { return Showing(logoColours_); }, [this] { Click(300, 200); });
    Then(MenuOpen, [this] { ClickHotspot(2); });
    Then(QuitQuestionOpen, [this] { ClickHotspot(1); });
    Then(MenuOpen, [this, &restored] {
        // Where the question's frame reached past the menu's, the title is back.
        restored = true;
        for (int y = 300; y < 360; ++y)
            for (int x = 150; x < 200; ++x)
                restored = restored && *ScreenPixel(g_frontScreen, x, y) == *ScreenPixel(g_workScreen, x, y);
        PlayMusic(2);
        ClickHotspot(2);
    });
    Then(QuitQuestionOpen, [this] { ClickHotspot(0); });
    RunProgram();
    EXPECT_TRUE(restored);
    ASSERT_FALSE(seen_.empty());
    const FlowSeen& quit = seen_.back();
    EXPECT_EQ(quit.message, WM_APP_QUIT);
    EXPECT_EQ(quit.gameMode, NEXT_ACTION_QUIT);
    EXPECT_EQ(quit.session.nextAction, NEXT_ACTION_QUIT);
    EXPECT_EQ(quit.musicPlaying, 0);
    EXPECT_EQ(Last(WM_APP_RUN_CAMPAIGN), nullptr);
}

TEST_F(TitleRun, TimeOutLeavesForTheDemoAndTheNextTitleWaitsForTheMenu) {
    // As the window procedure runs them, without the demo between.
    int32_t modeAfterFirst = -1, modeAfterSecond = -1;
    uint64_t firstEnd = 0;
    flow_ = [&] {
        RunTitleMenu();
        modeAfterFirst = g_gameMode;
        firstEnd = h_->Now();
        RunTitleMenu();
        modeAfterSecond = g_gameMode;
    };
    // No input until the second title's menu has stood for 20 seconds.
    Then(MenuOpen, [this] { ClickHotspot(2); }, 20000);
    Then(QuitQuestionOpen, [this] { ClickHotspot(0); });
    RunProgram();
    EXPECT_EQ(modeAfterFirst, 0);
    EXPECT_GT(firstEnd, 8000u);  // the whole intro and its hold
    EXPECT_EQ(modeAfterSecond, NEXT_ACTION_QUIT);
    EXPECT_GT(flowEnd_, firstEnd + 20000);
}

TEST_F(TitleRun, LoadCancelledShowsTheTitleAgainThenLoadsASavedGame) {
    // A game saved on stage index 17 (episode 2) in slot 4.
    beforeTitle_ = [] {
        g_stageIndex = 17;
        g_mapZoom = 1;
        g_mapBuffer.header[6] = 20;
        g_mapBuffer.header[8] = 15;
        ASSERT_EQ(SaveGame(4), 1);
        g_stageIndex = -1;
    };
    int32_t dyInList = 99, dyBack = 99;
    Then([this] { return Showing(logoColours_); }, [this] { Click(300, 200); });
    Then(MenuOpen, [this] { ClickHotspot(1); });
    Then(SlotListOpen, [this, &dyInList] {
        dyInList = g_blitDy;
        RightClick(320, 200);
    });
    Then([] { return MenuOpen() && g_gameMode == 0; }, [this, &dyBack] {
        dyBack = g_blitDy;
        ClickHotspot(1);
    });
    Then(SlotListOpen, [this] { ClickHotspot(4); });
    RunProgram();
    EXPECT_EQ(dyInList, 0);  // the campaign's offset, windowed
    EXPECT_EQ(dyBack, -8);   // the title's again
    const FlowSeen* campaign = Last(WM_APP_RUN_CAMPAIGN);
    ASSERT_NE(campaign, nullptr);
    EXPECT_EQ(campaign->stageIndex, 17);
    EXPECT_EQ(campaign->session.resume, 1);
    EXPECT_EQ(campaign->session.nextAction, 3);
    EXPECT_EQ(campaign->gameMode, 2);  // the window procedure's, from the stage
    EXPECT_EQ(campaign->episode, 2);
}

}  // namespace
