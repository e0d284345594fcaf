// Map drawing and the map's graphics sets.
#include "campaign/map_draw.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "campaign/campaign.h"
#include "campaign/map_view.h"
#include "campaign/turn_loop.h"
#include "campaign/units.h"
#include "campaign/weapon_screens.h"
#include "platform/blit.h"
#include "platform/files.h"
#include "platform/frame.h"
#include "platform/menus.h"
#include "platform/shell.h"
#include "platform/sprites.h"

const int32_t g_stageMapSet[40] = {
    7, 6, 5, 1, 5, 6, 0, 1, 0, 0,  //
    3, 3, 8, 0, 1, 0, 2, 3, 0, 3,  //
    4, 2, 3, 0, 2, 0, 4, 4, 4, 8,  //
    0, 9, 9, 9, 9, 9, 9, 9, 9, 10,
};
const int32_t g_mapSetBlinkColour[12] = {1, 1, 0, 1, 0, 1, 1, 1, 1, 1, 0, 0};

PackedDib* g_mapCharSheet = nullptr;
PackedDib* g_mapTerrainSheet = nullptr;
PackedDib* g_walkSheet = nullptr;

const int32_t g_spriteClassListEp1[] = {0,  12, 2,  10, 4,  6,  8,  9,  21, 26, 23, 22,
                                        45, 46, 47, 11, 28, 33, 20, 25, 44, 39, 43, -1};
const int32_t g_spriteClassListEp2[] = {0,  1,  4,  5,  6,  7,  12, 10, 2,  3,  14, 13, 15, 16, 11, 9,  29, 20,
                                        28, 21, 30, 27, 22, 26, 32, 31, 33, 36, 37, 38, 39, 43, 45, 46, 47, -1};
const int32_t g_spriteClassListEp3[] = {0,  1,  2,  3,  4,  5,  6,  7,  9,  10, 11, 12, 13, 14, 15, 16, 35, 19, 27, 29,
                                        36, 28, 20, 39, 34, 23, 17, 18, 24, 30, 48, 43, 49, 38, 42, 50, 51, 52, -1};
const int32_t* g_spriteClassList = g_spriteClassListEp2;
int32_t g_spriteClassCount = 0;

Palette16 g_mapPaletteCopy = {};
int32_t g_skipMapPaletteFade = 0;

// Blue, green, red. A cold night light over the tower: the sample colours
// pushed to blue, the enemy red kept clear of the party green.
const Palette16 g_stage33Palette = {{
    {0, 0, 0}, {6, 4, 2}, {5, 7, 1}, {9, 7, 1}, {5, 2, 5}, {9, 2, 4}, {6, 11, 2}, {12, 9, 6},
    {15, 8, 2}, {13, 6, 6}, {5, 3, 12}, {10, 3, 0}, {15, 11, 6}, {5, 8, 6}, {5, 12, 8}, {15, 12, 8},
}};
// Dusk: the sample colours dimmed towards orange and purple.
const Palette16 g_stageTintPalette = {{
    {0, 0, 0}, {3, 2, 5}, {2, 5, 4}, {5, 5, 4}, {2, 1, 10}, {5, 1, 9}, {3, 8, 5}, {6, 7, 11},
    {8, 5, 6}, {8, 4, 11}, {2, 2, 15}, {6, 2, 3}, {8, 8, 12}, {2, 6, 13}, {2, 9, 15}, {8, 9, 15},
}};

