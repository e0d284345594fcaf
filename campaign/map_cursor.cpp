// The map cursor and the zoom picker.
#include "campaign/map_cursor.h"

#include <algorithm>

#include "campaign/lookups.h"
#include "campaign/map_draw.h"
#include "campaign/map_view.h"
#include "campaign/units.h"
#include "host/host.h"
#include "platform/blit.h"
#include "platform/frame.h"
#include "platform/menus.h"
#include "platform/mouse.h"
#include "platform/random.h"
#include "platform/shell.h"
#include "platform/text.h"

// View cells, not map cells. An x of -1 alone is the test for "no frame drawn", so both are set
// together in DrawMapCursor.
int32_t g_mapCursorX = -1;
int32_t g_mapCursorY = -1;

namespace {

constexpr int UNIT_KIND_DORMANT = 16;
constexpr int ICON_CURSOR_NEAR = 0;  // the far zoom's is the next one
constexpr int BOTTOM_STRIP_TOP = 368;
constexpr int NO_STRIP = -1;
constexpr int NEAR_VIEW_COLS = 19;
constexpr int NEAR_VIEW_ROWS = 12;
constexpr uint8_t FRAME_WHITE = 15;
constexpr uint8_t FRAME_BLACK = 0;
constexpr int READOUT_RIGHT = 4;  // text columns from the cell
constexpr int READOUT_LEFT = -8;
constexpr int READOUT_LINE = 6;

// A rectangle whose two x differ: it holds no point, so it only frees the
// pointer.
void ReleaseCursorLock() { SetCursorLock(0, 0, SCREEN_WIDTH, 480); }

// Relies on the four strip values being consecutive, left first and bottom last.
bool IsStrip(int area) { return area >= CURSOR_AREA_LEFT && area <= CURSOR_AREA_BOTTOM; }

int CursorShapeOf(int area) { return IsStrip(area) ? area : 0; }

void EraseMapCursor() {
    if (g_mapCursorX != -1) DrawMapCursor(-1, -1);
}

// Ends the cursor: hidden pointer, no frame, the normal arrow.
void EndMapCursor() {
    // Hiding comes first so that DrawMapCursor, which restores the pointer state it found, does
    // not show it again.
    HideGameCursor();
    EraseMapCursor();
    SetGameCursor(0);
}

int ScrollTowards(int area) {
    switch (area) {
        case CURSOR_AREA_LEFT: return ScrollViewLeft();
        case CURSOR_AREA_RIGHT: return ScrollViewRight();
        case CURSOR_AREA_TOP: return ScrollViewUp(0);
        default: return ScrollViewDown(0);
    }
}

// One step at a time while the left button stays down (Enter keeps it down
// until a real release), up to the map's edge.
void ScrollWhileHeld(int area) {
    int moved;
    // The click has already been taken, so even a short one scrolls one step before the button is
    // looked at.
    do {
        HideGameCursor();
        moved = ScrollTowards(area);
        ShowGameCursor();
    } while (moved && g_leftButtonDown);
}

// The cells under the hit-point readout of cursor cell vx: the two to its
// right, or the two to its left in the last two view columns.
int ReadoutSide(int vx) { return vx >= g_viewCols - 2 ? -1 : 1; }

void DrawHpReadout(int vx, int vy, int col, int py) {
    const int mx = g_viewX + vx, my = g_viewY + vy;
    if (mx < 0 || my < 0 || mx >= MAP_STRIDE || my >= MAP_STRIDE) return;
    // The grid stores the slot plus one, with 0 for no unit, hence the - 1 on the table index
    // below.
    const int slot = GridCellAt(mx, my) & GRID_SLOT_MASK;
    if (slot == 0 || slot > UNIT_SLOT_COUNT) return;
    const UnitRecord& unit = g_unitTable[slot - 1];
    // A unit of this kind is not drawn on the map, so its hit points must not give it away.
    if (unit.stats.kind == UNIT_KIND_DORMANT) return;
    SetTextPen(col + (ReadoutSide(vx) > 0 ? READOUT_RIGHT : READOUT_LEFT), py + READOUT_LINE);
    DrawHpText(&unit);
}

// The picker frame in pixels for its top-left cell.
struct PickerFrame {
    int left, top, width, height;
};

PickerFrame PickerFrameAt(int cx, int cy) {
    // The near view's cell count measured in the current zoom's cells: with cells of 2 text
    // columns by 16 lines, the frame is 304 x 192 pixels.
    return {VIEW_LEFT + cx * g_cellColumns * 8, cy * g_cellHeight, g_cellColumns * 8 * NEAR_VIEW_COLS,
            g_cellHeight * NEAR_VIEW_ROWS};
}

// Top and bottom: 2 lines over the width + 8; left and right: 2 text
// columns over the height.
void SavePickerStrips(const PickerFrame& f, ScreenRectBlock* strips[4]) {
    // The strips overlap at the corners. That does no harm as long as all four are saved before
    // the frame is drawn, since the shared pixels are then the same in each.
    const int col = f.left / 8, cols = (f.width + 8) / 8;
    strips[0] = SaveScreenRect(col, f.top, cols, 2);
    strips[1] = SaveScreenRect(col, f.top + f.height - 2, cols, 2);
    strips[2] = SaveScreenRect(col, f.top, 2, f.height);
    strips[3] = SaveScreenRect((f.left + f.width) / 8 - 2, f.top, 2, f.height);
}

void RestorePickerStrips(ScreenRectBlock* strips[4]) {
    for (int i = 0; i < 4; ++i) {
        RestoreScreenRect(strips[i]);
        // Cleared so that a block is not put back twice; on the picker's first pass all four are
        // still null.
        strips[i] = nullptr;
    }
}

// White along the top and left edges with black inside them; white 2 pixels
// inside the right and bottom edges with black outside them.
void DrawPickerFrame(const PickerFrame& f) {
    // x1 and y1 are the last pixels inside the frame. The order of the fills settles the corners:
    // the black right and bottom lines come after the white ones they cross and overwrite their
    // ends.
    const int x0 = f.left, y0 = f.top, x1 = f.left + f.width - 1, y1 = f.top + f.height - 1;
    FillRect8(x0, y0, x1, y0, FRAME_WHITE);
    FillRect8(x0 + 1, y0 + 1, x1 - 2, y0 + 1, FRAME_BLACK);
    FillRect8(x0, y0, x0, y1, FRAME_WHITE);
    FillRect8(x0 + 1, y0 + 1, x0 + 1, y1 - 2, FRAME_BLACK);
    FillRect8(x1 - 1, y0, x1 - 1, y1 - 1, FRAME_WHITE);
    FillRect8(x1, y0, x1, y1, FRAME_BLACK);
    FillRect8(x0, y1 - 1, x1 - 1, y1 - 1, FRAME_WHITE);
    FillRect8(x0, y1, x1, y1, FRAME_BLACK);
}

}  // namespace

