// The final boss (class 42): a body assembled from the combatant and four
// part actors, four actions, a hit reaction that does not move it and
// flashes the palette, and a knock-out played as a chain of explosions.
//
// The boss fights as an enemy on the right, but every offset is taken toward
// the foe, so the module also works on the left.
#include "battle/classes/destroyer_god.h"

#include "battle/actors.h"
#include "battle/attack.h"
#include "battle/battle_flow.h"
#include "battle/class_modules.h"
#include "battle/classes/module_kit.h"
#include "campaign/units.h"
#include "platform/screen.h"
#include "platform/sound.h"

namespace {

constexpr int16_t CLASS_ID = 42;
constexpr int16_t PART_COUNT = 4;
constexpr int16_t IDLE_FRAME = 3;
constexpr int16_t STRUCK_FRAME = 7;
constexpr int SOUND_CHARGE = 0x20;
constexpr int SOUND_RISE = 2;
constexpr int SOUND_IMPACT = 3;

// The frames of part 0 while it charges the shot.
constexpr int16_t g_destroyerGodChargeFrames[10] = {0, 0, 0, 0, 1, 2, 3, 3, 4, 5};

// The projectile of 0x0E leaves the field past these columns.
constexpr int16_t SHOT_RIGHT_EDGE = 88;
constexpr int16_t SHOT_LEFT_EDGE = -8;

// Every blow of the boss: the foe idle and hit fewer than twice.
bool MayHit(int16_t side) { return g_combatantPhase[FoeOf(side)] == 0 && FoeActor(side).hitsTaken < 2; }

// The effect actor hidden and its slot given back; on to the next phase.
void EndActionEffect(int16_t side) {
    BattleActor& a = g_battleActors[side];
    HideBattleActor(a.partActor);
    g_nextActorSlot = a.partActor;
    ++a.actionPhase;
}

bool Close(int16_t side, bool freeSheet = true) {
    return CloseAction(side, {.idle = DestroyerGodPlaceParts, .freeSheet = freeSheet});
}

void OpenBossAction(int16_t side, int16_t variant) {
    OpenAction(side, {.sprite = CLASS_ID, .variant = variant, .slotInPartActor = true});
}

void DestroyerGodKnockOutWithFrame(int16_t side) {
    g_battleActors[side].frame = STRUCK_FRAME;
    DestroyerGodPlayKnockOut(side);
}

// Placed with 0 hit points it explodes; half revived it does nothing.
void DestroyerGodDownState(int16_t side, int16_t* done) {
    if (g_battleActors[side].state == STATE_DOWN)
        DestroyerGodKnockOutWithFrame(side);
    else
        *done = 1;
}

constexpr int16_t U = POSE_UNCHANGED;
constexpr ClassModuleSpec DESTROYER_GOD_SPEC = {
    .idlePair = {NO_PAIR, NO_PAIR},
    .idle = DestroyerGodPlaceParts,
    .hitPair = {{NO_PAIR, NO_PAIR}, {NO_PAIR, NO_PAIR}, {NO_PAIR, NO_PAIR}, {NO_PAIR, NO_PAIR}},
    .reaction = DestroyerGodReactToHit,
    .stillFrame = {STRUCK_FRAME, STRUCK_FRAME},
    .knockOut = DestroyerGodKnockOutWithFrame,
    .downState = DestroyerGodDownState,
    .pose = {0, U, 0, U, U, 0, 0, 0, 0, U},
    .actions = {{WithoutVariant<DestroyerGodAttack0C>}, {WithoutVariant<DestroyerGodReachOut>},
                {WithoutVariant<DestroyerGodShoot>}, {WithoutVariant<DestroyerGodAttack0F>}},
};

}  // namespace

void RunDestroyerGodModule(int16_t side, int16_t* done) {
    // The struck frame shows in states 5 and 6 before the reaction.
    BattleActor& a = g_battleActors[side];
    if (a.state == STATE_FLINCH || a.state == STATE_FLINCH_RESET) a.frame = STRUCK_FRAME;
    RunModuleEntryTick(side, done, DESTROYER_GOD_SPEC);
}

