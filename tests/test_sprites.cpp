// Cell sprites and map tiles drawn into an in-memory front image.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "battle/actors.h"
#include "campaign/campaign.h"
#include "campaign/map_draw.h"
#include "campaign/map_view.h"
#include "platform/files.h"
#include "platform/screen.h"
#include "platform/shell.h"
#include "platform/sprites.h"
#include "tests/support/headless.h"
#include "tools/sample_data/bmp_writer.h"
#include "tools/sample_data/spz_writer.h"

namespace {

// The pixels of the sprite sheet are 1, 2, 3, 14 or 20 to 219, so a 250 where one of its cells
// should be means that nothing was written there.
constexpr uint8_t BACKGROUND = 250;  // what the screen holds before drawing
// The image is stored bottom line first, so drawing below the last line would run back into the
// header; this pattern makes such a write visible.
constexpr uint8_t HEADER_FILL = 0xA5;

// A picture in memory laid out as the loader leaves it (no colour table).
struct Sheet {
    std::vector<uint8_t> block;
    // The rows are packed without padding, which matches the bitmap layout for widths that are
    // multiples of four, as 640, 320 and 128 are.
    Sheet(int width, int height, uint8_t (*pixel)(int x, int y)) : block(sizeof(BitmapInfoHeader) + width * height) {
        BitmapInfoHeader h{};
        h.biSize = 40;
        h.biWidth = width;
        h.biHeight = height;
        h.biPlanes = 1;
        h.biBitCount = 8;
        std::memcpy(block.data(), &h, sizeof h);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) *Dib()->Pixel(x, y) = pixel(x, y);
    }
    PackedDib* Dib() { return reinterpret_cast<PackedDib*>(block.data()); }
};

// Sprite sheet cells: a body colour per cell, markers 1, 2, 3 in three
// corners and one transparent pixel at (5, 5).
uint8_t SpriteBody(int k) { return static_cast<uint8_t>(20 + k % 200); }
uint8_t SpritePixel(int x, int y) {
    // Cells are numbered forty to a row: pixel (85, 20) lies in cell 5 + 40 * 1 = 45, at (5, 4)
    // inside it, and has body colour 65. The three different corners tell each mirroring from the
    // others, and colour 14 is the transparent one.
    const int i = x % 16, j = y % 16, k = x / 16 + 40 * (y / 16);
    if (i == 0 && j == 0) return 1;
    if (i == 15 && j == 0) return 2;
    if (i == 0 && j == 15) return 3;
    if (i == 5 && j == 5) return 14;
    return SpriteBody(k);
}
// Map sheets: every pixel different from its neighbours, some of them 14.
uint8_t HashPixel(int x, int y) { return static_cast<uint8_t>((x * 7 + y * 13) % 251); }

class SpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The front image is a global pointer; TearDown puts the old one back so that it does not
        // go on pointing into this fixture's vector.
        savedFront = g_frontScreen;
        Clear();
    }
    // A fresh image and view state.
    void Clear() {
        // Tests also call this between cases. It resets zoom, stage, turn and camera too, so a
        // case has to set those after the call; the sheet pointers stay as they are.
        image.assign(SCREEN_IMAGE_SIZE, BACKGROUND);
        std::memset(image.data(), HEADER_FILL, SCREEN_PIXEL_OFFSET);
        g_frontScreen = image.data();
        g_battleCameraTarget = 0;
        g_mapZoom = 1;
        g_stageIndex = 0;
        g_turnNumber = 0;
    }
    void TearDown() override {
        g_frontScreen = savedFront;
        // These sheets are locals of the test bodies and are gone by now, so the globals must not
        // keep pointing at them.
        g_mapCharSheet = g_mapTerrainSheet = g_walkSheet = nullptr;
        for (SpzFile& f : files) FreeSpzFile(&f);
    }
    uint8_t At(int x, int y) { return *ScreenPixel(image.data(), x, y); }
    bool Untouched() {
        for (int i = SCREEN_PIXEL_OFFSET; i < SCREEN_IMAGE_SIZE; ++i)
            if (image[i] != BACKGROUND) return false;
        return true;
    }
    bool HeaderIntact() {
        for (int i = 0; i < SCREEN_PIXEL_OFFSET; ++i)
            if (image[i] != HEADER_FILL) return false;
        return true;
    }
    // The bytes in a block of exactly their size, so that a read past the
    // end is caught.
    SpzFile& File(const std::vector<uint8_t>& bytes) {
        SpzFile f;
        f.block = static_cast<uint8_t*>(std::malloc(bytes.size()));
        std::memcpy(f.block, bytes.data(), bytes.size());
        f.size = static_cast<int32_t>(bytes.size());
        files.push_back(f);
        // The reference points into a vector, so the next call may invalidate it; callers use it
        // before they add another file.
        return files.back();
    }
    // Whether the w x h block at screen (x, y) equals the sheet block at
    // (column, line) under the copy rule.
    enum Rule { OPAQUE, KEYED, DIMMED };
    ::testing::AssertionResult BlockIs(int x, int y, const PackedDib* sheet, int column, int line, int w, int h,
                                       Rule rule) {
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                uint8_t p = *sheet->Pixel(column + i, line + j);
                // KEYED expects the background under colour 14, so the area must have been clear
                // before the drawing. DIMMED expects black wherever i + j is even, counted from
                // the block's own corner, and the sheet's pixel elsewhere.
                uint8_t want = rule == KEYED && p == 14 ? BACKGROUND : rule == DIMMED && (i + j) % 2 == 0 ? 0 : p;
                if (At(x + i, y + j) != want)
                    return ::testing::AssertionFailure() << "pixel (" << x + i << ", " << y + j << ") is "
                                                         << int(At(x + i, y + j)) << ", want " << int(want);
            }
        return ::testing::AssertionSuccess();
    }

    std::vector<uint8_t> image;
    uint8_t* savedFront = nullptr;
    std::vector<SpzFile> files;
    Sheet sprites{640, 112, SpritePixel};  // 7 rows of cells: 280 cells
};

// What a sprite cell drawn with its top-left at (x, y) shows.
struct Placed {
    int cell = -1;  // -1: nothing there
    bool flipX = false, flipY = false;
};

struct CellCase {
    const char* name;
    // Half the sprite's size in cells. The sprite extends this far to each side of its anchor, and
    // a mirrored cell takes the opposite place within the full size.
    int halfWidth, halfHeight;
    sample::SpzCellSpec cell;
    // The anchor is given in cells across and pixels down. In flags, bit 0 mirrors the whole
    // sprite left to right and bit 1 top to bottom.
    int x16, y, flags, camera;
    int screenX, screenY;  // where the cell should land; -1 nowhere
    Placed want;
};

