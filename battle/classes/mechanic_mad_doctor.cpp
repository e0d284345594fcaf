// The mechanic (class 34), a hovering machine with a walk-up strike and two
// shots that run along the ground, and the mad doctor (class 43), who leaps
// over the foe and throws flasks.
//
// A third module of the same family, the gold carrier, is left out: no class
// slot leads to it and nothing calls it.
#include "battle/classes/mechanic_mad_doctor.h"

#include "battle/actors.h"
#include "battle/attack.h"
#include "battle/battle_flow.h"
#include "battle/class_modules.h"
#include "battle/classes/module_kit.h"
#include "campaign/units.h"
#include "platform/sound.h"

namespace {

constexpr int16_t MECHANIC_CLASS = 34;
constexpr int16_t MAD_DOCTOR_CLASS = 43;
constexpr int SOUND_MECHANIC_STEP = 0x2C;
constexpr int SOUND_DOCTOR = 0x2B;
constexpr int16_t FLASK_COUNT = 6;
constexpr int16_t FLASK_THROW_Y = 0xC0;
constexpr int16_t DOCTOR_STRIKE_Y = 0xC0;

// The shots run off the field past these columns.
constexpr int16_t SHOT_RIGHT_EDGE = 88;
constexpr int16_t SHOT_LEFT_EDGE = -8;
constexpr int16_t DROP_BOTTOM = 0x120;   // a dropped charge lands once below it
constexpr int16_t RUN_BOTTOM = 0x130;    // a running shot sinks to here

constexpr HitBox MECHANIC_STRIKE_BOX = {0, -0x30, 8, 0x20};
constexpr HitBox DOCTOR_STRIKE_BOX = {-4, 0, 12, 0xA0};

bool PastFarEdge(int16_t side, int16_t actor) {
    return OffField(side, g_battleActors[actor].x, SHOT_RIGHT_EDGE, SHOT_LEFT_EDGE);
}

// Phase 0 of both shots: the body on the ground line, the charge A beside it.
void OpenShot(int16_t side, int16_t chargeFrame) {
    BattleActor& a = g_battleActors[side];
    OpenAction(side, {.sprite = MECHANIC_CLASS, .variant = 2, .onActionSheet = true, .groundLine = true,
                      .pose = SHADOW_AIRBORNE_LOW, .frame = 0});
    a.y = BATTLE_GROUND_Y;
    const int16_t charge = MakeActionEffect(side, chargeFrame, a.x, BATTLE_GROUND_Y, LAYER_BACK);
    g_battleActors[charge].velocityY = 2;
}

// The charge A grows to `lastGrowing`, then drops and rolls toward the foe
// with frames fallFrame - count mod 2; once below the drop line it lands
// 4 columns on with `landedFrame`. True on that tick.
bool DropCharge(int16_t side, int16_t lastGrowing, int16_t fallFrame, int16_t landedFrame) {
    const int16_t index = EffectActorOf(side, 0);
    BattleActor& c = g_battleActors[index];
    if (c.frame < lastGrowing) {
        ++c.frame;
        return false;
    }
    c.frame = static_cast<int16_t>(fallFrame - c.subPhase % 2);
    ++c.subPhase;
    GravityStep(index, 4);
    MoveToward(index, side, 1);
    if (c.y <= DROP_BOTTOM) return false;
    c.y = BATTLE_GROUND_Y;
    MoveToward(index, side, 4);
    c.frame = landedFrame;
    c.subPhase = 0;
    return true;
}

void OpenDoctorAction(int16_t side) {
    OpenAction(side, {.sprite = MAD_DOCTOR_CLASS, .onActionSheet = true, .groundLine = true,
                      .pose = SHADOW_AIRBORNE_LOW, .frame = 0});
}

constexpr int16_t U = POSE_UNCHANGED;
constexpr ClassModuleSpec MECHANIC_SPEC = {
    .idlePair = {0, 2},
    .idle = AnimateHoverIdle,
    .hitPair = {{0, 3}, {3, 3}, {3, 3}, {3, 3}},
    .stillFrame = {3, 3},
    .knockOutPair = {3, 5},
    .knockOut = MechanicPlayKnockOut,
    .downFrame = {5, 1},
    // The reaction leaves pose 4 and the knock-out sets its own.
    .pose = {U, U, U, U, U, U, U, U, U, 0},
    .actions = {{WithoutVariant<MechanicStrike>}, {WithoutVariant<MechanicShoot>},
                {WithoutVariant<MechanicShootWithTrail>}},
};

constexpr ClassModuleSpec MAD_DOCTOR_SPEC = {
    .idlePair = {0, 0},
    .hitPair = {{0, 1}, {1, 2}, {1, 1}, {1, 2}},
    .stillFrame = {1, 2},
    .knockOutPair = {2, 4},
    .downFrame = {6, 5},
    .actions = {{WithoutVariant<MadDoctorStrike>}, {WithoutVariant<MadDoctorThrowFlasks>}},
};

}  // namespace

