#include "campaign/units.h"

#include <array>
#include <cstdlib>
#include <cstring>

#include "campaign/lookups.h"
#include "campaign/map_draw.h"
#include "campaign/map_view.h"
#include "platform/files.h"
#include "platform/mouse.h"

UnitRecord g_unitTable[UNIT_SLOT_COUNT];
uint8_t g_unitGrid[UNIT_GRID_SIZE];
StageMap g_mapBuffer;
ChestRecord g_chestTable[CHEST_COUNT];

namespace {

using TerrainTable = std::array<int32_t, 128>;

// A tile sheet is six rows of twenty tiles; each table is written the same
// way, one digit per tile ("A" = type 10), so it reads like the sheet.
constexpr TerrainTable MakeTerrainTable(const char (&tiles)[TILE_COUNT + 1]) {
    TerrainTable table{};
    for (int i = 0; i < TILE_COUNT; ++i) table[i] = tiles[i] == 'A' ? 10 : tiles[i] - '0';
    return table;
}

// Sets 0, 7 and 11: open country with towns and castles.
constexpr TerrainTable kFieldTiles = MakeTerrainTable(
    "01111122223333445588"
    "66666677779999000000"
    "11112222333355558888"
    "11223344556677889900"
    "12345678912345678900"
    "11111111110000000000");
// Set 1: a house and its yard; 80/81 are walls that open into 60/61.
constexpr TerrainTable kHouseTiles = MakeTerrainTable(
    "01111122223333446688"
    "7777AAAAAA0000000000"
    "11111111222233338888"
    "11226666000000000000"
    "00000000000000000000"
    "11111111110000000000");
// Set 2: mountain paths above the clouds.
constexpr TerrainTable kMountainTiles = MakeTerrainTable(
    "01111111333333444777"
    "7777777AAAA000000000"
    "11111111113333334444"
    "1111111111AAAA000000"
    "00000000000000000000"
    "11113333000000000000");
// Set 3: woodland with a river.
constexpr TerrainTable kWoodTiles = MakeTerrainTable(
    "01111122223333445566"
    "66666600000000000000"
    "11112222333344445555"
    "11111111112222222222"
    "33333333336666666666"
    "00000000000000000000");
// Set 4: a hall with stairs and hanging chains.
constexpr TerrainTable kHallTiles = MakeTerrainTable(
    "01111111113333889999"
    "00000000000000000000"
    "11111111113333338888"
    "11111111110000000000"
    "99999999990000000000"
    "00000000000000000000");
// Set 5: the deck of a ship.
constexpr TerrainTable kShipTiles = MakeTerrainTable(
    "01111111113333444444"
    "00000000000000000000"
    "11111111111111333344"
    "11111111110000000000"
    "00000000000000000000"
    "00000000000000000000");
// Set 6: a harbour.
constexpr TerrainTable kHarbourTiles = MakeTerrainTable(
    "01111112222334446666"
    "7777777999AAAA000000"
    "11111122223344667799"
    "AAAAAAAAAA0000000000"
    "11111111110000000000"
    "00000000000000000000");
// Set 8: a fortress; 103 is a gate post, 104 an open door, 119 a hole.
constexpr TerrainTable kFortTiles = MakeTerrainTable(
    "01111122222233444789"
    "AAAA7777000000000000"
    "22222222000000000000"
    "11111111112222222220"
    "44444444448888999990"
    "22202000000000000000");
// Set 9: the tower; 18/19 the throne, 100 an open gate between posts.
constexpr TerrainTable kTowerTiles = MakeTerrainTable(
    "01111122223344551166"
    "77778888999900000000"
    "11111111112222222222"
    "11111111110000000000"
    "22222222220000000000"
    "11100000000000000000");
// Set 10: the sky shrine.
constexpr TerrainTable kShrineTiles = MakeTerrainTable(
    "01111112222233447788"
    "77777777000000000000"
    "11111111112222222222"
    "88888888880000000000"
    "00000000000000000000"
    "00000000000000000000");

}  // namespace

const int32_t* const g_mapSetTerrainTables[MAP_SET_COUNT] = {
    kFieldTiles.data(),    kHouseTiles.data(), kMountainTiles.data(), kWoodTiles.data(),
    kHallTiles.data(),     kShipTiles.data(),  kHarbourTiles.data(),  kFieldTiles.data(),
    kFortTiles.data(),     kTowerTiles.data(), kShrineTiles.data(),   kFieldTiles.data(),
};
const int32_t* g_tileTerrainTable = kFieldTiles.data();

const int32_t g_terrainDamagePct[TERRAIN_TYPE_COUNT] = {100, 90, 100, 70, 80, 60, 90, 100, 60, 70, 100};

