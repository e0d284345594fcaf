// Sprite-sheet slots and battle backgrounds: file names, loading from the
// sample game folder, freeing, and the background drawn at the camera.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "battle/actors.h"
#include "battle/sprite_sheets.h"
#include "battle/stage_setup.h"
#include "platform/files.h"
#include "platform/screen.h"
#include "platform/shell.h"
#include "tests/screen_fixture.h"
#include "tools/sample_data/battle_sheet_needs.h"
#include "tools/sample_data/sample_data.h"

namespace fs = std::filesystem;

namespace {

// A 640 x 32 tile picture as the loader leaves it: every pixel distinct
// within its tile row and column, never colour 0.
std::vector<uint8_t> MakeTiles() {
    // The pixels follow the header directly, without a colour table. 640 x 32 pixels make two rows
    // of forty 16 x 16 tiles, numbers 0 to 79.
    std::vector<uint8_t> block(sizeof(BitmapInfoHeader) + 640 * 32);
    BitmapInfoHeader h{};
    h.biSize = 40;
    h.biWidth = 640;
    h.biHeight = 32;
    h.biPlanes = 1;
    h.biBitCount = 8;
    std::memcpy(block.data(), &h, sizeof h);
    PackedDib* dib = reinterpret_cast<PackedDib*>(block.data());
    // The remainder is 0 to 249 and the added 1 moves it to 1 to 250, so a 0 on the cleared screen
    // means that no tile pixel was put there.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 640; ++x) *dib->Pixel(x, y) = static_cast<uint8_t>(1 + (x * 3 + y * 7) % 250);
    return block;
}

// Cells are stored row by row as 16-bit numbers, low byte first: tile 300 (0x012C) is written as
// 2C 01, and -1 as FF FF.
void PutCell(uint8_t* cells, int row, int column, int16_t tile) {
    uint8_t* p = cells + 2 * (row * BATTLE_BG_COLUMNS + column);
    p[0] = static_cast<uint8_t>(tile & 0xFF);
    p[1] = static_cast<uint8_t>((tile >> 8) & 0xFF);
}

int16_t GetCell(const uint8_t* cells, int row, int column) {
    const uint8_t* p = cells + 2 * (row * BATTLE_BG_COLUMNS + column);
    // The cast back to 16 bits with a sign turns FF FF into -1 instead of 65535, which the checks
    // for undrawn cells rely on.
    return static_cast<int16_t>(p[0] | (p[1] << 8));
}

class SpriteSheetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so the pattern must be a writable array and
        // not a string literal.
        char pattern[] = "/tmp/veltrane-sheets-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        for (const char* sub : {"/dat", "/bmp", "/wave"}) fs::create_directory(dir + sub);
        std::snprintf(g_workDir, sizeof g_workDir, "%s", dir.c_str());
        // The directory strings end in a slash because file names are appended to them directly.
        std::snprintf(g_datDir, sizeof g_datDir, "%s/dat/", dir.c_str());
        std::snprintf(g_bmpDir, sizeof g_bmpDir, "%s/bmp/", dir.c_str());
        // Actors, slots and the camera are globals that survive from one test to the next, so each
        // test starts by resetting them.
        for (BattleActor& a : g_battleActors) a = BattleActor{};
        g_nextActorSlot = 0;
        g_battleCameraTarget = 0;
        ClearSheetSlots();
        g_battleBgTiles = nullptr;
        // Allocated with malloc because TearDown, and one test in mid-run, release it with free.
        g_battleBgCells = static_cast<uint8_t*>(std::malloc(BATTLE_BG_CELLS_SIZE));
        // Bytes of FF make every cell -1, so nothing is drawn until a test or a loader fills in
        // tiles.
        std::memset(g_battleBgCells, 0xFF, BATTLE_BG_CELLS_SIZE);
    }
    void TearDown() override {
        FreeSheetSlots();
        // Both pointers may be null here, which free accepts. A test that points either at memory
        // it does not own through malloc has to clear the pointer before it returns.
        std::free(g_battleBgTiles);
        std::free(g_battleBgCells);
        g_battleBgTiles = nullptr;
        g_battleBgCells = nullptr;
        fs::remove_all(dir);
    }
    // Counts the error boxes since the host was installed. The number grows through a test, so a
    // later check must allow for the errors already reported.
    int MemoryErrors() {
        int n = 0;
        for (const host::BoxRecord& b : screen.Host().Boxes()) n += b.text == "Memory Error";
        return n;
    }
    uint8_t At(int x, int y) { return *ScreenPixel(g_frontScreen, x, y); }
    // The front image's pixels.
    std::vector<uint8_t> Front() {
        // Copies the pixels without the image header, so that two drawings can be compared as
        // plain vectors.
        return std::vector<uint8_t>(g_frontScreen + SCREEN_PIXEL_OFFSET,
                                    g_frontScreen + SCREEN_PIXEL_OFFSET + SCREEN_PIXELS_SIZE);
    }
    void ClearFront() { std::memset(g_frontScreen + SCREEN_PIXEL_OFFSET, 0, SCREEN_PIXELS_SIZE); }

    testscreen::BareScreen screen;
    std::string dir;
};

