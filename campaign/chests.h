// Treasure chests: each stage's list, and finding, revealing and opening them.
#pragma once

#include "campaign/units.h"

constexpr int CHEST_STAGE_COUNT = 40;

// Per stage index a list ended by a record whose x is negative, or null.
extern const ChestRecord* const g_stageChestLists[CHEST_STAGE_COUNT];

// A list replaces the table; null leaves it as it is.
void LoadStageChests(const ChestRecord* list);
// The first chest of the cell whose state is not 0, or -1.
int FindChestAt(int x, int y);
// Reveals the chests around and under the unit and opens the one under it.
void CheckChestsAroundUnit(UnitRecord* unit);
