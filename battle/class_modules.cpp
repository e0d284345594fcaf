/*
 * Moves the combatants, one tick per call, through a dispatch table and the handlers that classes
 * share. RunModuleEntryTick takes a class's ClassModuleSpec and picks the handler for the actor's
 * state: idle, hit reaction, knock-out, lying down or one of the class's action rows. Longer
 * sequences are step machines that keep their place in subPhase and return after each tick. A
 * knock-out holds g_combatantPhase at non-zero until it has played out, and an action reports its
 * end through done; the battle loops wait on these two.
 */
#include "battle/class_modules.h"

#include <cstdlib>

#include "battle/actors.h"
#include "battle/attack.h"
#include "battle/battle_flow.h"
#include "battle/damage.h"
#include "battle/sprite_sheets.h"
#include "campaign/units.h"
#include "platform/sound.h"

// The index is the actor's classModule, so the order must not change and a new module has to be
// added at the end, together with CLASS_MODULE_COUNT and an entry in g_classLiftable. Each slot
// needs a function, because the caller checks the range but not the pointer.
const ClassModuleEntry g_classModuleTable[CLASS_MODULE_COUNT] = {
    RunFugitiveModule,  // 0 도망자
    RunResistanceModule,  // 1 레지스탕스
    RunPixieModule,  // 2 픽시
    RunFairyModule,  // 3 페어리
    RunWizardModule,  // 4 마법사
    RunSaberModule,  // 5 세이버
    RunChildModule,  // 6 아이
    RunTamerModule,  // 7 조련사
    RunDancerModule,  // 8 댄서
    RunSuccubusModule,  // 9 서큐버스
    RunDuckModule,  // 10 덕
    RunSamuraiModule,  // 11 사무라이
    RunMoleManModule,  // 12 모올맨
    RunArcherModule,  // 13 아쳐
    RunSoldierModule,  // 14 솔져
    RunHermitModule,  // 15 선인
    RunPaladinModule,  // 16 팔라딘
    RunCrayfishManModule,  // 17 가재인간
    RunMermaidModule,  // 18 인어
    RunShadowManModule,  // 19 그림자인간
    RunNinjaModule,  // 20 닌자
    RunWildcatModule,  // 21 산고양이
    RunMandrakeModule,  // 22 만드레이크
    RunZombieModule,  // 23 좀비
    RunPokopokoModule,  // 24 포코포코
    RunFishManModule,  // 25 어인
    RunInfantryModule,  // 26 일반병
    RunAirTrooperModule,  // 27 비행병
    RunCannonTrooperModule,  // 28 대포병
    RunTankTrooperModule,  // 29 전차병
    RunFrogTrooperModule,  // 30 개구리병
    RunSigmaModule,  // 31 시그마
    RunSpiritModule,  // 32 정령
    RunIronManModule,  // 33 철인
    RunMechanicModule,  // 34 메카닉
    RunMechanic2Module,  // 35 메카닉 (the second)
    RunSpearmanModule,  // 36 창쓰는사람
    RunStrongmanModule,  // 37 괴력의남자
    RunMonsterFrogModule,  // 38 괴물개구리
    RunDarkPriestModule,  // 39 암흑사제
    RunClamModule,  // 40 모시조개
    RunPixieModule,  // 41 데빌에그 (the pixie's entry)
    RunDestroyerGodModule,  // 42 파괴신
    RunMadDoctorModule,  // 43 매드닥터
    RunClass44Module,  // 44
};
// The gold carrier, a module of the mechanics' family, has no slot here and
// nothing else calls it; it is left out on purpose.

const int16_t g_walkCycle[4] = {0, 1, 2, 1};

// Indexed like the module table. The zeros stand at 35, 41 and 42: the second mechanic, the devil
// egg that shares the pixie's entry, and the final boss.
const int16_t g_classLiftable[CLASS_MODULE_COUNT] = {
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 0, 1, 1,
};

