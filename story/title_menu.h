// The title menu flow: the title screen, then a new game, a saved game or
// quitting.
#pragma once

// The menu's lines: new game, load, quit, and a null.
extern const char* const g_titleMenuNames[4];

// Leaves in g_gameMode 0 (timed out: the demo follows), 2..4 (the campaign,
// with g_campaignSession filled in) or 6 (quit). After a load g_stageIndex
// holds the loaded stage.
void RunTitleMenu();
