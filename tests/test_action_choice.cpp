// The action choice: each class's rule as one table, the random action drawn
// once per battle, and whether a counter follows.
#include <gtest/gtest.h>

#include "battle/action_choice.h"
#include "battle/attack.h"
#include "campaign/units.h"
#include "platform/random.h"

namespace {

// Puts two blank combatants behind the globals that the choice reads: entry 0 is self_, entry 1 is
// foe_. Table tests call SetUp again for each row, so stats, charge and a stored roll do not carry
// over. The distance class and the action codes are not reset here; each test sets what it needs.
class ActionChoiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        self_ = UnitStats{};
        foe_ = UnitStats{};
        g_combatant[0] = &self_;
        g_combatant[1] = &foe_;
        g_attackCharged = 0;
        // Zero means that no roll is stored. A value left from an earlier test would be taken over
        // without a draw.
        g_cachedSpecialAction = 0;
        g_randomState = {1000, 2000, 3000};
    }

    UnitStats self_{};
    UnitStats foe_{};
};

// Neighbouring rows often differ in one input, which isolates its effect. Class 1 with weapon 50
// gives 0x0E when charged and 0x0D when not; class 2 with weapon 42 gives 0x0E on kind 0 and 0x0D
// on kind 5. A code of -1 means no action at that distance, as for class 4 with weapon 30 at
// distance class 2.
TEST_F(ActionChoiceTest, ClassRules) {
    struct Case {
        int16_t classId, weapon;
        int charged;
        int16_t dc;
        int16_t foeKind;
        int16_t code;
        bool noCounter;  // the choice cancels the counter
    } cases[] = {
        {0, 17, 0, 0, 5, 0x0D, false}, {0, 46, 0, 0, 5, 0x0E, false}, {0, 65, 0, 0, 5, 0x0E, false},
        {0, 14, 0, 0, 5, 0x0C, false},
        {1, 17, 0, 0, 5, 0x0D, false}, {1, 50, 1, 0, 5, 0x0E, false}, {1, 50, 0, 0, 5, 0x0D, false},
        {1, 46, 0, 0, 5, 0x0D, false}, {1, 14, 1, 0, 5, 0x0C, false},
        {2, 42, 0, 0, 0, 0x0E, true}, {2, 42, 0, 0, 5, 0x0D, false}, {2, 40, 0, 0, 5, 0x0C, false},
        {3, 59, 0, 0, 0, 0x0E, true}, {3, 59, 0, 0, 5, 0x0D, false}, {3, 58, 1, 0, 5, 0x0C, false},
        {4, 30, 0, 2, 5, -1, false}, {4, 30, 0, 0, 5, 0x0D, false}, {4, 31, 0, 1, 5, 0x0F, false},
        {4, 29, 0, 0, 5, 0x0C, false},
        {5, 45, 1, 0, 5, 0x10, false}, {5, 45, 0, 0, 5, 0x0F, false}, {5, 56, 0, 1, 5, 0x11, false},
        {5, 30, 0, 0, 5, 0x0D, false}, {5, 31, 0, 2, 5, -1, false}, {5, 29, 0, 0, 5, 0x0C, false},
        {6, 60, 0, 0, 5, 0x0D, false}, {6, 23, 0, 1, 5, 0x0C, false}, {6, 60, 0, 2, 5, -1, false},
        {7, 61, 1, 0, 5, 0x0C, false}, {7, 61, 0, 0, 5, 0x0E, false}, {7, 48, 0, 0, 5, 0x0D, false},
        {8, 39, 0, 0, 0, 0x0E, true}, {8, 39, 0, 0, 5, 0x0D, false}, {8, 37, 0, 0, 5, 0x0C, false},
        {9, 39, 0, 2, 0, -1, false}, {9, 43, 0, 1, 0, 0x0E, true}, {9, 39, 0, 0, 5, 0x0D, false},
        {9, 43, 0, 1, 5, 0x10, false}, {9, 43, 0, 0, 5, 0x0C, false}, {9, 39, 0, 1, 5, 0x0D, false},
        {10, 51, 1, 0, 5, 0x0C, false}, {10, 63, 1, 0, 5, 0x0F, false}, {10, 63, 0, 0, 5, 0x0E, false},
        {10, 57, 0, 0, 5, 0x0D, false},
        {11, 34, 0, 0, 5, 0x0D, false}, {11, 49, 1, 0, 5, 0x0E, false}, {11, 49, 0, 0, 5, 0x0D, false},
        {11, 32, 0, 0, 5, 0x0C, false},
        {12, 35, 0, 0, 5, 0x0D, false}, {12, 47, 1, 0, 5, 0x0F, false}, {12, 47, 0, 0, 5, 0x0E, false},
        {12, 36, 0, 0, 5, 0x0C, false},
        {13, 27, 0, 1, 5, 0x0D, false}, {13, 64, 1, 1, 5, 0x0E, false}, {13, 64, 0, 1, 5, 0x0D, false},
        {13, 25, 0, 2, 5, 0x0C, false},
        {14, 17, 0, 0, 5, 0x0D, false}, {14, 66, 1, 0, 5, 0x0E, false}, {14, 66, 0, 0, 5, 0x0D, false},
        {15, 30, 0, 2, 5, -1, false}, {15, 30, 0, 2, 0, 0x0E, true}, {15, 67, 1, 0, 5, 0x10, false},
        {15, 67, 0, 0, 5, 0x0F, false}, {15, 30, 0, 0, 5, 0x0D, false}, {15, 31, 0, 0, 0, 0x0E, true},
        {16, 20, 0, 0, 5, 0x0C, false}, {16, 22, 0, 1, 5, 0x0D, false}, {16, 68, 1, 0, 5, 0x0F, false},
        {16, 68, 0, 0, 5, 0x0D, false}, {16, 50, 0, 0, 5, 0x0C, false}, {16, 21, 0, 2, 0, 0x0E, true},
        {16, 21, 0, 2, 5, -1, false},
        {17, 0, 0, 0, 0, 0x0C, false}, {18, 0, 0, 1, 0, 0x0D, false}, {27, 0, 0, -1, 0, 0x0B, false},
        {43, 0, 0, 2, 0, -1, false},
        {19, 0, 0, 2, 0, 0x0C, false}, {23, 0, 0, 1, 0, 0x0C, false},
        {20, 34, 0, 0, 0, 0x0D, false}, {20, 74, 0, 0, 0, 0x0E, false}, {20, 73, 0, 0, 0, 0x0C, false},
        {21, 13, 0, 0, 0, 0x0F, false}, {21, 53, 0, 0, 0, 0x0D, false}, {21, 77, 0, 0, 0, 0x0E, false},
        {21, 84, 0, 0, 0, 0x0C, false}, {21, 13, 0, 2, 0, -1, false},
        {22, 4, 0, 0, 0, 0x0D, false}, {22, 13, 0, 0, 0, 0x0C, false},
        {24, 0, 0, 0, 3, 0x0D, true}, {24, 0, 0, 0, 0, 0x0C, false},
        {25, 15, 0, 0, 0, 0x0C, false}, {25, 15, 0, 1, 0, 0x0E, false}, {25, 16, 0, 1, 0, 0x0D, false},
        {26, 0, 0, 2, 0, 0x10, false},
        {28, 54, 0, 2, 0, 0x0C, false}, {28, 13, 0, 2, 0, -1, false}, {28, 13, 0, 0, 0, 0x0C, false},
        {29, 0, 0, 0, 0, 0x0D, false}, {30, 0, 0, 0, 0, 0x0D, false}, {44, 0, 0, 0, 0, 0x0D, false},
        {35, 0, 0, -1, 0, 0x0C, false}, {35, 0, 0, 0, 0, 0x0C, false}, {36, 0, 0, 1, 0, 0x0D, false},
        {41, 0, 0, 0, 0, 99, false},
        {45, 0, 0, 0, 0, 99, false},  // no battle module: nothing to do
    };
    for (const Case& c : cases) {
        SetUp();
        self_.classId = c.classId;
        self_.weapon = c.weapon;
        foe_.kind = c.foeKind;
        g_attackCharged = c.charged;
        g_distanceClass = c.dc;
        // An action slot is input as well as output: it holds the distance class until the choice
        // replaces it. Seeding slot 1 too makes a cancelled counter visible. For class 2, weapon
        // 42 and kind 0, both slots start at 0 and end as 0x0E and -1; for kind 5 slot 1 is still
        // 0.
        g_battleActionCode[0] = g_battleActionCode[1] = c.dc;  // the seed in both slots
        ChooseBattleAction(0, 0);
        EXPECT_EQ(g_battleActionCode[0], c.code) << c.classId << " w" << c.weapon << " dc" << c.dc;
        EXPECT_EQ(g_battleActionCode[1], c.noCounter ? -1 : c.dc) << c.classId << " w" << c.weapon;
        // The classes in this table choose by rule, so they must leave no stored roll that a later
        // choice in the same battle would pick up.
        EXPECT_EQ(g_cachedSpecialAction, 0) << c.classId;
    }
}

