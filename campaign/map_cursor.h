// The map cursor: the one loop through which every choice of a map cell
// goes, with the frame icon on the pointed cell, the hit-point readout, and
// scrolling while the left button is held on a strip along the view's edge;
// and the frame that picks the near-zoom area when zooming in.
#pragma once

#include <cstdint>

// Modes of RunMapCursor: which cells can be chosen.
constexpr int MAP_CURSOR_FREE = 0;    // any cell (the turn loop)
constexpr int MAP_CURSOR_MOVE = 1;    // reachable and free, or the mover's own cell
constexpr int MAP_CURSOR_TARGET = 2;  // exactly one highlight bit; no edge strips
constexpr int MAP_CURSOR_LOOK = 3;    // none; any left click ends with 1

// Where the pointer is; the strips double as the cursor shapes 1..4.
constexpr int CURSOR_AREA_NONE = -1;  // nothing classified yet
constexpr int CURSOR_AREA_INSIDE = 0;
constexpr int CURSOR_AREA_LEFT = 1;
constexpr int CURSOR_AREA_RIGHT = 2;
constexpr int CURSOR_AREA_TOP = 3;
constexpr int CURSOR_AREA_BOTTOM = 4;
constexpr int CURSOR_AREA_OUTSIDE = 5;  // below the view

// The view cell where the cursor frame was last drawn; -1 when none.
extern int32_t g_mapCursorX;
extern int32_t g_mapCursorY;

// The edge strips of the current view, in game pixels: a strip holds the
// points below `left`, from `right` on, below `top`, and from `bottom` to
// the view's last line; a bottom of -1 means no bottom strip.
struct CursorStrips {
    bool active;  // none in mode 2
    int left;
    int right;
    int top;
    int bottom;
};

// Lets the player point at a cell; 1 with the map cell in (outX, outY), or 0
// for a right click. In mode 3 any left click gives 1 (the out values are
// left alone).
int RunMapCursor(int* outX, int* outY, int mode);
// View cell under game pixel (x, y), divisions truncated toward zero; 1.
int ConvertScreenToCell(int x, int y, int* vx, int* vy);
// Erases the cursor at the remembered cell and draws it at (vx, vy);
// (-1, -1) only erases.
void DrawMapCursor(int vx, int vy);
// Lets the player place a near-zoom-sized frame on the view; 1 with its
// top-left cell times factor, 0 for a right click.
int PickZoomArea(int* dx, int* dy, int factor);

// The strips for the view as it stands.
CursorStrips ComputeCursorStrips(int mode);
// One of the CURSOR_AREA_ values; the later strip of left, right, top,
// bottom wins.
int ClassifyCursorPosition(const CursorStrips& strips, int x, int y);
// Whether view cell (vx, vy) can be chosen in the mode; a cell outside the
// view never can.
bool IsCursorCellValid(int vx, int vy, int mode);
// The picker frame's top-left cell for a pointer at (x, y), kept so that the
// frame stays on the view.
void GetZoomPickerCell(int x, int y, int* cx, int* cy);
