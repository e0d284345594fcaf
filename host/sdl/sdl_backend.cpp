#include "host/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "host/instance_lock.h"
#include "host/sdl/debug_font.h"
#include "host/sdl/frame_convert.h"
#include "host/sdl/sdl_audio.h"
#include "host/sdl/sdl_message_box.h"
#include "host/sdl/x11_window_manager.h"

namespace host {

namespace {

// A captioned window's frame: 3 pixels each side, a caption bar of 18 and
// the borders above and below it. The main window of 614 x 408 has the view
// of 608 x 384 as its client.
constexpr int kFrameWidth = 6;
constexpr int kFrameHeight = 24;
constexpr int kCursorSlots = 10;

int FloorDiv(int64_t a, int64_t b) { return static_cast<int>(a >= 0 ? a / b : -((-a + b - 1) / b)); }

// The window's client size: captioned windows lose their frame.
void ClientSize(const WindowState& w, int* width, int* height) {
    bool framed = !w.caption.empty();
    *width = std::max(1, w.width - (framed ? kFrameWidth : 0));
    *height = std::max(1, w.height - (framed ? kFrameHeight : 0));
}

// Where a logical frame of lw x lh lands in an output of ow x oh: scaled by
// the largest whole number that fits, centred; scaled down when even 1 does
// not fit.
SDL_Rect FitRect(int lw, int lh, int ow, int oh) {
    int scale = std::min(ow / lw, oh / lh);
    int w, h;
    if (scale >= 1) {
        w = lw * scale;
        h = lh * scale;
    } else if (int64_t{ow} * lh <= int64_t{oh} * lw) {
        w = ow;
        h = std::max(1, static_cast<int>(int64_t{lh} * ow / lw));
    } else {
        h = oh;
        w = std::max(1, static_cast<int>(int64_t{lw} * oh / lh));
    }
    return SDL_Rect{(ow - w) / 2, (oh - h) / 2, w, h};
}

PresentObserver g_presentObserver;

class SdlBackend final : public Backend {
public:
    bool Init();
    ~SdlBackend() override;

    uint32_t Ticks() override { return SDL_GetTicks(); }
    void PollInput() override;
    void WaitUntil(uint32_t deadline, bool hasDeadline) override;
    void Sleep(uint32_t ms) override { SDL_Delay(ms); }
    LocalTime GetLocalTime() override;

    void GetDesktopSize(int* width, int* height) override;
    void WindowsChanged() override { m_windowsDirty = true; }
    void Present(HWND hwnd, const Image8& image, const Rect& src, int dstX, int dstY,
                 const char* debugLine) override;

    void GetCursorPos(HWND hwnd, int* x, int* y) override;
    void SetCursorPos(HWND hwnd, int x, int y) override;
    void ClipCursor(HWND hwnd, const Rect* clientRect) override;
    void DefineCursor(int slot, const uint32_t* rgba32x32, int hotX, int hotY) override;
    void SetCursor(int slot) override;
    void ShowCursor(bool show) override;

    bool CdOpen() override { return m_audio->CdOpen(); }
    bool CdPlay(int track, HWND notify) override { return m_audio->CdPlay(track, notify); }
    void CdStop() override { m_audio->CdStop(); }
    void CdClose() override { m_audio->CdClose(); }
    void PlayWave(const std::string& path) override { m_audio->PlayWave(path); }
    void StopWave() override { m_audio->StopWave(); }

    int MessageBox(HWND owner, const char* text, const char* caption, uint32_t flags) override;
    bool AcquireSingleInstance(const char* name) override { return LockInstanceFile(name); }

private:
    void ApplyWindows();
    bool CreateSdlWindow();
    void SetWindowedSize(int clientWidth, int clientHeight);
    void EnterFullScreen();
    void LeaveFullScreen();
    void RenderFrame(bool observed = false);
    void ObserveOutput(int width, int height);
    void HandleEvent(const SDL_Event& event);
    void FlushMotion();
    SDL_Rect OutputRect(double* outPerWindowX, double* outPerWindowY);
    void WindowToClient(int wx, int wy, int* x, int* y);
    void ClientToWindow(int x, int y, bool centre, int* wx, int* wy);
    void PointerInWindow(int* wx, int* wy);
    void ApplyClip();
    void UpdateCursor();
    void WriteStats();

    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    int m_textureWidth = 0, m_textureHeight = 0;
    std::unique_ptr<SdlAudio> m_audio;

    // The logical window the SDL window shows, and how.
    bool m_windowsDirty = true;
    HWND m_shown = 0;
    HWND m_foreground = 0;
    bool m_fullScreen = false;
    bool m_fullScreenByHand = false;  // a borderless window over the display
    bool m_visible = false;
    int m_clientWidth = 1, m_clientHeight = 1;
    std::string m_caption;

