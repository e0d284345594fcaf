// Experience, level-ups and drops: the gain as a table, the class growth with
// fixed random states, the award window's flows (wraps, caps, level 99) and
// the drop rules, with scripted clicks on the headless host.
#include <cstdlib>

#include "battle/attack.h"
#include "battle/battle_flow.h"
#include "battle/damage.h"
#include "battle/experience.h"
#include "battle/sprite_sheets.h"
#include "campaign/items.h"
#include "tests/battle_fixture.h"

namespace {

// Checks what a unit earns from a battle action, first by direct calls on local stat records, then
// through the award windows of a battle screen. The battle code takes much of its input from
// globals, so the tests set g_damageTally, g_combatant and g_randomState before each call that
// depends on them. In the window tests the award call returns only after its waits have been
// answered, which means the clicks must be queued first. Clicks left over afterwards show that a
// window did not wait as expected.
UnitStats Stats(int level, int exp) {
    UnitStats s{};
    s.level = static_cast<int16_t>(level);
    s.exp = static_cast<int16_t>(exp);
    return s;
}

TEST(ExperienceGainTest, Table) {
    struct Case {
        const char* name;
        int16_t mode;
        // The kill rows leave this at 0, so their gain can come only from the victim's experience;
        // the support row sets 999 to show that the tally is ignored there.
        int tally;
        // The two levels are found differently. The earner's is 1 + exp / 100, so Stats(1, 300)
        // counts as level 4 and Stats(30, 0) as level 1. The other unit's is its level field, so
        // Stats(5, 0) is level 5. Three levels down is then 4 against 1: 90 % of 50 is 45.
        UnitStats earner, other;
        int gain;
    } cases[] = {
        {"support: a fixed 10", EXP_MODE_SUPPORT, 999, Stats(1, 0), Stats(40, 0), 10},
        {"equal levels: the whole tally", EXP_MODE_DAMAGE, 50, Stats(1, 0), Stats(1, 0), 50},
        {"the level comes from the experience, not the level field", EXP_MODE_DAMAGE, 50, Stats(30, 0), Stats(1, 0),
         50},
        {"four levels up: 140 %", EXP_MODE_DAMAGE, 50, Stats(1, 0), Stats(5, 0), 70},
        {"one level up: still 100 %", EXP_MODE_DAMAGE, 50, Stats(1, 0), Stats(2, 0), 50},
        {"three levels down: 90 %", EXP_MODE_DAMAGE, 50, Stats(1, 300), Stats(1, 0), 45},
        {"far weaker: 10 %", EXP_MODE_DAMAGE, 50, Stats(1, 1500), Stats(1, 0), 5},
        {"a tally of 1 against a weaker unit gives 1, not 0", EXP_MODE_DAMAGE, 1, Stats(1, 1500), Stats(1, 0), 1},
        {"far stronger: 200 %", EXP_MODE_DAMAGE, 100, Stats(1, 0), Stats(40, 0), 200},
        {"a kill counts the victim's experience", EXP_MODE_KILL, 0, Stats(1, 0), Stats(1, 120), 120},
        {"at most 300", EXP_MODE_KILL, 0, Stats(1, 0), Stats(9, 400), 300},
    };
    for (const Case& c : cases) {
        g_damageTally = static_cast<int16_t>(c.tally);
        EXPECT_EQ(ComputeExperienceGain(&c.earner, &c.other, c.mode), c.gain) << c.name;
    }
}

// Current hit points start well below the maximum, so a level-up that also healed would show; the
// five other stats share one value, which makes each grown point easy to see.
UnitStats Grower(int classId) {
    UnitStats s{};
    s.classId = static_cast<int16_t>(classId);
    s.level = 5;
    s.maxHp = 40;
    s.hp = 12;
    s.attack = s.defence = s.intelligence = s.magicDefence = s.agility = 20;
    return s;
}

// The draws from {1000, 2000, 3000} are 55110, 16425, 52583, 49233, 41269,
// 56197, 34864, 11557, 61255, 48056, 25956; from {17, 2000, 3000}: 38362,
// 28072, 46466, 62641, 33593, 45168, 25583.
TEST(GrowthTest, GoldenDraws) {
    struct Case {
        const char* name;
        RandomState state;
        UnitStats before;
        // level, maxHp, attack, defence, intelligence, magic defence, agility
        int after[7];
    } cases[] = {
        {"class 1: one point per grown stat", {1000, 2000, 3000}, Grower(1), {6, 41, 21, 21, 20, 20, 21}},
        {"class 0, a multiple of 3: 0 to 2 points", {1000, 2000, 3000}, Grower(0), {6, 41, 20, 21, 20, 21, 20}},
        {"class 26: nothing grew, one more hit point", {17, 2000, 3000}, Grower(26), {6, 43, 20, 20, 20, 20, 20}},
    };
    for (const Case& c : cases) {
        // Growth in place and growth through g_levelUpCopy must give the same result, so both run
        // from the same stats and the same random state. Resetting the state for each pass matters
        // because growth uses up draws.
        for (int viaCopy = 0; viaCopy < 2; ++viaCopy) {
            UnitStats s = c.before;
            g_randomState = c.state;
            if (viaCopy) {
                g_combatant[0] = &s;
                g_levelUpCopy = s;
                ApplyLevelUpGrowthToCopy(0);
                // The second function leaves its result in the global copy; bringing it back lets
                // both paths share the checks below.
                s = g_levelUpCopy;
            } else {
                ApplyLevelUpGrowth(&s);
            }
            const int got[7] = {s.level, s.maxHp, s.attack, s.defence, s.intelligence, s.magicDefence, s.agility};
            for (int i = 0; i < 7; ++i) EXPECT_EQ(got[i], c.after[i]) << c.name << " field " << i;
            // Growth raises maxHp but leaves the current hit points alone.
            EXPECT_EQ(s.hp, 12) << c.name;
        }
    }
}

TEST(GrowthTest, Caps) {
    UnitStats s = Grower(1);
    s.maxHp = 160;  // above the cap, as a file may hold
    s.attack = 99;
    s.defence = 99;
    s.level = 99;
    // This is the state of the class 1 row above, where attack and defence each gain a point.
    // Without the cap of 99 both would reach 100 here, so the unchanged values do test the cap.
    g_randomState = {1000, 2000, 3000};
    g_combatant[0] = &s;
    g_levelUpCopy = s;
    ApplyLevelUpGrowthToCopy(0);
    EXPECT_EQ(g_levelUpCopy.level, 99);
    // The cap also pulls down a value that began above it: 160 becomes 150, not 161.
    EXPECT_EQ(g_levelUpCopy.maxHp, 150);
    EXPECT_EQ(g_levelUpCopy.attack, 99);
    EXPECT_EQ(g_levelUpCopy.defence, 99);

    // A story's level-up stops at level 60 and adds a level's experience.
    for (int level : {59, 60}) {
        UnitStats e = Grower(1);
        e.level = static_cast<int16_t>(level);
        e.exp = 250;
        ApplyEventLevelUp(&e);
        EXPECT_EQ(e.level, 60) << level;
        // Both runs go from 250 to 350: the experience is added even when the level is already 60
        // and cannot rise.
        EXPECT_EQ(e.exp, 350) << level;
    }
}

// Sets up one attacker and one victim for the award calls, which are made for side 0, the earner.
class ExperienceFlowTest : public battletest::BattleScreenTest {
protected:
    void SetUp() override {
        BattleScreenTest::SetUp();
        earner_ = Put(0, 2, 2, 1, 1, 0);
        victim_ = Put(20, 3, 2, 13, 0, 5, 16);
        // These point into the unit records themselves, so what an award writes can be read back
        // through earner_->stats.
        g_combatant[0] = &earner_->stats;
        g_combatant[1] = &victim_->stats;
        g_mapAttacker = earner_;
    }
    // Everything scripted was used: the flow waited for each click.
    bool AllClicksTaken() const { return !host_->HasScheduledEvents(); }

