// The pictures of the opening demo, "opNN_x.BMP": a wordless little journey
// told in ten scenes. A lighthouse island at dusk, a boat on the swell, the
// view climbing a night sky where a winged creature comes down, birds over a
// forest, a camp fire, a traveller on the evening road and a pan across the
// mountains, a tall tower and the crystal at its top, a hero under the stars,
// the crystal's light on the hilltop, and the hero on the hill.
//
// Sheets are 640 x 400 with three 320 x 200 frames: 0 at (0, 0), 1 at
// (0, 200), 2 at (320, 0). Pictures drawn together share one palette, since
// every window copy installs its picture's colours. Overlays leave their
// colour key (the "clear" colour of each palette) where they are empty; the
// backgrounds under a sliding or scrolling overlay avoid the key they are
// drawn with, so nothing of an earlier frame shows through.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/sample_data/bmp_writer.h"
#include "tools/sample_data/sample_data.h"

namespace sample {

namespace {

constexpr int PAGE_W = 320;
constexpr int PAGE_H = 200;
constexpr int SHEET_W = 640;
constexpr int SHEET_H = 400;
constexpr int FRAME_X[3] = {0, 0, 320};
constexpr int FRAME_Y[3] = {0, 200, 0};

// 4-bit red, green, blue.
struct Rgb4 {
    int r, g, b;
};
using Palette = Rgb4[16];

// Dusk at sea (200s). 4 is the island sheet's clear colour; the sea and the
// sky behind it use neither 4 nor 15, the keys they are drawn with.
constexpr Palette DUSK = {
    {0, 0, 0},   {1, 1, 4},   {3, 3, 8},   {6, 4, 9},    {15, 0, 15},  {12, 6, 8},   {15, 10, 4}, {0, 3, 6},
    {1, 6, 9},   {6, 11, 13}, {2, 2, 3},   {5, 5, 6},    {15, 14, 6},  {15, 15, 11}, {15, 12, 5}, {15, 15, 15},
};
constexpr uint8_t DUSK_CLEAR = 4;

// The night climb (300s); 8 is the creature sheet's clear colour.
constexpr Palette CLIMB = {
    {0, 0, 0},  {0, 0, 3},   {1, 1, 5},  {2, 2, 7},    {3, 4, 9},   {6, 5, 9},    {1, 1, 2},  {15, 12, 5},
    {15, 0, 15}, {10, 10, 12}, {15, 15, 12}, {5, 5, 8}, {12, 4, 3},  {15, 8, 4},   {15, 15, 0}, {15, 15, 15},
};
constexpr uint8_t CLIMB_CLEAR = 8;

// The forest by day (400, 401); 14 is clear.
constexpr Palette FOREST = {
    {0, 0, 0},  {5, 9, 14},  {12, 13, 15}, {4, 8, 7},   {1, 5, 2},  {2, 8, 3},  {8, 6, 3},   {11, 9, 6},
    {5, 3, 1},  {2, 2, 3},   {14, 14, 14}, {15, 7, 9},  {9, 11, 4}, {6, 9, 13}, {15, 15, 0}, {15, 15, 15},
};

// The camp fire at night (402, 403); 3 is the flame sheet's clear colour.
constexpr Palette CAMP = {
    {0, 0, 0},   {1, 1, 4},   {2, 2, 6},   {15, 0, 15},  {0, 2, 1},  {3, 2, 1},  {5, 5, 6},   {6, 3, 1},
    {10, 3, 1},  {15, 5, 1},  {15, 9, 2},  {15, 14, 5},  {12, 12, 14}, {7, 4, 2}, {4, 4, 4},   {15, 15, 15},
};
constexpr uint8_t CAMP_CLEAR = 3;

// The evening road and the mountains (404 to 410); 14 is clear.
constexpr Palette ROAD = {
    {0, 0, 0},   {4, 3, 8},   {10, 5, 7},  {15, 9, 5},   {6, 4, 7},  {3, 2, 5},  {4, 3, 2},  {8, 6, 4},
    {2, 3, 9},   {4, 6, 13},  {15, 11, 8}, {7, 4, 1},    {9, 6, 2},  {1, 1, 1},  {15, 15, 0}, {15, 15, 15},
};

// The tower (600) and the crystal room at its top (601); both are drawn
// keyed on 14 over a black screen, so neither uses it.
constexpr Palette TOWER = {
    {0, 0, 0},  {1, 2, 6},  {2, 4, 9},   {4, 4, 5},   {7, 7, 8},   {10, 10, 11}, {15, 13, 6}, {9, 2, 3},
    {14, 12, 3}, {2, 3, 1}, {12, 12, 15}, {15, 15, 12}, {3, 2, 2},  {6, 5, 4},    {15, 15, 0}, {15, 15, 15},
};
constexpr Palette CRYSTAL_ROOM = {
    {0, 0, 0},  {2, 1, 4},   {4, 3, 6},  {5, 4, 3},    {8, 6, 4},   {7, 7, 8},   {3, 6, 12}, {6, 11, 15},
    {12, 15, 15}, {9, 13, 15}, {1, 2, 6}, {13, 13, 15}, {3, 3, 4},  {6, 6, 7},   {15, 15, 0}, {15, 15, 15},
};

// The starry night and the hilltop (700s); 1 is the overlays' clear colour.
constexpr Palette NIGHT = {
    {0, 0, 0},   {15, 0, 15}, {0, 0, 3},  {1, 1, 6},    {2, 3, 8},   {1, 2, 2},   {2, 4, 3},   {3, 6, 3},
    {11, 11, 14}, {15, 15, 12}, {9, 1, 3}, {13, 3, 5},  {2, 2, 3},   {8, 12, 15}, {13, 15, 15}, {15, 15, 15},
};
constexpr uint8_t NIGHT_CLEAR = 1;

void SetColours(Picture8& p, const Palette& colours) {
    for (int i = 0; i < 16; ++i) {
        p.colours[i][0] = static_cast<uint8_t>(colours[i].b * 17);
        p.colours[i][1] = static_cast<uint8_t>(colours[i].g * 17);
        p.colours[i][2] = static_cast<uint8_t>(colours[i].r * 17);
    }
}

// A fixed pseudo-random sequence, so the folder comes out the same each time.
struct Scatter {
    uint32_t state;
    int Next(int bound) {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 16) % static_cast<uint32_t>(bound));
    }
};