    // The texture holds the frame last drawn, and what that frame shows, to
    // skip presenting one that would show the same.
    bool m_frameValid = false;
    ShownFrame m_shownFrame;

    uint32_t m_lastPump = 0;
    bool m_motionPending = false;
    int m_motionX = 0, m_motionY = 0;

    bool m_clipActive = false;
    Rect m_clip;

    SDL_Cursor* m_cursors[kCursorSlots] = {};
    int m_cursorSlot = -2;  // none chosen yet: the system's arrow
    bool m_cursorShown = true;

    uint64_t m_presents = 0;
    uint64_t m_framesDrawn = 0;
};

bool SdlBackend::Init() {
    SDL_SetMainReady();
    // Nearest-neighbour scaling; a full-screen window stays up while a box
    // takes the focus.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "veltrane: cannot start the display: %s\n", SDL_GetError());
        return false;
    }
    m_audio = std::make_unique<SdlAudio>();
    return true;
}

SdlBackend::~SdlBackend() {
    WriteStats();
    m_audio.reset();
    for (SDL_Cursor*& c : m_cursors)
        if (c) SDL_FreeCursor(c);
    if (m_texture) SDL_DestroyTexture(m_texture);
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    if (m_window) SDL_DestroyWindow(m_window);
    SDL_Quit();
}

void SdlBackend::WriteStats() {
    const char* path = std::getenv("VELTRANE_SDL_STATS");
    if (!path || !*path) return;
    if (FILE* f = std::fopen(path, "w")) {
        std::fprintf(f, "presents %llu\nframes %llu\n", static_cast<unsigned long long>(m_presents),
                     static_cast<unsigned long long>(m_framesDrawn));
        std::fclose(f);
    }
}

LocalTime SdlBackend::GetLocalTime() {
    std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    return LocalTime{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
}

void SdlBackend::GetDesktopSize(int* width, int* height) {
    SDL_DisplayMode mode;
    int display = m_window ? std::max(0, SDL_GetWindowDisplayIndex(m_window)) : 0;
    if (SDL_GetDesktopDisplayMode(display, &mode) != 0) {
        *width = 1024;  // no mode to be had: a common desktop
        *height = 768;
        return;
    }
    *width = mode.w;
    *height = mode.h;
}

// ---- Window ---------------------------------------------------------------

bool SdlBackend::CreateSdlWindow() {
    m_window = SDL_CreateWindow("Veltrane", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, m_clientWidth,
                                m_clientHeight, SDL_WINDOW_HIDDEN);
    if (!m_window) {
        std::fprintf(stderr, "veltrane: cannot open a window: %s\n", SDL_GetError());
        return false;
    }
    m_renderer = SDL_CreateRenderer(m_window, -1, 0);
    if (!m_renderer) m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
    if (!m_renderer) {
        std::fprintf(stderr, "veltrane: cannot draw into the window: %s\n", SDL_GetError());
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
        return false;
    }
    return true;
}

void SdlBackend::SetWindowedSize(int clientWidth, int clientHeight) {
    // The largest whole scale that fits three quarters of the desktop.
    int desktopWidth, desktopHeight;
    GetDesktopSize(&desktopWidth, &desktopHeight);
    int scale = std::max(1, std::min(desktopWidth * 3 / 4 / clientWidth, desktopHeight * 3 / 4 / clientHeight));
    int w, h;
    SDL_GetWindowSize(m_window, &w, &h);
    if (w != clientWidth * scale || h != clientHeight * scale) {
        SDL_SetWindowSize(m_window, clientWidth * scale, clientHeight * scale);
        SDL_SetWindowPosition(m_window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
}

// Full screen is the window manager's business; on an X server without one
// the window is made to cover the display by hand, the frame then scaled and
// letterboxed in it as in any full-screen window.
void SdlBackend::EnterFullScreen() {
    SDL_Rect bounds;
    const int display = std::max(0, SDL_GetWindowDisplayIndex(m_window));
    if (OnBareXServer(m_window) && SDL_GetDisplayBounds(display, &bounds) == 0) {
        if (m_fullScreen && !m_fullScreenByHand) SDL_SetWindowFullscreen(m_window, 0);
        SDL_SetWindowBordered(m_window, SDL_FALSE);
        SDL_SetWindowPosition(m_window, bounds.x, bounds.y);
        SDL_SetWindowSize(m_window, bounds.w, bounds.h);
        m_fullScreenByHand = true;
        return;
    }
    if (m_fullScreenByHand) LeaveFullScreen();
    SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void SdlBackend::LeaveFullScreen() {
    if (m_fullScreenByHand) {
        SDL_SetWindowBordered(m_window, SDL_TRUE);
        m_fullScreenByHand = false;
    } else if (m_fullScreen) {
        SDL_SetWindowFullscreen(m_window, 0);
    }
}

// Brings the SDL window in line with the window model. Runs lazily (at the
// next poll, present or box), so the steps of one display-mode switch give
// one change of the real window.
void SdlBackend::ApplyWindows() {
    m_windowsDirty = false;
    HWND shown = ShownWindow();
    if (shown == 0) {
        if (m_window && m_visible) SDL_HideWindow(m_window);
        m_visible = false;
        m_shown = 0;
        return;
    }
    const WindowState& state = GetWindowState(shown);
    bool fullScreen = InFullScreenMode();
    int clientWidth, clientHeight;
    ClientSize(state, &clientWidth, &clientHeight);
    bool changed = !m_visible || shown != m_shown || fullScreen != m_fullScreen || clientWidth != m_clientWidth ||
                   clientHeight != m_clientHeight;
    m_shown = shown;
    m_clientWidth = clientWidth;
    m_clientHeight = clientHeight;
    if (!m_window && !CreateSdlWindow()) return;
    if (!state.caption.empty() && state.caption != m_caption) {
        m_caption = state.caption;
        SDL_SetWindowTitle(m_window, Cp949ToUtf8(m_caption.c_str()).c_str());
    }

    if (changed) {
        if (fullScreen) {
            EnterFullScreen();
        } else {
            LeaveFullScreen();
            SetWindowedSize(clientWidth, clientHeight);
        }
        m_fullScreen = fullScreen;
        m_frameValid = false;
    }
    if (!m_visible) {
        SDL_ShowWindow(m_window);
        m_visible = true;
    }
    if (GetForegroundWindow() != m_foreground) {
        m_foreground = GetForegroundWindow();
        SDL_RaiseWindow(m_window);
    }
    if (changed) {
        RenderFrame();  // the erase to black until the game paints
        ApplyClip();
    }
}

// ---- Presentation -----------------------------------------------------------

SDL_Rect SdlBackend::OutputRect(double* outPerWindowX, double* outPerWindowY) {
    int ow = m_clientWidth, oh = m_clientHeight, ww = 0, wh = 0;
    if (m_renderer) SDL_GetRendererOutputSize(m_renderer, &ow, &oh);
    if (m_window) SDL_GetWindowSize(m_window, &ww, &wh);
    if (outPerWindowX) *outPerWindowX = ww > 0 ? static_cast<double>(ow) / ww : 1.0;
    if (outPerWindowY) *outPerWindowY = wh > 0 ? static_cast<double>(oh) / wh : 1.0;
    return FitRect(m_clientWidth, m_clientHeight, std::max(ow, 1), std::max(oh, 1));
}

void SdlBackend::RenderFrame(bool observed) {
    if (!m_renderer) return;
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(m_renderer, &ow, &oh);
    SDL_Rect dst = OutputRect(nullptr, nullptr);
    bool frame = m_texture && m_frameValid;
    // Black around the frame (or everywhere without one).
    if (!frame || dst.x > 0 || dst.y > 0 || dst.w < ow || dst.h < oh) {
        SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
        SDL_RenderClear(m_renderer);
    }
    if (frame) SDL_RenderCopy(m_renderer, m_texture, nullptr, &dst);
    if (observed && g_presentObserver) ObserveOutput(ow, oh);
    SDL_RenderPresent(m_renderer);
}

void SdlBackend::Present(HWND hwnd, const Image8& image, const Rect& src, int dstX, int dstY,
                         const char* debugLine) {
    if (m_windowsDirty) ApplyWindows();
    if (!m_renderer || hwnd != m_shown || !m_visible) return;
    ++m_presents;
    if (!debugLine) debugLine = "";

    // Most paints show the very same picture (the game repaints on every
    // timer tick, and its blinking colour often shows nowhere): skip those,
    // so that a waiting game costs next to nothing.
    if (m_frameValid && m_shownFrame.SameAs(image, src, dstX, dstY, m_clientWidth, m_clientHeight, debugLine))
        return;

    if (!m_texture || m_textureWidth != m_clientWidth || m_textureHeight != m_clientHeight) {
        if (m_texture) SDL_DestroyTexture(m_texture);
        // The frame's pixels are 0xAARRGGBB; the alpha byte is not used.
        m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                      m_clientWidth, m_clientHeight);
        m_textureWidth = m_clientWidth;
        m_textureHeight = m_clientHeight;
        m_frameValid = false;
        if (!m_texture) return;
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(m_texture, nullptr, &pixels, &pitch) != 0) return;
    uint32_t* out = static_cast<uint32_t*>(pixels);
    ConvertImage8(image, src, dstX, dstY, out, m_textureWidth, m_textureHeight, pitch / 4);
    if (*debugLine) DrawDebugText(out, m_textureWidth, m_textureHeight, pitch / 4, 0, 360, debugLine);
    SDL_UnlockTexture(m_texture);
    m_shownFrame.Keep(image, src, dstX, dstY, m_textureWidth, m_textureHeight, debugLine);
    m_frameValid = true;
    ++m_framesDrawn;
    RenderFrame(true);
}

void SdlBackend::ObserveOutput(int width, int height) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    if (SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4) == 0)
        g_presentObserver(pixels.data(), width, height);
}

// ---- Input --------------------------------------------------------------------

void SdlBackend::WindowToClient(int wx, int wy, int* x, int* y) {
    double sx, sy;
    SDL_Rect dst = OutputRect(&sx, &sy);
    int ox = static_cast<int>(wx * sx), oy = static_cast<int>(wy * sy);
    *x = FloorDiv(int64_t{ox - dst.x} * m_clientWidth, dst.w);
    *y = FloorDiv(int64_t{oy - dst.y} * m_clientHeight, dst.h);
}

// The window point of the client point's top-left corner, or its centre.
void SdlBackend::ClientToWindow(int x, int y, bool centre, int* wx, int* wy) {
    double sx, sy;
    SDL_Rect dst = OutputRect(&sx, &sy);
    int half = centre ? 1 : 0;
    int ox = dst.x + FloorDiv(int64_t{2 * x + half} * dst.w, 2 * int64_t{m_clientWidth});
    int oy = dst.y + FloorDiv(int64_t{2 * y + half} * dst.h, 2 * int64_t{m_clientHeight});
    *wx = static_cast<int>(ox / sx);
    *wy = static_cast<int>(oy / sy);
}

// Pointer moves reach the queue one at a time, as the last position before
// the next other input (as the original platform folds its mouse moves).
void SdlBackend::FlushMotion() {
    if (!m_motionPending) return;
    m_motionPending = false;
    QueueInput(WM_MOUSEMOVE, 0, MakeLParam(m_motionX, m_motionY));
}

void SdlBackend::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:  // the close button, or an interrupt or termination signal
        FlushMotion();
        QueueClose();
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            RenderFrame();
            if (m_shown) InvalidateRect(m_shown);
        }
        break;
    case SDL_MOUSEMOTION:
        WindowToClient(event.motion.x, event.motion.y, &m_motionX, &m_motionY);
        m_motionPending = true;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        bool down = event.type == SDL_MOUSEBUTTONDOWN;
        uint32_t message;
        if (event.button.button == SDL_BUTTON_LEFT)
            message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        else if (event.button.button == SDL_BUTTON_RIGHT)
            message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        else
            break;
        FlushMotion();
        int x, y;
        WindowToClient(event.button.x, event.button.y, &x, &y);
        QueueInput(message, 0, MakeLParam(x, y));
        break;
    }
    case SDL_KEYDOWN: {
        SDL_Keycode key = event.key.keysym.sym;
        WPARAM vk = 0;
        if (key == SDLK_RETURN || key == SDLK_KP_ENTER) vk = VK_RETURN;
        if (key == SDLK_F12) vk = VK_F12;
        // The arrows and "Z" are read only by the developer tools.
        if (key == SDLK_LEFT) vk = VK_LEFT;
        if (key == SDLK_RIGHT) vk = VK_RIGHT;
        if (key == SDLK_UP) vk = VK_UP;
        if (key == SDLK_DOWN) vk = VK_DOWN;
        if (key == SDLK_z) vk = VK_Z;
        if (vk) {
            FlushMotion();
            QueueInput(WM_KEYDOWN, vk, 0);  // auto-repeat included
        }
        break;
    }
    default:
        m_audio->HandleEvent(event);
        break;
    }
}