void RunMechanicModule(int16_t side, int16_t* done) { RunModuleEntryTick(side, done, MECHANIC_SPEC); }

void RunMadDoctorModule(int16_t side, int16_t* done) { RunModuleEntryTick(side, done, MAD_DOCTOR_SPEC); }

// The walk-up strike, with its step sound on every tick.
int MechanicStrike(int16_t side) {
    BattleActor& a = g_battleActors[side];
    switch (a.actionPhase) {
        case 0:
            OpenAction(side, {.sprite = MECHANIC_CLASS, .groundLine = true, .pose = SHADOW_AIRBORNE_LOW});
            a.y = BATTLE_GROUND_Y;
            return 0;
        case 1:
            a.sheet = g_actionSheetSlot;
            a.frame = g_walkCycle[a.subPhase % 2];
            ++a.subPhase;
            MoveToward(side, side, 2);
            if (g_battleAnimated) PlaySoundEffect(SOUND_MECHANIC_STEP);
            if (FoeDistance(side) < 12) {
                a.subPhase = 0;
                FoeActor(side).hitsTaken = 0;
                a.frame = 2;
                ++a.actionPhase;
            }
            break;
        case 2:
            if (SwingClosingIn(side, 5)) {
                a.subPhase = 0;
                ++a.actionPhase;
            }
            if (StrikeWindow(side, 1, MECHANIC_STRIKE_BOX)) HitFoe(side, 2);
            break;
        case 3:
            if (a.subPhase++ > 2) ++a.actionPhase;
            break;
        case 4: CloseAction(side); break;
        default: return FinishAction(side);
    }
    PanCameraSlow(side);
    return 0;
}

// A charge dropped on the ground grows into a burst that runs to the far edge.
int MechanicShoot(int16_t side) {
    BattleActor& a = g_battleActors[side];
    switch (a.actionPhase) {
        case 0: OpenShot(side, 1); break;
        case 1:
            if (DropCharge(side, 3, 4, 5)) ++a.actionPhase;
            break;
        case 2: {
            BattleActor& charge = g_battleActors[EffectActorOf(side, 0)];
            a.savedX = charge.x;
            if (charge.frame < 11) {
                ++charge.frame;
                break;
            }
            g_battleActors[MakeActionEffect(side, 12, a.savedX, BATTLE_GROUND_Y, LAYER_FRONT)].savedX = 0;
            ++a.actionPhase;
            break;
        }
        case 3: {
            BattleActor& burst = g_battleActors[EffectActorOf(side, 1)];
            if (burst.frame < 17) {
                ++burst.frame;
                if (burst.frame > 14) PanCameraSlow(side);
                break;
            }
            burst.frame = 18;
            MakeActionEffect(side, 19, ColumnsToward(side, a.savedX, 4), BATTLE_GROUND_Y, LAYER_FRONT);
            PanCameraSlow(side);
            ++a.actionPhase;
            break;
        }
        case 4: {
            PanCameraSlow(side);
            const int16_t runner = EffectActorOf(side, 2);
            BattleActor& r = g_battleActors[runner];
            ++r.subPhase;
            r.frame = static_cast<int16_t>(19 + r.subPhase % 3);
            MoveToward(runner, side, 2);
            if (r.y < RUN_BOTTOM) r.y = static_cast<int16_t>(r.y + 8);
            if (ProjectileWindow(side, runner, 1, {0, -160, 8, 160})) HitFoe(side, 2);
            if (PastFarEdge(side, runner)) {
                for (int16_t k = 0; k < 3; ++k) HideBattleActor(EffectActorOf(side, k));
                ReleaseEffectActors(side);
                ++a.actionPhase;
            }
            break;
        }
        case 5:
            PanCameraSlow(side);
            CloseAction(side);
            break;
        default: return FinishAction(side);
    }
    return 0;
}

