// The second mechanic (class 35), a machine of a body and four part actors
// that rams with two of them or launches another, and class 44, a double of
// class 0 that plays on class 0's action sheets.
#include "battle/classes/mechanic2_class44.h"

#include "battle/actors.h"
#include "battle/attack.h"
#include "battle/battle_flow.h"
#include "battle/class_modules.h"
#include "battle/classes/module_kit.h"
#include "battle/damage.h"
#include "platform/menus.h"
#include "platform/sound.h"

namespace {

// Drives two fighters as per-tick state machines kept in actionPhase. The mechanic is a body with
// four lasting part actors: parts 0 and 1 ram, part 2 shows poses, part 3 is the shot, and its
// actions borrow the parts' sheets and frames until the close calls Mechanic2PoseParts to put the
// machine together again. Class 44 takes clones as effect actors for one attack and must release
// them before it closes; both its actions end through CloseWithoutMessage and EndWithoutMessage.
// Hits are gated by the foe being idle, by its hitsTaken count, or by a single frame.
constexpr int16_t MECHANIC2_CLASS = 35;
constexpr int16_t PART_COUNT = 4;
constexpr int16_t CLASS0_SPRITE = 0;  // class 44 plays on class 0's sheets
constexpr int SOUND_LAUNCH = 9;
// Both the length of the frame table and the end of the flurry phase, so the index cannot run past
// the table.
constexpr int16_t FLURRY_TICKS = 40;

// The launched part flies off the field past these columns.
constexpr int16_t PART_RIGHT_EDGE = 88;
constexpr int16_t PART_LEFT_EDGE = -8;

// Shared by the opening blow and the flurry, so both reach equally far: four columns ahead.
constexpr HitBox FLURRY_BOX = {0, -0x30, 4, 0x20};

// The arm of part 1 as the launch is set off.
constexpr int16_t g_mechanic2ArmFrames[5] = {0x20, 0x21, 0x22, 0x20, 0x23};
// The body's frames through the 40 ticks of class 44's flurry.
constexpr int16_t g_class44ComboFrames[FLURRY_TICKS] = {0,  1,  5,  6,  7,  0,  2,  3,  4,  5,  6,  7,  0,  1,
                                                        5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18,
                                                        19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30};

// Turns a part number of this side into its actor. The callers pass 0 to 3; there is no check.
BattleActor& Part(int16_t side, int16_t k) { return g_battleActors[EffectActorOf(side, k)]; }

// Passing the idle pose to the close puts the parts back in their resting places, whatever the
// action did to them.
bool CloseMechanic2(int16_t side) {
    return CloseAction(side, {.idle = Mechanic2PoseParts, .clearBusy = true});
}

// Both parts of the ram move together; part 1 leads with this frame.
void MoveRamParts(int16_t side, int16_t columns) {
    // Steps are counted towards the foe, so the ram passes 3 to advance and -4 to draw back.
    MoveToward(EffectActorOf(side, 0), side, columns);
    MoveToward(EffectActorOf(side, 1), side, columns);
    Part(side, 1).frame = 0x1F;
}

// Class 44's close: the base sheet back, waiting for the foe without a
// message; the side is no longer busy once the foe is.
void CloseWithoutMessage(int16_t side) {
    BattleActor& a = g_battleActors[side];
    a.sheet = a.savedSheet;
    AdvanceActorFrame(side);
    // Until the foe is idle this returns early and is called again next tick, with the body still
    // animating. The sheet is freed and the phase raised on the one tick that gets past here.
    if (!FoeIdle(side)) return;
    FreeActionSheet();
    g_combatantPhase[side] = 0;
    ++a.actionPhase;
}

int EndWithoutMessage(int16_t side) {
    // The 1 tells the caller that the action is over; the running phases return 0.
    g_battleActors[side].state = STATE_IDLE;
    return 1;
}

// Clone C stands 8 columns beyond the body, behind the foe, facing back.
void PlaceBackClone(int16_t side) {
    const BattleActor& a = g_battleActors[side];
    const int16_t c = a.firstEffectActor;
    // The whole body is copied on each call, so the position and facing have to be set afterwards
    // or the copy would overwrite them.
    CloneActor(side, c);
    BattleActor& clone = g_battleActors[c];
    clone.x = ColumnsToward(side, a.x, 8);
    // Taken from the body's flags, not the clone's own, so calling this on each tick keeps the
    // clone turned instead of flipping it back and forth.
    clone.drawFlags = static_cast<int16_t>(a.drawFlags ^ 1);
}

// One tick of the back-jump; clone C mirrors it.
void StepBackJump(int16_t side) {
    BattleActor& a = g_battleActors[side];
    BattleActor& clone = g_battleActors[a.firstEffectActor];
    // The speed is applied before it changes. Starting at -28 with 4 added per tick, the steps are
    // 28, 24 and so on down to 4: 112 up in seven ticks, and level with the start again after
    // fifteen.
    a.y = static_cast<int16_t>(a.y + a.velocityY);
    a.x = static_cast<int16_t>(a.x + a.savedX);
    clone.y = static_cast<int16_t>(clone.y + a.velocityY);
    // savedX holds the sideways step during the jump; subtracting it sends the clone the opposite
    // way.
    clone.x = static_cast<int16_t>(clone.x - a.savedX);
    clone.frame = a.frame;
    a.velocityY = static_cast<int16_t>(a.velocityY + 4);
}

// Skips the blow when the foe is still reacting, when its count has reached 99, and on frames 0
// and 17 to 20. In the flurry table these are ticks 0, 5, 12 and 26 to 29, so the box is not even
// tested there.
void FlinchInFlurry(int16_t side) {
    const int16_t frame = g_battleActors[side].frame;
    if (!FoeIdle(side) || FoeActor(side).hitsTaken >= 99 || frame == 0 || (frame >= 17 && frame <= 20)) return;
    if (TestStrikeHitBox(side, FLURRY_BOX.dx1, FLURRY_BOX.dy1, FLURRY_BOX.dx2, FLURRY_BOX.dy2) == 1) FlinchFoe(side);
}

constexpr int16_t U = POSE_UNCHANGED;
// The parts need hooks of their own: the idle hook sets them in place, and the reaction and the
// knock-out replace the usual ones. U leaves that pose entry as it was.
constexpr ClassModuleSpec MECHANIC2_SPEC = {
    .idlePair = {0, 0},
    .idle = Mechanic2PoseParts,
    .hitPair = {{0, 2}, {2, 1}, {2, 2}, {2, 1}},
    .reaction = Mechanic2ReactToHit,
    .stillFrame = {2, 1},
    .knockOutPair = {3, 4},
    .knockOut = Mechanic2PlayKnockOut,
    .downFrame = {4, 1},
    .pose = {0, U, 0, U, U, 0, 0, 0, U, U},
    .actions = {{WithoutVariant<Mechanic2Ram>}, {WithoutVariant<Mechanic2LaunchPart>}},
};

// Uses the usual idle and hit handling with its own frames; only the knock-out is replaced.
constexpr ClassModuleSpec CLASS44_SPEC = {
    .idlePair = {0, 13},
    .hitPair = {{0, 14}, {0, 15}, {14, 14}, {14, 15}},
    .stillFrame = {14, 15},
    .knockOut = Class44PlayKnockOut,
    .downFrame = {19, 1},
    .actions = {{WithoutVariant<Class44Strike>}, {WithoutVariant<Class44CloneAttack>}},
};

}  // namespace

