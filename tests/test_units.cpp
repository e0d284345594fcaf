// The stage model: record layouts, the .map and .unt loaders (also on broken
// files), placement, and the forty sample stages through the real loaders.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "campaign/chests.h"
#include "campaign/lookups.h"
#include "campaign/map_draw.h"
#include "campaign/units.h"
#include "platform/files.h"
#include "platform/mouse.h"
#include "platform/shell.h"
#include "tests/support/headless.h"
#include "tools/sample_data/sample_data.h"
#include "tools/sample_data/stages.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Text of the box a loader shows when it refuses a file. The tests compare it whole, so a change
// to the wording breaks them; boxes that name a file are only searched for the name.
const std::string MEMORY_ERROR = "Memory Error";

// The stage lives in globals that outlast a test, so a test that builds its own stage starts here.
// Zero means empty in all three: slotId 0 is a free slot, grid value 0 a free cell, and the map
// gets width and height 0.
void ClearStage() {
    std::memset(g_unitTable, 0, sizeof g_unitTable);
    std::memset(g_unitGrid, 0, sizeof g_unitGrid);
    std::memset(&g_mapBuffer, 0, sizeof g_mapBuffer);
}

// hp is below maxHp, so a refill is visible: the off-map member in the party list test goes from
// 12 to 30, while a plain placement keeps 12.
UnitStats Template(int charId, int classId, int kind, int weapon) {
    UnitStats s{};
    s.charId = static_cast<int16_t>(charId);
    s.classId = static_cast<int16_t>(classId);
    s.level = 3;
    s.maxHp = 30;
    s.hp = 12;
    s.kind = static_cast<int16_t>(kind);
    s.weapon = static_cast<int16_t>(weapon);
    return s;
}
// Weapon 15 stands in wherever the weapon does not matter. It is not 0, because 0 means bare hands
// and leaves the unit with nothing equipped.
UnitStats Template(int charId, int classId, int kind) { return Template(charId, classId, kind, 15); }

// Takes the stats by value so that a temporary from Template has an address to pass on. That
// address is good only during the call.
UnitRecord* Place(int x, int y, UnitStats stats) { return PlaceUnitRecord(x, y, &stats); }

// A map file: header with width and height, then `tiles` (or tile(x, y) =
// x + y, kept below 120).
Bytes MapFile(int width, int height, size_t tileBytes) {
    // The size follows tileBytes alone, not width times height, so a test can write a header that
    // promises more or fewer tiles than the file holds.
    Bytes b(MAP_HEADER_SIZE + tileBytes, 0);
    b[0] = 0xAB;  // header bytes travel along unread
    b[47] = 0xCD;
    WriteLE16(b.data() + 6, static_cast<int16_t>(width));
    WriteLE16(b.data() + 8, static_cast<int16_t>(height));
    for (size_t i = 0; i < tileBytes; ++i) {
        // The malformed cases pass width 0, which would divide by zero here.
        int x = width > 0 ? static_cast<int>(i % width) : 0;
        int y = width > 0 ? static_cast<int>(i / width) : 0;
        // Tiles run from 1 to 119: cell (19, 14) gets 34, and cell (59, 59) gets 118 % 119 + 1 =
        // 119. None is 0, so a real tile cannot be mistaken for the zeros the loader puts outside
        // the map.
        b[MAP_HEADER_SIZE + i] = static_cast<uint8_t>((x + y) % 119 + 1);
    }
    return b;
}

// One unit of a .unt file. On disk x and y take two bytes each and the stats follow at byte 4,
// thirteen 16-bit fields, which makes 30 bytes.
struct Entry {
    int x, y;
    UnitStats stats;
};
// The count in the header is separate from the number of entries written, so tests can claim
// 30000, 1 or -5 units over the same six entries.
Bytes UnitFile(const std::vector<Entry>& entries, int count) {
    Bytes b(STAGE_UNIT_HEADER_SIZE + entries.size() * STAGE_UNIT_ENTRY_SIZE, 0);
    WriteLE16(b.data() + 6, static_cast<int16_t>(count));
    for (size_t i = 0; i < entries.size(); ++i) {
        uint8_t* p = b.data() + STAGE_UNIT_HEADER_SIZE + i * STAGE_UNIT_ENTRY_SIZE;
        WriteLE16(p, static_cast<int16_t>(entries[i].x));
        WriteLE16(p + 2, static_cast<int16_t>(entries[i].y));
        WriteUnitStatsLE(p + 4, entries[i].stats);
    }
    return b;
}

// Counts nonzero grid bytes, not units. A highlight mark or a stale cell left by a moved unit
// counts too, and a unit off the map does not.
int Occupied() {
    return static_cast<int>(std::count_if(std::begin(g_unitGrid), std::end(g_unitGrid), [](uint8_t g) { return g; }));
}