// A drawing area of the picture (a frame of a sheet, or all of it), clipped.
struct Canvas {
    Picture8& p;
    int ox, oy, w, h;

    void Dot(int x, int y, uint8_t c) {
        if (x >= 0 && y >= 0 && x < w && y < h) p.At(ox + x, oy + y) = c;
    }
    void Box(int x, int y, int bw, int bh, uint8_t c) {
        for (int yy = std::max(y, 0); yy < std::min(y + bh, h); ++yy)
            for (int xx = std::max(x, 0); xx < std::min(x + bw, w); ++xx) p.At(ox + xx, oy + yy) = c;
    }
    // Every other pixel of the box, so two colours mix.
    void Dither(int x, int y, int bw, int bh, uint8_t c) {
        for (int yy = y; yy < y + bh; ++yy)
            for (int xx = x; xx < x + bw; ++xx)
                if ((xx + yy) % 2 == 0) Dot(xx, yy, c);
    }
    void Ellipse(int cx, int cy, int rx, int ry, uint8_t c, bool dither = false) {
        for (int dy = -ry; dy <= ry; ++dy)
            for (int dx = -rx; dx <= rx; ++dx)
                if (dx * dx * ry * ry + dy * dy * rx * rx <= rx * rx * ry * ry &&
                    (!dither || (cx + dx + cy + dy) % 2 == 0))
                    Dot(cx + dx, cy + dy, c);
    }
    void Disc(int cx, int cy, int r, uint8_t c, bool dither = false) { Ellipse(cx, cy, r, r, c, dither); }
    void Triangle(int x0, int y0, int x1, int y1, int x2, int y2, uint8_t c) {
        const int minX = std::min({x0, x1, x2}), maxX = std::max({x0, x1, x2});
        const int minY = std::min({y0, y1, y2}), maxY = std::max({y0, y1, y2});
        const auto edge = [](int ax, int ay, int bx, int by, int px, int py) {
            return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
        };
        for (int y = minY; y <= maxY; ++y)
            for (int x = minX; x <= maxX; ++x) {
                const int a = edge(x0, y0, x1, y1, x, y), b = edge(x1, y1, x2, y2, x, y),
                          d = edge(x2, y2, x0, y0, x, y);
                if ((a >= 0 && b >= 0 && d >= 0) || (a <= 0 && b <= 0 && d <= 0)) Dot(x, y, c);
            }
    }
    // A mountain: a triangle standing on `base`.
    void Peak(int cx, int base, int halfWidth, int height, uint8_t c) {
        Triangle(cx - halfWidth, base, cx + halfWidth, base, cx, base - height, c);
    }
    // Bands of colours from top to bottom over the rows y0..y1.
    template <size_t N>
    void Bands(int y0, int y1, const uint8_t (&colours)[N]) {
        for (int y = y0; y < y1; ++y) Box(0, y, w, 1, colours[(y - y0) * N / (y1 - y0)]);
    }
    void Stars(uint32_t seed, int count, int top, int bottom, uint8_t c, uint8_t bright) {
        Scatter s{seed};
        for (int i = 0; i < count; ++i) {
            const int x = s.Next(w), y = top + s.Next(bottom - top);
            Dot(x, y, s.Next(4) == 0 ? bright : c);
        }
    }
};

