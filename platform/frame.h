// Frame timing, the message-pumping waits and presentation.
#pragma once

#include <cstdint>

#include "host/host.h"

// Paint states (g_presentState).
constexpr int32_t PRESENT_NOTHING = 0;  // nothing presented yet
constexpr int32_t PRESENT_FADING = -2;
constexpr int32_t PRESENT_NORMAL = 100;

// The screen image lines that reach the window: 0..399.
constexpr int PRESENTED_LINES = 400;

extern int32_t g_waitMs;
extern int32_t g_forceRepaint;
extern int32_t g_subTickIndex;
extern int32_t g_presentState;
extern int32_t g_fadeBusy;
extern int32_t g_fadeSpeed;
extern int32_t g_fadeStepIndex;
extern int32_t g_fadeFrameCount;
extern int32_t g_fadeStepBusy;
extern int32_t g_blinkColourOn;
extern uint8_t g_blinkColourPaused;
extern int32_t g_blinkPeriod;
extern int32_t g_blinkStepCount;
extern int32_t g_blinkIndex;
extern int32_t g_blinkFalling;
extern int16_t g_paletteMode;
extern char g_debugLine[128];

// Pumps messages until more than g_waitMs ms have passed (at least one).
void WaitFrame();
// Requests a repaint and waits n units: 1 ms at the title (g_gameMode 0),
// 12 ms otherwise.
void ShowFrameAndWait(int n);
// The WM_PAINT work: presentation, fade steps and the blinking colour.
void PaintScreen(host::HWND hwnd);
// Shows the view of the front image on the window.
void BlitViewToDc(host::HWND hwnd);
void NoOpSetDisplayStart(int page, int offset, int lines);
