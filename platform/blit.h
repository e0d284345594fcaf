// Software drawing into the screen images: fills, picture copies, UI chips
// and icons, saved rectangles and the band transition.
//
// Coordinates are top-down pixels of the 640 x 416 images; arguments named
// xCell are 8-pixel text columns. Copies from a picture draw only what lies
// inside both the picture and the image, and a null picture draws nothing:
// pictures come from the game folder and may have any size. Fills, saved
// rectangles and recolouring do not clip: callers keep those inside the
// images (checked by assertions).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/files.h"

// A rectangle of the front image saved by SaveScreenRect (one std::malloc
// block): the header, then height x widthBytes pixels, top line first.
struct ScreenRectBlock {
    int32_t x;
    int32_t y;
    int32_t widthBytes;
    int32_t height;

    uint8_t* Pixels() { return reinterpret_cast<uint8_t*>(this + 1); }
    const uint8_t* Pixels() const { return reinterpret_cast<const uint8_t*>(this + 1); }
};
static_assert(sizeof(ScreenRectBlock) == 16);

constexpr uint8_t TRANSPARENT_COLOUR = 14;

// Window copies are keyed on this value (compared with the source byte).
extern uint32_t g_colourKey;
// Frame chips of 8 x 20, six to a row; the second style 48 pixels right.
extern PackedDib* g_winChips;
// Icons of 32 x 32, sixteen to a row.
extern PackedDib* g_iconSheet;
extern int32_t g_altChipStyle;

void FillBytes(void* dst, uint8_t value, size_t count);
void CopyBytes(void* dst, const void* src, size_t count);
// Inclusive bounds; x1 < x0 or y1 < y0 draws nothing.
void FillRect8(int x0, int y0, int x1, int y1, uint8_t colour);
// Into the work image, only pixels whose x + y is odd.
void FillRectChecker(int x0, int y0, int x1, int y1, uint8_t colour);
void ClearScreens();
void ClearScreenAndShow();
// Pattern recolouring of wCells x 8 pixels by h lines, see the definition.
void RecolourRect(int xCell, int y, int wCells, int h, int mode, int colour, int mask);

void BlitDib(int xCell, int y, const PackedDib* picture);
void BlitDibTransparent(int xCell, int y, const PackedDib* picture);
void BlitDibMirrored(int xCell, int y, const PackedDib* picture);

// The 320 x 200 window at (160, 92), keyed on g_colourKey.
void BlitDibWindowKeyed(int srcXCell, int srcRow, const PackedDib* picture);
void BlitDibWindowSlideSource(int srcXCell, int srcRow, const PackedDib* picture, int shift);
void BlitDibWindowSlideDest(int srcXCell, int srcRow, const PackedDib* picture, int shift);
// 320 x 200 opaque at (8 x xCell, y); column 2 keeps the front's colours and
// the pixels around the page. Invalidates and waits one frame.
void ShowDibPage(int xCell, int y, const PackedDib* picture);

void DrawWindowChip(int xCell, int y, int n);
// A negative y counts from the bottom: y + 416.
void DrawIcon32(int xCell, int y, int n);
// Icon n + 16 as a silhouette: 0 stays 0, every other colour but 14 becomes `colour`.
void DrawIcon32Tinted(int xCell, int y, uint8_t colour, int n);

// Null (after "Memory Error") when no memory is left.
ScreenRectBlock* SaveScreenRect(int xCell, int y, int wCells, int h);
// A saved rectangle held across waits: freed when a quit unwinds the flow
// from one of them; release() hands it to RestoreScreenRect.
struct FreeScreenRect {
    void operator()(ScreenRectBlock* block) const { std::free(block); }
};
using HeldScreenRect = std::unique_ptr<ScreenRectBlock, FreeScreenRect>;
// Puts the pixels back and frees the block; a null block does nothing.
void RestoreScreenRect(ScreenRectBlock* block);
// Only with x negative: puts the pixels back and keeps the block.
void RestoreScreenRectKeep(int x, int y, const ScreenRectBlock* block);

void DrawOpeningBandStep(int n);