Canvas Whole(Picture8& p) { return {p, 0, 0, p.width, p.height}; }
Canvas FrameOf(Picture8& p, int k) { return {p, FRAME_X[k], FRAME_Y[k], PAGE_W, PAGE_H}; }

std::string PictureFile(const std::string& dir, int n) {
    char name[32];
    std::snprintf(name, sizeof name, "/bmp/op%02d_%c.BMP", n / 100, 'a' + n % 100);
    return dir + name;
}

// A sheet of three frames, each drawn by draw(canvas, k).
template <typename Draw>
bool WriteSheet(const std::string& dir, int n, const Palette& colours, uint8_t fill, Draw draw) {
    Picture8 p(SHEET_W, SHEET_H, fill);
    SetColours(p, colours);
    for (int k = 0; k < 3; ++k) {
        Canvas c = FrameOf(p, k);
        draw(c, k);
    }
    return WriteBmp8(PictureFile(dir, n), p);
}

// A single picture of w x h drawn by draw(canvas).
template <typename Draw>
bool WritePicture(const std::string& dir, int n, int w, int h, const Palette& colours, uint8_t fill, Draw draw) {
    Picture8 p(w, h, fill);
    SetColours(p, colours);
    Canvas c = Whole(p);
    draw(c);
    return WriteBmp8(PictureFile(dir, n), p);
}

// A bird with its wings up (0), level (1) or down (2).
void Bird(Canvas& c, int x, int y, int wings, uint8_t colour) {
    c.Box(x - 2, y - 1, 5, 3, colour);
    for (int i = 1; i <= 10; ++i) {
        const int lift = wings == 0 ? -i / 2 : wings == 1 ? -(i > 6 ? 1 : 0) : i / 3;
        c.Box(x - 2 - i, y + lift, 1, 2, colour);
        c.Box(x + 2 + i, y + lift, 1, 2, colour);
    }
}

// ---- Scene 1: the lighthouse island at dusk (200, 201) ------------------------