void RunMechanic2Module(int16_t side, int16_t* done) { RunModuleEntryTick(side, done, MECHANIC2_SPEC); }

void RunClass44Module(int16_t side, int16_t* done) { RunModuleEntryTick(side, done, CLASS44_SPEC); }

// Serves both as the idle hook and as the end of the mechanic's actions. The parts must be made
// before they are placed. Part 3 is made here but not placed, as it is shown by the launch alone.
void Mechanic2PoseParts(int16_t side) {
    BattleActor& a = g_battleActors[side];
    MakePersistentParts(side, PART_COUNT, 0, 0);
    a.frame = 0;
    a.y = BATTLE_GROUND_Y;
    a.layer = LAYER_FRONT;
    PlacePart(side, 0, 1, BATTLE_GROUND_Y, LAYER_BACK);
    PlacePart(side, 1, 2, BATTLE_GROUND_Y, LAYER_MIDDLE);
    PlacePart(side, 2, 3, 0x100, LAYER_FRONT);
}

// Parts 0 and 1 swing out and ram the foe once, with no hit box.
int Mechanic2Ram(int16_t side) {
    BattleActor& a = g_battleActors[side];
    BattleActor& p0 = Part(side, 0);
    BattleActor& p1 = Part(side, 1);
    switch (a.actionPhase) {
        case 0: OpenAction(side, {.sprite = MECHANIC2_CLASS, .slotInPartActor = true}); break;
        case 1:
            PanCameraFast(side);
            p0.sheet = g_actionSheetSlot;
            p0.y = BATTLE_GROUND_Y;
            p1.sheet = g_actionSheetSlot;
            p1.y = BATTLE_GROUND_Y;
            // Part 1 shows 0x1A, 0x1B and 0x1C on its first three ticks, then slides two columns
            // per tick while part 0 finishes its own frames.
            if (a.subPhase < 3) {
                p1.frame = static_cast<int16_t>(0x1A + a.subPhase);
            } else {
                MoveToward(EffectActorOf(side, 1), side, 2);
                p1.frame = 0x1F;
            }
            ++a.subPhase;
            // Part 0 sets the length of this phase. From its resting frame 1 it jumps to 0x12 and
            // counts up to 0x18 in seven ticks; the eighth sets 0x19 and starts the ram.
            if (p0.frame == 0x18) {
                p0.frame = 0x19;
                // Cleared before the ram, whose blow is allowed only while this count is 0.
                FoeActor(side).hitsTaken = 0;
                ++a.actionPhase;
            } else {
                p0.frame = static_cast<int16_t>(p0.frame + 1 < 0x12 ? 0x12 : p0.frame + 1);
            }
            break;
        case 2:
            PanCameraFast(side);
            MoveRamParts(side, 3);
            // Measured from part 1, which leads, because the body stays where it is. The phase
            // moves on even when the foe is busy and takes no hit.
            if (DistanceToFoe(EffectActorOf(side, 1), side) < 12) {
                if (FoeIdle(side) && FoeActor(side).hitsTaken < 1) HitFoe(side, 2, true);
                p1.frame = 0x1E;
                ++a.actionPhase;
            }
            break;
        case 3:
            PanCameraFast(side);
            MoveRamParts(side, -4);
            // The parts draw back until part 1 is at least as far from the foe as the body is. The
            // close then sets their exact places.
            if (DistanceToFoe(EffectActorOf(side, 1), side) >= FoeDistance(side)) ++a.actionPhase;
            break;
        case 4: CloseMechanic2(side); break;
        default: return FinishAction(side);
    }
    return 0;
}

