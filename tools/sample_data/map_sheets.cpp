// The map's pictures: the twelve terrain sheets, the three unit sheets and
// the walk sheets of every class and of the story's scenes.
//
// Terrain looks follow the program's tile-to-terrain tables, so a tile shows
// the terrain the rules give it; unit cells follow the program's sprite class
// lists. Everything is drawn from code, in the sample colours.
#include <algorithm>
#include <array>
#include <cstdio>

#include "campaign/items.h"
#include "campaign/map_draw.h"
#include "campaign/units.h"
#include "tools/sample_data/bmp_writer.h"
#include "tools/sample_data/sample_data.h"

namespace sample {

namespace {

// Sample colour roles (see SetSampleColours).
constexpr uint8_t BLACK = 0, DARK_GREY = 1, DARK_GREEN = 2, TEAL = 3, BRICK = 4, PURPLE = 5, GREEN = 6,
                  GREY = 7, SKY = 8, ORCHID = 9, RED = 10, NAVY = 11, PALE = 12, OCHRE = 13, CLEAR = 14,
                  WHITE = 15;

// Side in pixels of a near tile and, at half that, of a far one. The 640-pixel sheets hold 20 near
// or 40 far tiles in a row, which is where the 20s and 40s in the placing code come from.
constexpr int NEAR = 32;
constexpr int FAR = 16;

using Tile = Picture8;  // a 32 x 32 drawing

// Mixes three numbers into one that looks random but depends on nothing else, so repeated runs
// draw the same pictures. The added constants keep zero arguments from cancelling out, and
// unsigned overflow is defined to wrap. Callers give a different third number for each use, so
// tufts, waves and specks don't fall on the same places.
uint32_t Hash(uint32_t a, uint32_t b, uint32_t c) {
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

// Tests every pixel of the surrounding square against the squared radius, so radius 0 gives one
// pixel and radius 2 gives 13. It clips to the picture itself, and callers rely on that: tree
// crowns and clouds are placed so close to the edge that parts of them fall outside.
void Disc(Tile& p, int cx, int cy, int r, uint8_t colour) {
    for (int y = cy - r; y <= cy + r; ++y)
        for (int x = cx - r; x <= cx + r; ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r && x >= 0 && y >= 0 && x < p.width &&
                y < p.height)
                p.At(x, y) = colour;
}

// Scatters `count` pixels of a colour at places fixed by the seed.
void Speckle(Tile& p, uint32_t seed, int count, uint8_t colour, int size = 1) {
    for (int i = 0; i < count; ++i) {
        // Column and row come from separate bits of the same hash, each in 0 to 31. Two specks may
        // land on one place, so count is an upper limit on what shows.
        uint32_t h = Hash(seed, static_cast<uint32_t>(i), 7);
        p.Fill(static_cast<int>(h % 32), static_cast<int>((h >> 8) % 32), size, size, colour);
    }
}

// ---- Terrain looks ------------------------------------------------------------

enum class Look {
    // Door, OpenDoor, Post, Hole and Gate stand in no set's list and come only from SpecialLook. A
    // new look needs a case in TileArt::Draw, and the values also index the 64 counters in
    // MakeTerrainSheet.
    Cliff, Void, Wall, Grass, Road, Forest, Sand, Town, River, Sea, Castle, Mountain, Floor, StoneFloor,
    Carpet, Cargo, Toilet, Leak, Chair, Path, Rock, Bridge, Sky, Peak, Box, Entrance, Stairs, Chain, Deck,
    Ground, Pier, Ladder, Shore, Boat, Shallows, OnWater, Cannon, Throne, Capsule, Pillar, Shop, MagicCircle,
    ShrineFloor, Door, OpenDoor, Post, Hole, Gate,
};

// Filled by position in StyleOf: after the list, a first flag means autumn and a second means
// night, so a night set has to spell out false for autumn.
struct SetStyle {
    // The place in the list is the terrain type number. A list that is too short still compiles,
    // and its missing entries become Cliff, the look with value 0.
    std::array<Look, TERRAIN_TYPE_COUNT> byType;
    bool autumn = false;  // orange leaves
    bool night = false;   // moonlit colours
};

// One look per terrain type of each set, after the set's terrain names.
SetStyle StyleOf(int set) {
    using L = Look;
    // Set 0 has no case and takes the default list. Set 11 repeats that list and differs only by
    // night; set 7 swaps Sand for Rock and River for Shallows and turns the leaves.
    switch (set) {
        case 1: return {{L::Wall, L::Floor, L::Grass, L::Cargo, L::Toilet, L::Floor, L::Carpet, L::Leak, L::Chair,
                         L::Floor, L::Sea}};
        case 2: return {{L::Cliff, L::Path, L::Path, L::Rock, L::Bridge, L::Path, L::Path, L::Sky, L::Path, L::Path,
                         L::Peak}};
        case 3: return {{L::Cliff, L::Grass, L::Road, L::Forest, L::Box, L::Entrance, L::River, L::Grass, L::Grass,
                         L::Grass, L::Grass}};
        case 4: return {{L::Wall, L::Floor, L::Floor, L::Stairs, L::Floor, L::Floor, L::Floor, L::Floor, L::Chair,
                         L::Chain, L::Floor}};
        case 5: return {{L::Sea, L::Deck, L::Deck, L::Stairs, L::Cargo, L::Deck, L::Deck, L::Deck, L::Deck, L::Deck,
                         L::Deck}};
        case 6: return {{L::Wall, L::Ground, L::Pier, L::Ladder, L::Sand, L::Ground, L::Shore, L::Sea, L::Ground,
                         L::Rock, L::Boat}};
        case 7: return {{L::Cliff, L::Grass, L::Road, L::Forest, L::Rock, L::Town, L::Shallows, L::Sea, L::Castle,
                         L::Mountain, L::Grass},
                        true};
        case 8: return {{L::Wall, L::Road, L::StoneFloor, L::Forest, L::Grass, L::Road, L::Road, L::OnWater, L::Chair,
                         L::Box, L::Cannon}};
        case 9: return {{L::Wall, L::StoneFloor, L::Carpet, L::Stairs, L::Ground, L::Shop, L::Throne, L::Sea,
                         L::Capsule, L::Pillar, L::StoneFloor}};
        case 10: return {{L::Void, L::Grass, L::ShrineFloor, L::Ladder, L::Stairs, L::ShrineFloor, L::ShrineFloor,
                          L::Sky, L::MagicCircle, L::ShrineFloor, L::ShrineFloor}};
        case 11: return {{L::Cliff, L::Grass, L::Road, L::Forest, L::Sand, L::Town, L::River, L::Sea, L::Castle,
                          L::Mountain, L::Grass},
                         false, true};
        default: return {{L::Cliff, L::Grass, L::Road, L::Forest, L::Sand, L::Town, L::River, L::Sea, L::Castle,
                          L::Mountain, L::Grass}};
    }
}

// Tiles that the stage scripts place or swap, drawn as what they stand for.
bool SpecialLook(int set, int tile, Look* look) {
    // The look is overwritten only on a match, so the caller can pass in the one from the terrain
    // table and ignore the result. The numbers are tile positions in the sheet, not terrain types.
    if (set == 1 && (tile == 80 || tile == 81)) *look = Look::Door;    // walls that open
    else if (set == 8 && tile == 103) *look = Look::Post;               // gate post
    else if (set == 8 && tile == 104) *look = Look::OpenDoor;
    else if (set == 8 && tile == 119) *look = Look::Hole;
    else if (set == 9 && tile == 100) *look = Look::Gate;                // open gate between posts
    else return false;
    return true;
}

// Painter for one tile, made for a single Draw call; it holds a reference, so the tile must
// outlive it. Methods paint back to front: each look first covers all 32 x 32 pixels, directly or
// by calling another look such as Grass or StoneFloor, and then adds detail. Crate and Boulder are
// the exceptions, drawing only their own shape over what is there.
struct TileArt {
    Tile& p;
    uint32_t seed;  // the tile's own variation
    int variant;    // how many tiles of the same look came before it
    uint8_t glint;  // water highlight: the blinking colour where the set blinks
    bool autumn;

    void Grass() {
        p.Fill(0, 0, 32, 32, DARK_GREEN);
        Speckle(p, seed, 60, GREEN);
        // Centres stay within 2 to 29 on both axes, so the neighbouring pixels written through At
        // remain inside the tile.
        for (int i = 0; i < 5; ++i) {  // tufts
            uint32_t h = Hash(seed, i, 11);
            int x = h % 28 + 2, y = (h >> 8) % 28 + 2;
            p.At(x, y) = p.At(x - 1, y + 1) = p.At(x + 1, y + 1) = GREEN;
        }
    }
    void Road() {
        p.Fill(0, 0, 32, 32, OCHRE);
        Speckle(p, seed, 18, GREY);
        Speckle(p, seed + 1, 10, BRICK);
        // Neighbouring road tiles in the sheet alternate: even variants get ruts running across,
        // odd ones ruts running down.
        if (variant % 2 == 0) {
            p.Fill(0, 10, 32, 1, BRICK);  // ruts
            p.Fill(0, 22, 32, 1, BRICK);
        } else {
            p.Fill(10, 0, 1, 32, BRICK);
            p.Fill(22, 0, 1, 32, BRICK);
        }
    }
    void Forest() {
        Grass();
        const uint8_t leaf = autumn ? OCHRE : GREEN, shade = autumn ? BRICK : DARK_GREEN;
        // Crown centres; each tree then shifts sideways by -1, 0 or 1 so that forest tiles differ.
        // The order within a tree matters: the crown hides the upper part of the trunk, and at
        // most the two lowest trunk rows stay visible.
        const int spots[4][2] = {{8, 9}, {23, 8}, {15, 20}, {26, 24}};
        for (int i = 0; i < 4; ++i) {
            int x = spots[i][0] + static_cast<int>(Hash(seed, i, 3) % 3) - 1, y = spots[i][1];
            p.Fill(x - 1, y + 4, 2, 5, BRICK);  // trunk
            Disc(p, x + 1, y + 1, 6, BLACK);     // shadow
            Disc(p, x, y, 6, leaf);
            Disc(p, x - 2, y - 2, 2, autumn ? WHITE : PALE);
            p.At(x + 2, y + 2) = shade;
        }
    }
    void Sand() {
        p.Fill(0, 0, 32, 32, PALE);
        Speckle(p, seed, 40, OCHRE);
        Speckle(p, seed + 3, 12, GREY);
    }
    void Town() {
        p.Fill(0, 0, 32, 32, GREY);
        for (int y = 0; y < 32; y += 8) p.Fill(0, y, 32, 1, DARK_GREY);  // paving
        // Odd variants move the whole house four pixels left; door, windows and roof are all
        // placed from x0.
        const int x0 = variant % 2 ? 4 : 8;
        p.Fill(x0, 12, 20, 16, WHITE);
        p.Frame(x0, 12, 20, 16, BLACK);
        // Built upwards from the eaves: row 11 is 24 wide, and each row above loses one pixel on
        // both sides, down to 10 wide in row 4.
        for (int k = 0; k < 8; ++k) p.Fill(x0 - 2 + k, 11 - k, 24 - 2 * k, 1, BRICK);  // roof
        p.Fill(x0 + 8, 20, 4, 8, BLACK);
        p.Fill(x0 + 2, 16, 4, 4, NAVY);
        p.Fill(x0 + 14, 16, 4, 4, NAVY);
    }
    // Shared by all looks with water; base and wave set the kind of water. The glint goes on last,
    // so that no wave covers it.
    void Water(uint8_t base, uint8_t wave) {
        p.Fill(0, 0, 32, 32, base);
        for (int i = 0; i < 9; ++i) {
            uint32_t h = Hash(seed, i, 5);
            // Clearing the lowest bit puts crests on even rows, 0 to 28. HalveOpaque prefers the
            // upper pixel on a tie, so crests there survive in the far tile. Columns stop at 25,
            // which leaves room for the six-pixel crest.
            int x = h % 26, y = (h >> 8) % 30 & ~1;
            p.Fill(x, y, 6, 1, wave);
            p.Fill(x + 2, y - 1 < 0 ? 0 : y - 1, 2, 1, wave);
        }
        Speckle(p, seed + 9, 6, glint);
    }
    void River() { Water(NAVY, SKY); }
    void Sea() { Water(NAVY, TEAL); }
    void Shallows() {
        Water(TEAL, SKY);
        Speckle(p, seed + 5, 5, GREY, 2);
    }
    // Courses are 8 rows high. Upright joints stand at columns 0 and 16 in even courses and at 8
    // and 24 in odd ones, which gives the staggered bond.
    void Bricks(uint8_t stone, uint8_t mortar) {
        p.Fill(0, 0, 32, 32, stone);
        for (int y = 0; y < 32; y += 8) {
            p.Fill(0, y, 32, 1, mortar);
            for (int x = (y / 8 % 2) * 8; x < 32; x += 16) p.Fill(x, y, 1, 8, mortar);
        }
    }
    void Castle() {
        Bricks(GREY, DARK_GREY);
        for (int x = 0; x < 32; x += 8) p.Fill(x, 0, 4, 4, DARK_GREY);  // battlements
        p.Fill(14, 14, 4, 10, BLACK);
        p.Fill(14, 13, 4, 1, WHITE);
    }
    void Mountain() {
        p.Fill(0, 0, 32, 32, DARK_GREEN);
        Speckle(p, seed, 20, GREEN);
        // Widens by one pixel on each side every second row, from 2 pixels in row 4 to 26 in row
        // 29. Splitting it at column 16 gives the lit and the dark slope.
        for (int k = 0; k < 26; ++k) {
            const int half = k / 2 + 1;
            p.Fill(16 - half, 4 + k, half, 1, GREY);  // lit side
            p.Fill(16, 4 + k, half, 1, DARK_GREY);
        }
        // Follows the widths of the slope above, so the two loops must change together. In every
        // second row the snow reaches one pixel past the right slope, which roughens its edge.
        for (int k = 0; k < 7; ++k) p.Fill(16 - k / 2 - 1, 4 + k, k + 2, 1, WHITE);  // snow
    }
    void Cliff() {
        p.Fill(0, 0, 32, 32, DARK_GREY);
        // Starting places are at most column 29 and row 25, so each six-step zigzag ends by column
        // 30 and row 30.
        for (int i = 0; i < 6; ++i) {  // cracks
            uint32_t h = Hash(seed, i, 13);
            int x = h % 30, y = (h >> 8) % 26;
            for (int k = 0; k < 6; ++k) p.At(std::min(31, x + (k % 2)), y + k) = BLACK;
        }
        Speckle(p, seed + 2, 14, GREY);
    }
    void Void() {
        p.Fill(0, 0, 32, 32, BLACK);
        Speckle(p, seed, 6, DARK_GREY);
        Speckle(p, seed + 4, 2, NAVY);
    }
    void Wall() {
        Bricks(DARK_GREY, BLACK);
        p.Fill(0, 0, 32, 2, GREY);  // top edge catches the light
    }
    void Floor() {
        p.Fill(0, 0, 32, 32, OCHRE);
        for (int y = 0; y < 32; y += 8) {
            p.Fill(0, y, 32, 1, BRICK);
            // Staggers the board ends: variant 0 has them at columns 0, 24, 16 and 8 from top to
            // bottom, and each further variant moves them 6 to the right, wrapping at 32. All
            // results are even, so the joints also show in the far tile.
            p.Fill((y * 3 + variant * 6) % 32, y, 1, 8, BRICK);
        }
    }
    void StoneFloor() {
        p.Fill(0, 0, 32, 32, GREY);
        p.Fill(0, 0, 32, 1, DARK_GREY);
        p.Fill(0, 16, 32, 1, DARK_GREY);
        p.Fill(0, 0, 1, 32, DARK_GREY);
        p.Fill(16, 0, 1, 32, DARK_GREY);
        Speckle(p, seed, 8, WHITE);
    }
    void Carpet() {
        p.Fill(0, 0, 32, 32, PURPLE);
        for (int y = 2; y < 32; y += 8)
            for (int x = 2 + (y / 8 % 2) * 8; x < 32; x += 16) p.Fill(x, y, 4, 4, ORCHID);
    }
    // Draws over whatever is there, so a later crate stands in front of an earlier one, as the
    // second in Cargo does. The diagonal starts and ends inside the two frames.
    void Crate(int x, int y, int size) {
        p.Fill(x, y, size, size, OCHRE);
        p.Frame(x, y, size, size, BLACK);
        p.Frame(x + 1, y + 1, size - 2, size - 2, BRICK);
        for (int k = 2; k < size - 2; ++k) p.At(x + k, y + k) = BRICK;
    }
    void Cargo() {
        StoneFloor();
        Crate(3, 4, 14);
        Crate(15, 14, 14);
    }
    void Toilet() {
        p.Fill(0, 0, 32, 32, WHITE);
        for (int k = 0; k < 32; k += 8) {
            p.Fill(0, k, 32, 1, SKY);
            p.Fill(k, 0, 1, 32, SKY);
        }
        p.Fill(10, 4, 12, 8, GREY);
        p.Frame(10, 4, 12, 8, BLACK);
        Disc(p, 16, 20, 7, BLACK);
        Disc(p, 16, 20, 6, PALE);
        Disc(p, 16, 20, 3, SKY);
    }
    void Leak() {
        Floor();
        Disc(p, 15, 20, 7, NAVY);
        Disc(p, 14, 19, 5, SKY);
        // Drops use the glint colour, so they blink along with the water on sets that blink.
        p.Fill(16, 2, 1, 4, glint);  // drops
        p.Fill(16, 9, 1, 2, glint);
    }
    void Chair() {
        Floor();
        p.Fill(9, 6, 14, 6, BRICK);  // back
        p.Fill(9, 12, 14, 10, BRICK);
        p.Frame(9, 6, 14, 16, BLACK);
        p.Fill(10, 22, 2, 6, BLACK);
        p.Fill(20, 22, 2, 6, BLACK);
        p.Fill(11, 14, 10, 6, ORCHID);
    }
    void Path() {
        p.Fill(0, 0, 32, 32, OCHRE);
        Speckle(p, seed, 24, BRICK);
        Speckle(p, seed + 1, 6, GREY, 2);
        p.Fill(0, 0, 32, 3, DARK_GREY);  // the cliff edge above
        p.Fill(0, 29, 32, 3, DARK_GREY);
    }
    // Works from the shadow up to the highlights. The spots shrink with the radius by whole-number
    // division: radius 8 gives a highlight and a dark spot of radius 2, radius 6 gives 2 and 1.
    void Boulder(int cx, int cy, int r) {
        Disc(p, cx + 1, cy + 1, r, BLACK);
        Disc(p, cx, cy, r, GREY);
        Disc(p, cx - r / 3, cy - r / 3, r / 3, WHITE);
        Disc(p, cx + r / 2, cy + r / 2, r / 4, DARK_GREY);
    }
    void Rock() {
        p.Fill(0, 0, 32, 32, OCHRE);
        Speckle(p, seed, 16, BRICK);
        Boulder(12, 13, 8);
        Boulder(23, 22, 6);
    }
    void Sky() {
        p.Fill(0, 0, 32, 32, SKY);
        // The tile's seed places the cloud, its centre within columns 8 to 23 and rows 8 to 21. At
        // the far right its second puff passes the edge and is cut off by Disc.
        const int cx = 8 + static_cast<int>(seed % 16), cy = 8 + static_cast<int>((seed >> 8) % 14);
        Disc(p, cx, cy, 5, PALE);
        Disc(p, cx + 6, cy + 1, 4, PALE);
        Disc(p, cx - 1, cy - 1, 3, WHITE);
    }
    void Bridge() {
        Sky();
        p.Fill(4, 0, 24, 32, OCHRE);
        for (int y = 0; y < 32; y += 4) p.Fill(4, y, 24, 1, BRICK);
        p.Fill(4, 0, 2, 32, BRICK);  // ropes
        p.Fill(26, 0, 2, 32, BRICK);
    }
    void Peak() {
        p.Fill(0, 0, 32, 32, SKY);
        for (int k = 0; k < 30; ++k) {
            const int half = k / 2 + 2;
            p.Fill(16 - half, 2 + k, half, 1, GREY);
            p.Fill(16, 2 + k, half, 1, DARK_GREY);
        }
        for (int k = 0; k < 10; ++k) p.Fill(16 - k / 2 - 2, 2 + k, k + 4, 1, WHITE);
    }
    void Box() {
        Grass();
        Crate(8, 8, 16);
    }
    void Entrance() {
        Cliff();
        Disc(p, 16, 16, 10, BLACK);
        // The disc of radius 10 is 21 pixels wide, columns 6 to 26. The rectangle has the same
        // width, so together they form a round-topped opening without a step.
        p.Fill(6, 16, 21, 16, BLACK);
        p.Fill(6, 28, 21, 4, GREY);  // threshold
        p.Fill(4, 6, 2, 26, OCHRE);   // door posts
        p.Fill(27, 6, 2, 26, OCHRE);
    }
    void Stairs() {
        for (int y = 0; y < 32; y += 4) {
            p.Fill(0, y, 32, 3, GREY);
            p.Fill(0, y + 3, 32, 1, DARK_GREY);
            // Painted after the grey tread, whose top row it replaces; each step ends up as one
            // white, two grey and one dark row.
            p.Fill(0, y, 32, 1, WHITE);
        }
        p.Fill(0, 0, 2, 32, DARK_GREY);
        p.Fill(30, 0, 2, 32, DARK_GREY);
    }
    void Chain() {
        Floor();
        for (int x : {8, 22}) {
            for (int y = 0; y < 32; y += 6) {
                p.Frame(x - 2, y, 5, 5, BLACK);
                p.Frame(x - 1, y + 1, 3, 3, GREY);
            }
        }
    }
    void Deck() {
        p.Fill(0, 0, 32, 32, OCHRE);
        for (int x = 0; x < 32; x += 8) p.Fill(x, 0, 1, 32, BRICK);
        // Plank ends start at rows 4, 12, 20 and 4 for variant 0. The remainder by 24 rather than
        // 32 leaves room for the 8-pixel joint, which ends by row 31 at the latest.
        for (int x = 4; x < 32; x += 8) p.Fill(x, (x * 7 + variant * 5) % 24, 1, 8, BRICK);
        Speckle(p, seed, 4, BLACK);  // nails
    }
    void Ground() {
        p.Fill(0, 0, 32, 32, OCHRE);
        Speckle(p, seed, 30, BRICK);
        Speckle(p, seed + 2, 10, DARK_GREY);
    }
    void Pier() {
        Water(NAVY, TEAL);
        // Covers rows 2 to 29 only, so two rows of water show above and below.
        p.Fill(0, 2, 32, 28, GREY);
        for (int x = 0; x < 32; x += 6) p.Fill(x, 2, 1, 28, DARK_GREY);
        p.Fill(0, 2, 32, 1, WHITE);
        p.Fill(0, 29, 32, 1, BLACK);
    }
    void Ladder() {
        Bricks(DARK_GREY, BLACK);
        p.Fill(8, 0, 3, 32, OCHRE);
        p.Fill(21, 0, 3, 32, OCHRE);
        for (int y = 2; y < 32; y += 6) p.Fill(8, y, 16, 2, OCHRE);
    }
    void Shore() {
        Water(NAVY, SKY);
        // Gives three waterlines, at rows 14, 16 and 18, repeating with the variant; variant 4,
        // for example, gets row 16.
        const int sandLines = 14 + static_cast<int>(variant % 3) * 2;
        p.Fill(0, 0, 32, sandLines, PALE);
        for (int x = 0; x < 32; ++x) p.At(x, sandLines) = (x / 4) % 2 ? WHITE : glint;  // surf
        Speckle(p, seed, 10, OCHRE);
        // Speckle scatters sand over the whole tile, so the sea is filled in after it; in the
        // other order grains would float below the surf. The glints follow, or this fill would
        // hide them.
        p.Fill(0, sandLines + 1, 32, 32 - sandLines - 1, NAVY);
        Speckle(p, seed + 6, 4, glint);
    }
    void Boat() {
        Water(NAVY, TEAL);
        // The hull narrows downwards from columns 3 to 28 in row 10 to columns 10 to 21 in row 17.
        for (int k = 0; k < 8; ++k) p.Fill(3 + k, 10 + k, 26 - 2 * k, 1, BRICK);
        p.Fill(3, 8, 26, 3, OCHRE);
        p.Frame(3, 8, 26, 3, BLACK);
        p.Fill(15, 0, 2, 9, BRICK);  // mast
    }
    void OnWater() {
        Water(NAVY, SKY);
        for (int y : {6, 16, 24}) {
            p.Fill(2, y, 28, 4, OCHRE);
            p.Frame(2, y, 28, 4, BRICK);
        }
    }
    void Cannon() {
        StoneFloor();
        p.Fill(4, 12, 20, 8, BLACK);
        p.Fill(22, 11, 6, 10, BLACK);
        p.Fill(5, 13, 16, 2, DARK_GREY);
        Disc(p, 10, 22, 5, BRICK);
        Disc(p, 10, 22, 2, BLACK);
    }
    void Throne() {
        p.Fill(0, 0, 32, 32, RED);
        p.Fill(4, 0, 24, 32, BRICK);
        p.Fill(6, 2, 20, 26, OCHRE);
        p.Frame(6, 2, 20, 26, BLACK);
        p.Fill(9, 6, 14, 12, PURPLE);
        p.Fill(6, 18, 20, 3, OCHRE);
        p.Frame(6, 18, 20, 3, BLACK);
    }
    void Capsule() {
        StoneFloor();
        p.Fill(8, 26, 16, 4, DARK_GREY);
        Disc(p, 16, 14, 11, BLACK);
        Disc(p, 16, 14, 10, PALE);
        Disc(p, 16, 16, 6, SKY);
        p.Fill(11, 7, 2, 6, WHITE);
    }
    void Pillar() {
        StoneFloor();
        p.Fill(9, 0, 14, 32, GREY);
        p.Fill(9, 0, 3, 32, WHITE);
        p.Fill(19, 0, 4, 32, DARK_GREY);
        p.Fill(7, 0, 18, 3, DARK_GREY);
        p.Fill(7, 29, 18, 3, DARK_GREY);
    }
    void Shop() {
        StoneFloor();
        p.Fill(5, 14, 22, 10, OCHRE);
        p.Frame(5, 14, 22, 10, BLACK);
        for (int x = 4; x < 28; x += 4) p.Fill(x, 6, 2, 6, RED);  // awning
        // Fills the gaps left by the red stripes: both are 2 wide and repeat every 4, but this one
        // starts 2 further right, so the awning covers columns 4 to 27.
        for (int x = 6; x < 28; x += 4) p.Fill(x, 6, 2, 6, WHITE);
        Disc(p, 10, 26, 3, BLACK);
        Disc(p, 22, 26, 3, BLACK);
    }
    void MagicCircle() {
        p.Fill(0, 0, 32, 32, PURPLE);
        Disc(p, 16, 16, 14, ORCHID);
        Disc(p, 16, 16, 12, PURPLE);
        // Halving k rounds toward zero, so each stroke is symmetrical about the centre.
        // Coordinates stay within 7 to 25, inside the inner disc's square.
        for (int k = -9; k <= 9; ++k) {  // a star of two crossing lines
            p.At(16 + k, 16 + k / 2) = WHITE;
            p.At(16 + k, 16 - k / 2) = WHITE;
            p.At(16 + k / 2, 16 + k) = WHITE;
        }
    }
    void ShrineFloor() {
        p.Fill(0, 0, 32, 32, PALE);
        for (int k = 0; k < 32; k += 16) {
            p.Fill(0, k, 32, 1, GREY);
            // Only the first upright joint is moved by 8, so the joints stand at columns 8 and 16
            // while the level ones lie in rows 0 and 16.
            p.Fill(k + (k ? 0 : 8), 0, 1, 32, GREY);
        }
        Speckle(p, seed, 6, WHITE);
    }
    void Door() {
        Wall();
        p.Fill(8, 6, 16, 26, BRICK);
        p.Frame(8, 6, 16, 26, BLACK);
        p.Fill(15, 6, 1, 26, BLACK);
        p.Fill(19, 18, 2, 2, OCHRE);
    }
    void OpenDoor() {
        StoneFloor();
        p.Fill(0, 0, 5, 32, DARK_GREY);
        p.Fill(27, 0, 5, 32, DARK_GREY);
        p.Fill(5, 0, 3, 32, BRICK);  // the door swung aside
    }
    void Post() {
        StoneFloor();
        p.Fill(6, 2, 20, 28, DARK_GREY);
        p.Frame(6, 2, 20, 28, BLACK);
        p.Fill(8, 4, 6, 24, GREY);
        p.Fill(6, 2, 20, 3, GREY);
    }
    void Hole() {
        StoneFloor();
        Disc(p, 16, 16, 12, DARK_GREY);
        Disc(p, 16, 17, 10, BLACK);
    }
    void Gate() {
        StoneFloor();
        p.Fill(0, 0, 7, 32, DARK_GREY);
        p.Fill(25, 0, 7, 32, DARK_GREY);
        p.Fill(0, 0, 32, 4, GREY);
        // The outlines come after the lintel, so the posts' edges run over it to the top.
        p.Frame(0, 0, 7, 32, BLACK);
        p.Frame(25, 0, 7, 32, BLACK);
    }

    // With no default case, a look that is left out draws nothing, and its tile stays the black
    // that MakeTerrainSheet filled it with.
    void Draw(Look look) {
        switch (look) {
            case Look::Cliff: return Cliff();
            case Look::Void: return Void();
            case Look::Wall: return Wall();
            case Look::Grass: return Grass();
            case Look::Road: return Road();
            case Look::Forest: return Forest();
            case Look::Sand: return Sand();
            case Look::Town: return Town();
            case Look::River: return River();
            case Look::Sea: return Sea();
            case Look::Castle: return Castle();
            case Look::Mountain: return Mountain();
            case Look::Floor: return Floor();
            case Look::StoneFloor: return StoneFloor();
            case Look::Carpet: return Carpet();
            case Look::Cargo: return Cargo();
            case Look::Toilet: return Toilet();
            case Look::Leak: return Leak();
            case Look::Chair: return Chair();
            case Look::Path: return Path();
            case Look::Rock: return Rock();
            case Look::Bridge: return Bridge();
            case Look::Sky: return Sky();
            case Look::Peak: return Peak();
            case Look::Box: return Box();
            case Look::Entrance: return Entrance();
            case Look::Stairs: return Stairs();
            case Look::Chain: return Chain();
            case Look::Deck: return Deck();
            case Look::Ground: return Ground();
            case Look::Pier: return Pier();
            case Look::Ladder: return Ladder();
            case Look::Shore: return Shore();
            case Look::Boat: return Boat();
            case Look::Shallows: return Shallows();
            case Look::OnWater: return OnWater();
            case Look::Cannon: return Cannon();
            case Look::Throne: return Throne();
            case Look::Capsule: return Capsule();
            case Look::Pillar: return Pillar();
            case Look::Shop: return Shop();
            case Look::MagicCircle: return MagicCircle();
            case Look::ShrineFloor: return ShrineFloor();
            case Look::Door: return Door();
            case Look::OpenDoor: return OpenDoor();
            case Look::Post: return Post();
            case Look::Hole: return Hole();
            case Look::Gate: return Gate();
        }
    }
};

// Moonlight: greens go teal, light colours grey and pale.
uint8_t NightColour(uint8_t c) {
    // Map each pixel once only: a second pass would go on from the first result, taking GREEN past
    // DARK_GREEN to TEAL. CLEAR falls to the default and is kept, so water still blinks in a night
    // set.
    switch (c) {
        case GREEN: return DARK_GREEN;
        case DARK_GREEN: return TEAL;
        case OCHRE: return GREY;
        case BRICK: return DARK_GREY;
        case PALE: return GREY;
        case WHITE: return PALE;
        case RED: return PURPLE;
        case SKY: return TEAL;
        default: return c;
    }
}

// Copies every pixel, CLEAR included, and replaces what was there. There is no clipping here, so
// the caller must choose a place where the whole tile fits.
void Put(Picture8& sheet, const Tile& p, int x0, int y0) {
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) sheet.At(x0 + x, y0 + y) = p.At(x, y);
}

// The 16 x 16 version of an opaque tile: the commonest colour of each 2 x 2
// block, the top-left one on a tie, so lines on even places stay.
Tile HalveOpaque(const Tile& p) {
    // Expects a 32 x 32 tile, and counts CLEAR as a colour like any other.
    Tile q(FAR, FAR);
    for (int y = 0; y < FAR; ++y) {
        for (int x = 0; x < FAR; ++x) {
            uint8_t c[4] = {p.At(2 * x, 2 * y), p.At(2 * x + 1, 2 * y), p.At(2 * x, 2 * y + 1),
                            p.At(2 * x + 1, 2 * y + 1)};
            uint8_t best = c[0];
            int bestCount = 0;
            for (int i = 0; i < 4; ++i) {
                int n = static_cast<int>(std::count(c, c + 4, c[i]));
                // The strict comparison is what settles ties. Two stone pixels over two mortar
                // pixels give stone, and mortar over stone gives mortar, so a one-pixel line shows
                // on an even row and vanishes on an odd one.
                if (n > bestCount) best = c[i], bestCount = n;
            }
            q.At(x, y) = best;
        }
    }
    return q;
}

// Where the far tile of near tile t lies: near rows 0-2 take the left
// halves of three sheet rows of 40, rows 3-5 the right halves.
void FarTilePlace(int t, int* x, int* y) {
    // q is the near row and s the running number among far tiles, 40 to a row. Tile 45 is in near
    // row 2, so s is 85 and it lands at x 80, y 224. Tile 65 is in near row 3, so s is 25 and it
    // lands at x 400, y 192.
    const int q = t / 20;
    const int s = q < 3 ? 40 * q + t % 20 : 40 * (q - 3) + 20 + t % 20;
    *x = FAR * (s % 40);
    *y = 192 + FAR * (s / 40);
}

// Draws each tile once at near size and derives the far one from it, so the two always agree. Near
// tiles fill the sheet from the top, and far ones start at row 192, so the near ones must keep to
// six rows of 20.
Picture8 MakeTerrainSheet(int set) {
    Picture8 sheet(640, 256, BLACK);
    SetSampleColours(sheet);
    const SetStyle style = StyleOf(set);
    const int32_t* table = g_mapSetTerrainTables[set];
    const uint8_t glint = g_mapSetBlinkColour[set] ? CLEAR : PALE;  // 14 blinks on the map
    // Counts tiles per look within this sheet. The 48 looks fit in the 64 places; a longer Look
    // list must not outgrow them.
    int seen[64] = {};
    for (int t = 0; t < TILE_COUNT; ++t) {
        // A type outside the range is drawn as the nearest valid one instead of reading past the
        // end of the style's list.
        Look look = style.byType[std::clamp(table[t], 0, TERRAIN_TYPE_COUNT - 1)];
        // Comes before the counting below, so a replaced tile counts under the look it is drawn
        // with.
        SpecialLook(set, t, &look);
        Tile p(NEAR, NEAR, BLACK);
        // The count is taken before it is raised, so the first tile of a look is variant 0. The
        // seed depends only on set and tile number, whereas the variant changes when an earlier
        // tile changes its look.
        TileArt{p, Hash(static_cast<uint32_t>(set), static_cast<uint32_t>(t), 1), seen[static_cast<int>(look)]++,
                glint, style.autumn}
            .Draw(look);
        // Recolours the finished tile before it is halved, so both sizes get the night colours.
        if (style.night)
            for (uint8_t& c : p.pixels) c = NightColour(c);
        Put(sheet, p, NEAR * (t % 20), NEAR * (t / 20));
        int fx, fy;
        FarTilePlace(t, &fx, &fy);
        Put(sheet, HalveOpaque(p), fx, fy);
    }
    return sheet;
}

// ---- Unit figures -------------------------------------------------------------

enum class Shape { Person, Winged, Beast, Finned, Shade, Machine, Giant };

// Decides the lower body, the width and the head in DrawFigure. Any number not listed, negative
// ones included, is a Person.
Shape ShapeOf(int classId) {
    switch (classId) {
        case 2: case 3: case 9: case 27: case 41: return Shape::Winged;
        case 10: case 12: case 21: case 24: case 30: return Shape::Beast;
        case 17: case 18: case 25: case 40: return Shape::Finned;
        case 19: case 22: case 23: return Shape::Shade;
        case 28: case 29: case 31: case 33: case 34: case 35: return Shape::Machine;
        case 38: case 42: return Shape::Giant;
        default: return Shape::Person;
    }
}

// What the figure holds.
enum class Prop { None, Sword, Staff, Bow, Spear };

// None of the classes that ShapeOf lists appears here, so only Person figures hold something. A
// wide figure given a prop would need a new hand position, as DrawFigure places props for the
// narrow body.
Prop PropOf(int classId) {
    switch (classId) {
        case 0: case 5: case 11: case 14: case 16: case 20: case 26: case 49: return Prop::Sword;
        case 4: case 7: case 15: case 39: case 43: case 45: return Prop::Staff;
        case 13: return Prop::Bow;
        case 36: case 46: case 1: return Prop::Spear;
        default: return Prop::None;
    }
}

// Chosen by class number modulo the two lengths, 11 and 7, with hair changing every second class.
// Class 13 gets WHITE and NAVY. No two classes from 0 to 52 share both colours; changing a length
// may break that. The body colours GREEN and RED and the transparent CLEAR are left out.
constexpr uint8_t kAccents[] = {OCHRE, SKY, WHITE, PURPLE, ORCHID, NAVY, TEAL, GREY, BRICK, PALE, DARK_GREY};
constexpr uint8_t kHair[] = {BLACK, OCHRE, BRICK, DARK_GREY, WHITE, PURPLE, NAVY};

// Pose comes last and has a default, so callers that want a plain walking or standing figure can
// leave it out.
struct Figure {
    int classId;
    int dir;    // walk sheet column: 0 down, 1 left, 2 right, 3 up
    int phase;  // 0 and 2 in stride, 1 standing
    // Special poses of the story's sheets: 0 none, 1 arms up, 2 kneeling,
    // 3 lying, 4 casting.
    int pose = 0;
};

// Draws the figure into a 32 x 32 picture whose background is CLEAR.
void DrawFigure(Tile& p, const Figure& f) {
    // Paints from back to front: wings, legs, body, arms, head, then the prop. The order decides
    // what hides what. Only party classes get a green body; all others are red.
    const bool party = f.classId >= 0 && f.classId < PARTY_CLASS_COUNT;
    const uint8_t body = party ? GREEN : RED;
    // The cast keeps the index in range even for a negative class number, whose plain remainder
    // could be negative.
    const uint8_t accent = kAccents[static_cast<unsigned>(f.classId) % std::size(kAccents)];
    const uint8_t hair = kHair[static_cast<unsigned>(f.classId / 2) % std::size(kHair)];
    const Shape shape = ShapeOf(f.classId);
    // Added to one leg and subtracted from the other. Phase 0 spreads the legs to columns 9 and
    // 19, phase 2 brings them together at 13 and 15, and standing puts them at 11 and 17.
    const int stride = f.phase == 1 ? 0 : (f.phase == 0 ? -2 : 2);
    const int drop = f.pose == 2 ? 6 : 0;  // kneeling lowers the figure
    const int side = f.dir == 1 ? -1 : f.dir == 2 ? 1 : 0;

    // Finished here: shape, direction, step and prop play no part when lying, so all classes
    // differ only in body and hair colour.
    if (f.pose == 3) {  // lying on the ground
        p.Fill(5, 20, 18, 7, body);
        p.Frame(5, 20, 18, 7, BLACK);
        Disc(p, 25, 23, 4, BLACK);
        Disc(p, 25, 23, 3, PALE);
        p.Fill(24, 19, 4, 2, hair);
        return;
    }
    if (shape == Shape::Winged) {
        const uint8_t wing = f.classId == 9 || f.classId == 41 ? PURPLE : PALE;
        // Wings move out by two pixels in both stride phases and in again when standing, which
        // gives the beat.
        const int flap = f.phase == 1 ? 0 : 2;
        for (int k = 0; k < 8; ++k) {
            p.Fill(6 - flap + k / 2, 8 + k + drop, 6, 1, wing);
            p.Fill(20 + flap - k / 2, 8 + k + drop, 6, 1, wing);
        }
    }
    // Legs, or a tail, tracks or a trunk.
    const int legTop = 22 + drop / 2;
    if (shape == Shape::Machine) {
        p.Fill(7, 24, 18, 6, DARK_GREY);
        p.Frame(7, 24, 18, 6, BLACK);
        // The wheels shift by two pixels between the standing phase and the others, so the tracks
        // seem to roll.
        for (int x = 9 + (f.phase % 2) * 2; x < 24; x += 4) p.Fill(x, 26, 2, 2, GREY);
    } else if (shape == Shape::Finned) {
        for (int k = 0; k < 8; ++k) {  // a tail ending in a fin
            // Only the last two rows widen, from 6 to 10 pixels, and the whole tail sways one
            // pixel either way with the step.
            const int fin = k > 5 ? 2 : 0;
            p.Fill(13 - fin + stride / 2, legTop + k, 6 + 2 * fin, 1, accent);
        }
    } else if (shape == Shape::Shade) {
        for (int k = 0; k < 8; ++k) p.Fill(11 - k / 3, legTop + k, 10 + 2 * (k / 3), 1, DARK_GREY);
    } else {
        // Kneeling lowers the top of the leg by 3 and shortens it by 3, so it ends at row 29 in
        // either case and meets the shoes.
        p.Fill(11 + stride, legTop, 4, 8 - drop / 2, DARK_GREY);
        p.Fill(17 - stride, legTop, 4, 8 - drop / 2, DARK_GREY);
        p.Fill(10 + stride, 29, 5, 2, BLACK);
        p.Fill(17 - stride, 29, 5, 2, BLACK);
    }
    // Body.
    const int bodyTop = 12 + drop;
    // Added on both sides: the body grows from columns 9 to 22 to columns 5 to 26, and the arms
    // move out with it while staying inside the tile.
    const int wide = shape == Shape::Beast || shape == Shape::Giant || shape == Shape::Machine ? 4 : 0;
    const uint8_t bodyColour = shape == Shape::Shade ? DARK_GREY : shape == Shape::Machine ? GREY : body;
    p.Fill(9 - wide, bodyTop, 14 + 2 * wide, 11, bodyColour);
    p.Frame(9 - wide, bodyTop, 14 + 2 * wide, 11, BLACK);
    p.Fill(10 - wide, bodyTop + 6, 12 + 2 * wide, 2, accent);  // belt or band
    // The machine's body is grey, so this plate is what shows green or red and tells party from
    // others.
    if (shape == Shape::Machine) p.Fill(13, bodyTop + 2, 6, 3, body);
    if (shape == Shape::Giant) p.Fill(6, bodyTop + 1, 20, 2, body);
    // Arms.
    const int armY = f.pose == 1 || f.pose == 4 ? bodyTop - 6 : bodyTop + 1;
    p.Fill(6 - wide, armY, 3, 8, bodyColour);
    p.Fill(23 + wide, armY, 3, 8, bodyColour);
    // Head.
    const int headY = 7 + drop;
    const uint8_t skin = shape == Shape::Shade ? BLACK : shape == Shape::Machine ? GREY : PALE;
    // The larger black disc leaves a one-pixel outline around the face. The head leans one pixel
    // towards the side faced.
    Disc(p, 16 + side, headY, 6, BLACK);
    Disc(p, 16 + side, headY, 5, skin);
    if (shape == Shape::Beast) {  // ears
        // Black ears would merge with the outline, so classes with black hair get ochre ones.
        p.Fill(10 + side, headY - 7, 3, 4, hair == BLACK ? OCHRE : hair);
        p.Fill(19 + side, headY - 7, 3, 4, hair == BLACK ? OCHRE : hair);
    } else if (shape != Shape::Machine) {
        p.Fill(11 + side, headY - 5, 11, 3, hair);
        if (f.classId % 3 == 1) p.Fill(9 + side, headY - 6, 15, 2, accent);  // a hat brim
    }
    if (f.dir != 3) {  // eyes, unless seen from the back
        const uint8_t eye = shape == Shape::Shade ? RED : BLACK;
        // Facing down draws both eyes. Facing left draws only this one, at column 11, and facing
        // right only the other, at column 20.
        if (side <= 0) p.Fill(13 + side * 2, headY, 2, 2, eye);
        if (side >= 0) p.Fill(18 + side * 2, headY, 2, 2, eye);
    } else {
        Disc(p, 16, headY, 4, hair);
    }
    // What it holds, in the right hand (the left one facing left).
    const int hx = side < 0 ? 5 : 25;
    switch (PropOf(f.classId)) {
        case Prop::Sword:
            p.Fill(hx, bodyTop - 6, 2, 12, WHITE);
            p.Fill(hx - 1, bodyTop + 5, 4, 1, OCHRE);
            break;
        case Prop::Staff:
            p.Fill(hx, bodyTop - 8, 2, 22, BRICK);
            Disc(p, hx + 1, bodyTop - 9, 2, f.pose == 4 ? WHITE : SKY);
            break;
        case Prop::Bow:
            for (int k = -7; k <= 7; ++k) {
                // The limb bulges by 2 in the middle, by 1 at distances 4 and 5 and by 0 at the
                // tips. The string then runs over the tips in the same column.
                const int bend = std::abs(k) < 4 ? 2 : std::abs(k) < 6 ? 1 : 0;
                p.At(hx + bend, bodyTop + 2 + k) = BRICK;
            }
            p.Fill(hx, bodyTop - 5, 1, 15, WHITE);
            break;
        case Prop::Spear:
            p.Fill(hx, bodyTop - 10, 1, 24, BRICK);
            // In a standing figure bodyTop is 12, so the tip begins at row 0; nothing longer would
            // fit in the cell.
            p.Fill(hx - 1, bodyTop - 12, 3, 3, WHITE);
            break;
        case Prop::None: break;
    }
    if (f.pose == 4)  // sparks of a spell
        for (auto [x, y] : {std::pair{4, 3}, {27, 5}, {3, 14}, {28, 16}}) p.Fill(x, y, 2, 2, WHITE);
}

// Greyed for units that have acted: light colours grey, the rest dark grey;
// the outline stays black and 14 clear.
uint8_t GreyColour(uint8_t c) {
    // CLEAR has to pass unchanged or the background would turn into a solid square, and BLACK
    // keeps the outline readable against the dark grey.
    switch (c) {
        case CLEAR:
        case BLACK: return c;
        case WHITE:
        case PALE:
        case SKY:
        case GREY: return GREY;
        default: return DARK_GREY;
    }
}

// The 16 x 16 version of a keyed figure: a 2 x 2 block with three or more
// clear pixels stays clear; otherwise its commonest colour, drawn colours
// before the black outline.
Tile HalveKeyed(const Tile& p) {
    Tile q(FAR, FAR, CLEAR);
    for (int y = 0; y < FAR; ++y) {
        for (int x = 0; x < FAR; ++x) {
            uint8_t c[4] = {p.At(2 * x, 2 * y), p.At(2 * x + 1, 2 * y), p.At(2 * x, 2 * y + 1),
                            p.At(2 * x + 1, 2 * y + 1)};
            // The new tile is already CLEAR, so skipping leaves the pixel transparent. With
            // exactly two clear pixels the block is still drawn, which keeps thin parts visible.
            if (std::count(c, c + 4, CLEAR) >= 3) continue;
            uint8_t best = BLACK;
            int bestCount = 0;
            for (int i = 0; i < 4; ++i) {
                // Outline pixels don't compete, so three black and one red give red. Black remains
                // only where the block has no other drawn colour, since that is what best starts
                // with.
                if (c[i] == CLEAR || c[i] == BLACK) continue;
                int n = static_cast<int>(std::count(c, c + 4, c[i]));
                if (n > bestCount) best = c[i], bestCount = n;
            }
            q.At(x, y) = best;
        }
    }
    return q;
}

// Cell n goes in twice, near cells 20 to a row from the top and far ones 40 to a row from row 128.
// Cell 25 is at x 160, y 32 and at x 400, y 128. From n = 80 on, near cells would run into the far
// ones.
void PutUnitCell(Picture8& sheet, int n, const Tile& figure) {
    Put(sheet, figure, NEAR * (n % 20), NEAR * (n / 20));
    Put(sheet, HalveKeyed(figure), FAR * (n % 40), 128 + FAR * (n / 40));
}

Picture8 MakeUnitSheet(int episode) {
    Picture8 sheet(640, 192, CLEAR);
    SetSampleColours(sheet);
    // Ends at its first negative entry; the order of the entries is the order of the cells.
    const int32_t* list = GetSpriteClassList(episode);
    int count = 0;
    while (list[count] >= 0) ++count;
    // Shows each class standing and facing down. Greying works on the finished drawing, before
    // PutUnitCell halves it, so both sizes match.
    auto figure = [](int classId, bool greyed) {
        Tile p(NEAR, NEAR, CLEAR);
        DrawFigure(p, Figure{classId, 0, 1});
        if (greyed)
            for (uint8_t& c : p.pixels) c = GreyColour(c);
        return p;
    };
    // With three classes, cells 0 to 2 are the plain figures and 3 to 5 the greyed ones in the
    // same order. The extra figure below takes cell 6. The highest cell is twice the count, so a
    // list may hold at most 39 classes.
    for (int k = 0; k < count; ++k) {
        PutUnitCell(sheet, k, figure(list[k], false));
        PutUnitCell(sheet, k + count, figure(list[k], true));
    }
    // A class the list lacks shows cell `count`, and greyed `2 count`.
    PutUnitCell(sheet, 2 * count, figure(list[0], true));
    return sheet;
}

// ---- Walk sheets --------------------------------------------------------------

// Frame n at column n / 3 (down, left, right, up) and row n % 3 (the step).
// The scenes' own sheets keep the walk down in column 0 and hold poses in
// the others: kneeling down to lying, arms raised, casting.
Picture8 MakeWalkSheet(int classId, bool scenePoses) {
    Picture8 sheet(128, 96, CLEAR);
    SetSampleColours(sheet);
    for (int n = 0; n < 12; ++n) {
        // Column and direction are the same number, so frame 7 is column 2, facing right, at step
        // 1, standing.
        Figure f{classId, n / 3, n % 3};
        if (scenePoses && n >= 3) {
            f.dir = 0;
            f.phase = 1;
            // Frames 3 and 4 kneel, 5 lies, 6 to 8 raise the arms and 9 to 11 cast. Direction and
            // phase are fixed above, so frames that share a pose are identical.
            f.pose = n < 6 ? (n == 5 ? 3 : 2) : n < 9 ? 1 : 4;
        }
        Tile p(NEAR, NEAR, CLEAR);
        DrawFigure(p, f);
        Put(sheet, p, NEAR * (n / 3), NEAR * (n % 3));
    }
    return sheet;
}

// The class whose look a scene's sheet takes.
int StorySheetClass(int sheet) {
    // The sheets of kStorySheets without a case here, 61, 64, 68 and 80 to 84, take the look of
    // class 0.
    switch (sheet) {
        case 60: case 65: case 66: return 4;
        case 62: case 73: return 26;
        case 63: return 2;
        case 67: case 70: return 6;
        case 69: return 44;
        case 71: return 8;
        case 72: return 13;
        default: return 0;
    }
}

constexpr int HIGHEST_CLASS = 52;  // the last class of the episode-3 list
// These share the walk file names with the classes, so every number must stay above HIGHEST_CLASS,
// or a scene's sheet would overwrite a class's.
constexpr int kStorySheets[] = {60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 80, 81, 82, 83, 84};

// The pattern is a printf format that must take exactly one int: "walk%02d.BMP" with 5 gives
// walk05.BMP. A name longer than 31 characters would be cut off.
std::string Numbered(const std::string& dir, const char* pattern, int n) {
    char name[32];
    std::snprintf(name, sizeof name, pattern, n);
    return dir + "/bmp/" + name;
}

}  // namespace

// Stops at the first file that can't be written; those written before it stay in place.
bool WriteMapSheets(const std::string& dir) {
    for (int set = 0; set < MAP_SET_COUNT; ++set) {
        // Set 0 becomes map_a and set 11 map_l, so the letters must follow the order of the set
        // numbers.
        const std::string path = dir + "/bmp/map_" + static_cast<char>('a' + set) + ".BMP";
        if (!WriteBmp8(path, MakeTerrainSheet(set))) return false;
    }
    for (int digit = 0; digit < 3; ++digit) {
        // File digits count from 0 and episodes from 1: mapchar0 holds the list of episode 1.
        if (!WriteBmp8(Numbered(dir, "mapchar%d.BMP", digit), MakeUnitSheet(digit + 1))) return false;
    }
    for (int classId = 0; classId <= HIGHEST_CLASS; ++classId) {
        if (!WriteBmp8(Numbered(dir, "walk%02d.BMP", classId), MakeWalkSheet(classId, false))) return false;
    }
    for (int sheet : kStorySheets) {
        // Sheet 84 carries a whole walk script.
        Picture8 picture = MakeWalkSheet(StorySheetClass(sheet), sheet != 84);
        if (!WriteBmp8(Numbered(dir, "walk%02d.BMP", sheet), picture)) return false;
    }
    return true;
}

}  // namespace sample
