// Frame timing, the message-pumping waits and presentation.
#pragma once

#include <cstdint>

#include "host/host.h"

extern int32_t g_waitMs;
extern int32_t g_forceRepaint;
extern int32_t g_subTickIndex;
extern int32_t g_presentState;
extern int32_t g_fadeBusy;
extern int32_t g_fadeSpeed;
extern int32_t g_blinkColourOn;
extern uint8_t g_blinkColourPaused;
extern char g_debugLine[128];

void WaitFrame();
void ShowFrameAndWait(int n);
void PaintScreen(host::HWND hwnd);
