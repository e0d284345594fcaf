// Map drawing and the map's graphics sets: one cell (terrain, chest, unit
// sprite, markers), the whole view, cell positions, the sprite cell of a unit,
// and loading the terrain, unit and walk sheets of a stage.
#pragma once

#include <cstdint>

#include "platform/screen.h"

struct PackedDib;
struct UnitRecord;

// Icons of the map (zoom-1 numbers; the zoom-2 icon is the next one).
constexpr int ICON_CHEST_VISIBLE = 2;
constexpr int ICON_CHEST_OPENED = 4;
constexpr int ICON_SHOP_TERRAIN = 6;
// Markers m, drawn tinted as icon 16 + 2m (DrawIcon32Tinted adds the 16).
constexpr int MARKER_TARGET = 0;
constexpr int MARKER_ALLY = 1;
constexpr int MARKER_SELECTED = 3;
constexpr int MARKER_STAGE_UNIT = 4;
constexpr int MARKER_PARTY = 5;
constexpr int MARKER_KNOCKED_OUT = 6;
constexpr int MARKER_REVIVING = 7;

constexpr uint8_t COLOUR_PARTY_SIDE = 6;
constexpr uint8_t COLOUR_ENEMY_SIDE = 10;
constexpr uint8_t COLOUR_KNOCKED_OUT = 9;

extern const int32_t g_stageMapSet[40];  // by stage index
// 1 where palette entry 14 of the set blinks.
extern const int32_t g_mapSetBlinkColour[12];

extern PackedDib* g_mapCharSheet;     // unit sprites of the episode
extern PackedDib* g_mapTerrainSheet;  // terrain tiles of the map set
extern PackedDib* g_walkSheet;        // walking poses of one class, while a walk runs

// Class order of the unit sheets, each ended by -1.
extern const int32_t g_spriteClassListEp1[];
extern const int32_t g_spriteClassListEp2[];  // also outside a campaign (episode 0)
extern const int32_t g_spriteClassListEp3[];
extern const int32_t* g_spriteClassList;
extern int32_t g_spriteClassCount;

extern Palette16 g_mapPaletteCopy;  // the set's colours, entry 14 = entry 8
extern int32_t g_skipMapPaletteFade;
extern const Palette16 g_stage33Palette;
extern const Palette16 g_stageTintPalette;

// The class list of an episode (1, 2, 3; anything else the episode-2 list).
const int32_t* GetSpriteClassList(int episode);
// The sprite cell of the unit in g_mapCharSheet: its class's place in the
// episode's list (the list length when missing), plus the length for a
// party-side unit that has acted or has no hit points. With the stat boost
// debug flag, units of slotId below 12 get their boosted stats here.
int GetUnitSpriteIndex(UnitRecord* unit);
// Text column and pixel line of view cell (vx, vy); 1 when the column is
// 0..79 and the line 0..383.
int ConvertCellToScreen(int vx, int vy, int* col, int* py);
// Draws view cell (vx, vy) into the front image, clipped to the image: cells
// in the hidden borders land there, nothing is written outside.
void DrawMapCell(int vx, int vy);
void DrawMapCellTwice(int vx, int vy);
// The same for map cell (mx, my), when it lies on the view.
void DrawMapCellAt(int mx, int my);
void DrawMapCellAtTwice(int mx, int my);
// Draws every view cell, presents them and keeps the result as the clean
// background.
void RedrawMap();
// Sheets, terrain table and palette of map set 0..11 for the current
// episode and stage.
void LoadMapGraphics(int mapSet);
void FreeMapGraphics();
// "walkNN" of the class (or story sheet number); the caller frees it. Null
// after "Memory Error".
PackedDib* LoadWalkSprites(int classId);
// Copies walk frame `frame` of g_walkSheet over the class's sprite cell
// (zoom 1 only); every unit of the class shows it until the next load.
void SetClassPoseFrame(int classId, int frame);