namespace {

constexpr int UNIT_KIND_DORMANT = 16;  // invisible until it wakes
constexpr int UNIT_KIND_INERT = 19;    // story actors: no markers
constexpr int FAR_ZOOM = 2;
constexpr int ICON_SIZE = 32;  // icons are 32 x 32 at both zooms
constexpr int VIEW_LINES = 384;
constexpr int TEXT_COLUMNS = 80;
constexpr int CELL_SIZE_NEAR = 32;
constexpr int SHEET_STRIDE = 640;

// The blink colour the map sets start from: blue 15, green 11, red 8.
constexpr uint8_t BLINK_START[3] = {15, 11, 8};

bool IsBigClass(int classId) { return classId == 35 || classId == 38 || classId == 42; }

int ZoomStep() { return g_mapZoom == FAR_ZOOM ? 1 : 0; }

void SelectSpriteClassList() {
    g_spriteClassList = GetSpriteClassList(g_episode);
    int count = 0;
    while (g_spriteClassList[count] >= 0) ++count;
    g_spriteClassCount = count;
}

// Icons from a sheet that may be missing (after "Memory Error") or short.
bool IconInSheet(int n) {
    return g_iconSheet && n >= 0 && ICON_SIZE * (n % 16) + ICON_SIZE <= g_iconSheet->Width() &&
           ICON_SIZE * (n / 16) + ICON_SIZE <= g_iconSheet->Height();
}

void DrawCellIcon(int col, int y, int n) {
    if (IconInSheet(n)) DrawUiIcon(col, y, n);
}

void DrawCellMarker(int col, int y, uint8_t colour, int marker) {
    const int n = 2 * marker + ZoomStep();
    if (IconInSheet(n + 16)) DrawIcon32Tinted(col, y, colour, n);
}

// The map and grid bytes of a map cell; cells outside the buffers are empty.
uint8_t MapByte(int mx, int my) {
    return mx >= 0 && my >= 0 && mx < MAP_STRIDE && my < MAP_STRIDE ? MapCellAt(mx, my) : 0;
}
uint8_t GridByte(int mx, int my) {
    return mx >= 0 && my >= 0 && mx < MAP_STRIDE && my < MAP_STRIDE ? GridCellAt(mx, my) : 0;
}

void DrawChest(int mx, int my, int col, int y) {
    for (const ChestRecord& chest : g_chestTable) {
        if (chest.x != mx || chest.y != my) continue;
        if (chest.state == 2 || chest.state == 3) {
            DrawCellIcon(col, y, (chest.state == 2 ? ICON_CHEST_VISIBLE : ICON_CHEST_OPENED) + ZoomStep());
            return;
        }
    }
}

void DrawUnit(UnitRecord* unit, uint8_t grid, uint8_t cell, int col, int y) {
    const UnitStats& stats = unit->stats;
    if (stats.kind == UNIT_KIND_DORMANT) return;
    const bool big = IsBigClass(stats.classId);
    if (!big) DrawMapCharCell(col, y, GetUnitSpriteIndex(unit));
    if (stats.kind == UNIT_KIND_INERT) return;

    uint8_t colour = stats.kind <= 0 ? COLOUR_PARTY_SIDE : COLOUR_ENEMY_SIDE;
    const uint8_t sideColour = colour;
    int marker = -1;
    if (!big && g_optSideMarkers == 1) {
        if (GetTileTerrain(cell) == TERRAIN_SHOP) DrawCellIcon(col, y, ICON_SHOP_TERRAIN + ZoomStep());
        if (unit->slotId >= 1 && unit->slotId <= PARTY_SLOT_COUNT) {
            // A reviving unit has no hit points either; reviving shows first.
            if (unit->stamina < 0) {
                marker = MARKER_REVIVING;
                colour = COLOUR_PARTY_SIDE;
            } else if (stats.hp == 0) {
                marker = MARKER_KNOCKED_OUT;
                colour = COLOUR_KNOCKED_OUT;
            } else {
                marker = MARKER_PARTY;
            }
        } else {
            marker = MARKER_STAGE_UNIT;
        }
    }
    const uint8_t marks = grid & (GRID_ALLY_MARK | GRID_TARGET_MARK);
    if (marks == (GRID_ALLY_MARK | GRID_TARGET_MARK)) {
        marker = MARKER_SELECTED;
    } else if (marks == GRID_ALLY_MARK) {
        marker = MARKER_ALLY;
        colour = sideColour;
    } else if (marks == GRID_TARGET_MARK) {
        marker = MARKER_TARGET;
        if (g_exchangePicking) colour = COLOUR_KNOCKED_OUT;
    }
    if (marker >= 0) DrawCellMarker(col, y, colour, marker);
}

// All layers of map cell (mx, my) with the cell's top-left corner at text
// column col, line y; the caller makes sure 32 x 32 pixels fit there.
void DrawCellLayers(int mx, int my, int col, int y) {
    const uint8_t cell = MapByte(mx, my);
    const uint8_t grid = GridByte(mx, my);
    DrawMapTerrainTile(col, y, cell);
    DrawChest(mx, my, col, y);
    const int slot = (grid & GRID_SLOT_MASK) - 1;
    if (slot >= 0 && slot < UNIT_SLOT_COUNT) DrawUnit(&g_unitTable[slot], grid, cell, col, y);
}

// A cell that reaches past the image's edges (the hidden border columns and
// the staging rows) is drawn on a spare 32 x 32 square inside the image,
// over a copy of what lies under the cell, and only its part inside the
// image is moved to the cell's place; the spare square is put back.
void DrawCellLayersClipped(int mx, int my, int x, int y) {
    const int x0 = std::max(x, 0), x1 = std::min(x + ICON_SIZE, SCREEN_WIDTH);
    const int y0 = std::max(y, 0), y1 = std::min(y + ICON_SIZE, SCREEN_HEIGHT);
    if (x0 >= x1 || y0 >= y1) return;
    const int sx = std::clamp(x, 0, SCREEN_WIDTH - ICON_SIZE);  // multiples of 8, as x
    const int sy = std::clamp(y, 0, SCREEN_HEIGHT - ICON_SIZE);
    uint8_t spare[ICON_SIZE][ICON_SIZE];
    for (int r = 0; r < ICON_SIZE; ++r) std::memcpy(spare[r], ScreenPixel(g_frontScreen, sx, sy + r), ICON_SIZE);
    const int w = x1 - x0;
    for (int py = y0; py < y1; ++py)
        std::memcpy(ScreenPixel(g_frontScreen, sx + x0 - x, sy + py - y), ScreenPixel(g_frontScreen, x0, py), w);

    DrawCellLayers(mx, my, sx / 8, sy);

    uint8_t drawn[ICON_SIZE][ICON_SIZE];
    for (int py = y0; py < y1; ++py)
        std::memcpy(drawn[py - y0], ScreenPixel(g_frontScreen, sx + x0 - x, sy + py - y), w);
    for (int r = 0; r < ICON_SIZE; ++r) std::memcpy(ScreenPixel(g_frontScreen, sx, sy + r), spare[r], ICON_SIZE);
    for (int py = y0; py < y1; ++py) std::memcpy(ScreenPixel(g_frontScreen, x0, py), drawn[py - y0], w);
}

void FormatSheetName(char* name, const char* pattern, int at, char c) {
    std::strcpy(name, pattern);
    name[0] = GetDataDriveLetter();
    name[at] = c;
}

void CopyColoursToFront(const PackedDib* sheet, uint32_t count) {
    count = std::min(count, std::min<uint32_t>(sheet->ColourCount(), 256));
    std::memcpy(ScreenColours(g_frontScreen), sheet->Colours(), 4 * count);
}

void InstallStagePalette() {
    if (g_stageIndex == 5 || g_stageIndex == 13) {
        SetScenePalette(&g_scenePalette, &g_stageTintPalette);
    } else if (g_stageIndex == 33) {
        SetScenePalette(&g_stage33Palette, nullptr);
    } else if (g_stageIndex == 39) {
        SetScenePalette(&g_scenePalette, &g_stageTintPalette);
        g_blinkColourOn = 0;
    } else {
        SetScenePalette(&g_scenePalette, nullptr);
    }
}

// Start of the 32 x 32 square at (column, line) of a sheet whose rows lie
// `stride` bytes apart, or null when the square is not all inside the sheet.
uint8_t* SheetSquare(PackedDib* sheet, int stride, int column, int line) {
    const int64_t w = sheet->Width(), h = sheet->Height();
    if (column < 0 || line < 0 || column + CELL_SIZE_NEAR > stride || line + CELL_SIZE_NEAR > h) return nullptr;
    // The square's top line lies highest in the bottom-up block.
    if ((h - 1 - line) * stride + column + CELL_SIZE_NEAR > w * h) return nullptr;
    return sheet->Pixels() + (h - 1 - line) * stride + column;
}

}  // namespace