void SdlBackend::PollInput() {
    if (m_windowsDirty) ApplyWindows();
    // A look at the window system once a millisecond is plenty (the game
    // polls several times per timer message); the queue is drained each time.
    uint32_t now = SDL_GetTicks();
    if (now != m_lastPump) {
        SDL_PumpEvents();
        m_lastPump = now;
    }
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) HandleEvent(event);
    FlushMotion();
}

void SdlBackend::WaitUntil(uint32_t deadline, bool hasDeadline) {
    if (m_windowsDirty) ApplyWindows();
    int timeout = -1;
    if (hasDeadline) {
        int32_t left = static_cast<int32_t>(deadline - SDL_GetTicks());
        if (left <= 0) return;
        timeout = left;
    }
    // Sleeps in the window system's wait; an event wakes it.
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, timeout)) HandleEvent(event);
}

// ---- Pointer and cursors ---------------------------------------------------------

void SdlBackend::PointerInWindow(int* wx, int* wy) {
    if (SDL_GetMouseFocus() == m_window) {
        SDL_GetMouseState(wx, wy);
        return;
    }
    // Outside the window: from the desktop position.
    int gx, gy, left, top;
    SDL_GetGlobalMouseState(&gx, &gy);
    SDL_GetWindowPosition(m_window, &left, &top);
    *wx = gx - left;
    *wy = gy - top;
}

