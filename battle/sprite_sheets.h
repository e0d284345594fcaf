// Sprite-sheet slots and the battle background of one battle.
#pragma once

#include <cstdint>

#include "platform/sprites.h"

struct PackedDib;

constexpr int SHEET_SLOT_COUNT = 42;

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