// Height above the ground line over the 18 ticks of one hover cycle. It starts and ends at 0 and
// peaks at 20, so the cycle closes without a jump.
const int16_t g_hoverBob[18] = {0, 1, 3, 6, 10, 14, 17, 19, 20, 20, 19, 17, 14, 10, 6, 3, 1, 0};

const Palette16 g_hitFlashPalette = {{
    {0, 0, 15}, {11, 13, 15}, {6, 9, 15}, {3, 3, 15}, {1, 4, 15}, {0, 8, 15}, {4, 11, 15}, {6, 11, 15},
    {3, 6, 15}, {0, 11, 15}, {5, 5, 15}, {8, 12, 15}, {6, 7, 15}, {10, 11, 15}, {7, 9, 15}, {15, 15, 15},
}};

const Palette16 g_whitePalette = {{
    {15, 15, 15}, {15, 15, 15}, {15, 15, 15}, {15, 15, 15}, {15, 15, 15}, {15, 15, 15}, {15, 15, 15},
    {15, 15, 15}, {15, 15, 15}, {15, 15, 15}, {15, 15, 15}, {15, 15, 15}, {15, 15, 15}, {15, 15, 15},
    {15, 15, 15}, {15, 15, 15},
}};

namespace {

constexpr int16_t STAGE_RIGHT_EDGE = 0x52;  // a bolt at or past it has left the stage
constexpr int16_t STAGE_LEFT_EDGE = -2;
constexpr int16_t MAGIC_BOLT_SPRITE = 70;
constexpr int SOUND_BOLT = 0;

void ShowActor(BattleActor& a) { a.drawnOnPage[0] = a.drawnOnPage[1] = 0; }

// One fall step: 1 once the combatant is back on the ground line.
bool StepFall(int16_t side, int16_t risingFrame) {
    BattleActor& a = g_battleActors[side];
    // The pose changes once the rise has slowed: from a start of -12, the steps at -12 and -8 keep
    // the old frame and the step at -4 brings the new one.
    if (a.velocityY > -8) a.frame = risingFrame;
    a.y = static_cast<int16_t>(a.y + a.velocityY);
    a.velocityY = static_cast<int16_t>(a.velocityY + 4);
    a.x = static_cast<int16_t>(a.x + AwayStep(side));
    const bool landed = a.y >= BATTLE_GROUND_Y;
    if (landed) a.y = BATTLE_GROUND_Y;
    // Landing is reported in the same tick that reaches the ground line, and y is set exactly on
    // it, so that the next bounce starts from there.
    return landed;
}

void RunPartySlideOff(int16_t side) {
    BattleActor& a = g_battleActors[side];
    switch (a.subPhase) {
        case 0:
            // groundY holds the ground line during the fall and serves as a tick counter
            // afterwards, which is why the steps set it back to 0 when they end.
            if (!FallToGround(side)) break;
            SetShadowPose(side, SHADOW_LYING);
            if (++a.groundY > 1) {
                a.groundY = 0;
                a.subPhase = 1;
            }
            break;
        case 1:
            if (++a.groundY > 4) {
                a.groundY = 0;
                a.subPhase = 2;
            }
            break;
        case 2:
        case 3:
            a.frame = a.loopLast;
            SetShadowPose(side, SHADOW_LYING);
            ShowUnitExhaustedMessage(side);
            // The test comes before the increment and the count is not cleared between steps 2 and
            // 3, so the message stays for 6 ticks in step 2 and 5 in step 3, 11 in all.
            if (a.groundY > 4) {
                a.groundY = 0;
                ++a.subPhase;
            }
            ++a.groundY;
            break;
        case 4:
            a.subPhase = 5;
            // Releases StepKnockOutWait. The body stays where it lies; only enemies slide off the
            // stage.
            g_combatantPhase[side] = 0;
            break;
        default: g_combatantPhase[side] = 0; break;
    }
}

// A bolt actor of the magic bolt, in front of its caster.
void PlaceBolt(int16_t index, const BattleActor& caster, int16_t side, int16_t dx, int16_t frame, int16_t first,
               int16_t last) {
    BattleActor& b = g_battleActors[index];
    b.layer = 2;
    // dx counts towards the opponent: with 2, a left caster at 20 gets its bolt at 22 and a right
    // one at 60 gets it at 58.
    b.x = static_cast<int16_t>(caster.x + (side == 0 ? dx : -dx));
    b.drawFlags = caster.drawFlags;
    b.y = BATTLE_GROUND_Y;
    // The slot is read here, so the action sheet has to be loaded before the bolts are placed.
    b.sheet = g_actionSheetSlot;
    b.frame = frame;
    b.loopFirst = first;
    b.loopLast = last;
    ShowActor(b);
}

}  // namespace

