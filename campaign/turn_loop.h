// The turn loop of a stage: the player phase with its upkeep, the map cursor,
// the unit menu and the right-click turn menu; the enemy phase; the checks for
// a cleared or lost stage. Also the system menu and the settings screen.
#pragma once

#include <cstddef>
#include <cstdint>

#include "campaign/units.h"

// Results of RunStageTurnLoop.
constexpr int STAGE_RESULT_QUIT = 0;  // left through the system menu (quit or load)
constexpr int STAGE_RESULT_CLEARED = 1;
constexpr int STAGE_RESULT_LOST = 2;

constexpr int TURN_MENU_COUNT = 6;
constexpr int SYSTEM_MENU_COUNT = 4;
constexpr int SETTING_ROW_COUNT = 4;
constexpr int SETTING_CHOICE_COUNT = 5;  // hotspot id = row * 5 + choice

// The four settings (the index of the chosen choice of their row).
extern int32_t g_optMoveScreen;        // 1: units walk with their sprites at zoom 1
extern int32_t g_optBattleScreen;      // 1: the animated battle scene
extern int32_t g_optBattleAnimSpeed;   // 0 fast, 3 normal
extern int32_t g_optSideMarkers;       // 1: side markers on the map cells

// One row of the settings screen; a null choice is no choice at that index.
struct SettingRow {
    const char* label;
    const char* choices[SETTING_CHOICE_COUNT];
    int32_t gap;  // text columns after each choice
    int32_t* variable;
};
extern const SettingRow g_settingRows[SETTING_ROW_COUNT];

// Null-terminated item lists of the two menus.
extern const char* const g_turnMenuNames[TURN_MENU_COUNT + 1];
extern const char* const g_systemMenuNames[SYSTEM_MENU_COUNT + 1];

// Plays the stage after its opening; resumed skips the first upkeep.
int RunStageTurnLoop(int resumed);
// The upkeep of one unit at a phase start: revival and healing terrain.
void UpdateUnitTurnStart(UnitRecord* unit);
// 1 when the campaign must be left (a game was loaded, or quitting was
// confirmed), else 0.
int RunSystemMenu();
void RunSettingsScreen();

// The slot of the unit on map cell (x, y), -1 for none. Only the slot bits
// count, so a stray highlight bit never names a unit.
int GetCellUnitSlot(int x, int y);
// The leaders' check: the hero down, or from stage 3 on the second leader.
int IsStageLost();
// The player phase banner "*턴<n>：<name>쪽의 행동".
void FormatPlayerBanner(char* out, size_t size);
// nextAction (and after a load resume) once the system menu left the stage.
void SetSystemMenuLeaveAction();
// A click on settings hotspot `id`: the row's old choice drawn plain, the new
// one stored and drawn as current.
void ChooseSetting(int id);
