// The developer aids: the debug overlay, the map viewer and its timing test,
// the keyboard title menu and its dialogs, the mask builder, and the
// developer tools program run whole on the headless host.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "campaign/campaign.h"
#include "campaign/map_draw.h"
#include "host/files.h"
#include "platform/blit.h"
#include "platform/devtools.h"
#include "platform/files.h"
#include "platform/frame.h"
#include "platform/menus.h"
#include "platform/mouse.h"
#include "platform/screen.h"
#include "platform/shell.h"
#include "tests/screen_fixture.h"
#include "tests/support/game_window_fixture.h"
#include "tests/support/headless.h"
#include "tools/devtools/devtools_shell.h"
#include "tools/sample_data/bmp_writer.h"
#include "tools/sample_data/sample_data.h"

namespace {

// An 8-bit picture of w x h whose pixel (x, y) is (x + 3y) % 251, written as
// `name` in the folder.
sample::Picture8 WritePattern(const std::string& path, int w, int h) {
    // The picture is also returned, so a test can compare screen pixels with it through At.
    // Colours repeat every 251 steps: pixel (63, 1) is 66 and pixel (300, 0) is 49. One scroll
    // step of 16 columns shifts the values by 16 and one of 16 rows by 48, so a view that is off
    // by a step does not match.
    sample::Picture8 p(w, h, 0);
    sample::SetSampleColours(p);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.At(x, y) = static_cast<uint8_t>((x + 3 * y) % 251);
    // A failed write is recorded without leaving the function, because EXPECT, unlike ASSERT, may
    // be used where a value is returned.
    EXPECT_TRUE(sample::WriteBmp8(path, p));
    return p;
}

// The choice lines' answers, given as each line comes up: the option to
// click, or -1 for the right button.
class ChoiceAnswers {
public:
    // The first poll comes 8 later on the host's clock and each poll books the next, so the
    // answers are given while the dialog itself is running. The calls hold a bare pointer to this
    // object, which therefore has to outlive them. List exactly as many answers as the dialog
    // takes: the polling stops only when the list is used up.
    ChoiceAnswers(host::HeadlessBackend* h, std::vector<int> answers) : h_(h), answers_(std::move(answers)) {
        h_->ScheduleCall(h_->Now() + 8, [this] { Poll(); });
    }
    // Counts the answers already handed out. A test compares it with the length of its list to
    // show that every expected line really came up.
    size_t Given() const { return next_; }

private:
    void Poll() {
        // This ends the chain of polls. After the last answer one more poll is booked for 8 later,
        // and it stops here well before the click booked for 50 later can close the dialog.
        if (next_ >= answers_.size()) return;
        // A line's hotspots are set when it opens; its row tells one line from the next.
        const bool open = g_altChipStyle == 0 && g_hotspots[0].id == 0 && g_hotspots[0].y0 != lastRow_ &&
                          g_hotspots[0].y0 > 0;
        if (open) {
            // The answer is the index of the hotspot to click. The right button has no option of
            // its own, so it is simply pressed over option 0.
            const Hotspot& spot = g_hotspots[answers_[next_] < 0 ? 0 : answers_[next_]];
            // The click goes to the middle of the hotspot, moved by the blit offsets because the
            // host is given a position in the window and not one in the image.
            const int x = (spot.x0 + spot.x1) / 2 + g_blitDx, y = (spot.y0 + spot.y1) / 2 + g_blitDy;
            if (answers_[next_] < 0)
                h_->ScheduleRightClick(h_->Now() + 50, x, y);
            else
                h_->ScheduleClick(h_->Now() + 50, x, y);
            // The row is compared with that of hotspot 0 at the next poll, so the options of one
            // line have to share their y0. If they did not, the same line would look new and use
            // up a second answer.
            lastRow_ = spot.y0;
            ++next_;
        }
        h_->ScheduleCall(h_->Now() + 8, [this] { Poll(); });
    }

