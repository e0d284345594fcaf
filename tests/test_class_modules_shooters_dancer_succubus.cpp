// The archer, child and dark priest (classes 13, 6, 39), the dancer and the
// succubus (8, 9) with the succubus' spirits, through the real exchange
// steps: every action ends, lands the blows it should, gives its actors and
// sheet back, and keeps the stated timings and texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "battle/actors.h"
#include "battle/attack.h"
#include "battle/battle_flow.h"
#include "battle/class_modules.h"
#include "battle/damage.h"
#include "platform/screen.h"
#include "tests/map_screens_fixture.h"
#include "tests/support/class_module_harness.h"
#include "tests/support/class_module_text_fixture.h"

namespace {

using modtest::Foe;
using modtest::ModuleCase;
using modtest::ModuleRun;
using modtest::RunModuleCase;
using modtest::TerminationRow;
using modtest::TickRecord;

class ShootersDancerSuccubusTest : public modtest::ClassModuleTextTest {};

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
        {{.classId = 13, .code = 0x0C, .foe = Foe::FinalBoss}, 1, "T2", 3},
        // The bosses' reactions leave them where they stand: the later arrows,
        // spread toward them, come down past a foe that was never pushed back.
        {{.classId = 13, .code = 0x0E, .foe = Foe::Mechanic2}, 1, "T2", 12},
        {{.classId = 13, .code = 0x0E, .foe = Foe::FinalBoss}, 1, "T2", 3},
        // The child: the throw, the throw from the jump, and the burst that
        // is never chosen and never touches the foe.
        {{.classId = 6, .code = 0x0C}, 1, "T2", 12},
        {{.classId = 6, .code = 0x0C, .foe = Foe::Hover}, 1, "T2", 12},
        {{.classId = 6, .code = 0x0C, .foe = Foe::OneHp}, 1, "T2", 1},
        {{.classId = 6, .code = 0x0D}, 1, "T2", 12},
        {{.classId = 6, .code = 0x0D, .foe = Foe::Hover}, 1, "T2", 12},
        {{.classId = 6, .code = 0x0D, .foe = Foe::OneHp}, 1, "T2", 1},
        {{.classId = 6, .code = 0x0D, .foe = Foe::FinalBoss}, 1, "T2", 3},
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
}

// An ally on the other side: a party unit, the one the support acts on.
void Ally(UnitRecord&, UnitRecord& ally) { ally.stats.kind = 0; }

constexpr int16_t SUMMON_FIRE = 43;  // 라·플레어: spirit 0
constexpr int16_t SUMMON_ICE = 44;   // 궁그닐: spirit 1

// The summons come at distance, where the weapons drain (one draw a blow).
void AtDistance(int) { g_distanceClass = 1; }

