// Placeholder until the episode 3 prologues are built.
#include "story/episode3_prologues.h"

#include "story/episode2_events.h"

// Placeholder until the episode 3 prologues are built: no scenes; the party
// keeps its cells.
void RunEpisode3StagePrologue() { PlacePartyOnOwnCells(); }
