// The story's event hooks and the timer sub-tick dispatch.
#pragma once

#include <cstdint>

extern int32_t g_tickCounter;

// One timer sub-tick: runs the tick function of g_gameMode.
void DispatchTimerTick();
