// The stand-off shooters: the archer (class 13), the child (6) and the dark
// priest (39). They strike from where they stand with arrows, thrown
// objects and spells, each an effect actor from g_nextActorSlot that the
// action gives back when it closes.
#include "battle/actors.h"
#include "battle/attack.h"
#include "battle/battle_flow.h"
#include "battle/class_modules.h"
#include "battle/classes/module_kit.h"
#include "campaign/units.h"
#include "platform/sound.h"

namespace {

constexpr int16_t SPRITE_CHILD = 6;
constexpr int16_t SPRITE_ARCHER = 13;
constexpr int16_t SPRITE_DARK_PRIEST = 39;
constexpr int SOUND_THROW = 0x2B;
constexpr int SOUND_BURST = 0x1C;
constexpr int SOUND_LANDING = 0x21;

constexpr int16_t ARROW_FLIGHT_Y = 0xF8;   // the straight arrow flies just under the line
constexpr int16_t PROJECTILE_GONE_Y = 0x100;  // a thrown object below it has fallen out
constexpr int16_t PASSED = 4;                // a projectile this close has reached the foe
constexpr int16_t VOLLEY_ARROWS = 4;
constexpr int16_t VOLLEY_LANDED_LAST_FRAME = 32;
constexpr int16_t MISSILES = 6;
constexpr int16_t MISSILE_START_Y = 0x18;
constexpr int16_t MISSILE_GONE_Y = 400;
constexpr int16_t SPELL_Y = 0xE4;
constexpr int16_t SHADOW_UNSEEN = 6;  // the pose the vanished priest leaves on the ground
constexpr HitBox FALLING_BOX = {-2, -0x30, 4, 0x20};

// The volley's arrows: rising, falling, landed, finished.
enum : int16_t { ARROW_RISING, ARROW_FALLING, ARROW_LANDED, ARROW_FINISHED };

BattleActor& Actor(int16_t index) { return g_battleActors[index]; }

// The body on the action sheet with its first frame.
void Open(int16_t side, int16_t sprite, int16_t frame = KEEP_FRAME) {
    OpenAction(side, {.sprite = sprite, .onActionSheet = true, .frame = frame});
}

// A projectile of the thrower, facing its way, `dx` columns in front of it.
int16_t MakeProjectile(int16_t side, int16_t frame, int16_t dx, int16_t y) {
    const BattleActor& a = Actor(side);
    const int16_t p = MakeEffectActor(g_actionSheetSlot, frame, static_cast<int16_t>(a.x + dx * TowardStep(side)), y,
                                      LAYER_FRONT, a.drawFlags);
    Actor(p).savedX = Actor(p).subPhase = 0;
    return p;
}

// The first projectile of an action is its effect actor.
int16_t MakeFirstProjectile(int16_t side, int16_t frame, int16_t dx, int16_t y) {
    Actor(side).firstEffectActor = g_nextActorSlot;
    return MakeProjectile(side, frame, dx, y);
}

bool Passed(int16_t projectile, int16_t side) { return DistanceToFoe(projectile, side) <= PASSED; }

// The blows of a thrown object that has passed the foe: only a first one.
void HitIfPassed(int16_t side, int16_t projectile) {
    const int16_t foe = FoeOf(side);
    if (Passed(projectile, side) && Actor(foe).hitsTaken == 0 && g_combatantPhase[foe] == 0 &&
        g_combatant[foe]->hp != 0)
        HitFoe(side, 2);
}

// One tick of a lobbed arrow or thrown object: on along its arc.
void MoveOnArc(int16_t side, int16_t projectile) {
    ++Actor(projectile).subPhase;
    GravityStep(projectile, 4);
    MoveToward(projectile, side, 3);
}

// The end of a thrown object's tick: its blow once it has passed the foe,
// and the next phase once it has fallen out of the picture.
void StrikeOrFall(int16_t side, int16_t projectile) {
    HitIfPassed(side, projectile);
    if (Actor(projectile).y <= PROJECTILE_GONE_Y) return;
    HideBattleActor(projectile);
    ++Actor(side).actionPhase;
}

// The close of these modules: no longer busy and every effect actor given back.
void Close(int16_t side) { CloseAction(side, {.clearBusy = true, .releaseActors = true}); }

// Frames 1, 0, 1, 0 ... on subPhase.
void Flicker(BattleActor& a) {
    a.frame = static_cast<int16_t>((a.subPhase + 1) % 2);
    ++a.subPhase;
}

// The arrow thrown back into the foe, from the arrival column on.
void LaunchLob(int16_t side, int16_t frame, int16_t velocity) {
    BattleActor& a = Actor(side);
    const int16_t p = MakeFirstProjectile(side, frame, 2, BATTLE_GROUND_Y);
    Actor(p).velocityY = velocity;
    Actor(FoeOf(side)).hitsTaken = 0;
    PlaySoundEffect(SOUND_THROW);
    a.subPhase = 0;
    ++a.actionPhase;
}

// ---- The archer ---------------------------------------------------------------

int ArcherShootArrow(int16_t side) {
    BattleActor& a = Actor(side);
    const int16_t arrow = a.firstEffectActor;
    switch (a.actionPhase) {
        case 0: Open(side, SPRITE_ARCHER, 0); break;
        case 1:
            if (a.frame < 2) {
                ++a.frame;
            } else {
                a.frame = 3;
                MakeFirstProjectile(side, 16, 2, ARROW_FLIGHT_Y);
                ++a.actionPhase;
            }
            break;
        case 2:
            MoveToward(arrow, side, 3);
            // It always strikes: no box and no wait for the foe.
            if (DistanceToFoe(arrow, side) < PASSED) {
                Actor(FoeOf(side)).hitsTaken = 0;
                HitFoe(side, 2);
                ++a.actionPhase;
                HideBattleActor(arrow);
            }
            break;
        case 3:
        case 4:
        case 5:
        case 6: ++a.actionPhase; break;
        case 7: Close(side); break;
        default: return FinishAction(side);
    }
    PanCameraSlow(side);
    return 0;
}

int ArcherLobArrow(int16_t side) {
    BattleActor& a = Actor(side);
    const int16_t arrow = a.firstEffectActor;
    switch (a.actionPhase) {
        case 0: Open(side, SPRITE_ARCHER, 3); [[fallthrough]];
        case 1:
            if (a.frame < 6) {
                ++a.frame;
            } else {
                a.frame = 7;
                LaunchLob(side, 15, -0x18);
            }
            break;
        case 2: {
            BattleActor& p = Actor(arrow);
            MoveOnArc(side, arrow);
            if (p.velocityY > 8)
                p.frame = 17;
            else if (p.velocityY > -8)
                p.frame = 16;
            StrikeOrFall(side, arrow);
            break;
        }
        case 3: Close(side); break;
        default: FinishAction(side); PanCameraSlow(side); return 1;
    }
    PanCameraSlow(side);
    return 0;
}

// Arrow i of the volley.
int16_t VolleyArrow(const BattleActor& archer, int16_t i) { return static_cast<int16_t>(archer.firstEffectActor + i); }

// An arrow's flight step: 2 columns on and 32 pixels up or down, with its
// own two-frame flutter from `frame`.
void FlyArrow(int16_t side, int16_t arrow, int16_t dy, int16_t frame) {
    BattleActor& p = Actor(arrow);
    MoveToward(arrow, side, 2);
    p.y = static_cast<int16_t>(p.y + dy);
    p.frame = static_cast<int16_t>(frame + p.subPhase % 2);
    ++p.subPhase;
}

// The arrows come down over where the foe stood, spread toward it, the later
// ones higher.
void TurnArrowDown(int16_t side, int16_t arrow, int16_t i) {
    BattleActor& p = Actor(arrow);
    const BattleActor& archer = Actor(side);
    p.frame = 20;
    p.x = static_cast<int16_t>(archer.savedX + (3 * i - 20) * TowardStep(side));
    p.y = static_cast<int16_t>(p.y - 48 * i);
    p.auxState = ARROW_FALLING;
}

// A falling arrow's step; it lands past the ground line and may strike.
void FallArrow(int16_t side, int16_t arrow, int16_t i) {
    BattleActor& p = Actor(arrow);
    FlyArrow(side, arrow, 32, 20);
    if (p.y <= BATTLE_GROUND_Y) return;
    p.y = BATTLE_GROUND_Y;
    p.frame = 22;
    p.auxState = ARROW_LANDED;
    if (ProjectileWindow(side, arrow, static_cast<int16_t>(i + 1), FALLING_BOX)) HitFoe(side, 2);
}

int ArcherShootVolley(int16_t side) {
    BattleActor& a = Actor(side);
    switch (a.actionPhase) {
        case 0: Open(side, SPRITE_ARCHER); [[fallthrough]];
        case 1:  // aim
            a.frame = static_cast<int16_t>(8 + a.subPhase % 2);
            if (++a.subPhase > 6) {
                a.frame = 10;
                a.subPhase = 0;
                ++a.actionPhase;
            }
            return 0;
        case 2:  // draw
            a.frame = static_cast<int16_t>(10 + a.subPhase % 2);
            if (++a.subPhase > 6) {
                a.frame = 12;
                a.subPhase = 0;
                a.firstEffectActor = g_nextActorSlot;
                ++a.actionPhase;
            }
            return 0;
        case 3:  // one arrow up every third tick
            if (a.frame < 14) {
                ++a.frame;
                for (int16_t i = 0; i < a.subPhase; ++i) FlyArrow(side, VolleyArrow(a, i), -32, 18);
                return 0;
            }
            a.frame = 12;
            Actor(MakeProjectile(side, 18, 2, BATTLE_GROUND_Y)).auxState = ARROW_RISING;
            PlaySoundEffect(SOUND_THROW);
            if (++a.subPhase == VOLLEY_ARROWS) {
                a.subPhase = 0;
                a.savedX = Actor(FoeOf(side)).x;
                a.frame = 14;
                ++a.actionPhase;
            }
            return 0;
        case 4:
            for (int16_t i = 0; i < VOLLEY_ARROWS; ++i) {
                const int16_t arrow = VolleyArrow(a, i);
                BattleActor& p = Actor(arrow);
                const bool rising = p.auxState == ARROW_RISING;
                FlyArrow(side, arrow, rising ? -32 : 32, rising ? 18 : 20);
                if (rising && p.y < 0) {
                    TurnArrowDown(side, arrow, i);
                    ++a.subPhase;
                }
            }
            if (a.subPhase == VOLLEY_ARROWS) {
                a.subPhase = 0;
                ++a.actionPhase;
            }
            break;
        case 5:
            for (int16_t i = 0; i < VOLLEY_ARROWS; ++i) {
                const int16_t arrow = VolleyArrow(a, i);
                BattleActor& p = Actor(arrow);
                if (p.auxState < ARROW_LANDED) {
                    FallArrow(side, arrow, i);
                } else if (p.auxState == ARROW_LANDED) {
                    if (p.frame < VOLLEY_LANDED_LAST_FRAME) {
                        ++p.frame;
                    } else {
                        p.auxState = ARROW_FINISHED;
                        ++a.subPhase;
                    }
                }
            }
            if (a.subPhase == VOLLEY_ARROWS) ++a.actionPhase;
            break;
        case 6:
            for (int16_t i = 0; i < VOLLEY_ARROWS; ++i) HideBattleActor(VolleyArrow(a, i));
            ReleaseEffectActors(side);
            ++a.actionPhase;
            break;
        case 7: Close(side); break;
        default: FinishAction(side); PanCameraSlow(side); return 1;
    }
    PanCameraSlow(side);
    return 0;
}

// ---- The child ----------------------------------------------------------------

// Phase 1 of the throws from the ground: the wind-up, then the object.
void WindUpThrow(int16_t side, int16_t velocity) {
    BattleActor& a = Actor(side);
    a.frame = 0;
    if (a.subPhase > 3) {
        a.frame = 1;
        LaunchLob(side, 7, velocity);
    }
    ++a.subPhase;
}

int ChildThrow0C(int16_t side) {
    BattleActor& a = Actor(side);
    const int16_t object = a.firstEffectActor;
    switch (a.actionPhase) {
        case 0: Open(side, SPRITE_CHILD); [[fallthrough]];
        case 1: WindUpThrow(side, -0x14); break;
        case 2:
            MoveOnArc(side, object);
            Actor(object).frame = static_cast<int16_t>(7 + Actor(object).subPhase % 2);
            StrikeOrFall(side, object);
            break;
        case 3: Close(side); break;
        default: FinishAction(side); PanCameraSlow(side); return 1;
    }
    PanCameraSlow(side);
    return 0;
}

int ChildThrow0D(int16_t side) {
    BattleActor& a = Actor(side);
    const int16_t object = a.firstEffectActor;
    switch (a.actionPhase) {
        case 0:
            Open(side, SPRITE_CHILD, 2);
            a.velocityY = -0x30;
            a.groundY = BATTLE_GROUND_Y;
            return 0;
        case 1:  // the jump; the object leaves from its top
            GravityStep(side, 8);
            a.frame = static_cast<int16_t>(3 + a.subPhase % 2);
            ++a.subPhase;
            if (a.velocityY > 0) {
                a.frame = 6;
                MakeFirstProjectile(side, 9, 2, a.y);
                ++a.actionPhase;
                a.subPhase = 0;
                Actor(FoeOf(side)).hitsTaken = 0;
                PlaySoundEffect(SOUND_THROW);
            }
            SetAirbornePose(side);
            break;
        case 2: {
            GravityStep(side, 8);
            if (a.y > BATTLE_GROUND_Y) a.y = BATTLE_GROUND_Y;
            BattleActor& p = Actor(object);
            p.y = static_cast<int16_t>(p.y + 8);
            MoveToward(object, side, 3);
            if (++p.frame == 14) p.frame = 12;
            StrikeOrFall(side, object);
            SetAirbornePose(side);
            break;
        }
        case 3: Close(side); break;
        default: return FinishAction(side);
    }
    PanCameraSlow(side);
    return 0;
}

// A throw that bursts short of the foe and never touches it.
int ChildThrowBurst(int16_t side) {
    BattleActor& a = Actor(side);
    const int16_t object = a.firstEffectActor;
    BattleActor& p = Actor(object);
    switch (a.actionPhase) {
        case 0: Open(side, SPRITE_CHILD); [[fallthrough]];
        case 1: WindUpThrow(side, -0x30); break;
        case 2:
            ++p.subPhase;
            if (p.velocityY < 0) GravityStep(object, 6);
            MoveToward(object, side, 3);
            p.frame = p.subPhase == 1 ? 7 : 15;
            if (DistanceToFoe(object, side) < 12) {
                PlaySoundEffect(SOUND_BURST);
                p.frame = 16;
                ++a.actionPhase;
            }
            break;
        case 3:
            p.y = static_cast<int16_t>(p.y + 12);
            if (p.y > BATTLE_GROUND_Y) {
                p.frame = 17;
                p.drawFlags = 0;
                p.subPhase = 0;
                PlaySoundEffect(SOUND_LANDING);
                ++a.actionPhase;
            }
            break;
        case 4:
            if (++p.subPhase > 4) {
                a.sheet = a.savedSheet;
                HideBattleActor(object);
                AdvanceActorFrame(side);
                ++a.actionPhase;
            }
            break;
        default:
            // One message only: the foe was never struck.
            ReleaseEffectActors(side);
            FreeActionSheet();
            return FinishAction(side);
    }
    PanCameraSlow(side);
    return 0;
}

// ---- The dark priest ------------------------------------------------------------

// Phase 1 of the spells: 13 ticks of flicker, then `frame`.
void FlickerThen(int16_t side, int16_t frame) {
    BattleActor& a = Actor(side);
    Flicker(a);
    if (a.subPhase > 12) {
        a.subPhase = 0;
        a.frame = frame;
        ++a.actionPhase;
    }
}

// Vanishes, moves unseen next to the foe, and strikes.
int DarkPriestCastSpell0C(int16_t side) {
    BattleActor& a = Actor(side);
    const int16_t foe = FoeOf(side);
    switch (a.actionPhase) {
        case 0: Open(side, SPRITE_DARK_PRIEST, 0); return 0;
        case 1: FlickerThen(side, 2); return 0;
        case 2:
            if (a.frame < 4) {
                ++a.frame;
            } else {
                a.y = 0;  // above the picture
                a.groundY = 0;
                SetShadowPose(side, SHADOW_UNSEEN);
                ++a.actionPhase;
            }
            return 0;
        case 3:
            if (FoeDistance(side) > 6) {
                MoveToward(side, side, 2);
            } else {
                SetShadowPose(side, SHADOW_STANDING);
                a.y = BATTLE_GROUND_Y;
                a.frame = 4;
                ++a.actionPhase;
            }
            break;
        case 4:
            if (a.frame < 2) {
                a.frame = 5;
                ++a.actionPhase;
            } else {
                --a.frame;
            }
            break;
        case 5:
            if (a.frame < 12) {
                // It always strikes: no box.
                if (++a.frame == 11 && g_combatantPhase[foe] == 0 && Actor(foe).hitsTaken == 0) HitFoe(side, 2);
            } else {
                ++a.actionPhase;
            }
            break;
        case 6: Close(side); break;
        default: return FinishAction(side);
    }
    PanCameraSlow(side);
    return 0;
}

// A travelling spell that holds the foe still, then strikes it.
int DarkPriestCastSpell0D(int16_t side) {
    BattleActor& a = Actor(side);
    const int16_t foe = FoeOf(side);
    const int16_t spell = a.firstEffectActor;
    BattleActor& s = Actor(spell);
    switch (a.actionPhase) {
        case 0: Open(side, SPRITE_DARK_PRIEST, 0); return 0;
        case 1: FlickerThen(side, 13); return 0;
        case 2:
            if (a.frame == 13) {
                if (++a.subPhase > 6) {
                    a.subPhase = 0;
                    a.frame = 14;
                }
                return 0;
            }
            MakeFirstProjectile(side, 15, 3, SPELL_Y);
            ++a.actionPhase;
            break;
        case 3:
            if (DistanceToFoe(spell, side) >= 5) {
                ++s.subPhase;
                MoveToward(spell, side, 2);
                s.frame = static_cast<int16_t>(15 + s.subPhase % 4);
            } else {
                s.frame = 19;
                s.subPhase = 0;
                Actor(foe).hitsTaken = 0;
                Actor(foe).state = STATE_POSE_3;  // it stands still in the spell
                ++a.actionPhase;
            }
            break;
        case 4:
            if (s.subPhase < 18) {
                ++s.subPhase;
                s.frame = s.subPhase == 18 ? 21 : static_cast<int16_t>(19 + s.subPhase % 6);
            } else {
                if (g_combatantPhase[foe] == 0 && Actor(foe).hitsTaken == 0) HitFoe(side, 2);
                s.frame = 21;
                s.subPhase = 0;
                HideBattleActor(spell);
                ++a.actionPhase;
            }
            break;
        case 5: Close(side); break;
        default: return FinishAction(side);
    }
    PanCameraSlow(side);
    return 0;
}

int16_t Missile(const BattleActor& priest, int16_t i) { return static_cast<int16_t>(priest.firstEffectActor + i); }

// One tick of missile i once the rain has begun (s ticks ago).
void StepMissile(int16_t side, int16_t i, int16_t s) {
    const int16_t m = Missile(Actor(side), i);
    BattleActor& p = Actor(m);
    if (s >= 4 * i + 4) {
        ++p.subPhase;
        if (s % 2 == 0) MoveToward(m, side, 1);
        p.velocityY = static_cast<int16_t>(p.velocityY + 5);
        p.y = static_cast<int16_t>(p.y + p.velocityY);
        // savedX counts the bounces; no clamp to the ground line after one.
        if (p.savedX < 2 && p.y > BATTLE_GROUND_Y) {
            p.velocityY = static_cast<int16_t>(p.velocityY * -2 / 3);
            ++p.savedX;
        }
    }
    p.frame = static_cast<int16_t>(25 + p.subPhase % 4);
    if (ProjectileWindow(side, m, static_cast<int16_t>(i + 1), FALLING_BOX))
        HitFoe(side, i == MISSILES - 1 ? 2 : 0);  // only the last throws the foe back
}

// Six missiles that rain down and bounce.
int DarkPriestCastVolley(int16_t side) {
    BattleActor& a = Actor(side);
    const int16_t last = Missile(a, MISSILES - 1);
    switch (a.actionPhase) {
        case 0: Open(side, SPRITE_DARK_PRIEST, 0); return 0;
        case 1:
            ++a.subPhase;
            if (a.subPhase < 12) {
                a.frame = static_cast<int16_t>((a.subPhase + 1) % 2);
            } else if (a.subPhase < 18) {
                a.frame = 13;
            } else {
                a.frame = 14;
                a.subPhase = 0;
                a.firstEffectActor = g_nextActorSlot;
                ++a.actionPhase;
            }
            return 0;
        case 2:
            for (int16_t i = 0; i < MISSILES; ++i) {
                const int16_t dx = static_cast<int16_t>(i % 3 * 8 + i / 3 * 4);  // 0, 8, 16, 4, 12, 20
                const int16_t m = MakeProjectile(side, 25, dx, MISSILE_START_Y);
                Actor(m).velocityY = 0;
            }
            Actor(FoeOf(side)).hitsTaken = 0;
            ++a.actionPhase;
            break;
        case 3:
            for (int16_t i = 0; i < MISSILES; ++i) MoveToward(Missile(a, i), side, 2);
            if (DistanceToFoe(last, side) < -4) ++a.actionPhase;
            break;
        case 4:
            ++a.subPhase;
            for (int16_t i = 0; i < MISSILES; ++i) StepMissile(side, i, a.subPhase);
            if (Actor(last).y > MISSILE_GONE_Y) ++a.actionPhase;
            break;
        case 5:
            for (int16_t i = 0; i < MISSILES; ++i) HideBattleActor(Missile(a, i));
            ReleaseEffectActors(side);
            ++a.actionPhase;
            return 0;
        case 6: Close(side); break;
        default: return FinishAction(side);
    }
    PanCameraSlow(side);
    return 0;
}

// ---- Entries ----------------------------------------------------------------------

constexpr ClassModuleSpec ARCHER_SPEC =
    WithActions(StandingClassSpec(5), SideAction<ArcherShootArrow>(), SideAction<ArcherLobArrow>(), SideAction<ArcherShootVolley>());
constexpr ClassModuleSpec CHILD_SPEC =
    WithActions(StandingClassSpec(5), SideAction<ChildThrow0C>(), SideAction<ChildThrow0D>(), SideAction<ChildThrowBurst>());
constexpr ClassModuleSpec DARK_PRIEST_SPEC = WithActions(StandingClassSpec(5), 
    SideAction<DarkPriestCastSpell0C>(), SideAction<DarkPriestCastSpell0D>(), SideAction<DarkPriestCastVolley>());

}  // namespace

void RunArcherModule(int16_t side, int16_t* done) { RunModuleEntryTick(side, done, ARCHER_SPEC); }
void RunChildModule(int16_t side, int16_t* done) { RunModuleEntryTick(side, done, CHILD_SPEC); }
void RunDarkPriestModule(int16_t side, int16_t* done) { RunModuleEntryTick(side, done, DARK_PRIEST_SPEC); }
