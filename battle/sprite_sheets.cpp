// Sprite-sheet slots and the battle background of one battle.
#include "battle/sprite_sheets.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "battle/actors.h"
#include "battle/stage_setup.h"
#include "platform/files.h"
#include "platform/screen.h"

// The four arrays share the slot index. Image and SPZ data have separate loaded flags because
// either load can fail alone.
PackedDib* g_sheetImage[SHEET_SLOT_COUNT];
SpzFile g_sheetSpz[SHEET_SLOT_COUNT];
uint16_t g_sheetImageLoaded[SHEET_SLOT_COUNT];
uint16_t g_sheetSpzLoaded[SHEET_SLOT_COUNT];
PackedDib* g_battleBgTiles = nullptr;

namespace {

// Forgets the slot's contents without freeing them, so it suits slots that own nothing or were
// just released by FreeSlot.
void EmptySlot(int slot) {
    g_sheetImage[slot] = nullptr;
    g_sheetSpz[slot] = SpzFile{};
    g_sheetImageLoaded[slot] = 0;
    g_sheetSpzLoaded[slot] = 0;
}

void FreeSlot(int slot) {
    std::free(g_sheetImage[slot]);
    FreeSpzFile(&g_sheetSpz[slot]);
    EmptySlot(slot);
}

// Tile number of background cell (row, column), little-endian.
int16_t BgCell(int row, int column) {
    // Two bytes per cell, row after row, with no range check here; DrawBgCell rejects bad columns
    // first. Bytes 0x34 0x01 read as 308, and 0xFF 0xFF as -1.
    const uint8_t* p = g_battleBgCells + 2 * (row * BATTLE_BG_COLUMNS + column);
    return static_cast<int16_t>(p[0] | (p[1] << 8));
}

// DrawTile16 puts text column c at pixel 8 c + 16.
int BgCellPixelX(int screenColumn) { return 8 * (2 * screenColumn) + 16; }

// One tile of the visible background; stage columns off the map draw nothing.
void DrawBgCell(int row, int screenColumn) {
    // A tile spans two text columns, so the camera target is halved: at 10, screen column 0 shows
    // stage column 5.
    const int column = g_battleCameraTarget / 2 + screenColumn;
    if (column < 0 || column >= BATTLE_BG_COLUMNS) return;
    // The last column would start at pixel 640, past the image's right edge.
    if (BgCellPixelX(screenColumn) >= SCREEN_WIDTH) return;
    DrawTile16(2 * screenColumn, BATTLE_BG_TOP + 16 * row, g_battleBgTiles, BgCell(row, column));
}

bool BgReady() { return g_battleBgTiles && g_battleBgCells; }

}  // namespace

// Releases nothing: calling it while slots hold sheets would lose their memory. FreeSheetSlots is
// the counterpart for loaded slots.
void ClearSheetSlots() {
    for (int i = 0; i < SHEET_SLOT_COUNT; ++i) EmptySlot(i);
}

void FreeSheetSlots() {
    for (int i = 0; i < SHEET_SLOT_COUNT; ++i) FreeSlot(i);
}

void FormatSpriteFileName(char* out, size_t size, int number, int variant, const char* ext) {
    // Below the limit, number 3 with variant 1 gives CHAR_03B; from the limit on, the variant is
    // ignored.
    if (number < FIRST_UNLETTERED_SPRITE)
        std::snprintf(out, size, "a:CHAR_%02d%c.%s", number, 'A' + variant, ext);
    else
        std::snprintf(out, size, "a:CHAR_%02d.%s", number, ext);
}

void FormatBattleBgFileName(char* out, size_t size, int n, const char* ext) {
    std::snprintf(out, size, "a:BMAP_%c.%s", 'A' + n, ext);
}

void LoadBattleSpriteSheet(int16_t actor, int16_t number, int16_t variant) {
    const int16_t slot = g_nextActorSlot;
    // Outside the range nothing is loaded, though the actor still receives the slot number and the
    // counter still advances.
    if (slot >= 0 && slot < SHEET_SLOT_COUNT) {
        // A slot handed out again still holding a sheet gives it up first.
        FreeSlot(slot);
        char name[32];
        FormatSpriteFileName(name, sizeof name, number, variant, "gem");
        g_sheetImage[slot] = static_cast<PackedDib*>(LoadDataFile(name));
        // A failed load reports the error and carries on; the flag stays 0 because FreeSlot
        // cleared it.
        if (g_sheetImage[slot])
            g_sheetImageLoaded[slot] = 1;
        else
            ShowMemoryError();
        FormatSpriteFileName(name, sizeof name, number, variant, "SPZ");
        g_sheetSpz[slot] = LoadSpzFile(name);
        if (g_sheetSpz[slot].block)
            g_sheetSpzLoaded[slot] = 1;
        else
            ShowMemoryError();
    }
    g_battleActors[actor].sheet = slot;
    ++g_nextActorSlot;
}

void LoadBattleBackground(int16_t n) {
    // Tiles and map must both be in place before drawing, which BgReady checks.
    LoadBattleBgTiles(n);
    LoadBattleBgMap(n);
    DrawBattleBgRowsByScreenColumn();
}

void LoadBattleBgTiles(int16_t n) {
    char name[32];
    FormatBattleBgFileName(name, sizeof name, n, "gem");
    std::free(g_battleBgTiles);
    g_battleBgTiles = static_cast<PackedDib*>(LoadDataFile(name));
    if (!g_battleBgTiles) ShowMemoryError();
}

void LoadBattleBgMap(int16_t n) {
    char name[32];
    FormatBattleBgFileName(name, sizeof name, n, "MPZ");
    uint8_t* file = static_cast<uint8_t*>(LoadDataFile(name));
    if (!file) {
        ShowMemoryError();
        return;
    }
    // The cell buffer is filled here but not allocated, so it has to exist beforehand; without it
    // the file is simply freed again.
    if (g_battleBgCells) {
        // g_lastFileSize is read as the size of the map just loaded, so no other file load may
        // come between.
        if (g_lastFileSize >= BATTLE_BG_MAP_MIN_SIZE)
            std::memcpy(g_battleBgCells, file + BATTLE_BG_MAP_HEADER_SIZE, BATTLE_BG_CELL_BYTES);
        else
            std::memset(g_battleBgCells, 0xFF, BATTLE_BG_CELL_BYTES);  // every cell -1: undrawn
    }
    std::free(file);
}

void DrawBattleBgRows() {
    if (!BgReady()) return;
    for (int r = 0; r < BATTLE_BG_ROWS; ++r)
        for (int s = 0; s < BATTLE_BG_VISIBLE_COLUMNS; ++s) DrawBgCell(r, s);
}

// Draws the same cells as DrawBattleBgRows, but finishes each screen column from top to bottom
// before moving right.
void DrawBattleBgRowsByScreenColumn() {
    if (!BgReady()) return;
    for (int s = 0; s < BATTLE_BG_VISIBLE_COLUMNS; ++s)
        for (int r = 0; r < BATTLE_BG_ROWS; ++r) DrawBgCell(r, s);
}

void ResetBattleBgDirty(int16_t drawNow) {
    // Only the value 1 redraws; any other argument does nothing.
    if (drawNow == 1) DrawBattleBgRowsByScreenColumn();
}
