#include "campaign/enemy_phase.h"

#include "campaign/campaign.h"
#include "campaign/enemy_ai.h"
#include "campaign/lookups.h"
#include "campaign/map_draw.h"
#include "campaign/map_view.h"
#include "campaign/messages.h"
#include "campaign/movement.h"
#include "campaign/turn_loop.h"
#include "campaign/units.h"
#include "platform/mouse.h"
#include "platform/random.h"
#include "story/event_hooks.h"

// Only class 28 calls anything up: always class 9.
const int16_t g_summonClasses[SUMMON_ROW_COUNT][SUMMON_CHOICE_COUNT] = {
    {}, {}, {}, {}, {}, {}, {}, {}, {}, {},  // 9..18
    {}, {}, {}, {}, {}, {}, {}, {}, {},      // 19..27
    {9, 9, 9, 9, 9, 9},                      // 28
    {}, {}, {}, {}, {}, {}, {}, {}, {}, {},  // 29..38
    {}, {}, {}, {}, {},                      // 39..43
};

namespace {

constexpr int CURSOR_SLOT_ARROW = 0;
constexpr int CURSOR_SLOT_BLANK = 7;  // holds no cursor image: a blank pointer while enemies act
constexpr int NEAR_PARTY_DISTANCE = 20;
constexpr int ESCORT_MAX_ROWS = 5;
constexpr int ESCORT_LEAD = 10;
constexpr int ESCORT_FOLLOWER = 12;
constexpr int HERO = 1;
constexpr int MSG_ESCORT_ARRIVED = 0x38;

// The stop check after every action: a leader down or the stage won.
bool MustStopPhase() { return IsStageLost() || g_stageCleared != 0; }

// A class id the summoner may call up in this draw; 0 for none, and for a
// class without a row.
int DrawSummonClass(int summonerClass, int32_t value) {
    const int row = summonerClass - SUMMON_FIRST_CLASS;
    if (row < 0 || row >= SUMMON_ROW_COUNT) return 0;
    return g_summonClasses[row][value % SUMMON_CHOICE_COUNT];
}

// On the escort stage character 10 walks down the free cells below it, up
// to five, and characters 1 and 12 follow by as many rows.
UnitRecord* FindEscortMember(int charId) {
    UnitRecord* unit = FindUnitByCharId(charId);
    return unit && unit->slotId > 0 && unit->stats.hp > 0 ? unit : nullptr;
}

bool IsFreeBelow(const UnitRecord* unit, int rows) {
    const int y = unit->y + rows;
    return y < GetMapHeight() && GridCellAt(unit->x, y) == 0;
}

// A follower's own cells below are not known to be free: it goes down as far
// as they are, never onto another unit.
void MoveEscortDown(UnitRecord* unit, int rows) {
    int n = 0;
    while (n < rows && IsFreeBelow(unit, n + 1)) ++n;
    GridCellAt(unit->x, unit->y) = 0;
    unit->y = static_cast<int16_t>(unit->y + n);
    GridCellAt(unit->x, unit->y) = static_cast<uint8_t>(unit->slotId);
}

void RunStageEscort() {
    UnitRecord* hero = FindEscortMember(HERO);
    UnitRecord* follower = FindEscortMember(ESCORT_FOLLOWER);
    UnitRecord* lead = FindEscortMember(ESCORT_LEAD);
    if (!hero || !follower || !lead) return;
    int rows = 0;
    while (rows < ESCORT_MAX_ROWS && IsFreeBelow(lead, rows + 1)) ++rows;
    MoveEscortDown(lead, rows);
    if (lead->y == GetMapHeight() - 1) g_stageCleared = 1;
    MoveEscortDown(hero, rows);
    MoveEscortDown(follower, rows);
    if (g_stageCleared == 0) return;
    HideGameCursor();
    CenterViewOn(hero->x, hero->y);
    RedrawMap();
    ShowMessage(MSG_ESCORT_ARRIVED);
    ShowGameCursor();
}

// Party-side units end up in stage slots once all party slots are taken;
// only the enemy side acts here.
bool MayAct(const UnitRecord& unit) {
    return unit.slotId != 0 && unit.stats.hp != 0 && unit.stats.kind > 0 && unit.stats.kind != UNIT_KIND_IDLE &&
           unit.moved == 0;
}

}  // namespace

