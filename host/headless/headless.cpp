/*
 * Stands in for a real window system by keeping time, input, sound and pictures as plain data in
 * one object. Scheduled events wait in a sorted list; WaitUntil moves the virtual clock to the
 * nearest deadline, event or CD end, and PollInput then delivers what has become due. Waiting
 * alone delivers nothing, so the two calls work as a pair. Box, audio and mode records are stamped
 * in virtual milliseconds, which keeps them independent of the speed of the machine. Presented
 * pictures are cut to the frame and stored per window, and turned into RGB when read.
 */
#include "host/headless/headless.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/headless/png.h"

namespace host {
namespace {

// Mouse messages carry the buttons held down in wParam, so the down events pass these bits and the
// up events pass 0.
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

// Works on a copy, so the caller may change its pixels or colours afterwards. The size is zeroed
// first: a missing image or an empty cut returns early and leaves a wholly black frame, not the
// previous picture.
void HeadlessFrame::Set(const Image8& image, const Rect& src, int dstX, int dstY) {
    stale_ = true;
    width_ = height_ = 0;
    if (!image.pixels || !image.colours) return;
    // The source rectangle cut to the image, then to the frame.
    int left = std::max({src.left, 0, src.left - dstX});
    // The third term drops what would land above the frame. With src.top 0 and dstY -10, top
    // becomes 10 and y_ becomes -10 + 10 = 0, so the stored position is never negative.
    int top = std::max({src.top, 0, src.top - dstY});
    int right = std::min({src.right, image.width, src.left + WIDTH - dstX});
    int bottom = std::min({src.bottom, image.height, src.top + HEIGHT - dstY});
    if (left >= right || top >= bottom) return;
    x_ = dstX + (left - src.left);
    y_ = dstY + (top - src.top);
    width_ = right - left;
    height_ = bottom - top;
    indices_.resize(static_cast<size_t>(width_) * height_);
    for (int y = top; y < bottom; ++y) {
        // Image rows are stored bottom-up, one byte per pixel and without padding: in an image 480
        // high, y = 0 reads row 479. The copy in indices_ is top-down.
        const uint8_t* row = image.pixels + static_cast<size_t>(image.height - 1 - y) * image.width + left;
        std::memcpy(&indices_[static_cast<size_t>(y - top) * width_], row, width_);
    }
    for (int i = 0; i < 256; ++i) {
        const uint8_t* c = image.colours + i * 4;  // blue, green, red, 0
        table_[i][0] = c[2];
        table_[i][1] = c[1];
        table_[i][2] = c[0];
    }
}

// Const for callers, yet it fills the mutable cache. The reference stays tied to this frame: after
// another Set, the next call rewrites the same buffer.
const std::vector<uint8_t>& HeadlessFrame::Rgb() const {
    if (!stale_) return rgb_;
    // Clears the whole frame, so everything outside the last rectangle is black and nothing
    // remains of earlier presents.
    rgb_.assign(static_cast<size_t>(WIDTH) * HEIGHT * 3, 0);
    for (int y = 0; y < height_; ++y) {
        const uint8_t* in = &indices_[static_cast<size_t>(y) * width_];
        // No bounds check is needed here, because Set has already cut the rectangle to lie inside
        // the frame.
        uint8_t* out = &rgb_[(static_cast<size_t>(y_ + y) * WIDTH + x_) * 3];
        for (int n = 0; n < width_; ++n, out += 3) std::memcpy(out, table_[in[n]], 3);
    }
    stale_ = false;
    return rgb_;
}

uint32_t HeadlessFrame::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= WIDTH || y >= HEIGHT) return 0;
    const uint8_t* p = &Rgb()[(static_cast<size_t>(y) * WIDTH + x) * 3];
    return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
}

// Covers the final colours of all 640 x 480 pixels, black surroundings included. Two presents with
// different indices and colour tables hash alike when they look alike.
uint64_t HeadlessFrame::Hash() const {
    uint64_t h = 14695981039346656037ull;
    for (uint8_t b : Rgb()) {
        h ^= b;
        h *= 1099511628211ull;
    }
    return h;
}

HeadlessBackend::HeadlessBackend(HeadlessConfig config) : config_(std::move(config)) {}

// ---- Script ------------------------------------------------------------------

