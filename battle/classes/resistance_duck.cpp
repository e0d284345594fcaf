// Resistance (class 1) and duck (10): combo fighters that string flinches
// (no damage) into one or more damaging blows. The resistance strikes with
// a follow-through or fights a combo with a partner behind the foe and lifts
// it; the duck pecks, stomps on the foe's head and launches it.
#include "battle/actors.h"
#include "battle/attack.h"
#include "battle/battle_flow.h"
#include "battle/class_modules.h"
#include "battle/classes/module_kit.h"
#include "battle/damage.h"
#include "campaign/units.h"
#include "platform/sound.h"

namespace {

constexpr int16_t RESISTANCE_SPRITE = 1;
constexpr int16_t DUCK_SPRITE = 10;
constexpr int SOUND_PECK = 0x1C;

// The follow-through stops at these columns.
constexpr int16_t FOLLOW_THROUGH_RIGHT = 0x3E;
constexpr int16_t FOLLOW_THROUGH_LEFT = 0x10;
constexpr int16_t ON_FOE_Y = 0xC0;   // standing on the foe's head
constexpr int16_t LANDING_LINE = 0xBF;
constexpr int16_t NO_HIT_LIMIT = 99;  // the combo flinches as often as its steps allow
constexpr HitBox FOLLOW_THROUGH_BOX = {0, -0x30, 6, 0x20};
constexpr HitBox COMBO_BOX = {0, -0x30, 4, 0x20};
constexpr HitBox RISE_BOX = {0, -0x30, 5, 0};
constexpr HitBox FLURRY_BOX = {0, -0x30, 7, 0x20};
constexpr HitBox PECK_BOX = {0, -0x30, 5, 0x60};  // from on top of the foe

// The frames of the resistance and its partner at combo step s (1..11), and
// which steps may flinch the foe.
constexpr int16_t g_resistanceComboFrames[12] = {10, 11, 12, 13, 8, 9, 3, 4, 5, 6, 7, 9};
constexpr int16_t g_resistanceComboHits[12] = {0, 0, 1, 1, 0, 1, 0, 1, 1, 1, 1, 1};

BattleActor& Actor(int16_t index) { return g_battleActors[index]; }

int16_t FoeHits(int16_t side) { return Actor(FoeOf(side)).hitsTaken; }

// The close of both classes: it clears the busy flag.
void Close(int16_t side) { CloseAction(side, {.clearBusy = true}); }

// ---- Resistance ------------------------------------------------------------------

void OpenResistance(int16_t side) { OpenAction(side, {.sprite = RESISTANCE_SPRITE}); }

int ResistanceStrike(int16_t side, int16_t variant) {
    BattleActor& a = Actor(side);
    switch (a.actionPhase) {
        case 0: OpenResistance(side); return 0;
        case 1:
            if (WalkTo(side, 6)) {
                a.frame = 3;
                ++a.actionPhase;
            }
            break;
        case 2:
            if (SwingClosingIn(side, 7)) {
                a.frame = variant == 0 ? 8 : 10;
                a.subPhase = 0;
                ++a.actionPhase;
            }
            if (a.frame > 4 && StrikeWindow(side, 1)) HitFoe(side, 2, true);
            break;
        case 3: {
            if (side == 0 ? a.x < FOLLOW_THROUGH_RIGHT : a.x > FOLLOW_THROUGH_LEFT) MoveToward(side, side, 1);
            if (++a.subPhase > 2) {
                if (a.frame < (variant == 0 ? 9 : 13))
                    ++a.frame;
                else
                    ++a.actionPhase;
            }
            // A blow of the follow-through holds the next frame step back.
            if (a.frame > (variant == 0 ? 8 : 11) && StrikeWindow(side, 2, FOLLOW_THROUGH_BOX)) HitFoe(side, 2, true);
            break;
        }
        case 4: Close(side); return 0;
        default: return FinishAction(side);
    }
    PanCameraSlow(side);
    return 0;
}

int ResistanceLaunchCombo(int16_t side) {
    BattleActor& a = Actor(side);
    const int16_t foe = FoeOf(side);
    BattleActor& f = Actor(foe);
    const int16_t partner = a.firstEffectActor;
    switch (a.actionPhase) {
        case 0: OpenResistance(side); return 0;
        case 1:
            if (WalkTo(side, 6)) {
                a.frame = 3;
                // The partner faces the foe from behind it.
                const int16_t p = MakeEffectActor(a.sheet, 20, ColumnsToward(side, f.x, 4),
                                                  BATTLE_GROUND_Y, LAYER_BACK, static_cast<int16_t>(a.drawFlags ^ 1));
                Actor(p).savedX = Actor(p).velocityY = Actor(p).subPhase = 0;
                a.firstEffectActor = p;
                ++a.actionPhase;
            }
            break;
        case 2:
            if (Actor(partner).frame >= 19) {
                --Actor(partner).frame;
            } else {
                Actor(partner).frame = a.frame = 10;
                a.subPhase = 0;
                f.hitsTaken = 0;
                ++a.actionPhase;
            }
            break;
        case 3: {
            const int16_t step = ++a.subPhase;
            Actor(partner).frame = a.frame = TableAt(g_resistanceComboFrames, step);
            if (TableAt(g_resistanceComboHits, step) == 1 && StrikeWindow(side, NO_HIT_LIMIT, COMBO_BOX))
                FlinchFoe(side);
            if (step > 10) {
                a.velocityY = -0x18;
                a.subPhase = 0;
                Actor(partner).frame = a.frame = 14;
                a.groundY = BATTLE_GROUND_Y;
                ++a.actionPhase;
            }
            break;
        }
        case 4:
            // The rise, carrying a liftable foe; the apex blow on its sixth tick.
            GravityStep(side, 4);
            Actor(partner).y = a.y;
            if (FoeLiftable(side)) f.y = a.y;
            if (a.velocityY < 0) {
                if (StrikeWindow(side, NO_HIT_LIMIT, RISE_BOX)) FlinchFoe(side);
            } else {
                Actor(partner).frame = a.frame = 15;
                if (FoeLiftable(side)) {
                    f.velocityY = static_cast<int16_t>(a.velocityY - 0x20);
                    f.state = STATE_THROWN;
                    f.knockbackSpeed = 2;
                }
                a.subPhase = 0;
                // Any foe reacts: one that cannot be lifted stays in its flinch.
                g_combatantPhase[foe] = 1;
                UnitStats* self = g_combatant[side];
                const int16_t attack = self->attack;
                self->attack = static_cast<int16_t>(attack + attack / 2);
                ComputeStrikeDamage(side);
                self->attack = attack;
                ++a.actionPhase;
            }
            SetAirbornePose(side);
            return 0;
        case 5:
            GravityStep(side, 4);
            a.frame = 16;
            if (a.y > BATTLE_GROUND_Y) {
                a.y = BATTLE_GROUND_Y;
                a.frame = 17;
                ++a.actionPhase;
            }
            Actor(partner).y = a.y;
            Actor(partner).frame = a.frame;
            SetAirbornePose(side);
            return 0;
        case 6:
            if (Actor(partner).frame < 20) {
                ++Actor(partner).frame;
            } else {
                HideBattleActor(partner);
                ++a.actionPhase;
            }
            return 0;
        case 7:
            ReleaseEffectActors(side);
            Close(side);
            return 0;
        default: return FinishAction(side);
    }
    PanCameraSlow(side);
    return 0;
}

// ---- Duck --------------------------------------------------------------------

constexpr RunStyle DUCK_RUN = {.frames = 3};

// Every duck action shows its sheet at once and starts running on the same tick.
void OpenDuck(int16_t side) {
    OpenAction(side, {.sprite = DUCK_SPRITE, .onActionSheet = true, .groundLine = true});
}

// A run toward the foe; true on arrival, standing ready to strike.
bool DuckRunTo(int16_t side, int16_t distance) {
    if (!RunTo(side, distance, DUCK_RUN)) return false;
    Actor(side).frame = 3;
    SetShadowPose(side, SHADOW_AIRBORNE_LOW);
    return true;
}

// A launching blow: the foe thrown up as fast as the duck is still moving,
// the duck rebounding.
void Launch(int16_t side, int16_t knockback) {
    BattleActor& a = Actor(side);
    BattleActor& f = Actor(FoeOf(side));
    f.velocityY = static_cast<int16_t>(a.velocityY - 0x20);
    f.state = STATE_THROWN;
    f.knockbackSpeed = knockback;
    a.velocityY = -0x18;
    ComputeStrikeDamage(side);
}

// A peck or stomp from on top of the foe.
void PeckFoe(int16_t side) {
    if (TestStrikeHitBox(side, PECK_BOX.dx1, PECK_BOX.dy1, PECK_BOX.dx2, PECK_BOX.dy2) != 1) return;
    Actor(FoeOf(side)).state = STATE_FLINCH_RESET;
    PlaySoundEffect(SOUND_PECK);
}

// A peck or stomp of a counted series: a flinch where the box holds until
// the foe has taken `launchAt` hits, then the launch; the foe reacts either
// way, so the count goes on even when a peck misses. True on the launch.
bool CountedBlow(int16_t side, int16_t launchAt) {
    if (!FoeIdle(side) || FoeHits(side) > launchAt) return false;
    const bool launch = FoeHits(side) == launchAt;
    if (launch)
        Launch(side, 2);
    else
        PeckFoe(side);
    g_combatantPhase[FoeOf(side)] = 1;
    return launch;
}

// The flurry of 0x0C and 0x0F: the frame steps while the foe is not reacting.
void StepFlurry(int16_t side) {
    BattleActor& a = Actor(side);
    if (a.frame < 8 && FoeIdle(side)) {
        ++a.frame;
        CloseIn(side, 2, 4);
    }
}

bool EvenFrameWindow(int16_t side, int16_t maxHits) {
    return Actor(side).frame % 2 == 0 && StrikeWindow(side, maxHits, FLURRY_BOX);
}

// The leap onto the foe; true on the tick it lands there.
bool LeapOntoFoe(int16_t side, int16_t gravity) {
    BattleActor& a = Actor(side);
    GravityStep(side, gravity);
    a.frame = 0;
    if (a.velocityY >= 0) {
        a.frame = 9;
        a.velocityY = 32;  // a steady fall
    }
    if (FoeDistance(side) > 2) {
        MoveToward(side, side, 2);
        return false;
    }
    if (a.y <= LANDING_LINE) return false;
    a.y = ON_FOE_Y;
    FlinchFoe(side);
    return true;
}

// A pecking tick on the foe's head.
void StepPeckFrame(int16_t side) {
    BattleActor& a = Actor(side);
    ++a.subPhase;
    a.frame = static_cast<int16_t>(TableAt(g_walkCycle, a.subPhase % 4) + 9);
}

// A bounce on the foe's head; true on the tick the duck comes down on it.
bool BounceOnHead(int16_t side) {
    BattleActor& a = Actor(side);
    a.x = Actor(FoeOf(side)).x;
    GravityStep(side, 8);
    if (a.velocityY < 0) {
        a.frame = 14;
        return false;
    }
    a.frame = 12;
    if (a.y <= LANDING_LINE) return false;
    a.y = ON_FOE_Y;
    a.frame = 13;
    a.velocityY = -0x18;
    return true;
}

// The hop back off the foe to the ground.
void HopBack(int16_t side) {
    BattleActor& a = Actor(side);
    a.frame = 9;
    GravityStep(side, 8);
    MoveToward(side, side, -1);
    if (a.y <= BATTLE_GROUND_Y) return;
    a.y = BATTLE_GROUND_Y;
    a.sheet = a.savedSheet;
    AdvanceActorFrame(side);
    ++a.actionPhase;
}

int DuckStrike0C(int16_t side) {
    BattleActor& a = Actor(side);
    switch (a.actionPhase) {
        case 0:
            OpenDuck(side);
            [[fallthrough]];
        case 1:
            if (DuckRunTo(side, 8)) ++a.actionPhase;
            break;
        case 2:
            StepFlurry(side);
            if (a.frame == 8 && FoeIdle(side)) ++a.actionPhase;
            if (EvenFrameWindow(side, 3)) HitFoe(side, FoeHits(side) == 2 ? 2 : 1);
            break;
        case 3: Close(side); return 0;
        default: return FinishAction(side);
    }
    PanCameraSlow(side);
    return 0;
}

int DuckStrike0D(int16_t side) {
    BattleActor& a = Actor(side);
    switch (a.actionPhase) {
        case 0:
            OpenDuck(side);
            [[fallthrough]];
        case 1:
            if (DuckRunTo(side, 24)) {
                a.velocityY = -0x30;
                ++a.actionPhase;
            }
            break;
        case 2:
            if (LeapOntoFoe(side, 8)) {
                a.subPhase = 0;
                ++a.actionPhase;
            }
            break;
        case 3:
            StepPeckFrame(side);
            if (CountedBlow(side, 5)) ++a.actionPhase;
            break;
        case 4: HopBack(side); return 0;
        case 5: Close(side); return 0;
        default: return FinishAction(side);
    }
    PanCameraSlow(side);
    return 0;
}

int DuckHeadStomp(int16_t side) {
    BattleActor& a = Actor(side);
    switch (a.actionPhase) {
        case 0:
            OpenDuck(side);
            [[fallthrough]];
        case 1:
            if (DuckRunTo(side, 20)) {
                a.velocityY = -0x38;
                ++a.actionPhase;
            }
            break;
        case 2:
            if (LeapOntoFoe(side, 12)) {
                ++a.actionPhase;
                a.subPhase = 0;
                a.velocityY = -0x18;
            }
            break;
        case 3:
            // A bounce lasts 7 ticks.
            if (BounceOnHead(side) && CountedBlow(side, 2)) ++a.actionPhase;
            break;
        case 4: HopBack(side); return 0;
        case 5:
            if (CloseAction(side, {.clearBusy = true})) g_afterimageScheme = 0;
            return 0;
        default: return FinishAction(side);
    }
    PanCameraSlow(side);
    return 0;
}

int DuckRushWithTrail(int16_t side) {
    BattleActor& a = Actor(side);
    const int16_t foe = FoeOf(side);
    switch (a.actionPhase) {
        case 0:
            OpenDuck(side);
            g_afterimageScheme = 2;
            g_afterimageSource = side;
            [[fallthrough]];
        case 1:
            a.layer = LAYER_FRONT;
            if (DuckRunTo(side, 8)) ++a.actionPhase;
            break;
        case 2:
            StepFlurry(side);
            if (a.frame == 8 && FoeIdle(side) && FoeHits(side) == 3) {
                a.velocityY = -0x24;
                a.frame = 9;
                ++a.actionPhase;
            }
            if (EvenFrameWindow(side, 3)) {
                FlinchFoe(side);
                Actor(foe).knockbackSpeed = 0;
                a.subPhase = 0;
            }
            break;
        case 3:
            if (!FoeStands(side)) {
                ++a.actionPhase;
                break;
            }
            // Up and back, then the dive onto the foe.
            a.y = static_cast<int16_t>(a.y + a.velocityY);
            if (a.velocityY <= 0) {
                MoveToward(side, side, -1);
                a.velocityY = static_cast<int16_t>(a.velocityY + 8);
            } else {
                a.frame = 12;
                MoveToward(side, side, 2);
                a.velocityY = static_cast<int16_t>(a.velocityY + 12);
                if (a.y > LANDING_LINE) {
                    a.y = ON_FOE_Y;
                    FlinchFoe(side);
                    a.subPhase = 0;
                    ++a.actionPhase;
                }
            }
            break;
        case 4:
            if (!FoeStands(side)) {
                ++a.actionPhase;
                break;
            }
            StepPeckFrame(side);
            if (FoeIdle(side) && FoeHits(side) < 8) {
                PeckFoe(side);
                if (FoeHits(side) == 7 || !FoeStands(side)) {
                    a.subPhase = 0;
                    a.velocityY = -0x18;
                    a.frame = 14;
                    ++a.actionPhase;
                }
                g_combatantPhase[foe] = 1;
            }
            break;
        case 5:
            // A foe that falls to a stomp ends the stomps at once.
            if (!FoeStands(side)) {
                ++a.actionPhase;
                break;
            }
            if (BounceOnHead(side) && FoeIdle(side) && FoeHits(side) < 12) {
                if (FoeHits(side) < 11) {
                    if (TestStrikeHitBox(side, PECK_BOX.dx1, PECK_BOX.dy1, PECK_BOX.dx2, PECK_BOX.dy2) == 1) {
                        HitFoe(side, 0);
                        PlaySoundEffect(SOUND_PECK);
                    }
                } else {
                    Launch(side, 2);
                    a.subPhase = 0;
                    ++a.actionPhase;
                }
                g_combatantPhase[foe] = 1;
            }
            break;
        case 6:
            a.frame = 9;
            GravityStep(side, 8);
            if (a.y <= BATTLE_GROUND_Y) {
                MoveToward(side, side, -1);
            } else {
                a.y = BATTLE_GROUND_Y;
                a.sheet = a.savedSheet;
                AdvanceActorFrame(side);
                if (a.subPhase > 3) ++a.actionPhase;
                ++a.subPhase;
                // Behind the other combatant for the rest of the battle.
                a.layer = LAYER_BACK;
            }
            return 0;
        case 7:
            if (CloseAction(side, {.clearBusy = true})) g_afterimageScheme = 0;
            return 0;
        default: return FinishAction(side);
    }
    PanCameraSlow(side);
    return 0;
}

constexpr ModuleActionRow Strike(int16_t variant) { return {.run = ResistanceStrike, .variant = variant}; }

constexpr ClassModuleSpec RESISTANCE_SPEC =
    WithActions(StandingClassSpec(5), Strike(0), Strike(1), SideAction<ResistanceLaunchCombo>());
constexpr ClassModuleSpec DUCK_SPEC = WithActions(StandingClassSpec(5), SideAction<DuckStrike0C>(),
                                                  SideAction<DuckStrike0D>(), SideAction<DuckHeadStomp>(),
                                                  SideAction<DuckRushWithTrail>());

}  // namespace

void RunResistanceModule(int16_t side, int16_t* done) { RunModuleEntryTick(side, done, RESISTANCE_SPEC); }

void RunDuckModule(int16_t side, int16_t* done) { RunModuleEntryTick(side, done, DUCK_SPEC); }