// Part 3 is set off from the body and flies at the foe.
int Mechanic2LaunchPart(int16_t side) {
    BattleActor& a = g_battleActors[side];
    BattleActor& p0 = Part(side, 0);
    BattleActor& p1 = Part(side, 1);
    const int16_t shot = EffectActorOf(side, 3);
    BattleActor& p3 = g_battleActors[shot];
    switch (a.actionPhase) {
        case 0: OpenAction(side, {.sprite = MECHANIC2_CLASS, .slotInPartActor = true}); break;
        case 1:
            // Keeps the body's frame within 7 to 9: from the resting frame 0 it shows 7, 8, 9 and
            // then holds 9.
            a.frame = static_cast<int16_t>(a.frame + 1 > 9 ? 9 : a.frame + 1 < 7 ? 7 : a.frame + 1);
            // Set anew from the body on each tick, so part 1 does not drift; the step of three
            // columns below comes after it on the last tick.
            p1.x = ColumnsToward(side, a.x, 1);
            p1.sheet = g_actionSheetSlot;
            if (a.subPhase < 3) p1.frame = static_cast<int16_t>(0x1A + a.subPhase);
            p0.sheet = g_actionSheetSlot;
            // Part 0 is again the clock: from frame 1 it takes sixteen ticks to reach 0x11, and
            // the next tick moves on.
            if (p0.frame < 0x11) {
                ++p0.frame;
            } else {
                p1.frame = 0x20;
                MoveToward(EffectActorOf(side, 1), side, 3);
                a.subPhase = 0;
                ++a.actionPhase;
            }
            ++a.subPhase;
            break;
        case 2:
            // Entered with subPhase 1: the arm shows entries 1 to 4.
            p1.frame = TableAt(g_mechanic2ArmFrames, a.subPhase);
            // 0x23 is the last entry of the table, so leaving on it also keeps subPhase inside the
            // five entries.
            if (p1.frame == 0x23) {
                Part(side, 2).frame = 5;
                ++a.actionPhase;
            }
            ++a.subPhase;
            break;
        case 3:
            PanCameraFast(side);
            // Two more arm frames, 0x24 and 0x25, pass before the shot; the early break holds back
            // everything below until then.
            if (p1.frame < 0x25) {
                ++p1.frame;
                break;
            }
            Part(side, 2).frame = 6;
            p3.sheet = g_actionSheetSlot;
            p3.drawFlags = a.drawFlags;
            p3.layer = LAYER_FRONT;
            // The shot starts six columns ahead of the body and takes the body's facing, so it is
            // drawn pointing the right way on either side.
            p3.x = ColumnsToward(side, a.x, 6);
            p3.y = BATTLE_GROUND_Y;
            p3.frame = 0x26;
            SetActorVisibility(shot, 0);
            PlaySoundEffect(SOUND_LAUNCH);
            ++a.actionPhase;
            break;
        case 4:
            PanCameraFast(side);
            MoveToward(shot, side, 4);
            // Leaves this phase at the first tick within range, hit or miss, so one launch can
            // strike once. The part then keeps flying in phase 5.
            if (DistanceToFoe(shot, side) < 6) {
                if (FoeIdle(side) && FoeActor(side).hitsTaken < 1) HitFoe(side, 2, true);
                ++a.actionPhase;
            }
            break;
        case 5:
            MoveToward(shot, side, 4);
            if (OffField(side, p3.x, PART_RIGHT_EDGE, PART_LEFT_EDGE)) {
                // Gives the part back the body's sheet and its resting frame before parking it, so
                // that it no longer draws from the action sheet, which the close is about to give
                // up.
                p3.sheet = a.sheet;
                p3.frame = 1;
                ParkActor(shot);
                ++a.actionPhase;
            }
            break;
        case 6: CloseMechanic2(side); break;
        default: return FinishAction(side);
    }
    return 0;
}

