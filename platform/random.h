// The game's one random number generator and the local clock readers.
#pragma once

#include <cstdint>

// Three-part Wichmann-Hill generator. It is never reseeded or saved, so a run
// replays the same numbers for the same sequence of draws.
struct RandomState {
    int32_t s1, s2, s3;
};
extern RandomState g_randomState;

// Steps the three states and returns their sum (3..90896); callers reduce it
// by remainder themselves.
int32_t Random();

void GetLocalDate(uint16_t* year, uint16_t* month, uint16_t* day);
void GetLocalHourMinute(uint16_t* hour, uint16_t* minute);
