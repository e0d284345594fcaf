// Placeholder until the episode 3 prologues are built.
#include "story/episode3_prologues.h"

#include "campaign/campaign.h"
#include "story/episode2_events.h"
#include "story/scene_steps.h"

// Placeholder until the episode 3 prologues are built: no scenes; the
// episode's first stage brings every member back onto the map, as its
// prologue does, and the party keeps its cells.
void RunEpisode3StagePrologue() {
    if (g_stageIndex == EPISODE3_FIRST_STAGE) AllBack();
    PlacePartyOnOwnCells();
}
