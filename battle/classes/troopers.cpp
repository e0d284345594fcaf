// The troopers: infantry (class 26), air trooper (27), cannon trooper (28),
// tank trooper (29) and frog trooper (30).
#include "battle/actors.h"
#include "battle/attack.h"
#include "battle/battle_flow.h"
#include "battle/class_modules.h"
#include "battle/classes/module_kit.h"
#include "battle/damage.h"
#include "platform/sound.h"

namespace {

// Plays the attacks of five fighter classes as state machines: a call does one tick, the striker's
// actionPhase picks the step, and the result is 0 until the last step finishes the action. The
// steps open the action, bring the striker or its projectile to the foe, strike, close and finish.
// What must last between ticks lives in the shared g_battleActors: subPhase counts ticks, the
// foe's hitsTaken limits the blows, and firstEffectActor finds the projectile again. The tables at
// the end tie attacks and frames to a class, and the Run functions pass them to
// RunModuleEntryTick.
constexpr int16_t SPRITE_INFANTRY = 26;
constexpr int16_t SPRITE_AIR = 27;
constexpr int16_t SPRITE_CANNON = 28;
constexpr int16_t SPRITE_TANK = 29;
constexpr int16_t SPRITE_FROG = 30;
constexpr int SOUND_CLIMB = 0x25;
constexpr int SOUND_DIVE = 5;
constexpr int SOUND_FIRE = 9;
constexpr int SOUND_LOAD = 4;
constexpr int16_t TANK_RAISED_Y = 0xEF;  // the tank's fourth step lifts it a line

BattleActor& Actor(int16_t index) { return g_battleActors[index]; }

// The hit of these modules: the striker's own subPhase starts again.
void TrooperHit(int16_t side) { HitFoe(side, 2, true); }

// Phase 0 of the walk-up approach: the body on the action sheet; the
// approach follows in the same tick.
void OpenApproach(int16_t side, int16_t sprite, int16_t variant = 1) {
    OpenAction(side, {.sprite = sprite, .variant = variant, .onActionSheet = true, .groundLine = true,
                      .pose = SHADOW_AIRBORNE_LOW});
}

// One tick of the walk-up approach with the frame already set; true on
// arrival within 8.
bool Approach(int16_t side) {
    // The caller picks its walk frame from subPhase before calling, because the count goes up here
    // and is cleared on arrival.
    BattleActor& a = Actor(side);
    MoveToward(side, side, 2);
    ++a.subPhase;
    if (a.subPhase % 2 == 0) PlayFootstep();
    SetShadowPose(side, SHADOW_WALKING);
    // Measured after the move: from 9 columns the step leads to 7 and arrives, from 10 it leads to
    // 8 and takes another tick.
    if (FoeDistance(side) >= 8) return false;
    a.subPhase = 0;
    // Blows are counted from arrival; a count left from an earlier attack would use up the strike
    // phase's limit.
    Actor(FoeOf(side)).hitsTaken = 0;
    SetShadowPose(side, SHADOW_AIRBORNE_LOW);
    return true;
}

// A strike phase: two columns closer while farther than 4, the frame up to
// `last`; on once it shows with the foe idle, and then, in the same tick,
// the standard test for fewer than `maxHits` hits.
void StrikeToFrame(int16_t side, int16_t last, int16_t maxHits) {
    // A foe that is busy when `last` shows holds the phase there, with that frame kept, until it
    // is idle again.
    BattleActor& a = Actor(side);
    CloseIn(side, 2);
    if (a.frame < last) ++a.frame;
    // The phase moves on before the hit test, so a blow can still land on the tick that leaves
    // this phase.
    if (a.frame == last && g_combatantPhase[FoeOf(side)] == 0) ++a.actionPhase;
    if (StrikeWindow(side, maxHits)) TrooperHit(side);
}

// ---- Infantry -----------------------------------------------------------------

// A walk-up strike over the entry's pair; variant 3 strikes twice.
int InfantryStrike(int16_t side, int16_t variant) {
    // loopFirst and loopLast are the frame pair of the action's row in INFANTRY_SPEC. Variant 0
    // has 3 and 6: arrival shows frame 3, the strike shows 4, 5 and 6 on the next three ticks, and
    // the phase ends on 6 if the foe is idle.
    BattleActor& a = Actor(side);
    switch (a.actionPhase) {
        case 0: OpenApproach(side, SPRITE_INFANTRY, variant == 0 ? 1 : 2); [[fallthrough]];
        case 1:
            // Must come before Approach, which advances subPhase. The mask keeps the index within
            // the four walk steps.
            a.frame = g_walkCycle[a.subPhase & 3];
            if (Approach(side)) {
                a.frame = a.loopFirst;
                ++a.actionPhase;
            }
            break;
        case 2: StrikeToFrame(side, a.loopLast, 1); break;
        case 3:
            if (variant == 3) {
                // The second strike goes on from loopLast, 8, up to frame 12. Its limit is 2
                // because hitsTaken is not cleared between the strikes, so the first blow still
                // counts.
                StrikeToFrame(side, 12, 2);
                break;
            }
            // One strike only: on to the close, which waits for the next tick.
            ++a.actionPhase;
            break;
        case 4: CloseAction(side, {.idle = IdleOnGround}); break;
        default: FinishAction(side); PanCameraSlow(side); return 1;
    }
    PanCameraSlow(side);
    return 0;
}

// The jump strike, the only one the infantry chooses.
int InfantryStrike10(int16_t side) {
    BattleActor& a = Actor(side);
    switch (a.actionPhase) {
        case 0: OpenAction(side, {.sprite = SPRITE_INFANTRY}); return 0;
        case 1:
            if (WalkTo(side, 24)) {
                a.frame = 7;
                // Negative is upward; gravity of 16 a tick uses up this speed in four ticks.
                a.velocityY = -64;
                a.groundY = a.y;
                ++a.actionPhase;
            }
            break;
        case 2:
            CloseIn(side, 2);
            GravityStep(side, 16);
            // Frame 7 holds through the rise and the slow part of the fall. Once the speed passes
            // 32 the frames go 8, 9, 10, one a tick, and 10 stays until landing.
            if (a.velocityY > 32) a.frame = a.frame < 8 ? 8 : a.frame < 10 ? static_cast<int16_t>(a.frame + 1) : 10;
            SetAirbornePose(side);
            if (a.y > BATTLE_GROUND_Y) {
                SetShadowPose(side, SHADOW_STANDING);
                a.y = BATTLE_GROUND_Y;
                a.frame = 11;
                ++a.actionPhase;
                // The blow is tested on the landing tick alone, after the body is back on the
                // ground line. A foe that cannot be struck at that moment is missed, since the
                // phase has already moved on.
                if (StrikeWindow(side, 1)) HitFoe(side, 2);
            }
            break;
        case 3: CloseAction(side); break;
        default: FinishAction(side); PanCameraSlow(side); return 1;
    }
    PanCameraSlow(side);
    return 0;
}

// ---- Air trooper ----------------------------------------------------------------

void OpenFlight(int16_t side) {
    // The climbs change y directly and leave velocityY alone, so the 48 set here is still there
    // when the swoop turns into its dive.
    BattleActor& a = Actor(side);
    OpenAction(side, {.sprite = SPRITE_AIR, .groundLine = true});
    a.y = BATTLE_GROUND_Y;
    a.velocityY = 48;
}

// Climbs, dives at the foe and strikes as it pulls up.
int AirTrooperSwoop(int16_t side) {
    BattleActor& a = Actor(side);
    const int16_t foe = FoeOf(side);
    switch (a.actionPhase) {
        case 0: OpenFlight(side); [[fallthrough]];
        case 1:
            // OpenFlight does not ask for the action sheet, so the body is put on it here, before
            // the flight frames are chosen.
            a.sheet = g_actionSheetSlot;
            ++a.subPhase;
            // With subPhase starting at 0, ticks 1 to 11 climb 16 each, 176 in all, and tick 12
            // starts the dive.
            if (a.subPhase < 12) {
                a.y = static_cast<int16_t>(a.y - 16);
                CycleFrame(side, 0, 2);
                MoveToward(side, side, 1);
                PlaySoundEffect(SOUND_CLIMB);
            } else {
                if (a.y <= BATTLE_GROUND_Y) {
                    a.y = static_cast<int16_t>(a.y + a.velocityY);
                    // The falling speed shrinks by 8 a tick: 48, 40, 32, 24, 16 and 8 add up to
                    // 168, which is 8 short of the 176 climbed. After that the speed turns
                    // negative and the trooper rises again, unless it has come within 6 columns
                    // first.
                    a.velocityY = static_cast<int16_t>(a.velocityY - 8);
                } else {
                    a.y = BATTLE_GROUND_Y;
                }
                a.frame = 3;
                MoveToward(side, side, 3);
                PlaySoundEffect(SOUND_DIVE);
                if (FoeDistance(side) < 6) {
                    a.subPhase = 0;
                    Actor(foe).hitsTaken = 0;
                    a.frame = 3;
                    ++a.actionPhase;
                }
            }
            SetAirbornePose(side);
            break;
        case 2:
            // This phase lasts two ticks: the first turns frame 3 into 4, the second ends it. The
            // hit test below runs on both, and hitsTaken keeps it to one blow.
            if (a.frame < 4) {
                ++a.frame;
                if (FoeDistance(side) > 6) MoveToward(side, side, 1);
            } else {
                a.velocityY = 0;
                ++a.actionPhase;
            }
            if (g_combatantPhase[foe] == 0 && Actor(foe).hitsTaken == 0 && TestStrikeHitBox(side, 0, -0x30, 5, 0x40))
                HitFoe(side, 2);
            SetAirbornePose(side);
            break;
        case 3:
            if (CloseAction(side, {.idle = AnimateHoverIdle})) ReleaseEffectActors(side);
            break;
        default: FinishAction(side); PanCameraSlow(side); return 1;
    }
    PanCameraSlow(side);
    return 0;
}

// Climbs and drops a bomb that rolls into an idle foe.
int AirTrooperDrop(int16_t side) {
    BattleActor& a = Actor(side);
    const int16_t foe = FoeOf(side);
    // Read before the bomb exists, so it is stale on the tick that makes the bomb; that tick uses
    // the new index b and returns. From the next tick on it names the bomb.
    const int16_t bomb = a.firstEffectActor;
    switch (a.actionPhase) {
        case 0: OpenFlight(side); [[fallthrough]];
        case 1:
            a.sheet = g_actionSheetSlot;
            ++a.subPhase;
            PlaySoundEffect(SOUND_CLIMB);
            // Seven ticks of climbing, 112 in all. The frame then runs on from the 5 to 7 cycle up
            // to 9, and the tick after that lets the bomb go.
            if (a.subPhase < 8) {
                a.y = static_cast<int16_t>(a.y - 16);
                CycleFrame(side, 5, 7);
            } else if (a.frame < 9) {
                ++a.frame;
            } else {
                a.frame = 10;
                // Noted before the actor is made, while g_nextActorSlot still names the slot the
                // bomb will take.
                a.firstEffectActor = g_nextActorSlot;
                const int16_t b = MakeEffectActor(g_actionSheetSlot, 11, ColumnsToward(side, a.x, 2),
                                                  static_cast<int16_t>(a.y + 8), LAYER_FRONT, a.drawFlags);
                Actor(b).savedX = 8;
                Actor(b).velocityY = 0;
                Actor(b).subPhase = 0;
                ++a.actionPhase;
            }
            return 0;
        case 2: {
            BattleActor& b = Actor(bomb);
            // The bomb starts 104 above the ground line. Its speed grows 8, 16, 24, 32, 40, which
            // adds up to 120 on the fifth tick, so the clamp below stops it on the ground.
            b.velocityY = static_cast<int16_t>(b.velocityY + 8);
            b.y = static_cast<int16_t>(b.y + b.velocityY);
            if (b.y > BATTLE_GROUND_Y) b.y = BATTLE_GROUND_Y;
            MoveToward(bomb, side, 1);
            ++b.subPhase;
            b.frame = static_cast<int16_t>(11 + b.subPhase / 2);
            // Half the tick count picks the frame, so 14 comes on the sixth tick, one tick after
            // the bomb has landed, and the roll can begin.
            if (b.frame == 14) {
                // Cleared as the roll begins, so a count of 0 at contact means nothing has struck
                // the foe during the roll.
                Actor(foe).hitsTaken = 0;
                ++a.actionPhase;
            }
            CycleFrame(side, 5, 7);
            break;
        }
        case 3: {
            BattleActor& b = Actor(bomb);
            CycleFrame(side, 5, 7);
            ++b.subPhase;
            b.frame = static_cast<int16_t>(14 + b.subPhase % 2);
            if (DistanceToFoe(bomb, side) > 4) {
                MoveToward(bomb, side, 2);
            } else {
                // Only an idle foe that nothing has struck yet.
                if (g_combatantPhase[foe] == 0 && Actor(foe).hitsTaken == 0) {
                    a.y = BATTLE_GROUND_Y;
                    TrooperHit(side);
                }
                // The bomb is spent on reaching the foe, whether or not it struck; a busy foe is
                // not waited for.
                HideBattleActor(bomb);
                ++a.actionPhase;
            }
            break;
        }
        case 4: CloseAction(side, {.idle = AnimateHoverIdle, .releaseActors = true}); break;
        default: return FinishAction(side);
    }
    PanCameraSlow(side);
    return 0;
}

// ---- Cannon trooper -------------------------------------------------------------

// Loads, fires a shell on an arc, and the shell bursts on the foe.
int CannonTrooperFireShell(int16_t side) {
    BattleActor& a = Actor(side);
    const int16_t foe = FoeOf(side);
    const int16_t shell = a.firstEffectActor;
    switch (a.actionPhase) {
        case 0:
            // Frame -1 with the fall into phase 1 makes the loading start on frame 0 in this same
            // tick.
            OpenAction(side, {.sprite = SPRITE_CANNON, .onActionSheet = true, .groundLine = true,
                              .pose = SHADOW_AIRBORNE_LOW, .frame = -1});
            PlaySoundEffect(SOUND_FIRE);
            [[fallthrough]];
        case 1:
            if (a.frame == 1) PlaySoundEffect(SOUND_LOAD);
            if (a.frame < 2) {
                ++a.frame;
            } else {
                a.frame = 3;
                ++a.actionPhase;
            }
            return 0;
        case 2:
            ++a.subPhase;
            // Ticks 1 to 5 show frames 4, 5, 3, 4, 5. From there the frame climbs by one a tick:
            // the load sound plays on 6 to 10, the fire sound on 11, and the shell appears with
            // frame 14.
            if (a.subPhase < 6) {
                a.frame = static_cast<int16_t>(3 + a.subPhase % 3);
            } else if (a.frame < 13) {
                ++a.frame;
                if (a.frame < 11) PlaySoundEffect(SOUND_LOAD);
                if (a.frame == 11) PlaySoundEffect(SOUND_FIRE);
            } else {
                a.frame = 14;
                MoveToward(side, side, -1);  // the recoil
                // The recoil comes first, so the shell's start is measured from where the trooper
                // has ended up. The slot is noted before the shell is made, and `shell` reads it
                // from the next tick on.
                a.firstEffectActor = g_nextActorSlot;
                const int16_t s =
                    MakeEffectActor(g_actionSheetSlot, 15, ColumnsToward(side, a.x, 2), a.y, LAYER_BACK, a.drawFlags);
                Actor(s).savedX = 8;
                Actor(s).velocityY = -20;
                Actor(s).subPhase = 0;
                ++a.actionPhase;
            }
            // The camera stays still while the shell is loaded and starts to follow at frame 9.
            if (a.frame > 8) PanCameraSlow(side);
            return 0;
        case 3: {
            BattleActor& s = Actor(shell);
            // Starting from -20 with gravity 4, the shell reaches the top of its arc after five
            // ticks.
            GravityStep(shell, 4);
            if (s.y > BATTLE_GROUND_Y) s.y = BATTLE_GROUND_Y;
            if (++s.subPhase > 4) s.frame = 16;
            // The column distance alone decides the burst; neither the shell's height nor a hit
            // box is tested.
            if (DistanceToFoe(shell, side) > 6) {
                MoveToward(shell, side, 3);
            } else {
                // The shell is placed two columns short of the foe, on the striker's side, so the
                // burst shows at the same spot however the last step of 3 fell.
                s.x = static_cast<int16_t>(Actor(foe).x - 2 * TowardStep(side));
                s.frame = 17;
                // It bursts on the foe whatever the foe is doing.
                Actor(foe).hitsTaken = 0;
                TrooperHit(side);
                ++a.actionPhase;
            }
            break;
        }
        case 4: {
            BattleActor& s = Actor(shell);
            // The burst shows frames 18, 19 and 20 on three ticks, and the fourth hides the shell
            // before the close releases its actor.
            if (s.frame < 20) {
                ++s.frame;
            } else {
                HideBattleActor(shell);
                ++a.actionPhase;
            }
            break;
        }
        case 5: CloseAction(side, {.clearBusy = true, .releaseActors = true}); break;
        default: FinishAction(side); PanCameraSlow(side); return 1;
    }
    PanCameraSlow(side);
    return 0;
}

// ---- Tank trooper ---------------------------------------------------------------

// The tank's drive: frames 0..3 and a lift on every fourth step; frame 4
// once within 16; layer 3 on arrival for the charge.
bool TankApproach(int16_t side, bool charge) {
    BattleActor& a = Actor(side);
    // Taken before Approach advances or clears subPhase, so the frame and the lift belong to the
    // same step.
    const int16_t step = static_cast<int16_t>(a.subPhase & 3);
    a.frame = step;
    a.y = step == 3 ? TANK_RAISED_Y : BATTLE_GROUND_Y;
    const bool arrived = Approach(side);
    // Comes after Approach so that it uses the new distance and overrides the step's frame.
    // Arrival is within 8, so the strike phases can count on starting from frame 4.
    if (FoeDistance(side) < 16) a.frame = 4;
    if (arrived && charge) a.layer = LAYER_FRONT;
    return arrived;
}

// A drive and a single blow: arrival leaves frame 4, so the first strike tick already shows the
// last frame, 5, and the phase ends there if the foe is idle.
int TankTrooperRam(int16_t side) {
    BattleActor& a = Actor(side);
    switch (a.actionPhase) {
        case 0: OpenApproach(side, SPRITE_TANK); [[fallthrough]];
        case 1:
            if (TankApproach(side, false)) ++a.actionPhase;
            break;
        case 2: StrikeToFrame(side, 5, 1); break;
        case 3: CloseAction(side); break;
        default: return FinishAction(side);
    }
    PanCameraSlow(side);
    return 0;
}

// Grinds the foe with two blows that do no harm, then rams it.
int TankTrooperCharge(int16_t side) {
    // The two light blows go through FlinchFoe. The damage comes later, in one step that sets the
    // foe's thrown state directly instead of calling HitFoe.
    BattleActor& a = Actor(side);
    const int16_t foe = FoeOf(side);
    BattleActor& f = Actor(foe);
    switch (a.actionPhase) {
        case 0: OpenApproach(side, SPRITE_TANK); [[fallthrough]];
        case 1:
            if (TankApproach(side, true)) ++a.actionPhase;
            break;
        case 2:
            // Stops at 6 columns, farther out than the other strikes' 4; the box below reaches 8.
            CloseIn(side, 2, 6);
            if (a.frame < 11) ++a.frame;
            if (StrikeWindow(side, 2, {0, -0x30, 8, 0x20})) FlinchFoe(side);
            // The ram waits for the foe to recover from the grinding, so the throw does not cut
            // into a reaction still running.
            if (a.frame == 11 && g_combatantPhase[foe] == 0) {
                a.frame = 4;
                ++a.actionPhase;
            }
            break;
        case 3:
            a.frame = 5;
            // No hit test is made here: the foe was idle within reach on the tick before, and the
            // ram connects in any case. Setting its combatant phase to 1 takes it out of idle
            // along with the thrown state.
            f.knockbackSpeed = 2;
            ComputeStrikeDamage(side);
            f.state = STATE_THROWN;
            g_combatantPhase[foe] = 1;
            ++a.actionPhase;
            break;
        case 4: CloseAction(side); break;
        default:
            // Undoes the front layer that TankApproach set for the charge; without this the tank
            // would stay in front after the action.
            a.layer = LAYER_MIDDLE;
            return FinishAction(side);
    }
    PanCameraSlow(side);
    return 0;
}

// ---- Frog trooper ---------------------------------------------------------------

int FrogTrooperHopStrike(int16_t side, int16_t variant) {
    // The variant chooses the swing's frames, 5 to 7 for variant 0 and 8 to 11 otherwise; the
    // approach is the same for both. Phases 0 and 1 spend a tick each on frames 0 and 1 before the
    // hop begins, without panning.
    BattleActor& a = Actor(side);
    switch (a.actionPhase) {
        case 0: OpenAction(side, {.sprite = SPRITE_FROG, .onActionSheet = true, .frame = 0}); return 0;
        case 1:
            a.frame = 1;
            ++a.actionPhase;
            return 0;
        case 2:
            if (WalkTo(side, 6, {.frameOffset = 2, .footstepFrame = 3, .onActionSheet = false})) {
                a.frame = variant == 0 ? 5 : 8;
                ++a.actionPhase;
            }
            break;
        case 3:
            if (SwingClosingIn(side, variant == 0 ? 7 : 11)) {
                ++a.actionPhase;
            }
            // Tested after the swing has moved the phase on, so the last frame of the swing can
            // still strike.
            if (StrikeWindow(side, 1)) TrooperHit(side);
            break;
        case 4:
            if (CloseAction(side, {.clearBusy = true})) a.subPhase = 0;
            break;
        default: return FinishAction(side);
    }
    PanCameraSlow(side);
    return 0;
}

// ---- Entries ----------------------------------------------------------------------

// The air trooper's knock-out starts from the ground line on every tick.
void AirTrooperKnockOut(int16_t side) {
    Actor(side).y = BATTLE_GROUND_Y;
    RunHoverKnockOut(side);
}

constexpr int16_t H = POSE_BY_HEIGHT;

// A row's place is its action code counted from 0x0C, so the fifth row answers 0x10 and rows must
// not be reordered. The number after the function is the variant, then comes the frame pair. For
// variant 3 the pair covers the first strike; the end of the second, 12, is in InfantryStrike.
constexpr ClassModuleSpec INFANTRY_SPEC = {
    .hitPair = {{0, 2}, {2, 1}, {2, 2}, {2, 1}},
    .stillFrame = {2, 1},
    .knockOutPair = {2, 2},
    .downFrame = {2, 1},
    .groundAfterStruck = true,
    .groundWhenDown = {true, true},
    .pose = {SHADOW_LYING, H, H, H, H, H, H, POSE_UNCHANGED, SHADOW_LYING, SHADOW_LYING},
    .actions = {{InfantryStrike, 0, {3, 6}},
                {InfantryStrike, 1, {3, 4}},
                {InfantryStrike, 2, {5, 8}},
                {InfantryStrike, 3, {5, 8}},
                {WithoutVariant<InfantryStrike10>}},
};

// The idle named here is also the one both attacks give to CloseAction, so the trooper goes back
// to the same hover after an attack.
constexpr ClassModuleSpec AIR_TROOPER_SPEC = {
    .idlePair = {0, 2},
    .idle = AnimateHoverIdle,
    .hitPair = {{0, 4}, {4, 3}, {4, 4}, {4, 3}},
    .stillFrame = {4, 3},
    .knockOutPair = {4, 4},
    .knockOut = AirTrooperKnockOut,
    .downFrame = {4, 1},
    .groundAfterStruck = true,
    .groundWhenDown = {true, true},
    .pose = {POSE_UNCHANGED, H, H, H, H, H, H, POSE_UNCHANGED, SHADOW_LYING, SHADOW_LYING},
    .actions = {{WithoutVariant<AirTrooperSwoop>}, {WithoutVariant<AirTrooperDrop>}},
};

constexpr ClassModuleSpec CANNON_TROOPER_SPEC = {
    .hitPair = {{0, 1}, {1, 2}, {1, 1}, {1, 2}},
    .stillFrame = {1, 2},
    .knockOutPair = {2, 4},
    .downFrame = {6, 1},
    .actions = {{WithoutVariant<CannonTrooperFireShell>}},
};

constexpr ClassModuleSpec TANK_TROOPER_SPEC = {
    .hitPair = {{0, 2}, {2, 1}, {2, 2}, {2, 1}},
    .stillFrame = {2, 1},
    .knockOutPair = {2, 2},
    .downFrame = {2, 1},
    .actions = {{WithoutVariant<TankTrooperRam>}, {WithoutVariant<TankTrooperCharge>}},
};

// Both rows use one function and give no frame pair, because FrogTrooperHopStrike picks its frames
// from the variant.
constexpr ClassModuleSpec FROG_TROOPER_SPEC = {
    .hitPair = {{0, 1}, {1, 2}, {1, 1}, {1, 2}},
    .stillFrame = {1, 2},
    .knockOutPair = {2, 4},
    .downFrame = {6, 1},
    .actions = {{FrogTrooperHopStrike, 0}, {FrogTrooperHopStrike, 1}},
};

}  // namespace

void RunInfantryModule(int16_t side, int16_t* done) { RunModuleEntryTick(side, done, INFANTRY_SPEC); }
void RunAirTrooperModule(int16_t side, int16_t* done) { RunModuleEntryTick(side, done, AIR_TROOPER_SPEC); }
void RunCannonTrooperModule(int16_t side, int16_t* done) { RunModuleEntryTick(side, done, CANNON_TROOPER_SPEC); }
void RunTankTrooperModule(int16_t side, int16_t* done) { RunModuleEntryTick(side, done, TANK_TROOPER_SPEC); }
void RunFrogTrooperModule(int16_t side, int16_t* done) { RunModuleEntryTick(side, done, FROG_TROOPER_SPEC); }
