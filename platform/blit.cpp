/*
 * Draws into the 8-bit screen images by writing colour indices straight into their pixels. Copies
 * from a picture pass through CopyFromPicture, which clips the rectangle once and then lets a
 * small put function decide for each pixel whether and what to write; the mirrored copy clips for
 * itself. Fills, recolouring and saved rectangles work on image lines directly and rely on the
 * caller's bounds. Most drawing lands in the front image, while the work image takes the checker
 * fill and the picture held during the band transition. Plain copies, fills and icons do not
 * invalidate the window, so the repaint is left to the caller.
 */
#include "platform/blit.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>

#include "host/host.h"
#include "platform/frame.h"
#include "platform/screen.h"
#include "platform/shell.h"

uint32_t g_colourKey = 0;
PackedDib* g_winChips = nullptr;
PackedDib* g_iconSheet = nullptr;
int32_t g_altChipStyle = 0;

namespace {

// One byte per pixel: 640 x 416 = 266240 bytes, counted from SCREEN_PIXEL_OFFSET.
constexpr size_t SCREEN_PIXEL_BYTES = static_cast<size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT;
constexpr int WINDOW_X = 160;
constexpr int WINDOW_Y = 92;
constexpr int WINDOW_WIDTH = 320;
constexpr int WINDOW_HEIGHT = 200;
// The slides cover two columns and one line less than the full window, so even at shift 0 they
// leave its last line and its two right columns as they were.
constexpr int SLIDE_WIDTH = 318;
constexpr int SLIDE_LINES = 199;
constexpr int CHIP_WIDTH = 8;
constexpr int CHIP_HEIGHT = 20;
constexpr int CHIPS_PER_ROW = 6;
// Six chips of 8 pixels fill 48 columns, so the second style starts right beside the first.
constexpr int ALT_CHIP_OFFSET = 48;
constexpr int ICON_SIZE = 32;
constexpr int ICONS_PER_ROW = 16;

uint8_t* Pixels(uint8_t* image) { return image + SCREEN_PIXEL_OFFSET; }

[[maybe_unused]] bool OnScreen(int x, int y, int w, int h) {
    return x >= 0 && y >= 0 && w >= 0 && h >= 0 && x + w <= SCREEN_WIDTH && y + h <= SCREEN_HEIGHT;
}

// A source rectangle of a picture and where it goes on the front image,
// cut down to the part that lies inside both.
struct Span {
    int sx, sy, w, h, dx, dy;
};

// Trims the span so that the picture rows sy..sy+h and columns sx..sx+w and
// the image rectangle at (dx, dy) all lie inside; false when nothing is left.
// Pictures come from the game folder, so any size must be safe to draw.
bool ClipToPictureAndScreen(const PackedDib* p, Span* s) {
    if (!p || p->Width() <= 0 || p->Height() <= 0 || s->w <= 0 || s->h <= 0) return false;
    // Source and destination move by the same cut, which keeps each picture pixel on its place in
    // the image. With sx = 0, dx = -8 and w = 32 the cut is 8, giving sx = 8, dx = 0 and w = 24.
    auto trimLow = [](int& src, int& dst, int& len) {
        const int cut = std::max({0, -src, -dst});
        src += cut;
        dst += cut;
        len -= cut;
    };
    trimLow(s->sx, s->dx, s->w);
    trimLow(s->sy, s->dy, s->h);
    // Must follow the low trims, as it measures the room left from the new sx and dx. A rectangle
    // wholly outside gives a length of zero or less, which the return value reports.
    s->w = std::min({s->w, p->Width() - s->sx, SCREEN_WIDTH - s->dx});
    s->h = std::min({s->h, p->Height() - s->sy, SCREEN_HEIGHT - s->dy});
    return s->w > 0 && s->h > 0;
}

// Copies w x h picture pixels from (sx, sy) to the front image at (dx, dy),
// only what lies inside both; put(dst, src) decides each pixel.
template <typename Put>
void CopyFromPicture(const PackedDib* p, int sx, int sy, int w, int h, int dx, int dy, Put put) {
    Span s{sx, sy, w, h, dx, dy};
    if (!ClipToPictureAndScreen(p, &s)) return;
    for (int r = 0; r < s.h; ++r) {
        const uint8_t* src = p->Pixel(s.sx, s.sy + r);
        uint8_t* dst = ScreenPixel(g_frontScreen, s.dx, s.dy + r);
        for (int i = 0; i < s.w; ++i) put(dst[i], src[i]);
    }
}

void CopyOpaque(uint8_t& dst, uint8_t src) { dst = src; }

void CopyKeyed14(uint8_t& dst, uint8_t src) {
    if (src != TRANSPARENT_COLOUR) dst = src;
}

// The key is 32 bits wide and the pixel 8, so a key above 255 matches nothing and every pixel is
// copied.
void CopyColourKeyed(uint8_t& dst, uint8_t src) {
    if (src != g_colourKey) dst = src;
}

// Changes the front image alone. Entries beyond the picture's own count keep their earlier
// colours.
void InstallColours(const PackedDib* p) {
    if (!p) return;
    const size_t count = std::min<size_t>(p->ColourCount(), 256);
    std::memcpy(ScreenColours(g_frontScreen), p->Colours(), 4 * count);
}

// Copies `count` whole lines from line sy of src to line dy of dst.
void CopyLines(uint8_t* dst, int dy, uint8_t* src, int sy, int count) {
    // A count of zero or less is allowed and copies nothing; the opening band reaches that when
    // its step is 5 or lower.
    assert(count <= 0 || (OnScreen(0, dy, SCREEN_WIDTH, count) && OnScreen(0, sy, SCREEN_WIDTH, count)));
    for (int k = 0; k < count; ++k)
        std::memcpy(ScreenPixel(dst, 0, dy + k), ScreenPixel(src, 0, sy + k), SCREEN_WIDTH);
}

void CopyRectBack(const ScreenRectBlock* b) {
    assert(OnScreen(b->x, b->y, b->widthBytes, b->height));
    const uint8_t* src = b->Pixels();
    for (int r = 0; r < b->height; ++r, src += b->widthBytes)
        std::memcpy(ScreenPixel(g_frontScreen, b->x, b->y + r), src, static_cast<size_t>(b->widthBytes));
}

}  // namespace

