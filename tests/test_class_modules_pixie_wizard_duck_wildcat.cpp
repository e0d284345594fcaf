// The modules of the pixie, devil egg and fairy; the wizard, saber and
// hermit; the resistance and duck; the wildcat and mole-man: the heal they
// resolve, that every action they are given ends, their blows, sounds and
// timings.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "battle/action_choice.h"
#include "battle/actors.h"
#include "battle/attack.h"
#include "battle/battle_flow.h"
#include "battle/class_modules.h"
#include "battle/classes/pixie_fairy.h"
#include "tests/map_screens_fixture.h"
#include "tests/support/class_module_harness.h"

namespace {

using modtest::Foe;
using modtest::ModuleCase;
using modtest::ModuleRun;
using modtest::RunModuleCase;

class PartyModulesTest : public modtest::ClassModuleTest {
protected:
    void SetUp() override {
        ClassModuleTest::SetUp();
        mapscreens::InstallTestFont();
    }
    static bool Shows(int row, const std::string& text) {
        return mapscreens::ShowsText(mapscreens::FrontImage(), 26, row, text.c_str(), 15);
    }
};

// "카이", "바론", "루루": the caster, and allies after a closed and an open syllable.
const std::string KAI = "\xC4\xAB\xC0\xCC";
const std::string BARON = "\xB9\xD9\xB7\xD0";
const std::string LULU = "\xB7\xE7\xB7\xE7";
const std::string HP = "\x20\xA3\xC8\xA3\xD0";                // " ＨＰ"
const std::string RECOVERED = "/f \xC8\xB8\xBA\xB9";          // "/f 회복"
const std::string FULLY = "/f \xC0\xFC\xC8\xB8\xBA\xB9";      // "/f 전회복"
const std::string WAITING = "/f \xB4\xEB\xB1\xE2\x20\xC7\xCF\xB0\xED\xC0\xD6\xB4\xD9";  // "/f 대기 하고있다"
const std::string TOPIC[2] = {"\xB4\xC2\x20", "\xC0\xBA\x20"};  // "는 ", "은 "

// An ally of the caster to heal: a party unit with these hit points and stamina.
std::function<void(UnitRecord&, UnitRecord&)> Ally(int16_t charId, int16_t hp, int16_t maxHp, int16_t stamina) {
    return [=](UnitRecord&, UnitRecord& ally) {
        ally.stats.kind = 0;
        ally.stats.charId = charId;
        ally.stats.hp = hp;
        ally.stats.maxHp = maxHp;
        ally.stamina = stamina;
    };
}

TEST_F(PartyModulesTest, EveryHealerResolvesTheHealTheSameWay) {
    struct Case {
        const char* what;
        int16_t charId, hp, maxHp, stamina;
        int16_t hpAfter, staminaAfter, stateAfter, healShown;
        std::string row15, row16;  // the message; row 16 empty for one line
    };
    const Case cases[] = {
        {"below max", 10, 10, 100, 100, 50, 100, STATE_IDLE, 40, BARON + HP, "/6  40" + RECOVERED},
        {"to max", 2, 30, 40, 100, 40, 100, STATE_IDLE, 40, LULU + HP + FULLY, ""},
        {"down", 10, 0, 40, 100, 0, -1, STATE_HALF_REVIVED, 0, BARON + TOPIC[1] + WAITING, ""},
        {"down, open syllable", 2, 0, 40, 100, 0, -1, STATE_HALF_REVIVED, 0, LULU + TOPIC[0] + WAITING, ""},
        {"half revived", 10, 0, 40, -1, 40, 0, STATE_IDLE, 40, BARON + HP + FULLY, ""},
    };
    for (int16_t healer : {2, 3}) {
        for (const Case& c : cases) {
            const std::string name = std::to_string(healer) + " " + c.what;
            UnitRecord* ally = nullptr;
            ModuleCase run{.classId = healer, .code = 0x0E};
            run.prepare = [&](UnitRecord& s, UnitRecord& a) {
                Ally(c.charId, c.hp, c.maxHp, c.stamina)(s, a);
                ally = &a;
            };
            const ModuleRun r = RunModuleCase(run);
            ASSERT_TRUE(r.Ended()) << name;
            EXPECT_EQ(r.strikes, 0) << name;
            EXPECT_EQ(ally->stats.hp, c.hpAfter) << name;
            EXPECT_EQ(ally->stamina, c.staminaAfter) << name;
            EXPECT_EQ(r.foe.state, c.stateAfter) << name;
            if (c.healShown) { EXPECT_EQ(g_healShown, c.healShown) << name; }
            EXPECT_FALSE(Shows(15, KAI + HP + FULLY)) << name;  // the ally's name, not the caster's
            EXPECT_EQ(r.busy[0] + r.busy[1], 0) << name;
            EXPECT_EQ(r.slotAfter, r.slotBefore) << name;
            EXPECT_EQ(r.afterimageScheme, 0) << name;
            // The heal's own message stays: no damage message follows it.
            EXPECT_TRUE(Shows(15, c.row15)) << name;
            if (!c.row16.empty()) { EXPECT_TRUE(Shows(16, c.row16)) << name; }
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

TEST_F(PartyModulesTest, EveryReachableActionEnds) {
    const modtest::TerminationRow rows[] = {
        // {case}, strikes, knockbacks, foe HP lost
        {{.classId = 2, .code = 0x0C}, 1, "T2", 12},
        {{.classId = 2, .code = 0x0C, .foeClass = HOVERING_ENEMY}, 1, "T2", 12},
        {{.classId = 2, .code = 0x0C, .foe = Foe::OneHp}, 1, "T2", 1},
        {{.classId = 2, .code = 0x0D}, 2, "T2 T2", 16},
        {{.classId = 2, .code = 0x0D, .foeClass = HOVERING_ENEMY}, 2, "T2 T2", 16},
        {{.classId = 41, .code = 99, .side = 1}, 0, "", 0},
        {{.classId = 3, .code = 0x0C}, 1, "T2", 12},
        {{.classId = 3, .code = 0x0C, .foeClass = HOVERING_ENEMY}, 1, "T2", 12},
        {{.classId = 3, .code = 0x0D}, 2, "T2 T2", 16},
        {{.classId = 3, .code = 0x0D, .foeClass = HOVERING_ENEMY}, 2, "T2 T2", 16},
        // The spells' drop strikes only when it rolls into the foe: the
        // infantry, a hovering foe and the boss all meet it.
        {{.classId = 3, .code = 0x0F, .foeClass = 26}, 1, "T2", 12},
        {{.classId = 3, .code = 0x0F, .foeClass = HOVERING_ENEMY}, 1, "T2", 12},
        {{.classId = 3, .code = 0x0F, .foe = Foe::FinalBoss}, 1, "T2", 3},
        {{.classId = 3, .code = 0x10, .foeClass = 26}, 1, "T2", 12},
        {{.classId = 3, .code = 0x10, .foeClass = HOVERING_ENEMY}, 1, "T2", 12},
        {{.classId = 3, .code = 0x10, .foe = Foe::FinalBoss}, 1, "T2", 3},
        {{.classId = 3, .code = 0x11, .foeClass = 26}, 1, "T2", 12},
        {{.classId = 3, .code = 0x11, .foeClass = HOVERING_ENEMY}, 1, "T2", 12},
        {{.classId = 3, .code = 0x11, .foe = Foe::FinalBoss}, 1, "T2", 3},
        {{.classId = 3, .code = 0x11, .side = 1, .foe = Foe::Hover}, 1, "T2", 12},
    };
    for (const auto& row : rows) modtest::ExpectTermination(row);
    // The devil egg's entry ends its turn at once.
    EXPECT_EQ(RunModuleCase({.classId = 41, .code = 99, .side = 1}).ticks, 1);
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

}  // namespace
