// Placeholder until the event hooks are built.
#include "story/event_hooks.h"

#include "campaign/campaign.h"

int32_t g_tickCounter = 0;
int32_t g_stageCleared = 0;
int16_t g_stageFlags[STAGE_FLAG_COUNT] = {};

// Placeholder until the event hooks are built: the episode clocks only count.
void DispatchTimerTick() {
    switch (static_cast<uint32_t>(g_gameMode)) {
        case 1:
        case 2:
        case 3: ++g_tickCounter; break;
        default: break;
    }
}

// Placeholder until the event hooks are built: no story event ever runs.
void DispatchTurnStartEvent() {}
void DispatchShopEvent(UnitRecord*) {}
int DispatchArrivalEvent(UnitRecord*, int, int) { return 0; }
void RunEnemyUnitAction(UnitRecord*) {}
int DispatchBeforeBattleEvent(UnitRecord*, UnitRecord*) { return 0; }
void DispatchAfterBattleEvent(UnitRecord*, UnitRecord*) {}
