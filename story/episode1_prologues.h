// The stage prologues of episode 1 (stages 0 to 14).
#pragma once

// Plays the opening scene of g_stageIndex and places the party at its start
// cells; the campaign then loads the stage's map and units around it.
void RunEpisode1StagePrologue();