CursorStrips ComputeCursorStrips(int mode) {
    CursorStrips s{};
    s.active = mode != MAP_CURSOR_TARGET;
    // A side strip exists inside the view only where the map goes on. At the map's left edge the
    // limit falls back to VIEW_LEFT, so only points left of the view still count as the strip; the
    // right side works the same way.
    s.left = g_viewX > 0 ? VIEW_LEFT + g_cellColumns * 8 / 2 : VIEW_LEFT;
    s.right = g_viewX + g_viewCols < GetMapWidth() ? VIEW_RIGHT - 16 : VIEW_RIGHT;
    s.top = g_viewY > 0 ? g_cellHeight / 2 : 0;
    s.bottom = g_viewY + g_viewRows < GetMapHeight() ? BOTTOM_STRIP_TOP : NO_STRIP;
    return s;
}

int ClassifyCursorPosition(const CursorStrips& strips, int x, int y) {
    // Tested before the strips, so a point below the view is outside in every mode, even at the
    // far left or right.
    if (y >= VIEW_BOTTOM) return CURSOR_AREA_OUTSIDE;
    if (!strips.active) return CURSOR_AREA_INSIDE;
    int area = CURSOR_AREA_INSIDE;
    if (x < strips.left) area = CURSOR_AREA_LEFT;
    if (x >= strips.right) area = CURSOR_AREA_RIGHT;
    if (y < strips.top) area = CURSOR_AREA_TOP;
    if (strips.bottom != NO_STRIP && y >= strips.bottom) area = CURSOR_AREA_BOTTOM;
    return area;
}

