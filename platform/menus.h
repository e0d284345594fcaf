// Framed windows of 8 x 20 chips, one-line choice windows with options in
// braces, vertical list menus and the click wait with the blinking cursor;
// and the three UI sheets they draw from.
#pragma once

#include <cstdint>

#include "platform/files.h"

constexpr int CHOICE_TEXT_MAX = 79;   // bytes of a choice line
constexpr int CHOICE_OPTION_MAX = 10;
constexpr int LIST_ITEM_MAX = 10;

// Loaded with the other sheets and freed with them; nothing draws from it.
extern PackedDib* g_cursorFontSheet;

// Loads "winchip", "mcsrfont" and "iconchip" (a "Memory Error" box for each
// that fails), then copies the back image over the front.
void LoadUiImages();
void FreeUiImages();
// The whole back image (header and colour table included) over the front.
void RestoreBackground();
// A frame around wCells x hRows text cells at (xCell, row); -1 centres on
// that axis.
void DrawWindowFrame(int xCell, int row, int wCells, int hRows);
// One framed line; each "{...}" is an option. Returns the index of the option
// clicked or -1 for a right click; a text without options waits for a click
// and returns 0. A text starting with "*" is only drawn and the result is its
// ScreenRectBlock*, which the caller restores. Row -1 is row 9, column -1
// centres. At most 79 bytes and 10 options are used.
intptr_t ShowChoiceLine(int xCell, int row, const char* text, int defaultOption);
// A framed list of the null-terminated items (at most 10), kept inside the
// screen; returns the index clicked, or -1 for a right click when allowCancel.
int ShowListMenu(int xCell, int row, const char* const* items, int defaultItem, int allowCancel);
// Waits for a click while the cursor blinks; 1 left, 0 right.
int WaitClick();
int WaitClickTwin();
void DrawUiIcon(int xCell, int y, int n);