const char* const g_terrainNames[MAP_SET_COUNT][TERRAIN_TYPE_COUNT] = {
    // 0: 이동불가 초원 도로 숲 모래사장 거리 강 해상 성 산 -
    {"\xC0\xCC\xB5\xBF\xBA\xD2\xB0\xA1", "\xC3\xCA\xBF\xF8", "\xB5\xB5\xB7\xCE", "\xBD\xA3",
     "\xB8\xF0\xB7\xA1\xBB\xE7\xC0\xE5", "\xB0\xC5\xB8\xAE", "\xB0\xAD", "\xC7\xD8\xBB\xF3", "\xBC\xBA",
     "\xBB\xEA", nullptr},
    // 1: 이동불가 마루 초원 화물 화장실 - 마루 새는곳 의자 - 해상
    {"\xC0\xCC\xB5\xBF\xBA\xD2\xB0\xA1", "\xB8\xB6\xB7\xE7", "\xC3\xCA\xBF\xF8", "\xC8\xAD\xB9\xB0",
     "\xC8\xAD\xC0\xE5\xBD\xC7", nullptr, "\xB8\xB6\xB7\xE7", "\xBB\xF5\xB4\xC2\xB0\xF7", "\xC0\xC7\xC0\xDA",
     nullptr, "\xC7\xD8\xBB\xF3"},
    // 2: 이동불가 산길 - 바위 다리 - - 하늘 - - 봉우리
    {"\xC0\xCC\xB5\xBF\xBA\xD2\xB0\xA1", "\xBB\xEA\xB1\xE6", nullptr, "\xB9\xD9\xC0\xA7", "\xB4\xD9\xB8\xAE",
     nullptr, nullptr, "\xC7\xCF\xB4\xC3", nullptr, nullptr, "\xBA\xC0\xBF\xEC\xB8\xAE"},
    // 3: 이동불가 초원 도로 숲 상자 입구 강 - - - -
    {"\xC0\xCC\xB5\xBF\xBA\xD2\xB0\xA1", "\xC3\xCA\xBF\xF8", "\xB5\xB5\xB7\xCE", "\xBD\xA3", "\xBB\xF3\xC0\xDA",
     "\xC0\xD4\xB1\xB8", "\xB0\xAD", nullptr, nullptr, nullptr, nullptr},
    // 4: 이동불가 마루 - 층계 - - - - 의자 "체인 " -
    {"\xC0\xCC\xB5\xBF\xBA\xD2\xB0\xA1", "\xB8\xB6\xB7\xE7", nullptr, "\xC3\xFE\xB0\xE8", nullptr, nullptr,
     nullptr, nullptr, "\xC0\xC7\xC0\xDA", "\xC3\xBC\xC0\xCE ", nullptr},
    // 5: 이동불가 배 - 층계 화물 - - - - - -
    {"\xC0\xCC\xB5\xBF\xBA\xD2\xB0\xA1", "\xB9\xE8", nullptr, "\xC3\xFE\xB0\xE8", "\xC8\xAD\xB9\xB0", nullptr,
     nullptr, nullptr, nullptr, nullptr, nullptr},
    // 6: 이동불가 지면 부두 사다리 모래사장 - 물가 해상 - 바위 배
    {"\xC0\xCC\xB5\xBF\xBA\xD2\xB0\xA1", "\xC1\xF6\xB8\xE9", "\xBA\xCE\xB5\xCE", "\xBB\xE7\xB4\xD9\xB8\xAE",
     "\xB8\xF0\xB7\xA1\xBB\xE7\xC0\xE5", nullptr, "\xB9\xB0\xB0\xA1", "\xC7\xD8\xBB\xF3", nullptr,
     "\xB9\xD9\xC0\xA7", "\xB9\xE8"},
    // 7: 이동불가 초원 도로 숲 바위 거리 여울 해상 성 산 -
    {"\xC0\xCC\xB5\xBF\xBA\xD2\xB0\xA1", "\xC3\xCA\xBF\xF8", "\xB5\xB5\xB7\xCE", "\xBD\xA3", "\xB9\xD9\xC0\xA7",
     "\xB0\xC5\xB8\xAE", "\xBF\xA9\xBF\xEF", "\xC7\xD8\xBB\xF3", "\xBC\xBA", "\xBB\xEA", nullptr},
    // 8: 이동불가 도로 마루 숲 초원 - - 수상 의자 상자 대포
    {"\xC0\xCC\xB5\xBF\xBA\xD2\xB0\xA1", "\xB5\xB5\xB7\xCE", "\xB8\xB6\xB7\xE7", "\xBD\xA3", "\xC3\xCA\xBF\xF8",
     nullptr, nullptr, "\xBC\xF6\xBB\xF3", "\xC0\xC7\xC0\xDA", "\xBB\xF3\xC0\xDA", "\xB4\xEB\xC6\xF7"},
    // 9: 이동불가 마루 마루 층계 지면 이동상점 왕좌 해상 캡슐 기둥 -
    {"\xC0\xCC\xB5\xBF\xBA\xD2\xB0\xA1", "\xB8\xB6\xB7\xE7", "\xB8\xB6\xB7\xE7", "\xC3\xFE\xB0\xE8",
     "\xC1\xF6\xB8\xE9", "\xC0\xCC\xB5\xBF\xBB\xF3\xC1\xA1", "\xBF\xD5\xC1\xC2", "\xC7\xD8\xBB\xF3",
     "\xC4\xB8\xBD\xB6", "\xB1\xE2\xB5\xD5", nullptr},
    // 10: 이동불가 초원 마루 사다리 층계 - - 하늘 마법진 - -
    {"\xC0\xCC\xB5\xBF\xBA\xD2\xB0\xA1", "\xC3\xCA\xBF\xF8", "\xB8\xB6\xB7\xE7", "\xBB\xE7\xB4\xD9\xB8\xAE",
     "\xC3\xFE\xB0\xE8", nullptr, nullptr, "\xC7\xCF\xB4\xC3", "\xB8\xB6\xB9\xFD\xC1\xF8", nullptr, nullptr},
    // 11: no names
    {},
};

