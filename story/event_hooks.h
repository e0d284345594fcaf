// The story's event hooks, the stage state the events share, and the timer
// sub-tick dispatch.
//
// The campaign and the battle call the story at fixed points; each hook picks
// the handler of the episode (g_gameMode for arrival and before battle,
// g_episode for the others; the campaign keeps the two equal) and passes its
// arguments and result straight through. A key outside 1..3 calls nothing.
#pragma once

#include <cstdint>

struct UnitRecord;

constexpr int STAGE_FLAG_COUNT = 5;
constexpr int EPISODE_COUNT = 3;
constexpr int TICK_MODE_COUNT = 4;  // g_gameMode 0..3 have a tick function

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

// The episode clocks: they only count g_tickCounter.
void TickEpisode1Clock();
void TickEpisode2Clock();
// The shops of episodes 1 and 2: the stage's stock, no talk.
void OpenEpisode1Shop(UnitRecord* unit);
void OpenEpisode2Shop(UnitRecord* unit);
// In episodes 1 and 2 an enemy acts by its kind with no goal cell.
void RunEpisode1EnemyUnitAction(UnitRecord* unit);
void RunEpisode2EnemyUnitAction(UnitRecord* unit);

// The handler tables, entry k for key k + 1 (the tick table: entry m for
// g_gameMode m).
using TickFunction = void (*)();
using TurnStartHandler = void (*)();
using ShopHandler = void (*)(UnitRecord*);
using ArrivalHandler = int (*)(UnitRecord*, int, int);
using EnemyUnitHandler = void (*)(UnitRecord*);
using BeforeBattleHandler = int (*)(UnitRecord*, UnitRecord*);
using AfterBattleHandler = void (*)(UnitRecord*, UnitRecord*);

extern TickFunction g_tickFunctions[TICK_MODE_COUNT];
extern TurnStartHandler g_turnStartHandlers[EPISODE_COUNT];
extern ShopHandler g_shopHandlers[EPISODE_COUNT];
extern ArrivalHandler g_arrivalHandlers[EPISODE_COUNT];
extern EnemyUnitHandler g_enemyUnitHandlers[EPISODE_COUNT];
extern BeforeBattleHandler g_beforeBattleHandlers[EPISODE_COUNT];
extern AfterBattleHandler g_afterBattleHandlers[EPISODE_COUNT];
