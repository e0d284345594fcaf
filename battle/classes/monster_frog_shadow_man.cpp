// The monster frog (class 38): a homing projectile, a grab that hides the
// foe and throws it out, a charged projectile; and the shadow-man (class 19),
// whose shadow figure slides along the ground to strike from afar.
#include "battle/classes/monster_frog_shadow_man.h"

#include "battle/actors.h"
#include "battle/attack.h"
#include "battle/battle_flow.h"
#include "battle/class_modules.h"
#include "battle/classes/module_kit.h"
#include "campaign/units.h"

namespace {

// Plays the frog's and the shadow-man's turns one tick at a time. An attack is a switch on the
// body's actionPhase: a call does one tick's work and returns 0 until the default case hands back
// what FinishAction returns. What lasts between ticks sits in g_battleActors, with subPhase as the
// usual tick counter, and EffectActorOf finds the effects by the order in which they were made.
// Phases that call OpenAction or CloseAction leave the step to the next phase to those calls. The
// two specs join the attacks with the hit and knock-out handlers for RunModuleEntryTick.
constexpr int16_t FROG_CLASS = 38;
constexpr int16_t SHADOW_MAN_CLASS = 19;
constexpr int16_t SHADOW_POSE_FROG = 8;  // effect frame 0x12 at the shadow's own height
constexpr int16_t GRAB_HIDE_TICKS = 36;  // the hidden foe comes out once the count exceeds it



// One step of a homing projectile: 2 columns toward the foe and 8 pixels
// toward its height, frame `first` + its count mod 2; true once within 4.
bool HomeIn(int16_t side, int16_t actor, int16_t first) {
    BattleActor& p = g_battleActors[actor];
    MoveToward(actor, side, 2);
    // A projectile already level with the foe still moves, so it swings about the foe's height:
    // with the foe at 224 it goes 208, 216, 224, 216, 224.
    p.y = static_cast<int16_t>(p.y + (p.y >= FoeActor(side).y ? -8 : 8));
    ++p.subPhase;
    p.frame = static_cast<int16_t>(first + p.subPhase % 2);
    // Tested after the move, so the projectile can arrive on the tick that brings it near. The
    // callers strike at once and leave their phase, which keeps it to one blow.
    return DistanceToFoe(actor, side) < 4;
}

// The blow of an arriving projectile, whatever the foe is doing.
void StrikeOnArrival(int16_t side) {
    FoeActor(side).hitsTaken = 0;
    HitFoe(side, 2, true);
}

// The frog's charge loop: body frame 4 and 5 in turn, three ticks each.
void ChargeFrame(BattleActor& a) {
    // The count rises before the division, so from 0 the first run is a tick short: counts 1 and 2
    // give frame 4, 3 to 5 give 5, and 6 to 8 give 4 again.
    ++a.subPhase;
    a.frame = static_cast<int16_t>(4 + (a.subPhase / 3) % 2);
}

// Guards the hit and knock-out handlers: until the parts are made, effect 0 of this side need not
// be the figure and must be left alone.
bool HasFigure(int16_t side) { return g_battleActors[side].auxState == PARTS_MADE; }

// The shadow figure keeps to the body while it is struck.
void FigureFollows(int16_t side, int16_t phase) {
    if (!HasFigure(side)) return;
    BattleActor& figure = g_battleActors[EffectActorOf(side, 0)];
    figure.x = g_battleActors[side].x;
    // Phase 1 alone sets the layer and the frame; in other phases just the column is copied, so
    // the figure keeps its look while it moves with the body.
    if (phase == 1) {
        figure.layer = LAYER_FRONT;
        figure.frame = 3;
    }
}

constexpr int16_t P8 = SHADOW_POSE_FROG;
// All ten pose entries are the same, so the frog's shadow looks alike whichever entry is picked.
// WithoutVariant fits attacks that take just a side into action slots that can also carry a
// variant number.
constexpr ClassModuleSpec MONSTER_FROG_SPEC = {
    .idlePair = {0, 0},
    .hitPair = {{0, 1}, {1, 2}, {1, 1}, {1, 2}},
    .reaction = MonsterFrogReactToHit,
    .stillFrame = {1, 2},
    .knockOutPair = {2, 3},
    .knockOut = MonsterFrogPlayKnockOut,
    .downFrame = {5, 1},
    .pose = {P8, P8, P8, P8, P8, P8, P8, P8, P8, P8},
    .actions = {{WithoutVariant<MonsterFrogAttack0C>}, {WithoutVariant<MonsterFrogAttack0D>},
                {WithoutVariant<MonsterFrogAttack0E>}},
};

// Unlike the frog, the shadow-man names an idle handler, because resting also means making the
// figure and putting it in its place.
constexpr ClassModuleSpec SHADOW_MAN_SPEC = {
    .idlePair = {0, 0},
    .idle = ShadowManSetIdleFrame,
    .hitPair = {{0, 1}, {1, 2}, {1, 1}, {1, 2}},
    .reaction = ShadowManReactToHit,
    .stillFrame = {1, 2},
    .knockOutPair = {2, 4},
    .knockOut = ShadowManPlayKnockOut,
    .downFrame = {6, 1},
    .pose = {SHADOW_LYING, 5, 5, 5, 5, 5, 5, POSE_UNCHANGED, SHADOW_LYING, SHADOW_LYING},
    .actions = {{WithoutVariant<ShadowManAttack>}},
};

}  // namespace

