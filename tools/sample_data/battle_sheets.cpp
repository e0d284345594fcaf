// Battle sprite sheets (bmp/CHAR_nnL.BMP with dat/CHAR_nnL.SPZ) and battle
// backgrounds (bmp/BMAP_L.BMP with dat/BMAP_L.MPZ) of our own making.
//
// Each sheet holds the frames its line of BattleSheetFrames asks for. Frame f
// is a block of 4 x 4 cells of its own (ten blocks a row) centred on the
// actor's position: a figure in one of eight poses (standing, two strides,
// crouching, reaching, striking high, leaping, lying), or, where
// BattleSheetEffects says so, a ball, arrow, bolt or burst. A cell row under
// the blocks tags the sheet with its number and letter, so no two sheets are
// alike. The effect sheet (99) gives each frame a 2 x 2 block: shadows on
// the ground line, ripples, the hit spark and explosions; its frame 0x11 is
// empty (the shadow pose that shows nothing).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/sample_data/battle_sheet_needs.h"
#include "tools/sample_data/bmp_writer.h"
#include "tools/sample_data/sample_data.h"
#include "tools/sample_data/spz_writer.h"

namespace sample {
namespace {

constexpr int SHEET_WIDTH = 640;
constexpr int CELL = 16;
constexpr int CELLS_PER_ROW = 40;
constexpr uint8_t CLEAR = 14;  // transparent
constexpr uint8_t BLACK = 0;
constexpr uint8_t WHITE = 15;
constexpr uint8_t SKIN = 12;
constexpr int EFFECT_SPRITE = 99;
constexpr int BLOCK_CELLS = 4;  // a figure frame is 4 x 4 cells
constexpr int BLOCK = BLOCK_CELLS * CELL;
constexpr int BLOCKS_PER_ROW = SHEET_WIDTH / BLOCK;
constexpr int EFFECT_BLOCKS_PER_ROW = 20;  // the effect sheet's 2 x 2 blocks
constexpr int EFFECT_SHADOW_NONE = 0x11;

std::string SpriteName(int number, int variant) {
    char name[32];
    if (number < 70)
        std::snprintf(name, sizeof name, "CHAR_%02d%c", number, 'A' + variant);
    else
        std::snprintf(name, sizeof name, "CHAR_%02d", number);
    return name;
}

// A colour of the scene set other than black, white and transparent.
uint8_t BodyColour(int seed) { return static_cast<uint8_t>(1 + seed % 13); }

// A limb: a three-pixel-wide line from (x0, y0) to (x1, y1).
void Line(Picture8& pic, int x0, int y0, int x1, int y1, uint8_t colour) {
    const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int i = 0; i <= steps; ++i) {
        const int x = steps ? x0 + (x1 - x0) * i / steps : x0;
        const int y = steps ? y0 + (y1 - y0) * i / steps : y0;
        pic.Fill(x - 1, y - 1, 3, 3, colour);
    }
}

struct Point {
    int x, y;
};

// Where a pose puts the joints, in a 64 x 64 block, facing left (the
// unmirrored direction): head top, shoulder, hip, front and back hand, front
// and back foot, and the blade's tip (x < 0: none).
struct Pose {
    int headY;
    Point shoulder, hip, hand, backHand, foot, backFoot, blade;
};

constexpr Pose POSES[] = {
    {4, {32, 18}, {32, 40}, {26, 36}, {38, 36}, {28, 62}, {36, 62}, {-1, 0}},    // standing
    {4, {31, 18}, {33, 40}, {20, 28}, {42, 34}, {20, 62}, {44, 62}, {-1, 0}},    // stride
    {5, {32, 19}, {32, 41}, {28, 32}, {36, 30}, {30, 62}, {38, 58}, {-1, 0}},    // stride, crossing
    {16, {30, 30}, {34, 48}, {18, 44}, {40, 44}, {22, 62}, {44, 62}, {-1, 0}},   // crouch
    {8, {28, 22}, {34, 42}, {10, 26}, {42, 30}, {18, 62}, {44, 62}, {2, 22}},    // reach
    {4, {32, 18}, {32, 40}, {24, 4}, {40, 28}, {26, 62}, {40, 62}, {14, 0}},     // strike high
    {2, {32, 16}, {34, 36}, {20, 6}, {46, 8}, {24, 50}, {44, 54}, {-1, 0}},      // leap
    {44, {40, 52}, {58, 54}, {24, 60}, {44, 60}, {62, 62}, {62, 58}, {-1, 0}},   // lying
};
constexpr int POSE_COUNT = sizeof POSES / sizeof POSES[0];

// The figure of pose p at block origin (ox, oy); `lean` shifts the arms a
// little so that frames of one pose still differ.
void DrawFigure(Picture8& pic, int ox, int oy, int p, int lean, uint8_t body, uint8_t accent) {
    const Pose& q = POSES[p % POSE_COUNT];
    auto at = [&](Point pt) { return Point{ox + pt.x, oy + pt.y}; };
    const Point sh = at(q.shoulder), hip = at(q.hip), hand = at({q.hand.x - lean, q.hand.y + lean});
    Line(pic, sh.x, sh.y, at(q.backHand).x, at(q.backHand).y, BLACK);
    Line(pic, hip.x, hip.y, at(q.backFoot).x, at(q.backFoot).y, BLACK);
    Line(pic, sh.x, sh.y, hip.x, hip.y, body);
    pic.Fill(std::min(sh.x, hip.x) - 5, sh.y, std::abs(hip.x - sh.x) + 10, hip.y - sh.y + 1, body);
    pic.Fill(std::min(sh.x, hip.x) - 5, (sh.y + hip.y) / 2, std::abs(hip.x - sh.x) + 10, 3, accent);
    Line(pic, hip.x, hip.y, at(q.foot).x, at(q.foot).y, BLACK);
    Line(pic, sh.x, sh.y, hand.x, hand.y, SKIN);
    if (q.blade.x >= 0) Line(pic, hand.x, hand.y, ox + q.blade.x, oy + q.blade.y, WHITE);
    const int headX = p == 7 ? ox + q.shoulder.x - 16 : sh.x - 6;
    pic.Fill(headX, oy + q.headY, 12, 12, SKIN);
    pic.Frame(headX, oy + q.headY, 12, 12, BLACK);
    pic.Fill(headX + 2, oy + q.headY + 4, 2, 2, BLACK);  // the eye, on the front side
}

// An effect frame; `step` (its index within its run) grows or turns it.
void DrawEffect(Picture8& pic, int ox, int oy, EffectShape shape, int step, uint8_t colour) {
    const int cx = ox + BLOCK / 2, cy = oy + BLOCK / 2;
    switch (shape) {
        case EffectShape::Ball: {
            const int r = 6 + step % 3;
            pic.Fill(cx - r, cy - r, 2 * r, 2 * r, colour);
            pic.Frame(cx - r, cy - r, 2 * r, 2 * r, BLACK);
            pic.Fill(cx - r / 2, cy - r / 2, 3, 3, WHITE);
            break;
        }
        case EffectShape::Arrow:
            Line(pic, cx - 20, cy, cx + 20, cy, colour);
            Line(pic, cx - 20, cy, cx - 12, cy - 6, WHITE);
            Line(pic, cx - 20, cy, cx - 12, cy + 6, WHITE);
            break;
        case EffectShape::Bolt: {
            const int d = 4 + step % 4 * 2;
            Line(pic, cx - 2 * d, cy - d, cx, cy + d, WHITE);
            Line(pic, cx, cy + d, cx + 2 * d, cy - d, colour);
            pic.Fill(cx - d / 2, cy - d / 2, d, d, colour);
            break;
        }
        case EffectShape::Burst: {
            const int r = 8 + step % 4 * 5;
            for (int k = 0; k < 8; ++k) {
                static const int DX[8] = {1, 1, 0, -1, -1, -1, 0, 1}, DY[8] = {0, 1, 1, 1, 0, -1, -1, -1};
                Line(pic, cx, cy, cx + DX[k] * r, cy + DY[k] * r, k % 2 ? colour : WHITE);
            }
            pic.Fill(cx - 4, cy - 4, 8, 8, WHITE);
            break;
        }
    }
}

// The effect a frame of the sheet shows, if any; `step` its place in the run.
const SheetEffect* EffectOf(int number, int variant, int frame) {
    for (const SheetEffect& e : BattleSheetEffects())
        if (e.number == number && e.variant == variant && frame >= e.first && frame <= e.last) return &e;
    return nullptr;
}

int BlockRows(int frames) { return (frames + BLOCKS_PER_ROW - 1) / BLOCKS_PER_ROW; }

Picture8 MakeFigureSheet(int number, int variant, int frames) {
    const int rows = BlockRows(frames);
    Picture8 pic(SHEET_WIDTH, rows * BLOCK + CELL, CLEAR);
    SetSampleColours(pic);
    const uint8_t body = BodyColour(number * 3 + variant);
    const uint8_t accent = variant == 0 ? WHITE : BodyColour(number * 3 + 5 * variant);
    for (int f = 0; f < frames; ++f) {
        const int ox = BLOCK * (f % BLOCKS_PER_ROW), oy = BLOCK * (f / BLOCKS_PER_ROW);
        if (const SheetEffect* e = EffectOf(number, variant, f))
            DrawEffect(pic, ox, oy, e->shape, f - e->first, accent == WHITE ? body : accent);
        else
            DrawFigure(pic, ox, oy, f, f / POSE_COUNT % 3 * 2, body, accent);
    }
    // The tag row: no frame shows it.
    pic.At(0, rows * BLOCK) = static_cast<uint8_t>(number);
    pic.At(1, rows * BLOCK) = static_cast<uint8_t>(variant);
    return pic;
}

// Frame f: its 4 x 4 cells centred on the actor's position.
std::vector<uint8_t> MakeFigureFrames(int frames) {
    std::vector<SpzFrameSpec> specs(frames);
    for (int f = 0; f < frames; ++f) {
        SpzFrameSpec& frame = specs[f];
        frame.halfWidth = BLOCK_CELLS / 2;
        frame.halfHeight = BLOCK_CELLS / 2;
        const int first = (f / BLOCKS_PER_ROW) * BLOCK_CELLS * CELLS_PER_ROW + (f % BLOCKS_PER_ROW) * BLOCK_CELLS;
        for (int r = 0; r < BLOCK_CELLS; ++r)
            for (int c = 0; c < BLOCK_CELLS; ++c) frame.cells.push_back({c, r, first + r * CELLS_PER_ROW + c});
    }
    return EncodeSpz(specs);
}

// Effect frames by use: shadows lie one row under the actor's line (at the
// feet of a combatant on the ground line), ripples on it, sparks and
// explosions around it.
enum class Effect { None, Shadow, Ripple, Burst };
Effect EffectKind(int f) {
    switch (f) {
        case EFFECT_SHADOW_NONE: return Effect::None;
        case 0: case 1: case 0x0F: case 0x12: return Effect::Shadow;
        case 2: case 3: case 4: case 5: case 6: case 7: case 10: case 0x0B: case 0x10: return Effect::Ripple;
        default: return Effect::Burst;
    }
}

// Effect frame f's block: cell column 2 (f mod 20), cell row 2 (f div 20).
int BlockX(int f) { return 2 * CELL * (f % EFFECT_BLOCKS_PER_ROW); }
int BlockY(int f) { return 2 * CELL * (f / EFFECT_BLOCKS_PER_ROW); }

Picture8 MakeEffectSheet(int frames) {
    Picture8 pic(SHEET_WIDTH, BlockY(frames - 1) + 2 * CELL, CLEAR);
    SetSampleColours(pic);
    for (int f = 0; f < frames; ++f) {
        const int x = BlockX(f), y = BlockY(f);
        switch (EffectKind(f)) {
            case Effect::None: break;
            case Effect::Shadow: pic.Fill(x + 4, y + 10, 24, 5, 1); break;
            case Effect::Ripple:
                pic.Frame(x + 2 + f % 3, y + 8, 28 - 2 * (f % 3), 6, WHITE);
                pic.Frame(x + 8, y + 10, 16, 3, 13);
                break;
            case Effect::Burst:
                pic.Fill(x + 12 - f % 4, y + 4, 8 + 2 * (f % 4), 24, WHITE);
                pic.Fill(x + 4, y + 12 - f % 4, 24, 8 + 2 * (f % 4), 13);
                pic.Fill(x + 13, y + 13, 6, 6, 10);
                break;
        }
    }
    return pic;
}

std::vector<uint8_t> MakeEffectFrames(int frames) {
    std::vector<SpzFrameSpec> specs(frames);
    for (int f = 0; f < frames; ++f) {
        SpzFrameSpec& frame = specs[f];
        const int first = (BlockY(f) / CELL) * CELLS_PER_ROW + BlockX(f) / CELL;
        frame.halfWidth = 1;
        const Effect kind = EffectKind(f);
        if (kind == Effect::None) continue;  // no cells: draws nothing
        frame.halfHeight = kind == Effect::Burst ? 1 : 0;
        const int rows = kind == Effect::Burst ? 2 : 1;
        const int top = kind == Effect::Shadow ? 1 : 0;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < 2; ++c) frame.cells.push_back({c, top + r, first + r * CELLS_PER_ROW + c});
    }
    return EncodeSpz(specs);
}