void FillBytes(void* dst, uint8_t value, size_t count) { std::memset(dst, value, count); }

// memmove, so the two ranges may overlap.
void CopyBytes(void* dst, const void* src, size_t count) { std::memmove(dst, src, count); }

void FillRect8(int x0, int y0, int x1, int y1, uint8_t colour) {
    if (x1 < x0 || y1 < y0) return;
    assert(OnScreen(x0, y0, x1 - x0 + 1, y1 - y0 + 1));
    for (int y = y0; y <= y1; ++y) std::memset(ScreenPixel(g_frontScreen, x0, y), colour, x1 - x0 + 1);
}

// The pattern follows image coordinates, not the rectangle's corner, so neighbouring rectangles
// join without a seam.
void FillRectChecker(int x0, int y0, int x1, int y1, uint8_t colour) {
    if (x1 < x0 || y1 < y0) return;
    assert(OnScreen(x0, y0, x1 - x0 + 1, y1 - y0 + 1));
    for (int y = y0; y <= y1; ++y) {
        uint8_t* row = ScreenPixel(g_workScreen, 0, y);
        for (int x = x0; x <= x1; ++x)
            if ((x + y) & 1) row[x] = colour;
    }
}

void ClearScreens() {
    std::memset(Pixels(g_frontScreen), 0, SCREEN_PIXEL_BYTES);
    std::memset(Pixels(g_backScreen), 0, SCREEN_PIXEL_BYTES);
}

void ClearScreenAndShow() {
    ClearScreens();
    g_forceRepaint = 1;
    ShowFrameAndWait(1);
}

