/*
 * Supplies the steps that class actions string together, working on the shared g_battleActors
 * table. An action opens by saving its body's sheet and the next free actor slot, moves in, tests
 * a strike or projectile window, and closes once the foe has finished reacting. g_combatantPhase
 * links the two sides: a blow sets the foe's entry to 1, which shuts the windows and holds
 * CloseAction back until the entry is 0 again. Effect actors take consecutive slots from
 * g_nextActorSlot, so they are found by offset from the saved first slot.
 */
#include "battle/classes/module_kit.h"

#include "battle/attack.h"
#include "battle/battle_flow.h"
#include "battle/damage.h"
#include "battle/sprite_sheets.h"
#include "battle/stage_setup.h"
#include "campaign/map_draw.h"
#include "campaign/units.h"
#include "platform/blit.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/sound.h"

namespace {

constexpr int SOUND_FLINCH = 0x1C;
constexpr int SOUND_FOOTSTEP_WATER = 0x33;
constexpr int SOUND_FOOTSTEP = 0x38;

}  // namespace

void MoveToward(int16_t actor, int16_t side, int16_t columns) {
    BattleActor& a = g_battleActors[actor];
    a.x = ColumnsToward(side, a.x, columns);
}

int16_t DistanceToFoe(int16_t actor, int16_t side) {
    const int16_t x = g_battleActors[actor].x;
    const int16_t foeX = g_battleActors[FoeOf(side)].x;
    // With columns 30 and 42 the left side gets 42 - 30 = 12, and so does the right. An actor that
    // has passed its foe gets a negative result, which still satisfies the "less than distance"
    // tests of WalkTo and RunTo.
    return static_cast<int16_t>(side == 0 ? foeX - x : x - foeX);
}

void OpenAction(int16_t side, const ActionOpening& o) {
    BattleActor& a = g_battleActors[side];
    if (o.busy) g_combatantPhase[side] = 1;
    int16_t& slot = o.slotInPartActor ? a.partActor : a.firstEffectActor;
    slot = g_nextActorSlot;
    if (g_battleAnimated) LoadBattleSpriteSheet(ACTION_SHEET_ACTOR, o.sprite, o.variant);
    // Undoes any change the sheet load made to the counter, so the action's first effect actor
    // lands on the saved slot and EffectActorOf(side, 0) finds it when that slot is in
    // firstEffectActor.
    g_nextActorSlot = slot;
    // Must precede the switch to the action sheet, or CloseAction would restore the wrong sheet.
    a.savedSheet = a.sheet;
    a.subPhase = 0;
    if (o.onActionSheet) a.sheet = g_actionSheetSlot;
    if (o.groundLine) a.groundY = BATTLE_GROUND_Y;
    if (o.frame != KEEP_FRAME) a.frame = o.frame;
    ApplyPoseRule(side, o.pose);
    ++a.actionPhase;
}

bool CloseAction(int16_t side, const ActionClosing& c) {
    const int16_t foe = FoeOf(side);
    // Tested before anything is changed, so an action can call this every tick while it waits.
    if (g_combatantPhase[foe] != 0) return false;
    BattleActor& a = g_battleActors[side];
    if (c.releaseActors) ReleaseEffectActors(side);
    if (c.freeSheet) FreeActionSheet();
    if (c.message) ShowDamageMessage(foe);
    // The normal sheet is back before the idle step picks a frame.
    a.sheet = a.savedSheet;
    if (c.idle)
        c.idle(side);
    else
        AdvanceActorFrame(side);
    // By default the side stays busy here, and the action's next phase clears it through one of
    // the Finish functions.
    if (c.clearBusy) g_combatantPhase[side] = 0;
    ++a.actionPhase;
    return true;
}

int FinishAction(int16_t side) {
    ShowDamageMessage(FoeOf(side));
    g_combatantPhase[side] = 0;
    g_battleActors[side].state = STATE_IDLE;
    return 1;
}

bool StrikeWindow(int16_t side, int16_t maxHits, const HitBox& box) {
    const int16_t foe = FoeOf(side);
    // With maxHits 2 the window opens at 0 or 1 hits taken and stays shut at 2. The box is tested
    // last, only when the other two conditions hold.
    return g_combatantPhase[foe] == 0 && g_battleActors[foe].hitsTaken < maxHits &&
           TestStrikeHitBox(side, box.dx1, box.dy1, box.dx2, box.dy2) == 1;
}

