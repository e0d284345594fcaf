// Cell sprites and map tiles.
#include "platform/sprites.h"

#include <algorithm>
#include <cstdlib>

#include "battle/actors.h"
#include "campaign/campaign.h"
#include "campaign/map_draw.h"
#include "campaign/map_view.h"
#include "platform/blit.h"
#include "platform/files.h"
#include "platform/screen.h"
#include "platform/shell.h"

int32_t g_silhouetteColour = 0;

namespace {

constexpr int SHEET_STRIDE = 640;  // sprite, unit, terrain and tile sheets
constexpr int SMALL = 16;  // sprite cells, far-zoom cells, background tiles
constexpr int LARGE = 32;  // near-zoom cells, walk frames
constexpr int SHEET_CELLS_PER_ROW = 40;
constexpr int NEAR_CELLS_PER_ROW = 20;

// The battle area a sprite cell must start in, whole.
constexpr int SPRITE_X_LIMIT = 632;
constexpr int SPRITE_TOP_FIRST = 32;
constexpr int SPRITE_TOP_LAST = 271;

constexpr int FAR_UNIT_LINE = 128;     // far-zoom unit cells start here
constexpr int FAR_TERRAIN_LINE = 192;  // far-zoom terrain tiles start here
constexpr int FAR_ZOOM = 2;

enum class Copy { Opaque, Keyed, Dimmed };

// Whether `lines` lines of `width` pixels from sheet (column, line), rows
// `stride` bytes apart, lie inside the sheet's pixels. A line at or past the
// sheet's height would lie before the pixel block.
bool SheetHolds(const PackedDib* sheet, int stride, int column, int line, int width, int lines) {
    const int64_t w = sheet->Width(), h = sheet->Height();
    if (w <= 0 || h <= 0 || column < 0 || line < 0 || lines <= 0) return false;
    if (line + lines > h) return false;
    // The top line lies highest in the bottom-up block.
    return (h - 1 - line) * stride + column + width <= w * h;
}

const uint8_t* SheetRow(const PackedDib* sheet, int stride, int column, int line) {
    return sheet->Pixels() + static_cast<int64_t>(sheet->Height() - 1 - line) * stride + column;
}

// Copies `lines` lines of a width x cellLines block of the sheet to the front
// image at (x, y), the whole block checked against the sheet first. Lines
// above or below the image are not drawn; a line running past the right edge
// goes on at the start of the line above, as in memory, but never past the
// pixel block.
void CopyBlock(const PackedDib* sheet, int stride, int column, int line, int width, int cellLines, int lines,
               int x, int y, Copy mode) {
    if (!SheetHolds(sheet, stride, column, line, width, cellLines)) return;
    const int top = std::max(0, -y), bottom = std::min(lines, SCREEN_HEIGHT - y);
    constexpr int64_t PIXEL_COUNT = static_cast<int64_t>(SCREEN_WIDTH) * SCREEN_HEIGHT;
    for (int i = top; i < bottom; ++i) {
        const uint8_t* src = SheetRow(sheet, stride, column, line + i);
        uint8_t* row = ScreenPixel(g_frontScreen, 0, y + i);
        const int64_t start = static_cast<int64_t>(SCREEN_HEIGHT - 1 - (y + i)) * SCREEN_WIDTH + x;
        const int left = static_cast<int>(std::clamp<int64_t>(-start, 0, width));
        const int right = static_cast<int>(std::clamp<int64_t>(PIXEL_COUNT - start, 0, width));
        uint8_t* dst = row + x;
        for (int j = left; j < right; ++j) {
            const uint8_t p = src[j];
            if (mode == Copy::Keyed && p == TRANSPARENT_COLOUR) continue;
            dst[j] = mode == Copy::Dimmed && (i + j) % 2 == 0 ? 0 : p;
        }
    }
}

// Lines left from y to the bottom of the image, at most `lines`.
int LinesAbove416(int y, int lines) { return std::min(lines, SCREEN_HEIGHT - y); }

// Number of cells of the frame, or -1 when its cell list runs past its bytes.
int FrameCellCount(const SpzFrame& frame) {
    if (!frame.bytes || frame.size < SPZ_FRAME_HEADER_SIZE) return -1;
    const int count = frame.bytes[0];
    return SPZ_FRAME_HEADER_SIZE + SPZ_CELL_SIZE * count <= frame.size ? count : -1;
}

// Reflects a cell position inside a frame of 2 x half cells.
int Reflect(int position, int half) { return 2 * half - 1 - position; }

void DrawSpriteCell(const PackedDib* sheet, const SpzCell& cell, int halfWidth, int halfHeight, int mirror,
                    int x16, int y, int silhouette) {
    int k = ((cell.rowAndHigh & 3) << 8) | cell.cellLow;
    if (k >= sheet->Height() / SMALL * SHEET_CELLS_PER_ROW) k = 0;
    int c = cell.place & 0x3F;
    int r = cell.rowAndHigh >> 2;
    int m = mirror;
    // A cell's own bit mirrors its pixels in place; the whole-sprite bit also
    // moves it, so both together move the cell and leave its pixels as drawn.
    if (cell.place & 0x40) {
        c = Reflect(c, halfWidth);
        m ^= 1;
    }
    if (m & 1) c = Reflect(c, halfWidth);
    if (cell.place & 0x80) {
        r = Reflect(r, halfHeight);
        m ^= 2;
    }
    if (m & 2) r = Reflect(r, halfHeight);

    // Columns wrap modulo 128; the battle area takes whole cells only.
    const int x = ((c - halfWidth + x16) & 127) * SMALL;
    const int top = y + (r - halfHeight) * SMALL;
    if (x >= SPRITE_X_LIMIT || top < SPRITE_TOP_FIRST || top > SPRITE_TOP_LAST) return;

    const int column = SMALL * (k % SHEET_CELLS_PER_ROW);
    const int line = SMALL * (k / SHEET_CELLS_PER_ROW);
    // The copy stops at the sheet's last line.
    const int lines = std::min(SMALL, sheet->Height() - line);
    if (!SheetHolds(sheet, SHEET_STRIDE, column, line, SMALL, lines)) return;
    for (int i = 0; i < SMALL; ++i) {
        const int srcLine = (m & 2) ? SMALL - 1 - i : i;
        if (srcLine >= lines) continue;
        const uint8_t* src = SheetRow(sheet, SHEET_STRIDE, column, line + srcLine);
        uint8_t* dst = ScreenPixel(g_frontScreen, x, top + i);
        for (int j = 0; j < SMALL; ++j) {
            const uint8_t p = src[(m & 1) ? SMALL - 1 - j : j];
            if (p == TRANSPARENT_COLOUR) continue;
            dst[j] = silhouette >= 0 ? static_cast<uint8_t>(silhouette) : p;
        }
    }
}

void DrawSpriteFrame(host::HWND window, const PackedDib* sheet, const SpzFrame& frame, int mirror, int x16, int y,
                     int silhouette) {
    const int count = FrameCellCount(frame);
    if (!sheet || count < 0) return;
    const int halfWidth = frame.bytes[1];
    const int halfHeight = frame.bytes[2];
    for (int i = 0; i < count; ++i) {
        const uint8_t* b = frame.bytes + SPZ_FRAME_HEADER_SIZE + SPZ_CELL_SIZE * i;
        DrawSpriteCell(sheet, SpzCell{b[0], b[1], b[2]}, halfWidth, halfHeight, mirror, x16, y, silhouette);
    }
    host::InvalidateRect(window);
}

// Unit cells that show other cells on stage index 30 once the stage has begun.
int SubstituteStage30Cell(int n) {
    switch (n) {
        case 0:
        case 38: return 35;
        case 13:
        case 51: return 37;
        case 15:
        case 53: return 36;
        default: return n;
    }
}

}  // namespace

