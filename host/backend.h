// What a back end (SDL2 for players, headless for tests) supplies to the
// shared queue and window model of host/.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/host.h"

namespace host {

class Backend {
public:
    virtual ~Backend() = default;

    // Milliseconds since some start point; differences are taken unsigned.
    virtual uint32_t Ticks() = 0;
    // Moves pending input into the queue (QueueInput) and audio notices into it
    // (PostMessage). Never blocks.
    virtual void PollInput() = 0;
    // Blocks until input may be pending or the absolute tick `deadline` is
    // reached. `hasDeadline` false: nothing else will happen but input.
    virtual void WaitUntil(uint32_t deadline, bool hasDeadline) = 0;
    virtual void Sleep(uint32_t ms) = 0;
    virtual LocalTime GetLocalTime() = 0;

    virtual void GetDesktopSize(int* width, int* height) = 0;
    // The window model changed: a window was shown, hidden, moved or resized,
    // or the display mode changed. The back end brings its output in line.
    virtual void WindowsChanged() = 0;
    virtual void Present(HWND hwnd, const Image8& image, const Rect& src, int dstX, int dstY,
                         const char* debugLine) = 0;

    virtual void GetCursorPos(HWND hwnd, int* x, int* y) = 0;
    virtual void SetCursorPos(HWND hwnd, int x, int y) = 0;
    virtual void ClipCursor(HWND hwnd, const Rect* clientRect) = 0;
    virtual void DefineCursor(int slot, const uint32_t* rgba32x32, int hotX, int hotY) = 0;
    virtual void SetCursor(int slot) = 0;
    virtual void ShowCursor(bool show) = 0;

    virtual bool CdOpen() = 0;
    virtual bool CdPlay(int track, HWND notify) = 0;
    virtual void CdStop() = 0;
    virtual void CdClose() = 0;
    virtual void PlayWave(const std::string& path) = 0;
    virtual void StopWave() = 0;

    virtual int MessageBox(HWND owner, const char* text, const char* caption, uint32_t flags) = 0;
    virtual bool AcquireSingleInstance(const char* name) = 0;

    // Every message GetMessage returns, WM_QUIT included (for counts and the
    // headless watchdog).
    virtual void MessageRetrieved(const Msg&) {}
};

void SetBackend(std::unique_ptr<Backend> backend);
Backend& GetBackend();
// Drops every window, message, timer and flag; the back end stays.
void ResetHostState();

// Called by back ends from PollInput: mouse and key messages, in arrival order.
// The message goes to the window that is shown (the foreground window).
void QueueInput(uint32_t message, WPARAM wParam, LPARAM lParam);
void QueueClose();  // the window's close button or Alt+F4: WM_CLOSE

// The window model, for back ends.
struct WindowState {
    HWND hwnd = 0;
    bool exists = false;
    bool visible = false;
    int x = 0, y = 0, width = 0, height = 0;
    std::string caption;
};
const WindowState& GetWindowState(HWND hwnd);
bool InFullScreenMode();  // SetDisplayMode was called without RestoreDisplayMode

// The logical window that the back end shows: the visible one, the popup
// first; 0 when none is visible.
HWND ShownWindow();

}  // namespace host
