// The in-stage events of episode 3 (stages 29 to 39): the reinforcements,
// the two units that fill five grid cells, the teleporting and the
// regenerating boss, the escort phases of stage 34, the fortress of stage 37,
// the scene after stage 38 and the hand-over to the finale.
#pragma once

#include "campaign/units.h"

// Stage 30's reinforcements, for the cells (23, 0), (24, 0) and (25, 0).
extern const UnitStats g_stage30Reinforcements[3];
// Stage 39's: the fixed one for (8, 9) and (34, 12), and the three that
// Random chooses from for (17, 14) and (23, 14).
extern const UnitStats g_stage39Reinforcement;
extern const UnitStats g_stage39RandomReinforcements[3];
// Where stage 34's party stands when an escort phase begins.
extern const PartyPlacementEntry g_stage34EscortList[];

// Speaker labels of episode 3's events (code page 949).
inline constexpr char LABEL_MONSTER[] = "\xB8\xF3\xBD\xBA\xC5\xCD";           // 몬스터
inline constexpr char LABEL_SHOPKEEPER[] = "\xB0\xA1\xB0\xD4\xC1\xD6\xC0\xCE";  // 가게주인

void RunEpisode3TurnStartEvent();
void OpenEpisode3Shop(UnitRecord* unit);
// 1 when an event took the move over.
int RunEpisode3ArrivalEvent(UnitRecord* unit, int oldX, int oldY);
void RunEpisode3EnemyUnitAction(UnitRecord* unit);
// Never cancels a battle: 0.
int RunEpisode3BeforeBattleEvent(UnitRecord* left, UnitRecord* right);
void RunEpisode3AfterBattleEvent(UnitRecord* left, UnitRecord* right);
