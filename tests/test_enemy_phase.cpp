// The enemy phase on small grass maps: who acts and in what order, the
// leader checks that stop it, the second action of kind 14, the summons and
// their Random draws, the escort stage, and the unit-table routines the
// story shares.
#include <functional>

#include "tests/enemy_fixture.h"

namespace {

using namespace enemytest;

constexpr int SUMMONER_CLASS = 28;  // calls up class 9, which calls up nothing
constexpr int NO_ROW_CLASS = 5;     // below the summoner classes

// Several tests run a prediction from the same random state as the real call and then compare
// states. Comparing all three parts of the state checks the number of draws as well as the
// outcome.
class EnemyPhaseTest : public EnemyTest {
protected:
    static bool SameState(const RandomState& a, const RandomState& b) {
        return a.s1 == b.s1 && a.s2 == b.s2 && a.s3 == b.s3;
    }
    // Returns a copy, so a snapshot taken before a call keeps its contents while the call changes
    // g_unitGrid.
    static std::vector<uint8_t> Grid() { return std::vector<uint8_t>(g_unitGrid, g_unitGrid + UNIT_GRID_SIZE); }
};

// The draws of one summon call: per direction a coin, then the class draw;
// a helper that appears makes its own summon call, whose class has no row.
// Advances g_randomState as the call will; returns the helpers that appear.
int PredictSummons(const bool cellFree[4], bool hasRow, const bool helperDraws[4]) {
    int helpers = 0;
    for (int d = 0; d < 4; ++d) {
        // An odd draw skips the direction without a class draw, so four odd coins cost 4 draws and
        // four even ones 8, not counting what helpers draw themselves.
        if ((Random() & 1) != 0) continue;
        Random();
        // This test has to follow the class draw: a blocked cell or a class without a row still
        // uses up that draw, and testing earlier would put the predicted state out of step.
        if (!hasRow || !cellFree[d]) continue;
        ++helpers;
        if (!helperDraws[d]) continue;
        // The helper's own call runs before the outer loop reaches the next direction, so its 4 to
        // 8 draws fall between two outer coins. It has no row, so nothing appears and the nesting
        // ends here.
        for (int d2 = 0; d2 < 4; ++d2)
            if ((Random() & 1) == 0) Random();
    }
    return helpers;
}

// ---- Who acts -------------------------------------------------------------

TEST_F(EnemyPhaseTest, WhoActsInThePhase) {
    Put(0, 0, 0, 0, SWORD, 1);
    Put(2, 15, 15, 0);
    struct Case {
        const char* name;
        int slot, x, y, kind;
        std::function<void(UnitRecord*)> change;
        int moved;
    } cases[] = {
        {"idle next to a party unit", 18, 16, 15, UNIT_KIND_IDLE, nullptr, 0},
        {"guard", 19, 5, 10, UNIT_KIND_GUARD, nullptr, 1},
        {"mobile", 20, 5, 17, UNIT_KIND_MOBILE, nullptr, 1},
        {"dormant, nobody near", 21, 10, 5, UNIT_KIND_DORMANT, nullptr, 0},
        {"inert", 22, 12, 12, UNIT_KIND_INERT, nullptr, 0},
        {"no hit points", 23, 2, 17, UNIT_KIND_MOBILE, [](UnitRecord* u) { u->stats.hp = 0; }, 0},
        {"already acted", 24, 17, 2, UNIT_KIND_MOBILE, [](UnitRecord* u) { u->moved = 1; }, 1},
    };
    // All units are placed before the single phase run, so the cases share one map and each needs
    // its own slot and cell. The unit at (15,15) is the bait for the idle one at (16,15).
    for (const Case& c : cases) {
        UnitRecord* u = Put(c.slot, c.x, c.y, c.kind);
        if (c.change) c.change(u);
    }
    RunEnemyPhase();
    // The flag records a turn taken. The unit that starts with it set must still have it
    // afterwards, so the phase does not clear it.
    for (const Case& c : cases) EXPECT_EQ(g_unitTable[c.slot].moved, c.moved) << c.name;
    EXPECT_EQ(g_mapAttacker, nullptr) << "the idle unit attacked";
    EXPECT_EQ(g_cursorIndex, 0);
    EXPECT_EQ(g_cursorVisible, 0);
}

// With all 18 party slots taken, further party members stand in stage slots:
// they are not the enemy's to move.
TEST_F(EnemyPhaseTest, PartyUnitsInStageSlotsDoNotAct) {
    // Columns 0 to 17 of the top row are filled in slot order, and only slot 0 gets the hero's 1.
    for (int slot = 0; slot < PARTY_SLOT_COUNT; ++slot) Put(slot, slot, 0, 0, SWORD, slot == 0 ? 1 : 13);
    Put(18, 0, 1, 0);   // party side, next to the hero
    Put(19, 1, 1, -1);  // a guest
    // This guard is the control: its flag shows that the phase ran on past slots 18 and 19 and
    // passed them over because of their kinds, 0 and -1.
    Put(20, 19, 19, UNIT_KIND_GUARD);
    RunEnemyPhase();
    EXPECT_EQ(g_unitTable[18].moved, 0);
    EXPECT_EQ(g_unitTable[19].moved, 0);
    EXPECT_EQ(g_unitTable[20].moved, 1);
    EXPECT_EQ(g_mapAttacker, nullptr) << "a party-side unit attacked";
    for (int slot = 0; slot < 21; ++slot) EXPECT_EQ(g_unitTable[slot].stats.hp, 10) << slot;
}

// The stop takes effect only after an enemy has acted. The guard in slot 18 therefore acts in
// every case, and the one in slot 19 shows whether the phase went on.
TEST_F(EnemyPhaseTest, ALeaderDownOrAWonStageStopsThePhase) {
    struct Case {
        const char* name;
        int stage;
        int heroHp, secondHp, cleared;
        bool stops;
    } cases[] = {
        {"hero down", STAGE, 0, 10, 0, true},
        {"second leader down", STAGE, 10, 0, 0, true},
        {"second leader down before stage 3", 2, 10, 0, 0, false},
        {"stage won", STAGE, 10, 10, 1, true},
        {"all well", STAGE, 10, 10, 0, false},
    };
    for (const Case& c : cases) {
        // The unit table and the grid describe the same units, so they are cleared together;
        // otherwise units of the previous case would carry over into this one.
        std::memset(g_unitTable, 0, sizeof g_unitTable);
        std::memset(g_unitGrid, 0, sizeof g_unitGrid);
        g_stageIndex = c.stage;
        g_stageCleared = c.cleared;
        Put(0, 0, 0, 0, SWORD, 1)->stats.hp = static_cast<int16_t>(c.heroHp);
        Put(1, 0, 1, 0, SWORD, 3)->stats.hp = static_cast<int16_t>(c.secondHp);
        Put(18, 10, 10, UNIT_KIND_GUARD);
        Put(19, 15, 10, UNIT_KIND_GUARD);
        RunEnemyPhase();
        EXPECT_EQ(g_unitTable[18].moved, 1) << c.name;
        EXPECT_EQ(g_unitTable[19].moved, c.stops ? 0 : 1) << c.name;
    }
}

// From row 15 the first shop is 5 rows up and the second 4 rows beyond it. One action ends on row
// 10, two end on row 6.
TEST_F(EnemyPhaseTest, Kind14ActsTwice) {
    // Wounded, it makes for the first recovery cell it reaches, and from
    // there for one further up that only the second action reaches.
    struct Case {
        int kind, y;
    } cases[] = {{UNIT_KIND_MOBILE, 10}, {UNIT_KIND_TWICE, 6}};
    for (const Case& c : cases) {
        std::memset(g_unitTable, 0, sizeof g_unitTable);
        std::memset(g_unitGrid, 0, sizeof g_unitGrid);
        SetTerrain(10, 10, SHOP);
        SetTerrain(10, 6, SHOP);
        Put(0, 0, 19, 0, SWORD, 1);
        UnitRecord* u = Put(18, 10, 15, c.kind);
        u->stats.hp = 4;
        RunEnemyPhase();
        EXPECT_EQ(u->x, 10) << c.kind;
        EXPECT_EQ(u->y, c.y) << c.kind;
        // A grid cell holds the slot number plus one, leaving 0 for an empty cell, so slot 18
        // reads as 19.
        EXPECT_EQ(GridCellAt(10, c.y), 19) << c.kind;
    }
}

// ---- Summons --------------------------------------------------------------

TEST_F(EnemyPhaseTest, HelpersAppearByTheCoinAndDrawForTheirOwnSummons) {
    Put(0, 0, 0, 0, SWORD, 1);  // out of every helper's reach
    UnitRecord* summoner = Put(18, 10, 10, UNIT_KIND_SUMMONER);
    summoner->stats.classId = SUMMONER_CLASS;
    const bool all[4] = {true, true, true, true};
    int appeared = 0;
    for (int round = 0; round < 6; ++round) {
        // The prediction consumes the random stream first, then the state is put back so that the
        // real call sees the same draws. Each round starts where the last call left off, so the
        // six rounds do not repeat one set of coins.
        const RandomState before = g_randomState;
        appeared += PredictSummons(all, true, all);
        const RandomState expected = g_randomState;
        g_randomState = before;
        const std::vector<uint8_t> grid = Grid();
        const UnitRecord saved = *summoner;
        SummonHelpers(summoner);
        EXPECT_TRUE(SameState(g_randomState, expected)) << round;
        EXPECT_EQ(Grid(), grid) << "a helper stayed on the map";
        EXPECT_EQ(std::memcmp(&saved, summoner, sizeof saved), 0);
        // Helpers borrow slots only while the call runs; each slot after the summoner's has to be
        // free again when it returns.
        for (int slot = 19; slot < UNIT_SLOT_COUNT; ++slot) EXPECT_EQ(g_unitTable[slot].slotId, 0);
    }
    // Without this check the test would also pass if no coin had ever called up a helper.
    EXPECT_GT(appeared, 0);
}

TEST_F(EnemyPhaseTest, NoHelperWhereNoneCanStand) {
    struct Case {
        const char* name;
        int classId;
        bool blocked;
    } cases[] = {
        {"all four sides taken or impassable", SUMMONER_CLASS, true},
        {"a class without a row", NO_ROW_CLASS, false},
    };
    const bool none[4] = {false, false, false, false};
    for (const Case& c : cases) {
        std::memset(g_unitTable, 0, sizeof g_unitTable);
        std::memset(g_unitGrid, 0, sizeof g_unitGrid);
        // Terrain outlives the clearing of the units, so the map is rebuilt; the second case would
        // otherwise keep the blocked cells of the first and not test the missing row alone.
        MakeMap(20, 20);
        Put(0, 0, 0, 0, SWORD, 1);
        UnitRecord* summoner = Put(18, 10, 10, UNIT_KIND_SUMMONER);
        summoner->stats.classId = static_cast<int16_t>(c.classId);
        if (c.blocked) {
            SetTerrain(10, 9, IMPASSABLE);
            SetTerrain(11, 10, SEA);  // class 9 crosses sea, so hold it
            Put(19, 11, 10, UNIT_KIND_GUARD);
            SetTerrain(10, 11, IMPASSABLE);
            Put(20, 9, 10, UNIT_KIND_GUARD);
        }
        const RandomState before = g_randomState;
        // One prediction serves both cases, because a missing row and a blocked cell are both
        // noticed only after the class draw.
        EXPECT_EQ(PredictSummons(none, false, none), 0);
        const RandomState expected = g_randomState;
        g_randomState = before;
        const std::vector<uint8_t> grid = Grid();
        SummonHelpers(summoner);
        EXPECT_TRUE(SameState(g_randomState, expected)) << c.name;
        EXPECT_EQ(Grid(), grid) << c.name;
    }
}

TEST_F(EnemyPhaseTest, BossAndNearSummonersNeedAPartyUnitWithin19) {
    struct Case {
        int kind, heroY;
        bool draws;
    } cases[] = {
        {UNIT_KIND_BOSS_SUMMONER, 0, false},  // 20 cells away
        {UNIT_KIND_SUMMONER_NEAR, 0, false},
        {UNIT_KIND_SUMMONER, 0, true},        // summons regardless
        {UNIT_KIND_BOSS_SUMMONER, 1, true},   // 19 cells away
    };
    for (const Case& c : cases) {
        std::memset(g_unitTable, 0, sizeof g_unitTable);
        std::memset(g_unitGrid, 0, sizeof g_unitGrid);
        Put(0, 0, c.heroY, 0, SWORD, 1);
        UnitRecord* summoner = Put(18, 10, 10, c.kind);
        summoner->stats.classId = SUMMONER_CLASS;
        const RandomState before = g_randomState;
        SummonHelpers(summoner);
        // Each direction begins with a coin, so a summon that is attempted changes the state even
        // if no helper appears. Distance is columns plus rows: 10 + 10 = 20 with the hero on row
        // 0, 10 + 9 = 19 on row 1.
        EXPECT_EQ(!SameState(g_randomState, before), c.draws) << c.kind << " " << c.heroY;
    }
}

TEST_F(EnemyPhaseTest, AHelperStrikesFromItsCellAndLeavesNoTrace) {
    // Only the left cell is free; the party unit stands next to it, out of
    // the summoner's own reach.
    UnitRecord* party = Put(0, 8, 10, 0, SWORD, 1);
    UnitRecord* summoner = Put(18, 10, 10, UNIT_KIND_SUMMONER);
    summoner->stats.classId = SUMMONER_CLASS;
    SetTerrain(10, 9, IMPASSABLE);
    SetTerrain(10, 11, IMPASSABLE);
    Put(19, 11, 10, UNIT_KIND_GUARD);
    const bool leftOnly[4] = {false, false, false, true};
    const bool noDraws[4] = {false, false, false, false};
    bool seen[2] = {false, false};
    // Whether the left helper appears depends on the coins, so rounds repeat until both outcomes
    // have been seen, 16 at most.
    for (int round = 0; round < 16 && !(seen[0] && seen[1]); ++round) {
        const RandomState before = g_randomState;
        // Left is the last of the four directions, so any draws the helper makes come after the
        // count is settled and can be left out here.
        const bool appears = PredictSummons(leftOnly, true, noDraws) == 1;
        g_randomState = before;
        g_mapAttacker = nullptr;
        const std::vector<uint8_t> grid = Grid();
        SummonHelpers(summoner);
        // After the helper's strike g_mapAttacker points at the party unit, not at the helper. If
        // none appears, the null set before the call remains.
        EXPECT_EQ(g_mapAttacker, appears ? party : nullptr) << round;
        EXPECT_EQ(Grid(), grid) << round;
        EXPECT_EQ(summoner->moved, 0);
        seen[appears ? 1 : 0] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1]);
}