void SdlBackend::GetCursorPos(HWND, int* x, int* y) {
    *x = *y = 0;
    if (m_windowsDirty) ApplyWindows();
    if (!m_window) return;
    int wx, wy;
    PointerInWindow(&wx, &wy);
    WindowToClient(wx, wy, x, y);
}

void SdlBackend::SetCursorPos(HWND, int x, int y) {
    if (m_windowsDirty) ApplyWindows();
    if (!m_window || !m_visible) return;
    int wx, wy;
    ClientToWindow(x, y, true, &wx, &wy);
    SDL_WarpMouseInWindow(m_window, wx, wy);
}

void SdlBackend::ClipCursor(HWND, const Rect* clientRect) {
    m_clipActive = clientRect != nullptr;
    if (clientRect) m_clip = *clientRect;
    if (m_windowsDirty) ApplyWindows();
    ApplyClip();
}

void SdlBackend::ApplyClip() {
    if (!m_window) return;
    if (!m_clipActive) {
        SDL_SetWindowMouseRect(m_window, nullptr);
        return;
    }
    int x0, y0, x1, y1;
    ClientToWindow(m_clip.left, m_clip.top, false, &x0, &y0);
    ClientToWindow(m_clip.right, m_clip.bottom, false, &x1, &y1);
    SDL_Rect r{x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
    // Confinement only stops the pointer from leaving; bring it in first.
    int wx, wy;
    PointerInWindow(&wx, &wy);
    int inX = std::clamp(wx, r.x, r.x + r.w - 1), inY = std::clamp(wy, r.y, r.y + r.h - 1);
    if (inX != wx || inY != wy) SDL_WarpMouseInWindow(m_window, inX, inY);
    SDL_SetWindowMouseRect(m_window, &r);
}

// Cursor pixels are 0xRRGGBBAA.
void SdlBackend::DefineCursor(int slot, const uint32_t* rgba32x32, int hotX, int hotY) {
    if (slot < 0 || slot >= kCursorSlots || !rgba32x32) return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(rgba32x32), 32, 32, 32, 32 * 4,
                                                              SDL_PIXELFORMAT_RGBA8888);
    if (!surface) return;
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, hotX, hotY);
    SDL_FreeSurface(surface);
    if (!cursor) return;
    if (m_cursors[slot]) SDL_FreeCursor(m_cursors[slot]);
    m_cursors[slot] = cursor;
    if (slot == m_cursorSlot) UpdateCursor();
}