void HeadlessBackend::Schedule(uint64_t at, std::function<void()> fire) {
    Event e{at, nextOrder_++, std::move(fire)};
    // Finds the place after every event that is due no later. With events at 10 and 20 waiting, a
    // new one for 10 goes between them, so the front of the list is always the next to fire.
    auto pos = std::upper_bound(events_.begin(), events_.end(), e, [](const Event& a, const Event& b) {
        return a.at != b.at ? a.at < b.at : a.order < b.order;
    });
    events_.insert(pos, std::move(e));
}

void HeadlessBackend::Pointer(int x, int y) {
    // With an empty clip, say left = right = 5, the inner max gives 5 instead of 4, so Clamp never
    // gets an upper bound below its lower one.
    if (clipped_) {
        // A clip rectangle excludes its right and bottom edges.
        x = Clamp(x, clip_.left, std::max(clip_.left, clip_.right - 1));
        y = Clamp(y, clip_.top, std::max(clip_.top, clip_.bottom - 1));
    }
    pointerX_ = x;
    pointerY_ = y;
}

// Sends the stored position, so Pointer must run first; a click scripted outside the clip
// rectangle is then reported at the clamped point.
void HeadlessBackend::Mouse(uint32_t message, WPARAM wParam) {
    QueueInput(message, wParam, MakeLParam(pointerX_, pointerY_));
}

void HeadlessBackend::ScheduleMove(uint64_t at, int x, int y) {
    Schedule(at, [this, x, y] {
        Pointer(x, y);
        Mouse(WM_MOUSEMOVE, 0);
    });
}

void HeadlessBackend::ScheduleLeftDown(uint64_t at, int x, int y) {
    Schedule(at, [this, x, y] {
        Pointer(x, y);
        Mouse(WM_LBUTTONDOWN, MK_LBUTTON);
    });
}

void HeadlessBackend::ScheduleLeftUp(uint64_t at, int x, int y) {
    Schedule(at, [this, x, y] {
        Pointer(x, y);
        Mouse(WM_LBUTTONUP, 0);
    });
}

void HeadlessBackend::ScheduleRightDown(uint64_t at, int x, int y) {
    Schedule(at, [this, x, y] {
        Pointer(x, y);
        Mouse(WM_RBUTTONDOWN, MK_RBUTTON);
    });
}

void HeadlessBackend::ScheduleRightUp(uint64_t at, int x, int y) {
    Schedule(at, [this, x, y] {
        Pointer(x, y);
        Mouse(WM_RBUTTONUP, 0);
    });
}

// Both halves share one time; the order number given by Schedule keeps the press ahead of the
// release.
void HeadlessBackend::ScheduleClick(uint64_t at, int x, int y) {
    ScheduleLeftDown(at, x, y);
    ScheduleLeftUp(at, x, y);
}

void HeadlessBackend::ScheduleRightClick(uint64_t at, int x, int y) {
    ScheduleRightDown(at, x, y);
    ScheduleRightUp(at, x, y);
}

void HeadlessBackend::ScheduleKey(uint64_t at, WPARAM virtualKey) {
    Schedule(at, [virtualKey] { QueueInput(WM_KEYDOWN, virtualKey, 0); });
}

void HeadlessBackend::ScheduleClose(uint64_t at) {
    Schedule(at, [] { QueueClose(); });
}

void HeadlessBackend::ScheduleCall(uint64_t at, std::function<void()> call) { Schedule(at, std::move(call)); }

void HeadlessBackend::AnswerNextOkCancel(int answer) { okCancelAnswers_.push_back(answer); }

// ---- Clock ---------------------------------------------------------------------

uint32_t HeadlessBackend::Ticks() { return config_.startTicks + static_cast<uint32_t>(now_); }

// The handler has to leave by another way than returning, such as an exception or ending the
// process; otherwise abort keeps the promise of [[noreturn]].
[[noreturn]] void HeadlessBackend::Stuck(const std::string& reason) {
    std::string message = "headless host stopped at " + std::to_string(now_) + " ms: " + reason;
    if (config_.onStuck) config_.onStuck(message);
    std::fprintf(stderr, "%s\n", message.c_str());
    std::abort();
}

void HeadlessBackend::Advance(uint64_t to) {
    // Reaching the limit exactly is allowed; only a step beyond it stops the run, with the clock
    // set to the limit so that the message shows that time.
    if (config_.timeLimitMs != 0 && to > config_.timeLimitMs) {
        now_ = config_.timeLimitMs;
        Stuck("virtual time limit of " + std::to_string(config_.timeLimitMs) + " ms reached");
    }
    // A target in the past is ignored, so the clock never runs backwards.
    if (to > now_) now_ = to;
}

