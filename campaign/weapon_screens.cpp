// Placeholder until the weapon and exchange screens are built.
#include "campaign/weapon_screens.h"

int32_t g_exchangePicking = 0;

// Placeholder until the weapon and exchange screens are built: the screens
// close at once.
void RunWeaponScreen(UnitRecord*) {}
void RunExchangeCommand(UnitRecord*) {}