void RunMonsterFrogModule(int16_t side, int16_t* done) { RunModuleEntryTick(side, done, MONSTER_FROG_SPEC); }

void RunShadowManModule(int16_t side, int16_t* done) { RunModuleEntryTick(side, done, SHADOW_MAN_SPEC); }

// The homing projectile.
int MonsterFrogAttack0C(int16_t side) {
    BattleActor& a = g_battleActors[side];
    switch (a.actionPhase) {
        case 0:
            OpenAction(side, {.sprite = FROG_CLASS, .onActionSheet = true, .frame = 0});
            // The first effect made is number 0 and the projectile of the next phase number 1;
            // later phases find them by these numbers, so the order of the calls matters.
            MakeActionEffect(side, 1, a.x, a.y, LAYER_FRONT);
            return 0;
        case 1:
            MakeActionEffect(side, 7, ColumnsToward(side, a.x, 4), static_cast<int16_t>(a.y - 56), LAYER_FRONT);
            ++a.actionPhase;
            break;
        case 2:
            if (HomeIn(side, EffectActorOf(side, 1), 7)) {
                StrikeOnArrival(side);
                ++a.actionPhase;
            }
            break;
        case 3:
            // The projectile is still shown on the tick of the blow. Both effects are hidden
            // before their slots are given up.
            HideBattleActor(EffectActorOf(side, 0));
            HideBattleActor(EffectActorOf(side, 1));
            ReleaseEffectActors(side);
            ++a.actionPhase;
            break;
        case 4: CloseAction(side); break;
        default: return FinishAction(side);
    }
    PanCameraSlow(side);
    return 0;
}