void DrawDuskSea(Canvas& c) {
    const uint8_t sky[] = {1, 2, 3, 5, 6};
    c.Bands(0, 120, sky);
    c.Disc(160, 120, 22, 14);
    c.Box(0, 120, c.w, 30, 8);
    c.Box(0, 150, c.w, 50, 7);
    for (int y = 126; y < 200; y += 7)
        for (int x = (y * 13) % 40; x < c.w; x += 40) c.Box(x, y, 12, 1, 9);
    for (int y = 123; y < 160; y += 4) c.Box(150 + (y % 3) * 3, y, 20 - (y - 123) / 3, 1, 14);
}

void DrawIsland(Canvas& c, int k) {
    if (k == 0) {
        for (int x = 40; x < 280; ++x) {
            const int top = 170 - static_cast<int>(28 * std::sin((x - 40) * 3.14159 / 240));
            c.Box(x, top, 1, 200 - top, x < 150 ? 11 : 10);
        }
        c.Box(148, 92, 24, 60, 11);
        for (int y = 100; y < 150; y += 16) c.Box(148, y, 24, 6, 10);
        c.Box(144, 80, 32, 12, 10);
        c.Triangle(142, 80, 178, 80, 160, 66, 10);
        return;
    }
    c.Box(150, 82, 20, 8, 12);  // the lamp, lit in both frames
    if (k == 1) {
        for (int x = 0; x < 146; ++x) {
            const int spread = (146 - x) * 14 / 146;
            for (int y = 86 - spread; y <= 86 + spread; ++y)
                if ((x + y) % 2 == 0) c.Dot(x, y, 13);
        }
    }
}

// ---- Scene 2: the boat on the swell (202); 203 and 204 are never shown --------

void DrawBoat(Canvas& c, int k) {
    const uint8_t sky[] = {2, 3, 5};
    c.Bands(0, 110, sky);
    c.Box(0, 110, c.w, 90, 8);
    for (int y = 116; y < 200; y += 9)
        for (int x = (y * 7 + 12 * k) % 48 - 48; x < c.w; x += 48) c.Box(x, y, 20, 2, 9);
    static constexpr int BOB[3] = {0, 3, 1}, TILT[3] = {0, 2, -2};
    const int bob = BOB[k], tilt = TILT[k];
    c.Triangle(120, 140 + bob - tilt, 200, 140 + bob + tilt, 188, 156 + bob, 10);
    c.Triangle(120, 140 + bob - tilt, 188, 156 + bob, 132, 156 + bob, 10);
    c.Box(158, 78 + bob, 3, 62, 11);
    c.Triangle(162, 80 + bob, 162, 134 + bob, 196 + tilt, 130 + bob, 15);
    c.Triangle(156, 90 + bob, 156, 134 + bob, 130 + tilt, 132 + bob, 13);
}

// ---- Scene 3: the night climb (300) and the winged creature (301) -------------

void DrawClimb(Canvas& c) {
    const uint8_t sky[] = {1, 2, 3, 4, 5};  // no 8, the creature's key
    c.Bands(0, 800, sky);
    c.Stars(31, 260, 0, 520, 9, 15);
    c.Disc(236, 64, 20, 10);
    for (int i = 0; i < 5; ++i) c.Ellipse(40 + i * 64, 330 + (i % 2) * 60 + i * 25, 46, 9, 11);
    Scatter s{5};
    for (int x = 0; x < c.w;) {
        const int bw = 18 + s.Next(22), top = 690 + s.Next(60);
        c.Box(x, top, bw, 800 - top, 6);
        for (int wy = top + 6; wy < 790; wy += 12)
            for (int wx = x + 4; wx + 4 < x + bw; wx += 8)
                if (s.Next(3) != 0) c.Box(wx, wy, 3, 4, 7);
        x += bw + 2;
    }
}

void DrawCreature(Canvas& c, int k) {
    static constexpr int WING_TIP[3] = {60, 100, 136};
    const int wingTip = WING_TIP[k];
    c.Triangle(140, 100, 176, 100, 110 + k * 6, wingTip, 13);
    c.Triangle(148, 100, 184, 100, 214 - k * 6, wingTip, 13);
    c.Ellipse(160, 102, 30, 9, 12);
    c.Disc(194, 96, 8, 12);
    c.Dot(197, 94, 14);
    c.Triangle(132, 100, 132, 106, 100, 112 + k * 2, 12);
}

