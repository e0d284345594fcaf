/*
 * Carries out the attack command on the map, from the choice of a target to the state the fight
 * leaves behind. RunAttackCommand collects the units in reach, marks them in the grid, lets the
 * player pick one and turns the distance into a distance class. FightAndSettle then runs the
 * simple or the animated battle and books the result on both units. Both battle entries first go
 * through BeginBattle, which fills the globals the action choice and rendering work from; the
 * order begin, set up, run, free has to stay.
 */
#include "battle/attack.h"

#include <cstring>

#include "battle/action_choice.h"
#include "battle/actors.h"
#include "battle/battle_flow.h"
#include "battle/damage.h"
#include "battle/sprite_sheets.h"
#include "battle/stage_setup.h"
#include "campaign/campaign.h"
#include "campaign/items.h"
#include "campaign/map_cursor.h"
#include "campaign/map_draw.h"
#include "campaign/map_view.h"
#include "campaign/movement.h"
#include "campaign/turn_loop.h"
#include "campaign/units.h"
#include "platform/frame.h"
#include "platform/menus.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "platform/text.h"
#include "story/event_hooks.h"

// Taken in pairs, two steps lead from one ring cell to the next. At distance 1, starting above the
// centre, the four pairs reach the right, lower, left and upper cell in turn.
const int32_t g_ringSteps[8] = {DIR_RIGHT, DIR_DOWN, DIR_DOWN, DIR_LEFT, DIR_LEFT, DIR_UP, DIR_UP, DIR_RIGHT};
UnitRecord* g_targetList[TARGET_LIST_SIZE];
// 유닛을 선택 해 주십시오
const char* const g_selectUnitPrompt =
    "\xC0\xAF\xB4\xD6\xC0\xBB \xBC\xB1\xC5\xC3 \xC7\xD8 \xC1\xD6\xBD\xCA\xBD\xC3\xBF\xC0";

int32_t g_attackCharged = 0;
int16_t* g_targetStamina = nullptr;
UnitRecord* g_mapAttacker = nullptr;

int16_t g_terrainClass[BATTLE_SIDES] = {};
int16_t g_attackerSlot = 0;
int16_t g_distanceClass = 0;
UnitStats* g_combatant[BATTLE_SIDES] = {};
int16_t g_battleAnimated = 0;
int16_t g_battleBackground = 0;