// The grab: the reach and its tip pull the foe in, it stays hidden, and it is
// thrown out with the only damaging blow.
int MonsterFrogAttack0D(int16_t side) {
    BattleActor& a = g_battleActors[side];
    BattleActor& foe = FoeActor(side);
    const int16_t foeSide = FoeOf(side);
    // Cleared on each tick of the grab, so no count from the catch or from earlier blows is left
    // when the throw strikes.
    foe.hitsTaken = 0;
    switch (a.actionPhase) {
        case 0:
            OpenAction(side, {.sprite = FROG_CLASS, .onActionSheet = true, .groundLine = true, .frame = 0});
            MakeActionEffect(side, 1, a.x, a.y, LAYER_FRONT);
            break;
        case 1:
            // The frame itself marks the step: the first tick shows 0x0F and waits, the second
            // finds 0x0F and brings out the reach and the tip.
            if (a.frame != 0x0F) {
                a.frame = 0x0F;
                break;
            }
            a.frame = 0x10;
            MakeActionEffect(side, 0x11, ColumnsToward(side, a.x, 27), BATTLE_GROUND_Y, LAYER_FRONT);
            MakeActionEffect(side, 0x1D, ColumnsToward(side, a.x, 12), BATTLE_GROUND_Y, LAYER_FRONT);
            ++a.actionPhase;
            break;
        case 2: {
            PanCameraFast(side);
            BattleActor& reach = g_battleActors[EffectActorOf(side, 1)];
            const int16_t tip = EffectActorOf(side, 2);
            // The reach stays in its column and grows by frames while the tip travels. From 0x11
            // to 0x1C are 11 steps of 3 columns, so the tip goes from 12 columns ahead of the frog
            // to 45 at the furthest.
            if (reach.frame < 0x1C) {
                ++reach.frame;
                MoveToward(tip, side, 3);
            }
            if (DistanceToFoe(tip, side) <= 0) {
                // The catch sets the foe's reaction by hand, without HitFoe, because the damage
                // belongs to the throw in phase 5.
                foe.state = STATE_FLINCH_RESET;
                g_combatantPhase[foeSide] = 1;
                foe.x = ColumnsToward(side, g_battleActors[tip].x, 1);
                // Heights grow downward, so a foe that can be lifted is held 16 pixels higher than
                // one that cannot.
                foe.y = FoeLiftable(side) ? 0xD0 : 0xE0;
                ++a.actionPhase;
            }
            break;
        }
        case 3: {
            PanCameraFast(foeSide);
            BattleActor& reach = g_battleActors[EffectActorOf(side, 1)];
            const int16_t tip = EffectActorOf(side, 2);
            // The reach shrinks by as many frames as it grew, and the tip takes the same number of
            // steps back with the foe one column before it. Caught at 0x15, the foe is drawn in
            // for 4 ticks, and the tip is again 12 columns ahead at 0x11.
            if (reach.frame >= 0x12) {
                --reach.frame;
                MoveToward(tip, side, -3);
                foe.x = ColumnsToward(side, g_battleActors[tip].x, 1);
            } else {
                a.frame = 0x10;
                HideBattleActor(EffectActorOf(side, 1));
                // The last pull takes the tip from 12 columns to 7, the column where the foe is
                // put on the next line.
                MoveToward(tip, side, -5);
                foe.x = ColumnsToward(side, a.x, 7);
                a.groundY = BATTLE_GROUND_Y;
                SetShadowPose(side, SHADOW_POSE_FROG);
                ++a.actionPhase;
            }
            break;
        }
        case 4:
            PanCameraFast(foeSide);
            a.frame = 2;
            HideBattleActor(EffectActorOf(side, 2));
            // Parked and not released, since phase 5 puts this effect back over the body for the
            // throw.
            ParkActor(EffectActorOf(side, 0));
            // The foe is out of sight through its position alone, so phase 5 has to set both
            // coordinates again.
            foe.x = 0;
            foe.y = 0;
            ++a.actionPhase;
            break;
        case 5:
            PanCameraFast(foeSide);
            ++a.subPhase;
            a.frame = static_cast<int16_t>(2 + (a.subPhase / 3) % 2);
            if (a.subPhase > GRAB_HIDE_TICKS) {
                BattleActor& mouth = g_battleActors[EffectActorOf(side, 0)];
                a.subPhase = 0;
                a.frame = 0;
                mouth.x = a.x;
                mouth.y = a.y;
                // The foe must be back beside the frog before HitFoe, so that the throw starts 7
                // columns ahead and 120 pixels up, not at 0, 0.
                foe.x = ColumnsToward(side, a.x, 7);
                foe.y = static_cast<int16_t>(a.y - 120);
                HitFoe(side, 2, true);
                ++a.actionPhase;
            }
            break;
        case 6:
            PanCameraFast(foeSide);
            // The effects are kept until CloseAction reports true, so the one over the body stays
            // while the action is still closing.
            if (CloseAction(side)) {
                HideBattleActor(EffectActorOf(side, 0));
                ReleaseEffectActors(side);
            }
            break;
        default: return FinishAction(side);
    }
    return 0;
}

