// The stage prologues of episode 1 (stages 0 to 14).
#pragma once

#include "campaign/units.h"

// Plays the opening scene of g_stageIndex and places the party at its start
// cells; the campaign then loads the stage's map and units around it.
void RunEpisode1StagePrologue();

constexpr int INTRO_TEXT_LINE_COUNT = 10;
// The opening text of the game, drawn on rows 5 to 14.
extern const char* const g_introTextLines[INTRO_TEXT_LINE_COUNT];

// Character 3 raises her staff (class 4, sheet 66): frames 0 to 3, then ten
// alternating 4 and 5.
void AnimateRaisedStaff(UnitRecord* unit);
