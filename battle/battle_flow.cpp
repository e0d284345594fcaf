// Placeholder until the battle flow and the class modules are built: the
// exchanges are resolved without pictures or messages, one strike per action
// through the damage rules, and the outcome goes to the experience award as
// the full flow hands it on.
#include "battle/battle_flow.h"

#include "battle/action_choice.h"
#include "battle/actors.h"
#include "battle/attack.h"
#include "battle/damage.h"
#include "battle/experience.h"
#include "campaign/units.h"
#include "platform/frame.h"

int16_t g_exchangePhase = 0;
int16_t g_hpBeforeExchange = 0;
int16_t g_healShown = 0;
int16_t g_combatantPhase[2] = {};
ScreenRectBlock* g_battleMsgSave = nullptr;

namespace {

constexpr int16_t FIRST_ACTION = 0x0C;
constexpr int16_t LAST_ACTION = 0x12;
constexpr int16_t HEAL_ACTION = 0x0E;
constexpr int16_t ENEMY_HEAL_ACTION = 0x0D;

bool IsHealerClass(int classId) {
    switch (classId) {
        case 2: case 3: case 8: case 9: case 15: case 16: return true;
        default: return false;
    }
}

// The action turns on the other combatant as a heal rather than a blow.
bool IsSupportAction(int16_t striker, int16_t code) {
    const UnitStats* self = g_combatant[striker];
    const UnitStats* other = g_combatant[striker ^ 1];
    if (self->classId == 24) return code == ENEMY_HEAL_ACTION && other->kind != 0;
    return IsHealerClass(self->classId) && code == HEAL_ACTION && other->kind == 0;
}

// Who earns what once the exchanges are over.
void AwardBattleExperience(int16_t attacker, int16_t defender) {
    const UnitStats* a = g_combatant[attacker];
    const UnitStats* d = g_combatant[defender];
    if (a->kind == 0 && a->hp == 0) return;
    if (a->kind == 0 && d->kind == 0) {
        if (IsHealerClass(a->classId)) {
            g_damageTally = 10;
            AwardExperience(attacker, EXP_MODE_SUPPORT);
        }
    } else if (a->kind == 0) {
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

}  // namespace

// Placeholder until the battle flow is built: the battle without its screen.
void RunBattleScene() { RunBattleSequence(g_attackerSlot, static_cast<int16_t>(g_attackerSlot ^ 1)); }

// Placeholder until the battle flow is built: no placing and no messages;
// the counter's conditions and pause and the award are those of the full flow.
void RunBattleSequence(int16_t attacker, int16_t defender) {
    UnitStats* a = g_combatant[attacker];
    UnitStats* d = g_combatant[defender];
    g_hpBeforeExchange = d->hp;
    DecideBattleActions(attacker);
    g_exchangePhase = 0;
    g_afterimageScheme = 0;
    g_healShown = 0;
    RunStrikeExchange(attacker, 0);
    g_attackCharged = 0;
    g_afterimageScheme = 0;
    g_healShown = 0;
    if (g_battleActionCode[1] != ACTION_CODE_NO_COUNTER && d->hp > 0) {
        ShowFrameAndWait(40);
        g_hpBeforeExchange = a->hp;
        g_exchangePhase = 1;
        RunStrikeExchange(defender, 1);
    }
    AwardBattleExperience(attacker, defender);
}

// Placeholder until the class modules are built: every action lands one
// strike on a foe that still stands; heals and codes no module handles do
// nothing.
void RunStrikeExchange(int16_t striker, int16_t exchange) {
    const int16_t code = g_battleActionCode[exchange];
    UnitStats* foe = g_combatant[striker ^ 1];
    BattleActor& struck = g_battleActors[striker ^ 1];
    if (code >= FIRST_ACTION && code <= LAST_ACTION && !IsSupportAction(striker, code) && foe->hp > 0) {
        struck.hitsTaken = 0;
        ComputeStrikeDamage(striker);
        const int hp = foe->hp - g_hitDamage;
        foe->hp = static_cast<int16_t>(hp < 0 ? 0 : hp);
        ++struck.hitsTaken;
    }
    g_exchangePhase = static_cast<int16_t>(exchange + 1);
    ShowFrameAndWait(1);
}