// The charged projectile: it grows above the frog, then homes in.
int MonsterFrogAttack0E(int16_t side) {
    BattleActor& a = g_battleActors[side];
    switch (a.actionPhase) {
        case 0: OpenAction(side, {.sprite = FROG_CLASS, .onActionSheet = true, .frame = 4}); break;
        case 1:
            ChargeFrame(a);
            if (a.subPhase > 12) {
                a.subPhase = 0;
                MakeActionEffect(side, 9, ColumnsToward(side, a.x, 4), static_cast<int16_t>(a.y - 128), LAYER_FRONT);
                ++a.actionPhase;
            }
            break;
        case 2: {
            ChargeFrame(a);
            BattleActor& ball = g_battleActors[EffectActorOf(side, 0)];
            // Six counts to a frame: 1 to 5 show 9, 6 to 11 show 10, 12 to 17 show 11, 18 to 23
            // show 12, and 24 reaches 13, the frame the flight starts from.
            ball.frame = static_cast<int16_t>(9 + a.subPhase / 6);
            if (a.subPhase > 24) {
                a.subPhase = 0;
                a.frame = 6;
                ball.frame = 13;
                ++a.actionPhase;
            }
            break;
        }
        case 3: {
            PanCameraSlow(side);
            BattleActor& ball = g_battleActors[EffectActorOf(side, 0)];
            ball.frame = static_cast<int16_t>(13 + a.subPhase % 2);
            // Frame 6 marks the waiting part. The seventh tick sets frame 0 and makes the second
            // effect; the eighth finds the frame changed and moves on.
            if (a.frame != 6) {
                ++a.actionPhase;
            } else if (++a.subPhase > 6) {
                a.subPhase = 0;
                a.frame = 0;
                MakeActionEffect(side, 1, a.x, a.y, LAYER_MIDDLE);
            }
            break;
        }
        case 4:
            PanCameraSlow(side);
            if (HomeIn(side, EffectActorOf(side, 0), 13)) {
                StrikeOnArrival(side);
                // The ball and the second effect vanish on the tick of the blow; their slots are
                // held until CloseAction, called with releaseActors.
                HideBattleActor(EffectActorOf(side, 0));
                HideBattleActor(EffectActorOf(side, 1));
                ++a.actionPhase;
            }
            break;
        case 5:
            PanCameraSlow(side);
            CloseAction(side, {.releaseActors = true});
            break;
        default: return FinishAction(side);
    }
    return 0;
}

void MonsterFrogReactToHit(int16_t side) {
    RunStyledHitReaction(side, {.startPose = SHADOW_POSE_FROG, .endPose = SHADOW_POSE_FROG, .fallBeforeKnockOut = true});
}

void MonsterFrogPlayKnockOut(int16_t side) {
    RunKnockOutBounces(side, {.start = 2, .rising = 3, .landed = 4, .secondBounce = 3, .last = 5,
                              .pose = SHADOW_POSE_FROG});
}

void ShadowManSetIdleFrame(int16_t side) {
    BattleActor& a = g_battleActors[side];
    MakePersistentParts(side, 1, 4, BATTLE_GROUND_Y);
    a.frame = 0;
    a.y = BATTLE_GROUND_Y;
    a.layer = LAYER_MIDDLE;
    // Repeated on each call, as an attack leaves the figure at the edge of the field and a hit can
    // leave it in the front layer with frame 3.
    PlacePart(side, 0, 4, BATTLE_GROUND_Y, LAYER_BACK);
}