TEST_F(ShootersDancerSuccubusTest, EveryDancerAndSuccubusActionEnds) {
    const std::vector<TerminationRow> rows = {
        // The dancer: one kick, two, and the dance for an ally.
        {{.classId = 8, .code = 0x0C}, 1, "T2", 12},
        {{.classId = 8, .code = 0x0C, .foe = Foe::Hover}, 1, "T2", 12},
        {{.classId = 8, .code = 0x0C, .foe = Foe::OneHp}, 1, "T2", 1},
        {{.classId = 8, .code = 0x0C, .exchange = 1}, 1, "T2", 12},
        {{.classId = 8, .code = 0x0D}, 2, "T2 T2", 16},
        {{.classId = 8, .code = 0x0D, .foe = Foe::Hover}, 2, "T2 T2", 16},
        {{.classId = 8, .code = 0x0D, .foe = Foe::OneHp}, 1, "T2", 1},
        {{.classId = 8, .code = 0x0D, .foe = Foe::Mechanic2}, 2, "T2 T2", 16},
        {{.classId = 8, .code = 0x0E, .prepare = Ally}, 0, "", 0},
        // The succubus: the fly strike, the dive, the song for an ally.
        {{.classId = 9, .code = 0x0C}, 1, "T2", 12},
        {{.classId = 9, .code = 0x0C, .foe = Foe::Hover}, 1, "T2", 12},
        {{.classId = 9, .code = 0x0C, .foe = Foe::OneHp}, 1, "T2", 1},
        {{.classId = 9, .code = 0x0C, .exchange = 1}, 1, "T2", 12},
        {{.classId = 9, .code = 0x0C, .foe = Foe::FinalBoss}, 1, "T2", 3},
        {{.classId = 9, .code = 0x0C, .foe = Foe::Mechanic2}, 1, "T2", 12},
        {{.classId = 9, .code = 0x0C, .foeClass = 41}, 1, "T2", 12},  // the devil egg hovers
        {{.classId = 9, .code = 0x0D}, 1, "T2", 12},
        {{.classId = 9, .code = 0x0D, .foe = Foe::Hover}, 1, "T2", 12},
        {{.classId = 9, .code = 0x0D, .foe = Foe::OneHp}, 1, "T2", 1},
        {{.classId = 9, .code = 0x0D, .foe = Foe::FinalBoss}, 1, "T2", 3},
        {{.classId = 9, .code = 0x0E, .prepare = Ally}, 0, "", 0},
        // The summons: a drained blow of 64 at 90 % that the foe's 40 hit
        // points cap; any other weapon has no spirit and ends at once.
        {{.classId = 9, .code = 0x10, .weapon = SUMMON_FIRE, .beforeTick = AtDistance}, 1, "T2", 40, 1},
        {{.classId = 9, .code = 0x10, .weapon = SUMMON_ICE, .beforeTick = AtDistance}, 1, "T2", 40, 1},
        {{.classId = 9, .code = 0x10, .foe = Foe::Hover, .weapon = SUMMON_FIRE, .beforeTick = AtDistance}, 1, "T2",
         40, 1},
        {{.classId = 9, .code = 0x10, .foe = Foe::Hover, .weapon = SUMMON_ICE, .beforeTick = AtDistance}, 1, "T2",
         40, 1},
        {{.classId = 9, .code = 0x11, .weapon = SUMMON_ICE, .beforeTick = AtDistance}, 1, "T2", 40, 1},
        {{.classId = 9, .code = 0x10, .foe = Foe::FinalBoss, .weapon = SUMMON_FIRE, .beforeTick = AtDistance}, 1, "T2",
         18, 1},
        {{.classId = 9, .code = 0x10, .foe = Foe::FinalBoss, .weapon = SUMMON_ICE, .beforeTick = AtDistance}, 1, "T2",
         18, 1},
        // The second mechanic explodes while spirit 0 waits for it, and after
        // spirit 1's sweep, which does not wait.
        {{.classId = 9, .code = 0x10, .foe = Foe::Mechanic2, .weapon = SUMMON_FIRE, .beforeTick = AtDistance}, 1, "T2",
         40, 1},
        {{.classId = 9, .code = 0x10, .foe = Foe::Mechanic2, .weapon = SUMMON_ICE, .beforeTick = AtDistance}, 1, "T2",
         40, 1},
        {{.classId = 9, .code = 0x10, .weapon = SUMMON_FIRE}, 1, "T2", 0},  // near: no magic
        {{.classId = 9, .code = 0x10}, 0, "", 0},
        // Never chosen, carried out when set: the companions' three blows on
        // either side (mirrored on the right), and the combo.
        {{.classId = 9, .code = 0x0F}, 3, "T0 T0 T0", 20},
        {{.classId = 9, .code = 0x0F, .foe = Foe::Hover}, 3, "T0 T0 T0", 20},
        {{.classId = 9, .code = 0x0F, .side = 1}, 3, "T0 T0 T0", 20},
        {{.classId = 9, .code = 0x0F, .foe = Foe::OneHp}, 1, "T0", 1},
        {{.classId = 9, .code = 0x12}, 3, "T0 T0 T2", 28},
        {{.classId = 9, .code = 0x12, .foe = Foe::Hover}, 3, "T0 T0 T2", 28},
        {{.classId = 9, .code = 0x12, .foe = Foe::OneHp}, 1, "T0", 1},
        {{.classId = 9, .code = 0x12, .foe = Foe::Mechanic2}, 2, "T0 T0", 16},
        {{.classId = 9, .code = 0x12, .foe = Foe::FinalBoss}, 2, "T0 T0", 4},
        {{.classId = 9, .code = 0x12, .foeClass = 41}, 2, "T0 T0", 16},
    };
    for (const TerminationRow& row : rows) modtest::ExpectTermination(row);
}

// "미라" (the dancer, the one character who dances for an ally), "루루" (the ally).
const std::string MIRA = "\xB9\xCC\xB6\xF3";
const std::string LULU = "\xB7\xE7\xB7\xE7";
// " 격려의 노래를 연주했다.", "의 행동력이 회복됐다.", "/6이플리트/f의 소환 ", "/6프리가/f의 소환 "
const std::string ENCOURAGED =
    "\x20\xB0\xDD\xB7\xC1\xC0\xC7\x20\xB3\xEB\xB7\xA1\xB8\xA6\x20\xBF\xAC\xC1\xD6\xC7\xDF\xB4\xD9\x2E";