// As the shot, then a second effect falls from the top with a trail of
// afterimages and runs across the field.
int MechanicShootWithTrail(int16_t side) {
    BattleActor& a = g_battleActors[side];
    switch (a.actionPhase) {
        case 0: OpenShot(side, 22); break;
        case 1:
            a.groundY = BATTLE_GROUND_Y;
            a.y = BATTLE_GROUND_Y;
            if (DropCharge(side, 24, 25, 26)) ++a.actionPhase;
            break;
        case 2: {
            BattleActor& charge = g_battleActors[EffectActorOf(side, 0)];
            a.savedX = charge.x;
            if (charge.frame < 31) {
                ++charge.frame;
                break;
            }
            const int16_t trail = MakeActionEffect(side, 32, a.savedX, 0, LAYER_FRONT);
            g_battleActors[trail].velocityY = 8;
            g_afterimageScheme = 2;
            g_afterimageSource = trail;
            ++a.actionPhase;
            break;
        }
        case 3: {
            PanCameraMedium(side);
            BattleActor& t = g_battleActors[EffectActorOf(side, 1)];
            if (t.subPhase == 0) {
                t.y = static_cast<int16_t>(t.y + 48);
                if (t.y > DROP_BOTTOM) {
                    t.y = DROP_BOTTOM;
                    t.subPhase = 1;
                }
            } else {
                t.y = static_cast<int16_t>(t.y - 16);
                if (t.y < 0x100) {
                    t.y = 0x100;
                    t.layer = LAYER_FRONT;
                    ++a.actionPhase;
                }
            }
            break;
        }
        case 4: {
            PanCameraMedium(side);
            const int16_t trail = EffectActorOf(side, 1);
            BattleActor& t = g_battleActors[trail];
            MoveToward(trail, side, 4);
            if (t.y < RUN_BOTTOM) t.y = static_cast<int16_t>(t.y + 8);
            if (ProjectileWindow(side, trail, 2, {-4, -160, 8, 160})) HitFoe(side, 2);
            if (PastFarEdge(side, trail)) {
                g_afterimageScheme = 0;
                HideBattleActor(EffectActorOf(side, 0));
                HideBattleActor(trail);
                ReleaseEffectActors(side);
                ++a.actionPhase;
            }
            break;
        }
        case 5:
            PanCameraSlow(side);
            CloseAction(side);
            break;
        default: return FinishAction(side);
    }
    return 0;
}

// Three ticks of the struck frame, six with the fall message, seven lying,
// then it drifts off the field; it reports the end only once it is gone.
void MechanicPlayKnockOut(int16_t side) {
    BattleActor& a = g_battleActors[side];
    if (a.subPhase <= 2) {
        g_combatantPhase[side] = 1;
        a.frame = 3;
        a.x = static_cast<int16_t>(a.x + AwayStep(side));
        SetShadowPose(side, SHADOW_AIRBORNE_LOW);
        a.groundY = BATTLE_GROUND_Y;
    } else if (a.subPhase <= 8) {
        a.frame = 4;
        ShowFallMessage(side);
    } else if (a.subPhase <= 15) {
        a.frame = 5;
    } else {
        a.x = static_cast<int16_t>(a.x + 2 * AwayStep(side));
        if (side == 0 ? a.x < -4 : a.x > 84) g_combatantPhase[side] = 0;
    }
    if (a.subPhase < 16) ++a.subPhase;
}

