// The enemy decisions: whether an enemy wakes, stays or moves, where it goes,
// whom it attacks or heals, the walk and the battle with the enemy on the
// right. The gather command walks the party with the same planner.
#pragma once

#include <cstdint>

#include "campaign/units.h"

// The `kind` of an enemy-side unit names its behaviour.
constexpr int UNIT_KIND_BOSS = 1;             // stationary; always the full battle scene
constexpr int UNIT_KIND_BOSS_ENGAGED = 2;     // mobile; always the full battle scene
constexpr int UNIT_KIND_GUARD = 3;            // stationary
constexpr int UNIT_KIND_FLEE = 4;             // runs from the party units it sees
constexpr int UNIT_KIND_IDLE = 5;             // never acts
constexpr int UNIT_KIND_SUMMONER = 6;         // stationary; summons when nothing is in reach
constexpr int UNIT_KIND_MOBILE = 7;           // mobile with no goal
constexpr int UNIT_KIND_SENTRY = 8;           // stationary
constexpr int UNIT_KIND_CHASE_LEADER = 9;     // goal: party slot 0
constexpr int UNIT_KIND_TWICE = 14;           // acts twice per phase
constexpr int UNIT_KIND_BOSS_SUMMONER = 15;   // stationary; summons with the party near
constexpr int UNIT_KIND_DORMANT = 16;         // hidden until the party comes within 3
constexpr int UNIT_KIND_CHASE_NEAREST = 17;   // goal: the nearest party unit
constexpr int UNIT_KIND_SUMMONER_NEAR = 18;   // stationary; summons with the party near
constexpr int UNIT_KIND_INERT = 19;           // story actors: never act, never targets

constexpr int AI_NO_GOAL = -1;
constexpr int WEAPON_RANGE_COUNT = 3;         // item flag bits 0..2: ranges 1..3
constexpr int AI_CANDIDATE_COUNT = 20;
constexpr int AI_CANDIDATE_LIMIT = 19;        // kept entries; the next one is the working entry
constexpr int AI_NO_SCORE = 999;              // a range without an attack cell

// One interesting cell of the current plan.
struct AiCandidate {
    int32_t x;
    int32_t y;
    int32_t terrain;   // terrain type 0..10
    int32_t occupant;  // slot of the unit there, -1 empty
};

extern AiCandidate g_aiCandidates[AI_CANDIDATE_COUNT];
extern int32_t g_aiCandidateCount;  // 0 once the list is used up
extern int32_t g_aiDestX;           // where the unit walks; its own cell to stay
extern int32_t g_aiDestY;
extern int32_t g_rangeScore[WEAPON_RANGE_COUNT];
extern int32_t g_attackCellX[WEAPON_RANGE_COUNT];  // entry 0: the chosen cell
extern int32_t g_attackCellY[WEAPON_RANGE_COUNT];
// The reach block of the current plan (also g_reachPoints); freed after the action.
extern uint8_t* g_reachBufferOwner;
// Two single steps per ring cell: right-down, down-left, left-up, up-right.
extern const int32_t g_ringWalkDirs[8];

// Characters 2, 11 and 12 and class 24 look after their own side.
int IsHealer(const UnitRecord* unit);
// The party unit to attack from where the unit stands, or null. Equal
// terrain values are decided by a coin flip (one Random draw each).
UnitRecord* ChooseAttackInPlace(UnitRecord* unit);
// Reach of the unit (allocated into g_reachPoints and marked on the map), the
// destination toward the goal (goalX below 0: none) and the candidate list.
// The caller frees the block and clears the marks. When the block cannot be
// allocated g_reachPoints stays null, the destination is the unit's cell and
// the list is empty.
void PlanEnemyMove(UnitRecord* unit, int goalX, int goalY);
// 1 with the best reached cell from which the attacker strikes the target in
// entry 0 of g_attackCellX/Y; 0 when there is none. Needs the current plan.
int FindBestAttackCell(UnitRecord* attacker, UnitRecord* target);
// The battle's distance class for the acting enemy: distance - 1, one less
// for the long-range classes (but distance - 1 when that gives 0 and the
// target's weapon cannot strike adjacent cells).
int GetEnemyBattleDistanceClass(const UnitRecord* unit, const UnitRecord* target);
// One enemy action: wake, plan, walk, battle and the story hooks around it.
void RunEnemyAi(UnitRecord* unit, int goalX, int goalY);
// The party units that have not acted walk as close as they can to the unit.
void GatherPartyToUnit(UnitRecord* unit);
