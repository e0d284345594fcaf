// The battle flow: the battle screen, the placing of the combatants, the
// attack exchange and the counter, the hit reaction every module uses, the
// one-line battle messages, and the experience that follows.
#pragma once

#include <cstdint>

#include "battle/class_modules.h"
#include "platform/blit.h"

extern int16_t g_exchangePhase;      // 0 attack exchange, 1 counter; exchange + 1 once one ends
extern int16_t g_hpBeforeExchange;   // hit points of the combatant struck next
extern int16_t g_healShown;          // a heal has shown its own message this exchange
// Per side: 0 idle; 1 busy acting; 1, 2, 3 while a hit is reacted to.
extern int16_t g_combatantPhase[2];
// The screen under the empty battle message window.
extern ScreenRectBlock* g_battleMsgSave;
// The first of the three afterimage actors.
extern int16_t g_firstAfterimageActor;
// Shade colours of afterimages 0, 1, 2 by scheme.
extern const int16_t g_afterimageShades[4][3];

void RunBattleScene();
// The scene's first steps: the afterimage actors, then one tick of each
// combatant's module.
void BeginBattleScene();
void RunBattleSequence(int16_t attacker, int16_t defender);
// Both combatants back at their starting places before `side` strikes.
void PlaceCombatants(int16_t side);
// One exchange: 0 the attack, 1 the counter.
void RunStrikeExchange(int16_t striker, int16_t exchange);
// The pieces of an exchange, in the order RunStrikeExchange calls them: the
// header and six idle frames, then the striker's action code; one frame of
// the strike loop; after it, one frame of the wait for the other side's
// knock-out (1 while it goes on).
void BeginStrikeExchange(int16_t striker, int16_t exchange, int16_t* done);
void StepStrikeExchange(int16_t striker, int16_t* done);
int StepKnockOutWait(int16_t striker, int16_t* done);
// One tick of a combatant in a hit state (1, 2, 5, 6).
void RunHitReaction(int16_t side);

// How a class's own hit reaction departs from the shared one.
constexpr int16_t HIT_FRAME_FROM_PAIR = -1;
struct HitReactionStyle {
    int16_t startPose = SHADOW_STRUCK;  // shadow pose at the start of each tick (a pose rule)
    int16_t endPose = SHADOW_STRUCK;    // and at its end
    // The frame a blow shows: the loop pair in turn, or this frame.
    int16_t hitFrame = HIT_FRAME_FROM_PAIR;
    int16_t hitPart = -1;     // >= 0: part actor firstEffectActor + hitPart shows it, not the body
    bool still = false;       // the body never moves: no knockback, no arc
    bool groundLine = false;  // y back on the ground line after the blow
    bool flash = false;       // g_hitFlashPalette on the blow, the scene palette back next tick (animated)
    bool fallBeforeKnockOut = false;  // the last phase falls before it tests for a knock-out
    void (*follow)(int16_t side, int16_t phase) = nullptr;  // after the body moved, phases 1 to 3
};
// RunHitReaction with a class's differences.
void RunStyledHitReaction(int16_t side, const HitReactionStyle& style);

void CreateBattleMessageWindow();
// `text` in the message window, replacing what was there.
void ShowBattleMessage(const char* text);
void ShowDamageMessage(int16_t struckSide);
void ShowUnitExhaustedMessage(int16_t side);
void ShowUnitDefeatedMessage(int16_t side);
void ShowActionRestoredMessage(int16_t side);
