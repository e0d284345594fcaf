// The enemy decisions on small grass maps: the target from where a unit
// stands, the move planner's destination and candidates, the attack cell,
// whole actions of each kind (walk, flee, retreat, heal, wake, chase, the
// battle's aftermath) and the gather command.
#include <functional>

#include "platform/files.h"
#include "tests/enemy_fixture.h"

namespace {

using namespace enemytest;

// The unit grid stores the slot plus one, because 0 means an empty cell. This unit therefore
// appears there as 21.
constexpr int ENEMY = 20;  // the acting unit's slot

// Adds to the shared fixture the acting unit in the middle of the map and the clean-up after the
// planner. Tests that call PlanEnemyMove themselves finish with Release, while RunEnemyAi is
// expected to clean up on its own.
class EnemyAiTest : public EnemyTest {
protected:
    // The acting enemy at (10, 10).
    UnitRecord* Enemy(int kind = UNIT_KIND_GUARD, int weapon = SWORD) { return Put(ENEMY, 10, 10, kind, weapon); }
    // Undoes what PlanEnemyMove leaves for later steps: the block of reach points and the marks on
    // the map cells. The pointers are cleared as well, so that nothing uses or frees the block
    // again.
    static void Release() {
        std::free(g_reachPoints);
        g_reachPoints = nullptr;
        g_reachBufferOwner = nullptr;
        ClearReachMarks(g_mapBuffer.cells);
    }
};

// ---- Attack in place ------------------------------------------------------

TEST_F(EnemyAiTest, AttackInPlaceTable) {
    // Each case places units around the enemy at (10, 10) and names the slot it should strike
    // without walking. Where two targets compete, the other rules are set against the expected one
    // or kept equal, so that a single rule decides.
    struct Case {
        const char* name;
        std::function<void(UnitRecord* enemy)> setUp;
        int expectedSlot;  // -1 none
    } cases[] = {
        {"adjacent party unit", [](UnitRecord*) { Put(0, 11, 10, 0); }, 0},
        {"a sword does not reach two cells", [](UnitRecord*) { Put(0, 12, 10, 0); }, -1},
        {"knocked-out party unit", [](UnitRecord*) { Put(0, 11, 10, 0)->stats.hp = 0; }, -1},
        {"enemy-side unit", [](UnitRecord*) { Put(21, 11, 10, UNIT_KIND_MOBILE); }, -1},
        {"more damage on its terrain wins",
         [](UnitRecord*) {
             // Both targets are one cell away and alike except for the ground. The one on the sea
             // has less cover and takes more damage, so slot 1 wins although slot 0 is examined
             // first.
             Put(0, 11, 10, 0);
             SetTerrain(11, 10, FOREST);
             Put(1, 9, 10, 0);
             SetTerrain(9, 10, SEA);
         },
         1},
        {"a range without counter wins",
         [](UnitRecord* e) {
             // The lance reaches one and two cells, the targets' swords only one. The unit two
             // cells away cannot strike back, and that outweighs the forest it stands on and the
             // sea under the nearer one.
             e->stats.weapon = LANCE;
             Put(0, 11, 10, 0, SWORD);
             SetTerrain(11, 10, SEA);
             Put(1, 12, 10, 0, SWORD);
             SetTerrain(12, 10, FOREST);
         },
         1},
        {"all strike back: the best terrain value",
         [](UnitRecord* e) {
             // With lances on both sides each target can strike back, so the range gives no
             // advantage. The ground then decides, and the farther unit on the sea is taken.
             e->stats.weapon = LANCE;
             Put(0, 11, 10, 0, LANCE);
             SetTerrain(11, 10, FOREST);
             Put(1, 12, 10, 0, LANCE);
             SetTerrain(12, 10, SEA);
         },
         1},
        {"all strike back, equal values: the lowest range",
         [](UnitRecord* e) {
             e->stats.weapon = LANCE;
             Put(0, 11, 10, 0, LANCE);
             Put(1, 12, 10, 0, LANCE);
         },
         0},
        {"character 4 takes only character 1",
         [](UnitRecord* e) {
             // The first unit stands on the sea and would be the better target by damage. It is
             // passed over because it is character 3.
             e->stats.charId = 4;
             Put(0, 11, 10, 0, SWORD, 3);
             SetTerrain(11, 10, SEA);
             Put(1, 9, 10, 0, SWORD, 1);
         },
         1},
        {"character 4 with character 1 out of reach",
         [](UnitRecord* e) {
             // The wanted character is three cells away. No other target replaces it, even one
             // standing right beside the enemy.
             e->stats.charId = 4;
             Put(0, 11, 10, 0, SWORD, 3);
             Put(1, 13, 10, 0, SWORD, 1);
         },
         -1},
        {"character 9 takes only character 5",
         [](UnitRecord* e) {
             e->stats.charId = 9;
             Put(0, 11, 10, 0, SWORD, 1);
             Put(1, 10, 9, 0, SWORD, 5);
         },
         1},
        {"long-range class: not next to it",
         [](UnitRecord* e) {
             // This class cannot strike the adjacent cell at all, although the weapon is still a
             // sword.
             e->stats.classId = 35;
             Put(0, 11, 10, 0);
         },
         -1},
        {"long-range class: two cells away with range 1",
         [](UnitRecord* e) {
             // The sword's range of 1 is counted from two cells away for this class, so a target
             // at distance 2 is hit.
             e->stats.classId = 35;
             Put(0, 10, 12, 0);
         },
         0},
    };
    for (const Case& c : cases) {
        // The table and the grid are cleared together because the grid refers to slots of the
        // table. A number left in the grid would point to an emptied record.
        std::memset(g_unitTable, 0, sizeof g_unitTable);
        std::memset(g_unitGrid, 0, sizeof g_unitGrid);
        MakeMap(20, 20);
        UnitRecord* enemy = Enemy();
        // The case is set up after the enemy is placed, since several cases change the enemy's
        // weapon, class or character.
        c.setUp(enemy);
        UnitRecord* target = ChooseAttackInPlace(enemy);
        // Subtracting the start of the table turns the pointer into a slot number, so both sides
        // of the comparison are plain numbers and -1 can mean no target.
        EXPECT_EQ(target ? target - g_unitTable : -1, c.expectedSlot) << c.name;
    }
}

TEST_F(EnemyAiTest, EqualTerrainIsACoinFlipForTheLaterCell) {
    UnitRecord* enemy = Enemy();
    UnitRecord* right = Put(0, 11, 10, 0);  // examined first
    UnitRecord* up = Put(1, 10, 9, 0);      // the ring's last cell
    for (int round = 0; round < 8; ++round) {
        // The test draws the next number itself to learn the result and then puts the generator
        // back, so that the call sees the same draw. An odd number moves the choice to the later
        // cell, an even one keeps the first. Comparing all three state words shows that exactly
        // one number was used.
        const RandomState before = g_randomState;
        const bool odd = (Random() & 1) != 0;
        const RandomState after = g_randomState;
        g_randomState = before;
        EXPECT_EQ(ChooseAttackInPlace(enemy), odd ? up : right) << round;
        EXPECT_EQ(g_randomState.s1, after.s1) << "one draw per tie";
        EXPECT_EQ(g_randomState.s2, after.s2);
        EXPECT_EQ(g_randomState.s3, after.s3);
    }
}

TEST_F(EnemyAiTest, ADistinctTerrainDrawsNoRandom) {
    UnitRecord* enemy = Enemy();
    Put(0, 11, 10, 0);
    Put(1, 10, 9, 0);
    // The forest makes the second target worse, so there is no tie to settle. The unchanged state
    // shows that the choice cost no random number, which would shift every later result.
    SetTerrain(10, 9, FOREST);
    const RandomState before = g_randomState;
    EXPECT_EQ(ChooseAttackInPlace(enemy), &g_unitTable[0]);
    EXPECT_EQ(g_randomState.s1, before.s1);
}

TEST_F(EnemyAiTest, BattleDistanceClass) {
    struct Case {
        // The expected value is 0 for a fight in adjacent cells and 1 for one at a distance. It
        // depends on the attacker's class as well as the distance: two cells give 1 for class 0
        // with a lance as target, but 0 for class 35 against a sword.
        int classId, targetX, targetWeapon, expected;
    } cases[] = {
        {0, 11, SWORD, 0},   // next to it
        {0, 12, LANCE, 1},
        {35, 12, SWORD, 0},  // long range: two away counts as adjacent
        {35, 12, BOW, 1},    // unless the target cannot strike adjacent cells
        {42, 13, SWORD, 1},
    };
    for (const Case& c : cases) {
        UnitRecord* enemy = Enemy();
        enemy->stats.classId = static_cast<int16_t>(c.classId);
        UnitRecord* target = Put(0, c.targetX, 10, 0, c.targetWeapon);
        EXPECT_EQ(GetEnemyBattleDistanceClass(enemy, target), c.expected) << c.classId << " " << c.targetX;
        // The target moves between cases, and placing it again only overwrites its record. The old
        // grid cell has to be emptied by hand, or the unit would seem to stand in two places.
        GridCellAt(c.targetX, 10) = 0;
    }
}

// ---- The move planner -----------------------------------------------------

TEST_F(EnemyAiTest, DestinationTieBreaksOnTheCellsOwnNumbers) {
    // Six cells five steps away share the least distance to the goal; the
    // first in scan order is replaced while |x - y| falls.
    UnitRecord* enemy = Put(ENEMY, 5, 5, UNIT_KIND_MOBILE);
    // The goal is 7 + 7 = 14 steps away, so the six cells have 9 steps left. They are scanned by
    // rows: (10, 5) has a difference of 5, (9, 6) of 3 and (8, 7) of 1. The next cell, (7, 8),
    // also has 1, and an equal value does not replace the one found.
    PlanEnemyMove(enemy, 12, 12);
    EXPECT_EQ(g_aiDestX, 8);
    EXPECT_EQ(g_aiDestY, 7);
    Release();
}

TEST_F(EnemyAiTest, WithoutAGoalTheUnitStaysAndListsWhatItSees) {
    UnitRecord* enemy = Enemy(UNIT_KIND_MOBILE);
    SetTerrain(10, 7, SHOP);    // a recovery cell in reach
    SetTerrain(10, 2, SHOP);    // out of reach
    Put(0, 13, 10, 0);          // a party unit in reach
    Put(1, 10, 19, 0);          // out of reach
    SetTerrain(10, 12, SHOP);   // a recovery cell held by a party unit
    Put(2, 10, 12, 0);
    // Without a goal the planner still works out the reach and lists what it finds there, but the
    // destination remains the unit's own cell.
    PlanEnemyMove(enemy, AI_NO_GOAL, AI_NO_GOAL);
    EXPECT_EQ(g_aiDestX, 10);
    EXPECT_EQ(g_aiDestY, 10);
    ASSERT_EQ(g_aiCandidateCount, 3);
    // The fields are x, y, terrain and occupant, the last being a slot number or -1 for an empty
    // cell. The list follows the rows from top to bottom: 7, 10, 12. The recovery cell held by
    // slot 2 is one entry and not two.
    const AiCandidate expected[] = {{10, 7, SHOP, -1}, {13, 10, GRASS, 0}, {10, 12, SHOP, 2}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(g_aiCandidates[i].x, expected[i].x) << i;
        EXPECT_EQ(g_aiCandidates[i].y, expected[i].y) << i;
        EXPECT_EQ(g_aiCandidates[i].terrain, expected[i].terrain) << i;
        EXPECT_EQ(g_aiCandidates[i].occupant, expected[i].occupant) << i;
    }
    // The planner marks the cells that cannot be reached, so a clear bit is the good case. These
    // marks stay on the map until Release.
    EXPECT_FALSE(MapCellAt(10, 7) & MAP_UNREACHABLE_MARK);
    EXPECT_TRUE(MapCellAt(10, 2) & MAP_UNREACHABLE_MARK);
    Release();
}

TEST_F(EnemyAiTest, TheListKeepsTheFirstNineteen) {
    // Every cell is a recovery cell, so far more cells qualify than the list can hold. The extra
    // ones are dropped and the count stops at the limit.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) SetTerrain(x, y, SHOP);
    UnitRecord* enemy = Enemy(UNIT_KIND_MOBILE);
    PlanEnemyMove(enemy, AI_NO_GOAL, AI_NO_GOAL);
    EXPECT_EQ(g_aiCandidateCount, AI_CANDIDATE_LIMIT);
    EXPECT_EQ(g_aiCandidates[0].x, 10);  // six steps of 3 up: the first reached row
    // The scan goes by rows, so the topmost reachable cell (10, 4) comes first and the next entry
    // already belongs to row 5.
    EXPECT_EQ(g_aiCandidates[0].y, 4);
    EXPECT_EQ(g_aiCandidates[1].y, 5);
    Release();
}

TEST_F(EnemyAiTest, CandidateRulesOfHealersAndOfCharacter4) {
    // A healer lists a wounded unit of its own side, not a healthy one.
    UnitRecord* healer = Put(ENEMY, 10, 10, UNIT_KIND_MOBILE, SWORD, 2);
    // The two allies stand at the same distance, and only the one with 4 hit points may be listed.
    // The empty shop at (10, 8) is the other entry and comes first because its row is scanned
    // earlier.
    Put(21, 12, 10, UNIT_KIND_MOBILE)->stats.hp = 4;
    Put(22, 8, 10, UNIT_KIND_MOBILE);
    SetTerrain(10, 8, SHOP);
    PlanEnemyMove(healer, AI_NO_GOAL, AI_NO_GOAL);
    ASSERT_EQ(g_aiCandidateCount, 2);
    EXPECT_EQ(g_aiCandidates[0].y, 8);
    EXPECT_EQ(g_aiCandidates[1].occupant, 21);
    Release();

    // Character 4 lists only character 1's cell: no recovery cells, no others.
    healer->stats.charId = 4;
    Put(0, 10, 12, 0, SWORD, 3);
    Put(1, 10, 7, 0, SWORD, 1);
    PlanEnemyMove(healer, AI_NO_GOAL, AI_NO_GOAL);
    ASSERT_EQ(g_aiCandidateCount, 1);
    EXPECT_EQ(g_aiCandidates[0].occupant, 1);
    Release();
}

// ---- The attack cell ------------------------------------------------------

TEST_F(EnemyAiTest, AttackCellTable) {
    // The attacker starts at (10, 6), four cells above its target at (10, 10). On open ground (10,
    // 9) is the nearest cell beside the target, three steps away, so the cases vary that cell to
    // see when another one is preferred.
    struct Case {
        const char* name;
        int weapon;
        int targetWeapon;
        std::function<void()> setUp;
        int result, x, y;
    } cases[] = {
        {"the reached cell with the least damage", SWORD, SWORD, [] { SetTerrain(10, 9, FOREST); }, 1, 10, 9},
        {"equal terrain: the most points left", SWORD, SWORD, [] {}, 1, 10, 9},
        {"an occupied cell does not count", SWORD, SWORD,
         [] {
             // The forest makes this the best cell, and the ally then takes it. The choice falls
             // to (11, 10), on plain grass and farther to walk.
             SetTerrain(10, 9, FOREST);
             Put(21, 10, 9, UNIT_KIND_MOBILE);
         },
         1, 11, 10},
        {"impassable terrain does not count", SWORD, SWORD, [] { SetTerrain(10, 9, IMPASSABLE); }, 1, 11, 10},
        {"a range without counter wins", LANCE, SWORD, [] { SetTerrain(10, 9, FOREST); }, 1, 10, 8},
        {"no range, no cell", NO_WEAPON, SWORD, [] {}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        std::memset(g_unitTable, 0, sizeof g_unitTable);
        std::memset(g_unitGrid, 0, sizeof g_unitGrid);
        MakeMap(20, 20);
        UnitRecord* attacker = Put(ENEMY, 10, 6, UNIT_KIND_MOBILE, c.weapon);
        UnitRecord* target = Put(0, 10, 10, 0, c.targetWeapon);
        c.setUp();
        // The planner has to run first, because the attack cell is picked among the cells it has
        // reached. It runs after the case is set up, so it already sees the changed terrain and
        // the added units.
        PlanEnemyMove(attacker, AI_NO_GOAL, AI_NO_GOAL);
        EXPECT_EQ(FindBestAttackCell(attacker, target), c.result) << c.name;
        // When no cell is found, the stored coordinates mean nothing and are not compared.
        if (c.result) {
            EXPECT_EQ(g_attackCellX[0], c.x) << c.name;
            EXPECT_EQ(g_attackCellY[0], c.y) << c.name;
        }
        // Every case plans afresh, so the block and the marks of this one are removed before the
        // next map is made.
        Release();
    }
}

TEST_F(EnemyAiTest, TheAttackersOwnCellCounts) {
    UnitRecord* attacker = Put(ENEMY, 10, 9, UNIT_KIND_MOBILE);
    UnitRecord* target = Put(0, 10, 10, 0);
    // The unit already stands beside its target. An occupied cell is normally refused, but the
    // attacker's own must count, or the unit would leave the forest for a worse place.
    SetTerrain(10, 9, FOREST);
    PlanEnemyMove(attacker, AI_NO_GOAL, AI_NO_GOAL);
    ASSERT_EQ(FindBestAttackCell(attacker, target), 1);
    EXPECT_EQ(g_attackCellX[0], 10);
    EXPECT_EQ(g_attackCellY[0], 9);
    Release();
}

// ---- Whole actions --------------------------------------------------------

TEST_F(EnemyAiTest, AStationaryKindWithNothingInReachOnlyActs) {
    // A guard does not walk, and the target two cells away is beyond its sword. The turn still
    // counts as used, so moved becomes 1 although nothing happened.
    UnitRecord* enemy = Enemy(UNIT_KIND_GUARD);
    Put(0, 12, 10, 0);
    RunEnemyAi(enemy, AI_NO_GOAL, AI_NO_GOAL);
    EXPECT_EQ(enemy->x, 10);
    EXPECT_EQ(enemy->moved, 1);
    // Despite its name, g_mapAttacker holds the unit that was acted on, as the tests with a fight
    // show. Null here means that no fight took place.
    EXPECT_EQ(g_mapAttacker, nullptr);
}

TEST_F(EnemyAiTest, AMobileUnitWalksToTheBestCellAndFights) {
    UnitRecord* enemy = Put(ENEMY, 10, 6, UNIT_KIND_MOBILE);
    UnitRecord* target = Put(0, 10, 10, 0);
    SetTerrain(10, 9, FOREST);
    // The option is switched on beforehand so that the check at the end can tell whether the
    // action left it as it was.
    g_optSideMarkers = 1;
    RunEnemyAi(enemy, AI_NO_GOAL, AI_NO_GOAL);
    EXPECT_EQ(enemy->x, 10);
    EXPECT_EQ(enemy->y, 9);
    // Both grid cells matter: the old one must be emptied and the new one must hold the slot plus
    // one. Otherwise the unit would block two cells or none.
    EXPECT_EQ(GridCellAt(10, 6), 0);
    EXPECT_EQ(GridCellAt(10, 9), ENEMY + 1);
    EXPECT_EQ(enemy->stamina, 0);
    EXPECT_EQ(enemy->moved, 1);
    EXPECT_EQ(g_mapAttacker, target);
    EXPECT_EQ(g_targetStamina, &target->stamina);
    EXPECT_EQ(g_attackCharged, 0);
    EXPECT_EQ(g_optSideMarkers, 1);
    // A whole action has to clean up after itself. No reach marks, no highlighted cells and no
    // reach block may remain, which is why these tests do not call Release.
    EXPECT_FALSE(AnyReachMark());
    EXPECT_FALSE(AnyGridHighlight());
    EXPECT_EQ(g_reachPoints, nullptr);
}

TEST_F(EnemyAiTest, OfTwoTargetsAtOneDistanceTheOneOnWeakerTerrain) {
    UnitRecord* enemy = Enemy(UNIT_KIND_MOBILE);
    // The targets stand four cells to the left and four to the right, so the distance cannot
    // decide. The one on the sea is taken, and the unit stops at (13, 10) after three steps.
    Put(0, 6, 10, 0);
    SetTerrain(6, 10, FOREST);
    UnitRecord* onSea = Put(1, 14, 10, 0);
    SetTerrain(14, 10, SEA);
    RunEnemyAi(enemy, AI_NO_GOAL, AI_NO_GOAL);
    EXPECT_EQ(g_mapAttacker, onSea);
    EXPECT_EQ(enemy->x, 13);  // the ring cell with the most points left
    EXPECT_EQ(enemy->y, 10);
}

TEST_F(EnemyAiTest, AWoundedUnitMakesForARecoveryCell) {
    struct Case {
        int partyX, partyY;
        // The shop at (10, 7) is the destination in both cases. From there (13, 10) is 3 + 3 = 6
        // cells away and out of a sword's reach, while (11, 7) is right next to it. The unit heals
        // first and strikes only if someone is beside it.
        bool fights;  // in place, from the recovery cell
    } cases[] = {{13, 10, false}, {11, 7, true}};
    for (const Case& c : cases) {
        std::memset(g_unitTable, 0, sizeof g_unitTable);
        std::memset(g_unitGrid, 0, sizeof g_unitGrid);
        // The result of the previous case is cleared, so that a fight left over from it cannot
        // pass for one in this case.
        g_mapAttacker = nullptr;
        MakeMap(20, 20);
        SetTerrain(10, 7, SHOP);
        UnitRecord* enemy = Enemy(UNIT_KIND_MOBILE);
        enemy->stats.hp = 4;
        UnitRecord* party = Put(0, c.partyX, c.partyY, 0);
        RunEnemyAi(enemy, AI_NO_GOAL, AI_NO_GOAL);
        EXPECT_EQ(enemy->x, 10);
        EXPECT_EQ(enemy->y, 7);
        EXPECT_EQ(g_mapAttacker, c.fights ? party : nullptr) << c.partyX;
    }
}

TEST_F(EnemyAiTest, AFleeingUnitRunsToTheFarthestCell) {
    UnitRecord* enemy = Enemy(UNIT_KIND_FLEE);
    Put(0, 10, 13, 0);
    // Five steps up lead to (10, 5), which is 13 - 5 = 8 cells from the party unit. The cell (9,
    // 6) is also 1 + 7 = 8 away but lies in a later row, and an equal distance does not replace
    // the first cell found.
    RunEnemyAi(enemy, AI_NO_GOAL, AI_NO_GOAL);
    EXPECT_EQ(enemy->x, 10);  // eight cells from the party unit, the first found
    EXPECT_EQ(enemy->y, 5);
    EXPECT_EQ(g_mapAttacker, nullptr);
}

TEST_F(EnemyAiTest, AFleeingUnitWithNobodyInSightStaysAndStrikesInPlace) {
    // Walled in: nothing is reached, so no party unit is seen, but the lance
    // reaches two cells.
    UnitRecord* enemy = Enemy(UNIT_KIND_FLEE, LANCE);
    // The start cell is set again for each direction because StepInDirection changes the
    // coordinates it is given. The result is a wall on all four sides.
    for (int d = 0; d < 4; ++d) {
        int32_t x = 10;
        int32_t y = 10;
        StepInDirection(&x, &y, d);
        SetTerrain(x, y, IMPASSABLE);
    }
    UnitRecord* party = Put(0, 12, 10, 0);
    RunEnemyAi(enemy, AI_NO_GOAL, AI_NO_GOAL);
    EXPECT_EQ(enemy->x, 10);
    EXPECT_EQ(enemy->y, 10);
    EXPECT_EQ(g_mapAttacker, party);
}

TEST_F(EnemyAiTest, AHealerLooksAfterAWoundedAllyOfSlot18) {
    // This is the first slot after the party's own. A search that starts one slot too late would
    // miss the wounded ally, and the healer itself takes the next slot.
    UnitRecord* ally = Put(PARTY_SLOT_COUNT, 10, 14, UNIT_KIND_MOBILE);
    ally->stats.hp = 4;
    UnitRecord* healer = Put(19, 10, 10, UNIT_KIND_MOBILE, SWORD, 2);
    Put(0, 2, 2, 0);  // far away
    RunEnemyAi(healer, AI_NO_GOAL, AI_NO_GOAL);
    EXPECT_EQ(g_mapAttacker, ally);
    // The healer stops in the cell next to its patient, at (10, 13) beside (10, 14), just as an
    // attacker does with its target.
    EXPECT_EQ(healer->x, 10);
    EXPECT_EQ(healer->y, 13);
    EXPECT_FALSE(AnyGridHighlight());
}

TEST_F(EnemyAiTest, TheBattleAftermathByClassAndScene) {
    struct Case {
        const char* name;
        int kind, classId;
        bool staysOnMap;
        uint8_t blinkPaused;
    } cases[] = {
        {"simple scene, falls", UNIT_KIND_GUARD, 0, false, 0},
        {"boss: full scene, falls", UNIT_KIND_BOSS, 0, false, 0},
        {"final boss class falls: stays, black", UNIT_KIND_BOSS, 42, true, 1},
    };
    for (const Case& c : cases) {
        std::memset(g_unitTable, 0, sizeof g_unitTable);
        std::memset(g_unitGrid, 0, sizeof g_unitGrid);
        g_blinkColourPaused = 0;
        // Its hit points are already gone, as after a counter-attack.
        UnitRecord* enemy = Enemy(c.kind);
        enemy->stats.classId = static_cast<int16_t>(c.classId);
        enemy->stats.hp = 0;
        // The class 42 unit gets its target two cells away and the others get theirs in the next
        // cell, so that every case leads to a fight.
        UnitRecord* party = Put(0, c.classId == 42 ? 12 : 11, 10, 0);
        RunEnemyAi(enemy, AI_NO_GOAL, AI_NO_GOAL);
        // The party unit gets the kill although the enemy was the one to act.
        EXPECT_EQ(party->kills, 1) << c.name;
        // A slotId of 0 marks a free record. A fallen unit must lose both its record and its grid
        // cell, while the final boss class keeps both and leaves the blinking colour paused.
        EXPECT_EQ(enemy->slotId != 0, c.staysOnMap) << c.name;
        EXPECT_EQ(GridCellAt(10, 10), c.staysOnMap ? ENEMY + 1 : 0) << c.name;
        EXPECT_EQ(g_blinkColourPaused, c.blinkPaused) << c.name;
        EXPECT_NE(g_mapTerrainSheet, nullptr) << c.name;
        EXPECT_FALSE(AnyGridHighlight()) << c.name;
    }
}

TEST_F(EnemyAiTest, ADormantUnitWakesOnlyWithinThreeCells) {
    struct Case {
        int partyY;
        bool wakes;
    } cases[] = {{14, false}, {13, true}};
    // The distances are 14 - 10 = 4 and 13 - 10 = 3, one on each side of the limit. While it
    // sleeps, the unit keeps its kind and its cell, and moved stays 0.
    for (const Case& c : cases) {
        std::memset(g_unitTable, 0, sizeof g_unitTable);
        std::memset(g_unitGrid, 0, sizeof g_unitGrid);
        g_mapAttacker = nullptr;
        UnitRecord* enemy = Enemy(UNIT_KIND_DORMANT);
        UnitRecord* party = Put(0, 10, c.partyY, 0);
        RunEnemyAi(enemy, AI_NO_GOAL, AI_NO_GOAL);
        EXPECT_EQ(enemy->stats.kind, c.wakes ? UNIT_KIND_MOBILE : UNIT_KIND_DORMANT) << c.partyY;
        EXPECT_EQ(enemy->moved, c.wakes ? 1 : 0) << c.partyY;
        // Awake, it acts at once as a mobile unit.
        EXPECT_EQ(g_mapAttacker, c.wakes ? party : nullptr) << c.partyY;
        // The woken unit walks two cells down to (10, 12), next to the party unit at (10, 13), and
        // fights in the same turn.
        EXPECT_EQ(enemy->y, c.wakes ? 12 : 10) << c.partyY;
    }
}

TEST_F(EnemyAiTest, ChasersWalkTowardTheirGoal) {
    struct Case {
        const char* name;
        int kind;
        // The unit starts at column 10 and walks five steps, so it ends at 15 on the way to slot 0
        // or at 5 on the way to the nearest unit. Both are too far away to be fought, so these
        // cases show only the walk.
        int x;  // where it ends, on row 10
    } cases[] = {
        {"no goal: stays", UNIT_KIND_MOBILE, 10},
        {"chases party slot 0", UNIT_KIND_CHASE_LEADER, 15},
        {"chases the nearest", UNIT_KIND_CHASE_NEAREST, 5},
    };
    for (const Case& c : cases) {
        std::memset(g_unitTable, 0, sizeof g_unitTable);
        std::memset(g_unitGrid, 0, sizeof g_unitGrid);
        UnitRecord* enemy = Enemy(c.kind);
        Put(0, 19, 10, 0);  // slot 0, nine cells away
        Put(1, 2, 10, 0);   // the nearest, eight cells away
        // No goal is passed in, so the two chasing kinds have to find theirs themselves.
        RunEnemyAi(enemy, AI_NO_GOAL, AI_NO_GOAL);
        EXPECT_EQ(enemy->x, c.x) << c.name;
        EXPECT_EQ(enemy->y, 10) << c.name;
        EXPECT_EQ(g_mapAttacker, nullptr) << c.name;
    }
}

TEST_F(EnemyAiTest, Character4IgnoresEveryoneButCharacter1) {
    UnitRecord* enemy = Put(ENEMY, 10, 10, UNIT_KIND_MOBILE, SWORD, 4);
    // This unit would be an easy target for any other enemy. The wanted character is nine cells
    // away, and the enemy neither attacks the one nor walks toward the other.
    Put(0, 12, 10, 0, SWORD, 3);   // in reach
    Put(1, 10, 19, 0, SWORD, 1);   // out of reach
    RunEnemyAi(enemy, AI_NO_GOAL, AI_NO_GOAL);
    EXPECT_EQ(enemy->x, 10);
    EXPECT_EQ(enemy->y, 10);
    EXPECT_EQ(g_mapAttacker, nullptr);
}

TEST_F(EnemyAiTest, WithoutAReachBlockTheUnitStaysAndStrikesInPlace) {
    UnitRecord* enemy = Enemy(UNIT_KIND_MOBILE);
    UnitRecord* party = Put(0, 11, 10, 0);
    Put(1, 14, 10, 0);
    // Only the next block allocation fails, which is the one for the reach points. Without them
    // the unit cannot plan a walk, but it can still strike the unit beside it.
    FailNextBlockAllocations(1);
    RunEnemyAi(enemy, AI_NO_GOAL, AI_NO_GOAL);
    FailNextBlockAllocations(0);
    ASSERT_EQ(host_->Boxes().size(), 1u);
    EXPECT_EQ(host_->Boxes()[0].text, "Memory Error");
    EXPECT_EQ(enemy->x, 10);
    // The turn has to count as used in spite of the failure.
    EXPECT_EQ(enemy->moved, 1);
    EXPECT_EQ(g_mapAttacker, party);
    EXPECT_FALSE(AnyReachMark());
}

TEST_F(EnemyAiTest, InertUnitsNeverAct) {
    UnitRecord* enemy = Enemy(UNIT_KIND_INERT);
    Put(0, 11, 10, 0);
    // A target stands right beside the unit and is still ignored. Unlike a guard with nothing in
    // reach, an inert unit is not even marked as moved.
    RunEnemyAi(enemy, AI_NO_GOAL, AI_NO_GOAL);
    EXPECT_EQ(enemy->moved, 0);
    EXPECT_EQ(g_mapAttacker, nullptr);
}

// ---- Gathering the party --------------------------------------------------

TEST_F(EnemyAiTest, GatherWalksTheMembersThatMayStillActOneAfterAnother) {
    // The members walk in slot order, and each sees the cells taken by those before it. Slot 1
    // goes from row 5 to row 9, next to the leader. Slot 2 goes from row 4 to row 8, the nearest
    // cell left on that side.
    UnitRecord* leader = Put(0, 10, 10, 0);
    UnitRecord* first = Put(1, 10, 5, 0);
    UnitRecord* second = Put(2, 10, 4, 0);   // the cell next to the leader is taken by then
    UnitRecord* acted = Put(3, 16, 10, 0);
    // Two members must stay behind: one has already acted and the other has no hit points left.
    // For the second, moved has to remain 0, so it is passed over and not treated as having
    // walked.
    acted->moved = 1;
    UnitRecord* down = Put(4, 4, 10, 0);
    down->stats.hp = 0;
    g_optSideMarkers = 1;
    GatherPartyToUnit(leader);
    EXPECT_EQ(first->y, 9);
    EXPECT_EQ(first->moved, 1);
    EXPECT_EQ(second->y, 8);
    EXPECT_EQ(second->moved, 1);
    // The grid holds the slot plus one, so 3 stands for slot 2.
    EXPECT_EQ(GridCellAt(10, 8), 3);
    EXPECT_EQ(acted->x, 16);
    EXPECT_EQ(down->x, 4);
    EXPECT_EQ(down->moved, 0);
    // The leader keeps its own turn: gathering uses up only the turns of those who walk.
    EXPECT_EQ(leader->moved, 0);
    EXPECT_EQ(g_optSideMarkers, 1);
    EXPECT_EQ(g_cursorIndex, 0);
    EXPECT_FALSE(AnyReachMark());
    EXPECT_EQ(g_reachPoints, nullptr);
}

}  // namespace
