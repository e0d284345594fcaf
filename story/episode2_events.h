// The stage prologues and in-stage events of episode 2 (stages 15 to 28).
#pragma once

struct UnitRecord;

// Plays the opening scene of g_stageIndex and places the party at its start
// cells; the campaign then loads the stage's map and units around it.
void RunEpisode2StagePrologue();

void RunEpisode2TurnStartEvent();
// 1 when an event took the move over.
int RunEpisode2ArrivalEvent(UnitRecord* unit, int oldX, int oldY);
// 1 when an event took the battle's place.
int RunEpisode2BeforeBattleEvent(UnitRecord* left, UnitRecord* right);
void RunEpisode2AfterBattleEvent(UnitRecord* left, UnitRecord* right);
