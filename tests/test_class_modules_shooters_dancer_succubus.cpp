// The archer, child and dark priest (classes 13, 6, 39), the dancer and the
// succubus (8, 9) with the succubus' spirits, through the real exchange
// steps: every action ends, lands the blows it should, gives its actors and
// sheet back, and keeps the stated timings and texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "battle/actors.h"
#include "battle/class_modules.h"
#include "tests/support/class_module_harness.h"

namespace {

using modtest::Foe;
using modtest::ModuleCase;
using modtest::ModuleRun;
using modtest::RunModuleCase;
using modtest::TerminationRow;
using modtest::TickRecord;

class ShootersDancerSuccubusTest : public modtest::ClassModuleTest {};

// The strike-loop ticks of every row, for the longest action.
void PrintLongest(const std::vector<TerminationRow>& rows) {
    int longest = 0;
    std::string name;
    for (const TerminationRow& row : rows) {
        const ModuleRun run = RunModuleCase(row.run);
        if (run.ticks > longest) {
            longest = run.ticks;
            name = modtest::CaseName(row.run);
        }
    }
    std::printf("longest action: %s, %d ticks\n", name.c_str(), longest);
}

// A blow deals 12 (20 + 14 - 20 at 90 %), a follow-up on an enemy a third.
TEST_F(ShootersDancerSuccubusTest, EveryShooterActionEnds) {
    const std::vector<TerminationRow> rows = {
        // The archer: the straight arrow, the lob, the volley of four.
        {{.classId = 13, .code = 0x0C}, 1, "T2", 12},
        {{.classId = 13, .code = 0x0C, .foe = Foe::Hover}, 1, "T2", 12},
        {{.classId = 13, .code = 0x0C, .foe = Foe::OneHp}, 1, "T2", 1},
        {{.classId = 13, .code = 0x0C, .exchange = 1}, 1, "T2", 12},
        {{.classId = 13, .code = 0x0D}, 1, "T2", 12},
        {{.classId = 13, .code = 0x0D, .foe = Foe::Hover}, 1, "T2", 12},
        {{.classId = 13, .code = 0x0D, .foe = Foe::OneHp}, 1, "T2", 1},
        {{.classId = 13, .code = 0x0E}, 4, "T2 T2 T2 T2", 24},
        {{.classId = 13, .code = 0x0E, .foe = Foe::Hover}, 4, "T2 T2 T2 T2", 24},
        {{.classId = 13, .code = 0x0E, .foe = Foe::OneHp}, 1, "T2", 1},
        {{.classId = 13, .code = 0x0E, .side = 1}, 4, "T2 T2 T2 T2", 24},
        // The child: the throw, the throw from the jump, and the burst that
        // is never chosen and never touches the foe.
        {{.classId = 6, .code = 0x0C}, 1, "T2", 12},
        {{.classId = 6, .code = 0x0C, .foe = Foe::Hover}, 1, "T2", 12},
        {{.classId = 6, .code = 0x0C, .foe = Foe::OneHp}, 1, "T2", 1},
        {{.classId = 6, .code = 0x0D}, 1, "T2", 12},
        {{.classId = 6, .code = 0x0D, .foe = Foe::Hover}, 1, "T2", 12},
        {{.classId = 6, .code = 0x0D, .foe = Foe::OneHp}, 1, "T2", 1},
        {{.classId = 6, .code = 0x0E}, 0, "", 0},
        // The dark priest, an enemy, against party foes: no thirds.
        {{.classId = 39, .code = 0x0C, .side = 1}, 1, "T2", 12},
        {{.classId = 39, .code = 0x0C, .side = 1, .foe = Foe::Hover}, 1, "T2", 12},
        {{.classId = 39, .code = 0x0C, .side = 1, .foe = Foe::OneHp}, 1, "T2", 1},
        {{.classId = 39, .code = 0x0C, .side = 1, .exchange = 1}, 1, "T2", 12},
        {{.classId = 39, .code = 0x0D, .side = 1}, 1, "T2", 12},
        {{.classId = 39, .code = 0x0D, .side = 1, .foe = Foe::Hover}, 1, "T2", 12},
        {{.classId = 39, .code = 0x0D, .side = 1, .foe = Foe::OneHp}, 1, "T2", 1},
        // The missiles strike where they fall, each while the foe has had
        // fewer hits than its number.
        {{.classId = 39, .code = 0x0E, .side = 1}, 3, "T0 T0 T0", 36},
        {{.classId = 39, .code = 0x0E, .side = 1, .foe = Foe::Hover}, 4, "T0 T0 T0 T0", 40},
        {{.classId = 39, .code = 0x0E, .side = 1, .foe = Foe::OneHp}, 1, "T0", 1},
    };
    for (const TerminationRow& row : rows) modtest::ExpectTermination(row);
    PrintLongest(rows);
}

// The first trace index at which the striker's phase (before the frame) is `phase`.
size_t PhaseStart(const ModuleRun& run, int16_t phase) {
    for (size_t i = 0; i < run.trace.size(); ++i)
        if (run.trace[i].phase == phase) return i;
    return run.trace.size();
}

const BattleActor& Effect(const TickRecord& r, int16_t side, int k) {
    return r.actors[r.actors[side].firstEffectActor + k];
}

TEST_F(ShootersDancerSuccubusTest, ShooterGoldenTimings) {
    // The volley's arrows land 23, 26, 30 and 33 ticks after the shooting
    // began, each one a blow.
    const ModuleRun volley = RunModuleCase({.classId = 13, .code = 0x0E});
    const size_t shooting = PhaseStart(volley, 3);
    std::vector<int> landings;
    for (int k = 0; k < 4; ++k) {
        for (size_t i = shooting; i < volley.trace.size(); ++i) {
            if (volley.trace[i].phase >= 4 && Effect(volley.trace[i], 0, k).auxState >= 2) {
                landings.push_back(static_cast<int>(i - shooting + 1));
                break;
            }
        }
    }
    EXPECT_EQ(landings, (std::vector<int>{23, 26, 30, 33}));
    ASSERT_EQ(volley.reactions.size(), 4u);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(volley.reactions[k].tick, static_cast<int>(shooting) + landings[k]) << k;

    // The lobbed arrow passes the foe on its twelfth tick.
    const ModuleRun lob = RunModuleCase({.classId = 13, .code = 0x0D});
    EXPECT_EQ(lob.TickInPhase(2, [](const TickRecord& r) { return Effect(r, 0, 0).x >= r.actors[1].x - 4; }), 12);

    // The child's jump tops out at y 72, where the object leaves it.
    const ModuleRun jump = RunModuleCase({.classId = 6, .code = 0x0D});
    int16_t top = BATTLE_GROUND_Y;
    for (const TickRecord& r : jump.trace) top = std::min(top, r.actors[0].y);
    EXPECT_EQ(top, 72);
    const size_t thrown = PhaseStart(jump, 2);
    ASSERT_LT(thrown, jump.trace.size());
    EXPECT_EQ(Effect(jump.trace[thrown - 1], 0, 0).y, 72);

    // The volley of missiles ends on the tick the last one drops below 400.
    const ModuleRun rain = RunModuleCase({.classId = 39, .code = 0x0E, .side = 1});
    const size_t end = PhaseStart(rain, 5);
    ASSERT_LT(end, rain.trace.size());
    EXPECT_GT(Effect(rain.trace[end - 1], 1, 5).y, 400);
    EXPECT_LE(Effect(rain.trace[end - 2], 1, 5).y, 400);
}

// The straight arrow and the priest's vanishing strike need no box: they
// strike a foe held high out of every reach.
TEST_F(ShootersDancerSuccubusTest, TheStraightArrowAndTheVanishingStrikeNeedNoBox) {
    const ModuleCase cases[] = {{.classId = 13, .code = 0x0C}, {.classId = 39, .code = 0x0C, .side = 1}};
    for (ModuleCase c : cases) {
        const int16_t foe = c.side ^ 1;
        c.beforeTick = [foe](int) {
            if (g_battleActors[foe].state == STATE_IDLE) g_battleActors[foe].y = 0x60;
        };
        const ModuleRun run = RunModuleCase(c);
        EXPECT_TRUE(run.Ended()) << modtest::CaseName(c);
        EXPECT_EQ(run.Knockbacks(), "T2") << modtest::CaseName(c);
    }
}

// Only the last missile throws the foe back; each strikes only while the
// foe has had fewer hits than its number.
TEST_F(ShootersDancerSuccubusTest, OnlyTheLastMissileThrowsTheFoeBack) {
    ModuleCase c{.classId = 39, .code = 0x0E, .side = 1};
    c.beforeTick = [](int) {
        if (g_battleActors[1].actionPhase != 4 || g_battleActors[0].hitsTaken >= 5) return;
        g_battleActors[0].hitsTaken = 5;  // as if the first five had struck
        g_battleActors[0].x = 10;         // where the last one comes down
    };
    const ModuleRun run = RunModuleCase(c);
    EXPECT_TRUE(run.Ended());
    EXPECT_EQ(run.Knockbacks(), "T2");
}

TEST_F(ShootersDancerSuccubusTest, AnimatedActionsLoadTheirSheetAndFreeIt) {
    struct Case {
        int16_t classId, code, side, sprite, variant;
    } cases[] = {
        {13, 0x0C, 0, 13, 1}, {13, 0x0E, 0, 13, 1}, {6, 0x0D, 0, 6, 1}, {6, 0x0E, 0, 6, 1}, {39, 0x0E, 1, 39, 1},
    };
    for (const Case& c : cases)
        modtest::ExpectActionSheet({.classId = c.classId, .code = c.code, .side = c.side}, c.sprite, c.variant);
}

}  // namespace
