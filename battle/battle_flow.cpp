/*
 * Carries one battle from its first frame to the experience award. RunBattleScene reserves the
 * afterimage actors, opens the message window and hands over to RunBattleSequence, which places
 * the combatants, runs the attack and, if the defender survives and may answer, runs the counter.
 * A frame of an exchange ticks the striker's class module and then the opponent's. The sides meet
 * in shared state: the striker sets the opponent's state and g_combatantPhase, and
 * RunStyledHitReaction turns these and g_hitDamage into knockback, lost hit points and a
 * knock-out.
 */
#include "battle/battle_flow.h"

#include <cstdio>

#include "battle/action_choice.h"
#include "battle/actors.h"
#include "battle/attack.h"
#include "battle/class_modules.h"
#include "battle/damage.h"
#include "battle/experience.h"
#include "battle/sprite_sheets.h"
#include "battle/stage_setup.h"
#include "campaign/campaign.h"
#include "campaign/lookups.h"
#include "campaign/units.h"
#include "platform/blit.h"
#include "platform/frame.h"
#include "platform/menus.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "story/event_hooks.h"

int16_t g_exchangePhase = 0;
int16_t g_hpBeforeExchange = 0;
int16_t g_healShown = 0;
int16_t g_combatantPhase[2] = {};
ScreenRectBlock* g_battleMsgSave = nullptr;
int16_t g_firstAfterimageActor = 0;
const int16_t g_afterimageShades[4][3] = {{11, 8, 14}, {10, 9, 7}, {15, 13, 12}, {3, 5, 6}};

