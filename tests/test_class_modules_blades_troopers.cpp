// The blade fighters (classes 0, 11, 14, 20) and the troopers (26-30)
// through the real exchange steps: every action ends, lands the blows it
// should, gives its actors and sheet back, and keeps the stated timings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/actors.h"
#include "battle/class_modules.h"
#include "tests/support/class_module_harness.h"

namespace {

using modtest::Foe;
using modtest::ModuleCase;
using modtest::ModuleRun;
using modtest::TerminationRow;
using modtest::TickRecord;

class BladesAndTroopersTest : public modtest::ClassModuleTest {};

// A blow deals 12 (20 + 14 - 20 at 90 %), a follow-up on an enemy a third.
TEST_F(BladesAndTroopersTest, EveryActionEnds) {
    const TerminationRow rows[] = {
        // The fugitive: the walk-up strike, the jump strike, with a second blow.
        {{.classId = 0, .code = 0x0C}, 1, "T2", 12},
        {{.classId = 0, .code = 0x0C, .foe = Foe::Hover}, 1, "T2", 12},
        {{.classId = 0, .code = 0x0C, .foe = Foe::OneHp}, 1, "T2", 1},
        {{.classId = 0, .code = 0x0C, .exchange = 1}, 1, "T2", 12},
        {{.classId = 0, .code = 0x0C, .foe = Foe::FinalBoss}, 1, "T2", 3},
        {{.classId = 0, .code = 0x0D}, 1, "T2", 12},
        {{.classId = 0, .code = 0x0D, .foe = Foe::Hover}, 1, "T2", 12},
        {{.classId = 0, .code = 0x0E}, 2, "T2 T2", 16},
        {{.classId = 0, .code = 0x0E, .foe = Foe::Hover}, 2, "T2 T2", 16},
        {{.classId = 0, .code = 0x0E, .foe = Foe::OneHp}, 1, "T2", 1},
        // The samurai: one cut, two cuts (the second misses a foe on the
        // ground, pushed 6 columns away), the leap cut.
        {{.classId = 11, .code = 0x0C}, 1, "T2", 12},
        {{.classId = 11, .code = 0x0C, .foe = Foe::Hover}, 1, "T2", 12},
        {{.classId = 11, .code = 0x0D}, 1, "T2", 12},
        {{.classId = 11, .code = 0x0D, .foe = Foe::Hover}, 2, "T2 T2", 16},
        {{.classId = 11, .code = 0x0E}, 3, "T0 T1 T1", 20},
        {{.classId = 11, .code = 0x0E, .foe = Foe::Hover}, 3, "T0 T1 T1", 20},
        {{.classId = 11, .code = 0x0E, .foe = Foe::OneHp}, 1, "T0", 1},
        {{.classId = 11, .code = 0x0E, .foe = Foe::Mechanic2}, 3, "T0 T1 T1", 20},
        // The soldier: one strike, two, and the launcher, whose flinches take
        // nothing and whose top blow strikes with half as much attack again.
        {{.classId = 14, .code = 0x0C}, 1, "T2", 12},
        {{.classId = 14, .code = 0x0C, .foe = Foe::Hover}, 1, "T2", 12},
        {{.classId = 14, .code = 0x0D}, 2, "T2 T2", 16},
        {{.classId = 14, .code = 0x0D, .foe = Foe::Hover}, 2, "T2 T2", 16},
        {{.classId = 14, .code = 0x0E}, 1, "F F F F F F T2", 21},
        {{.classId = 14, .code = 0x0E, .foe = Foe::Hover}, 1, "F F F F F F T2", 21},
        {{.classId = 14, .code = 0x0E, .foe = Foe::OneHp}, 1, "F F F F F F T2", 1},
        {{.classId = 14, .code = 0x0E, .exchange = 1}, 1, "F F F F F F T2", 21},
        // Not liftable: the flinch state lasts, so the top blow starts one
        // more reaction and lands once.
        {{.classId = 14, .code = 0x0E, .foe = Foe::Mechanic2}, 1, "F F F F F", 21},
        {{.classId = 14, .code = 0x0E, .foe = Foe::FinalBoss}, 1, "F F F F F", 7},
        // The ninja, an enemy, against party foes: no thirds.
        {{.classId = 20, .code = 0x0C, .side = 1}, 1, "T2", 12},
        {{.classId = 20, .code = 0x0C, .side = 1, .foe = Foe::Hover}, 1, "T2", 12},
        {{.classId = 20, .code = 0x0C, .side = 1, .foe = Foe::OneHp}, 1, "T2", 1},
        {{.classId = 20, .code = 0x0D, .side = 1}, 2, "T2 T2", 24},
        {{.classId = 20, .code = 0x0D, .side = 1, .foe = Foe::Hover}, 2, "T2 T2", 24},
        {{.classId = 20, .code = 0x0E, .side = 1}, 3, "T0 T0 T2", 36},
        {{.classId = 20, .code = 0x0E, .side = 1, .foe = Foe::Hover}, 3, "T0 T0 T2", 36},
        {{.classId = 20, .code = 0x0E, .side = 1, .foe = Foe::OneHp}, 1, "T0", 1},
        {{.classId = 20, .code = 0x0E, .side = 1, .exchange = 1}, 3, "T0 T0 T2", 12 + 11 + 10},  // stamina 100, 95, 90
        // The infantry: the jump strike it chooses, and the four strikes it
        // never chooses.
        {{.classId = 26, .code = 0x10, .side = 1}, 1, "T2", 12},
        {{.classId = 26, .code = 0x10, .side = 1, .foe = Foe::Hover}, 1, "T2", 12},
        {{.classId = 26, .code = 0x10, .side = 1, .foe = Foe::OneHp}, 1, "T2", 1},
        {{.classId = 26, .code = 0x0C, .side = 1}, 1, "T2", 12},
        {{.classId = 26, .code = 0x0D, .side = 1}, 1, "T2", 12},
        {{.classId = 26, .code = 0x0E, .side = 1}, 1, "T2", 12},
        {{.classId = 26, .code = 0x0F, .side = 1}, 2, "T2 T2", 24},
        {{.classId = 26, .code = 0x0F, .side = 1, .foe = Foe::Hover}, 2, "T2 T2", 24},
        // The air trooper's swoop and bomb.
        {{.classId = 27, .code = 0x0C, .side = 1}, 1, "T2", 12},
        {{.classId = 27, .code = 0x0C, .side = 1, .foe = Foe::Hover}, 1, "T2", 12},
        {{.classId = 27, .code = 0x0C, .side = 1, .foe = Foe::OneHp}, 1, "T2", 1},
        {{.classId = 27, .code = 0x0D, .side = 1}, 1, "T2", 12},
        {{.classId = 27, .code = 0x0D, .side = 1, .foe = Foe::Hover}, 1, "T2", 12},
        {{.classId = 27, .code = 0x0D, .side = 1, .exchange = 1}, 1, "T2", 12},
        // The cannon's shell.
        {{.classId = 28, .code = 0x0C, .side = 1}, 1, "T2", 12},
        {{.classId = 28, .code = 0x0C, .side = 1, .foe = Foe::Hover}, 1, "T2", 12},
        {{.classId = 28, .code = 0x0C, .side = 1, .foe = Foe::OneHp}, 1, "T2", 1},
        // The tank: two flinches at most, then the ram; and the plain ram.
        {{.classId = 29, .code = 0x0D, .side = 1}, 1, "F F T2", 12},
        {{.classId = 29, .code = 0x0D, .side = 1, .foe = Foe::Hover}, 1, "F F T2", 12},
        {{.classId = 29, .code = 0x0D, .side = 1, .foe = Foe::OneHp}, 1, "F F T2", 1},
        {{.classId = 29, .code = 0x0C, .side = 1}, 1, "T2", 12},
        // The frog trooper's hop strikes.
        {{.classId = 30, .code = 0x0D, .side = 1}, 1, "T2", 12},
        {{.classId = 30, .code = 0x0D, .side = 1, .foe = Foe::Hover}, 1, "T2", 12},
        {{.classId = 30, .code = 0x0D, .side = 1, .foe = Foe::OneHp}, 1, "T2", 1},
        {{.classId = 30, .code = 0x0C, .side = 1}, 1, "T2", 12},
    };
    for (const TerminationRow& row : rows) modtest::ExpectTermination(row);
}

// The striker's shadow pose in a frame.
int16_t ShadowPose(const TickRecord& r, int16_t side) { return r.actors[r.actors[side].shadowActor].state; }

TEST_F(BladesAndTroopersTest, GoldenTimings) {
    // The fugitive's jump reaches y 80 on its fourth tick and lands on its tenth.
    const ModuleRun jump = modtest::RunModuleCase({.classId = 0, .code = 0x0D});
    EXPECT_EQ(jump.TickInPhase(2, [](const TickRecord& r) { return r.actors[0].y == 80; }), 4);
    EXPECT_EQ(jump.TickInPhase(2, [](const TickRecord& r) { return ShadowPose(r, 0) == SHADOW_STANDING; }), 10);

    // The ninja's falling clone reaches y 160 on its fourth tick.
    const ModuleRun combo = modtest::RunModuleCase({.classId = 20, .code = 0x0E, .side = 1});
    EXPECT_EQ(combo.TickInPhase(9, [](const TickRecord& r) { return r.actors[r.actors[1].firstEffectActor + 1].y == 160; }),
              4);

    // The swoop climbs 11 ticks (the first with the opening) and comes
    // within 6 on the 8th dive tick, at y 232 and then 224.
    const ModuleRun swoop = modtest::RunModuleCase({.classId = 27, .code = 0x0C, .side = 1});
    std::vector<int16_t> flight;
    for (const TickRecord& r : swoop.trace)
        if (r.phase <= 1) flight.push_back(r.actors[1].y);
    ASSERT_EQ(flight.size(), 11u + 8u);
    EXPECT_EQ(flight[10], 0xF0 - 11 * 16);
    EXPECT_EQ(flight[17], 232);
    EXPECT_EQ(flight[18], 224);
    EXPECT_EQ(swoop.trace[18].actors[1].actionPhase, 2);

    // The cannon's shell lands on its 11th tick, at y 240.
    const ModuleRun shell = modtest::RunModuleCase({.classId = 28, .code = 0x0C, .side = 1});
    EXPECT_EQ(shell.TickInPhase(3, [](const TickRecord& r) { return r.actors[r.actors[1].firstEffectActor].y == 240; }),
              11);
}

// The troopers' strike phases go on on the tick their last frame shows with
// the foe idle, before that tick's blow is tested: the infantry's 0x0D (pair
// 3..4) and the tank's ram (4..5) strike and go on in their first strike
// tick. The infantry's strikes without a second window then spend one tick
// in their second-window phase: nothing falls through into the close.
TEST_F(BladesAndTroopersTest, TrooperStrikePhasesGoOnBeforeTheirBlow) {
    struct Case {
        int16_t classId, code;
        int strikeTicks;  // in phase 2
    } cases[] = {{26, 0x0C, 4}, {26, 0x0D, 1}, {26, 0x0E, 4}, {29, 0x0C, 1}};
    for (const Case& c : cases) {
        const ModuleRun run = modtest::RunModuleCase({.classId = c.classId, .code = c.code, .side = 1});
        const std::string name = modtest::CaseName({.classId = c.classId, .code = c.code, .side = 1});
        EXPECT_EQ(run.TickInPhase(2, [](const TickRecord& r) { return r.actors[1].actionPhase == 3; }), c.strikeTicks)
            << name;
        EXPECT_EQ(run.strikes, 1) << name;
        if (c.classId != 26) continue;
        EXPECT_EQ(run.TickInPhase(3, [](const TickRecord& r) { return r.actors[1].actionPhase == 4; }), 1) << name;
    }
}

TEST_F(BladesAndTroopersTest, TheLauncherStrikesWithHalfAgainAndGivesTheAttackBack) {
    for (Foe foe : {Foe::Ground, Foe::Mechanic2}) {
        const ModuleRun run = modtest::RunModuleCase({.classId = 14, .code = 0x0E, .foe = foe});
        EXPECT_EQ(run.attackAfter, run.attackBefore);
        EXPECT_EQ(run.foeHpLost, (30 + 14 - 20) * 90 / 100);  // the flinches took nothing
    }
}

TEST_F(BladesAndTroopersTest, FootstepsOnlyInTheAnimatedScreen) {
    struct Case {
        bool animated;
        int16_t background;
        int water, ground;
    } cases[] = {{true, 3, 9, 0}, {true, 0, 0, 9}, {false, 3, 0, 0}};
    for (const Case& c : cases) {
        const ModuleRun run =
            modtest::RunModuleCase({.classId = 0, .code = 0x0C, .animated = c.animated, .background = c.background});
        EXPECT_EQ(run.WavesOf(0x33), c.water) << c.animated << " " << c.background;
        EXPECT_EQ(run.WavesOf(0x38), c.ground) << c.animated << " " << c.background;
    }
}

TEST_F(BladesAndTroopersTest, AnimatedActionsLoadTheirSheetAndFreeIt) {
    struct Case {
        int16_t classId, code, side, sprite, variant;
    } cases[] = {
        {0, 0x0E, 0, 0, 1},   {11, 0x0E, 0, 11, 1}, {14, 0x0E, 0, 14, 1}, {20, 0x0E, 1, 20, 1},
        {26, 0x10, 1, 26, 1}, {26, 0x0D, 1, 26, 2}, {27, 0x0D, 1, 27, 1}, {28, 0x0C, 1, 28, 1},
        {29, 0x0D, 1, 29, 1}, {30, 0x0D, 1, 30, 1},
    };
    for (const Case& c : cases)
        modtest::ExpectActionSheet({.classId = c.classId, .code = c.code, .side = c.side}, c.sprite, c.variant);
}

// Frames looked at once: the cannon's shell in flight, and the ninja with
// a clone behind the foe as both fall back from their jump.
TEST_F(BladesAndTroopersTest, AnimatedFrames) {
    struct Case {
        ModuleCase run;
        uint64_t hash;
    } cases[] = {
        {{.classId = 28, .code = 0x0C, .side = 1, .animated = true, .snapshotTick = 25}, 0xad2386d13249f98eull},
        {{.classId = 20, .code = 0x0E, .side = 1, .animated = true, .snapshotTick = 40}, 0x8ef9df1232be6204ull},
    };
    for (const Case& c : cases) EXPECT_EQ(modtest::RunModuleCase(c.run).snapshotHash, c.hash) << modtest::CaseName(c.run);
}

}  // namespace
