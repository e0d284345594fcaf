// The ending choice when the final boss falls, and the finale's spin frames.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "campaign/campaign.h"
#include "campaign/enemy_ai.h"
#include "campaign/map_draw.h"
#include "campaign/map_view.h"
#include "campaign/turn_loop.h"
#include "campaign/units.h"
#include "host/host.h"
#include "platform/blit.h"
#include "platform/files.h"
#include "platform/frame.h"
#include "platform/menus.h"
#include "platform/mouse.h"
#include "platform/screen.h"
#include "platform/shell.h"
#include "platform/sound.h"
#include "platform/text.h"
#include "story/epilogue.h"
#include "story/event_hooks.h"
#include "story/finale.h"
#include "tests/support/story_fixture.h"
#include "tools/sample_data/sample_data.h"

namespace {

struct EndingCase {
    int weapon;      // the hero's equipped weapon
    int itemInSlot;  // an item the hero carries
    uint32_t debugFlags;
    int happy;
};

// Only the equipped weapon counts; the developer flag forces the happy one.
TEST(FinaleTest, EndingDependsOnTheHerosEquippedWeapon) {
    const EndingCase cases[] = {
        {HAPPY_ENDING_WEAPON, 0, 0, 1},
        {0, HAPPY_ENDING_WEAPON, 0, 0},
        {45, HAPPY_ENDING_WEAPON, 0, 0},
        {47, 0, 0, 0},
        {0, 0, DEBUG_FLAG_HAPPY_ENDING, 1},
        {47, 0, DEBUG_FLAG_HAPPY_ENDING | DEBUG_FLAG_WINDOWED, 1},
        {0, 0, DEBUG_FLAG_STAT_BOOST | DEBUG_FLAG_TRACE, 0},
    };
    const uint32_t savedFlags = g_debugFlags;
    for (const EndingCase& c : cases) {
        UnitRecord hero;
        std::memset(&hero, 0, sizeof hero);
        hero.slotId = 1;
        hero.stats.charId = 1;
        hero.stats.weapon = static_cast<int16_t>(c.weapon);
        hero.items[1] = static_cast<int16_t>(c.itemInSlot);
        g_debugFlags = c.debugFlags;
        EXPECT_EQ(ChooseEnding(&hero), c.happy) << c.weapon << " " << c.itemInSlot << " " << c.debugFlags;
    }
    g_debugFlags = 0;
    EXPECT_EQ(ChooseEnding(nullptr), 0);
    g_debugFlags = DEBUG_FLAG_HAPPY_ENDING;
    EXPECT_EQ(ChooseEnding(nullptr), 1);
    g_debugFlags = savedFlags;
}

TEST(FinaleTest, SpinSlowsIntoItsSecondCycleAndOtherClassesUseTheLaterFrames) {
    EXPECT_EQ(GetFinaleSpinFrame(100, 4), 0);
    EXPECT_EQ(GetFinaleSpinFrame(99, 4), 1);
    EXPECT_EQ(GetFinaleSpinFrame(98, 4), 2);
    EXPECT_EQ(GetFinaleSpinFrame(51, 4), 1);
    EXPECT_EQ(GetFinaleSpinFrame(50, 4), 5);
    EXPECT_EQ(GetFinaleSpinFrame(48, 4), 3);
    EXPECT_EQ(GetFinaleSpinFrame(1, 4), 1);
    EXPECT_EQ(GetFinaleSpinFrame(100, 7), 6);
    EXPECT_EQ(GetFinaleSpinFrame(50, 7), 11);
}

// The whole finale on the last stage of a sample game folder, in virtual
// time, up to the click on the end title.
class FinaleFlowTest : public testsupport::StoryTest {
protected:
    // The clicks start with the finale, after its watchers.
    FinaleFlowTest()
        : StoryTest({.folder = &dir_,
                     .episode = 3,
                     .timeLimitMs = 3600 * 1000ull,
                     .trackLengthMs = 100000000,
                     .width = 608,
                     .height = 384,
                     .presented = false,
                     .musicNotify = true,
                     .soundEffects = false,
                     .keepClicking = false}) {}

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(WriteStoryFolder(dir_, {sample::WriteEndingScripts, sample::WriteEndingFiles}));
        StoryTest::SetUp();
        g_stageIndex = FINAL_STAGE;
        LoadStageMap(FINAL_STAGE);
        g_mapZoom = -1;
        SetMapZoom(1);
        LoadMapGraphics(g_stageMapSet[FINAL_STAGE]);
    }
    void TearDown() override {
        StoryTest::TearDown();
        g_debugFlags = 0;
        std::filesystem::remove_all(dir_);
    }
    UnitRecord* Add(int slot, int charId, int classId, int x, int y, int weapon = 0) {
        UnitRecord& u = g_unitTable[slot];
        u.slotId = static_cast<int16_t>(slot + 1);
        u.x = static_cast<int16_t>(x);
        u.y = static_cast<int16_t>(y);
        u.stats.charId = static_cast<int16_t>(charId);
        u.stats.classId = static_cast<int16_t>(classId);
        u.stats.maxHp = u.stats.hp = 30;
        u.stats.weapon = static_cast<int16_t>(weapon);
        GridCellAt(x, y) = static_cast<uint8_t>(slot + 1);
        return &u;
    }
    // Right-clicks every 100 ms once the end title is up; meanwhile looks for
    // a frame of the ring: the flicker showing the work image with the ring
    // drawn into it.
    void ClickOnEndTitle() {
        if (!g_creditsRollOn && g_creditsLine > 0 && g_creditsText && g_fadeBusy == 0)
            host_->ScheduleRightClick(host_->Now() + 1, 300, 300);
        host_->ScheduleCall(host_->Now() + 100, [this] { ClickOnEndTitle(); });
    }
    void WatchRing() {
        if (g_screenFlickerOn > 1 && !ringShown_) {
            auto pixels = [](const std::vector<uint8_t>& image) { return image.data() + SCREEN_PIXEL_OFFSET; };
            ringShown_ = std::memcmp(pixels(front_), pixels(work_), SCREEN_PIXELS_SIZE) == 0 &&
                         std::memcmp(pixels(work_), pixels(back_), SCREEN_PIXELS_SIZE) != 0;
        }
        if (!ringShown_) host_->ScheduleCall(host_->Now() + 5, [this] { WatchRing(); });
    }
    void RunFinaleWith(int heroWeapon) {
        UnitRecord* hero = Add(0, 1, 0, 20, 12, heroWeapon);
        Add(1, 3, 4, 21, 12);
        Add(2, 4, 6, 22, 12);
        Add(3, 2, 7, 19, 13);
        UnitRecord* boss = Add(PARTY_SLOT_COUNT, FINAL_BOSS_CHARACTER, 40, 20, 5);
        boss->stats.kind = UNIT_KIND_BOSS_ENGAGED;
        boss->stats.hp = 0;
        g_creditsLine = 0;
        host_->ScheduleCall(1, [this] { ClickOnEndTitle(); });
        host_->ScheduleCall(1, [this] { WatchRing(); });
        testsupport::KeepClicking(*host_);
        DispatchAfterBattleEvent(hero, boss);
    }
    std::vector<int> Music() const { return testsupport::MusicStarted(*host_); }

