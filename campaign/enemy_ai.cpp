#include "campaign/enemy_ai.h"

#include <cstdlib>
#include <cstring>

#include "battle/attack.h"
#include "campaign/campaign.h"
#include "campaign/enemy_phase.h"
#include "campaign/items.h"
#include "campaign/map_draw.h"
#include "campaign/map_view.h"
#include "campaign/movement.h"
#include "campaign/turn_loop.h"
#include "platform/files.h"
#include "platform/frame.h"
#include "platform/mouse.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "story/event_hooks.h"

AiCandidate g_aiCandidates[AI_CANDIDATE_COUNT];
int32_t g_aiCandidateCount = 0;
int32_t g_aiDestX = 0;
int32_t g_aiDestY = 0;
int32_t g_rangeScore[WEAPON_RANGE_COUNT];
int32_t g_attackCellX[WEAPON_RANGE_COUNT];
int32_t g_attackCellY[WEAPON_RANGE_COUNT];
uint8_t* g_reachBufferOwner = nullptr;
const int32_t g_ringWalkDirs[8] = {DIR_RIGHT, DIR_DOWN, DIR_DOWN, DIR_LEFT, DIR_LEFT, DIR_UP, DIR_UP, DIR_RIGHT};

namespace {

constexpr int CURSOR_SLOT_ARROW = 0;
constexpr int CURSOR_SLOT_BLANK = 7;  // holds no cursor image
constexpr int PLAN_RADIUS = 20;       // the planner looks 20 cells each way
constexpr int WAKE_DISTANCE = 4;      // a dormant unit wakes below this
constexpr int LONG_RANGE_CLASS_A = 35;
constexpr int LONG_RANGE_CLASS_B = 38;
constexpr int FINAL_BOSS_CLASS = 42;
constexpr uint8_t GRID_MARKS = GRID_ALLY_MARK | GRID_TARGET_MARK;

// Classes that strike from one cell further away and count the distance one lower.
bool IsLongRangeClass(int classId) {
    return classId == LONG_RANGE_CLASS_A || classId == LONG_RANGE_CLASS_B || classId == FINAL_BOSS_CLASS;
}
bool HasRange(const UnitRecord* unit, int r) { return (GetItem(unit->stats.weapon).flags >> r & 1) != 0; }
bool IsWounded(const UnitRecord* unit) { return unit->stats.hp < unit->stats.maxHp * 5 / 10; }
bool IsRecoveryTerrain(int terrain) { return terrain == TERRAIN_SHOP || terrain == TERRAIN_HEAL; }
bool IsStationaryKind(int kind) {
    return kind == UNIT_KIND_BOSS || kind == UNIT_KIND_GUARD || kind == UNIT_KIND_SUMMONER ||
           kind == UNIT_KIND_SENTRY || kind == UNIT_KIND_BOSS_SUMMONER || kind == UNIT_KIND_SUMMONER_NEAR;
}
bool IsSummonerKind(int kind) {
    return kind == UNIT_KIND_SUMMONER || kind == UNIT_KIND_BOSS_SUMMONER || kind == UNIT_KIND_SUMMONER_NEAR;
}
bool IsBossKind(int kind) {
    return kind == UNIT_KIND_BOSS || kind == UNIT_KIND_BOSS_ENGAGED || kind == UNIT_KIND_BOSS_SUMMONER;
}
bool IsAt(const UnitRecord* unit, int x, int y) { return unit->x == x && unit->y == y; }

int TerrainAt(int x, int y) { return GetTileTerrain(MapCellAt(x, y)); }
bool IsMarkedUnreachable(int x, int y) { return (MapCellAt(x, y) & MAP_UNREACHABLE_MARK) != 0; }
int ReachAt(int x, int y) { return g_reachPoints[y * GetMapWidth() + x]; }

// The slot the grid names at (x, y), -1 for none.
int GridSlotAt(int x, int y) {
    const int slot = (GridCellAt(x, y) & GRID_SLOT_MASK) - 1;
    return slot < UNIT_SLOT_COUNT ? slot : -1;
}
// A living unit of a party slot on (x, y), or null.
UnitRecord* LivePartyUnitAt(int x, int y) {
    const int slot = GridSlotAt(x, y);
    if (slot < 0 || slot >= PARTY_SLOT_COUNT || g_unitTable[slot].stats.hp <= 0) return nullptr;
    return &g_unitTable[slot];
}

// The diamond ring at distance d around (cx, cy), from the cell below-right of
// the top corner round to the top corner; cells off the map are stepped over.
template <class Examine>
void WalkRing(int cx, int cy, int d, Examine examine) {
    int32_t x = cx;
    int32_t y = cy - d;
    for (int side = 0; side < 4; ++side) {
        for (int i = 0; i < d; ++i) {
            StepInDirection(&x, &y, g_ringWalkDirs[2 * side]);
            if (StepInDirection(&x, &y, g_ringWalkDirs[2 * side + 1])) examine(x, y);
        }
    }
}

// Character 4 only ever goes for character 1, character 9 for character 5.
int SoleQuarryOf(const UnitRecord* unit) {
    if (unit->stats.charId == 4) return 1;
    if (unit->stats.charId == 9) return 5;
    return 0;
}

// A range at which the target cannot strike back wins, the highest of them;
// else the best score (higher or lower by `higherWins`), the lowest range on
// equal scores. -1 when no range has a target.
int ChooseRange(UnitRecord* const targets[WEAPON_RANGE_COUNT], bool higherWins) {
    for (int r = WEAPON_RANGE_COUNT - 1; r >= 0; --r)
        if (targets[r] && !HasRange(targets[r], r)) return r;
    int chosen = -1;
    for (int r = 0; r < WEAPON_RANGE_COUNT; ++r) {
        if (!targets[r]) continue;
        if (chosen < 0 || (higherWins ? g_rangeScore[r] > g_rangeScore[chosen]
                                      : g_rangeScore[r] < g_rangeScore[chosen]))
            chosen = r;
    }
    return chosen;
}

bool IsCandidate(const UnitRecord* unit, const AiCandidate& cell, bool ownCell) {
    const UnitRecord* occupant = cell.occupant >= 0 ? &g_unitTable[cell.occupant] : nullptr;
    const int quarry = SoleQuarryOf(unit);
    if (quarry != 0 && !(occupant && occupant->stats.charId == quarry)) return false;
    if (IsRecoveryTerrain(cell.terrain) && (!occupant || ownCell)) return true;
    if (occupant && cell.occupant < PARTY_SLOT_COUNT && occupant->stats.hp > 0) return true;
    return IsHealer(unit) && occupant && occupant != unit && cell.occupant >= PARTY_SLOT_COUNT &&
           IsWounded(occupant);
}

void ReleaseReachBlock() {
    std::free(g_reachBufferOwner);
    g_reachBufferOwner = nullptr;
    g_reachPoints = nullptr;
}

bool HasMoveDestination(const UnitRecord* unit) { return !IsAt(unit, g_aiDestX, g_aiDestY); }

// Kind 4: the reached free cell farthest from any party unit among the
// candidates. Uses the list up when it found somewhere to go.
void PlanFlight(const UnitRecord* unit) {
    int best = 0;
    for (int y = unit->y - PLAN_RADIUS; y < unit->y + PLAN_RADIUS; ++y) {
        for (int x = unit->x - PLAN_RADIUS; x < unit->x + PLAN_RADIUS; ++x) {
            if (!IsInsideMap(x, y) || IsMarkedUnreachable(x, y) || GridCellAt(x, y) != 0) continue;
            for (int i = 0; i < g_aiCandidateCount; ++i) {
                const AiCandidate& c = g_aiCandidates[i];
                if (c.occupant < 0 || c.occupant >= PARTY_SLOT_COUNT) continue;
                const int e = GetManhattanDistance(x, y, c.x, c.y);
                if (e > best) {
                    best = e;
                    g_aiDestX = x;
                    g_aiDestY = y;
                }
            }
        }
    }
    if (best > 0) g_aiCandidateCount = 0;
}

// A wounded unit makes for the first free recovery cell of the list.
void PlanRetreat(const UnitRecord* unit) {
    for (int i = 0; i < g_aiCandidateCount; ++i) {
        const AiCandidate& c = g_aiCandidates[i];
        if (!IsRecoveryTerrain(c.terrain)) continue;
        if (c.occupant >= 0 && !IsAt(unit, c.x, c.y)) continue;
        g_aiDestX = c.x;
        g_aiDestY = c.y;
        g_aiCandidateCount = 0;
        return;
    }
}

// A healer tries the first wounded unit of a stage slot in the list, only that one.
UnitRecord* PlanHeal(UnitRecord* unit) {
    for (int i = 0; i < g_aiCandidateCount; ++i) {
        const AiCandidate& c = g_aiCandidates[i];
        if (c.occupant < PARTY_SLOT_COUNT) continue;
        UnitRecord* ally = &g_unitTable[c.occupant];
        if (ally == unit || !IsWounded(ally)) continue;
        if (!FindBestAttackCell(unit, ally)) return nullptr;
        g_aiDestX = g_attackCellX[0];
        g_aiDestY = g_attackCellY[0];
        g_aiCandidateCount = 0;
        return ally;
    }
    return nullptr;
}

// The nearest party candidate that can be struck from some reached cell; on
// equal distance the one on the terrain that lets more damage through.
UnitRecord* PlanAttack(UnitRecord* unit) {
    UnitRecord* best = nullptr;
    int bestDist = 0;
    int bestPct = 0;
    for (int i = 0; i < g_aiCandidateCount; ++i) {
        const AiCandidate& c = g_aiCandidates[i];
        if (c.occupant < 0 || c.occupant >= PARTY_SLOT_COUNT) continue;
        UnitRecord* foe = &g_unitTable[c.occupant];
        if (foe->stats.hp <= 0 || !FindBestAttackCell(unit, foe)) continue;
        const int d = GetManhattanDistance(unit->x, unit->y, c.x, c.y);
        const int pct = g_terrainDamagePct[c.terrain];
        if (!best || d < bestDist || (d == bestDist && pct > bestPct)) {
            best = foe;
            bestDist = d;
            bestPct = pct;
        }
    }
    if (!best) return nullptr;
    FindBestAttackCell(unit, best);
    g_aiDestX = g_attackCellX[0];
    g_aiDestY = g_attackCellY[0];
    return best;
}

// Centres on the destination, then leans the view toward where the walker
// stands now so that the walk stays in sight.
void CenterViewForWalk(const UnitRecord* walker, int destX, int destY) {
    CenterViewOn(destX, destY);
    const int quarterCols = g_viewCols / 4;
    const int quarterRows = g_viewRows / 4;
    if (walker->x < g_viewX) {
        for (int i = 0; i < quarterCols && g_viewX > 0; ++i) --g_viewX;
    } else if (walker->x >= g_viewX + g_viewCols) {
        for (int i = 0; i < quarterCols && g_viewX + g_viewCols < GetMapWidth(); ++i) ++g_viewX;
    }
    if (walker->y < g_viewY) {
        for (int i = 0; i < quarterRows && g_viewY > 0; ++i) --g_viewY;
    } else if (walker->y >= g_viewY + g_viewRows) {
        for (int i = 0; i < quarterRows && g_viewY + g_viewRows < GetMapHeight(); ++i) ++g_viewY;
    }
}

// Walks the unit to the destination of the plan; the unit is out of the grid
// while it walks. True when it took a step.
bool WalkToDestination(UnitRecord* unit) {
    CenterViewForWalk(unit, g_aiDestX, g_aiDestY);
    g_optSideMarkers = 0;
    HideGameCursor();
    RedrawMap();
    int32_t path[MAX_PATH_STEPS];
    const int steps = TracePath(unit, g_aiDestX, g_aiDestY, path);
    if (steps <= 0) return false;
    HideGameCursor();
    g_walkSheet = g_mapZoom == 1 && g_optMoveScreen != 0 ? LoadWalkSprites(unit->stats.classId) : nullptr;
    GridCellAt(unit->x, unit->y) = 0;
    unit->stamina = 0;
    for (int i = steps - 1; i >= 0; --i) StepUnit(unit, path[i]);
    GridCellAt(unit->x, unit->y) = static_cast<uint8_t>(unit->slotId);
    std::free(g_walkSheet);
    g_walkSheet = nullptr;
    ShowGameCursor();
    return true;
}

// A dormant unit wakes (as kind 7, for good) when a party unit comes within 3.
bool WakeDormantUnit(UnitRecord* unit) {
    bool near = false;
    for (int slot = 0; slot < PARTY_SLOT_COUNT && !near; ++slot) {
        const UnitRecord& p = g_unitTable[slot];
        near = p.slotId > 0 && p.stats.hp != 0 && GetManhattanDistance(p.x, p.y, unit->x, unit->y) < WAKE_DISTANCE;
    }
    if (!near) return false;
    unit->stats.kind = UNIT_KIND_MOBILE;
    GridCellAt(unit->x, unit->y) = static_cast<uint8_t>(unit->slotId);
    CenterViewOn(unit->x, unit->y);
    HideGameCursor();
    RedrawMap();
    return true;
}

// A mobile unit: plan toward its goal, flee, retreat, heal or attack, walk,
// then look for a target from where it stands. Returns the target or null.
UnitRecord* PlanAndWalk(UnitRecord* unit, int goalX, int goalY) {
    const int kind = unit->stats.kind;
    if (kind == UNIT_KIND_CHASE_NEAREST) {
        if (const UnitRecord* nearest = FindNearestPartyUnit(unit)) {
            goalX = nearest->x;
            goalY = nearest->y;
        }
    } else if (kind == UNIT_KIND_CHASE_LEADER) {
        goalX = g_unitTable[0].x;
        goalY = g_unitTable[0].y;
    }
    PlanEnemyMove(unit, goalX, goalY);
    UnitRecord* target = nullptr;
    // Without a reach block the unit stays and may still strike in place.
    if (g_reachPoints) {
        if (kind == UNIT_KIND_FLEE && g_aiCandidateCount > 0) PlanFlight(unit);
        if (IsWounded(unit)) PlanRetreat(unit);
        if (IsHealer(unit) && g_aiCandidateCount > 0) target = PlanHeal(unit);
        if (g_aiCandidateCount > 0 && !target) target = PlanAttack(unit);
        if (HasMoveDestination(unit)) WalkToDestination(unit);
    }
    if (!target) target = ChooseAttackInPlace(unit);
    return target;
}

int32_t TerrainForBattle(const UnitRecord* unit) {
    const int terrain = TerrainAt(unit->x, unit->y);
    return terrain == TERRAIN_IMPASSABLE ? 1 : terrain;
}

// The battle with the attacked unit on the left and the acting enemy on the
// right. Returns whether the full scene ran.
bool FightBattle(UnitRecord* unit, UnitRecord* target, int16_t distanceClass) {
    GridCellAt(unit->x, unit->y) |= GRID_MARKS;
    GridCellAt(target->x, target->y) |= target->stats.kind <= 0 ? GRID_TARGET_MARK : GRID_ALLY_MARK;
    RedrawMap();
    const int32_t terrainPair[2] = {TerrainForBattle(target), TerrainForBattle(unit)};
    const bool full = g_optBattleScreen != 0 || IsBossKind(unit->stats.kind);
    g_attackCharged = 0;
    g_targetStamina = &target->stamina;
    g_mapAttacker = target;  // the party unit receives any drop
    if (!full) {
        const int32_t savedVoice = g_voiceOption;
        g_voiceOption = 0;
        RunSimpleBattle(terrainPair, 1, distanceClass, &target->stats, &unit->stats);
        g_voiceOption = savedVoice;
    } else {
        g_blinkColourPaused = 1;
        FreeMapGraphics();
        SetPalette16(&g_scenePalette);
        RunAnimatedBattle(terrainPair, 1, distanceClass, &target->stats, &unit->stats);
        LoadMapGraphics(g_stageMapSet[g_stageIndex]);
    }
    if (unit->stats.hp == 0) ++target->kills;
    if (target->stats.hp == 0) target->charging = 0;
    GridCellAt(unit->x, unit->y) &= static_cast<uint8_t>(~GRID_MARKS);
    GridCellAt(target->x, target->y) &= static_cast<uint8_t>(~GRID_MARKS);
    return full;
}

void RunBattleAndAftermath(UnitRecord* unit, UnitRecord* target) {
    const int16_t distanceClass = static_cast<int16_t>(GetEnemyBattleDistanceClass(unit, target));
    HideGameCursor();
    CenterViewOn(unit->x, unit->y);
    RedrawMap();
    // The story may take the battle over; the after-battle hook still runs.
    const bool full = DispatchBeforeBattleEvent(target, unit) == 0 && FightBattle(unit, target, distanceClass);
    const bool fallenBoss = unit->stats.classId == FINAL_BOSS_CLASS && unit->stats.hp == 0;
    if (full) {
        FadeToBlack(1);
        // The final boss's fall leaves the screen black for the story.
        if (!fallenBoss) {
            RedrawMap();
            FadeToPalette(&g_scenePalette, 1);
            g_blinkColourPaused = 0;
        }
    } else {
        RedrawMap();
    }
    if (unit->stats.classId != FINAL_BOSS_CLASS && unit->stats.hp == 0) StepUnit(unit, STEP_REMOVE);
    DispatchAfterBattleEvent(target, unit);
    ShowGameCursor();
}

}  // namespace