    host::HeadlessBackend* h_;
    std::vector<int> answers_;
    size_t next_ = 0;
    int lastRow_ = -1;
};

// Fixture of the viewer, menu, dialog and mask tests. The sample folder is made once for the
// suite, while the host, the window and the screen images are made again for each test. A test
// that alters a picture in the folder thereby alters it for the tests that run after it.
class DevTools : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // A fatal failure inside a helper only leaves that helper. The wrapper makes it stop the
        // suite's setup too, so no test goes on with a half-filled folder.
        ASSERT_NO_FATAL_FAILURE(testsupport::MakeSampleFolder(
            dir_, "/tmp/veltrane-devtools-XXXXXX",
            {sample::WritePresentsPicture, sample::WriteUiSheets, sample::WriteFontFile, sample::WriteMapSheets,
             sample::WriteWaveEffects, sample::WriteDevToolsPictures}));
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(dir_); }

    void SetUp() override {
        host::HeadlessConfig config;
        config.timeLimitMs = 60000;
        // The host comes first because the window opened below belongs to it. The globals are
        // reset before the window, folder and screens are set, so that the reset cannot undo them.
        h_ = &testsupport::InstallHeadlessHost(config);
        testscreen::ResetProgramGlobals();
        window_ = testsupport::OpenTestGameWindow("devtools-test");
        testsupport::SetWindowedView(window_);
        testsupport::SetGameFolders(dir_);
        testsupport::ResetMouse({.cursorLock = true});
        testsupport::InstallScreenImages(front_, back_);
        testsupport::InstallBlankFont();
        g_presentState = PRESENT_NORMAL;
        LoadUiImages();
    }
    void TearDown() override {
        CloseMapViewer();
        FreeUiImages();
        // The images were installed from the fixture's own vectors front_ and back_. The global
        // pointers are cleared here so that none is left once those vectors are destroyed with the
        // fixture.
        g_frontScreen = g_backScreen = nullptr;
        g_hwndActive = g_hwndMain = 0;
        g_debugMode = 0;
        g_audioOffFlags = 0;
        g_gameMode = 0;
    }

    // Gives the colour index of a pixel, not its colour, since the screen images hold 8 bits per
    // pixel. Back does the same for the second image.
    static uint8_t Front(int x, int y) { return *ScreenPixel(g_frontScreen, x, y); }
    static uint8_t Back(int x, int y) { return *ScreenPixel(g_backScreen, x, y); }
    // The viewport shows the map picture at the scroll offsets.
    void ExpectViewportAt(int sx, int sy) {
        EXPECT_EQ(g_mapViewerX, sx);
        EXPECT_EQ(g_mapViewerY, sy);
        // The points are the corners of a 640 x 400 area and some inside it, including the
        // neighbouring columns 63 and 64. The test must have filled map_ with the picture on disk
        // beforehand.
        for (int line : {0, 1, 199, 399})
            for (int x : {0, 63, 64, 639}) {
                SCOPED_TRACE(testing::Message() << "line " << line << " x " << x);
                EXPECT_EQ(Front(x, MAP_VIEWER_FIRST_LINE + line), map_.At(sx + x, sy + line));
                EXPECT_EQ(Back(x, MAP_VIEWER_FIRST_LINE + line), map_.At(sx + x, sy + line));
            }
    }
    // DEV_KEY marks the value as a key press. The timing test below calls MapViewerKey with a
    // plain 0 instead, which stands for a call without a key.
    void Key(int vk) { MapViewerKey(window_, DEV_KEY | vk); }
    static std::string dir_;
    host::HeadlessBackend* h_ = nullptr;
    HWND window_ = 0;
    std::vector<uint8_t> front_, back_;
    sample::Picture8 map_;
};
std::string DevTools::dir_;

TEST_F(DevTools, DebugOverlayPrintsTheModuleAndResidentSizeOnlyUnderTheSwitch) {
    // The overlay prints to the error stream, so the test captures that stream around each call.
    // With the switch at 0 nothing may come out.
    testing::internal::CaptureStderr();
    DrawDebugOverlay();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    g_debugMode = 1;
    const struct {
        int gameMode, episode;
        // The number after "Game" comes from the episode and not from the mode: mode 2 with
        // episode 1 gives Game1. At mode 0 or below the episode is ignored, so episode 2 still
        // gives Menu.
        const char* module;
    } cases[] = {{0, 2, "Menu"}, {-1, 1, "Menu"}, {2, 1, "Game1"}, {3, 3, "Game3"}};
    for (const auto& c : cases) {
        g_gameMode = c.gameMode;
        g_episode = c.episode;
        testing::internal::CaptureStderr();
        DrawDebugOverlay();
        const std::string out = testing::internal::GetCapturedStderr();
        // The first line is compared with its line break. If the output had none, find would
        // return npos, npos + 1 would wrap to 0, and the empty string would fail the comparison.
        EXPECT_EQ(out.substr(0, out.find('\n') + 1), std::string("Module:[") + c.module + "]Ver.1.02\n");
        unsigned long long max = 0, now = 0;
        ASSERT_EQ(std::sscanf(out.c_str() + out.find('\n') + 1, "max:%llu  now:%llu", &max, &now), 2) << out;
        // The sizes differ from run to run, so only their relation is tested: something is in use
        // now, and the peak is no lower.
        EXPECT_GT(now, 0u);
        EXPECT_GE(max, now);
    }
}