void HeadlessBackend::PollInput() {
    // A track that reached its end while time moved on.
    if (cdPlaying_ && cdEnd_ <= now_) {
        cdPlaying_ = false;
        // Stamped with the true end, not now_, since a long Sleep may have carried the clock well
        // past it.
        audio_.push_back(AudioRecord{cdEnd_, "CdEnd", cdTrack_, {}, true});
        PostMessage(cdNotify_, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, 0);
    }
    // Events may schedule further events, so take them one at a time.
    while (!events_.empty() && events_.front().at <= now_) {
        // Moved out and erased before the call, because the callback may insert into events_ and
        // shift its elements. Anything it schedules for now or earlier fires in this same loop.
        std::function<void()> fire = std::move(events_.front().fire);
        events_.erase(events_.begin());
        fire();
    }
}

void HeadlessBackend::WaitUntil(uint32_t deadline, bool hasDeadline) {
    bool any = false;
    uint64_t target = 0;
    auto consider = [&](uint64_t t) {
        if (!any || t < target) target = t;
        any = true;
    };
    if (hasDeadline) {
        // The signed difference survives the wrap of the tick counter: deadline 5 at tick
        // 0xFFFFFFFB is 10 ms ahead. A deadline already passed comes out negative and counts as
        // due now.
        int32_t ahead = static_cast<int32_t>(deadline - Ticks());
        consider(now_ + static_cast<uint64_t>(std::max(ahead, 0)));
    }
    if (!events_.empty()) consider(events_.front().at);
    if (cdPlaying_) consider(cdEnd_);
    if (!any) Stuck("the program waits for a message and none will come (no timer, no input, no audio)");
    Advance(target);
}

// Only moves the clock. Events and a CD end passed on the way wait for the next PollInput.
void HeadlessBackend::Sleep(uint32_t ms) { Advance(now_ + ms); }

// Stays fixed while virtual time runs.
LocalTime HeadlessBackend::GetLocalTime() { return config_.localTime; }

void HeadlessBackend::MessageRetrieved(const Msg& msg) {
    ++counts_.total;
    switch (msg.message) {
        case WM_PAINT: ++counts_.paint; break;
        case WM_TIMER: ++counts_.timer; break;
        case WM_QUIT: ++counts_.quit; break;
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_KEYDOWN:
        case WM_CLOSE: ++counts_.input; break;
        default: ++counts_.other; break;
    }
    // Catches a loop that keeps retrieving messages while the clock stands still, which the time
    // limit would not notice.
    if (config_.messageLimit != 0 && counts_.total > config_.messageLimit)
        Stuck("more than " + std::to_string(config_.messageLimit) + " messages retrieved");
}

// ---- Windows and presentation -----------------------------------------------------

void HeadlessBackend::GetDesktopSize(int* width, int* height) {
    *width = config_.desktopWidth;
    *height = config_.desktopHeight;
}

void HeadlessBackend::WindowsChanged() {
    ModeRecord mode{now_, ShownWindow(), InFullScreenMode()};
    // Records only real changes: repeated calls with the same window and mode add nothing, while
    // the first call always adds an entry.
    if (!modes_.empty() && modes_.back().shown == mode.shown && modes_.back().fullScreen == mode.fullScreen)
        return;
    modes_.push_back(mode);
}

const HeadlessFrame& HeadlessBackend::FrameOf(HWND hwnd) const {
    // Static, so that the returned reference remains valid for windows without a frame.
    static const HeadlessFrame black;
    auto it = frames_.find(hwnd);
    return it == frames_.end() ? black : it->second;
}

const HeadlessFrame& HeadlessBackend::ShownFrame() const {
    HWND shown = ShownWindow();
    if (shown != 0 && frames_.count(shown)) return FrameOf(shown);
    // Before the first present this looks up window 0, finds no frame and yields the black one.
    return FrameOf(lastPresented_);
}

void HeadlessBackend::Present(HWND hwnd, const Image8& image, const Rect& src, int dstX, int dstY,
                              const char* debugLine) {
    // Creates the frame on a window's first present. Counters go up even when Set finds nothing to
    // show.
    HeadlessFrame& frame = frames_[hwnd];
    frame.Set(image, src, dstX, dstY);
    ++frame.presents;
    ++presents_;
    lastPresented_ = hwnd;
    if (debugLine && *debugLine) frame.debugLine = debugLine;
}