TEST_F(SpriteTest, CellPlacementMirroringAndCulling) {
    const CellCase cases[] = {
        {"plain", 2, 2, {3, 1, 5}, 10, 100, 0, 0, 176, 84, {5}},
        {"own mirror stays in place", 2, 2, {3, 1, 5, true}, 10, 100, 0, 0, 176, 84, {5, true}},
        {"whole mirror moves and mirrors", 2, 2, {3, 1, 5}, 10, 100, 1, 0, 128, 84, {5, true}},
        {"both mirrors move unmirrored", 2, 2, {3, 1, 5, true}, 10, 100, 1, 0, 128, 84, {5}},
        {"own vertical mirror", 2, 2, {3, 1, 5, false, true}, 10, 100, 0, 0, 176, 84, {5, false, true}},
        {"whole vertical mirror", 2, 2, {3, 1, 5}, 10, 100, 2, 0, 176, 100, {5, false, true}},
        {"all four bits", 2, 2, {3, 1, 5, true, true}, 10, 100, 3, 0, 128, 100, {5}},
        {"camera takes half its value", 2, 2, {3, 1, 5}, 10, 100, 0, 20, 16, 84, {5}},
        {"column 128 wraps to 0", 1, 1, {0, 1, 5}, 129, 100, 0, 0, 0, 100, {5}},
        {"column 39 is drawn", 1, 1, {0, 1, 5}, 40, 100, 0, 0, 624, 100, {5}},
        {"column 40 is not", 1, 1, {0, 1, 5}, 41, 100, 0, 0, -1, -1, {}},
        {"negative column wraps away", 2, 1, {0, 1, 5}, 1, 100, 0, 0, -1, -1, {}},
        {"top line 32 is drawn", 1, 1, {0, 0, 5}, 5, 48, 0, 0, 64, 32, {5}},
        {"top line 31 is not", 1, 1, {0, 0, 5}, 5, 47, 0, 0, -1, -1, {}},
        {"top line 271 is drawn", 1, 1, {0, 1, 5}, 5, 271, 0, 0, 64, 271, {5}},
        {"top line 272 is not", 1, 1, {0, 1, 5}, 5, 272, 0, 0, -1, -1, {}},
        {"high cell bits", 1, 1, {0, 1, 257}, 5, 100, 0, 0, 64, 100, {257}},
        {"last cell of the sheet", 1, 1, {0, 1, 279}, 5, 100, 0, 0, 64, 100, {279}},
        {"cell past the sheet is cell 0", 1, 1, {0, 1, 280}, 5, 100, 0, 0, 64, 100, {0}},
    };
    for (const CellCase& c : cases) {
        SCOPED_TRACE(c.name);
        Clear();
        // Set after Clear, which puts the camera back to 0. Half the value is taken off in
        // columns: 20 moves the plain cell from column 11 to column 1.
        g_battleCameraTarget = static_cast<int16_t>(c.camera);
        SpzFile& spz = File(sample::EncodeSpz({{c.halfWidth, c.halfHeight, {c.cell}}}));
        DrawCellSpriteFrame(c.x16, c.y, 0, c.flags, sprites.Dib(), &spz);
        // A negative position marks a cell that must be skipped altogether, so the whole screen is
        // checked and not one spot.
        if (c.screenX < 0) {
            EXPECT_TRUE(Untouched());
            continue;
        }
        const int x = c.screenX, y = c.screenY;
        EXPECT_EQ(At(x + 1, y + 1), SpriteBody(c.want.cell));
        // Mirroring sends pixel i of a cell to 15 - i, so marker 1 moves from 0 to 15 and the
        // transparent pixel from 5 to 10.
        const int cx = c.want.flipX ? x + 15 : x, cy = c.want.flipY ? y + 15 : y;
        EXPECT_EQ(At(cx, cy), 1) << "marker 1 in the wrong corner";
        EXPECT_EQ(At(c.want.flipX ? x : x + 15, cy), 2);
        EXPECT_EQ(At(cx, c.want.flipY ? y : y + 15), 3);
        // The transparent pixel keeps what was there.
        EXPECT_EQ(At(c.want.flipX ? x + 10 : x + 5, c.want.flipY ? y + 10 : y + 5), BACKGROUND);
    }
}

