// The shared window model and message queue.
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "host/backend.h"
#include "host/host.h"
#include "host/shutdown.h"

namespace host {
namespace {

// Handles run from 1 to this value; entry 0 of the window array stays unused, so that 0 can mean
// "no window".
constexpr int kMaxWindows = 8;

struct WindowRecord {
    WindowState state;
    WindowProc proc = nullptr;
    bool invalid = false;
};

// There is a single timer for the whole host. `due` is an absolute tick count and means something
// only while `active` is set.
struct TimerRecord {
    bool active = false;
    HWND hwnd = 0;
    uint32_t id = 0;
    uint32_t period = 0;
    uint32_t due = 0;
};

// Everything ResetHostState puts back to its start. `posted` holds messages from PostMessage and
// `input` those from QueueInput; GetMessage empties the first before it looks at the second.
struct HostState {
    std::map<std::string, WindowProc> classes;
    WindowRecord windows[kMaxWindows + 1];
    int windowCount = 0;
    std::deque<Msg> posted;
    std::deque<Msg> input;
    bool quitPosted = false;
    int quitCode = 0;
    bool shuttingDown = false;
    int dispatchDepth = 0;
    TimerRecord timer;
    HWND foreground = 0;
    bool fullScreenMode = false;
    int cursorCount = 0;
};

HostState& State() {
    static HostState state;
    return state;
}

// Kept outside HostState, so that resetting the state does not drop the backend.
std::unique_ptr<Backend>& BackendSlot() {
    static std::unique_ptr<Backend> backend;
    return backend;
}

// Windows are never removed one by one, so a handle stays good until the state is reset, and the
// record does not move, as it lives in a fixed array.
WindowRecord* Find(HWND hwnd) {
    HostState& s = State();
    if (hwnd < 1 || hwnd > s.windowCount) return nullptr;
    return &s.windows[hwnd];
}

// Ticks from `now` to `due`, as a signed distance (the tick count wraps).
int32_t TicksUntil(uint32_t due, uint32_t now) { return static_cast<int32_t>(due - now); }

bool TakeTimer(Msg* msg) {
    TimerRecord& t = State().timer;
    if (!t.active) return false;
    uint32_t now = GetBackend().Ticks();
    // The signed distance works across the wrap: due 5 and now 0xFFFFFFFB give 10, still to come,
    // although `due` is the smaller number.
    if (TicksUntil(t.due, now) > 0) return false;
    // One message for however many periods were missed; keep the phase.
    do {
        // With period 50, due 100 and now 230, this steps to 150, 200 and 250 and gives one
        // message. The period must not be 0, or the loop would not end; SetTimer sees to that.
        t.due += t.period;
    } while (TicksUntil(t.due, now) <= 0);
    *msg = Msg{t.hwnd, WM_TIMER, t.id, 0};
    return true;
}

bool TakePaint(Msg* msg) {
    HostState& s = State();
    // The lowest handle is painted first, one window for each call.
    for (HWND h = 1; h <= s.windowCount; ++h) {
        WindowRecord& w = s.windows[h];
        if (w.state.visible && w.invalid) {
            w.invalid = false;  // cleared on delivery, whatever the handler does
            *msg = Msg{h, WM_PAINT, 0, 0};
            return true;
        }
    }
    return false;
}

}  // namespace

void SetBackend(std::unique_ptr<Backend> backend) { BackendSlot() = std::move(backend); }

// SetBackend must have been called before this, since the slot is dereferenced without a test.
Backend& GetBackend() { return *BackendSlot(); }

void ResetHostState() { State() = HostState{}; }

bool RegisterWindowClass(const char* className, WindowProc proc) {
    if (!className || !proc) return false;
    // Registering a name again affects only windows created later; existing ones hold their own
    // copy of the procedure.
    State().classes[className] = proc;
    return true;
}

HWND CreateWindow(const char* className, const char* caption, int x, int y, int width, int height) {
    HostState& s = State();
    auto it = s.classes.find(className ? className : "");
    if (it == s.classes.end() || s.windowCount >= kMaxWindows) return 0;
    // Counting up first makes the first handle 1 and lets Find accept the new window while
    // WM_CREATE is being handled.
    HWND hwnd = ++s.windowCount;
    WindowRecord& w = s.windows[hwnd];
    w.proc = it->second;
    w.state = WindowState{hwnd, true, false, x, y, width, height, caption ? caption : ""};
    w.invalid = true;  // a new window needs its first paint
    // Sent only once the record is complete, because the handler may already ask for the window's
    // size or state. Its result is ignored.
    SendMessage(hwnd, WM_CREATE, 0, 0);
    return hwnd;
}

void ShowWindow(HWND hwnd, bool show) {
    WindowRecord* w = Find(hwnd);
    // A call that changes nothing neither repaints the window nor bothers the backend.
    if (!w || w->state.visible == show) return;
    w->state.visible = show;
    if (show) w->invalid = true;  // shown windows are painted afresh
    GetBackend().WindowsChanged();
}

bool IsWindowVisible(HWND hwnd) {
    WindowRecord* w = Find(hwnd);
    return w && w->state.visible;
}

void SetWindowPos(HWND hwnd, int x, int y, int width, int height) {
    WindowRecord* w = Find(hwnd);
    if (!w) return;
    w->state.x = x;
    w->state.y = y;
    w->state.width = width;
    w->state.height = height;
    GetBackend().WindowsChanged();
}

void GetClientSize(HWND hwnd, int* width, int* height) {
    WindowRecord* w = Find(hwnd);
    *width = w ? w->state.width : 0;
    *height = w ? w->state.height : 0;
}

void UpdateWindow(HWND hwnd) {
    WindowRecord* w = Find(hwnd);
    if (!w || !w->state.visible || !w->invalid) return;
    // Cleared before the call, so that an InvalidateRect made by the handler survives and leads to
    // another paint.
    w->invalid = false;
    SendMessage(hwnd, WM_PAINT, 0, 0);
}

void SetForegroundWindow(HWND hwnd) {
    if (!Find(hwnd)) return;
    State().foreground = hwnd;
    GetBackend().WindowsChanged();
}

HWND GetForegroundWindow() { return State().foreground; }

LRESULT DefWindowProc(HWND, uint32_t, WPARAM, LPARAM) { return 0; }

// Calls the procedure at once, past the queues. It leaves dispatchDepth alone, so only handlers
// run by DispatchMessage count as nested.
LRESULT SendMessage(HWND hwnd, uint32_t message, WPARAM wParam, LPARAM lParam) {
    WindowRecord* w = Find(hwnd);
    if (!w || !w->proc) return 0;
    return w->proc(hwnd, message, wParam, lParam);
}

void GetDesktopSize(int* width, int* height) { GetBackend().GetDesktopSize(width, height); }

int GetColourDepth() { return 32; }

void SetDisplayMode(int, int, int) {
    State().fullScreenMode = true;
    GetBackend().WindowsChanged();
}

void RestoreDisplayMode() {
    State().fullScreenMode = false;
    GetBackend().WindowsChanged();
}

bool InFullScreenMode() { return State().fullScreenMode; }

// The reference is to the live record and shows later changes; an unknown handle gives a shared
// default state.
const WindowState& GetWindowState(HWND hwnd) {
    static const WindowState none;
    WindowRecord* w = Find(hwnd);
    return w ? w->state : none;
}

// The foreground window wins if it is visible, otherwise the lowest visible handle: with 1 and 3
// visible, foreground 3 gives 3, but a hidden foreground 2 gives 1.
HWND ShownWindow() {
    HostState& s = State();
    HWND shown = 0;
    for (HWND h = 1; h <= s.windowCount; ++h)
        if (s.windows[h].state.visible && (shown == 0 || h == s.foreground)) shown = h;
    return shown;
}

// Returns 0 for WM_QUIT and 1 for anything else. The order is shut-down, posted messages, input,
// quit, paint, timer; each pass begins again at the top.
int GetMessage(Msg* msg) {
    HostState& s = State();
    Backend& backend = GetBackend();
    auto retrieved = [&](const Msg& m) {
        *msg = m;
        backend.MessageRetrieved(m);
        return m.message == WM_QUIT ? 0 : 1;
    };
    for (;;) {
        if (s.shuttingDown) {
            // A handler running its own message loop cannot be trusted to end on WM_QUIT, so the
            // exception leaves it. The outermost DispatchMessage catches it, and the next call at
            // depth 0 returns WM_QUIT.
            if (s.dispatchDepth > 0) throw ShutdownUnwind{};
            return retrieved(Msg{0, WM_QUIT, static_cast<WPARAM>(s.quitCode), 0});
        }
        backend.PollInput();
        if (!s.posted.empty()) {
            Msg m = s.posted.front();
            s.posted.pop_front();
            return retrieved(m);
        }
        if (!s.input.empty()) {
            Msg m = s.input.front();
            s.input.pop_front();
            return retrieved(m);
        }
        // Looked at only when both queues are empty, so messages already waiting are delivered
        // before the quit. Clearing the flag makes it a single WM_QUIT, whereas a shut-down gives
        // one on each call.
        if (s.quitPosted) {
            s.quitPosted = false;
            return retrieved(Msg{0, WM_QUIT, static_cast<WPARAM>(s.quitCode), 0});
        }
        Msg m;
        // Paints and timer ticks are made on demand rather than queued, so they cannot pile up
        // behind a slow handler.
        if (TakePaint(&m) || TakeTimer(&m)) return retrieved(m);
        // Nothing is ready. The second argument tells the backend whether the due time counts.
        backend.WaitUntil(s.timer.due, s.timer.active);
    }
}

LRESULT DispatchMessage(const Msg* msg) {
    HostState& s = State();
    WindowRecord* w = Find(msg->hwnd);
    if (!w || !w->proc) return 0;
    // Taken before the count goes up: only the dispatch that began at depth 0 may swallow the
    // unwind, the nested ones pass it on.
    bool outermost = s.dispatchDepth == 0;
    ++s.dispatchDepth;
    LRESULT result = 0;
    try {
        result = w->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    } catch (const ShutdownUnwind&) {
        --s.dispatchDepth;
        if (!outermost) throw;
        return 0;
    } catch (...) {
        --s.dispatchDepth;  // a test's exception (the headless watchdog) passes through
        throw;
    }
    --s.dispatchDepth;
    // A handler nested in a flow began the shut-down: leave the flow now.
    if (s.shuttingDown && !outermost) throw ShutdownUnwind{};
    return result;
}

bool PostMessage(HWND hwnd, uint32_t message, WPARAM wParam, LPARAM lParam) {
    HostState& s = State();
    // Refused during shut-down, so that the queues BeginShutdown emptied stay empty.
    if (s.shuttingDown || !Find(hwnd)) return false;
    s.posted.push_back(Msg{hwnd, message, wParam, lParam});
    return true;
}

void PostQuitMessage(int exitCode) {
    // Only a flag is set, so the calling handler runs on to its end. The code is kept and also
    // serves a later shut-down.
    State().quitPosted = true;
    State().quitCode = exitCode;
}

void InvalidateRect(HWND hwnd) {
    if (WindowRecord* w = Find(hwnd)) w->invalid = true;
}

void ValidateRect(HWND hwnd) {
    if (WindowRecord* w = Find(hwnd)) w->invalid = false;
}

bool IsInvalid(HWND hwnd) {
    WindowRecord* w = Find(hwnd);
    return w && w->invalid;
}

void SetTimer(HWND hwnd, uint32_t id, uint32_t periodMs) {
    if (periodMs == 0) periodMs = 1;
    // Replaces whatever timer was set, even one of another window. The first tick comes a full
    // period from now.
    State().timer = TimerRecord{true, hwnd, id, periodMs, GetBackend().Ticks() + periodMs};
}

void KillTimer(HWND hwnd, uint32_t id) {
    TimerRecord& t = State().timer;
    // Both values must match, so a late call for a replaced timer does not stop its successor.
    if (t.hwnd == hwnd && t.id == id) t.active = false;
}

// Drops what is waiting and lets GetMessage do the rest; the exit code stays what PostQuitMessage
// last set, or 0.
void BeginShutdown() {
    HostState& s = State();
    s.shuttingDown = true;
    s.posted.clear();
    s.input.clear();
}

bool ShuttingDown() { return State().shuttingDown; }

void QueueInput(uint32_t message, WPARAM wParam, LPARAM lParam) {
    HostState& s = State();
    if (s.shuttingDown) return;
    HWND target = ShownWindow();
    // With no window visible, input still goes to the foreground window; without one either, it is
    // dropped.
    if (target == 0) target = s.foreground;
    if (target == 0) return;
    s.input.push_back(Msg{target, message, wParam, lParam});
}

// Goes through the input queue, so the close is handled after input that came earlier.
void QueueClose() { QueueInput(WM_CLOSE, 0, 0); }

uint32_t GetTickCount() { return GetBackend().Ticks(); }

void Sleep(uint32_t ms) { GetBackend().Sleep(ms); }

LocalTime GetLocalTime() { return GetBackend().GetLocalTime(); }

void Present(HWND hwnd, const Image8& image, const Rect& src, int dstX, int dstY, const char* debugLine) {
    GetBackend().Present(hwnd, image, src, dstX, dstY, debugLine);
}

void GetCursorPos(HWND hwnd, int* x, int* y) { GetBackend().GetCursorPos(hwnd, x, y); }
void SetCursorPos(HWND hwnd, int x, int y) { GetBackend().SetCursorPos(hwnd, x, y); }
void ClipCursor(HWND hwnd, const Rect* clientRect) { GetBackend().ClipCursor(hwnd, clientRect); }
void DefineCursor(int slot, const uint32_t* rgba, int hotX, int hotY) {
    GetBackend().DefineCursor(slot, rgba, hotX, hotY);
}
void SetCursor(int slot) { GetBackend().SetCursor(slot); }

int ShowCursor(bool show) {
    // A counter, not a switch: two hides take 0 to -2, and the first show gives -1, still hidden;
    // the second brings it back to 0 and the cursor shows.
    int& count = State().cursorCount;
    count += show ? 1 : -1;
    GetBackend().ShowCursor(count >= 0);
    return count;
}

bool CdOpen() { return GetBackend().CdOpen(); }
bool CdPlay(int track, HWND notify) { return GetBackend().CdPlay(track, notify); }
void CdStop() { GetBackend().CdStop(); }
void CdClose() { GetBackend().CdClose(); }
void PlayWave(const std::string& path) { GetBackend().PlayWave(path); }
void StopWave() { GetBackend().StopWave(); }

int MessageBox(HWND owner, const char* text, const char* caption, uint32_t flags) {
    // No box is put up during shut-down, as it would hold up the exit waiting for an answer.
    if (State().shuttingDown) return IDOK;
    return GetBackend().MessageBox(owner, text ? text : "", caption ? caption : "", flags);
}

bool AcquireSingleInstance(const char* name) { return GetBackend().AcquireSingleInstance(name); }

}  // namespace host