int IsHealer(const UnitRecord* unit) {
    const int charId = unit->stats.charId;
    return charId == 2 || charId == 11 || charId == 12 || unit->stats.classId == 24 ? 1 : 0;
}

int GetEnemyBattleDistanceClass(const UnitRecord* unit, const UnitRecord* target) {
    const int distance = GetManhattanDistance(target->x, target->y, unit->x, unit->y);
    if (!IsLongRangeClass(unit->stats.classId)) return distance - 1;
    // Two cells away counts as adjacent, unless the target cannot strike adjacent cells.
    if (distance - 2 == 0 && !HasRange(target, 0)) return distance - 1;
    return distance - 2;
}

UnitRecord* ChooseAttackInPlace(UnitRecord* unit) {
    UnitRecord* targets[WEAPON_RANGE_COUNT] = {};
    const int quarry = SoleQuarryOf(unit);
    const int reachExtra = IsLongRangeClass(unit->stats.classId) ? 1 : 0;
    for (int r = 0; r < WEAPON_RANGE_COUNT; ++r) {
        g_rangeScore[r] = 0;
        if (!HasRange(unit, r)) continue;
        WalkRing(unit->x, unit->y, r + 1 + reachExtra, [&](int x, int y) {
            UnitRecord* foe = LivePartyUnitAt(x, y);
            if (!foe) return;
            const int pct = g_terrainDamagePct[TerrainAt(x, y)];
            bool take;
            if (quarry != 0) {
                take = foe->stats.charId == quarry;
            } else {
                // Equal terrain: a coin flip lets the later one replace the earlier.
                take = pct > g_rangeScore[r] || (pct == g_rangeScore[r] && (Random() & 1) != 0);
            }
            if (take) {
                targets[r] = foe;
                g_rangeScore[r] = pct;
            }
        });
    }
    const int r = ChooseRange(targets, true);
    return r >= 0 ? targets[r] : nullptr;
}