// ---- Little-endian records --------------------------------------------------

namespace {

// The records are plain runs of i16 fields, written out in field order.
template <typename Record>
void ReadFieldsLE(const uint8_t* p, Record* out) {
    int16_t fields[sizeof(Record) / 2];
    for (size_t i = 0; i < sizeof(Record) / 2; ++i) fields[i] = ReadLE16(p + 2 * i);
    std::memcpy(out, fields, sizeof(Record));
}
template <typename Record>
void WriteFieldsLE(uint8_t* p, const Record& r) {
    int16_t fields[sizeof(Record) / 2];
    std::memcpy(fields, &r, sizeof(Record));
    for (size_t i = 0; i < sizeof(Record) / 2; ++i) WriteLE16(p + 2 * i, fields[i]);
}

}  // namespace

void ReadUnitStatsLE(const uint8_t* p, UnitStats* out) { ReadFieldsLE(p, out); }
void WriteUnitStatsLE(uint8_t* p, const UnitStats& stats) { WriteFieldsLE(p, stats); }
void ReadUnitRecordLE(const uint8_t* p, UnitRecord* out) { ReadFieldsLE(p, out); }
void WriteUnitRecordLE(uint8_t* p, const UnitRecord& unit) { WriteFieldsLE(p, unit); }
void ReadChestRecordLE(const uint8_t* p, ChestRecord* out) { ReadFieldsLE(p, out); }
void WriteChestRecordLE(uint8_t* p, const ChestRecord& chest) { WriteFieldsLE(p, chest); }

// ---- Stage files ------------------------------------------------------------

int GetEpisodeOfStage(int stage) {
    if (stage + 1 < 16) return 1;
    if (stage + 1 < 30) return 2;
    return 3;
}

namespace {

// "?:stage??.map" / "a:stage??.unt" with the number + 1 in two digits.
void FormatStageFileName(char* name, const char* pattern, int number) {
    std::strcpy(name, pattern);
    name[0] = GetDataDriveLetter();
    name[7] = static_cast<char>('0' + (number + 1) / 10);
    name[8] = static_cast<char>('0' + (number + 1) % 10);
}

}  // namespace

void LoadStageMap(int mapNumber) {
    uint8_t* buffer = reinterpret_cast<uint8_t*>(&g_mapBuffer);
    std::memset(buffer, 0, MAP_BUFFER_SIZE);
    char name[16];
    FormatStageFileName(name, "?:stage??.map", mapNumber);
    void* block = LoadDataFile(name);
    if (!block) {
        ShowMemoryError();
        return;
    }
    // A file longer than the buffer is cut: no map can use more.
    size_t size = g_lastFileSize > 0 ? static_cast<size_t>(g_lastFileSize) : 0;
    std::memcpy(buffer, block, size < MAP_BUFFER_SIZE ? size : MAP_BUFFER_SIZE);
    std::free(block);

    int width = GetMapWidth();
    int height = GetMapHeight();
    if (width < 1 || width > MAP_STRIDE || height < 1 || height > MAP_STRIDE) {
        // Rows of such a map cannot be laid out in the buffer: refuse it.
        std::memset(buffer, 0, MAP_BUFFER_SIZE);
        ShowMemoryError();
        return;
    }
    // Spread the rows to stride 60 from the last one up, so no row is
    // overwritten before it has moved; tiles the file lacks stay 0.
    uint8_t* cells = g_mapBuffer.cells;
    uint8_t scratch[MAP_STRIDE];
    for (int row = height - 1; row >= 0; --row) {
        std::memcpy(scratch, cells + row * width, width);
        std::memcpy(cells + row * MAP_STRIDE, scratch, width);
        std::memset(cells + row * MAP_STRIDE + width, 0, MAP_STRIDE - width);
    }
    // Bytes of a file longer than its tiles must not leave cells below the map.
    std::memset(cells + height * MAP_STRIDE, 0, (MAP_STRIDE - height) * MAP_STRIDE);
}

