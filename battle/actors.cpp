// Placeholder until the battle actors are built.
#include "battle/actors.h"

int16_t g_battleCameraTarget = 0;
