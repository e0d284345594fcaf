// The pieces the class modules' actions share: opening and closing an
// action, the side arithmetic, strike windows, hits and flinches, walking,
// falling, and the effect actors an action takes from g_nextActorSlot.
//
// Every action stays its own step machine on actionPhase; these helpers do
// one named step each and never advance a phase unless they say so.
#pragma once

#include <cassert>
#include <climits>
#include <cstddef>
#include <cstdint>

#include "battle/actors.h"
#include "battle/class_modules.h"

// ---- Tables -----------------------------------------------------------------

// Entry i of a module's constant table; an index outside it is a fault in
// the module (asserted), read as the nearest entry.
template <class T, size_t N>
constexpr const T& TableAt(const T (&table)[N], int i) {
    assert(i >= 0 && i < static_cast<int>(N));
    return table[i < 0 ? 0 : i >= static_cast<int>(N) ? N - 1 : i];
}

// ---- Sides -------------------------------------------------------------------

inline int16_t FoeOf(int16_t side) { return static_cast<int16_t>(side ^ 1); }
// One column toward the opponent: +1 for the left combatant.
inline int16_t TowardStep(int16_t side) { return static_cast<int16_t>(-AwayStep(side)); }
// Moves `actor` `columns` toward the foe of `side` (negative: away).
void MoveToward(int16_t actor, int16_t side, int16_t columns);
// Columns from `actor` to the foe of `side`, counted toward the foe: it
// falls as the actor closes in and turns negative once it has passed.
int16_t DistanceToFoe(int16_t actor, int16_t side);
// The same for the side's own combatant.
inline int16_t FoeDistance(int16_t side) { return DistanceToFoe(side, side); }
// Whether x is still on the stage for an actor moving toward the foe of
// `side`: below rightEdge for side 0, above leftEdge for side 1.
inline bool OnStage(int16_t side, int16_t x, int16_t rightEdge, int16_t leftEdge) {
    return side == 0 ? x < rightEdge : x > leftEdge;
}

// ---- Opening and closing -----------------------------------------------------

constexpr int16_t KEEP_FRAME = INT16_MIN;

// The phase-0 step of an action.
struct ActionOpening {
    int16_t sprite;       // loaded through actor 31, animated screen only
    int16_t variant = 1;  // 1 the class's B sheet, 2 its C sheet ...
    bool busy = true;     // g_combatantPhase [side] = 1
    // The slot is kept in partActor (classes whose firstEffectActor holds
    // persistent parts) instead of firstEffectActor.
    bool slotInPartActor = false;
    bool onActionSheet = false;  // the body shows the action sheet at once
    bool groundLine = false;     // groundY = 0xF0
    int16_t pose = POSE_UNCHANGED;
    int16_t frame = KEEP_FRAME;
};
// Busy, slot saved, the action sheet loaded, the slot given back, savedSheet,
// subPhase 0, the options; then actionPhase + 1. An action that falls
// through into phase 1 does so itself.
void OpenAction(int16_t side, const ActionOpening& opening);

// The close step.
struct ActionClosing {
    ModuleHook idle = nullptr;   // the idle step; null: AdvanceActorFrame
    bool clearBusy = false;      // g_combatantPhase [side] = 0 here already
    bool releaseActors = false;  // g_nextActorSlot = firstEffectActor
    bool freeSheet = true;
    bool message = true;         // ShowDamageMessage on the foe
};
// Waits until the foe's reaction is over; then frees the action sheet, shows
// the damage message, puts the body back on savedSheet with the idle step and
// advances actionPhase. False while it waits.
bool CloseAction(int16_t side, const ActionClosing& closing = {});
// The last step: the damage message once more (the second page), the side no
// longer busy, idle again. Returns 1.
int FinishAction(int16_t side);

// ---- Hits ------------------------------------------------------------------

struct HitBox {
    int16_t dx1, dy1, dx2, dy2;  // columns toward the foe, pixels down
};
constexpr HitBox STRIKE_BOX = {0, -0x30, 5, 0x20};

// A strike window: the foe idle, fewer than maxHits hits taken in this
// action, and inside the box around the striker.
bool StrikeWindow(int16_t side, int16_t maxHits, const HitBox& box = STRIKE_BOX);
// A damaging blow: foe state 2 with `knockback`, its reaction started,
// ComputeStrikeDamage. Some Parts also restart the striker's subPhase.
void HitFoe(int16_t side, int16_t knockback, bool resetOwnSubPhase = false);
// A blow without damage: foe state 6, its reaction started, sound 0x1C.
void FlinchFoe(int16_t side, bool sound = true);
// Whether the foe of `side` can be lifted, launched or thrown
// (g_classLiftable; a class past the table counts as liftable).
bool FoeLiftable(int16_t side);