// The first argument names the acting combatant, the second the slot to work on. Class 35 finds
// seed 1 in slot 1 and turns it into 0x0D there, while slot 0 keeps the attack's code.
TEST_F(ActionChoiceTest, CounterSlotKeepsItsOwnSeedAndTheAttackSlot) {
    self_.classId = 35;
    g_distanceClass = 1;
    g_battleActionCode[0] = 0x0D;
    g_battleActionCode[1] = 1;
    ChooseBattleAction(0, 1);
    EXPECT_EQ(g_battleActionCode[1], 0x0D);
    EXPECT_EQ(g_battleActionCode[0], 0x0D);
    // A support choice in the counter slot leaves no counter.
    self_.classId = 2;
    foe_.kind = 0;
    g_battleActionCode[1] = 0;
    ChooseBattleAction(0, 1);
    // A cancelled counter is -1 in slot 1. Here that is also the slot being chosen for, so -1 is
    // what stays, not the support code.
    EXPECT_EQ(g_battleActionCode[1], -1);
}

TEST_F(ActionChoiceTest, RollsAreDrawnOnceAndShared) {
    struct Case {
        int16_t classId;
        int n, base;
    } cases[] = {{34, 3, 0x0C}, {38, 3, 0x0C}, {39, 3, 0x0C}, {42, 4, 0x0C}};
    for (const Case& c : cases) {
        SetUp();
        const RandomState start = g_randomState;
        // Draws in advance from the state the program will start with. For n = 3 the codes run
        // from 0x0C to 0x0E; class 42, with n = 4, also reaches 0x0F. The state has to go back
        // before the choice, or the program would get the next number of the sequence.
        const int expected = Random() % c.n + c.base;
        g_randomState = start;
        self_.classId = c.classId;
        g_battleActionCode[0] = 0;
        ChooseBattleAction(0, 0);
        EXPECT_EQ(g_battleActionCode[0], expected) << c.classId;
        EXPECT_EQ(g_cachedSpecialAction, expected) << c.classId;
        // A second choice takes the stored value without drawing.
        const RandomState after = g_randomState;
        // 0x11 lies above the codes these classes roll, so finding it in slot 0 shows that it came
        // from the store. The unchanged s1 shows that no number was drawn and dropped.
        g_cachedSpecialAction = 0x11;
        ChooseBattleAction(0, 0);
        EXPECT_EQ(g_battleActionCode[0], 0x11) << c.classId;
        EXPECT_EQ(g_randomState.s1, after.s1) << c.classId;
    }
}

