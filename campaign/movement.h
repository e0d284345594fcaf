// Movement reach and paths: which cells a unit can reach with its movement
// points, the walking path back from a chosen cell, and the small grid
// operations the whole campaign shares (direction steps, map distance).
#pragma once

#include <cstdint>

#include "campaign/units.h"

// Every unit has the same budget per move; the start cell of a reach holds it.
constexpr int MOVE_POINTS = 20;
// A path never has more steps than there are points (each step costs 1 or more).
constexpr int MAX_PATH_STEPS = MOVE_POINTS;
constexpr int MOVE_COST_CLASS_COUNT = 49;  // classes 0..48 have a row
constexpr int32_t MOVE_COST_IMPASSABLE = 99;

// Directions: 0 up (y - 1), 1 right (x + 1), 2 down (y + 1), 3 left (x - 1).
constexpr int DIR_UP = 0;
constexpr int DIR_RIGHT = 1;
constexpr int DIR_DOWN = 2;
constexpr int DIR_LEFT = 3;

// Points left on arrival per cell, width x height bytes with the map's width
// as the row stride (not 60). The caller allocates it (AllocBlock) for one
// reach computation and releases it with std::free; null in between.
extern uint8_t* g_reachPoints;

// Cost of entering each terrain type 0..10, per class.
extern const int32_t g_classMoveCosts[MOVE_COST_CLASS_COUNT][TERRAIN_TYPE_COUNT];

// Copies the row of the unit's class. A class without a row gets 99
// everywhere (it cannot move); a cost below 1 is given as 1 so that every
// step uses up points.
void GetClassMoveCosts(const UnitRecord* unit, int32_t out[TERRAIN_TYPE_COUNT]);
// Fills g_reachPoints from (x, y) with `points` left and clears the
// not-reachable mark of every cell the unit could enter, the other side's
// cells included. The caller has marked all cells, zeroed the buffer, given
// the start MOVE_POINTS and cleared its mark.
void FloodFillReach(const UnitRecord* unit, int x, int y, const int32_t* costs, int points);
// 1 when a neighbour of (x, y) holds a living unit of the other side. For an
// enemy-side mover it also clears that neighbour's not-reachable mark.
int IsInEnemyZone(const UnitRecord* unit, int x, int y);
// The walk from the unit's cell to (dx, dy) through the current reach, as
// directions stored destination first: out[steps - 1] is the first step.
// Returns the step count, 0 when there is no path or (dx, dy) is the start.
int TracePath(const UnitRecord* unit, int dx, int dy, int32_t out[MAX_PATH_STEPS]);
// Moves (x, y) one cell in `dir` (even when it leaves the map); 1 when the new
// cell lies inside the map's width and height.
int StepInDirection(int32_t* x, int32_t* y, int dir);
int StepInDirection(int16_t* x, int16_t* y, int dir);
int GetManhattanDistance(int x1, int y1, int x2, int y2);
// Set or clear bit 7 on exactly 3600 cells from p (the first map cell).
void MarkAllCellsUnreachable(uint8_t* p);
void ClearReachMarks(uint8_t* p);
