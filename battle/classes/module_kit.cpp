#include "battle/classes/module_kit.h"

#include "battle/attack.h"
#include "battle/battle_flow.h"
#include "battle/damage.h"
#include "battle/sprite_sheets.h"
#include "campaign/units.h"
#include "platform/sound.h"

namespace {

constexpr int SOUND_FLINCH = 0x1C;
constexpr int SOUND_FOOTSTEP_WATER = 0x33;
constexpr int SOUND_FOOTSTEP = 0x38;

}  // namespace

void MoveToward(int16_t actor, int16_t side, int16_t columns) {
    BattleActor& a = g_battleActors[actor];
    a.x = static_cast<int16_t>(a.x + columns * TowardStep(side));
}

int16_t DistanceToFoe(int16_t actor, int16_t side) {
    const int16_t x = g_battleActors[actor].x;
    const int16_t foeX = g_battleActors[FoeOf(side)].x;
    return static_cast<int16_t>(side == 0 ? foeX - x : x - foeX);
}

void OpenAction(int16_t side, const ActionOpening& o) {
    BattleActor& a = g_battleActors[side];
    if (o.busy) g_combatantPhase[side] = 1;
    int16_t& slot = o.slotInPartActor ? a.partActor : a.firstEffectActor;
    slot = g_nextActorSlot;
    if (g_battleAnimated) LoadBattleSpriteSheet(ACTION_SHEET_ACTOR, o.sprite, o.variant);
    g_nextActorSlot = slot;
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
    if (g_combatantPhase[foe] != 0) return false;
    BattleActor& a = g_battleActors[side];
    if (c.releaseActors) ReleaseEffectActors(side);
    if (c.freeSheet) FreeActionSheet();
    if (c.message) ShowDamageMessage(foe);
    a.sheet = a.savedSheet;
    if (c.idle)
        c.idle(side);
    else
        AdvanceActorFrame(side);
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
    return g_combatantPhase[foe] == 0 && g_battleActors[foe].hitsTaken < maxHits &&
           TestStrikeHitBox(side, box.dx1, box.dy1, box.dx2, box.dy2) == 1;
}

void HitFoe(int16_t side, int16_t knockback, bool resetOwnSubPhase) {
    const int16_t foe = FoeOf(side);
    BattleActor& f = g_battleActors[foe];
    f.state = STATE_THROWN;
    f.knockbackSpeed = knockback;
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
    const bool footstep = w.footstepFrame == FOOTSTEP_ON_EVEN_STEP ? a.subPhase % 2 == 0 : a.frame == w.footstepFrame;
    if (footstep) PlayFootstep(w.waterBackground);
}

bool WalkTo(int16_t side, int16_t distance, const WalkStyle& style) {
    WalkStep(side, style);
    if (FoeDistance(side) >= distance) return false;
    g_battleActors[side].subPhase = 0;
    g_battleActors[FoeOf(side)].hitsTaken = 0;
    return true;
}

void CloseIn(int16_t side, int16_t columns, int16_t limit) {
    if (FoeDistance(side) > limit) MoveToward(side, side, columns);
}

void GravityStep(int16_t actor, int16_t gravity) {
    BattleActor& a = g_battleActors[actor];
    a.y = static_cast<int16_t>(a.y + a.velocityY);
    a.velocityY = static_cast<int16_t>(a.velocityY + gravity);
}

void CycleFrame(int16_t actor, int16_t first, int16_t last) {
    BattleActor& a = g_battleActors[actor];
    ++a.frame;
    if (a.frame > last || a.frame < first) a.frame = first;
}

int16_t TakeEffectActor() {
    const int16_t index = g_nextActorSlot;
    assert(index >= 0 && index < BATTLE_ACTOR_COUNT && index != ACTION_SHEET_ACTOR && index != EFFECT_SHEET_ACTOR);
    ++g_nextActorSlot;
    // Past the table the fault stays inside it.
    return index >= 0 && index < BATTLE_ACTOR_COUNT ? index : static_cast<int16_t>(BATTLE_ACTOR_COUNT - 2);
}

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

void ReleaseEffectActors(int16_t side) { g_nextActorSlot = g_battleActors[side].firstEffectActor; }

// ---- Projectiles ---------------------------------------------------------------

bool ProjectileWindow(int16_t side, int16_t projectile, int16_t maxHits, const HitBox& box) {
    const int16_t foe = FoeOf(side);
    return g_combatantPhase[foe] == 0 && g_battleActors[foe].hitsTaken < maxHits &&
           TestProjectileHitBox(projectile, box.dx1, box.dy1, box.dx2, box.dy2, side) == 1;
}
