// Units, the stage map and the occupancy grid: the shared model of a stage,
// the two stage files that fill it and the operations that put units on the
// map. The record layouts are also save-file layouts (little-endian, no
// padding); saves go through the Read/Write*LE functions, never raw copies.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int PARTY_SLOT_COUNT = 18;  // party slots 0..17; also the first stage slot
constexpr int UNIT_SLOT_COUNT = 62;
constexpr int MAP_STRIDE = 60;        // row stride of map cells and grid; largest width and height
constexpr int MAP_HEADER_SIZE = 48;
constexpr int MAP_CELL_COUNT = MAP_STRIDE * MAP_STRIDE;
constexpr int MAP_BUFFER_SIZE = MAP_HEADER_SIZE + MAP_CELL_COUNT;  // 3648
constexpr int UNIT_GRID_SIZE = MAP_CELL_COUNT;                     // 3600
constexpr int CHEST_COUNT = 20;

// Grid byte: bits 0-5 slot + 1 (0 empty), bit 6 ally highlight, bit 7 target
// highlight; both highlights together mark the acting unit.
constexpr uint8_t GRID_SLOT_MASK = 0x3F;
constexpr uint8_t GRID_ALLY_MARK = 0x40;
constexpr uint8_t GRID_TARGET_MARK = 0x80;
// Map cell byte: bits 0-6 tile 0..119, bit 7 the not-reachable mark.
constexpr uint8_t MAP_TILE_MASK = 0x7F;
constexpr uint8_t MAP_UNREACHABLE_MARK = 0x80;

constexpr int TILE_COUNT = 120;
constexpr int TERRAIN_TYPE_COUNT = 11;
constexpr int MAP_SET_COUNT = 12;
constexpr int TERRAIN_IMPASSABLE = 0;
constexpr int TERRAIN_SHOP = 5;  // the buy command; 30 % back at turn start
constexpr int TERRAIN_HEAL = 8;  // 20 % back at turn start

struct UnitStats {
    int16_t charId;  // 1 hero, 3 second leader, 13 generic (named after its class)
    int16_t classId;
    int16_t level;
    int16_t maxHp;
    int16_t hp;
    int16_t exp;
    int16_t attack;
    int16_t defence;
    int16_t intelligence;
    int16_t magicDefence;
    int16_t agility;
    int16_t kind;    // 0 or less party side; 1.. the enemy's behaviour
    int16_t weapon;  // item id, 0 bare hands
};

struct UnitRecord {
    int16_t moved;     // 1 = has acted this phase
    int16_t slotId;    // slot + 1 on the map, 0 free, negative off the map
    int16_t x;
    int16_t y;
    int16_t kills;
    int16_t charging;  // next attack is a critical hit
    int16_t stamina;   // 100 placed, 90 upkeep, 0 walked, negative reviving
    int16_t equippedSlot;  // 0..3, -1 none
    int16_t items[4];      // item ids, 0 empty
    UnitStats stats;
};

struct ChestRecord {
    int16_t state;  // 0 free, 1 hidden, 2 visible, 3 opened
    int16_t x;
    int16_t y;
    int16_t gold;    // above 0: a gold chest
    int16_t itemId;  // otherwise the item, 0 empty
};

// The map buffer: the .map file's header (width i16 at 6, height at 8) and
// the cells, cell (x, y) at y * 60 + x, 0 beyond the map.
struct StageMap {
    uint8_t header[MAP_HEADER_SIZE];
    uint8_t cells[MAP_CELL_COUNT];
};

// One entry of a .unt file, as stored.
constexpr int STAGE_UNIT_ENTRY_SIZE = 30;
constexpr int STAGE_UNIT_HEADER_SIZE = 8;  // count i16 at 6

// In-memory lists of the story scripts (program data, not files).
struct SpawnListEntry {
    int32_t x;
    int32_t y;
    const UnitStats* stats;  // null ends the list
};
struct PartyPlacementEntry {
    int32_t charId;  // negative ends the list
    int32_t x;
    int32_t y;
};

