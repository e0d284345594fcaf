// Damage and criticals: the damage of one strike from the two combatants'
// statistics, the weapon, the distance, classes and kinds, the terrain, a
// critical hit and the counter-striker's stamina; the damage tally that the
// experience is based on; the hit sound.
#pragma once

#include <cstdint>

extern int16_t g_hitCritical;  // the current hit is a charged critical
extern int16_t g_hitDamage;    // damage of the current hit
extern int16_t g_damageTally;  // the damage that counts for the experience
// ComputeStrikeDamage calls so far: the account of an action's damaging
// blows that the module tests read.
extern int32_t g_strikeDamageCalls;

// A strike of combatant `side` lands on the other one: sets g_hitDamage and
// the tally.
void ComputeStrikeDamage(int16_t side);
// The damage from its physical and magic parts, 0 up to the struck
// combatant's hit points; may spend the gathered power, drain a stat of the
// struck one and lower the counter-striker's stamina; plays the hit sound.
int16_t ComputeDamage(int16_t phys, int16_t magic, int16_t side);
