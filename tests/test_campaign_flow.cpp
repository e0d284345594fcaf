// The campaign played whole on the headless host, in virtual time, on the
// sample game folder: from the title into stage 1 with its banners, the end
// of a turn through the turn menu, the enemy phase and turn 2, the settings
// screen, quitting through the system menu; and a run across stages and an
// episode boundary with the music each stage opens with.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "campaign/campaign.h"
#include "campaign/lookups.h"
#include "campaign/map_draw.h"
#include "campaign/map_view.h"
#include "campaign/movement.h"
#include "campaign/turn_loop.h"
#include "platform/blit.h"
#include "platform/mouse.h"
#include "platform/sound.h"
#include "story/title_intro.h"
#include "tests/screen_fixture.h"
#include "tests/support/flow_driver.h"
#include "tests/support/sample_game_run.h"
#include "tests/support/strict_messages.h"
#include "tools/sample_data/sample_data.h"

namespace {

constexpr int BANNER_TOP = 160;  // the frame of a line on text row 9
constexpr int BANNER_BOTTOM = 220;
constexpr int QUESTION_Y = 9 * 20;
constexpr int MENU_X = 200;  // where the turn menu is opened: text column 27, row 5
constexpr int MENU_Y = 100;

// Columns of pixels covered by the frame of a centred line of w columns.
struct Span {
    int left, right;  // right is exclusive
};
Span CentredFrame(int w) {
    const int x = (80 - w) / 2;
    return {(x - 2) * 8, (x + w + 2) * 8};
}

// Where the front image differs from the clean background along the banner
// rows, inside the view.
Span BannerDifference() {
    Span s{1 << 30, -1};
    if (!g_frontScreen || !g_backScreen) return s;
    for (int y = BANNER_TOP; y < BANNER_BOTTOM; ++y)
        for (int x = 16; x < 624; ++x)
            if (*ScreenPixel(g_frontScreen, x, y) != *ScreenPixel(g_backScreen, x, y)) {
                if (x < s.left) s.left = x;
                if (x >= s.right) s.right = x + 1;
            }
    return s;
}
bool Within(const Span& seen, const Span& frame) {
    return seen.right > seen.left && seen.left >= frame.left && seen.right <= frame.right &&
           seen.right - seen.left >= (frame.right - frame.left) / 2;
}

// The state of the game as each player banner comes up.
struct BannerSnapshot {
    int stage, episode, gameMode, turn, zoom, gold;
};

class CampaignFlow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(run_.Start("/tmp/veltrane-campaign-XXXXXX", "200", 180000));  // stay windowed
        h_ = run_.Host();
        driver_.Start(h_, [this] { Observe(); });
    }

    // Runs the next step once its condition has held for `delay` ms; the
    // driver clicks through the story's click waits on the way.
    void Then(std::function<bool()> ready, uint64_t delay, std::function<void()> act) {
        driver_.Then(std::move(ready), std::move(act), delay);
    }
    void Then(std::function<bool()> ready, std::function<void()> act) { Then(std::move(ready), 100, std::move(act)); }

    void Observe() {
        const size_t banners = PlayerBanners();
        if (banners > snapshots_.size())
            snapshots_.push_back({g_stageIndex, g_episode, g_gameMode, g_turnNumber, g_mapZoom, g_partyGold});
        if (g_gameMode >= 1 && g_gameMode <= 3 && banners == 0 && Within(BannerDifference(), stageBannerFrame_))
            stageBannerSeen_ = true;
        if (watchEnemyBanner_ && banners == 1 && Within(BannerDifference(), CentredFrame(6))) enemyBannerSeen_ = true;
    }

    size_t PlayerBanners() const {
        size_t n = 0;
        for (const host::AudioRecord& a : h_->Audio())
            if (IsBannerSound(a)) ++n;
        return n;
    }
    static bool IsBannerSound(const host::AudioRecord& a) {
        return a.call == "PlayWave" && a.path.size() >= 10 && a.path.compare(a.path.size() - 10, 10, "qv5e14.wav") == 0;
    }
    // The tracks started before the first player banner, between each two,
    // and after the last: a stage's prologue scenes may play music of their
    // own, so what the stage itself opens with is the last of its part.
    std::vector<std::vector<int>> CdPlaysByBanner() const {
        std::vector<std::vector<int>> parts(1);
        for (const host::AudioRecord& a : h_->Audio()) {
            if (IsBannerSound(a)) parts.emplace_back();
            if (a.call == "CdPlay") parts.back().push_back(a.track);
        }
        return parts;
    }
    static int LastTrack(const std::vector<int>& tracks) { return tracks.empty() ? -1 : tracks.back(); }

    // Input at game points, converted with the offsets in force at the time.
    void Click(int x, int y) {
        lastY_ = y;
        driver_.Click(x, y);
    }
    void RightClick(int x, int y) { driver_.RightClick(x, y); }
    void ClickHotspot(int id) {
        const Hotspot& spot = g_hotspots[id];
        Click((spot.x0 + spot.x1) / 2, (spot.y0 + spot.y1) / 2);
    }

    // A list menu opened at the last click (or the turn menu's point).
    bool MenuOpenAt(int y) const { return g_altChipStyle == 1 && g_hotspots[0].y0 == 20 * (y / 20); }
    bool MenuOpenAtLastClick() const { return MenuOpenAt(lastY_); }
    static bool QuestionOpen() {
        return g_altChipStyle == 0 && g_hotspots[0].id == 0 && g_hotspots[0].y0 == QUESTION_Y && g_hotspots[1].id == 1;
    }
    static bool MapCursorRunning() { return g_hotspots[0].id == -1 && g_altChipStyle == 0; }
    static bool MoveCursorRunning() { return MapCursorRunning() && g_reachPoints; }
    void ClickCell(int mx, int my) { Click(VIEW_LEFT + (mx - g_viewX) * 32 + 16, (my - g_viewY) * 32 + 16); }
    // The title menu (rows 15 to 17) and its quit question (row 16).
    bool TitleMenuOpen() const { return MenuOpenAt(300) && g_hotspots[2].id == 2 && g_hotspots[2].y0 == 340; }
    static bool TitleQuitQuestionOpen() {
        return g_altChipStyle == 0 && g_hotspots[0].id == 0 && g_hotspots[0].y0 == 320 && g_hotspots[1].id == 1;
    }
    // A click that cuts the title intro short, then the menu's " 처음부터 ".
    void StartANewGameFromTheTitle() {
        Then([this] { return h_->Now() >= 1000; }, 0, [this] { Click(320, 200); });
        Then([this] { return TitleMenuOpen(); }, [this] { ClickHotspot(0); });
    }
    bool Banner(size_t n) const { return PlayerBanners() == n; }

    // In the map cursor after banner n: the turn menu, then its item.
    void OpenTurnMenuAfterBanner(size_t n) {
        Then([this, n] { return Banner(n); }, 1500, [this] { RightClick(MENU_X, MENU_Y); });
    }
    void ChooseFromTurnMenu(int item) {
        Then([this] { return MenuOpenAt(MENU_Y); }, [this, item] { ClickHotspot(item); });
    }
    // The system menu's " 게임종료 " and "예"; then back at the title, whose
    // menu's " 게임종료 " and "예" end the program.
    void QuitThroughTheSystemMenu() {
        ChooseFromTurnMenu(5);
        Then([this] { return MenuOpenAtLastClick(); }, [this] { ClickHotspot(3); });
        Then(QuestionOpen, [this] { ClickHotspot(0); });
        Then([] { return g_gameMode == 0 && g_stageIndex == -1; }, 0, [this] {
            backAtTitle_ = true;
            nextActionAtTitle_ = g_campaignSession.nextAction;
        });
        Then([this] { return TitleMenuOpen(); }, [this] { ClickHotspot(2); });
        Then(TitleQuitQuestionOpen, [this] { ClickHotspot(0); });
    }

    // A stage is won the way an event wins it: the flag is set while the map
    // cursor waits, and the turn menu opened and cancelled lets the loop see it.
    void WinStageAfterBanner(size_t banner, std::function<void()> before) {
        Then([this, banner] { return Banner(banner); }, 1500, [this, before] {
            before();
            g_stageCleared = 1;
            RightClick(MENU_X, MENU_Y);
        });
        Then([this] { return MenuOpenAt(MENU_Y); }, [this] { RightClick(320, 380); });
    }
    void DeclineTheSaveQuestion() {
        Then(QuestionOpen, [this] { RightClick(320, 380); });
    }

    int RunProgram() { return WinMain(1, 0, "", 1); }

    testsupport::SampleGameRun run_;
    host::HeadlessBackend* h_ = nullptr;
    testsupport::FlowDriver driver_;
    int lastY_ = 0;

    std::vector<BannerSnapshot> snapshots_;
    Span stageBannerFrame_{0, 0};
    bool stageBannerSeen_ = false;
    bool watchEnemyBanner_ = false;
    bool enemyBannerSeen_ = false;
    bool backAtTitle_ = false;
    int32_t nextActionAtTitle_ = 0;
};