// The figure slides toward the foe and strikes from 18 columns away.
int ShadowManAttack(int16_t side) {
    BattleActor& a = g_battleActors[side];
    const int16_t figureIndex = EffectActorOf(side, 0);
    BattleActor& figure = g_battleActors[figureIndex];
    // Bound at the start of the call, before OpenAction has run with slotInPartActor, so phase 0
    // must not use this reference.
    BattleActor& e = g_battleActors[a.partActor];
    auto bodyLoop = [&a] {
        ++a.subPhase;
        a.frame = static_cast<int16_t>(a.subPhase % 3);
    };
    switch (a.actionPhase) {
        case 0:
            OpenAction(side, {.sprite = SHADOW_MAN_CLASS, .slotInPartActor = true, .onActionSheet = true, .frame = 0});
            // The figure is an actor of its own and needs the action sheet too; phase 7 gives it
            // the saved one back.
            figure.sheet = g_actionSheetSlot;
            figure.frame = 4;
            break;
        case 1:
            bodyLoop();
            // The figure shows 5 and 6 on the first two ticks; the third makes the effect at the
            // body's column, which the next phase runs from frame 8 to 12.
            if (figure.frame < 6) {
                ++figure.frame;
                break;
            }
            NewActionActor(side, 8, a.x, BATTLE_GROUND_Y, LAYER_FRONT);
            figure.frame = 7;
            ++a.actionPhase;
            break;
        case 2:
            bodyLoop();
            if (e.frame < 12) {
                ++e.frame;
                break;
            }
            // The effect is put away at height 0 but keeps its slot, because phase 5 shows it
            // again beside the figure.
            e.y = 0;
            figure.frame = 14;
            ++a.actionPhase;
            break;
        case 3:
            bodyLoop();
            if (figure.frame < 16) {
                ++figure.frame;
                break;
            }
            a.frame = 3;
            figure.frame = 17;
            PanCameraFast(side);
            ++a.actionPhase;
            break;
        case 4:
            PanCameraFast(side);
            MoveToward(figureIndex, side, 3);
            // The slide can outlast the frames, so 24 is held until the figure is near enough to
            // strike.
            if (figure.frame < 24) ++figure.frame;
            if (DistanceToFoe(figureIndex, side) < 18) {
                a.subPhase = 0;
                FoeActor(side).hitsTaken = 0;
                figure.frame = 25;
                ++a.actionPhase;
            }
            break;
        case 5:
            PanCameraFast(side);
            if (figure.frame < 26) {
                ++figure.frame;
                break;
            }
            figure.frame = 27;
            a.savedX = figure.x;
            e.frame = 12;
            e.x = static_cast<int16_t>(a.savedX + 2);  // the same on both sides
            e.y = BATTLE_GROUND_Y;
            HitFoe(side, 2, true);
            ++a.actionPhase;
            break;
        case 6:
            PanCameraFast(side);
            // Runs the effect backward from 12: three ticks show 11, 10 and 9, and the fourth gets
            // 8 and removes it.
            if (--e.frame < 9) {
                HideBattleActor(a.partActor);
                // Hands back just the effect's slot. ReleaseEffectActors is not used here, as
                // effect 0 is the figure, which outlives the action.
                g_nextActorSlot = a.partActor;
                figure.frame = 27;
                MoveToward(figureIndex, side, -3);
                ++a.actionPhase;
            }
            break;
        case 7:
            PanCameraFast(side);
            MoveToward(figureIndex, side, -3);
            // The negative step draws the figure away from the foe, so each side waits for its own
            // edge: below 0 on the left, above 80 on the right.
            if (side == 0 ? figure.x < 0 : figure.x > 80) {
                figure.sheet = a.savedSheet;
                figure.frame = 4;
                figure.y = BATTLE_GROUND_Y;
                ++a.actionPhase;
            }
            break;
        case 8:
            PanCameraSlow(side);
            a.subPhase = 0;
            // The idle handler is passed in so that closing brings the figure back from the edge
            // as well as resting the body.
            CloseAction(side, {.idle = ShadowManSetIdleFrame});
            break;
        default: return FinishAction(side);
    }
    return 0;
}

void ShadowManReactToHit(int16_t side) {
    RunStyledHitReaction(side, {.endPose = POSE_UNCHANGED, .hitFrame = 1, .flash = true, .follow = FigureFollows});
}

// The enemy's slide-off for every kind, with the figure following the body.
void ShadowManPlayKnockOut(int16_t side) {
    // Unlike FigureFollows, this sets frame 3 on each call and leaves the layer as it is.
    RunEnemySlideOffKnockOut(side, [](int16_t s) {
        if (!HasFigure(s)) return;
        BattleActor& figure = g_battleActors[EffectActorOf(s, 0)];
        figure.x = g_battleActors[s].x;
        figure.frame = 3;
    });
}