void PlanEnemyMove(UnitRecord* unit, int goalX, int goalY) {
    const bool hasGoal = goalX >= 0;
    int bestDist = hasGoal ? GetManhattanDistance(unit->x, unit->y, goalX, goalY) : 0;
    int bestCost = MOVE_COST_IMPASSABLE;
    int bestDiag = 99;
    int bestLeft = 0;

    MarkAllCellsUnreachable(g_mapBuffer.cells);
    int32_t costs[TERRAIN_TYPE_COUNT];
    GetClassMoveCosts(unit, costs);
    const int width = GetMapWidth();
    const size_t size = static_cast<size_t>(width) * GetMapHeight();
    g_aiDestX = unit->x;
    g_aiDestY = unit->y;
    g_aiCandidateCount = 0;
    g_reachPoints = static_cast<uint8_t*>(AllocBlock(size));
    g_reachBufferOwner = g_reachPoints;
    if (!g_reachPoints) {
        ShowMemoryError();
        return;
    }
    std::memset(g_reachPoints, 0, size);
    g_reachPoints[unit->y * width + unit->x] = MOVE_POINTS;
    MapCellAt(unit->x, unit->y) &= static_cast<uint8_t>(~MAP_UNREACHABLE_MARK);
    FloodFillReach(unit, unit->x, unit->y, costs, MOVE_POINTS);

    for (int y = unit->y - PLAN_RADIUS; y < unit->y + PLAN_RADIUS; ++y) {
        for (int x = unit->x - PLAN_RADIUS; x < unit->x + PLAN_RADIUS; ++x) {
            if (!IsInsideMap(x, y) || IsMarkedUnreachable(x, y)) continue;
            AiCandidate& entry = g_aiCandidates[g_aiCandidateCount];
            entry.terrain = TerrainAt(x, y);
            entry.occupant = GridSlotAt(x, y);
            const bool ownCell = IsAt(unit, x, y);
            if (hasGoal && (entry.occupant < 0 || ownCell) && entry.terrain != TERRAIN_IMPASSABLE) {
                const int d = GetManhattanDistance(x, y, goalX, goalY);
                const int cost = costs[entry.terrain];
                const int diag = std::abs(x - y);  // the cell's own numbers, not toward the goal
                const int left = ReachAt(x, y);
                if (d < bestDist || (d == bestDist && (cost < bestCost || diag < bestDiag || left > bestLeft))) {
                    bestCost = cost;
                    bestDiag = diag;
                    bestLeft = left;
                    bestDist = d;
                    g_aiDestX = x;
                    g_aiDestY = y;
                }
            }
            if (IsCandidate(unit, entry, ownCell)) {
                entry.x = x;
                entry.y = y;
                if (g_aiCandidateCount < AI_CANDIDATE_LIMIT) ++g_aiCandidateCount;
            }
        }
    }
}

