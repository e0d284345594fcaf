// The unit command menu: what a clicked unit may do now, the move with its
// reach display, destination and walk (tentative until the post-move choice),
// the other commands and their consequences, and the companion choice of the
// escort stage.
#pragma once

#include <cstdint>

#include "campaign/units.h"

// Command ids; the index into g_unitCommandNames.
constexpr int CMD_MOVE = 0;
constexpr int CMD_WARP = 1;
constexpr int CMD_ATTACK = 2;
constexpr int CMD_GATHER_POWER = 3;
constexpr int CMD_BUY = 4;
constexpr int CMD_WEAPONS = 5;
constexpr int CMD_ITEMS = 6;
constexpr int CMD_EXCHANGE = 7;
constexpr int CMD_CLEAR = 8;
constexpr int CMD_GATHER_PARTY = 9;
constexpr int CMD_WAIT = 10;  // only in the list after a move
constexpr int UNIT_COMMAND_COUNT = 11;
constexpr int MENU_COMMAND_COUNT = 10;  // ids 0..9 can be in the main list

// Target search bits for the attack/heal command.
constexpr int TARGET_MODE_SUPPORT = 1;
constexpr int TARGET_MODE_ENEMIES = 2;

constexpr int COMPANION_STAGE = 34;
constexpr int COMPANIONS_TO_CHOOSE = 5;

extern const char* const g_unitCommandNames[UNIT_COMMAND_COUNT];

// Everything the offer of the main list depends on.
struct CommandOfferInput {
    int moved;
    int hp;
    int charging;
    int stageIndex;
    int charId;
    int classId;
    int terrain;           // terrain type of the unit's cell
    uint32_t weaponFlags;  // item flags of the equipped weapon
    int targetsFound;      // a target is in reach from the unit's cell
    int debugMode;
};

// The ids of the commands offered, in id order; returns their number.
int BuildCommandOffer(const CommandOfferInput& in, int32_t ids[MENU_COMMAND_COUNT]);
// The same for a unit where it stands, with the target search run when it
// matters.
int CollectUnitCommands(UnitRecord* unit, int32_t ids[MENU_COMMAND_COUNT]);
// Enemies in weapon reach, plus allies for the healers and the refresher.
int GetCommandTargetMode(const UnitRecord* unit);

// The menu for the unit in slot 0..61 of g_unitTable: the click on an
// occupied cell in the player phase.
void RunUnitCommandMenu(int slot);
// Shows the reach; for a party unit lets the player choose a cell and walks
// there. 1 when it walked to a new cell. For an enemy-side unit it returns 0
// and leaves the marks and the unit's highlight bits to the caller.
int RunMoveCommand(UnitRecord* unit);
// Developer command: moves the unit to any empty cell chosen on the map.
void WarpUnit(UnitRecord* unit);