void SdlBackend::SetCursor(int slot) {
    m_cursorSlot = slot;
    UpdateCursor();
}

void SdlBackend::ShowCursor(bool show) {
    m_cursorShown = show;
    UpdateCursor();
}

// A slot without a cursor (and -1) removes the pointer.
void SdlBackend::UpdateCursor() {
    bool hasSlot = m_cursorSlot >= 0 && m_cursorSlot < kCursorSlots && m_cursors[m_cursorSlot];
    if (hasSlot) SDL_SetCursor(m_cursors[m_cursorSlot]);
    bool visible = m_cursorShown && (hasSlot || m_cursorSlot == -2);
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

// ---- Boxes ---------------------------------------------------------------------------

int SdlBackend::MessageBox(HWND, const char* text, const char* caption, uint32_t flags) {
    if (m_windowsDirty) ApplyWindows();
    int answer = ShowSdlMessageBox(m_visible ? m_window : nullptr, text, caption, flags);
    if (m_visible) RenderFrame();  // the box may have covered the window
    return answer;
}

}  // namespace

void SetPresentObserver(PresentObserver observer) { g_presentObserver = std::move(observer); }

std::unique_ptr<Backend> CreateSdlBackend() {
    auto backend = std::make_unique<SdlBackend>();
    if (!backend->Init()) return nullptr;
    return backend;
}

}  // namespace host
