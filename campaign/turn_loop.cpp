// Placeholder until the turn loop is built.
#include "campaign/turn_loop.h"

int32_t g_turnNumber = 0;
int32_t g_optSideMarkers = 1;
int32_t g_optMoveScreen = 1;