TEST_F(SpriteSheetsTest, FileNames) {
    struct Case {
        int number, variant;
        const char* ext;
        const char* expected;
    } cases[] = {
        {5, 1, "gem", "a:CHAR_05B.gem"}, {5, 1, "SPZ", "a:CHAR_05B.SPZ"}, {0, 0, "gem", "a:CHAR_00A.gem"},
        {42, 3, "SPZ", "a:CHAR_42D.SPZ"}, {69, 0, "gem", "a:CHAR_69A.gem"}, {70, 0, "gem", "a:CHAR_70.gem"},
        {99, 0, "SPZ", "a:CHAR_99.SPZ"},
    };
    char name[32];
    // Variants 0 to 3 become the letters A to D. From sprite number 70 on the name carries no
    // letter, as the cases 69 and 70 show on both sides of the limit.
    for (const Case& c : cases) {
        FormatSpriteFileName(name, sizeof name, c.number, c.variant, c.ext);
        EXPECT_STREQ(name, c.expected);
    }
    // The background number is an offset from the letter A: 24 gives Y and 0 gives A.
    FormatBattleBgFileName(name, sizeof name, 24, "gem");
    EXPECT_STREQ(name, "a:BMAP_Y.gem");
    FormatBattleBgFileName(name, sizeof name, 0, "MPZ");
    EXPECT_STREQ(name, "a:BMAP_A.MPZ");
}

