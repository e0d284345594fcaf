/*
 * Builds and runs the menu for a clicked unit. RunUnitCommandMenu branches on the unit's kind:
 * party units get the command loop or the companion choice, others only a display. The loop turns
 * the unit's state into a list of ids, shows it and runs the chosen one, until a command reports
 * After::End or the player backs out. A move changes the position at once but sets moved only
 * after the follow-up choice, so it can still be undone. The unit's x and y and the slot number in
 * the grid must change together.
 */
#include "campaign/commands.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "battle/attack.h"
#include "campaign/bag_screen.h"
#include "campaign/campaign.h"
#include "campaign/chests.h"
#include "campaign/enemy_ai.h"
#include "campaign/items.h"
#include "campaign/lookups.h"
#include "campaign/map_cursor.h"
#include "campaign/map_draw.h"
#include "campaign/map_view.h"
#include "campaign/messages.h"
#include "campaign/movement.h"
#include "campaign/turn_loop.h"
#include "campaign/unit_screens.h"
#include "campaign/weapon_screens.h"
#include "platform/devtools.h"
#include "platform/files.h"
#include "platform/frame.h"
#include "platform/menus.h"
#include "platform/mouse.h"
#include "platform/sound.h"
#include "platform/text.h"
#include "story/event_hooks.h"

// The order must follow the CMD_ ids. The bytes are EUC-KR written as escapes, so the text does
// not depend on the encoding the source is saved in.
const char* const g_unitCommandNames[UNIT_COMMAND_COUNT] = {
    " \xC0\xCC  \xB5\xBF ",                        // 이  동
    " \xBF\xF6  \xC7\xC1 ",                        // 워  프
    "\xB0\xF8\xB0\xDD\xA3\xAF\xC8\xB8\xBA\xB9",    // 공격／회복
    " \xB8\xF0\xC0\xB8\xB1\xE2 ",                  // 모으기
    " \xBB\xE7  \xB1\xE2 ",                        // 사  기
    " \xB9\xAB  \xB1\xE2 ",                        // 무  기
    " \xB5\xB5  \xB1\xB8 ",                        // 도  구
    " \xB1\xB3  \xC8\xAF ",                        // 교  환
    " \xC5\xAC\xB8\xAE\xBE\xEE ",                  // 클리어
    " \xC1\xFD  \xC7\xD5 ",                        // 집  합
    " \xB4\xEB   \xB1\xE2 ",                       // 대   기
};

