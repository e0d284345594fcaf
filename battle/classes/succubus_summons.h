// The succubus' summoned spirits (codes 0x10 and 0x11 of class 9): she
// names the spirit of her weapon, which shows itself, flashes the palette,
// crosses the field and strikes the foe once.
#pragma once

#include <cstdint>

// The names of the spirits the weapons call.
extern const char* const g_spiritNames[2];

// One tick of the summon; 1 once it is over, and on every call after.
// A spirit without an animation (any but 0 and 1) ends it at once.
int SuccubusSummonSpirit(int16_t side, int16_t spirit);
// The spirit's line under the exchange header, without redrawing the window.
void SuccubusShowSummonMessage(int16_t spirit);
// One tick of spirit 0's or spirit 1's animation; 1 once it is over.
int SuccubusAnimateSpirit(int16_t side, int16_t spirit);
