// Placeholder until the enemy decisions are built.
#include "campaign/enemy_ai.h"

// Placeholder until the enemy decisions are built: nobody comes.
void GatherPartyToUnit(UnitRecord*) {}
