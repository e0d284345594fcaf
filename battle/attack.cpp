// Placeholder until the attack command and battle entry are built.
#include "battle/attack.h"

// Placeholder until the attack command and battle entry are built: nothing
// is ever in reach.
int32_t CollectTargetsInRange(int32_t, int32_t, UnitRecord*, int32_t) { return 0; }

// Placeholder until the attack command and battle entry are built: an attack
// that finds no target.
int RunAttackCommand(UnitRecord*) { return 0; }
