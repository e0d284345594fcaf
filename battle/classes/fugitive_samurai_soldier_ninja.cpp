// The blade fighters: the fugitive (class 0), the samurai (11), the soldier
// (14) and the ninja (20). Each walks up to the foe and cuts; the charged
// weapons add a leap, a launcher and a shadow-clone combo.
#include <algorithm>

#include "battle/actors.h"
#include "battle/attack.h"
#include "battle/battle_flow.h"
#include "battle/class_modules.h"
#include "battle/classes/module_kit.h"
#include "battle/damage.h"
#include "campaign/units.h"
#include "platform/sound.h"

namespace {

// Runs blade attacks as state machines, one tick per call: actionPhase in the attacker's actor
// picks the step, 0 means the action goes on, and the default case returns what FinishAction
// gives. An action opens on its sprite, walks up, swings while StrikeWindow guards HitFoe, then
// closes; the advance out of the opening and closing phases is left to OpenAction and CloseAction.
// What must last between ticks sits in the actors (frame, subPhase, velocityY, hitsTaken) and in
// g_combatantPhase, where 0 marks a foe that is free again. The specs at the end bind these
// actions to the entry functions.
constexpr int16_t SPRITE_FUGITIVE = 0;
constexpr int16_t SPRITE_SAMURAI = 11;
constexpr int16_t SPRITE_SOLDIER = 14;
constexpr int16_t SPRITE_NINJA = 20;
constexpr int SOUND_CUT = 0x30;
constexpr int SOUND_BLOW = 0x1C;

// Returns a reference to the live slot, so writes through it change the shared actor table. The
// index is not checked.
BattleActor& Actor(int16_t index) { return g_battleActors[index]; }

// ---- The fugitive ---------------------------------------------------------

int FugitiveStrike(int16_t side) {
    BattleActor& a = Actor(side);
    switch (a.actionPhase) {
        case 0: OpenAction(side, {.sprite = SPRITE_FUGITIVE}); return 0;
        case 1:
            // The walk repeats each tick until WalkTo reports that it is done; frame 3 is then the
            // start from which the swing counts up.
            if (WalkTo(side, 6)) {
                a.frame = 3;
                ++a.actionPhase;
            }
            break;
        case 2:
            if (SwingClosingIn(side, 6)) {
                ++a.actionPhase;
            }
            // Tested after the phase may have moved on, so the tick that ends the swing can still
            // land the blow.
            if (StrikeWindow(side, 1)) HitFoe(side, 2);
            break;
        case 3: CloseAction(side); break;
        default: return FinishAction(side);
    }
    PanCameraSlow(side);
    return 0;
}

// Variant 1 adds a second blow after the landing.
int FugitiveJumpStrike(int16_t side, int16_t variant) {
    BattleActor& a = Actor(side);
    const int16_t foe = FoeOf(side);
    switch (a.actionPhase) {
        case 0: OpenAction(side, {.sprite = SPRITE_FUGITIVE}); return 0;
        case 1:
            // The walk frame stays: the jump sets its own frames.
            if (WalkTo(side, 24)) {
                // y grows downwards, so a negative velocityY is a rise. groundY keeps the height
                // of the take-off while y changes in the air.
                a.velocityY = -0x40;
                a.groundY = a.y;
                ++a.actionPhase;
            }
            break;
        case 2:
            CloseIn(side, 2);
            GravityStep(side, 16);
            // Once the fall is faster than 32 the landing frames run from 7 to 10. From walk frame
            // 1, min gives 2 and max lifts it to 7; later ticks give 8, 9 and 10, and 10 holds.
            if (a.velocityY > 32) a.frame = std::max<int16_t>(std::min<int16_t>(a.frame + 1, 10), 7);
            SetAirbornePose(side);
            // velocityY is not cleared on landing, so gravity pushes the actor below the line
            // again on the next tick and this branch repeats, putting y back each time, until the
            // exit test below passes.
            if (a.y > BATTLE_GROUND_Y) {
                SetShadowPose(side, SHADOW_STANDING);
                a.y = BATTLE_GROUND_Y;
                if (StrikeWindow(side, 1)) HitFoe(side, 2);
                // Both are needed: the landing frames must have played out and the foe must have
                // finished its reaction, or a second blow would start while the foe is still busy
                // with the first.
                if (a.frame == 10 && g_combatantPhase[foe] == 0) {
                    // Rewinding to frame 3 lets phase 3 play 4, 5 and 6 as the second swing.
                    // Variant 0 keeps the landing frame.
                    if (variant == 1) a.frame = 3;
                    a.subPhase = 0;
                    ++a.actionPhase;
                }
            }
            break;
        case 3:
            // At most three columns closer.
            if (FoeDistance(side) > 4 && a.subPhase++ < 3) MoveToward(side, side, 1);
            // Variant 0 leaves after a single tick, so it gets one column step at most. Variant 1
            // stays in the phase and can use all three.
            if (variant == 0) {
                ++a.actionPhase;
                break;
            }
            if (a.frame < 6) ++a.frame;
            if (a.frame == 6 && g_combatantPhase[foe] == 0) ++a.actionPhase;
            // The window's argument is 2 here against 1 for the landing blow, because the foe's
            // hit count is not reset between the two.
            if (StrikeWindow(side, 2)) HitFoe(side, 2);
            SetShadowPose(side, SHADOW_STANDING);
            break;
        case 4: CloseAction(side); return 0;
        default: return FinishAction(side);
    }
    PanCameraSlow(side);
    return 0;
}

// ---- One or two cuts: samurai, soldier, ninja -----------------------------

constexpr int16_t ANY_FRAME = -1;

// One row of frame numbers and switches per fighter, read by CutTwice. The two "above" fields are
// strict lower bounds: ANY_FRAME is -1, so frame 0 already passes, while the soldier's 4 opens the
// first window from frame 5.
struct TwoCuts {
    int16_t sprite;
    // The footstep frame is given with the offset already added: offset 0 goes with frame 1, and
    // the ninja's offset 3 with frame 4.
    int16_t walkOffset, footstepFrame;  // walk frames g_walkCycle + offset
    int16_t stopFrame;
    int16_t firstLast;       // the first cut runs up to this frame
    int16_t firstAbove;      // its window needs a frame above this
    // Read for rows without the dash. The dashing row runs straight on from firstLast, so it needs
    // no jump to a new frame.
    int16_t secondFirst;     // the second cut starts here
    int16_t secondLast;
    int16_t secondReach;     // dx2 of the second window
    int16_t secondAbove;
    bool dash;               // the ninja: waits for the first hit, dashes through
    bool closeClearsBusy;
};

constexpr TwoCuts TWO_CUTS[] = {
    {SPRITE_SAMURAI, 0, 1, 3, 5, ANY_FRAME, 6, 9, 5, ANY_FRAME, false, false},
    {SPRITE_SOLDIER, 0, 1, 3, 6, 4, 7, 10, 8, 8, false, true},
    {SPRITE_NINJA, 3, 4, 9, 10, ANY_FRAME, 10, 12, 8, ANY_FRAME, true, false},
};
// Row numbers in TWO_CUTS; they must follow the order of its rows, or a fighter would play another
// one's frames.
constexpr int CUTS_SAMURAI = 0, CUTS_SOLDIER = 1, CUTS_NINJA = 2;

int CutTwice(int16_t side, int16_t variant, const TwoCuts& t) {
    BattleActor& a = Actor(side);
    const int16_t foe = FoeOf(side);
    switch (a.actionPhase) {
        case 0: OpenAction(side, {.sprite = t.sprite}); return 0;
        case 1:
            if (WalkTo(side, 6, {.frameOffset = t.walkOffset, .footstepFrame = t.footstepFrame})) {
                a.frame = t.stopFrame;
                ++a.actionPhase;
            }
            break;
        case 2:
            // The frame climbs to firstLast while the fighter closes in, and the tick after that
            // decides how to go on. The samurai shows 4 and 5 after stopping at 3, and leaves on
            // the third tick.
            if (a.frame < t.firstLast) {
                ++a.frame;
                CloseIn(side);
            } else if (!t.dash) {
                // Variant 1 loads the start of the second cut here, ahead of the strike test
                // below, so on this tick the soldier is already tested with frame 7. Variant 0
                // keeps its frame and passes through phase 3 in one tick.
                if (variant == 1) {
                    a.frame = t.secondFirst;
                    a.subPhase = 0;
                }
                ++a.actionPhase;
            } else if (Actor(foe).hitsTaken == 1) {
                // The ninja holds its last frame until the first cut has been counted on the foe.
                // The strike test comes later in the tick, so this branch is taken at the earliest
                // one tick after the hit.
                ++a.actionPhase;
            }
            if (a.frame > t.firstAbove && StrikeWindow(side, 1)) HitFoe(side, 2);
            break;
        case 3:
            if (t.dash) {
                CloseIn(side, 2);
                // The single-cut ninja still makes one closing step past the first cut, then goes
                // to the close without a second strike.
                if (variant == 0) {
                    ++a.actionPhase;
                    return 0;
                }
                if (a.frame < t.secondLast) ++a.frame;
                // The second cut has to reach its last frame, 12 for the ninja, and the foe has to
                // be free before the close may start.
                if (a.frame == t.secondLast && g_combatantPhase[foe] == 0) ++a.actionPhase;
                if (StrikeWindow(side, 2, {0, -0x30, t.secondReach, 0x20})) HitFoe(side, 2);
                SetShadowPose(side, SHADOW_STANDING);
                return 0;  // the dash does not pan
            }
            if (variant == 1) {
                if (SwingClosingIn(side, t.secondLast)) {
                    ++a.actionPhase;
                }
                // For the soldier the second cut starts at frame 7 but secondAbove is 8, so the
                // blow can land from frame 9. The samurai's row sets no such bound.
                if (a.frame > t.secondAbove && StrikeWindow(side, 2, {0, -0x30, t.secondReach, 0x20}))
                    HitFoe(side, 2);
            } else {
                ++a.actionPhase;
            }
            break;
        // Of the three rows the soldier's alone asks the close to clear the busy mark.
        case 4: CloseAction(side, {.clearBusy = t.closeClearsBusy}); break;
        default: return FinishAction(side);
    }
    PanCameraSlow(side);
    return 0;
}

// These wrappers fix the table row and pass the variant on: 0 gives one cut, 1 gives two.
int SamuraiCut(int16_t side, int16_t variant) { return CutTwice(side, variant, TableAt(TWO_CUTS, CUTS_SAMURAI)); }
int SoldierStrike(int16_t side, int16_t variant) { return CutTwice(side, variant, TableAt(TWO_CUTS, CUTS_SOLDIER)); }
int NinjaSlash(int16_t side, int16_t variant) { return CutTwice(side, variant, TableAt(TWO_CUTS, CUTS_NINJA)); }

// ---- The charged actions ------------------------------------------------------

// A charge with an afterimage trail, a dash, a cut, a flurry and a leap.
int SamuraiLeapCut(int16_t side) {
    BattleActor& a = Actor(side);
    switch (a.actionPhase) {
        case 0: OpenAction(side, {.sprite = SPRITE_SAMURAI}); return 0;
        case 1:
            ++a.subPhase;
            // The base sheet and the charge frame in turn: 10, 0, 10, ...
            if (a.subPhase % 2 == 0) {
                a.sheet = a.savedSheet;
                a.frame = 0;
            } else {
                a.sheet = g_actionSheetSlot;
                a.frame = 10;
            }
            // The trail settings are globals and outlast this phase; the landing in phase 5 sets
            // the scheme back to 0.
            g_afterimageScheme = 2;
            g_afterimageSource = side;
            // Counting from 0, the seventh tick ends the phase. As 7 is odd, that tick leaves the
            // action sheet in place, which the walk with its frame offset of 11 needs.
            if (a.subPhase > 6) ++a.actionPhase;
            return 0;
        case 2:
            if (WalkTo(side, 6, {.frameOffset = 11, .footstepFrame = 12})) {
                a.frame = 14;
                ++a.actionPhase;
            }
            break;
        case 3:
        case 4: {
            // Must be read before SwingClosingIn, because the phase is raised inside that branch.
            // Read afterwards, the last tick of the cut would count as flurry.
            const bool cut = a.actionPhase == 3;
            // Both phases swing up to frame 17. The cut then rewinds to 14 for the flurry, and the
            // flurry goes on to 18 for the leap. The jump speed is set both times, but gravity is
            // first applied in phase 5.
            if (SwingClosingIn(side, 17)) {
                a.frame = cut ? 14 : 18;
                a.subPhase = 0;
                a.velocityY = -0x30;
                a.groundY = BATTLE_GROUND_Y;
                SetShadowPose(side, SHADOW_AIRBORNE_LOW);
                ++a.actionPhase;
            }
            // The window argument rises from 1 for the cut to 4 for the flurry, so the hit already
            // counted leaves room for more. The cut alone has its own sound.
            if (cut && StrikeWindow(side, 1)) {
                HitFoe(side, 0);
                PlaySoundEffect(SOUND_CUT);
            } else if (!cut && StrikeWindow(side, 4)) {
                HitFoe(side, 1);
            }
            break;
        }
        case 5:
            GravityStep(side, 8);
            if (a.y > BATTLE_GROUND_Y) {
                a.subPhase = 0;
                a.y = BATTLE_GROUND_Y;
                a.frame = 19;
                g_afterimageScheme = 0;
                ++a.actionPhase;
            }
            break;
        case 6:
            // Frame 19 is held for three ticks. From the fourth on, CloseAction runs on each tick
            // until the phase has moved on, since subPhase stays above 3.
            if (++a.subPhase > 3) CloseAction(side);
            break;
        default: return FinishAction(side);
    }
    PanCameraSlow(side);
    return 0;
}

// A flurry of flinching blows, then a rise that lifts the foe and strikes
// at the top with half as much attack again.
int SoldierJumpStrike(int16_t side) {
    BattleActor& a = Actor(side);
    const int16_t foe = FoeOf(side);
    BattleActor& f = Actor(foe);
    switch (a.actionPhase) {
        case 0: OpenAction(side, {.sprite = SPRITE_SOLDIER}); return 0;
        case 1:
            g_afterimageScheme = 2;
            g_afterimageSource = side;
            if (WalkTo(side, 6)) {
                a.frame = 3;
                ++a.actionPhase;
            }
            break;
        case 2:
            if (SwingClosingIn(side, 14)) {
                a.subPhase = 0;
                a.velocityY = -0x30;
                a.groundY = BATTLE_GROUND_Y;
                SetShadowPose(side, SHADOW_AIRBORNE_LOW);
                ++a.actionPhase;
            }
            if (StrikeWindow(side, 4)) {
                FlinchFoe(side);
                // Written after FlinchFoe so that zero is what remains: the foe stays in reach for
                // the next blow of the flurry.
                f.knockbackSpeed = 0;
            }
            break;
        case 3: {
            CloseIn(side);
            GravityStep(side, 8);
            const bool liftable = FoeLiftable(side);
            // A liftable foe takes the soldier's height on each tick, so the two rise together.
            if (liftable) f.y = a.y;
            // While the soldier rises, a free foe within the box can be made to flinch, as long as
            // its hit count is under 99. The first tick without upward speed is the top and deals
            // the real blow.
            if (a.velocityY < 0) {
                if (g_combatantPhase[foe] == 0 && f.hitsTaken < 99 && TestStrikeHitBox(side, 0, -0x30, 5, 0) == 1)
                    FlinchFoe(side);
            } else {
                if (liftable) {
                    // The foe gets 0x20 more upward speed than the soldier has, so at a soldier
                    // speed of 0 it leaves at -0x20 and flies on up while the soldier starts to
                    // fall.
                    f.velocityY = static_cast<int16_t>(a.velocityY - 0x20);
                    f.state = STATE_THROWN;
                    f.knockbackSpeed = 2;
                }
                g_combatantPhase[foe] = 1;
                UnitStats* self = g_combatant[side];
                const int16_t attack = self->attack;
                // The raise lasts for one damage computation: an attack of 41 becomes 41 + 20 =
                // 61, the half being rounded down, and the saved value goes back right after.
                // Without that the bonus would grow with each use.
                self->attack = static_cast<int16_t>(attack + attack / 2);
                ComputeStrikeDamage(side);
                self->attack = attack;
                a.frame = 15;
                ++a.actionPhase;
            }
            SetAirbornePose(side);
            break;
        }
        case 4:
            // Half the gravity of the rise, so the descent is slower.
            GravityStep(side, 4);
            a.frame = 16;
            if (a.y > BATTLE_GROUND_Y) {
                a.y = BATTLE_GROUND_Y;
                a.subPhase = 0;
                a.sheet = a.savedSheet;
                a.frame = 0;
                ++a.actionPhase;
            }
            SetAirbornePose(side);
            return 0;
        case 5:
            if (++a.subPhase > 3) {
                CloseAction(side, {.clearBusy = true});
                g_afterimageScheme = 0;
            }
            break;
        default: return FinishAction(side);
    }
    PanCameraSlow(side);
    return 0;
}

// Two shadow clones: they split, dash, one jumps behind the foe and cuts
// with the ninja, the other drops on the foe from above.
int NinjaCloneCombo(int16_t side) {
    BattleActor& n = Actor(side);
    const int16_t foe = FoeOf(side);
    // On the first ticks this slot is not yet the clones' and is not used. From phase 2 on it is
    // the value stored in phase 1, and c1 counts on the second clone having the very next slot.
    const int16_t c0 = n.firstEffectActor;
    const int16_t c1 = static_cast<int16_t>(c0 + 1);
    const int16_t clones[2] = {c0, c1};
    switch (n.actionPhase) {
        case 0:
            OpenAction(side, {.sprite = SPRITE_NINJA, .onActionSheet = true, .groundLine = true,
                              .pose = SHADOW_AIRBORNE_LOW});
            [[fallthrough]];
        case 1:
            // Each step of the opening frames ends the tick, so the clones appear on the first
            // tick that already finds frame 2.
            if (n.frame < 2) {
                ++n.frame;
                return 0;
            }
            // Stored before the clones are taken, because taking an actor moves the next free slot
            // on and the first clone could then no longer be found.
            n.firstEffectActor = g_nextActorSlot;
            for (int k = 0; k < 2; ++k) {
                const int16_t clone = TakeEffectActor();
                CloneActor(side, clone);
                Actor(clone).sheet = g_actionSheetSlot;
                Actor(clone).subPhase = 0;
            }
            n.subPhase = 0;
            ++n.actionPhase;
            return 0;
        case 2:
            // They flicker apart to 1, 3 and 5 columns.
            if (n.subPhase < 6) {
                // Even ticks put both clones back on the ninja and odd ticks spread them by the
                // tick number: 0, 1, 0, 3, 0, 5. They then stay at 5 columns until the tenth tick
                // ends the phase.
                const int16_t spread = n.subPhase % 2 == 0 ? 0 : n.subPhase;
                Actor(c0).x = static_cast<int16_t>(n.x + spread);
                Actor(c1).x = static_cast<int16_t>(n.x - spread);
            }
            if (++n.subPhase > 9) {
                n.subPhase = 0;
                ++n.actionPhase;
            }
            return 0;
        case 3:
            MoveToward(side, side, 2);
            n.frame = static_cast<int16_t>(g_walkCycle[n.subPhase & 3] + 3);
            for (int16_t clone : clones) {
                BattleActor& c = Actor(clone);
                MoveToward(clone, side, 2);
                // For four ticks the clones copy the ninja's walk. After that their frames count
                // up to 8 and then switch to 18, where they stay: from 5 they show 6, 7, 8, 18,
                // 18.
                if (n.subPhase < 4)
                    c.frame = n.frame;
                else
                    c.frame = c.frame < 8 ? static_cast<int16_t>(c.frame + 1) : 18;
            }
            ++n.subPhase;
            if (FoeDistance(side) < 8) {
                n.subPhase = 0;
                // The count starts anew here and again just before the jump, so the windows of 1
                // and 2 in phases 6 and 7 measure this combo's blows.
                Actor(foe).hitsTaken = 0;
                n.frame = 2;
                ++n.actionPhase;
            }
            break;
        case 4: {
            BattleActor& c = Actor(c0);
            // Six columns beyond the foe, seen from the ninja, so the two stand on opposite sides.
            // The flip of the lowest flag bit turns the clone round; it must happen once, as a
            // second tick would undo it.
            c.x = ColumnsToward(side, Actor(foe).x, 6);
            c.drawFlags ^= 1;
            c.frame = 17;
            ++n.actionPhase;
            break;
        }
        case 5: {
            BattleActor& c = Actor(c0);
            if (c.frame >= 16) {
                --c.frame;
            } else {
                n.frame = c.frame = 3;
                // Only the ninja gets a jump speed; the clone's y is copied from the ninja's
                // during the jump, which keeps the pair level.
                n.velocityY = -0x18;
                c.groundY = n.groundY = BATTLE_GROUND_Y;
                SetShadowPose(side, SHADOW_AIRBORNE_LOW);
                Actor(foe).hitsTaken = 0;
                ++n.actionPhase;
            }
            break;
        }
        case 6: {
            BattleActor& c = Actor(c0);
            if (n.frame < 10) {
                ++n.frame;
                ++c.frame;
            }
            // The count skips the middle frames: 3 becomes 4 and is lifted to 9, and the next tick
            // gives 10.
            if (n.frame < 9) n.frame = c.frame = 9;
            GravityStep(side, 8);
            c.y = n.y;
            if (n.velocityY >= 0) ++n.actionPhase;
            if (StrikeWindow(side, 1, {0, -0x30, 10, 0x30})) {
                HitFoe(side, 0);
                PlaySoundEffect(SOUND_BLOW);
            }
            return 0;
        }
        case 7: {
            BattleActor& c = Actor(c0);
            n.frame = c.frame = 11;
            GravityStep(side, 8);
            if (n.y >= BATTLE_GROUND_Y) {
                n.y = BATTLE_GROUND_Y;
                n.frame = c.frame = 12;
                ++n.actionPhase;
            }
            // Copied after the landing test, so the clone gets the corrected ground height too.
            c.y = n.y;
            if (StrikeWindow(side, 2, {0, -0x30, 10, 0x20})) {
                HitFoe(side, 0);
                PlaySoundEffect(SOUND_BLOW);
            }
            return 0;
        }
        case 8: {
            n.frame = Actor(c0).frame = 2;
            BattleActor& c = Actor(c1);
            c.frame = 13;
            // The second clone starts right above the foe at the top of the field and falls under
            // its own gravity, while the phase is still counted in the ninja.
            c.x = Actor(foe).x;
            c.y = 0;
            c.velocityY = 16;
            ++n.actionPhase;
            return 0;
        }
        case 9: {
            BattleActor& c = Actor(c1);
            GravityStep(c1, 16);
            if (c.y > 159) {
                // It lands whatever the foe is doing.
                if (TestStrikeHitBox(side, 0, -0x30, 10, 0x40) == 1) {
                    HitFoe(side, 2);
                    PlaySoundEffect(SOUND_BLOW);
                }
                c.frame = 14;
                c.velocityY = -0x18;
                c.subPhase = 0;
                ++n.actionPhase;
            }
            return 0;
        }
        case 10: {
            BattleActor& c = Actor(c1);
            GravityStep(c1, 8);
            MoveToward(c1, side, -1);
            if (c.y >= BATTLE_GROUND_Y) {
                c.y = BATTLE_GROUND_Y;
                c.frame = 0;
                ++n.actionPhase;
            }
            return 0;
        }
        case 11: {
            BattleActor& c = Actor(c1);
            ++c.subPhase;
            if (c.subPhase > 4) {
                for (int16_t clone : clones) {
                    // On ticks 5 to 8 the clones run through frames 15 to 18. The first clone's
                    // frame 2 becomes 3, is out of range and is set to 15; then come 16, 17 and
                    // 18, and the eighth tick hides both before their slots are released.
                    BattleActor& k = Actor(clone);
                    if (k.frame < 18) ++k.frame;
                    if (k.frame < 15 || k.frame > 18) k.frame = 15;
                }
            }
            if (c.subPhase == 8) {
                HideBattleActor(c0);
                HideBattleActor(c1);
                ReleaseEffectActors(side);
                ++n.actionPhase;
            }
            return 0;
        }
        case 12: CloseAction(side); return 0;
        default: return FinishAction(side);
    }
    PanCameraSlow(side);
    return 0;
}

// ---- Entries ------------------------------------------------------------------

constexpr ClassModuleSpec STANDING_ROW = StandingClassSpec(5);
// One function can fill two action slots with different variants, as the jump does here with 0 and
// 1. WithoutVariant fits functions that take the side alone into the same table.
constexpr ClassModuleSpec FUGITIVE_SPEC =
    WithActions(STANDING_ROW, {WithoutVariant<FugitiveStrike>}, {FugitiveJumpStrike, 0}, {FugitiveJumpStrike, 1});
constexpr ClassModuleSpec SAMURAI_SPEC =
    WithActions(STANDING_ROW, {SamuraiCut, 0}, {SamuraiCut, 1}, {WithoutVariant<SamuraiLeapCut>});
constexpr ClassModuleSpec SOLDIER_SPEC =
    WithActions(STANDING_ROW, {SoldierStrike, 0}, {SoldierStrike, 1}, {WithoutVariant<SoldierJumpStrike>});
// Gives its own reaction frames in full instead of starting from the standing row that the other
// three share.
constexpr ClassModuleSpec NINJA_SPEC = {
    .hitPair = {{0, 2}, {2, 1}, {2, 2}, {2, 1}},
    .stillFrame = {2, 1},
    .knockOutPair = {2, 2},
    .downFrame = {2, 1},
    .actions = {{NinjaSlash, 0}, {NinjaSlash, 1}, {WithoutVariant<NinjaCloneCombo>}},
};

}  // namespace

void RunFugitiveModule(int16_t side, int16_t* done) { RunModuleEntryTick(side, done, FUGITIVE_SPEC); }
void RunSamuraiModule(int16_t side, int16_t* done) { RunModuleEntryTick(side, done, SAMURAI_SPEC); }
void RunSoldierModule(int16_t side, int16_t* done) { RunModuleEntryTick(side, done, SOLDIER_SPEC); }
void RunNinjaModule(int16_t side, int16_t* done) { RunModuleEntryTick(side, done, NINJA_SPEC); }