namespace {

constexpr int MSG_COLUMN = 26;
constexpr int MSG_ROW = 15;
constexpr int MSG_WIDTH = 28;
constexpr int MSG_ROWS = 3;
// The same window in pixel rows: text rows are 20 pixels high, so row 15 starts at 300 and 3 rows
// take 60. Change these together with MSG_ROW and MSG_ROWS, since the frame is placed by text row
// and the saved rectangle by pixel row.
constexpr int MSG_PIXEL_ROW = 300;
constexpr int MSG_PIXEL_HEIGHT = 60;
constexpr int32_t MSG_COLOUR = 0x0F;
constexpr int IDLE_FRAMES = 6;
constexpr int COUNTER_PAUSE = 40;
constexpr int16_t AFTERIMAGE_COUNT = 3;
constexpr int16_t AFTERIMAGE_SHADE = 0x0A00;
constexpr int16_t LEFT_START_X = 20;
constexpr int16_t RIGHT_START_X = 60;
constexpr int16_t FINAL_BOSS_Y = 0xE0;
constexpr int16_t HALF_REVIVED_STAMINA = -1;
constexpr int16_t SPARK_FRAME[2][2] = {{8, 9}, {0x13, 0x14}};  // by critical, phase 1 and 2

// 의 공격, 의 반격
const char* const HEADER_SUFFIX[2] = {"\xC0\xC7\x20\xB0\xF8\xB0\xDD", "\xC0\xC7\x20\xB9\xDD\xB0\xDD"};
// 대미지를 줄 수 없다!
const char* const NO_DAMAGE_TEXT =
    "\xB4\xEB\xB9\xCC\xC1\xF6\xB8\xA6\x20\xC1\xD9\x20\xBC\xF6\x20\xBE\xF8\xB4\xD9\x21";
// The number is printed between these two strings, so /9 stands directly before it and /f directly
// after it, and both reach the text drawing as part of the message.
const char* const DAMAGE_TO = "\xBF\xA1\xB0\xD4\x20/9";   // 에게 /9
const char* const DAMAGE_UNIT = "/f \xB4\xEB\xB9\xCC\xC1\xF6";  // 대미지
// 은 / 는 기력이 다했다.
const char* const EXHAUSTED_TEXT[2] = {
    "\xB4\xC2\x20\xB1\xE2\xB7\xC2\xC0\xCC\x20\xB4\xD9\xC7\xDF\xB4\xD9\x2E",
    "\xC0\xBA\x20\xB1\xE2\xB7\xC2\xC0\xCC\x20\xB4\xD9\xC7\xDF\xB4\xD9\x2E",
};
// 를 / 을 쓰러뜨렸다
const char* const DEFEATED_TEXT[2] = {
    "\xB8\xA6\x20\xBE\xB2\xB7\xAF\xB6\xDF\xB7\xC8\xB4\xD9",
    "\xC0\xBB\x20\xBE\xB2\xB7\xAF\xB6\xDF\xB7\xC8\xB4\xD9",
};
// 의 행동력이 회복됐다.
const char* const RESTORED_TEXT =
    "\xC0\xC7\x20\xC7\xE0\xB5\xBF\xB7\xC2\xC0\xCC\x20\xC8\xB8\xBA\xB9\xB5\xC6\xB4\xD9\x2E";

// -1 hides the actor and 0 shows it. Both page entries are set together, so the actor does not
// stay visible on one of the two pages.
void SetHidden(BattleActor& a, int16_t page) { a.drawnOnPage[0] = a.drawnOnPage[1] = page; }

bool IsVisibleOnBackPage(int16_t actor) { return g_battleActors[actor].drawnOnPage[g_battleDrawPage ^ 1] != -1; }

// One tick of a combatant's class module; a class without one handles nothing.
void TickModule(int16_t side, int16_t* done) {
    const int16_t cls = g_battleActors[side].classModule;
    // Setting done here ends the strike loop, which would otherwise wait for ever for a striker
    // that has no module to finish its action.
    if (cls < 0 || cls >= CLASS_MODULE_COUNT) {
        *done = 1;
        return;
    }
    g_classModuleTable[cls](side, done);
}

void TickVisibleModules(int16_t* done) {
    for (int16_t side = 0; side < 2; ++side)
        if (IsVisibleOnBackPage(side)) TickModule(side, done);
}

void ShowBattleFrame() {
    if (g_battleAnimated)
        RenderBattleFrame(0);
    else
        ShowFrameAndWait(1);
}

void RestoreEmptyMessageWindow() {
    RestoreScreenRectKeep(-1, -1, g_battleMsgSave);
    DrawWindowFrame(MSG_COLUMN, MSG_ROW, MSG_WIDTH, MSG_ROWS);
}

// The three afterimages trail g_afterimageSource, each a frame behind.
void StepAfterimages() {
    BattleActor* img = &g_battleActors[g_firstAfterimageActor];
    if (g_afterimageScheme == 0) {
        for (int i = 0; i < AFTERIMAGE_COUNT; ++i) {
            img[i].y = 0;
            SetHidden(img[i], -1);
        }
        return;
    }
    // Image 0 follows the source, image 1 follows image 0 and image 2 follows image 1. The loop
    // must run from the last image to the first: copying forwards would hand the source's new
    // position down to all three in one frame and the trail would collapse.
    const BattleActor* from[AFTERIMAGE_COUNT] = {&g_battleActors[g_afterimageSource], &img[0], &img[1]};
    for (int i = AFTERIMAGE_COUNT - 1; i >= 0; --i) {
        img[i].x = from[i]->x;
        img[i].y = from[i]->y;
        img[i].frame = from[i]->frame;
        img[i].sheet = from[i]->sheet;
        // The low byte of the flags is kept and the shade goes into the high byte. With scheme 2,
        // image 0 takes shade 15 and so gets 0x0F00 above the flags of its source.
        img[i].drawFlags = static_cast<int16_t>((from[i]->drawFlags & 0xFF) + g_afterimageShades[g_afterimageScheme & 3][i] * 256);
    }
    SetHidden(img[0], 0);
    for (int i = 1; i < AFTERIMAGE_COUNT; ++i) {
        // Without g_afterimageFull only the first image is drawn. The other two are hidden and
        // their y is cleared after the copy.
        if (g_afterimageFull == 1) {
            SetHidden(img[i], 0);
        } else {
            SetHidden(img[i], -1);
            img[i].y = 0;
        }
    }
}

// The afterimage actors set aside with the looks of `model`.
void ParkAfterimages(const BattleActor& model, int16_t x) {
    for (int i = 0; i < AFTERIMAGE_COUNT; ++i) {
        BattleActor& a = g_battleActors[g_firstAfterimageActor + i];
        a.x = x;
        a.y = 0;
        a.layer = 2;
        a.frame = 0;
        SetHidden(a, -1);
        ClearActorFields(a, 19, 24);
        a.sheet = model.sheet;
        a.drawFlags = static_cast<int16_t>(model.drawFlags + AFTERIMAGE_SHADE);
    }
}

// Who earns what once the exchanges are over.
void AwardBattleExperience(int16_t attacker, int16_t defender) {
    const UnitStats* a = g_combatant[attacker];
    const UnitStats* d = g_combatant[defender];
    // A party attacker who fell to the counter earns nothing, so this test has to come before the
    // others.
    if (a->kind == 0 && a->hp == 0) return;
    if (a->kind == 0 && d->kind == 0) {
        switch (a->classId) {
            case 2: case 3: case 8: case 9: case 15: case 16:
                // A battle within the party is a support action. It counts as a fixed tally of 10
                // for the classes listed, whatever the exchange left in g_damageTally, and the
                // other classes earn nothing.
                g_damageTally = 10;
                AwardExperience(attacker, EXP_MODE_SUPPORT);
                break;
            default: break;
        }
    } else if (a->kind == 0) {
        // A party attacker needs a tally above 0 for either award, and bringing down the final
        // boss gives no kill experience here.
        if (d->hp > 0) {
            if (g_damageTally > 0) AwardExperience(attacker, EXP_MODE_DAMAGE);
        } else if (g_damageTally > 0 && d->classId != CLASS_FINAL_BOSS) {
            AwardExperience(attacker, EXP_MODE_KILL);
        }
    } else if (d->kind == 0) {
        if (a->hp > 0 && g_battleActionCode[1] != ACTION_CODE_NO_COUNTER && g_damageTally > 0)
            AwardExperience(defender, EXP_MODE_DAMAGE);
        else if (g_damageTally > 0)
            AwardExperience(defender, EXP_MODE_KILL);
    }
}

// A struck combatant slides away from the opponent, or falls when thrown.
void MoveStruck(int16_t side, bool airborneStep) {
    BattleActor& s = g_battleActors[side];
    const int16_t away = side == 0 ? -1 : 1;
    // y grows downwards, so a negative velocityY rises. With -16 the steps are -16, -8, 0, 8 and
    // so on until the ground line stops the fall. On the ground, or in another hit state, the body
    // slides by knockbackSpeed instead.
    if (s.state == STATE_THROWN && s.y < BATTLE_GROUND_Y) {
        s.y = static_cast<int16_t>(s.y + s.velocityY);
        s.velocityY = static_cast<int16_t>(s.velocityY + 8);
        if (airborneStep) s.x = static_cast<int16_t>(s.x + away);
    } else {
        s.x = static_cast<int16_t>(s.x + away * s.knockbackSpeed);
    }
    if (s.y > BATTLE_GROUND_Y) s.y = BATTLE_GROUND_Y;
}

void KnockOut(BattleActor& s) {
    s.state = STATE_KNOCKED_OUT;
    // The knock-out handlers keep their step in subPhase, so they must find 0 here to start from
    // their first step.
    s.subPhase = 0;
}

}  // namespace