TEST_F(CampaignFlow, FirstStageTurnSettingsAndQuit) {
    char title[80];
    FormatStageTitle(0, title, sizeof title);
    stageBannerFrame_ = CentredFrame(static_cast<int>(std::strlen(title)) - 1);  // without the "*"

    StartANewGameFromTheTitle();
    // Turn 1: end it through the turn menu and its question.
    OpenTurnMenuAfterBanner(1);
    ChooseFromTurnMenu(0);
    Then(QuestionOpen, [this] {
        ClickHotspot(0);
        watchEnemyBanner_ = true;
    });
    // Turn 2: the settings screen through the system menu.
    OpenTurnMenuAfterBanner(2);
    ChooseFromTurnMenu(5);
    std::vector<Hotspot> settingsHotspots;
    Then([this] { return MenuOpenAtLastClick(); }, [this] {
        g_optBattleAnimSpeed = 2;  // as a save may bring it: no choice text
        ClickHotspot(2);
    });
    auto settingsOpen = [] { return g_hotspots[0].x0 == 224 && g_hotspots[0].y0 == 120; };
    const struct {
        int hotspot;
        int32_t* variable;
        int32_t value;
    } clicks[] = {
        {0, &g_optMoveScreen, 0},       {13, &g_optBattleAnimSpeed, 3}, {10, &g_optBattleAnimSpeed, 0},
        {16, &g_optSideMarkers, 1},     {15, &g_optSideMarkers, 0},     {6, &g_optBattleScreen, 1},
    };
    for (size_t i = 0; i < std::size(clicks); ++i) {
        Then(
            [&, i] { return settingsOpen() && (i == 0 || *clicks[i - 1].variable == clicks[i - 1].value); },
            [&, i] {
                if (i == 0) settingsHotspots.assign(g_hotspots, g_hotspots + 20);
                ClickHotspot(clicks[i].hotspot);
            });
    }
    Then([&] { return *clicks[std::size(clicks) - 1].variable == clicks[std::size(clicks) - 1].value; },
         [this] { RightClick(320, 380); });
    // Back in the map cursor: leave the campaign.
    Then(MapCursorRunning, 500, [this] { RightClick(MENU_X, MENU_Y); });
    QuitThroughTheSystemMenu();

    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(driver_.StepsDone(), driver_.StepCount()) << "the run ended before its script";

    ASSERT_EQ(snapshots_.size(), 2u);
    const BannerSnapshot& turn1 = snapshots_[0];
    EXPECT_EQ(turn1.stage, 0);
    EXPECT_EQ(turn1.episode, 1);
    EXPECT_EQ(turn1.gameMode, 1);
    EXPECT_EQ(turn1.turn, 0);
    EXPECT_EQ(turn1.zoom, 1);  // the first stage of a program run opens at zoom 1
    EXPECT_EQ(snapshots_[1].turn, 1);
    EXPECT_EQ(snapshots_[1].stage, 0);
    EXPECT_TRUE(stageBannerSeen_);
    EXPECT_TRUE(enemyBannerSeen_);
    // The stage opens with its own music (after the prologue's) and keeps it.
    const std::vector<std::vector<int>> music = CdPlaysByBanner();
    ASSERT_EQ(music.size(), 3u);
    EXPECT_EQ(LastTrack(music[0]), g_stageMusic[0] + MUSIC_TRACK_OFFSET);
    EXPECT_TRUE(music[1].empty());
    EXPECT_TRUE(music[2].empty());

    // The settings screen: four rows of hotspots, id = row * 5 + choice.
    ASSERT_EQ(settingsHotspots.size(), 20u);
    for (int id = 0; id < 20; ++id) {
        SCOPED_TRACE(id);
        const int row = id / 5, choice = id % 5;
        const bool used = choice == 0 || (choice == 1 && row != 2) || (choice == 3 && row == 2);
        const Hotspot& spot = settingsHotspots[id];
        if (!used) {
            EXPECT_EQ(spot.id, -1);
            continue;
        }
        EXPECT_EQ(spot.id, id);
        EXPECT_EQ(spot.y0, (6 + 2 * row) * 20);
        EXPECT_EQ(spot.y1, (6 + 2 * row) * 20 + 19);
        EXPECT_EQ(spot.x0, choice == 0 ? 224 : 336);
        EXPECT_EQ(spot.x1, spot.x0 + (row == 3 && choice == 1 ? 64 : 80) - 1);
    }
    EXPECT_EQ(g_optMoveScreen, 0);
    EXPECT_EQ(g_optBattleAnimSpeed, 0);
    EXPECT_EQ(g_optSideMarkers, 0);
    EXPECT_EQ(g_optBattleScreen, 1);

    EXPECT_TRUE(backAtTitle_);
    EXPECT_EQ(nextActionAtTitle_, NEXT_ACTION_TITLE);
}