TEST_F(SpriteTest, LaterCellsCoverEarlierOnesAndSilhouettesKeepTheShape) {
    // Frame 0 puts cells 7 and 8 in the same place to test the order of drawing; frame 1 has cell
    // 7 alone for the silhouette.
    SpzFile& spz = File(sample::EncodeSpz({
        {1, 1, {{0, 0, 7}, {0, 0, 8}}},
        {1, 1, {{0, 0, 7}}},
    }));
    DrawCellSpriteFrame(5, 100, 0, 0, sprites.Dib(), &spz);
    EXPECT_EQ(At(65, 85), SpriteBody(8));

    Clear();
    // The low byte 01 mirrors the sprite, and the high byte 0F is the silhouette colour, 15, which
    // replaces every pixel except the transparent ones.
    DrawCellSpriteFrame(5, 100, 1, 0x0F01, sprites.Dib(), &spz);
    EXPECT_EQ(g_silhouetteColour, 15);
    // The whole-sprite mirror moves the cell from column 4 to 5 and mirrors it.
    EXPECT_EQ(At(80, 84), 15);
    EXPECT_EQ(At(95, 99), 15);
    // Without mirroring, the transparent pixel would be here, at 80 + 5 and 84 + 5.
    EXPECT_EQ(At(85, 89), 15);
    EXPECT_EQ(At(90, 89), BACKGROUND);  // the transparent pixel (5, 5), mirrored
    EXPECT_EQ(At(79, 84), BACKGROUND);
}

TEST_F(SpriteTest, MalformedFrameTablesDrawNothing) {
    const std::vector<uint8_t> good = sample::EncodeSpz({{1, 1, {{0, 1, 5}}}});
    std::vector<uint8_t> offsetPastEnd = good;
    // Bytes 32 and 33 hold the offset of frame 0. Pointing it at the last two bytes leaves no
    // whole frame there.
    offsetPastEnd[32] = static_cast<uint8_t>(good.size() - 2);
    std::vector<uint8_t> cellsPastEnd = good;
    // With a single frame the table ends at byte 34, where the frame begins with its number of
    // cells.
    cellsPastEnd[34] = 2;  // two cells announced, one there
    // 33 bytes hold the 32 of the header and one of the two that make up the first offset.
    const std::vector<uint8_t> headerOnly(good.begin(), good.begin() + 33);

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int frame;
    } cases[] = {
        {"frame past the table", good, 1},
        {"frame far past the table", good, 30000},
        {"negative frame", good, -1},
        {"offset past the end", offsetPastEnd, 0},
        {"cell list past the end", cellsPastEnd, 0},
        {"half a table entry", headerOnly, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Clear();
        DrawCellSpriteFrame(5, 100, c.frame, 0, sprites.Dib(), &File(c.bytes));
        EXPECT_TRUE(Untouched());
    }
    // The same position with the intact file draws, so the blank screens above come from the
    // damaged tables and not from culling.
    DrawCellSpriteFrame(5, 100, 0, 0, sprites.Dib(), &File(good));
    EXPECT_FALSE(Untouched()) << "the well-formed file draws";
}

TEST_F(SpriteTest, LoadedFrameTablesRecordTheirSize) {
    testsupport::InstallHeadlessHost();
    const std::string dir = ::testing::TempDir() + "spz_load";
    std::filesystem::create_directories(dir);
    // The second frame has no cells. It still counts as a frame, so number 1 is found and number 2
    // is the first that is not.
    const std::vector<uint8_t> bytes = sample::EncodeSpz({{1, 1, {{0, 1, 5}}}, {1, 1, {}}});
    ASSERT_TRUE(sample::WriteFileBytes(dir + "/CHAR_05B.SPZ", bytes));
    // In the loader's file names this directory takes the place of the a: prefix, so it needs its
    // closing slash.
    std::snprintf(g_datDir, sizeof g_datDir, "%s/", dir.c_str());

    SpzFile spz = LoadSpzFile("a:CHAR_05B.SPZ");
    ASSERT_NE(spz.block, nullptr);
    EXPECT_EQ(spz.size, static_cast<int32_t>(bytes.size()));
    SpzFrame frame;
    EXPECT_TRUE(GetSpzFrame(spz, 1, &frame));
    EXPECT_FALSE(GetSpzFrame(spz, 2, &frame));
    FreeSpzFile(&spz);
    EXPECT_EQ(spz.block, nullptr);
}

