// Placeholder until the treasure chests are built.
#include "campaign/chests.h"

// Placeholder until the treasure chests are built: no stage has chests.
const ChestRecord* const g_stageChestLists[CHEST_STAGE_COUNT] = {};

// Placeholder until the treasure chests are built: the table stays as the
// stage start left it.
void LoadStageChests(const ChestRecord*) {}
int FindChestAt(int, int) { return -1; }
void CheckChestsAroundUnit(UnitRecord*) {}
