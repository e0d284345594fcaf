// The modules of the pixie, devil egg and fairy; the wizard, saber and
// hermit; the resistance and duck; the wildcat and mole-man: the heal they
// resolve, that every action they are given ends, their blows, sounds and
// timings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "battle/action_choice.h"
#include "battle/actors.h"
#include "battle/attack.h"
#include "battle/battle_flow.h"
#include "battle/class_modules.h"
#include "battle/classes/pixie_fairy.h"
#include "tests/map_screens_fixture.h"
#include "tests/support/class_module_harness.h"
#include "tests/support/class_module_text_fixture.h"
#include "tests/support/heal_cases.h"

namespace {

using modtest::Foe;
using modtest::ModuleCase;
using modtest::ModuleRun;
using modtest::RunModuleCase;

class PartyModulesTest : public modtest::ClassModuleTextTest {};

// "카이": the caster, whose name the heal's message must not show.
const std::string KAI = "\xC4\xAB\xC0\xCC";

using healtest::Ally;

TEST_F(PartyModulesTest, EveryHealerResolvesTheHealTheSameWay) {
    for (int16_t healer : {2, 3, 15}) {
        for (const healtest::HealCase& c : healtest::HEAL_CASES) {
            const std::string name = std::to_string(healer) + " " + c.what;
            ModuleRun r;
            ASSERT_NO_FATAL_FAILURE(healtest::RunHealCase({.classId = healer, .code = 0x0E}, 0, c, name, r));
            // The ally's name, not the caster's.
            EXPECT_FALSE(Shows(15, KAI + healtest::HP + healtest::FULLY)) << name;
            EXPECT_EQ(r.afterimageScheme, 0) << name;
            // The hermit heals from beside the ally and stays there.
            if (healer == 15) {
                EXPECT_EQ(r.striker.x, r.foe.x - 8) << name;
            }
        }
    }
}

// The real support path: the action choice gives the heal and no counter;
// two heals revive a downed ally, the first through the waiting step.
TEST_F(PartyModulesTest, APixieRevivesADownedAllyInTwoBattles) {
    UnitRecord* pixie = Put(0, 5, 5, 1, 2, 0, 16);
    UnitRecord* ally = Put(1, 6, 5, 10, 0, 0, 16);
    ally->stats.hp = 0;
    const int32_t pair[2] = {1, 1};
    for (int battle = 0; battle < 2; ++battle) {
        ClickEvery(500, 500, 12);  // the experience window
        g_attackCharged = 0;
        g_targetStamina = &ally->stamina;
        g_mapAttacker = pixie;
        RunSimpleBattle(pair, 0, 0, &pixie->stats, &ally->stats);
        EXPECT_EQ(g_battleActionCode[1], ACTION_CODE_NO_COUNTER) << battle;
        EXPECT_EQ(g_exchangePhase, 1) << battle;  // the heal's exchange only
        EXPECT_EQ(pixie->stats.hp, 40) << battle;
        if (battle == 0) {
            EXPECT_EQ(ally->stats.hp, 0);
            EXPECT_EQ(ally->stamina, -1);
        }
    }
    EXPECT_EQ(ally->stats.hp, 40);
    EXPECT_EQ(ally->stamina, 0);
    EXPECT_EQ(pixie->stats.exp, 20);  // 10 for each support
}

// A hovering foe for the party's strikers: the pixie hovers on either side.
constexpr int16_t HOVERING_ENEMY = 2;

// Every action the action choice gives these classes, on their own side,
// against a foe on the ground and one hovering; the party's launchers and
// grabbers also against the two foes that cannot be lifted. Blows on an
// enemy after the first of an action deal a third (4 of 12); the boss takes
// a third of every blow.
TEST_F(PartyModulesTest, EveryReachableActionEnds) {
    const modtest::TerminationRow rows[] = {
        // {case}, strikes, knockbacks, foe HP lost
        {{.classId = 2, .code = 0x0C}, 1, "T2", 12},
        {{.classId = 2, .code = 0x0C, .foeClass = HOVERING_ENEMY}, 1, "T2", 12},
        {{.classId = 2, .code = 0x0D}, 2, "T2 T2", 16},
        {{.classId = 2, .code = 0x0D, .foeClass = HOVERING_ENEMY}, 2, "T2 T2", 16},
        {{.classId = 3, .code = 0x0C}, 1, "T2", 12},
        {{.classId = 3, .code = 0x0C, .foeClass = HOVERING_ENEMY}, 1, "T2", 12},
        {{.classId = 3, .code = 0x0D}, 2, "T2 T2", 16},
        {{.classId = 3, .code = 0x0D, .foeClass = HOVERING_ENEMY}, 2, "T2 T2", 16},
        {{.classId = 3, .code = 0x0F}, 1, "T2", 12},
        {{.classId = 3, .code = 0x0F, .foeClass = HOVERING_ENEMY}, 1, "T2", 12},
        {{.classId = 3, .code = 0x10}, 1, "T2", 12},
        {{.classId = 3, .code = 0x10, .foeClass = HOVERING_ENEMY}, 1, "T2", 12},
        {{.classId = 3, .code = 0x11}, 1, "T2", 12},
        {{.classId = 3, .code = 0x11, .foeClass = HOVERING_ENEMY}, 1, "T2", 12},
        // The drop rolls into the foe until it strikes: troopers on the ground
        // and in the air, and the boss.
        {{.classId = 3, .code = 0x0F, .foeClass = 26}, 1, "T2", 12},
        {{.classId = 3, .code = 0x0F, .foe = Foe::Hover}, 1, "T2", 12},
        {{.classId = 3, .code = 0x0F, .foe = Foe::FinalBoss}, 1, "T2", 3},
        {{.classId = 3, .code = 0x10, .foeClass = 26}, 1, "T2", 12},
        {{.classId = 3, .code = 0x10, .foe = Foe::Hover}, 1, "T2", 12},
        {{.classId = 3, .code = 0x10, .foe = Foe::FinalBoss}, 1, "T2", 3},
        {{.classId = 3, .code = 0x11, .foe = Foe::FinalBoss}, 1, "T2", 3},
        {{.classId = 4, .code = 0x0C}, 1, "T2", 12},
        {{.classId = 4, .code = 0x0C, .foeClass = HOVERING_ENEMY}, 1, "T2", 12},
        {{.classId = 4, .code = 0x0D}, 1, "T2", 12},
        {{.classId = 4, .code = 0x0D, .foeClass = HOVERING_ENEMY}, 1, "T2", 12},
        {{.classId = 4, .code = 0x0F}, 2, "T2 T2", 16},
        {{.classId = 4, .code = 0x0F, .foeClass = HOVERING_ENEMY}, 2, "T2 T2", 16},
        {{.classId = 5, .code = 0x0C}, 1, "T2", 12},
        {{.classId = 5, .code = 0x0C, .foeClass = HOVERING_ENEMY}, 1, "T2", 12},
        {{.classId = 5, .code = 0x0D}, 1, "T2", 12},
        {{.classId = 5, .code = 0x0D, .foeClass = HOVERING_ENEMY}, 1, "T2", 12},
        {{.classId = 5, .code = 0x0F}, 2, "T2 T2", 16},
        {{.classId = 5, .code = 0x0F, .foeClass = HOVERING_ENEMY}, 2, "T2 T2", 16},
        {{.classId = 5, .code = 0x10}, 1, "T2", 12},
        {{.classId = 5, .code = 0x10, .foeClass = HOVERING_ENEMY}, 1, "T2", 12},
        {{.classId = 5, .code = 0x11}, 1, "T2", 12},
        {{.classId = 5, .code = 0x11, .foeClass = HOVERING_ENEMY}, 1, "T2", 12},
        {{.classId = 15, .code = 0x0C}, 1, "T2", 12},
        {{.classId = 15, .code = 0x0C, .foeClass = HOVERING_ENEMY}, 1, "T2", 12},
        {{.classId = 15, .code = 0x0D}, 1, "T2", 12},
        {{.classId = 15, .code = 0x0D, .foeClass = HOVERING_ENEMY}, 1, "T2", 12},
        {{.classId = 15, .code = 0x0F}, 2, "T2 T2", 16},
        {{.classId = 15, .code = 0x0F, .foeClass = HOVERING_ENEMY}, 2, "T2 T2", 16},
        {{.classId = 15, .code = 0x10}, 2, "T1 T1", 16},
        {{.classId = 15, .code = 0x10, .foeClass = HOVERING_ENEMY}, 2, "T1 T1", 16},
        {{.classId = 1, .code = 0x0C}, 2, "T2 T2", 16},
        {{.classId = 1, .code = 0x0C, .foeClass = HOVERING_ENEMY}, 2, "T2 T2", 16},
        {{.classId = 1, .code = 0x0C, .foe = Foe::Mechanic2}, 2, "T2 T2", 16},
        {{.classId = 1, .code = 0x0C, .foe = Foe::FinalBoss}, 2, "T2 T2", 4},
        {{.classId = 1, .code = 0x0D}, 2, "T2 T2", 16},
        {{.classId = 1, .code = 0x0D, .foeClass = HOVERING_ENEMY}, 2, "T2 T2", 16},
        {{.classId = 1, .code = 0x0D, .foe = Foe::Mechanic2}, 2, "T2 T2", 16},
        {{.classId = 1, .code = 0x0D, .foe = Foe::FinalBoss}, 2, "T2 T2", 4},
        {{.classId = 1, .code = 0x0E}, 1, "F F F F F T2", 21},
        {{.classId = 1, .code = 0x0E, .foeClass = HOVERING_ENEMY}, 1, "F F F F F T2", 21},
        {{.classId = 1, .code = 0x0E, .foe = Foe::Mechanic2}, 1, "F F F F F", 21},
        {{.classId = 1, .code = 0x0E, .foe = Foe::FinalBoss}, 1, "F F F F F", 7},
        {{.classId = 10, .code = 0x0C}, 3, "T1 T1 T2", 20},
        {{.classId = 10, .code = 0x0C, .foeClass = HOVERING_ENEMY}, 3, "T1 T1 T2", 20},
        {{.classId = 10, .code = 0x0C, .foe = Foe::Mechanic2}, 3, "T1 T1 T2", 20},
        {{.classId = 10, .code = 0x0C, .foe = Foe::FinalBoss}, 3, "T1 T1 T2", 5},
        {{.classId = 10, .code = 0x0D}, 1, "F F F F F T2", 12},
        {{.classId = 10, .code = 0x0D, .foeClass = HOVERING_ENEMY}, 1, "F F F F F T2", 12},
        {{.classId = 10, .code = 0x0D, .foe = Foe::Mechanic2}, 1, "F F F F F T2", 12},
        {{.classId = 10, .code = 0x0D, .foe = Foe::FinalBoss}, 1, "F F F F F T2", 3},
        {{.classId = 10, .code = 0x0E}, 1, "F F T2", 12},
        {{.classId = 10, .code = 0x0E, .foeClass = HOVERING_ENEMY}, 1, "F F T2", 12},
        {{.classId = 10, .code = 0x0E, .foe = Foe::Mechanic2}, 1, "F F T2", 12},
        {{.classId = 10, .code = 0x0E, .foe = Foe::FinalBoss}, 1, "F F T2", 3},
        {{.classId = 10, .code = 0x0F}, 4, "F F F F F F F F T0 T0 T0 T2", 24},
        {{.classId = 10, .code = 0x0F, .foeClass = HOVERING_ENEMY}, 4, "F F F F F F F F T0 T0 T0 T2", 24},
        {{.classId = 10, .code = 0x0F, .foe = Foe::Mechanic2}, 4, "F F F F F F F F T0 T0 T0 T2", 24},
        {{.classId = 10, .code = 0x0F, .foe = Foe::FinalBoss}, 4, "F F F F F F F F T0 T0 T0 T2", 6},
        {{.classId = 21, .code = 0x0C, .side = 1}, 1, "T2", 12},
        {{.classId = 21, .code = 0x0C, .side = 1, .foe = Foe::Hover}, 1, "T2", 12},
        {{.classId = 21, .code = 0x0D, .side = 1}, 1, "T2", 12},
        {{.classId = 21, .code = 0x0D, .side = 1, .foe = Foe::Hover}, 1, "T2", 12},
        {{.classId = 21, .code = 0x0E, .side = 1}, 1, "T2", 12},
        {{.classId = 21, .code = 0x0E, .side = 1, .foe = Foe::Hover}, 1, "T2", 12},
        {{.classId = 21, .code = 0x0F, .side = 1}, 1, "T2", 12},
        {{.classId = 21, .code = 0x0F, .side = 1, .foe = Foe::Hover}, 1, "T2", 12},
        {{.classId = 12, .code = 0x0C}, 1, "T2", 12},
        {{.classId = 12, .code = 0x0C, .foeClass = HOVERING_ENEMY}, 1, "T2", 12},
        {{.classId = 12, .code = 0x0C, .foe = Foe::Mechanic2}, 1, "T2", 12},
        {{.classId = 12, .code = 0x0C, .foe = Foe::FinalBoss}, 1, "T2", 3},
        {{.classId = 12, .code = 0x0D}, 1, "T2", 12},
        {{.classId = 12, .code = 0x0D, .foeClass = HOVERING_ENEMY}, 1, "T2", 12},
        {{.classId = 12, .code = 0x0D, .foe = Foe::Mechanic2}, 0, "", 0},
        {{.classId = 12, .code = 0x0D, .foe = Foe::FinalBoss}, 0, "", 0},
        {{.classId = 12, .code = 0x0E}, 2, "T1 T2", 16},
        {{.classId = 12, .code = 0x0E, .foeClass = HOVERING_ENEMY}, 2, "T1 T2", 16},
        {{.classId = 12, .code = 0x0E, .foe = Foe::Mechanic2}, 2, "T1 T2", 16},
        {{.classId = 12, .code = 0x0E, .foe = Foe::FinalBoss}, 2, "T1 T2", 4},
        {{.classId = 12, .code = 0x0F}, 2, "T0 T2", 16},
        {{.classId = 12, .code = 0x0F, .foeClass = HOVERING_ENEMY}, 2, "T0 T2", 16},
        {{.classId = 12, .code = 0x0F, .foe = Foe::Mechanic2}, 0, "", 0},
        {{.classId = 12, .code = 0x0F, .foe = Foe::FinalBoss}, 0, "", 0},
        // A foe that falls to the first blow, a counter, and the devil egg.
        {{.classId = 2, .code = 0x0C, .foe = Foe::OneHp}, 1, "T2", 1},
        {{.classId = 10, .code = 0x0F, .foe = Foe::OneHp}, 1, "F F F F F F F F T0", 1},
        // The second slam still comes down on the fallen foe, with nothing left to take.
        {{.classId = 12, .code = 0x0F, .foe = Foe::OneHp}, 2, "T0", 1},
        {{.classId = 10, .code = 0x0C, .exchange = 1}, 3, "T1 T1 T2", 18},  // scaled by the stamina it spends
        {{.classId = 41, .code = 99, .side = 1}, 0, "", 0},
    };
    for (const auto& row : rows) modtest::ExpectTermination(row);
    // The devil egg's entry ends its turn at once, and so does a code a class has no action for.
    EXPECT_EQ(RunModuleCase({.classId = 41, .code = 99, .side = 1}).ticks, 1);
    EXPECT_EQ(RunModuleCase({.classId = 1, .code = 0x0F}).ticks, 1);
    EXPECT_EQ(RunModuleCase({.classId = 15, .code = 0x11}).ticks, 1);
}

TEST_F(PartyModulesTest, TheSecondBlowOfTheDoubleStrikeNeedsTheFirst) {
    ModuleCase c{.classId = 2, .code = 0x0D};
    EXPECT_EQ(RunModuleCase(c).Knockbacks(), "T2 T2");
    // The foe out of reach while the first blow is tried.
    c.beforeTick = [](int) { g_battleActors[1].y = g_battleActors[0].actionPhase == 2 ? 0x80 : BATTLE_GROUND_Y; };
    const ModuleRun missed = RunModuleCase(c);
    EXPECT_TRUE(missed.Ended());
    EXPECT_EQ(missed.strikes, 0);
    EXPECT_EQ(missed.Knockbacks(), "");
}

// Strike-loop frames of `run` in phase `phase`.
int TicksInPhase(const ModuleRun& run, int16_t phase) {
    int n = 0;
    for (const modtest::TickRecord& r : run.trace) n += !r.knockOutWait && r.phase == phase;
    return n;
}

TEST_F(PartyModulesTest, CastsHealsAndFootstepsPlayTheirSounds) {
    // The wizard's and the saber's wind-up plays 4 once before the bolt, the hermit's none.
    for (int16_t caster : {4, 5, 15}) {
        const ModuleRun run = RunModuleCase({.classId = caster, .code = 0x0C});
        const std::vector<int> waves = caster == 15 ? std::vector<int>{0, 0x1C} : std::vector<int>{4, 0, 0x1C};
        EXPECT_EQ(run.waves, waves) << caster;
    }
    // The hermit's volley plays 4 with each of its three bolts; the saber's
    // summons wind up without it.
    const ModuleRun volley = RunModuleCase({.classId = 15, .code = 0x10});
    EXPECT_EQ(volley.WavesOf(4), 3);
    EXPECT_EQ(volley.WavesOf(0), 0);
    for (int16_t summon : {0x10, 0x11}) EXPECT_EQ(RunModuleCase({.classId = 5, .code = summon}).WavesOf(4), 0) << summon;
    // The heal plays 0x2A on every tick of the light's descent.
    const ModuleRun pixie = RunModuleCase({.classId = 2, .code = 0x0E, .prepare = Ally(0, 10, 10, 100, 100)});
    EXPECT_GT(TicksInPhase(pixie, 4), 10);
    EXPECT_EQ(pixie.WavesOf(0x2A), TicksInPhase(pixie, 4));
    const ModuleRun hermit = RunModuleCase({.classId = 15, .code = 0x0E, .prepare = Ally(0, 10, 10, 100, 100)});
    EXPECT_EQ(hermit.WavesOf(0x2A), TicksInPhase(hermit, 4) + TicksInPhase(hermit, 5));
    // The wildcat's run splashes on background 5 and nowhere else; the
    // mole-man's walk splashes in the water (background 3).
    struct Steps {
        int16_t classId, side, background;
        bool splash;
    } steps[] = {{21, 1, 5, true}, {21, 1, 3, false}, {21, 1, 0, false}, {12, 0, 3, true}, {12, 0, 5, false}};
    for (const Steps& st : steps) {
        const ModuleRun run =
            RunModuleCase({.classId = st.classId, .code = 0x0C, .side = st.side, .animated = true, .background = st.background});
        const std::string name = std::to_string(st.classId) + " on " + std::to_string(st.background);
        EXPECT_GT(run.WavesOf(st.splash ? 0x33 : 0x38), 0) << name;
        EXPECT_EQ(run.WavesOf(st.splash ? 0x38 : 0x33), 0) << name;
    }
    EXPECT_EQ(RunModuleCase({.classId = 21, .code = 0x0C, .side = 1}).WavesOf(0x38), 0);  // none in the simple screen
}

TEST_F(PartyModulesTest, AFoeThatCannotBeLiftedIsNeitherCarriedNorHurt) {
    struct Grab {
        int16_t classId, code, side;
    } grabs[] = {{12, 0x0D, 0}, {12, 0x0F, 0}, {21, 0x0F, 0}};
    for (const Grab& g : grabs) {
        for (Foe foe : {Foe::Ground, Foe::Mechanic2, Foe::FinalBoss}) {
            const ModuleRun run = RunModuleCase({.classId = g.classId, .code = g.code, .side = g.side, .foe = foe});
            const std::string name = modtest::CaseName({.classId = g.classId, .code = g.code, .foe = foe});
            const int16_t foeSide = static_cast<int16_t>(g.side ^ 1);
            const int16_t placedY = run.trace.front().actors[foeSide].y;
            bool upsideDown = false, moved = false;
            for (const modtest::TickRecord& r : run.trace) {
                upsideDown |= (r.actors[foeSide].drawFlags & 2) != 0;
                moved |= r.actors[foeSide].y != placedY;
            }
            const bool liftable = foe == Foe::Ground;
            EXPECT_EQ(upsideDown, liftable) << name;
            EXPECT_EQ(moved, liftable) << name;
            EXPECT_EQ(run.foe.drawFlags & 2, 0) << name;  // turned back after the carry
            EXPECT_EQ(run.foeHpLost > 0, liftable) << name;
        }
    }
    // The saber's blade strikes either foe but throws up only the liftable one.
    for (Foe foe : {Foe::Ground, Foe::Mechanic2}) {
        const ModuleRun run = RunModuleCase({.classId = 5, .code = 0x10, .foe = foe});
        int16_t top = BATTLE_GROUND_Y;
        for (const modtest::TickRecord& r : run.trace) top = std::min(top, r.actors[1].y);
        EXPECT_EQ(run.strikes, 1);
        EXPECT_EQ(top < BATTLE_GROUND_Y, foe == Foe::Ground);
    }
}

TEST_F(PartyModulesTest, GoldenTimings) {
    // The resistance's apex: the sixth tick of the rise, at y 156.
    const ModuleRun combo = RunModuleCase({.classId = 1, .code = 0x0E});
    EXPECT_EQ(combo.TickInPhase(4, [](const modtest::TickRecord& r) { return r.actors[0].frame == 15; }), 6);
    EXPECT_EQ(combo.TickInPhase(4, [](const modtest::TickRecord& r) { return r.actors[0].y == 156; }), 6);
    // The grab and slam comes down on the eleventh tick of its jump.
    const ModuleRun pounce = RunModuleCase({.classId = 21, .code = 0x0F, .side = 1});
    EXPECT_EQ(pounce.TickInPhase(3, [](const modtest::TickRecord& r) { return r.actors[1].y == 0xD0; }), 11);
    const ModuleRun leap = RunModuleCase({.classId = 12, .code = 0x0D});
    EXPECT_EQ(leap.TickInPhase(2, [](const modtest::TickRecord& r) { return r.actors[0].y == 0xD0; }), 11);
    // The mole-man's dive reaches the ground on its twelfth tick.
    const ModuleRun burrow = RunModuleCase({.classId = 12, .code = 0x0E});
    EXPECT_EQ(burrow.TickInPhase(2, [](const modtest::TickRecord& r) { return r.actors[0].frame == 19; }), 12);
    // A bounce on the foe's head lasts seven ticks.
    const ModuleRun stomp = RunModuleCase({.classId = 10, .code = 0x0E});
    const int first = stomp.TickInPhase(3, [](const modtest::TickRecord& r) { return r.actors[0].frame == 13; });
    EXPECT_EQ(first, 7);
}

TEST_F(PartyModulesTest, ActionsLoadTheirSheetAndFreeIt) {
    struct Sheet {
        int16_t classId, code, side;
        int number, variant;
    } sheets[] = {
        {2, 0x0C, 0, 2, 1},  {3, 0x0D, 0, 3, 1},  {3, 0x10, 0, 3, 2},  {4, 0x0F, 0, 70, 0}, {5, 0x10, 0, 5, 1},
        {5, 0x11, 0, 4, 1},  {15, 0x10, 0, 15, 1}, {1, 0x0E, 0, 1, 1},  {10, 0x0F, 0, 10, 1}, {21, 0x0C, 1, 21, 1},
        {21, 0x0F, 1, 21, 2}, {12, 0x0E, 0, 12, 1},
    };
    for (const Sheet& sh : sheets) {
        const ModuleCase c{.classId = sh.classId, .code = sh.code, .side = sh.side, .animated = true};
        const ModuleRun run = RunModuleCase(c);
        ASSERT_EQ(run.actionSheets.size(), 1u) << modtest::CaseName(c);
        EXPECT_TRUE(modtest::IsSpriteFile(run.actionSheets[0], sh.number, sh.variant)) << modtest::CaseName(c);
        EXPECT_TRUE(run.actionSheetFreed) << modtest::CaseName(c);
        EXPECT_EQ(run.slotAfter, run.slotBefore) << modtest::CaseName(c);
        EXPECT_TRUE(run.Ended()) << modtest::CaseName(c);
    }
    // The heals, on an ally.
    for (int16_t healer : {2, 15}) {
        const ModuleRun run =
            RunModuleCase({.classId = healer, .code = 0x0E, .animated = true, .prepare = Ally(0, 10, 10, 100, 100)});
        ASSERT_EQ(run.actionSheets.size(), 1u) << healer;
        EXPECT_TRUE(modtest::IsSpriteFile(run.actionSheets[0], healer, 1)) << healer;
        EXPECT_TRUE(run.actionSheetFreed) << healer;
        EXPECT_EQ(run.slotAfter, run.slotBefore) << healer;
    }
}

// Two frames as a person looked at them: the heal light coming down on the
// ally, and the wildcat in the air with the foe upside down over its back.
TEST_F(PartyModulesTest, TwoFramesLookAsSeen) {
    struct Case {
        ModuleCase run;
        uint64_t hash;
    } cases[] = {
        {{.classId = 2, .code = 0x0E, .animated = true, .snapshotTick = 42, .prepare = Ally(0, 10, 10, 100, 100)},
         0x7234d020ad4cd071ull},
        {{.classId = 21, .code = 0x0F, .side = 1, .animated = true, .snapshotTick = 25}, 0x0a12af064b3153f0ull},
    };
    for (const Case& c : cases) EXPECT_EQ(RunModuleCase(c.run).snapshotHash, c.hash) << modtest::CaseName(c.run);
}

}  // namespace