int16_t AwayStep(int16_t side) { return side == 0 ? -1 : 1; }

void SetAirbornePose(int16_t side) {
    SetShadowPose(side, g_battleActors[side].y < AIRBORNE_LINE ? SHADOW_AIRBORNE_HIGH : SHADOW_AIRBORNE_LOW);
}

void ShowFallMessage(int16_t side) {
    if (g_combatant[side]->kind == 0)
        ShowUnitExhaustedMessage(side);
    else
        ShowUnitDefeatedMessage(side);
}

bool FallToGround(int16_t side) {
    BattleActor& a = g_battleActors[side];
    a.frame = a.loopFirst;
    // The phase is raised on each call, also on the ground, so the calling sequence has to clear
    // it in its last step or the battle never gets past the knock-out.
    g_combatantPhase[side] = 1;
    // True comes only on a call that finds the body already down. The tick that reaches the ground
    // still returns false.
    if (a.y >= BATTLE_GROUND_Y) return true;
    a.groundY = BATTLE_GROUND_Y;
    a.y = static_cast<int16_t>(a.y + a.velocityY);
    a.velocityY = static_cast<int16_t>(a.velocityY + 12);
    if (a.y > BATTLE_GROUND_Y) a.y = BATTLE_GROUND_Y;
    SetAirbornePose(side);
    a.x = static_cast<int16_t>(a.x + AwayStep(side));
    return false;
}

void ApplyPoseRule(int16_t side, int16_t rule) {
    // Two rule values are special: one picks the pose by height and the other leaves the shadow
    // alone. The rest are poses and are passed straight on.
    if (rule == POSE_BY_HEIGHT)
        SetAirbornePose(side);
    else if (rule != POSE_UNCHANGED)
        SetShadowPose(side, rule);
}

void RunKnockOutBounces(int16_t side, const KnockOutFrames& f) {
    BattleActor& a = g_battleActors[side];
    switch (a.subPhase) {
        case 0:
            // The raised phase keeps StepKnockOutWait going from the first tick. From the ground
            // with lift 0, the speed of -12 lands on the 7th step and the second bounce at -8 on
            // the 5th, one column away from the opponent at each step, 12 in all. A lift of 16
            // makes the first fall one step longer.
            g_combatantPhase[side] = 1;
            a.y = static_cast<int16_t>(a.y - f.lift);
            a.frame = f.start;
            a.groundY = BATTLE_GROUND_Y;
            a.velocityY = -12;
            a.subPhase = 1;
            break;
        case 1:
            if (StepFall(side, f.rising)) {
                a.frame = f.landed;
                a.velocityY = -8;
                a.subPhase = 2;
            }
            ApplyPoseRule(side, f.pose);
            break;
        case 2:
            a.frame = f.secondBounce;
            if (StepFall(side, f.secondBounce)) {
                a.frame = f.landed;
                if (f.messages) ShowFallMessage(side);
                a.subPhase = 3;
            }
            ApplyPoseRule(side, f.pose);
            break;
        case 3:
            // The message was first drawn at the landing and is drawn again one tick later, so
            // that both screen pages carry it.
            if (f.messages) ShowFallMessage(side);
            a.frame = f.last;
            a.subPhase = 4;
            break;
        default: g_combatantPhase[side] = 0; break;
    }
}

