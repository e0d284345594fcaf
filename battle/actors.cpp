// Placeholder until the battle actors are built: the table and the state the
// battle entries reset.
#include "battle/actors.h"

BattleActor g_battleActors[BATTLE_ACTOR_COUNT];
int16_t g_battleCameraTarget = 0;
int16_t g_battleDrawPage = 0;
int16_t g_nextActorSlot = 0;
int16_t g_battleShakeX = 0;
int16_t g_afterimageScheme = 0;
int16_t g_afterimageFull = 0;