void DestroyerGodPlaceParts(int16_t side) {
    BattleActor& a = g_battleActors[side];
    MakePersistentParts(side, PART_COUNT, 0, 0);
    a.frame = IDLE_FRAME;
    a.y = BATTLE_GROUND_Y;
    a.layer = LAYER_BACK;
    for (int16_t k = 0; k < 3; ++k) PlacePart(side, k, k, BATTLE_GROUND_Y, LAYER_BACK);
    BattleActor& last = g_battleActors[EffectActorOf(side, 3)];
    PlacePart(side, 3, static_cast<int16_t>(4 + last.subPhase % 3), BATTLE_GROUND_Y, LAYER_BACK);
    ++last.subPhase;
}

// A burst that erupts behind the foe, twice, with no hit box.
int DestroyerGodAttack0C(int16_t side) {
    BattleActor& a = g_battleActors[side];
    BattleActor& part1 = g_battleActors[EffectActorOf(side, 1)];
    BattleActor& e = g_battleActors[a.partActor];
    switch (a.actionPhase) {
        case 0:
            OpenBossAction(side, 1);
            part1.sheet = g_actionSheetSlot;
            part1.frame = 0;
            break;
        case 1:
            part1.frame = 1;
            MakeActionEffect(side, 2, ColumnsToward(side, a.x, 26), BATTLE_GROUND_Y, LAYER_FRONT);
            ++a.actionPhase;
            break;
        case 2:
            if (e.frame < 9) {
                ++e.frame;
                break;
            }
            ParkActor(a.partActor);
            e.x = ColumnsToward(side, FoeActor(side).x, 2);
            PanCameraFast(side);
            ++a.subPhase;
            ++a.actionPhase;
            break;
        case 3:
            PanCameraFast(side);
            if (a.subPhase++ > 5) ++a.actionPhase;
            break;
        case 4:
            PanCameraFast(side);
            e.y = BATTLE_GROUND_Y;
            if (e.frame < 13) {
                ++e.frame;
                if (MayHit(side)) HitFoe(side, 1, true);
            } else {
                EndActionEffect(side);
            }
            break;
        case 5:
            Close(side);
            PanCameraFast(side);
            break;
        default: return FinishAction(side);
    }
    return 0;
}

// Part 2 reaches out and strikes twice; the action has no sheet of its own.
int DestroyerGodReachOut(int16_t side) {
    BattleActor& a = g_battleActors[side];
    BattleActor& arm = g_battleActors[EffectActorOf(side, 2)];
    BattleActor& foe = FoeActor(side);
    switch (a.actionPhase) {
        case 0:
            g_combatantPhase[side] = 1;
            a.savedSheet = a.sheet;
            a.subPhase = 0;
            arm.frame = 8;
            ++a.actionPhase;
            break;
        case 1:
            PanCameraFast(side);
            arm.x = ColumnsToward(side, a.x, 21);
            if (arm.frame < 0x13) ++arm.frame;
            if (MayHit(side) && arm.frame > 0x11) HitFoe(side, foe.hitsTaken == 0 ? 0 : 2, true);
            if (foe.hitsTaken > 1 || g_combatant[FoeOf(side)]->hp == 0) ++a.actionPhase;
            break;
        case 2:
            PanCameraFast(side);
            if (--arm.frame < 10) {
                arm.x = a.x;
                arm.frame = 2;
                ++a.actionPhase;
            }
            break;
        case 3:
            // The slot in actor 31 is not this action's: nothing to free.
            Close(side, false);
            PanCameraFast(side);
            break;
        default: return FinishAction(side);
    }
    return 0;
}

