// Pixie (class 2), devil egg (41, the pixie's entry; it never acts) and
// fairy (3): hovering fliers with a flying strike, a double strike and a
// heal on an ally; the fairy adds three dropped spells that bounce and roll
// into the foe. The heal resolution and the support messages here serve
// every healing class.
#include "battle/classes/pixie_fairy.h"

#include <cstdio>

#include "battle/actors.h"
#include "battle/attack.h"
#include "battle/battle_flow.h"
#include "battle/class_modules.h"
#include "battle/classes/module_kit.h"
#include "battle/damage.h"
#include "battle/stage_setup.h"
#include "campaign/lookups.h"
#include "campaign/units.h"
#include "platform/sound.h"
#include "platform/text.h"

// 리커버
const char* const g_spellNames[1] = {"\xB8\xAE\xC4\xBF\xB9\xF6"};

namespace {

constexpr int16_t CLASS_PIXIE = 2;
constexpr int16_t FAIRY_SPRITE = 3;
constexpr int16_t FLIGHT_SHEET = 1;  // B: the flights and the heal
constexpr int16_t SPELL_SHEET = 2;   // C: the fairy's spells
constexpr int SOUND_HEAL = 0x2A;

constexpr int MSG_COLUMN = 26;  // the battle message window's text
constexpr int MSG_SECOND_ROW = 16;
constexpr int32_t MSG_COLOUR = 15;

constexpr int16_t STRIKE_EFFECT_Y = 0xB0;
constexpr int16_t LIGHT_TOP = 0xC1;        // the heal light rises above this
constexpr int16_t LIGHT_LANDING = 0x100;   // and heals once it is down here
constexpr int16_t SPELL_START_Y = 0x10;
constexpr int16_t SPELL_OUT_Y = 0x130;     // a spell past this has fallen out of the picture
constexpr int16_t WAVE_RIGHT_EDGE = 0x54;  // the ground wave leaves the field here
constexpr int16_t WAVE_LEFT_EDGE = -4;
// Where the drop of the third spell is hidden; the right one is not the
// mirror image of the left.
constexpr int16_t DROP_RETREAT_LEFT = 0x24;
constexpr int16_t DROP_RETREAT_RIGHT = 0x54;
constexpr HitBox SPELL_BOX = {0, -0x30, 2, 0x20};

// " ＨＰ", "/6 ", "/f 회복", "/f 전회복"
constexpr char HP_LABEL[] = "\x20\xA3\xC8\xA3\xD0";
constexpr char AMOUNT_COLOUR[] = "/6 ";
constexpr char RECOVERED[] = "/f \xC8\xB8\xBA\xB9";
constexpr char FULLY_RECOVERED[] = "/f \xC0\xFC\xC8\xB8\xBA\xB9";
// "는 ", "은 " after an open or a closed syllable
const char* const TOPIC_PARTICLE[2] = {"\xB4\xC2\x20", "\xC0\xBA\x20"};
// "/f 대기 하고있다", "를 불렀다"
constexpr char WAITING[] = "/f \xB4\xEB\xB1\xE2\x20\xC7\xCF\xB0\xED\xC0\xD6\xB4\xD9";
constexpr char CALLED[] = "\xB8\xA6\x20\xBA\xD2\xB7\xB6\xB4\xD9";

BattleActor& Actor(int16_t index) { return g_battleActors[index]; }

const char* TopicParticle(const char* name) { return TOPIC_PARTICLE[EndsWithFinalConsonant(name) ? 1 : 0]; }

// ---- The fliers' actions ----------------------------------------------------

// The pixie shows its own sheet; any other class these actions serve, the
// fairy's.
int16_t FlightSprite(int16_t side) { return g_combatant[side]->classId == CLASS_PIXIE ? CLASS_PIXIE : FAIRY_SPRITE; }

void OpenFlight(int16_t side, int16_t sprite, int16_t variant) {
    OpenAction(side, {.sprite = sprite, .variant = variant, .groundLine = true});
}

}  // namespace

