// The bag screen and the items command: the twelve entries of the shared
// bag, read, sold (one, five or ten at a time) or chosen for use; and using
// the chosen item on the unit, or a revive item on a downed ally nearby.
// Neither sets the unit's moved flag.
#pragma once

#include <cstdint>

#include "campaign/units.h"

// The list menu of a chosen entry: view, use, sell one, five, ten.
constexpr int BAG_MENU_VIEW = 0;
constexpr int BAG_MENU_USE = 1;
constexpr int BAG_MENU_SELL_ONE = 2;
constexpr int BAG_MENU_SELL_FIVE = 3;
constexpr int BAG_MENU_SELL_TEN = 4;
extern const char* const g_bagMenuItems[6];

// The full-screen bag list over "a:back1.gem"; returns the index 0..11 of
// the entry chosen for use, or -1 when the player left. The map view and its
// palette are back when it returns.
int RunBagScreen(const char* title, UnitRecord* unit);
// The items command of the unit.
void RunUseItemCommand(UnitRecord* unit);

// What a sale of n from bag entry `entry` would bring: 0 when the item
// cannot be sold (price 0), -1 when the entry holds fewer than n.
int32_t GetBagSaleValue(int entry, int n);
// Takes n out of the entry (emptied at 0) and adds the value to the gold,
// capped at 60000.
void SellFromBag(int entry, int n);
// Takes one out of the entry; an entry reaching 0 is emptied.
void TakeOneFromBag(int entry);
// Hit points a recovery item restores.
int GetRecoveryAmount(int item);
// Raises the stat of a special item (7..12) on the unit within its cap;
// returns the message line, or null for any other item.
const char* ApplySpecialItem(UnitRecord* unit, int item);
// Adds the amount to the unit's hit points; at or past the maximum they
// become the maximum. 1 when they reached the maximum.
int ApplyRecovery(UnitRecord* unit, int amount);
