// Placeholder until the episode 3 scene effects are built.
#include "story/episode3_effects.h"

#include "story/epilogue.h"
#include "story/event_hooks.h"

int32_t g_screenShakeOn = 0;
int32_t g_shakeBaseY = 0;
int32_t g_shakeAmplitude = 12;
int32_t g_lightningOn = 0;
int32_t g_screenFlickerOn = 0;

// Placeholder until the episode 3 scene effects are built: the switches are
// kept but not animated; the tick counts and runs the staff roll.
void TickEpisode3Effects() {
    ++g_tickCounter;
    TickCreditsRoll();
}
