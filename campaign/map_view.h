// View scrolling, zoom and unit steps.
#pragma once

#include <cstdint>

extern int32_t g_mapZoom;  // 1 near, 2 far; -1 before any zoom was chosen
// The view: its top-left map cell, its size in cells and the size of a cell
// (zoom 1: 19 x 12 cells of 4 text columns by 32 lines; zoom 2: 38 x 24 of 2 by 16).
extern int32_t g_viewX;
extern int32_t g_viewY;
extern int32_t g_viewCols;
extern int32_t g_viewRows;
extern int32_t g_cellColumns;
extern int32_t g_cellHeight;

// Moves the view origin so that map cell (x, y) lies in the middle of the view.
void CenterViewOn(int x, int y);