// A leap high over the foe and a strike back at it from above.
int MadDoctorStrike(int16_t side) {
    BattleActor& a = g_battleActors[side];
    switch (a.actionPhase) {
        case 0: OpenDoctorAction(side); return 0;
        case 1:
            a.frame = 1;
            a.subPhase = 0;
            PlaySoundEffect(SOUND_DOCTOR);
            ++a.actionPhase;
            return 0;
        case 2:
            ++a.subPhase;
            MoveToward(side, side, 3);
            a.frame = static_cast<int16_t>(2 + a.subPhase % 3);
            if (a.y > 0) a.y = static_cast<int16_t>(a.y - 32);
            if (FoeDistance(side) < 2) {
                FoeActor(side).hitsTaken = 0;
                a.frame = 5;
                a.velocityY = 8;
                ++a.actionPhase;
            }
            SetAirbornePose(side);
            break;
        case 3:
            GravityStep(side, 12);
            if (a.y > DOCTOR_STRIKE_Y) {
                a.y = DOCTOR_STRIKE_Y;
                a.frame = 6;
                ++a.actionPhase;
            }
            SetAirbornePose(side);
            break;
        case 4:
            if (a.frame < 8) {
                ++a.frame;
            } else {
                a.frame = 9;
                PlaySoundEffect(SOUND_DOCTOR);
                ++a.actionPhase;
            }
            break;
        case 5:
            if (a.frame < 12) {
                ++a.frame;
                MoveToward(side, side, -2);
            } else {
                ++a.actionPhase;
            }
            if (StrikeWindow(side, 2, DOCTOR_STRIKE_BOX)) HitFoe(side, 2, true);
            break;
        case 6: CloseAction(side); break;
        default: return FinishKeepingState(side);  // the doctor stays in its action state, at its height
    }
    PanCameraSlow(side);
    return 0;
}

// Six flasks thrown on every other tick; each bursts where it lands.
int MadDoctorThrowFlasks(int16_t side) {
    BattleActor& a = g_battleActors[side];
    switch (a.actionPhase) {
        case 0:
            OpenDoctorAction(side);
            a.auxState = 0;  // flasks finished; subPhase counts the thrown ones
            return 0;
        case 1:
            for (int16_t i = 0; i < a.subPhase; ++i) MadDoctorStepFlask(side, i);
            if (a.frame != 0) {
                a.frame = 0;
                break;
            }
            a.frame = 1;
            {
                BattleActor& f = g_battleActors[MakeActionEffect(side, 13, a.x, FLASK_THROW_Y, LAYER_FRONT)];
                f.velocityY = static_cast<int16_t>(2 * a.subPhase - 48);
                f.auxState = 0;
            }
            ++a.subPhase;
            PlaySoundEffect(SOUND_DOCTOR);
            if (a.subPhase >= FLASK_COUNT) ++a.actionPhase;
            break;
        case 2:
            for (int16_t i = 0; i < FLASK_COUNT; ++i) MadDoctorStepFlask(side, i);
            if (a.auxState > FLASK_COUNT - 1) {
                for (int16_t i = 0; i < FLASK_COUNT; ++i) HideBattleActor(EffectActorOf(side, i));
                ReleaseEffectActors(side);
                ++a.actionPhase;
            }
            break;
        case 3: CloseAction(side); break;
        default: return FinishKeepingState(side);  // the doctor stays in its action state, at its height
    }
    PanCameraSlow(side);
    return 0;
}

void MadDoctorStepFlask(int16_t side, int16_t i) {
    BattleActor& a = g_battleActors[side];
    const int16_t index = EffectActorOf(side, i);
    BattleActor& f = g_battleActors[index];
    if (f.auxState >= 2) return;
    GravityStep(index, 8);
    ++f.subPhase;
    if (f.auxState == 0) {
        f.frame = static_cast<int16_t>((f.velocityY < 0 ? 13 : 16) + f.subPhase % 3);
        MoveToward(index, side, 3);
    }
    if (f.y < BATTLE_GROUND_Y) return;
    f.y = BATTLE_GROUND_Y;
    if (f.auxState == 0) {
        f.frame = 18;
        f.auxState = 1;
    }
    if (f.frame < 22) {
        ++f.frame;
        // The third and fourth blows throw harder. The doctor's subPhase,
        // which counted the thrown flasks, is reset: none is thrown any more.
        if (ProjectileWindow(side, index, 4, {-2, -160, 2, 160})) HitFoe(side, FoeActor(side).hitsTaken >= 2 ? 2 : 1, true);
    } else {
        ParkActor(index);
        ++f.auxState;
        ++a.auxState;
    }
}
