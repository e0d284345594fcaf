// Sprite-sheet slots and the battle background of one battle.
//
// Sprite nn variant v is the picture "a:CHAR_nnL.gem" and the frame table
// "a:CHAR_nnL.SPZ" with L = 'A' + v; from sprite 70 on the letter is left
// out. Background n is the tile picture "a:BMAP_L.gem" (16 x 16 tiles, 40 a
// row) and the cell map "a:BMAP_L.MPZ" with L = 'A' + n.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/sprites.h"

struct PackedDib;

constexpr int SHEET_SLOT_COUNT = 42;
constexpr int FIRST_UNLETTERED_SPRITE = 70;

// The cell map file: a header, then 15 rows of 80 signed 16-bit tile numbers,
// little-endian; a negative number leaves its cell undrawn.
constexpr int BATTLE_BG_ROWS = 15;
constexpr int BATTLE_BG_COLUMNS = 80;
constexpr int BATTLE_BG_VISIBLE_COLUMNS = 40;
constexpr int BATTLE_BG_MAP_HEADER_SIZE = 36;
constexpr int BATTLE_BG_CELL_BYTES = BATTLE_BG_ROWS * BATTLE_BG_COLUMNS * 2;
constexpr int BATTLE_BG_MAP_MIN_SIZE = BATTLE_BG_MAP_HEADER_SIZE + BATTLE_BG_CELL_BYTES;
constexpr int BATTLE_BG_TOP = 32;  // the battle area under the header band

// Per slot the picture and frame table, and whether each must be freed.
extern PackedDib* g_sheetImage[SHEET_SLOT_COUNT];
extern SpzFile g_sheetSpz[SHEET_SLOT_COUNT];
extern uint16_t g_sheetImageLoaded[SHEET_SLOT_COUNT];
extern uint16_t g_sheetSpzLoaded[SHEET_SLOT_COUNT];
// The background's tile picture.
extern PackedDib* g_battleBgTiles;

// Empties every slot without freeing (the battle entries' reset).
void ClearSheetSlots();
// Frees every loaded slot's picture and frame table and empties it.
void FreeSheetSlots();

// The file names of a sprite and a background ("a:CHAR_05B.gem", ...);
// `ext` is "gem", "SPZ" or "MPZ".
void FormatSpriteFileName(char* out, size_t size, int number, int variant, const char* ext);
void FormatBattleBgFileName(char* out, size_t size, int n, const char* ext);

// Loads sprite `number` variant `variant` into slot g_nextActorSlot, gives
// the slot to the actor's sheet and advances g_nextActorSlot, also after a
// failure ("Memory Error" per missing file).
void LoadBattleSpriteSheet(int16_t actor, int16_t number, int16_t variant);
void LoadBattleBackground(int16_t n);
void LoadBattleBgTiles(int16_t n);
// Copies the map's cells into g_battleBgCells; a missing file keeps the
// previous cells, a map too short to hold them leaves the background undrawn.
void LoadBattleBgMap(int16_t n);
// The visible background at the camera: row by row, or column by column.
void DrawBattleBgRows();
void DrawBattleBgRowsByScreenColumn();
// With drawNow 1 draws the visible background at once.
void ResetBattleBgDirty(int16_t drawNow);