TEST_F(SpriteSheetsTest, SheetsTakeConsecutiveSlotsEvenAfterAFailure) {
    ASSERT_TRUE(sample::WriteBattleSheets(dir));
    // Each load takes the slot in g_nextActorSlot and moves it on by one. The first argument
    // decides where that slot number is recorded: in the actor for 0 and 1, in g_effectSheetSlot
    // or g_actionSheetSlot for the two special values.
    LoadBattleSpriteSheet(0, 5, 1);
    LoadBattleSpriteSheet(1, 50, 3);  // no such sprite
    LoadBattleSpriteSheet(EFFECT_SHEET_ACTOR, 99, 0);
    LoadBattleSpriteSheet(ACTION_SHEET_ACTOR, 70, 0);
    EXPECT_EQ(g_nextActorSlot, 4);
    EXPECT_EQ(g_battleActors[0].sheet, 0);
    // The failed load still used up slot 1, so actor 1 refers to an empty slot and the later
    // sheets keep the slots their order gives them.
    EXPECT_EQ(g_battleActors[1].sheet, 1);
    EXPECT_EQ(g_effectSheetSlot, 2);
    EXPECT_EQ(g_actionSheetSlot, 3);
    for (int slot : {0, 2, 3}) {
        ASSERT_NE(g_sheetImage[slot], nullptr) << slot;
        EXPECT_EQ(g_sheetImage[slot]->Width(), 640);
        EXPECT_NE(g_sheetSpz[slot].block, nullptr);
        EXPECT_EQ(g_sheetImageLoaded[slot], 1);
        EXPECT_EQ(g_sheetSpzLoaded[slot], 1);
    }
    EXPECT_EQ(g_sheetImage[1], nullptr);
    EXPECT_EQ(g_sheetSpz[1].block, nullptr);
    EXPECT_EQ(g_sheetImageLoaded[1], 0);
    // A sheet consists of a picture and a frame table, and both are missing for sprite 50 variant
    // 3.
    EXPECT_EQ(MemoryErrors(), 2);  // one per missing file

    // A slot handed out again gives up what it held (the leak checker sees
    // the rest).
    g_nextActorSlot = 3;
    LoadBattleSpriteSheet(ACTION_SHEET_ACTOR, 21, 1);
    EXPECT_EQ(g_sheetImageLoaded[3], 1);

    FreeSheetSlots();
    for (int slot = 0; slot < SHEET_SLOT_COUNT; ++slot) {
        EXPECT_EQ(g_sheetImage[slot], nullptr);
        EXPECT_EQ(g_sheetSpz[slot].block, nullptr);
        EXPECT_EQ(g_sheetImageLoaded[slot] + g_sheetSpzLoaded[slot], 0);
    }
}

// The frames in a sheet's table: its offsets run from the end of the header
// to the first frame.
int FrameCount(const SpzFile& spz) {
    // The first table entry occupies bytes 32 and 33, so a shorter file has none to read. With
    // three frames the table covers bytes 32 to 37, the first offset is 38, and (38 - 32) / 2
    // gives 3.
    if (!spz.block || spz.size < 34) return 0;
    return ((spz.block[32] | (spz.block[33] << 8)) - 32) / 2;
}

TEST_F(SpriteSheetsTest, SampleSheetsHoldTheFramesTheirModulesNeed) {
    ASSERT_TRUE(sample::WriteBattleSheets(dir));
    bool baseSheet[45] = {};
    std::vector<std::vector<uint8_t>> pictures;
    for (const sample::SheetFrames& need : sample::BattleSheetFrames()) {
        const std::string name = std::to_string(need.number) + "/" + std::to_string(need.variant);
        // Going back to slot 0 makes each sheet replace the one before, so the checks below can
        // read index 0 throughout.
        g_nextActorSlot = 0;
        LoadBattleSpriteSheet(0, static_cast<int16_t>(need.number), static_cast<int16_t>(need.variant));
        ASSERT_NE(g_sheetImage[0], nullptr) << name;
        // This count comes from the first offset alone; the loop after it checks that each frame
        // can really be reached.
        EXPECT_EQ(FrameCount(g_sheetSpz[0]), need.frames) << name;
        SpzFrame f;
        for (int frame = 0; frame < need.frames; ++frame)
            EXPECT_TRUE(GetSpzFrame(g_sheetSpz[0], frame, &f)) << name << " frame " << frame;
        if (need.number < 45 && need.variant == 0) baseSheet[need.number] = true;
        const auto* p = reinterpret_cast<const uint8_t*>(g_sheetImage[0]);
        // The slot is reused on the next round, so the picture is copied out for the comparison of
        // all pairs at the end.
        pictures.emplace_back(p, p + g_sheetImage[0]->BlockSize());
        if (need.number == 99) {
            ASSERT_TRUE(GetSpzFrame(g_sheetSpz[0], 0x11, &f));
            EXPECT_EQ(f.bytes[0], 0) << "the shadow pose that shows nothing";
        }
    }
    for (int c = 0; c < 45; ++c) EXPECT_TRUE(baseSheet[c]) << "class " << c << " has no base sheet";
    // No two sheets alike, so a test can tell which one an action loaded.
    for (size_t i = 0; i < pictures.size(); ++i)
        for (size_t j = i + 1; j < pictures.size(); ++j) EXPECT_NE(pictures[i], pictures[j]) << i << " " << j;
    EXPECT_EQ(MemoryErrors(), 0);
}