namespace {

constexpr int SOUND_CANCEL = 0x0D;
constexpr int SOUND_PICK = 0x0E;
constexpr uint8_t COLOUR_PROMPT = 0x0F;
constexpr int MAX_TARGET_DISTANCE = 3;
constexpr int MAX_SUPPORT_DISTANCE = 2;
constexpr int16_t CLASS_POKOPOKO = 24;
constexpr int16_t CHAR_REFRESHER = 5;  // lets an ally that has acted act again
constexpr int KIND_DORMANT = 16;
constexpr int KIND_INERT = 19;
constexpr uint8_t GRID_MARKS = GRID_ALLY_MARK | GRID_TARGET_MARK;

bool IsHealer(const UnitStats& s) {
    return s.charId == 2 || s.charId == 11 || s.charId == 12 || s.classId == CLASS_POKOPOKO;
}

bool IsBigTarget(int classId) {
    return classId == CLASS_FINAL_BOSS || classId == CLASS_MONSTER_FROG || classId == CLASS_MECHANIC_2;
}

// Bosses always fight in the animated screen.
bool IsBossKind(int kind) { return kind == 1 || kind == 2 || kind == 15; }

// d must be at least 1: distance 1 tests bit 0 of the weapon flags, distance 3 tests bit 2. Only
// enemies depend on that reach; knocked-out and support targets are accepted up to distance 2
// whatever the weapon. Kinds above 0 are enemies, 0 and below the own side.
bool IsTarget(const UnitRecord* a, const UnitRecord* u, int d, int32_t mode) {
    const UnitStats& s = u->stats;
    if (s.kind == KIND_INERT) return false;
    const uint32_t reach = GetItem(a->stats.weapon).flags & (1u << (d - 1));
    if ((mode & TARGET_ENEMIES) && s.kind > 0 && s.hp > 0 && s.kind != KIND_DORMANT && reach) return true;
    if ((mode & TARGET_KNOCKED_OUT) && d <= MAX_SUPPORT_DISTANCE && s.kind <= 0 && s.hp == 0) return true;
    if ((mode & TARGET_SUPPORT) && s.kind <= 0 && d <= MAX_SUPPORT_DISTANCE) {
        if (IsHealer(a->stats) && s.hp < s.maxHp) return true;
        if (a->stats.charId == CHAR_REFRESHER && u->moved != 0) return true;
    }
    return false;
}

int32_t TerrainForBattle(int x, int y) {
    const int32_t terrain = GetTileTerrain(MapCellAt(x, y));
    // BeginBattle subtracts 1, so impassable ground ends up as terrain class 0.
    return terrain == TERRAIN_IMPASSABLE ? 1 : terrain;
}

void MarkTargets(const UnitRecord* unit, int count) {
    // The marks share the cell with the unit's slot number, so they are or-ed in and later masked
    // out; a plain assignment would drop the slot.
    GridCellAt(unit->x, unit->y) |= GRID_MARKS;
    for (int i = 0; i < count; ++i) {
        const UnitRecord* t = g_targetList[i];
        if (t->stats.kind > 0)
            GridCellAt(t->x, t->y) |= GRID_TARGET_MARK;
        else if (unit->stats.charId != CHAR_REFRESHER || t->moved != 0)
            GridCellAt(t->x, t->y) |= GRID_ALLY_MARK;
    }
}

// Relies on g_targetList still holding what MarkTargets saw; collecting again in between could
// leave marks behind in the grid.
void ClearMarks(const UnitRecord* unit, int count) {
    GridCellAt(unit->x, unit->y) &= static_cast<uint8_t>(~GRID_MARKS);
    for (int i = 0; i < count; ++i)
        GridCellAt(g_targetList[i]->x, g_targetList[i]->y) &= static_cast<uint8_t>(~GRID_MARKS);
}

// The prompt goes to the top when the unit stands in the lower half of the view.
void DrawSelectPrompt(const UnitRecord* unit) {
    // With 10 view rows, a unit in view row 6 puts the prompt at row 2, and one in view row 5 puts
    // it at row 16.
    const int row = unit->y - g_viewY > g_viewRows / 2 ? 2 : 16;
    const int width = static_cast<int>(std::strlen(g_selectUnitPrompt));
    for (int page = 0; page < 2; ++page) {
        DrawWindowFrame(6, row, width, 1);
        DrawGameText(6, row, g_selectUnitPrompt, COLOUR_PROMPT);
    }
}

// What both entries reset and store before a battle.
void BeginBattle(const int32_t* terrainPair, int16_t attackerSlot, int16_t distanceClass, UnitStats* left,
                 UnitStats* right) {
    for (int i = 0; i < BATTLE_SIDES; ++i) g_terrainClass[i] = static_cast<int16_t>(terrainPair[i] - 1);
    g_attackerSlot = attackerSlot;
    g_distanceClass = distanceClass;
    g_battleActionCode[0] = distanceClass;
    g_cachedSpecialAction = 0;
    g_combatant[0] = left;
    g_combatant[1] = right;
    g_damageTally = 0;
    g_nextActorSlot = 0;
    ClearSheetSlots();
    g_afterimageScheme = 0;
    // Only the pointers are dropped and nothing is freed, so code that allocates the background
    // must run after this.
    g_battleBgTiles = nullptr;
    g_battleBgCells = nullptr;
    // The map keeps a single page.
    g_battleDrawPage = 0;
}

// The battle on the map and what it leaves there.
void FightAndSettle(UnitRecord* unit, UnitRecord* target, int16_t distanceClass) {
    const int32_t pair[BATTLE_SIDES] = {TerrainForBattle(unit->x, unit->y), TerrainForBattle(target->x, target->y)};
    const bool animated = g_optBattleScreen != 0 || IsBossKind(target->stats.kind);
    // Taken before the fight, because charging is cleared on the unit further down.
    g_attackCharged = unit->charging;
    g_targetStamina = &target->stamina;
    g_mapAttacker = unit;
    if (!animated) {
        RunSimpleBattle(pair, 0, distanceClass, &unit->stats, &target->stats);
    } else {
        g_blinkColourPaused = 1;
        // The map graphics are given up for the animated screen and loaded again right after it;
        // the RedrawMap below depends on that reload.
        FreeMapGraphics();
        SetPalette16(&g_scenePalette);
        RunAnimatedBattle(pair, 0, distanceClass, &unit->stats, &target->stats);
        LoadMapGraphics(g_stageMapSet[g_stageIndex]);
    }

    const bool fallen = target->stats.hp == 0;
    // Only a defeated enemy is a kill: an ally left at 0 by a revival step is not.
    if (fallen && target->stats.kind > 0) ++unit->kills;
    unit->moved = 1;
    unit->charging = 0;
    // Acting on an ally gives that ally its turn back; against an enemy the flag is left alone.
    if (unit->stats.charId == CHAR_REFRESHER && target->stats.kind <= 0) target->moved = 0;
    const bool finalBoss = target->stats.classId == CLASS_FINAL_BOSS;
    if (!animated) {
        RedrawMap();
    } else {
        // The fallen final boss leaves the screen to the after-battle story.
        if (!(finalBoss && fallen)) {
            FadeToBlack(1);
            RedrawMap();
            FadeToPalette(&g_scenePalette, 1);
        }
        g_blinkColourPaused = 0;
    }
    if (!finalBoss && target->stats.kind > 0 && fallen) StepUnit(target, STEP_REMOVE);
}

}  // namespace

