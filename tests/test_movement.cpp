// Reach flood fill, zone of control, path tracing and the grid helpers, on
// small hand-made maps.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "campaign/movement.h"
#include "campaign/units.h"

namespace {

// Terrain types used by the fixtures; the tile index is the terrain type.
constexpr uint8_t GRASS = 1;
constexpr uint8_t SEA = 7;
constexpr uint8_t TYPE_10 = 10;

class MovementTest : public ::testing::Test {
protected:
    int32_t terrain[128] = {};
    const int32_t* savedTerrain = nullptr;

    void SetUp() override {
        for (int i = 0; i < 128; ++i) terrain[i] = i < TERRAIN_TYPE_COUNT ? i : 0;
        savedTerrain = g_tileTerrainTable;
        g_tileTerrainTable = terrain;
        MakeMap(11, 11, GRASS);
    }
    void TearDown() override {
        std::free(g_reachPoints);
        g_reachPoints = nullptr;
        g_tileTerrainTable = savedTerrain;
        std::memset(g_unitTable, 0, sizeof g_unitTable);
        std::memset(g_unitGrid, 0, sizeof g_unitGrid);
        std::memset(&g_mapBuffer, 0, sizeof g_mapBuffer);
    }
    void MakeMap(int width, int height, uint8_t tile) {
        std::memset(&g_mapBuffer, 0, sizeof g_mapBuffer);
        std::memset(g_unitTable, 0, sizeof g_unitTable);
        std::memset(g_unitGrid, 0, sizeof g_unitGrid);
        WriteLE16(g_mapBuffer.header + 6, static_cast<int16_t>(width));
        WriteLE16(g_mapBuffer.header + 8, static_cast<int16_t>(height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) MapCellAt(x, y) = tile;
    }
    UnitRecord* Place(int slot, int x, int y, int classId, int kind, int hp = 10) {
        UnitRecord* u = &g_unitTable[slot];
        u->slotId = static_cast<int16_t>(slot + 1);
        u->x = static_cast<int16_t>(x);
        u->y = static_cast<int16_t>(y);
        u->stamina = 100;
        u->stats.classId = static_cast<int16_t>(classId);
        u->stats.kind = static_cast<int16_t>(kind);
        u->stats.maxHp = 10;
        u->stats.hp = static_cast<int16_t>(hp);
        GridCellAt(x, y) = static_cast<uint8_t>(slot + 1);
        return u;
    }
    // The callers' preparation, then the fill.
    void Fill(const UnitRecord* u) {
        MarkAllCellsUnreachable(g_mapBuffer.cells);
        std::free(g_reachPoints);
        g_reachPoints = static_cast<uint8_t*>(std::calloc(GetMapWidth() * GetMapHeight(), 1));
        g_reachPoints[u->y * GetMapWidth() + u->x] = MOVE_POINTS;
        MapCellAt(u->x, u->y) &= static_cast<uint8_t>(~MAP_UNREACHABLE_MARK);
        int32_t costs[TERRAIN_TYPE_COUNT];
        GetClassMoveCosts(u, costs);
        FloodFillReach(u, u->x, u->y, costs, MOVE_POINTS);
    }
    int Reach(int x, int y) { return g_reachPoints[y * GetMapWidth() + x]; }
    bool Marked(int x, int y) { return (MapCellAt(x, y) & MAP_UNREACHABLE_MARK) != 0; }
    // The walk as the walker replays it, first step first: "R D" etc.
    std::string Path(const UnitRecord* u, int x, int y) {
        int32_t out[MAX_PATH_STEPS];
        int steps = TracePath(u, x, y, out);
        std::string s;
        for (int i = steps - 1; i >= 0; --i) {
            s += "URDL"[out[i]];
        }
        return s;
    }
};

TEST_F(MovementTest, CostRowsAndClassesWithoutARow) {
    UnitRecord u{};
    int32_t costs[TERRAIN_TYPE_COUNT];
    struct Case {
        int classId;
        std::vector<int32_t> row;
    } cases[] = {
        {0, {99, 4, 3, 6, 6, 3, 15, 99, 4, 6, 99}},
        {3, {99, 3, 3, 4, 4, 3, 4, 4, 4, 4, 4}},
        {27, {99, 3, 3, 6, 6, 5, 6, 6, 5, 6, 6}},
        {37, {99, 4, 4, 6, 6, 4, 10, 10, 4, 8, 10}},
        {43, {99, 6, 3, 6, 6, 3, 12, 99, 6, 6, 99}},
        {47, std::vector<int32_t>(11, 99)},
        // The zero cost on type 10 is taken as 1.
        {48, {99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 1}},
        // Classes beyond the table cannot move.
        {49, std::vector<int32_t>(11, 99)},
        {52, std::vector<int32_t>(11, 99)},
        {-1, std::vector<int32_t>(11, 99)},
    };
    for (const Case& c : cases) {
        u.stats.classId = static_cast<int16_t>(c.classId);
        GetClassMoveCosts(&u, costs);
        EXPECT_EQ(std::vector<int32_t>(costs, costs + TERRAIN_TYPE_COUNT), c.row) << "class " << c.classId;
    }
}

TEST_F(MovementTest, Class0OnGrassReachesFiveSteps) {
    UnitRecord* u = Place(0, 5, 5, 0, 0);
    Fill(u);
    for (int y = 0; y < 11; ++y) {
        for (int x = 0; x < 11; ++x) {
            int d = GetManhattanDistance(x, y, 5, 5);
            SCOPED_TRACE(testing::Message() << "cell " << x << "," << y);
            EXPECT_EQ(Reach(x, y), d <= 5 ? MOVE_POINTS - 4 * d : 0);
            // The fifth step arrives with 0 left: shown, but no further.
            EXPECT_EQ(Marked(x, y), d > 5);
        }
    }
}

TEST_F(MovementTest, SeaStopsClass0ButNotClass2) {
    MakeMap(9, 1, GRASS);
    MapCellAt(2, 0) = SEA;
    struct Case {
        int classId;
        int reach1, reach2, reach3;
        bool marked3;
    } cases[] = {
        {0, 16, 0, 0, true},   // sea costs 99
        {2, 17, 13, 10, false},  // grass 3, sea 4
    };
    for (const Case& c : cases) {
        MakeMap(9, 1, GRASS);
        MapCellAt(2, 0) = SEA;
        UnitRecord* u = Place(0, 0, 0, c.classId, 0);
        Fill(u);
        SCOPED_TRACE(testing::Message() << "class " << c.classId);
        EXPECT_EQ(Reach(1, 0), c.reach1);
        EXPECT_EQ(Reach(2, 0), c.reach2);
        EXPECT_EQ(Marked(2, 0), c.classId == 0);
        EXPECT_EQ(Reach(3, 0), c.reach3);
        EXPECT_EQ(Marked(3, 0), c.marked3);
    }
}

TEST_F(MovementTest, OwnSidePassedThroughOtherSideShownButNotEntered) {
    // Row: mover at 0, ally at 1, then a knocked-out enemy at 3 (no zone, so
    // only the occupation counts).
    MakeMap(7, 1, GRASS);
    UnitRecord* u = Place(0, 0, 0, 0, 0);
    Place(1, 1, 0, 0, -1);
    Place(20, 3, 0, 0, 5, 0);
    Fill(u);
    EXPECT_EQ(Reach(1, 0), 16);  // the ally's cell is passed
    EXPECT_EQ(Reach(2, 0), 12);
    EXPECT_EQ(Reach(3, 0), 0);  // the enemy's cell: shown, not entered
    EXPECT_FALSE(Marked(3, 0));
    EXPECT_EQ(Reach(4, 0), 0);
    EXPECT_TRUE(Marked(4, 0));
    // The walk to the far side of the ally goes through its cell.
    EXPECT_EQ(Path(u, 2, 0), "RR");

    // An enemy mover treats the party as the other side and passes enemies.
    MakeMap(7, 1, GRASS);
    UnitRecord* e = Place(20, 0, 0, 0, 17);
    Place(21, 1, 0, 0, 3);
    Place(2, 3, 0, 0, 0, 0);
    Fill(e);
    EXPECT_EQ(Reach(2, 0), 12);
    EXPECT_EQ(Reach(3, 0), 0);
    EXPECT_FALSE(Marked(3, 0));
    EXPECT_TRUE(Marked(4, 0));
}

TEST_F(MovementTest, ZoneOfControlStopsEntryButNotTheStart) {
    // A living enemy two cells above the start: the cells beside it are
    // entered but not left, and its own cell is never shown.
    UnitRecord* u = Place(0, 5, 5, 0, 0);
    Place(20, 5, 2, 0, 5);
    Fill(u);
    EXPECT_EQ(Reach(5, 3), 12);
    EXPECT_EQ(Reach(4, 2), 4);  // entered from (4,3), which is free of the zone
    EXPECT_TRUE(Marked(5, 2));
    EXPECT_EQ(Reach(5, 1), 0);
    EXPECT_TRUE(Marked(5, 1));
    EXPECT_EQ(IsInEnemyZone(u, 5, 3), 1);
    EXPECT_EQ(IsInEnemyZone(u, 5, 4), 0);

    // Starting next to the enemy, the unit moves away freely and the enemy's
    // cell shows reachable.
    MakeMap(11, 11, GRASS);
    u = Place(0, 5, 3, 0, 0);
    Place(20, 5, 2, 0, 5);
    Fill(u);
    EXPECT_EQ(Reach(5, 4), 16);
    EXPECT_EQ(Reach(5, 8), 0);
    EXPECT_FALSE(Marked(5, 8));
    EXPECT_FALSE(Marked(5, 2));
    EXPECT_EQ(Reach(5, 2), 0);
}

TEST_F(MovementTest, KnockedOutEnemyExertsNoZone) {
    // An enemy right above the start's upper neighbour: living, every cell
    // around it is a dead end, so (4,2) cannot be reached and its own cell
    // is never shown; knocked out, both are open.
    struct Case {
        int hp;
        int reach42;
        bool marked53;
    } cases[] = {{5, 0, true}, {0, 4, false}};
    for (const Case& c : cases) {
        MakeMap(11, 11, GRASS);
        UnitRecord* u = Place(0, 5, 5, 0, 0);
        Place(20, 5, 3, 0, 5, c.hp);
        Fill(u);
        SCOPED_TRACE(testing::Message() << "enemy hp " << c.hp);
        EXPECT_EQ(IsInEnemyZone(u, 5, 4), c.hp != 0 ? 1 : 0);
        EXPECT_EQ(Reach(4, 2), c.reach42);
        EXPECT_EQ(Marked(5, 3), c.marked53);
        EXPECT_EQ(Reach(5, 3), 0);  // never entered either way
    }
}

TEST_F(MovementTest, EnemyMoverUnmarksThePartyUnitItTouches) {
    UnitRecord* e = Place(20, 5, 5, 0, 17);
    Place(0, 5, 2, 0, 0);
    Fill(e);
    EXPECT_FALSE(Marked(5, 2));
    MarkAllCellsUnreachable(g_mapBuffer.cells);
    Place(1, 8, 8, 0, 0, 0);  // knocked out: no zone
    EXPECT_EQ(IsInEnemyZone(e, 8, 7), 0);
    EXPECT_TRUE(Marked(8, 8));
    EXPECT_EQ(IsInEnemyZone(e, 5, 3), 1);
    EXPECT_FALSE(Marked(5, 2));
    // The same question for a party mover leaves the marks alone.
    UnitRecord* p = Place(2, 0, 10, 0, 0);
    Place(21, 1, 10, 0, 3);
    EXPECT_EQ(IsInEnemyZone(p, 0, 10), 1);
    EXPECT_TRUE(Marked(1, 10));
}

TEST_F(MovementTest, PathTieBreakUpRightDownLeft) {
    UnitRecord* u = Place(0, 5, 5, 0, 0);
    Fill(u);
    struct Case {
        int x, y;
        const char* walk;
    } cases[] = {
        {5, 5, ""},        // the start: no steps
        {5, 3, "UU"},
        {6, 6, "RD"},      // up (6,5) is taken before left (5,6)
        {4, 4, "UL"},      // right (5,4) before down (4,5)
        {4, 6, "LD"},      // up (4,5) before right (5,6)
        {6, 4, "RU"},      // down (6,5) before left (5,4)
        {7, 8, "RRDDD"},
        {5, 9, "DDDD"},
        {5, 0, "UUUUU"},   // reached with 0 left
        {0, 0, ""},        // not reached
        {-1, 5, ""},       // outside the map
    };
    for (const Case& c : cases) EXPECT_EQ(Path(u, c.x, c.y), c.walk) << c.x << "," << c.y;
}

TEST_F(MovementTest, PathAvoidsZoneCellsExceptTheStart) {
    // An enemy at (6,4): (6,5) lies in its zone, so the walk to (7,5) takes
    // the lower road although (6,5) holds the points of the upper one.
    UnitRecord* u = Place(0, 5, 5, 0, 0);
    Place(20, 6, 4, 0, 5);
    Fill(u);
    EXPECT_EQ(Reach(6, 5), 16);
    EXPECT_EQ(Reach(7, 5), 4);
    EXPECT_EQ(Path(u, 7, 5), "DRRU");

    // A start inside the zone is still the first cell of the walk.
    MakeMap(11, 11, GRASS);
    u = Place(0, 5, 5, 0, 0);
    Place(20, 6, 5, 0, 5);
    Fill(u);
    EXPECT_EQ(IsInEnemyZone(u, 5, 5), 1);
    EXPECT_EQ(Path(u, 5, 3), "UU");
    EXPECT_EQ(Path(u, 4, 5), "L");
}

TEST_F(MovementTest, ZeroCostTerrainEndsAndPathFitsTwentySteps) {
    // Class 48 on a row of type 10: one point a step.
    MakeMap(30, 1, TYPE_10);
    UnitRecord* u = Place(20, 0, 0, 48, 3);
    Fill(u);
    EXPECT_EQ(Reach(19, 0), 1);
    EXPECT_EQ(Reach(20, 0), 0);
    EXPECT_FALSE(Marked(20, 0));
    EXPECT_TRUE(Marked(21, 0));
    EXPECT_EQ(Path(u, 20, 0), std::string(20, 'R'));

    // A whole 60 x 60 map of it still comes to an end.
    MakeMap(60, 60, TYPE_10);
    u = Place(20, 30, 30, 48, 3);
    auto start = std::chrono::steady_clock::now();
    Fill(u);
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::seconds(20));
    EXPECT_EQ(Reach(30, 10), 0);
    EXPECT_FALSE(Marked(30, 10));
    EXPECT_TRUE(Marked(30, 9));
    EXPECT_EQ(Path(u, 40, 40).size(), 20u);
}

TEST_F(MovementTest, ClassWithoutARowCannotMove) {
    UnitRecord* u = Place(0, 5, 5, 50, 0);
    Fill(u);
    for (int d = 0; d < 4; ++d) {
        int32_t x = 5, y = 5;
        StepInDirection(&x, &y, d);
        EXPECT_EQ(Reach(x, y), 0);
        EXPECT_TRUE(Marked(x, y));
    }
}

TEST_F(MovementTest, StepInDirectionAndMarks) {
    MakeMap(4, 3, GRASS);
    struct Case {
        int x, y, dir, nx, ny, inside;
    } cases[] = {
        {0, 0, DIR_UP, 0, -1, 0},   {0, 0, DIR_RIGHT, 1, 0, 1}, {0, 0, DIR_DOWN, 0, 1, 1},
        {0, 0, DIR_LEFT, -1, 0, 0}, {3, 2, DIR_RIGHT, 4, 2, 0}, {3, 2, DIR_DOWN, 3, 3, 0},
        {3, 1, DIR_UP, 3, 0, 1},
    };
    for (const Case& c : cases) {
        int32_t x = c.x, y = c.y;
        EXPECT_EQ(StepInDirection(&x, &y, c.dir), c.inside);
        EXPECT_EQ(x, c.nx);
        EXPECT_EQ(y, c.ny);
        int16_t sx = static_cast<int16_t>(c.x), sy = static_cast<int16_t>(c.y);
        EXPECT_EQ(StepInDirection(&sx, &sy, c.dir), c.inside);
        EXPECT_EQ(sx, c.nx);
        EXPECT_EQ(sy, c.ny);
    }
    EXPECT_EQ(GetManhattanDistance(2, 7, 5, 3), 7);

    // The marks cover exactly the 3600 cells after the header.
    MarkAllCellsUnreachable(g_mapBuffer.cells);
    for (int i = 0; i < MAP_CELL_COUNT; ++i) ASSERT_TRUE(g_mapBuffer.cells[i] & MAP_UNREACHABLE_MARK) << i;
    for (int i = 0; i < MAP_HEADER_SIZE; ++i) EXPECT_EQ(g_mapBuffer.header[i] & MAP_UNREACHABLE_MARK, 0) << i;
    ClearReachMarks(g_mapBuffer.cells);
    EXPECT_EQ(MapCellAt(1, 1), GRASS);
    EXPECT_EQ(MapCellAt(59, 59), 0);
}

}  // namespace
