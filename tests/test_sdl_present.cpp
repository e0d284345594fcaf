// The SDL back end's presents against the headless host's: the same paints
// (fades in and out, the blinking colour on the view and away from it) run
// once on each, and the frames the SDL back end really drew, read back from
// its renderer, must be the headless host's presents without their repeats.
// SDL runs on its dummy video driver with the software renderer.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "host/backend.h"
#include "host/sdl/sdl_backend.h"
#include "tests/screen_fixture.h"

namespace {

constexpr int VIEW_WIDTH = 608, VIEW_HEIGHT = 384;
constexpr uint8_t BLINK = PAL_BLINK_ENTRY;

using Frame = std::vector<uint8_t>;  // the view's RGB, top-down rows

host::LRESULT QuietProc(host::HWND, uint32_t, host::WPARAM, host::LPARAM) { return 0; }

Palette16 Ramp(int from) {
    Palette16 pal{};
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c) pal.bgr[i][c] = static_cast<uint8_t>((from + i + 5 * c) % 16);
    return pal;
}

// Stripes of the scene colours over the view; `blinkOnView` false keeps
// entry 14 to the image's parts that are never shown (left of the view and
// below line 400).
void DrawPicture(bool blinkOnView) {
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            uint8_t colour = static_cast<uint8_t>((x / 24 + y / 16) % 16);
            bool onView = x >= 16 && x < 624 && y < 384;
            if (colour == BLINK && !blinkOnView && onView) colour = 13;
            if (!onView && (x < 8 || y >= 400)) colour = BLINK;
            *ScreenPixel(g_frontScreen, x, y) = colour;
        }
}

// The paints of the scenario; `painting` hears of each just before it, with
// whether the blinking colour is then away from the view, and `painted`
// just after it.
struct PaintWatch {
    std::function<void(bool blinkHidden)> painting = [](bool) {};
    std::function<void()> painted = [] {};
};
void PlayScenario(host::HWND hwnd, const PaintWatch& watch) {
    auto paint = [&](int n, bool blinkHidden) {
        for (int i = 0; i < n; ++i) {
            watch.painting(blinkHidden);
            PaintScreen(hwnd);
            watch.painted();
        }
    };
    DrawPicture(true);
    g_blinkColourOn = 1;
    Palette16 first = Ramp(0), second = Ramp(7);
    StartPaletteFade(&first, 2);
    paint(12, false);
    paint(50, false);  // the blink on the view
    StartPaletteFade(&second, 1);
    paint(8, false);
    StartPaletteFadeNoWait(nullptr, 3);  // to black
    paint(18, false);
    StartPaletteFade(&first, 1);
    paint(6, false);
    DrawPicture(false);
    paint(50, true);  // the blink away from the view
}

// The main window shown with the campaign's windowed view, over fresh
// screen images, on the back end installed.
struct Window {
    host::HWND hwnd = 0;
    std::vector<uint8_t> front, back;
    Window() {
        testscreen::ResetProgramGlobals();
        front.assign(SCREEN_IMAGE_SIZE, 0);
        back.assign(SCREEN_IMAGE_SIZE, 0);
        g_frontScreen = front.data();
        g_backScreen = back.data();
        host::RegisterWindowClass("present", QuietProc);
        hwnd = host::CreateWindow("present", "Veltrane", 0, 0, 614, 408);  // a client of 608 x 384
        host::ShowWindow(hwnd, true);
        g_hwndActive = g_hwndMain = hwnd;
        g_viewRect = {16, 0, 624, 384};
        g_blitDx = -16;
    }
    ~Window() {
        host::ResetHostState();
        g_frontScreen = g_backScreen = nullptr;
    }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
};

// The view from the renderer's output: the client scaled by a whole number
// and centred.
Frame ViewFromOutput(const uint32_t* pixels, int width, int height) {
    int scale = std::min(width / VIEW_WIDTH, height / VIEW_HEIGHT);
    EXPECT_GE(scale, 1);
    if (scale < 1) return {};
    int left = (width - VIEW_WIDTH * scale) / 2, top = (height - VIEW_HEIGHT * scale) / 2;
    Frame view;
    view.reserve(VIEW_WIDTH * VIEW_HEIGHT * 3);
    for (int y = 0; y < VIEW_HEIGHT; ++y)
        for (int x = 0; x < VIEW_WIDTH; ++x) {
            uint32_t p = pixels[(top + y * scale) * width + left + x * scale];
            view.push_back(static_cast<uint8_t>(p >> 16));
            view.push_back(static_cast<uint8_t>(p >> 8));
            view.push_back(static_cast<uint8_t>(p));
        }
    return view;
}

Frame ViewOfHeadless(const host::HeadlessFrame& frame) {
    const std::vector<uint8_t>& rgb = frame.Rgb();
    Frame view;
    for (int y = 0; y < VIEW_HEIGHT; ++y) {
        const uint8_t* row = &rgb[static_cast<size_t>(y) * host::HeadlessFrame::WIDTH * 3];
        view.insert(view.end(), row, row + VIEW_WIDTH * 3);
    }
    return view;
}

TEST(SdlPresent, DrawsEveryFrameTheHeadlessHostShowsAndSkipsOnlyRepeats) {
    // What the headless host presents, repeats dropped.
    std::vector<Frame> expected;
    uint64_t presents = 0;
    {
        host::HeadlessBackend& headless = testsupport::InstallHeadlessHost();
        Window window;
        PaintWatch watch;
        watch.painted = [&] {
            if (headless.PresentCount() == presents) return;
            presents = headless.PresentCount();
            Frame view = ViewOfHeadless(headless.FrameOf(window.hwnd));
            if (expected.empty() || view != expected.back()) expected.push_back(std::move(view));
        };
        PlayScenario(window.hwnd, watch);
    }
    ASSERT_GT(expected.size(), 20u);  // fade steps and blink steps

    // What the SDL back end draws.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    std::unique_ptr<host::Backend> sdl = host::CreateSdlBackend();
    if (!sdl) GTEST_SKIP() << "no SDL video";
    host::SetBackend(std::move(sdl));
    std::vector<Frame> drawn;
    int drawnWithBlinkHidden = 0;
    bool blinkHidden = false;
    host::SetPresentObserver([&](const uint32_t* pixels, int width, int height) {
        drawn.push_back(ViewFromOutput(pixels, width, height));
        if (blinkHidden) ++drawnWithBlinkHidden;
    });
    {
        Window window;
        PaintWatch watch;
        watch.painting = [&](bool hidden) { blinkHidden = hidden; };
        PlayScenario(window.hwnd, watch);
    }
    host::SetPresentObserver(nullptr);
    host::SetBackend(nullptr);

    ASSERT_EQ(drawn.size(), expected.size());
    for (size_t i = 0; i < drawn.size(); ++i) EXPECT_TRUE(drawn[i] == expected[i]) << "frame " << i;
    // Away from the view the blink draws nothing after the change of picture.
    EXPECT_EQ(drawnWithBlinkHidden, 1);
    EXPECT_LT(drawn.size(), presents);
}

}  // namespace
