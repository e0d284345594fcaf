// Click polling, coordinates, hotspots, the cursor lock and the cursors.
#include "platform/mouse.h"

#include "host/host.h"
#include "platform/blit.h"
#include "platform/cursor_images.h"
#include "platform/shell.h"
#include "platform/sound.h"
#include "story/event_hooks.h"

ClickRecord g_mouseClicks[2];
int32_t g_leftButtonDown;
// Static zeroing leaves the ids at 0, not -1, so a record counts as used at point (0, 0) until
// ClearHotspots has run.
Hotspot g_hotspots[HOTSPOT_COUNT];
int32_t g_mouseX;
int32_t g_mouseY;
int32_t g_cursorLock[4];
// The -1 in slot 0 is what makes the first SetGameCursor load the cursors.
int32_t g_cursors[CURSOR_SLOT_COUNT] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
int32_t g_cursorIndex = -1;
int32_t g_cursorVisible = 1;

namespace {

constexpr int BLANK_CURSOR_SLOT = 9;
constexpr int SELECT_SOUND = 13;

bool CursorLockActive() { return g_cursorLock[0] != 0 && g_cursorLock[0] == g_cursorLock[2]; }

// The lock holds the pointer only in full screen while our window has the
// focus; anywhere else it would trap the pointer of the whole desktop.
void ApplyCursorLock(bool warp) {
    if (CursorLockActive() && g_fullScreen && host::GetForegroundWindow() == g_hwndActive) {
        int x = g_cursorLock[0] + g_blitDx;
        int y = g_cursorLock[1] + g_blitDy;
        if (warp) host::SetCursorPos(g_hwndActive, x, y);
        // The clip depends on x and y alone; x2 matters to CursorLockActive and y2 is only stored
        // for GetCursorLock.
        host::Rect rect{x, y, x + 1, y + 2};
        host::ClipCursor(g_hwndActive, &rect);
    } else {
        host::ClipCursor(g_hwndActive, nullptr);
    }
}

// Host cursor of a slot; -1 (no pointer) for an empty or unknown slot.
int CursorOfSlot(int slot) {
    if (slot < 0 || slot >= CURSOR_SLOT_COUNT) return -1;
    return g_cursors[slot];
}

void LoadCursors() {
    CursorImage image;
    for (int slot = 0; slot < CURSOR_SLOT_COUNT; ++slot) {
        g_cursors[slot] = -1;
        // An image that cannot be drawn leaves its slot at -1, which CursorOfSlot passes on as no
        // pointer.
        if (!DrawCursorImage(slot, &image)) continue;
        host::DefineCursor(slot, image.rgba, image.hotX, image.hotY);
        g_cursors[slot] = slot;
    }
}

// First record in table order whose rectangle holds the point; count if none.
int FindHotspot(const Hotspot* table, int count, int x, int y) {
    for (int i = 0; i < count; ++i) {
        const Hotspot& h = table[i];
        if (h.id != -1 && x >= h.x0 && x <= h.x1 && y >= h.y0 && y <= h.y1) return i;
    }
    return count;
}

void CallHotspot(Hotspot* table, int count, int index, int32_t on) {
    // An index equal to count is FindHotspot's answer for empty space, so moving into or out of it
    // calls no hook there.
    if (index < count && table[index].callback) table[index].callback(on, &table[index]);
}

// Empties the two press counts one after the other, so that presses counted before a loop choose
// nothing in it. Each poll also blocks for one message.
void DropClicks() {
    int x, y;
    PollMouseClick(0, &x, &y);
    PollMouseClick(1, &x, &y);
}

}  // namespace

int PollMouseClick(int button, int* x, int* y) {
    host::Msg msg;
    if (host::GetMessage(&msg) == 0) return 0;
    host::DispatchMessage(&msg);
    // The message may have changed the focus or the screen mode, so the clip is set or released
    // again, without moving the pointer.
    ApplyCursorLock(false);
    ClickRecord& click = g_mouseClicks[button];
    int count = click.count;
    // Two presses since the last poll come back as one count of 2; the reset keeps them from being
    // reported again.
    click.count = 0;
    // Converted with the offsets in force now, not those at the press.
    *x = click.x - g_blitDx;
    *y = click.y - g_blitDy;
    return count;
}

int GetMousePos(int* x, int* y) {
    int cx, cy;
    host::GetCursorPos(g_hwndActive, &cx, &cy);
    *x = cx - g_blitDx;
    *y = cy - g_blitDy;
    return g_cursorVisible;
}

void SetMousePos(int x, int y) { host::SetCursorPos(g_hwndActive, x + g_blitDx, y + g_blitDy); }

