// The shop screen: up to four items of the stage's stock with their prices,
// each item's description and comparison, and buying one (bag items also
// five or ten) at a time while the shop music plays.
#pragma once

#include <cstddef>
#include <cstdint>

#include "campaign/campaign.h"
#include "campaign/units.h"

constexpr int SHOP_STOCK_SIZE = 4;
constexpr int SHOP_MUSIC = 15;

// Item ids per stage index; a row ends at its first 0 (all 0: an empty shop).
extern const int32_t g_shopStock[STAGE_COUNT][SHOP_STOCK_SIZE];

// The shop for the unit with the stock (up to four ids, 0 ends the list).
// Changes the gold, the bag and the unit's item slots, never `moved`.
void RunShopScreen(UnitRecord* unit, const int32_t* stock);

// Buys n of the item for the unit: refused when n x price is more than the
// gold; otherwise stores one at a time, paying for each stored, until one
// does not fit. Returns how many were stored; the messages go to row 9.
int BuyShopItem(UnitRecord* unit, int item, int n);
// The question asked for a clicked item: its name, price and the quantities
// on offer ("{ 산다 }", for bag items also five and ten).
void FormatShopQuestion(int item, char* out, size_t size);
