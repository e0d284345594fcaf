// The stage prologues of episode 3 (stages 29 to 39).
#pragma once

#include "campaign/units.h"

// Plays the opening scene of g_stageIndex and places the party at its start
// cells; the campaign then loads the stage's map and units around it.
void RunEpisode3StagePrologue();

// The scout's round of stage 31, one step per character: "u", "r", "d", "l"
// walk, "w" waits, "i" speaks, any other character poses the walker (frame
// code - '0') for a moment.
inline constexpr char STAGE31_WALK_SCRIPT[] = "rrrrrrrrw1:1:wddddw7474wrrrri14:7wwlllldd1";
// Plays a walk script with the walk sheet `sheet`; nothing for a null walker.
void RunWalkScript(UnitRecord* walker, const char* script, int sheet);
