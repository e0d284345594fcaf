// The mechanic's (class 34) and the mad doctor's (class 43) actions and
// handlers; RunMechanicModule and RunMadDoctorModule are their entries.
#pragma once

#include <cstdint>

int MechanicStrike(int16_t side);
int MechanicShoot(int16_t side);
int MechanicShootWithTrail(int16_t side);
void MechanicPlayKnockOut(int16_t side);

int MadDoctorStrike(int16_t side);
int MadDoctorThrowFlasks(int16_t side);
// One tick of flask i (0..5) of the doctor's throw.
void MadDoctorStepFlask(int16_t side, int16_t i);
