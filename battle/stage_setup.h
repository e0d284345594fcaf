// The battle stage: set-up before the first frame, the resources freed after
// the battle, the header and the HP bars.
#pragma once

#include <cstdint>

constexpr int BATTLE_BG_CELLS_SIZE = 4096;

// The background's cell map, allocated per animated battle.
extern uint8_t* g_battleBgCells;

void SetUpBattleStage(int16_t attackerSide);
void FreeBattleResources();
void AllocBattleBgCells();