void HitFoe(int16_t side, int16_t knockback, bool resetOwnSubPhase) {
    const int16_t foe = FoeOf(side);
    BattleActor& f = g_battleActors[foe];
    f.state = STATE_THROWN;
    f.knockbackSpeed = knockback;
    // An action that still needs subPhase as a counter must not ask for this reset.
    if (resetOwnSubPhase) g_battleActors[side].subPhase = 0;
    g_combatantPhase[foe] = 1;
    ComputeStrikeDamage(side);
}

void FlinchFoe(int16_t side, bool sound) {
    const int16_t foe = FoeOf(side);
    g_battleActors[foe].state = STATE_FLINCH_RESET;
    g_combatantPhase[foe] = 1;
    if (sound) PlaySoundEffect(SOUND_FLINCH);
}

bool FoeLiftable(int16_t side) {
    const int16_t cls = g_combatant[FoeOf(side)]->classId;
    // The range checks come first, so a class outside the table never indexes it.
    return cls < 0 || cls >= CLASS_MODULE_COUNT || g_classLiftable[cls] != 0;
}

void PlayFootstep(int16_t waterBackground) {
    if (!g_battleAnimated) return;
    PlaySoundEffect(g_battleBackground == waterBackground ? SOUND_FOOTSTEP_WATER : SOUND_FOOTSTEP);
}

void WalkStep(int16_t side, const WalkStyle& w) {
    BattleActor& a = g_battleActors[side];
    if (w.onActionSheet) a.sheet = g_actionSheetSlot;
    a.frame = static_cast<int16_t>(g_walkCycle[a.subPhase & 3] + w.frameOffset);
    ++a.subPhase;
    MoveToward(side, side, w.columns);
    SetShadowPose(side, SHADOW_WALKING);
    // subPhase has already advanced here: the step from 0 to 1 is silent and the one from 1 to 2
    // sounds. A frame rule compares the final frame, so footstepFrame has to include frameOffset.
    const bool footstep = w.footstepFrame == FOOTSTEP_ON_EVEN_STEP ? a.subPhase % 2 == 0 : a.frame == w.footstepFrame;
    if (footstep) PlayFootstep(w.waterBackground);
}

bool WalkTo(int16_t side, int16_t distance, const WalkStyle& style) {
    WalkStep(side, style);
    // The step comes before the test, so even an adjacent foe costs one step. At 2 columns a tick
    // and distance 12, a gap of 14 becomes 12 and walks on, then 10 ends the walk.
    if (FoeDistance(side) >= distance) return false;
    g_battleActors[side].subPhase = 0;
    // Gives the coming strike its full count of hits in StrikeWindow.
    g_battleActors[FoeOf(side)].hitsTaken = 0;
    return true;
}

void CloseIn(int16_t side, int16_t columns, int16_t limit) {
    if (FoeDistance(side) > limit) MoveToward(side, side, columns);
}

bool SwingClosingIn(int16_t side, int16_t last) {
    BattleActor& a = g_battleActors[side];
    // The last frame is reached on a tick that returns false. From frame 2 with last 5, three
    // ticks show 3, 4 and 5, and the fourth returns true.
    if (a.frame >= last) return true;
    ++a.frame;
    CloseIn(side);
    return false;
}

void GravityStep(int16_t actor, int16_t gravity) {
    BattleActor& a = g_battleActors[actor];
    // The old velocity moves the actor before gravity changes it: velocity 2 with gravity 4 moves
    // it down 2, 6, then 10. Negative velocity rises.
    a.y = static_cast<int16_t>(a.y + a.velocityY);
    a.velocityY = static_cast<int16_t>(a.velocityY + gravity);
}

void CycleFrame(int16_t actor, int16_t first, int16_t last) {
    BattleActor& a = g_battleActors[actor];
    ++a.frame;
    // The lower check brings an actor in from an unrelated frame below the loop.
    if (a.frame > last || a.frame < first) a.frame = first;
}

