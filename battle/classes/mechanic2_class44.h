// The second mechanic's (class 35) and class 44's actions and handlers;
// RunMechanic2Module and RunClass44Module are their entries.
#pragma once

#include <cstdint>

// The body and its four parts, made on the first idle tick.
void Mechanic2PoseParts(int16_t side);
int Mechanic2Ram(int16_t side);
int Mechanic2LaunchPart(int16_t side);
void Mechanic2ReactToHit(int16_t side);
void Mechanic2PlayKnockOut(int16_t side);

int Class44Strike(int16_t side);
int Class44CloneAttack(int16_t side);
void Class44PlayKnockOut(int16_t side);
