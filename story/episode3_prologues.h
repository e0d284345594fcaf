// The stage prologues of episode 3 (stages 29 to 39).
#pragma once

// Plays the opening scene of g_stageIndex and places the party at its start
// cells; the campaign then loads the stage's map and units around it.
void RunEpisode3StagePrologue();