void BeginBattleScene() {
    // The three afterimages take the next free actor slots, so the combatants' own actors must
    // already be allocated. RunBattleScene sets g_nextActorSlot back to this value at the end,
    // which also gives up whatever was allocated after them.
    g_firstAfterimageActor = g_nextActorSlot;
    BattleActor& unused = g_battleActors[2];
    SetHidden(unused, -1);
    unused.x = unused.y = unused.frame = 0;
    const BattleActor& left = g_battleActors[0];
    for (int i = 0; i < AFTERIMAGE_COUNT; ++i) {
        BattleActor& a = g_battleActors[g_nextActorSlot + i];
        a.x = left.x;
        a.y = left.y;
        a.frame = left.frame;
        a.layer = 2;
        SetHidden(a, -1);
        ClearActorFields(a, 19, 24);
        a.sheet = left.sheet;
        a.drawFlags = static_cast<int16_t>(left.drawFlags + AFTERIMAGE_SHADE);
    }
    g_nextActorSlot = static_cast<int16_t>(g_nextActorSlot + AFTERIMAGE_COUNT);
    int16_t ignored = 0;
    TickVisibleModules(&ignored);
}

void RunBattleScene() {
    BeginBattleScene();
    if (!g_battleAnimated) {
        RestoreBackground();
    } else {
        RenderBattleFrame(1);
        if (g_displayVariant == 1) FillRect8(0, 0, SCREEN_WIDTH - 1, 31, 0);
        SlideInBattleScreen(0);
        ResetBattleBgDirty(0);
    }
    // The window comes after the slide-in, so that the rectangle it saves is taken from the
    // finished battle screen.
    CreateBattleMessageWindow();
    g_tickCounter = 0;
    RunBattleSequence(g_attackerSlot, static_cast<int16_t>(g_attackerSlot ^ 1));
    g_nextActorSlot = g_firstAfterimageActor;
}