namespace {

constexpr int KIND_DORMANT = 16;  // invisible until woken
constexpr int KIND_INERT = 19;    // story actors

constexpr int SOUND_CLICK = 13;
constexpr int SOUND_APPEAR = 0x35;

constexpr int MSG_HERO_STAYS = 0x36;
constexpr int MSG_SECOND_LEADER_STAYS = 0x37;
constexpr int MSG_ASK_COMPANION = 0x38;
constexpr int MSG_COMPANIONS_CHOSEN = 0x39;
constexpr int MSG_LEFT_BEHIND = 0x40;  // + character id
constexpr int MSG_TAKEN_ALONG = 0x60;  // + character id
constexpr int MSG_ESCORT_LEAVES = 0x5A;

const char* const TEXT_YES_NO = "{ \xBF\xB9 }{ \xBE\xC6\xB4\xCF\xBF\xC0 }";  // { 예 }{ 아니오 }
// 집합　시킬까요？ { 예 } { 아니오 }
const char* const TEXT_ASK_GATHER =
    "\xC1\xFD\xC7\xD5\xA1\xA1\xBD\xC3\xC5\xB3\xB1\xEE\xBF\xE4\xA3\xBF { \xBF\xB9 } { \xBE\xC6\xB4\xCF\xBF\xC0 }";
// 은 / 는 힘을 모으고 있다.
const char* const TEXT_GATHERING_CLOSED = "/*\xC0\xBA \xC8\xFB\xC0\xBB \xB8\xF0\xC0\xB8\xB0\xED \xC0\xD6\xB4\xD9.";
const char* const TEXT_GATHERING_OPEN = "/*\xB4\xC2 \xC8\xFB\xC0\xBB \xB8\xF0\xC0\xB8\xB0\xED \xC0\xD6\xB4\xD9.";

// RunMoveStep reads the row number, not a command id: row 0 has to stay wait and row 1 attack in
// both lists.
const char* const g_waitOnlyList[] = {g_unitCommandNames[CMD_WAIT], nullptr};
const char* const g_waitOrAttackList[] = {g_unitCommandNames[CMD_WAIT], g_unitCommandNames[CMD_ATTACK], nullptr};

bool IsEscortedOnStage30(int stageIndex, int charId) {
    return stageIndex == 30 && (charId == 1 || charId == 10 || charId == 12);
}

// Decides from the snapshot alone, without touching globals, so the caller must have filled in
// every field the rules read.
bool IsOffered(const CommandOfferInput& in, int id) {
    const bool able = in.hp != 0;
    // A unit that has acted loses move, attack and gathering power, but keeps the commands that
    // test only `able` or nothing.
    const bool fresh = in.moved == 0 && able;
    switch (id) {
        case CMD_MOVE: return fresh;
        case CMD_WARP: return in.debugMode != 0;
        case CMD_ATTACK: return fresh && in.targetsFound != 0;
        case CMD_GATHER_POWER:
            return fresh && in.charging == 0 && IsAdvancedClass(in.classId) && (in.weaponFlags & ITEM_GATHER) != 0;
        // Index 37 is the last stage where buying is offered (37 + 1 < 39). A unit that has
        // already moved may still buy, which is why a move can reopen the menu on a shop.
        case CMD_BUY: return in.stageIndex + 1 < 39 && able && in.terrain == TERRAIN_SHOP;
        case CMD_WEAPONS: return true;
        case CMD_ITEMS: return able;
        case CMD_EXCHANGE: return able;
        case CMD_CLEAR: return in.debugMode != 0;
        // Open even to a unit that has acted, since GatherPartyToUnit skips the unit itself and
        // walks only the others.
        case CMD_GATHER_PARTY: return true;
        default: return false;
    }
}

// The escorted characters of stage 30 are walked by the enemy phase.
bool IsWithheldOnStage30(const CommandOfferInput& in, int id) {
    if (!IsEscortedOnStage30(in.stageIndex, in.charId)) return false;
    // Weapons, items and exchange stay available to these characters, as do the two debug
    // commands.
    return id == CMD_MOVE || id == CMD_ATTACK || id == CMD_GATHER_POWER || id == CMD_BUY || id == CMD_GATHER_PARTY;
}

int TerrainUnder(const UnitRecord* unit) { return GetTileTerrain(MapCellAt(unit->x, unit->y)); }

// Searches from the cell the unit occupies now, so after a tentative move it answers for the new
// cell.
bool HasTargetFrom(UnitRecord* unit) {
    return CollectTargetsInRange(unit->x, unit->y, unit, GetCommandTargetMode(unit)) > 0;
}

// Undoes a move that the post-move choice did not confirm.
void PutUnitBack(UnitRecord* unit, int oldX, int oldY) {
    // Once moved is set the move is final and the unit stays where it is.
    if (unit->moved != 0) return;
    // The present cell is cleared before the old one is written, because the slot number may stand
    // in the grid only once.
    GridCellAt(unit->x, unit->y) = 0;
    unit->x = static_cast<int16_t>(oldX);
    unit->y = static_cast<int16_t>(oldY);
    GridCellAt(oldX, oldY) = static_cast<uint8_t>(unit->slotId);
}

// The Korean topic particle depends on the name: 은 follows a final consonant, 는 a vowel.
void ShowGatheringPower(UnitRecord* unit) {
    const char* name = GetUnitName(&unit->stats);
    char text[160];
    std::snprintf(text, sizeof text, "/7%s%s", name,
                  EndsWithFinalConsonant(name) ? TEXT_GATHERING_CLOSED : TEXT_GATHERING_OPEN);
    ShowChoiceLine(-1, 9, text, 0);
}

// A negative slotId means off the map while keeping the number, so a second negation brings the
// unit back.
void TakeOffMap(UnitRecord* unit) {
    unit->slotId = static_cast<int16_t>(-unit->slotId);
    GridCellAt(unit->x, unit->y) = 0;
}

void NegateSlotOf(int charId) {
    UnitRecord* u = FindUnitByCharId(charId);
    if (u) u->slotId = static_cast<int16_t>(-u->slotId);
}

// The escort stage: the leaders stay, five others are taken along; when the
// fifth is chosen the rest say goodbye and the stage is won.
void RunCompanionChoice(UnitRecord* unit) {
    const int charId = unit->stats.charId;
    if (charId == 1) {
        ShowMessage(MSG_HERO_STAYS);
        return;
    }
    if (charId == 3) {
        ShowMessage(MSG_SECOND_LEADER_STAYS);
        return;
    }
    ShowMessage(MSG_ASK_COMPANION, {unit});
    intptr_t answer = ShowChoiceLine(50, 6, TEXT_YES_NO, 1);
    RedrawMap();
    if (answer != 0) return;
    ShowMessage(MSG_TAKEN_ALONG + charId);
    TakeOffMap(unit);
    PlaySoundEffect(SOUND_APPEAR);
    RedrawMap();
    g_stageFlags[2] = static_cast<int16_t>(g_stageFlags[2] + 1);
    // The count was raised just above, so the fifth acceptance gives 5 and falls through to the
    // farewell; the first four return here.
    if (g_stageFlags[2] < COMPANIONS_TO_CHOOSE) return;

    // The leaders are negated like the chosen, so the farewell loop skips them and the final flip
    // restores them.
    NegateSlotOf(1);
    NegateSlotOf(3);
    ShowFrameAndWait(60);
    ShowMessage(MSG_COMPANIONS_CHOSEN);
    ShowFrameAndWait(60);
    for (int slot = 0; slot < PARTY_SLOT_COUNT; ++slot) {
        UnitRecord* u = &g_unitTable[slot];
        if (u->slotId <= 0) continue;
        ShowMessage(MSG_LEFT_BEHIND + u->stats.charId);
        // Only the grid cell is emptied. slotId stays positive here, because the final flip must
        // turn it negative: a chosen unit goes 6, -6, 6, one left behind goes 7, -7.
        GridCellAt(u->x, u->y) = 0;
        PlaySoundEffect(SOUND_APPEAR);
        RedrawMap();
    }
    ShowFrameAndWait(120);
    ShowMessage(MSG_ESCORT_LEAVES);
    // The chosen and the leaders come back into the party; the others leave.
    for (int slot = 0; slot < PARTY_SLOT_COUNT; ++slot)
        g_unitTable[slot].slotId = static_cast<int16_t>(-g_unitTable[slot].slotId);
    g_stageCleared = 1;
}

// Tells RunPartyCommands whether to close the menu or to collect the commands again and show it
// once more.
enum class After { End, Reopen };

// An attack or heal, direct or after a move from (oldX, oldY).
After RunAttackStep(UnitRecord* unit, bool fromMove, int oldX, int oldY) {
    // Zero counts as no attack made: moved is not set here, and a unit that came by a tentative
    // move goes back to its starting cell.
    if (RunAttackCommand(unit) == 0) {
        if (fromMove) PutUnitBack(unit, oldX, oldY);
        RedrawMap();
        return After::End;
    }
    unit->moved = 1;
    CheckChestsAroundUnit(unit);
    if (!fromMove) return After::End;
    unit->charging = 0;
    // moved is 1 by now, so the reopened menu no longer offers move or attack, but it does offer
    // buying if the stage allows it and the unit has HP left.
    return TerrainUnder(unit) == TERRAIN_SHOP ? After::Reopen : After::End;
}

// The move and the choice after it; the move stays tentative until then.
After RunMoveStep(UnitRecord* unit) {
    // Saved before the walk, which overwrites x and y; PutUnitBack and the arrival event both need
    // the starting cell.
    const int oldX = unit->x;
    const int oldY = unit->y;
    if (RunMoveCommand(unit) == 0) return After::End;
    // A nonzero result means the event has dealt with the arrival, so no choice follows and the
    // unit is not put back. Chests are checked only if moved has been set.
    if (DispatchArrivalEvent(unit, oldX, oldY) != 0) {
        if (unit->moved != 0) CheckChestsAroundUnit(unit);
        unit->charging = 0;
        return After::End;
    }
    int mx = 0;
    int my = 0;
    GetMousePos(&mx, &my);
    const char* const* list = HasTargetFrom(unit) ? g_waitOrAttackList : g_waitOnlyList;
    int choice = ShowListMenu(mx / 8 + 2, my / 20, list, -1, 1);
    if (choice == 0) {
        CheckChestsAroundUnit(unit);
        unit->moved = 1;
        unit->charging = 0;
        RedrawMap();
        return TerrainUnder(unit) == TERRAIN_SHOP ? After::Reopen : After::End;
    }
    if (choice == 1) return RunAttackStep(unit, true, oldX, oldY);
    // Any other result is a cancel and undoes the walk.
    PutUnitBack(unit, oldX, oldY);
    RedrawMap();
    return After::End;
}

After RunChosenCommand(UnitRecord* unit, int id) {
    switch (id) {
        case CMD_MOVE: return RunMoveStep(unit);
        case CMD_WARP: WarpUnit(unit); break;
        case CMD_ATTACK: return RunAttackStep(unit, false, unit->x, unit->y);
        case CMD_GATHER_POWER:
            // Sets the charge and spends the turn. IsOffered then hides the command while charging
            // is set; a confirmed move clears it again.
            unit->charging = 1;
            ShowGatheringPower(unit);
            unit->moved = 1;
            RedrawMap();
            break;
        case CMD_BUY: DispatchShopEvent(unit); break;
        case CMD_WEAPONS: RunWeaponScreen(unit); break;
        case CMD_ITEMS: RunUseItemCommand(unit); break;
        case CMD_EXCHANGE: RunExchangeCommand(unit); break;
        case CMD_CLEAR: g_stageCleared = 1; break;
        case CMD_GATHER_PARTY:
            if (ShowChoiceLine(-1, -1, TEXT_ASK_GATHER, 1) == 0) GatherPartyToUnit(unit);
            break;
        default: break;
    }
    return After::End;
}

void RunPartyCommands(UnitRecord* unit) {
    for (;;) {
        int32_t ids[MENU_COMMAND_COUNT];
        int count = CollectUnitCommands(unit, ids);
        const char* labels[MENU_COMMAND_COUNT + 1];
        // Menu rows are packed, so row i stands for ids[i] and not for command i. The array has
        // one extra place for the null that ends the list.
        for (int i = 0; i < count; ++i) labels[i] = g_unitCommandNames[ids[i]];
        labels[count] = nullptr;
        ShowUnitStatus(unit);
        if (count == 0) {
            WaitClick();
            RestoreBackground();
            return;
        }
        int mx = 0;
        int my = 0;
        GetMousePos(&mx, &my);
        // The top row moves with the length so that the list ends at the same height: 5 entries
        // start at 13, 9 at 9.
        int choice = ShowListMenu(56, 18 - count, labels, 0, 1);
        RestoreBackground();
        SetMousePos(mx, my);
        if (choice < 0 || choice >= count) return;
        if (RunChosenCommand(unit, ids[choice]) == After::End) break;
    }
    RedrawMap();
}

void RunEnemyClick(UnitRecord* unit) {
    ShowUnitStatus(unit);
    if (WaitClick() == 1) {
        // For a unit of positive kind this only displays the reach and returns 0, leaving the
        // marks on the map. They stay visible while the cursor looks around and are removed below.
        RunMoveCommand(unit);
        int x = 0;
        int y = 0;
        RunMapCursor(&x, &y, MAP_CURSOR_LOOK);
        GridCellAt(unit->x, unit->y) &= static_cast<uint8_t>(~(GRID_ALLY_MARK | GRID_TARGET_MARK));
        ClearReachMarks(g_mapBuffer.cells);
    }
    RedrawMap();
}

void ReleaseReach() {
    std::free(g_reachPoints);
    // Cleared so that no later test of g_reachPoints finds a freed block.
    g_reachPoints = nullptr;
}

// The walk along a traced path; the unit is out of the grid meanwhile.
void WalkPath(UnitRecord* unit, const int32_t* path, int steps) {
    const int32_t savedMarkers = g_optSideMarkers;
    g_optSideMarkers = 0;
    RedrawMap();
    PlaySoundEffect(SOUND_CLICK);
    g_walkSheet = g_mapZoom == 1 && g_optMoveScreen == 1 ? LoadWalkSprites(unit->stats.classId) : nullptr;
    // Clears the whole cell, including the highlight bits RunMoveCommand set there; the slot
    // number is written back at the destination.
    GridCellAt(unit->x, unit->y) = 0;
    unit->stamina = 0;
    // The path is stored from the destination back to the start, so it is walked from its last
    // entry to its first.
    for (int i = steps - 1; i >= 0; --i) StepUnit(unit, path[i]);
    GridCellAt(unit->x, unit->y) = static_cast<uint8_t>(unit->slotId);
    std::free(g_walkSheet);
    g_walkSheet = nullptr;
    g_optSideMarkers = savedMarkers;
}

}  // namespace