void SetShadowPose(int16_t side, int16_t pose) {
    const int16_t shadow = g_battleActors[side].shadowActor;
    // Only present combatants have a shadow (never actors 0 and 1).
    if (shadow > 1 && shadow < BATTLE_ACTOR_COUNT) g_battleActors[shadow].state = pose;
}

void FreeActionSheet() {
    const int16_t slot = g_actionSheetSlot;
    // With no valid slot there is nothing to free. The flags are cleared below, so a second call
    // finds nothing left to do.
    if (slot < 0 || slot >= SHEET_SLOT_COUNT) return;
    // Each buffer by its own flag: a picture that failed to load leaves its
    // frame table to be freed all the same.
    if (g_sheetImageLoaded[slot] == 1) {
        std::free(g_sheetImage[slot]);
        g_sheetImage[slot] = nullptr;
        g_sheetImageLoaded[slot] = 0;
    }
    if (g_sheetSpzLoaded[slot] == 1) {
        FreeSpzFile(&g_sheetSpz[slot]);
        g_sheetSpzLoaded[slot] = 0;
    }
}

void RunModuleEntryTick(int16_t side, int16_t* done, const ClassModuleSpec& spec) {
    BattleActor& a = g_battleActors[side];
    auto setLoop = [&a](const int16_t pair[2]) {
        // A pair that starts with NO_PAIR keeps the loop the actor already has.
        if (pair[0] == NO_PAIR) return;
        a.loopFirst = pair[0];
        a.loopLast = pair[1];
    };
    auto react = [&] {
        if (spec.reaction)
            spec.reaction(side);
        else
            RunHitReaction(side);
    };
    // The state is read once, because a handler can change it: a hit reaction may turn it into the
    // knock-out. The pose below must follow the state that was handled in this tick.
    const int16_t state = a.state;
    switch (state) {
        case STATE_IDLE:
            setLoop(spec.idlePair);
            // Puts the ground line back after a sequence that used groundY as a counter. Idle does
            // not touch done, so an idle opponent, ticked after the striker, cannot overwrite its
            // result.
            a.groundY = BATTLE_GROUND_Y;
            if (spec.idle)
                spec.idle(side);
            else
                AdvanceActorFrame(side);
            break;
        case STATE_STRUCK:
        case STATE_THROWN:
            setLoop(spec.hitPair[state - STATE_STRUCK]);
            react();
            if (state == STATE_STRUCK && spec.groundAfterStruck) a.y = BATTLE_GROUND_Y;
            break;
        case STATE_POSE_3:
        case STATE_POSE_4: a.frame = spec.stillFrame[state - STATE_POSE_3]; break;
        case STATE_FLINCH_RESET:
        case STATE_FLINCH:
            // The reset variant only clears subPhase and then goes on as a flinch. Neither of the
            // two pushes the body back, as the speed is set to 0 before the reaction runs.
            if (state == STATE_FLINCH_RESET) a.subPhase = 0;
            setLoop(spec.hitPair[state - STATE_FLINCH + 2]);
            a.knockbackSpeed = 0;
            react();
            break;
        case STATE_KNOCKED_OUT:
            setLoop(spec.knockOutPair);
            if (spec.knockOut) spec.knockOut(side);
            break;
        case STATE_DOWN:
        case STATE_HALF_REVIVED:
            if (spec.downState) {
                spec.downState(side, done);
                break;
            }
            a.frame = spec.downFrame[state - STATE_DOWN];
            if (spec.groundWhenDown[state - STATE_DOWN]) a.y = BATTLE_GROUND_Y;
            break;
        default: {
            const bool action = state >= STATE_FIRST_ACTION && state <= STATE_LAST_ACTION;
            // The state is the action code, counted from STATE_FIRST_ACTION, and is checked
            // against the range before it picks a row. A code without a row or without a function
            // sets done, so that the exchange ends instead of waiting for ever.
            const ModuleActionRow* row = action ? &spec.actions[state - STATE_FIRST_ACTION] : nullptr;
            if (row && row->run) {
                setLoop(row->loop);
                *done = static_cast<int16_t>(row->run(side, row->variant));
                // This hook runs after each tick of the action, not just after the last one.
                if (row->after) row->after(side);
            } else {
                *done = 1;
            }
            break;
        }
    }
    // The pose the state leaves the shadow in (by state after the handler).
    if (state >= STATE_IDLE && state <= STATE_HALF_REVIVED) ApplyPoseRule(side, spec.pose[state]);
    // Comes last, when the position and the pose of this tick are settled.
    UpdateShadowActor(side);
}