const std::string RESTORED = "\xC0\xC7\x20\xC7\xE0\xB5\xBF\xB7\xC2\xC0\xCC\x20\xC8\xB8\xBA\xB9\xB5\xC6\xB4\xD9\x2E";
const std::string SUMMON_LINE[2] = {"/6\xC0\xCC\xC7\xC3\xB8\xAE\xC6\xAE/f\xC0\xC7\x20\xBC\xD2\xC8\xAF\x20",
                                    "/6\xC7\xC1\xB8\xAE\xB0\xA1/f\xC0\xC7\x20\xBC\xD2\xC8\xAF\x20"};

// Mira encourages Lulu.
void MiraAndLulu(UnitRecord& striker, UnitRecord& ally) {
    striker.stats.charId = 5;
    ally.stats.kind = 0;
    ally.stats.charId = 2;
}

// The entry called again and again once the action has ended, as the wait
// for a knock-out does: nothing changes, no message shows, no palette moves.
struct RepeatCheck {
    bool tried = false;
    bool quiet = false;
    void operator()(int16_t side) {
        tried = true;
        ShowBattleMessage("");
        BattleActor before = g_battleActors[side];
        const int16_t slot = g_nextActorSlot;
        const int16_t afterimages = g_afterimageScheme;
        const int32_t strikes = g_strikeDamageCalls;
        RgbQuad target[16];
        std::memcpy(target, g_fadeTarget, sizeof target);
        bool ended = true;
        for (int i = 0; i < 20; ++i) {
            int16_t done = 0;
            g_classModuleTable[g_battleActors[side].classModule](side, &done);
            ended = ended && done == 1;
        }
        const BattleActor& after = g_battleActors[side];
        quiet = ended && after.actionPhase == before.actionPhase && after.phaseTimer == before.phaseTimer &&
                after.state == before.state && after.frame == before.frame && g_nextActorSlot == slot &&
                g_afterimageScheme == afterimages && g_strikeDamageCalls == strikes &&
                std::memcmp(target, g_fadeTarget, sizeof target) == 0 && g_combatantPhase[side] == 0 &&
                !mapscreens::ShowsText(mapscreens::FrontImage(), 26, 15, (LULU + RESTORED).c_str(), 15) &&
                !mapscreens::ShowsText(mapscreens::FrontImage(), 26, 16, SUMMON_LINE[0].c_str(), 15) &&
                !mapscreens::ShowsText(mapscreens::FrontImage(), 26, 16, SUMMON_LINE[1].c_str(), 15);
    }
};

TEST_F(ShootersDancerSuccubusTest, TheDanceAndTheSongEncourageAndRestoreTheAlly) {
    for (int16_t classId : {8, 9}) {
        const std::string name = std::to_string(classId);
        bool encouraged = false;
        ModuleCase c{.classId = classId, .code = 0x0E, .prepare = MiraAndLulu};
        c.beforeTick = [&](int) {
            // The encouragement stands while the light (the note) rises.
            if (g_battleActors[0].actionPhase == (classId == 8 ? 3 : 4))
                encouraged = encouraged || (Shows(15, MIRA + "\xB4\xC2") && Shows(16, ENCOURAGED));
        };
        const ModuleRun run = RunModuleCase(c);
        ASSERT_TRUE(run.Ended()) << name;
        EXPECT_TRUE(encouraged) << name;
        EXPECT_TRUE(Shows(15, LULU + RESTORED)) << name;
        EXPECT_EQ(run.strikes, 0) << name;
        EXPECT_EQ(run.slotAfter, run.slotBefore) << name;
    }
    // The song never marks the succubus busy and keeps its state.
    const ModuleRun song = RunModuleCase({.classId = 9, .code = 0x0E, .prepare = MiraAndLulu});
    for (const TickRecord& r : song.trace) EXPECT_EQ(r.combatantPhase[0], 0);
    EXPECT_EQ(song.striker.state, 0x0E);
}

