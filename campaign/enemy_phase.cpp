// Placeholder until the enemy phase is built.
#include "campaign/enemy_phase.h"

// Placeholder until the enemy phase is built: no enemy acts.
void RunEnemyPhase() {}
