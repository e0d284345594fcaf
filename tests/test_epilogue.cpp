// The epilogues and the staff roll on the headless host, in virtual time, on
// a game folder of sample data with epilogue pictures that carry their number.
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
#include "campaign/units.h"
#include "host/host.h"
#include "platform/files.h"
#include "platform/frame.h"
#include "platform/menus.h"
#include "platform/mouse.h"
#include "platform/screen.h"
#include "platform/shell.h"
#include "platform/sound.h"
#include "platform/text.h"
#include "story/epilogue.h"
#include "story/finale.h"
#include "tests/support/story_fixture.h"
#include "tools/sample_data/bmp_writer.h"
#include "tools/sample_data/sample_data.h"

namespace {

class EpilogueTest : public testsupport::StoryTest {
protected:
    EpilogueTest()
        : StoryTest({.folder = &dir_,
                     .episode = 3,
                     .timeLimitMs = 600000,
                     .trackLengthMs = 100000000,
                     .width = 608,
                     .height = 384,
                     .presented = false,
                     .musicNotify = true,
                     .soundEffects = false}) {}

    // A folder of its own: the tests write pictures into it.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(testsupport::MakeSampleFolder(
            dir_, "/tmp/veltrane-epilogue-XXXXXX",
            {sample::WriteFontFile, sample::WriteUiSheets, sample::WriteMessageScripts, sample::WriteEndingScripts,
             sample::WriteEndingFiles}));
        StoryTest::SetUp();
        g_stageIndex = EPILOGUE_STAGE;
        g_happyEnding = 0;
        g_creditsRollOn = g_paletteCycleOn = 0;
    }
    void TearDown() override {
        StoryTest::TearDown();
        std::filesystem::remove_all(dir_);
    }

    // Epilogue pictures whose two top-left pixels spell their number (each
    // digit plus one, so a cleared screen reads as no picture).
    void WriteNumberedPictures() {
        for (int n : {0, 1, 2, 3, 4, 5, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}) {
            sample::Picture8 p(32, 8, 0);
            sample::SetSampleColours(p);
            p.Fill(0, 0, 1, 1, static_cast<uint8_t>(1 + n / 10));
            p.Fill(1, 0, 1, 1, static_cast<uint8_t>(1 + n % 10));
            char name[64];
            std::snprintf(name, sizeof name, "%s/bmp/ed_%02d.BMP", dir_.c_str(), n);
            ASSERT_TRUE(sample::WriteBmp8(name, p));
        }
    }
    // Every 5 ms: the number of the epilogue picture on the screen, recorded
    // each time it changes.
    void WatchPictures() {
        const uint8_t a = *ScreenPixel(g_frontScreen, 160, 16), b = *ScreenPixel(g_frontScreen, 161, 16);
        const int n = a && b ? 10 * (a - 1) + (b - 1) : -1;
        if (n >= 0 && (shown_.empty() || shown_.back() != n)) shown_.push_back(n);
        host_->ScheduleCall(host_->Now() + 5, [this] { WatchPictures(); });
    }
    void AddMember(int slot, int charId, int slotId) {
        g_unitTable[slot].slotId = static_cast<int16_t>(slotId);
        g_unitTable[slot].stats.charId = static_cast<int16_t>(charId);
    }
    // Clicks (every 100 ms) once the end title is up, and looks at the strip
    // mid-roll; a watcher stops when the run it watches has moved on.
    void WatchRoll(int run) {
        if (run != run_) return;
        if (g_creditsRollOn && g_creditsLine == 6 && inkLeft_ < 0) {
            inkLeft_ = Ink(0, 336, 0, 370);
            inkRight_ = Ink(336, 640, 0, 370);
            inkStrip_ = Ink(176, 336, 0, 370);
        }
        if (!g_creditsRollOn && g_creditsLine > 0 && g_fadeBusy == 0 && g_creditsText) {
            if (endInk_ < 0) endInk_ = Ink(240, 400, 200, 220);
            clicked_ = true;
            host_->ScheduleRightClick(host_->Now() + 1, 300, 300);
            host_->ScheduleCall(host_->Now() + 100, [this, run] { WatchRoll(run); });
            return;
        }
        host_->ScheduleCall(host_->Now() + 5, [this, run] { WatchRoll(run); });
    }
    static int Ink(int x0, int x1, int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += *ScreenPixel(g_frontScreen, x, y) == 15;
        return n;
    }

    std::string dir_;
    std::vector<int> shown_;
    int inkLeft_ = -1, inkRight_ = -1, inkStrip_ = -1, endInk_ = -1;
    bool clicked_ = false;
    int run_ = 0;
};