// ---- Movement ----------------------------------------------------------------

constexpr int16_t FOOTSTEP_NONE = -1;
constexpr int16_t FOOTSTEP_ON_EVEN_STEP = -2;  // when subPhase is even after the step
constexpr int16_t WATER_BACKGROUND = 3;

// One walking step's rule.
struct WalkStyle {
    int16_t frameOffset = 0;     // frame = g_walkCycle [subPhase AND 3] + offset
    int16_t footstepFrame = 1;   // a footstep on ticks showing this frame, or FOOTSTEP_*
    int16_t waterBackground = WATER_BACKGROUND;
    int16_t columns = 2;
    bool onActionSheet = true;   // the body shows the action sheet
};
// A footstep in the animated screen: 0x33 on the water background, else 0x38.
void PlayFootstep(int16_t waterBackground = WATER_BACKGROUND);
// The walk frame, subPhase + 1, the move toward the foe, shadow pose 3 and
// the footstep.
void WalkStep(int16_t side, const WalkStyle& style = {});
// A walk step; once the distance has fallen below `distance`: subPhase 0, the
// foe's hitsTaken 0, and true (the caller sets the stop frame and moves on).
bool WalkTo(int16_t side, int16_t distance, const WalkStyle& style = {});
// `columns` toward the foe while the distance is more than `limit`.
void CloseIn(int16_t side, int16_t columns = 1, int16_t limit = 4);
// One tick of a swing that closes in: while the frame is below `last`, frame
// + 1 and CloseIn, and false; true once it is there, touching nothing.
bool SwingClosingIn(int16_t side, int16_t last);
// y += velocityY, then velocityY += gravity.
void GravityStep(int16_t actor, int16_t gravity);
// frame + 1, back to `first` once it leaves first..last.
void CycleFrame(int16_t actor, int16_t first, int16_t last);

// ---- Effect actors -------------------------------------------------------------

// The actor at g_nextActorSlot, which then advances. An index that reaches
// the sheet-holding actors (31, 41) is a fault in the module.
int16_t TakeEffectActor();
// An effect actor with these looks, visible on both pages.
int16_t MakeEffectActor(int16_t sheet, int16_t frame, int16_t x, int16_t y, int16_t layer, int16_t drawFlags);
// Gives the action's effect actors back: g_nextActorSlot = firstEffectActor.
void ReleaseEffectActors(int16_t side);

// ---- Extensions ------------------------------------------------------------
// Later module files add shared pieces below this line, each group under a
// heading of its own, so that parallel additions merge cleanly.

// ---- Projectiles ---------------------------------------------------------------

// A projectile's window: the foe idle, fewer than maxHits hits taken in this
// action, and inside the box around `projectile`.
bool ProjectileWindow(int16_t side, int16_t projectile, int16_t maxHits, const HitBox& box);
// Whether x has left the field for an actor moving toward the foe of `side`:
// past rightEdge for side 0, past leftEdge for side 1.
inline bool OffField(int16_t side, int16_t x, int16_t rightEdge, int16_t leftEdge) {
    return side == 0 ? x > rightEdge : x < leftEdge;
}

// ---- Action rows ------------------------------------------------------------------

// An action row for an action that takes the side only.
template <int (*Action)(int16_t)>
constexpr ModuleActionRow SideAction() {
    return {.run = WithoutVariant<Action>};
}

// ---- Running ---------------------------------------------------------------------

// The run of the duck and the wildcat, unlike the walk: frame = subPhase mod
// `frames`, and a footstep when subPhase is even after the step.
struct RunStyle {
    int16_t frames;
    int16_t waterBackground = WATER_BACKGROUND;
    int16_t pose = SHADOW_WALKING;  // or POSE_UNCHANGED
};
// The frame, two columns toward the foe, subPhase + 1, the footstep in the
// animated screen (0x33 on the style's water background, else 0x38), the
// pose; once the distance has fallen below `distance`: subPhase 0, the foe's
// hitsTaken 0, and true.
bool RunTo(int16_t side, int16_t distance, const RunStyle& style);

