// The logo, the two looping layers of the title intro, the title background
// and the title overlay with the program's name: 640 x 400 each, drawn at the
// top left of the screen.
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <string>

#include "story/title_intro.h"
#include "tools/sample_data/bmp_writer.h"
#include "tools/sample_data/sample_data.h"

namespace sample {

namespace {

constexpr int WIDTH = 640;
constexpr int HEIGHT = 400;  // the intro loops over these rows

// Colour roles, as the intro's palettes give them.
constexpr uint8_t SPACE = 0;
constexpr uint8_t SKY = 1;
constexpr uint8_t OVERLAY_CLEAR = 2;
constexpr uint8_t LAYER_CLEAR = 3;
constexpr uint8_t SKY_LOW = 4;
constexpr uint8_t HORIZON = 5;
constexpr uint8_t CLOUD = 6;
constexpr uint8_t CLOUD_LIGHT = 7;
constexpr uint8_t STAR = 9;
constexpr uint8_t RIDGE_NEAR = 10;
constexpr uint8_t RIDGE_FAR = 6;
constexpr uint8_t MOON = 12;
constexpr uint8_t COMET = 13;  // the finished title turns it into the sky
constexpr uint8_t WHITE = 15;

// 4-bit red, green, blue of the logo and the title.
struct Rgb4 {
    int r, g, b;
};
constexpr Rgb4 LOGO_COLOURS[16] = {
    {0, 0, 0}, {1, 2, 3}, {0, 0, 0}, {0, 0, 0}, {0, 4, 6}, {0, 7, 9},   {2, 10, 12}, {6, 13, 14},
    {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0},   {0, 0, 0},   {15, 15, 15},
};
// The title's own colours; 7, 8, 11, 13 and 15 keep the window chips'
// roles (edge, highlight, fill, double line, text).
constexpr Rgb4 TITLE_COLOURS[16] = {
    {0, 0, 0},  {1, 1, 4},   {0, 0, 0},    {0, 0, 0},   {2, 2, 6},   {5, 3, 8},    {3, 3, 6},    {11, 11, 11},
    {5, 9, 15}, {12, 12, 14}, {1, 1, 2},   {1, 3, 9},   {15, 14, 10}, {13, 10, 3}, {15, 15, 3}, {15, 15, 15},
};

void SetColours(Picture8& p, const Rgb4 (&colours)[16]) {
    for (int i = 0; i < 16; ++i) {
        p.colours[i][0] = static_cast<uint8_t>(colours[i].b * 17);
        p.colours[i][1] = static_cast<uint8_t>(colours[i].g * 17);
        p.colours[i][2] = static_cast<uint8_t>(colours[i].r * 17);
    }
}

void SetColours(Picture8& p, const RgbQuad (&colours)[16]) {
    for (int i = 0; i < 16; ++i) {
        p.colours[i][0] = colours[i].blue;
        p.colours[i][1] = colours[i].green;
        p.colours[i][2] = colours[i].red;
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

void Stars(Picture8& p, uint32_t seed, int count, int top, int bottom) {
    Scatter s{seed};
    for (int i = 0; i < count; ++i) {
        const int x = s.Next(WIDTH), y = top + s.Next(bottom - top);
        const bool bright = s.Next(5) == 0;
        p.At(x, y) = bright ? WHITE : STAR;
        if (bright && x + 1 < WIDTH) p.At(x + 1, y) = STAR;
    }
}

// Rows below a ridge line of two waves.
void Ridge(Picture8& p, int base, double a1, double w1, double a2, double w2, uint8_t colour) {
    for (int x = 0; x < WIDTH; ++x) {
        const int top = base + static_cast<int>(a1 * std::sin(x / w1) + a2 * std::sin(x / w2 + 1.0));
        p.Fill(x, top, 1, HEIGHT - top, colour);
    }
}

// A dotted outline of the diamond |dx| + |dy| = r.
void Diamond(Picture8& p, int cx, int cy, int r, int thickness, uint8_t colour) {
    for (int y = cy - r; y <= cy + r; ++y)
        for (int x = cx - r; x <= cx + r; ++x) {
            const int d = std::abs(x - cx) + std::abs(y - cy);
            if (d <= r && d > r - thickness) p.At(x, y) = colour;
        }
}

// 5 x 7 block letters of the name.
constexpr const char* GLYPHS[] = {
    "V", "X...XX...XX...XX...X.X.X..X.X...X..",
    "E", "XXXXXX....X....XXXX.X....X....XXXXX",
    "L", "X....X....X....X....X....X....XXXXX",
    "T", "XXXXX..X....X....X....X....X....X..",
    "R", "XXXX.X...XX...XXXXX.X.X..X..X.X...X",
    "A", ".XXX.X...XX...XXXXXXX...XX...XX...X",
    "N", "X...XXX..XX.X.XX..XXX...XX...XX...X",
};

const char* Glyph(char c) {
    for (size_t i = 0; i < sizeof GLYPHS / sizeof GLYPHS[0]; i += 2)
        if (GLYPHS[i][0] == c) return GLYPHS[i + 1];
    return nullptr;
}

void Word(Picture8& p, const char* text, int x, int y, int block, int gap, uint8_t colour) {
    for (; *text; ++text, x += 5 * block + gap) {
        const char* g = Glyph(*text);
        for (int k = 0; g && k < 35; ++k)
            if (g[k] == 'X') p.Fill(x + (k % 5) * block, y + (k / 5) * block, block, block, colour);
    }
}

bool WriteLogo(const std::string& dir) {
    Picture8 p(WIDTH, HEIGHT, SPACE);
    SetColours(p, LOGO_COLOURS);
    const uint8_t rings[] = {4, 5, 6, 7};
    for (int k = 0; k < 4; ++k) Diamond(p, 320, 190, 100 - 22 * k, 12, rings[k]);
    Diamond(p, 320, 190, 10, 11, WHITE);
    p.Fill(220, 320, 200, 3, 5);
    return WriteBmp8(dir + "/bmp/kvo.BMP", p);
}

// Stars and two nebula bands that run on across the top and bottom edges.
bool WriteIntroBack(const std::string& dir) {
    Picture8 p(WIDTH, HEIGHT, SPACE);
    SetColours(p, g_introPalettes[0]);
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x) {
            const int band = (x / 2 + y) % HEIGHT;
            if (band >= 100 && band < 170) p.At(x, y) = (band >= 125 && band < 145) ? HORIZON : SKY_LOW;
        }
    Stars(p, 7, 420, 0, HEIGHT);
    return WriteBmp8(dir + "/bmp/op00_e2.BMP", p);
}

// Clouds on the transparent colour, wrapping at the top and bottom edges.
bool WriteIntroLayer(const std::string& dir) {
    Picture8 p(WIDTH, HEIGHT, LAYER_CLEAR);
    SetColours(p, g_introPalettes[0]);
    Scatter s{11};
    for (int i = 0; i < 14; ++i) {
        const int cx = s.Next(WIDTH), cy = s.Next(HEIGHT);
        const int rx = 60 + s.Next(70), ry = 8 + s.Next(12);
        for (int dy = -ry; dy <= ry; ++dy)
            for (int dx = -rx; dx <= rx; ++dx) {
                if (dx * dx * ry * ry + dy * dy * rx * rx > rx * rx * ry * ry) continue;
                const int x = cx + dx, y = ((cy + dy) % HEIGHT + HEIGHT) % HEIGHT;
                if (x >= 0 && x < WIDTH) p.At(x, y) = dy < -ry / 3 ? CLOUD_LIGHT : CLOUD;
            }
    }
    return WriteBmp8(dir + "/bmp/op00_b2.BMP", p);
}

// A night sky over two ridges, with a moon and a comet high in the sky.
bool WriteTitleBackground(const std::string& dir) {
    Picture8 p(WIDTH, HEIGHT, SKY);
    SetColours(p, TITLE_COLOURS);
    p.Fill(0, 170, WIDTH, 60, SKY_LOW);
    p.Fill(0, 230, WIDTH, HEIGHT - 230, HORIZON);
    for (int x = 0; x < WIDTH; x += 2) p.At(x, 169) = p.At(x + 1, 229) = SKY_LOW;
    Stars(p, 3, 160, 0, 165);
    for (int k = 0; k < 90; ++k) p.Fill(130 + k, 40 + k / 2, 3 - k / 40, 2, COMET);
    p.Fill(220, 84, 5, 5, COMET);
    for (int dy = -22; dy <= 22; ++dy)
        for (int dx = -22; dx <= 22; ++dx)
            if (dx * dx + dy * dy <= 22 * 22) p.At(556 + dx, 44 + dy) = MOON;
    Ridge(p, 262, 26, 53, 12, 23, RIDGE_FAR);
    Ridge(p, 318, 20, 71, 9, 31, RIDGE_NEAR);
    return WriteBmp8(dir + "/bmp/op00_c.BMP", p);
}

// The name in block letters with a shadow and a rule below it.
bool WriteTitleOverlay(const std::string& dir) {
    Picture8 p(WIDTH, HEIGHT, OVERLAY_CLEAR);
    SetColours(p, TITLE_COLOURS);
    const int block = 8, gap = 16, x = (WIDTH - (8 * 5 * block + 7 * gap)) / 2, y = 90;
    Word(p, "VELTRANE", x + 4, y + 4, block, gap, HORIZON);
    Word(p, "VELTRANE", x, y, block, gap, MOON);
    p.Fill(x, y + 7 * block + 20, 8 * 5 * block + 7 * gap, 3, COMET);
    return WriteBmp8(dir + "/bmp/op00_d.BMP", p);
}

}  // namespace

bool WriteTitlePictures(const std::string& dir) {
    return WriteLogo(dir) && WriteIntroBack(dir) && WriteIntroLayer(dir) && WriteTitleBackground(dir) &&
           WriteTitleOverlay(dir);
}

}  // namespace sample