void HoverStep(int16_t side) {
    BattleActor& a = Actor(side);
    ++a.subPhase;
    a.y = static_cast<int16_t>(BATTLE_GROUND_Y - TableAt(g_hoverBob, a.subPhase % 18));
}

bool FlyApproach(int16_t side, int16_t distance) {
    BattleActor& a = Actor(side);
    a.sheet = g_actionSheetSlot;
    HoverStep(side);
    if (++a.frame > 2) a.frame = 0;
    MoveToward(side, side, 2);
    return FoeDistance(side) < distance;
}

namespace {

// The arrival of a strike: the blow's effect over the foe.
void ArriveForStrike(int16_t side) {
    BattleActor& a = Actor(side);
    const int16_t foe = FoeOf(side);
    a.subPhase = 0;
    Actor(foe).hitsTaken = 0;
    a.frame = 4;
    const int16_t e = MakeEffectActor(g_actionSheetSlot, 0x11, Actor(foe).x, STRIKE_EFFECT_Y, LAYER_FRONT, 0);
    Actor(e).savedX = Actor(e).velocityY = Actor(e).subPhase = 0;
    a.firstEffectActor = e;
    ++a.actionPhase;
}

// Waits for the foe, then puts the flier back at rest.
void CloseFlight(int16_t side) {
    if (CloseAction(side, {.idle = AnimateHoverIdle, .clearBusy = true, .releaseActors = true}))
        HideBattleActor(Actor(side).firstEffectActor);
}

// The pose and pan of every tick of the fliers' actions, where a phase keeps them.
void PoseAndPan(int16_t side) {
    SetAirbornePose(side);
    PanCameraSlow(side);
}

int PixieFlyStrike(int16_t side) {
    BattleActor& a = Actor(side);
    switch (a.actionPhase) {
        case 0:
            OpenFlight(side, FlightSprite(side), FLIGHT_SHEET);
            [[fallthrough]];
        case 1:
            if (FlyApproach(side, 6)) ArriveForStrike(side);
            break;
        case 2:
            if (SwingClosingIn(side, 7)) {
                ParkActor(a.firstEffectActor);
                ++a.actionPhase;
            }
            if (StrikeWindow(side, 1)) HitFoe(side, 2, true);
            break;
        case 3: CloseFlight(side); return 0;
        default: return FinishAction(side);
    }
    PoseAndPan(side);
    return 0;
}

int PixieFlyDoubleStrike(int16_t side) {
    BattleActor& a = Actor(side);
    const int16_t foe = FoeOf(side);
    switch (a.actionPhase) {
        case 0:
            OpenFlight(side, FlightSprite(side), FLIGHT_SHEET);
            [[fallthrough]];
        case 1:
            if (FlyApproach(side, 4)) ArriveForStrike(side);
            break;
        case 2:
            if (SwingClosingIn(side, 7)) {
                a.frame = 8;
                Actor(a.firstEffectActor).frame = 0x12;
                Actor(a.firstEffectActor).x = Actor(foe).x;
                ++a.actionPhase;
            }
            if (StrikeWindow(side, 1)) HitFoe(side, 2, true);
            break;
        case 3:
            if (a.frame < 10) {
                ++a.frame;
                CloseIn(side, 2, 3);
            } else {
                ++a.actionPhase;
            }
            // The second blow only follows a first that landed.
            if (g_combatantPhase[foe] == 0 && Actor(foe).hitsTaken == 1 && TestStrikeHitBox(side, 0, -0x30, 5, 0x20) == 1) {
                BattleActor& e = Actor(a.firstEffectActor);
                e.layer = LAYER_FRONT;
                e.y = STRIKE_EFFECT_Y;
                e.x = Actor(foe).x;
                HitFoe(side, 2, true);
            }
            break;
        case 4: CloseFlight(side); return 0;
        default: return FinishAction(side);
    }
    PoseAndPan(side);
    return 0;
}

int PixieCastHeal(int16_t side) {
    BattleActor& a = Actor(side);
    const int16_t ally = FoeOf(side);
    auto light = [&a]() -> BattleActor& { return Actor(a.firstEffectActor); };
    switch (a.actionPhase) {
        case 0:
            OpenFlight(side, FlightSprite(side), FLIGHT_SHEET);
            [[fallthrough]];
        case 1:
            if (FlyApproach(side, 8)) {
                a.subPhase = 0;
                Actor(ally).hitsTaken = 0;
                a.frame = 0x0B;
                const int16_t light = MakeEffectActor(g_actionSheetSlot, 0x13, a.x, a.y, LAYER_FRONT, a.drawFlags);
                Actor(light).savedX = Actor(light).velocityY = Actor(light).subPhase = 0;
                a.firstEffectActor = light;
                g_afterimageScheme = 2;
                g_afterimageSource = light;
                ShowDanceOrSpellMessage(side, 0);
                ++a.actionPhase;
            }
            break;
        case 2:
            ShowDanceOrSpellMessage(side, 0);
            a.sheet = g_actionSheetSlot;
            HoverStep(side);
            CycleFrame(side, 0x0B, 0x0D);
            if (light().frame < 0x15) {
                ++light().frame;
            } else {
                light().frame = 0x16;
                a.frame = 0x0E;
                ++a.actionPhase;
            }
            break;
        case 3:
            HoverStep(side);
            CycleFrame(side, 0x0B, 0x0D);
            CycleFrame(a.firstEffectActor, 0x16, 0x18);
            if (light().y >= LIGHT_TOP) {
                light().y = static_cast<int16_t>(light().y - 4);
            } else {
                light().frame = 0x19;
                ++a.actionPhase;
            }
            break;
        case 4:
            HoverStep(side);
            CycleFrame(side, 0x0E, 0x10);
            CycleFrame(a.firstEffectActor, 0x19, 0x1C);
            if (side == 0 ? light().x < Actor(ally).x : light().x > Actor(ally).x) MoveToward(a.firstEffectActor, side, 1);
            if (light().y < LIGHT_LANDING) {
                light().y = static_cast<int16_t>(light().y + 3);
            } else {
                ResolveHeal(side);
                ParkActor(a.firstEffectActor);
                a.subPhase = 0;
                ++a.actionPhase;
            }
            PlaySoundEffect(SOUND_HEAL);
            break;
        case 5:
            if (++a.subPhase > 4) ++a.actionPhase;
            PanCameraSlow(side);
            return 0;
        case 6:
            if (CloseAction(side, {.idle = AnimateHoverIdle, .clearBusy = true, .releaseActors = true,
                                   .message = false})) {
                g_afterimageScheme = 0;
                HideBattleActor(a.firstEffectActor);
            }
            return 0;
        default:
            // No damage message: the heal has shown its own.
            a.state = STATE_IDLE;
            g_combatantPhase[side] = 0;
            return 1;
    }
    PoseAndPan(side);
    return 0;
}

// ---- The fairy's spells ------------------------------------------------------

// Phases 0 and 1: the spell sheet, then the drop P above the fairy.
void OpenSpell(int16_t side) { OpenFlight(side, FAIRY_SPRITE, SPELL_SHEET); }

void DropSpell(int16_t side) {
    BattleActor& a = Actor(side);
    a.sheet = g_actionSheetSlot;
    a.frame = 0x16;
    a.subPhase = 0;
    const int16_t p = MakeEffectActor(g_actionSheetSlot, 0, a.x, SPELL_START_Y, LAYER_FRONT, a.drawFlags);
    Actor(p).velocityY = 0x10;
    Actor(p).auxState = Actor(p).subPhase = 0;
    a.firstEffectActor = p;
    a.auxState = 0;
    ++a.actionPhase;
}

// The fairy's casting frames of phase 2.
void StepCasting(int16_t side) {
    BattleActor& a = Actor(side);
    ++a.subPhase;
    a.frame = static_cast<int16_t>(0x16 + a.subPhase % 3);
}

// The drop rolls one column toward the foe with its own frames.
void RollDrop(int16_t drop, int16_t side, int16_t columns) {
    BattleActor& p = Actor(drop);
    MoveToward(drop, side, columns);
    ++p.subPhase;
}

bool SpellWindow(int16_t side, int16_t projectile) { return ProjectileWindow(side, projectile, 1, SPELL_BOX); }

// The flight of a drop that has struck: up over the foe (or back off it),
// one more bounce, and out of the picture.
void StepFallingSpell(int16_t side, int16_t* phase, int16_t columns, int16_t frame, int16_t bounce) {
    const int16_t drop = Actor(side).firstEffectActor;
    BattleActor& p = Actor(drop);
    RollDrop(drop, side, columns);
    p.frame = frame;
    GravityStep(drop, 8);
    if (p.y <= BATTLE_GROUND_Y) return;
    if (p.auxState == 0) {
        p.y = BATTLE_GROUND_Y;
        p.velocityY = bounce;
        ++p.auxState;
    } else if (p.y > SPELL_OUT_Y) {
        HideBattleActor(drop);
        ReleaseEffectActors(side);
        ++*phase;
    }
}

// The drop rolls into the foe; on the blow it springs off at `rebound`.
bool DropStrikes(int16_t side, int16_t rebound) {
    BattleActor& a = Actor(side);
    if (!SpellWindow(side, a.firstEffectActor)) return false;
    HitFoe(side, 2, true);
    Actor(a.firstEffectActor).velocityY = rebound;
    ++a.actionPhase;
    return true;
}

// The spells pan while the drop flies: phases 2 to `last`.
void PanSpell(int16_t side, int16_t phase, int16_t last) {
    if (phase >= 2 && phase <= last) PanCameraSlow(side);
}

// The spells' wait for the foe: the fairy back at rest.
void CloseSpell(int16_t side) { CloseAction(side, {.idle = AnimateHoverIdle}); }

}  // namespace

