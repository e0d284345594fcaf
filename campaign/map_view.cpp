// View scrolling, zoom and unit steps.
#include "campaign/map_view.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "campaign/map_cursor.h"
#include "campaign/map_draw.h"
#include "campaign/movement.h"
#include "campaign/turn_loop.h"
#include "campaign/units.h"
#include "host/host.h"
#include "platform/blit.h"
#include "platform/frame.h"
#include "platform/screen.h"
#include "platform/sprites.h"
#include "story/event_hooks.h"

int32_t g_mapZoom = -1;
int32_t g_viewX = 0;
int32_t g_viewY = 0;
// Until a zoom is chosen the near zoom's sizes hold.
int32_t g_viewCols = 19;
int32_t g_viewRows = 12;
int32_t g_cellColumns = 4;
int32_t g_cellHeight = 32;

const int32_t g_walkDirFrame[4] = {3, 2, 0, 1};
int32_t g_walkPhase = 0;

namespace {

constexpr int NEAR_ZOOM = 1;
constexpr int FAR_ZOOM = 2;
constexpr int NEAR_VIEW_COLS = 19;
constexpr int NEAR_VIEW_ROWS = 12;
constexpr int SMOOTH_STEPS = 8;
constexpr int SMOOTH_STEP_LINES = SCROLL_STEP_PIXELS / SMOOTH_STEPS;
constexpr int SCROLL_WAIT = 8;
constexpr int STEP_WAIT = 4;
constexpr int TICK_MS = 16;
constexpr int VIEW_WIDTH = VIEW_RIGHT - VIEW_LEFT;
constexpr int WALK_FRAMES = 16;
constexpr int WALK_PHASES = 16;
constexpr int WALK_SAVE_COLUMNS = 5;  // a 32-pixel sprite at any even x
constexpr int WALK_SAVE_LINES = 32;
constexpr int WALK_MIDDLE_PHASE = 1;

// Moves `count` whole image lines from srcTop to dstTop (top-down lines; the
// ranges may overlap). The lines lie in one block, bottom line first.
void MoveLines(int dstTop, int srcTop, int count) {
    std::memmove(ScreenPixel(g_frontScreen, 0, dstTop + count - 1), ScreenPixel(g_frontScreen, 0, srcTop + count - 1),
                 static_cast<size_t>(count) * SCREEN_WIDTH);
}

// Moves the view's pixels of every view line by dx (+32 right, -32 left);
// the column that comes free is drawn afterwards in place, so nothing is
// written beside the view.
void ShiftViewColumns(int dx) {
    const int from = dx > 0 ? VIEW_LEFT : VIEW_LEFT - dx;
    const int to = dx > 0 ? VIEW_LEFT + dx : VIEW_LEFT;
    for (int y = 0; y < VIEW_BOTTOM; ++y) {
        uint8_t* row = ScreenPixel(g_frontScreen, 0, y);
        std::memmove(row + to, row + from, VIEW_WIDTH - std::abs(dx));
    }
}

void DrawViewColumns(int first, int count) {
    for (int vy = 0; vy < g_viewRows; ++vy)
        for (int vx = first; vx < first + count; ++vx) DrawMapCell(vx, vy);
}

// View rows first..first + count - 1 (negative rows land in the staging
// lines below the view, as do the rows just below it).
void DrawViewRows(int first, int count) {
    for (int vy = first; vy < first + count; ++vy)
        for (int vx = 0; vx < g_viewCols; ++vx) DrawMapCell(vx, vy);
}

void CopyFrontToBack() { std::memcpy(g_backScreen, g_frontScreen, SCREEN_IMAGE_SIZE); }

// Pumps messages one at a time until the tick counter differs from `from`.
void WaitForTick(int32_t from) {
    host::Msg msg;
    while (g_tickCounter == from) {
        if (host::GetMessage(&msg) == 0) return;
        host::DispatchMessage(&msg);
    }
}

// The rest of a smooth step's time, in wait units, at least 1.
void WaitSmoothStep(int speed, uint32_t stepStart) {
    const int elapsed = static_cast<int>((host::GetTickCount() - stepStart) / TICK_MS);
    ShowFrameAndWait(std::max(1, speed - elapsed));
}

// An origin kept inside the map: lower clamp, upper clamp, then 0 for a map
// smaller than the view; even at the far zoom.
int ClampOrigin(int v, int limit, int zoom) {
    if (v < 0) v = 0;
    if (v > limit) v = limit;
    if (v < 0) v = 0;
    if (zoom == FAR_ZOOM) v = v / 2 * 2;
    return v;
}

bool IsInsideGrid(int x, int y) { return x >= 0 && y >= 0 && x < MAP_STRIDE && y < MAP_STRIDE; }

// Grid writes of a step; a cell outside the grid is left alone.
void SetGridByte(int x, int y, uint8_t value) {
    if (IsInsideGrid(x, y)) GridCellAt(x, y) = value;
}

// Whether the map cell lies on the visible view: the walk draws and saves
// whole 40-pixel areas there, which the hidden border column cannot hold.
bool IsOnVisibleView(int mx, int my) {
    const int vx = mx - g_viewX, vy = my - g_viewY;
    return vx >= 0 && vy >= 0 && vx < g_viewCols && vy < g_viewRows;
}

void CellPixel(int mx, int my, int* x, int* y) {
    int col;
    ConvertCellToScreen(mx - g_viewX, my - g_viewY, &col, y);
    *x = 8 * col;
}

// The animated step: 16 frames of 2 pixels from the old cell to the new one
// over the background kept in saved areas.
void WalkUnit(int oldX, int oldY, int newX, int newY, int dir) {
    int x, y, endX, endY;
    CellPixel(oldX, oldY, &x, &y);
    CellPixel(newX, newY, &endX, &endY);
    const int stepX = (endX - x) / WALK_FRAMES, stepY = (endY - y) / WALK_FRAMES;

    DrawMapCellAt(oldX, oldY);
    ScreenRectBlock* rolling = SaveScreenRect(x / 8, y, WALK_SAVE_COLUMNS, WALK_SAVE_LINES);
    ScreenRectBlock* oldArea = SaveScreenRect(x / 8, y, WALK_SAVE_COLUMNS, WALK_SAVE_LINES);
    for (int frame = 0; frame < WALK_FRAMES; ++frame) {
        g_tickCounter = 0;
        RestoreScreenRect(rolling);
        x += stepX;
        y += stepY;
        rolling = SaveScreenRect(x / 8, y, WALK_SAVE_COLUMNS, WALK_SAVE_LINES);
        DrawWalkFrame(x, y, g_walkDirFrame[dir] * 3 + GetWalkFramePhase(g_walkPhase));
        g_walkPhase = (g_walkPhase + 1) % WALK_PHASES;
        g_forceRepaint = 1;
        g_waitMs = 1;
        WaitFrame();
        g_waitMs = 16;
    }
    RestoreScreenRect(oldArea);
    std::free(rolling);  // the sprite stays drawn
}

// The top and left edges: a step may not take the origin below 0.
bool AtLowEdge(int origin) { return origin <= 0 || origin < g_mapZoom; }

}  // namespace