static_assert(sizeof(UnitStats) == 26, "UnitStats is a 26-byte file layout");
static_assert(sizeof(UnitRecord) == 50, "UnitRecord is a 50-byte file layout");
static_assert(sizeof(ChestRecord) == 10, "ChestRecord is a 10-byte file layout");
static_assert(sizeof(StageMap) == 3648, "the map buffer is 3648 bytes");
static_assert(sizeof(UnitRecord) * UNIT_SLOT_COUNT == 3100);

extern UnitRecord g_unitTable[UNIT_SLOT_COUNT];
// Fixed storage that lives for the whole program; the campaign driver clears
// it per stage.
extern uint8_t g_unitGrid[UNIT_GRID_SIZE];
extern StageMap g_mapBuffer;
extern ChestRecord g_chestTable[CHEST_COUNT];

// Terrain type per tile of the current map set. Every table has 128 entries
// (tiles 120..127 are type 0), so any cell byte & 0x7F indexes safely.
extern const int32_t* g_tileTerrainTable;
extern const int32_t* const g_mapSetTerrainTables[MAP_SET_COUNT];
extern const int32_t g_terrainDamagePct[TERRAIN_TYPE_COUNT];
// Names per map set and type; null where a set has none (all of set 11).
extern const char* const g_terrainNames[MAP_SET_COUNT][TERRAIN_TYPE_COUNT];

inline int16_t ReadLE16(const uint8_t* p) { return static_cast<int16_t>(p[0] | p[1] << 8); }
inline void WriteLE16(uint8_t* p, int16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
}
void ReadUnitStatsLE(const uint8_t* p, UnitStats* out);
void WriteUnitStatsLE(uint8_t* p, const UnitStats& stats);
void ReadUnitRecordLE(const uint8_t* p, UnitRecord* out);
void WriteUnitRecordLE(uint8_t* p, const UnitRecord& unit);
void ReadChestRecordLE(const uint8_t* p, ChestRecord* out);
void WriteChestRecordLE(uint8_t* p, const ChestRecord& chest);

inline int GetMapWidth() { return ReadLE16(g_mapBuffer.header + 6); }
inline int GetMapHeight() { return ReadLE16(g_mapBuffer.header + 8); }
inline uint8_t& MapCellAt(int x, int y) { return g_mapBuffer.cells[y * MAP_STRIDE + x]; }
inline uint8_t& GridCellAt(int x, int y) { return g_unitGrid[y * MAP_STRIDE + x]; }
inline bool IsInsideMap(int x, int y) { return x >= 0 && y >= 0 && x < GetMapWidth() && y < GetMapHeight(); }
// Terrain type 0..10 of a map cell byte (the mark bit is ignored).
inline int GetTileTerrain(uint8_t cell) { return g_tileTerrainTable[cell & MAP_TILE_MASK]; }

// 1 for stages 0-14, 2 for 15-28, 3 from 29 on.
int GetEpisodeOfStage(int stage);
// Fills g_mapBuffer from "stageNN.map", NN = mapNumber + 1. A missing or
// malformed file shows "Memory Error" and leaves an empty map.
void LoadStageMap(int mapNumber);
// Empties the stage slots and places the units of "stageNN.unt",
// NN = stageIndex + 1.
void LoadStageUnits(int stageIndex);
// A fresh unit from the template on an empty grid cell; null when the cell
// is taken (a highlight counts), outside the grid, or no slot is free.
UnitRecord* PlaceUnitRecord(int x, int y, const UnitStats* stats);
// Moves the listed party members to their cells and refreshes them.
void PlacePartyMembers(const PartyPlacementEntry* list);
// Places template units on empty cells; with showEach the view follows.
void SpawnUnitList(const SpawnListEntry* list, int showEach);
// Every unit on the map may act again.
void ResetMovedFlags();
