// Map cells, the view redraw, sprite cells and the graphics sets, drawn into
// the in-memory front image.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "campaign/campaign.h"
#include "campaign/map_draw.h"
#include "campaign/map_view.h"
#include "campaign/turn_loop.h"
#include "campaign/units.h"
#include "campaign/weapon_screens.h"
#include "host/headless/png.h"
#include "platform/blit.h"
#include "platform/files.h"
#include "platform/frame.h"
#include "platform/menus.h"
#include "platform/screen.h"
#include "platform/shell.h"
#include "tests/screen_fixture.h"
#include "tools/sample_data/sample_data.h"

namespace {

// Value 51, which is also TerrainColour(21), so a test that looks for untouched background must
// not draw tile 21 where it looks.
constexpr uint8_t BACKGROUND = 0x33;

// Synthetic sheets whose pixels tell what was drawn: terrain tile t is all
// colour 30 + t (at both zooms), unit cell n all 150 + n, and icon n one
// pixel at (2 (n % 8), 2 (n / 8)) of its square, inside the zoom-2 corner:
// 240 + n for plain icons, 1 for the tinted markers; the rest is clear.
uint8_t TerrainColour(int t) { return static_cast<uint8_t>(30 + t); }
uint8_t UnitColour(int n) { return static_cast<uint8_t>(150 + n); }

// The top 192 rows hold 32-pixel tiles, 20 to a row. Below them the 16-pixel tiles lie 40 to a
// row, split in halves: the left half continues tiles 0 to 59, the right half 60 to 119. At (336,
// 192) s is 21, so r = 0, c = 21 and the tile is 20 * 3 + 1 = 61.
uint8_t TerrainPixel(int x, int y) {
    if (y < 192) return TerrainColour(x / 32 + 20 * (y / 32));
    const int s = x / 16 + 40 * ((y - 192) / 16), r = s / 40, c = s % 40;
    return TerrainColour(c < 20 ? 20 * r + c : 20 * (r + 3) + c - 20);
}
// Unlike the terrain, the small cells run straight on, 40 to a row from y = 128. Cell 37 is at
// (544, 32) in the large part and at (592, 128) in the small one.
uint8_t UnitPixel(int x, int y) {
    return UnitColour(y < 128 ? x / 32 + 20 * (y / 32) : x / 16 + 40 * ((y - 128) / 16));
}
// Colour 14 is the clear one. Since no two of the 32 icons use the same offset, icons drawn over
// each other in one cell can still be told apart.
uint8_t IconPixel(int x, int y) {
    const int n = x / 32 + 16 * (y / 32);
    if (x % 32 != 2 * (n % 8) || y % 32 != 2 * (n / 8)) return 14;
    return n >= 16 ? 1 : static_cast<uint8_t>(240 + n);
}

// Header, 256 colour entries and pixels share one calloc block, so a single std::free releases the
// sheet. The size counts no row padding, so the width must be a multiple of 4, as DIB rows are
// aligned to 4 bytes. The colour entries stay zero.
PackedDib* MakeSheet(int width, int height, uint8_t (*pixel)(int, int)) {
    auto* p = static_cast<PackedDib*>(std::calloc(1, sizeof(BitmapInfoHeader) + 4 * 256 + width * height));
    p->header.biSize = 40;
    p->header.biWidth = width;
    p->header.biHeight = height;
    p->header.biPlanes = 1;
    p->header.biBitCount = 8;
    p->header.biClrUsed = 256;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) *p->Pixel(x, y) = pixel(x, y);
    return p;
}

// Reads with y counted from the top, although the rows lie bottom-up in memory.
uint8_t Px(int x, int y) { return *ScreenPixel(g_frontScreen, x, y); }

// With no current zoom there is nothing to convert, so the map origin stays as it was and just the
// cell and view sizes change.
void SetZoom(int zoom) {
    g_mapZoom = -1;  // applies without the area picker
    SetMapZoom(zoom);
}

// Leaves the zoom, the sheets and the image alone, so tests can call it between cases. It puts the
// view origin back to (0, 0), so a test that needs another origin has to set it afterwards. The
// expected sprite cells in the drawing tests rest on episode 2 being set here.
void ResetMapState() {
    std::memset(g_unitTable, 0, sizeof g_unitTable);
    std::memset(g_unitGrid, 0, sizeof g_unitGrid);
    std::memset(&g_mapBuffer, 0, sizeof g_mapBuffer);
    std::memset(g_chestTable, 0, sizeof g_chestTable);
    g_mapBuffer.header[6] = 60;
    g_mapBuffer.header[8] = 60;
    g_tileTerrainTable = g_mapSetTerrainTables[0];
    g_viewX = g_viewY = 0;
    g_episode = 2;
    g_stageIndex = 0;
    g_turnNumber = 0;
    g_optSideMarkers = 1;
    g_exchangePicking = 0;
    g_skipMapPaletteFade = 0;
    g_debugFlags = 0;
}

constexpr int PLAIN_TILE = 1;  // grass in the field sets
constexpr int SHOP_TILE = 16;  // terrain type 5