void RunBattleSequence(int16_t attacker, int16_t defender) {
    const UnitStats* a = g_combatant[attacker];
    const UnitStats* d = g_combatant[defender];
    // The hit points are noted before the first blow because ShowDamageMessage works out the total
    // of an exchange from them.
    g_hpBeforeExchange = d->hp;
    DecideBattleActions(attacker);
    PlaceCombatants(attacker);
    g_exchangePhase = 0;
    g_afterimageScheme = 0;
    g_healShown = 0;
    RunStrikeExchange(attacker, 0);
    // The charge counts for the attack alone. It is cleared before the counter, which would
    // otherwise run with the attacker's flag still set.
    g_attackCharged = 0;
    g_afterimageScheme = 0;
    g_healShown = 0;
    // A knocked-out defender does not answer, even if a counter was chosen for it before the
    // attack.
    if (g_battleActionCode[1] != ACTION_CODE_NO_COUNTER && d->hp > 0) {
        ShowFrameAndWait(COUNTER_PAUSE);
        if (g_battleAnimated) FadeToBlack(1);
        PlaceCombatants(defender);
        if (g_battleAnimated) FadeToPalette(&g_scenePalette, 1);
        // The roles are swapped for the counter: the first attacker is now the one struck, so the
        // damage message must start from its hit points.
        g_hpBeforeExchange = a->hp;
        g_exchangePhase = 1;
        RunStrikeExchange(defender, 1);
    }
    AwardBattleExperience(attacker, defender);
}