void RunBounceKnockOut(int16_t side) { RunKnockOutBounces(side, {2, 3, 4, 3, 6, 0}); }

void RunHoverKnockOut(int16_t side) { RunKnockOutBounces(side, {4, 5, 6, 5, 8, 16}); }

void RunSlideOffKnockOut(int16_t side) {
    if (g_combatant[side]->kind == 0)
        RunPartySlideOff(side);
    else
        RunEnemySlideOffKnockOut(side);
}

void RunEnemySlideOffKnockOut(int16_t side, ModuleHook follow) {
    BattleActor& a = g_battleActors[side];
    switch (a.subPhase) {
        case 0:
            if (!FallToGround(side)) break;
            if (follow) follow(side);
            SetShadowPose(side, SHADOW_LYING);
            // The count is tested before it is raised, and it is groundY again, no longer the
            // ground line once the body is down.
            if (a.groundY > 4) a.subPhase = 1;
            ++a.groundY;
            break;
        case 1:
            a.x = static_cast<int16_t>(a.x + 3 * AwayStep(side));
            if (follow) follow(side);
            // At 3 columns per tick it takes 10 ticks to leave from either starting column: 60
            // reaches 90 on the right and 20 reaches -10 on the left. The hook lets parts drawn by
            // other actors slide along.
            if (side == 0 ? a.x < -7 : a.x >= 88) a.subPhase = 2;
            break;
        case 2:
            if (++a.groundY > 8) a.subPhase = 3;
            break;
        case 3:
        case 4:
            // Steps 3 and 4 both draw the message, and the tick after them clears the phase.
            ShowUnitDefeatedMessage(side);
            ++a.subPhase;
            break;
        default: g_combatantPhase[side] = 0; break;
    }
}

void AnimateHoverIdle(int16_t side) {
    BattleActor& a = g_battleActors[side];
    AdvanceActorFrame(side);
    a.groundY = BATTLE_GROUND_Y;
    // velocityY is the index into the bob table here, not a speed. It runs from 0 to 17 and starts
    // again; a value left over from a fall, such as -8, also restarts it at 0. Index 8 puts the
    // body 20 above the ground line.
    a.velocityY = a.velocityY < 0 || a.velocityY > 16 ? 0 : static_cast<int16_t>(a.velocityY + 1);
    a.y = static_cast<int16_t>(BATTLE_GROUND_Y - g_hoverBob[a.velocityY % 18]);
    SetShadowPose(side, a.velocityY < 4 || a.velocityY > 14 ? SHADOW_AIRBORNE_LOW : SHADOW_AIRBORNE_HIGH);
}

