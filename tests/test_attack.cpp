// The attack command and the battle entries: the target search, the distance
// class and background tables, the simple battle's exchanges, counters and
// awards, and the command from the map with scripted clicks.
#include "battle/action_choice.h"
#include "battle/attack.h"
#include "battle/damage.h"
#include "campaign/commands.h"
#include "campaign/items.h"
#include "campaign/map_cursor.h"
#include "tests/battle_fixture.h"

namespace {

using battletest::BattleScreenTest;

// Checks the search by what it leaves in g_targetList. Cells turns the entries into one string, so
// a single comparison covers both which units were found and their order; n must not exceed what
// the last search filled.
class TargetSearchTest : public BattleScreenTest {
protected:
    // The cells of g_targetList's first `n` entries, as "x,y;".
    static std::string Cells(int n) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += std::to_string(g_targetList[i]->x) + "," + std::to_string(g_targetList[i]->y) + ";";
        return s;
    }
};

// Nearer rings come first, and within a ring the top cell comes last: 10,9 ends the ring at
// distance 1 and 10,8 the one at distance 2. The units are placed in another order, with 10,9 in
// the lowest slot, so the result cannot come from a walk through the table.
TEST_F(TargetSearchTest, RingOrderFromBelowRightOfTheTopCorner) {
    UnitRecord* a = Put(0, 10, 10, 1, 0, 0, 90);  // reaches 1, 2 and 3
    Put(20, 10, 9, 13, 0, 5);
    Put(21, 11, 10, 13, 0, 5);
    Put(22, 10, 11, 13, 0, 5);
    Put(23, 9, 10, 13, 0, 5);
    Put(24, 10, 8, 13, 0, 5);
    Put(25, 11, 9, 13, 0, 5);
    Put(26, 13, 10, 13, 0, 5);
    const int n = CollectTargetsInRange(a->x, a->y, a, TARGET_ENEMIES);
    EXPECT_EQ(Cells(n), "11,10;10,11;9,10;10,9;11,9;10,8;13,10;");
}

// Distance is the sum of the steps along both axes: 1,1 is two cells away and -2,1 is three. The
// rows use mode 2 for attacks, 3 for support and 4 for revival. Support depends on the actor's
// class too: a healer wants a wounded ally, a refresher one that has already acted.
TEST_F(TargetSearchTest, Rules) {
    struct Case {
        const char* name;
        int actorChar, actorClass, weapon;
        int32_t mode;
        int dx, dy;  // the other unit, from the actor's cell
        int kind, hp, moved;
        bool listed;
    } cases[] = {
        {"enemy next to a sword", 1, 0, 16, 2, 1, 0, 5, 40, 0, true},
        {"enemy two cells from a sword", 1, 0, 16, 2, 1, 1, 5, 40, 0, false},
        {"a bow misses the next cell", 1, 13, 26, 2, 0, 1, 5, 40, 0, false},
        {"a bow reaches two cells", 1, 13, 26, 2, 0, 2, 5, 40, 0, true},
        {"a bow reaches three cells", 1, 13, 26, 2, -2, 1, 5, 40, 0, true},
        {"bare hands reach nothing", 1, 0, 0, 2, 1, 0, 5, 40, 0, false},
        {"a dormant enemy", 1, 0, 16, 2, 1, 0, 16, 40, 0, false},
        {"an inert unit, even for support", 2, 2, 16, 3, 1, 0, 19, 0, 1, false},
        {"a fallen enemy", 1, 0, 16, 2, 1, 0, 5, 0, 0, false},
        {"an ally is no enemy", 1, 0, 16, 2, 1, 0, 0, 10, 0, false},
        {"healer: ally at full hit points", 2, 2, 40, 3, 1, 0, 0, 40, 0, false},
        {"healer: wounded ally", 11, 2, 40, 3, 1, 0, 0, 10, 0, true},
        {"healer: knocked-out ally two cells away", 12, 2, 40, 3, 2, 0, 0, 0, 0, true},
        {"healer: three cells is too far", 2, 2, 40, 3, 2, 1, 0, 10, 0, false},
        {"class 24 heals too", 13, 24, 0, 3, 1, 0, 0, 10, 0, true},
        {"refresher: an ally that acted", 5, 8, 37, 3, 0, 2, 0, 40, 1, true},
        {"refresher: an ally that has not", 5, 8, 37, 3, 0, 2, 0, 40, 0, false},
        {"revival: a knocked-out ally", 1, 0, 0, 4, 1, 1, 0, 0, 0, true},
        {"revival: not at three cells", 1, 0, 0, 4, 3, 0, 0, 0, 0, false},
        {"revival: not a living ally", 1, 0, 0, 4, 1, 0, 0, 5, 0, false},
    };
    for (const Case& c : cases) {
        // Slot 20 moves from row to row. Without this its former cell would still name it, and a
        // row that expects no target could find it there.
        std::memset(g_unitGrid, 0, sizeof g_unitGrid);
        UnitRecord* a = Put(0, 10, 10, c.actorChar, c.actorClass, 0, c.weapon);
        UnitRecord* u = Put(20, 10 + c.dx, 10 + c.dy, 13, 0, c.kind);
        u->stats.hp = static_cast<int16_t>(c.hp);
        u->moved = static_cast<int16_t>(c.moved);
        const int n = CollectTargetsInRange(a->x, a->y, a, c.mode);
        EXPECT_EQ(n, c.listed ? 1 : 0) << c.name;
        // With no target found, the first entry may be left over from an earlier row, so it is
        // looked at only when n is 1.
        if (n == 1) {
            EXPECT_EQ(g_targetList[0], u) << c.name;
        }
    }
}