// ---- Scene 4: birds over the forest (400, 401) --------------------------------

void DrawForest(Canvas& c) {
    c.Box(0, 0, c.w, 100, 1);
    c.Ellipse(70, 30, 34, 8, 2);
    c.Ellipse(230, 50, 44, 10, 2);
    for (int x = 0; x < c.w; ++x) {
        const int top = 96 - static_cast<int>(10 * std::sin(x / 37.0) + 6 * std::sin(x / 13.0));
        c.Box(x, top, 1, 140 - top, 3);
    }
    for (int x = -10; x < c.w + 10; x += 22) {
        c.Box(x + 8, 132, 5, 20, 8);
        c.Disc(x + 10, 126, 13, 4);
        c.Disc(x + 7, 122, 7, 5);
    }
    c.Box(0, 150, c.w, 50, 6);
    c.Triangle(140, 150, 180, 150, 230, 199, 7);
    c.Triangle(140, 150, 230, 199, 90, 199, 7);
    Scatter s{17};
    for (int i = 0; i < 40; ++i) c.Dot(s.Next(c.w), 152 + s.Next(48), s.Next(2) ? 11 : 12);
}

void DrawBirds(Canvas& c, int k) {
    Bird(c, 80 + 10 * k, 60 - 2 * k, k, 9);
    Bird(c, 150 + 10 * k, 40 + (k == 1 ? 2 : 0), (k + 1) % 3, 9);
    Bird(c, 220 + 10 * k, 70 - k, (k + 2) % 3, 10);
}

// ---- Scene 5: the camp fire (402, 403), then the traveller (404 to 407) -------

void DrawCamp(Canvas& c) {
    const uint8_t sky[] = {1, 1, 2};
    c.Bands(0, 150, sky);
    c.Stars(43, 70, 0, 110, 12, 15);
    for (int x = -20; x < c.w + 20; x += 34)
        if (x < 90 || x > 220) c.Peak(x, 152, 18, 60 + (x * 7) % 30, 4);
    c.Box(0, 150, c.w, 50, 5);
    c.Ellipse(160, 160, 60, 16, 13, true);
    for (int i = 0; i < 8; ++i) c.Ellipse(160 + static_cast<int>(34 * std::cos(i * 0.785)),
                                            164 + static_cast<int>(9 * std::sin(i * 0.785)), 6, 4, 6);
    c.Box(138, 160, 44, 5, 7);
    c.Triangle(140, 166, 180, 158, 182, 163, 7);
}

void DrawFlames(Canvas& c, int k) {
    static constexpr int HEIGHT[3] = {34, 42, 30}, SWAY[3] = {0, 3, -3};
    const int height = HEIGHT[k], sway = SWAY[k];
    c.Triangle(140, 162, 180, 162, 160 + sway, 162 - height, 8);
    c.Triangle(144, 162, 176, 162, 160 + sway, 168 - height, 9);
    c.Triangle(148, 162, 172, 162, 160 - sway, 176 - height, 10);
    c.Triangle(153, 162, 167, 162, 160, 188 - height, 11);
    Scatter s{static_cast<uint32_t>(90 + k)};
    for (int i = 0; i < 6; ++i) c.Dot(150 + s.Next(20), 100 + s.Next(40), 11);
}

void DrawEveningRoad(Canvas& c) {
    const uint8_t sky[] = {1, 2, 3};
    c.Bands(0, 120, sky);
    c.Disc(250, 118, 14, 15);
    for (int x = 0; x < c.w; x += 48) c.Peak(x + 20, 124, 52, 34 + (x * 3) % 20, 4);
    for (int x = -30; x < c.w; x += 70) c.Peak(x + 40, 130, 60, 22 + (x * 5) % 16, 5);
    c.Box(0, 128, c.w, 72, 6);
    c.Triangle(150, 128, 170, 128, 250, 199, 7);
    c.Triangle(150, 128, 250, 199, 70, 199, 7);
}

