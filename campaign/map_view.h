// View scrolling, zoom and unit steps: the window of the stage map that the
// screen shows, moved by one step in four directions, centred on a cell or
// switched between the two zooms, and single units moved cell by cell.
#pragma once

#include <cstdint>

struct UnitRecord;

// The view covers pixels 16..623 across and 0..383 down; the borders beside
// it and the rows below it are never shown.
constexpr int VIEW_LEFT = 16;
constexpr int VIEW_RIGHT = 624;  // first pixel right of the view
constexpr int VIEW_BOTTOM = 384;  // first line below the view
constexpr int SCROLL_STEP_PIXELS = 32;

// StepUnit's directions besides 0..3 (up, right, down, left).
constexpr int STEP_REDRAW = 5;
constexpr int STEP_REMOVE = 6;

extern int32_t g_mapZoom;      // 1 near, 2 far; -1 before any zoom was chosen
extern int32_t g_viewX;        // map cell at the view's top-left; even at zoom 2
extern int32_t g_viewY;
extern int32_t g_viewCols;     // 19 x zoom
extern int32_t g_viewRows;     // 12 x zoom
extern int32_t g_cellColumns;  // cell width in text columns: 4 / zoom
extern int32_t g_cellHeight;   // cell height in pixels: 32 / zoom

// Walk-sheet row per direction (up, right, down, left).
extern const int32_t g_walkDirFrame[4];
// Runs 0..15 across steps and units; never reset.
extern int32_t g_walkPhase;

// One step (32 pixels) of the view; 1 when it moved, 0 at the map's edge.
// speed 0 moves at once, above 0 in eight 4-pixel steps.
int ScrollViewUp(int speed);
int ScrollViewDown(int speed);
int ScrollViewLeft();
int ScrollViewRight();
// Puts map cell (x, y) in the middle of the view, kept inside the map; sets
// the origin only (the caller redraws).
void CenterViewOn(int x, int y);
// Zoom 1 or 2; zooming in lets the player pick the area. The caller redraws.
void SetMapZoom(int zoom);
// Moves the unit one cell (0..3), redraws it where it stands (5) or takes it
// off the map (6).
void StepUnit(UnitRecord* unit, int dir);

// The frame of the walk animation for a value of the walk-phase counter:
// 0, 1, 2, 1, four counts each.
inline int GetWalkFramePhase(int counter) {
    const int phase = counter / 4;
    return phase == 3 ? 1 : phase;
}
