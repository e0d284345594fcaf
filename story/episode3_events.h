// The in-stage events of episode 3 (stages 29 to 39).
#pragma once

struct UnitRecord;

void RunEpisode3TurnStartEvent();
void OpenEpisode3Shop(UnitRecord* unit);
// 1 when an event took the move over.
int RunEpisode3ArrivalEvent(UnitRecord* unit, int oldX, int oldY);
void RunEpisode3EnemyUnitAction(UnitRecord* unit);
// Never cancels a battle: 0.
int RunEpisode3BeforeBattleEvent(UnitRecord* left, UnitRecord* right);
void RunEpisode3AfterBattleEvent(UnitRecord* left, UnitRecord* right);