void PlaceCombatants(int16_t side) {
    SetPalette16(nullptr);
    for (int16_t s = 0; s < 2; ++s) {
        BattleActor& a = g_battleActors[s];
        const UnitStats* u = g_combatant[s];
        a.x = s == 0 ? LEFT_START_X : RIGHT_START_X;
        a.drawFlags = s == 0 ? 1 : 0;
        // A combatant can enter with 0 hit points, as the target of a revival does. It then lies
        // down, and a stamina of -1 selects the half-revived state. g_targetStamina may be null,
        // hence the test before it is read.
        if (u->hp != 0)
            a.state = STATE_IDLE;
        else
            a.state = g_targetStamina && *g_targetStamina == HALF_REVIVED_STAMINA ? STATE_HALF_REVIVED : STATE_DOWN;
        a.y = u->classId == CLASS_FINAL_BOSS ? FINAL_BOSS_Y : BATTLE_GROUND_Y;
        a.actionPhase = 0;
        a.phaseTimer = 0;
        SetShadowPose(s, SHADOW_STANDING);
        // Actors 0 and 1 are the combatants themselves, so an effect index of 1 or less means that
        // no parts were allocated. The upper test covers the second part as well.
        if (u->classId == CLASS_FINAL_BOSS && a.firstEffectActor > 1 && a.firstEffectActor + 1 < BATTLE_ACTOR_COUNT) {
            g_battleActors[a.firstEffectActor].frame = 1;
            g_battleActors[a.firstEffectActor + 1].frame = 2;
        }
    }
    const int16_t camera = side == 0 ? 0 : 80;
    ScrollBattleCamera(camera);
    g_afterimageScheme = 0;
    ParkAfterimages(g_battleActors[1], 100);
    int16_t ignored = 0;
    TickVisibleModules(&ignored);
    // One pass for each of the two pages, so that window and header stand on both before the
    // exchange starts. The camera is set again after the first pass.
    for (int page = 0; page < 2; ++page) {
        RestoreEmptyMessageWindow();
        DrawBattleHeader();
        if (page == 1) ParkActor(g_hitSparkActor);
        ShowBattleFrame();
        if (page == 0 && g_battleAnimated) ScrollBattleCamera(camera);
    }
    g_hitDamage = 0;
}

void BeginStrikeExchange(int16_t striker, int16_t exchange, int16_t* done) {
    const UnitStats* c = g_combatant[striker];
    // Classes 2 and 3 leave the header empty, and the idle frames below then draw the bare window
    // without text.
    char header[64] = "";
    if (c->classId != 2 && c->classId != 3) {
        std::snprintf(header, sizeof header, "%s%s", GetUnitName(c), HEADER_SUFFIX[exchange != 0]);
        ShowBattleMessage(header);
    }
    // The idle ticks already receive done. An idle module leaves it alone, but a visible combatant
    // without a module sets it to 1, and then the strike loop does not run.
    for (int i = 0; i < IDLE_FRAMES; ++i) {
        TickVisibleModules(done);
        RestoreEmptyMessageWindow();
        if (header[0]) DrawGameText(MSG_COLUMN, MSG_ROW, header, MSG_COLOUR);
        ShowBattleFrame();
    }

    BattleActor& s = g_battleActors[striker];
    // From the next tick on this code makes the module run its action. It is set only after the
    // idle frames, and the work fields are cleared with it so that the action starts at step 0.
    s.state = g_battleActionCode[exchange];
    ClearActorFields(s, 20, 20);
    ClearActorFields(s, 24, 40);
    ClearActorFields(s, 42, 44);
    ClearActorFields(s, 46, 48);
    // Actions test the opponent's phase for 0 before they strike, so a value left from an earlier
    // exchange would hold back the first blow.
    g_combatantPhase[0] = g_combatantPhase[1] = 0;
}

void StepStrikeExchange(int16_t striker, int16_t* done) {
    const int16_t other = static_cast<int16_t>(striker ^ 1);
    // The afterimages are stepped before the modules move anything, so they copy the position of
    // the previous frame. The striker then ticks before the opponent, which lets a blow be reacted
    // to in the same frame. The striker is ticked even while hidden, since its action still has to
    // report its end.
    StepAfterimages();
    TickModule(striker, done);
    if (IsVisibleOnBackPage(other)) TickModule(other, done);
    ShowBattleFrame();
}

int StepKnockOutWait(int16_t striker, int16_t* done) {
    const int16_t other = static_cast<int16_t>(striker ^ 1);
    // The striker still holds its action code here, so its action is called again after it has
    // reported its end. An action must accept that and do nothing more.
    if (IsVisibleOnBackPage(striker)) TickModule(striker, done);
    TickModule(other, done);
    ShowBattleFrame();
    // The first tick of a knock-out has to make the phase non-zero. If it stays 0, the wait ends
    // after one frame.
    return g_combatantPhase[other] != 0 ? 1 : 0;
}

