// The dancer (class 8), a ground fighter who kicks and dances for an ally,
// and the succubus (9), a hovering flier who strikes, dives, sings for an
// ally, calls two companions, carries the foe up and slams it, and summons
// the spirits of her weapon.
#include <cstdio>

#include "battle/actors.h"
#include "battle/attack.h"
#include "battle/battle_flow.h"
#include "battle/class_modules.h"
#include "battle/classes/module_kit.h"
#include "battle/classes/pixie_fairy.h"
#include "battle/classes/succubus_summons.h"
#include "battle/damage.h"
#include "campaign/items.h"
#include "campaign/lookups.h"
#include "campaign/units.h"
#include "platform/sound.h"
#include "platform/text.h"

namespace {

constexpr int16_t SPRITE_DANCER = 8;
constexpr int16_t SPRITE_SUCCUBUS = 9;
constexpr int16_t COMPANION_SHEET = 2;  // the succubus' C sheet
constexpr int SOUND_FLIGHT = 0x25;
constexpr int SOUND_DIVE = 5;
constexpr int SOUND_MUSIC = 0x2A;
constexpr int SOUND_COMPANION_STEP = 0x38;

constexpr int MSG_COLUMN = 26;
constexpr int MSG_SECOND_ROW = 16;
constexpr int32_t MSG_COLOUR = 15;
// "는" after every name; " 격려의 노래를 연주했다."
constexpr char ENCOURAGED_PARTICLE[] = "\xB4\xC2";
constexpr char ENCOURAGED[] =
    "\x20\xB0\xDD\xB7\xC1\xC0\xC7\x20\xB3\xEB\xB7\xA1\xB8\xA6\x20\xBF\xAC\xC1\xD6\xC7\xDF\xB4\xD9\x2E";

constexpr int16_t LIGHT_START_Y = 0x120;
constexpr int16_t LIGHT_TOP_Y = 0xB0;
constexpr int16_t DIVE_TOP_Y = 0x41;
constexpr int16_t COMBO_RISE_Y = 0x91;
constexpr int16_t CARRY_TOP_Y = 0x40;
constexpr int16_t SLAM_Y = 0xD0;
constexpr int16_t COMPANION_STEP_Y = 0xEE;  // the lifted foot of companion B's walk
constexpr int16_t COMPANION_STRIKE_Y = 0xEC;
constexpr int16_t UPSIDE_DOWN = 2;  // drawFlags bit 1
constexpr HitBox COMPANION_BOX = {0, -0x30, 0x10, 0x20};
constexpr HitBox COMBO_LANDING_BOX = {0, -0x30, 8, 0x20};
constexpr HitBox COMBO_LOW_BOX = {0, -0x30, 8, 0x60};

BattleActor& Actor(int16_t index) { return g_battleActors[index]; }

// The encouragement: the name and always "는", then the line below.
void ShowEncouragement(int16_t side) {
    char line[64];
    std::snprintf(line, sizeof line, "%s%s", GetUnitName(g_combatant[side]), ENCOURAGED_PARTICLE);
    ShowBattleMessage(line);
    DrawGameText(MSG_COLUMN, MSG_SECOND_ROW, ENCOURAGED, MSG_COLOUR);
}

// Open with the ground line set, as every action of these two does.
void Open(int16_t side, int16_t sprite, int16_t variant = 1) {
    OpenAction(side, {.sprite = sprite, .variant = variant, .groundLine = true});
}

// ---- The dancer ---------------------------------------------------------------

void CloseDancer(int16_t side) { CloseAction(side, {.clearBusy = true}); }

// One kick, or two with variant 1.
int DancerStrike(int16_t side, int16_t variant) {
    BattleActor& a = Actor(side);
    const int16_t foe = FoeOf(side);
    switch (a.actionPhase) {
        case 0: Open(side, SPRITE_DANCER); return 0;
        case 1:
            if (WalkTo(side, 8)) {
                a.frame = 3;
                SetShadowPose(side, SHADOW_AIRBORNE_LOW);
                ++a.actionPhase;
            }
            break;
        case 2:
            CloseIn(side, 2);
            if (a.frame < 6) {
                ++a.frame;
            } else if (g_combatantPhase[foe] == 0) {
                if (variant == 1) a.frame = 7;
                ++a.actionPhase;
            }
            // The same tick's test, also on the tick the phase moves on.
            if (a.frame > 4 && StrikeWindow(side, 1)) HitFoe(side, 2, true);
            SetShadowPose(side, SHADOW_LYING);
            break;
        case 3:
            // Three single steps at most while still short of the foe.
            if (FoeDistance(side) > 4 && a.subPhase < 3) {
                MoveToward(side, side, 1);
                ++a.subPhase;
            }
            if (variant == 0) {
                ++a.actionPhase;
            } else {
                if (a.frame < 0x0B)
                    ++a.frame;
                else if (g_combatantPhase[foe] == 0)
                    ++a.actionPhase;
                if (a.frame > 9 && StrikeWindow(side, 2)) HitFoe(side, 2);
            }
            SetShadowPose(side, SHADOW_LYING);
            break;
        case 4: CloseDancer(side); break;
        default: return FinishAction(side);
    }
    PanCameraSlow(side);
    return 0;
}

// Dances; a light rises over the ally, whose action comes back on the map.
int DancerDanceForAlly(int16_t side) {
    BattleActor& a = Actor(side);
    const int16_t ally = FoeOf(side);
    const int16_t light = a.firstEffectActor;
    switch (a.actionPhase) {
        case 0: Open(side, SPRITE_DANCER); return 0;
        case 1:
            a.sheet = g_actionSheetSlot;
            a.frame = static_cast<int16_t>(0x0C + a.subPhase % 4);
            if (++a.subPhase > 12) {
                a.frame = 0x18;
                a.subPhase = 0;
                a.groundY = BATTLE_GROUND_Y;
                SetShadowPose(side, SHADOW_AIRBORNE_LOW);
                const int16_t e =
                    MakeEffectActor(g_actionSheetSlot, 0x19, Actor(ally).x, LIGHT_START_Y, LAYER_FRONT, a.drawFlags);
                Actor(e).savedX = Actor(e).subPhase = 0;
                Actor(e).velocityY = -4;
                a.firstEffectActor = e;
                ShowEncouragement(side);
                PanCameraFast(side);
                ++a.actionPhase;
            }
            return 0;
        case 2: {
            ShowEncouragement(side);
            BattleActor& e = Actor(light);
            ++e.subPhase;
            e.y = static_cast<int16_t>(e.y + e.velocityY);
            PlaySoundEffect(SOUND_MUSIC);
            e.frame = static_cast<int16_t>(0x19 + e.subPhase % 3);
            if (e.y < LIGHT_TOP_Y) {
                HideBattleActor(light);
                ReleaseEffectActors(side);
                ++a.actionPhase;
            }
            break;
        }
        case 3:
        case 4:
            ShowActionRestoredMessage(side);
            ++a.actionPhase;
            return 0;
        case 5:
            if (CloseAction(side, {.releaseActors = true, .message = false})) ShowActionRestoredMessage(side);
            break;
        default:
            // No damage message: the dance has shown its own.
            a.state = STATE_IDLE;
            g_combatantPhase[side] = 0;
            return 1;
    }
    PanCameraFast(side);
    return 0;
}

// ---- The succubus -------------------------------------------------------------

void PoseAndPan(int16_t side) {
    SetAirbornePose(side);
    PanCameraSlow(side);
}

void CloseSuccubus(int16_t side) { CloseAction(side, {.idle = AnimateHoverIdle, .clearBusy = true}); }

// The fly-in of the strike and the combo, on the wing's sound.
bool FlyIn(int16_t side) {
    const bool arrived = FlyApproach(side, 14);
    PlaySoundEffect(SOUND_FLIGHT);
    return arrived;
}

int SuccubusStrike(int16_t side) {
    BattleActor& a = Actor(side);
    switch (a.actionPhase) {
        case 0: Open(side, SPRITE_SUCCUBUS); return 0;
        case 1:
            if (FlyIn(side)) {
                a.frame = 3;
                ++a.actionPhase;
            }
            break;
        case 2:
            if (a.frame < 6) ++a.frame;
            MoveToward(side, side, 2);
            if (StrikeWindow(side, 1)) {
                HitFoe(side, 2, true);
                ++a.actionPhase;
            }
            break;
        case 3: CloseSuccubus(side); PanCameraSlow(side); return 0;
        default: return FinishAction(side);
    }
    PoseAndPan(side);
    return 0;
}

// Rises, dives at the foe and always strikes on its last frame.
int SuccubusDiveStrike(int16_t side) {
    BattleActor& a = Actor(side);
    auto descend = [&a] {
        a.y = static_cast<int16_t>(a.y + 0x18);
        if (a.y > BATTLE_GROUND_Y) a.y = BATTLE_GROUND_Y;
    };
    switch (a.actionPhase) {
        case 0:
            Open(side, SPRITE_SUCCUBUS);
            PlaySoundEffect(SOUND_FLIGHT);
            return 0;
        case 1:
            a.sheet = g_actionSheetSlot;
            MoveToward(side, side, 2);
            a.frame = 8;
            if (a.y >= DIVE_TOP_Y)
                a.y = static_cast<int16_t>(a.y - 0x10);
            else
                ++a.actionPhase;
            break;
        case 2:
            MoveToward(side, side, 2);
            descend();
            a.frame = 7;
            if (FoeDistance(side) < 10) {
                a.frame = 9;
                ++a.actionPhase;
            }
            PlaySoundEffect(SOUND_DIVE);
            break;
        case 3:
            MoveToward(side, side, 2);
            descend();
            if (a.frame < 0x0B) {
                ++a.frame;
            } else {
                HitFoe(side, 2, true);  // whatever the foe's count or phase
                ++a.actionPhase;
            }
            PanCameraSlow(side);
            return 0;
        case 4: CloseSuccubus(side); PanCameraSlow(side); return 0;
        default: return FinishAction(side);
    }
    PoseAndPan(side);
    return 0;
}

// Sings for the ally on her own sheet. Never busy, and it leaves its state
// as it is: every call after the last step returns 1 and does nothing else.
int SuccubusPlaySong(int16_t side) {
    BattleActor& a = Actor(side);
    const int16_t note = a.firstEffectActor;
    switch (a.actionPhase) {
        case 0:
            a.frame = 9;
            a.groundY = BATTLE_GROUND_Y;
            SetShadowPose(side, SHADOW_AIRBORNE_LOW);
            break;
        case 1:
            ShowEncouragement(side);
            a.frame = 10;
            a.subPhase = 0;
            break;
        case 2:
            if (a.subPhase == 0) ShowEncouragement(side);
            a.frame = static_cast<int16_t>(9 + (a.subPhase / 3) % 2);
            if (++a.subPhase <= 12) return 0;
            a.subPhase = 0;
            PanCameraFast(side);
            break;
        case 3: {
            const int16_t e = MakeEffectActor(a.sheet, 0x0B, Actor(FoeOf(side)).x, 0, LAYER_FRONT, 0);
            Actor(e).subPhase = 0;
            a.firstEffectActor = e;
            g_afterimageScheme = 1;
            g_afterimageSource = e;
            PanCameraFast(side);
            break;
        }
        case 4: {
            PanCameraFast(side);
            BattleActor& e = Actor(note);
            const int16_t s = e.subPhase;
            // Unseen above the picture for nine ticks, then it rises.
            if (s >= 9) {
                e.frame = static_cast<int16_t>(0x0B + s % 3);
                e.y = static_cast<int16_t>(0x100 - 4 * s);
                PlaySoundEffect(SOUND_MUSIC);
            }
            ++e.subPhase;
            if (s < 19) return 0;
            HideBattleActor(note);
            break;
        }
        case 5:
            g_afterimageScheme = 0;
            ReleaseEffectActors(side);
            ++a.actionPhase;
            [[fallthrough]];
        case 6: ShowActionRestoredMessage(side); break;
        default: return 1;
    }
    ++a.actionPhase;
    return 0;
}

// The two companions of the bolt: A strikes, B walks in from the far side.
// On the right the whole arrangement is mirrored, so that A's box, mirrored
// with it, holds the foe as it does on the left.
struct Companions {
    int16_t a, b;
};

Companions CompanionsOf(const BattleActor& succubus) {
    return {succubus.firstEffectActor, static_cast<int16_t>(succubus.firstEffectActor + 1)};
}

// x relative to the foe, counted toward the far side (right of it on the left).
int16_t PastFoe(int16_t side, int16_t actor) {
    return static_cast<int16_t>((Actor(actor).x - Actor(FoeOf(side)).x) * TowardStep(side));
}

void PlaceCompanion(int16_t side, int16_t index, int16_t frame, int16_t pastFoe) {
    const BattleActor& s = Actor(side);
    BattleActor& c = Actor(index);
    c.x = static_cast<int16_t>(Actor(FoeOf(side)).x + pastFoe * TowardStep(side));
    c.frame = frame;
    c.sheet = g_actionSheetSlot;
    c.y = 0;
    c.layer = LAYER_FRONT;
    c.savedX = c.velocityY = c.subPhase = 0;
    c.drawFlags = s.drawFlags;
    SetActorVisibility(index, 0);
}

// One walking step of a companion; `toward` +1 toward the far side.
void StepCompanion(int16_t side, int16_t index, int16_t firstFrame, int16_t toward, int16_t drawFlags) {
    BattleActor& c = Actor(index);
    c.frame = static_cast<int16_t>(g_walkCycle[c.subPhase % 4] + firstFrame);
    c.x = static_cast<int16_t>(c.x + toward * TowardStep(side));
    c.drawFlags = drawFlags;
    ++c.subPhase;
}

// B's lifted step shows frame 0x0D.
int16_t CompanionY(const BattleActor& c) { return c.frame == 0x0D ? COMPANION_STEP_Y : BATTLE_GROUND_Y; }

// A companion's blow; `count` goes into the succubus' velocityY.
void CompanionBlow(int16_t side, int16_t a, int16_t maxHits, int16_t count) {
    if (!ProjectileWindow(side, a, maxHits, COMPANION_BOX)) return;
    HitFoe(side, 0);
    Actor(side).velocityY = count;
}

bool FoeIdle(int16_t side) { return g_combatantPhase[FoeOf(side)] == 0; }
bool FoeDown(int16_t side) { return g_combatant[FoeOf(side)]->hp == 0; }

// Two companions walk in from both sides of the foe and strike it three times.
int SuccubusShootBolt(int16_t side) {
    BattleActor& s = Actor(side);
    const Companions c = CompanionsOf(s);
    const int16_t flipped = static_cast<int16_t>(s.drawFlags ^ 1);
    switch (s.actionPhase) {
        case 0: Open(side, SPRITE_SUCCUBUS, COMPANION_SHEET); return 0;
        case 1:
            s.sheet = g_actionSheetSlot;
            ++s.subPhase;
            s.frame = static_cast<int16_t>(s.subPhase % 3);
            PlaySoundEffect(SOUND_FLIGHT);
            if (s.subPhase <= 9) return 0;
            s.firstEffectActor = g_nextActorSlot;
            PlaceCompanion(side, TakeEffectActor(), 3, -20);
            PlaceCompanion(side, TakeEffectActor(), 0x0C, 20);
            s.subPhase = 0;
            PanCameraFast(side);
            ++s.actionPhase;
            return 0;
        case 2:
            s.frame = static_cast<int16_t>(s.subPhase % 3);
            if (++s.subPhase < 9) {
                PlaySoundEffect(SOUND_FLIGHT);
                break;
            }
            StepCompanion(side, c.a, 3, 1, s.drawFlags);
            Actor(c.a).y = BATTLE_GROUND_Y;
            StepCompanion(side, c.b, 0x0C, -1, flipped);
            Actor(c.b).y = CompanionY(Actor(c.b));
            PlaySoundEffect(SOUND_COMPANION_STEP);
            if (PastFoe(side, c.b) < 8) {
                s.subPhase = 0;
                Actor(c.a).frame = 6;
                Actor(c.b).frame = 0x0F;
                ++s.actionPhase;
            }
            break;
        case 3:
        case 5: {
            // The first and third blows: A swings on frames 6-8, B on 0x0F-0x11.
            BattleActor& ca = Actor(c.a);
            BattleActor& cb = Actor(c.b);
            const bool third = s.actionPhase == 5;
            if (ca.frame < 8) ++ca.frame;
            if (ca.frame == 8)
                ca.y = COMPANION_STRIKE_Y;
            else if (third)
                ca.y = BATTLE_GROUND_Y;
            const bool swung = cb.frame == 0x11;
            if (!swung) ++cb.frame;
            if (cb.frame == 0x11)
                cb.y = COMPANION_STRIKE_Y;
            else if (third)
                cb.y = BATTLE_GROUND_Y;
            if (!swung) break;
            CompanionBlow(side, c.a, third ? 3 : 1, third ? 2 : 1);
            if ((third ? FoeIdle(side) : s.velocityY == 1 && FoeIdle(side)) || FoeDown(side)) ++s.actionPhase;
            break;
        }
        case 4: {  // the second blow: A on frames 8-0x0B, B on 0x11-0x14
            BattleActor& ca = Actor(c.a);
            BattleActor& cb = Actor(c.b);
            if (ca.frame < 0x0B) ++ca.frame;
            ca.y = ca.frame == 0x0B ? COMPANION_STRIKE_Y : BATTLE_GROUND_Y;
            const bool swung = cb.frame == 0x14;
            if (!swung) ++cb.frame;
            cb.y = cb.frame == 0x14 ? COMPANION_STRIKE_Y : BATTLE_GROUND_Y;
            if (!swung) break;
            CompanionBlow(side, c.a, 2, 2);
            if ((s.velocityY == 2 && FoeIdle(side)) || FoeDown(side)) {
                ca.frame = 6;
                cb.frame = 0x0F;
                ++s.actionPhase;
            }
            break;
        }
        case 6:
            // Each y from the frame shown on the tick before.
            Actor(c.a).y = CompanionY(Actor(c.a));
            Actor(c.b).y = CompanionY(Actor(c.b));
            StepCompanion(side, c.a, 3, -1, flipped);
            StepCompanion(side, c.b, 0x0C, 1, s.drawFlags);
            PlaySoundEffect(SOUND_COMPANION_STEP);
            if (PastFoe(side, c.b) > 0x18) {
                HideBattleActor(c.a);
                HideBattleActor(c.b);
                ++s.actionPhase;
            }
            break;
        case 7: CloseAction(side, {.idle = AnimateHoverIdle, .clearBusy = true, .releaseActors = true}); break;
        default: return FinishAction(side);
    }
    PanCameraFast(side);
    return 0;
}

// The combo's blows from the ground: no throw; they count in velocityY.
void ComboBlow(int16_t side, const HitBox& box) {
    if (TestStrikeHitBox(side, box.dx1, box.dy1, box.dx2, box.dy2) != 1) return;
    HitFoe(side, 0);
    Actor(side).velocityY = 1;
}

// Two strikes from the ground; a liftable foe is then carried up between the
// succubus and her partner and slammed down.
int SuccubusStrikeCombo(int16_t side) {
    BattleActor& a = Actor(side);
    const int16_t foe = FoeOf(side);
    BattleActor& f = Actor(foe);
    const int16_t partner = a.firstEffectActor;
    BattleActor& e = Actor(partner);
    const bool carried = FoeLiftable(side);
    switch (a.actionPhase) {
        case 0: Open(side, SPRITE_SUCCUBUS); return 0;
        case 1:
            if (FlyIn(side)) {
                a.frame = 7;
                ++a.actionPhase;
            }
            break;
        case 2:
            if (a.y >= COMBO_RISE_Y) {
                a.y = static_cast<int16_t>(a.y - 0x10);
                ++a.subPhase;
                a.frame = static_cast<int16_t>(7 + a.subPhase % 2);
            } else {
                a.frame = 9;
                MoveToward(side, side, 2);
                ++a.actionPhase;
            }
            break;
        case 3:
            ++a.subPhase;
            CloseIn(side, 2);
            a.y = static_cast<int16_t>(a.y + 0x20);
            if (a.frame < 0x0B) ++a.frame;
            if (a.y > BATTLE_GROUND_Y) {
                a.y = BATTLE_GROUND_Y;
                // She keeps landing until the foe is free to be struck.
                if (g_combatantPhase[foe] == 0 && f.hitsTaken < 1) {
                    ComboBlow(side, COMBO_LANDING_BOX);
                    a.frame = 3;
                    ++a.actionPhase;
                }
            }
            break;
        case 4:
            if (a.frame < 5) {
                ++a.frame;
            } else {
                a.frame = 6;
                if (g_combatantPhase[foe] == 0 && f.hitsTaken < 2) {
                    ComboBlow(side, COMBO_LOW_BOX);
                    if (FoeDown(side) || !carried) {
                        a.actionPhase = 10;
                    } else {
                        a.layer = LAYER_FRONT;
                        const int16_t p = MakeEffectActor(g_actionSheetSlot, 0x0D, a.x, BATTLE_GROUND_Y, LAYER_FRONT,
                                                          a.drawFlags);
                        Actor(p).savedX = Actor(p).subPhase = 0;
                        Actor(p).velocityY = -0x30;
                        a.firstEffectActor = p;
                        a.sheet = a.savedSheet;
                        a.frame = 0;
                        ++a.actionPhase;
                    }
                }
            }
            PanCameraSlow(side);
            return 0;
        case 5:  // the partner leaps over the foe
            MoveToward(partner, side, 1);
            GravityStep(partner, 0x0C);
            ++e.subPhase;
            e.frame = static_cast<int16_t>(0x0D + e.subPhase % 5);
            if (e.y > BATTLE_GROUND_Y) {
                e.y = BATTLE_GROUND_Y;
                e.frame = 0x12;
                e.drawFlags = static_cast<int16_t>(a.drawFlags ^ 1);
                ++a.actionPhase;
            }
            PanCameraSlow(side);
            return 0;
        case 6:  // the grip from both sides
            a.frame = 0x0E;
            a.x = static_cast<int16_t>(f.x - 2 * TowardStep(side));
            e.frame = 0x0E;
            e.sheet = a.sheet;
            e.x = static_cast<int16_t>(f.x + 2 * TowardStep(side));
            // A foe the second strike finished is left where it fell, with
            // the partner beside it, the sheet and the slots kept.
            a.actionPhase = FoeDown(side) ? 11 : 7;
            PanCameraSlow(side);
            return 0;
        case 7:  // the carry
            a.y = static_cast<int16_t>(a.y - 0x10);
            e.y = a.y;
            if (carried && !FoeDown(side)) f.y = static_cast<int16_t>(a.y - 0x20);
            if (a.y < CARRY_TOP_Y) {
                if (carried && !FoeDown(side)) {
                    f.drawFlags = static_cast<int16_t>(f.drawFlags | UPSIDE_DOWN);
                    f.y = static_cast<int16_t>(a.y + 0x10);
                }
                a.drawFlags = static_cast<int16_t>(a.drawFlags | UPSIDE_DOWN);
                e.drawFlags = static_cast<int16_t>(e.drawFlags | UPSIDE_DOWN);
                ++a.actionPhase;
            }
            PanCameraSlow(side);
            return 0;
        case 8:  // the fall and the slam
            a.y = static_cast<int16_t>(a.y + 0x20);
            e.y = a.y;
            if (carried) f.y = static_cast<int16_t>(a.y + 0x20);
            if (a.y > SLAM_Y) {
                a.y = BATTLE_GROUND_Y;
                a.sheet = e.sheet = g_actionSheetSlot;
                a.frame = e.frame = 0x11;
                a.velocityY = -0x38;
                if (carried && !FoeDown(side)) {
                    f.drawFlags = static_cast<int16_t>(f.drawFlags & ~UPSIDE_DOWN);
                    // The slam counts as a first blow, not a follow-up.
                    const int16_t hits = f.hitsTaken;
                    f.hitsTaken = 0;
                    HitFoe(side, 2);
                    f.hitsTaken = hits;
                }
                a.drawFlags = static_cast<int16_t>(a.drawFlags & ~UPSIDE_DOWN);
                e.drawFlags = static_cast<int16_t>(e.drawFlags & ~UPSIDE_DOWN);
                a.subPhase = 0;
                ++a.actionPhase;
            }
            PanCameraSlow(side);
            return 0;
        case 9:  // both spring apart
            GravityStep(side, 0x0C);
            MoveToward(side, side, -1);
            a.frame = e.frame = static_cast<int16_t>(0x11 - a.subPhase % 5);
            MoveToward(partner, side, 1);
            e.y = a.y;
            ++a.subPhase;
            if (a.y > BATTLE_GROUND_Y) {
                a.sheet = a.savedSheet;
                a.y = BATTLE_GROUND_Y;
                a.frame = 0;
                HideBattleActor(partner);
                ReleaseEffectActors(side);
                ++a.actionPhase;
            }
            PanCameraSlow(side);
            return 0;
        case 10:
            if (CloseAction(side, {.idle = AnimateHoverIdle, .clearBusy = true})) a.layer = LAYER_MIDDLE;
            return 0;
        default: return FinishAction(side);
    }
    PoseAndPan(side);
    return 0;
}

// The spirit of the succubus' weapon: its flags' top bits, less one.
int SummonSpirit(int16_t side, int16_t) {
    const uint32_t flags = GetItem(g_combatant[side]->weapon).flags;
    return SuccubusSummonSpirit(side, static_cast<int16_t>(static_cast<int>(flags >> 12) - 1));
}

// After every call of a summon her shadow follows her again on the ground line.
void AfterSummon(int16_t side) {
    Actor(side).followActor = side;
    Actor(side).groundY = BATTLE_GROUND_Y;
}

void SuccubusIdle(int16_t side) {
    Actor(side).followActor = side;
    AnimateHoverIdle(side);
}

// ---- Entries ----------------------------------------------------------------------

constexpr ClassModuleSpec DANCER_SPEC =
    WithActions(StandingClassSpec(5), {DancerStrike, 0}, {DancerStrike, 1}, SideAction<DancerDanceForAlly>());

constexpr ClassModuleSpec SuccubusSpec() {
    ClassModuleSpec s = {
        .idlePair = {0, 2},
        .idle = SuccubusIdle,
        .hitPair = {{0, 3}, {3, 4}, {3, 3}, {3, 4}},
        .stillFrame = {3, 4},
        .knockOutPair = {4, 6},
        .knockOut = RunHoverKnockOut,
        .downFrame = {8, 7},
        .actions = {SideAction<SuccubusStrike>(), SideAction<SuccubusDiveStrike>(), SideAction<SuccubusPlaySong>(),
                    SideAction<SuccubusShootBolt>(), {.run = SummonSpirit, .after = AfterSummon},
                    {.run = SummonSpirit, .after = AfterSummon}, SideAction<SuccubusStrikeCombo>()},
    };
    s.pose[STATE_IDLE] = POSE_UNCHANGED;  // the hover idle sets it
    return s;
}

constexpr ClassModuleSpec SUCCUBUS_SPEC = SuccubusSpec();

}  // namespace

void RunDancerModule(int16_t side, int16_t* done) { RunModuleEntryTick(side, done, DANCER_SPEC); }
void RunSuccubusModule(int16_t side, int16_t* done) { RunModuleEntryTick(side, done, SUCCUBUS_SPEC); }
