// The heal every healer resolves, case by case: the ally as the exchange
// finds it, and what the heal leaves in its unit record, its battle state,
// the amount shown and the battle window's lines. Any healing class's test
// runs these rows through its own heal action.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "battle/battle_flow.h"
#include "battle/class_modules.h"
#include "campaign/units.h"
#include "tests/support/class_module_harness.h"
#include "tests/support/class_module_text_fixture.h"

namespace healtest {

// "바론", "루루": allies whose names end after a closed and an open syllable.
inline const std::string BARON = "\xB9\xD9\xB7\xD0";
inline const std::string LULU = "\xB7\xE7\xB7\xE7";
inline const std::string HP = "\x20\xA3\xC8\xA3\xD0";            // " ＨＰ"
inline const std::string RECOVERED = "/f \xC8\xB8\xBA\xB9";      // "/f 회복"
inline const std::string FULLY = "/f \xC0\xFC\xC8\xB8\xBA\xB9";  // "/f 전회복"
inline const std::string WAITING =
    "/f \xB4\xEB\xB1\xE2\x20\xC7\xCF\xB0\xED\xC0\xD6\xB4\xD9";  // "/f 대기 하고있다"
inline const std::string TOPIC[2] = {"\xB4\xC2\x20", "\xC0\xBA\x20"};  // "는 ", "은 "

struct HealCase {
    const char* what;
    int16_t charId, hp, maxHp, stamina;
    int16_t hpAfter, staminaAfter, stateAfter, healShown;  // healShown 0: not looked at
    std::string row15, row16;                              // the message; row 16 empty for one line
};

// A caster with 20 intelligence heals 40.
inline const HealCase HEAL_CASES[] = {
    {"below max", 10, 10, 100, 100, 50, 100, STATE_IDLE, 40, BARON + HP, "/6  40" + RECOVERED},
    {"to max", 2, 30, 40, 100, 40, 100, STATE_IDLE, 40, LULU + HP + FULLY, ""},
    {"down", 10, 0, 40, 100, 0, -1, STATE_HALF_REVIVED, 0, BARON + TOPIC[1] + WAITING, ""},
    {"down, open syllable", 2, 0, 40, 100, 0, -1, STATE_HALF_REVIVED, 0, LULU + TOPIC[0] + WAITING, ""},
    {"half revived", 10, 0, 40, -1, 40, 0, STATE_IDLE, 40, BARON + HP + FULLY, ""},
};

// The other combatant as an ally of the caster: `kind` 0 for a party
// healer's ally, an enemy kind for an enemy healer's; with these hit points
// and stamina.
inline std::function<void(UnitRecord&, UnitRecord&)> Ally(int16_t kind, int16_t charId, int16_t hp, int16_t maxHp,
                                                          int16_t stamina) {
    return [=](UnitRecord&, UnitRecord& ally) {
        ally.stats.kind = kind;
        ally.stats.charId = charId;
        ally.stats.hp = hp;
        ally.stats.maxHp = maxHp;
        ally.stamina = stamina;
    };
}

inline std::function<void(UnitRecord&, UnitRecord&)> AllyOf(int16_t kind, const HealCase& c) {
    return Ally(kind, c.charId, c.hp, c.maxHp, c.stamina);
}

// Runs `run` on the ally of `c` (of `allyKind`) into `r` and checks what
// every heal leaves: the action over without a blow, the ally's record and
// state, the amount shown, both sides free, every slot given back, and the
// heal's own message with no damage message after it.
inline void RunHealCase(modtest::ModuleCase run, int16_t allyKind, const HealCase& c, const std::string& name,
                        modtest::ModuleRun& r) {
    UnitRecord* ally = nullptr;
    run.prepare = [&](UnitRecord& s, UnitRecord& a) {
        AllyOf(allyKind, c)(s, a);
        ally = &a;
    };
    r = modtest::RunModuleCase(run);
    ASSERT_TRUE(r.Ended()) << name;
    EXPECT_EQ(r.strikes, 0) << name;
    EXPECT_EQ(ally->stats.hp, c.hpAfter) << name;
    EXPECT_EQ(ally->stamina, c.staminaAfter) << name;
    EXPECT_EQ(r.foe.state, c.stateAfter) << name;
    if (c.healShown) { EXPECT_EQ(g_healShown, c.healShown) << name; }
    EXPECT_EQ(r.busy[0] + r.busy[1], 0) << name;
    EXPECT_EQ(r.slotAfter, r.slotBefore) << name;
    EXPECT_TRUE(modtest::ClassModuleTextTest::Shows(15, c.row15)) << name;
    if (!c.row16.empty()) { EXPECT_TRUE(modtest::ClassModuleTextTest::Shows(16, c.row16)) << name; }
}

}  // namespace healtest
