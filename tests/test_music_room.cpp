// The music room on the headless host, in virtual time, on a game folder of
// sample data: tracks, devices, leaving, and a missing picture.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "campaign/campaign.h"
#include "host/host.h"
#include "platform/files.h"
#include "platform/frame.h"
#include "platform/mouse.h"
#include "platform/screen.h"
#include "platform/shell.h"
#include "platform/sound.h"
#include "platform/text.h"
#include "story/music_room.h"
#include "tests/screen_fixture.h"
#include "tests/support/game_window_fixture.h"
#include "tests/support/headless.h"
#include "tools/sample_data/sample_data.h"

namespace {

constexpr int CD_X = 352, CD_Y = 200;

// The room gets paint, mouse button, disc notification and timer messages. Other messages end here
// with 0, so window activation or destruction does not run the game's own handling.
host::LRESULT RoomTestProc(host::HWND hwnd, uint32_t message, host::WPARAM wParam, host::LPARAM lParam) {
    switch (message) {
        case host::WM_PAINT: PaintScreen(hwnd); return 0;
        case host::WM_LBUTTONDOWN:
        case host::WM_LBUTTONUP:
        case host::WM_RBUTTONDOWN:
        case host::MM_MCINOTIFY:
        case host::WM_TIMER: return MainWndProc(hwnd, message, wParam, lParam);
        default: return 0;
    }
}

// RunMusicRoom does not return until the room is left, so a test cannot check it from outside. It
// queues condition and action pairs with Then, and RunRoom starts a poll on the host's virtual
// clock that carries them out while the room runs. The checks therefore sit inside the actions,
// and the last action has to leave the room.
class MusicRoomTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(testsupport::MakeSampleFolder(
            dir_, "/tmp/veltrane-music-room-XXXXXX",
            {sample::WriteFontFile, sample::WriteBackgroundPicture, sample::WriteMusicRoomPictures}));

        host::HeadlessConfig config;
        config.timeLimitMs = 60000;
        config.trackLengthMs = 100000000;  // no track ends during a test
        h_ = &testsupport::InstallHeadlessHost(config);
        testscreen::ResetProgramGlobals();
        std::snprintf(g_workDir, sizeof g_workDir, "%s", dir_.c_str());
        testsupport::SetGameFolders(dir_, /*wave=*/false);
        g_fontLoaded = 0;
        g_cdDevice = -1;
        g_cdOpen = g_musicPlaying = g_soundEffectsOn = 0;
        g_currentMusic = -1;

