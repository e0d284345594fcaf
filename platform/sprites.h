// Cell sprites of the battle scene and the tiles and unit cells of the map.
//
// A cell sprite frame is a list of 16 x 16 cells of a 640-wide sheet placed
// around the frame's centre, each possibly mirrored. Frames come from .SPZ
// files: a 32-byte header, a table of 16-bit offsets (frame f at 32 + 2f),
// and at each offset a count, half width, half height and 3-byte cells.
#pragma once

#include <cstdint>

#include "host/host.h"

struct PackedDib;

constexpr int SPZ_HEADER_SIZE = 32;
constexpr int SPZ_FRAME_HEADER_SIZE = 3;
constexpr int SPZ_CELL_SIZE = 3;

// One cell of a frame.
struct SpzCell {
    uint8_t place;       // bits 0-5 column, bit 6 mirror left-right, bit 7 top-bottom
    uint8_t rowAndHigh;  // bits 2-7 row, bits 0-1 bits 9..8 of the sheet cell
    uint8_t cellLow;     // bits 7..0 of the sheet cell
};

// A frame: its bytes and how many of them lie inside the file (from the
// frame's start to the file's end). Frames are read only within `size`.
struct SpzFrame {
    const uint8_t* bytes = nullptr;
    int32_t size = 0;
};

// A .SPZ file read whole, with the size the loader reported.
struct SpzFile {
    uint8_t* block = nullptr;  // std::malloc block; FreeSpzFile releases it
    int32_t size = 0;
};

extern int32_t g_silhouetteColour;

// Reads a frame table from the dat folder; `block` is null when it could
// not be read.
SpzFile LoadSpzFile(const char* name);
void FreeSpzFile(SpzFile* spz);
// Frame `frame` of the file; false when its table entry or its header lies
// outside the file.
bool GetSpzFrame(const SpzFile& spz, int frame, SpzFrame* out);

// Draws frame `frame` at 16-pixel column x16 (less half the battle camera)
// and line y. Flags below 0x100 are mirror bits (bit 0 left-right, bit 1
// top-bottom); from 0x100 a silhouette in colour flags / 256 with mirror bits
// flags % 4. A frame outside the file, or whose cells run past its end,
// draws nothing.
void DrawCellSpriteFrame(int x16, int y, int frame, int flags, const PackedDib* sheet, const SpzFile* spz);
// One frame, culled cell by cell to the battle area; invalidates the window.
void DrawCellSprite(host::HWND window, const PackedDib* sheet, const SpzFrame& frame, int mirror, int x16, int y);
// The same with every drawn pixel in g_silhouetteColour.
void DrawCellSpriteSilhouette(host::HWND window, const PackedDib* sheet, const SpzFrame& frame, int mirror,
                              int x16, int y);

// Map drawing at the current zoom, at pixel x 8 x xCell; a negative y counts
// from the bottom of the image. A cell the sheet does not hold draws nothing.
void DrawMapCharCell(int xCell, int y, int n);
// Bit 0x80 of n draws the tile dimmed (a black checkerboard over it).
void DrawMapTerrainTile(int xCell, int y, int n);
// Opaque 16 x 16 tile n (40 to a row) of a 640-wide sheet at pixel x
// 8 x xCell + 16; nothing for a negative n.
void DrawTile16(int xCell, int y, const PackedDib* sheet, int n);
// Walk frame n of g_walkSheet (frame n at column n / 3, row n % 3) at pixel (x, y).
void DrawWalkFrame(int x, int y, int n);