// Counter value v (1 to 9) of the walk: 404 holds 1 to 3, 405 4 to 6, 406 7 to 9.
void DrawTraveller(Canvas& c, int v) {
    const int x = 50 + (v - 1) * 24, ground = 186;
    const int stride = (v % 2 == 0) ? 5 : -3;
    c.Box(x - 5 + stride, ground - 14, 4, 14, 6);
    c.Box(x + 2 - stride, ground - 14, 4, 14, 6);
    c.Triangle(x - 12, ground - 10, x + 12, ground - 10, x, ground - 44, 8);
    c.Triangle(x - 6, ground - 14, x + 2, ground - 14, x, ground - 40, 9);
    c.Disc(x, ground - 48, 6, 10);
    c.Box(x - 6, ground - 55, 12, 4, 11);
    c.Box(x + 14, ground - 60, 2, 60, 12);
}

// ---- Scene 6: the mountains pan (408) with the flock over it (409, 410) -------

void DrawMountains(Canvas& c) {
    const uint8_t sky[] = {1, 2, 3};
    c.Bands(0, 130, sky);
    for (int x = 0; x < c.w; x += 40) c.Peak(x + 10, 134, 48, 40 + (x * 7) % 36, 4);
    for (int x = -20; x < c.w; x += 64) c.Peak(x + 30, 140, 56, 24 + (x * 3) % 24, 5);
    c.Box(0, 138, c.w, 62, 6);
    c.Box(500, 84, 60, 56, 5);
    for (int x = 496; x < 564; x += 12) c.Box(x, 76, 8, 8, 5);
    c.Box(520, 60, 20, 24, 5);
    c.Triangle(516, 60, 544, 60, 530, 40, 5);
    for (int x = 508; x < 556; x += 14) c.Box(x, 100, 4, 6, 15);
    c.Triangle(0, 199, 640, 170, 640, 199, 7);
}

// The flock across the 640-wide strip, wings in position `wings`.
void DrawFlock(Canvas c, int wings) {
    Scatter s{77};
    for (int i = 0; i < 9; ++i) {
        const int x = 30 + i * 68 + s.Next(20), y = 30 + s.Next(70);
        Bird(c, x, y, (wings + i) % 3, 13);
    }
}

// ---- Scene 7: the tower (600) and the crystal room at its top (601) -----------

void DrawTower(Canvas& c) {
    const uint8_t sky[] = {1, 1, 2, 2};
    c.Bands(0, 600, sky);
    c.Stars(61, 140, 0, 560, 10, 15);
    c.Disc(60, 60, 16, 11);
    c.Box(120, 60, 80, 520, 4);
    c.Box(120, 60, 10, 520, 5);
    for (int y = 72; y < 580; y += 12) c.Box(120, y, 80, 1, 3);
    for (int y = 100; y < 560; y += 90) {
        c.Box(152, y, 16, 24, 6);
        c.Triangle(152, y, 168, y, 160, y - 8, 6);
    }
    c.Triangle(108, 60, 212, 60, 160, 12, 7);
    c.Box(159, 2, 2, 12, 12);
    c.Triangle(161, 2, 161, 10, 178, 6, 8);
    c.Box(0, 560, c.w, 40, 9);
    c.Box(150, 548, 20, 32, 12);
}

