// The weapon and exchange screens.
#pragma once

#include <cstdint>

// 1 while the exchange screen lets the player pick the partner.
extern int32_t g_exchangePicking;