bool HeadlessBackend::WritePng(const HeadlessFrame& frame, const std::string& path) {
    return WriteRgbPng(path, frame.Rgb().data(), HeadlessFrame::WIDTH, HeadlessFrame::HEIGHT);
}

// ---- Pointer and cursors -------------------------------------------------------------

void HeadlessBackend::GetCursorPos(HWND, int* x, int* y) {
    *x = pointerX_;
    *y = pointerY_;
}

// Moves the pointer within the clip but queues no WM_MOUSEMOVE.
void HeadlessBackend::SetCursorPos(HWND, int x, int y) { Pointer(x, y); }

void HeadlessBackend::ClipCursor(HWND, const Rect* clientRect) {
    clipped_ = clientRect != nullptr;
    clip_ = clientRect ? *clientRect : Rect{};
    // Pulls the pointer inside at once: at x = 600, a clip from 0 to 320 puts it at 319. clip_
    // must be set before this, as Pointer reads it.
    if (clipped_) Pointer(pointerX_, pointerY_);
}

void HeadlessBackend::DefineCursor(int slot, const uint32_t*, int, int) {
    // Notes only that the slot was defined; the picture and hot spot are not kept.
    if (slot >= 0 && slot < 16) cursorDefined_[slot] = true;
}

bool HeadlessBackend::CursorDefined(int slot) const { return slot >= 0 && slot < 16 && cursorDefined_[slot]; }

void HeadlessBackend::SetCursor(int slot) { cursorSlot_ = slot; }

void HeadlessBackend::ShowCursor(bool show) { cursorVisible_ = show; }

// ---- Audio ------------------------------------------------------------------------------

void HeadlessBackend::Log(const char* call, int track, const std::string& path, bool ok) {
    audio_.push_back(AudioRecord{now_, call, track, path, ok});
}

bool HeadlessBackend::CdOpen() {
    cdOpen_ = config_.cdAvailable;
    Log("CdOpen", 0, {}, cdOpen_);
    return cdOpen_;
}

bool HeadlessBackend::CdPlay(int track, HWND notify) {
    // A new play supersedes the old one without a notice.
    cdPlaying_ = false;
    // Logged before the check, so a play on a closed CD still appears, marked as failed.
    Log("CdPlay", track, {}, cdOpen_);
    if (!cdOpen_) return false;
    auto it = config_.trackLengths.find(track);
    cdPlaying_ = true;
    cdTrack_ = track;
    cdNotify_ = notify;
    // The end is fixed when play starts: at 5000 ms with a length of 60000 it is 65000. WaitUntil
    // can wake for it and PollInput posts the notice to cdNotify_.
    cdEnd_ = now_ + (it != config_.trackLengths.end() ? it->second : config_.trackLengthMs);
    return true;
}

// With cdPlaying_ cleared, PollInput no longer sees an end, so a stopped track sends no notice.
void HeadlessBackend::CdStop() {
    cdPlaying_ = false;
    Log("CdStop");
}

void HeadlessBackend::CdClose() {
    cdPlaying_ = false;
    cdOpen_ = false;
    Log("CdClose");
}

// Takes no virtual time and posts no message when the sound would end.
void HeadlessBackend::PlayWave(const std::string& path) { Log("PlayWave", 0, path); }

void HeadlessBackend::StopWave() { Log("StopWave"); }

// ---- Boxes and process ---------------------------------------------------------------------

int HeadlessBackend::MessageBox(HWND owner, const char* text, const char* caption, uint32_t flags) {
    int answer = IDOK;
    // The low four bits select the buttons, so icon flags do not matter. Other kinds of box get
    // IDOK and leave the prepared answers for later OK/Cancel boxes, which use them in the order
    // given.
    if ((flags & 0xF) == MB_OKCANCEL && !okCancelAnswers_.empty()) {
        answer = okCancelAnswers_.front();
        okCancelAnswers_.pop_front();
    }
    boxes_.push_back(BoxRecord{now_, owner, caption, text, flags, answer});
    return answer;
}

bool HeadlessBackend::AcquireSingleInstance(const char*) { return !config_.alreadyRunning; }

}  // namespace host
