// The platform layer the game is written against: a window-message model with
// two logical windows, one timer, a paint flag per window, posted and input
// messages, and the services around them (presentation, pointer, cursors,
// audio, message boxes, local time, single instance).
//
// The queue, clock bookkeeping and window model live in host/ and are shared;
// a Backend (host/backend.h) supplies time, input and output.
#pragma once

#include <cstdint>
#include <string>

namespace host {

using HWND = int32_t;  // 0: no window
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using WindowProc = LRESULT (*)(HWND, uint32_t, WPARAM, LPARAM);

struct Msg {
    HWND hwnd = 0;
    uint32_t message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

struct Rect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// Message numbers the game uses.
constexpr uint32_t WM_CREATE = 0x0001;
constexpr uint32_t WM_DESTROY = 0x0002;
constexpr uint32_t WM_MOVE = 0x0003;
constexpr uint32_t WM_ACTIVATE = 0x0006;
constexpr uint32_t WM_PAINT = 0x000F;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_QUIT = 0x0012;
constexpr uint32_t WM_ACTIVATEAPP = 0x001C;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_COMMAND = 0x0111;
constexpr uint32_t WM_TIMER = 0x0113;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_RBUTTONUP = 0x0205;
constexpr uint32_t WM_IME_STATUS = 0x0287;
constexpr uint32_t WM_PALETTECHANGED = 0x0311;
constexpr uint32_t MM_MCINOTIFY = 0x03B9;
constexpr uint32_t WM_USER = 0x0400;

constexpr WPARAM VK_RETURN = 0x0D;
constexpr WPARAM VK_F12 = 0x7B;
// Only the developer tools read these.
constexpr WPARAM VK_LEFT = 0x25;
constexpr WPARAM VK_UP = 0x26;
constexpr WPARAM VK_RIGHT = 0x27;
constexpr WPARAM VK_DOWN = 0x28;
constexpr WPARAM VK_Z = 0x5A;

constexpr WPARAM MCI_NOTIFY_SUCCESSFUL = 1;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

constexpr uint32_t MB_OK = 0x0000;
constexpr uint32_t MB_OKCANCEL = 0x0001;
constexpr uint32_t MB_ICONHAND = 0x0010;
constexpr uint32_t MB_TOPMOST = 0x40000;

inline LPARAM MakeLParam(int x, int y) {
    return static_cast<LPARAM>((static_cast<uint32_t>(y & 0xFFFF) << 16) | static_cast<uint32_t>(x & 0xFFFF));
}
inline int LoWord(LPARAM l) { return static_cast<int>(static_cast<uint32_t>(l) & 0xFFFF); }
inline int HiWord(LPARAM l) { return static_cast<int>((static_cast<uint32_t>(l) >> 16) & 0xFFFF); }

// ---- Windows -------------------------------------------------------------
bool RegisterWindowClass(const char* className, WindowProc proc);
// Creates a hidden window; WM_CREATE is delivered to its procedure inside the call.
HWND CreateWindow(const char* className, const char* caption, int x, int y, int width, int height);
void ShowWindow(HWND hwnd, bool show);
bool IsWindowVisible(HWND hwnd);
void SetWindowPos(HWND hwnd, int x, int y, int width, int height);
void GetClientSize(HWND hwnd, int* width, int* height);
// Delivers WM_PAINT inside the call when the window is visible and invalid.
void UpdateWindow(HWND hwnd);
void SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();
LRESULT DefWindowProc(HWND hwnd, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessage(HWND hwnd, uint32_t message, WPARAM wParam, LPARAM lParam);
void GetDesktopSize(int* width, int* height);
int GetColourDepth();
// Full screen (640 x 480, colour depth kept) or back to the desktop's own mode.
void SetDisplayMode(int width, int height, int depth);
void RestoreDisplayMode();

// ---- Message queue ---------------------------------------------------------
// Retrieval order: posted messages (FIFO), input, WM_QUIT, WM_PAINT for a
// visible invalid window, WM_TIMER (at most one pending, no catch-up).
// Returns 0 for WM_QUIT, non-zero otherwise. Blocks (sleeping) while empty.
int GetMessage(Msg* msg);
LRESULT DispatchMessage(const Msg* msg);
bool PostMessage(HWND hwnd, uint32_t message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
void InvalidateRect(HWND hwnd);
void ValidateRect(HWND hwnd);
bool IsInvalid(HWND hwnd);
void SetTimer(HWND hwnd, uint32_t id, uint32_t periodMs);
void KillTimer(HWND hwnd, uint32_t id);

// Shut-down: once begun, queued posted messages are dropped, GetMessage
// answers WM_QUIT on every call at the outer level, and every pump nested in
// a handler unwinds (as an exception caught by the outermost DispatchMessage),
// so no flow runs on after the images are gone. Message boxes are not shown.
void BeginShutdown();
bool ShuttingDown();

// ---- Clock -----------------------------------------------------------------
uint32_t GetTickCount();
void Sleep(uint32_t ms);  // blocks without dispatching

struct LocalTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
LocalTime GetLocalTime();

// ---- Presentation ------------------------------------------------------------
// An 8-bit bottom-up image of `width` x `height`, rows `width` bytes apart, and
// its colour table of 256 entries (blue, green, red, 0).
struct Image8 {
    const uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    const uint8_t* colours = nullptr;
};
// Shows the src rectangle (top-down coordinates) of the image at the client
// point (dstX, dstY) of the window; everything else in the client is black.
// A non-empty debug line is drawn at client (0, 360).
void Present(HWND hwnd, const Image8& image, const Rect& src, int dstX, int dstY, const char* debugLine);

// ---- Pointer and cursors ------------------------------------------------------
void GetCursorPos(HWND hwnd, int* x, int* y);  // client coordinates, may lie outside
void SetCursorPos(HWND hwnd, int x, int y);
void ClipCursor(HWND hwnd, const Rect* clientRect);  // null frees the pointer
// 32 x 32 RGBA (alpha 0 transparent) cursor images, one per slot.
void DefineCursor(int slot, const uint32_t* rgba32x32, int hotX, int hotY);
void SetCursor(int slot);  // -1 hides the pointer
int ShowCursor(bool show);

// ---- Audio -------------------------------------------------------------------
bool CdOpen();
// Plays track n from its start to its end; a natural end posts
// MM_MCINOTIFY(MCI_NOTIFY_SUCCESSFUL) to `notify`. A stop or a new play never does.
bool CdPlay(int track, HWND notify);
void CdStop();
void CdClose();
void PlayWave(const std::string& path);  // one voice; a new one replaces the old
void StopWave();

// ---- Boxes ---------------------------------------------------------------------
// Text and caption are code page 949. Returns IDOK (or IDCANCEL for MB_OKCANCEL).
int MessageBox(HWND owner, const char* text, const char* caption, uint32_t flags);

// ---- Process --------------------------------------------------------------------
// False when another copy holds the named lock.
bool AcquireSingleInstance(const char* name);
std::string GetCurrentDirectory();
// The memory the process holds in RAM (its resident set), in bytes; 0 when
// the system does not say.
uint64_t GetResidentBytes();

}  // namespace host
