// The weapon and exchange screens.
#pragma once

#include <cstdint>

struct UnitRecord;

// 1 while the exchange screen lets the player pick the partner.
extern int32_t g_exchangePicking;
// The weapons command and the exchange command of the unit.
void RunWeaponScreen(UnitRecord* unit);
void RunExchangeCommand(UnitRecord* unit);
