// The turn loop.
#pragma once

#include <cstdint>

extern int32_t g_turnNumber;  // turns of the stage played so far; -1 during the prologue
// Settings of the settings screen: 1 = side markers on the map cells.
extern int32_t g_optSideMarkers;
// 1 = units walk with their walking sprites at zoom 1, 0 = fast.
extern int32_t g_optMoveScreen;
