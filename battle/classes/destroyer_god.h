// The final boss's module (class 42): its idle, actions, hit reaction and
// knock-out; RunDestroyerGodModule is its entry.
#pragma once

#include <cstdint>

// The body and its four parts, made on the first idle tick.
void DestroyerGodPlaceParts(int16_t side);
int DestroyerGodAttack0C(int16_t side);
int DestroyerGodReachOut(int16_t side);
int DestroyerGodShoot(int16_t side);
int DestroyerGodAttack0F(int16_t side);
void DestroyerGodReactToHit(int16_t side);
void DestroyerGodPlayKnockOut(int16_t side);
