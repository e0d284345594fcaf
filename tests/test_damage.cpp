// Damage and criticals: the damage of one strike as a table of cases, the
// critical rolls with fixed random states, stat drains, the counter's stamina
// and the damage tally.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "battle/actors.h"
#include "battle/attack.h"
#include "battle/battle_flow.h"
#include "battle/damage.h"
#include "campaign/units.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "tests/support/headless.h"

namespace {

// Sets up one exchange, a party striker a_ on the left against an enemy d_ on the right, and
// checks what ComputeStrikeDamage leaves in the globals. The strike code takes its inputs from
// globals that point into the fixture, so a test changes a_, d_, stamina_ or a global, calls
// ComputeStrikeDamage with the striker's index, then reads g_hitDamage, g_hitCritical,
// g_damageTally and the logged sounds. The baseline blow deals 21, and most expected values derive
// from it. Loops over cases call SetUp again to get back to that baseline, except the tally test,
// which carries state from row to row.
class DamageTest : public ::testing::Test {
protected:
    // Also called by hand inside the tests' loops, so it has to reset everything a strike may read
    // or change, including the audio log behind Sounds().
    void SetUp() override {
        host_ = &testsupport::InstallHeadlessHost();
        // Without this flag no wave would reach the log and the sound column of the strike table
        // could not be checked.
        g_soundEffectsOn = 1;
        a_ = UnitStats{};
        a_.classId = 0;
        a_.kind = 0;
        a_.hp = a_.maxHp = 50;
        a_.attack = 20;
        a_.intelligence = 20;
        // Equal to the defender's agility, so the baseline blow makes no critical roll and leaves
        // g_randomState untouched.
        a_.agility = 10;
        a_.weapon = 16;  // 롱소드: 14 near
        d_ = UnitStats{};
        d_.classId = 0;
        // Kind 5 is an ordinary enemy: kinds 1 and 2 reduce the damage, and blows on kind 0 stay
        // out of the tally.
        d_.kind = 5;
        d_.hp = d_.maxHp = 100;
        d_.defence = 10;
        d_.magicDefence = 10;
        d_.agility = 10;
        // Each test runs on a new fixture object, so these pointers, like g_targetStamina below,
        // must be set again every time.
        g_combatant[0] = &a_;
        g_combatant[1] = &d_;
        g_terrainClass[0] = g_terrainClass[1] = 0;  // type 1: 90 %
        g_distanceClass = 0;
        g_attackCharged = 0;
        g_exchangePhase = 0;
        stamina_ = 100;
        g_targetStamina = &stamina_;
        g_damageTally = 0;
        g_battleActors[0] = g_battleActors[1] = BattleActor{};
        g_randomState = {1000, 2000, 3000};
    }
    // The flag is global and outlives the fixture, so it is cleared for whatever test runs next.
    void TearDown() override { g_soundEffectsOn = 0; }

    // The wave numbers played, in order.
    std::string Sounds() const {
        std::string s;
        for (const auto& a : host_->Audio()) {
            if (a.call != "PlayWave") continue;
            int n = 0;
            // Reads two digits at the sixth character from the end, which fits a name ending in a
            // two-digit number, a dot and a three-letter extension. The path must have at least
            // six characters.
            std::sscanf(a.path.c_str() + a.path.size() - 6, "%02d", &n);
            if (!s.empty()) s += ',';
            s += std::to_string(n);
        }
        return s;
    }