    // Set by Put for each test; this class does not free the records.
    UnitRecord* earner_ = nullptr;
    UnitRecord* victim_ = nullptr;
};

TEST_F(ExperienceFlowTest, GainWithinTheLevelFillsTheBarAndFreesTheBattlePictures) {
    earner_->stats.exp = 40;
    g_damageTally = 30;
    // The test never frees these blocks: the award call has to release them and clear the
    // pointers. The loaded flag must drop along with its picture, or it would claim a sheet that
    // is gone.
    g_battleMsgSave = static_cast<ScreenRectBlock*>(std::malloc(64));
    g_sheetImage[3] = static_cast<PackedDib*>(std::malloc(64));
    g_sheetImageLoaded[3] = 1;
    ClickEvery(300, 400, 1);
    AwardExperience(0, EXP_MODE_DAMAGE);
    EXPECT_EQ(earner_->stats.exp, 70);
    EXPECT_EQ(earner_->stats.level, 1);
    EXPECT_EQ(SoundsPlayed(0x0D), 30 + 1);  // one per point, and the click's
    EXPECT_TRUE(AllClicksTaken());
    EXPECT_EQ(g_battleMsgSave, nullptr);
    EXPECT_EQ(g_sheetImage[3], nullptr);
    EXPECT_EQ(g_sheetImageLoaded[3], 0);
}

TEST_F(ExperienceFlowTest, GainOf110From95WrapsTwice) {
    earner_->stats.exp = 95;
    // A copy by value, since the award changes the record in place.
    const UnitStats before = earner_->stats;
    g_damageTally = 110;
    // The bar's click, then the status window's.
    ClickEvery(300, 400, 2);
    AwardExperience(0, EXP_MODE_DAMAGE);
    const UnitStats& s = earner_->stats;
    EXPECT_EQ(s.exp, 205);
    EXPECT_EQ(s.exp % 100, 5);
    EXPECT_EQ(s.level, 3);
    // The random state is not fixed here, so only the minimum is known: at least one hit point for
    // each of the two levels gained.
    EXPECT_GE(s.maxHp, before.maxHp + 2);
    EXPECT_EQ(s.hp, before.hp);
    EXPECT_EQ(SoundsPlayed(0x0D), 110 + 2);
    EXPECT_TRUE(AllClicksTaken());
}

TEST_F(ExperienceFlowTest, BarFramesOnlyWithAnimation) {
    for (int speed : {0, 3}) {
        g_optBattleAnimSpeed = speed;
        earner_->stats.exp = 0;
        g_damageTally = 20;
        // The sound log keeps growing over both runs, so positions are counted from its length
        // before this award.
        const size_t first = host_->Audio().size();
        ClickEvery(2000, 400, 1);
        AwardExperience(0, EXP_MODE_DAMAGE);
        const auto& audio = host_->Audio();
        ASSERT_EQ(audio.size(), first + 20 + 1) << speed;  // the points and the click
        // Two 12 ms frames per point with the animation, none without.
        const uint64_t spread = audio[first + 19].time - audio[first].time;
        // Twenty point sounds have 19 gaps of 24 ms, 456 ms in all. Comparing the two conditions
        // checks both ways: speed 3 must reach that spread and speed 0 must stay under it.
        EXPECT_EQ(spread >= 19u * 24u, speed != 0) << speed << ": " << spread;
    }
}

TEST_F(ExperienceFlowTest, ExperienceStopsAt11999) {
    earner_->stats.exp = 11950;
    earner_->stats.level = 50;
    g_damageTally = 1000;  // 10 % against a far weaker unit: 100
    ClickEvery(300, 400, 2);
    AwardExperience(0, EXP_MODE_DAMAGE);
    EXPECT_EQ(earner_->stats.exp, 11999);
    // The full gain would make 12050, past a hundred, so one level is gained although the stored
    // total stops at 11999.
    EXPECT_EQ(earner_->stats.level, 51);
    EXPECT_TRUE(AllClicksTaken());
}

TEST_F(ExperienceFlowTest, AtLevel99AKillOnlyRollsTheDrop) {
    earner_->stats.level = 99;
    earner_->stats.exp = 500;
    victim_->stats.classId = CLASS_ALWAYS_DROPS;
    ClickEvery(300, 400, 1);  // the drop's line
    AwardExperience(0, EXP_MODE_KILL);
    EXPECT_EQ(earner_->stats.exp, 500);
    EXPECT_EQ(earner_->items[0], 16);
    EXPECT_EQ(SoundsPlayed(0x0D), 1);  // only the click's
    EXPECT_TRUE(AllClicksTaken());

    // A support action still earns at level 99.
    ClickEvery(300, 400, 1);
    AwardExperience(0, EXP_MODE_SUPPORT);
    // The fixed 10 of a support action; 500 to 510 crosses no hundred, so no level-up is due.
    EXPECT_EQ(earner_->stats.exp, 510);
    EXPECT_EQ(earner_->stats.level, 99);
}

TEST_F(ExperienceFlowTest, DropOrGold) {
    // The first roll of a state, found once.
    auto stateWithRoll = [](bool below25) {
        // Has no upper limit; it ends at the first seed whose roll falls on the wanted side of 25.
        for (int32_t seed = 1;; ++seed) {
            RandomState s{seed, 2000, 3000};
            // Random() advances the global state, so the untouched copy s is returned and the
            // award's first roll repeats this one.
            g_randomState = s;
            if ((Random() % 100 < 25) == below25) return s;
        }
    };
    const RandomState dropRoll = stateWithRoll(true);
    const RandomState missRoll = stateWithRoll(false);
    struct Case {
        const char* name;
        int16_t victimClass;
        int16_t weapon;
        RandomState state;
        bool fullSlots;
        int32_t goldBefore;
        int16_t item;  // in the attacker's first slot, 0 none
        // A quarter of the price: item 16 gives 200 and item 13 gives 100, so 59950 + 100 is cut
        // to 60000.
        int32_t goldAfter;
        bool line;  // a line waits for a click
    } cases[] = {
        {"class 39 always drops", 39, 16, missRoll, false, 0, 16, 0, true},
        {"a roll below 25 drops", 0, 16, dropRoll, false, 0, 16, 0, true},
        {"a roll of 25 or more gives a quarter of the price", 0, 16, missRoll, false, 0, 0, 200, true},
        {"natural weapons never drop", 39, 13, dropRoll, false, 0, 0, 100, true},
        {"bare hands give nothing", 39, 0, dropRoll, false, 0, 0, 0, false},
        {"no room: the money instead", 39, 16, dropRoll, true, 0, 0, 200, true},
        {"money stops at 60000", 39, 13, dropRoll, false, 59950, 0, 60000, true},
        {"the enemy's god slayer arrives as item 46", 39, 90, dropRoll, false, 0, 46, 0, true},
    };
    for (const Case& c : cases) {
        victim_->stats.classId = c.victimClass;
        // Clears the previous row's drop, or fills each slot with 14 so that nothing can be added.
        for (int16_t& item : earner_->items) item = c.fullSlots ? 14 : 0;
        g_partyGold = c.goldBefore;
        g_randomState = c.state;
        // A click is queued only where a line will wait for it; otherwise it would stay in the
        // queue and fail the AllClicksTaken check.
        if (c.line) ClickEvery(300, 400, 1);
        AwardDropOrGold(0, c.weapon);
        EXPECT_EQ(earner_->items[0], c.fullSlots ? 14 : c.item) << c.name;
        EXPECT_EQ(g_partyGold, c.goldAfter) << c.name;
        EXPECT_TRUE(AllClicksTaken()) << c.name;
    }
}

}  // namespace
