// The paladin, pokopoko, mermaid and spirit (classes 16, 24, 18, 32); the
// tamer, strongman, spearman and sigma (7, 37, 36, 31); the crayfish-man,
// mandrake, zombie, fish-man, iron man and clam (17, 22, 23, 25, 33, 40)
// through the real exchange steps: every action ends with the blows it should
// land, the heals resolve as every healer's do, the stated timings hold, and
// the actions that keep their state repeat their last step harmlessly.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "battle/actors.h"
#include "battle/battle_flow.h"
#include "battle/class_modules.h"
#include "tests/map_screens_fixture.h"
#include "tests/support/class_module_harness.h"
#include "tests/support/class_module_text_fixture.h"
#include "tests/support/heal_cases.h"

namespace {

using modtest::Foe;
using modtest::ModuleCase;
using modtest::ModuleRun;
using modtest::RunModuleCase;
using modtest::TerminationRow;
using modtest::TickRecord;

class HealersBeastsMonstersTest : public modtest::ClassModuleTextTest {};

constexpr int16_t DEVIL_EGG = 41;  // an enemy that cannot be lifted, met by party strikers

using Prepare = std::function<void(UnitRecord&, UnitRecord&)>;
using healtest::Ally;

const Prepare WOUNDED_PARTY_ALLY = Ally(0, 10, 10, 100, 100);
const Prepare WOUNDED_ENEMY_ALLY = Ally(5, 10, 10, 100, 100);

// A blow deals 12 (20 + 14 - 20 at 90 %), a follow-up on an enemy a third;
// a heal gives 40 (twice the caster's intelligence): -40 lost.
TEST_F(HealersBeastsMonstersTest, EveryReachableActionEnds) {
    const TerminationRow rows[] = {
        // The paladin: the ground effect and the lance strike without a box;
        // the holy spell strikes three times whenever the foe is idle.
        {{.classId = 16, .code = 0x0C}, 1, "T2", 12},
        {{.classId = 16, .code = 0x0C, .foe = Foe::Hover}, 1, "T2", 12},
        {{.classId = 16, .code = 0x0C, .foe = Foe::OneHp}, 1, "T2", 1},
        {{.classId = 16, .code = 0x0C, .foeClass = DEVIL_EGG}, 1, "T2", 12},
        {{.classId = 16, .code = 0x0C, .exchange = 1}, 1, "T2", 12},
        {{.classId = 16, .code = 0x0D}, 1, "T2", 12},
        {{.classId = 16, .code = 0x0D, .foe = Foe::Hover}, 1, "T2", 12},
        {{.classId = 16, .code = 0x0D, .foe = Foe::OneHp}, 1, "T2", 1},
        {{.classId = 16, .code = 0x0E, .prepare = WOUNDED_PARTY_ALLY}, 0, "", -40},
        {{.classId = 16, .code = 0x0E, .side = 1, .prepare = WOUNDED_PARTY_ALLY}, 0, "", -40},
        {{.classId = 16, .code = 0x0E, .foe = Foe::Hover, .prepare = WOUNDED_PARTY_ALLY}, 0, "", -40},
        {{.classId = 16, .code = 0x0F}, 3, "T0 T0 T2", 20},
        {{.classId = 16, .code = 0x0F, .foe = Foe::Hover}, 3, "T0 T0 T2", 20},
        {{.classId = 16, .code = 0x0F, .foe = Foe::OneHp}, 1, "T0", 1},
        {{.classId = 16, .code = 0x0F, .foeClass = DEVIL_EGG}, 3, "T0 T0 T2", 20},
        {{.classId = 16, .code = 0x0F, .exchange = 1}, 3, "T0 T0 T2", 12 + 3 + 3},  // stamina 100, 95, 90
        // The two bosses count the spell's blows in their own reactions, so
        // it ends at three there too; the ground effect lifts neither. A blow
        // on the final boss deals 3, a follow-up 1.
        {{.classId = 16, .code = 0x0F, .foe = Foe::Mechanic2}, 3, "T0 T0 T2", 20},
        {{.classId = 16, .code = 0x0F, .foe = Foe::FinalBoss}, 3, "T0 T0 T2", 5},
        {{.classId = 16, .code = 0x0C, .foe = Foe::Mechanic2}, 1, "T2", 12},
        {{.classId = 16, .code = 0x0C, .foe = Foe::FinalBoss}, 1, "T2", 3},
        // The pokopoko, an enemy: three blows on a party foe, or a heal on an
        // enemy ally standing on the left.
        {{.classId = 24, .code = 0x0C, .side = 1}, 3, "T1 T1 T2", 36},
        {{.classId = 24, .code = 0x0C, .side = 1, .foe = Foe::Hover}, 3, "T1 T1 T2", 36},
        {{.classId = 24, .code = 0x0C, .side = 1, .foe = Foe::OneHp}, 1, "T1", 1},
        // Its blows end at three against either boss as well.
        {{.classId = 24, .code = 0x0C, .side = 1, .foe = Foe::Mechanic2}, 3, "T1 T1 T2", 36},
        {{.classId = 24, .code = 0x0C, .side = 1, .foe = Foe::FinalBoss}, 3, "T1 T1 T2", 9},
        {{.classId = 24, .code = 0x0D, .side = 1, .prepare = WOUNDED_ENEMY_ALLY}, 0, "", -40},
        {{.classId = 24, .code = 0x0D, .side = 1, .foe = Foe::Hover, .prepare = WOUNDED_ENEMY_ALLY}, 0, "", -40},
        // The mermaid's shot strikes twice as it crosses the foe.
        {{.classId = 18, .code = 0x0C, .side = 1}, 2, "T2 T2", 24},
        {{.classId = 18, .code = 0x0C, .side = 1, .foe = Foe::Hover}, 2, "T2 T2", 24},
        {{.classId = 18, .code = 0x0C, .side = 1, .foe = Foe::OneHp}, 1, "T2", 1},
        {{.classId = 18, .code = 0x0D, .side = 1}, 2, "T2 T2", 24},
        {{.classId = 18, .code = 0x0D, .side = 1, .foe = Foe::Hover}, 2, "T2 T2", 24},
        // The spirit's shot and volley, three blows each; 0x0E ends at once.
        {{.classId = 32, .code = 0x0C, .side = 1}, 3, "T2 T2 T2", 36},
        {{.classId = 32, .code = 0x0C, .side = 1, .foe = Foe::Hover}, 3, "T2 T2 T2", 36},
        {{.classId = 32, .code = 0x0C, .side = 1, .foe = Foe::OneHp}, 1, "T2", 1},
        {{.classId = 32, .code = 0x0D, .side = 1}, 3, "T2 T2 T2", 36},
        {{.classId = 32, .code = 0x0D, .side = 1, .foe = Foe::Hover}, 3, "T2 T2 T2", 36},
        {{.classId = 32, .code = 0x0D, .side = 1, .foe = Foe::OneHp}, 1, "T2", 1},
        {{.classId = 32, .code = 0x0E, .side = 1}, 0, "", 0},
        // The tamer's animals: three blows from the pack, one from the lone
        // runner, two from the pair.
        {{.classId = 7, .code = 0x0C}, 3, "T1 T1 T1", 20},
        {{.classId = 7, .code = 0x0C, .foe = Foe::Hover}, 3, "T1 T1 T1", 20},
        {{.classId = 7, .code = 0x0C, .foe = Foe::OneHp}, 1, "T1", 1},
        {{.classId = 7, .code = 0x0C, .foeClass = DEVIL_EGG}, 3, "T1 T1 T1", 20},
        {{.classId = 7, .code = 0x0C, .side = 1}, 3, "T1 T1 T1", 20},
        {{.classId = 7, .code = 0x0D}, 1, "T1", 12},
        {{.classId = 7, .code = 0x0D, .foe = Foe::Hover}, 1, "T1", 12},
        {{.classId = 7, .code = 0x0D, .foe = Foe::OneHp}, 1, "T1", 1},
        {{.classId = 7, .code = 0x0E}, 2, "T1 T1", 16},
        {{.classId = 7, .code = 0x0E, .foe = Foe::Hover}, 2, "T1 T1", 16},
        {{.classId = 7, .code = 0x0E, .foe = Foe::OneHp}, 1, "T1", 1},
        {{.classId = 7, .code = 0x0E, .foe = Foe::OneHp, .exchange = 1}, 1, "T1", 1},
        // The strongman: the heavy blow lands twice, so does the wave.
        {{.classId = 37, .code = 0x0C, .side = 1}, 2, "T2 T2", 24},
        {{.classId = 37, .code = 0x0C, .side = 1, .foe = Foe::Hover}, 2, "T2 T2", 24},
        {{.classId = 37, .code = 0x0C, .side = 1, .foe = Foe::OneHp}, 1, "T2", 1},
        {{.classId = 37, .code = 0x0D, .side = 1}, 2, "T2 T2", 24},
        {{.classId = 37, .code = 0x0D, .side = 1, .foe = Foe::Hover}, 2, "T2 T2", 24},
        {{.classId = 37, .code = 0x0E, .side = 1}, 0, "", 0},
        // The spearman's vault and thrown spear, and its wave.
        {{.classId = 36, .code = 0x0C, .side = 1}, 1, "T2", 12},
        {{.classId = 36, .code = 0x0C, .side = 1, .foe = Foe::Hover}, 1, "T2", 12},
        {{.classId = 36, .code = 0x0C, .side = 1, .foe = Foe::OneHp}, 1, "T2", 1},
        {{.classId = 36, .code = 0x0D, .side = 1}, 2, "T2 T2", 24},
        {{.classId = 36, .code = 0x0D, .side = 1, .foe = Foe::Hover}, 2, "T2 T2", 24},
        {{.classId = 36, .code = 0x0E, .side = 1}, 0, "", 0},
        // The sigma's leaps.
        {{.classId = 31, .code = 0x0C, .side = 1}, 1, "T2", 12},
        {{.classId = 31, .code = 0x0C, .side = 1, .foe = Foe::Hover}, 1, "T2", 12},
        {{.classId = 31, .code = 0x0C, .side = 1, .foe = Foe::OneHp}, 1, "T2", 1},
        {{.classId = 31, .code = 0x0D, .side = 1}, 1, "T2", 12},
        {{.classId = 31, .code = 0x0D, .side = 1, .foe = Foe::Hover}, 1, "T2", 12},
        {{.classId = 31, .code = 0x0E, .side = 1}, 0, "", 0},
        // The crayfish-man: a pincer that holds, a second that throws; the
        // grab flinches the foe twice and throws it from the top of the leap.
        {{.classId = 17, .code = 0x0C, .side = 1}, 2, "T0 T2", 24},
        {{.classId = 17, .code = 0x0C, .side = 1, .foe = Foe::Hover}, 2, "T0 T2", 24},
        {{.classId = 17, .code = 0x0C, .side = 1, .foe = Foe::OneHp}, 1, "T0", 1},
        {{.classId = 17, .code = 0x0D, .side = 1}, 1, "F F T2", 12},
        {{.classId = 17, .code = 0x0D, .side = 1, .foe = Foe::Hover}, 1, "F F T2", 12},
        {{.classId = 17, .code = 0x0D, .side = 1, .foe = Foe::OneHp}, 1, "F F T2", 1},
        // The mandrake: one blow, or two.
        {{.classId = 22, .code = 0x0C, .side = 1}, 1, "T1", 12},
        {{.classId = 22, .code = 0x0C, .side = 1, .foe = Foe::Hover}, 1, "T1", 12},
        {{.classId = 22, .code = 0x0D, .side = 1}, 2, "T1 T1", 24},
        {{.classId = 22, .code = 0x0D, .side = 1, .foe = Foe::Hover}, 2, "T1 T1", 24},
        {{.classId = 22, .code = 0x0D, .side = 1, .foe = Foe::OneHp}, 1, "T1", 1},
        // The zombie, the fish-man, the iron man and the clam: one blow each.
        {{.classId = 23, .code = 0x0C, .side = 1}, 1, "T2", 12},
        {{.classId = 23, .code = 0x0C, .side = 1, .foe = Foe::Hover}, 1, "T2", 12},
        {{.classId = 23, .code = 0x0C, .side = 1, .foe = Foe::OneHp}, 1, "T2", 1},
        {{.classId = 25, .code = 0x0C, .side = 1}, 1, "T2", 12},
        {{.classId = 25, .code = 0x0C, .side = 1, .foe = Foe::Hover}, 1, "T2", 12},
        {{.classId = 25, .code = 0x0D, .side = 1}, 1, "T2", 12},
        {{.classId = 25, .code = 0x0D, .side = 1, .foe = Foe::Hover}, 1, "T2", 12},
        {{.classId = 25, .code = 0x0E, .side = 1}, 1, "T2", 12},
        {{.classId = 25, .code = 0x0E, .side = 1, .foe = Foe::Hover}, 1, "T2", 12},
        {{.classId = 25, .code = 0x0E, .side = 1, .foe = Foe::OneHp}, 1, "T2", 1},
        {{.classId = 33, .code = 0x0C, .side = 1}, 1, "T2", 12},
        {{.classId = 33, .code = 0x0C, .side = 1, .foe = Foe::Hover}, 1, "T2", 12},
        {{.classId = 33, .code = 0x0C, .side = 1, .foe = Foe::OneHp}, 1, "T2", 1},
        {{.classId = 40, .code = 0x0C, .side = 1}, 1, "T2", 12},
        {{.classId = 40, .code = 0x0C, .side = 1, .foe = Foe::Hover}, 1, "T2", 12},
        {{.classId = 40, .code = 0x0C, .side = 1, .foe = Foe::OneHp}, 1, "T2", 1},
        {{.classId = 40, .code = 0x0C, .side = 1, .exchange = 1}, 1, "T2", 12},
        // A clam knocked out slides off the field.
        {{.classId = 0, .code = 0x0C, .foe = Foe::OneHp, .foeClass = 40}, 1, "T2", 1},
    };
    for (const TerminationRow& row : rows) modtest::ExpectTermination(row);
}

// "카이": the paladin; "의 공격": the attack header.
const std::string KAI = "\xC4\xAB\xC0\xCC";
const std::string ATTACK_HEADER = "\xC0\xC7\x20\xB0\xF8\xB0\xDD";

// The paladin heals a party ally; the pokopoko, an enemy, an enemy ally.
TEST_F(HealersBeastsMonstersTest, ThePaladinAndThePokopokoResolveTheHealAsEveryHealerDoes) {
    struct Healer {
        int16_t classId, code, side, allyKind;
    } healers[] = {{16, 0x0E, 0, 0}, {24, 0x0D, 1, 5}};
    for (const Healer& h : healers) {
        for (const healtest::HealCase& c : healtest::HEAL_CASES) {
            const std::string name = std::to_string(h.classId) + " " + c.what;
            ModuleRun r;
            ASSERT_NO_FATAL_FAILURE(
                healtest::RunHealCase({.classId = h.classId, .code = h.code, .side = h.side}, h.allyKind, c, name, r));
            EXPECT_EQ(r.striker.state, STATE_IDLE) << name;
        }
    }
}

TEST_F(HealersBeastsMonstersTest, TheHolySpellShowsNoDamageMessage) {
    // The header stays in the window; after a blow the damage line replaces it.
    RunModuleCase({.classId = 16, .code = 0x0F});
    EXPECT_TRUE(Shows(15, KAI + ATTACK_HEADER));
    RunModuleCase({.classId = 16, .code = 0x0C});
    EXPECT_FALSE(Shows(15, KAI + ATTACK_HEADER));
}

// The light of the paladin's heal: three columns short of the ally on the
// left, past it on the right, whichever side the paladin stands on.
TEST_F(HealersBeastsMonstersTest, TheHealLightHealsThreeColumnsShortOfTheAllysMark) {
    struct Case {
        int16_t side, lightX;
    } cases[] = {{0, 59}, {1, 15}};
    for (const Case& c : cases) {
        const ModuleRun r = RunModuleCase({.classId = 16, .code = 0x0E, .side = c.side, .prepare = WOUNDED_PARTY_ALLY});
        int16_t x = -1;
        for (const TickRecord& t : r.trace)
            if (t.phase == 3 && t.actors[c.side].actionPhase == 4) x = t.actors[t.actors[c.side].firstEffectActor].x;
        EXPECT_EQ(x, c.lightX) << c.side;
    }
}

TEST_F(HealersBeastsMonstersTest, GoldenTimings) {
    // The sigma's standing leap reaches the foe's column and strikes on its
    // twelfth tick, as it touches the ground line.
    const ModuleRun leap = RunModuleCase({.classId = 31, .code = 0x0D, .side = 1});
    EXPECT_EQ(leap.TickInPhase(2, [](const TickRecord& r) { return r.combatantPhase[0] != 0; }), 12);
    EXPECT_EQ(leap.TickInPhase(2, [](const TickRecord& r) { return r.actors[1].y == BATTLE_GROUND_Y; }), 12);

    // From 40 columns apart the crayfish's claw reaches the foe on the last
    // of the arm's 11 frames.
    const ModuleRun grab = RunModuleCase({.classId = 17, .code = 0x0D, .side = 1});
    EXPECT_EQ(grab.TickInPhase(2, [](const TickRecord& r) { return r.actors[0].state == STATE_FLINCH_RESET; }), 11);
    EXPECT_EQ(grab.TickInPhase(2, [](const TickRecord& r) { return r.actors[r.actors[1].firstEffectActor].frame == 23; }),
              11);

    // Phases that last a fixed count of ticks.
    struct Phase {
        int16_t classId, code, side, phase;
        int ticks;
    } phases[] = {
        {33, 0x0C, 1, 1, 12},  // the iron man's puff
        {32, 0x0C, 1, 1, 19},  // the spirit's charge
        {32, 0x0D, 1, 1, 18},  // and before the volley
        {18, 0x0C, 1, 1, 7},   // the mermaid's aim
        {7, 0x0C, 0, 1, 10},   // the tamer calls on the eleventh tick, the opening's included
        {16, 0x0E, 0, 1, 9},   // the paladin's heal, before the light
        {16, 0x0F, 0, 2, 8},   // the holy spell's pause
        {24, 0x0D, 1, 3, 12},  // the pokopoko's heal light
        {36, 0x0C, 1, 2, 3},   // the spearman's vault tops out on its third tick
        {23, 0x0C, 1, 3, 4},   // the zombie's mark
        {25, 0x0C, 1, 4, 5},   // the fish-man's closing flicker
    };
    for (const Phase& p : phases) {
        const ModuleRun r = RunModuleCase({.classId = p.classId, .code = p.code, .side = p.side});
        const int16_t side = p.side, next = static_cast<int16_t>(p.phase + 1);
        EXPECT_EQ(r.TickInPhase(p.phase, [=](const TickRecord& t) { return t.actors[side].actionPhase == next; }), p.ticks)
            << p.classId << " " << p.code;
    }
}

TEST_F(HealersBeastsMonstersTest, TheIdleFishManFlickersBetweenTwoFrames) {
    // A fish-man standing as the foe while the spirit charges.
    const ModuleRun r = RunModuleCase({.classId = 32, .code = 0x0C, .side = 1, .foeClass = 25});
    ASSERT_GE(r.trace.size(), 10u);
    const int16_t first = r.trace[0].actors[0].frame;
    EXPECT_TRUE(first == 0 || first == 7);
    for (size_t i = 1; i < 10; ++i) EXPECT_EQ(r.trace[i].actors[0].frame, r.trace[i - 1].actors[0].frame == 0 ? 7 : 0) << i;
}

// Each call of the countering tamer's pair of animals on a foe already down
// would cost it 5 stamina and hold the knock-out back.
TEST_F(HealersBeastsMonstersTest, TheTamersPairStrikesNoFoeThatIsDown) {
    const ModuleRun r = RunModuleCase({.classId = 7, .code = 0x0E, .foe = Foe::OneHp, .exchange = 1});
    ASSERT_TRUE(r.Ended());
    EXPECT_EQ(r.strikes, 1);
    EXPECT_EQ(r.strikerStaminaLost, 5);
    bool down = false;
    for (const TickRecord& t : r.trace) {
        if (t.actors[1].state == STATE_KNOCKED_OUT)
            down = true;
        else
            EXPECT_FALSE(down) << "struck again once down";
    }
    EXPECT_TRUE(down);
}

// The grab cannot carry a foe that cannot be lifted: the leap goes on from
// its top without the throw.
TEST_F(HealersBeastsMonstersTest, TheCrayfishGrabThrowsNoFoeThatCannotBeLifted) {
    const ModuleRun r = RunModuleCase({.classId = 17, .code = 0x0D, .side = 1, .foeClass = DEVIL_EGG});
    ASSERT_TRUE(r.Ended());
    EXPECT_EQ(r.strikes, 0);
    EXPECT_EQ(r.TickInPhase(4, [](const TickRecord& t) { return t.actors[1].actionPhase == 5; }), 4);
    EXPECT_EQ(r.busy[0] + r.busy[1], 0);
    EXPECT_EQ(r.slotAfter, r.slotBefore);
}

// The actions that end with their state left at the action code: the last
// step runs again on every tick of the foe's knock-out and changes nothing.
TEST_F(HealersBeastsMonstersTest, ActionsThatKeepTheirStateRepeatTheirLastStepHarmlessly) {
    constexpr int16_t ANY = -1;
    struct Case {
        int16_t classId, code, frame;  // the base sheet's frame it keeps
    } cases[] = {
        {37, 0x0C, ANY}, {37, 0x0D, 4}, {36, 0x0C, 7}, {36, 0x0D, 4}, {31, 0x0C, ANY},
        {31, 0x0D, ANY}, {23, 0x0C, 7}, {18, 0x0C, 4}, {18, 0x0D, 4},
    };
    for (const Case& c : cases) {
        const ModuleRun r = RunModuleCase({.classId = c.classId, .code = c.code, .side = 1, .foe = Foe::OneHp});
        const std::string name = std::to_string(c.classId) + " " + std::to_string(c.code);
        ASSERT_TRUE(r.Ended()) << name;
        EXPECT_GE(r.knockOutTicks, 1) << name;
        EXPECT_EQ(r.strikes, 1) << name;
        EXPECT_EQ(r.striker.state, c.code) << name;
        EXPECT_EQ(r.striker.sheet, r.striker.savedSheet) << name;
        if (c.frame != ANY) { EXPECT_EQ(r.striker.frame, c.frame) << name; }
        EXPECT_EQ(r.busy[1], 0) << name;
        for (const TickRecord& t : r.trace) {
            if (t.knockOutWait) { EXPECT_EQ(std::memcmp(&t.actors[1], &r.striker, sizeof r.striker), 0) << name; }
        }
    }
}

TEST_F(HealersBeastsMonstersTest, SoundsOnEveryTickAndFootstepsInTheAnimatedScreenOnly) {
    struct Case {
        int16_t classId, code;
        bool animated;
        int wave, count;
    } cases[] = {
        {37, 0x0C, false, 1, 19},     // the stomping walk, in either screen
        {36, 0x0C, false, 0x38, 7},   // the spearman's and the sigma's walk
        {31, 0x0C, false, 0x38, 7},
        {24, 0x0C, false, 0x38, 18},  // the pokopoko's run
        {17, 0x0C, false, 0x38, 0},   // the hop walk's footsteps
        {17, 0x0C, true, 0x38, 9},    // every second of 18 steps
        {25, 0x0C, false, 0x38, 0},
        {25, 0x0C, true, 0x38, 9},    // each step that shows frame 1
    };
    for (const Case& c : cases) {
        const ModuleRun r = RunModuleCase({.classId = c.classId, .code = c.code, .side = 1, .animated = c.animated});
        EXPECT_EQ(r.WavesOf(c.wave), c.count) << c.classId << " animated " << c.animated;
    }
    // The pokopoko's heal hums on each of the light's twelve ticks.
    const ModuleRun heal = RunModuleCase({.classId = 24, .code = 0x0D, .side = 1, .prepare = WOUNDED_ENEMY_ALLY});
    EXPECT_EQ(heal.WavesOf(0x2A), 12);
}

TEST_F(HealersBeastsMonstersTest, AnimatedActionsLoadTheirSheetAndFreeIt) {
    struct Case {
        int16_t classId, code, side, sprite, variant;
        Prepare prepare;
    } cases[] = {
        {16, 0x0C, 0, 16, 1, nullptr}, {16, 0x0E, 0, 16, 1, WOUNDED_PARTY_ALLY}, {16, 0x0F, 0, 16, 1, nullptr},
        {24, 0x0C, 1, 24, 1, nullptr}, {24, 0x0D, 1, 24, 1, WOUNDED_ENEMY_ALLY}, {18, 0x0D, 1, 18, 1, nullptr},
        {32, 0x0D, 1, 32, 1, nullptr}, {7, 0x0C, 0, 7, 1, nullptr},              {37, 0x0C, 1, 37, 2, nullptr},
        {37, 0x0D, 1, 37, 1, nullptr}, {36, 0x0C, 1, 36, 1, nullptr},            {36, 0x0D, 1, 36, 2, nullptr},
        {31, 0x0C, 1, 31, 1, nullptr}, {31, 0x0D, 1, 31, 2, nullptr},            {17, 0x0D, 1, 17, 1, nullptr},
        {22, 0x0D, 1, 22, 1, nullptr}, {23, 0x0C, 1, 23, 1, nullptr},            {25, 0x0E, 1, 25, 1, nullptr},
        {33, 0x0C, 1, 33, 1, nullptr}, {40, 0x0C, 1, 40, 1, nullptr},
    };
    for (const Case& c : cases)
        modtest::ExpectActionSheet({.classId = c.classId, .code = c.code, .side = c.side, .prepare = c.prepare},
                                   c.sprite, c.variant);
}

// Frames looked at once: the holy spell's light circling up from the foe,
// the spearman over its ground figure with the spear thrown, the mandrake
// gliding without a shadow.
TEST_F(HealersBeastsMonstersTest, AnimatedFrames) {
    struct Case {
        ModuleCase run;
        uint64_t hash;
    } cases[] = {
        {{.classId = 16, .code = 0x0F, .animated = true, .snapshotTick = 42}, 0x1f7c9dab560c6072ull},
        {{.classId = 36, .code = 0x0C, .side = 1, .animated = true, .snapshotTick = 12}, 0x57f1aca8d0432c63ull},
        {{.classId = 22, .code = 0x0C, .side = 1, .animated = true, .snapshotTick = 12}, 0x225108d1be096290ull},
    };
    for (const Case& c : cases) EXPECT_EQ(RunModuleCase(c.run).snapshotHash, c.hash) << modtest::CaseName(c.run);
}

}  // namespace