void FairyStepBouncingSpell(int16_t side, int16_t* phase) {
    const int16_t drop = Actor(side).firstEffectActor;
    BattleActor& p = Actor(drop);
    RollDrop(drop, side, 1);
    p.frame = static_cast<int16_t>(p.subPhase % 4);
    GravityStep(drop, 8);
    if (p.y <= BATTLE_GROUND_Y) return;
    p.y = BATTLE_GROUND_Y;
    if (p.auxState == 0) {
        p.velocityY = -0x18;
        ++p.auxState;
    } else {
        p.velocityY = 0;
        if (DistanceToFoe(drop, side) < 8) {
            p.subPhase = 0;
            ++*phase;
        }
    }
}

void FairyStepFallingSpellA(int16_t side, int16_t* phase) { StepFallingSpell(side, phase, 1, 0x11, -0x18); }

void FairyStepFallingSpellB(int16_t side, int16_t* phase) { StepFallingSpell(side, phase, -1, 0x10, -0x12); }

namespace {

int FairyCastSpellA(int16_t side) {
    BattleActor& a = Actor(side);
    const int16_t phase = a.actionPhase;
    const int16_t drop = a.firstEffectActor;
    switch (phase) {
        case 0: OpenSpell(side); break;
        case 1: DropSpell(side); break;
        case 2:
            StepCasting(side);
            FairyStepBouncingSpell(side, &a.actionPhase);
            break;
        case 3:
            RollDrop(drop, side, 1);
            Actor(drop).frame = static_cast<int16_t>(4 + Actor(drop).subPhase % 4);
            DropStrikes(side, -0x18);
            break;
        case 4: FairyStepFallingSpellA(side, &a.actionPhase); break;
        case 5: CloseSpell(side); break;
        default: return FinishAction(side);
    }
    PanSpell(side, phase, 4);
    return 0;
}

// Phase 2 of the second and third spells: over once the drop has bounced.
void BounceOnce(int16_t side) {
    BattleActor& a = Actor(side);
    StepCasting(side);
    FairyStepBouncingSpell(side, &a.actionPhase);
    if (a.actionPhase == 2 && Actor(a.firstEffectActor).auxState != 0) ++a.actionPhase;
}

int FairyCastSpellB(int16_t side) {
    BattleActor& a = Actor(side);
    const int16_t phase = a.actionPhase;
    const int16_t drop = a.firstEffectActor;
    switch (phase) {
        case 0: OpenSpell(side); break;
        case 1: DropSpell(side); break;
        case 2: BounceOnce(side); break;
        case 3: {
            BattleActor& p = Actor(drop);
            RollDrop(drop, side, 1);
            if (p.frame < 0x0B)
                ++p.frame;
            else
                p.frame = static_cast<int16_t>(0x0C + p.subPhase % 4);
            if (DropStrikes(side, -0x12)) p.auxState = 0;
            break;
        }
        case 4: FairyStepFallingSpellB(side, &a.actionPhase); break;
        case 5: CloseSpell(side); break;
        default: return FinishAction(side);
    }
    PanSpell(side, phase, 4);
    return 0;
}

int FairyCastSpellC(int16_t side) {
    BattleActor& a = Actor(side);
    const int16_t phase = a.actionPhase;
    const int16_t drop = a.firstEffectActor;
    const int16_t wave = static_cast<int16_t>(drop + 1);
    switch (phase) {
        case 0: OpenSpell(side); break;
        case 1: DropSpell(side); break;
        case 2: BounceOnce(side); break;
        case 3: {
            BattleActor& p = Actor(drop);
            RollDrop(drop, side, 2);
            p.frame = static_cast<int16_t>(4 + p.subPhase % 4);
            if (DistanceToFoe(drop, side) < 16) {
                p.frame = 0x12;
                a.savedX = p.x;
                // The ground wave takes the actor after the drop.
                const int16_t q = MakeEffectActor(a.sheet, 0x14, a.savedX, 0, LAYER_FRONT, a.drawFlags);
                Actor(q).velocityY = 0x10;
                Actor(q).auxState = Actor(q).subPhase = 0;
                ++a.actionPhase;
            }
            break;
        }
        case 4:
            Actor(drop).frame = 0x13;
            MoveToward(wave, side, 2);
            Actor(wave).y = BATTLE_GROUND_Y;
            if (OffField(side, Actor(wave).x, WAVE_RIGHT_EDGE, WAVE_LEFT_EDGE)) {
                HideBattleActor(wave);
                Actor(drop).frame = 0x15;
                ++a.actionPhase;
            }
            if (SpellWindow(side, wave)) HitFoe(side, 2, true);
            break;
        case 5:
            if (side == 0 ? Actor(drop).x < DROP_RETREAT_LEFT : Actor(drop).x > DROP_RETREAT_RIGHT) {
                HideBattleActor(drop);
                ReleaseEffectActors(side);
                ++a.actionPhase;
            } else {
                MoveToward(drop, side, -1);
            }
            break;
        case 6: CloseSpell(side); break;
        default: return FinishAction(side);
    }
    PanSpell(side, phase, 5);
    return 0;
}

constexpr ClassModuleSpec FlierSpec(bool spells) {
    ClassModuleSpec s{
        .idlePair = {0, 2},
        .idle = AnimateHoverIdle,
        .hitPair = {{0, 3}, {3, 4}, {3, 3}, {3, 4}},
        .stillFrame = {3, 4},
        .knockOutPair = {4, 6},
        .knockOut = RunHoverKnockOut,
        .downFrame = {8, 7},
        .groundWhenDown = {true, false},
    };
    s.pose[STATE_IDLE] = POSE_UNCHANGED;  // the hover idle sets it
    s.actions[0] = SideAction<PixieFlyStrike>();
    s.actions[1] = SideAction<PixieFlyDoubleStrike>();
    s.actions[2] = SideAction<PixieCastHeal>();
    if (spells) {
        s.actions[3] = SideAction<FairyCastSpellA>();
        s.actions[4] = SideAction<FairyCastSpellB>();
        s.actions[5] = SideAction<FairyCastSpellC>();
    }
    return s;
}

constexpr ClassModuleSpec PIXIE_SPEC = FlierSpec(false);
constexpr ClassModuleSpec FAIRY_SPEC = FlierSpec(true);

}  // namespace