bool WriteSprite(const std::string& dir, const std::string& name, const Picture8& pic,
                 const std::vector<uint8_t>& frames) {
    return WriteBmp8(dir + "/bmp/" + name + ".BMP", pic) && WriteFileBytes(dir + "/dat/" + name + ".SPZ", frames);
}

// ---- Backgrounds ----------------------------------------------------------

constexpr int BG_COUNT = 25;
constexpr int BG_ROWS = 15;
constexpr int BG_COLUMNS = 80;
constexpr int BG_MAP_HEADER = 36;
constexpr int BG_GROUND_ROW = 11;  // rows 11..14 are under the combatants' feet
constexpr uint8_t SKY = 8;

// Tiles: 0..10 the sky bands, 11 the ground's edge, 12 and 13 ground,
// 14 a hill, 15 the water's surface, 16 and 17 water.
enum Tile { HILL = 14, GROUND_EDGE = 11, GROUND_A = 12, GROUND_B = 13, WATER_EDGE = 15, WATER_A = 16, WATER_B = 17 };

bool IsWaterBackground(int n) { return n == 2 || n == 3 || n == 12 || n == 23; }

Picture8 MakeBgTiles(int n) {
    Picture8 pic(SHEET_WIDTH, 2 * CELL, BLACK);
    SetSampleColours(pic);
    const uint8_t ground = n % 2 ? 2 : 6;
    const uint8_t hill = n % 2 ? 5 : 3;  // never the sky colour
    auto tile = [&](int t, uint8_t colour) {
        pic.Fill(CELL * (t % 40), CELL * (t / 40), CELL, CELL, colour);
        return CELL * (t % 40);
    };
    for (int t = 0; t < BG_GROUND_ROW; ++t) {
        const int x = tile(t, SKY);
        if (t % 3 == n % 3) pic.Fill(x + 2 + t, 6, 8, 2, WHITE);  // a cloud streak
    }
    int x = tile(GROUND_EDGE, ground);
    pic.Fill(x, 0, CELL, 3, 7);
    tile(GROUND_A, ground);
    x = tile(GROUND_B, ground);
    pic.Fill(x + 4, 6, 3, 3, 1);
    x = tile(HILL, SKY);
    pic.Fill(x, 8, CELL, 8, hill);
    pic.Fill(x + 4, 4, 8, 4, hill);
    x = tile(WATER_EDGE, 11);
    pic.Fill(x, 0, CELL, 2, WHITE);
    tile(WATER_A, 11);
    x = tile(WATER_B, 11);
    pic.Fill(x + 3, 7, 10, 1, 3);
    return pic;
}