        window_ = testsupport::OpenTestGameWindow("music-room-test", RoomTestProc, 608, 384);
        g_hwndActive = g_hwndMain = g_hwndMusicNotify = window_;
        // The window shows image columns 16 to 623, 608 pixels wide, so image x 16 lies at window
        // x 0. Click adds the same offset.
        g_blitDx = -16;
        g_viewRect = {16, 0, 624, 384};
        g_gameMode = 1;
        front_.assign(SCREEN_IMAGE_SIZE, 0);
        back_.assign(SCREEN_IMAGE_SIZE, 0);
        work_.assign(SCREEN_IMAGE_SIZE, 0);
        g_frontScreen = front_.data();
        g_backScreen = back_.data();
        g_workScreen = work_.data();
        DeleteCursors();
        g_cursorVisible = 1;
        SetGameCursor(0);
    }
    void TearDown() override {
        // The screen globals point into this fixture's vectors, so they are cleared before the
        // vectors go away.
        g_frontScreen = g_backScreen = g_workScreen = nullptr;
        g_hwndActive = g_hwndMain = g_hwndMusicNotify = 0;
        std::filesystem::remove_all(dir_);
    }

    // ---- Scripted play: each step acts once its condition has held 100 ms.
    void Then(std::function<bool()> ready, std::function<void()> act) {
        // Conditions are looked at one at a time in queue order. One that is already true still
        // waits until the steps before it have acted.
        steps_.push_back({std::move(ready), std::move(act)});
    }
    void RunRoom() {
        // The first poll must be armed before the room starts, because it schedules the ones that
        // follow. The count check afterwards catches a room that closed with steps still waiting.
        next_ = 0;
        since_ = 0;
        Poll();
        RunMusicRoom();
        EXPECT_EQ(next_, steps_.size());
    }
    void Poll() {
        if (next_ >= steps_.size()) return;
        if (!steps_[next_].first()) {
            // A condition that drops out even once starts its 100 ms again.
            since_ = 0;
        } else if (since_ == 0) {
            // The stored time is one higher than the clock, so 0 can mean "not holding" even at
            // time 0. First seen true at 500, it stores 501, and the poll at 600 acts because 601
            // >= 601.
            since_ = h_->Now() + 1;
        } else if (h_->Now() + 1 >= since_ + 100) {
            since_ = 0;
            // The index moves on before the action runs, and the next condition is first looked at
            // in the next poll, so the next step needs its own full wait.
            steps_[next_++].second();
        }
        h_->ScheduleCall(h_->Now() + 10, [this] { Poll(); });
    }
    // Takes image coordinates and turns them into window coordinates: x 548 is clicked at 532.
    void Click(int x, int y) { h_->ScheduleClick(h_->Now() + 1, x + g_blitDx, y + g_blitDy); }
    // Clicks the middle of the rectangle without looking at the id, so wait until the room has set
    // up its hotspots.
    void ClickHotspot(int id) {
        Click((g_hotspots[id].x0 + g_hotspots[id].x1) / 2, (g_hotspots[id].y0 + g_hotspots[id].y1) / 2);
    }
    void RightClick() { h_->ScheduleRightClick(h_->Now() + 1, 320 + g_blitDx, 200 + g_blitDy); }
    // The room is set up and faded in; `music` is the current track.
    static std::function<bool()> Showing(int32_t music) {
        return [music] {
            return g_fadeBusy == 0 && g_hotspots[MUSIC_DEVICE_HOTSPOT + 3].id != -1 && g_currentMusic == music;
        };
    }

    // Pixels of `colour` in the label cell of `columns` columns at text column
    // x and row y.
    static int Ink(int x, int y, int columns, uint8_t colour) {
        // A text cell is 8 pixels wide and 20 high. Columns 68 to 71 in row 5 cover x 544 to 575
        // and y 100 to 119. A result of 0 means the label is not drawn in that colour.
        int n = 0;
        for (int py = 20 * y; py < 20 * y + 20; ++py)
            for (int px = 8 * x; px < 8 * (x + columns); ++px) n += *ScreenPixel(g_frontScreen, px, py) == colour;
        return n;
    }
    // Tracks run down in columns of 14 starting at row 2, the second column 30 text columns
    // further right. Track 16 gives 16 / 14 = 1 and 16 % 14 = 2, so text column 36, row 4.
    static int TrackInk(int track, uint8_t colour) { return Ink(track / 14 * 30 + 6, track % 14 + 2, 22, colour); }
    static int DeviceInk(int device, uint8_t colour) { return Ink(68, 2 + device, 4, colour); }
    // Tracks lit in colour 15.
    static std::vector<int> LitTracks() {
        std::vector<int> lit;
        for (int t = 0; t < MUSIC_TRACK_COUNT; ++t)
            if (TrackInk(t, 15) > 0) lit.push_back(t);
        return lit;
    }
    // The disc picture of the sample folder is what the screen shows at its place.
    static bool CdShows(const char* name) {
        // The loaded picture belongs to the caller and is freed below. A file that cannot be
        // loaded counts as not shown.
        auto* p = static_cast<PackedDib*>(LoadDataFile(name));
        if (!p) return false;
        bool same = true;
        for (int y = 0; y < p->Height() && same; ++y)
            same = std::memcmp(ScreenPixel(g_frontScreen, CD_X, CD_Y + y), p->Pixel(0, y), p->Width()) == 0;
        std::free(p);
        return same;
    }
    // Lists disc track numbers from the start of the test, including music started before the room
    // opened.
    std::vector<int> CdPlays() const {
        std::vector<int> tracks;
        for (const host::AudioRecord& a : h_->Audio())
            if (a.call == "CdPlay") tracks.push_back(a.track);
        return tracks;
    }
    bool Boxed(const char* text) const {
        for (const host::BoxRecord& box : h_->Boxes())
            if (box.text == text) return true;
        return false;
    }

    std::string dir_;
    host::HeadlessBackend* h_ = nullptr;
    host::HWND window_ = 0;
    std::vector<uint8_t> front_, back_, work_;
    std::vector<std::pair<std::function<bool()>, std::function<void()>>> steps_;
    size_t next_ = 0;
    uint64_t since_ = 0;
};

