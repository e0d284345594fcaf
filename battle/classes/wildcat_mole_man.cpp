// Wildcat (class 21) and mole-man (12): beasts that leap, grab and slam.
// The wildcat claws on the run, lands on the foe, claws from a low hop or
// pounces; the mole-man hops in, grabs and slams (once, or twice with a
// trail), or tunnels under the foe and bursts up. A grab moves the foe's
// actor itself, and only a foe that can be lifted.
#include "battle/actors.h"
#include "battle/attack.h"
#include "battle/battle_flow.h"
#include "battle/class_modules.h"
#include "battle/classes/module_kit.h"
#include "battle/damage.h"
#include "campaign/units.h"
#include "platform/sound.h"

namespace {

constexpr int16_t WILDCAT_SPRITE = 21;
constexpr int16_t MOLE_MAN_SPRITE = 12;
constexpr int16_t CLAW_SHEET = 1;  // B: the running claw
constexpr int16_t LEAP_SHEET = 2;  // C: the leaps and the pounce
constexpr int SOUND_TRAIL_START = 0x2C;
constexpr int SOUND_GRAB = 0x2B;
constexpr int SOUND_SLAM = 0x1A;
constexpr int SOUND_DIG = 10;
// The wildcat's running footstep splashes on background 5, unlike the
// walks of the other classes (water is background 3 for them).
constexpr int16_t WILDCAT_SPLASH_BACKGROUND = 5;

constexpr int16_t LANDING_LINE = 0xBF;
constexpr int16_t SLAM_FOE_Y = 0xEC;
constexpr int16_t SLAM_REBOUND_Y = 0xD0;
constexpr int16_t MIRROR_Y = 2;  // drawFlags bit 1: upside down
constexpr int16_t DIVE_LINE = 0xB8;
constexpr int16_t DUST_LANDING_Y = 0xF4;
constexpr HitBox CLAW_BOX = {0, -0x30, 7, 0x20};
constexpr HitBox HOP_BOX = {0, -0x30, 4, 0x20};
constexpr HitBox BURST_BOX = {0, -0x30, 6, 0x80};

// The mole-man's height over the ground at each hop step.
constexpr int16_t g_moleHopHeights[8] = {8, 12, 14, 15, 15, 14, 12, 8};

BattleActor& Actor(int16_t index) { return g_battleActors[index]; }

// The foe's actor placed relative to the striker: `columns` toward the foe
// (negative: behind the striker), and `dy` pixels from its y.
void PlaceFoeX(int16_t side, int16_t columns) {
    FoeActor(side).x = ColumnsToward(side, Actor(side).x, columns);
}

void PlaceFoe(int16_t side, int16_t columns, int16_t dy) {
    PlaceFoeX(side, columns);
    FoeActor(side).y = static_cast<int16_t>(Actor(side).y + dy);
}

// The slam that ends a carry: the foe thrown off the ground with a blow. A
// foe that cannot be lifted was never carried and takes nothing.
void SlamFoe(int16_t side) {
    if (!FoeLiftable(side)) return;
    BattleActor& f = FoeActor(side);
    f.velocityY = -0x18;
    HitFoe(side, 2);
    f.y = SLAM_FOE_Y;
}

// The striker bounces up off the slam.
void ReboundFromSlam(int16_t side) {
    BattleActor& a = Actor(side);
    a.velocityY = -0x18;
    a.y = SLAM_REBOUND_Y;
    a.subPhase = 0;
    ++a.actionPhase;
}

// The first tick of a recovery turns the carried foe the right way up again.
void TurnFoeBack(int16_t side) {
    if (Actor(side).subPhase == 0 && FoeLiftable(side))
        FoeActor(side).drawFlags = static_cast<int16_t>(FoeActor(side).drawFlags ^ MIRROR_Y);
}

// ---- Wildcat ------------------------------------------------------------------

constexpr RunStyle WILDCAT_RUN = {.frames = 4, .waterBackground = WILDCAT_SPLASH_BACKGROUND};
constexpr RunStyle WILDCAT_LEAP_RUN = {.frames = 4, .waterBackground = WILDCAT_SPLASH_BACKGROUND,
                                       .pose = POSE_UNCHANGED};

// The wildcat shows its sheet at once and runs on the same tick.
void OpenWildcat(int16_t side, int16_t variant) {
    OpenAction(side, {.sprite = WILDCAT_SPRITE,
                      .variant = variant,
                      .onActionSheet = true,
                      .groundLine = true,
                      .pose = SHADOW_AIRBORNE_LOW});
}

// The run up to a blow; on arrival the stop frame, airborne-low pose.
bool RunToBlow(int16_t side, int16_t distance, const RunStyle& style, int16_t frame) {
    if (!RunTo(side, distance, style)) return false;
    Actor(side).frame = frame;
    SetShadowPose(side, SHADOW_AIRBORNE_LOW);
    return true;
}

void CloseWildcat(int16_t side) {
    if (CloseAction(side, {.clearBusy = true})) Actor(side).groundY = BATTLE_GROUND_Y;
}

int WildcatClaw(int16_t side) {
    BattleActor& a = Actor(side);
    switch (a.actionPhase) {
        case 0:
            OpenWildcat(side, CLAW_SHEET);
            [[fallthrough]];
        case 1:
            if (RunToBlow(side, 12, WILDCAT_RUN, 4)) ++a.actionPhase;
            break;
        case 2:
            CloseIn(side, 2, 4);
            if (a.frame < 9)
                ++a.frame;
            else if (FoeIdle(side))
                ++a.actionPhase;
            if (StrikeWindow(side, 1, CLAW_BOX)) HitFoe(side, 2);
            break;
        case 3: CloseWildcat(side); return 0;
        default: return FinishAction(side);
    }
    PanCameraSlow(side);
    return 0;
}

int WildcatLeap(int16_t side) {
    BattleActor& a = Actor(side);
    switch (a.actionPhase) {
        case 0:
            OpenWildcat(side, LEAP_SHEET);
            [[fallthrough]];
        case 1:
            if (RunToBlow(side, 24, WILDCAT_LEAP_RUN, 4)) {
                a.velocityY = -0x30;
                ++a.actionPhase;
            }
            break;
        case 2:
            GravityStep(side, 8);
            if (a.velocityY >= 0) {
                if (a.frame < 7) ++a.frame;
                a.velocityY = 32;  // a steady fall
            }
            if (FoeDistance(side) > 2) {
                MoveToward(side, side, 2);
            } else if (a.y > LANDING_LINE) {
                // It lands on the foe: no box, and no wait for its reaction.
                HitFoe(side, 2);
                a.subPhase = 0;
                ++a.actionPhase;
            }
            break;
        case 3:
            GravityStep(side, 8);
            if (a.y > BATTLE_GROUND_Y) {
                a.y = BATTLE_GROUND_Y;
                a.frame = 3;
                ++a.actionPhase;
            }
            return 0;
        case 4: CloseWildcat(side); return 0;
        default: return FinishAction(side);
    }
    PanCameraSlow(side);
    return 0;
}

int WildcatLeapClaw(int16_t side) {
    BattleActor& a = Actor(side);
    switch (a.actionPhase) {
        case 0:
            OpenWildcat(side, LEAP_SHEET);
            [[fallthrough]];
        case 1:
            if (RunToBlow(side, 22, WILDCAT_RUN, 8)) {
                a.groundY = BATTLE_GROUND_Y;
                a.velocityY = -0x18;
                a.y = static_cast<int16_t>(a.y - 16);  // a low hop
                ++a.actionPhase;
            }
            break;
        case 2:
            // Over only once the claw lands; the fixed places make it land.
            GravityStep(side, 8);
            CloseIn(side, 2, 4);
            if (a.frame < 12) ++a.frame;
            if (StrikeWindow(side, 1, CLAW_BOX)) {
                HitFoe(side, 2);
                ++a.actionPhase;
            }
            SetShadowPose(side, SHADOW_AIRBORNE_LOW);
            break;
        case 3:
            GravityStep(side, 8);
            if (a.y < BATTLE_GROUND_Y) {
                if (FoeDistance(side) > 4) {
                    MoveToward(side, side, 2);
                    a.frame = 12;
                } else {
                    a.y = BATTLE_GROUND_Y;
                    a.frame = 3;
                }
            }
            if (FoeIdle(side)) {
                a.y = BATTLE_GROUND_Y;
                CloseWildcat(side);
            }
            break;
        default:
            PanCameraSlow(side);
            return FinishAction(side);
    }
    PanCameraSlow(side);
    return 0;
}

int WildcatPounce(int16_t side) {
    BattleActor& a = Actor(side);
    BattleActor& f = FoeActor(side);
    switch (a.actionPhase) {
        case 0:
            OpenWildcat(side, LEAP_SHEET);
            [[fallthrough]];
        case 1:
            if (RunTo(side, 8, WILDCAT_RUN)) {
                a.frame = 3;
                ++a.actionPhase;
            }
            break;
        case 2:
            a.frame = 1;
            MoveToward(side, side, 2);
            a.velocityY = -0x30;
            a.layer = LAYER_FRONT;
            a.subPhase = 0;
            if (FoeLiftable(side)) {
                PlaceFoe(side, 2, -48);
                f.state = STATE_POSE_3;
            }
            SetShadowPose(side, SHADOW_AIRBORNE_LOW);
            ++a.actionPhase;
            break;
        case 3:
            if (a.subPhase == 0) {
                a.frame = 13;
            } else {
                if (a.y < BATTLE_GROUND_Y) MoveToward(side, side, 1);
                GravityStep(side, 12);
            }
            ++a.subPhase;
            if (a.velocityY >= 0) a.frame = 14;
            if (FoeLiftable(side)) {
                PlaceFoe(side, 1, -48);
                f.groundY = BATTLE_GROUND_Y;
                if (a.frame == 14) {
                    // Over the wildcat's back, upside down.
                    PlaceFoe(side, -1, -8);
                    f.drawFlags = static_cast<int16_t>(f.drawFlags | MIRROR_Y);
                }
            }
            // The slam, on the eleventh tick.
            if (a.y > BATTLE_GROUND_Y) {
                SlamFoe(side);
                ReboundFromSlam(side);
            }
            break;
        case 4:
            TurnFoeBack(side);
            ++a.subPhase;
            a.frame = 5;
            GravityStep(side, 8);
            MoveToward(side, side, -1);
            if (a.y > BATTLE_GROUND_Y) {
                a.sheet = a.savedSheet;
                a.frame = 0;
                a.y = BATTLE_GROUND_Y;
                // Behind the other combatant for the rest of the battle.
                a.layer = LAYER_BACK;
                ++a.actionPhase;
            }
            break;
        case 5: CloseWildcat(side); return 0;
        default:
            PanCameraSlow(side);
            return FinishAction(side);
    }
    PanCameraSlow(side);
    return 0;
}

// ---- Mole-man ----------------------------------------------------------------

constexpr WalkStyle SILENT_WALK = {.footstepFrame = FOOTSTEP_NONE};

void OpenMoleMan(int16_t side) { OpenAction(side, {.sprite = MOLE_MAN_SPRITE}); }

// The walk-up; on arrival ready on the ground line, the foe's hits counted anew.
bool MoleManWalkTo(int16_t side, int16_t distance, const WalkStyle& style = {}) {
    if (!WalkTo(side, distance, style)) return false;
    Actor(side).groundY = BATTLE_GROUND_Y;
    SetShadowPose(side, SHADOW_AIRBORNE_LOW);
    return true;
}

// The take-off of a grab: the foe held in front, the mole-man in front of it.
void TakeOff(int16_t side, int16_t velocityY) {
    BattleActor& a = Actor(side);
    a.frame = 3;
    a.velocityY = velocityY;
    a.layer = LAYER_FRONT;
    if (FoeLiftable(side)) {
        PlaceFoeX(side, 2);
        FoeActor(side).state = STATE_POSE_3;
    }
    ++a.actionPhase;
}

// One tick of a jump with the foe held overhead; true once it comes down.
bool CarryJump(int16_t side, int16_t columns, int16_t gravity, bool clearFoeSpeed) {
    BattleActor& a = Actor(side);
    BattleActor& f = FoeActor(side);
    if (a.subPhase > 0) {
        if (a.y < BATTLE_GROUND_Y) MoveToward(side, side, columns);
        GravityStep(side, gravity);
    }
    ++a.subPhase;
    if (FoeLiftable(side)) {
        PlaceFoe(side, 2, -16);
        if (clearFoeSpeed) f.velocityY = 0;
        f.groundY = BATTLE_GROUND_Y;
        if (a.frame == 4) {
            PlaceFoe(side, 1, -16);
            f.drawFlags = static_cast<int16_t>(f.drawFlags | MIRROR_Y);
        }
    }
    if (a.velocityY >= 0) a.frame = 4;
    return a.y > BATTLE_GROUND_Y;
}

// The landing after the slam; true on the tick it is back on the ground.
bool RecoverFromSlam(int16_t side) {
    BattleActor& a = Actor(side);
    TurnFoeBack(side);
    ++a.subPhase;
    a.frame = 9;
    GravityStep(side, 8);
    MoveToward(side, side, -1);
    if (a.y <= BATTLE_GROUND_Y) return false;
    a.frame = 9;
    a.y = BATTLE_GROUND_Y;
    // Behind the other combatant for the rest of the battle.
    a.layer = LAYER_BACK;
    ++a.actionPhase;
    return true;
}

void CloseMoleMan(int16_t side) { CloseAction(side, {.clearBusy = true}); }

int MoleManStrike(int16_t side) {
    BattleActor& a = Actor(side);
    switch (a.actionPhase) {
        case 0: OpenMoleMan(side); return 0;
        case 1:
            if (MoleManWalkTo(side, 24)) {
                a.frame = 10;
                ++a.actionPhase;
            }
            break;
        case 2:
            a.y = a.subPhase < 8 ? static_cast<int16_t>(BATTLE_GROUND_Y - TableAt(g_moleHopHeights, a.subPhase))
                                 : BATTLE_GROUND_Y;
            ++a.subPhase;
            CloseIn(side, 2, 4);
            if (a.subPhase > 7) {
                if (a.frame < 12)
                    ++a.frame;
                else
                    ++a.actionPhase;
            }
            if (StrikeWindow(side, 1, HOP_BOX)) HitFoe(side, 2);
            break;
        case 3: CloseMoleMan(side); break;
        default: return FinishAction(side);
    }
    PanCameraSlow(side);
    return 0;
}

int MoleManLeap(int16_t side) {
    BattleActor& a = Actor(side);
    switch (a.actionPhase) {
        case 0: OpenMoleMan(side); return 0;
        case 1:
            if (MoleManWalkTo(side, 6)) TakeOff(side, -0x30);
            break;
        case 2:
            if (CarryJump(side, 1, 12, false)) {
                SlamFoe(side);
                ReboundFromSlam(side);
            }
            break;
        case 3: RecoverFromSlam(side); break;
        case 4: CloseMoleMan(side); return 0;
        default: return FinishAction(side);
    }
    PanCameraSlow(side);
    return 0;
}

int MoleManJumpWithTrail(int16_t side) {
    BattleActor& a = Actor(side);
    BattleActor& f = FoeActor(side);
    const int16_t foe = FoeOf(side);
    switch (a.actionPhase) {
        case 0:
            OpenMoleMan(side);
            PlaySoundEffect(SOUND_TRAIL_START);
            return 0;
        case 1:
            g_afterimageScheme = 1;
            g_afterimageSource = side;
            if (MoleManWalkTo(side, 6, SILENT_WALK)) {
                TakeOff(side, -0x40);
                PlaySoundEffect(SOUND_GRAB);
            }
            break;
        case 2:
            if (CarryJump(side, 1, 18, false)) {
                // The first slam throws the foe up from the ground with a blow,
                // and the mole-man takes it up again.
                a.velocityY = -0x30;
                a.y = SLAM_REBOUND_Y;
                a.subPhase = 0;
                if (FoeLiftable(side)) {
                    f.state = STATE_THROWN;
                    f.velocityY = 0;
                    f.knockbackSpeed = 0;
                    g_combatantPhase[foe] = 1;
                    ComputeStrikeDamage(side);
                    PlaceFoe(side, 2, -16);
                }
                PlaySoundEffect(SOUND_SLAM);
                ++a.actionPhase;
            }
            break;
        case 3:
            if (CarryJump(side, -1, 16, true)) {
                SlamFoe(side);
                PlaySoundEffect(SOUND_SLAM);
                ReboundFromSlam(side);
            }
            return 0;
        case 4:
            if (RecoverFromSlam(side)) g_afterimageScheme = 0;
            break;
        case 5: CloseAction(side); return 0;
        default: return FinishAction(side);
    }
    PanCameraSlow(side);
    return 0;
}

int MoleManBurrowStrike(int16_t side) {
    BattleActor& a = Actor(side);
    const int16_t foe = FoeOf(side);
    const int16_t dust = a.firstEffectActor;
    switch (a.actionPhase) {
        case 0: {
            OpenMoleMan(side);
            a.sheet = g_actionSheetSlot;
            a.frame = 13;
            const int16_t d = MakeEffectActor(g_actionSheetSlot, 14, a.x, static_cast<int16_t>(a.y - 0x50), LAYER_BACK, 0);
            Actor(d).savedX = Actor(d).velocityY = Actor(d).subPhase = 0;
            return 0;
        }
        case 1:
            if (++a.subPhase > 3) {
                a.groundY = BATTLE_GROUND_Y;
                SetShadowPose(side, SHADOW_AIRBORNE_LOW);
                a.subPhase = 0;
                a.velocityY = -0x30;
                ParkActor(dust);
                ++a.actionPhase;
            }
            return 0;
        case 2:
            // The dive, head down once it falls.
            GravityStep(side, 8);
            a.frame = static_cast<int16_t>(a.subPhase % 4 + 15);
            if (a.velocityY > 0) a.drawFlags = static_cast<int16_t>(a.drawFlags | MIRROR_Y);
            ++a.subPhase;
            if (a.y > DIVE_LINE && a.subPhase > 4) {
                BattleActor& d = Actor(dust);
                d.x = a.x;
                d.y = DUST_LANDING_Y;
                d.frame = 27;
                d.layer = LAYER_FRONT;
                a.frame = 19;
                a.y = BATTLE_GROUND_Y;
                a.drawFlags = static_cast<int16_t>(a.drawFlags ^ MIRROR_Y);
                ++a.actionPhase;
            }
            return 0;
        case 3: {
            BattleActor& d = Actor(dust);
            ++d.subPhase;
            if (a.frame < 22) {
                PlaySoundEffect(SOUND_DIG);
                ++a.frame;
                d.frame = static_cast<int16_t>(d.subPhase % 3 + 27);
            } else {
                ParkActor(dust);
                SetShadowPose(side, 0);  // no shadow under ground
                ++a.actionPhase;
            }
            break;
        }
        case 4:
            MoveToward(side, side, 4);
            if (FoeDistance(side) < 2) {
                BattleActor& d = Actor(dust);
                d.subPhase = 0;
                d.x = a.x = Actor(foe).x;
                d.y = BATTLE_GROUND_Y;
                a.frame = 23;
                a.subPhase = 0;
                a.velocityY = -0x30;
                Actor(foe).hitsTaken = 0;
                // The tunnel blow always lands.
                HitFoe(side, 1);
                ++a.actionPhase;
                PlaySoundEffect(SOUND_DIG);
            }
            break;
        case 5: {
            BattleActor& d = Actor(dust);
            if (a.frame < 26 && a.subPhase == 0) {
                if (d.frame < 29)
                    ++d.frame;
                else
                    HideBattleActor(dust);
                ++a.frame;
            } else {
                SetShadowPose(side, SHADOW_AIRBORNE_LOW);
                ++a.subPhase;
                a.frame = static_cast<int16_t>(a.subPhase % 4 + 15);
                GravityStep(side, 8);
                if (a.y > BATTLE_GROUND_Y) {
                    a.y = BATTLE_GROUND_Y;
                    ++a.actionPhase;
                }
            }
            if (StrikeWindow(side, 2, BURST_BOX)) HitFoe(side, Actor(foe).hitsTaken == 1 ? 2 : 1);
            break;
        }
        case 6: CloseAction(side, {.clearBusy = true, .releaseActors = true}); return 0;
        default: return FinishAction(side);
    }
    PanCameraFast(side);
    return 0;
}

constexpr ClassModuleSpec BeastSpec() {
    ClassModuleSpec s = StandingClassSpec(5);
    s.pose[STATE_IDLE] = SHADOW_LYING;
    return s;
}

constexpr ClassModuleSpec WildcatSpec() {
    ClassModuleSpec s = BeastSpec();
    s.actions[0] = SideAction<WildcatClaw>();
    s.actions[1] = SideAction<WildcatLeap>();
    s.actions[2] = SideAction<WildcatLeapClaw>();
    s.actions[3] = SideAction<WildcatPounce>();
    return s;
}

constexpr ClassModuleSpec MoleManSpec() {
    ClassModuleSpec s = BeastSpec();
    s.actions[0] = SideAction<MoleManStrike>();
    s.actions[1] = SideAction<MoleManLeap>();
    s.actions[2] = SideAction<MoleManBurrowStrike>();
    s.actions[3] = SideAction<MoleManJumpWithTrail>();
    return s;
}

constexpr ClassModuleSpec WILDCAT_SPEC = WildcatSpec();
constexpr ClassModuleSpec MOLE_MAN_SPEC = MoleManSpec();

}  // namespace

void RunWildcatModule(int16_t side, int16_t* done) { RunModuleEntryTick(side, done, WILDCAT_SPEC); }

void RunMoleManModule(int16_t side, int16_t* done) { RunModuleEntryTick(side, done, MOLE_MAN_SPEC); }