int16_t TakeEffectActor() {
    const int16_t index = g_nextActorSlot;
    assert(index >= 0 && index < BATTLE_ACTOR_COUNT && index != ACTION_SHEET_ACTOR && index != EFFECT_SHEET_ACTOR);
    ++g_nextActorSlot;
    // Past the table the fault stays inside it.
    return index >= 0 && index < BATTLE_ACTOR_COUNT ? index : static_cast<int16_t>(BATTLE_ACTOR_COUNT - 2);
}

// Sets looks and position only; counters, velocity and auxState keep their old values, so the
// caller must set those it uses.
int16_t MakeEffectActor(int16_t sheet, int16_t frame, int16_t x, int16_t y, int16_t layer, int16_t drawFlags) {
    const int16_t index = TakeEffectActor();
    BattleActor& e = g_battleActors[index];
    e.sheet = sheet;
    e.frame = frame;
    e.x = x;
    e.y = y;
    e.layer = layer;
    e.drawFlags = drawFlags;
    SetActorVisibility(index, 0);
    return index;
}

// Only rewinds the counter and hides nothing, so actors still on screen must be hidden first. For
// a class with persistent parts, firstEffectActor is part 0, and rewinding there would hand the
// parts out again.
void ReleaseEffectActors(int16_t side) { g_nextActorSlot = g_battleActors[side].firstEffectActor; }

// ---- Projectiles ---------------------------------------------------------------

bool ProjectileWindow(int16_t side, int16_t projectile, int16_t maxHits, const HitBox& box) {
    const int16_t foe = FoeOf(side);
    return g_combatantPhase[foe] == 0 && g_battleActors[foe].hitsTaken < maxHits &&
           TestProjectileHitBox(projectile, box.dx1, box.dy1, box.dx2, box.dy2, side) == 1;
}

// ---- Running ---------------------------------------------------------------------

bool RunTo(int16_t side, int16_t distance, const RunStyle& style) {
    BattleActor& a = g_battleActors[side];
    // style.frames must not be 0, as it divides.
    a.frame = static_cast<int16_t>(a.subPhase % style.frames);
    MoveToward(side, side, 2);
    ++a.subPhase;
    if (a.subPhase % 2 == 0) PlayFootstep(style.waterBackground);
    ApplyPoseRule(side, style.pose);
    if (FoeDistance(side) >= distance) return false;
    a.subPhase = 0;
    g_battleActors[FoeOf(side)].hitsTaken = 0;
    return true;
}

// ---- Persistent parts ------------------------------------------------------

void MakePersistentParts(int16_t side, int16_t count, int16_t frame, int16_t y) {
    BattleActor& a = g_battleActors[side];
    // The body's auxState is the only record that the parts exist. A class with parts must not use
    // it as a counter, or a second set would be made.
    if (a.auxState == PARTS_MADE) return;
    a.firstEffectActor = g_nextActorSlot;
    for (int16_t k = 0; k < count; ++k) {
        BattleActor& p = g_battleActors[TakeEffectActor()];
        p.drawFlags = a.drawFlags;
        p.sheet = a.sheet;
        SetActorVisibility(static_cast<int16_t>(a.firstEffectActor + k), 0);
        p.frame = frame;
        p.y = y;
        p.subPhase = 0;
    }
    a.auxState = PARTS_MADE;
}

void PlacePart(int16_t side, int16_t k, int16_t frame, int16_t y, int16_t layer) {
    const BattleActor& a = g_battleActors[side];
    const int16_t index = EffectActorOf(side, k);
    BattleActor& p = g_battleActors[index];
    p.x = a.x;
    p.y = y;
    // Copied on every call, so the parts follow the body when it changes sheet.
    p.sheet = a.sheet;
    p.frame = frame;
    p.layer = layer;
    SetActorVisibility(index, 0);
}

// ---- Explosion knock-out ---------------------------------------------------

namespace {

constexpr int16_t EXPLOSION_PAUSE = 9;
constexpr int16_t EXPLOSION_TICKS = 24;
constexpr int16_t EXPLOSION_FRAMES = 6;
constexpr int SOUND_EXPLOSION = 10;
// The band under the battle view cleared when the explosions start.
constexpr int BAND_TOP = 384, BAND_BOTTOM = 399;

}  // namespace