TEST_F(DevTools, ViewerScrollsBySixteenWithinThePicture) {
    // This size leaves 1280 - 640 = 640 columns and 960 - 480 = 480 rows to scroll through.
    map_ = WritePattern(dir_ + "/bmp/map24.bmp", 1280, 960);
    ASSERT_EQ(OpenMapViewer(window_), 1);
    ExpectViewportAt(0, 0);
    // The picture's colours reach both images.
    EXPECT_EQ(std::memcmp(ScreenColours(g_frontScreen), map_.colours, 256 * 4), 0);
    // At the corner these two keys would lead to negative offsets, so both have to stay at 0.
    Key(host::VK_LEFT);
    Key(host::VK_UP);
    ExpectViewportAt(0, 0);
    for (int i = 0; i < 3; ++i) Key(host::VK_RIGHT);
    Key(host::VK_DOWN);
    ExpectViewportAt(48, 16);
    // Unchecked, 100 more steps would lead to 48 + 1600 = 1648 and 16 + 1600 = 1616, far beyond
    // both limits.
    for (int i = 0; i < 100; ++i) {
        Key(host::VK_RIGHT);
        Key(host::VK_DOWN);
    }
    // The lower limit is taken from 480 rows although the comparison covers 400 lines. At offset
    // 480 the last line compared is row 879 of 960.
    ExpectViewportAt(1280 - 640, 960 - 480);
    Key('A');  // not a key of the viewer
    ExpectViewportAt(640, 480);
}

TEST_F(DevTools, ViewerOfASmallPictureStaysAtTheCornerAndShowsBlackBeyondIt) {
    map_ = WritePattern(dir_ + "/bmp/map24.bmp", 320, 200);
    ASSERT_EQ(OpenMapViewer(window_), 1);
    // The picture is smaller than the view, so the largest offset would be negative: 320 - 640 =
    // -320. The offsets have to stay at 0 and not follow that limit.
    Key(host::VK_RIGHT);
    Key(host::VK_DOWN);
    EXPECT_EQ(g_mapViewerX, 0);
    EXPECT_EQ(g_mapViewerY, 0);
    // The last pixel of the picture has the value (319 + 3 * 199) % 251 = 163. It cannot be
    // confused with the 0 expected one column to the right or one line below.
    EXPECT_EQ(Front(319, MAP_VIEWER_FIRST_LINE + 199), map_.At(319, 199));
    EXPECT_EQ(Front(320, MAP_VIEWER_FIRST_LINE), 0);
    EXPECT_EQ(Front(0, MAP_VIEWER_FIRST_LINE + 200), 0);
    EXPECT_EQ(Front(639, MAP_VIEWER_FIRST_LINE + 399), 0);
}

TEST_F(DevTools, ViewerWithoutItsPictureShowsMemoryErrorAndDrawsNothing) {
    std::filesystem::remove(dir_ + "/bmp/map24.bmp");
    // The screen is filled with 7 so that any drawing, even in black, would show when the pixel is
    // read again.
    std::memset(g_frontScreen + SCREEN_PIXEL_OFFSET, 7, SCREEN_PIXELS_SIZE);
    EXPECT_EQ(OpenMapViewer(window_), 0);
    ASSERT_FALSE(h_->Boxes().empty());
    EXPECT_EQ(h_->Boxes().back().text, "Memory Error");
    EXPECT_EQ(Front(10, 100), 7);
    Key(host::VK_RIGHT);  // no picture: the keys do nothing
    Key(host::VK_RETURN);
    // The value -1 means that no timing test is running. Return would start one if the picture
    // were there.
    EXPECT_EQ(g_timingTestFrame, -1);
    EXPECT_EQ(Front(10, 100), 7);
    // The folder is shared by the suite, so the removed picture is written again for the tests
    // that follow.
    ASSERT_TRUE(sample::WriteDevToolsPictures(dir_));
}

