/*
 * Works out where a unit can walk with one move's points and which way it goes to get there. A
 * cost row is picked by the unit's class, the flood fill spreads from the start cell and leaves
 * the remaining points per cell in g_reachPoints, and the path tracer later climbs those numbers
 * back from the destination to the start. The fill also clears the not-reachable mark in the map
 * cells, so the result lives in two places. A path is therefore only valid while the buffer, the
 * unit's position and the unit grid are still those of the fill.
 */
#include "campaign/movement.h"

#include <cstdlib>

uint8_t* g_reachPoints = nullptr;

namespace {

// 99 is far above the budget of 20, so a step onto such a cell always leaves a negative rest and
// is refused.
constexpr int32_t X = MOVE_COST_IMPASSABLE;

// Terrain types t0..t10 per row.
#define COSTS_0_1 {X, 4, 3, 6, 6, 3, 15, X, 4, 6, X}
#define COSTS_2_3 {X, 3, 3, 4, 4, 3, 4, 4, 4, 4, 4}
// A cost of 20 takes the whole budget: such a cell can be entered only straight from the start
// cell, and the walk ends there with 0 left.
#define COSTS_4_5 {X, 5, 3, 9, 6, 3, 20, X, 5, 9, X}
#define COSTS_6_7 {X, 4, 3, 6, 5, 3, 15, X, 4, 6, X}
#define COSTS_11_14 {X, 4, 3, 5, 8, 3, 15, X, 4, 5, X}
#define COSTS_20_21 {X, 4, 3, 9, 9, 3, 9, X, 4, 9, X}
#define COSTS_22_24 {X, 5, 3, 9, 12, 3, 20, X, 5, 12, X}
#define COSTS_26_GROUP {X, 6, 3, 6, 6, 3, 12, X, 6, 6, X}
#define COSTS_NONE {X, X, X, X, X, X, X, X, X, X, X}

}  // namespace

// The row number is the class id and the column the terrain type. Class 48 can enter only type 10;
// its 0 there is raised to 1 by GetClassMoveCosts.
const int32_t g_classMoveCosts[MOVE_COST_CLASS_COUNT][TERRAIN_TYPE_COUNT] = {
    COSTS_0_1,                                 // 0
    COSTS_0_1,                                 // 1
    COSTS_2_3,                                 // 2
    COSTS_2_3,                                 // 3
    COSTS_4_5,                                 // 4
    COSTS_4_5,                                 // 5
    COSTS_6_7,                                 // 6
    COSTS_6_7,                                 // 7
    {X, 4, 3, 9, 9, 3, 15, X, 4, 9, X},        // 8
    {X, 4, 3, 4, 4, 3, 4, 4, 4, 9, 4},         // 9
    {X, 5, 4, 8, 8, 3, 6, X, 6, 8, X},         // 10
    COSTS_11_14,                               // 11
    {X, 5, 4, 8, 8, 3, 20, X, 5, 9, X},        // 12
    {X, 5, 3, 6, 6, 3, 20, X, 5, 9, X},        // 13
    COSTS_11_14,                               // 14
    {X, 4, 3, 6, 8, 3, 15, X, 4, 8, X},        // 15
    {X, 4, 3, 12, 9, 3, 20, X, 4, 12, X},      // 16
    {X, 4, 3, 12, 4, 3, 20, X, 4, 12, X},      // 17
    {X, 5, 3, 9, 4, 3, 20, X, 5, 9, X},        // 18
    {X, 5, 3, 9, 12, 3, 20, X, 5, 9, X},       // 19
    COSTS_20_21,                               // 20
    COSTS_20_21,                               // 21
    COSTS_22_24,                               // 22
    COSTS_22_24,                               // 23
    COSTS_22_24,                               // 24
    {X, 4, 3, 12, 6, 3, 8, X, 4, 9, X},        // 25
    COSTS_26_GROUP,                            // 26
    {X, 3, 3, 6, 6, 5, 6, 6, 5, 6, 6},         // 27
    {X, 8, 4, 8, 8, 4, X, X, 8, 12, X},        // 28
    {X, 3, 3, 4, 4, 3, X, X, 4, 6, X},         // 29
    {X, 4, 4, 10, 12, 4, 6, X, 4, 10, X},      // 30
    {X, 6, 5, 8, 8, 5, 14, X, 6, 6, X},        // 31
    {X, 4, 3, 6, 12, 3, 15, X, 4, 6, X},       // 32
    COSTS_26_GROUP,                            // 33
    COSTS_NONE,                                // 34
    COSTS_NONE,                                // 35
    COSTS_NONE,                                // 36
    {X, 4, 4, 6, 6, 4, 10, 10, 4, 8, 10},      // 37
    COSTS_NONE,                                // 38
    {X, 3, 3, 6, 6, 3, 12, X, 6, 6, X},        // 39
    COSTS_26_GROUP,                            // 40
    COSTS_26_GROUP,                            // 41
    COSTS_NONE,                                // 42
    COSTS_26_GROUP,                            // 43
    COSTS_NONE,                                // 44
    COSTS_NONE,                                // 45
    COSTS_NONE,                                // 46
    COSTS_NONE,                                // 47
    {X, X, X, X, X, X, X, X, X, X, 0},         // 48
};