TEST_F(SpriteTest, FarTerrainTilesComeFromFortyARow) {
    Sheet terrain(640, 256, HashPixel);
    g_mapTerrainSheet = terrain.Dib();
    g_mapZoom = 2;
    const struct {
        int tile, column, line;
    } cases[] = {{5, 80, 192}, {25, 80, 208}, {65, 400, 192}, {119, 624, 224}, {125, 400, 240}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tile);
        DrawMapTerrainTile(10, 200, c.tile);
        EXPECT_TRUE(BlockIs(80, 200, terrain.Dib(), c.column, c.line, 16, 16, OPAQUE));
    }
}

TEST_F(SpriteTest, TerrainTilesNearDimmedAndCutAtTheBottom) {
    Sheet terrain(640, 256, HashPixel);
    g_mapTerrainSheet = terrain.Dib();
    // The first argument counts steps of 8 pixels, so 4 is pixel 32. Near tiles are 32 pixels wide
    // and twenty to a row: 25 is column 5 of row 1, at (160, 32).
    DrawMapTerrainTile(4, 64, 25);
    EXPECT_TRUE(BlockIs(32, 64, terrain.Dib(), 160, 32, 32, 32, OPAQUE));
    // Bit 0x80 asks for dimming and is not part of the number, so 0x85 is tile 5.
    DrawMapTerrainTile(8, 64, 0x85);
    EXPECT_TRUE(BlockIs(64, 64, terrain.Dib(), 160, 0, 32, 32, DIMMED));
    EXPECT_EQ(At(64, 64), 0);  // the corner of a dimmed tile is black
    g_mapZoom = 2;
    DrawMapTerrainTile(12, 64, 0x80 | 65);
    EXPECT_TRUE(BlockIs(96, 64, terrain.Dib(), 400, 192, 16, 16, DIMMED));

    g_mapZoom = 1;
    // A line above the top wraps round the 416 lines of the screen, -16 + 416 = 400, and the lower
    // half of the tile is cut off.
    DrawMapTerrainTile(20, -16, 3);  // y - 16 is line 400: 16 lines fit
    EXPECT_TRUE(BlockIs(160, 400, terrain.Dib(), 96, 0, 32, 16, OPAQUE));
    EXPECT_TRUE(HeaderIntact());
}

TEST_F(SpriteTest, MapUnitCellsAtBothZoomsAndTheStage30Substitution) {
    Sheet units(640, 224, HashPixel);
    g_mapCharSheet = units.Dib();
    DrawMapCharCell(2, 0, 25);
    EXPECT_TRUE(BlockIs(16, 0, units.Dib(), 160, 32, 32, 32, KEYED));
    DrawMapCharCell(10, 0, 128 + 25);  // numbers are taken modulo 128
    EXPECT_TRUE(BlockIs(80, 0, units.Dib(), 160, 32, 32, 32, KEYED));
    g_mapZoom = 2;
    DrawMapCharCell(2, 100, 45);
    EXPECT_TRUE(BlockIs(16, 100, units.Dib(), 80, 144, 16, 16, KEYED));

    // On stage 30 with a turn of 0 or more, cells 0, 13 and 15 and the cells 38 above them, 38, 51
    // and 53, are shown as 35, 37 and 36. Cell 14 lies between them and stays, and so does cell 0
    // at turn -1 or on stage 29.
    const struct {
        int stage, turn, cell, shown;
    } cases[] = {
        {30, 0, 0, 35},  {30, 0, 38, 35}, {30, 0, 13, 37}, {30, 0, 51, 37}, {30, 3, 15, 36},
        {30, 0, 53, 36}, {30, 0, 14, 14}, {30, -1, 0, 0},  {29, 0, 0, 0},
    };
    g_mapZoom = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "stage " << c.stage << " turn " << c.turn << " cell " << c.cell);
        Clear();
        g_mapCharSheet = units.Dib();
        // Stage and turn have to follow Clear, which sets both to 0.
        g_stageIndex = c.stage;
        g_turnNumber = c.turn;
        DrawMapCharCell(2, 64, c.cell);
        EXPECT_TRUE(BlockIs(16, 64, units.Dib(), 32 * (c.shown % 20), 32 * (c.shown / 20), 32, 32, KEYED));
    }
}

