// The enemy phase: every enemy that may act takes its turn.
#pragma once

void RunEnemyPhase();
