// Battle sprite sheets (bmp/CHAR_nnL.BMP with dat/CHAR_nnL.SPZ) and battle
// backgrounds (bmp/BMAP_L.BMP with dat/BMAP_L.MPZ) of our own making.
//
// Class sheets hold 20 poses of a simple figure, each 2 x 4 cells at cell
// column 2p; their frames 0..31 show pose f mod 20 centred on the actor's
// position. The effect sheet (99) gives each frame its own 2 x 2 block:
// shadows on the ground line, ripples, the hit spark and explosions.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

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
constexpr int FRAME_COUNT = 32;
constexpr int POSE_COUNT = 20;
constexpr int CLASS_COUNT = 45;
constexpr int EFFECT_SPRITE = 99;

// The extra sheets the class actions load, beyond every class's base sheet.
struct Extra {
    int number;
    int variants;  // B, C, D ... up to this many
};
constexpr Extra EXTRA_SHEETS[] = {
    {0, 2},  {1, 1},  {2, 1},  {3, 2},  {4, 1},  {5, 1},  {6, 1},  {7, 1},  {8, 1},  {9, 2},
    {10, 1}, {11, 1}, {12, 1}, {13, 1}, {14, 1}, {15, 1}, {16, 1}, {17, 1}, {18, 1}, {19, 1},
    {20, 1}, {21, 2}, {22, 1}, {23, 1}, {24, 1}, {25, 1}, {26, 2}, {27, 1}, {28, 1}, {29, 1},
    {30, 1}, {31, 2}, {32, 1}, {33, 1}, {34, 2}, {35, 1}, {36, 2}, {37, 2}, {38, 1}, {39, 1},
    {40, 1}, {42, 3}, {43, 1},
};
// The unlettered sprites besides the effect sheet: the magic bolt and the
// two spirits.
constexpr int SINGLE_SPRITES[] = {70, 97, 98};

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

// One pose of the figure at pixel column ox, facing left (the unmirrored
// direction): head, body, a front arm that swings with the pose, two legs.
void DrawFigure(Picture8& pic, int ox, int pose, uint8_t body, uint8_t accent) {
    pic.Fill(ox + 10, 4, 12, 12, SKIN);
    pic.Frame(ox + 10, 4, 12, 12, BLACK);
    pic.Fill(ox + 12, 8, 2, 2, BLACK);  // the eye, on the front side
    pic.Fill(ox + 8, 17, 16, 24, body);
    pic.Frame(ox + 8, 17, 16, 24, BLACK);
    pic.Fill(ox + 8, 28, 16, 3, accent);
    const int armY = 18 + (pose % 5) * 4;
    pic.Fill(ox + 1, armY, 8, 4, SKIN);
    const int stride = pose % 3 - 1;
    pic.Fill(ox + 9 + stride, 41, 5, 22, BLACK);
    pic.Fill(ox + 18 - stride, 41, 5, 22, BLACK);
}

Picture8 MakeFigureSheet(int number, int variant) {
    Picture8 pic(SHEET_WIDTH, 4 * CELL, CLEAR);
    SetSampleColours(pic);
    const uint8_t body = BodyColour(number * 3);
    const uint8_t accent = variant == 0 ? WHITE : BodyColour(number * 3 + 5 * variant);
    for (int p = 0; p < POSE_COUNT; ++p) DrawFigure(pic, 2 * CELL * p, p, body, accent);
    return pic;
}

// Frame f shows pose f mod 20: 2 x 4 cells around the actor's position.
std::vector<uint8_t> MakeFigureFrames() {
    std::vector<SpzFrameSpec> frames(FRAME_COUNT);
    for (int f = 0; f < FRAME_COUNT; ++f) {
        SpzFrameSpec& frame = frames[f];
        frame.halfWidth = 1;
        frame.halfHeight = 2;
        const int pose = f % POSE_COUNT;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 2; ++c) frame.cells.push_back({c, r, r * CELLS_PER_ROW + 2 * pose + c});
    }
    return EncodeSpz(frames);
}

// Effect frames by use: shadows lie one row under the actor's line (at the
// feet of a combatant on the ground line), ripples on it, sparks and
// explosions around it.
enum class Effect { Shadow, Ripple, Burst };
Effect EffectKind(int f) {
    switch (f) {
        case 0: case 1: case 0x0F: case 0x11: case 0x12: return Effect::Shadow;
        case 2: case 3: case 4: case 5: case 6: case 7: case 10: case 0x0B: case 0x10: return Effect::Ripple;
        default: return Effect::Burst;
    }
}

// Frame f's block: cell column 2 (f mod 20), cell row 2 (f div 20).
int BlockX(int f) { return 2 * CELL * (f % POSE_COUNT); }
int BlockY(int f) { return 2 * CELL * (f / POSE_COUNT); }

Picture8 MakeEffectSheet() {
    Picture8 pic(SHEET_WIDTH, 4 * CELL, CLEAR);
    SetSampleColours(pic);
    for (int f = 0; f < FRAME_COUNT; ++f) {
        const int x = BlockX(f), y = BlockY(f);
        switch (EffectKind(f)) {
            case Effect::Shadow:
                pic.Fill(x + 4, y + 10, 24, 5, 1);
                break;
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

std::vector<uint8_t> MakeEffectFrames() {
    std::vector<SpzFrameSpec> frames(FRAME_COUNT);
    for (int f = 0; f < FRAME_COUNT; ++f) {
        SpzFrameSpec& frame = frames[f];
        const int first = (BlockY(f) / CELL) * CELLS_PER_ROW + BlockX(f) / CELL;
        frame.halfWidth = 1;
        const Effect kind = EffectKind(f);
        frame.halfHeight = kind == Effect::Burst ? 1 : 0;
        const int rows = kind == Effect::Burst ? 2 : 1;
        const int top = kind == Effect::Shadow ? 1 : 0;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < 2; ++c) frame.cells.push_back({c, top + r, first + r * CELLS_PER_ROW + c});
    }
    return EncodeSpz(frames);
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
    const std::vector<uint8_t> figureFrames = MakeFigureFrames();
    for (int number = 0; number < CLASS_COUNT; ++number)
        if (!WriteSprite(dir, SpriteName(number, 0), MakeFigureSheet(number, 0), figureFrames)) return false;
    for (const Extra& e : EXTRA_SHEETS)
        for (int v = 1; v <= e.variants; ++v)
            if (!WriteSprite(dir, SpriteName(e.number, v), MakeFigureSheet(e.number, v), figureFrames)) return false;
    for (int number : SINGLE_SPRITES)
        if (!WriteSprite(dir, SpriteName(number, 0), MakeFigureSheet(number, 1), figureFrames)) return false;
    if (!WriteSprite(dir, SpriteName(EFFECT_SPRITE, 0), MakeEffectSheet(), MakeEffectFrames())) return false;

    for (int n = 0; n < BG_COUNT; ++n) {
        const std::string name = std::string("BMAP_") + static_cast<char>('A' + n);
        if (!WriteBmp8(dir + "/bmp/" + name + ".BMP", MakeBgTiles(n))) return false;
        if (!WriteFileBytes(dir + "/dat/" + name + ".MPZ", MakeBgMap(n))) return false;
    }
    return true;
}

}  // namespace sample