TEST_F(CampaignFlow, StagesInARowAndAnEpisodeBoundary) {
    StartANewGameFromTheTitle();
    WinStageAfterBanner(1, [] { g_stageIndex = 9; });  // stage 10 comes next
    DeclineTheSaveQuestion();
    WinStageAfterBanner(2, [] {});
    DeclineTheSaveQuestion();
    WinStageAfterBanner(3, [] {
        g_stageIndex = 14;  // the last stage of episode 1
        g_partyGold = 4321;
    });
    DeclineTheSaveQuestion();
    OpenTurnMenuAfterBanner(4);
    QuitThroughTheSystemMenu();

    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(driver_.StepsDone(), driver_.StepCount()) << "the run ended before its script";

    ASSERT_EQ(snapshots_.size(), 4u);
    const int expected[][4] = {{0, 1, 1, 0}, {10, 1, 1, 0}, {11, 1, 1, 0}, {15, 2, 2, 0}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(snapshots_[i].stage, expected[i][0]);
        EXPECT_EQ(snapshots_[i].episode, expected[i][1]);
        EXPECT_EQ(snapshots_[i].gameMode, expected[i][2]);
        EXPECT_EQ(snapshots_[i].turn, expected[i][3]);
    }
    EXPECT_EQ(snapshots_[3].gold, 4321);  // carried into episode 2
    // Stages 10 and 11 share their music: the end of stage 10 stops it and
    // stage 11 starts it again; episode 2 starts afresh.
    const std::vector<std::vector<int>> music = CdPlaysByBanner();
    ASSERT_EQ(music.size(), 5u);
    EXPECT_EQ(LastTrack(music[0]), 13);
    EXPECT_EQ(LastTrack(music[1]), 16);
    EXPECT_EQ(music[2], std::vector<int>{16});  // stage 11 has no scene music of its own
    EXPECT_EQ(LastTrack(music[3]), 13);
    EXPECT_TRUE(music[4].empty());
    EXPECT_EQ(g_stageMusic[10], g_stageMusic[11]);
    EXPECT_TRUE(backAtTitle_);
}

