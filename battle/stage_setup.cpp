// Placeholder until the battle stage set-up is built: the stage draws and
// loads nothing, but the once-per-battle random action is drawn here as the
// full set-up does, so the random sequence of a battle stays the same.
#include "battle/stage_setup.h"

#include <cstdlib>

#include "battle/action_choice.h"
#include "battle/actors.h"
#include "battle/attack.h"
#include "battle/battle_flow.h"
#include "battle/sprite_sheets.h"
#include "platform/files.h"

uint8_t* g_battleBgCells = nullptr;

// Placeholder until the battle stage set-up is built: the camera on the side
// that acts first and the action choice whose only lasting effect is the
// cached random action.
void SetUpBattleStage(int16_t) {
    g_battleMsgSave = nullptr;
    ClearSheetSlots();
    g_battleCameraTarget = g_attackerSlot == 0 ? 0 : 80;
    const int16_t savedSlot = g_attackerSlot;
    const int16_t savedCodes[2] = {g_battleActionCode[0], g_battleActionCode[1]};
    DecideBattleActions(g_attackerSlot);
    g_attackerSlot = savedSlot;
    g_battleActionCode[0] = savedCodes[0];
    g_battleActionCode[1] = savedCodes[1];
}

// Placeholder until the battle stage set-up is built: frees what a battle
// may hold.
void FreeBattleResources() {
    std::free(g_battleMsgSave);
    g_battleMsgSave = nullptr;
    FreeSheetSlots();
    std::free(g_battleBgTiles);
    g_battleBgTiles = nullptr;
    std::free(g_battleBgCells);
    g_battleBgCells = nullptr;
}

// Placeholder until the battle stage set-up is built.
void AllocBattleBgCells() {
    g_battleBgCells = static_cast<uint8_t*>(AllocBlock(BATTLE_BG_CELLS_SIZE));
    if (!g_battleBgCells) ShowMemoryError();
}