// From the corner, large parts of each ring have negative coordinates. The search must pass over
// them and still go on to the ring at distance 3.
TEST_F(TargetSearchTest, CellsOutsideTheMapAreSteppedOver) {
    UnitRecord* a = Put(0, 0, 0, 1, 0, 0, 90);
    Put(20, 1, 0, 13, 0, 5);
    Put(21, 0, 3, 13, 0, 5);
    const int n = CollectTargetsInRange(0, 0, a, TARGET_ENEMIES);
    EXPECT_EQ(Cells(n), "1,0;0,3;");
}

// Normally the class is the distance less one; for the big classes 35, 38 and 42 it is one lower
// still, if the weapon's flags have the bit for it. Distance 2 to class 35 with flags 0x3 goes
// from 1 to 0, since bit 0x1 is set. With flags 0x6 that bit is absent, so class 38 stays at 1.
// Next to a big target the result is -1, even with flags 0x1 alone.
TEST(DistanceClassTest, BigTargetsCountOneCloser) {
    struct Case {
        int distance, targetClass;
        uint32_t flags;
        int dc;
    } cases[] = {
        {1, 0, 0x1, 0}, {2, 0, 0x2, 1}, {3, 0, 0x4, 2},
        {1, 42, 0x1, -1}, {1, 38, 0x7, -1},
        {2, 35, 0x3, 0},   // an adjacent weapon strikes the big target from two cells
        {2, 38, 0x6, 1},   // without it the class is put back
        {3, 42, 0x7, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetAttackDistanceClass(c.distance, c.targetClass, c.flags), c.dc)
            << c.distance << " " << c.targetClass << " " << c.flags;
}

// Map set 5 is the one whose rows vary the third argument: 6 with 6 gives 6, but 6 with 1, or 1
// with 6, gives 16. The other rows pass 0 there.
TEST(BattleBackgroundTest, ByMapSet) {
    struct Case {
        int mapSet, c, first, n;
    } cases[] = {
        {0, 1, 0, 0}, {0, 3, 0, 11}, {0, 4, 0, 2}, {0, 6, 0, 6}, {0, 7, 0, 6}, {0, 9, 0, 9},
        {1, 4, 0, 23}, {2, 3, 0, 9}, {2, 2, 0, 8}, {3, 0, 0, 2}, {8, 5, 0, 2}, {4, 1, 0, 4},
        {5, 6, 6, 6}, {5, 6, 1, 16}, {5, 1, 6, 16}, {6, 8, 0, 11}, {6, 1, 0, 10},
        {7, 3, 0, 12}, {7, 2, 0, 1}, {7, 8, 0, 14}, {7, 4, 0, 4},
        {9, 0, 0, 19}, {9, 3, 0, 22}, {9, 4, 0, 18}, {10, 2, 0, 21}, {11, 5, 0, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SelectBattleBackground(c.mapSet, c.c, c.first), c.n) << c.mapSet << "/" << c.c;
}

// ---- The simple battle ------------------------------------------------------

class SimpleBattleTest : public BattleScreenTest {
protected:
    // The left unit attacks the right one (or the right one the left, with
    // attacker slot 1) on plain 90 % ground, as the callers set it up.
    void Fight(UnitRecord* left, UnitRecord* right, int16_t attackerSlot, int16_t dc) {
        // The stamina pointer has to follow the attacked side, because the battle lowers that
        // unit's stamina. g_mapAttacker is the left unit in both cases, even when the right one
        // strikes first.
        UnitRecord* attacked = attackerSlot == 0 ? right : left;
        UnitRecord* party = left;
        g_attackCharged = attackerSlot == 0 ? left->charging : 0;
        g_targetStamina = &attacked->stamina;
        g_mapAttacker = party;
        const int32_t pair[2] = {1, 1};
        RunSimpleBattle(pair, attackerSlot, dc, &left->stats, &right->stats);
    }
    // A click still waiting means that fewer windows opened than the test planned for, so the
    // count given to ClickEvery is part of what is checked.
    bool AllClicksTaken() const { return !host_->HasScheduledEvents(); }
};

TEST_F(SimpleBattleTest, AttackAndCounterAndExperienceForTheDamage) {
    UnitRecord* hero = Put(0, 5, 5, 1, 0, 0, 16);
    UnitRecord* foe = Put(20, 6, 5, 13, 0, 5, 16);
    ClickEvery(3000, 400, 1);
    const uint64_t start = host_->Now();
    Fight(hero, foe, 0, 0);
    // 14 x 90 / 100 is 12.6, cut to 12, which leaves 28. The same 12 is then the experience, one
    // point for each hit point taken.
    EXPECT_EQ(foe->stats.hp, 40 - 12);   // (20 + 14 - 20) x 90 %
    EXPECT_EQ(hero->stats.hp, 40 - 12);  // the counter at full stamina
    EXPECT_EQ(foe->stamina, 95);
    EXPECT_EQ(hero->stamina, 100);
    EXPECT_EQ(hero->stats.exp, 12);
    EXPECT_EQ(foe->stats.exp, 0);
    EXPECT_TRUE(AllClicksTaken());
    EXPECT_GE(host_->Now() - start, 40u * 12u);  // the pause before the counter
}

TEST_F(SimpleBattleTest, GatheredPowerIsSpentByTheFirstBlow) {
    UnitRecord* hero = Put(0, 5, 5, 1, 0, 0, 16);
    UnitRecord* foe = Put(20, 6, 5, 13, 0, 2, 16);  // kind 2: the critical counts half again
    hero->charging = 1;
    ClickEvery(3000, 400, 1);
    Fight(hero, foe, 0, 0);
    // Each division cuts before the next step: 14 x 2 / 3 is 9, 90 % of that is 8, and half again
    // makes 12, leaving 28. Without the critical the foe would keep 32.
    EXPECT_EQ(foe->stats.hp, 40 - 14 * 2 / 3 * 90 / 100 * 3 / 2);
    EXPECT_EQ(g_attackCharged, 0);
    EXPECT_EQ(hero->stats.hp, 40 - 12);
}

TEST_F(SimpleBattleTest, AKillEndsTheBattleWithTheKillAwardAndTheDrop) {
    UnitRecord* hero = Put(0, 5, 5, 1, 0, 0, 16);
    UnitRecord* foe = Put(20, 6, 5, 13, 39, 5, 16);  // class 39 always drops
    foe->stats.hp = 10;
    foe->stats.exp = 50;
    ClickEvery(3000, 400, 2);  // the experience window (once the foe has fallen), the drop line
    const uint64_t start = host_->Now();
    Fight(hero, foe, 0, 0);
    EXPECT_EQ(foe->stats.hp, 0);
    EXPECT_EQ(hero->stats.hp, 40);
    // A kill pays the victim's own experience, here 50, in place of points for the 10 damage.
    EXPECT_EQ(hero->stats.exp, 50);
    EXPECT_EQ(hero->items[1], 16);
    EXPECT_TRUE(AllClicksTaken());
    // The second click comes at about 3400 ms. A counter's pause of 480 ms on top of that would
    // reach the 3880 ms limit.
    EXPECT_LT(host_->Now() - start, 3000u + 400u + 40u * 12u);  // no pause for a counter
}

TEST_F(SimpleBattleTest, EnemyOnTheRightAndThePartyCounter) {
    UnitRecord* hero = Put(0, 5, 5, 1, 0, 0, 16);
    UnitRecord* foe = Put(20, 6, 5, 13, 0, 5, 16);
    ClickEvery(3000, 400, 1);
    Fight(hero, foe, 1, 0);
    EXPECT_EQ(hero->stats.hp, 40 - 12);
    EXPECT_EQ(foe->stats.hp, 40 - 12);
    EXPECT_EQ(hero->stamina, 95);  // the attacked unit's stamina scales the counter
    // The hero did not start this fight; the 12 points are for the damage of the counter.
    EXPECT_EQ(hero->stats.exp, 12);
    EXPECT_TRUE(AllClicksTaken());
}

// The foe strikes first and lives through its own attack with 10 hit points; the answering blow of
// 12 then finishes it. The award and the drop are the same as for a kill by the attacker.
TEST_F(SimpleBattleTest, ACounterThatDefeatsTheEnemyEarnsTheKill) {
    UnitRecord* hero = Put(0, 5, 5, 1, 0, 0, 16);
    UnitRecord* foe = Put(20, 6, 5, 13, 39, 5, 16);
    foe->stats.hp = 10;
    foe->stats.exp = 30;
    ClickEvery(3000, 400, 2);
    Fight(hero, foe, 1, 0);
    EXPECT_EQ(foe->stats.hp, 0);
    EXPECT_EQ(hero->stats.exp, 30);
    EXPECT_EQ(hero->items[1], 16);  // the drop goes to the party unit
    EXPECT_TRUE(AllClicksTaken());
}

// No clicks are scheduled, so each of these fights has to finish without a window that waits for
// one. In the first row the hero deals 12, then loses its last 5 hit points to a counter of 12:
// they stop at 0, and the damage dealt earns nothing. In the last row class 41 leaves the foe at
// 40, but the foe still answers and takes the left unit to 28.
TEST_F(SimpleBattleTest, OutcomesWithoutAnyWindow) {
    struct Case {
        const char* name;
        int leftClass, leftKind, leftWeapon, leftHp;
        int rightClass, rightKind, rightWeapon, rightHp;
        int16_t attackerSlot, dc;
        int leftHpAfter, rightHpAfter;
    } cases[] = {
        {"a party attacker knocked out by the counter earns nothing", 0, 0, 16, 5, 0, 5, 16, 40, 0, 0, 0, 28},
        {"next to a big target: far columns and no counter", 0, 0, 16, 40, 38, 1, 91, 40, 0, -1, 40, 40},
        {"the final boss defeated directly gives nothing", 0, 0, 46, 40, 42, 1, 91, 5, 0, 0, 40, 0},
        {"between enemies nobody earns", 0, 5, 16, 40, 0, 5, 16, 40, 0, 0, 28, 28},
        {"class 41 does nothing", 41, 0, 16, 40, 0, 5, 16, 40, 0, 0, 28, 40},
    };
    for (const Case& c : cases) {
        std::memset(g_unitTable, 0, sizeof g_unitTable);
        UnitRecord* left = Put(0, 5, 5, 1, c.leftClass, c.leftKind, c.leftWeapon);
        UnitRecord* right = Put(20, 6, 5, 13, c.rightClass, c.rightKind, c.rightWeapon);
        left->stats.hp = static_cast<int16_t>(c.leftHp);
        right->stats.hp = static_cast<int16_t>(c.rightHp);
        Fight(left, right, c.attackerSlot, c.dc);
        EXPECT_EQ(left->stats.hp, c.leftHpAfter) << c.name;
        EXPECT_EQ(right->stats.hp, c.rightHpAfter) << c.name;
        EXPECT_EQ(left->stats.exp, 0) << c.name;
        EXPECT_EQ(right->stats.exp, 0) << c.name;
    }
}

// The target's kind makes this a heal: the same class and weapon choose 0x0C against kind 5. The
// award is a flat 10, whatever was restored, and the -1 in slot 1 keeps the pixie at 40.
TEST_F(SimpleBattleTest, AHealEarnsTenAndAllowsNoCounter) {
    UnitRecord* pixie = Put(0, 5, 5, 2, 2, 0, 40);
    UnitRecord* ally = Put(1, 6, 5, 3, 0, 0, 16);
    ally->stats.hp = 10;
    ClickEvery(3000, 400, 1);  // once the heal has played
    Fight(pixie, ally, 0, 0);
    EXPECT_EQ(g_battleActionCode[0], 0x0E);
    EXPECT_EQ(g_battleActionCode[1], -1);
    EXPECT_EQ(pixie->stats.hp, 40);
    EXPECT_EQ(pixie->stats.exp, 10);
    EXPECT_TRUE(AllClicksTaken());
}

// ---- The command on the map -------------------------------------------------

class AttackCommandTest : public BattleScreenTest {};

TEST_F(AttackCommandTest, FromTheCommandMenuTheFallenEnemyLeavesTheMap) {
    UnitRecord* hero = Put(0, 5, 5, 1, 0, 0, 16);
    UnitRecord* foe = Put(20, 6, 5, 13, 39, 5, 16);
    foe->stats.hp = 10;
    hero->charging = 1;
    ClickHotspot(300, 1);  // "공격／회복" after " 이  동 "
    uint8_t marks[3] = {};
    // The marks exist only while the target is being picked, so they are read between the menu
    // click at 300 and the cell click at 1200. By the time the menu returns, the cells are bare
    // again.
    host_->ScheduleCall(At(1000), [&] {
        marks[0] = GridCellAt(5, 5);
        marks[1] = GridCellAt(6, 5);
    });
    ClickCell(1200, 6, 5);
    ClickEvery(3000, 500, 2);  // the experience window, the drop line
    RunUnitCommandMenu(0);

    // A cell holds the slot number plus one, so slots 0 and 20 appear as 1 and 21, with the marks
    // as extra bits. The attacker's own cell carries both marks.
    EXPECT_EQ(marks[0], 1 | GRID_ALLY_MARK | GRID_TARGET_MARK);
    EXPECT_EQ(marks[1], 21 | GRID_TARGET_MARK);
    EXPECT_EQ(foe->stats.hp, 0);
    EXPECT_EQ(foe->slotId, 0);
    EXPECT_EQ(GridCellAt(6, 5), 0);
    EXPECT_EQ(GridCellAt(5, 5), 1);
    EXPECT_EQ(hero->moved, 1);
    EXPECT_EQ(hero->charging, 0);
    EXPECT_EQ(hero->kills, 1);
    EXPECT_EQ(hero->stats.exp, 1);  // a victim without experience still gives 1
    EXPECT_EQ(hero->items[1], 16);
    EXPECT_EQ(SoundsPlayed(0x0E), 1);
    EXPECT_EQ(g_battleAnimated, 0);
    EXPECT_FALSE(host_->HasScheduledEvents());
}

// Backing out has to leave no trace: the return value is 0, the cells hold plain unit numbers
// again, and the hero may still act.
TEST_F(AttackCommandTest, CancelledPickClearsTheMarks) {
    UnitRecord* hero = Put(0, 5, 5, 1, 0, 0, 16);
    UnitRecord* foe = Put(20, 6, 5, 13, 0, 5, 16);
    RightClick(800);
    EXPECT_EQ(RunAttackCommand(hero), 0);
    EXPECT_EQ(GridCellAt(5, 5), 1);
    EXPECT_EQ(GridCellAt(6, 5), 21);
    EXPECT_EQ(SoundsPlayed(0x0D), 1);
    EXPECT_EQ(foe->stats.hp, 40);
    EXPECT_EQ(hero->moved, 0);
    // No target at all: nothing is shown.
    hero->stats.weapon = 0;
    // Weapon 0 reaches no cell, so the command returns at once. No further click is scheduled to
    // close a picker.
    EXPECT_EQ(RunAttackCommand(hero), 0);
}

// Kind 1 is what sends this fight to the animated screen; the earlier fight from the menu, against
// kind 5, left g_battleAnimated at 0. The damage follows the simple battle's arithmetic: 14
// becomes 9, then 8, and the boss keeps 32.
TEST_F(AttackCommandTest, ABossIsFoughtInTheAnimatedScreen) {
    UnitRecord* hero = Put(0, 5, 5, 1, 0, 0, 16);
    UnitRecord* boss = Put(20, 6, 5, 13, 0, 1, 0);
    ClickCell(800, 6, 5);
    ClickEvery(3000, 500, 1);
    EXPECT_EQ(RunAttackCommand(hero), 1);
    EXPECT_EQ(g_battleAnimated, 1);
    EXPECT_EQ(boss->stats.hp, 40 - 14 * 2 / 3 * 90 / 100);
    EXPECT_NE(g_mapTerrainSheet, nullptr);  // loaded again
    EXPECT_EQ(g_blinkColourPaused, 0);
    EXPECT_FALSE(host_->HasScheduledEvents());
}

TEST_F(AttackCommandTest, TheFallenFinalBossStaysOnTheMap) {
    // Next to the big target the far column counts: 홀리랜스 has one.
    UnitRecord* hero = Put(0, 5, 5, 1, 16, 0, 22);
    UnitRecord* boss = Put(20, 6, 5, 13, 42, 1, 0);
    boss->stats.hp = 3;
    ClickCell(800, 6, 5);  // no experience for a direct kill of the final boss
    EXPECT_EQ(RunAttackCommand(hero), 1);
    EXPECT_EQ(boss->stats.hp, 0);
    // An ordinary victim ends with slotId 0 and an empty cell. Class 42 keeps both at 0 hit
    // points, though the kill is still counted.
    EXPECT_EQ(boss->slotId, 21);
    EXPECT_EQ(GridCellAt(6, 5), 21);
    EXPECT_EQ(hero->kills, 1);
    EXPECT_EQ(g_blinkColourPaused, 0);
}

// The ally is already at 0 hit points before the command, so its state afterwards must not be
// taken for a defeat: it keeps its slot and the dancer's kills stay at 0. Support pays the same
// flat 10 as a heal.
TEST_F(AttackCommandTest, TheRefresherLetsTheAllyActAgainAndARevivalIsNoKill) {
    UnitRecord* dancer = Put(0, 5, 5, 5, 8, 0, 37);
    UnitRecord* ally = Put(1, 5, 7, 3, 0, 0, 16);
    ally->moved = 1;
    ally->stats.hp = 0;
    uint8_t mark = 0;
    host_->ScheduleCall(At(600), [&] { mark = GridCellAt(5, 7); });
    ClickCell(800, 5, 7);
    ClickEvery(3000, 500, 1);  // the support award
    EXPECT_EQ(RunAttackCommand(dancer), 1);
    // A support target gets the ally mark alone, unlike the enemy in the menu test, which gets the
    // target mark.
    EXPECT_EQ(mark, 2 | GRID_ALLY_MARK);
    EXPECT_EQ(ally->moved, 0);
    EXPECT_EQ(dancer->moved, 1);
    EXPECT_EQ(dancer->kills, 0);
    EXPECT_EQ(ally->slotId, 2);
    EXPECT_EQ(dancer->stats.exp, 10);
}

}  // namespace