int FindBestAttackCell(UnitRecord* attacker, UnitRecord* target) {
    UnitRecord* found[WEAPON_RANGE_COUNT] = {};
    for (int r = 0; r < WEAPON_RANGE_COUNT; ++r) {
        g_rangeScore[r] = AI_NO_SCORE;
        if (!HasRange(attacker, r)) continue;
        int bestLeft = 0;
        WalkRing(target->x, target->y, r + 1, [&](int x, int y) {
            const bool free = !IsMarkedUnreachable(x, y) && TerrainAt(x, y) != TERRAIN_IMPASSABLE &&
                              GridCellAt(x, y) == 0;
            if (!free && !IsAt(attacker, x, y)) return;
            const int pct = g_terrainDamagePct[TerrainAt(x, y)];
            const int left = ReachAt(x, y);
            if (pct < g_rangeScore[r] || (pct == g_rangeScore[r] && left > bestLeft)) {
                g_attackCellX[r] = x;
                g_attackCellY[r] = y;
                g_rangeScore[r] = pct;
                bestLeft = left;
                found[r] = target;
            }
        });
    }
    const int r = ChooseRange(found, false);
    if (r < 0) return 0;
    g_attackCellX[0] = g_attackCellX[r];
    g_attackCellY[0] = g_attackCellY[r];
    return 1;
}