const int32_t* GetSpriteClassList(int episode) {
    if (episode == 1) return g_spriteClassListEp1;
    if (episode == 3) return g_spriteClassListEp3;
    return g_spriteClassListEp2;
}

int GetUnitSpriteIndex(UnitRecord* unit) {
    SelectSpriteClassList();
    int index = 0;
    while (index < g_spriteClassCount && g_spriteClassList[index] != unit->stats.classId) ++index;
    if ((g_debugFlags & DEBUG_FLAG_STAT_BOOST) && unit->slotId < 12) {
        unit->stats.maxHp = unit->stats.hp = 150;
        unit->stats.attack = unit->stats.defence = 200;
    }
    if (unit->stats.kind <= 0 && (unit->moved != 0 || unit->stats.hp == 0)) index += g_spriteClassCount;
    return index;
}

int ConvertCellToScreen(int vx, int vy, int* col, int* py) {
    *col = vx * g_cellColumns + 2;
    *py = vy * g_cellHeight;
    return *col >= 0 && *col < TEXT_COLUMNS && *py >= 0 && *py < VIEW_LINES ? 1 : 0;
}

void DrawMapCell(int vx, int vy) {
    int col;
    int py;
    ConvertCellToScreen(vx, vy, &col, &py);
    const int mx = g_viewX + vx;
    const int my = g_viewY + vy;
    // The drawing primitives take a line above the image from the bottom.
    const int y = py < 0 ? py + SCREEN_HEIGHT : py;
    const int x = 8 * col;
    if (x >= 0 && y >= 0 && x + ICON_SIZE <= SCREEN_WIDTH && y + ICON_SIZE <= SCREEN_HEIGHT) {
        DrawCellLayers(mx, my, col, y);
    } else {
        DrawCellLayersClipped(mx, my, x, y);
    }
}

