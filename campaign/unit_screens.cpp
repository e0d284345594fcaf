// Placeholder until the unit and party screens are built.
#include "campaign/unit_screens.h"

#include "platform/menus.h"

// Placeholder until the unit and party screens are built: no window, only
// the click wait.
void ShowTerrainInfo(int, int) { WaitClick(); }

// Placeholder until the unit and party screens are built: no window.
void ShowUnitStatus(UnitRecord*) {}

// Placeholder until the unit and party screens are built: no list.
void RunPartyListCommand() {}
