// Click accounting, the click poll that is also one step of the message pump,
// window/game coordinate conversion, the hotspot table and its modal loop, the
// full-screen cursor lock and the cursor slots.
#pragma once

#include <cstdint>

// Presses of one button since its last poll; x, y are the client coordinates
// of the last press (the window procedure writes them unconverted).
struct ClickRecord {
    int32_t count;
    int32_t x;
    int32_t y;
};

extern ClickRecord g_mouseClicks[2];  // [0] left, [1] right
extern int32_t g_leftButtonDown;      // set on press, cleared on release

struct Hotspot;
// Hover hook: on is 1 when the pointer enters the hotspot, 0 when it leaves.
using HotspotCallback = void (*)(int32_t on, Hotspot* self);

// A clickable rectangle in game pixels, corners inclusive; id -1 is free.
struct Hotspot {
    int32_t id;
    int32_t x0, y0;
    int32_t x1, y1;
    HotspotCallback callback;
};

constexpr int HOTSPOT_COUNT = 100;
constexpr int CURSOR_SLOT_COUNT = 10;

extern Hotspot g_hotspots[HOTSPOT_COUNT];
extern int32_t g_mouseX;  // last click or pointer position of the click waits
extern int32_t g_mouseY;
// x, y, x2, y2 in game pixels; active when x is not 0 and x equals x2.
extern int32_t g_cursorLock[4];
// Host cursor slot per game slot; -1: none loaded.
extern int32_t g_cursors[CURSOR_SLOT_COUNT];
extern int32_t g_cursorIndex;    // selected slot, -1 before the first selection
extern int32_t g_cursorVisible;  // 0 while hidden behind the blank cursor

// Dispatches exactly one message (blocking) and keeps the cursor lock; returns
// the button's press count since its last poll and resets it. *x, *y get the
// last press position in game pixels (meaningful only for a non-zero count).
// 0 at once on WM_QUIT.
int PollMouseClick(int button, int* x, int* y);
// The pointer in game pixels; returns g_cursorVisible.
int GetMousePos(int* x, int* y);
void SetMousePos(int x, int y);
void GetCursorLock(int* x, int* y, int* x2, int* y2);
void SetCursorLock(int x, int y, int x2, int y2);

void ClearHotspots();
// Record id of g_hotspots = (id, x, y, x + width - 1, y + height - 1, callback).
void SetHotspot(int id, int x, int y, int width, int height, HotspotCallback callback);
// Hover highlight: every other pixel along diagonals, colours 11 and 8 swapped.
void HighlightHotspot(int32_t on, Hotspot* self);
// Hover highlight over the whole box, colours 14 and 2 swapped.
void HighlightHotspotBox(int32_t on, Hotspot* self);
// Modal loop over `count` records of `table` (null: g_hotspots); returns the
// index of the hotspot clicked with the left button, or -1 for a right click
// when allowCancel is set.
int RunHotspotLoop(int allowCancel, Hotspot* table, int count);

// Defines the cursors at the first call; selects the slot (7 and 8 hold no
// cursor: selecting them records the index only).
void SetGameCursor(int slot);
void HideGameCursor();
void ShowGameCursor();
void DeleteCursors();
void NoOpIdleHook();
