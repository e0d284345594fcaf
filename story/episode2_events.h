// The stage prologues and in-stage events of episode 2 (stages 15 to 28).
#pragma once

// Plays the opening scene of g_stageIndex and places the party at its start
// cells; the campaign then loads the stage's map and units around it.
void RunEpisode2StagePrologue();
