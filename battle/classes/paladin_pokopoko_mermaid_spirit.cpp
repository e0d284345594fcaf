// The paladin (class 16), the pokopoko (24), the mermaid (18) and the spirit
// (32): ground classes whose blows are sent along the ground, thrown, raised
// around the foe or shot across the field; the paladin's and the pokopoko's
// heals use the heal resolution every healer shares.
#include "battle/actors.h"
#include "battle/attack.h"
#include "battle/battle_flow.h"
#include "battle/class_modules.h"
#include "battle/classes/module_kit.h"
#include "battle/classes/pixie_fairy.h"
#include "battle/damage.h"
#include "platform/sound.h"

namespace {

// Runs the attacks and heals of four classes as small state machines, one tick a call. The acting
// body's actionPhase picks the step, subPhase counts ticks, frames or shots, and a call returns 0
// until the default case finishes the action. Effects are actors found through EffectActorOf by
// the order of their making, so that order and the moment of release matter. A blow goes through
// ClassHit after a window test, or through StrikeWithoutBox or code like it where nearness or an
// idle foe is enough. The actions share the afterimage globals, and those that switch an
// afterimage on switch it off when its source is released.
constexpr int16_t SPRITE_PALADIN = 16;
constexpr int16_t SPRITE_MERMAID = 18;
constexpr int16_t SPRITE_POKOPOKO = 24;
constexpr int16_t SPRITE_SPIRIT = 32;
constexpr int SOUND_GROUND_EFFECT = 0x10;
constexpr int SOUND_LANCE = 0x2B;
constexpr int SOUND_RUN = 0x38;
constexpr int SOUND_HEAL = 0x2A;
constexpr int SOUND_SHOT = 1;

// Where the effects leave the field.
constexpr int16_t FIELD_RIGHT = 0x54;
constexpr int16_t FIELD_LEFT = -4;
// The spirit's single shot flies 12 columns further than the common limits on either side: 0x60
// against 0x54, and -0x10 against -4.
constexpr int16_t SPIRIT_SHOT_RIGHT = 0x60;
constexpr int16_t SPIRIT_SHOT_LEFT = -0x10;
constexpr int16_t VOLLEY_RIGHT = 0x50;
constexpr int16_t VOLLEY_LEFT = -4;

// Heights grow downward, so the lance has landed when its height exceeds this.
constexpr int16_t LANCE_LANDED_Y = 0x100;
constexpr int16_t SPELL_TOP_Y = 0x20;
constexpr int16_t MERMAID_SHOT_Y = 0xC0;

// The spirit's charging frames by tick.
constexpr int16_t g_spiritChargeFrames[18] = {0, 1, 0, 1, 0, 1, 2, 1, 2, 3, 2, 3, 2, 3, 2, 3, 4, 5};

BattleActor& Actor(int16_t index) { return g_battleActors[index]; }

// Counts columns from the body toward the foe, so one number serves both sides of the field.
int16_t AheadOf(int16_t side, int16_t columns) {
    return ColumnsToward(side, Actor(side).x, columns);
}

// The class's B sheet, the body on it at once.
void OpenOnSheet(int16_t side, int16_t sprite, int16_t frame = KEEP_FRAME) {
    OpenAction(side, {.sprite = sprite, .onActionSheet = true, .frame = frame});
}

// A damaging blow of these modules: the striker's own subPhase starts again.
void ClassHit(int16_t side, int16_t knockback) { HitFoe(side, knockback, true); }

// A blow that needs no box: state 2 with `knockback`, the damage, the reaction.
void StrikeWithoutBox(int16_t side, int16_t knockback) {
    // The foe's phase 1 marks a reaction under way. The lance and the holy spell wait for that
    // phase to be 0 before they strike, so a foe still reacting is not struck again by them.
    const int16_t foe = FoeOf(side);
    Actor(foe).knockbackSpeed = knockback;
    ComputeStrikeDamage(side);
    Actor(foe).state = STATE_THROWN;
    g_combatantPhase[foe] = 1;
}

// Phase 3 of the paladin's strikes: once the foe has reacted, the message
// and the body at rest (the side no longer busy); phase 4 then frees.
void PaladinRest(int16_t side) {
    BattleActor& a = Actor(side);
    // Comes back here on each tick until the foe's reaction is over, with nothing else changed
    // meanwhile.
    if (g_combatantPhase[FoeOf(side)] != 0) return;
    ShowDamageMessage(FoeOf(side));
    g_combatantPhase[side] = 0;
    // The body has to leave the action sheet here, because the next phase frees that sheet.
    a.sheet = a.savedSheet;
    AdvanceActorFrame(side);
    ++a.actionPhase;
}

int PaladinFinishStrike(int16_t side) {
    // The two strikes end without CloseAction, so the effect's slot and the sheet are given back
    // here.
    ReleaseEffectActors(side);
    FreeActionSheet();
    return FinishAction(side);
}

// ---- The paladin --------------------------------------------------------------

// An effect runs along the ground and strikes on arrival, throwing a foe
// that can be lifted up.
int PaladinStrike0C(int16_t side) {
    BattleActor& a = Actor(side);
    const int16_t foe = FoeOf(side);
    const int16_t effect = EffectActorOf(side, 0);
    switch (a.actionPhase) {
        // The opening runs straight into the wind-up, so the tick that opens the action already
        // counts as its first.
        case 0: OpenOnSheet(side, SPRITE_PALADIN, 0); [[fallthrough]];
        case 1:
            if (++a.subPhase > 4) {
                a.frame = 2;
                NewActionActor(side, 0x0E, AheadOf(side, 2), BATTLE_GROUND_Y, LAYER_FRONT);
                PlaySoundEffect(SOUND_GROUND_EFFECT);
                ++a.actionPhase;
            }
            break;
        case 2:
            // The distance is read before the move, so the blow falls on the tick after arrival:
            // from 12 columns the effect goes to 9, 6 and 3, and the fourth tick strikes.
            if (DistanceToFoe(effect, side) > 4) {
                MoveToward(effect, side, 3);
                Actor(foe).hitsTaken = 0;
            } else {
                BattleActor& f = Actor(foe);
                f.knockbackSpeed = 2;
                // A foe that can be lifted gets an upward speed of 24 and starts 4 pixels higher;
                // any other is just pushed back along the ground.
                if (FoeLiftable(side)) {
                    f.velocityY = -0x18;
                    f.y = static_cast<int16_t>(f.y - 4);
                }
                f.state = STATE_THROWN;
                ComputeStrikeDamage(side);
                g_combatantPhase[foe] = 1;
                HideBattleActor(effect);
                ++a.actionPhase;
            }
            break;
        case 3: PaladinRest(side); break;
        default: return PaladinFinishStrike(side);
    }
    PanCameraSlow(side);
    return 0;
}

// A lance thrown in an arc; it strikes an idle foe once it has come within
// 4 columns.
int PaladinStrike0D(int16_t side) {
    BattleActor& a = Actor(side);
    const int16_t foe = FoeOf(side);
    const int16_t lance = EffectActorOf(side, 0);
    switch (a.actionPhase) {
        case 0: OpenOnSheet(side, SPRITE_PALADIN); [[fallthrough]];
        case 1:
            a.frame = 0;
            // Tested before the count rises: from 0, four ticks pass with the body in frame 0 and
            // the fifth throws the lance.
            if (a.subPhase > 3) {
                const int16_t l = NewActionActor(side, 0x0D, AheadOf(side, 2), BATTLE_GROUND_Y, LAYER_FRONT);
                Actor(l).velocityY = -0x18;
                a.frame = 2;
                a.subPhase = 0;
                Actor(foe).hitsTaken = 0;
                PlaySoundEffect(SOUND_LANCE);
                ++a.actionPhase;
            }
            ++a.subPhase;
            break;
        case 2: {
            BattleActor& l = Actor(lance);
            ++l.subPhase;
            GravityStep(lance, 4);
            MoveToward(lance, side, 3);
            // The frame follows the arc through the vertical speed: up to -8 the lance keeps 0x0D,
            // from -7 to 8 it shows 0x0E near the top, and above 8 it shows 0x0F on the way down.
            if (l.velocityY > 8)
                l.frame = 0x0F;
            else if (l.velocityY > -8)
                l.frame = 0x0E;
            // The foe's count was cleared at the throw, so a foe already hit in this flight is not
            // hit again. Struck or not, the lance flies on until it lands, and the landing alone
            // ends the phase.
            if (DistanceToFoe(lance, side) <= 4 && Actor(foe).hitsTaken == 0 && g_combatantPhase[foe] == 0 &&
                FoeStands(side))
                StrikeWithoutBox(side, 2);
            if (l.y > LANCE_LANDED_Y) {
                HideBattleActor(lance);
                ++a.actionPhase;
            }
            break;
        }
        case 3: PaladinRest(side); break;
        default:
            PanCameraSlow(side);
            return PaladinFinishStrike(side);
    }
    PanCameraSlow(side);
    return 0;
}

// A light runs from the paladin to the ally and heals it as it passes.
int PaladinCastHeal(int16_t side) {
    BattleActor& a = Actor(side);
    const int16_t ally = FoeOf(side);
    const int16_t light = EffectActorOf(side, 0);
    switch (a.actionPhase) {
        case 0:
            OpenAction(side, {.sprite = SPRITE_PALADIN, .onActionSheet = true, .groundLine = true, .frame = 6});
            return 0;
        case 1:
            ++a.subPhase;
            a.frame = static_cast<int16_t>(6 + a.subPhase % 2);
            // Eight ticks swing between frames 7 and 6; the ninth stands in frame 8 and lets the
            // light go.
            if (a.subPhase > 8) {
                a.frame = 8;
                const int16_t l = NewActionActor(side, 0x10, a.x, BATTLE_GROUND_Y, LAYER_FRONT);
                Actor(l).velocityY = -4;
                a.subPhase = 0;
                ShowDanceOrSpellMessage(side, 0);
                ++a.actionPhase;
            }
            return 0;
        case 2: {
            // The counter is 0 on just the first tick of this phase, so the message is asked for
            // twice, on this tick and on the one before.
            if (a.subPhase == 0) ShowDanceOrSpellMessage(side, 0);
            ++a.subPhase;
            BattleActor& l = Actor(light);
            // The light opens in place from 0x10 to 0x14 in four ticks, and the fifth gives it
            // 0x15, the first of its three travelling frames.
            if (l.frame < 0x14) {
                ++l.frame;
            } else {
                l.frame = 0x15;
                l.subPhase = 0;
                PanCameraFast(side);
                ++a.actionPhase;
            }
            return 0;
        }
        case 3: {
            BattleActor& l = Actor(light);
            ++l.subPhase;
            l.frame = static_cast<int16_t>(0x15 + l.subPhase % 3);
            l.y = static_cast<int16_t>(l.y + 2);
            MoveToward(light, side, 3);
            // Three columns short of the ally on the left, three past it on
            // the right.
            const int16_t mark = static_cast<int16_t>(Actor(ally).x - 3);
            if (side == 0 ? l.x > mark : l.x < mark) {
                a.subPhase = 0;
                // The phase changes on this same tick, so the heal is resolved once although the
                // light goes on past the ally.
                ResolveHeal(side);
                ++a.actionPhase;
            }
            break;
        }
        case 4:
            MoveToward(light, side, 3);
            if (OffField(side, Actor(light).x, FIELD_RIGHT, FIELD_LEFT)) {
                HideBattleActor(light);
                ++a.actionPhase;
            }
            break;
        case 5: CloseAction(side, {.releaseActors = true, .message = false}); break;
        default:
            PanCameraFast(side);
            return FinishQuietly(side);
    }
    PanCameraFast(side);
    return 0;
}

// An aura, then a light that circles the foe as it rises and strikes it
// three times whenever it stands idle; no box, no damage message.
int PaladinCastHolySpell(int16_t side) {
    BattleActor& a = Actor(side);
    const int16_t foe = FoeOf(side);
    BattleActor& f = Actor(foe);
    const int16_t aura = EffectActorOf(side, 0);
    const int16_t pillar = EffectActorOf(side, 1);
    const int16_t orbit = EffectActorOf(side, 2);
    switch (a.actionPhase) {
        case 0:
            OpenOnSheet(side, SPRITE_PALADIN, 9);
            NewActionActor(side, 0x18, a.x, BATTLE_GROUND_Y, LAYER_FRONT);
            return 0;
        case 1:
            ++a.subPhase;
            a.frame = static_cast<int16_t>(9 + a.subPhase % 2);
            // The aura runs from 0x18 to 0x22 in ten ticks, and the body swings between two frames
            // for as long; the eleventh tick goes on to the pillar.
            if (Actor(aura).frame < 0x22) {
                ++Actor(aura).frame;
                return 0;
            }
            a.frame = 0x0B;
            HideBattleActor(aura);
            // The aura is hidden but keeps its slot, so these two become effects 1 and 2, as the
            // indices at the top expect. They wait at height 0 over the foe's column until phase 2
            // sets both on the ground.
            Actor(NewActionActor(side, 0x23, f.x, 0, LAYER_MIDDLE)).drawFlags = 0;
            Actor(NewActionActor(side, 0x27, f.x, 0, LAYER_FRONT)).drawFlags = 0;
            a.subPhase = 0;
            ++a.actionPhase;
            return 0;
        case 2:
            // The old count is compared, so from 0 seven ticks pass and the eighth starts the
            // light.
            if (a.subPhase++ > 6) {
                Actor(pillar).y = Actor(orbit).y = BATTLE_GROUND_Y;
                g_afterimageScheme = 2;
                g_afterimageSource = orbit;
                ++a.actionPhase;
            }
            break;
        case 3: {
            if (Actor(pillar).frame < 0x26) ++Actor(pillar).frame;
            BattleActor& o = Actor(orbit);
            const int16_t c = ++o.subPhase;
            o.frame = static_cast<int16_t>(0x27 + c % 4);
            // The layer makes the circle: counts 1 and 2 pass behind the foe, 3 and 4 in front of
            // it, and then it repeats.
            o.layer = c % 4 == 1 || c % 4 == 2 ? LAYER_BACK : LAYER_FRONT;
            o.y = static_cast<int16_t>(o.y - 8);
            // Leaving the top removes the effects and stops the afterimage. The phase itself ends
            // here just when three hits have been counted or the foe no longer stands.
            if (o.y < SPELL_TOP_Y) {
                HideBattleActor(aura);
                HideBattleActor(pillar);
                HideBattleActor(orbit);
                ReleaseEffectActors(side);
                g_afterimageScheme = 0;
                if (f.hitsTaken == 3 || !FoeStands(side)) ++a.actionPhase;
            }
            if (FoeStands(side) && f.hitsTaken < 3 && g_combatantPhase[foe] == 0)
                StrikeWithoutBox(side, f.hitsTaken == 2 ? 2 : 0);
            break;
        }
        case 4: CloseAction(side, {.releaseActors = true, .message = false}); break;
        default:
            PanCameraSlow(side);
            return FinishQuietly(side);
    }
    PanCameraFast(side);
    return 0;
}

// ---- The pokopoko ---------------------------------------------------------------

// A run and three blows: pushed, pushed, thrown.
int PokopokoStrike(int16_t side) {
    BattleActor& a = Actor(side);
    const int16_t foe = FoeOf(side);
    BattleActor& f = Actor(foe);
    switch (a.actionPhase) {
        case 0: OpenAction(side, {.sprite = SPRITE_POKOPOKO}); return 0;
        case 1:
            // This action opens without asking for the action sheet, so the body is put on it
            // here, on the first tick of the run.
            a.sheet = g_actionSheetSlot;
            a.frame = static_cast<int16_t>(a.subPhase % 2);
            ++a.subPhase;
            MoveToward(side, side, 2);
            // Read after the step, so the run can end on the tick that comes within 6 columns. The
            // foe's count is cleared then, as the next phase counts its three blows from zero.
            if (FoeDistance(side) < 6) {
                a.subPhase = 0;
                f.hitsTaken = 0;
                a.frame = 2;
                ++a.actionPhase;
            }
            SetShadowPose(side, SHADOW_WALKING);
            PlaySoundEffect(SOUND_RUN);
            break;
        case 2:
            CloseIn(side, 2);
            ++a.subPhase;
            a.frame = static_cast<int16_t>(2 + a.subPhase % 3);
            a.layer = LAYER_FRONT;
            // The knockback comes from the hits already taken: counts 0 and 1 push with 1, and a
            // count of 2 makes this the third blow and throws with 2.
            if (StrikeWindow(side, 3)) ClassHit(side, f.hitsTaken == 2 ? 2 : 1);
            if (f.hitsTaken > 2 || !FoeStands(side)) ++a.actionPhase;
            break;
        case 3:
            // The body came to the front for the blows and goes back to the middle when the
            // closing reports that it is done.
            if (CloseAction(side, {.clearBusy = true})) a.layer = LAYER_MIDDLE;
            break;
        default: return FinishAction(side);
    }
    PanCameraSlow(side);
    return 0;
}

// A light raised over the other combatant, then the heal resolution.
int PokopokoCastHeal(int16_t side) {
    BattleActor& a = Actor(side);
    const int16_t target = FoeOf(side);
    const int16_t light = EffectActorOf(side, 0);
    const int16_t glow = EffectActorOf(side, 1);
    switch (a.actionPhase) {
        case 0:
            OpenAction(side, {.sprite = SPRITE_POKOPOKO, .onActionSheet = true, .groundLine = true, .frame = 5});
            NewActionActor(side, 7, AheadOf(side, 2), a.y, LAYER_FRONT);
            ShowDanceOrSpellMessage(side, 0);
            return 0;
        case 1:
            if (a.subPhase == 0) ShowDanceOrSpellMessage(side, 0);
            ++a.subPhase;
            // The light grows from frame 7 to 0x0F in eight ticks; the next phase runs the same
            // frames back down to 7 before it is moved.
            if (Actor(light).frame < 0x0F) {
                ++Actor(light).frame;
            } else {
                a.frame = 6;
                a.subPhase = 0;
                Actor(target).hitsTaken = 0;
                ++a.actionPhase;
            }
            return 0;
        case 2: {
            BattleActor& l = Actor(light);
            if (l.frame >= 8) {
                --l.frame;
            } else {
                a.frame = 6;
                // The same actor is reused over the target, in its second set of frames, and the
                // new glow behind the target becomes effect 1.
                l.frame = 0x12;
                l.x = Actor(target).x;
                NewActionActor(side, 0x13, Actor(target).x, BATTLE_GROUND_Y, LAYER_BACK);
                a.subPhase = 0;
                ++a.actionPhase;
            }
            break;
        }
        case 3:
            ++a.subPhase;
            // Counts 1 to 11 flicker the light through three frames, with the glow at 0x13 on
            // every third count; the twelfth resolves the heal.
            if (a.subPhase < 12) {
                Actor(light).frame = static_cast<int16_t>(0x12 + a.subPhase % 3);
                Actor(glow).frame = a.subPhase % 3 == 0 ? 0x13 : 0x11;
            } else {
                ResolveHeal(side);
                HideBattleActor(light);
                HideBattleActor(glow);
                // Released here, so the closing below need not do it.
                ReleaseEffectActors(side);
                a.subPhase = 0;
                ++a.actionPhase;
            }
            PlaySoundEffect(SOUND_HEAL);
            SetAirbornePose(side);
            break;
        case 4:
            // A pause of five ticks between the heal and the closing.
            if (++a.subPhase > 4) ++a.actionPhase;
            break;
        case 5: CloseAction(side, {.message = false}); break;
        default: return FinishQuietly(side);
    }
    PanCameraFast(side);
    return 0;
}

// ---- The mermaid ------------------------------------------------------------------

// A shot across the field that can strike twice. She keeps her action state
// and frame 4 of her base sheet until the exchange ends.
int MermaidShoot(int16_t side, int16_t variant) {
    BattleActor& a = Actor(side);
    const int16_t shot = EffectActorOf(side, 0);
    switch (a.actionPhase) {
        case 0: OpenOnSheet(side, SPRITE_MERMAID); return 0;
        case 1:
            a.frame = static_cast<int16_t>(1 + a.subPhase % 2);
            // The count rises after the frame is chosen: from 0 the frames go 1, 2, 1 and so on,
            // and the seventh tick ends on 1, from where the next phase goes on to 2 and 3.
            if (++a.subPhase > 6) ++a.actionPhase;
            return 0;
        case 2:
            if (a.frame < 3) {
                ++a.frame;
                break;
            }
            a.frame = 4;
            // The variant picks the shot's first frame, and the new actor's index is kept so that
            // the afterimage trails this shot.
            g_afterimageSource =
                NewActionActor(side, variant == 0 ? 5 : 7, AheadOf(side, 4), MERMAID_SHOT_Y, LAYER_FRONT);
            g_afterimageScheme = 2;
            PlaySoundEffect(SOUND_SHOT);
            ++a.actionPhase;
            break;
        case 3: {
            BattleActor& s = Actor(shot);
            ++s.subPhase;
            // Variant 0 swings between frames 5 and 6; the other variant stays on 7 for its whole
            // flight.
            if (variant == 0) s.frame = static_cast<int16_t>(5 + s.subPhase % 2);
            MoveToward(shot, side, 3);
            s.y = static_cast<int16_t>(s.y + 4);
            if (ProjectileWindow(side, shot, 2, {0, -0xA0, 8, 0x40})) ClassHit(side, 2);
            // A hit does not end the shot: it flies on to the edge, and leaving the field is the
            // one way out of this phase.
            if (OffField(side, s.x, FIELD_RIGHT, FIELD_LEFT)) {
                HideBattleActor(shot);
                ReleaseEffectActors(side);
                g_afterimageScheme = 0;
                ++a.actionPhase;
            }
            break;
        }
        // KeepFrame takes the place of an idle handler, so the closing does not put her in her
        // resting frame.
        case 4: CloseAction(side, {.idle = KeepFrame}); break;
        default:
            PanCameraSlow(side);
            return FinishKeepingState(side);
    }
    PanCameraSlow(side);
    return 0;
}

// ---- The spirit -------------------------------------------------------------------

// A charge, then one shot that can strike up to three times.
int SpiritShoot(int16_t side) {
    BattleActor& a = Actor(side);
    const int16_t shot = EffectActorOf(side, 0);
    switch (a.actionPhase) {
        case 0: OpenOnSheet(side, SPRITE_SPIRIT); return 0;
        case 1:
            // Counts 0 to 17 fit the 18 entries of the table, and the count of 18 leaves it for
            // frame 6.
            if (a.subPhase < 18) {
                a.frame = TableAt(g_spiritChargeFrames, a.subPhase);
            } else {
                a.frame = 6;
                ++a.actionPhase;
            }
            ++a.subPhase;
            return 0;
        case 2:
            a.frame = 7;
            g_afterimageSource = NewActionActor(side, 0x0C, a.x, BATTLE_GROUND_Y, LAYER_FRONT);
            g_afterimageScheme = 2;
            ++a.actionPhase;
            return 0;
        case 3: {
            BattleActor& s = Actor(shot);
            MoveToward(shot, side, 4);
            s.y = static_cast<int16_t>(s.y - 2);
            // Both the hit test and the edge test wait for this, so the shot can neither strike
            // nor be removed while it is 12 columns or more from the foe.
            if (DistanceToFoe(shot, side) < 12) {
                if (ProjectileWindow(side, shot, 3, {-8, -0x30, 8, 0x20})) ClassHit(side, 2);
                if (OffField(side, s.x, SPIRIT_SHOT_RIGHT, SPIRIT_SHOT_LEFT)) {
                    // The afterimage is stopped before its source is hidden and its slot given up.
                    g_afterimageScheme = 0;
                    HideBattleActor(shot);
                    ReleaseEffectActors(side);
                    ++a.actionPhase;
                }
            }
            break;
        }
        case 4: CloseAction(side); break;
        default:
            PanCameraFast(side);
            return FinishAction(side);
    }
    PanCameraFast(side);
    return 0;
}

// A charge, then three shots, one every third tick; a shot that strikes
// vanishes at the top of the picture.
int SpiritShootVolley(int16_t side) {
    BattleActor& a = Actor(side);
    switch (a.actionPhase) {
        case 0: OpenOnSheet(side, SPRITE_SPIRIT); return 0;
        case 1:
            // The count rises before the look-up, so this charge begins at entry 1 of the table
            // and ends at entry 17.
            if (++a.subPhase < 18) {
                a.frame = TableAt(g_spiritChargeFrames, a.subPhase);
            } else {
                a.frame = 8;
                a.subPhase = 0;  // now the count of shots
                // The shots are numbered from the next free slot, so shots 0, 1 and 2 are the
                // three made in the next phase.
                a.firstEffectActor = g_nextActorSlot;
                ++a.actionPhase;
            }
            return 0;
        case 2:
            ++a.frame;
            // Moves the shots already fired before a new one is made, so a new shot stays put on
            // its first tick. At 2 columns a tick and three ticks between shots, they fly 6
            // columns apart.
            for (int k = 0; k < a.subPhase; ++k) MoveToward(EffectActorOf(side, k), side, 2);
            // The frame doubles as the timer: 9, 10, then 11 goes back to 8 and fires.
            if (a.frame > 10) {
                a.frame = 8;
                NewActionActor(side, 0x0B, AheadOf(side, 3), BATTLE_GROUND_Y, LAYER_FRONT);
                if (++a.subPhase == 3) {
                    a.subPhase = 0;
                    ++a.actionPhase;
                }
            }
            PanCameraSlow(side);
            return 0;
        case 3: {
            for (int k = 0; k < 3; ++k) {
                const int16_t shot = EffectActorOf(side, k);
                MoveToward(shot, side, 2);
                if (DistanceToFoe(shot, side) < 4 && ProjectileWindow(side, shot, 3, {0, -0x30, 4, 0x20})) {
                    StrikeWithoutBox(side, 2);
                    // The spent shot keeps its slot and goes on moving by columns at height 0. The
                    // last shot needs this, because its column ends the phase even after it has
                    // struck.
                    Actor(shot).y = 0;
                }
            }
            // The last shot fired flies behind the other two by 6 and 12 columns, so once it has
            // left the field they have left it too.
            const int16_t last = EffectActorOf(side, 2);
            if (OffField(side, Actor(last).x, VOLLEY_RIGHT, VOLLEY_LEFT)) {
                HideBattleActor(last);
                ReleaseEffectActors(side);
                ++a.actionPhase;
            }
            PanCameraSlow(side);
            return 0;
        }
        case 4:
            CloseAction(side);
            PanCameraFast(side);
            return 0;
        default: return FinishAction(side);
    }
}

// ---- Entries ------------------------------------------------------------------------

constexpr ClassModuleSpec ROW = StandingClassSpec(5);

// The pokopoko sets no shadow pose when idle and stands back on the ground
// line when down.
constexpr ClassModuleSpec PokopokoSpec() {
    // Works on a copy at compile time, so the common row that the other three classes build on is
    // not changed.
    ClassModuleSpec spec = WithActions(ROW, {WithoutVariant<PokopokoStrike>}, {WithoutVariant<PokopokoCastHeal>});
    spec.pose[STATE_IDLE] = POSE_UNCHANGED;
    spec.groundWhenDown[0] = true;
    return spec;
}

constexpr ClassModuleSpec PALADIN_SPEC =
    WithActions(ROW, {WithoutVariant<PaladinStrike0C>}, {WithoutVariant<PaladinStrike0D>},
                {WithoutVariant<PaladinCastHeal>}, {WithoutVariant<PaladinCastHolySpell>});
constexpr ClassModuleSpec POKOPOKO_SPEC = PokopokoSpec();
// One function fills both actions; the number beside it arrives as its variant and chooses between
// the two shots.
constexpr ClassModuleSpec MERMAID_SPEC = WithActions(ROW, {MermaidShoot, 0}, {MermaidShoot, 1});
constexpr ClassModuleSpec SPIRIT_SPEC =
    WithActions(ROW, {WithoutVariant<SpiritShoot>}, {WithoutVariant<SpiritShootVolley>});

}  // namespace

// The four entries differ just in the spec they pass; the tick itself is shared.
void RunPaladinModule(int16_t side, int16_t* done) { RunModuleEntryTick(side, done, PALADIN_SPEC); }
void RunPokopokoModule(int16_t side, int16_t* done) { RunModuleEntryTick(side, done, POKOPOKO_SPEC); }
void RunMermaidModule(int16_t side, int16_t* done) { RunModuleEntryTick(side, done, MERMAID_SPEC); }
void RunSpiritModule(int16_t side, int16_t* done) { RunModuleEntryTick(side, done, SPIRIT_SPEC); }