// Puts the synthetic sheets into the globals that the drawing code reads and gives it a bare
// screen to draw on. Tests stage the map through PutUnit and MapCellAt, draw, then read the front
// image back with Px or Front.
class MapDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The screen has to exist before the fill at the end of this method writes to its front
        // image.
        screen_ = std::make_unique<testscreen::BareScreen>();
        ResetMapState();
        g_iconSheet = MakeSheet(512, 64, IconPixel);
        g_mapTerrainSheet = MakeSheet(640, 240, TerrainPixel);
        g_mapCharSheet = MakeSheet(640, 160, UnitPixel);
        SetZoom(1);
        // The bottom row has the lowest address, so a fill of the whole image starts at (0,
        // SCREEN_HEIGHT - 1). Starting at (0, 0) would run past the block.
        std::memset(ScreenPixel(g_frontScreen, 0, SCREEN_HEIGHT - 1), BACKGROUND, SCREEN_PIXELS_SIZE);
    }
    void TearDown() override {
        // FreeMapGraphics nulls the pointers of the sheets it frees, so the std::free calls below
        // get either null or a sheet that is still held.
        FreeMapGraphics();
        std::free(g_mapCharSheet);  // when no terrain sheet freed it
        std::free(g_iconSheet);
        std::free(g_walkSheet);
        // The sheets are globals, so a pointer left here would be freed a second time by the next
        // test.
        g_mapCharSheet = g_iconSheet = g_walkSheet = nullptr;
        screen_.reset();
    }

    // A unit in `slot` on map cell (x, y) with the grid's highlight bits.
    UnitRecord& PutUnit(int slot, int x, int y, int classId, int kind, uint8_t marks = 0) {
        UnitRecord& u = g_unitTable[slot];
        u = UnitRecord{};
        // Ids start at 1 because 0 means an empty record, and likewise an empty grid cell.
        u.slotId = static_cast<int16_t>(slot + 1);
        u.x = static_cast<int16_t>(x);
        u.y = static_cast<int16_t>(y);
        u.stamina = 100;
        u.stats.classId = static_cast<int16_t>(classId);
        u.stats.kind = static_cast<int16_t>(kind);
        u.stats.hp = u.stats.maxHp = 20;
        // The grid byte holds the slotId in its low bits and the highlights in 0x80 and 0x40, so
        // slot + 1 must stay below 0x40. Slot 20 marked 0x80 gives 21 | 0x80 = 0x95.
        GridCellAt(x, y) = static_cast<uint8_t>(slot + 1) | marks;
        return u;
    }
    // Copies the pixels in memory order, bottom row first. Whoever indexes the copy by screen
    // position must flip y.
    std::vector<uint8_t> Front() {
        const uint8_t* p = ScreenPixel(g_frontScreen, 0, SCREEN_HEIGHT - 1);
        return {p, p + SCREEN_PIXELS_SIZE};
    }

    std::unique_ptr<testscreen::BareScreen> screen_;
};

// What icon n left in the cell whose top-left pixel is (x, y).
uint8_t IconProbe(int x, int y, int n) { return Px(x + 2 * (n % 8), y + 2 * (n / 8)); }

// The marker drawn in the cell, -1 for none; its colour in `colour`.
int FoundMarker(int x, int y, uint8_t under, int zoomStep, uint8_t* colour) {
    // Markers are icon pairs from 16 on, and zoomStep picks the second of a pair at zoom 2. Marker
    // 5 at zoom 1 is icon 26, probed at offset (4, 6). The lowest marker found is returned, so a
    // second one in the same cell would go unnoticed.
    for (int m = 0; m < 8; ++m) {
        // The caller must pass in `under` the colour that the sprite or terrain leaves here, or
        // the first probe already counts as a marker.
        const uint8_t p = IconProbe(x, y, 16 + 2 * m + zoomStep);
        if (p != under) {
            *colour = p;
            return m;
        }
    }
    return -1;
}

