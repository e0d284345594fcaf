// The class module harness: one exchange of a class's action against a
// standard foe, driven through the battle's own exchange steps
// (BeginStrikeExchange, StepStrikeExchange, StepKnockOutWait) with a cap, and
// an account of what it did.
//
//   class MyModulesTest : public modtest::ClassModuleTest {};
//   TEST_F(MyModulesTest, EveryActionEnds) {
//       const modtest::TerminationRow rows[] = {
//           {{.classId = 0, .code = 0x0C, .side = 0}, 1, "T2", 12},
//       };
//       for (const auto& row : rows) modtest::ExpectTermination(row);
//   }
//
// Strikers stand on their natural side in the rows of each issue: party
// classes 0-16 on side 0, enemy-only classes 17-44 on side 1. The foe is a
// class-0 unit of the other kind with 40 hit points and 20 in every stat; the
// striker has the same stats, weapon 16 (attack 14 near), on grass (90 %).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "battle/actors.h"
#include "tests/battle_fixture.h"

namespace modtest {

// Who stands against the striker.
enum class Foe {
    Ground,     // class 0, liftable
    Hover,      // a hovering class: the pixie (2) for a party foe, 27 for an enemy one
    Mechanic2,  // class 35, not liftable
    FinalBoss,  // class 42, not liftable, placed at y 0xE0
    OneHp,      // class 0 with 1 hit point: the first damaging blow knocks it out
};

constexpr int16_t AUTO_KIND = -1;

struct ModuleCase {
    int16_t classId = 0;
    int16_t code = 0x0C;
    int16_t side = 0;  // the striker's side
    Foe foe = Foe::Ground;
    int16_t exchange = 0;     // 1: the counter, scaled by the striker's stamina
    bool animated = false;    // the animated screen: sheets, footsteps, frames
    int16_t background = 0;   // in the animated screen
    int16_t agility = 20;     // the striker's (the foe has 20)
    int16_t weapon = 16;
    int16_t strikerKind = AUTO_KIND;  // AUTO_KIND: party for classes 0-16, else 5
    int16_t foeClass = -1;            // replaces the archetype's class when not -1
    int cap = 600;                    // strike-loop frames, and again for the knock-out wait
    int snapshotTick = 0;             // the shown frame after this strike-loop frame is hashed
    std::string snapshotPng = "";     // and written here when not empty
    // Runs on the two units once they are made, before the stage is set up
    // (an ally to heal, a foe already down).
    std::function<void(UnitRecord& striker, UnitRecord& foe)> prepare = nullptr;
    // Runs before each strike-loop frame (1-based), to stage what the
    // standard foe cannot (a blow that misses).
    std::function<void(int tick)> beforeTick = nullptr;
    // Called after every frame of the strike loop and of the knock-out wait
    // (frame counted from 1 over both), to look at what the trace keeps not.
    std::function<void(int frame, bool knockOutWait)> afterFrame = nullptr;
};

// The start of one hit reaction of the foe.
struct Reaction {
    int tick;           // strike-loop frame (1-based)
    int16_t state;      // the foe's state: 1 pushed, 2 thrown, 5 and 6 flinches
    int16_t knockback;  // its knockbackSpeed
};

// Every actor and both reaction phases after one frame.
struct TickRecord {
    int16_t phase;  // the striker's actionPhase before the frame
    bool knockOutWait;
    int16_t combatantPhase[2];
    BattleActor actors[BATTLE_ACTOR_COUNT];
};

struct ModuleRun {
    int ticks = -1;          // strike-loop frames until done; -1: not within the cap
    int knockOutTicks = 0;   // frames of the knock-out wait; -1: not within the cap
    int strikes = 0;         // ComputeStrikeDamage calls
    std::vector<Reaction> reactions;
    int16_t foeHpLost = 0;
    int16_t strikerHpLost = 0;
    int16_t strikerStaminaLost = 0;
    int16_t attackBefore = 0, attackAfter = 0;  // the striker's attack stat
    BattleActor striker{}, foe{};               // as the exchange left them
    int16_t slotBefore = 0, slotAfter = 0;      // g_nextActorSlot
    int16_t busy[2] = {};                       // g_combatantPhase at the end
    int16_t afterimageScheme = 0;
    int randomDraws = 0;
    // The draws of the foe's knock-out when it explodes (classes 35 and 42:
    // four jumps, y and x each), which come on top of the blows'.
    int knockOutDraws = 0;
    std::vector<int> waves;  // effect numbers played, in order
    std::vector<TickRecord> trace;
    // Animated screen: each picture loaded into the action sheet's slot, and
    // whether that slot holds nothing once the exchange is over.
    std::vector<std::vector<uint8_t>> actionSheets;
    bool actionSheetFreed = true;
    uint64_t snapshotHash = 0;

    bool Ended() const { return ticks >= 0 && knockOutTicks >= 0; }
    int Flinches() const;
    // The reactions in order: "T2" thrown with knockback 2, "P1" pushed with
    // 1, "F" a flinch (state 5 or 6); separated by spaces.
    std::string Knockbacks() const;
    int WavesOf(int n) const;
    // The 1-based count of strike-loop frames within phase `phase` at which
    // `holds` is first true; -1 when it never is.
    int TickInPhase(int16_t phase, const std::function<bool(const TickRecord&)>& holds) const;
};

// Runs the case on the installed headless host and sample folder (the
// ClassModuleTest fixture provides both).
ModuleRun RunModuleCase(const ModuleCase& c);
// Whether `picture` is sprite `number` variant `variant` as the sample folder holds it.
bool IsSpriteFile(const std::vector<uint8_t>& picture, int number, int variant);
// "class 14 code 0x0E side 0 foe 2": the row's name in failure messages.
std::string CaseName(const ModuleCase& c);

// One row of an issue's termination table: the case and what it must do.
struct TerminationRow {
    ModuleCase run;
    int strikes;             // damaging ComputeStrikeDamage calls
    const char* knockbacks;  // ModuleRun::Knockbacks()
    int16_t hpLost;          // the foe's
    int drawsPerStrike = 0;  // Random draws of each blow besides the critical roll
};
// The row ends within the cap with both sides idle, every effect actor given
// back and the afterimages off; its blows, reactions and damage are the
// row's; with equal agility it draws drawsPerStrike per blow, and run again
// with an agility advantage one more per blow.
void ExpectTermination(const TerminationRow& row);

// The case run in the animated screen ends having loaded sprite `number`
// variant `variant` as its one action sheet, freed it, given every slot back
// and left both sides idle.
void ExpectActionSheet(ModuleCase c, int number, int variant);

// The fixture of the module tests: the battle screen with the sample sheets.
class ClassModuleTest : public battletest::BattleScreenTest {};

}  // namespace modtest
