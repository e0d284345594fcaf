// Developer aids that no path of the game reaches.
#pragma once

#include <cstdint>

// The developer switch: the warp and clear commands; never set.
extern int32_t g_debugMode;