void RunExplosionKnockOut(int16_t side, const ExplosionKnockOut& k) {
    BattleActor& a = g_battleActors[side];
    BattleActor& e = g_battleActors[g_hitSparkActor];
    if (k.skipMapFade) g_skipMapPaletteFade = 1;
    // phaseTimer must be 0 at the start; each value is one stage, and the last repeats harmlessly
    // by clearing the busy flag again.
    switch (a.phaseTimer) {
        case 0:
            a.groundY = 0;
            g_combatantPhase[side] = 1;
            a.phaseTimer = 1;
            break;
        case 1:
            // groundY serves as the pause counter here, ending on the ninth tick, and is put back
            // to 0 afterwards.
            if (++a.groundY >= EXPLOSION_PAUSE) {
                a.groundY = 0;
                a.phaseTimer = 2;
            }
            break;
        case 2:
            e.x = a.x;
            e.y = k.startY == EXPLOSION_ABOVE_BODY ? static_cast<int16_t>(a.y - 0x20) : k.startY;
            e.layer = LAYER_FRONT;
            SetActorVisibility(g_hitSparkActor, 0);
            e.frame = k.firstFrame;
            ClearActorFields(e, ACTOR_FIELD_STATE, 24);
            // Set after the clear, so that it cannot wipe them.
            e.subPhase = 0;
            e.sheet = a.sheet;
            e.drawFlags = a.drawFlags;
            FillRect8(0, BAND_TOP, SCREEN_WIDTH - 1, BAND_BOTTOM, 0);
            a.phaseTimer = 3;
            break;
        case 3:
            ++e.subPhase;
            e.frame = static_cast<int16_t>(k.firstFrame + e.subPhase % EXPLOSION_FRAMES);
            if (e.subPhase % EXPLOSION_FRAMES == 0) {
                // A draw of 3 with jumpSign -1 gives 240 - 96 = 144; a draw of 0 stays on the
                // ground line. The column lands 6 to 3 left of the body's x. The fourth jump falls
                // on tick 24, the same tick that parks the spark.
                e.y = static_cast<int16_t>(BATTLE_GROUND_Y + k.jumpSign * 0x20 * (Random() % 4));
                e.x = static_cast<int16_t>(a.x - 6 + Random() % 4);
            }
            PlaySoundEffect(SOUND_EXPLOSION);
            if (e.subPhase >= EXPLOSION_TICKS) {
                // The hit spark was only borrowed, so it gets the effect sheet back before it is
                // parked.
                e.sheet = g_effectSheetSlot;
                ParkActor(g_hitSparkActor);
                a.phaseTimer = 4;
            }
            break;
        case 4: a.phaseTimer = 5; break;
        default: g_combatantPhase[side] = 0; break;
    }
}

// ---- Offsets and action effects --------------------------------------------

int16_t MakeActionEffect(int16_t side, int16_t frame, int16_t x, int16_t y, int16_t layer) {
    const int16_t e = MakeEffectActor(g_actionSheetSlot, frame, x, y, layer, g_battleActors[side].drawFlags);
    g_battleActors[e].subPhase = 0;
    return e;
}
// ---- Standing classes, action actors, kept frames ----------------------------

int16_t NewActionActor(int16_t side, int16_t frame, int16_t x, int16_t y, int16_t layer) {
    const int16_t e = MakeActionEffect(side, frame, x, y, layer);
    BattleActor& a = g_battleActors[e];
    a.savedX = a.velocityY = 0;
    return e;
}

void IdleOnGround(int16_t side) {
    BattleActor& a = g_battleActors[side];
    // The loop is set before the frame advances, so the advance already works on the 0..0 pair.
    a.loopFirst = a.loopLast = 0;
    a.groundY = BATTLE_GROUND_Y;
    AdvanceActorFrame(side);
}

bool FoeStands(int16_t side) { return g_combatant[FoeOf(side)]->hp != 0; }

bool FoeIdle(int16_t side) { return g_combatantPhase[FoeOf(side)] == 0; }

// Unlike FinishAction it leaves state alone, so the action's handler can run again and reach this
// step once more.
int FinishKeepingState(int16_t side) {
    ShowDamageMessage(FoeOf(side));
    g_combatantPhase[side] = 0;
    return 1;
}

int FinishQuietly(int16_t side) {
    g_battleActors[side].state = STATE_IDLE;
    g_combatantPhase[side] = 0;
    return 1;
}