    std::string dir_;
    bool ringShown_ = false;
};

// The settings the finale changed come back for the next campaign run; the
// epilogue's messages come from the script of stage number 50.
TEST_F(FinaleFlowTest, HeroWithTheWeaponGetsTheHappyEndingAndTheStageIsWon) {
    g_optSideMarkers = 1;
    g_optMoveScreen = 2;
    RunFinaleWith(HAPPY_ENDING_WEAPON);
    EXPECT_EQ(g_happyEnding, 1);
    EXPECT_EQ(g_stageCleared, 1);
    EXPECT_EQ(g_stageIndex, EPILOGUE_STAGE);
    EXPECT_EQ(Music(), (std::vector<int>{4, 18, 20}));
    // Characters 2 and 4 alone in their pairs, 3 and 1 together.
    EXPECT_EQ(messages_.Ids(), (std::vector<int>{0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x61, 0x62,
                                                 0x63, 0x64, 0x61, 0x64, 0x46}));
    EXPECT_EQ(messages_.Asked().front().script, "x:stage40.msg");
    EXPECT_EQ(messages_.Asked().back().script, "x:stage50.msg");
    EXPECT_TRUE(ringShown_);
    EXPECT_EQ(g_optSideMarkers, 1);
    EXPECT_EQ(g_optMoveScreen, 2);
    EXPECT_EQ(g_mapZoom, 1);
    EXPECT_EQ(g_screenFlickerOn, 0);
    EXPECT_EQ(g_lightningOn, 0);
    EXPECT_TRUE(host_->Boxes().empty());
}

// The bad ending shakes with the smaller jitter and leaves the view at rest.
TEST_F(FinaleFlowTest, AnyOtherWeaponGetsTheBadEnding) {
    g_blitDy = 0;
    int jitters = 0;
    std::function<void()> watch = [&] {
        if (g_screenShakeOn && g_blitDy != 0) {
            ++jitters;
            EXPECT_LT(g_blitDy, 4);
        }
        if (!g_creditsRollOn) host_->ScheduleCall(host_->Now() + 16, watch);
    };
    host_->ScheduleCall(1, watch);
    RunFinaleWith(45);
    EXPECT_EQ(g_happyEnding, 0);
    EXPECT_EQ(g_stageCleared, 1);
    EXPECT_EQ(g_stageIndex, EPILOGUE_STAGE);
    EXPECT_EQ(Music(), (std::vector<int>{4, 19}));
    EXPECT_EQ(messages_.Ids(), (std::vector<int>{0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x65, 0x67, 0x6b, 0x6c}));
    EXPECT_GT(jitters, 0);
    EXPECT_EQ(g_blitDy, 0);
    EXPECT_EQ(g_viewRect.bottom, VIEW_BOTTOM);
    EXPECT_EQ(g_fullScreenLocked, 0);
    EXPECT_EQ(g_screenShakeOn, 0);
    EXPECT_TRUE(host_->Boxes().empty());
}

// On a map whose right edge is near the second leader the growing ring
// reaches past the image's edge; it is cut there. The developer flag gives
// the happy ending whatever the hero holds.
TEST_F(FinaleFlowTest, RingNearTheMapsEdgeStaysInsideTheImage) {
    WriteLE16(g_mapBuffer.header + 6, 23);
    g_debugFlags = DEBUG_FLAG_HAPPY_ENDING;
    RunFinaleWith(0);
    EXPECT_EQ(g_happyEnding, 1);
    EXPECT_EQ(g_stageCleared, 1);
    EXPECT_TRUE(host_->Boxes().empty());
}

}  // namespace