TEST_F(SpriteSheetsTest, BackgroundDrawsTheCameraColumnsTileByTile) {
    std::vector<uint8_t> tiles = MakeTiles();
    g_battleBgTiles = reinterpret_cast<PackedDib*>(tiles.data());
    // Neighbouring cells get different tiles, so a drawing that is off by one row or column shows.
    // The remainder keeps the numbers within the 80 tiles of the picture.
    for (int r = 0; r < BATTLE_BG_ROWS; ++r)
        for (int c = 0; c < BATTLE_BG_COLUMNS; ++c) PutCell(g_battleBgCells, r, c, static_cast<int16_t>((c + r) % 80));
    // The samples below reach this cell with camera 80: 80 / 2 + 5 is column 45, in row 3.
    PutCell(g_battleBgCells, 3, 45, -1);  // left undrawn
    const PackedDib* dib = g_battleBgTiles;
    // The camera counts half tiles: 80 starts the view at column 40, and 7 is rounded down to
    // column 3.
    for (int camera : {0, 80, 7}) {
        g_battleCameraTarget = static_cast<int16_t>(camera);
        ClearFront();
        DrawBattleBgRows();
        const std::vector<uint8_t> byRows = Front();
        // Undrawn cells leave the screen as it was, so without this clearing the first drawing
        // could hide pixels the second one misses.
        ClearFront();
        DrawBattleBgRowsByScreenColumn();
        EXPECT_EQ(Front(), byRows) << camera;
        for (int r : {0, 3, 14}) {
            for (int s : {0, 5, 37}) {
                const int column = camera / 2 + s;
                const int t = GetCell(g_battleBgCells, r, column);
                for (int p : {0, 9, 15}) {
                    // The view begins 16 pixels in and 32 lines down. The samples lie on the
                    // tile's rising diagonal, (0, 15), (9, 6) and (15, 0), so a mirrored or
                    // transposed tile gives other pixels.
                    const int x = 16 * s + 16 + p, y = 32 + 16 * r + (15 - p);
                    const uint8_t expected = t < 0 ? 0 : *dib->Pixel(16 * (t % 40) + p, 16 * (t / 40) + 15 - p);
                    EXPECT_EQ(At(x, y), expected) << camera << " r" << r << " s" << s;
                }
            }
        }
    }
    // Nothing above or below the 15 rows, nor left of the view, where a
    // tile at pixel 640 would wrap to.
    EXPECT_EQ(At(100, 31), 0);
    EXPECT_EQ(At(100, 272), 0);
    for (int y = 0; y < 416; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(At(x, y), 0) << x << "," << y;

    ClearFront();
    // With 0 the call leaves the screen alone; with 1 it draws the background again.
    ResetBattleBgDirty(0);
    EXPECT_EQ(Front(), std::vector<uint8_t>(SCREEN_PIXELS_SIZE, 0));
    ResetBattleBgDirty(1);
    EXPECT_NE(At(16 + 5, 40), 0);
    // The picture belongs to the local vector, so TearDown must not find it and pass it to free.
    g_battleBgTiles = nullptr;
}

TEST_F(SpriteSheetsTest, BackgroundFilesFromTheSampleFolder) {
    ASSERT_TRUE(sample::WriteBattleSheets(dir));
    ClearFront();
    // One call loads the tile picture and the cell map and also draws them: the screen was cleared
    // just before and is checked without a separate draw.
    LoadBattleBackground(24);
    ASSERT_NE(g_battleBgTiles, nullptr);
    EXPECT_EQ(g_battleBgTiles->Width(), 640);
    // The pixel comparison below works out a place in the picture from this number, which needs a
    // tile and not -1.
    EXPECT_GE(GetCell(g_battleBgCells, 0, 0), 0);
    EXPECT_EQ(At(16 + 8, 32 + 8), *g_battleBgTiles->Pixel(16 * (GetCell(g_battleBgCells, 0, 0) % 40) + 8,
                                                         16 * (GetCell(g_battleBgCells, 0, 0) / 40) + 8));
    EXPECT_EQ(MemoryErrors(), 0);
}

TEST_F(SpriteSheetsTest, MalformedOrMissingCellMaps) {
    ASSERT_TRUE(sample::WriteBattleSheets(dir));
    LoadBattleBgMap(4);
    // Kept as a copy because the next load works on the same buffer.
    const std::vector<uint8_t> good(g_battleBgCells, g_battleBgCells + BATTLE_BG_CELL_BYTES);

    // A missing map keeps the cells there were.
    fs::remove(dir + "/dat/BMAP_F.MPZ");
    LoadBattleBgMap(5);
    EXPECT_EQ(std::vector<uint8_t>(g_battleBgCells, g_battleBgCells + BATTLE_BG_CELL_BYTES), good);
    EXPECT_EQ(MemoryErrors(), 1);

    // One byte short: not a background; every cell is left undrawn.
    {
        std::ifstream in(dir + "/dat/BMAP_G.MPZ", std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        ASSERT_GE(bytes.size(), static_cast<size_t>(BATTLE_BG_MAP_MIN_SIZE));
        bytes.resize(BATTLE_BG_MAP_MIN_SIZE - 1);
        std::ofstream(dir + "/dat/BMAP_G.MPZ", std::ios::binary).write(bytes.data(), bytes.size());
    }
    // The cells still hold map 4 here. A file that is too short overwrites them all with -1,
    // whereas the missing file above left them alone.
    LoadBattleBgMap(6);
    for (int i = 0; i < BATTLE_BG_ROWS * BATTLE_BG_COLUMNS; ++i)
        ASSERT_EQ(GetCell(g_battleBgCells, i / BATTLE_BG_COLUMNS, i % BATTLE_BG_COLUMNS), -1);
    // A tile picture is loaded as well, so that the blank screen tests the cells of -1.
    LoadBattleBgTiles(6);
    ClearFront();
    DrawBattleBgRows();
    EXPECT_EQ(Front(), std::vector<uint8_t>(SCREEN_PIXELS_SIZE, 0));

    // Exactly long enough is accepted.
    {
        std::vector<char> bytes(BATTLE_BG_MAP_MIN_SIZE, 0);
        // The first byte after the map header is the low byte of cell (0, 0), so that cell reads 9
        // while the last one, row 14 column 79, reads 0.
        bytes[BATTLE_BG_MAP_HEADER_SIZE] = 9;
        std::ofstream(dir + "/dat/BMAP_H.MPZ", std::ios::binary).write(bytes.data(), bytes.size());
    }
    LoadBattleBgMap(7);
    EXPECT_EQ(GetCell(g_battleBgCells, 0, 0), 9);
    EXPECT_EQ(GetCell(g_battleBgCells, 14, 79), 0);

    // Without a cell buffer (the simple screen) the file is read and dropped.
    std::free(g_battleBgCells);
    // Cleared at once, so that the loader and the drawing see that there is no buffer and TearDown
    // does not free it a second time.
    g_battleBgCells = nullptr;
    LoadBattleBgMap(7);
    DrawBattleBgRows();

    // Without the tile picture nothing is drawn.
    fs::remove(dir + "/bmp/BMAP_C.BMP");
    // The missing map earlier in this test has already added an error, so the check compares with
    // the count at this point.
    const int before = MemoryErrors();
    LoadBattleBgTiles(2);
    // Unlike the cells after a missing map, an earlier tile picture is not kept when the new one
    // cannot be loaded.
    EXPECT_EQ(g_battleBgTiles, nullptr);
    EXPECT_EQ(MemoryErrors(), before + 1);
}

}  // namespace
