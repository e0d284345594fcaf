// The battle flow: the battle screen, the attack exchange and the counter,
// and the experience that follows.
#pragma once

#include <cstdint>

#include "platform/blit.h"

extern int16_t g_exchangePhase;      // 0 attack exchange, 1 counter; exchange + 1 once one ends
extern int16_t g_hpBeforeExchange;   // hit points of the combatant struck next
extern int16_t g_healShown;          // a heal has shown its own message this exchange
extern int16_t g_combatantPhase[2];
// The screen under the empty battle message window.
extern ScreenRectBlock* g_battleMsgSave;

void RunBattleScene();
void RunBattleSequence(int16_t attacker, int16_t defender);
void RunStrikeExchange(int16_t striker, int16_t exchange);
