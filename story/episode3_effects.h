// The screen effects of episode 3 that run on the timer sub-ticks.
#pragma once
#include <cstdint>

// The switches the scenes set; the tick animates what they switch on.
extern int32_t g_screenShakeOn;
extern int32_t g_shakeBaseY;
extern int32_t g_shakeAmplitude;
extern int32_t g_lightningOn;
extern int32_t g_screenFlickerOn;

// The sub-tick function of g_gameMode 3: counts g_tickCounter and animates
// the effects the scenes switch on.
void TickEpisode3Effects();