TEST_F(SpriteTest, SheetsShorterThanTheCellDrawNothing) {
    Sheet nearOnly(640, 128, HashPixel);  // unit cells 0..79, no far cells
    Sheet terrainNear(640, 192, HashPixel);  // terrain tiles, no far tiles
    // Near cell 19 starts at pixel 608, beyond the 320 this sheet has.
    Sheet narrow(320, 256, HashPixel);   // rows read 640 apart would leave it
    const struct {
        const char* name;
        PackedDib* units;
        PackedDib* terrain;
        int zoom, n;
    } cases[] = {
        {"far unit cell on a near-only sheet", nearOnly.Dib(), nullptr, 2, 0},
        {"near unit cell 80 on a 128-line sheet", nearOnly.Dib(), nullptr, 1, 80},
        {"far terrain tile on a 192-line sheet", nullptr, terrainNear.Dib(), 2, 5},
        {"near unit cell on a narrow sheet", narrow.Dib(), nullptr, 1, 19},
        {"no sheets", nullptr, nullptr, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Clear();
        g_mapCharSheet = c.units;
        g_mapTerrainSheet = c.terrain;
        g_mapZoom = c.zoom;
        // Both functions run in each case, so a missing sheet is tested along with the short one.
        DrawMapCharCell(4, 64, c.n);
        DrawMapTerrainTile(4, 64, c.n);
        EXPECT_TRUE(Untouched());
    }
    // The near tiles of the short terrain sheet still draw.
    g_mapTerrainSheet = terrainNear.Dib();
    g_mapZoom = 1;
    DrawMapTerrainTile(4, 64, 119);
    EXPECT_TRUE(BlockIs(32, 64, terrainNear.Dib(), 608, 160, 32, 32, OPAQUE));
}

TEST_F(SpriteTest, BackgroundTilesAndWalkFrames) {
    Sheet tiles(640, 64, HashPixel);  // 160 tiles
    // The column counts steps of 8 pixels from an edge of 16, so 2 gives pixel 32 and the 78 below
    // gives 640. Tile 45 is column 5 of row 1, forty to a row.
    DrawTile16(2, 32, tiles.Dib(), 45);
    EXPECT_TRUE(BlockIs(32, 32, tiles.Dib(), 80, 16, 16, 16, OPAQUE));
    // Stage column 39 lands past the right edge: in memory that is the
    // start of the line above.
    DrawTile16(78, 100, tiles.Dib(), 1);
    EXPECT_TRUE(BlockIs(0, 99, tiles.Dib(), 16, 0, 16, 16, OPAQUE));

    Clear();
    DrawTile16(2, 32, tiles.Dib(), -1);
    // 64 lines hold four rows of forty tiles, so 159 is the last one.
    DrawTile16(2, 32, tiles.Dib(), 160);  // below the sheet
    EXPECT_TRUE(Untouched());

    Sheet walk(128, 96, HashPixel);  // 12 frames
    g_walkSheet = walk.Dib();
    DrawWalkFrame(100, 50, 7);
    // Walk frames are numbered down the columns, three to each: 7 is column 2, row 1, at (64, 32).
    // Frame 12 would be column 4, at pixel 128, where the sheet ends.
    EXPECT_TRUE(BlockIs(100, 50, walk.Dib(), 64, 32, 32, 32, KEYED));
    Clear();
    g_walkSheet = walk.Dib();
    DrawWalkFrame(100, 50, 12);  // past the sheet's width
    EXPECT_TRUE(Untouched());
    DrawWalkFrame(100, 400, 0);  // 16 lines fit
    EXPECT_TRUE(BlockIs(100, 400, walk.Dib(), 0, 0, 32, 16, KEYED));
    EXPECT_TRUE(HeaderIntact());
}

}  // namespace
