// Placeholder until the episode 3 in-stage events are built.
#include "story/episode3_events.h"

#include "campaign/campaign.h"
#include "campaign/enemy_ai.h"
#include "campaign/shop.h"
#include "campaign/units.h"
#include "story/finale.h"

// Placeholder until the episode 3 in-stage events are built: no event runs
// but the finale when the final boss falls on the last stage, the shop
// opens without its keeper's talk and enemies act by their kind alone.
void RunEpisode3TurnStartEvent() {}
void OpenEpisode3Shop(UnitRecord* unit) { RunShopScreen(unit, g_shopStock[g_stageIndex]); }
int RunEpisode3ArrivalEvent(UnitRecord*, int, int) { return 0; }
void RunEpisode3EnemyUnitAction(UnitRecord* unit) { RunEnemyAi(unit, AI_NO_GOAL, AI_NO_GOAL); }
int RunEpisode3BeforeBattleEvent(UnitRecord*, UnitRecord*) { return 0; }
void RunEpisode3AfterBattleEvent(UnitRecord* left, UnitRecord* right) {
    if (g_stageIndex == FINAL_STAGE && right->stats.charId == FINAL_BOSS_CHARACTER && right->stats.hp == 0)
        RunFinale(left, right);
}