// ---- The escort stage -----------------------------------------------------

TEST_F(EnemyPhaseTest, TheEscortWalksDownAndWinsOnTheLastRow) {
    struct Case {
        const char* name;
        int stage;
        int leadY;
        std::function<void()> setUp;
        int leadTo, heroTo, followerTo;  // rows afterwards
        int cleared;
    } cases[] = {
        {"four free rows to the last", ESCORT_STAGE, 15, [] {}, 19, 14 + 4, 13 + 4, 1},
        {"a unit right below", ESCORT_STAGE, 15, [] { Put(30, 5, 16, UNIT_KIND_INERT); }, 15, 14, 13, 0},
        {"at most five rows", ESCORT_STAGE, 11, [] {}, 16, 15, 14, 0},
        {"another stage", 29, 15, [] {}, 15, 14, 13, 0},
    };
    for (const Case& c : cases) {
        std::memset(g_unitTable, 0, sizeof g_unitTable);
        std::memset(g_unitGrid, 0, sizeof g_unitGrid);
        g_stageIndex = c.stage;
        g_stageCleared = 0;
        // The three stand in one column, lead lowest. With the lead on row 15 they go from 15, 14,
        // 13 to 19, 18, 17; from row 11 the limit of five rows gives 16, 15, 14.
        UnitRecord* lead = Put(2, 5, c.leadY, 0, SWORD, 10);
        UnitRecord* hero = Put(0, 5, c.leadY - 1, 0, SWORD, 1);
        UnitRecord* follower = Put(1, 5, c.leadY - 2, 0, SWORD, 12);
        c.setUp();
        RunEnemyPhase();
        EXPECT_EQ(lead->y, c.leadTo) << c.name;
        EXPECT_EQ(hero->y, c.heroTo) << c.name;
        EXPECT_EQ(follower->y, c.followerTo) << c.name;
        EXPECT_EQ(g_stageCleared, c.cleared) << c.name;
        // Each unit can end on a cell that another has just left, so the grid must name the unit
        // now standing there and not have been wiped by the earlier one's departure.
        for (const UnitRecord* u : {lead, hero, follower}) EXPECT_EQ(GridCellAt(u->x, u->y), u->slotId) << c.name;
    }
}

