// Placeholder until the sprite sheets and battle backgrounds are built: the
// slots exist, nothing is ever loaded into them.
#include "battle/sprite_sheets.h"

#include <cstdlib>

PackedDib* g_sheetImage[SHEET_SLOT_COUNT];
SpzFile g_sheetSpz[SHEET_SLOT_COUNT];
uint16_t g_sheetImageLoaded[SHEET_SLOT_COUNT];
uint16_t g_sheetSpzLoaded[SHEET_SLOT_COUNT];
PackedDib* g_battleBgTiles = nullptr;

void ClearSheetSlots() {
    for (int i = 0; i < SHEET_SLOT_COUNT; ++i) {
        g_sheetImage[i] = nullptr;
        g_sheetSpz[i] = SpzFile{};
        g_sheetImageLoaded[i] = 0;
        g_sheetSpzLoaded[i] = 0;
    }
}

void FreeSheetSlots() {
    for (int i = 0; i < SHEET_SLOT_COUNT; ++i) {
        if (g_sheetImage[i]) std::free(g_sheetImage[i]);
        if (g_sheetSpz[i].block) FreeSpzFile(&g_sheetSpz[i]);
    }
    ClearSheetSlots();
}
