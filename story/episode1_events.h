// The in-stage events of episode 1 (stages 0 to 14): how each stage is won,
// its reinforcements, opening items, boss engagements and scenes.
#pragma once

#include "campaign/units.h"

// Stage 3's monsters that rise from the wall tiles.
extern const UnitStats g_waveMonsterStats;
// Stage 13's reinforcements, for the cells (20, 23), (21, 23) and (22, 23).
extern const UnitStats g_stage13Reinforcements[3];

void RunEpisode1TurnStartEvent();
// Opens the walls of the five columns from g_stageFlags[0] on and raises a
// monster on each opened cell.
void SpawnWaveFromWallColumns();
// 1 when an event took the move over.
int RunEpisode1ArrivalEvent(UnitRecord* unit, int oldX, int oldY);
// 1 when an event took the battle's place.
int RunEpisode1BeforeBattleEvent(UnitRecord* left, UnitRecord* right);
void RunEpisode1AfterBattleEvent(UnitRecord* left, UnitRecord* right);