TEST_F(EnemyPhaseTest, AnEscortFollowerNeverLandsOnAnotherUnit) {
    g_stageIndex = ESCORT_STAGE;
    UnitRecord* lead = Put(2, 5, 15, 0, SWORD, 10);
    UnitRecord* hero = Put(0, 6, 14, 0, SWORD, 1);
    Put(30, 6, 16, UNIT_KIND_INERT);
    UnitRecord* follower = Put(1, 4, 14, 0, SWORD, 12);
    RunEnemyPhase();
    EXPECT_EQ(lead->y, 19);
    EXPECT_EQ(hero->y, 15);  // stopped above the guard
    // The lead's four rows apply to each follower separately: this one goes from 14 to 18 although
    // the hero was held after one row.
    EXPECT_EQ(follower->y, 18);
    EXPECT_EQ(GridCellAt(6, 16), 31);
    EXPECT_EQ(GridCellAt(6, 15), 1);
    EXPECT_EQ(GridCellAt(6, 14), 0);
}

// ---- Shared routines ------------------------------------------------------

TEST_F(EnemyPhaseTest, CountAndRemoveEnemies) {
    Put(0, 1, 1, 0, SWORD, 1);
    Put(18, 2, 2, UNIT_KIND_BOSS);
    Put(19, 3, 3, UNIT_KIND_BOSS_ENGAGED);
    Put(20, 4, 4, UNIT_KIND_INERT);
    Put(21, 5, 5, UNIT_KIND_DORMANT);
    Put(22, 6, 6, UNIT_KIND_MOBILE)->stats.hp = 0;  // counted: hit points are not looked at
    Put(23, 7, 7, UNIT_KIND_MOBILE)->slotId = 0;
    // Put also entered the unit in the grid, so emptying the slot by hand means emptying its cell
    // too.
    GridCellAt(7, 7) = 0;
    EXPECT_EQ(CountLiveEnemies(), 3);
    RemoveEnemies();
    const struct {
        int slot;
        bool stays;
    } expected[] = {{0, true}, {18, true}, {19, true}, {20, true}, {21, false}, {22, false}};
    for (const auto& e : expected) {
        const UnitRecord& u = g_unitTable[e.slot];
        EXPECT_EQ(u.slotId != 0, e.stays) << e.slot;
        // A removed unit must vanish from the grid as well as the table, or its cell would still
        // look occupied.
        EXPECT_EQ(GridCellAt(u.x, u.y) != 0, e.stays) << e.slot;
    }
    // Two units were removed but the count falls by one, because the dormant unit was never
    // counted. Three enemies stay and only two count, so being kept and being counted are separate
    // rules.
    EXPECT_EQ(CountLiveEnemies(), 2);
}

TEST_F(EnemyPhaseTest, TheNearestPartyUnit) {
    UnitRecord* enemy = Put(18, 10, 10, UNIT_KIND_CHASE_NEAREST);
    EXPECT_EQ(FindNearestPartyUnit(enemy), nullptr);
    Put(5, 0, 0, 0);                           // 20 cells away: too far
    EXPECT_EQ(FindNearestPartyUnit(enemy), nullptr);
    // This unit and the next are 4 cells away, nearer than the two valid ones at 5, so either
    // would be returned if it were not skipped.
    Put(4, 14, 10, 0)->stats.hp = 0;           // knocked out
    Put(3, 10, 6, 0)->slotId = -4;             // off the map
    Put(2, 15, 10, 0);                         // as near, a higher slot
    UnitRecord* lower = Put(1, 5, 10, 0);
    EXPECT_EQ(FindNearestPartyUnit(enemy), lower);  // equal distance: the lower slot
    // At 3 cells it beats the pair at 5 despite its higher slot; slot order only settles ties.
    UnitRecord* nearer = Put(6, 10, 13, 0);
    EXPECT_EQ(FindNearestPartyUnit(enemy), nearer);
}

}  // namespace