void RunStrikeExchange(int16_t striker, int16_t exchange) {
    const int16_t other = static_cast<int16_t>(striker ^ 1);
    int16_t done = 0;
    BeginStrikeExchange(striker, exchange, &done);
    while (!done) StepStrikeExchange(striker, &done);
    g_exchangePhase = static_cast<int16_t>(exchange + 1);
    // The knock-out sequence plays out before the exchange returns.
    if (g_battleActors[other].state == STATE_KNOCKED_OUT) {
        // An action may have waited for the knock-out itself, as RunMagicBolt does. The phase is
        // then 0 after the first tick and this loop costs a single frame.
        while (StepKnockOutWait(striker, &done)) {
        }
    }
    ShowFrameAndWait(1);
}

void RunHitReaction(int16_t side) { RunStyledHitReaction(side, {}); }

void RunStyledHitReaction(int16_t side, const HitReactionStyle& style) {
    BattleActor& s = g_battleActors[side];
    const BattleActor& f = g_battleActors[side ^ 1];
    UnitStats* u = g_combatant[side];
    BattleActor& spark = g_battleActors[g_hitSparkActor];
    const int critical = g_hitCritical ? 1 : 0;
    auto move = [&](bool airborneStep) {
        if (!style.still) MoveStruck(side, airborneStep);
    };
    auto follow = [&](int16_t phase) {
        if (style.follow) style.follow(side, phase);
    };
    ApplyPoseRule(side, style.startPose);
    switch (g_combatantPhase[side]) {
        case 1: {
            // A later blow of the same action can reach a combatant who is already at 0. It goes
            // straight back to the knock-out, without a spark and without damage.
            if (u->hp == 0) {
                KnockOut(s);
                g_combatantPhase[side] = 0;
                break;
            }
            const int16_t top = s.y < f.y ? s.y : f.y;
            const int16_t diff = static_cast<int16_t>(s.y < f.y ? f.y - s.y : s.y - f.y);
            spark.x = s.x;
            // The spark sits 16 above the midpoint of the two bodies. With y at 200 and 240, top
            // is 200 and diff 40, which gives 200 - 16 + 20 = 204.
            spark.y = static_cast<int16_t>(top - 16 + diff / 2);
            spark.layer = 3;
            SetHidden(spark, 0);
            ClearActorFields(spark, 19, 24);
            spark.sheet = g_effectSheetSlot;
            spark.drawFlags = s.drawFlags;
            spark.frame = SPARK_FRAME[critical][0];
            if (g_hitDamage != 0 || s.state == STATE_FLINCH || s.state == STATE_FLINCH_RESET) {
                // The two loop frames alternate by the number of blows taken: the first blow finds
                // hitsTaken at 0 and shows loopLast, the second shows loopFirst.
                const int16_t frame = style.hitFrame != HIT_FRAME_FROM_PAIR ? style.hitFrame
                                      : s.hitsTaken % 2 == 0                ? s.loopLast
                                                                            : s.loopFirst;
                const int16_t shows = style.hitPart < 0 ? side : static_cast<int16_t>(s.firstEffectActor + style.hitPart);
                g_battleActors[shows].frame = frame;
            }
            ++s.hitsTaken;
            move(side == 0);
            follow(1);
            if (style.flash && g_battleAnimated) SetPalette16(&g_hitFlashPalette);
            if (style.groundLine) s.y = BATTLE_GROUND_Y;
            g_combatantPhase[side] = 2;
            break;
        }
        case 2: {
            spark.frame = SPARK_FRAME[critical][1];
            const int16_t oldHp = u->hp;
            // Computed as int and held at 0: 12 hit points and 20 damage give -8, which becomes 0.
            // The other steps recognise a knock-out by exactly 0, so a negative value must not be
            // stored.
            const int newHp = u->hp - g_hitDamage;
            u->hp = static_cast<int16_t>(newHp < 0 ? 0 : newHp);
            AnimateHpBarChange(oldHp, u->hp, side);
            if (g_battleAnimated && (critical || style.flash)) SetPalette16(&g_scenePaletteBackup);
            move(true);
            follow(2);
            g_combatantPhase[side] = 3;
            break;
        }
        case 3:
            ParkActor(g_hitSparkActor);
            if (u->hp == 0 && !style.fallBeforeKnockOut) KnockOut(s);
            // While a thrown body is above the ground the phase stays 3, so this step repeats each
            // tick until it has landed. A knock-out set just above changes the state, so the fall
            // is then left to the knock-out handler.
            if (!style.still && s.state == STATE_THROWN && s.y < BATTLE_GROUND_Y) {
                move(true);
            } else {
                move(true);
                // The reaction is over; the hit state stays until the next
                // placing, so that a later blow can start a fresh reaction.
                g_combatantPhase[side] = 0;
            }
            follow(3);
            if (u->hp == 0 && style.fallBeforeKnockOut) KnockOut(s);
            break;
        default: g_combatantPhase[side] = 0; break;
    }
    ApplyPoseRule(side, style.endPose);
}