// A stage whose unit file places nobody: no pan, and the view opens on the
// first party unit.
TEST_F(CampaignFlow, AStageWithoutStageUnitsOpensOnTheParty) {
    const char header[8] = {};  // no units
    std::ofstream(run_.Dir() + "/dat/stage11.unt", std::ios::binary).write(header, sizeof header);

    int viewX = -1, viewY = -1, wantX = -2, wantY = -2;
    StartANewGameFromTheTitle();
    WinStageAfterBanner(1, [] { g_stageIndex = 9; });  // stage 11 comes next
    // The view under the stage's banner, before the turn loop can move it.
    char title[80];
    FormatStageTitle(10, title, sizeof title);
    const Span banner = CentredFrame(static_cast<int>(std::strlen(title)) - 1);
    bool seen = false;
    Then(
        [&] {
            if (!seen && g_stageIndex == 10 && g_turnNumber == 0 && Within(BannerDifference(), banner)) {
                seen = true;
                viewX = g_viewX;
                viewY = g_viewY;
                const UnitRecord* party = FindFirstPartyUnit();
                if (party) {
                    CenterViewOn(party->x, party->y);
                    wantX = g_viewX;
                    wantY = g_viewY;
                    g_viewX = viewX;
                    g_viewY = viewY;
                }
            }
            return seen;
        },
        0, [] {});
    DeclineTheSaveQuestion();
    OpenTurnMenuAfterBanner(2);
    QuitThroughTheSystemMenu();

    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(driver_.StepsDone(), driver_.StepCount()) << "the run ended before its script";
    EXPECT_EQ(viewX, wantX);
    EXPECT_EQ(viewY, wantY);
    EXPECT_TRUE(viewX > 0 || viewY > 0) << "the party stands away from the top-left corner";
}

