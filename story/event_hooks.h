// The story's event hooks, the stage state the events share, and the timer
// sub-tick dispatch.
#pragma once

#include <cstdint>

struct UnitRecord;

constexpr int STAGE_FLAG_COUNT = 5;

extern int32_t g_tickCounter;
// 1 once the stage is won; the turn loop reads it, the stage banner clears it.
extern int32_t g_stageCleared;
// Per-stage event counters; zeroed at a fresh stage, kept in a save.
extern int16_t g_stageFlags[STAGE_FLAG_COUNT];

// One timer sub-tick: runs the tick function of g_gameMode.
void DispatchTimerTick();

// The hooks the campaign and the battle call at fixed points; the ones with a
// result return non-zero when the story took the default action over.
void DispatchTurnStartEvent();
void DispatchShopEvent(UnitRecord* unit);
int DispatchArrivalEvent(UnitRecord* unit, int oldX, int oldY);
void RunEnemyUnitAction(UnitRecord* unit);
int DispatchBeforeBattleEvent(UnitRecord* left, UnitRecord* right);
void DispatchAfterBattleEvent(UnitRecord* left, UnitRecord* right);
