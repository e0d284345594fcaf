// Program entry, the main window procedure and the display-mode switch.
#pragma once

#include <cstdint>

#include "host/host.h"

using host::HWND;

constexpr uint32_t WM_APP_RUN_TITLE = host::WM_USER + 10;
constexpr uint32_t WM_APP_RUN_DEMO = host::WM_USER + 11;
constexpr uint32_t WM_APP_RUN_CAMPAIGN = host::WM_USER + 12;
constexpr uint32_t WM_APP_DIALOG_DONE = host::WM_USER + 101;
constexpr uint32_t WM_APP_QUIT = host::WM_USER + 103;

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
extern char g_workDir[128];
extern char g_datDir[160];
extern char g_bmpDir[160];
extern char g_waveDir[160];
extern char g_midiDir[160];
extern char g_scratchText[512];
extern uint32_t g_debugFlags;
extern int32_t g_imeStatusHidden;

int WinMain(int hInstance, int hPrevInstance, const char* commandLine, int nCmdShow);
bool RegisterWindowClasses(int hInstance);
bool CreateMainWindow(int hInstance, int nCmdShow);
host::LRESULT MainWndProc(HWND hwnd, uint32_t message, host::WPARAM wParam, host::LPARAM lParam);
host::LRESULT PopupWndProc(HWND hwnd, uint32_t message, host::WPARAM wParam, host::LPARAM lParam);
void ApplyDisplayMode();