// Works in place on the front image and touches only pixels of one source colour. With mode 3,
// colour 13 becomes 3; with a negative mode, colour 8 turns 11 into 8, and another value replaces
// 8.
void RecolourRect(int xCell, int y, int wCells, int h, int mode, int colour, int mask) {
    int x0 = 8 * xCell, w = 8 * wCells;
    assert(OnScreen(x0, y, w, h));
    // mode < 0 swaps 8 and 11 under `mask`; otherwise colour 16 - mode
    // becomes mode under the pattern passed as `colour`.
    uint8_t from, to;
    int pattern;
    if (mode < 0) {
        from = colour == 8 ? 11 : 8;
        to = static_cast<uint8_t>(colour);
        pattern = mask;
    } else {
        from = static_cast<uint8_t>(16 - mode);
        to = static_cast<uint8_t>(mode);
        pattern = colour;
    }
    for (int r = 0; r < h; ++r) {
        uint8_t* row = ScreenPixel(g_frontScreen, x0, y + r);
        for (int i = 0; i < w; ++i)
            if (row[i] == from && (pattern >> ((r + 1 + i) % 8) & 1)) row[i] = to;
    }
}

void BlitDib(int xCell, int y, const PackedDib* p) {
    if (p) CopyFromPicture(p, 0, 0, p->Width(), p->Height(), 8 * xCell, y, CopyOpaque);
}

void BlitDibTransparent(int xCell, int y, const PackedDib* p) {
    if (p) CopyFromPicture(p, 0, 0, p->Width(), p->Height(), 8 * xCell, y, CopyKeyed14);
}

void BlitDibMirrored(int xCell, int y, const PackedDib* p) {
    if (p && p->Width() > 0 && p->Height() > 0) {
        // Source column i lands on x0 + w - 1 - i; keep the columns and lines
        // that land on the image.
        const int x0 = 8 * xCell, w = p->Width();
        // With x0 = 600 and w = 64 the first column is 24, which lands on 600 + 63 - 24 = 639, the
        // last image column; column 63 lands on 600.
        const int first = std::max(0, x0 + w - SCREEN_WIDTH), last = std::min(w, x0 + w);
        const int top = std::max(0, -y), bottom = std::min(p->Height(), SCREEN_HEIGHT - y);
        for (int r = top; r < bottom; ++r) {
            const uint8_t* src = p->Pixel(0, r);
            uint8_t* line = ScreenPixel(g_frontScreen, 0, y + r);
            for (int i = first; i < last; ++i) CopyKeyed14(line[x0 + w - 1 - i], src[i]);
        }
    }
    host::InvalidateRect(g_hwndActive);
}

void BlitDibWindowKeyed(int srcXCell, int srcRow, const PackedDib* p) {
    InstallColours(p);
    CopyFromPicture(p, 8 * srcXCell, srcRow, WINDOW_WIDTH, WINDOW_HEIGHT, WINDOW_X, WINDOW_Y, CopyColourKeyed);
}

// Skips the first `shift` picture lines and draws the rest from the window's top. At shift 50, 149
// lines starting at srcRow + 50 go to y = 92; the window lines below them are left alone. From
// shift 199 on nothing is drawn.
void BlitDibWindowSlideSource(int srcXCell, int srcRow, const PackedDib* p, int shift) {
    InstallColours(p);
    CopyFromPicture(p, 8 * srcXCell, srcRow + shift, SLIDE_WIDTH, SLIDE_LINES - shift, WINDOW_X, WINDOW_Y,
                    CopyColourKeyed);
}

// Moves the destination instead: at shift 50 the first 149 picture lines start at y = 142, and the
// 50 window lines above them keep their pixels.
void BlitDibWindowSlideDest(int srcXCell, int srcRow, const PackedDib* p, int shift) {
    InstallColours(p);
    CopyFromPicture(p, 8 * srcXCell, srcRow, SLIDE_WIDTH, SLIDE_LINES - shift, WINDOW_X, WINDOW_Y + shift,
                    CopyColourKeyed);
}

// With a null picture the clear outside column 2, the repaint and the one-frame wait still take
// place.
void ShowDibPage(int xCell, int y, const PackedDib* p) {
    if (xCell != 2) {
        InstallColours(p);
        std::memset(Pixels(g_frontScreen), 0, SCREEN_PIXEL_BYTES);
    }
    CopyFromPicture(p, 0, 0, WINDOW_WIDTH, WINDOW_HEIGHT, 8 * xCell, y, CopyOpaque);
    host::InvalidateRect(g_hwndActive);
    WaitFrame();
}

