// The unit status window, the terrain window and the party list.
#pragma once

// The terrain window for map cell (x, y); waits for a click. The caller
// restores the screen.
void ShowTerrainInfo(int x, int y);
// The turn menu's party list: the view jumps to the chosen unit.
void RunPartyListCommand();
