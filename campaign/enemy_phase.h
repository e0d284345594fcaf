// The enemy phase: every enemy that may act takes its turn. Also the small
// unit-table routines the AI and the story scripts share, and the summons.
#pragma once

#include <cstdint>

struct UnitRecord;

constexpr int SUMMON_FIRST_CLASS = 9;  // summoner classes 9..43 have a row
constexpr int SUMMON_ROW_COUNT = 35;
constexpr int SUMMON_CHOICE_COUNT = 6;
constexpr int ESCORT_STAGE = 30;

// Per summoner class (row = class - 9), the classes it may call up; 0 none.
extern const int16_t g_summonClasses[SUMMON_ROW_COUNT][SUMMON_CHOICE_COUNT];

void RunEnemyPhase();
// Enemy slots on the map that are neither dormant nor inert.
int CountLiveEnemies();
// Takes every enemy but the bosses (kinds 1, 2) and the inert off the map;
// the caller redraws.
void RemoveEnemies();
// The party unit on the map with hit points nearest to the unit, below 20
// cells; the lower slot on equal distance. Null when there is none.
UnitRecord* FindNearestPartyUnit(const UnitRecord* unit);
// Up to four temporary units on the free neighbour cells, each acting once.
void SummonHelpers(UnitRecord* unit);
