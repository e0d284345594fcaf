// The attack/heal command and the doors into the battle scene.
#pragma once

#include <cstdint>

struct UnitRecord;

// The units that `unit` can act on from cell (x, y) by the mode bits (1
// support, 2 enemies, 4 knocked-out allies); returns their number.
int32_t CollectTargetsInRange(int32_t x, int32_t y, UnitRecord* unit, int32_t mode);
// The player's attack or heal with the acting unit; 0 when there was no
// target or the player cancelled, 1 when the unit acted.
int RunAttackCommand(UnitRecord* unit);
