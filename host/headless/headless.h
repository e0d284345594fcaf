// The headless back end: a virtual clock that moves only when the queue would
// block, scripted input, logged boxes and audio, and frames kept in memory.
// Used by the tests and by veltrane-headless; everything it does is
// deterministic.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/backend.h"
#include "host/host.h"

namespace host {

struct HeadlessConfig {
    uint32_t startTicks = 0;  // Ticks() at virtual time 0
    int desktopWidth = 1024;
    int desktopHeight = 768;
    LocalTime localTime{1999, 1, 1, 12, 0, 0};
    bool alreadyRunning = false;  // AcquireSingleInstance answers false
    bool cdAvailable = true;      // CdOpen succeeds
    uint32_t trackLengthMs = 60000;         // every track not listed below
    std::map<int, uint32_t> trackLengths;   // per track
    uint64_t timeLimitMs = 3600000;         // virtual; 0: none
    uint64_t messageLimit = 10000000;       // messages retrieved; 0: none
    // Called when the run cannot go on (it would block for ever, or a limit
    // was passed). It must not return; when it does (or is empty) the process
    // aborts after printing the reason.
    std::function<void(const std::string&)> onStuck;
};

struct BoxRecord {
    uint64_t time = 0;
    HWND owner = 0;
    std::string caption;  // code page 949, as given
    std::string text;
    uint32_t flags = 0;
    int answer = IDOK;
};

struct AudioRecord {
    uint64_t time = 0;
    // "CdOpen", "CdPlay", "CdStop", "CdClose", "CdEnd" (natural end, notice
    // posted), "PlayWave", "StopWave".
    std::string call;
    int track = 0;
    std::string path;
    bool ok = true;  // CdOpen / CdPlay result
};

// A change of what the window system would show.
struct ModeRecord {
    uint64_t time = 0;
    HWND shown = 0;
    bool fullScreen = false;
};

struct MessageCounts {
    uint64_t total = 0;
    uint64_t paint = 0;
    uint64_t timer = 0;
    uint64_t input = 0;  // mouse and key messages and WM_CLOSE
    uint64_t quit = 0;
    uint64_t other = 0;  // posted messages
};

// What a window shows: the last presented rectangle, kept as colour indices
// with its colour table and converted to RGB only when looked at (presents
// are frequent, looks are rare).
class HeadlessFrame {
public:
    static constexpr int WIDTH = 640;
    static constexpr int HEIGHT = 480;
    uint64_t presents = 0;
    std::string debugLine;  // the last non-empty one presented

    void Set(const Image8& image, const Rect& src, int dstX, int dstY);
    const std::vector<uint8_t>& Rgb() const;  // top-down rows of WIDTH x 3 bytes
    uint32_t Pixel(int x, int y) const;       // 0xRRGGBB; 0 outside
    uint64_t Hash() const;                    // FNV-1a over Rgb()

private:
    std::vector<uint8_t> indices_;  // width_ x height_, top-down
    int x_ = 0, y_ = 0, width_ = 0, height_ = 0;
    uint8_t table_[256][3] = {};
    mutable std::vector<uint8_t> rgb_;
    mutable bool stale_ = true;
};

class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(HeadlessConfig config = {});

    // ---- Virtual time ----
    uint64_t Now() const { return now_; }  // ms since the run began

    // ---- Script: events fire when the virtual time reaches `at` (ms since the
    // run began); events at the same time fire in the order scheduled.
    // Coordinates are client coordinates of the shown window.
    void ScheduleMove(uint64_t at, int x, int y);
    void ScheduleLeftDown(uint64_t at, int x, int y);
    void ScheduleLeftUp(uint64_t at, int x, int y);
    void ScheduleRightDown(uint64_t at, int x, int y);
    void ScheduleRightUp(uint64_t at, int x, int y);
    void ScheduleClick(uint64_t at, int x, int y);       // left down then up
    void ScheduleRightClick(uint64_t at, int x, int y);  // right down then up
    void ScheduleKey(uint64_t at, WPARAM virtualKey);    // WM_KEYDOWN
    void ScheduleClose(uint64_t at);                     // WM_CLOSE
    void ScheduleCall(uint64_t at, std::function<void()> call);
    // The answer for the next MB_OKCANCEL box (IDOK or IDCANCEL); unanswered
    // boxes get IDOK.
    void AnswerNextOkCancel(int answer);
    bool HasScheduledEvents() const { return !events_.empty(); }