TEST_F(DevTools, TimingTestEndsAfter128FramesWithOneInfoBox) {
    ASSERT_EQ(OpenMapViewer(window_), 1);
    Key(host::VK_Z);
    ASSERT_EQ(g_timingTestFrame, 0);
    Key(host::VK_RETURN);  // already running: no second test
    // The test stands at frame 0 after Z, and each call without a key takes it one frame on. These
    // 127 calls bring it to 127, which also shows that the extra Return did not count as a frame.
    // The 128th call below ends the test and shows the box.
    for (int frame = 1; frame < TIMING_TEST_FRAMES; ++frame) MapViewerKey(window_, 0);
    EXPECT_TRUE(h_->Boxes().empty());
    EXPECT_EQ(g_timingTestFrame, TIMING_TEST_FRAMES - 1);
    MapViewerKey(window_, 0);
    ASSERT_EQ(h_->Boxes().size(), 1u);
    EXPECT_EQ(h_->Boxes()[0].caption, "Info");
    EXPECT_EQ(h_->Boxes()[0].text, "tick max  0");  // the virtual clock stands still while drawing
    EXPECT_EQ(g_timingTestFrame, -1);
    MapViewerKey(window_, 0);  // no test: opens the viewer again, no box
    EXPECT_EQ(h_->Boxes().size(), 1u);
}

TEST_F(DevTools, OldMenuHighlightsTheChosenItemAndRunsIt) {
    RunOldTitleMenu(window_, 0);
    EXPECT_EQ(g_oldMenuSelection, 0);
    // Gives 1 for a box with highlighted pixels only, 0 for one with plain pixels only, and -1 for
    // a mixture or neither. A box that is only partly redrawn therefore fails, whichever state was
    // expected.
    auto highlighted = [](int item) {
        int lit = 0, plain = 0;
        const int top = g_oldMenuLines[item];
        for (int y = top; y < top + OLD_MENU_BOX_HEIGHT; ++y)
            for (int x = OLD_MENU_BOX_X; x < OLD_MENU_BOX_X + OLD_MENU_BOX_WIDTH; ++x) {
                lit += Front(x, y) == 16;
                plain += Front(x, y) == 5;
            }
        return lit > 0 && plain == 0 ? 1 : lit == 0 && plain > 0 ? 0 : -1;
    };
    const auto* colours = reinterpret_cast<const RgbQuad*>(ScreenColours(g_frontScreen));
    EXPECT_EQ(colours[16].red, 255);
    EXPECT_EQ(colours[16].blue, 255);
    const int down = DEV_KEY | static_cast<int>(host::VK_DOWN), up = DEV_KEY | static_cast<int>(host::VK_UP);
    // Five presses go down from item 0. The fifth stays on item 4, so the selection stops at the
    // end and does not wrap to the top.
    for (int expected : {1, 2, 3, 4, 4}) {
        RunOldTitleMenu(window_, down);
        EXPECT_EQ(g_oldMenuSelection, expected);
    }
    for (int item = 0; item < OLD_MENU_ITEMS; ++item) EXPECT_EQ(highlighted(item), item == 4 ? 1 : 0) << item;
    RunOldTitleMenu(window_, up);
    EXPECT_EQ(g_oldMenuSelection, 3);
    // From item 3 three presses would reach the top. The other three show that it stops there too.
    for (int i = 0; i < 6; ++i) RunOldTitleMenu(window_, up);
    EXPECT_EQ(g_oldMenuSelection, 0);
    EXPECT_EQ(highlighted(0), 1);

    RunOldTitleMenu(window_, DEV_KEY | static_cast<int>(host::VK_RETURN));
    EXPECT_EQ(g_gameMode, 2);
    // Item 1 opens the map viewer and sets mode 4. It is run with Z here, after Return on item 0,
    // so both keys are shown to confirm.
    RunOldTitleMenu(window_, down);
    RunOldTitleMenu(window_, DEV_KEY | static_cast<int>(host::VK_Z));
    EXPECT_EQ(g_gameMode, 4);
    EXPECT_EQ(g_mapViewerX, 0);
    EXPECT_EQ(Front(4, MAP_VIEWER_FIRST_LINE + 4), 15);  // the map's corner mark
}

TEST_F(DevTools, OldMenuWithoutItsPictureShowsMemoryError) {
    std::filesystem::remove(dir_ + "/bmp/MOXE.BMP");
    std::memset(g_frontScreen + SCREEN_PIXEL_OFFSET, 7, SCREEN_PIXELS_SIZE);
    RunOldTitleMenu(window_, 0);
    ASSERT_FALSE(h_->Boxes().empty());
    EXPECT_EQ(h_->Boxes().back().text, "Memory Error");
    // This pixel lies just inside the first item's box, so it would no longer be 7 if the menu had
    // been drawn without its picture.
    EXPECT_EQ(Front(OLD_MENU_BOX_X + 1, g_oldMenuLines[0] + 1), 7);
    ASSERT_TRUE(sample::WriteDevToolsPictures(dir_));
}