#undef COSTS_0_1
#undef COSTS_2_3
#undef COSTS_4_5
#undef COSTS_6_7
#undef COSTS_11_14
#undef COSTS_20_21
#undef COSTS_22_24
#undef COSTS_26_GROUP
#undef COSTS_NONE

namespace {

bool IsEnemySide(const UnitRecord* unit) { return unit->stats.kind > 0; }

// The unit whose slot the grid byte of (x, y) names, or null. A slot number
// beyond the table (a damaged grid from a save) counts as empty.
const UnitRecord* GridUnitAt(int x, int y) {
    // Slot numbers in the grid count from 1, with 0 for an empty cell, hence the - 1 when indexing
    // the unit table.
    int slot = GridCellAt(x, y) & GRID_SLOT_MASK;
    if (slot == 0 || slot > UNIT_SLOT_COUNT) return nullptr;
    return &g_unitTable[slot - 1];
}

// Has no bounds check; callers test the cell with StepInDirection or IsInsideMap first.
uint8_t& ReachAt(int x, int y) { return g_reachPoints[y * GetMapWidth() + x]; }

// A zero cost would let the fill and the path go round for ever.
int32_t CostOfCell(const int32_t* costs, int x, int y) {
    int32_t cost = costs[GetTileTerrain(MapCellAt(x, y))];
    return cost < 1 ? 1 : cost;
}

}  // namespace

void GetClassMoveCosts(const UnitRecord* unit, int32_t out[TERRAIN_TYPE_COUNT]) {
    int classId = unit->stats.classId;
    for (int t = 0; t < TERRAIN_TYPE_COUNT; ++t) {
        int32_t cost = MOVE_COST_IMPASSABLE;
        if (classId >= 0 && classId < MOVE_COST_CLASS_COUNT) cost = g_classMoveCosts[classId][t];
        out[t] = cost < 1 ? 1 : cost;
    }
}

// Stops at the first match in the order up, right, down, left, so one call clears at most one
// mark. Units with 0 hp exert no zone.
int IsInEnemyZone(const UnitRecord* unit, int x, int y) {
    bool enemyMover = IsEnemySide(unit);
    for (int d = 0; d < 4; ++d) {
        int32_t nx = x;
        int32_t ny = y;
        if (!StepInDirection(&nx, &ny, d)) continue;
        const UnitRecord* other = GridUnitAt(nx, ny);
        if (!other || other->stats.hp == 0 || IsEnemySide(other) == enemyMover) continue;
        // The party unit an enemy touches becomes a cell the enemy AI may aim for.
        if (enemyMover) MapCellAt(nx, ny) &= static_cast<uint8_t>(~MAP_UNREACHABLE_MARK);
        return 1;
    }
    return 0;
}