void RunEnemyPhase() {
    ShowGameCursor();
    for (int slot = PARTY_SLOT_COUNT; slot < UNIT_SLOT_COUNT; ++slot) {
        SetGameCursor(CURSOR_SLOT_BLANK);
        UnitRecord* unit = &g_unitTable[slot];
        if (!MayAct(*unit)) continue;
        RunEnemyUnitAction(unit);
        if (MustStopPhase()) break;
        // A unit that fell in its first action does not act again.
        if (unit->stats.kind == UNIT_KIND_TWICE && unit->slotId != 0 && unit->stats.hp > 0) {
            RunEnemyUnitAction(unit);
            if (MustStopPhase()) break;
        }
    }
    if (g_stageIndex == ESCORT_STAGE) RunStageEscort();
    HideGameCursor();
    SetGameCursor(CURSOR_SLOT_ARROW);
}

int CountLiveEnemies() {
    int count = 0;
    for (int slot = PARTY_SLOT_COUNT; slot < UNIT_SLOT_COUNT; ++slot) {
        const UnitRecord& unit = g_unitTable[slot];
        if (unit.slotId > 0 && unit.stats.kind != UNIT_KIND_DORMANT && unit.stats.kind != UNIT_KIND_INERT) ++count;
    }
    return count;
}

void RemoveEnemies() {
    for (int slot = PARTY_SLOT_COUNT; slot < UNIT_SLOT_COUNT; ++slot) {
        UnitRecord& unit = g_unitTable[slot];
        const int kind = unit.stats.kind;
        if (unit.slotId <= 0 || kind == UNIT_KIND_INERT || kind == UNIT_KIND_BOSS || kind == UNIT_KIND_BOSS_ENGAGED)
            continue;
        GridCellAt(unit.x, unit.y) = 0;
        unit.slotId = 0;
    }
}

UnitRecord* FindNearestPartyUnit(const UnitRecord* unit) {
    UnitRecord* nearest = nullptr;
    int best = NEAR_PARTY_DISTANCE;
    for (int slot = 0; slot < PARTY_SLOT_COUNT; ++slot) {
        UnitRecord* p = &g_unitTable[slot];
        if (p->slotId <= 0 || p->stats.hp <= 0) continue;
        const int d = GetManhattanDistance(p->x, p->y, unit->x, unit->y);
        if (d < best) {
            best = d;
            nearest = p;
        }
    }
    return nearest;
}

void SummonHelpers(UnitRecord* unit) {
    const int kind = unit->stats.kind;
    if ((kind == UNIT_KIND_BOSS_SUMMONER || kind == UNIT_KIND_SUMMONER_NEAR) && !FindNearestPartyUnit(unit)) return;
    bool viewShown = false;
    for (int dir = DIR_UP; dir <= DIR_LEFT; ++dir) {
        // The helper lives only for its one action: never in the table or the grid.
        UnitRecord helper = *unit;
        helper.slotId = 0;
        if ((Random() & 1) != 0) continue;
        helper.stats.classId = static_cast<int16_t>(DrawSummonClass(unit->stats.classId, Random()));
        if (helper.stats.classId == 0) continue;
        if (!StepInDirection(&helper.x, &helper.y, dir)) continue;
        int32_t costs[TERRAIN_TYPE_COUNT];
        GetClassMoveCosts(&helper, costs);
        const int terrain = GetTileTerrain(MapCellAt(helper.x, helper.y));
        if (costs[terrain] == MOVE_COST_IMPASSABLE || GridCellAt(helper.x, helper.y) != 0) continue;
        HideGameCursor();
        if (!viewShown) {
            CenterViewOn(unit->x, unit->y);
            RedrawMap();
            viewShown = true;
        }
        RunEnemyUnitAction(&helper);
        ShowGameCursor();
    }
}
