// Program entry, the main window procedure and the display-mode switch.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/host.h"

using host::HWND;

// Flow messages the window procedure posts to itself.
constexpr uint32_t WM_APP_RUN_TITLE = host::WM_USER + 10;
constexpr uint32_t WM_APP_RUN_DEMO = host::WM_USER + 11;
constexpr uint32_t WM_APP_RUN_CAMPAIGN = host::WM_USER + 12;
constexpr uint32_t WM_APP_UNUSED_100 = host::WM_USER + 100;
constexpr uint32_t WM_APP_DIALOG_DONE = host::WM_USER + 101;
constexpr uint32_t WM_APP_UNUSED_102 = host::WM_USER + 102;
constexpr uint32_t WM_APP_QUIT = host::WM_USER + 103;

// Bits of g_debugFlags.
constexpr uint32_t DEBUG_FLAG_HAPPY_ENDING = 0x1;
constexpr uint32_t DEBUG_FLAG_STAT_BOOST = 0x2;
constexpr uint32_t DEBUG_FLAG_TRACE = 0x100;     // skip the intro's last pause; the debug line
constexpr uint32_t DEBUG_FLAG_WINDOWED = 0x200;  // stay windowed at the first paint

// The name of the single-instance lock.
constexpr const char* INSTANCE_MUTEX_NAME = "Software\\KVO\\QUENDARI\\EXEC";

extern int g_hInstance;
extern HWND g_hwndMain;
extern HWND g_hwndPopup;
extern HWND g_hwndActive;
extern HWND g_hwndCurrent;
extern HWND g_hwndMusicNotify;
extern int32_t g_desktopWidth;
extern int32_t g_desktopHeight;
extern int32_t g_fullScreen;
extern int32_t g_fullScreenLocked;
extern int32_t g_firstPaintDone;
extern int32_t g_blitDx;
extern int32_t g_blitDy;
extern host::Rect g_viewRect;
extern char g_workDir[1024];
extern char g_datDir[1040];
extern char g_bmpDir[1040];
extern char g_waveDir[1040];
extern char g_midiDir[1040];
extern char g_scratchText[1280];
extern uint32_t g_debugFlags;
extern int32_t g_imeStatusHidden;

int WinMain(int hInstance, int hPrevInstance, const char* commandLine, int nCmdShow);
bool RegisterWindowClasses(int hInstance);
bool CreateMainWindow(int hInstance, int nCmdShow);
host::LRESULT MainWndProc(HWND hwnd, uint32_t message, host::WPARAM wParam, host::LPARAM lParam);
host::LRESULT PopupWndProc(HWND hwnd, uint32_t message, host::WPARAM wParam, host::LPARAM lParam);
void ApplyDisplayMode();
// The flow message that follows a flow's result: 0 the title, 1..3 the
// campaign, anything else quits.
uint32_t NextFlowMessage(int next);
// What the quit question's buttons do: IDOK or IDCANCEL.
void CloseDialogProc(int command);
// The debug-flags file's text: at most 8 hexadecimal digits after any
// leading white space; anything else ends the number.
uint32_t ParseDebugFlags(const char* text, size_t length);
