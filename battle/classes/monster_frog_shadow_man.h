// The monster frog's (class 38) and the shadow-man's (class 19) actions and
// handlers; RunMonsterFrogModule and RunShadowManModule are their entries.
#pragma once

#include <cstdint>

int MonsterFrogAttack0C(int16_t side);
int MonsterFrogAttack0D(int16_t side);
int MonsterFrogAttack0E(int16_t side);
void MonsterFrogReactToHit(int16_t side);
void MonsterFrogPlayKnockOut(int16_t side);

// The body's idle frame and the shadow figure, made on the first call.
void ShadowManSetIdleFrame(int16_t side);
int ShadowManAttack(int16_t side);
void ShadowManReactToHit(int16_t side);
void ShadowManPlayKnockOut(int16_t side);