// One cell is drawn again for every row without clearing the image, which works because the
// terrain covers the whole cell. In the row "party acted is greyed", class 4 is cell 2, the greyed
// copy lies 35 further on, and so cell 37 with colour 187 is expected.
TEST_F(MapDrawTest, UnitStatesGiveSpriteCellMarkerAndColour) {
    struct Case {
        const char* what;
        int slot, classId, kind, moved, hp, stamina;
        uint8_t marks;
        int sideMarkers, exchange, tile;
        int cell;    // sprite cell, -1 none
        int marker;  // -1 none
        uint8_t colour;
        bool shopIcon;
    };
    // Episode 2: class 4 is cell 2 of 35, class 26 cell 23, class 17 missing.
    const Case cases[] = {
        {"party", 0, 4, 0, 0, 20, 100, 0, 1, 0, PLAIN_TILE, 2, 5, 6, false},
        {"party acted is greyed", 0, 4, 0, 1, 20, 100, 0, 1, 0, PLAIN_TILE, 37, 5, 6, false},
        {"knocked out", 0, 4, 0, 0, 0, 100, 0, 1, 0, PLAIN_TILE, 37, 6, 9, false},
        {"being revived", 0, 4, 0, 0, 0, -3, 0, 1, 0, PLAIN_TILE, 37, 7, 6, false},
        {"enemy acted is not greyed", 20, 26, 3, 1, 20, 100, 0, 1, 0, PLAIN_TILE, 23, 4, 10, false},
        {"party-side guest in a stage slot", 20, 4, 0, 0, 20, 100, 0, 1, 0, PLAIN_TILE, 2, 4, 6, false},
        {"missing class: first greyed cell", 0, 17, 0, 0, 20, 100, 0, 1, 0, PLAIN_TILE, 35, 5, 6, false},
        {"markers off", 0, 4, 0, 0, 20, 100, 0, 0, 0, SHOP_TILE, 2, -1, 0, false},
        {"shop terrain icon", 0, 4, 0, 0, 20, 100, 0, 1, 0, SHOP_TILE, 2, 5, 6, true},
        {"target, markers off", 20, 26, 3, 0, 20, 100, 0x80, 0, 0, PLAIN_TILE, 23, 0, 10, false},
        {"target while exchanging", 1, 4, 0, 0, 20, 100, 0x80, 1, 1, PLAIN_TILE, 2, 0, 9, false},
        {"ally resets the knocked-out colour", 0, 4, 0, 0, 0, 100, 0x40, 1, 0, PLAIN_TILE, 37, 1, 6, false},
        {"target keeps the knocked-out colour", 0, 4, 0, 0, 0, 100, 0x80, 1, 0, PLAIN_TILE, 37, 0, 9, false},
        {"both bits: selected", 20, 26, 3, 0, 20, 100, 0xC0, 0, 0, PLAIN_TILE, 23, 3, 10, false},
        {"big class 38: nothing", 20, 38, 3, 0, 20, 100, 0, 1, 0, SHOP_TILE, -1, -1, 0, false},
        {"big class 35 highlighted", 20, 35, 3, 0, 20, 100, 0x80, 1, 0, PLAIN_TILE, -1, 0, 10, false},
        {"big class 42 selected", 20, 42, 1, 0, 20, 100, 0xC0, 1, 0, PLAIN_TILE, -1, 3, 10, false},
        {"dormant: terrain only", 20, 26, 16, 0, 20, 100, 0xC0, 1, 0, SHOP_TILE, -1, -1, 0, false},
        {"story actor: no markers", 20, 26, 19, 0, 20, 100, 0xC0, 1, 0, SHOP_TILE, 23, -1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetMapState();
        MapCellAt(3, 2) = static_cast<uint8_t>(c.tile);
        // PutUnit fills in hp 20, stamina 100 and moved 0, so the values of the case have to be
        // written after it.
        UnitRecord& u = PutUnit(c.slot, 3, 2, c.classId, c.kind, c.marks);
        u.moved = static_cast<int16_t>(c.moved);
        u.stats.hp = static_cast<int16_t>(c.hp);
        u.stamina = static_cast<int16_t>(c.stamina);
        g_optSideMarkers = c.sideMarkers;
        g_exchangePicking = c.exchange;

        DrawMapCell(3, 2);
        // Screen columns are 8 pixels wide, a zoom-1 cell takes 4 of them and the view starts at
        // column 2. Cell 3 thus begins at column 14, x = 112, and row 2 at y = 64.
        const int x = 8 * (3 * 4 + 2), y = 64;
        const uint8_t under = c.cell >= 0 ? UnitColour(c.cell) : TerrainColour(c.tile);
        // The bottom-right pixel lies outside the icon corner, whose offsets go no further than
        // (14, 6), so it shows the sprite or terrain whatever icons are drawn.
        EXPECT_EQ(Px(x + 31, y + 31), under) << "sprite cell";
        uint8_t colour = 0;
        const int marker = FoundMarker(x, y, under, 0, &colour);
        EXPECT_EQ(marker, c.marker);
        if (c.marker >= 0) {
            EXPECT_EQ(colour, c.colour);
        }
        // Compared in both directions, so a shop icon drawn for a unit that should not show one
        // fails as well.
        EXPECT_EQ(IconProbe(x, y, ICON_SHOP_TERRAIN) == 240 + ICON_SHOP_TERRAIN, c.shopIcon);
    }
}

// Small icons directly follow their large ones, so the same expectations hold at both zooms with
// `step` added to the icon number.
TEST_F(MapDrawTest, ChestsAndZoomTwoIconsAreTheNextOfTheirPair) {
    for (int zoom : {1, 2}) {
        SCOPED_TRACE(zoom);
        SetZoom(zoom);
        const int step = zoom - 1;
        MapCellAt(1, 1) = SHOP_TILE;
        PutUnit(0, 1, 1, 4, 0);
        // Entries 3, 4 and 5 all lie on cell (2, 1). The search must pass over the hidden one and
        // stop at the visible one, so the opened chest after it leaves no pixel there.
        g_chestTable[3] = ChestRecord{1, 2, 1, 0, 5};  // hidden: drawn as nothing
        g_chestTable[4] = ChestRecord{2, 2, 1, 0, 5};  // visible, found first
        g_chestTable[5] = ChestRecord{3, 2, 1, 0, 5};
        g_chestTable[6] = ChestRecord{3, 3, 1, 0, 5};  // opened
        g_chestTable[7] = ChestRecord{1, 4, 1, 0, 5};  // hidden alone

        for (int vx = 1; vx <= 4; ++vx) DrawMapCell(vx, 1);
        const int py = 16 / zoom * 2;
        // At zoom 2 a cell takes 2 columns instead of 4: cell 1 starts at x = 48 at zoom 1 and at
        // x = 32 at zoom 2.
        auto cellAt = [&](int vx) { return 8 * (vx * 4 / zoom + 2); };
        EXPECT_EQ(IconProbe(cellAt(1), py, ICON_SHOP_TERRAIN + step), 240 + ICON_SHOP_TERRAIN + step);
        uint8_t colour;
        EXPECT_EQ(FoundMarker(cellAt(1), py, UnitColour(2), step, &colour), MARKER_PARTY);
        EXPECT_EQ(IconProbe(cellAt(2), py, ICON_CHEST_VISIBLE + step), 240 + ICON_CHEST_VISIBLE + step);
        // The terrain colour at this probe shows that the later, opened chest was not drawn on top
        // of the visible one.
        EXPECT_EQ(IconProbe(cellAt(2), py, ICON_CHEST_OPENED + step), TerrainColour(0));
        EXPECT_EQ(IconProbe(cellAt(3), py, ICON_CHEST_OPENED + step), 240 + ICON_CHEST_OPENED + step);
        for (int n = 0; n < 32; ++n) EXPECT_EQ(IconProbe(cellAt(4), py, n), TerrainColour(0)) << n;
        // The chests and the unit must go before the next zoom, which stages them afresh.
        ResetMapState();
    }
}

// Needs no screen or sheets, as the sprite index comes from the unit record, the episode and the
// debug flags.
TEST(MapDrawSpriteIndex, ListsPerEpisodeMissingClassesAndGreyedCells) {
    struct Case {
        int episode, classId, kind, moved, hp, expected;
    };
    // Episode 1 lists 23 classes. Class 12 is cell 1, and with hp 0 it is 1 + 23 = 24. Class 1 is
    // missing and gets 23, or 46 once it has acted, which is one cell past both copies of the
    // list. Kind 2 is not greyed even with hp 0, whereas kind -1 is.
    const Case cases[] = {
        {1, 0, 0, 0, 5, 0},   {1, 12, 0, 0, 5, 1},  {1, 43, 0, 0, 5, 22}, {1, 1, 0, 0, 5, 23},
        {1, 1, 0, 1, 5, 46},  {1, 12, 0, 0, 0, 24}, {1, 12, 2, 1, 0, 1},  {2, 47, 0, 0, 5, 34},
        {2, 47, -1, 1, 5, 69}, {0, 1, 0, 0, 5, 1},  {0, 52, 0, 0, 5, 35}, {3, 52, 0, 0, 5, 37},
        {3, 8, 0, 0, 5, 38},  {3, 8, 0, 1, 5, 76},  {3, 16, 0, 1, 5, 53},
    };
    // These units have slotId 1, which the stat boost reaches; with the flag set, the rows with hp
    // 0 would get their hp overwritten.
    g_debugFlags = 0;
    for (const Case& c : cases) {
        g_episode = c.episode;
        UnitRecord u{};
        u.slotId = 1;
        u.moved = static_cast<int16_t>(c.moved);
        u.stats.classId = static_cast<int16_t>(c.classId);
        u.stats.kind = static_cast<int16_t>(c.kind);
        u.stats.hp = static_cast<int16_t>(c.hp);
        EXPECT_EQ(GetUnitSpriteIndex(&u), c.expected) << "episode " << c.episode << " class " << c.classId;
    }
    // GetUnitSpriteIndex leaves the list it used in the globals. These two checks hold because the
    // last case above is in episode 3.
    EXPECT_EQ(g_spriteClassCount, 38);
    EXPECT_EQ(g_spriteClassList, g_spriteClassListEp3);

    // The developer boost reaches units of slotId below 12, on either side.
    g_debugFlags = DEBUG_FLAG_STAT_BOOST;
    // 11 and 12 are the two sides of the limit; -3 and 0 show that there is no lower bound.
    for (int slotId : {-3, 0, 11, 12}) {
        UnitRecord u{};
        u.slotId = static_cast<int16_t>(slotId);
        u.stats.kind = 3;
        u.stats.hp = u.stats.maxHp = u.stats.attack = u.stats.defence = 7;
        GetUnitSpriteIndex(&u);
        const bool boosted = slotId < 12;
        EXPECT_EQ(u.stats.maxHp, boosted ? 150 : 7) << slotId;
        EXPECT_EQ(u.stats.hp, boosted ? 150 : 7) << slotId;
        EXPECT_EQ(u.stats.attack, boosted ? 200 : 7) << slotId;
        EXPECT_EQ(u.stats.defence, boosted ? 200 : 7) << slotId;
    }
    // The flag is global and there is no fixture here to put it back.
    g_debugFlags = 0;
}

// The column is 2 + 4 * vx at zoom 1 and 2 + 2 * vx at zoom 2, and the row is vy times the cell
// height. So (18, 11) at zoom 1 gives 74 and 352. The position is filled in even when the result
// is 0.
TEST_F(MapDrawTest, CellToScreenAtBothZooms) {
    struct Case {
        int zoom, vx, vy, col, py, onView;
    };
    // The result is also 1 for the border columns that are still on the image: cell 19 at zoom 1,
    // and cells -1 and 38 at zoom 2. Rows from 384 on count as off the view.
    const Case cases[] = {
        {1, 0, 0, 2, 0, 1},    {1, 18, 11, 74, 352, 1}, {1, 19, 0, 78, 0, 1},  {1, 20, 0, 82, 0, 0},
        {1, -1, 0, -2, 0, 0},  {1, 0, 12, 2, 384, 0},   {1, 0, -1, 2, -32, 0}, {2, 37, 23, 76, 368, 1},
        {2, 38, 0, 78, 0, 1},  {2, 39, 0, 80, 0, 0},    {2, -1, 5, 0, 80, 1},  {2, -2, 0, -2, 0, 0},
        {2, 0, 24, 2, 384, 0},
    };
    for (const Case& c : cases) {
        SetZoom(c.zoom);
        // Values that no case expects, so an output left unwritten is caught.
        int col = -99, py = -99;
        EXPECT_EQ(ConvertCellToScreen(c.vx, c.vy, &col, &py), c.onView) << c.zoom << ": " << c.vx << "," << c.vy;
        EXPECT_EQ(col, c.col);
        EXPECT_EQ(py, c.py);
    }
}

TEST_F(MapDrawTest, UnreachableCellsShowABlackCheckerboard) {
    for (int zoom : {1, 2}) {
        SetZoom(zoom);
        // Bit 0x80 marks the cell as unreachable and the low bits are the tile. The neighbour has
        // tile 5 without the bit, so the two cells differ in nothing but the checkerboard.
        MapCellAt(2, 3) = 0x85;
        MapCellAt(3, 3) = 0x05;
        DrawMapCell(2, 3);
        DrawMapCell(3, 3);
        const int size = 32 / zoom, x = 8 * (2 * 4 / zoom + 2), y = 3 * size;
        for (int j = 0; j < size; ++j) {
            for (int i = 0; i < size; ++i) {
                // The pattern starts with black at the top-left pixel of the cell and alternates
                // per pixel at both zooms, so it is not scaled with the tile.
                ASSERT_EQ(Px(x + i, y + j), (i + j) % 2 == 0 ? 0 : TerrainColour(5)) << zoom << ": " << i << "," << j;
                ASSERT_EQ(Px(x + size + i, y + j), TerrainColour(5));
            }
        }
    }
}

// Cells beyond the image's edges: the hidden border columns and the staging
// rows get the part of the cell inside the image, exactly as an inner cell
// would show it; nothing else changes (the sanitizer sees any write past the
// image block).
TEST_F(MapDrawTest, BorderCellsAreClippedToTheImage) {
    struct Case {
        int zoom, vx, vy;
    };
    // The last two cells lie wholly off the image, so there the whole image must stay as it was.
    const Case cases[] = {
        {1, 19, 0}, {1, 19, 11}, {1, -1, 4}, {1, 3, 12}, {1, 3, -1},
        {2, 38, 0}, {2, 39, 3},  {2, -1, 2}, {2, -2, 2}, {2, 4, 25}, {2, 38, 25}, {2, 5, -1},
        {1, 30, 30}, {2, -15, -15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " cell " << c.vx << "," << c.vy);
        SetZoom(c.zoom);
        // A party unit on a visible chest and a shop, selected: every layer.
        auto stage = [&](int mx, int my) {
            ResetMapState();
            // Set after the reset, which zeroes the origin. With 20 the cases reach map cells from
            // 5 (view cell -15) to 59 (view cell 39), inside the 60 cells staged here.
            g_viewX = g_viewY = 20;
            MapCellAt(mx, my) = SHOP_TILE;
            PutUnit(0, mx, my, 4, 0, 0xC0);
            g_chestTable[0] = ChestRecord{2, static_cast<int16_t>(mx), static_cast<int16_t>(my), 0, 1};
        };
        // The inner reference cell, over the same background.
        std::memset(ScreenPixel(g_frontScreen, 0, SCREEN_HEIGHT - 1), BACKGROUND, SCREEN_PIXELS_SIZE);
        stage(25, 25);
        DrawMapCell(5, 5);
        int refCol, refY;
        ConvertCellToScreen(5, 5, &refCol, &refY);
        // The block is 32 x 32 at zoom 2 too. The part outside the 16-pixel cell then holds plain
        // background, which is also what surrounds the tested cell.
        std::vector<uint8_t> reference(32 * 32);
        for (int j = 0; j < 32; ++j)
            for (int i = 0; i < 32; ++i) reference[j * 32 + i] = Px(8 * refCol + i, refY + j);

        std::memset(ScreenPixel(g_frontScreen, 0, SCREEN_HEIGHT - 1), BACKGROUND, SCREEN_PIXELS_SIZE);
        // Staging resets the map first, so the unit and chest of the reference cell are gone.
        stage(20 + c.vx, 20 + c.vy);
        const std::vector<uint8_t> before = Front();
        DrawMapCell(c.vx, c.vy);
        int col, py;
        ConvertCellToScreen(c.vx, c.vy, &col, &py);
        // Rows above the view wrap to the bottom of the image, which is where the staging rows
        // are: view row -1 at zoom 1 starts at SCREEN_HEIGHT - 32.
        const int x = 8 * col, y = py < 0 ? py + SCREEN_HEIGHT : py;
        // Wrong pixels are counted, so a broken case gives one failure instead of thousands.
        int changed = 0;
        for (int sy = 0; sy < SCREEN_HEIGHT; ++sy) {
            for (int sx = 0; sx < SCREEN_WIDTH; ++sx) {
                const int i = sx - x, j = sy - y;
                const bool inCell = i >= 0 && j >= 0 && i < 32 && j < 32;
                // Inside the cell the reference decides and elsewhere the earlier image does.
                // `before` is bottom-up, hence the flipped row in its index.
                const uint8_t expected =
                    inCell ? reference[j * 32 + i] : before[(SCREEN_HEIGHT - 1 - sy) * SCREEN_WIDTH + sx];
                if (Px(sx, sy) != expected) ++changed;
            }
        }
        EXPECT_EQ(changed, 0);
    }
}

TEST_F(MapDrawTest, RedrawDrawsTheViewRowByRowAndKeepsItAsBackground) {
    for (int zoom : {1, 2}) {
        SetZoom(zoom);
        g_viewX = 2 * zoom;
        g_viewY = 2;
        // The tile changes by 1 to the right and by 3 downwards, so a view shifted by one cell in
        // either direction shows. The modulo keeps it to the 120 tiles of the sheet and below the
        // 0x80 bit.
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x) MapCellAt(x, y) = static_cast<uint8_t>((x + 3 * y) % 120);
        // The unit stands in the bottom-right cell of the view, so the check on its sprite also
        // shows that the last column and row were drawn.
        PutUnit(5, g_viewX + g_viewCols - 1, g_viewY + g_viewRows - 1, 0, 0);
        RedrawMap();
        const int size = 32 / zoom;
        for (int vy = 0; vy < g_viewRows; ++vy) {
            // The last column is left out because the unit covers its bottom cell.
            for (int vx = 0; vx < g_viewCols - 1; ++vx) {
                const int mx = g_viewX + vx, my = g_viewY + vy;
                ASSERT_EQ(Px(16 + vx * size + size - 1, vy * size + size - 1), TerrainColour((mx + 3 * my) % 120));
            }
        }
        EXPECT_EQ(Px(16 + g_viewCols * size - 1, g_viewRows * size - 1), UnitColour(0));
        // SetUp filled this area with BACKGROUND, so the 0 shows that the redraw blackens what
        // lies outside the view.
        EXPECT_EQ(Px(630, 10), 0) << "the border column is not part of the view";
        EXPECT_EQ(Px(100, 400), 0) << "nor are the staging rows";
        // The back image must be an exact copy, borders and staging rows included.
        EXPECT_EQ(std::memcmp(g_frontScreen, g_backScreen, SCREEN_IMAGE_SIZE), 0);
        ResetMapState();
    }
}