// ---- Persistent parts ------------------------------------------------------
// Actors a class keeps for the whole battle (the final boss's and the second
// mechanic's body parts, the shadow-man's figure): made on the first idle
// tick from g_nextActorSlot, the first kept in firstEffectActor, which the
// exchanges never clear. Their actions keep their slot in partActor.

constexpr int16_t PARTS_MADE = 99;  // auxState once the parts exist

// Makes `count` part actors once per battle: the body's sheet and drawFlags,
// visible, with this frame and y and subPhase 0.
void MakePersistentParts(int16_t side, int16_t count, int16_t frame, int16_t y);
// Actor firstEffectActor + k of the side's combatant: part k, or the k-th
// effect actor of the running action.
inline int16_t EffectActorOf(int16_t side, int16_t k) {
    return static_cast<int16_t>(g_battleActors[side].firstEffectActor + k);
}
// Part k at the body's x on the body's sheet, visible.
void PlacePart(int16_t side, int16_t k, int16_t frame, int16_t y, int16_t layer);

// ---- Explosion knock-out ---------------------------------------------------
// A knock-out played as a chain of explosions on the hit spark, on phaseTimer:
// a pause, the spark becomes the explosion, 24 ticks with sound 10 in which
// it jumps four times (two Random draws each, y before x), then the end. No
// message.

struct ExplosionKnockOut {
    int16_t firstFrame;   // six frames on the body's sheet from here
    int16_t startY;       // EXPLOSION_ABOVE_BODY: the body's y - 0x20
    int16_t jumpSign;     // -1: the jumps rise above the ground line, +1: below it
    bool skipMapFade;     // every tick sets g_skipMapPaletteFade
};
constexpr int16_t EXPLOSION_ABOVE_BODY = INT16_MIN;
void RunExplosionKnockOut(int16_t side, const ExplosionKnockOut& style);

// ---- Offsets and action effects --------------------------------------------

inline BattleActor& FoeActor(int16_t side) { return g_battleActors[FoeOf(side)]; }
// x moved `columns` toward the foe of `side`.
inline int16_t ColumnsToward(int16_t side, int16_t x, int16_t columns) {
    return static_cast<int16_t>(x + columns * TowardStep(side));
}
// An effect actor on the action sheet with the striker's facing, its own
// counter (subPhase) at 0.
int16_t MakeActionEffect(int16_t side, int16_t frame, int16_t x, int16_t y, int16_t layer);
// ---- Standing classes, action actors, kept frames ----------------------------

// The entry row of a class that stands on the ground line with the common
// frames: struck loops 0..1 and 1..2, still frames 1 and 2, the bounce
// knock-out over 2..4, down on frame 6 and half revived on `halfRevivedFrame`.
constexpr ClassModuleSpec StandingClassSpec(int16_t halfRevivedFrame) {
    return {
        .hitPair = {{0, 1}, {1, 2}, {1, 1}, {1, 2}},
        .stillFrame = {1, 2},
        .knockOutPair = {2, 4},
        .downFrame = {6, halfRevivedFrame},
    };
}

// `spec` with the actions of codes 0x0C, 0x0D, 0x0E and 0x0F in order.
constexpr ClassModuleSpec WithActions(ClassModuleSpec spec, ModuleActionRow c, ModuleActionRow d = {},
                                      ModuleActionRow e = {}, ModuleActionRow f = {}) {
    spec.actions[0] = c;
    spec.actions[1] = d;
    spec.actions[2] = e;
    spec.actions[3] = f;
    return spec;
}

// MakeActionEffect with the other counters (savedX, velocityY) at 0 too;
// MakeActionEffect leaves them as the slot's last user left them.
int16_t NewActionActor(int16_t side, int16_t frame, int16_t x, int16_t y, int16_t layer);
// The idle step of a close that leaves the body on the frame it shows.
inline void KeepFrame(int16_t) {}
// The idle step of a close that puts the body back on the idle pair 0..0 on
// the ground line.
void IdleOnGround(int16_t side);
// Whether the foe of `side` still has hit points.
bool FoeStands(int16_t side);
// Whether the foe of `side` is over its reaction (g_combatantPhase [foe] 0).
bool FoeIdle(int16_t side);
// The last step of an action that leaves its state at the action code: the
// damage message once more, the side no longer busy; 1. Run again on every
// later tick of the exchange, it changes nothing else.
int FinishKeepingState(int16_t side);
// The last step of an action that has shown its own message (a heal) or
// none: the side no longer busy, idle again; 1.
int FinishQuietly(int16_t side);