int ScrollViewUp(int speed) {
    if (AtLowEdge(g_viewY)) return 0;
    g_tickCounter = 0;
    DrawViewRows(-g_mapZoom, g_mapZoom);
    if (speed == 0) {
        WaitForTick(0);
        ShowFrameAndWait(SCROLL_WAIT);
        MoveLines(SCROLL_STEP_PIXELS, 0, VIEW_BOTTOM - SCROLL_STEP_PIXELS);
        MoveLines(0, VIEW_BOTTOM, SCROLL_STEP_PIXELS);
    } else {
        // The staged lines come in from their bottom up.
        for (int step = 1; step <= SMOOTH_STEPS; ++step) {
            const uint32_t start = host::GetTickCount();
            MoveLines(SMOOTH_STEP_LINES, 0, VIEW_BOTTOM - SMOOTH_STEP_LINES);
            MoveLines(0, SCREEN_HEIGHT - SMOOTH_STEP_LINES * step, SMOOTH_STEP_LINES);
            WaitSmoothStep(speed, start);
        }
    }
    CopyFrontToBack();
    g_viewY -= g_mapZoom;
    return 1;
}

int ScrollViewDown(int speed) {
    if (g_viewY + g_viewRows >= GetMapHeight()) return 0;
    DrawViewRows(g_viewRows, g_mapZoom);
    WaitForTick(g_tickCounter);
    ShowFrameAndWait(SCROLL_WAIT);
    if (speed == 0) {
        MoveLines(0, SCROLL_STEP_PIXELS, VIEW_BOTTOM);
    } else {
        for (int step = 1; step <= SMOOTH_STEPS; ++step) {
            const uint32_t start = host::GetTickCount();
            MoveLines(0, SMOOTH_STEP_LINES, SCREEN_HEIGHT - SMOOTH_STEP_LINES);
            if (step > 1) WaitSmoothStep(speed, start);
        }
    }
    CopyFrontToBack();
    g_viewY += g_mapZoom;
    return 1;
}

