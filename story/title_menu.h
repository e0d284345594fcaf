// The title menu flow.
#pragma once

// Leaves in g_gameMode 0 (timed out: the demo follows), 2..4 (a campaign)
// or 6 (quit).
void RunTitleMenu();
