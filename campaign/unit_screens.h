// The unit status window, the terrain window and the party list.
#pragma once

struct UnitRecord;

// The terrain window for map cell (x, y); waits for a click. The caller
// restores the screen.
void ShowTerrainInfo(int x, int y);
// Draws the unit's status window; the caller waits and restores.
void ShowUnitStatus(UnitRecord* unit);
// The turn menu's party list: the view jumps to the chosen unit.
void RunPartyListCommand();