bool IsCursorCellValid(int vx, int vy, int mode) {
    if (vx < 0 || vy < 0 || vx >= g_viewCols || vy >= g_viewRows) return false;
    const int mx = g_viewX + vx, my = g_viewY + vy;
    // A small map leaves view cells past its width or height: no cell there.
    if (!IsInsideMap(mx, my)) return false;
    const uint8_t grid = GridCellAt(mx, my);
    const uint8_t marks = grid & (GRID_ALLY_MARK | GRID_TARGET_MARK);
    switch (mode) {
        case MAP_CURSOR_FREE: return true;
        case MAP_CURSOR_MOVE:
            // The mover's own cell carries both highlight bits.
            if (MapCellAt(mx, my) & MAP_UNREACHABLE_MARK) return false;
            return (grid & GRID_SLOT_MASK) == 0 || marks != 0;
        // The mover's own cell, with both bits, is refused here, as is a cell with neither.
        case MAP_CURSOR_TARGET: return marks == GRID_ALLY_MARK || marks == GRID_TARGET_MARK;
        // Look mode ends here, so no cell is valid in it and the frame is never drawn.
        default: return false;
    }
}

// Truncation puts a point less than one cell left of VIEW_LEFT in column 0, not -1. That matters
// in target mode, where no left strip catches such points first.
int ConvertScreenToCell(int x, int y, int* vx, int* vy) {
    *vx = (x - VIEW_LEFT) / (g_cellColumns * 8);
    *vy = y / g_cellHeight;
    return 1;
}

void DrawMapCursor(int vx, int vy) {
    const int wasShown = g_cursorVisible;
    HideGameCursor();
    // There is no saved background: the old frame goes away by redrawing its map cell, and at near
    // zoom the two cells its readout may have covered. This reads the current view, so the erase
    // must happen before the view scrolls.
    if (g_mapCursorX != -1) {
        DrawMapCell(g_mapCursorX, g_mapCursorY);
        if (g_mapZoom == 1) {
            const int side = ReadoutSide(g_mapCursorX);
            DrawMapCell(g_mapCursorX + side, g_mapCursorY);
            DrawMapCell(g_mapCursorX + 2 * side, g_mapCursorY);
        }
    }
    if (vx != -1) {
        int col, py;
        ConvertCellToScreen(vx, vy, &col, &py);
        DrawUiIcon(col, py, g_mapZoom == 1 ? ICON_CURSOR_NEAR : ICON_CURSOR_NEAR + 1);
        if (g_mapZoom == 1) DrawHpReadout(vx, vy, col, py);
    }
    // Stored for (-1, -1) as well, which is how an erase marks the frame as gone.
    g_mapCursorX = vx;
    g_mapCursorY = vy;
    if (wasShown) ShowGameCursor();
}