// Works in two passes: all four neighbours get their points first, and only then does the
// recursion start, so deeper branches already meet those values and give up sooner. Each level
// spends at least 1 point, which keeps the nesting within the budget.
void FloodFillReach(const UnitRecord* unit, int x, int y, const int32_t* costs, int points) {
    // Entering a cell next to the other side stops there; the start may be left.
    if (points != MOVE_POINTS && IsInEnemyZone(unit, x, y)) return;
    bool enemyMover = IsEnemySide(unit);
    int next[4];
    for (int d = 0; d < 4; ++d) {
        next[d] = 0;
        int32_t nx = x;
        int32_t ny = y;
        if (!StepInDirection(&nx, &ny, d)) continue;
        // With 20 points and a cost of 6 per cell the rests are 14, 8 and 2; a fourth cell would
        // give -6 and is refused.
        int left = points - CostOfCell(costs, nx, ny);
        // The start cell holds 20 and any rest is lower, so the fill never overwrites it.
        if (left < 0 || ReachAt(nx, ny) > left) continue;
        // Own-side units can be passed through; the other side's cells are
        // shown reachable but neither entered nor passed.
        const UnitRecord* occupant = GridUnitAt(nx, ny);
        if (!occupant || IsEnemySide(occupant) == enemyMover) {
            ReachAt(nx, ny) = static_cast<uint8_t>(left);
            next[d] = left;
        }
        MapCellAt(nx, ny) &= static_cast<uint8_t>(~MAP_UNREACHABLE_MARK);
    }
    for (int d = 0; d < 4; ++d) {
        // Covers refused cells, cells held by the other side and cells reached with exactly 0
        // points: none of them is a place to go on from.
        if (next[d] <= 0) continue;
        int32_t nx = x;
        int32_t ny = y;
        StepInDirection(&nx, &ny, d);
        // A deeper branch may have reached it with more points meanwhile.
        if (ReachAt(nx, ny) <= next[d]) FloodFillReach(unit, nx, ny, costs, next[d]);
    }
}

int TracePath(const UnitRecord* unit, int dx, int dy, int32_t out[MAX_PATH_STEPS]) {
    int32_t costs[TERRAIN_TYPE_COUNT];
    GetClassMoveCosts(unit, costs);
    if (!IsInsideMap(dx, dy)) return 0;
    int32_t x = dx;
    int32_t y = dy;
    int steps = 0;
    while (steps < MAX_PATH_STEPS) {
        // The predecessor must hold this cell's points plus the cost of entering this cell. With 8
        // left and a cost of 6 the search wants a neighbour with 14, and from there, at 6 again,
        // one with 20, the start.
        int wanted = ReachAt(x, y) + CostOfCell(costs, x, y);
        int found = -1;
        int32_t px = 0;
        int32_t py = 0;
        for (int d = 0; d < 4 && found < 0; ++d) {
            px = x;
            py = y;
            if (!StepInDirection(&px, &py, d) || ReachAt(px, py) != wanted) continue;
            // The fill does not spread from a cell in an enemy zone, so a matching number there is
            // no real predecessor. The start is exempt, as it is in the fill.
            if ((px == unit->x && py == unit->y) || !IsInEnemyZone(unit, px, py)) found = d;
        }
        // Also the way out when the destination is the start: it would need a neighbour with more
        // than 20 points.
        if (found < 0) return 0;
        // If the predecessor lies to the left (3), the unit walks right: 3 ^ 2 = 1.
        out[steps++] = found ^ 2;  // the step from the predecessor: up/down, right/left swap
        x = px;
        y = py;
        if (ReachAt(x, y) == MOVE_POINTS) return steps;
    }
    return 0;
}

// Changes the caller's coordinates even when it returns 0, so loops over directions pass fresh
// copies. An unknown direction moves nothing and just tests the cell itself.
int StepInDirection(int32_t* x, int32_t* y, int dir) {
    switch (dir) {
        case DIR_UP: --*y; break;
        case DIR_RIGHT: ++*x; break;
        case DIR_DOWN: ++*y; break;
        case DIR_LEFT: --*x; break;
        default: break;
    }
    return IsInsideMap(*x, *y) ? 1 : 0;
}

int StepInDirection(int16_t* x, int16_t* y, int dir) {
    int32_t wx = *x;
    int32_t wy = *y;
    int inside = StepInDirection(&wx, &wy, dir);
    *x = static_cast<int16_t>(wx);
    *y = static_cast<int16_t>(wy);
    return inside;
}

// The fewest steps between two cells with terrain and units ignored: (2, 3) to (5, 1) gives 3 + 2
// = 5.
int GetManhattanDistance(int x1, int y1, int x2, int y2) { return std::abs(x1 - x2) + std::abs(y1 - y2); }

// Runs over the whole fixed cell area whatever the map's width and height, and leaves the other
// bits of each cell as they are.
void MarkAllCellsUnreachable(uint8_t* p) {
    for (int i = 0; i < MAP_CELL_COUNT; ++i) p[i] |= MAP_UNREACHABLE_MARK;
}

void ClearReachMarks(uint8_t* p) {
    for (int i = 0; i < MAP_CELL_COUNT; ++i) p[i] &= static_cast<uint8_t>(~MAP_UNREACHABLE_MARK);
}