void DrawWindowChip(int xCell, int y, int n) {
    // Chip 8 sits in column 2 of row 1: sx = 16, or 64 in the second style, and sy = 20.
    int sx = CHIP_WIDTH * (n % CHIPS_PER_ROW) + (g_altChipStyle ? ALT_CHIP_OFFSET : 0);
    int sy = CHIP_HEIGHT * (n / CHIPS_PER_ROW);
    CopyFromPicture(g_winChips, sx, sy, CHIP_WIDTH, CHIP_HEIGHT, 8 * xCell, y, CopyKeyed14);
}

void DrawIcon32(int xCell, int y, int n) {
    // A y of -32 becomes 384, which puts the icon flush with the bottom edge.
    if (y < 0) y += SCREEN_HEIGHT;
    CopyFromPicture(g_iconSheet, ICON_SIZE * (n % ICONS_PER_ROW), ICON_SIZE * (n / ICONS_PER_ROW), ICON_SIZE,
                    ICON_SIZE, 8 * xCell, y, CopyKeyed14);
}

void DrawIcon32Tinted(int xCell, int y, uint8_t colour, int n) {
    if (y < 0) y += SCREEN_HEIGHT;
    // One sheet row holds 16 icons, so the silhouette is taken from the icon directly below icon
    // n.
    n += 16;
    CopyFromPicture(g_iconSheet, ICON_SIZE * (n % ICONS_PER_ROW), ICON_SIZE * (n / ICONS_PER_ROW), ICON_SIZE,
                    ICON_SIZE, 8 * xCell, y, [colour](uint8_t& dst, uint8_t src) {
                        if (src != TRANSPARENT_COLOUR) dst = src == 0 ? 0 : colour;
                    });
}

ScreenRectBlock* SaveScreenRect(int xCell, int y, int wCells, int h) {
    int x = 8 * xCell, w = 8 * wCells;
    assert(OnScreen(x, y, w, h));
    // Header and pixels share one block, with lines packed without padding: 45 cells by 60 lines
    // need 16 + 360 x 60 = 21616 bytes. The caller owns the block.
    auto* b = static_cast<ScreenRectBlock*>(AllocBlock(sizeof(ScreenRectBlock) + static_cast<size_t>(w) * h));
    if (!b) {
        ShowMemoryError();
        return nullptr;
    }
    *b = ScreenRectBlock{x, y, w, h};
    uint8_t* dst = b->Pixels();
    for (int r = 0; r < h; ++r, dst += w)
        std::memcpy(dst, ScreenPixel(g_frontScreen, x, y + r), static_cast<size_t>(w));
    return b;
}

void RestoreScreenRect(ScreenRectBlock* block) {
    if (!block) return;
    CopyRectBack(block);
    std::free(block);
}

// x is just a switch here. The pixels return to the position stored in the block.
void RestoreScreenRectKeep(int x, int, const ScreenRectBlock* block) {
    if (x < 0 && block) CopyRectBack(block);
}

void DrawOpeningBandStep(int n) {
    // Step 8 captures the picture to reveal before the front image is overwritten. A sequence has
    // to pass through it first, since later steps read the work image.
    if (n == 8) std::memcpy(Pixels(g_workScreen), Pixels(g_frontScreen), SCREEN_PIXEL_BYTES);
    // Starting again from the back image wipes the rims of the previous step.
    std::memcpy(Pixels(g_frontScreen), Pixels(g_backScreen), SCREEN_PIXEL_BYTES);
    CopyLines(g_frontScreen, 152 - n, g_workScreen, 32, 6);                    // top rim
    // Source and destination lines are equal, so the picture stands still while the opening
    // widens.
    CopyLines(g_frontScreen, 158 - n, g_workScreen, 158 - n, 2 * n - 10);      // the band itself
    CopyLines(g_frontScreen, 148 + n, g_workScreen, 267, 6);                   // bottom rim
    host::InvalidateRect(g_hwndActive);
}