SpzFile LoadSpzFile(const char* name) {
    SpzFile spz;
    spz.block = static_cast<uint8_t*>(LoadDataFile(name));
    if (spz.block) spz.size = g_lastFileSize;
    return spz;
}

void FreeSpzFile(SpzFile* spz) {
    std::free(spz->block);
    *spz = SpzFile{};
}

bool GetSpzFrame(const SpzFile& spz, int frame, SpzFrame* out) {
    if (!spz.block || frame < 0) return false;
    const int64_t entry = SPZ_HEADER_SIZE + 2 * static_cast<int64_t>(frame);
    if (entry + 2 > spz.size) return false;
    const int offset = spz.block[entry] | (spz.block[entry + 1] << 8);
    if (offset + SPZ_FRAME_HEADER_SIZE > spz.size) return false;
    *out = SpzFrame{spz.block + offset, spz.size - offset};
    return true;
}

void DrawCellSpriteFrame(int x16, int y, int frame, int flags, const PackedDib* sheet, const SpzFile* spz) {
    SpzFrame f;
    if (!sheet || !spz || !GetSpzFrame(*spz, frame, &f)) return;
    x16 -= g_battleCameraTarget / 2;
    if (flags >= 0x100) {
        g_silhouetteColour = flags / 256;
        DrawCellSpriteSilhouette(g_hwndActive, sheet, f, flags % 4, x16, y);
    } else {
        DrawCellSprite(g_hwndActive, sheet, f, flags, x16, y);
    }
}