TEST_F(CampaignFlow, AnEpisode2StageIsWonOnItsGoalCell) {
    testsupport::StrictMessages messages;
    StartANewGameFromTheTitle();
    WinStageAfterBanner(1, [] { g_stageIndex = 14; });  // episode 2 comes next
    DeclineTheSaveQuestion();                           // at turn 0 of stage 15
    // Stage 15: the hero stands beside the goal cell (13, 2) and moves onto
    // it through the command menu.
    Then([this] { return Banner(2) && MapCursorRunning(); }, 1500, [this] {
        UnitRecord* hero = FindUnitByCharId(1);
        GridCellAt(hero->x, hero->y) = 0;
        hero->x = 14;
        hero->y = 2;
        GridCellAt(14, 2) = static_cast<uint8_t>(hero->slotId);
        CenterViewOn(13, 2);
        RedrawMap();
        ClickCell(14, 2);
    });
    Then([] { return g_altChipStyle == 1; }, [this] { ClickHotspot(0); });  // " 이  동 "
    Then(MoveCursorRunning, [this] { ClickCell(13, 2); });
    bool prologueSeen = false;
    Then([] { return g_stageIndex == 16 && g_turnNumber == -1; }, 0, [&] { prologueSeen = true; });
    DeclineTheSaveQuestion();
    OpenTurnMenuAfterBanner(3);
    QuitThroughTheSystemMenu();

    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(driver_.StepsDone(), driver_.StepCount()) << "the run ended before its script";
    ASSERT_EQ(snapshots_.size(), 3u);
    EXPECT_EQ(snapshots_[1].stage, 15);
    EXPECT_EQ(snapshots_[1].episode, 2);
    EXPECT_EQ(snapshots_[2].stage, 16);
    EXPECT_TRUE(prologueSeen);
    // Stage 15's turn-0 talk, then stage 16's prologue.
    const std::vector<int> ids = messages.Ids();
    const std::vector<int> expected = {0x33, 0x30, 0x31, 0x34};
    EXPECT_NE(std::search(ids.begin(), ids.end(), expected.begin(), expected.end()), ids.end());
    EXPECT_TRUE(backAtTitle_);
}

}  // namespace
