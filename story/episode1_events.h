// The in-stage events of episode 1 (stages 0 to 14).
#pragma once

struct UnitRecord;

void RunEpisode1TurnStartEvent();
// 1 when an event took the move over.
int RunEpisode1ArrivalEvent(UnitRecord* unit, int oldX, int oldY);
// 1 when an event took the battle's place.
int RunEpisode1BeforeBattleEvent(UnitRecord* left, UnitRecord* right);
void RunEpisode1AfterBattleEvent(UnitRecord* left, UnitRecord* right);
