// Six monsters: the crayfish-man (class 17) with its pincers and its grab,
// the gliding mandrake (22), the zombie (23), the fish-man (25) that also
// shoots from close range after closing in out of sight, the iron man (33)
// and the clam (40), which slides off the field when it falls.
#include "battle/actors.h"
#include "battle/attack.h"
#include "battle/battle_flow.h"
#include "battle/class_modules.h"
#include "battle/classes/module_kit.h"
#include "battle/damage.h"
#include "platform/sound.h"

namespace {

constexpr int16_t SPRITE_CRAYFISH = 17;
constexpr int16_t SPRITE_MANDRAKE = 22;
constexpr int16_t SPRITE_ZOMBIE = 23;
constexpr int16_t SPRITE_FISH_MAN = 25;
constexpr int16_t SPRITE_IRON_MAN = 33;
constexpr int16_t SPRITE_CLAM = 40;
constexpr int16_t HOP_Y = 0xEE;             // the hop walk's fourth step
constexpr int16_t LEAP_HIGH = 0xD0;         // above it a leap slows sideways
constexpr int16_t HELD_Y = 0xEC;            // the grabbed foe's height
constexpr int16_t SHADOW_NONE = 0;          // the mandrake's glide
constexpr int16_t SHADOW_HIDDEN_BODY = 6;   // the fish-man out of sight
constexpr int16_t FISH_MAN_RISE_Y = 0xF8;   // the fish-man surfacing
constexpr int16_t PUFF_Y = 0xB0;

BattleActor& Actor(int16_t index) { return g_battleActors[index]; }

// The hit of these modules: kb 2 unless stated, the striker's own subPhase
// starting again.
void MonsterHit(int16_t side, int16_t knockback = 2) { HitFoe(side, knockback, true); }

// Phase 0 of most of these actions: the body on the action sheet, on the
// ground line, airborne pose.
void OpenOnSheet(int16_t side, int16_t sprite) {
    OpenAction(side, {.sprite = sprite, .onActionSheet = true, .groundLine = true, .pose = SHADOW_AIRBORNE_LOW});
}

// One step of the hop walk: the walk frames from `offset`, a hop on every
// fourth step, a footstep on every second.
void HopStep(int16_t side, int16_t offset) {
    BattleActor& a = Actor(side);
    a.frame = static_cast<int16_t>(g_walkCycle[a.subPhase % 4] + offset);
    MoveToward(side, side, 2);
    a.y = a.subPhase % 4 == 3 ? HOP_Y : BATTLE_GROUND_Y;
    ++a.subPhase;
    if (a.subPhase % 2 == 0) PlayFootstep();
}

// A hop walk step; true on arriving within `distance` (subPhase 0, the foe's
// count of hits 0, airborne pose).
bool HopTo(int16_t side, int16_t offset, int16_t distance) {
    HopStep(side, offset);
    if (FoeDistance(side) >= distance) return false;
    BattleActor& a = Actor(side);
    a.subPhase = 0;
    Actor(FoeOf(side)).hitsTaken = 0;
    SetShadowPose(side, SHADOW_AIRBORNE_LOW);
    return true;
}

// A leap's sideways speed in savedX: 1 while high up, 0 near the top.
void SlowAtTheTop(int16_t side, int16_t topVelocity) {
    BattleActor& a = Actor(side);
    if (a.y < LEAP_HIGH) a.savedX = a.velocityY > topVelocity ? 0 : 1;
    MoveToward(side, side, a.savedX);
}

// ---- The crayfish-man -------------------------------------------------------------

int CrayfishManPincerStrike(int16_t side) {
    BattleActor& a = Actor(side);
    const int16_t foe = FoeOf(side);
    switch (a.actionPhase) {
        case 0: OpenOnSheet(side, SPRITE_CRAYFISH); return 0;
        case 1:
            if (HopTo(side, 0, 6)) {
                a.frame = 3;
                ++a.actionPhase;
            }
            break;
        case 2:
            if (a.frame < 5) {
                ++a.frame;
                CloseIn(side, 2);
            } else if (g_combatantPhase[foe] == 0) {
                a.frame = 6;
                a.velocityY = -30;
                a.groundY = BATTLE_GROUND_Y;
                SetShadowPose(side, SHADOW_AIRBORNE_LOW);
                ++a.actionPhase;
            }
            // The first pincer holds the foe where it is; the leap then
            // carries the crayfish on.
            if (StrikeWindow(side, 1, {0, -0x30, 6, 0x20})) {
                MonsterHit(side, 0);
                a.savedX = 2;
            }
            break;
        case 3:
            GravityStep(side, 6);
            a.frame = 7;
            if (a.y > BATTLE_GROUND_Y) {
                a.y = BATTLE_GROUND_Y;
                a.frame = 0;
                ++a.actionPhase;
            }
            SlowAtTheTop(side, -9);
            if (StrikeWindow(side, 2, {0, -0x30, 8, 0x30})) MonsterHit(side);
            break;
        case 4: CloseAction(side, {.clearBusy = true}); return 0;
        default: return FinishAction(side);
    }
    PanCameraSlow(side);
    return 0;
}

// Where the grabbed foe is held: one column past the grabbing claw.
void HoldFoeAt(int16_t side, int16_t claw) {
    Actor(FoeOf(side)).x = static_cast<int16_t>(Actor(claw).x + TowardStep(side));
}

// A claw reaches out along the ground and drags the foe back; the crayfish
// leaps with it and throws it at the top of the leap.
int CrayfishManAmbush(int16_t side) {
    BattleActor& a = Actor(side);
    const int16_t foe = FoeOf(side);
    BattleActor& f = Actor(foe);
    const int16_t arm = EffectActorOf(side, 0);
    const int16_t claw = EffectActorOf(side, 1);
    switch (a.actionPhase) {
        case 0: OpenAction(side, {.sprite = SPRITE_CRAYFISH, .onActionSheet = true, .groundLine = true, .frame = 8}); break;
        case 1:
            if (a.frame < 10) {
                ++a.frame;
                break;
            }
            a.frame = 11;
            a.subPhase = 0;
            NewActionActor(side, 12, ColumnsToward(side, a.x, 23), BATTLE_GROUND_Y, LAYER_FRONT);
            NewActionActor(side, 24, ColumnsToward(side, a.x, 7), BATTLE_GROUND_Y, LAYER_BACK);
            f.hitsTaken = 0;
            ++a.actionPhase;
            break;
        case 2:
            // From 40 columns apart the claw reaches the foe on the last of
            // the arm's 11 frames.
            if (Actor(arm).frame < 23) {
                ++Actor(arm).frame;
                MoveToward(claw, side, 3);
            }
            if (DistanceToFoe(claw, side) <= 0) {
                FlinchFoe(side);
                HoldFoeAt(side, claw);
                f.y = HELD_Y;
                ++a.actionPhase;
            }
            PanCameraFast(side);
            break;
        case 3:
            if (Actor(arm).frame >= 13) {
                --Actor(arm).frame;
                MoveToward(claw, side, -3);
                HoldFoeAt(side, claw);
            } else {
                ParkActor(arm);
                a.frame = 25;
                Actor(claw).x = a.x;
                Actor(claw).frame = 26;
                f.x = ColumnsToward(side, a.x, 4);
                a.velocityY = -32;
                a.savedX = 2;
                a.groundY = BATTLE_GROUND_Y;
                SetShadowPose(side, SHADOW_AIRBORNE_LOW);
                ++a.actionPhase;
            }
            PanCameraFast(foe);
            break;
        case 4: {
            ParkActor(claw);
            a.frame = a.subPhase == 0 ? 6 : 7;
            GravityStep(side, 6);
            ++a.subPhase;
            SlowAtTheTop(side, -12);
            const bool liftable = FoeLiftable(side);
            if (liftable) {
                f.y = static_cast<int16_t>(a.y - 16);
                f.x = ColumnsToward(side, a.x, 3);
            }
            if (a.velocityY < -8) {
                if (g_combatantPhase[foe] == 0 && f.hitsTaken < 99 && TestStrikeHitBox(side, 0, -0x30, 6, 0x20) == 1)
                    FlinchFoe(side);
            } else if (!liftable) {
                // A foe that cannot be lifted stays behind: the leap goes on
                // from its top without the throw.
                ++a.actionPhase;
            } else if (g_combatantPhase[foe] == 0) {
                f.velocityY = static_cast<int16_t>(a.velocityY - 16);
                MonsterHit(side);
                ++a.actionPhase;
            }
            // The crayfish keeps falling while it waits for the foe.
            SetAirbornePose(side);
            PanCameraFast(foe);
            return 0;
        }
        case 5:
            GravityStep(side, 6);
            if (a.y > BATTLE_GROUND_Y) {
                a.y = BATTLE_GROUND_Y;
                a.frame = 0;
                ++a.actionPhase;
            }
            SetAirbornePose(side);
            return 0;
        case 6:
            if (CloseAction(side, {.clearBusy = true})) {
                HideBattleActor(arm);
                HideBattleActor(claw);
                ReleaseEffectActors(side);
            }
            return 0;
        default: return FinishAction(side);
    }
    return 0;
}

// ---- The mandrake ---------------------------------------------------------------

// Its frames run up, it glides to the foe without a shadow and strikes while
// they run back: one blow (variant 0) or up to two.
int MandrakeStrike(int16_t side, int16_t variant) {
    BattleActor& a = Actor(side);
    switch (a.actionPhase) {
        case 0: OpenAction(side, {.sprite = SPRITE_MANDRAKE, .groundLine = true}); return 0;
        case 1:
            SetShadowPose(side, SHADOW_NONE);
            a.sheet = g_actionSheetSlot;
            if (a.frame < 6) {
                ++a.frame;
                return 0;
            }
            MoveToward(side, side, 4);
            PanCameraFast(side);
            if (FoeDistance(side) < 4) {
                a.subPhase = 0;
                Actor(FoeOf(side)).hitsTaken = 0;
                ++a.actionPhase;
            }
            return 0;
        case 2:
            if (a.frame >= 1) {
                --a.frame;
            } else {
                a.frame = 7;
                SetShadowPose(side, SHADOW_LYING);
                ++a.actionPhase;
            }
            if (StrikeWindow(side, variant == 0 ? 1 : 2, {0, -0x30, 6, 0x20})) MonsterHit(side, 1);
            PanCameraSlow(side);
            return 0;
        case 3:
            a.sheet = a.savedSheet;
            a.frame = 0;
            CloseAction(side, {.idle = IdleOnGround});
            return 0;
        default: return FinishAction(side);
    }
}

// ---- The zombie -------------------------------------------------------------------

// A hop walk and one blow that leaves a mark behind the foe. The zombie keeps
// its action state and frame 7 until the next exchange places it again.
int ZombieStrike(int16_t side) {
    BattleActor& a = Actor(side);
    const int16_t foe = FoeOf(side);
    switch (a.actionPhase) {
        case 0: OpenOnSheet(side, SPRITE_ZOMBIE); return 0;
        case 1:
            if (HopTo(side, 0, 8)) ++a.actionPhase;
            break;
        case 2:
            CloseIn(side, 1, 6);
            if (a.frame < 5) {
                ++a.frame;
            } else if (StrikeWindow(side, 1, {0, -0x30, 8, 0x20})) {
                MonsterHit(side);
                a.firstEffectActor = g_nextActorSlot;
                const int16_t behind = ColumnsToward(side, Actor(foe).x, 2);
                const int16_t mark = NewActionActor(side, 6, behind, BATTLE_GROUND_Y, LAYER_BACK);
                Actor(mark).drawFlags ^= 1;
                a.subPhase = 0;
                ++a.actionPhase;
            }
            break;
        case 3:
            if (++a.subPhase > 3) {
                HideBattleActor(EffectActorOf(side, 0));
                ReleaseEffectActors(side);
                a.sheet = a.savedSheet;
                a.frame = 7;
                ++a.actionPhase;
            }
            break;
        case 4: CloseAction(side, {.idle = KeepFrame, .clearBusy = true}); return 0;
        default: return FinishKeepingState(side);
    }
    PanCameraSlow(side);
    return 0;
}

// ---- The fish-man -------------------------------------------------------------------

// The idle fish-man flickers between frames 0 and 7.
void FishManSetIdleFrame(int16_t side) {
    BattleActor& a = Actor(side);
    a.frame = a.frame == 0 ? 7 : 0;
}

void FishManClose(int16_t side) {
    if (CloseAction(side, {.idle = FishManSetIdleFrame, .clearBusy = true})) Actor(side).subPhase = 0;
}

// Five ticks of the damage message with the idle flicker.
void FishManLinger(int16_t side) {
    BattleActor& a = Actor(side);
    ShowDamageMessage(FoeOf(side));
    FishManSetIdleFrame(side);
    if (++a.subPhase > 4) ++a.actionPhase;
}

int FishManStrike(int16_t side) {
    BattleActor& a = Actor(side);
    switch (a.actionPhase) {
        case 0: OpenAction(side, {.sprite = SPRITE_FISH_MAN}); return 0;
        case 1:
            if (WalkTo(side, 6)) {
                a.frame = 3;
                ++a.actionPhase;
            }
            break;
        case 2:
            if (SwingClosingIn(side, 5)) {
                ++a.actionPhase;
            }
            if (StrikeWindow(side, 1)) MonsterHit(side);
            break;
        case 3: FishManClose(side); break;
        case 4: FishManLinger(side); break;
        default: return FinishQuietly(side);
    }
    PanCameraSlow(side);
    return 0;
}

// Dives out of sight, closes in and surfaces to fire from close range; the
// shot strikes on arrival whatever the foe is doing.
int FishManShoot(int16_t side, int16_t variant) {
    BattleActor& a = Actor(side);
    const int16_t shot = EffectActorOf(side, 0);
    switch (a.actionPhase) {
        case 0: OpenAction(side, {.sprite = SPRITE_FISH_MAN, .onActionSheet = true, .frame = 6}); return 0;
        case 1:
            if (a.frame < 9) {
                ++a.frame;
            } else {
                a.y = 0;
                a.groundY = BATTLE_GROUND_Y;
                SetShadowPose(side, SHADOW_HIDDEN_BODY);
                ++a.actionPhase;
            }
            return 0;
        case 2:
            if (FoeDistance(side) > 12) {
                MoveToward(side, side, 3);
            } else {
                SetShadowPose(side, SHADOW_STANDING);
                a.y = FISH_MAN_RISE_Y;
                a.frame = variant == 0 ? 12 : 14;
                ++a.actionPhase;
            }
            PanCameraFast(side);
            return 0;
        case 3:
            a.y = BATTLE_GROUND_Y;
            a.frame = variant == 0 ? 13 : 11;
            a.firstEffectActor = g_nextActorSlot;
            NewActionActor(side, variant == 0 ? 15 : 16, ColumnsToward(side, a.x, 2), BATTLE_GROUND_Y, LAYER_FRONT);
            ++a.actionPhase;
            PanCameraFast(side);
            return 0;
        case 4:
            if (variant == 0) a.frame = 10;
            if (DistanceToFoe(shot, side) > 2) {
                MoveToward(shot, side, 2);
            } else {
                MonsterHit(side);
                HideBattleActor(shot);
                ++a.actionPhase;
            }
            PanCameraFast(side);
            return 0;
        case 5:
            ReleaseEffectActors(side);
            FishManClose(side);
            break;
        case 6: FishManLinger(side); break;
        default: return FinishQuietly(side);
    }
    PanCameraSlow(side);
    return 0;
}

// ---- The iron man ---------------------------------------------------------------

// A puff of steam, a walk and a punch.
int IronManPunch(int16_t side) {
    BattleActor& a = Actor(side);
    const int16_t puff = EffectActorOf(side, 0);
    switch (a.actionPhase) {
        case 0: {
            OpenOnSheet(side, SPRITE_IRON_MAN);
            const int16_t s = NewActionActor(side, 6, ColumnsToward(side, a.x, 4), PUFF_Y, LAYER_FRONT);
            Actor(s).drawFlags = 0;  // never mirrored
            return 0;
        }
        case 1: {
            a.frame = 1;
            BattleActor& s = Actor(puff);
            MoveToward(puff, side, 2);
            s.y = static_cast<int16_t>(s.y - 16);
            if (s.y < 0) {
                HideBattleActor(puff);
                ReleaseEffectActors(side);
                ++a.actionPhase;
            }
            return 0;
        }
        case 2:
            if (WalkTo(side, 8, {.frameOffset = 2, .footstepFrame = FOOTSTEP_ON_EVEN_STEP})) {
                a.frame = 5;
                SetShadowPose(side, SHADOW_AIRBORNE_LOW);
                ++a.actionPhase;
            }
            break;
        case 3:
            CloseIn(side, 2);
            if (StrikeWindow(side, 1)) {
                MonsterHit(side);
                ++a.actionPhase;
            }
            break;
        case 4: CloseAction(side); break;
        default: return FinishAction(side);
    }
    PanCameraSlow(side);
    return 0;
}

// ---- The clam ---------------------------------------------------------------------

int ClamStrike(int16_t side) {
    BattleActor& a = Actor(side);
    switch (a.actionPhase) {
        case 0: OpenOnSheet(side, SPRITE_CLAM); [[fallthrough]];
        case 1:
            if (a.frame < 4)
                ++a.frame;
            else
                ++a.actionPhase;
            return 0;
        case 2:
            if (HopTo(side, 5, 4)) ++a.actionPhase;
            break;
        case 3:
            if (SwingClosingIn(side, 8)) {
                ++a.actionPhase;
            }
            a.frame = 8;
            if (StrikeWindow(side, 1)) MonsterHit(side);
            break;
        case 4: CloseAction(side); return 0;
        default: return FinishAction(side);
    }
    PanCameraSlow(side);
    return 0;
}

// ---- Entries ------------------------------------------------------------------------

constexpr ClassModuleSpec STANDING_ROW = StandingClassSpec(1);

// The low-slung row of the mandrake, the iron man and the clam; the first
// two stand back on the ground line after a push and when down, and lie flat
// when idle; the clam slides off the field when it falls.
constexpr ClassModuleSpec LowRow(bool grounded, ModuleHook knockOut = RunBounceKnockOut) {
    ClassModuleSpec spec = {
        .hitPair = {{0, 2}, {2, 1}, {2, 2}, {2, 1}},
        .stillFrame = {2, 1},
        .knockOutPair = {2, 2},
        .knockOut = knockOut,
        .downFrame = {2, 1},
        .groundAfterStruck = grounded,
        .groundWhenDown = {grounded, grounded},
    };
    if (grounded) spec.pose[STATE_IDLE] = SHADOW_LYING;
    return spec;
}

constexpr ClassModuleSpec FishManRow() {
    ClassModuleSpec spec = STANDING_ROW;
    spec.idle = FishManSetIdleFrame;
    return spec;
}

constexpr ClassModuleSpec CRAYFISH_SPEC =
    WithActions(STANDING_ROW, {WithoutVariant<CrayfishManPincerStrike>}, {WithoutVariant<CrayfishManAmbush>});
constexpr ClassModuleSpec MANDRAKE_SPEC = WithActions(LowRow(true), {MandrakeStrike, 0}, {MandrakeStrike, 1});
constexpr ClassModuleSpec ZOMBIE_SPEC = WithActions(STANDING_ROW, {WithoutVariant<ZombieStrike>});
constexpr ClassModuleSpec FISH_MAN_SPEC =
    WithActions(FishManRow(), {WithoutVariant<FishManStrike>}, {FishManShoot, 0}, {FishManShoot, 1});
constexpr ClassModuleSpec IRON_MAN_SPEC = WithActions(LowRow(true), {WithoutVariant<IronManPunch>});
constexpr ClassModuleSpec CLAM_SPEC = WithActions(LowRow(false, RunSlideOffKnockOut), {WithoutVariant<ClamStrike>});

}  // namespace

void RunCrayfishManModule(int16_t side, int16_t* done) { RunModuleEntryTick(side, done, CRAYFISH_SPEC); }
void RunMandrakeModule(int16_t side, int16_t* done) { RunModuleEntryTick(side, done, MANDRAKE_SPEC); }
void RunZombieModule(int16_t side, int16_t* done) { RunModuleEntryTick(side, done, ZOMBIE_SPEC); }
void RunFishManModule(int16_t side, int16_t* done) { RunModuleEntryTick(side, done, FISH_MAN_SPEC); }
void RunIronManModule(int16_t side, int16_t* done) { RunModuleEntryTick(side, done, IRON_MAN_SPEC); }
void RunClamModule(int16_t side, int16_t* done) { RunModuleEntryTick(side, done, CLAM_SPEC); }
