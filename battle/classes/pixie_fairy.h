// The pixie, devil egg and fairy modules, and what every healing class
// shares with them: the heal resolution and the support messages.
#pragma once

#include <cstdint>

// One tick of the fairy's dropped spell (the actor in firstEffectActor):
// falling and bouncing, then rolling (+1 to *phase once it is on the ground
// within 8 columns of the foe); after the strike, flying up over the foe (A)
// or back off it (B), once more off the ground and out of the picture (+1).
void FairyStepBouncingSpell(int16_t side, int16_t* phase);
void FairyStepFallingSpellA(int16_t side, int16_t* phase);
void FairyStepFallingSpellB(int16_t side, int16_t* phase);

// The fliers' hover step: subPhase counts on and y bobs over the ground line.
void HoverStep(int16_t side);
// One tick of the flight toward the foe on the action sheet (frames 0, 1, 2
// in turn); true once within `distance`.
bool FlyApproach(int16_t side, int16_t distance);

// ApplyHealAndShowMessage's mode for a full heal (a revival).
constexpr int16_t HEAL_MODE_FULL = 99;

// The spell names of the cast message; only the first is used.
extern const char* const g_spellNames[1];

// One heal of the caster on `side` on the ally (side ^ 1): a half-revived
// ally gets one step of its revival (full hit points once its stamina comes
// back to 0), a downed one becomes half revived; then the heal message for
// an ally that stands, the waiting message for one that does not.
void ResolveHeal(int16_t side);
// Heals the ally by twice the caster's intelligence, all the way with
// HEAL_MODE_FULL, and shows the heal message; the first heal of the exchange
// also moves the HP bar and sets g_healShown.
void ApplyHealAndShowMessage(int16_t side, int16_t mode);
// The ally is half revived and waits; `mode` is not read.
void ShowWaitingMessage(int16_t side, int16_t mode);
// The caster's cast message with spell `spellIndex` (every caller passes 0).
void ShowDanceOrSpellMessage(int16_t side, int16_t spellIndex);
