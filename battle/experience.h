// Experience, level-ups and drops: the award after a battle, the animated
// experience bar, the growth of a level by class, the level-up status window,
// and the defeated unit's weapon or money.
#pragma once

#include <cstdint>

#include "campaign/units.h"

struct ScreenRectBlock;

// Modes of AwardExperience.
constexpr int16_t EXP_MODE_DAMAGE = 0;   // for the damage dealt
constexpr int16_t EXP_MODE_KILL = 1;     // for a kill; also rolls the drop
constexpr int16_t EXP_MODE_SUPPORT = 2;  // a fixed amount for a heal

constexpr int EXP_PER_LEVEL = 100;
constexpr int EXP_LIMIT = 11999;
constexpr int16_t BATTLE_LEVEL_LIMIT = 99;
constexpr int16_t EVENT_LEVEL_LIMIT = 60;
constexpr int16_t MAX_HP_LIMIT = 150;
constexpr int16_t STAT_LIMIT = 99;
constexpr int32_t PARTY_GOLD_LIMIT = 60000;
constexpr int EXP_GAIN_LIMIT = 300;
constexpr int EXP_LEVEL_DIFF_COUNT = 22;
constexpr int GROWTH_CLASS_COUNT = 45;
constexpr int GROWTH_STAT_COUNT = 6;  // max HP, attack, defence, intelligence, magic defence, agility
constexpr int16_t CLASS_ALWAYS_DROPS = 39;
constexpr int DROP_CHANCE = 25;

// Percentages by level difference, index = the other unit's level - (own
// exp / 100 + 1) + 11, clamped to 0..21.
extern const int16_t g_expLevelDiffPct[EXP_LEVEL_DIFF_COUNT];
// Per class the chances in percent of each stat growing at a level-up.
extern const uint16_t g_classGrowthPct[GROWTH_CLASS_COUNT][GROWTH_STAT_COUNT];
// The work copy of the combatant that levels up.
extern UnitStats g_levelUpCopy;
extern const char* const g_levelUpStatLabels[10];

// Combatant `side` earns by `mode` from the battle just fought.
void AwardExperience(int16_t side, int16_t mode);
// Fills the bar from `from` to `to` points, one growth step of the copy at
// each wrap; then waits for a click and puts the screen back.
void AnimateExperienceBar(int16_t side, int from, int to, uint8_t colour, ScreenRectBlock* savedRect);
// One level of growth of g_levelUpCopy by the side's class.
void ApplyLevelUpGrowthToCopy(int16_t side);
// One level of growth applied directly (levels stop at 60).
void ApplyLevelUpGrowth(UnitStats* stats);
// A story's level-up: the growth and 100 points of experience.
void ApplyEventLevelUp(UnitStats* stats);
void ShowLevelUpMessage(int16_t side);
void ShowLevelUpStatusWindow(const UnitStats* oldStats, const UnitStats* newStats);
// The defeated unit's weapon for g_mapAttacker, or a quarter of its price.
void AwardDropOrGold(int16_t side, int16_t weaponId);

// The experience gained from the battle by `earner` against `other`.
int ComputeExperienceGain(const UnitStats* earner, const UnitStats* other, int16_t mode);
