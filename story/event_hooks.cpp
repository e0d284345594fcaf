/*
 * Turns the current mode or episode into a call through a table of function pointers. The timer
 * tick indexes its table directly with g_gameMode, while the other dispatchers go through
 * HandlerFor, which takes a key counted from 1 and yields null when there is none. The small
 * handlers of episodes 1 and 2 that need no story of their own stand at the end and pass straight
 * on to the shop screen or the enemy AI.
 */
#include "story/event_hooks.h"

#include "campaign/campaign.h"
#include "campaign/enemy_ai.h"
#include "campaign/shop.h"
#include "story/episode1_events.h"
#include "story/episode2_events.h"
#include "story/episode3_effects.h"
#include "story/episode3_events.h"
#include "story/opening_demo.h"

int32_t g_tickCounter = 0;
int32_t g_stageCleared = 0;
int16_t g_stageFlags[STAGE_FLAG_COUNT] = {};

// The position is the game mode itself, so the order matters. Entries are called without a null
// test; each one must be a real function.
TickFunction g_tickFunctions[TICK_MODE_COUNT] = {
    TickOpeningTimeline, TickEpisode1Clock, TickEpisode2Clock, TickEpisode3Effects};
// The order is that of the episodes. A null entry here or in the tables below would be skipped,
// since their dispatchers test the handler first.
TurnStartHandler g_turnStartHandlers[EPISODE_COUNT] = {
    RunEpisode1TurnStartEvent, RunEpisode2TurnStartEvent, RunEpisode3TurnStartEvent};
ShopHandler g_shopHandlers[EPISODE_COUNT] = {OpenEpisode1Shop, OpenEpisode2Shop, OpenEpisode3Shop};
ArrivalHandler g_arrivalHandlers[EPISODE_COUNT] = {
    RunEpisode1ArrivalEvent, RunEpisode2ArrivalEvent, RunEpisode3ArrivalEvent};
EnemyUnitHandler g_enemyUnitHandlers[EPISODE_COUNT] = {
    RunEpisode1EnemyUnitAction, RunEpisode2EnemyUnitAction, RunEpisode3EnemyUnitAction};
BeforeBattleHandler g_beforeBattleHandlers[EPISODE_COUNT] = {
    RunEpisode1BeforeBattleEvent, RunEpisode2BeforeBattleEvent, RunEpisode3BeforeBattleEvent};
AfterBattleHandler g_afterBattleHandlers[EPISODE_COUNT] = {
    RunEpisode1AfterBattleEvent, RunEpisode2AfterBattleEvent, RunEpisode3AfterBattleEvent};

namespace {

// The handler of episode `key`, or null for a key outside 1..3.
template <typename Handler>
Handler HandlerFor(Handler (&table)[EPISODE_COUNT], int32_t key) {
    // The range is tested before the table is read: key 3 gives table[2], keys 0 and 4 give null.
    return key >= 1 && key <= EPISODE_COUNT ? table[key - 1] : nullptr;
}

}  // namespace

// Compared unsigned: the logo's -1 and every other mode call nothing.
void DispatchTimerTick() {
    const auto mode = static_cast<uint32_t>(g_gameMode);
    if (mode < TICK_MODE_COUNT) g_tickFunctions[mode]();
}

void DispatchTurnStartEvent() {
    if (TurnStartHandler handler = HandlerFor(g_turnStartHandlers, g_episode)) handler();
}

void DispatchShopEvent(UnitRecord* unit) {
    if (ShopHandler handler = HandlerFor(g_shopHandlers, g_episode)) handler(unit);
}

int DispatchArrivalEvent(UnitRecord* unit, int oldX, int oldY) {
    ArrivalHandler handler = HandlerFor(g_arrivalHandlers, g_gameMode);
    // Without a handler the result is 0, so the caller carries on with its default action.
    return handler ? handler(unit, oldX, oldY) : 0;
}

void RunEnemyUnitAction(UnitRecord* unit) {
    if (EnemyUnitHandler handler = HandlerFor(g_enemyUnitHandlers, g_episode)) handler(unit);
}

int DispatchBeforeBattleEvent(UnitRecord* left, UnitRecord* right) {
    BeforeBattleHandler handler = HandlerFor(g_beforeBattleHandlers, g_gameMode);
    return handler ? handler(left, right) : 0;
}

void DispatchAfterBattleEvent(UnitRecord* left, UnitRecord* right) {
    if (AfterBattleHandler handler = HandlerFor(g_afterBattleHandlers, g_episode)) handler(left, right);
}

void TickEpisode1Clock() { ++g_tickCounter; }
void TickEpisode2Clock() { ++g_tickCounter; }

void OpenEpisode1Shop(UnitRecord* unit) { RunShopScreen(unit, g_shopStock[g_stageIndex]); }
void OpenEpisode2Shop(UnitRecord* unit) { RunShopScreen(unit, g_shopStock[g_stageIndex]); }

void RunEpisode1EnemyUnitAction(UnitRecord* unit) { RunEnemyAi(unit, AI_NO_GOAL, AI_NO_GOAL); }
void RunEpisode2EnemyUnitAction(UnitRecord* unit) { RunEnemyAi(unit, AI_NO_GOAL, AI_NO_GOAL); }