void RunEnemyAi(UnitRecord* unit, int goalX, int goalY) {
    UnitRecord* target = nullptr;
    const int32_t savedMarkers = g_optSideMarkers;
    if (unit->stats.kind == UNIT_KIND_INERT) return;
    if (unit->stats.kind == UNIT_KIND_DORMANT && !WakeDormantUnit(unit)) return;

    const int kind = unit->stats.kind;
    if (IsStationaryKind(kind)) {
        target = ChooseAttackInPlace(unit);
        if (!target && IsSummonerKind(kind)) SummonHelpers(unit);
    } else {
        target = PlanAndWalk(unit, goalX, goalY);
    }

    unit->moved = 1;
    ReleaseReachBlock();
    ClearReachMarks(g_mapBuffer.cells);
    g_optSideMarkers = savedMarkers;
    if (target) RunBattleAndAftermath(unit, target);
}

void GatherPartyToUnit(UnitRecord* unit) {
    const int32_t savedMarkers = g_optSideMarkers;
    SetGameCursor(CURSOR_SLOT_BLANK);
    HideGameCursor();
    g_optSideMarkers = 0;
    // One after the other, each against the grid as the earlier walkers left it.
    for (int slot = 0; slot < PARTY_SLOT_COUNT; ++slot) {
        UnitRecord* member = &g_unitTable[slot];
        if (member == unit || member->slotId <= 0 || member->moved != 0 || member->stats.hp == 0) continue;
        PlanEnemyMove(member, unit->x, unit->y);
        if (g_reachPoints && HasMoveDestination(member) && WalkToDestination(member)) member->moved = 1;
        ReleaseReachBlock();
        ClearReachMarks(g_mapBuffer.cells);
    }
    HideGameCursor();
    SetGameCursor(CURSOR_SLOT_ARROW);
    g_optSideMarkers = savedMarkers;
    RedrawMap();
}