void RunPixieModule(int16_t side, int16_t* done) { RunModuleEntryTick(side, done, PIXIE_SPEC); }

void RunFairyModule(int16_t side, int16_t* done) { RunModuleEntryTick(side, done, FAIRY_SPEC); }

// ---- The heal resolution and the support messages ------------------------------

void ResolveHeal(int16_t side) {
    BattleActor& ally = Actor(FoeOf(side));
    int16_t mode = 0;
    // The revival counts on the unit's own stamina, like the turn upkeep.
    int16_t none = 0;
    int16_t& stamina = g_targetStamina ? *g_targetStamina : none;
    if (ally.state == STATE_HALF_REVIVED) {
        ++stamina;
        if (stamina == 0) {
            ally.state = STATE_IDLE;
            mode = HEAL_MODE_FULL;
        }
    }
    if (ally.state == STATE_DOWN) {
        ally.state = STATE_HALF_REVIVED;
        stamina = -1;
    }
    if (ally.state == STATE_IDLE)
        ApplyHealAndShowMessage(side, mode);
    else
        ShowWaitingMessage(side, mode);
}

void ApplyHealAndShowMessage(int16_t side, int16_t mode) {
    UnitStats* ally = g_combatant[side ^ 1];
    const int16_t twiceInt = static_cast<int16_t>(2 * g_combatant[side]->intelligence);
    const int16_t oldHp = ally->hp;
    if (g_hitDamage == 0) ally->hp = static_cast<int16_t>(ally->hp + twiceInt);
    if (mode == HEAL_MODE_FULL) {
        g_hitDamage = ally->maxHp;
        ally->hp = ally->maxHp;
    }
    const int16_t amount = g_healShown != 0 ? g_healShown : twiceInt;
    const char* name = GetUnitName(ally);
    char line[96];
    char amountLine[32];
    const bool partial = ally->hp < ally->maxHp;
    if (partial) {
        std::snprintf(line, sizeof line, "%s%s", name, HP_LABEL);
        std::snprintf(amountLine, sizeof amountLine, "%s%s%s", AMOUNT_COLOUR,
                      FormatNumber(static_cast<uint32_t>(amount), 3), RECOVERED);
    } else {
        ally->hp = ally->maxHp;
        std::snprintf(line, sizeof line, "%s%s%s", name, HP_LABEL, FULLY_RECOVERED);
    }
    for (int page = 0; page < 2; ++page) {
        ShowBattleMessage(line);
        if (partial) DrawGameText(MSG_COLUMN, MSG_SECOND_ROW, amountLine, MSG_COLOUR);
    }
    if (g_healShown == 0) {
        AnimateHpBarChange(oldHp, ally->hp, static_cast<int16_t>(side ^ 1));
        g_healShown = amount;
    }
}

void ShowWaitingMessage(int16_t side, int16_t) {
    const char* name = GetUnitName(g_combatant[side ^ 1]);
    char text[96];
    std::snprintf(text, sizeof text, "%s%s%s", name, TopicParticle(name), WAITING);
    for (int page = 0; page < 2; ++page) ShowBattleMessage(text);
}

void ShowDanceOrSpellMessage(int16_t side, int16_t spellIndex) {
    const char* name = GetUnitName(g_combatant[side]);
    // Only the first spell has a name.
    const char* spell = spellIndex == 0 ? g_spellNames[0] : "";
    char text[96];
    std::snprintf(text, sizeof text, "%s%s%s%s", name, TopicParticle(name), spell, CALLED);
    ShowBattleMessage(text);
}