// The final boss's reaction, with part 2 showing the blow.
void Mechanic2ReactToHit(int16_t side) {
    RunStyledHitReaction(side, {.endPose = POSE_UNCHANGED, .hitFrame = 4, .hitPart = 2, .still = true, .flash = true});
}

// The final boss's explosions, under the ground line, and the map fades in as
// usual afterwards.
void Mechanic2PlayKnockOut(int16_t side) {
    RunExplosionKnockOut(side, {.firstFrame = 10, .startY = 0x100, .jumpSign = 1, .skipMapFade = false});
}

// A dash, a clone behind the foe, a flurry of blows that only flinch it, and
// one damaging blow from a back-jump. No damage message.
int Class44CloneAttack(int16_t side) {
    BattleActor& a = g_battleActors[side];
    BattleActor& foe = FoeActor(side);
    // Set by the dash and the flurry phases. The back-jump and the close leave it false, so the
    // camera stands still for them.
    bool pan = false;
    switch (a.actionPhase) {
        case 0:
            OpenAction(side, {.sprite = CLASS0_SPRITE, .variant = 2, .frame = 19});
            RestoreBackground();
            [[fallthrough]];
        case 1:
            pan = true;
            // The opening falls through to here, so frame 19 is raised before the tick ends and
            // the dash shows 20, 21, 22 and then holds.
            if (a.frame < 22) ++a.frame;
            MoveToward(side, side, 2);
            if (FoeDistance(side) <= 4) {
                a.subPhase = 0;
                // The flinches of the flurry add up under a limit of 99, so the count has to begin
                // at 0.
                foe.hitsTaken = 0;
                ++a.actionPhase;
            }
            break;
        case 2: {
            pan = true;
            const int16_t c = TakeEffectActor();  // firstEffectActor
            CloneActor(side, c);
            // Phase 3 counts its ticks in the clone, while PlaceBackClone copies the body over it
            // each time. That works as long as CloneActor leaves subPhase alone.
            g_battleActors[c].subPhase = 0;
            a.frame = 23;
            if (TestStrikeHitBox(side, FLURRY_BOX.dx1, FLURRY_BOX.dy1, FLURRY_BOX.dx2, FLURRY_BOX.dy2) == 1)
                FlinchFoe(side);
            ++a.actionPhase;
            [[fallthrough]];
        }
        case 3: {
            pan = true;
            PlaceBackClone(side);
            BattleActor& clone = g_battleActors[a.firstEffectActor];
            // Has to follow PlaceBackClone, which gives the clone the body's frame. The clone
            // cycles 24, 25, 26 for eight ticks, and the ninth sets 23 and ends the phase.
            clone.frame = static_cast<int16_t>(24 + clone.subPhase % 3);
            if (clone.subPhase < 8) {
                ++clone.subPhase;
            } else {
                clone.subPhase = 0;
                clone.frame = 23;
                ++a.actionPhase;
            }
            break;
        }
        case 4: {
            pan = true;
            a.sheet = g_actionSheetSlot;
            a.frame = TableAt(g_class44ComboFrames, a.subPhase);
            ++a.subPhase;
            PlaceBackClone(side);  // the clone copies the body's frame
            FlinchInFlurry(side);
            // Everything below runs once, on the fortieth tick, with the last table frame, 30,
            // already shown.
            if (a.subPhase < FLURRY_TICKS) break;
            const BattleActor& clone = g_battleActors[a.firstEffectActor];
            for (int16_t k = 0; k < 2; ++k) {
                const int16_t d = TakeEffectActor();
                CloneActor(side, d);
                BattleActor& double_ = g_battleActors[d];
                double_.frame = 38;
                if (k == 0) {
                    // One double stands two columns behind the body, the other one column beyond
                    // the clone and facing as it does, so each fighter of the pair has an echo.
                    double_.x = ColumnsToward(side, a.x, -2);
                } else {
                    double_.x = ColumnsToward(side, clone.x, 1);
                    double_.drawFlags = clone.drawFlags;
                }
                // Parked last, once its position is set: phase 5 reads that position back from
                // savedX and velocityY.
                ParkActor(d);
            }
            MoveToward(side, side, 1);
            // From here savedX is the body's sideways step and velocityY its jump speed, both used
            // by StepBackJump. In the parked doubles the same two fields hold a position.
            a.savedX = AwayStep(side);
            a.velocityY = -28;
            a.groundY = a.y;
            ++a.actionPhase;
            break;
        }
        case 5:
            // The flurry leaves frame 30, so the blow falls on the second tick of the jump. The
            // later return to 31 comes together with the phase change, so the blow cannot repeat.
            // There is no hit box test.
            if (a.frame == 31) {
                // The one damaging blow.
                foe.knockbackSpeed = 1;
                ComputeStrikeDamage(side);
                foe.state = STATE_THROWN;
                g_combatantPhase[FoeOf(side)] = 1;
            }
            if (a.frame < 37) {
                ++a.frame;
            } else {
                a.frame = 31;
                ++a.actionPhase;
            }
            StepBackJump(side);
            for (int16_t k = 1; k <= 2; ++k) {
                const int16_t d = EffectActorOf(side, k);
                BattleActor& double_ = g_battleActors[d];
                // Brings the double back from its parked place for this tick. Its frame goes from
                // 38 to 39 and 40, and from the third tick on it is parked again at once.
                double_.x = double_.savedX;
                double_.y = double_.velocityY;
                if (double_.frame >= 40)
                    ParkActor(d);
                else
                    ++double_.frame;
            }
            SetAirbornePose(side);
            break;
        case 6:
            if (a.frame < 37) ++a.frame;
            StepBackJump(side);
            if (a.y >= BATTLE_GROUND_Y) {
                a.y = BATTLE_GROUND_Y;
                // Effect actors 0, 1 and 2 are the clone and the two doubles. They are hidden
                // while their slots still belong to this side, then released together.
                for (int16_t k = 0; k < 3; ++k) HideBattleActor(EffectActorOf(side, k));
                ReleaseEffectActors(side);
                ++a.actionPhase;
            }
            SetAirbornePose(side);
            break;
        case 7: CloseWithoutMessage(side); break;
        default: return EndWithoutMessage(side);
    }
    if (pan) PanCameraSlow(side);
    return 0;
}