// x and y are separate from the unit, so reach can be tried from a cell it does not stand on;
// weapon and role still come from unit. Targets are listed nearest ring first, and each ring cell
// is visited once: 4, 8 and 12 cells at distances 1, 2 and 3.
int32_t CollectTargetsInRange(int32_t x, int32_t y, UnitRecord* unit, int32_t mode) {
    int32_t count = 0;
    for (int d = 1; d <= MAX_TARGET_DISTANCE; ++d) {
        int32_t cx = x;
        int32_t cy = y - d;
        for (int run = 0; run < 4; ++run) {
            for (int s = 0; s < d; ++s) {
                StepInDirection(&cx, &cy, g_ringSteps[2 * run]);
                StepInDirection(&cx, &cy, g_ringSteps[2 * run + 1]);
                // Checked after both steps, so the walk keeps its course outside the map and can
                // come back in.
                if (!IsInsideMap(cx, cy)) continue;
                const int slotBits = GridCellAt(cx, cy) & GRID_SLOT_MASK;
                if (slotBits == 0) continue;
                UnitRecord* u = &g_unitTable[slotBits - 1];
                if (IsTarget(unit, u, d, mode)) g_targetList[count++] = u;
            }
        }
    }
    return count;
}

// Distances 1, 2 and 3 give classes 0, 1 and 2. A big target counts as one step nearer: distance 3
// gives 1, and distance 2 gives 0, but only with a weapon that has the adjacent bit; without it
// the class stays 1.
int16_t GetAttackDistanceClass(int distance, int targetClass, uint32_t weaponFlags) {
    int dc = distance - 1;
    if (IsBigTarget(targetClass)) {
        dc = distance - 2;
        if (dc == 0 && !(weaponFlags & ITEM_RANGE_1)) dc = distance - 1;
    }
    return static_cast<int16_t>(dc);
}