void CreateBattleMessageWindow() {
    DrawWindowFrame(MSG_COLUMN, MSG_ROW, MSG_WIDTH, MSG_ROWS);
    g_battleMsgSave = SaveScreenRect(MSG_COLUMN, MSG_PIXEL_ROW, MSG_WIDTH, MSG_PIXEL_HEIGHT);
}

void ShowBattleMessage(const char* text) {
    RestoreEmptyMessageWindow();
    DrawGameText(MSG_COLUMN, MSG_ROW, text, MSG_COLOUR);
}

void ShowDamageMessage(int16_t struckSide) {
    const UnitStats* struck = g_combatant[struckSide];
    // At 0 hit points the knock-out handler shows its own message, and a heal has already shown
    // one.
    if (struck->hp == 0 || g_healShown != 0) return;
    // This replaces the damage of the last blow by the total of the exchange: from 50 to 35 gives
    // 15, however many blows it took. Call it only when no reaction is running, because phase 2
    // subtracts g_hitDamage from the hit points.
    g_hitDamage = static_cast<int16_t>(g_hpBeforeExchange - struck->hp);
    char text[96];
    if (g_hitDamage == 0 && g_battleActors[struckSide ^ 1].aux1 == 0) {
        ShowBattleMessage(NO_DAMAGE_TEXT);
        return;
    }
    std::snprintf(text, sizeof text, "%s%s%s%s", GetUnitName(struck), DAMAGE_TO,
                  FormatNumber(static_cast<uint32_t>(g_hitDamage), 3), DAMAGE_UNIT);
    ShowBattleMessage(text);
}

void ShowUnitExhaustedMessage(int16_t side) {
    const char* name = GetUnitName(g_combatant[side]);
    char text[96];
    // The Korean particle after a name depends on its last sound: entry 0 follows a vowel and
    // entry 1 a final consonant. The defeat message chooses in the same way.
    std::snprintf(text, sizeof text, "%s%s", name, EXHAUSTED_TEXT[EndsWithFinalConsonant(name) ? 1 : 0]);
    ShowBattleMessage(text);
}

void ShowUnitDefeatedMessage(int16_t side) {
    const char* name = GetUnitName(g_combatant[side]);
    char text[96];
    std::snprintf(text, sizeof text, "%s%s", name, DEFEATED_TEXT[EndsWithFinalConsonant(name) ? 1 : 0]);
    ShowBattleMessage(text);
}

void ShowActionRestoredMessage(int16_t side) {
    char text[96];
    // The name is that of the opponent of `side`, so callers pass the side that acted, not the one
    // restored.
    std::snprintf(text, sizeof text, "%s%s", GetUnitName(g_combatant[side ^ 1]), RESTORED_TEXT);
    ShowBattleMessage(text);
}
