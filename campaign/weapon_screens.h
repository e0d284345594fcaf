// The weapon and exchange screens: the weapons command (read, sell, equip
// or take off the unit's items) and the exchange command (swap items with
// a party unit within two cells). Neither ends the unit's turn.
#pragma once

#include <cstdint>

struct UnitRecord;

// Script blocks of the screens' windows (stage52.msg).
constexpr int MSG_EXCHANGE_SCREEN = 0x237;  // the unit and the partner
constexpr int MSG_WEAPON_SCREEN = 0x238;    // the unit
constexpr int MSG_WEAPON_PROMPT = 0x239;    // an empty text

constexpr int CLASS_CHANGE_LEVEL = 20;

// 1 while the exchange screen lets the player pick the partner (the map
// then draws the target markers in colour 9).
extern int32_t g_exchangePicking;

// The weapons command of the unit.
void RunWeaponScreen(UnitRecord* unit);
// The exchange command of the unit.
void RunExchangeCommand(UnitRecord* unit);

// The pieces of the screens.
//
// Whether the unit may equip or take off the item: any item but a
// class-change weapon, which needs an advanced class or level 20.
bool MayEquipItem(const UnitRecord* unit, int item);
// Equips the slot, or takes it off when it is the equipped one; a
// class-change weapon turns a base class of level 20 or more into its
// advanced class at level 1 (1 when the class changed). Clears `charging`.
int ToggleEquippedSlot(UnitRecord* unit, int slot);
// Sells the slot's item for half its price (gold at most 60000); the
// equipped slot leaves the unit bare-handed.
void SellUnitItem(UnitRecord* unit, int slot);
// Swaps the unit's slot with the partner's (either may be empty); an owner
// whose equipped slot took part is left unequipped.
void SwapExchangeSlots(UnitRecord* unit, int unitSlot, UnitRecord* partner, int partnerSlot);
// The exchange's selection after hotspot `clicked` (0..3 the unit's slots,
// 4..7 the partner's) with `selection` (-1 none); swaps when the two lie on
// different sides.
int ApplyExchangeClick(UnitRecord* unit, UnitRecord* partner, int selection, int clicked);