int RunMapCursor(int* outX, int* outY, int mode) {
    ReleaseCursorLock();
    ClearHotspots();
    int x, y;
    // Both results are dropped, so a click made before the loop starts does not choose or cancel
    // anything.
    PollMouseClick(0, &x, &y);
    PollMouseClick(1, &x, &y);
    ShowGameCursor();
    // Matches no real area, so the first pass always sets the pointer shape.
    int shownArea = CURSOR_AREA_NONE;
    for (;;) {
        // Worked out anew on each pass because a scroll can bring the view to the map's edge and
        // take a strip away.
        const CursorStrips strips = ComputeCursorStrips(mode);
        ShowFrameAndWait(1);
        Random();  // drawn and dropped: later results depend on the pointing time

        // The left button is asked first and wins if both were clicked. After a left click x and y
        // come from that click; otherwise they are the pointer's present position.
        const int left = PollMouseClick(0, &x, &y);
        if (left == 0) {
            if (PollMouseClick(1, &x, &y) != 0) {
                EndMapCursor();
                return 0;
            }
            GetMousePos(&x, &y);
        }
        const int area = ClassifyCursorPosition(strips, x, y);
        int vx = -1, vy = -1;
        bool valid = false;
        if (area == CURSOR_AREA_INSIDE) {
            ConvertScreenToCell(x, y, &vx, &vy);
            valid = IsCursorCellValid(vx, vy, mode);
        }
        // Strips are left out so that a click there still scrolls. A click below the view ends
        // look mode too.
        if (mode == MAP_CURSOR_LOOK && left != 0 && !IsStrip(area)) {
            EndMapCursor();
            return 1;
        }
        if (area != shownArea) {
            SetGameCursor(CursorShapeOf(area));
            shownArea = area;
        }
        // A strip is never valid, so the frame is already erased when the scroll at the end of the
        // pass moves the view under it.
        if (!valid) {
            EraseMapCursor();
        } else if (vx != g_mapCursorX || vy != g_mapCursorY) {
            DrawMapCursor(vx, vy);
        }
        // The frame was just brought to the clicked cell, so the remembered cell is the chosen
        // one: view origin 5 and cell 3 give 8. It must be read before EndMapCursor sets it back
        // to -1.
        if (left != 0 && valid) {
            *outX = g_viewX + g_mapCursorX;
            *outY = g_viewY + g_mapCursorY;
            EndMapCursor();
            return 1;
        }
        if (left != 0 && IsStrip(area)) ScrollWhileHeld(area);
    }
}

void GetZoomPickerCell(int x, int y, int* cx, int* cy) {
    // The frame is centred on the pointer, then clamped. With 16-pixel cells it is 304 wide, so a
    // pointer 200 pixels into the view gives (200 - 152) / 16 = 3. The inner max keeps the upper
    // limit from dropping below 0 when the view is smaller than the frame, as clamp requires.
    const int cellWidth = g_cellColumns * 8;
    const PickerFrame f = PickerFrameAt(0, 0);
    *cx = std::clamp((x - VIEW_LEFT - f.width / 2) / cellWidth, 0, std::max(0, g_viewCols - NEAR_VIEW_COLS));
    *cy = std::clamp((y - f.height / 2) / g_cellHeight, 0, std::max(0, g_viewRows - NEAR_VIEW_ROWS));
}

int PickZoomArea(int* dx, int* dy, int factor) {
    ReleaseCursorLock();
    ShowGameCursor();
    ScreenRectBlock* strips[4] = {};
    // No picker cell is negative, so the first pass always draws the frame.
    int cx = -1, cy = -1;
    int result;
    for (;;) {
        int x, y;
        const int left = PollMouseClick(0, &x, &y);
        if (left == 0) {
            if (PollMouseClick(1, &x, &y) != 0) {
                result = 0;
                break;
            }
            GetMousePos(&x, &y);
        }
        int nx, ny;
        GetZoomPickerCell(x, y, &nx, &ny);
        if (nx != cx || ny != cy) {
            HideGameCursor();
            // The old frame must be gone before the new strips are saved, or parts of it would be
            // saved as background and come back later. The pointer is hidden for the same reason.
            RestorePickerStrips(strips);
            cx = nx;
            cy = ny;
            const PickerFrame f = PickerFrameAt(cx, cy);
            SavePickerStrips(f, strips);
            DrawPickerFrame(f);
            host::InvalidateRect(g_hwndActive);
            ShowGameCursor();
        }
        // Tested after the redraw, so cx and cy already belong to the click's own position.
        if (left != 0) {
            result = 1;
            break;
        }
    }
    // Either button ends here with the picture restored and the pointer hidden; after a right
    // click dx and dy keep their old values.
    HideGameCursor();
    RestorePickerStrips(strips);
    if (result) {
        *dx = cx * factor;
        *dy = cy * factor;
    }
    return result;
}