TEST_F(ShootersDancerSuccubusTest, TheSongAndTheSummonsEndQuietlyOnEveryLaterCall) {
    struct Case {
        const char* what;
        ModuleCase run;
        int16_t endPhase;
    } cases[] = {
        {"song", {.classId = 9, .code = 0x0E, .prepare = MiraAndLulu}, 7},
        {"spirit 0", {.classId = 9, .code = 0x10, .animated = true, .weapon = SUMMON_FIRE}, 3},
        {"spirit 1", {.classId = 9, .code = 0x10, .animated = true, .weapon = SUMMON_ICE}, 3},
    };
    for (Case& c : cases) {
        RepeatCheck check;
        c.run.beforeTick = [&](int) {
            if (!check.tried && g_battleActors[0].actionPhase == c.endPhase) check(0);
        };
        const ModuleRun run = RunModuleCase(c.run);
        EXPECT_TRUE(run.Ended()) << c.what;
        EXPECT_TRUE(check.tried) << c.what;
        EXPECT_TRUE(check.quiet) << c.what;
    }
}

// The weapon's flags name the spirit; the summon line shows on two ticks.
TEST_F(ShootersDancerSuccubusTest, TheWeaponCallsItsSpirit) {
    struct Case {
        int16_t weapon, spirit, sprite;
    } cases[] = {{SUMMON_FIRE, 0, 98}, {SUMMON_ICE, 1, 97}};
    for (const Case& c : cases) {
        int lines = 0;
        ModuleCase run{.classId = 9, .code = 0x10, .weapon = c.weapon};
        run.beforeTick = [&](int tick) {
            if (tick == 2 || tick == 3) lines += Shows(16, SUMMON_LINE[c.spirit]);
        };
        const ModuleRun r = RunModuleCase(run);
        EXPECT_EQ(lines, 2) << c.weapon;
        EXPECT_EQ(r.strikes, 1) << c.weapon;
        EXPECT_EQ(r.slotAfter, r.striker.aux3) << c.weapon;
        modtest::ExpectActionSheet(run, c.sprite, 0);
    }
    // Any other weapon has no spirit: no line, no blow, done at once.
    int lines = 0;
    ModuleCase other{.classId = 9, .code = 0x10};
    other.beforeTick = [&](int) { lines += Shows(16, SUMMON_LINE[0]) + Shows(16, SUMMON_LINE[1]); };
    const ModuleRun r = RunModuleCase(other);
    EXPECT_EQ(r.ticks, 1);
    EXPECT_EQ(lines, 0);
}

bool SameColours(const std::vector<uint8_t>& target, const Palette16& p) {
    RgbQuad expanded[16];
    ExpandPalette16(&p, expanded);
    return target.size() == sizeof expanded && std::memcmp(target.data(), expanded, sizeof expanded) == 0;
}

// The spirits' flash or fade shows only in the animated screen, and the
// battle's palette is back before the damage message.
TEST_F(ShootersDancerSuccubusTest, TheSpiritsFlashAndPutThePaletteBack) {
    const Palette16 saved = g_scenePaletteBackup;
    for (int i = 0; i < 16; ++i) g_scenePaletteBackup.bgr[i][0] = g_scenePaletteBackup.bgr[i][1] = 3;
    struct Case {
        int16_t weapon;
        bool animated;
        const Palette16* flash;
    } cases[] = {{SUMMON_FIRE, true, &g_hitFlashPalette},
                 {SUMMON_ICE, true, &g_whitePalette},
                 {SUMMON_FIRE, false, nullptr},
                 {SUMMON_ICE, false, nullptr}};
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.weapon) + (c.animated ? " animated" : "");
        std::vector<std::vector<uint8_t>> targets;  // the fade target after each frame
        int messageTick = 0;
        ModuleCase run{.classId = 9, .code = 0x10, .animated = c.animated, .weapon = c.weapon};
        run.beforeTick = [&](int tick) {
            const auto* bytes = reinterpret_cast<const uint8_t*>(g_fadeTarget);
            targets.emplace_back(bytes, bytes + sizeof g_fadeTarget);
            if (messageTick == 0 && g_battleActors[0].phaseTimer == 9) messageTick = tick - 1;
        };
        const ModuleRun r = RunModuleCase(run);
        ASSERT_TRUE(r.Ended()) << name;
        ASSERT_GT(messageTick, 1) << name;
        bool flashed = false, changed = false;
        for (const auto& t : targets) {
            flashed = flashed || (c.flash && SameColours(t, *c.flash));
            changed = changed || t != targets.front();
        }
        EXPECT_EQ(flashed, c.animated) << name;
        EXPECT_EQ(changed, c.animated) << name;
        // The palette as the tick of the damage message found it.
        if (c.animated) { EXPECT_TRUE(SameColours(targets[messageTick - 1], g_scenePaletteBackup)) << name; }
    }
    g_scenePaletteBackup = saved;
}