TEST_F(DevTools, ConfigDialogStoresTheFullScreenChoiceOnOk) {
    g_fullScreen = 1;
    {
        // Each dialog gets its answers in a block of its own, so one helper is gone before the
        // next starts polling. The first answer is for the full screen line and the second for the
        // OK and Cancel line.
        ChoiceAnswers answers(h_, {1, 0});  // off, OK
        EXPECT_EQ(ConfigDialogProc(window_), host::IDOK);
        EXPECT_EQ(answers.Given(), 2u);
    }
    EXPECT_EQ(g_fullScreen, 0);
    {
        // "On" is chosen and then cancelled. The setting has to remain 0, so the choice may be
        // stored only after OK.
        ChoiceAnswers answers(h_, {0, 1});  // on, Cancel
        EXPECT_EQ(ConfigDialogProc(window_), host::IDCANCEL);
    }
    EXPECT_EQ(g_fullScreen, 0);
    {
        ChoiceAnswers answers(h_, {-1});
        EXPECT_EQ(ConfigDialogProc(window_), host::IDCANCEL);
    }
    EXPECT_EQ(g_fullScreen, 0);
}

TEST_F(DevTools, VolumeDialogWritesTheAudioFlagsAndStopsTheWaveWhenSoundGoesOff) {
    struct Case {
        std::vector<int> answers;
        int result;
        int32_t flags;
        bool stopped;
    };
    // The answers are for music, sound, and OK or Cancel, with 0 for on and 1 for off. The cases
    // share g_audioOffFlags and build on each other: the second leaves the sound off, the third
    // therefore has no wave to stop, and the two cancelled ones keep its flag. Their order
    // matters.
    const Case cases[] = {
        {{1, 0, 0}, host::IDOK, AUDIO_MUSIC_OFF, false},
        {{0, 1, 0}, host::IDOK, AUDIO_SOUND_OFF, true},
        {{0, 1, 0}, host::IDOK, AUDIO_SOUND_OFF, false},  // already off
        {{1, 0, 1}, host::IDCANCEL, AUDIO_SOUND_OFF, false},
        {{0, -1}, host::IDCANCEL, AUDIO_SOUND_OFF, false},
        {{0, 0, 0}, host::IDOK, 0, false},
    };
    for (const Case& c : cases) {
        // The host's list of audio calls grows through all cases. Remembering its length limits
        // the search to the calls made by this dialog.
        const size_t audio = h_->Audio().size();
        ChoiceAnswers answers(h_, c.answers);
        EXPECT_EQ(VolumeDialogProc(window_), c.result);
        EXPECT_EQ(g_audioOffFlags, c.flags);
        bool stopped = false;
        for (size_t i = audio; i < h_->Audio().size(); ++i) stopped |= h_->Audio()[i].call == "StopWave";
        EXPECT_EQ(stopped, c.stopped);
    }
}

TEST_F(DevTools, InfoDialogClosesOnItsButtonAndSaysSo) {
    // Clicks recorded earlier are dropped, so that only the scheduled one can close the dialog.
    g_mouseClicks[0] = g_mouseClicks[1] = {};
    ChoiceAnswers answers(h_, {0});
    // The copy covers the pixels only and not the colour table before them.
    std::vector<uint8_t> before(g_frontScreen + SCREEN_PIXEL_OFFSET, g_frontScreen + SCREEN_IMAGE_SIZE);
    EXPECT_EQ(InfoDialogProc(window_), host::IDOK);
    EXPECT_EQ(answers.Given(), 1u);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), g_frontScreen + SCREEN_PIXEL_OFFSET))
        << "the dialog left something behind";
}