    host::HeadlessBackend* host_ = nullptr;
    UnitStats a_{};
    UnitStats d_{};
    int16_t stamina_ = 100;
};

// Compares all three parts of the generator, so an equal result means that no random number was
// drawn in between.
bool SameState(const RandomState& x, const RandomState& y) { return x.s1 == y.s1 && x.s2 == y.s2 && x.s3 == y.s3; }

TEST_F(DamageTest, StrikeTable) {
    struct Case {
        const char* name;
        std::function<void(UnitStats& a, UnitStats& d, int16_t& stamina)> setUp;
        int damage;
        // Expected g_hitCritical. Only gathered power sets it; a blow tripled by agility still
        // reports 0.
        int critical;
        // In this table 28 goes with a blow that deals damage, 25 with gathered power and 34 with
        // a blow that deals 0.
        const char* sounds;
    };
    using S = UnitStats;
    using I = int16_t;
    // Division truncates at each step, so the order of the factors matters. The class 38 boss
    // takes 24 * 2 / 3 = 16, then 16 * 90 / 100 = 14; gathered power makes that 14 * 3 / 2 = 21.
    // On an ordinary enemy gathered power adds nothing to the 21.
    const Case cases[] = {
        {"plain blow: (20 + 14 - 10) x 90 %", [](S&, S&, I&) {}, 21, 0, "28"},
        {"kind-1 boss of class 38 takes two thirds", [](S&, S& d, I&) { d.kind = 1, d.classId = 38; }, 14, 0, "28"},
        {"gathered power on a kind-1 boss", [](S&, S& d, I&) { d.kind = 1, d.classId = 38, g_attackCharged = 1; }, 21,
         1, "25"},
        {"gathered power on a kind-2 unit", [](S&, S& d, I&) { d.kind = 2, g_attackCharged = 1; },
         16 * 90 / 100 * 3 / 2, 1, "25"},
        {"gathered power on an ordinary enemy", [](S&, S&, I&) { g_attackCharged = 1; }, 21, 1, "25"},
        {"counter at stamina 90", [](S&, S&, I& st) { g_exchangePhase = 1, st = 90; }, 18, 0, "28"},
        {"counter at stamina 4", [](S&, S&, I& st) { g_exchangePhase = 1, st = 4; }, 0, 0, "34"},
        {"counter at a stamina below 0 deals nothing", [](S&, S&, I& st) { g_exchangePhase = 1, st = -50; }, 0, 0,
         "34"},
        {"bare hands", [](S& a, S&, I&) { a.weapon = 0; }, 0, 0, "34"},
        {"big target next to it: far column of a near weapon", [](S&, S&, I&) { g_distanceClass = -1; }, 0, 0, "34"},
        {"near weapon at distance class 1", [](S&, S&, I&) { g_distanceClass = 1; }, 0, 0, "34"},
        {"bow at distance class 1", [](S& a, S&, I&) { a.weapon = 26, g_distanceClass = 1; }, 21, 0, "28"},
        {"defence above attack", [](S&, S& d, I&) { d.defence = 40; }, 0, 0, "34"},
        {"final boss struck by item 46 takes half", [](S& a, S& d, I&) { a.weapon = 46, d.kind = 1, d.classId = 42; },
         42 / 2 * 90 / 100, 0, "28"},
        {"final boss struck by anything else takes a third", [](S&, S& d, I&) { d.kind = 1, d.classId = 42; }, 7, 0,
         "28"},
        {"rod: magic only", [](S& a, S&, I&) { a.weapon = 29; }, 18, 0, "28"},
        {"rod on a magic class: less half its magic defence", [](S& a, S& d, I&) { a.weapon = 29, d.classId = 4; }, 13,
         0, "28"},
        {"recovery item carries no magic", [](S& a, S&, I&) { a.weapon = 5; }, 0, 0, "34"},
        {"recovery item in a spirit's hands", [](S& a, S&, I&) { a.weapon = 5, a.classId = 32; }, 27, 0, "28"},
        {"pixie's magic is dropped", [](S& a, S&, I&) { a.weapon = 42, a.classId = 2; }, 21, 0, "28"},
        {"pixie with item 59 keeps it", [](S& a, S&, I&) { a.weapon = 59, a.classId = 2; }, 75, 0, "28"},
        {"struck side on 60 % terrain", [](S&, S&, I&) { g_terrainClass[1] = 4; }, 14, 0, "28"},
        {"striker's own terrain does not count", [](S&, S&, I&) { g_terrainClass[0] = 4; }, 21, 0, "28"},
        {"no more than the hit points left", [](S&, S& d, I&) { d.hp = 5; }, 5, 0, "28"},
        {"a fallen defender: no sound", [](S&, S& d, I&) { d.hp = 0; }, 0, 0, ""},
        {"agility 85 above: capped at 80, every blow triples", [](S& a, S&, I&) { a.agility = 95; }, 63, 0, "28"},
        {"agility critical on a kind-2 unit", [](S& a, S& d, I&) { a.agility = 95, d.kind = 2; }, 21, 0, "28"},
    };
    for (const Case& c : cases) {
        // Must come before the case's own setUp, since those lambdas also write globals that would
        // leak into the next row.
        SetUp();
        c.setUp(a_, d_, stamina_);
        ComputeStrikeDamage(0);
        EXPECT_EQ(g_hitDamage, c.damage) << c.name;
        EXPECT_EQ(g_hitCritical, c.critical) << c.name;
        EXPECT_EQ(Sounds(), c.sounds) << c.name;
        // Gathered power is spent by the blow that uses it.
        EXPECT_EQ(g_attackCharged, 0) << c.name;
    }
}

TEST_F(DamageTest, CounterStaminaDropsByFiveFromFive) {
    for (int before : {90, 5, 4, 0}) {
        SetUp();
        g_exchangePhase = 1;
        stamina_ = static_cast<int16_t>(before);
        ComputeStrikeDamage(0);
        EXPECT_EQ(stamina_, before >= 5 ? before - 5 : before) << before;
        // The damage is scaled by the stamina before the drop: 90 gives 21 * 90 / 100 = 18, where
        // the remaining 85 would give 17.
        EXPECT_EQ(g_hitDamage, 21 * before / 100) << before;
    }
}

TEST_F(DamageTest, AgilityCriticalRollsOncePerBlowWithThreeTimesTheDifference) {
    // A state whose first roll r is well inside 0..99.
    RandomState start{};
    int r = 0;
    for (int32_t seed = 1;; ++seed) {
        start = {seed, 2000, 3000};
        g_randomState = start;
        r = Random() % 100;
        // Keeps r / 3 at 3 or more, so both differences around the threshold are positive and do
        // cause a roll, and at 30 or less, well under the cap of 80.
        if (r >= 10 && r < 90) break;
    }
    struct Case {
        // A blow is critical when the roll is below three times the difference. With r = 50, a
        // difference of 16 gives 48 and fails, while 17 gives 51 and succeeds.
        int diff;
        bool critical;
    } cases[] = {{r / 3, false}, {r / 3 + 1, true}, {0, false}, {-30, false}};
    g_randomState = start;
    Random();
    const RandomState afterOneDraw = g_randomState;
    for (const Case& c : cases) {
        SetUp();
        a_.agility = static_cast<int16_t>(d_.agility + c.diff);
        g_randomState = start;
        ComputeStrikeDamage(0);
        EXPECT_EQ(g_hitDamage, c.critical ? 63 : 21) << c.diff;
        EXPECT_EQ(g_hitCritical, 0) << c.diff;
        // Equal or lower agility draws nothing.
        EXPECT_TRUE(SameState(g_randomState, c.diff > 0 ? afterOneDraw : start)) << c.diff;
    }
    // Gathered power draws nothing either.
    SetUp();
    // An agility lead of 85 would triple every blow if it were rolled for, so a damage of 21 shows
    // that gathered power skips the roll.
    a_.agility = 95;
    g_attackCharged = 1;
    const RandomState before = g_randomState;
    ComputeStrikeDamage(0);
    EXPECT_TRUE(SameState(g_randomState, before));
    EXPECT_EQ(g_hitDamage, 21);
}

TEST_F(DamageTest, SuccubusDrainsTheWeaponsStatFromAfar) {
    struct Case {
        const char* name;
        int16_t weapon;
        int16_t dc;
        int16_t kind;
        int damage;
        int16_t UnitStats::* drained;  // null: nothing drained, nothing drawn
    } cases[] = {
        {"defence drain, magic doubled", 43, 1, 5, 84 * 90 / 100, &UnitStats::defence},
        {"intelligence drain", 44, 2, 5, 84 * 90 / 100, &UnitStats::intelligence},
        {"on a boss two thirds, then two thirds again", 43, 1, 1, 42 * 2 / 3 * 2 / 3 * 90 / 100, &UnitStats::defence},
        {"adjacent: no drain and no near magic", 43, 0, 5, 0, nullptr},
    };
    for (const Case& c : cases) {
        SetUp();
        a_.classId = 9;
        a_.weapon = c.weapon;
        d_.kind = c.kind;
        d_.defence = d_.intelligence = 3;  // below the largest drain
        d_.magicDefence = 10;
        g_distanceClass = c.dc;
        const RandomState start = g_randomState;
        // Predicts the drain, 1 to 8, from the same state the strike will start with. This holds
        // because the equal agilities draw nothing first, so the drain gets the first number.
        const int amount = Random() % 8 + 1;
        g_randomState = start;
        const UnitStats before = d_;
        ComputeStrikeDamage(0);
        EXPECT_EQ(g_hitDamage, c.damage) << c.name;
        if (c.drained) {
            const int expected = before.*c.drained - amount;
            // The drained stat stops at 0: a drain of 5 from 3 leaves 0, not -2.
            EXPECT_EQ(d_.*c.drained, expected < 0 ? 0 : expected) << c.name;
            EXPECT_FALSE(SameState(g_randomState, start)) << c.name;
        } else {
            EXPECT_TRUE(SameState(g_randomState, start)) << c.name;
            EXPECT_EQ(d_.defence, before.defence) << c.name;
        }
        EXPECT_EQ(d_.magicDefence, 10) << c.name;
    }
}

TEST_F(DamageTest, TallyTakesFirstHitsAndAThirdOfFollowUps) {
    struct Hit {
        int16_t hitsTaken;
        int16_t kind;     // of the struck side
        int16_t defence;  // 34 makes the blow deal 0
        int damage;       // dealt by this hit
        int tally;        // afterwards
    } hits[] = {
        {0, 5, 10, 21, 21},  // first hit of the battle
        {1, 5, 10, 7, 28},   // follow-ups of the same action deal a third
        {2, 5, 10, 7, 35},
        {0, 5, 10, 21, 21},  // a later action's first hit replaces the tally
        {0, 0, 10, 21, 21},  // blows on the party do not count
        {0, 5, 34, 0, 0},    // a first hit of 0 ...
        {1, 5, 10, 21, 21},  // ... lets the second count in full
    };
    for (const Hit& h : hits) {
        d_.kind = h.kind;
        d_.defence = h.defence;
        // Refilled for each row so that the cap at the remaining hit points never lowers a result.
        d_.hp = 100;
        g_battleActors[1].hitsTaken = h.hitsTaken;
        ComputeStrikeDamage(0);
        EXPECT_EQ(g_hitDamage, h.damage) << h.hitsTaken << "/" << h.tally;
        EXPECT_EQ(g_damageTally, h.tally) << h.hitsTaken << "/" << h.tally;
    }
}

TEST_F(DamageTest, RightSideStrikesTheLeft) {
    // The right combatant strikes; its foe's terrain is the left cell's.
    g_combatant[0] = &d_;
    g_combatant[1] = &a_;
    g_terrainClass[0] = 4;
    // A hit already taken and a tally above 0 make this a follow-up: 24 * 60 / 100 = 14, a third
    // of it is 4, and the tally goes from 9 to 13.
    g_battleActors[0].hitsTaken = 1;
    g_damageTally = 9;
    ComputeStrikeDamage(1);
    EXPECT_EQ(g_hitDamage, 24 * 60 / 100 / 3);
    EXPECT_EQ(g_damageTally, 9 + 24 * 60 / 100 / 3);
}

}  // namespace
