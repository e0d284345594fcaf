// Placeholder until the class modules are built.
//
// Every class plays this module: it loads no sheet and shows no pose of its
// own; a strike lands at once through the hit protocol (the foe's reaction,
// the damage message on both pages) and every other action ends at once.
#include "battle/actors.h"
#include "battle/attack.h"
#include "battle/battle_flow.h"
#include "battle/class_modules.h"
#include "battle/damage.h"
#include "campaign/units.h"

namespace {

constexpr int16_t HEAL_ACTION = 0x0E;
constexpr int16_t POKOPOKO_HEAL_ACTION = 0x0D;
constexpr int16_t CLASS_POKOPOKO = 24;

bool IsHealerClass(int classId) {
    switch (classId) {
        case 2: case 3: case 8: case 9: case 15: case 16: return true;
        default: return false;
    }
}

// A heal on an ally rather than a blow.
bool IsSupportAction(int16_t side, int16_t code) {
    const UnitStats* self = g_combatant[side];
    const UnitStats* other = g_combatant[side ^ 1];
    if (self->classId == CLASS_POKOPOKO) return code == POKOPOKO_HEAL_ACTION && other->kind != 0;
    return IsHealerClass(self->classId) && code == HEAL_ACTION && other->kind == 0;
}

// Placeholder until the class modules are built: start, one hit on a foe
// that still stands, the wait for its reaction, the two message pages.
int RunPlaceholderStrike(int16_t side, int16_t code) {
    if (IsSupportAction(side, code)) return 1;
    BattleActor& a = g_battleActors[side];
    const int16_t foe = static_cast<int16_t>(side ^ 1);
    BattleActor& f = g_battleActors[foe];
    switch (a.actionPhase) {
        case 0:
            g_combatantPhase[side] = 1;
            f.hitsTaken = 0;
            a.actionPhase = 1;
            return 0;
        case 1:
            if (g_combatantPhase[foe] == 0 && f.hitsTaken < 1 && g_combatant[foe]->hp > 0) {
                f.state = STATE_THROWN;
                f.knockbackSpeed = 2;
                g_combatantPhase[foe] = 1;
                ComputeStrikeDamage(side);
            }
            a.actionPhase = 2;
            return 0;
        case 2:
            if (g_combatantPhase[foe] != 0) return 0;
            ShowDamageMessage(foe);
            a.actionPhase = 3;
            return 0;
        default:
            ShowDamageMessage(foe);
            g_combatantPhase[side] = 0;
            a.state = STATE_IDLE;
            return 1;
    }
}

// Placeholder until the class modules are built: a knock-out that is over at
// once (the classes' own sequences show the fall).
void RunPlaceholderKnockOut(int16_t side) { g_combatantPhase[side] = 0; }

// Every action code plays the same strike; the row's variant is the code.
constexpr ClassModuleSpec PLACEHOLDER_SPEC = {
    .knockOut = RunPlaceholderKnockOut,
    .actions = {{RunPlaceholderStrike, 0x0C}, {RunPlaceholderStrike, 0x0D}, {RunPlaceholderStrike, 0x0E},
                {RunPlaceholderStrike, 0x0F}, {RunPlaceholderStrike, 0x10}, {RunPlaceholderStrike, 0x11},
                {RunPlaceholderStrike, 0x12}},
};

}  // namespace

void RunPlaceholderModule(int16_t side, int16_t* done) { RunModuleEntryTick(side, done, PLACEHOLDER_SPEC); }
