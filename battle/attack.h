// The attack/heal command and the doors into the battle scene: the search
// for units in reach, the player's command with its target pick and
// aftermath on the map, and the two battle entries that the command and the
// enemy decisions call.
#pragma once

#include <cstdint>

struct UnitRecord;
struct UnitStats;

// Mode bits of a target search.
constexpr int32_t TARGET_SUPPORT = 1;    // allies to heal or refresh
constexpr int32_t TARGET_ENEMIES = 2;
constexpr int32_t TARGET_KNOCKED_OUT = 4;  // allies at 0 hit points (revival items)

// 4 + 8 + 12 cells at distances 1 to 3: the list cannot overflow.
constexpr int TARGET_LIST_SIZE = 24;
constexpr int BATTLE_SIDES = 2;  // 0 the left combatant, 1 the right one

// Classes fought one cell further away.
constexpr int16_t CLASS_MECHANIC_2 = 35;
constexpr int16_t CLASS_MONSTER_FROG = 38;
constexpr int16_t CLASS_FINAL_BOSS = 42;

// Two single steps per ring cell: right-down, down-left, left-up, up-right.
extern const int32_t g_ringSteps[8];
extern UnitRecord* g_targetList[TARGET_LIST_SIZE];
// "유닛을 선택 해 주십시오"
extern const char* const g_selectUnitPrompt;

// Battle context the callers set before a battle: the acting party unit's
// charged flag (0 when an enemy acts), the attacked unit's stamina, and the
// party-side unit that receives any drop.
extern int32_t g_attackCharged;
extern int16_t* g_targetStamina;
extern UnitRecord* g_mapAttacker;

// Written by both entries for the whole battle.
extern int16_t g_terrainClass[BATTLE_SIDES];  // terrain type - 1 of each side's cell
extern int16_t g_attackerSlot;                // the side that acts first
extern int16_t g_distanceClass;               // map distance - 1; -1 next to a big target
extern UnitStats* g_combatant[BATTLE_SIDES];
extern int16_t g_battleAnimated;
extern int16_t g_battleBackground;            // background number 0..24

// The units that `unit` can act on from cell (x, y) by the mode bits, into
// g_targetList; returns their number.
int32_t CollectTargetsInRange(int32_t x, int32_t y, UnitRecord* unit, int32_t mode);
// The player's attack or heal with the acting unit; 0 when there was no
// target or the player cancelled, 1 when a battle ran or the story took the
// turn over.
int RunAttackCommand(UnitRecord* unit);
// A battle between left and right on their terrain pair (left's cell first,
// each 0 given as 1); attackerSlot 0 lets the left combatant act, 1 the
// right one. Hit points, experience and stats are written through the two
// pointers. Both return 0.
int RunSimpleBattle(const int32_t* terrainPair, int16_t attackerSlot, int16_t distanceClass, UnitStats* left,
                    UnitStats* right);
int RunAnimatedBattle(const int32_t* terrainPair, int16_t attackerSlot, int16_t distanceClass, UnitStats* left,
                      UnitStats* right);
void EnterBattleScene();

// The distance class of a player's attack: the map distance - 1, one less
// against a big target unless that would put an attacker without an
// adjacent weapon at 0.
int16_t GetAttackDistanceClass(int distance, int targetClass, uint32_t weaponFlags);
// The animated screen's background by the stage's map set, from the terrain
// class of the side that does not act first (c) and of the one that does.
int16_t SelectBattleBackground(int mapSet, int c, int firstClass);
