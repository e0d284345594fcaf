// The boss class modules: the final boss (42), the monster frog (38), the
// shadow-man (19), the mechanic (34), the mad doctor (43), the second
// mechanic (35) and class 44.
#include <gtest/gtest.h>

#include "battle/actors.h"
#include "battle/battle_flow.h"
#include "battle/class_modules.h"
#include "tests/support/class_module_harness.h"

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

}  // namespace