void DrawCrystalRoom(Canvas& c) {
    c.Box(0, 0, c.w, 150, 1);
    for (int x = 0; x < c.w; x += 40) c.Box(x, 0, 2, 150, 2);
    c.Box(220, 24, 60, 70, 10);
    Scatter s{66};
    for (int i = 0; i < 12; ++i) c.Dot(222 + s.Next(56), 26 + s.Next(66), 11);
    c.Box(0, 150, c.w, 50, 3);
    for (int y = 156; y < 200; y += 10) c.Box(0, y, c.w, 2, 4);
    c.Box(135, 130, 50, 36, 5);
    c.Box(128, 126, 64, 6, 13);
    c.Triangle(160, 60, 142, 96, 178, 96, 7);
    c.Triangle(142, 96, 178, 96, 160, 124, 6);
    c.Triangle(160, 64, 150, 92, 158, 92, 8);
    for (int i = 0; i < 8; ++i) {
        const double a = i * 0.785;
        for (int r = 44; r < 64; r += 2)
            c.Dot(160 + static_cast<int>(r * std::cos(a)), 94 + static_cast<int>(r * std::sin(a)), 9);
    }
}

// ---- Scenes 8 to 10: the hero under the stars (701, 702), the hilltop (704)
// and the crystal's light over it (703, 705 to 708) ---------------------------

void DrawStarrySky(Canvas& c, int k) {
    const uint8_t sky[] = {2, 3, 4};
    c.Bands(0, 170, sky);
    c.Stars(71, 90, 0, 160, 8, 15);
    Scatter s{static_cast<uint32_t>(200 + k)};  // the twinkling ones change per frame
    for (int i = 0; i < 25; ++i) c.Dot(s.Next(c.w), s.Next(160), 15);
    c.Disc(260, 40, 14, 9);
    c.Box(0, 170, c.w, 30, 5);
    c.Ellipse(160, 176, 120, 12, 6);
}

void DrawHero(Canvas& c, int k) {
    const int flutter = 10 * k;
    c.Triangle(152, 132, 168, 132, 194 + flutter, 186 - flutter / 2, 10);
    c.Triangle(152, 132, 194 + flutter, 186 - flutter / 2, 160, 190, 11);
    c.Box(152, 132, 16, 46, 12);
    c.Box(153, 178, 5, 18, 12);
    c.Box(162, 178, 5, 18, 12);
    c.Disc(160, 124, 8, 12);
}

void DrawHilltop(Canvas& c) {
    const uint8_t sky[] = {2, 3, 4};
    c.Bands(0, 200, sky);
    c.Stars(81, 100, 0, 130, 8, 15);
    c.Ellipse(160, 230, 230, 90, 6);
    c.Ellipse(160, 236, 200, 80, 7);
    c.Box(140, 126, 40, 14, 5);
    c.Box(146, 120, 28, 6, 12);
}

// The crystal on the altar, glowing `size` pixels wide.
void Crystal(Canvas& c, int size, uint8_t glow) {
    c.Disc(160, 96, size + 8, glow, true);
    c.Triangle(160, 96 - size, 160 - size / 2, 110, 160 + size / 2, 110, 13);
    c.Triangle(160 - size / 2, 110, 160 + size / 2, 110, 160, 118, 13);
}

void DrawGlow(Canvas& c, int k) { Crystal(c, 8 + 2 * k, 13); }

void DrawPulse(Canvas& c, int k) {
    Crystal(c, 14 + 2 * k, 14);
    for (int i = 0; i < 12; ++i) {
        const double a = i * 0.5236 + k * 0.17;
        for (int r = 30; r < 70; r += 2)
            c.Dot(160 + static_cast<int>(r * std::cos(a)), 100 + static_cast<int>(r * std::sin(a)), 14);
    }
}

void DrawBurst(Canvas& c, int k) {
    const int r = 30 + 15 * k;
    c.Disc(160, 100, r + 10, 13, true);
    c.Disc(160, 100, r, 14);
    c.Disc(160, 100, r / 2, 15);
}

void DrawBlaze(Canvas& c, int k) {
    const int r = 80 + 30 * k;
    c.Disc(160, 100, r + 12, 13, true);
    c.Disc(160, 100, r, 14);
    c.Disc(160, 100, r * 2 / 3, 15);
}

