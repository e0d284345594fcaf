// The boss class modules: the final boss (42), the monster frog (38), the
// shadow-man (19), the mechanic (34), the mad doctor (43), the second
// mechanic (35) and class 44.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "battle/action_choice.h"
#include "battle/actors.h"
#include "battle/attack.h"
#include "battle/battle_flow.h"
#include "battle/class_modules.h"
#include "battle/classes/mechanic2_class44.h"
#include "battle/classes/monster_frog_shadow_man.h"
#include "battle/damage.h"
#include "battle/stage_setup.h"
#include "campaign/map_draw.h"
#include "campaign/units.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "tests/support/class_module_harness.h"
#include "tests/support/headless.h"

namespace {

using modtest::ClassModuleTest;
using modtest::Foe;
using modtest::ModuleCase;
using modtest::ModuleRun;
using modtest::TerminationRow;

class BossModulesTest : public ClassModuleTest {};

// A party foe that hovers: the mechanic's own hover idle.
constexpr int16_t HOVER_FOE = 34;
// Class 44's flurry: a flinch as the clone appears, thirteen more, then the blow.
constexpr const char* FLURRY = "F F F F F F F F F F F F F F T1";

TEST_F(BossModulesTest, EveryReachableActionEnds) {
    const TerminationRow rows[] = {
        {{.classId = 42, .code = 0x0C, .side = 1}, 2, "T1 T1", 24},
        {{.classId = 42, .code = 0x0D, .side = 1}, 2, "T0 T2", 24},
        {{.classId = 42, .code = 0x0E, .side = 1}, 2, "T2 T2", 24},
        {{.classId = 42, .code = 0x0F, .side = 1}, 1, "T2", 12},
        {{.classId = 42, .code = 0x0C, .side = 1, .foe = Foe::Hover, .foeClass = HOVER_FOE}, 2, "T1 T1", 24},
        {{.classId = 42, .code = 0x0D, .side = 1, .foe = Foe::Hover, .foeClass = HOVER_FOE}, 2, "T0 T2", 24},
        {{.classId = 42, .code = 0x0E, .side = 1, .foe = Foe::Hover, .foeClass = HOVER_FOE}, 2, "T2 T2", 24},
        {{.classId = 42, .code = 0x0F, .side = 1, .foe = Foe::Hover, .foeClass = HOVER_FOE}, 1, "T2", 12},
        {{.classId = 42, .code = 0x0C, .side = 1, .foe = Foe::OneHp}, 2, "T1", 1},
        {{.classId = 42, .code = 0x0D, .side = 1, .foe = Foe::OneHp}, 1, "T0", 1},
        {{.classId = 42, .code = 0x0E, .side = 1, .foe = Foe::OneHp}, 1, "T2", 1},
        {{.classId = 42, .code = 0x0F, .side = 1, .foe = Foe::OneHp}, 1, "T2", 1},
        {{.classId = 42, .code = 0x0E, .side = 1, .exchange = 1}, 2, "T2 T2", 23},
        {{.classId = 42, .code = 0x0E, .side = 0}, 2, "T2 T2", 24},
        {{.classId = 38, .code = 0x0C, .side = 1}, 1, "T2", 12},
        {{.classId = 38, .code = 0x0D, .side = 1}, 1, "F T2", 12},
        {{.classId = 38, .code = 0x0E, .side = 1}, 1, "T2", 12},
        {{.classId = 38, .code = 0x0C, .side = 1, .foe = Foe::Hover, .foeClass = HOVER_FOE}, 1, "T2", 12},
        {{.classId = 38, .code = 0x0D, .side = 1, .foe = Foe::Hover, .foeClass = HOVER_FOE}, 1, "F T2", 12},
        {{.classId = 38, .code = 0x0E, .side = 1, .foe = Foe::Hover, .foeClass = HOVER_FOE}, 1, "T2", 12},
        {{.classId = 38, .code = 0x0D, .side = 1, .foe = Foe::OneHp}, 1, "F T2", 1},
        {{.classId = 38, .code = 0x0D, .side = 1, .exchange = 1}, 1, "F T2", 12},
        {{.classId = 19, .code = 0x0C, .side = 1}, 1, "T2", 12},
        {{.classId = 19, .code = 0x0C, .side = 1, .foe = Foe::Hover, .foeClass = HOVER_FOE}, 1, "T2", 12},
        {{.classId = 19, .code = 0x0C, .side = 1, .foe = Foe::OneHp}, 1, "T2", 1},
        {{.classId = 19, .code = 0x0C, .side = 1, .exchange = 1}, 1, "T2", 12},
        {{.classId = 34, .code = 0x0C, .side = 1}, 1, "T2", 12},
        {{.classId = 34, .code = 0x0D, .side = 1}, 1, "T2", 12},
        {{.classId = 34, .code = 0x0E, .side = 1}, 2, "T2 T2", 24},
        {{.classId = 34, .code = 0x0C, .side = 1, .foe = Foe::Hover, .foeClass = HOVER_FOE}, 1, "T2", 12},
        {{.classId = 34, .code = 0x0D, .side = 1, .foe = Foe::Hover, .foeClass = HOVER_FOE}, 1, "T2", 12},
        {{.classId = 34, .code = 0x0E, .side = 1, .foe = Foe::Hover, .foeClass = HOVER_FOE}, 2, "T2 T2", 24},
        {{.classId = 34, .code = 0x0E, .side = 1, .foe = Foe::OneHp}, 1, "T2", 1},
        {{.classId = 34, .code = 0x0E, .side = 1, .exchange = 1}, 2, "T2 T2", 23},
        {{.classId = 43, .code = 0x0C, .side = 1}, 1, "T2", 12},
        {{.classId = 43, .code = 0x0D, .side = 1}, 2, "T1 T1", 24},
        {{.classId = 43, .code = 0x0E, .side = 1}, 0, "", 0},
        {{.classId = 43, .code = 0x0C, .side = 1, .foe = Foe::Hover, .foeClass = HOVER_FOE}, 2, "T2 T2", 24},
        {{.classId = 43, .code = 0x0D, .side = 1, .foe = Foe::Hover, .foeClass = HOVER_FOE}, 2, "T1 T1", 24},
        {{.classId = 43, .code = 0x0D, .side = 1, .foe = Foe::OneHp}, 1, "T1", 1},
        {{.classId = 43, .code = 0x0D, .side = 1, .exchange = 1}, 2, "T1 T1", 23},
        {{.classId = 35, .code = 0x0C, .side = 1}, 1, "T2", 12},
        {{.classId = 35, .code = 0x0D, .side = 1}, 1, "T2", 12},
        {{.classId = 35, .code = 0x0C, .side = 1, .foe = Foe::Hover, .foeClass = HOVER_FOE}, 1, "T2", 12},
        {{.classId = 35, .code = 0x0D, .side = 1, .foe = Foe::Hover, .foeClass = HOVER_FOE}, 1, "T2", 12},
        {{.classId = 35, .code = 0x0D, .side = 1, .foe = Foe::OneHp}, 1, "T2", 1},
        {{.classId = 35, .code = 0x0C, .side = 1, .exchange = 1}, 1, "T2", 12},
        {{.classId = 44, .code = 0x0D, .side = 1}, 1, FLURRY, 12},
        {{.classId = 44, .code = 0x0C, .side = 1}, 0, "", 0},
        {{.classId = 44, .code = 0x0D, .side = 1, .foe = Foe::Hover, .foeClass = HOVER_FOE}, 1, FLURRY, 12},
        {{.classId = 44, .code = 0x0D, .side = 1, .foe = Foe::OneHp}, 1, FLURRY, 1},
        {{.classId = 44, .code = 0x0D, .side = 1, .exchange = 1}, 1, FLURRY, 12},
    };
    for (const TerminationRow& row : rows) modtest::ExpectTermination(row);
}

// Strike-loop frames spent in `phase`.
int PhaseTicks(const ModuleRun& run, int16_t phase) {
    int n = 0;
    for (const modtest::TickRecord& r : run.trace) n += !r.knockOutWait && r.phase == phase;
    return n;
}

// The frames (1-based over the strike loop and the knock-out wait) in which
// wave `n` played.
std::vector<int> FramesPlaying(ModuleCase c, int n, ModuleRun* run) {
    std::vector<int> frames;
    size_t seen = testsupport::Headless().Audio().size();
    c.afterFrame = [&](int frame, bool) {
        const auto& audio = testsupport::Headless().Audio();
        for (; seen < audio.size(); ++seen) {
            const size_t at = audio[seen].path.rfind("qv5e");
            if (audio[seen].call == "PlayWave" && at != std::string::npos &&
                std::atoi(audio[seen].path.c_str() + at + 4) == n)
                frames.push_back(frame);
        }
    };
    *run = modtest::RunModuleCase(c);
    return frames;
}

// The 1-based count within `phase` of each frame in `frames`.
std::vector<int> InPhase(const ModuleRun& run, int16_t phase, const std::vector<int>& frames) {
    std::vector<int> counts;
    int n = 0;
    for (size_t i = 0; i < run.trace.size(); ++i) {
        if (run.trace[i].knockOutWait || run.trace[i].phase != phase) continue;
        ++n;
        for (int f : frames)
            if (f == static_cast<int>(i) + 1) counts.push_back(n);
    }
    return counts;
}

TEST_F(BossModulesTest, GoldenPhaseLengths) {
    const struct {
        ModuleCase run;
        int16_t phase;
        int ticks;
    } rows[] = {
        {{.classId = 42, .code = 0x0C, .side = 1}, 3, 6},    // the camera turns to the burst
        {{.classId = 42, .code = 0x0E, .side = 1}, 1, 19},   // the charge
        {{.classId = 42, .code = 0x0F, .side = 1}, 1, 9},
        {{.classId = 42, .code = 0x0F, .side = 1}, 2, 7},
        {{.classId = 42, .code = 0x0F, .side = 1}, 3, 15},   // the rise and the drop
        {{.classId = 38, .code = 0x0D, .side = 1}, 5, 37},   // the foe hidden
        {{.classId = 38, .code = 0x0E, .side = 1}, 1, 13},
        {{.classId = 38, .code = 0x0E, .side = 1}, 2, 25},
        {{.classId = 34, .code = 0x0C, .side = 1}, 3, 4},
        {{.classId = 43, .code = 0x0D, .side = 1}, 1, 11},   // six flasks, one every other tick
        {{.classId = 35, .code = 0x0D, .side = 1}, 1, 17},
        {{.classId = 44, .code = 0x0D, .side = 1}, 4, 40},   // the flurry
    };
    for (const auto& row : rows) {
        const ModuleRun run = modtest::RunModuleCase(row.run);
        EXPECT_EQ(PhaseTicks(run, row.phase), row.ticks) << modtest::CaseName(row.run) << " phase " << row.phase;
    }
}

TEST_F(BossModulesTest, MonsterFrogsTipReachesOnItsTenthTick) {
    for (int16_t foeClass : {int16_t{0}, HOVER_FOE}) {
        const ModuleRun run = modtest::RunModuleCase({.classId = 38, .code = 0x0D, .side = 1, .foeClass = foeClass});
        EXPECT_EQ(run.TickInPhase(2, [](const modtest::TickRecord& r) { return r.actors[0].state == STATE_FLINCH_RESET; }), 10);
        // Held at the tip's height: a liftable foe a little higher than the others.
        EXPECT_EQ(run.TickInPhase(3, [](const modtest::TickRecord& r) { return r.actors[0].y == 0xD0; }), 1);
        EXPECT_EQ(run.TickInPhase(5, [](const modtest::TickRecord& r) { return r.actors[0].x == 0 && r.actors[0].y == 0; }), 1);
    }
}

TEST_F(BossModulesTest, MadDoctorsFlasksLandOneAfterAnother) {
    const ModuleRun run = modtest::RunModuleCase({.classId = 43, .code = 0x0D, .side = 1});
    const int16_t first = run.striker.firstEffectActor;
    const int steps[] = {14, 14, 13, 13, 12, 12};
    for (int i = 0; i < 6; ++i) {
        int thrown = -1, landed = -1;
        for (size_t t = 0; t < run.trace.size(); ++t) {
            const modtest::TickRecord& r = run.trace[t];
            if (thrown < 0 && r.phase == 1 && r.actors[1].subPhase > i) thrown = static_cast<int>(t);
            if (thrown >= 0 && landed < 0 && static_cast<int>(t) > thrown && r.actors[first + i].y == 0xF0)
                landed = static_cast<int>(t);
        }
        EXPECT_EQ(landed - thrown, steps[i]) << "flask " << i;
    }
    EXPECT_EQ(run.Knockbacks(), "T1 T1");
    // The doctor keeps its action state and, after its strike, its height.
    EXPECT_EQ(run.striker.state, 0x0D);
    const ModuleRun strike = modtest::RunModuleCase({.classId = 43, .code = 0x0C, .side = 1});
    EXPECT_EQ(strike.striker.state, 0x0C);
    EXPECT_EQ(strike.striker.y, 0xC0);
}

TEST_F(BossModulesTest, FinalBossChargesWithItsSoundOnFixedTicks) {
    ModuleRun run;
    const std::vector<int> frames = FramesPlaying({.classId = 42, .code = 0x0E, .side = 1}, 0x20, &run);
    EXPECT_EQ(InPhase(run, 1, frames), (std::vector<int>{3, 6, 9, 12, 15, 18, 19}));
    const std::vector<int> rise = FramesPlaying({.classId = 42, .code = 0x0F, .side = 1}, 2, &run);
    EXPECT_EQ(rise.size(), 15u);
    EXPECT_EQ(run.WavesOf(3), 1);
    // Upside down from the top of the rise, upright again after the impact.
    EXPECT_GT(run.TickInPhase(3, [](const modtest::TickRecord& r) { return (r.actors[0].drawFlags & 2) != 0; }), 0);
    EXPECT_EQ(run.foe.drawFlags & 2, 0);
    EXPECT_EQ(run.foe.layer, LAYER_BACK);
}

TEST_F(BossModulesTest, Class44DealsItsOneBlowOnFrame31) {
    const ModuleRun run = modtest::RunModuleCase({.classId = 44, .code = 0x0D, .side = 1});
    ASSERT_FALSE(run.reactions.empty());
    const modtest::Reaction& blow = run.reactions.back();
    EXPECT_EQ(blow.state, STATE_THROWN);
    const modtest::TickRecord& r = run.trace[blow.tick - 1];
    EXPECT_EQ(r.phase, 5);
    EXPECT_EQ(r.actors[1].frame, 32);  // the blow came on 31, then the frame moved on
    for (size_t i = 0; i + 1 < run.reactions.size(); ++i) EXPECT_LT(run.reactions[i].tick, blow.tick);
    EXPECT_EQ(run.Flinches() + 1, static_cast<int>(run.reactions.size()));
}

// A party striker's blow against a one-hit-point foe of this class.
ModuleCase FelledBy0(int16_t foeClass, int16_t foeKind = -1) {
    ModuleCase c{.classId = 0, .code = 0x0C, .side = 0, .foe = Foe::OneHp, .foeClass = foeClass};
    if (foeKind == 0) c.strikerKind = 5;  // the foe then stands for the party
    return c;
}

// The foe's frames from the first tick of its knock-out handler on.
std::vector<int16_t> KnockOutFrames(const ModuleRun& run) {
    std::vector<int16_t> frames;
    bool started = false;
    for (const modtest::TickRecord& r : run.trace) {
        if (started) frames.push_back(r.actors[1].frame);
        started = started || r.actors[1].state == STATE_KNOCKED_OUT;
    }
    return frames;
}

TEST_F(BossModulesTest, MachinesExplode) {
    const struct {
        int16_t foeClass;
        int skipFade;
        bool above;  // the explosions over the ground line, else under it
    } rows[] = {{42, 1, true}, {35, 0, false}};
    for (const auto& row : rows) {
        g_skipMapPaletteFade = 0;
        // The set-up may roll the boss's own action: count from the first frame.
        RandomState before{};
        ModuleCase c = FelledBy0(row.foeClass);
        c.afterFrame = [&before](int frame, bool) {
            if (frame == 1) before = g_randomState;
        };
        const ModuleRun run = modtest::RunModuleCase(c);
        // Each jump draws y, then x: replay the eight draws.
        const RandomState after = g_randomState;
        g_randomState = before;
        for (int jump = 1; jump <= 4; ++jump) {
            const int16_t y = static_cast<int16_t>(0xF0 + (row.above ? -1 : 1) * 0x20 * (Random() % 4));
            const int16_t x = static_cast<int16_t>(60 - 6 + Random() % 4);
            for (const modtest::TickRecord& r : run.trace) {
                const BattleActor& e = r.actors[g_hitSparkActor];
                if (r.actors[1].phaseTimer < 3 || e.subPhase != 6 * jump) continue;
                // The last jump is parked at once: its place is kept in savedX and velocityY.
                EXPECT_EQ(jump < 4 ? e.y : e.velocityY, y) << row.foeClass << " jump " << jump;
                EXPECT_EQ(jump < 4 ? e.x : e.savedX, x) << row.foeClass << " jump " << jump;
                break;
            }
        }
        g_randomState = after;
        ASSERT_TRUE(run.Ended()) << row.foeClass;
        EXPECT_EQ(g_skipMapPaletteFade, row.skipFade) << row.foeClass;
        EXPECT_EQ(run.randomDraws, 8) << row.foeClass;  // four jumps, y then x
        EXPECT_EQ(run.WavesOf(10), 24) << row.foeClass;
        int pause = 0, blasts = 0;
        for (const modtest::TickRecord& r : run.trace) {
            pause += r.actors[1].phaseTimer == 1;
            if (r.actors[1].phaseTimer != 3) continue;
            ++blasts;
            const int16_t y = r.actors[g_hitSparkActor].y;
            EXPECT_TRUE(row.above ? y <= 0xF0 : y >= 0xF0) << row.foeClass << " y " << y;
        }
        EXPECT_EQ(pause, 9) << row.foeClass;
        EXPECT_EQ(blasts, 24) << row.foeClass;
        // Struck, the body stays where it stands.
        EXPECT_EQ(run.foe.x, 60) << row.foeClass;
        EXPECT_EQ(run.foe.y, 0xF0) << row.foeClass;
        EXPECT_EQ(run.foe.hitsTaken, 1) << row.foeClass;
    }
    // The second mechanic shows the blow on its part 2.
    const ModuleRun run = modtest::RunModuleCase(FelledBy0(35));
    EXPECT_EQ(run.trace.back().actors[run.foe.firstEffectActor + 2].frame, 4);
}

TEST_F(BossModulesTest, OwnReactions) {
    modtest::RunModuleCase({.classId = 0, .code = 0x0C, .side = 0, .foeClass = 38});
    BattleActor& foe = g_battleActors[1];
    const BattleActor& shadow = g_battleActors[foe.shadowActor];
    // A thrown monster frog that has fallen falls one step more before it
    // is knocked out.
    foe.state = STATE_THROWN;
    foe.y = 0xC0;
    foe.velocityY = 8;
    g_combatant[1]->hp = 0;
    g_combatantPhase[1] = 3;
    MonsterFrogReactToHit(1);
    EXPECT_EQ(foe.state, STATE_KNOCKED_OUT);
    EXPECT_EQ(foe.y, 0xC8);
    EXPECT_EQ(shadow.state, 8);
    // A state-1 blow on the second mechanic: part 2 shows it, the body
    // stays, and the shadow is left on pose 4.
    modtest::RunModuleCase({.classId = 0, .code = 0x0C, .side = 0, .foeClass = 35});
    const int16_t x = foe.x, y = foe.y;
    foe.state = STATE_STRUCK;
    g_hitDamage = 3;
    g_combatantPhase[1] = 1;
    int16_t done = 0;
    RunMechanic2Module(1, &done);
    EXPECT_EQ(g_battleActors[foe.firstEffectActor + 2].frame, 4);
    EXPECT_EQ(foe.x, x);
    EXPECT_EQ(foe.y, y);
    EXPECT_EQ(shadow.state, SHADOW_STRUCK);
}

TEST_F(BossModulesTest, FinalBossPlacedDownExplodes) {
    modtest::RunModuleCase({.classId = 0, .code = 0x0C, .side = 0, .foeClass = 42});
    BattleActor& boss = g_battleActors[1];
    boss.state = STATE_DOWN;
    boss.phaseTimer = 0;
    g_combatantPhase[1] = 0;
    int16_t done = 0;
    int ticks = 0, busyTicks = 0;
    do {
        RunDestroyerGodModule(1, &done);
        busyTicks += g_combatantPhase[1];
    } while ((g_combatantPhase[1] != 0 || ticks == 0) && ++ticks < 100);
    EXPECT_EQ(busyTicks, 1 + 9 + 1 + 24 + 1);
    EXPECT_EQ(boss.frame, 7);
    EXPECT_EQ(done, 0);
    boss.state = STATE_HALF_REVIVED;
    RunDestroyerGodModule(1, &done);
    EXPECT_EQ(done, 1);
}

TEST_F(BossModulesTest, MechanicDriftsOffTheFieldBeforeItsKnockOutEnds) {
    const ModuleRun run = modtest::RunModuleCase(FelledBy0(34));
    ASSERT_TRUE(run.Ended());
    std::vector<int16_t> frames = KnockOutFrames(run);
    ASSERT_GE(frames.size(), 16u);
    const std::vector<int16_t> opening(frames.begin(), frames.begin() + 16);
    EXPECT_EQ(opening, (std::vector<int16_t>{3, 3, 3, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5, 5}));
    EXPECT_GT(run.foe.x, 84);
}

TEST_F(BossModulesTest, OwnKnockOutsEnd) {
    // The shadow-man slides off on either side's kind, its figure with it.
    for (int16_t kind : {int16_t{5}, int16_t{0}}) {
        const ModuleRun run = modtest::RunModuleCase(FelledBy0(19, kind));
        ASSERT_TRUE(run.Ended()) << kind;
        EXPECT_GE(run.foe.x, 88) << kind;
        EXPECT_EQ(run.trace.back().actors[run.foe.firstEffectActor].x, run.foe.x) << kind;
    }
    const ModuleRun frog = modtest::RunModuleCase(FelledBy0(38));
    ASSERT_TRUE(frog.Ended());
    EXPECT_EQ(frog.foe.frame, 5);
    const ModuleRun double44 = modtest::RunModuleCase(FelledBy0(44));
    ASSERT_TRUE(double44.Ended());
    EXPECT_EQ(double44.foe.frame, 19);
    const std::vector<int16_t> frames = KnockOutFrames(double44);
    for (int16_t f : frames) EXPECT_TRUE(f >= 16 && f <= 19) << f;
}

// Whether a frame of the run showed the hit flash, and whether the last one
// still does.
struct Flash {
    bool shown, left;
};
Flash Flashed(ModuleCase c) {
    RgbQuad flash[16];
    ExpandPalette16(&g_hitFlashPalette, flash);
    auto showing = [&] { return std::memcmp(g_fadeTarget, flash, sizeof flash) == 0; };
    bool seen = false;
    c.afterFrame = [&](int, bool) { seen = seen || showing(); };
    modtest::RunModuleCase(c);
    return {seen, showing()};
}

TEST_F(BossModulesTest, StruckMachinesAndTheShadowManFlashOnlyOnTheAnimatedScreen) {
    for (int16_t foeClass : {int16_t{42}, int16_t{35}, int16_t{19}}) {
        EXPECT_FALSE(Flashed({.classId = 0, .code = 0x0C, .side = 0, .foeClass = foeClass}).shown) << foeClass;
        const Flash animated = Flashed({.classId = 0, .code = 0x0C, .side = 0, .animated = true, .foeClass = foeClass});
        EXPECT_TRUE(animated.shown) << foeClass;
        EXPECT_FALSE(animated.left) << foeClass;  // the scene palette is back
    }
}

TEST_F(BossModulesTest, AnimatedActionsLoadTheirSheetAndFreeIt) {
    const struct {
        int16_t classId, code;
        int sprite, variant;  // sprite -1: the action loads no sheet
    } rows[] = {
        {42, 0x0C, 42, 1}, {42, 0x0D, -1, 0}, {42, 0x0E, 42, 2}, {42, 0x0F, 42, 3}, {38, 0x0C, 38, 1},
        {38, 0x0D, 38, 1}, {38, 0x0E, 38, 1},  {19, 0x0C, 19, 1}, {34, 0x0C, 34, 1}, {34, 0x0D, 34, 2},
        {34, 0x0E, 34, 2}, {43, 0x0C, 43, 1},  {43, 0x0D, 43, 1}, {35, 0x0C, 35, 1}, {35, 0x0D, 35, 1},
        {44, 0x0C, 0, 1},  {44, 0x0D, 0, 2},
    };
    for (const auto& row : rows) {
        const ModuleCase c{.classId = row.classId, .code = row.code, .side = 1, .animated = true};
        const ModuleRun run = modtest::RunModuleCase(c);
        const std::string name = modtest::CaseName(c);
        EXPECT_TRUE(run.Ended()) << name;
        EXPECT_TRUE(run.actionSheetFreed) << name;
        if (row.sprite < 0) {
            EXPECT_TRUE(run.actionSheets.empty()) << name;
            continue;
        }
        ASSERT_EQ(run.actionSheets.size(), 1u) << name;
        EXPECT_TRUE(modtest::IsSpriteFile(run.actionSheets[0], row.sprite, row.variant)) << name;
    }
    // The mechanic's step sound plays on every walking tick, on the animated screen only.
    EXPECT_EQ(modtest::RunModuleCase({.classId = 34, .code = 0x0C, .side = 1}).WavesOf(0x2C), 0);
    EXPECT_EQ(modtest::RunModuleCase({.classId = 34, .code = 0x0C, .side = 1, .animated = true}).WavesOf(0x2C), 15);
}

// The first actor after the sheets, shadows, spark and afterimages: where
// the persistent parts start.
constexpr int16_t FIRST_PART = 9;

TEST_F(BossModulesTest, WholeBattlesAgainstAPartyClass0UnitEnd) {
    for (int16_t cls : {42, 38, 19, 34, 43, 35, 44}) {
        for (int16_t attacker : {0, 1}) {
            const std::string name = "class " + std::to_string(cls) + (attacker ? " attacks" : " counters");
            UnitRecord* hero = Put(0, 5, 5, 1, 0, 0, 16);
            UnitRecord* enemy = Put(20, 6, 5, 13, cls, 5, 16);
            ClickEvery(500, 500, 120);  // the experience and level windows, whenever they come
            g_attackCharged = 0;
            g_targetStamina = attacker == 0 ? &enemy->stamina : &hero->stamina;
            g_mapAttacker = hero;
            g_cachedSpecialAction = 0;
            const int32_t pair[2] = {1, 1};
            EXPECT_NO_THROW(RunSimpleBattle(pair, attacker, 0, &hero->stats, &enemy->stats)) << name;
            EXPECT_EQ(g_exchangePhase, 2) << name;  // both exchanges ran
            EXPECT_LT(hero->stats.hp, 40) << name;
            EXPECT_LT(enemy->stats.hp, 40) << name;
            EXPECT_EQ(g_combatantPhase[0], 0) << name;
            EXPECT_EQ(g_combatantPhase[1], 0) << name;
            if (cls == 42 || cls == 35 || cls == 19) {
                // Made once, before the first exchange, and kept through both.
                EXPECT_EQ(g_battleActors[1].auxState, 99) << name;
                EXPECT_EQ(g_battleActors[1].firstEffectActor, FIRST_PART) << name;
            }
        }
    }
}

TEST_F(BossModulesTest, FramesAsRecorded) {
    const char* png = std::getenv("BOSS_FRAMES_PNG");
    const struct {
        ModuleCase run;
        uint64_t hash;
    } rows[] = {
        // The final boss assembled, part 1 on the action sheet.
        {{.classId = 42, .code = 0x0C, .side = 1, .animated = true, .snapshotTick = 4}, 15931496425419341059u},
        // Class 44's flurry, the clone behind the foe. The screen was restored
        // from the back image as the action began, which takes the header
        // windows and the HP bars away until the next placing.
        {{.classId = 44, .code = 0x0D, .side = 1, .animated = true, .snapshotTick = 37}, 18154420715043817478u},
    };
    int i = 0;
    for (auto row : rows) {
        if (png) row.run.snapshotPng = std::string(png) + std::to_string(i++) + ".png";
        const ModuleRun run = modtest::RunModuleCase(row.run);
        EXPECT_EQ(run.snapshotHash, row.hash) << modtest::CaseName(row.run);
    }
}

}  // namespace