// Class 38 rolls from 0x0C upwards when it chooses first, as in the test above. Here the
// attacker's roll, 0x0F to 0x11, is already stored when the counter is chosen, so the frog's slot
// gets that same code.
TEST_F(ActionChoiceTest, ChargedFairyAndAFrogShareOneDrawAcrossBothDecisions) {
    self_.classId = 3;
    self_.weapon = 59;
    foe_.classId = 38;
    foe_.kind = 1;
    foe_.weapon = 91;  // 혀: adjacent
    g_attackCharged = 1;
    g_distanceClass = 0;
    const RandomState start = g_randomState;
    const int16_t drawn = static_cast<int16_t>(Random() % 3 + 0x0F);
    const RandomState afterOne = g_randomState;
    g_randomState = start;
    // The stage set-up decides once and puts the codes back; the battle
    // sequence decides again.
    for (int pass = 0; pass < 2; ++pass) {
        // Only the attack slot is seeded again. The stored roll stays between the passes, which is
        // why the second pass must repeat the codes of the first.
        g_battleActionCode[0] = 0;
        DecideBattleActions(0);
        EXPECT_EQ(g_battleActionCode[0], drawn) << pass;
        EXPECT_EQ(g_battleActionCode[1], drawn) << pass;
    }
    // Two passes of two choices have moved the generator on by a single draw.
    EXPECT_EQ(g_randomState.s1, afterOne.s1);
    EXPECT_EQ(g_randomState.s2, afterOne.s2);
    EXPECT_EQ(g_randomState.s3, afterOne.s3);
}