void PutI16(std::vector<uint8_t>& b, size_t at, int v) {
    b[at] = static_cast<uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

std::vector<uint8_t> MakeBgMap(int n) {
    std::vector<uint8_t> b(BG_MAP_HEADER + 2 * BG_ROWS * BG_COLUMNS, 0);
    const char tag[] = "BMAP sample background";
    for (size_t i = 0; i + 1 < sizeof tag; ++i) b[i] = static_cast<uint8_t>(tag[i]);
    const bool water = IsWaterBackground(n);
    for (int r = 0; r < BG_ROWS; ++r) {
        for (int c = 0; c < BG_COLUMNS; ++c) {
            int t;
            if (r < BG_GROUND_ROW)
                t = r == BG_GROUND_ROW - 1 && (c * 7 + n) % 11 < 4 ? HILL : r;
            else if (r == BG_GROUND_ROW)
                t = water ? WATER_EDGE : GROUND_EDGE;
            else
                t = (r + c) % 2 ? (water ? WATER_B : GROUND_B) : (water ? WATER_A : GROUND_A);
            PutI16(b, BG_MAP_HEADER + 2 * (r * BG_COLUMNS + c), t);
        }
    }
    return b;
}

}  // namespace

bool WriteBattleSheets(const std::string& dir) {
    for (const SheetFrames& sheet : BattleSheetFrames()) {
        const std::string name = SpriteName(sheet.number, sheet.variant);
        const bool written = sheet.number == EFFECT_SPRITE
                                 ? WriteSprite(dir, name, MakeEffectSheet(sheet.frames), MakeEffectFrames(sheet.frames))
                                 : WriteSprite(dir, name, MakeFigureSheet(sheet.number, sheet.variant, sheet.frames),
                                               MakeFigureFrames(sheet.frames));
        if (!written) return false;
    }

    for (int n = 0; n < BG_COUNT; ++n) {
        const std::string name = std::string("BMAP_") + static_cast<char>('A' + n);
        if (!WriteBmp8(dir + "/bmp/" + name + ".BMP", MakeBgTiles(n))) return false;
        if (!WriteFileBytes(dir + "/dat/" + name + ".MPZ", MakeBgMap(n))) return false;
    }
    return true;
}

}  // namespace sample