void DrawCellSprite(host::HWND window, const PackedDib* sheet, const SpzFrame& frame, int mirror, int x16, int y) {
    DrawSpriteFrame(window, sheet, frame, mirror, x16, y, -1);
}

void DrawCellSpriteSilhouette(host::HWND window, const PackedDib* sheet, const SpzFrame& frame, int mirror,
                              int x16, int y) {
    DrawSpriteFrame(window, sheet, frame, mirror, x16, y, g_silhouetteColour & 0xFF);
}

void DrawMapCharCell(int xCell, int y, int n) {
    const PackedDib* sheet = g_mapCharSheet;
    if (!sheet) return;
    if (y < 0) y += SCREEN_HEIGHT;
    n &= 127;
    if (g_stageIndex == 30 && g_turnNumber >= 0) n = SubstituteStage30Cell(n);
    const int x = 8 * xCell;
    if (g_mapZoom == FAR_ZOOM) {
        CopyBlock(sheet, SHEET_STRIDE, SMALL * (n % SHEET_CELLS_PER_ROW),
                  FAR_UNIT_LINE + SMALL * (n / SHEET_CELLS_PER_ROW), SMALL, SMALL, SMALL, x, y, Copy::Keyed);
    } else {
        CopyBlock(sheet, SHEET_STRIDE, LARGE * (n % NEAR_CELLS_PER_ROW), LARGE * (n / NEAR_CELLS_PER_ROW), LARGE,
                  LARGE, LinesAbove416(y, LARGE), x, y, Copy::Keyed);
    }
}

void DrawMapTerrainTile(int xCell, int y, int n) {
    const PackedDib* sheet = g_mapTerrainSheet;
    if (!sheet) return;
    if (y < 0) y += SCREEN_HEIGHT;
    const int t = n & 127;
    const Copy mode = (n & 0x80) ? Copy::Dimmed : Copy::Opaque;
    const int x = 8 * xCell;
    if (g_mapZoom == FAR_ZOOM) {
        // Far tiles lie 40 to a row: near rows 0-2 take the left halves of
        // three sheet rows, near rows 3-5 their right halves.
        const int q = t / NEAR_CELLS_PER_ROW;
        const int s = q < 3 ? SHEET_CELLS_PER_ROW * q + t % NEAR_CELLS_PER_ROW
                            : SHEET_CELLS_PER_ROW * (q - 3) + NEAR_CELLS_PER_ROW + t % NEAR_CELLS_PER_ROW;
        CopyBlock(sheet, SHEET_STRIDE, SMALL * (s % SHEET_CELLS_PER_ROW),
                  FAR_TERRAIN_LINE + SMALL * (s / SHEET_CELLS_PER_ROW), SMALL, SMALL, SMALL, x, y, mode);
    } else {
        CopyBlock(sheet, SHEET_STRIDE, LARGE * (t % NEAR_CELLS_PER_ROW), LARGE * (t / NEAR_CELLS_PER_ROW), LARGE,
                  LARGE, LinesAbove416(y, LARGE), x, y, mode);
    }
}

void DrawTile16(int xCell, int y, const PackedDib* sheet, int n) {
    if (n < 0 || !sheet) return;
    CopyBlock(sheet, SHEET_STRIDE, SMALL * (n % SHEET_CELLS_PER_ROW), SMALL * (n / SHEET_CELLS_PER_ROW), SMALL,
              SMALL, SMALL, 8 * xCell + 16, y, Copy::Opaque);
}

void DrawWalkFrame(int x, int y, int n) {
    const PackedDib* sheet = g_walkSheet;
    if (!sheet) return;
    CopyBlock(sheet, sheet->Width(), LARGE * (n / 3), LARGE * (n % 3), LARGE, LARGE, LinesAbove416(y, LARGE), x, y,
              Copy::Keyed);
}