void DrawMapCellTwice(int vx, int vy) {
    int col;
    int py;
    if (!ConvertCellToScreen(vx, vy, &col, &py)) return;
    DrawMapCell(vx, vy);
    DrawMapCell(vx, vy);
}

void DrawMapCellAt(int mx, int my) {
    int col;
    int py;
    if (ConvertCellToScreen(mx - g_viewX, my - g_viewY, &col, &py)) DrawMapCell(mx - g_viewX, my - g_viewY);
}

void DrawMapCellAtTwice(int mx, int my) { DrawMapCellTwice(mx - g_viewX, my - g_viewY); }

void RedrawMap() {
    ClearScreens();
    for (int vy = 0; vy < g_viewRows; ++vy)
        for (int vx = 0; vx < g_viewCols; ++vx) DrawMapCell(vx, vy);
    ShowFrameAndWait(0);
    std::memcpy(g_backScreen, g_frontScreen, SCREEN_IMAGE_SIZE);
}

void LoadMapGraphics(int mapSet) {
    if (mapSet < 0 || mapSet >= MAP_SET_COUNT) return;
    g_tileTerrainTable = g_mapSetTerrainTables[mapSet];
    g_blinkColourOn = g_mapSetBlinkColour[mapSet];
    // A sheet still held is replaced, not leaked.
    std::free(g_mapCharSheet);
    std::free(g_mapTerrainSheet);
    g_mapCharSheet = g_mapTerrainSheet = nullptr;

    char name[16];
    const char episodeDigit = g_episode == 1 ? '0' : g_episode == 2 ? '1' : '2';
    FormatSheetName(name, "?:mapchar?.gem", 9, episodeDigit);
    PackedDib* units = LoadPicture(name);
    SelectSpriteClassList();
    if (units) CopyColoursToFront(units, 256);
    g_mapCharSheet = units;

    FormatSheetName(name, "?:map_?.gem", 6, static_cast<char>('a' + mapSet));
    PackedDib* terrain = LoadPicture(name);
    if (terrain) {
        CopyColoursToFront(terrain, 16);
        ExtractPalette16(terrain, &g_scenePalette);
        g_mapPaletteCopy = g_scenePalette;
        std::memcpy(g_mapPaletteCopy.bgr[14], g_mapPaletteCopy.bgr[8], 3);
    }
    g_mapTerrainSheet = terrain;

    if (g_skipMapPaletteFade) {
        g_skipMapPaletteFade = 0;
        return;
    }
    if (g_blinkColourOn) std::memcpy(g_scenePalette.bgr[PAL_BLINK_ENTRY], BLINK_START, 3);
    ClearScreens();
    InstallStagePalette();
    SetPalette16(&g_scenePalette);
}

void FreeMapGraphics() {
    if (!g_mapTerrainSheet) return;
    std::free(g_mapCharSheet);
    std::free(g_mapTerrainSheet);
    g_mapCharSheet = g_mapTerrainSheet = nullptr;
}

PackedDib* LoadWalkSprites(int classId) {
    char name[16];
    std::strcpy(name, "a:walk??.gem");
    const unsigned number = static_cast<unsigned>(classId) % 100;  // always two digits
    name[6] = static_cast<char>('0' + number / 10);
    name[7] = static_cast<char>('0' + number % 10);
    return LoadPicture(name);
}

void SetClassPoseFrame(int classId, int frame) {
    if (g_mapZoom == FAR_ZOOM) return;
    g_forceRepaint = 1;
    if (!g_walkSheet || !g_mapCharSheet || frame < 0) return;
    UnitRecord pose{};
    pose.stats.classId = static_cast<int16_t>(classId);
    pose.stats.hp = 1;
    const int n = GetUnitSpriteIndex(&pose);
    const uint8_t* src = SheetSquare(g_walkSheet, g_walkSheet->Width(), CELL_SIZE_NEAR * (frame / 3),
                                     CELL_SIZE_NEAR * (frame % 3));
    uint8_t* dst = SheetSquare(g_mapCharSheet, SHEET_STRIDE, CELL_SIZE_NEAR * (n % 20), CELL_SIZE_NEAR * (n / 20));
    if (!src || !dst) return;
    // Rows run upwards in memory: the next line down is one stride lower.
    for (int r = 0; r < CELL_SIZE_NEAR; ++r)
        std::memcpy(dst - static_cast<ptrdiff_t>(r) * SHEET_STRIDE,
                    src - static_cast<ptrdiff_t>(r) * g_walkSheet->Width(), CELL_SIZE_NEAR);
}