int ScrollViewLeft() {
    if (AtLowEdge(g_viewX)) return 0;
    // The column is shown only once it has moved in, so the two presents
    // show the view as it was.
    for (int pass = 0; pass < 2; ++pass) {
        g_tickCounter = 0;
        ShowFrameAndWait(0);
    }
    ShiftViewColumns(SCROLL_STEP_PIXELS);
    g_viewX -= g_mapZoom;
    DrawViewColumns(0, g_mapZoom);
    CopyFrontToBack();
    return 1;
}

int ScrollViewRight() {
    if (g_viewX + g_viewCols >= GetMapWidth()) return 0;
    for (int pass = 0; pass < 2; ++pass) {
        g_tickCounter = 0;
        ShowFrameAndWait(0);
    }
    ShiftViewColumns(-SCROLL_STEP_PIXELS);
    g_viewX += g_mapZoom;
    DrawViewColumns(g_viewCols - g_mapZoom, g_mapZoom);
    CopyFrontToBack();
    return 1;
}

void CenterViewOn(int x, int y) {
    g_viewX = ClampOrigin(x - g_viewCols / 2, GetMapWidth() - g_viewCols, g_mapZoom);
    g_viewY = ClampOrigin(y - g_viewRows / 2, GetMapHeight() - g_viewRows, g_mapZoom);
}

void SetMapZoom(int zoom) {
    if (g_mapZoom == zoom) return;
    if (zoom == NEAR_ZOOM && g_mapZoom >= 0) {
        int dx, dy;
        if (!PickZoomArea(&dx, &dy, 1)) return;
        g_viewX += dx;
        g_viewY += dy;
    } else if (zoom == FAR_ZOOM && g_mapZoom == NEAR_ZOOM) {
        // Keeps the old view's middle roughly in place.
        g_viewX = ClampOrigin(4 * ((g_viewX - 9) / 4), GetMapWidth() - FAR_ZOOM * NEAR_VIEW_COLS, FAR_ZOOM);
        g_viewY = ClampOrigin(2 * ((g_viewY - 6) / 2), GetMapHeight() - FAR_ZOOM * NEAR_VIEW_ROWS, FAR_ZOOM);
    }
    g_mapZoom = zoom;
    g_viewCols = NEAR_VIEW_COLS * zoom;
    g_viewRows = NEAR_VIEW_ROWS * zoom;
    g_cellColumns = 4 / zoom;
    g_cellHeight = 32 / zoom;
}

void StepUnit(UnitRecord* unit, int dir) {
    if (unit->slotId == 0) return;
    const uint8_t slot = static_cast<uint8_t>(unit->slotId);
    if (unit->stamina > 0) SetGridByte(unit->x, unit->y, 0);
    if (dir == STEP_REMOVE) {
        SetGridByte(unit->x, unit->y, 0);
        DrawMapCellAtTwice(unit->x, unit->y);
        unit->slotId = 0;
        return;
    }
    const int oldX = unit->x, oldY = unit->y;
    if (dir != STEP_REDRAW) StepInDirection(&unit->x, &unit->y, dir);
    const int newX = unit->x, newY = unit->y;

    const bool walking = dir != STEP_REDRAW && g_optMoveScreen == 1 && g_mapZoom == NEAR_ZOOM;
    const bool newOnView = IsOnVisibleView(newX, newY);
    bool redrawnOld = false;
    if (walking && newOnView && IsOnVisibleView(oldX, oldY)) {
        WalkUnit(oldX, oldY, newX, newY, dir);
    } else if (!walking || !newOnView) {
        DrawMapCellAtTwice(oldX, oldY);
        redrawnOld = true;
    } else {
        // Coming into the view: the walking pose at once.
        int x, y;
        CellPixel(newX, newY, &x, &y);
        DrawWalkFrame(x, y, g_walkDirFrame[dir] * 3 + WALK_MIDDLE_PHASE);
    }
    if (dir == STEP_REDRAW || unit->stamina > 0) SetGridByte(newX, newY, slot);
    if (redrawnOld) {
        // The unit is drawn at its new cell whether or not the grid holds it yet.
        if (IsInsideGrid(newX, newY)) {
            uint8_t& cell = GridCellAt(newX, newY);
            const uint8_t previous = cell;
            cell = slot;
            DrawMapCellAtTwice(newX, newY);
            cell = previous;
        }
        ShowFrameAndWait(STEP_WAIT);
    }
    CopyFrontToBack();
}