TEST_F(MusicRoomTest, TracksPlayTheirDiscTracksAndLeavingStopsTheMusic) {
    g_musicDevice = MUSIC_DEVICE_CD;
    PlayMusic(7);  // what was playing before: stopped on entry
    ASSERT_TRUE(h_->CdIsPlaying());

    Then(Showing(-1), [&] {
        EXPECT_FALSE(h_->CdIsPlaying());
        EXPECT_TRUE(CdShows("b:vis_cd1.gem"));
        EXPECT_TRUE(LitTracks().empty());
        // Both ends of the first column, then the first track of the second column and one further
        // down.
        for (int t : {0, 13, 14, 20}) EXPECT_GT(TrackInk(t, 6), 0) << t;
        EXPECT_EQ(g_hotspots[0].x0, 40);
        EXPECT_EQ(g_hotspots[20].x1, 280 + 191);
        EXPECT_EQ(g_hotspots[20].y0, 8 * 20);
        ClickHotspot(5);
    });
    Then(Showing(5), [&] {
        // The disc number is the track index plus 2: 9 is the earlier track 7, and 7 is track 5.
        EXPECT_EQ(CdPlays(), (std::vector<int>{9, 7}));
        EXPECT_TRUE(h_->CdIsPlaying());
        EXPECT_TRUE(CdShows("b:vis_cd2.gem"));
        EXPECT_EQ(LitTracks(), std::vector<int>{5});
        ClickHotspot(16);
    });
    Then(Showing(16), [&] {
        EXPECT_EQ(CdPlays(), (std::vector<int>{9, 7, 18}));
        EXPECT_EQ(LitTracks(), std::vector<int>{16});
        EXPECT_GT(TrackInk(5, 6), 0);
        RightClick();
    });
    RunRoom();

    EXPECT_EQ(h_->Audio().back().call, "CdStop");
    EXPECT_FALSE(h_->CdIsPlaying());
    EXPECT_EQ(g_musicDevice, MUSIC_DEVICE_CD);
    // Leaving ends with the first 16 palette entries black.
    const RgbQuad* colours = reinterpret_cast<const RgbQuad*>(ScreenColours(g_frontScreen));
    for (int i = 0; i < 16; ++i) EXPECT_TRUE(testscreen::SameColour(colours[i], {0, 0, 0, 0})) << i;
    EXPECT_TRUE(h_->Boxes().empty());
}

TEST_F(MusicRoomTest, OnlyCdAudioHasAButtonAndTheDeviceIsRestored) {
    g_musicDevice = 0;  // FM, which this sound system does not have
    Then(Showing(-1), [&] {
        for (int d = 0; d < 3; ++d) {
            EXPECT_EQ(g_hotspots[MUSIC_DEVICE_HOTSPOT + d].id, -1) << d;
            EXPECT_GT(DeviceInk(d, 5), 0) << d;
        }
        const Hotspot& cd = g_hotspots[MUSIC_DEVICE_HOTSPOT + 3];
        EXPECT_EQ(cd.x0, 536);
        EXPECT_EQ(cd.y0, 100);
        EXPECT_EQ(cd.x1 - cd.x0 + 1, 48);
        EXPECT_GT(DeviceInk(3, 6), 0);
        EXPECT_EQ(DeviceInk(3, 15), 0);
        // Image point (548, 48) lies in the label of device 0, whose row covers y 40 to 59.
        Click(548, 48);  // the FM label: no button
    });
    // Nothing should change after that click, so there is no state to wait for. The always true
    // condition just gives the click 100 ms to be handled.
    Then([] { return true; }, [&] {
        EXPECT_EQ(g_musicDevice, 0);
        ClickHotspot(3);
    });
    Then(Showing(3), [&] { ClickHotspot(MUSIC_DEVICE_HOTSPOT + 3); });
    // Track 3 is current before and after this click, so Showing(3) could pass too early. The
    // device value is what changes.
    Then([] { return g_musicDevice == MUSIC_DEVICE_CD; }, [&] {
        EXPECT_GT(DeviceInk(3, 15), 0);
        EXPECT_GT(DeviceInk(0, 5), 0);
        EXPECT_EQ(DeviceInk(0, 15), 0);
        // The playing track goes on as it was.
        EXPECT_EQ(CdPlays(), std::vector<int>{5});
        EXPECT_TRUE(h_->CdIsPlaying());
        EXPECT_EQ(LitTracks(), std::vector<int>{3});
        EXPECT_TRUE(CdShows("b:vis_cd2.gem"));
        RightClick();
    });
    RunRoom();

    // The value from before entry is back, although CD audio was chosen inside.
    EXPECT_EQ(g_musicDevice, 0);
    EXPECT_FALSE(h_->CdIsPlaying());
}

TEST_F(MusicRoomTest, AMissingDiscPictureIsReportedAndNotDrawn) {
    // Removed after SetUp has written the pictures and before the room loads them.
    std::filesystem::remove(dir_ + "/bmp/vis_cd2.BMP");
    Then(Showing(-1), [&] {
        // The box is there before a track is chosen, so the picture is already missed on entry.
        EXPECT_TRUE(Boxed("Memory Error"));
        ClickHotspot(0);
    });
    Then(Showing(0), [&] {
        EXPECT_EQ(CdPlays(), std::vector<int>{2});
        // The track plays all the same, and the first picture stays where the second would have
        // been drawn.
        EXPECT_TRUE(CdShows("b:vis_cd1.gem"));
        RightClick();
    });
    RunRoom();
    EXPECT_FALSE(h_->CdIsPlaying());
}

}  // namespace