TEST_F(MapDrawTest, OnlyCellsOnTheViewAreDrawnByTheCheckedForms) {
    g_viewX = 10;
    g_viewY = 10;
    const std::vector<uint8_t> before = Front();
    DrawMapCellAt(9, 12);         // left of the view
    DrawMapCellAtTwice(15, 22);   // below it
    DrawMapCellTwice(20, 0);
    EXPECT_EQ(Front(), before);
    // Less the origin this is view cell (19, 11), which starts at column 78, x = 624, and y = 352.
    // It is drawn because the border column is still on the image.
    DrawMapCellAt(29, 21);  // the hidden border column
    EXPECT_EQ(Px(624, 352), TerrainColour(0));
    DrawMapCellAtTwice(12, 13);
    EXPECT_EQ(Px(16 + 2 * 32, 3 * 32), TerrainColour(0));
}

TEST_F(MapDrawTest, PosingCopiesAWalkFrameOverTheClassCellAtZoomOne) {
    g_episode = 1;
    // Frames run down the columns, three to each: frame 7 is column 2, row 1, and has colour 100 +
    // 2 * 3 + 1 = 107. The sheet has 4 x 3 frames, so 11 is the last valid number.
    g_walkSheet = MakeSheet(128, 96, [](int x, int y) { return static_cast<uint8_t>(100 + x / 32 * 3 + y / 32); });
    PutUnit(0, 1, 1, 12, 0);  // cell 1 of episode 1
    // A copy of the whole unit sheet, since posing writes into the sheet itself and not into the
    // screen.
    const std::vector<uint8_t> cells(g_mapCharSheet->Pixels(), g_mapCharSheet->Pixels() + 640 * 160);

    // At zoom 2 the call must neither touch the sheet nor ask for a repaint.
    SetZoom(2);
    g_forceRepaint = 0;
    SetClassPoseFrame(12, 7);
    EXPECT_EQ(std::memcmp(g_mapCharSheet->Pixels(), cells.data(), cells.size()), 0);
    EXPECT_EQ(g_forceRepaint, 0);

    SetZoom(1);
    SetClassPoseFrame(12, 7);
    EXPECT_EQ(g_forceRepaint, 1);
    for (int j = 0; j < 32; ++j)
        for (int i = 0; i < 32; ++i) ASSERT_EQ(*g_mapCharSheet->Pixel(32 + i, j), 107) << i << "," << j;
    // The neighbours to the left, to the right and below keep their colours, so the copy stayed
    // within cell 1. The cell below is 21 because a row holds 20.
    EXPECT_EQ(*g_mapCharSheet->Pixel(31, 0), UnitColour(0));
    EXPECT_EQ(*g_mapCharSheet->Pixel(64, 0), UnitColour(2));
    EXPECT_EQ(*g_mapCharSheet->Pixel(32, 32), UnitColour(21));
    // Drawing from the changed sheet shows the pose: cell (1, 1) starts at column 6, x = 48, and y
    // = 32.
    DrawMapCell(1, 1);
    EXPECT_EQ(Px(8 * 6 + 31, 32 + 31), 107);

    // A frame the sheet does not hold changes nothing.
    SetClassPoseFrame(12, 12);
    EXPECT_EQ(*g_mapCharSheet->Pixel(32, 0), 107);
}

