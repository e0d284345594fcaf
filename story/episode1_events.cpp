// Placeholder until the episode 1 in-stage events are built.
#include "story/episode1_events.h"

// Placeholder until the episode 1 in-stage events are built: no event ever
// runs, so every move and battle keeps its default course.
void RunEpisode1TurnStartEvent() {}
int RunEpisode1ArrivalEvent(UnitRecord*, int, int) { return 0; }
int RunEpisode1BeforeBattleEvent(UnitRecord*, UnitRecord*) { return 0; }
void RunEpisode1AfterBattleEvent(UnitRecord*, UnitRecord*) {}