// A counter needs both a weapon that reaches and a class with an action at that distance. The rod
// row has only the first: weapon 29 reaches three cells, but class 4 has no action at distance
// class 2, so slot 1 gets -1.
TEST_F(ActionChoiceTest, CounterNeedsReachAndAnAttack) {
    struct Case {
        const char* name;
        int16_t attackerSide;
        int16_t attackerClass, attackerWeapon, attackerKind;
        int16_t defenderClass, defenderWeapon, defenderKind;
        int16_t dc;
        int charged;
        int16_t attack, counter;
    } cases[] = {
        {"adjacent sword answers a sword", 0, 0, 16, 0, 0, 16, 5, 0, 0, 0x0C, 0x0C},
        {"a bow cannot answer next to it", 0, 0, 16, 0, 0, 26, 5, 0, 0, 0x0C, -1},
        {"a spear answers at two cells", 0, 6, 23, 0, 0, 23, 5, 1, 0, 0x0C, 0x0C},
        {"a sword cannot answer at two cells", 0, 6, 23, 0, 0, 16, 5, 1, 0, 0x0C, -1},
        {"the distance-2 bit answers at three cells", 0, 13, 26, 0, 13, 26, 5, 2, 0, 0x0C, 0x0C},
        {"no distance-2 bit, no answer at three cells", 0, 13, 26, 0, 0, 16, 5, 2, 0, 0x0C, -1},
        {"a rod reaches but the wizard cannot act at three", 0, 13, 26, 0, 4, 29, 5, 2, 0, 0x0C, -1},
        {"next to a big target: no counter at all", 0, 0, 16, 0, 38, 91, 1, -1, 0, 0x0C, -1},
        {"a heal allows no counter", 0, 2, 40, 0, 0, 16, 0, 0, 0, 0x0E, -1},
        {"an enemy healer on an enemy", 1, 24, 0, 3, 0, 16, 3, 0, 0, 0x0D, -1},
        {"gathered power changes the defender's choice", 0, 0, 16, 0, 11, 49, 5, 0, 1, 0x0C, 0x0E},
        {"the enemy acts on the right", 1, 0, 17, 5, 0, 16, 0, 0, 0, 0x0D, 0x0C},
    };
    for (const Case& c : cases) {
        SetUp();
        // Action slots go by role, combatants by side. In the last row foe_ attacks with weapon 17
        // and its 0x0D lands in slot 0, while self_ answers with 0x0C in slot 1. These must be
        // references, since g_combatant points at the two members.
        UnitStats& attacker = c.attackerSide == 0 ? self_ : foe_;
        UnitStats& defender = c.attackerSide == 0 ? foe_ : self_;
        attacker = UnitStats{};
        defender = UnitStats{};
        attacker.classId = c.attackerClass;
        attacker.weapon = c.attackerWeapon;
        attacker.kind = c.attackerKind;
        defender.classId = c.defenderClass;
        defender.weapon = c.defenderWeapon;
        defender.kind = c.defenderKind;
        g_distanceClass = c.dc;
        g_attackCharged = c.charged;
        // Slot 1 gets no seed and may still hold the counter of the row before, so
        // DecideBattleActions has to write it.
        g_battleActionCode[0] = c.dc;
        DecideBattleActions(c.attackerSide);
        EXPECT_EQ(g_battleActionCode[0], c.attack) << c.name;
        EXPECT_EQ(g_battleActionCode[1], c.counter) << c.name;
    }
}

}  // namespace