// ---- The sample graphics sets -------------------------------------------------

class MapGraphicsTest : public MapDrawTest {
protected:
    // The sample files are written once and shared by the tests of this suite, so a test that
    // removes one has to write it again. mkdtemp replaces the X's in place and therefore needs a
    // writable array.
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/veltrane-mapdraw-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        for (const char* sub : {"/bmp", "/dat"}) std::filesystem::create_directory(dir_ + sub);
        ASSERT_TRUE(sample::WriteMapSheets(dir_));
        ASSERT_TRUE(sample::WriteUiSheets(dir_));
        ASSERT_TRUE(sample::WriteStageFiles(dir_));
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(dir_); }

    // Drops the synthetic terrain and unit sheets so that LoadMapGraphics fills the pointers from
    // the files. The synthetic icon sheet stays.
    void SetUp() override {
        MapDrawTest::SetUp();
        FreeMapGraphics();
        std::free(g_mapCharSheet);
        g_mapCharSheet = nullptr;
        // The directory strings end in a slash.
        std::snprintf(g_bmpDir, sizeof g_bmpDir, "%s/bmp/", dir_.c_str());
        std::snprintf(g_datDir, sizeof g_datDir, "%s/dat/", dir_.c_str());
    }

    // Gives the colours as they are in the file, as a reference for what LoadMapGraphics makes of
    // them. Set 0 is letter a and set 10 letter k. The loaded sheet belongs to the caller and is
    // freed here.
    static Palette16 SheetPalette(int set) {
        char name[16];
        std::snprintf(name, sizeof name, "a:map_%c.gem", 'a' + set);
        auto* sheet = static_cast<PackedDib*>(LoadDataFile(name));
        Palette16 pal{};
        ExtractPalette16(sheet, &pal);
        std::free(sheet);
        return pal;
    }

    static std::string dir_;
};

