// Treasure chests: each stage's list, and finding, revealing and opening them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "campaign/units.h"

constexpr int CHEST_STAGE_COUNT = 40;

// ChestRecord.state
constexpr int16_t CHEST_FREE = 0;
constexpr int16_t CHEST_HIDDEN = 1;
constexpr int16_t CHEST_VISIBLE = 2;
constexpr int16_t CHEST_OPENED = 3;

// Per stage index a list ended by a record whose x is negative, or null.
extern const ChestRecord* const g_stageChestLists[CHEST_STAGE_COUNT];

// A list replaces the table (at most its 20 records are taken); null leaves
// it as it is.
void LoadStageChests(const ChestRecord* list);
// The first chest of the cell whose state is not 0, or -1.
int FindChestAt(int x, int y);
// Reveals the chests around and under the unit and opens the one under it.
void CheckChestsAroundUnit(UnitRecord* unit);
// The line shown when the chest is opened: its gold, its item with the
// object particle that fits the name, or that it is empty.
void BuildChestOpenText(const ChestRecord& chest, char* out, size_t size);