// A game folder in /tmp whose dat folder the loaders read.
class StageFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::InstallHeadlessHost();
        // Must be a writable array, not a pointer to a literal: mkdtemp replaces the X characters
        // in place with the name it picked.
        char pattern[] = "/tmp/veltrane-units-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        fs::create_directories(dir_ + "/dat");
        fs::create_directories(dir_ + "/bmp");
        fs::create_directories(dir_ + "/wave");
        std::snprintf(g_datDir, sizeof g_datDir, "%s/dat/", dir_.c_str());
        ClearStage();
    }
    // g_datDir keeps the removed path afterwards; the next SetUp overwrites it with its own
    // folder.
    void TearDown() override { fs::remove_all(dir_); }

    // The stream is a temporary, so it is closed at the end of the statement and the bytes are on
    // disk before a loader opens the file. Writing a name again replaces the old content, which
    // several tests rely on.
    void Write(const std::string& name, const Bytes& bytes) {
        std::ofstream(dir_ + "/dat/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // A file that cannot be opened gives an empty vector, so callers check the size before they
    // read header fields.
    Bytes Read(const std::string& name) {
        std::ifstream in(dir_ + "/dat/" + name, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    // Boxes pile up over a test. A test that expects exact boxes for several cases in a row
    // installs a fresh headless host for each.
    std::vector<std::string> BoxTexts() {
        std::vector<std::string> texts;
        for (const host::BoxRecord& box : testsupport::Headless().Boxes()) texts.push_back(box.text);
        return texts;
    }
    // A map of width x height whose every cell is open.
    void WriteOpenMap(int number, int width, int height) {
        // Stage numbers count from 0 and file names from 1: number 0 writes stage01.map, and
        // LoadStageMap(0) reads it.
        char name[32];
        std::snprintf(name, sizeof name, "stage%02d.map", number + 1);
        Write(name, MapFile(width, height, static_cast<size_t>(width) * height));
    }

    std::string dir_;
};

TEST(UnitRecords, LittleEndianLayoutFieldByField) {
    UnitRecord unit{};
    int16_t* fields = reinterpret_cast<int16_t*>(&unit);
    // Gives each field its own value with two different bytes, so swapped bytes or shifted fields
    // show up. Field 12 is 0x0C00 - 3 = 0x0BFD, stored as 0xFD then 0x0B; field 0 is negative.
    for (int i = 0; i < 25; ++i) fields[i] = static_cast<int16_t>(0x0100 * i - 3);
    uint8_t bytes[50];
    WriteUnitRecordLE(bytes, unit);
    // Field 12 (charId) at byte 24, field 24 (weapon) at byte 48.
    EXPECT_EQ(bytes[24], static_cast<uint8_t>(0x0C00 - 3));
    EXPECT_EQ(bytes[25], 0x0B);
    EXPECT_EQ(ReadLE16(bytes + 48), static_cast<int16_t>(0x1800 - 3));
    UnitRecord back;
    ReadUnitRecordLE(bytes, &back);
    EXPECT_EQ(std::memcmp(&back, &unit, sizeof unit), 0);

    // Five 16-bit fields, ten bytes. The -1 is the fourth field, at byte 6, and checks that the
    // sign survives the trip.
    ChestRecord chest{2, 30, 4, -1, 91}, chestBack;
    uint8_t chestBytes[10];
    WriteChestRecordLE(chestBytes, chest);
    EXPECT_EQ(ReadLE16(chestBytes + 6), -1);
    ReadChestRecordLE(chestBytes, &chestBack);
    EXPECT_EQ(std::memcmp(&chest, &chestBack, sizeof chest), 0);
}

TEST(UnitRecords, EpisodeOfStage) {
    // The pairs sit on both sides of each border: 14 and 15, 28 and 29. Stage 49 lies past the
    // forty sample stages and still belongs to episode 3.
    const int cases[][2] = {{0, 1}, {14, 1}, {15, 2}, {28, 2}, {29, 3}, {39, 3}, {49, 3}};
    for (auto [stage, episode] : cases) EXPECT_EQ(GetEpisodeOfStage(stage), episode) << stage;
}

TEST(Terrain, TablesCoverEveryTileByteAndNameTheirTypes) {
    EXPECT_EQ(g_mapSetTerrainTables[0], g_mapSetTerrainTables[7]);
    EXPECT_EQ(g_mapSetTerrainTables[0], g_mapSetTerrainTables[11]);
    // Collects table addresses, not contents, so map sets that share a table, such as 0, 7 and 11,
    // count once.
    std::set<const int32_t*> distinct(std::begin(g_mapSetTerrainTables), std::end(g_mapSetTerrainTables));
    EXPECT_EQ(distinct.size(), 10u);
    for (int set = 0; set < MAP_SET_COUNT; ++set) {
        // GetTileTerrain takes no map set; it looks the tile up in whichever table this global
        // points to. Whoever asks for terrain has to set it first.
        g_tileTerrainTable = g_mapSetTerrainTables[set];
        EXPECT_EQ(GetTileTerrain(0), 0) << set;
        // Tile bytes 120..127 have no picture: impassable. The mark bit is ignored.
        for (int tile = 120; tile < 128; ++tile) EXPECT_EQ(GetTileTerrain(static_cast<uint8_t>(tile)), 0);
        for (int tile = 0; tile < TILE_COUNT; ++tile) {
            int type = GetTileTerrain(static_cast<uint8_t>(tile | MAP_UNREACHABLE_MARK));
            ASSERT_EQ(type, g_mapSetTerrainTables[set][tile]);
            ASSERT_TRUE(type >= 0 && type < TERRAIN_TYPE_COUNT);
            // The terrain window names every type a set's tiles use.
            if (set < 11) {
                EXPECT_NE(g_terrainNames[set][type], nullptr) << "set " << set << " tile " << tile;
            }
        }
    }
    // Later tests run in the same process and would otherwise see the last set's table.
    g_tileTerrainTable = g_mapSetTerrainTables[0];
}

TEST_F(StageFilesTest, MapRowsAreSpreadToStrideSixty) {
    struct Case {
        int width, height;
    };
    // The sizes cover the limits: 60x60 fills every row and needs no spreading, 59 leaves one
    // padding cell per row, 3x60 uses all rows, and 1x1 is the smallest map.
    for (Case c : {Case{20, 15}, Case{60, 60}, Case{1, 1}, Case{59, 2}, Case{3, 60}}) {
        Bytes file = MapFile(c.width, c.height, static_cast<size_t>(c.width) * c.height);
        Write("stage05.map", file);
        // Fills the buffer with junk first. A cell outside the map that the loader fails to clear
        // would then read 0x77 instead of 0.
        std::memset(&g_mapBuffer, 0x77, sizeof g_mapBuffer);
        LoadStageMap(4);
        ASSERT_EQ(GetMapWidth(), c.width);
        ASSERT_EQ(GetMapHeight(), c.height);
        EXPECT_EQ(g_mapBuffer.header[0], 0xAB);
        EXPECT_EQ(g_mapBuffer.header[47], 0xCD);
        for (int y = 0; y < MAP_STRIDE; ++y) {
            for (int x = 0; x < MAP_STRIDE; ++x) {
                // The file packs rows at the map's width, the buffer at 60. In the 20 wide map,
                // cell (3, 2) is tile 2 * 20 + 3 = 43 of the file but tile 2 * 60 + 3 = 123 of the
                // buffer.
                int want = x < c.width && y < c.height ? file[MAP_HEADER_SIZE + y * c.width + x] : 0;
                ASSERT_EQ(MapCellAt(x, y), want) << c.width << "x" << c.height << " at " << x << "," << y;
            }
        }
    }
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(StageFilesTest, MalformedMapsNeverLeaveTheBuffer) {
    struct Case {
        const char* what;
        int width, height;
        size_t tileBytes;
        bool refused;
    };
    // Only the dimensions decide a refusal: each must lie between 1 and 60. Too many or too few
    // tile bytes are accepted, with the surplus ignored and the gap read as 0.
    const Case cases[] = {
        {"width 0", 0, 10, 100, true},
        {"width 61", 61, 10, 610, true},
        {"negative height", 10, -4, 100, true},
        {"height 200", 30, 200, 3600, true},
        {"file over the buffer", 60, 60, 6000, false},
        {"tiles missing", 40, 30, 500, false},
        {"trailing bytes", 10, 10, 3000, false},
        {"header cut short", 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        testsupport::InstallHeadlessHost();
        Bytes file = MapFile(c.width, c.height, c.tileBytes);
        // Seven bytes end in the middle of the width field at bytes 6 and 7, so the header holds
        // no complete size.
        if (std::string(c.what) == "header cut short") file.resize(7);
        Write("stage02.map", file);
        LoadStageMap(1);
        if (c.refused) {
            EXPECT_EQ(BoxTexts(), std::vector<std::string>{MEMORY_ERROR}) << c.what;
            // A refused map leaves the whole buffer zero, header included. Code that asks for the
            // size afterwards gets 0 by 0 and not the rejected numbers.
            Bytes zero(MAP_BUFFER_SIZE, 0);
            EXPECT_EQ(std::memcmp(&g_mapBuffer, zero.data(), MAP_BUFFER_SIZE), 0) << c.what;
            continue;
        }
        EXPECT_TRUE(BoxTexts().empty()) << c.what;
        for (int y = 0; y < MAP_STRIDE; ++y) {
            for (int x = 0; x < MAP_STRIDE; ++x) {
                size_t at = static_cast<size_t>(y) * c.width + x;
                // The third condition covers files that end early. With 40x30 and 500 tiles, 500 =
                // 12 * 40 + 20, so row 12 is real up to x = 19 and everything after it must be 0.
                int want = x < c.width && y < c.height && at < c.tileBytes ? file[MAP_HEADER_SIZE + at] : 0;
                ASSERT_EQ(MapCellAt(x, y), want) << c.what << " at " << x << "," << y;
            }
        }
    }
}

TEST_F(StageFilesTest, MissingStageFilesShowTheBoxesAndLeaveAnEmptyStage) {
    // Slot 20 belongs to the stage and slot 3 to the party, which fills the slots below 18. The
    // failed load must empty the first and leave the second, since the party carries on between
    // stages.
    g_unitTable[20].slotId = 21;
    g_unitTable[3].slotId = 4;
    LoadStageMap(8);
    LoadStageUnits(8);
    std::vector<std::string> boxes = BoxTexts();
    // Two boxes per loader, in this order: one naming the file that could not be read, then the
    // memory error.
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_NE(boxes[0].find("stage09.map"), std::string::npos);
    EXPECT_EQ(boxes[1], MEMORY_ERROR);
    EXPECT_NE(boxes[2].find("stage09.unt"), std::string::npos);
    EXPECT_EQ(boxes[3], MEMORY_ERROR);
    EXPECT_EQ(GetMapWidth(), 0);
    EXPECT_EQ(g_unitTable[20].slotId, 0);  // the stage slots are emptied first
    EXPECT_EQ(g_unitTable[3].slotId, 4);
}

TEST_F(StageFilesTest, UnitFileEntriesAreBoundedByTheFileAndTheMap) {
    WriteOpenMap(0, 20, 15);
    LoadStageMap(0);
    g_unitTable[30].slotId = 31;  // left over from the last stage
    std::vector<Entry> entries = {
        {2, 3, Template(13, 26, 17)},   // slot 18
        {2, 3, Template(13, 21, 17)},   // same cell: dropped
        {20, 3, Template(13, 21, 17)},  // x beyond the width: dropped
        {3, 15, Template(13, 21, 17)},  // y beyond the height: dropped
        {-1, 0, Template(13, 21, 17)},  // dropped
        {19, 14, Template(1, 0, 0)},    // slot 0
    };
    // A count far beyond what the file holds reads only the six entries; a
    // half entry at the end is not read.
    Bytes file = UnitFile(entries, 30000);
    // 17 bytes are less than one 30-byte entry. Reading them as a unit would run past the end of
    // the file.
    file.resize(file.size() + 17, 0x55);
    Write("stage01.unt", file);
    LoadStageUnits(0);
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(Occupied(), 2);
    // A grid cell holds the slot index plus one, so that 0 can mean empty: slot 18 shows as 19.
    EXPECT_EQ(GridCellAt(2, 3), 19);
    EXPECT_EQ(g_unitTable[18].stats.classId, 26);
    EXPECT_EQ(GridCellAt(19, 14), 1);
    EXPECT_EQ(g_unitTable[0].stats.charId, 1);
    // Dropped entries use up no slot. The duplicate on (2, 3) came right after slot 18 was filled
    // and left 19 free.
    EXPECT_EQ(g_unitTable[19].slotId, 0);
    EXPECT_EQ(g_unitTable[30].slotId, 0);

    // A count below the entries present reads only that many; a negative one none.
    ClearStage();
    // ClearStage wiped the map too. Entries are checked against the map's size, so without this
    // reload every one of them would be dropped and the count would not be tested.
    LoadStageMap(0);
    Write("stage01.unt", UnitFile(entries, 1));
    LoadStageUnits(0);
    EXPECT_EQ(Occupied(), 1);
    ClearStage();
    LoadStageMap(0);
    Write("stage01.unt", UnitFile(entries, -5));
    LoadStageUnits(0);
    EXPECT_EQ(Occupied(), 0);
    // A file shorter than its header places nothing.
    Write("stage01.unt", Bytes(5, 0x7F));
    LoadStageUnits(0);
    EXPECT_EQ(Occupied(), 0);
}

TEST(Placement, SlotSearchGridValuesAndFill) {
    // This leaves a map of size 0 by 0, and the placements below still succeed: PlaceUnitRecord
    // checks against the 60x60 grid only. Keeping units inside the loaded map is up to
    // LoadStageUnits.
    ClearStage();
    // Party-side templates search from slot 0, others from 18.
    UnitRecord* hero = Place(5, 5, Template(1, 0, 0));
    ASSERT_EQ(hero, &g_unitTable[0]);
    EXPECT_EQ(GridCellAt(5, 5), 1);
    UnitRecord* enemy = Place(6, 5, Template(13, 26, 17));
    ASSERT_EQ(enemy, &g_unitTable[18]);
    EXPECT_EQ(GridCellAt(6, 5), 19);

    // The fill: stats copied, weapon as the first item, equipped; `moved`
    // inherited from the slot's last occupant.
    g_unitTable[1].moved = 1;
    g_unitTable[1].kills = 9;
    g_unitTable[1].items[3] = 44;
    // Kind -1 searches from slot 0 just like kind 0, so this unit lands in slot 1, next to the
    // hero.
    UnitStats armed = Template(8, 12, -1, 35);
    UnitRecord* second = PlaceUnitRecord(7, 5, &armed);
    ASSERT_EQ(second, &g_unitTable[1]);
    EXPECT_EQ(second->slotId, 2);
    EXPECT_EQ(second->moved, 1);
    EXPECT_EQ(second->kills, 0);
    EXPECT_EQ(second->charging, 0);
    EXPECT_EQ(second->stamina, 100);
    EXPECT_EQ(second->equippedSlot, 0);
    EXPECT_EQ(second->items[0], 35);
    EXPECT_EQ(second->items[3], 0);
    EXPECT_EQ(std::memcmp(&second->stats, &armed, sizeof armed), 0);
    EXPECT_EQ(second->x, 7);
    EXPECT_EQ(second->y, 5);

    // Bare hands equip nothing.
    UnitRecord* bare = Place(8, 5, Template(13, 23, 17, 0));
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->equippedSlot, -1);
    for (int16_t item : bare->items) EXPECT_EQ(item, 0);

    // Taken cells: a unit, a highlight on an empty cell, outside the grid.
    GridCellAt(9, 9) = GRID_TARGET_MARK;
    for (auto [x, y] : std::vector<std::pair<int, int>>{{5, 5}, {9, 9}, {60, 0}, {0, 60}, {-1, 3}, {3, -1}})
        EXPECT_EQ(Place(x, y, Template(13, 26, 17)), nullptr) << x << "," << y;
}

TEST(Placement, NegativeSlotsAreTakenAndPartySpillsIntoStageSlots) {
    ClearStage();
    // Marks all party slots as taken through slotId alone. The search looks at the table, so no
    // grid cells are needed.
    for (int slot = 0; slot < PARTY_SLOT_COUNT; ++slot) g_unitTable[slot].slotId = static_cast<int16_t>(slot + 1);
    g_unitTable[18].slotId = -19;  // off the map, still the stage's
    // Slots 0 to 17 are taken and slot 18 is negative, which counts as taken. The search runs on
    // to slot 19, and the grid shows 20.
    UnitRecord* spill = Place(1, 1, Template(2, 2, 0));
    ASSERT_EQ(spill, &g_unitTable[19]);
    EXPECT_EQ(GridCellAt(1, 1), 20);

    // Up to slot 61 (grid 62), then nothing.
    for (int slot = 20; slot < UNIT_SLOT_COUNT; ++slot) ASSERT_NE(Place(slot - 20, 2, Template(13, 26, 17)), nullptr);
    EXPECT_EQ(GridCellAt(41, 2), 62);
    EXPECT_EQ(Place(3, 3, Template(13, 26, 17)), nullptr);
    // A full table must fail before the grid is written, or the cell would point to no unit.
    EXPECT_EQ(GridCellAt(3, 3), 0);
}

TEST(Placement, PartyListsMoveMembersOnAndOffTheMap) {
    ClearStage();
    UnitRecord* hero = Place(1, 1, Template(1, 0, 0));
    UnitRecord* away = Place(2, 2, Template(3, 4, 0));
    // A negated slotId is how a unit is kept but off the map: the slot stays reserved and the
    // stats remain. Its grid cell has to be cleared separately.
    away->slotId = static_cast<int16_t>(-away->slotId);
    GridCellAt(2, 2) = 0;
    hero->moved = 1;
    hero->charging = 1;
    hero->stamina = -3;
    hero->kills = 4;
    hero->stats.hp = 1;
    // The entry after the -1 names the hero again. Had the list been read too far, the hero would
    // stand on (30, 30) instead of (10, 11).
    const PartyPlacementEntry list[] = {{1, 10, 11}, {7, 4, 4}, {3, 12, 13}, {-1, 0, 0}, {1, 30, 30}};
    PlacePartyMembers(list);
    EXPECT_EQ(hero->x, 10);
    EXPECT_EQ(hero->y, 11);
    EXPECT_EQ(hero->moved, 0);
    EXPECT_EQ(hero->charging, 0);
    EXPECT_EQ(hero->stamina, 100);
    EXPECT_EQ(hero->stats.hp, hero->stats.maxHp);
    EXPECT_EQ(hero->kills, 4);
    EXPECT_EQ(GridCellAt(10, 11), 1);
    // PlacePartyMembers expects a grid that was emptied beforehand. Without that, the old cell
    // goes on pointing to the hero's slot, and it is the second cell in the count below.
    EXPECT_EQ(GridCellAt(1, 1), 1);  // the old cell is not cleared
    // The absent character 7 is skipped; the off-map one takes its cell and
    // its hit points but stays out of the grid; the list ends at -1.
    EXPECT_EQ(GridCellAt(4, 4), 0);
    EXPECT_EQ(away->x, 12);
    EXPECT_EQ(away->y, 13);
    EXPECT_EQ(away->stats.hp, away->stats.maxHp);
    EXPECT_EQ(GridCellAt(12, 13), 0);
    EXPECT_EQ(GridCellAt(30, 30), 0);
    EXPECT_EQ(Occupied(), 2);
}

TEST(Placement, SpawnListsSkipTakenCellsAndRestoreTheCursor) {
    testsupport::InstallHeadlessHost();
    UnitStats wave = Template(13, 25, 17, 69);
    // A null stats pointer ends the list, so the entry at (7, 4) must not be placed.
    const SpawnListEntry list[] = {{3, 4, &wave}, {4, 4, &wave}, {5, 4, &wave}, {6, 4, nullptr}, {7, 4, &wave}};
    for (int shown : {1, 0}) {
        ClearStage();
        // An occupied cell costs the entry but no slot: the units at x = 3 and x = 5 get slots 18
        // and 19, shown as 19 and 20.
        GridCellAt(4, 4) = 3;
        g_cursorVisible = shown;
        SpawnUnitList(list, 0);
        EXPECT_EQ(g_cursorVisible, shown);
        EXPECT_EQ(GridCellAt(3, 4), 19);
        EXPECT_EQ(GridCellAt(4, 4), 3);
        EXPECT_EQ(GridCellAt(5, 4), 20);
        EXPECT_EQ(GridCellAt(7, 4), 0);
    }

    // Only units on the map may act again.
    g_unitTable[18].moved = g_unitTable[19].moved = 1;
    g_unitTable[19].slotId = -20;
    g_unitTable[40].moved = 1;
    ResetMovedFlags();
    EXPECT_EQ(g_unitTable[18].moved, 0);
    EXPECT_EQ(g_unitTable[19].moved, 1);
    EXPECT_EQ(g_unitTable[40].moved, 1);
}

// ---- The sample stages --------------------------------------------------

// The cells the hero's class can walk to from `from` (terrain 0, 7 and 10
// cost it 99).
std::set<std::pair<int, int>> Walkable(int fromX, int fromY) {
    std::set<std::pair<int, int>> seen{{fromX, fromY}};
    std::vector<std::pair<int, int>> todo{{fromX, fromY}};
    while (!todo.empty()) {
        auto [x, y] = todo.back();
        todo.pop_back();
        for (auto [dx, dy] : {std::pair{0, -1}, {1, 0}, {0, 1}, {-1, 0}}) {
            int nx = x + dx, ny = y + dy;
            if (!IsInsideMap(nx, ny) || seen.count({nx, ny})) continue;
            int type = GetTileTerrain(MapCellAt(nx, ny));
            if (type == 0 || type == 7 || type == 10) continue;
            // Cells are marked when they are queued, not when they are visited, so none is queued
            // twice and the loop ends.
            seen.insert({nx, ny});
            todo.push_back({nx, ny});
        }
    }
    return seen;
}

// Returns -1 for a map number that is not in the list, which must not be used as an index.
int MapSetOf(int mapNumber) {
    for (const sample::MapRequirements& map : sample::SampleMapRequirements()) {
        if (map.mapNumber == mapNumber) return map.mapSet;
    }
    return -1;
}

TEST_F(StageFilesTest, SampleMapsHoldEveryCellTheStoryUses) {
    ASSERT_TRUE(sample::WriteStageFiles(dir_));
    ASSERT_EQ(sample::SampleMapRequirements().size(), 47u);
    for (const sample::MapRequirements& map : sample::SampleMapRequirements()) {
        LoadStageMap(map.mapNumber);
        ASSERT_TRUE(BoxTexts().empty()) << map.mapNumber;
        // Each map is judged by its own set's table; the same tile byte can be floor in one set
        // and wall in another.
        g_tileTerrainTable = g_mapSetTerrainTables[map.mapSet];
        int width = GetMapWidth(), height = GetMapHeight();
        if (map.mapNumber < sample::SAMPLE_STAGE_COUNT) {
            EXPECT_EQ(map.mapSet, g_stageMapSet[map.mapNumber]);
            // The stage's chests stand inside the map, on enterable terrain.
            for (const ChestRecord* c = g_stageChestLists[map.mapNumber]; c && c->x >= 0; ++c) {
                ASSERT_TRUE(IsInsideMap(c->x, c->y)) << "chest of stage " << map.mapNumber;
                EXPECT_NE(GetTileTerrain(MapCellAt(c->x, c->y)), TERRAIN_IMPASSABLE) << map.mapNumber;
            }
            // Wide enough to zoom out without a negative view origin.
            EXPECT_GE(width, 38) << map.mapNumber;
            EXPECT_GE(height, 24) << map.mapNumber;
            // The sum is 0 only if both sizes are even.
            EXPECT_EQ(width % 2 + height % 2, 0) << map.mapNumber;
        }
        for (int y = 0; y < MAP_STRIDE; ++y) {
            for (int x = 0; x < MAP_STRIDE; ++x) ASSERT_LT(MapCellAt(x, y), TILE_COUNT);
        }
        for (sample::Cell c : map.openCells) {
            ASSERT_TRUE(IsInsideMap(c.x, c.y)) << "map " << map.mapNumber << " cell " << c.x << "," << c.y;
            EXPECT_NE(GetTileTerrain(MapCellAt(c.x, c.y)), TERRAIN_IMPASSABLE)
                << "map " << map.mapNumber << " cell " << c.x << "," << c.y;
        }
        // On a stage's own map the party can walk to every such cell, except
        // behind the fortress wall of stage 37 that a gate opens later.
        if (map.mapNumber < sample::SAMPLE_STAGE_COUNT) {
            // The walk starts where the prologue leaves the first party member. Stages without
            // such a list start from the first required cell.
            sample::Cell from = map.openCells.front();
            const auto& list = sample::SampleStageRequirements(map.mapNumber).finalList;
            if (!list.empty()) from = {list.front().x, list.front().y};
            auto reach = Walkable(from.x, from.y);
            for (sample::Cell c : map.openCells) {
                if (map.mapNumber == 37 && c.y < 8) continue;
                EXPECT_TRUE(reach.count({c.x, c.y})) << "map " << map.mapNumber << " cell " << c.x << "," << c.y;
            }
        }
    }
    // Stage 3's monster front: wall tiles 80/81 that open into floor.
    LoadStageMap(3);
    g_tileTerrainTable = g_mapSetTerrainTables[MapSetOf(3)];
    int walls = 0;
    for (int y = 0; y < GetMapHeight(); ++y) {
        for (int x = 9; x < GetMapWidth(); ++x) {
            uint8_t tile = MapCellAt(x, y);
            if (tile != 80 && tile != 81) continue;
            ++walls;
            EXPECT_EQ(GetTileTerrain(tile), 0);
            // The open version of a wall tile has a number 20 lower, so 80 becomes 60 and 81
            // becomes 61. Both must be enterable.
            EXPECT_NE(GetTileTerrain(static_cast<uint8_t>(tile - 20)), 0);
        }
    }
    // Makes sure that the loop above found walls to check at all.
    EXPECT_GE(walls, 10);
    g_tileTerrainTable = g_mapSetTerrainTables[0];
}

// Plays the membership of the forty stages: the party carries on, each
// prologue places its last list, the stage's units are loaded after it.
TEST_F(StageFilesTest, SampleUnitFilesKeepTheStoryWorking) {
    ASSERT_TRUE(sample::WriteStageFiles(dir_));
    struct Join {
        int charId, fromStage;
    };
    // From fromStage onwards the character must be found in every stage, whether it came from a
    // unit file or was carried over in the table.
    const Join joins[] = {{1, 0}, {8, 0}, {2, 0}, {6, 0}, {3, 3}, {4, 6}, {5, 9},
                          {12, 21}, {9, 23}, {10, 26}, {11, 26}, {7, 26}};
    // Done once, before the loop. Clearing the table for each stage would lose the party that this
    // test follows from stage to stage.
    std::memset(g_unitTable, 0, sizeof g_unitTable);
    for (int stage = 0; stage < sample::SAMPLE_STAGE_COUNT; ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        const sample::StageRequirements& req = sample::SampleStageRequirements(stage);
        // The fresh-stage reset of the campaign driver, then the prologue's list.
        std::memset(g_unitGrid, 0, sizeof g_unitGrid);
        for (int slot = PARTY_SLOT_COUNT; slot < UNIT_SLOT_COUNT; ++slot) g_unitTable[slot].slotId = 0;
        std::vector<PartyPlacementEntry> list;
        for (sample::Placement p : req.finalList) list.push_back({p.charId, p.x, p.y});
        list.push_back({-1, 0, 0});
        PlacePartyMembers(list.data());

        char name[32];
        std::snprintf(name, sizeof name, "stage%02d.unt", stage + 1);
        Bytes file = Read(name);
        ASSERT_GE(file.size(), 8u);
        int count = ReadLE16(file.data() + 6);
        // Read straight from the file and not through the loader, which would quietly accept a
        // wrong count or trailing bytes.
        ASSERT_EQ(file.size(), 8u + 30u * count);
        std::set<int> present;
        for (const UnitRecord& u : g_unitTable) {
            // Compares with 0 and not for greater than 0, as members off the map are still in the
            // party and must not be loaded a second time.
            if (u.slotId != 0) present.insert(u.stats.charId);
        }
        for (int i = 0; i < count; ++i) {
            const uint8_t* e = file.data() + 8 + 30 * i;
            UnitStats s;
            ReadUnitStatsLE(e + 4, &s);
            int x = ReadLE16(e), y = ReadLE16(e + 2);
            // A unit may share a start cell only if it is the very character that starts there.
            for (sample::Placement p : req.startCells)
                EXPECT_FALSE(p.x == x && p.y == y && p.charId != s.charId) << "unit on start cell " << x << "," << y;
            for (sample::Cell c : req.freeCells) EXPECT_FALSE(c.x == x && c.y == y) << "unit on " << x << "," << y;
            // Classes the episode's sprites and the movement table hold;
            // weapons of the item table; no second copy of a member.
            EXPECT_TRUE(s.classId >= 0 && s.classId <= 49) << s.classId;
            EXPECT_TRUE(s.weapon > 0 && s.weapon < 92) << s.weapon;
            // Units with a positive kind may repeat a character number, so only party-side entries
            // are checked against the members present.
            if (s.kind <= 0) {
                EXPECT_FALSE(present.count(s.charId)) << "duplicate character " << s.charId;
            }
        }

        LoadStageMap(stage);
        // The party already stands on the grid. The difference must equal the file's count,
        // because an entry on a taken cell or outside the map is dropped without a box.
        int before = Occupied();
        LoadStageUnits(stage);
        EXPECT_TRUE(BoxTexts().empty());
        EXPECT_EQ(Occupied() - before, count) << "entries dropped";
        EXPECT_EQ(g_unitTable[18].slotId, 19) << "the opening pan needs a stage unit";
        for (Join j : joins) {
            if (stage >= j.fromStage) {
                EXPECT_NE(FindUnitByCharId(j.charId), nullptr) << "character " << j.charId;
            }
        }
        for (sample::Placement p : req.finalList) EXPECT_NE(FindUnitByCharId(p.charId), nullptr) << p.charId;

        // Stage 9's turn-0 event: character 5 joins the party from its cell.
        if (stage == 9) {
            UnitRecord* dancer = FindUnitByCharId(5);
            ASSERT_NE(dancer, nullptr);
            // Order matters here. The stats are copied before the slot is given up, and the cell
            // is cleared because placement refuses a taken one. With kind 0 the search starts at
            // slot 0, and in a party slot the character survives the reset of slots 18 and up at
            // the next stage.
            UnitStats stats = dancer->stats;
            stats.kind = 0;
            dancer->slotId = 0;
            GridCellAt(dancer->x, dancer->y) = 0;
            ASSERT_NE(PlaceUnitRecord(dancer->x, dancer->y, &stats), nullptr);
        }
    }
}

// What the story's events look for in particular stages.
TEST_F(StageFilesTest, SampleStagesHoldTheUnitsTheEventsNeed) {
    ASSERT_TRUE(sample::WriteStageFiles(dir_));
    // Empties the whole table, party included, so each stage is judged by its own unit file alone.
    auto load = [&](int stage) {
        std::memset(g_unitTable, 0, sizeof g_unitTable);
        std::memset(g_unitGrid, 0, sizeof g_unitGrid);
        LoadStageMap(stage);
        LoadStageUnits(stage);
    };
    // Looks at the loaded stage's slots from 18 up and only at units on the map. Party-side units
    // in the lower slots are not counted.
    auto count = [](auto pred) {
        int n = 0;
        for (int slot = PARTY_SLOT_COUNT; slot < UNIT_SLOT_COUNT; ++slot) {
            const UnitRecord& u = g_unitTable[slot];
            if (u.slotId > 0 && pred(u.stats)) ++n;
        }
        return n;
    };
    // Loads the stage as a side effect; the count of class 22 below relies on that.
    auto enemies = [&](int stage) {
        load(stage);
        return count([](const UnitStats& s) { return s.kind > 0; });
    };
    load(0);
    EXPECT_GE(count([](const UnitStats& s) { return s.classId == 23; }), 1);
    EXPECT_EQ(count([](const UnitStats& s) { return s.kind == 1 && s.classId == 26; }), 1);
    EXPECT_NE(FindUnitByCharId(1), nullptr);
    load(1);
    // Tied to slot numbers: units outside the party fill slots from 18 up in file order, so
    // reordering the file can break this.
    for (int slot = 18; slot <= 20; ++slot) EXPECT_EQ(g_unitTable[slot].stats.classId, 26);
    load(3);
    EXPECT_GE(count([](const UnitStats& s) { return s.kind == 16; }), 1);
    for (int stage : {6, 18}) {
        int all = enemies(stage);
        EXPECT_GT(all, 0);
        EXPECT_EQ(count([](const UnitStats& s) { return s.classId == 22; }), all) << stage;
    }
    load(10);
    EXPECT_EQ(count([](const UnitStats& s) { return s.kind == 5; }), 1);
    for (int stage : {11, 15}) {
        load(stage);
        EXPECT_EQ(count([](const UnitStats& s) { return s.kind == 2; }), 1) << stage;
    }
    for (int stage : {14, 16, 17, 19, 25, 29, 35, 36, 38, 39}) {
        load(stage);
        EXPECT_EQ(count([](const UnitStats& s) { return s.kind == 1; }), 1) << stage;
    }
    struct Named {
        int stage, charId;
    };
    for (Named n : {Named{2, 7}, Named{4, 7}, Named{14, 7}, Named{5, 4}, Named{9, 5}, Named{22, 9}, Named{24, 15},
                    Named{25, 15}, Named{29, 14}, Named{36, 14}, Named{37, 17}, Named{38, 18}, Named{39, 21}}) {
        load(n.stage);
        const UnitRecord* u = FindUnitByCharId(n.charId);
        ASSERT_NE(u, nullptr) << n.stage << " " << n.charId;
        // They must stand outside the party here, even those who join it: character 4 is met in
        // stage 5 and counted as a member from stage 6.
        EXPECT_GT(u->stats.kind, 0) << n.stage << " " << n.charId;
    }
    // The two big units have their four neighbours free; the sword of the
    // happy ending can be won on the way.
    for (Named n : {Named{29, 14}, Named{39, 21}}) {
        load(n.stage);
        // Cannot be null, as the loop above has already asserted both pairs.
        const UnitRecord* u = FindUnitByCharId(n.charId);
        for (auto [dx, dy] : {std::pair{0, -1}, {1, 0}, {0, 1}, {-1, 0}}) {
            ASSERT_TRUE(IsInsideMap(u->x + dx, u->y + dy));
            EXPECT_EQ(GridCellAt(u->x + dx, u->y + dy), 0);
        }
    }
    int swords = 0;
    for (int stage = 29; stage < 39; ++stage) {
        load(stage);
        swords += count([](const UnitStats& s) { return s.weapon == 90 && s.classId == 39; });
    }
    // Exactly one over stages 29 to 38 together, not one per stage.
    EXPECT_EQ(swords, 1);
}

}  // namespace
