// The battle stage: set-up before the first frame, the resources freed after
// the battle, the header, the HP bars and the slide into the battle screen.
#pragma once

#include <cstdint>

constexpr int BATTLE_BG_CELLS_SIZE = 4096;

// HP bars: one pixel per hit point from these columns, at most 150 long.
constexpr int HP_BAR_LEFT_X = 24;
constexpr int HP_BAR_RIGHT_X = 456;
constexpr int HP_BAR_TOP = 324;         // upper band 324..337
constexpr int HP_BAR_LOWER_TOP = 338;   // lower band 338..340
constexpr int HP_BAR_BOTTOM = 340;
constexpr int HP_BAR_MAX = 150;
constexpr uint8_t HP_FILLED_UPPER = 6;
constexpr uint8_t HP_FILLED_LOWER = 5;
constexpr uint8_t HP_MISSING_UPPER = 10;
constexpr uint8_t HP_MISSING_LOWER = 4;

// The background's cell map, allocated per animated battle.
extern uint8_t* g_battleBgCells;
// The hit spark, on the effect sheet, hidden until a hit.
extern int16_t g_hitSparkActor;

void SetUpBattleStage(int16_t attackerSide);
void FreeBattleResources();
void AllocBattleBgCells();
// Both header windows (names, levels, terrain and its defence rate) and the
// HP bars.
void DrawBattleHeader();
void DrawCombatantHpBars();
// One bar after a hit, on both pages.
void AnimateHpBarChange(int16_t oldHp, int16_t newHp, int16_t side);
// From the map into the first battle frame.
void SlideInBattleScreen(int16_t arg);
// The background number after the set-up's own choices: the water of the
// map set for a target at sea, and the two big bosses' stages.
int16_t SelectStageBackground(int mapSet, int16_t chosen);
