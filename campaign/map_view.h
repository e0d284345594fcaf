// View scrolling, zoom and unit steps.
#pragma once

#include <cstdint>

extern int32_t g_mapZoom;  // 1 near, 2 far; -1 before any zoom was chosen

// Moves the view origin so that map cell (x, y) lies in the middle of the view.
void CenterViewOn(int x, int y);