std::string MapGraphicsTest::dir_;

bool SamePalette(const Palette16& a, const Palette16& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST_F(MapGraphicsTest, PaletteChoicePerStage) {
    const Palette16 none{};
    const Palette16 sheet = SheetPalette(0);
    Palette16 blinking = sheet;
    // For a set that blinks, entry 14 of the scene palette is replaced by this colour, in blue,
    // green, red order with 4-bit values.
    blinking.bgr[14][0] = 15;
    blinking.bgr[14][1] = 11;
    blinking.bgr[14][2] = 8;
    struct Case {
        int stage;
        const Palette16* palette;
        const Palette16* tint;
        int blink;
    };
    // Palette, tint and blink vary independently: stage 39 still gets the replaced entry 14
    // although its blink is off, while stage 33 has a palette of its own and blinks.
    const Case cases[] = {
        {0, &blinking, &none, 1},
        {5, &blinking, &g_stageTintPalette, 1},
        {13, &blinking, &g_stageTintPalette, 1},
        {33, &g_stage33Palette, &none, 1},
        {39, &blinking, &g_stageTintPalette, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        g_stageIndex = c.stage;
        LoadMapGraphics(0);  // a set whose colour 14 blinks
        EXPECT_TRUE(SamePalette(g_lastScenePalette, *c.palette));
        EXPECT_TRUE(SamePalette(g_lastSceneTint, *c.tint));
        EXPECT_TRUE(SamePalette(g_scenePalette, *c.palette));
        EXPECT_EQ(g_blinkColourOn, c.blink);
        // The palette's 4-bit values are widened to the screen's 8-bit colours before its first 16
        // entries are compared.
        RgbQuad shown[16];
        ExpandPalette16(c.palette, shown);
        EXPECT_EQ(std::memcmp(ScreenColours(g_frontScreen), shown, sizeof shown), 0) << "colours set at once";
        // This copy comes from the sheet whatever palette the stage chose, stage 33 included, and
        // its entry 14 takes the colour of entry 8.
        Palette16 copy = sheet;
        std::memcpy(copy.bgr[14], copy.bgr[8], 3);
        EXPECT_TRUE(SamePalette(g_mapPaletteCopy, copy));
        ASSERT_NE(g_mapTerrainSheet, nullptr);
        ASSERT_NE(g_mapCharSheet, nullptr);
        FreeMapGraphics();
    }
    // A sheet that failed to load would have put up a message box.
    EXPECT_TRUE(screen_->Host().Boxes().empty());

    // Without the blink (set 10) entry 14 stays the sheet's own.
    g_stageIndex = 1;
    LoadMapGraphics(10);
    EXPECT_TRUE(SamePalette(g_scenePalette, SheetPalette(10)));
    EXPECT_EQ(g_blinkColourOn, 0);
    EXPECT_EQ(g_tileTerrainTable, g_mapSetTerrainTables[10]);
}

TEST_F(MapGraphicsTest, SkippingThePaletteOnceAndSheetsPerEpisode) {
    g_stageIndex = 2;
    LoadMapGraphics(5);
    // The palette of this ordinary load is what must still be installed after the load that skips
    // the step.
    const Palette16 installed = g_lastScenePalette;
    FreeMapGraphics();

    g_skipMapPaletteFade = 1;
    // Stage 33 would normally install its own palette, so a skip that failed could not go
    // unnoticed.
    g_stageIndex = 33;
    LoadMapGraphics(0);
    // The flag works for one load, which clears it itself.
    EXPECT_EQ(g_skipMapPaletteFade, 0);
    EXPECT_TRUE(SamePalette(g_lastScenePalette, installed)) << "no palette step";
    // With the step skipped the scene palette is the plain sheet's, without the stage's palette or
    // the replaced entry 14.
    EXPECT_TRUE(SamePalette(g_scenePalette, SheetPalette(0)));
    EXPECT_EQ(g_tileTerrainTable, g_mapSetTerrainTables[0]);
    FreeMapGraphics();
    EXPECT_EQ(g_mapCharSheet, nullptr);
    EXPECT_EQ(g_mapTerrainSheet, nullptr);

    // The unit sheet of each episode holds its list twice over (plain and
    // greyed); episode 0 takes episode 3's sheet with episode 2's list.
    struct Case {
        int episode, count;
    };
    for (Case c : {Case{1, 23}, Case{2, 35}, Case{3, 38}, Case{0, 35}}) {
        g_episode = c.episode;
        LoadMapGraphics(1);
        ASSERT_NE(g_mapCharSheet, nullptr);
        EXPECT_EQ(g_spriteClassCount, c.count);
        // The extra cell is the greyed one of a missing class, at index 2 * count. Episode 3 needs
        // 2 * 38 + 1 = 77 cells.
        EXPECT_GE(g_mapCharSheet->Height() / 32 * 20, 2 * c.count + 1);
        FreeMapGraphics();
    }
    EXPECT_TRUE(screen_->Host().Boxes().empty());
}

TEST_F(MapGraphicsTest, MissingSheetsShowMemoryErrorAndDrawNothing) {
    // LoadDataFile turns the name a:map_c.gem into this file, so removing it makes set 2 fail.
    std::filesystem::remove(dir_ + "/bmp/map_c.BMP");
    g_stageIndex = 16;
    LoadMapGraphics(2);
    EXPECT_EQ(g_mapTerrainSheet, nullptr);
    // The two sheets load independently: the unit sheet is there even though the terrain failed.
    ASSERT_NE(g_mapCharSheet, nullptr);
    bool memoryError = false;
    for (const host::BoxRecord& box : screen_->Host().Boxes()) memoryError |= box.text == "Memory Error";
    EXPECT_TRUE(memoryError);
    PutUnit(0, 1, 1, 0, 0);
    DrawMapCell(1, 1);  // the unit sprite alone

    // A number without a walk sheet gives null. A sheet that is returned belongs to the caller.
    EXPECT_EQ(LoadWalkSprites(99), nullptr);
    PackedDib* walk = LoadWalkSprites(4);
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->Width(), 128);
    EXPECT_EQ(walk->Height(), 96);
    std::free(walk);
    // Puts the removed file back for the tests that share the directory.
    ASSERT_TRUE(sample::WriteMapSheets(dir_));
}

// The written sheets in the layouts the drawing reads: terrain 640 x 256
// with exact 4-bit scene colours, unit sheets with a figure in every cell up
// to twice the list (and the missing class's greyed cell), walk sheets of
// twelve frames for every class and scene sheet.
TEST_F(MapGraphicsTest, SampleSheetsHaveTheirLayouts) {
    auto load = [](const std::string& name) { return static_cast<PackedDib*>(LoadDataFile(name.c_str())); };
    for (int set = 0; set < 12; ++set) {
        PackedDib* p = load(std::string("a:map_") + static_cast<char>('a' + set) + ".gem");
        ASSERT_NE(p, nullptr) << set;
        EXPECT_EQ(p->Width(), 640);
        EXPECT_EQ(p->Height(), 256);
        // Each entry has four bytes and the fourth is not a colour. A 4-bit value v widens to 17 *
        // v, for example 11 to 187, so a remainder would mean a colour that the 4-bit palette
        // cannot hold exactly.
        for (int i = 0; i < 16 * 4; ++i) {
            if (i % 4 != 3) {
                EXPECT_EQ(p->Colours()[i] % 17, 0) << set;
            }
        }
        std::free(p);
    }
    for (int episode = 1; episode <= 3; ++episode) {
        PackedDib* p = load("a:mapchar" + std::to_string(episode - 1) + ".gem");
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Width(), 640);
        EXPECT_EQ(p->Height(), 192);
        // A negative entry ends the class list.
        int count = 0;
        while (GetSpriteClassList(episode)[count] >= 0) ++count;
        // Tells whether the cell has any pixel other than the clear colour 14. The small cells
        // start at y = 128, 40 to a row: number 76 is at (576, 144), and its large cell at (512,
        // 96).
        auto drawn = [&](int n, bool far) {
            const int size = far ? 16 : 32, x0 = far ? 16 * (n % 40) : 32 * (n % 20);
            const int y0 = far ? 128 + 16 * (n / 40) : 32 * (n / 20);
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    if (*p->Pixel(x0 + x, y0 + y) != 14) return true;
            return false;
        };
        for (int n = 0; n <= 2 * count; ++n) EXPECT_TRUE(drawn(n, false) && drawn(n, true)) << episode << ": " << n;
        // The next cell must be empty, so the list and the sheet cannot drift apart unnoticed. For
        // episode 3 this is cell 77, still within the 80 large cells above y = 128.
        EXPECT_FALSE(drawn(2 * count + 1, false));
        std::free(p);
    }
    std::vector<int> walks;
    for (int c = 0; c <= 52; ++c) walks.push_back(c);
    for (int s : {60, 61, 62, 63, 64, 65, 66, 67, 69, 70, 71, 72, 73, 80, 81, 82, 84}) walks.push_back(s);
    for (int n : walks) {
        PackedDib* p = LoadWalkSprites(n);
        ASSERT_NE(p, nullptr) << n;
        EXPECT_EQ(p->Width(), 128);
        EXPECT_EQ(p->Height(), 96);
        EXPECT_EQ(*p->Pixel(0, 0), 14) << "keyed background";
        std::free(p);
    }
    EXPECT_TRUE(screen_->Host().Boxes().empty());
}

