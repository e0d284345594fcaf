// The battle flow on the headless host: the order of the exchanges, the hit
// reaction, the knock-out handlers and the module protocol.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "battle/action_choice.h"
#include "battle/actors.h"
#include "battle/attack.h"
#include "battle/battle_flow.h"
#include "battle/class_modules.h"
#include "battle/damage.h"
#include "battle/stage_setup.h"
#include "tests/battle_fixture.h"

namespace {

using battletest::BattleScreenTest;

// Drives the battle code through its own globals, either as a whole exchange or one handler at a
// time. Fight runs a complete simple battle, while Stage only prepares the globals so that a test
// can set phases and states by hand and step a routine tick by tick. The tests share
// g_battleActors, g_combatantPhase and the slot counter, which Stage resets, so it has to run
// before a test edits an actor or notes a slot. Side 0 is the left combatant and side 1 the right.
class BattleFlowTest : public BattleScreenTest {
protected:
    // The state both battle entries leave before the stage is set up, for
    // the simple screen.
    void Stage(UnitRecord* left, UnitRecord* right, int16_t attackerSlot = 0, int16_t dc = 0) {
        g_terrainClass[0] = g_terrainClass[1] = 0;
        g_attackerSlot = attackerSlot;
        g_distanceClass = dc;
        g_battleActionCode[0] = dc;
        g_cachedSpecialAction = 0;
        g_combatant[0] = &left->stats;
        g_combatant[1] = &right->stats;
        g_damageTally = 0;
        // Some tests call Stage once per case, so the slot count goes back to 0 together with the
        // actors cleared below; otherwise it would keep growing from case to case.
        g_nextActorSlot = 0;
        g_battleAnimated = 0;
        g_attackCharged = 0;
        // The pointer goes to the side being attacked: the right record when slot 0 attacks, the
        // left one when slot 1 does.
        g_targetStamina = attackerSlot == 0 ? &right->stamina : &left->stamina;
        g_mapAttacker = left;
        std::memset(g_battleActors, 0, sizeof g_battleActors);
        std::memset(g_combatantPhase, 0, sizeof g_combatantPhase);
        g_hitCritical = 0;
        SetUpBattleStage(attackerSlot);
        // The afterimages the battle scene adds after the set-up.
        g_firstAfterimageActor = g_nextActorSlot;
        // The counter is read first and moved second, so the three slots from
        // g_firstAfterimageActor on are reserved and an actor taken later starts behind them.
        g_nextActorSlot = static_cast<int16_t>(g_nextActorSlot + 3);
    }
    void Fight(UnitRecord* left, UnitRecord* right, int16_t attackerSlot) {
        g_attackCharged = 0;
        g_targetStamina = attackerSlot == 0 ? &right->stamina : &left->stamina;
        // The left record stays the map attacker even when slot 1 strikes first; the exchange test
        // finds the same experience on it in both orders.
        g_mapAttacker = left;
        const int32_t pair[2] = {1, 1};
        RunSimpleBattle(pair, attackerSlot, 0, &left->stats, &right->stats);
    }
    // Ticks `side` in state 7 with `handler` until its sequence is over.
    int RunKnockOut(int16_t side, void (*handler)(int16_t)) {
        // The handler runs before the phase is tested because a knock-out starts at phase 0, the
        // same value that marks its end. The cap of 200 turns a handler that never returns to 0
        // into a failed check instead of an endless loop.
        int ticks = 0;
        do {
            handler(side);
            ++ticks;
        } while (g_combatantPhase[side] != 0 && ticks < 200);
        return ticks;
    }
};

// The phase is the one current when the new hit points were first sampled; a change of phase alone
// adds no entry.
struct Change {
    int16_t leftHp, rightHp, exchangePhase;
};

// Samples the two hit points every 4 virtual ms and keeps each change.
void Watch(host::HeadlessBackend* host, std::vector<Change>* log, const UnitRecord* l, const UnitRecord* r) {
    // The calls are queued in advance at 4, 8 and so on up to 3996 ms from now, 999 of them. Each
    // holds the pointers and reads the records only when it fires, so the log and both records
    // must still exist then.
    for (uint64_t t = 4; t < 4000; t += 4) {
        host->ScheduleCall(host->Now() + t, [=] {
            const Change c{l->stats.hp, r->stats.hp, g_exchangePhase};
            // The first sample is kept whatever it holds, so log[0] is the state before any blow
            // and the blows start at log[1].
            if (log->empty() || log->back().leftHp != c.leftHp || log->back().rightHp != c.rightHp)
                log->push_back(c);
        });
    }
}

TEST_F(BattleFlowTest, TheAttackerStrikesFirstThenTheDefenderCounters) {
    for (int16_t attackerSlot : {0, 1}) {
        UnitRecord* hero = Put(0, 5, 5, 1, 0, 0, 16);
        UnitRecord* foe = Put(20, 6, 5, 13, 0, 5, 16);
        std::vector<Change> log;
        Watch(host_, &log, hero, foe);
        ClickEvery(3000, 400, 1);  // the experience window
        Fight(hero, foe, attackerSlot);
        // With slot 0 attacking, the entries are 40/40, 40/28 and 28/28, each blow taking 12. The
        // check must stop the test on failure because entries 1 and 2 are indexed next.
        ASSERT_EQ(log.size(), 3u) << attackerSlot;
        // The first blow in the attack exchange, the counter in the second.
        const Change first = log[1];
        const Change second = log[2];
        if (attackerSlot == 0) {
            EXPECT_EQ(first.rightHp, 28);
            EXPECT_EQ(first.leftHp, 40);
        } else {
            EXPECT_EQ(first.leftHp, 28);
            EXPECT_EQ(first.rightHp, 40);
        }
        EXPECT_EQ(first.exchangePhase, 0);
        EXPECT_EQ(second.leftHp, 28);
        EXPECT_EQ(second.rightHp, 28);
        EXPECT_EQ(second.exchangePhase, 1);
        EXPECT_EQ(g_exchangePhase, 2);
        EXPECT_EQ(hero->stats.exp, 12);
    }
}

TEST_F(BattleFlowTest, ACounterThatKnocksTheAttackerOutEndsWithItDown) {
    UnitRecord* hero = Put(0, 5, 5, 1, 0, 0, 16);
    UnitRecord* foe = Put(20, 6, 5, 13, 0, 5, 16);
    // The hero still strikes first, then the counter of 12 meets only 5 points; the result stops
    // at 0 instead of going to -7.
    hero->stats.hp = 5;
    Fight(hero, foe, 0);
    EXPECT_EQ(hero->stats.hp, 0);
    EXPECT_EQ(g_battleActors[0].state, STATE_KNOCKED_OUT);
    EXPECT_EQ(g_combatantPhase[0], 0);
    EXPECT_EQ(hero->stats.exp, 0);  // a fallen party attacker earns nothing
}

TEST_F(BattleFlowTest, PlacingPutsTheCombatantsBackAndDownWhenFallen) {
    UnitRecord* hero = Put(0, 5, 5, 1, 0, 0, 16);
    UnitRecord* ally = Put(1, 6, 5, 3, 0, 0, 16);
    Stage(hero, ally);
    g_battleActors[0].x = 33;
    g_battleActors[1].y = 100;
    // With no hit points left, the stamina decides the pose: -1 gives STATE_HALF_REVIVED here, and
    // 100 gives STATE_DOWN at the second placing.
    ally->stats.hp = 0;
    ally->stamina = -1;
    PlaceCombatants(0);
    EXPECT_EQ(g_battleActors[0].x, 20);
    EXPECT_EQ(g_battleActors[0].drawFlags, 1);
    EXPECT_EQ(g_battleActors[1].x, 60);
    EXPECT_EQ(g_battleActors[1].y, 0xF0);
    EXPECT_EQ(g_battleActors[1].state, STATE_HALF_REVIVED);
    ally->stamina = 100;
    PlaceCombatants(1);
    EXPECT_EQ(g_battleActors[1].state, STATE_DOWN);
    EXPECT_EQ(g_battleCameraTarget, 80);
    EXPECT_EQ(g_hitDamage, 0);
}

// Steps one reaction on the ground, which takes three calls: the first shows the spark, the second
// takes the damage (40 - 7 = 33) and the third ends it. Each call also adds the knockbackSpeed of
// 2, so x runs from 60 through 62 and 64 to 66.
TEST_F(BattleFlowTest, HitReactionAppliesTheDamageInItsSecondPhase) {
    for (int critical : {0, 1}) {
        UnitRecord* hero = Put(0, 5, 5, 1, 0, 0, 16);
        UnitRecord* foe = Put(20, 6, 5, 13, 0, 5, 16);
        Stage(hero, foe);
        PlaceCombatants(0);
        BattleActor& s = g_battleActors[1];
        BattleActor& spark = g_battleActors[g_hitSparkActor];
        s.loopFirst = 3;
        s.loopLast = 4;
        s.state = STATE_THROWN;
        s.knockbackSpeed = 2;
        g_combatantPhase[1] = 1;
        g_hitDamage = 7;
        g_hitCritical = static_cast<int16_t>(critical);

        RunHitReaction(1);
        EXPECT_EQ(g_combatantPhase[1], 2);
        EXPECT_EQ(spark.frame, critical ? 0x13 : 8);
        EXPECT_EQ(spark.drawnOnPage[0], 0);
        EXPECT_EQ(spark.y, 0xF0 - 16);
        EXPECT_EQ(s.frame, 4);  // the first hit shows loopLast
        EXPECT_EQ(s.hitsTaken, 1);
        EXPECT_EQ(s.x, 62);
        EXPECT_EQ(foe->stats.hp, 40);

        RunHitReaction(1);
        EXPECT_EQ(foe->stats.hp, 33);
        EXPECT_EQ(spark.frame, critical ? 0x14 : 9);
        EXPECT_EQ(s.x, 64);

        RunHitReaction(1);
        EXPECT_EQ(g_combatantPhase[1], 0);
        EXPECT_EQ(s.state, STATE_THROWN);  // the hit state stays until the next placing
        EXPECT_EQ(s.x, 66);
        EXPECT_EQ(spark.x, 0);  // parked above the drawing area
        EXPECT_EQ(spark.y, 0);
        EXPECT_EQ(g_battleActors[s.shadowActor].state, SHADOW_STRUCK);
    }
}

TEST_F(BattleFlowTest, HitReactionEdgeCases) {
    UnitRecord* hero = Put(0, 5, 5, 1, 0, 0, 16);
    UnitRecord* foe = Put(20, 6, 5, 13, 0, 5, 16);
    Stage(hero, foe);
    PlaceCombatants(0);
    BattleActor& s = g_battleActors[1];

    // A blow of 0 keeps the frame; a blow that takes the last points knocks out.
    s.frame = 9;
    s.state = STATE_STRUCK;
    g_combatantPhase[1] = 1;
    g_hitDamage = 0;
    RunHitReaction(1);
    EXPECT_EQ(s.frame, 9);
    // The damage is changed between the phases: the first call saw 0 and kept the frame, the
    // second takes 50 from 40 and stops at 0. The third switches to the knock-out state with phase
    // 0, where the knock-out handlers begin.
    g_hitDamage = 50;
    RunHitReaction(1);
    RunHitReaction(1);
    EXPECT_EQ(foe->stats.hp, 0);
    EXPECT_EQ(s.state, STATE_KNOCKED_OUT);
    EXPECT_EQ(g_combatantPhase[1], 0);

    // Already at 0 when struck: straight into the knock-out.
    s.state = STATE_STRUCK;
    g_combatantPhase[1] = 1;
    RunHitReaction(1);
    EXPECT_EQ(s.state, STATE_KNOCKED_OUT);
    EXPECT_EQ(g_combatantPhase[1], 0);

    // Thrown up in the air: phase 3 lasts until it lands.
    foe->stats.hp = 40;
    s.state = STATE_THROWN;
    s.y = 0xC0;
    s.velocityY = -8;
    g_combatantPhase[1] = 1;
    g_hitDamage = 1;
    const int16_t x0 = s.x;
    RunHitReaction(1);
    EXPECT_EQ(s.x, x0);  // no sideways step for the right combatant in phase 1
    // Starts at 1 for the call already made. A total above 3 shows that the flight outlasts the
    // three calls of a reaction on the ground.
    int ticks = 1;
    while (g_combatantPhase[1] != 0 && ticks < 100) {
        RunHitReaction(1);
        ++ticks;
    }
    EXPECT_GT(ticks, 3);
    EXPECT_EQ(s.y, 0xF0);
    EXPECT_EQ(s.state, STATE_THROWN);

    // A flinched combatant keeps state 6; a new blow starts a fresh reaction.
    s.state = STATE_FLINCH_RESET;
    for (int blow = 1; blow <= 2; ++blow) {
        g_combatantPhase[1] = 1;
        g_hitDamage = 0;
        // Three calls are one full reaction, since the combatant has landed by now.
        for (int i = 0; i < 3; ++i) RunHitReaction(1);
        EXPECT_EQ(g_combatantPhase[1], 0) << blow;
        EXPECT_EQ(s.state, STATE_FLINCH_RESET) << blow;
    }
    // Five reactions were started since Stage cleared the count, but the one that began at 0 hit
    // points went straight to the knock-out and was not counted.
    EXPECT_EQ(s.hitsTaken, 4);
    // Further ticks in the hit state do nothing until the next blow.
    RunHitReaction(1);
    EXPECT_EQ(g_combatantPhase[1], 0);
    EXPECT_EQ(foe->stats.hp, 39);
}

TEST_F(BattleFlowTest, DamageMessageCountsTheWholeExchange) {
    UnitRecord* hero = Put(0, 5, 5, 1, 0, 0, 16);
    UnitRecord* foe = Put(20, 6, 5, 13, 0, 5, 16);
    Stage(hero, foe);
    // The message replaces the last hit's 3 with the loss over the whole exchange, 40 - 25 = 15.
    g_hpBeforeExchange = 40;
    foe->stats.hp = 25;
    g_hitDamage = 3;
    ShowDamageMessage(1);
    EXPECT_EQ(g_hitDamage, 15);
    // Nothing when a heal showed its own message or the foe has fallen.
    g_healShown = 1;
    // Put back to 3 because the call above left 15 there; an unchanged 3 then proves that the
    // total was not computed.
    g_hitDamage = 3;
    ShowDamageMessage(1);
    EXPECT_EQ(g_hitDamage, 3);
    g_healShown = 0;
    foe->stats.hp = 0;
    ShowDamageMessage(1);
    EXPECT_EQ(g_hitDamage, 3);
}

TEST_F(BattleFlowTest, KnockOutHandlersEndBackAtRest) {
    struct Case {
        const char* name;
        void (*handler)(int16_t);
        int16_t side, kind;
        int16_t lastFrame;  // -1: not looked at
    } cases[] = {
        {"bounce, enemy on the right", RunBounceKnockOut, 1, 5, 6},
        {"bounce, party on the left", RunBounceKnockOut, 0, 0, 6},
        {"hover", RunHoverKnockOut, 1, 5, 8},
        {"slide-off, enemy", RunSlideOffKnockOut, 1, 5, -1},
        {"slide-off, party", RunSlideOffKnockOut, 0, 0, 7},
    };
    for (const Case& c : cases) {
        // The kind goes to the record on the tested side and the other side gets 0, so each case
        // varies only the combatant that falls.
        UnitRecord* left = Put(0, 5, 5, 1, 0, c.side == 0 ? c.kind : 0, 16);
        UnitRecord* right = Put(20, 6, 5, 13, 0, c.side == 1 ? c.kind : 0, 16);
        Stage(left, right);
        PlaceCombatants(0);
        BattleActor& a = g_battleActors[c.side];
        a.state = STATE_KNOCKED_OUT;
        a.loopFirst = 2;
        a.loopLast = 7;
        const int16_t x0 = a.x;
        const int ticks = RunKnockOut(c.side, c.handler);
        EXPECT_GT(ticks, 4) << c.name;
        EXPECT_LT(ticks, 200) << c.name;
        EXPECT_EQ(a.y, 0xF0) << c.name;
        if (c.lastFrame >= 0) {
            EXPECT_EQ(a.frame, c.lastFrame) << c.name;
        }
        if (c.handler == RunSlideOffKnockOut && c.kind != 0) {
            EXPECT_GE(a.x, 88) << c.name;  // slid off the stage
        } else if (c.handler != RunSlideOffKnockOut) {
            // Apart from three ticks the body moves one pixel per tick, left for side 0 and right
            // for side 1: a run of 20 ticks would shift it by 17.
            EXPECT_EQ(a.x - x0, c.side == 0 ? -(ticks - 3) : ticks - 3) << c.name;  // away from the foe
        }
    }
}

TEST_F(BattleFlowTest, HoverIdleBobsOverTheGround) {
    UnitRecord* hero = Put(0, 5, 5, 1, 2, 0, 16);
    UnitRecord* foe = Put(20, 6, 5, 13, 0, 5, 16);
    Stage(hero, foe);
    BattleActor& a = g_battleActors[0];
    a.velocityY = 17;
    std::vector<int> heights;
    for (int i = 0; i < 19; ++i) {
        AnimateHoverIdle(0);
        heights.push_back(0xF0 - a.y);
    }
    const std::vector<int> expected = {0, 1, 3, 6, 10, 14, 17, 19, 20, 20, 19, 17, 14, 10, 6, 3, 1, 0, 0};
    EXPECT_EQ(heights, expected);
    // The last call leaves the body at height 0, yet the shadow still has its airborne state.
    EXPECT_EQ(g_battleActors[a.shadowActor].state, SHADOW_AIRBORNE_LOW);
}

TEST_F(BattleFlowTest, ModuleEntryEndsAtOnceOnCodesItDoesNotHandle) {
    UnitRecord* hero = Put(0, 5, 5, 1, 0, 0, 16);
    UnitRecord* foe = Put(20, 6, 5, 13, 0, 5, 16);
    Stage(hero, foe);
    PlaceCombatants(0);
    for (int16_t code : {0, 8, 9, 0x0B, 99, 0x0C}) {
        g_battleActors[0].state = code;
        // Each code starts from phase 0 and a cleared flag, so a 1 in done can only come from this
        // single call.
        g_battleActors[0].actionPhase = 0;
        int16_t done = 0;
        g_classModuleTable[0](0, &done);
        const bool ends = code == 0x0B || code == 99;
        EXPECT_EQ(done, ends ? 1 : 0) << code;
    }
    EXPECT_EQ(g_classLiftable[35] + g_classLiftable[41] + g_classLiftable[42], 0);
    EXPECT_EQ(g_classLiftable[0] + g_classLiftable[34] + g_classLiftable[44], 3);
    EXPECT_EQ(g_hitFlashPalette.bgr[1][0], 11);
    EXPECT_EQ(g_hitFlashPalette.bgr[15][2], 15);
}

TEST_F(BattleFlowTest, MagicBoltHitsOnceAndGivesItsActorsBack) {
    UnitRecord* wizard = Put(0, 5, 5, 1, 4, 0, 16);
    UnitRecord* foe = Put(20, 6, 5, 13, 0, 5, 16);
    Stage(wizard, foe);
    PlaceCombatants(0);
    // Noted before the first call, because the bolt uses the actor at this slot and the counter
    // must be back at the same value when it ends.
    const int16_t slot = g_nextActorSlot;
    int ticks = 0;
    int16_t done = 0;
    while (RunMagicBolt(0, 0) == 0 && ticks < 200) {
        // The target's module is ticked along with the bolt so that both sides advance together;
        // the foe ends at 40 - 12 = 28 with one hit counted.
        g_classModuleTable[0](1, &done);
        ++ticks;
    }
    EXPECT_LT(ticks, 200);
    EXPECT_EQ(foe->stats.hp, 28);
    EXPECT_EQ(g_battleActors[1].hitsTaken, 1);
    EXPECT_EQ(g_nextActorSlot, slot);
    EXPECT_EQ(g_battleActors[slot].y, -99);  // the bolt is hidden
    EXPECT_EQ(g_afterimageScheme, 0);
}

}  // namespace
