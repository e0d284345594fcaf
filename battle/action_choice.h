// The action choice: which of its animated actions each combatant's class
// performs in the attack and in the counter, by weapon, gathered power,
// distance and the opponent's side.
#pragma once

#include <cstdint>

constexpr int16_t ACTION_CODE_NONE = 99;        // an action that does nothing
constexpr int16_t ACTION_CODE_NO_COUNTER = -1;  // cannot act; in slot 1 no counter exchange

// [0] the attack, [1] the counter. On battle entry [0] holds the distance
// class, the seed the choice reads.
extern int16_t g_battleActionCode[2];
// The random action drawn once per battle and shared by both combatants.
extern int16_t g_cachedSpecialAction;

// The class of combatant `side` (0 left, 1 right) chooses the action of
// `slot` (0 attack, 1 counter), reading the seed there.
void ChooseBattleAction(int16_t side, int16_t slot);
// Both codes for a battle in which attackerSide acts first.
void DecideBattleActions(int16_t attackerSide);