void DrawFlash(Canvas& c) {
    c.Box(0, 0, c.w, c.h, 15);
    for (int r = 150; r < 200; r += 12) c.Ellipse(160, 100, r, r * 2 / 3, 14, true);
}

}  // namespace

bool WriteDemoPictures(const std::string& dir) {
    const auto plain = [](uint8_t colour) { return [colour](Canvas& c) { c.Box(0, 0, c.w, c.h, colour); }; };
    const auto walk = [](int sheet) { return [sheet](Canvas& c, int k) { DrawTraveller(c, 3 * sheet + k + 1); }; };
    return WritePicture(dir, 200, PAGE_W, PAGE_H, DUSK, 0, DrawDuskSea) &&
           WriteSheet(dir, 201, DUSK, DUSK_CLEAR, DrawIsland) &&
           WriteSheet(dir, 202, DUSK, 0, DrawBoat) &&
           WritePicture(dir, 203, PAGE_W, PAGE_H, DUSK, 0,
                        [](Canvas& c) {
                            c.Box(0, 0, c.w, c.h, 1);
                            c.Stars(3, 80, 0, c.h, 9, 15);
                        }) &&
           WritePicture(dir, 204, PAGE_W, PAGE_H, DUSK, 0, plain(2)) &&
           WritePicture(dir, 300, PAGE_W, 800, CLIMB, 0, DrawClimb) &&
           WriteSheet(dir, 301, CLIMB, CLIMB_CLEAR, DrawCreature) &&
           WriteSheet(dir, 400, FOREST, 14, DrawBirds) &&
           WritePicture(dir, 401, PAGE_W, PAGE_H, FOREST, 0, DrawForest) &&
           WriteSheet(dir, 402, CAMP, CAMP_CLEAR, DrawFlames) &&
           WritePicture(dir, 403, PAGE_W, PAGE_H, CAMP, 0, DrawCamp) &&
           WriteSheet(dir, 404, ROAD, 14, walk(0)) &&
           WriteSheet(dir, 405, ROAD, 14, walk(1)) &&
           WriteSheet(dir, 406, ROAD, 14, walk(2)) &&
           WritePicture(dir, 407, PAGE_W, PAGE_H, ROAD, 0, DrawEveningRoad) &&
           WritePicture(dir, 408, SHEET_W, PAGE_H, ROAD, 0, DrawMountains) &&
           WritePicture(dir, 409, SHEET_W, SHEET_H, ROAD, 14,
                        [](Canvas& c) {
                            DrawFlock({c.p, 0, 0, SHEET_W, PAGE_H}, 0);
                            DrawFlock({c.p, 0, PAGE_H, SHEET_W, PAGE_H}, 1);
                        }) &&
           WritePicture(dir, 410, SHEET_W, PAGE_H, ROAD, 14, [](Canvas& c) { DrawFlock(c, 2); }) &&
           WritePicture(dir, 600, PAGE_W, 600, TOWER, 0, DrawTower) &&
           WritePicture(dir, 601, PAGE_W, PAGE_H, CRYSTAL_ROOM, 0, DrawCrystalRoom) &&
           WriteSheet(dir, 701, NIGHT, 0, DrawStarrySky) &&
           WriteSheet(dir, 702, NIGHT, NIGHT_CLEAR, DrawHero) &&
           WriteSheet(dir, 703, NIGHT, NIGHT_CLEAR, DrawGlow) &&
           WritePicture(dir, 704, PAGE_W, PAGE_H, NIGHT, 0, DrawHilltop) &&
           WriteSheet(dir, 705, NIGHT, NIGHT_CLEAR, DrawPulse) &&
           WriteSheet(dir, 706, NIGHT, NIGHT_CLEAR, DrawBurst) &&
           WriteSheet(dir, 707, NIGHT, NIGHT_CLEAR, DrawBlaze) &&
           WritePicture(dir, 708, PAGE_W, PAGE_H, NIGHT, NIGHT_CLEAR, DrawFlash);
}

}  // namespace sample