// Sample stage 1 at both zooms, written as pictures for a look by eye:
// <build>/map_look/stage01_zoom1.png and stage01_zoom2.png.
TEST_F(MapGraphicsTest, SampleStageOneAtBothZooms) {
    // The sample's own icons take the place of the synthetic ones, which would show as single
    // pixels in the pictures.
    std::free(g_iconSheet);
    g_iconSheet = nullptr;
    LoadUiImages();
    g_episode = 1;
    g_stageIndex = 0;
    LoadStageMap(0);
    LoadStageUnits(0);
    // For the look: two chests by the party (the chest lists are not read
    // here), one party unit that has acted and one enemy marked as a target.
    g_chestTable[0] = ChestRecord{2, 4, 22, 100, 0};
    g_chestTable[1] = ChestRecord{3, 9, 23, 0, 5};
    g_unitTable[1].moved = 1;
    // The mark is or-ed in so that the unit's id in the low bits of the grid byte survives.
    GridCellAt(g_unitTable[21].x, g_unitTable[21].y) |= GRID_TARGET_MARK;
    LoadMapGraphics(g_stageMapSet[0]);
    ASSERT_NE(g_mapTerrainSheet, nullptr);

    const char* buildDir = std::getenv("VELTRANE_BUILD_DIR");
    // The string from TempDir lives until the end of this statement, long enough to be copied.
    const std::string out = std::string(buildDir ? buildDir : ::testing::TempDir().c_str()) + "/map_look";
    std::filesystem::create_directories(out);
    for (int zoom : {1, 2}) {
        SetZoom(zoom);
        // Centring sets the origin that RedrawMap draws from, so it has to come first, and after
        // the zoom, which sets the view size it works with.
        CenterViewOn(g_unitTable[0].x, g_unitTable[0].y);
        RedrawMap();
        std::vector<uint8_t> rgb(SCREEN_WIDTH * SCREEN_HEIGHT * 3);
        const RgbQuad* colours = reinterpret_cast<const RgbQuad*>(ScreenColours(g_frontScreen));
        int units = 0;
        for (int y = 0; y < SCREEN_HEIGHT; ++y) {
            for (int x = 0; x < SCREEN_WIDTH; ++x) {
                const RgbQuad& c = colours[Px(x, y)];
                uint8_t* p = &rgb[(y * SCREEN_WIDTH + x) * 3];
                // Copied by name, since an RgbQuad is stored blue first while the picture wants
                // red first.
                p[0] = c.red;
                p[1] = c.green;
                p[2] = c.blue;
            }
        }
        // Records with slotId 0 are empty, so this counts units in the table and guards against
        // pictures of an empty stage. It does not check that they are in view.
        for (const UnitRecord& u : g_unitTable) units += u.slotId > 0;
        EXPECT_GT(units, 0);
        const std::string path = out + "/stage01_zoom" + std::to_string(zoom) + ".png";
        EXPECT_TRUE(host::WriteRgbPng(path, rgb.data(), SCREEN_WIDTH, SCREEN_HEIGHT)) << path;
    }
    EXPECT_TRUE(screen_->Host().Boxes().empty());
    FreeUiImages();
}

}  // namespace