    // ---- Logs ----
    const std::vector<BoxRecord>& Boxes() const { return boxes_; }
    const std::vector<AudioRecord>& Audio() const { return audio_; }
    const std::vector<ModeRecord>& Modes() const { return modes_; }
    const MessageCounts& Counts() const { return counts_; }

    // ---- Frames ----
    uint64_t PresentCount() const { return presents_; }
    HWND LastPresented() const { return lastPresented_; }
    // The frame of a window (black and never presented when it has none).
    const HeadlessFrame& FrameOf(HWND hwnd) const;
    // The frame of the shown window, else of the last window presented.
    const HeadlessFrame& ShownFrame() const;
    static bool WritePng(const HeadlessFrame& frame, const std::string& path);

    // ---- Pointer, cursors, audio state ----
    int PointerX() const { return pointerX_; }
    int PointerY() const { return pointerY_; }
    bool PointerClipped() const { return clipped_; }
    const Rect& PointerClip() const { return clip_; }
    int CursorSlot() const { return cursorSlot_; }  // -1 hidden by SetCursor
    bool CursorVisible() const { return cursorVisible_; }
    bool CursorDefined(int slot) const;
    bool CdIsOpen() const { return cdOpen_; }
    bool CdIsPlaying() const { return cdPlaying_; }
    int CdTrack() const { return cdTrack_; }

    // ---- Backend ----
    uint32_t Ticks() override;
    void PollInput() override;
    void WaitUntil(uint32_t deadline, bool hasDeadline) override;
    void Sleep(uint32_t ms) override;
    LocalTime GetLocalTime() override;
    void GetDesktopSize(int* width, int* height) override;
    void WindowsChanged() override;
    void Present(HWND hwnd, const Image8& image, const Rect& src, int dstX, int dstY,
                 const char* debugLine) override;
    void GetCursorPos(HWND hwnd, int* x, int* y) override;
    void SetCursorPos(HWND hwnd, int x, int y) override;
    void ClipCursor(HWND hwnd, const Rect* clientRect) override;
    void DefineCursor(int slot, const uint32_t* rgba32x32, int hotX, int hotY) override;
    void SetCursor(int slot) override;
    void ShowCursor(bool show) override;
    bool CdOpen() override;
    bool CdPlay(int track, HWND notify) override;
    void CdStop() override;
    void CdClose() override;
    void PlayWave(const std::string& path) override;
    void StopWave() override;
    int MessageBox(HWND owner, const char* text, const char* caption, uint32_t flags) override;
    bool AcquireSingleInstance(const char* name) override;
    void MessageRetrieved(const Msg& msg) override;

private:
    struct Event {
        uint64_t at = 0;
        uint64_t order = 0;
        std::function<void()> fire;
    };

    void Schedule(uint64_t at, std::function<void()> fire);
    void Pointer(int x, int y);
    void Mouse(uint32_t message, WPARAM wParam);
    void Advance(uint64_t to);
    [[noreturn]] void Stuck(const std::string& reason);
    void Log(const char* call, int track = 0, const std::string& path = {}, bool ok = true);

    HeadlessConfig config_;
    uint64_t now_ = 0;
    std::vector<Event> events_;  // kept sorted by (at, order)
    uint64_t nextOrder_ = 0;
    std::deque<int> okCancelAnswers_;

    std::vector<BoxRecord> boxes_;
    std::vector<AudioRecord> audio_;
    std::vector<ModeRecord> modes_;
    MessageCounts counts_;

    std::map<HWND, HeadlessFrame> frames_;
    uint64_t presents_ = 0;
    HWND lastPresented_ = 0;

    int pointerX_ = 0, pointerY_ = 0;
    bool clipped_ = false;
    Rect clip_;
    int cursorSlot_ = 0;
    bool cursorVisible_ = true;
    bool cursorDefined_[16] = {};

    bool cdOpen_ = false;
    bool cdPlaying_ = false;
    int cdTrack_ = 0;
    HWND cdNotify_ = 0;
    uint64_t cdEnd_ = 0;
};

}  // namespace host