int RunMagicBolt(int16_t side, int16_t variant) {
    BattleActor& a = g_battleActors[side];
    const int16_t foe = static_cast<int16_t>(side ^ 1);
    // Read before step 0 allocates the actors, so these two indices are valid from step 1 on. Step
    // 0 works with its own b instead.
    const int16_t bolt = a.firstEffectActor;
    const int16_t bolt2 = static_cast<int16_t>(bolt + 1);
    switch (a.subPhase) {
        case 0: {
            a.firstEffectActor = g_nextActorSlot;
            if (g_battleAnimated) LoadBattleSpriteSheet(ACTION_SHEET_ACTOR, MAGIC_BOLT_SPRITE, 0);
            // Puts the allocation mark back to the first effect actor after the load, so that the
            // bolts take the slots that firstEffectActor points to.
            g_nextActorSlot = a.firstEffectActor;
            const int16_t b = a.firstEffectActor;
            // First frame and loop of each variant. Variant 3 adds a second actor, which uses the
            // loop of variant 2, and a trail of afterimages.
            static const int16_t frames[4][3] = {{0, 0, 2}, {3, 3, 6}, {7, 7, 10}, {11, 11, 26}};
            const int16_t* f = frames[variant & 3];
            PlaceBolt(b, a, side, 2, f[0], f[1], f[2]);
            ++g_nextActorSlot;
            if (variant == 3) {
                g_battleActors[b].y = 0x100;
                g_afterimageScheme = 2;
                g_afterimageSource = b;
                PlaceBolt(g_nextActorSlot, a, side, 3, 7, 7, 10);
                ++g_nextActorSlot;
            }
            PlaySoundEffect(SOUND_BOLT);
            // The reaction counts each blow in hitsTaken, so it has to start at 0 for the limit in
            // the next step to hold.
            g_battleActors[foe].hitsTaken = 0;
            a.subPhase = 1;
            break;
        }
        case 1: {
            BattleActor& b = g_battleActors[bolt];
            AdvanceActorFrame(bolt);
            // The bolt flies on after a hit and ends at the edge. At 2 columns per tick it needs
            // 30 ticks from 22 to 82 and also from 58 to -2, if the caster stands at its starting
            // column.
            const bool onStage = side == 0 ? b.x < STAGE_RIGHT_EDGE : b.x > STAGE_LEFT_EDGE;
            if (onStage) {
                const int16_t maxHits = variant == 3 ? 2 : 1;
                // A further blow has to wait until the reaction to the last one is over. Variant 3
                // may strike twice, the others once. These tests also run without animation, since
                // they decide the damage.
                if (g_combatantPhase[foe] == 0 && g_battleActors[foe].hitsTaken < maxHits &&
                    TestProjectileHitBox(bolt, 0, -0x30, 4, 0x20, side) == 1) {
                    g_battleActors[foe].state = STATE_THROWN;
                    g_battleActors[foe].knockbackSpeed = 2;
                    g_combatantPhase[foe] = 1;
                    ComputeStrikeDamage(side);
                }
                const int16_t toward = static_cast<int16_t>(-2 * AwayStep(side));
                b.x = static_cast<int16_t>(b.x + toward);
                if (variant == 3) {
                    AdvanceActorFrame(bolt2);
                    g_battleActors[bolt2].x = static_cast<int16_t>(g_battleActors[bolt2].x + toward);
                }
            } else {
                g_afterimageScheme = 0;
                HideBattleActor(bolt);
                if (variant == 3) HideBattleActor(bolt2);
                // Gives the bolt slots back, so both actors have to be hidden first and must not
                // be used afterwards.
                g_nextActorSlot = a.firstEffectActor;
                a.subPhase = 2;
            }
            PanCameraSlow(side);
            break;
        }
        case 2:
            // Waits until the opponent has finished reacting, knock-out included. The damage
            // message rewrites g_hitDamage and must not come in the middle of a reaction.
            if (g_combatantPhase[foe] == 0) {
                ShowDamageMessage(foe);
                a.subPhase = 3;
            }
            PanCameraSlow(side);
            break;
        case 3:
            // By now the bolts are hidden, so nothing of this action still draws from the sheet.
            FreeActionSheet();
            ShowDamageMessage(foe);
            a.subPhase = 4;
            break;
        // Stays at 1 for further calls, since the striker goes on being ticked while a knock-out
        // plays out.
        default: return 1;
    }
    return 0;
}