TEST_F(ShootersDancerSuccubusTest, DancerAndSuccubusBlows) {
    // The dive strikes on its last frame, 0x0B.
    const ModuleRun dive = RunModuleCase({.classId = 9, .code = 0x0D});
    ASSERT_EQ(dive.reactions.size(), 1u);
    EXPECT_EQ(dive.trace[dive.reactions[0].tick - 1].actors[0].frame, 0x0B);

    // The combo turns the carried foe upside down and back at the slam.
    const ModuleRun combo = RunModuleCase({.classId = 9, .code = 0x12});
    bool upsideDown = false;
    for (const TickRecord& r : combo.trace) upsideDown = upsideDown || (r.phase == 8 && (r.actors[1].drawFlags & 2));
    EXPECT_TRUE(upsideDown);
    EXPECT_EQ(combo.foe.drawFlags & 2, 0);
    EXPECT_EQ(combo.striker.layer, LAYER_MIDDLE);

    // A second blow that finishes the foe ends the combo from the grip: the
    // partner stays by the fallen foe and its slot is not given back. (An
    // enemy foe's second blow is a third of what it has left: it never
    // finishes it; a party foe's is whole.)
    ModuleCase finished{.classId = 9, .code = 0x12, .animated = true, .strikerKind = 5};
    finished.prepare = [](UnitRecord&, UnitRecord& foe) { foe.stats.hp = 14; };
    const ModuleRun early = RunModuleCase(finished);
    EXPECT_TRUE(early.Ended());
    EXPECT_EQ(early.strikes, 2);
    EXPECT_EQ(early.foeHpLost, 14);
    EXPECT_EQ(early.slotAfter, early.slotBefore + 1);
    EXPECT_EQ(early.striker.layer, LAYER_FRONT);
    EXPECT_FALSE(early.actionSheetFreed);
    const BattleActor& partner = early.trace.back().actors[early.striker.firstEffectActor];
    EXPECT_EQ(partner.frame, 0x0E);
    EXPECT_NE(partner.y, ACTOR_HIDDEN_Y);
}

TEST_F(ShootersDancerSuccubusTest, DancerAndSuccubusSheets) {
    struct Case {
        int16_t classId, code, side, sprite, variant;
    } cases[] = {
        {8, 0x0D, 0, 8, 1}, {9, 0x0C, 0, 9, 1}, {9, 0x0D, 0, 9, 1}, {9, 0x12, 0, 9, 1}, {9, 0x0F, 1, 9, 2},
    };
    for (const Case& c : cases)
        modtest::ExpectActionSheet({.classId = c.classId, .code = c.code, .side = c.side}, c.sprite, c.variant);
    modtest::ExpectActionSheet({.classId = 8, .code = 0x0E, .prepare = Ally}, 8, 1);
    // The song plays on the succubus' own sheet.
    const ModuleRun song = RunModuleCase({.classId = 9, .code = 0x0E, .animated = true, .prepare = Ally});
    EXPECT_TRUE(song.Ended());
    EXPECT_TRUE(song.actionSheets.empty());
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

// The burst falls short of the foe and ends on the no-damage message.
TEST_F(ShootersDancerSuccubusTest, TheBurstEndsOnTheNoDamageMessage) {
    const ModuleRun run = RunModuleCase({.classId = 6, .code = 0x0E});
    EXPECT_TRUE(run.Ended());
    EXPECT_EQ(run.strikes, 0);
    // "대미지를 줄 수 없다!"
    EXPECT_TRUE(Shows(15, "\xB4\xEB\xB9\xCC\xC1\xF6\xB8\xA6\x20\xC1\xD9\x20\xBC\xF6\x20\xBE\xF8\xB4\xD9\x21"));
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

// Frames looked at once: the volley's arrows coming down on the foe, and the
// succubus and her partner carrying the foe up.
TEST_F(ShootersDancerSuccubusTest, AnimatedFrames) {
    struct Case {
        ModuleCase run;
        uint64_t hash;
    } cases[] = {
        {{.classId = 13, .code = 0x0E, .animated = true, .snapshotTick = 44}, 0xe595937c0d3dfc61ull},
        {{.classId = 9, .code = 0x12, .animated = true, .snapshotTick = 50}, 0x23cb0bda5ec00612ull},
    };
    for (const Case& c : cases) EXPECT_EQ(RunModuleCase(c.run).snapshotHash, c.hash) << modtest::CaseName(c.run);
}

}  // namespace