// Gives 3 (enemies and allies) for the supporting units and 2 for the rest. Character 5 counts
// here although IsHealer in the enemy AI leaves it out.
int GetCommandTargetMode(const UnitRecord* unit) {
    const int charId = unit->stats.charId;
    bool support = charId == 2 || charId == 5 || charId == 11 || charId == 12 || unit->stats.classId == 24;
    return TARGET_MODE_ENEMIES | (support ? TARGET_MODE_SUPPORT : 0);
}

// Writes only the first `count` entries of ids. A unit with HP that has moved onto a shop at stage
// index 10, without debug mode, gets 4, 5, 6, 7, 9.
int BuildCommandOffer(const CommandOfferInput& in, int32_t ids[MENU_COMMAND_COUNT]) {
    int count = 0;
    for (int id = 0; id < MENU_COMMAND_COUNT; ++id)
        if (IsOffered(in, id) && !IsWithheldOnStage30(in, id)) ids[count++] = id;
    return count;
}

int CollectUnitCommands(UnitRecord* unit, int32_t ids[MENU_COMMAND_COUNT]) {
    // Zeroed first, so targetsFound stays 0 when the search is skipped.
    CommandOfferInput in{};
    in.moved = unit->moved;
    in.hp = unit->stats.hp;
    in.charging = unit->charging;
    in.stageIndex = g_stageIndex;
    in.charId = unit->stats.charId;
    in.classId = unit->stats.classId;
    in.terrain = TerrainUnder(unit);
    in.weaponFlags = GetItem(unit->stats.weapon).flags;
    in.debugMode = g_debugMode;
    // The search is only worth running when the attack could be offered.
    if (in.moved == 0 && in.hp != 0) in.targetsFound = HasTargetFrom(unit) ? 1 : 0;
    return BuildCommandOffer(in, ids);
}