// A charged shot that falls diagonally across the field.
int DestroyerGodShoot(int16_t side) {
    BattleActor& a = g_battleActors[side];
    BattleActor& charge = g_battleActors[EffectActorOf(side, 0)];
    BattleActor& shot = g_battleActors[a.partActor];
    switch (a.actionPhase) {
        case 0:
            OpenBossAction(side, 2);
            charge.sheet = g_actionSheetSlot;
            charge.frame = 0;
            MakeActionEffect(side, 7, ColumnsToward(side, a.x, 8), 0xA0, LAYER_FRONT);
            break;
        case 1: {
            const int16_t t = ++charge.subPhase;
            charge.frame = TableAt(g_destroyerGodChargeFrames, t % 10);
            charge.sheet = t % 10 < 2 ? a.sheet : g_actionSheetSlot;
            if (t % 3 == 0 || t == 19) PlaySoundEffect(SOUND_CHARGE);
            ++shot.subPhase;
            shot.frame = static_cast<int16_t>(7 + shot.subPhase % 4);
            if (t > 18) {
                charge.sheet = g_actionSheetSlot;
                charge.frame = 6;
                ++a.actionPhase;
            }
            break;
        }
        case 2:
            PanCameraFast(side);
            shot.x = ColumnsToward(side, shot.x, 4);
            shot.y = static_cast<int16_t>(shot.y + 8);
            if (shot.frame < 16) ++shot.frame;
            if (OffField(side, shot.x, SHOT_RIGHT_EDGE, SHOT_LEFT_EDGE)) {
                EndActionEffect(side);
            } else if (MayHit(side) && TestProjectileHitBox(a.partActor, -4, -160, 4, 160, side) == 1) {
                HitFoe(side, 2, true);
            }
            break;
        case 3:
            Close(side);
            PanCameraFast(side);
            break;
        default: return FinishAction(side);
    }
    return 0;
}

// The foe is lifted, turned over and dropped in a white flash.
int DestroyerGodAttack0F(int16_t side) {
    BattleActor& a = g_battleActors[side];
    BattleActor& foe = FoeActor(side);
    BattleActor& e = g_battleActors[a.partActor];
    auto effectFrame = [&e] { e.frame = static_cast<int16_t>(4 + (e.subPhase % 6) / 2); };
    switch (a.actionPhase) {
        case 0:
            OpenBossAction(side, 3);
            a.sheet = g_actionSheetSlot;
            a.frame = 0;
            break;
        case 1:
            ++a.subPhase;
            a.frame = static_cast<int16_t>(a.subPhase % 4);
            if (a.subPhase > 8) {
                if (g_battleAnimated) SetPalette16(&g_whitePalette);
                MakeActionEffect(side, 4, foe.x, BATTLE_GROUND_Y, LAYER_MIDDLE);
                foe.state = STATE_POSE_3;
                foe.layer = LAYER_FRONT;
                PanCameraFast(side);
                ++a.subPhase;
                ++a.actionPhase;
            }
            break;
        case 2:
            PanCameraFast(side);
            if (g_battleAnimated) SetPalette16(&g_scenePaletteBackup);
            ++e.subPhase;
            effectFrame();
            e.y = e.subPhase % 2 ? 0 : foe.y;
            if (e.subPhase > 6) {
                e.velocityY = -52;
                ++a.actionPhase;
            }
            break;
        case 3:
            PanCameraFast(side);
            ++e.subPhase;
            effectFrame();
            foe.y = static_cast<int16_t>(foe.y + e.velocityY);
            e.velocityY = static_cast<int16_t>(e.velocityY + 8);
            if (e.velocityY >= 0) foe.drawFlags |= 2;  // upside down from the top of the rise
            e.y = e.subPhase % 2 ? 0 : e.velocityY < 0 ? foe.y : static_cast<int16_t>(foe.y + 0x20);
            PlaySoundEffect(SOUND_RISE);
            if (foe.y > BATTLE_GROUND_Y) {
                e.frame = 7;
                e.y = BATTLE_GROUND_Y;
                foe.y = 0xE0;
                foe.velocityY = -24;
                // No idle test and no count: the drop always lands.
                HitFoe(side, 2, true);
                foe.layer = LAYER_BACK;
                PlaySoundEffect(SOUND_IMPACT);
                ++a.actionPhase;
            }
            break;
        case 4:
            foe.drawFlags &= 1;  // upright again, the facing kept
            if (e.frame < 9) {
                ++e.frame;
            } else {
                EndActionEffect(side);
            }
            break;
        case 5:
            Close(side);
            PanCameraFast(side);
            break;
        default: return FinishAction(side);
    }
    return 0;
}

void DestroyerGodReactToHit(int16_t side) {
    RunStyledHitReaction(side, {.startPose = POSE_UNCHANGED,
                                .endPose = POSE_UNCHANGED,
                                .hitFrame = STRUCK_FRAME,
                                .still = true,
                                .groundLine = true,
                                .flash = true});
}

void DestroyerGodPlayKnockOut(int16_t side) {
    RunExplosionKnockOut(side, {.firstFrame = 0x14, .startY = EXPLOSION_ABOVE_BODY, .jumpSign = -1, .skipMapFade = true});
}