// A rising and falling strike of up to three blows.
int Class44Strike(int16_t side) {
    BattleActor& a = g_battleActors[side];
    switch (a.actionPhase) {
        case 0:
            OpenAction(side, {.sprite = CLASS0_SPRITE, .variant = 1});
            [[fallthrough]];
        case 1:
            // Drops a value left over from earlier use, which could end the phase too soon or far
            // too late. From 0, the run-up lasts fourteen ticks.
            if (a.phaseTimer < 0 || a.phaseTimer > 14) a.phaseTimer = 0;
            AdvanceActorFrame(side);
            if (++a.phaseTimer > 13) ++a.actionPhase;
            break;
        case 2:
            a.sheet = g_actionSheetSlot;
            // A frame outside 0 to 2 starts over at 0, so after a higher frame of the base sheet
            // the crouch shows 0, 1 and 2, and the third tick sets up the jump.
            a.frame = a.frame < 0 || a.frame > 2 ? 0 : static_cast<int16_t>(a.frame + 1);
            if (a.frame > 1) {
                a.phaseTimer = 0;
                a.groundY = BATTLE_GROUND_Y;
                a.aux1 = 2;  // the horizontal speed
                a.aux2 = -30;
                ++a.actionPhase;
            }
            break;
        case 3:
            a.frame = 3;
            a.y = static_cast<int16_t>(a.y + a.aux2);
            a.aux2 = static_cast<int16_t>(a.aux2 + 6);
            // Above this height the sideways speed is cut to 0, and the rest of the rise goes
            // straight up.
            if (a.y < 0xD0) a.aux1 = 0;
            MoveToward(side, side, a.aux1);
            // From -30 in steps of 6 the speed reaches 0 after five ticks, having lifted the body
            // by 30 + 24 + 18 + 12 + 6 = 90. The strike test below still runs on that last tick.
            if (a.aux2 >= 0) {
                a.phaseTimer = 0;
                ++a.actionPhase;
            }
            SetAirbornePose(side);
            if (StrikeWindow(side, 3)) {
                // The foe keeps its knockback speed.
                ComputeStrikeDamage(side);
                FoeActor(side).state = STATE_THROWN;
                g_combatantPhase[FoeOf(side)] = 1;
            }
            break;
        case 4:
            a.y = static_cast<int16_t>(a.y + a.aux2);
            a.aux2 = static_cast<int16_t>(a.aux2 + 6);
            // Counting from 0, the speed is 24 after the fourth tick of the fall, and there the
            // trail ends.
            if (a.aux2 > 18) g_afterimageScheme = 0;
            // Cycles through 4, 5 and 6 until the landing; frame 3 from the rise counts as out of
            // range and gives 4.
            a.frame = a.frame < 4 || a.frame >= 6 ? 4 : static_cast<int16_t>(a.frame + 1);
            // The test is strict, so being exactly on the line is still falling. After a jump from
            // the ground, six ticks undo the 90 and the seventh lands.
            if (a.y > BATTLE_GROUND_Y) {
                a.y = BATTLE_GROUND_Y;
                a.frame = 7;
                ++a.actionPhase;
            }
            SetAirbornePose(side);
            break;
        case 5:
            // Three ticks of recovery, frames 8 to 10, come before the shadow returns to its
            // standing form.
            if (a.frame < 10) {
                ++a.frame;
            } else {
                SetShadowPose(side, SHADOW_STANDING);
                ++a.actionPhase;
            }
            break;
        case 6: CloseWithoutMessage(side); break;
        default: return EndWithoutMessage(side);
    }
    return 0;
}

// The frames follow the bounces of the fall, and messages are switched off here just as this
// class's actions close without one.
void Class44PlayKnockOut(int16_t side) {
    RunKnockOutBounces(side, {.start = 16, .rising = 17, .landed = 18, .secondBounce = 17, .last = 19,
                              .messages = false});
}