void RunUnitCommandMenu(int slot) {
    if (slot < 0 || slot >= UNIT_SLOT_COUNT) return;
    UnitRecord* unit = &g_unitTable[slot];
    const int kind = unit->stats.kind;
    // Kinds of 0 and below belong to the party, positive ones to the enemy side or the story.
    if (kind <= 0) {
        if (g_stageIndex == COMPANION_STAGE && g_stageFlags[1] != 0)
            RunCompanionChoice(unit);
        else
            RunPartyCommands(unit);
        return;
    }
    if (kind == KIND_DORMANT) {
        // Dormant units are invisible: the cell reads as empty.
        ShowTerrainInfo(unit->x, unit->y);
        RestoreBackground();
        return;
    }
    if (kind == KIND_INERT) {
        ShowUnitStatus(unit);
        WaitClick();
        RedrawMap();
        return;
    }
    RunEnemyClick(unit);
}

// Marks every cell unreachable, lets the flood fill work out the reach, then runs the cursor and
// walks the traced path. The reach block and the map marks live only for this call, except that a
// unit of positive kind leaves the marks behind.
int RunMoveCommand(UnitRecord* unit) {
    MarkAllCellsUnreachable(g_mapBuffer.cells);
    int32_t costs[TERRAIN_TYPE_COUNT];
    GetClassMoveCosts(unit, costs);
    const int width = GetMapWidth();
    const int height = GetMapHeight();
    g_reachPoints = static_cast<uint8_t*>(AllocBlock(static_cast<size_t>(width * height)));
    if (!g_reachPoints) {
        ShowMemoryError();
        // The marks were set before the allocation, so they must be removed on this way out too.
        ClearReachMarks(g_mapBuffer.cells);
        return 0;
    }
    std::memset(g_reachPoints, 0, static_cast<size_t>(width * height));
    // The start cell is seeded by hand with the full points and unmarked before the fill spreads
    // from it.
    g_reachPoints[unit->y * width + unit->x] = MOVE_POINTS;
    MapCellAt(unit->x, unit->y) &= static_cast<uint8_t>(~MAP_UNREACHABLE_MARK);

    ShowGameCursor();
    FloodFillReach(unit, unit->x, unit->y, costs, MOVE_POINTS);
    HideGameCursor();
    SetGameCursor(0);

    GridCellAt(unit->x, unit->y) |= GRID_ALLY_MARK | GRID_TARGET_MARK;
    CenterViewOn(unit->x, unit->y);
    RedrawMap();
    if (unit->stats.kind > 0) {
        ReleaseReach();
        return 0;
    }

    int result = 0;
    int x = 0;
    int y = 0;
    if (RunMapCursor(&x, &y, MAP_CURSOR_MOVE) == 1) {
        int32_t path[MAX_PATH_STEPS];
        int steps = TracePath(unit, x, y, path);
        // A path without steps leaves the result 0, which the caller treats like a cancelled move.
        if (steps >= 1) {
            WalkPath(unit, path, steps);
            result = 1;
        }
    } else {
        PlaySoundEffect(SOUND_CLICK);
    }
    ReleaseReach();
    // x and y now name the cell where the unit ended up; if it walked, its old cell was already
    // emptied by WalkPath.
    GridCellAt(unit->x, unit->y) &= static_cast<uint8_t>(~(GRID_ALLY_MARK | GRID_TARGET_MARK));
    ClearReachMarks(g_mapBuffer.cells);
    RedrawMap();
    return result;
}

// Ignores move costs and leaves moved untouched, so the unit can still act afterwards; it runs
// neither the arrival event nor the chest check.
void WarpUnit(UnitRecord* unit) {
    int x = 0;
    int y = 0;
    if (RunMapCursor(&x, &y, MAP_CURSOR_MOVE) != 1) {
        PlaySoundEffect(SOUND_CLICK);
        return;
    }
    GridCellAt(unit->x, unit->y) = 0;
    unit->x = static_cast<int16_t>(x);
    unit->y = static_cast<int16_t>(y);
    GridCellAt(x, y) = static_cast<uint8_t>(unit->slotId);
    CenterViewOn(x, y);
    RedrawMap();
}
