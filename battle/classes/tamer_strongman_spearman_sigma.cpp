// The tamer (class 7), whose animals run in from the field's edge behind it,
// across the foe and off; the strongman (37), the spearman (36) and the sigma
// (31), whose blows come from a heavy walk, a ground wave, a vault or a leap.
// The last three end with their state left at the action code.
#include <algorithm>

#include "battle/actors.h"
#include "battle/attack.h"
#include "battle/battle_flow.h"
#include "battle/class_modules.h"
#include "battle/classes/module_kit.h"
#include "platform/sound.h"

namespace {

constexpr int16_t SPRITE_TAMER = 7;
constexpr int16_t SPRITE_SPEARMAN = 36;
constexpr int16_t SPRITE_STRONGMAN = 37;
constexpr int16_t SPRITE_SIGMA = 31;
constexpr int SOUND_STOMP = 1;  // also the wave's throw
constexpr int SOUND_BLOW = 0x2B;
constexpr int SOUND_STEP = 0x38;
constexpr int SOUND_SPEAR = 5;

// The field's ends for a runner or a wave.
constexpr int16_t FIELD_RIGHT = 0x54;
constexpr int16_t FIELD_LEFT = -4;
constexpr int16_t FIELD_EDGE[2] = {0, 80};  // behind a tamer on side 0 and 1

// First frames of the tamer's animal actors.
constexpr int16_t g_tamerAnimalFrames[6] = {7, 7, 7, 10, 13, 19};

BattleActor& Actor(int16_t index) { return g_battleActors[index]; }

// An actor has reached the foe once it is within 4 columns, and stays so
// after it has run past.
bool Passed(int16_t actor, int16_t side) { return DistanceToFoe(actor, side) <= 4; }

bool FoeIdleWith(int16_t side, int16_t hits) {
    const int16_t foe = FoeOf(side);
    return g_combatantPhase[foe] == 0 && Actor(foe).hitsTaken == hits;
}

// ---- The tamer ------------------------------------------------------------------

// An animal at the field's edge behind the tamer, `further` columns farther
// from the foe.
int16_t MakeAnimal(int16_t side, int16_t frame, int16_t further = 0, int16_t y = BATTLE_GROUND_Y,
                   int16_t velocityY = 0) {
    const int16_t x = static_cast<int16_t>(TableAt(FIELD_EDGE, side) + further * AwayStep(side));
    const int16_t e = NewActionActor(side, frame, x, y, LAYER_BACK);
    Actor(e).velocityY = velocityY;
    return e;
}

// One tick of a runner: on by 3 with its three frames from `first`.
void RunAnimal(int16_t animal, int16_t side, int16_t first, bool drift) {
    BattleActor& e = Actor(animal);
    ++e.subPhase;
    MoveToward(animal, side, 3);
    e.frame = static_cast<int16_t>(first + e.subPhase % 3);
    if (drift) e.y = static_cast<int16_t>(e.y + e.velocityY);
}

bool OffTheField(int16_t side, int16_t actor) { return OffField(side, Actor(actor).x, FIELD_RIGHT, FIELD_LEFT); }

// Six animals: three runners, a second wave, a leader and its follower.
void MakePack(int16_t side) {
    const int16_t* f = g_tamerAnimalFrames;
    MakeAnimal(side, 8, 12, 0xD0, 3);
    MakeAnimal(side, f[1]);
    MakeAnimal(side, 9, 6, 0x110, -3);
    MakeAnimal(side, f[3], 6);
    MakeAnimal(side, f[4]);
    MakeAnimal(side, f[5]);
}

bool RunPack(int16_t side) {
    BattleActor& tamer = Actor(side);
    for (int k = 0; k < 3; ++k) {
        const int16_t e = EffectActorOf(side, k);
        RunAnimal(e, side, 7, true);
        if (Passed(e, side) && FoeIdleWith(side, 0)) HitFoe(side, 1);
    }
    const int16_t second = EffectActorOf(side, 3);
    RunAnimal(second, side, 10, false);
    if (Passed(second, side) && FoeIdleWith(side, 1) && FoeStands(side)) HitFoe(side, 1);

    const int16_t leader = EffectActorOf(side, 4);
    BattleActor& l = Actor(leader);
    ++l.subPhase;
    if (DistanceToFoe(leader, side) < 4 && FoeIdleWith(side, 2) && FoeStands(side)) HitFoe(side, 1);
    MoveToward(leader, side, 2);
    l.frame = static_cast<int16_t>(13 + l.subPhase % 3);
    tamer.savedX = static_cast<int16_t>(l.x + 2 * AwayStep(side));

    // The follower catches up two columns behind the leader every fourth tick.
    const int16_t follower = EffectActorOf(side, 5);
    BattleActor& w = Actor(follower);
    w.layer = LAYER_MIDDLE;
    ++w.subPhase;
    w.frame = static_cast<int16_t>(19 + w.subPhase % 4);
    if (w.frame == 19) w.x = tamer.savedX;
    return OffTheField(side, follower);
}

void MakeLoneAnimal(int16_t side) { MakeAnimal(side, 10); }

bool RunLoneAnimal(int16_t side) {
    const int16_t e = EffectActorOf(side, 0);
    RunAnimal(e, side, 10, false);
    if (Passed(e, side) && FoeIdleWith(side, 0) && FoeStands(side)) HitFoe(side, 1);
    return OffTheField(side, e);
}

void MakePair(int16_t side) {
    MakeAnimal(side, 8, 0, 0xD0, 3);
    MakeAnimal(side, 8, 6, 0x110, -3);
}

bool RunPair(int16_t side) {
    const int16_t foe = FoeOf(side);
    for (int k = 0; k < 2; ++k) {
        const int16_t e = EffectActorOf(side, k);
        RunAnimal(e, side, 7, true);
        // A foe already down is struck no more: each blow would cost a
        // countering tamer stamina and hold the knock-out back.
        if (Passed(e, side) && g_combatantPhase[foe] == 0 && Actor(foe).hitsTaken < 2 && FoeStands(side))
            HitFoe(side, 1);
    }
    return OffTheField(side, EffectActorOf(side, 1));
}

struct TamerCall {
    void (*make)(int16_t side);
    bool (*run)(int16_t side);  // true once the last animal is off the field
    int16_t animals;
};

constexpr TamerCall TAMER_CALLS[] = {
    {MakePack, RunPack, 6},
    {MakeLoneAnimal, RunLoneAnimal, 1},
    {MakePair, RunPair, 2},
};

// The tamer calls on the eleventh tick; the animals run until the last is
// off the field.
int TamerAttack(int16_t side, const TamerCall& call) {
    BattleActor& a = Actor(side);
    switch (a.actionPhase) {
        case 0: OpenAction(side, {.sprite = SPRITE_TAMER, .onActionSheet = true}); [[fallthrough]];
        case 1:
            a.frame = static_cast<int16_t>(a.subPhase % 3);
            if (a.subPhase > 9) {
                call.make(side);
                a.frame = 3;
                a.subPhase = 0;
                Actor(FoeOf(side)).hitsTaken = 0;
                ++a.actionPhase;
            }
            ++a.subPhase;
            return 0;
        case 2:
            a.frame = 5;
            if (call.run(side)) ++a.actionPhase;
            PanCameraSlow(side);
            return 0;
        case 3: CloseAction(side, {.clearBusy = true}); return 0;
        default:
            for (int k = 0; k < call.animals; ++k) HideBattleActor(EffectActorOf(side, k));
            ReleaseEffectActors(side);
            return FinishAction(side);
    }
}

int TamerAttack0C(int16_t side) { return TamerAttack(side, TableAt(TAMER_CALLS, 0)); }
int TamerAttack0D(int16_t side) { return TamerAttack(side, TableAt(TAMER_CALLS, 1)); }
int TamerAttack0E(int16_t side) { return TamerAttack(side, TableAt(TAMER_CALLS, 2)); }

// ---- The ground wave: the strongman's throw, the spearman's shot ------------------

struct GroundWave {
    int16_t sprite, variant;
    int16_t frames;  // the wave's frames 5, 6, ... in turn
    HitBox box;
};

constexpr GroundWave GROUND_WAVES[] = {
    {SPRITE_STRONGMAN, 1, 4, {-4, -0xC0, 4, 0x30}},
    {SPRITE_SPEARMAN, 2, 2, {-6, -0xA0, 6, 0x30}},
};

int ThrowGroundWave(int16_t side, const GroundWave& g) {
    BattleActor& a = Actor(side);
    const int16_t wave = EffectActorOf(side, 0);
    switch (a.actionPhase) {
        case 0: OpenAction(side, {.sprite = g.sprite, .variant = g.variant, .onActionSheet = true}); return 0;
        case 1:
            if (a.frame < 3) {
                ++a.frame;
            } else {
                a.frame = 4;
                NewActionActor(side, 5, ColumnsToward(side, a.x, 4), BATTLE_GROUND_Y, LAYER_FRONT);
                PlaySoundEffect(SOUND_STOMP);
                ++a.actionPhase;
            }
            break;
        case 2: {
            BattleActor& w = Actor(wave);
            ++w.subPhase;
            w.frame = static_cast<int16_t>(5 + w.subPhase % g.frames);
            MoveToward(wave, side, 3);
            // The pushed foe can stay inside the box for a second blow.
            if (ProjectileWindow(side, wave, 2, g.box)) HitFoe(side, 2);
            if (OffTheField(side, wave)) {
                HideBattleActor(wave);
                ReleaseEffectActors(side);
                ++a.actionPhase;
            }
            break;
        }
        case 3: CloseAction(side, {.idle = KeepFrame, .clearBusy = true}); break;
        default: return FinishKeepingState(side);
    }
    PanCameraSlow(side);
    return 0;
}

int StrongmanThrow(int16_t side) { return ThrowGroundWave(side, TableAt(GROUND_WAVES, 0)); }
int SpearmanShootProjectile(int16_t side) { return ThrowGroundWave(side, TableAt(GROUND_WAVES, 1)); }

// ---- The strongman ----------------------------------------------------------------

// A stomping walk and a heavy blow whose box reaches far enough for the
// pushed foe to take a second.
int StrongmanStrike(int16_t side) {
    BattleActor& a = Actor(side);
    const int16_t foe = FoeOf(side);
    switch (a.actionPhase) {
        case 0: OpenAction(side, {.sprite = SPRITE_STRONGMAN, .variant = 2, .onActionSheet = true}); return 0;
        case 1:
            PlaySoundEffect(SOUND_STOMP);  // in the simple screen too
            a.frame = static_cast<int16_t>(1 + a.subPhase % 3);
            ++a.subPhase;
            if (FoeDistance(side) < 6) {
                a.frame = 4;
                PlaySoundEffect(SOUND_BLOW);
                ++a.actionPhase;
            } else {
                MoveToward(side, side, 2);
            }
            break;
        case 2:
            if (a.frame < 6) ++a.frame;
            if (StrikeWindow(side, 2, {0, -0x30, 12, 0})) HitFoe(side, 2);
            if (Actor(foe).hitsTaken > 1 || !FoeStands(side)) ++a.actionPhase;
            break;
        case 3: CloseAction(side, {.clearBusy = true}); break;
        default: return FinishKeepingState(side);
    }
    PanCameraSlow(side);
    return 0;
}

// ---- The spearman -----------------------------------------------------------------

// The walk of the spearman and the sigma, with its step sound on every tick
// in either screen; true once within 28.
bool StepTo28(int16_t side) {
    BattleActor& a = Actor(side);
    a.sheet = g_actionSheetSlot;
    a.frame = g_walkCycle[a.subPhase % 4];
    ++a.subPhase;
    MoveToward(side, side, 2);
    PlaySoundEffect(SOUND_STEP);
    if (FoeDistance(side) >= 28) return false;
    Actor(FoeOf(side)).hitsTaken = 0;
    a.subPhase = 0;
    return true;
}

// Into the air `rise` pixels with `velocityY`.
void TakeOff(int16_t side, int16_t frame, int16_t rise, int16_t velocityY) {
    BattleActor& a = Actor(side);
    a.frame = frame;
    a.y = static_cast<int16_t>(a.y - rise);
    a.velocityY = velocityY;
    a.groundY = BATTLE_GROUND_Y;
    SetShadowPose(side, SHADOW_AIRBORNE_LOW);
}

void RestOnFrame7(int16_t side) { Actor(side).frame = 7; }

// A walk, a vault over the ground figure left behind, and the spear thrown
// down on the foe.
int SpearmanThrowSpear(int16_t side) {
    BattleActor& a = Actor(side);
    const int16_t figure = EffectActorOf(side, 0);
    const int16_t spear = EffectActorOf(side, 1);
    switch (a.actionPhase) {
        case 0: OpenAction(side, {.sprite = SPRITE_SPEARMAN}); return 0;
        case 1:
            if (StepTo28(side)) {
                TakeOff(side, 6, 48, -0x24);
                NewActionActor(side, 3, a.x, BATTLE_GROUND_Y, LAYER_BACK);
                ++a.actionPhase;
            }
            break;
        case 2:
            GravityStep(side, 12);
            if (a.velocityY >= 0) {
                a.frame = 7;
                NewActionActor(side, 8, ColumnsToward(side, a.x, 2), a.y, LAYER_BACK);
                PlaySoundEffect(SOUND_SPEAR);
                ++a.actionPhase;
            }
            break;
        case 3: {
            GravityStep(side, 12);
            MoveToward(side, side, 2);
            BattleActor& g = Actor(figure);
            if (a.y <= BATTLE_GROUND_Y) {
                g.x = a.x;
                ++g.subPhase;
                g.frame = static_cast<int16_t>(g_walkCycle[g.subPhase % 4] + 3);
            } else {
                a.y = BATTLE_GROUND_Y;
                ParkActor(figure);
                a.frame = 11;
            }
            BattleActor& s = Actor(spear);
            MoveToward(spear, side, 3);
            s.y = static_cast<int16_t>(s.y + 16);
            s.frame = std::max<int16_t>(s.frame, 10);
            if (ProjectileWindow(side, spear, 1, {-4, -0x40, 4, 0x40})) {
                HitFoe(side, 2);
                ParkActor(spear);
                ++a.actionPhase;
            }
            break;
        }
        case 4:
            HideBattleActor(figure);
            HideBattleActor(spear);
            ReleaseEffectActors(side);
            ++a.actionPhase;
            break;
        case 5: CloseAction(side, {.idle = RestOnFrame7, .clearBusy = true}); break;
        default: return FinishKeepingState(side);
    }
    PanCameraSlow(side);
    return 0;
}

// ---- The sigma --------------------------------------------------------------------

// One tick of the sigma's leap; on the ground line it slides on, still
// striking, until the foe has been hit.
void SigmaLeap(int16_t side, int16_t columns, int16_t gravity, const HitBox& box) {
    BattleActor& a = Actor(side);
    MoveToward(side, side, columns);
    GravityStep(side, gravity);
    if (a.velocityY >= 0) {
        if (a.frame < 7) ++a.frame;
        if (StrikeWindow(side, 1, box)) HitFoe(side, 2);
    }
    if (a.y > BATTLE_GROUND_Y) {
        a.y = BATTLE_GROUND_Y;
        if (Actor(FoeOf(side)).hitsTaken != 0) ++a.actionPhase;
    }
}

// The sigma's last step pans as well.
int SigmaEnd(int16_t side) {
    PanCameraSlow(side);
    return FinishKeepingState(side);
}

// A walk and a long low leap onto the foe.
int SigmaStrike(int16_t side) {
    BattleActor& a = Actor(side);
    switch (a.actionPhase) {
        case 0: OpenAction(side, {.sprite = SPRITE_SIGMA}); break;
        case 1:
            if (StepTo28(side)) {
                TakeOff(side, 3, 24, -0x14);
                ++a.actionPhase;
            }
            break;
        case 2: SigmaLeap(side, 2, 6, {-8, -0xA0, 8, 0xA0}); break;
        case 3: CloseAction(side, {.clearBusy = true}); break;
        default: return SigmaEnd(side);
    }
    PanCameraSlow(side);
    return 0;
}

// A standing leap across the field.
int SigmaJumpStrike(int16_t side) {
    BattleActor& a = Actor(side);
    switch (a.actionPhase) {
        case 0: OpenAction(side, {.sprite = SPRITE_SIGMA, .variant = 2, .onActionSheet = true}); break;
        case 1:
            if (a.frame < 2) {
                ++a.frame;
            } else {
                TakeOff(side, 3, 24, -0x14);
                a.subPhase = 0;
                Actor(FoeOf(side)).hitsTaken = 0;
                ++a.actionPhase;
            }
            break;
        case 2: SigmaLeap(side, 3, 4, {0, -0x30, 4, 0x40}); break;
        case 3: CloseAction(side, {.clearBusy = true}); break;
        default: return SigmaEnd(side);
    }
    PanCameraSlow(side);
    return 0;
}

// ---- Entries ------------------------------------------------------------------------

// The four share one row; the strongman, spearman and sigma end at once on 0x0E.
constexpr ClassModuleSpec ROW = StandingClassSpec(5);
constexpr ClassModuleSpec TAMER_SPEC = WithActions(ROW, {WithoutVariant<TamerAttack0C>}, {WithoutVariant<TamerAttack0D>},
                                                   {WithoutVariant<TamerAttack0E>});
constexpr ClassModuleSpec STRONGMAN_SPEC =
    WithActions(ROW, {WithoutVariant<StrongmanStrike>}, {WithoutVariant<StrongmanThrow>});
constexpr ClassModuleSpec SPEARMAN_SPEC =
    WithActions(ROW, {WithoutVariant<SpearmanThrowSpear>}, {WithoutVariant<SpearmanShootProjectile>});
constexpr ClassModuleSpec SIGMA_SPEC = WithActions(ROW, {WithoutVariant<SigmaStrike>}, {WithoutVariant<SigmaJumpStrike>});

}  // namespace

void RunTamerModule(int16_t side, int16_t* done) { RunModuleEntryTick(side, done, TAMER_SPEC); }
void RunStrongmanModule(int16_t side, int16_t* done) { RunModuleEntryTick(side, done, STRONGMAN_SPEC); }
void RunSpearmanModule(int16_t side, int16_t* done) { RunModuleEntryTick(side, done, SPEARMAN_SPEC); }
void RunSigmaModule(int16_t side, int16_t* done) { RunModuleEntryTick(side, done, SIGMA_SPEC); }
