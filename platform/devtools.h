// Developer aids that no path of the game reaches: the debug overlay, the
// viewer for large map pictures with its sprite timing test, the keyboard
// title menu with its three dialogs, and the mask
// builder. The overlay runs in the game under the developer switch; the rest
// belongs to the separate developer tools program.
#pragma once

#include <cstdint>

#include "host/host.h"

using host::HWND;

// The developer switch: the warp and clear commands and the debug overlay.
extern int32_t g_debugMode;

// ---- Debug overlay -----------------------------------------------------------

constexpr int MODULE_NAME_COUNT = 6;
extern const char* const g_moduleNames[MODULE_NAME_COUNT];  // "Menu", "Game1".."Game5"

// The debug print hook: the game draws nothing with it, so it writes to
// standard error.
void DebugPrint(const char* text);
// Two lines through the print hook: the module of the current episode and
// the version, then the largest resident size seen and the current one (KB).
void DrawDebugOverlay();

// ---- Map viewer and sprite timing test ---------------------------------------

// Key codes reach the tools with this bit set; 0 means no key.
constexpr int DEV_KEY = 0x100;
constexpr int MAP_VIEWER_STEP = 16;        // pixels per arrow key
constexpr int MAP_VIEWER_FIRST_LINE = 16;  // image lines 16..415 show the picture
constexpr int MAP_VIEWER_WIDTH = 640;
constexpr int MAP_VIEWER_HEIGHT = 400;
constexpr int TIMING_TEST_FRAMES = 128;

extern int32_t g_mapViewerX;       // scroll offset into the picture
extern int32_t g_mapViewerY;
extern int32_t g_timingTestFrame;  // frames drawn so far; -1 while no test runs
extern int32_t g_timingTestMaxMs;  // the longest frame so far

// Reads "map24.bmp" from the bmp folder and shows it from its top-left
// corner; 0 (after "Memory Error") when it cannot be read.
int OpenMapViewer(HWND window);
// The picture's colours and the 640 x 400 window at the scroll offsets into
// lines 16 to 415 of the front and back images; outside the picture is 0.
void ShowMapViewport(HWND window);
// 0 opens the viewer, or draws the next frame while the timing test runs;
// with DEV_KEY: the arrow keys scroll, Enter or "Z" starts the timing test.
void MapViewerKey(HWND window, int key);
// Frees the viewer's picture and the test sheet.
void CloseMapViewer();

// ---- Old title menu ----------------------------------------------------------

constexpr int OLD_MENU_ITEMS = 5;
constexpr int OLD_MENU_BOX_WIDTH = 170;
constexpr int OLD_MENU_BOX_HEIGHT = 22;
constexpr int OLD_MENU_BOX_X = 235;
extern const int32_t g_oldMenuLines[OLD_MENU_ITEMS];  // top line of each item's box
extern int32_t g_oldMenuSelection;

// 0 shows the menu; with DEV_KEY: down and up move the selection, Enter or
// "Z" runs the item: 0 the game (g_gameMode 2), 1 the map viewer
// (g_gameMode 4), 2 the configuration dialog, 3 the volume dialog, 4 quits.
void RunOldTitleMenu(HWND window, int key);
// The back image over the front, colour 5 made 16 in the selected item's box.
void DrawOldMenuHighlight(HWND window);
void MoveOldMenuSelection(int delta);

// ---- Dialogs: framed windows and choice lines ---------------------------------

// Bit 0: music off; bit 1: sound off.
extern int32_t g_audioOffFlags;
constexpr int32_t AUDIO_MUSIC_OFF = 0x1;
constexpr int32_t AUDIO_SOUND_OFF = 0x2;

// Full screen on or off; OK stores it into g_fullScreen. IDOK or IDCANCEL.
int ConfigDialogProc(HWND window);
// Music and sound on or off (g_audioOffFlags); OK and Cancel post
// WM_APP_DIALOG_DONE. IDOK or IDCANCEL.
int VolumeDialogProc(HWND window);
// The program and its version; closing posts WM_APP_DIALOG_DONE. IDOK.
int InfoDialogProc(HWND window);

// ---- Mask builder --------------------------------------------------------------

constexpr int MASK_WIDTH = 640;
constexpr int MASK_HEIGHT = 400;
constexpr uint8_t MASK_COLOUR_B = 236;  // pictures whose name starts with "b"
constexpr uint8_t MASK_COLOUR = 238;    // all others

// MASK_WIDTH x MASK_HEIGHT bytes, top line first, from the last picture read
// (g_dibBlock, named by g_dibPath): 1 where the pixel has the mask colour, 0
// elsewhere and outside the picture; all 0 without a picture.
void BuildMaskFromDib(uint8_t* mask);