// Only members with the party count: off the map or missing leaves the
// partner's own picture, neither leaves nothing.
TEST_F(EpilogueTest, HappyEpilogueShowsPairsAndSingleMembersInOrder) {
    WriteNumberedPictures();
    AddMember(0, 2, 1);
    AddMember(1, 6, 2);
    AddMember(2, 8, 3);
    AddMember(3, 4, -4);  // off the map
    AddMember(4, 7, 5);   // 5 not in the table
    AddMember(5, 11, 6);
    AddMember(6, 12, 7);
    AddMember(7, 3, 8);
    AddMember(8, 1, -9);
    host_->ScheduleCall(1, [this] { WatchPictures(); });
    RunEpilogue(1);
    EXPECT_EQ(shown_, (std::vector<int>{0, 12, 15, 4, 20}));
    EXPECT_EQ(messages_.Ids(), (std::vector<int>{0x41, 0x63, 0x66, 0x45, 0x6b}));
    EXPECT_TRUE(host_->Boxes().empty());
}

TEST_F(EpilogueTest, BadEpilogueShowsItsTwoPictures) {
    WriteNumberedPictures();
    AddMember(0, 1, 1);
    AddMember(1, 3, 2);
    AddMember(2, 2, 3);
    AddMember(3, 6, 4);
    host_->ScheduleCall(1, [this] { WatchPictures(); });
    RunEpilogue(0);
    EXPECT_EQ(shown_, (std::vector<int>{20, 21}));
    EXPECT_EQ(messages_.Ids(), (std::vector<int>{0x6b, 0x6c}));
    EXPECT_TRUE(host_->Boxes().empty());
}

TEST_F(EpilogueTest, StaffRollRunsToItsEndAndWaitsForAClick) {
    for (int happy : {0, 1}) {
        SCOPED_TRACE(happy);
        g_happyEnding = happy;
        clicked_ = false;
        inkLeft_ = inkRight_ = inkStrip_ = endInk_ = -1;
        PackedDib* pictures[3] = {};
        char name[] = "e:ed_a?.gem";
        for (int i = 0; i < 3; ++i) {
            name[6] = static_cast<char>('0' + i);
            pictures[i] = static_cast<PackedDib*>(LoadDataFile(name));
            ASSERT_NE(pictures[i], nullptr);
        }
        const int run = ++run_;
        host_->ScheduleCall(host_->Now() + 1, [this, run] { WatchRoll(run); });
        RunStaffRollAndEndTitle(pictures);
        ++run_;
        for (PackedDib* p : pictures) std::free(p);

        EXPECT_TRUE(clicked_);
        EXPECT_EQ(g_creditsRollOn, 0);
        EXPECT_EQ(g_creditsText, nullptr);
        EXPECT_GT(endInk_, 0);  // the end title
        EXPECT_EQ(testsupport::MusicStarted(*host_).back(), happy ? 20 : 19);
        if (happy) {
            // The text scrolls in the right half beside the pictures, and the
            // palette change ran its course.
            EXPECT_GT(inkRight_, 0);
            EXPECT_EQ(g_paletteCycleOn, 0);
            EXPECT_EQ(g_paletteCycleCounter, 160);
        } else {
            EXPECT_GT(inkStrip_, 0);
            EXPECT_EQ(inkLeft_, inkStrip_);  // nothing drawn left of the strip
        }
        EXPECT_TRUE(host_->Boxes().empty());
    }
}

}  // namespace