// Returns 0 when no target is in reach or the player cancels, and 1 when the command was carried
// out, even if an event took the place of the battle.
int RunAttackCommand(UnitRecord* unit) {
    const UnitStats& s = unit->stats;
    int32_t mode = TARGET_ENEMIES;
    if (IsHealer(s) || s.charId == CHAR_REFRESHER) mode |= TARGET_SUPPORT;
    const int count = CollectTargetsInRange(unit->x, unit->y, unit, mode);
    if (count == 0) return 0;

    MarkTargets(unit, count);
    CenterViewOn(unit->x, unit->y);
    RedrawMap();
    DrawSelectPrompt(unit);
    int px = 0;
    int py = 0;
    const int picked = RunMapCursor(&px, &py, MAP_CURSOR_TARGET);
    ClearMarks(unit, count);
    if (picked == 0) {
        PlaySoundEffect(SOUND_CANCEL);
        RedrawMap();
        return 0;
    }

    const int distance = GetManhattanDistance(px, py, unit->x, unit->y);
    PlaySoundEffect(SOUND_PICK);
    // The cursor has to return an occupied cell: slots count from 1, and slot 0 would index the
    // table at -1.
    UnitRecord* target = &g_unitTable[(GridCellAt(px, py) & GRID_SLOT_MASK) - 1];
    const int16_t distanceClass =
        GetAttackDistanceClass(distance, target->stats.classId, GetItem(s.weapon).flags);
    RedrawMap();

    // A nonzero result replaces the battle, and with it the updates of kills, moved and charging
    // in FightAndSettle.
    if (DispatchBeforeBattleEvent(unit, target) != 0) {
        RedrawMap();
        return 1;
    }
    FightAndSettle(unit, target, distanceClass);
    DispatchAfterBattleEvent(unit, target);
    return 1;
}

// c is the ground class of the attacked side, already lowered by 1. firstClass is the attacker's
// and matters only in map set 5, where both must be 6 to give background 6. Classes not listed in
// sets 0 and 7 use their own number.
int16_t SelectBattleBackground(int mapSet, int c, int firstClass) {
    switch (mapSet) {
        case 0:
            switch (c) {
                case 1: return 0;
                case 2: return 1;
                case 3: return 11;
                case 4: return 2;
                case 5: return 3;
                case 7: return 6;
                case 8: return 8;
                default: return static_cast<int16_t>(c);
            }
        case 1: return 23;
        case 2: return c == 3 ? 9 : 8;
        case 3:
        case 8: return 2;
        case 4: return 4;
        case 5: return c == 6 && firstClass == 6 ? 6 : 16;
        case 6: return c == 3 || c == 8 ? 11 : 10;
        case 7:
            switch (c) {
                case 0:
                case 1:
                case 3: return 12;
                case 2: return 1;
                case 5: return 13;
                case 7: return 15;
                case 8: return 14;
                default: return static_cast<int16_t>(c);
            }
        case 9: return c == 0 ? 19 : c == 3 ? 22 : 18;
        case 10: return 21;
        default: return static_cast<int16_t>(c);
    }
}

int RunSimpleBattle(const int32_t* terrainPair, int16_t attackerSlot, int16_t distanceClass, UnitStats* left,
                    UnitStats* right) {
    BeginBattle(terrainPair, attackerSlot, distanceClass, left, right);
    // Nothing is drawn from the background in the simple screen.
    g_battleBackground = g_terrainClass[attackerSlot];
    g_battleAnimated = 0;
    SetUpBattleStage(attackerSlot);
    RunBattleScene();
    FreeBattleResources();
    return 0;
}

int RunAnimatedBattle(const int32_t* terrainPair, int16_t attackerSlot, int16_t distanceClass, UnitStats* left,
                      UnitStats* right) {
    BeginBattle(terrainPair, attackerSlot, distanceClass, left, right);
    g_battleShakeX = 0;
    g_healShown = 0;
    g_afterimageFull = 1;
    g_battleAnimated = 1;
    // The background shows the ground of the side that is attacked.
    g_battleBackground = SelectBattleBackground(g_stageMapSet[g_stageIndex], g_terrainClass[attackerSlot ^ 1],
                                                g_terrainClass[attackerSlot]);
    AllocBattleBgCells();
    SetUpBattleStage(attackerSlot);
    EnterBattleScene();
    FreeBattleResources();
    return 0;
}

void EnterBattleScene() { RunBattleScene(); }
