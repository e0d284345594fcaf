// Wizard (class 4), saber (5) and hermit (15): casters that wind up on their
// own base sheet and send the shared magic bolt. The saber also drops a blade
// on the foe and sweeps the field; the hermit heals an ally from beside it
// and fires a volley of three bolts.
#include "battle/actors.h"
#include "battle/attack.h"
#include "battle/battle_flow.h"
#include "battle/class_modules.h"
#include "battle/classes/module_kit.h"
#include "battle/classes/pixie_fairy.h"
#include "battle/damage.h"
#include "campaign/units.h"
#include "platform/sound.h"

namespace {

// Swaps the hermit's idle frame between 0 and 8.
void HermitToggleIdleFrame(int16_t actor) {
    // Any frame but 0 goes to 0, not just 8. So the 3 left by the heal or the 10 left by the
    // volley joins the 0 and 8 cycle on the first call, and the next call gives 8.
    BattleActor& a = g_battleActors[actor];
    a.frame = a.frame == 0 ? 8 : 0;
}

constexpr int16_t SABER_SPRITE = 5;
constexpr int16_t WIZARD_SPRITE = 4;  // the sweep comes from the wizard's extra sheet
constexpr int16_t HERMIT_SPRITE = 15;
constexpr int SOUND_WIND_UP = 4;
constexpr int SOUND_HEAL = 0x2A;
constexpr int16_t CAST_TICKS = 12;  // subPhase runs 0..12

constexpr int16_t SWEEP_Y = 0x90;
// Columns, not pixels. Side 0 sweeps from 0 to the right and side 1 from 0x50 to the left; each
// end edge lies 8 columns beyond the other side's start (0x58 and -8), so the sweep crosses the
// whole span before it counts as gone.
constexpr int16_t SWEEP_LEFT_START = 0;
constexpr int16_t SWEEP_RIGHT_START = 0x50;
constexpr int16_t SWEEP_RIGHT_EDGE = 0x58;
constexpr int16_t SWEEP_LEFT_EDGE = -8;
constexpr int16_t BLADE_TOP = 0x10;          // the blade rises out of sight above it
constexpr int16_t HEAL_STAND_OFF = 8;        // the hermit's distance from the healed ally
constexpr int16_t VOLLEY_RIGHT_EDGE = 0x54;
constexpr int16_t VOLLEY_LEFT_EDGE = -4;
constexpr HitBox BOLT_BOX = {0, -0x30, 4, 0x20};

// The heights of the hermit's three bolts over the ground line.
constexpr int16_t g_hermitBoltHeights[3] = {0, -32, 16};

BattleActor& Actor(int16_t index) { return g_battleActors[index]; }

// A caster's wind-up: the frame by casting tick, then the frames before
// the bolt (up to windUpEnd, each with sound 4) and the bolt's own.
struct CastFrames {
    // Called with the caster's subPhase, 0 to 12, before it is counted up.
    int16_t (*windUp)(int16_t tick);
    // Keep bolt at or above windUpEnd. CastSpell tells the two stages apart by the frame alone, so
    // a smaller bolt frame would send the next tick back to stepping frames and playing the sound.
    int16_t afterWindUp, windUpEnd, bolt;
};

// Two pairs of frames: ticks 0 to 6 alternate 8 and 9, later ones 10 and 11. Tick 6 gives 8, tick
// 7 gives 11 and tick 8 gives 10.
int16_t WizardWindUp(int16_t tick) { return static_cast<int16_t>((tick < 7 ? 8 : 10) + tick % 2); }
int16_t SaberWindUp(int16_t tick) { return static_cast<int16_t>(8 + tick % 2); }
int16_t HermitWindUp(int16_t tick) { return static_cast<int16_t>(9 + tick % 2); }

constexpr CastFrames WIZARD_CAST = {WizardWindUp, 0x0C, 0x0D, 0x0E};
constexpr CastFrames SABER_CAST = {SaberWindUp, 10, 0x0B, 0x0C};
// The hermit's wind-up ends where it starts: no sound 4.
constexpr CastFrames HERMIT_CAST = {HermitWindUp, 0x0B, 0x0B, 0x0C};

// The 13 casting ticks; true on the last, with subPhase back at 0.
bool StepWindUp(int16_t side, const CastFrames& f) {
    BattleActor& a = Actor(side);
    // On the thirteenth tick this frame is replaced below by afterWindUp, so the result for tick
    // 12 does not last beyond the call. The caller must enter with subPhase at 0, or the wind-up
    // is cut short.
    a.frame = f.windUp(a.subPhase);
    if (++a.subPhase <= CAST_TICKS) return false;
    a.subPhase = 0;
    a.frame = f.afterWindUp;
    return true;
}

// One tick of a cast; returns 1 when it is over and 0 until then. The variant plays no part in the
// wind-up and goes straight to RunMagicBolt.
int CastSpell(int16_t side, int16_t variant, const CastFrames& f) {
    BattleActor& a = Actor(side);
    switch (a.actionPhase) {
        case 0:
            // Marks the caster as busy; the last phase clears it again.
            g_combatantPhase[side] = 1;
            a.savedSheet = a.sheet;
            a.subPhase = 0;
            ++a.actionPhase;
            // The first casting tick belongs to the opening tick, so the wind-up ends on the
            // thirteenth tick of the action.
            [[fallthrough]];
        case 1:
            if (StepWindUp(side, f)) ++a.actionPhase;
            break;
        case 2:
            // The wizard enters at 0x0C, steps to 0x0D with one sound, and shows the bolt frame
            // 0x0E a tick later. The hermit enters at 0x0B, which is already his windUpEnd, and
            // starts the bolt at once.
            if (a.frame < f.windUpEnd) {
                ++a.frame;
                PlaySoundEffect(SOUND_WIND_UP);
            } else {
                a.frame = f.bolt;
                // The bolt keeps its own steps in subPhase, from 0.
                if (RunMagicBolt(side, variant)) ++a.actionPhase;
            }
            break;
        default:
            // The bolt has shown the damage messages.
            g_combatantPhase[side] = 0;
            a.state = STATE_IDLE;
            return 1;
    }
    return 0;
}

int WizardCastSpell(int16_t side, int16_t variant) { return CastSpell(side, variant, WIZARD_CAST); }
int SaberCastSpell(int16_t side, int16_t variant) { return CastSpell(side, variant, SABER_CAST); }
int HermitCastElementSpell(int16_t side, int16_t variant) { return CastSpell(side, variant, HERMIT_CAST); }

// Phases 0 and 1 of the saber's summoned strikes: the sheet, the wind-up.
void OpenSummon(int16_t side, int16_t sprite) {
    BattleActor& a = Actor(side);
    // OpenAction moves actionPhase on to 1 itself, so the increment after the wind-up leads to 2.
    // The wind-up's first tick runs on the opening tick too, which is why the callers send phases
    // 0 and 1 here alike.
    if (a.actionPhase == 0) OpenAction(side, {.sprite = sprite});
    if (StepWindUp(side, SABER_CAST)) ++a.actionPhase;
}

// The last frames before a summon; true on the tick the summon comes.
bool SummonFrames(int16_t side) {
    BattleActor& a = Actor(side);
    // The saber's wind-up leaves frame 10: the first tick shows 11 and returns false, the second
    // shows 12 and returns true. The summon therefore comes on the second tick of phase 2.
    if (a.frame < 0x0B) {
        ++a.frame;
        return false;
    }
    a.frame = 0x0C;
    return true;
}

int16_t MakeSummon(int16_t side, int16_t frame, int16_t x, int16_t y, int16_t velocityY) {
    BattleActor& a = Actor(side);
    const int16_t e = MakeEffectActor(g_actionSheetSlot, frame, x, y, LAYER_FRONT, a.drawFlags);
    // The working fields are cleared by hand so that the summon starts from known values; the drop
    // sets its first fall speed through velocityY, while the sweep passes 0 and is moved directly.
    Actor(e).savedX = 0;
    Actor(e).velocityY = velocityY;
    Actor(e).subPhase = 0;
    // The later phases and EndSummon reach the summon through this index alone, so it must stay
    // unchanged until the action ends.
    a.firstEffectActor = e;
    return e;
}

// The summons' wait for the foe and their end.
void CloseSummon(int16_t side) { CloseAction(side, {.clearBusy = true, .freeSheet = false}); }

int EndSummon(int16_t side) {
    HideBattleActor(Actor(side).firstEffectActor);
    ReleaseEffectActors(side);
    FreeActionSheet();
    return FinishAction(side);
}

// The saber stays where it is and the blade does the moving: it is made at the top of the screen
// over the foe, falls, strikes and rises. The blow is written into the foe's fields here, without
// HitFoe or a strike box.
int SaberDropStrike(int16_t side) {
    BattleActor& a = Actor(side);
    const int16_t foe = FoeOf(side);
    BattleActor& f = Actor(foe);
    switch (a.actionPhase) {
        case 0:
        case 1: OpenSummon(side, SABER_SPRITE); break;
        case 2:
            if (SummonFrames(side)) {
                // The x is taken once, at this moment; the blade does not follow a foe that moves
                // afterwards.
                MakeSummon(side, 0, f.x, 0, 8);
                a.subPhase = 0;
                PanCameraFast(side);
                ++a.actionPhase;
            }
            break;
        case 3:
            // The test sees the count before it is raised, so values 0 to 6 wait and 7 passes:
            // eight ticks in which the camera pans while the blade hangs at y 0.
            if (a.subPhase++ > 6) ++a.actionPhase;
            PanCameraFast(side);
            break;
        case 4: {
            BattleActor& blade = Actor(a.firstEffectActor);
            GravityStep(a.firstEffectActor, 0x10);
            if (blade.y > BATTLE_GROUND_Y) {
                // While the foe cannot be struck yet, the phase does not advance: the blade is put
                // back on the ground line each time it falls past it, and the test is made again.
                blade.y = BATTLE_GROUND_Y;
                // The blade lands on a foe that stands and is not reacting;
                // only a liftable one is thrown up by it.
                if (f.hitsTaken == 0 && g_combatantPhase[foe] == 0 && g_combatant[foe]->hp != 0) {
                    f.knockbackSpeed = 2;
                    f.velocityY = -0x18;
                    if (FoeLiftable(side)) f.y = static_cast<int16_t>(f.y - 4);
                    ComputeStrikeDamage(side);
                    f.state = STATE_THROWN;
                    // The foe is marked as reacting in the same tick as the blow, so CloseSummon
                    // later has a reaction to wait for.
                    g_combatantPhase[foe] = 1;
                    ++a.actionPhase;
                }
            }
            PanCameraFast(side);
            break;
        }
        case 5: {
            BattleActor& blade = Actor(a.firstEffectActor);
            // The rise changes y directly by 32 pixels a tick, so the fall speed still held in
            // velocityY has no effect on it.
            blade.y = static_cast<int16_t>(blade.y - 0x20);
            if (blade.y < BLADE_TOP) {
                HideBattleActor(a.firstEffectActor);
                ReleaseEffectActors(side);
                ++a.actionPhase;
            }
            PanCameraFast(side);
            break;
        }
        case 6: CloseSummon(side); break;
        default: return EndSummon(side);
    }
    return 0;
}

// The summon comes down at a slant towards the foe, strikes, and climbs away in the same
// direction. As in the drop, the saber itself does not move.
int SaberSweep(int16_t side) {
    BattleActor& a = Actor(side);
    const int16_t foe = FoeOf(side);
    BattleActor& f = Actor(foe);
    switch (a.actionPhase) {
        case 0:
        case 1: OpenSummon(side, WIZARD_SPRITE); break;
        case 2:
            if (SummonFrames(side)) {
                MakeSummon(side, 4, side == 0 ? SWEEP_LEFT_START : SWEEP_RIGHT_START, SWEEP_Y, 0);
                ++a.actionPhase;
            }
            break;
        case 3: {
            const int16_t sweep = a.firstEffectActor;
            BattleActor& e = Actor(sweep);
            // Each tick brings it 4 columns nearer and 4 pixels lower until it is within 8
            // columns. From 20 columns away that takes three moves, from y 0x90 to 0x9C. Then
            // frames 5 and 6 show in place, and 7 opens the strike.
            if (DistanceToFoe(sweep, side) > 8) {
                MoveToward(sweep, side, 4);
                e.y = static_cast<int16_t>(e.y + 4);
            } else if (e.frame < 6) {
                ++e.frame;
            } else {
                e.frame = 7;
                // Earlier hits must be forgotten here, since the next phase strikes only at a
                // count of 0.
                f.hitsTaken = 0;
                ++a.actionPhase;
            }
            PanCameraSlow(side);
            break;
        }
        case 4: {
            const int16_t sweep = a.firstEffectActor;
            BattleActor& e = Actor(sweep);
            // No box: the sweep strikes once, whatever stands before it.
            if (f.hitsTaken == 0 && g_combatantPhase[foe] != 1) {
                f.state = STATE_THROWN;
                f.knockbackSpeed = 2;
                ComputeStrikeDamage(side);
                // This also ends the strike: on the next tick the test fails and the sweep flies
                // on. A foe already in phase 1 is passed over in the same way for as long as that
                // lasts.
                g_combatantPhase[foe] = 1;
            } else {
                e.frame = 4;
                MoveToward(sweep, side, 4);
                e.y = static_cast<int16_t>(e.y - 4);
                if (OffField(side, e.x, SWEEP_RIGHT_EDGE, SWEEP_LEFT_EDGE)) ++a.actionPhase;
            }
            PanCameraSlow(side);
            break;
        }
        case 5: CloseSummon(side); break;
        // The sweep's actor has only left the field by now; it is hidden and released here.
        default: return EndSummon(side);
    }
    return 0;
}

// The hermit's heal and volley show the extra sheet at once.
void OpenHermitAction(int16_t side, int16_t frame) {
    OpenAction(side, {.sprite = HERMIT_SPRITE, .onActionSheet = true, .groundLine = true, .frame = frame});
}

// The end of the hermit's heal and volley: no damage message.
int EndWithoutMessage(int16_t side) {
    Actor(side).state = STATE_IDLE;
    g_combatantPhase[side] = 0;
    return 1;
}

int HermitCastHeal(int16_t side) {
    BattleActor& a = Actor(side);
    // In a heal the opposing place in the battle holds the ally, so the foe helpers find the one
    // to be healed.
    const int16_t ally = FoeOf(side);
    switch (a.actionPhase) {
        case 0: OpenHermitAction(side, 0); return 0;
        case 1:
            a.frame = static_cast<int16_t>(a.subPhase % 2);
            if (++a.subPhase > CAST_TICKS) {
                a.subPhase = 0;
                a.frame = 4;
                ++a.actionPhase;
            }
            return 0;
        case 2:
            if (a.frame < 7) {
                ++a.frame;
            } else {
                // He stays there for the rest of the battle.
                a.x = static_cast<int16_t>(Actor(ally).x - HEAL_STAND_OFF * TowardStep(side));
                a.subPhase = 0;
                ++a.actionPhase;
            }
            break;
        case 3:
            // The count is not reset while the frames run back. Six ticks wait at frame 7, the
            // next three show 6, 5 and 4, and the tenth makes the light.
            if (++a.subPhase > 6) {
                if (a.frame >= 5) {
                    --a.frame;
                } else {
                    const int16_t light = MakeEffectActor(g_actionSheetSlot, 0x0D, Actor(ally).x, BATTLE_GROUND_Y,
                                                          LAYER_FRONT, a.drawFlags);
                    Actor(light).savedX = Actor(light).subPhase = 0;
                    a.firstEffectActor = light;
                    a.subPhase = 0;
                    ShowDanceOrSpellMessage(side, 0);
                    ++a.actionPhase;
                }
            }
            break;
        case 4: {
            BattleActor& light = Actor(a.firstEffectActor);
            if (a.subPhase == 0) ShowDanceOrSpellMessage(side, 0);
            ++a.subPhase;
            a.frame = static_cast<int16_t>(a.subPhase % 2);
            ++light.subPhase;
            // The light cycles through three frames for nine ticks; the tenth sets 0x10, where the
            // next phase takes over.
            light.frame = static_cast<int16_t>(0x0D + light.subPhase % 3);
            if (light.subPhase > 9) {
                a.frame = 2;
                light.frame = 0x10;
                ++a.actionPhase;
            }
            PlaySoundEffect(SOUND_HEAL);
            break;
        }
        case 5: {
            BattleActor& light = Actor(a.firstEffectActor);
            a.frame = 3;
            if (light.frame < 0x16) {
                ++light.frame;
            } else {
                HideBattleActor(a.firstEffectActor);
                g_afterimageScheme = 0;
                // The heal takes effect only after the light has run from 0x10 to 0x16 and been
                // hidden, before the closing wait begins.
                ResolveHeal(side);
                ++a.actionPhase;
            }
            PlaySoundEffect(SOUND_HEAL);
            break;
        }
        case 6:
            CloseAction(side, {.idle = HermitToggleIdleFrame, .releaseActors = true, .message = false});
            break;
        default: return EndWithoutMessage(side);
    }
    PanCameraFast(side);
    return 0;
}

// Three bolts are fired one by one and then fly together. While they are being fired they move but
// cannot hit; the strike test starts once the third is out.
int HermitShootBolt(int16_t side) {
    BattleActor& a = Actor(side);
    switch (a.actionPhase) {
        case 0: OpenHermitAction(side, 8); return 0;
        case 1:
            a.frame = static_cast<int16_t>(8 + a.subPhase % 2);
            if (++a.subPhase > CAST_TICKS) {
                a.subPhase = 0;  // now the count of bolts fired
                // Must be noted before the first bolt is made: EffectActorOf finds bolt k by
                // counting from here, so the three bolts need consecutive slots with no other
                // actor made in between.
                a.firstEffectActor = g_nextActorSlot;
                ++a.actionPhase;
            }
            return 0;
        case 2:
            // From frame 8, three ticks lead to the first bolt. Each shot sets the frame back to
            // 10, leaving one tick between shots, so the bolts come on ticks 4, 6 and 8 of this
            // phase.
            if (a.frame < 0x0B) {
                ++a.frame;
                // Only bolts already fired are moved, and only on the ticks between shots. When
                // the third appears, the first is 6 columns ahead of it and the second 3.
                for (int16_t k = 0; k < a.subPhase; ++k) {
                    const int16_t bolt = EffectActorOf(side, k);
                    MoveToward(bolt, side, 3);
                    // Flips between 0 and 1 to alternate frames 0x17 and 0x18.
                    Actor(bolt).subPhase = static_cast<int16_t>(Actor(bolt).subPhase ^ 1);
                    Actor(bolt).frame = static_cast<int16_t>(0x17 + Actor(bolt).subPhase);
                }
            } else {
                a.frame = 10;
                const int16_t bolt =
                    MakeEffectActor(g_actionSheetSlot, 0x17, ColumnsToward(side, a.x, 6),
                                    static_cast<int16_t>(BATTLE_GROUND_Y + TableAt(g_hermitBoltHeights, a.subPhase)),
                                    LAYER_FRONT, a.drawFlags);
                Actor(bolt).savedX = Actor(bolt).subPhase = 0;
                ++a.subPhase;
                PlaySoundEffect(SOUND_WIND_UP);
                if (a.subPhase == 3) ++a.actionPhase;
            }
            break;
        case 3:
            for (int16_t k = 0; k < 3; ++k) {
                const int16_t bolt = EffectActorOf(side, k);
                MoveToward(bolt, side, 3);
                // A bolt passes the foe faster than its reaction lasts: one hit each.
                if (DistanceToFoe(bolt, side) < 4 && ProjectileWindow(side, bolt, 4, BOLT_BOX)) HitFoe(side, 1, true);
                if (OffField(side, Actor(bolt).x, VOLLEY_RIGHT_EDGE, VOLLEY_LEFT_EDGE)) {
                    HideBattleActor(bolt);
                    // The last bolt fired is also the last to leave, as all start from the same
                    // column at the same speed; the second went one tick before it and the first
                    // two. Testing any other bolt would end the phase with bolts still in flight.
                    if (k == 2) ++a.actionPhase;
                }
            }
            break;
        case 4:
            CloseAction(side, {.idle = HermitToggleIdleFrame, .releaseActors = true, .message = false});
            break;
        default: return EndWithoutMessage(side);
    }
    PanCameraSlow(side);
    return 0;
}

constexpr ModuleActionRow Cast(ModuleAction cast, int16_t variant) { return {.run = cast, .variant = variant}; }

constexpr ClassModuleSpec WizardSpec() {
    ClassModuleSpec s = StandingClassSpec(5);
    // The row number doubles as the bolt variant, so the order of the rows matters.
    for (int16_t v = 0; v < 4; ++v) s.actions[v] = Cast(WizardCastSpell, v);
    return s;
}

constexpr ClassModuleSpec SaberSpec() {
    ClassModuleSpec s = StandingClassSpec(5);
    for (int16_t v = 0; v < 4; ++v) s.actions[v] = Cast(SaberCastSpell, v);
    s.actions[4] = SideAction<SaberDropStrike>();
    s.actions[5] = SideAction<SaberSweep>();
    return s;
}

constexpr ClassModuleSpec HermitSpec() {
    ClassModuleSpec s = StandingClassSpec(5);
    s.idle = HermitToggleIdleFrame;
    s.pose[STATE_IDLE] = POSE_UNCHANGED;
    s.groundWhenDown[0] = true;
    s.actions[0] = Cast(HermitCastElementSpell, 0);
    s.actions[1] = Cast(HermitCastElementSpell, 1);
    // The heal takes the place of variant 2. The cast in row 3 still passes 3, which keeps row and
    // variant equal for each of his casts.
    s.actions[2] = SideAction<HermitCastHeal>();
    s.actions[3] = Cast(HermitCastElementSpell, 3);
    s.actions[4] = SideAction<HermitShootBolt>();
    return s;
}

constexpr ClassModuleSpec WIZARD_SPEC = WizardSpec();
constexpr ClassModuleSpec SABER_SPEC = SaberSpec();
constexpr ClassModuleSpec HERMIT_SPEC = HermitSpec();

}  // namespace

// One call is one tick. The spec is constant and progress is kept in the side's own actor, so both
// sides can run the same class at once.
void RunWizardModule(int16_t side, int16_t* done) { RunModuleEntryTick(side, done, WIZARD_SPEC); }

void RunSaberModule(int16_t side, int16_t* done) { RunModuleEntryTick(side, done, SABER_SPEC); }

void RunHermitModule(int16_t side, int16_t* done) { RunModuleEntryTick(side, done, HERMIT_SPEC); }