TEST_F(DevTools, MaskMarksTheMaskColourOfTheNameOnlyInsideThePicture) {
    std::memcpy(g_dibPath, "", 1);
    // The mask starts at 9, a value that is neither set nor clear. Without a bitmap every cell
    // must actually be written as 0 and not merely left alone.
    std::vector<uint8_t> mask(MASK_WIDTH * MASK_HEIGHT, 9);
    std::free(g_dibBlock);
    g_dibBlock = nullptr;
    BuildMaskFromDib(mask.data());
    EXPECT_EQ(std::count(mask.begin(), mask.end(), 0), MASK_WIDTH * MASK_HEIGHT);

    sample::Picture8 p(100, 50, 0);
    sample::SetSampleColours(p);
    // Both possible mask colours are in the picture, so choosing the wrong one for a name gives a
    // wrong mask. For "bdots.BMP" the cells (0, 0) and (5, 7) become 1, and for "dots.BMP" the
    // cells (99, 49) and (6, 7).
    p.At(0, 0) = 236;
    p.At(99, 49) = 238;
    p.At(5, 7) = 236;
    p.At(6, 7) = 238;
    for (const char* name : {"bdots.BMP", "dots.BMP"}) {
        SCOPED_TRACE(name);
        const std::string path = dir_ + "/" + name;
        ASSERT_TRUE(sample::WriteBmp8(path, p));
        std::string error;
        const std::string out = dir_ + "/mask.bin";
        ASSERT_TRUE(WriteMaskFile(path, out, &error)) << error;
        std::vector<uint8_t> written;
        ASSERT_TRUE(host::ReadWholeFile(out, &written));
        ASSERT_EQ(written.size(), size_t(MASK_WIDTH * MASK_HEIGHT));
        const uint8_t colour = name[0] == 'b' ? 236 : 238;
        for (int y = 0; y < MASK_HEIGHT; ++y)
            for (int x = 0; x < MASK_WIDTH; ++x) {
                // The mask is larger than the 100 x 50 picture. The test for inside comes first,
                // so At is not asked for a pixel beyond the edge, and the cells out there must be
                // 0.
                const bool inside = x < 100 && y < 50;
                ASSERT_EQ(written[y * MASK_WIDTH + x], inside && p.At(x, y) == colour ? 1 : 0) << x << "," << y;
            }
    }
    std::string error;
    EXPECT_FALSE(WriteMaskFile(dir_ + "/none.BMP", dir_ + "/mask.bin", &error));
    EXPECT_FALSE(error.empty());
}

// The program itself: the viewer's keys arrive through the host, the timing
// test runs on the timer, and the close button ends it.
TEST(DevToolsProgram, ViewerRunsOnTheKeysAndEndsOnClose) {
    std::string dir;
    ASSERT_NO_FATAL_FAILURE(testsupport::MakeSampleFolder(
        dir, "/tmp/veltrane-devtools-program-XXXXXX",
        {sample::WritePresentsPicture, sample::WriteUiSheets, sample::WriteMapSheets, sample::WriteDevToolsPictures}));
    const std::filesystem::path old = std::filesystem::current_path();
    // The program is run from within the sample folder. The old folder is restored before the
    // sample folder is removed, so the process is not left in a folder that no longer exists.
    std::filesystem::current_path(dir);
    host::HeadlessConfig config;
    config.timeLimitMs = 60000;
    host::HeadlessBackend& h = testsupport::InstallHeadlessHost(config);
    testscreen::ResetProgramGlobals();
    h.ScheduleKey(500, host::VK_RIGHT);
    h.ScheduleKey(510, host::VK_DOWN);
    h.ScheduleKey(520, host::VK_DOWN);
    h.ScheduleKey(600, host::VK_Z);
    int scrolledX = -1, scrolledY = -1;
    // The offsets are read at 590, after the last arrow key at 520 and before Z starts the timing
    // test at 600. One step right gives 16 and two steps down give 32; a -1 would mean that this
    // call never ran.
    h.ScheduleCall(590, [&] {
        scrolledX = g_mapViewerX;
        scrolledY = g_mapViewerY;
    });
    h.ScheduleClose(10000);
    EXPECT_EQ(RunDevTool(DevTool::Viewer), 0);
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);

    EXPECT_EQ(scrolledX, 16);
    EXPECT_EQ(scrolledY, 32);
    ASSERT_EQ(h.Boxes().size(), 2u);  // the timing test's, then the close question
    EXPECT_EQ(h.Boxes()[0].caption, "Info");
    EXPECT_EQ(h.Boxes()[0].text, "tick max  0");
    // The limit allows 20 for each of the 128 frames after Z: 600 + 2560 = 3160. That is long
    // before the close request at 10000, so the Info box comes first.
    EXPECT_LT(h.Boxes()[0].time, 600u + 128 * 20);
    // The low four bits of the flags hold the kind of buttons, and the mask removes the icon and
    // other bits.
    EXPECT_EQ(h.Boxes()[1].flags & 0xF, host::MB_OKCANCEL);
    EXPECT_EQ(g_gameMode, 4);
}

}  // namespace
