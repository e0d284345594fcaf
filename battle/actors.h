// Battle actors, the camera and rendering.
#pragma once

#include <cstdint>

extern int16_t g_battleCameraTarget;  // the camera in half-columns, 0..80
