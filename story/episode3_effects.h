// The screen effects of episode 3 that run on the timer sub-ticks.
#pragma once

// The sub-tick function of g_gameMode 3: counts g_tickCounter and animates
// the effects the scenes switch on.
void TickEpisode3Effects();