void LoadStageUnits(int stageIndex) {
    for (int slot = PARTY_SLOT_COUNT; slot < UNIT_SLOT_COUNT; ++slot) g_unitTable[slot].slotId = 0;
    char name[16];
    FormatStageFileName(name, "a:stage??.unt", stageIndex);
    void* block = LoadDataFile(name);
    if (!block) {
        ShowMemoryError();
        return;
    }
    const uint8_t* bytes = static_cast<const uint8_t*>(block);
    int32_t size = g_lastFileSize;
    // The count can promise no more entries than the file holds.
    int count = size >= STAGE_UNIT_HEADER_SIZE ? ReadLE16(bytes + 6) : 0;
    int held = size >= STAGE_UNIT_HEADER_SIZE ? (size - STAGE_UNIT_HEADER_SIZE) / STAGE_UNIT_ENTRY_SIZE : 0;
    if (count > held) count = held;
    for (int i = 0; i < count; ++i) {
        const uint8_t* entry = bytes + STAGE_UNIT_HEADER_SIZE + i * STAGE_UNIT_ENTRY_SIZE;
        int x = ReadLE16(entry);
        int y = ReadLE16(entry + 2);
        // An entry off the map is dropped like one on a taken cell.
        if (!IsInsideMap(x, y)) continue;
        UnitStats stats;
        ReadUnitStatsLE(entry + 4, &stats);
        PlaceUnitRecord(x, y, &stats);
    }
    std::free(block);
}

// ---- Placement --------------------------------------------------------------

UnitRecord* PlaceUnitRecord(int x, int y, const UnitStats* stats) {
    if (x < 0 || y < 0 || x >= MAP_STRIDE || y >= MAP_STRIDE) return nullptr;
    if (GridCellAt(x, y) != 0) return nullptr;
    int slot = stats->kind <= 0 ? 0 : PARTY_SLOT_COUNT;
    while (slot < UNIT_SLOT_COUNT && g_unitTable[slot].slotId != 0) ++slot;
    if (slot == UNIT_SLOT_COUNT) return nullptr;

    UnitRecord& unit = g_unitTable[slot];
    unit.slotId = static_cast<int16_t>(slot + 1);
    unit.x = static_cast<int16_t>(x);
    unit.y = static_cast<int16_t>(y);
    unit.kills = 0;
    unit.charging = 0;
    unit.stamina = 100;
    unit.stats = *stats;
    for (int16_t& item : unit.items) item = 0;
    // Bare hands equip nothing, so an item picked up later into slot 0 is
    // not taken for the equipped weapon.
    unit.equippedSlot = stats->weapon != 0 ? 0 : -1;
    unit.items[0] = stats->weapon;
    GridCellAt(x, y) = static_cast<uint8_t>(slot + 1);
    return &unit;
}

void PlacePartyMembers(const PartyPlacementEntry* list) {
    for (; list->charId >= 0; ++list) {
        UnitRecord* unit = FindUnitByCharId(list->charId);
        if (!unit) continue;
        unit->moved = 0;
        unit->x = static_cast<int16_t>(list->x);
        unit->y = static_cast<int16_t>(list->y);
        unit->charging = 0;
        unit->stamina = 100;
        unit->stats.hp = unit->stats.maxHp;
        // Off-map members take the cell but stay out of the grid; the old
        // cell is not cleared (the lists run on a freshly cleared grid).
        if (unit->slotId > 0) GridCellAt(list->x, list->y) = static_cast<uint8_t>(unit->slotId);
    }
}

void SpawnUnitList(const SpawnListEntry* list, int showEach) {
    int mouseX;
    int mouseY;
    int cursorShown = GetMousePos(&mouseX, &mouseY);
    HideGameCursor();
    for (; list->stats; ++list) {
        if (GridCellAt(list->x, list->y) != 0) continue;
        UnitRecord* unit = PlaceUnitRecord(list->x, list->y, list->stats);
        if (unit && showEach) {
            CenterViewOn(list->x, list->y);
            RedrawMap();
        }
    }
    if (cursorShown) ShowGameCursor();
}

void ResetMovedFlags() {
    for (UnitRecord& unit : g_unitTable) {
        if (unit.slotId > 0) unit.moved = 0;
    }
}