void GetCursorLock(int* x, int* y, int* x2, int* y2) {
    *x = g_cursorLock[0];
    *y = g_cursorLock[1];
    *x2 = g_cursorLock[2];
    *y2 = g_cursorLock[3];
}

void SetCursorLock(int x, int y, int x2, int y2) {
    g_cursorLock[0] = x;
    g_cursorLock[1] = y;
    g_cursorLock[2] = x2;
    g_cursorLock[3] = y2;
    // Puts the pointer on the locked point at once; later polls only renew the clip.
    ApplyCursorLock(true);
}

void ClearHotspots() {
    for (Hotspot& h : g_hotspots) h.id = -1;
}

void SetHotspot(int id, int x, int y, int width, int height, HotspotCallback callback) {
    // The id is also the array index and is not checked, so it must be 0 to 99. With x 16 and
    // width 32, x1 is 47.
    g_hotspots[id] = Hotspot{id, x, y, x + width - 1, y + height - 1, callback};
}

void HighlightHotspot(int32_t on, Hotspot* self) {
    // The horizontal arguments are columns of 8 pixels: x0 16 and x1 47 give column 2, width 4.
    // Positions and widths off that grid are rounded down.
    RecolourRect(self->x0 / 8, self->y0, (self->x1 - self->x0 + 1) / 8, self->y1 - self->y0 + 1, -1,
                 on ? 8 : 11, 0xAA);
}

void HighlightHotspotBox(int32_t on, Hotspot* self) {
    RecolourRect(self->x0 / 8, self->y0, (self->x1 - self->x0 + 1) / 8, self->y1 - self->y0 + 1,
                 on ? 2 : 14, 0xFF, 0);
}

int RunHotspotLoop(int allowCancel, Hotspot* table, int count) {
    int wasVisible = GetMousePos(&g_mouseX, &g_mouseY);
    if (!table) table = g_hotspots;
    int current = count;
    DropClicks();
    ShowGameCursor();
    g_tickCounter = 0;
    bool cancelled = false;
    for (;;) {
        int x, y;
        // The local x and y keep a right click out of g_mouseX and g_mouseY. With allowCancel a
        // pass handles two messages, otherwise one.
        if (allowCancel && PollMouseClick(1, &x, &y) != 0) {
            cancelled = true;
            break;
        }
        int clicked = PollMouseClick(0, &g_mouseX, &g_mouseY);
        // Without a click the poll has written the place of an earlier press, so the live pointer
        // replaces it before the hit test.
        if (clicked == 0) {
            NoOpIdleHook();
            GetMousePos(&g_mouseX, &g_mouseY);
        }
        int found = FindHotspot(table, count, g_mouseX, g_mouseY);
        // The old hotspot is switched off before the new one is switched on, with the pointer
        // hidden while the hooks draw.
        if (found != current) {
            HideGameCursor();
            CallHotspot(table, count, current, 0);
            current = found;
            CallHotspot(table, count, current, 1);
            ShowGameCursor();
            host::InvalidateRect(g_hwndActive);
        }
        // A click outside the hotspots is ignored and the loop goes on.
        if (clicked != 0 && found < count) break;
    }
    PlaySoundEffect(SELECT_SOUND);
    HideGameCursor();
    CallHotspot(table, count, current, 0);
    if (wasVisible) ShowGameCursor();
    DropClicks();
    return cancelled ? -1 : current;
}

void SetGameCursor(int slot) {
    if (g_cursors[0] < 0) LoadCursors();
    if (slot == g_cursorIndex) return;
    // Recorded even while the cursor is hidden, so that ShowGameCursor brings up the latest
    // choice.
    g_cursorIndex = slot;
    int cursor = CursorOfSlot(slot);
    if (g_cursorVisible && cursor >= 0) host::SetCursor(cursor);
}

void HideGameCursor() {
    // Hides do not nest: one ShowGameCursor undoes several calls.
    if (!g_cursorVisible) return;
    host::SetCursor(CursorOfSlot(BLANK_CURSOR_SLOT));
    g_cursorVisible = 0;
}

void ShowGameCursor() {
    if (g_cursorVisible) return;
    // Slots 7 and 8 hold no cursor: the pointer disappears.
    host::SetCursor(CursorOfSlot(g_cursorIndex));
    g_cursorVisible = 1;
}

// Back to the state before the first SetGameCursor, so nothing refers to a
// released cursor.
void DeleteCursors() {
    for (int32_t& cursor : g_cursors) cursor = -1;
    g_cursorIndex = -1;
}

void NoOpIdleHook() {}
