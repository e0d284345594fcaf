/*
 * Turns class, weapon, charge, distance class and the opponent's side into the action codes of the
 * two battle slots. DecideBattleActions drives it: it copies the seed into slot 1, lets the
 * attacker's class overwrite slot 0, and then either closes slot 1 or lets the defender's class
 * fill it. ChooseBattleAction gathers the inputs into a Choice and ChooseForClass applies the
 * rule. The seed, the distance class and a zeroed g_cachedSpecialAction have to be in place
 * beforehand, since the rules read them without resetting them.
 */
#include "battle/action_choice.h"

#include "battle/attack.h"
#include "campaign/items.h"
#include "campaign/units.h"
#include "platform/random.h"

int16_t g_battleActionCode[2] = {};
// Zero means nothing drawn yet. It can serve as the marker because the lowest code a rule draws is
// 0x0C.
int16_t g_cachedSpecialAction = 0;

namespace {

constexpr int16_t A0C = 0x0C;
constexpr int16_t A0D = 0x0D;
constexpr int16_t A0E = 0x0E;
constexpr int16_t A0F = 0x0F;
constexpr int16_t A10 = 0x10;
constexpr int16_t A11 = 0x11;
constexpr int16_t SUPPORT = A0E;
constexpr int16_t NO = ACTION_CODE_NO_COUNTER;

// What one class rule looks at.
struct Choice {
    int16_t weapon;
    uint32_t flags;  // of the weapon
    bool charged;
    int16_t dc;
    int16_t seed;
    bool foeIsParty;
};

// The first rule of the battle that rolls draws the action; every later one,
// for either side, takes the same value.
int16_t Roll(int n, int16_t base) {
    // The divisor and base count only for the rule that draws first: Roll(3, A0F) spans 0x0F to
    // 0x11, Roll(4, A0C) spans 0x0C to 0x0F.
    if (g_cachedSpecialAction == 0) g_cachedSpecialAction = static_cast<int16_t>(Random() % n + base);
    return g_cachedSpecialAction;
}

int16_t FromSeed(const Choice& c) { return c.dc == 2 ? NO : static_cast<int16_t>(c.seed + A0C); }

// An action on the other combatant that allows no counter: a heal on an ally.
int16_t Support(bool* noCounter, int16_t code = SUPPORT) {
    *noCounter = true;
    return code;
}

// The action of one class; *noCounter is set when it allows no counter.
int16_t ChooseForClass(int classId, const Choice& c, bool* noCounter) {
    const int16_t w = c.weapon;
    switch (classId) {
        case 0: return w == 17 ? A0D : (w == 46 || w == 65) ? A0E : A0C;
        case 1: return w == 17 ? A0D : (w == 46 || w == 50) ? (c.charged ? A0E : A0D) : A0C;
        case 2:
            if (c.foeIsParty) return Support(noCounter);
            return w == 42 ? A0D : A0C;
        case 3:
            if (c.foeIsParty) return Support(noCounter);
            if (w == 59) return c.charged ? Roll(3, A0F) : A0D;
            return A0C;
        case 4:
            if (c.dc == 2) return NO;
            return w == 30 ? A0D : w == 31 ? A0F : A0C;
        case 5:
            if (c.dc == 2) return NO;
            if (w == 30) return A0D;
            if (w == 31) return A0F;
            if (w == 45) return c.charged ? A10 : A0F;
            return w == 56 ? A11 : A0C;
        case 6:
            if (c.dc == 2) return NO;
            return w == 60 ? A0D : A0C;
        case 7:
            if (c.dc == 2) return NO;
            return w == 61 ? (c.charged ? A0C : A0E) : A0D;
        case 8:
            if (c.foeIsParty) return Support(noCounter);
            return (w == 38 || w == 39) ? A0D : A0C;
        case 9: {
            // The distance test comes before the support test, so at distance class 2 this class
            // cannot act on an ally either. Classes 15 and 16 let support win and still act there.
            if (c.dc == 2) return NO;
            if (c.foeIsParty) return Support(noCounter);
            const int16_t code = w == 39 ? A0D : A0C;
            // Draining overrides the weapon code except at distance class 0: weapon 39 with the
            // flag gives A10 at class 1 but A0D at 0.
            return (c.flags & ITEM_DRAIN) && c.dc != 0 ? A10 : code;
        }
        case 10: return w == 51 ? A0C : w == 63 ? (c.charged ? A0F : A0E) : A0D;
        case 11: return w == 34 ? A0D : w == 49 ? (c.charged ? A0E : A0D) : A0C;
        case 12: return w == 35 ? A0D : w == 47 ? (c.charged ? A0F : A0E) : A0C;
        case 13: return w == 27 ? A0D : w == 64 ? (c.charged ? A0E : A0D) : A0C;
        case 14: return w == 17 ? A0D : w == 66 ? (c.charged ? A0E : A0D) : A0C;
        case 15: {
            int16_t code = A0C;
            if (c.dc == 2) code = NO;
            else if (w == 30) code = A0D;
            else if (w == 31) code = A0F;
            else if (w == 67) code = c.charged ? A10 : A0F;
            if (c.foeIsParty) return Support(noCounter);
            return code;
        }
        case 16: {
            int16_t code = A0C;
            if (c.dc == 2) code = NO;
            else if (w < 21) code = A0C;
            else if (w == 21 || w == 22) code = A0D;
            else if (w == 68) code = c.charged ? A0F : A0D;
            if (c.foeIsParty) return Support(noCounter);
            return code;
        }
        case 17: case 18: case 27: case 31: case 32: case 37: case 43: return FromSeed(c);
        case 19: case 23: case 33: case 40: return A0C;
        case 20: return w == 34 ? A0D : w == 74 ? A0E : A0C;
        case 21:
            if (c.dc == 2) return NO;
            return w == 13 ? A0F : w == 53 ? A0D : w == 77 ? A0E : A0C;
        case 22: return w == 4 ? A0D : A0C;
        case 24:
            // Reversed against the other support rules: here it is a non-party opponent that gets
            // no counter.
            if (!c.foeIsParty) return Support(noCounter, A0D);
            return A0C;
        case 25: return c.seed == 0 ? A0C : w == 15 ? A0E : A0D;
        case 26: return A10;
        case 28: return c.dc == 2 && !(c.flags & ITEM_RANGE_3) ? NO : A0C;
        case 29: case 30: case 44: return A0D;
        case 34: case 38: case 39: return Roll(3, A0C);
        case 35: case 36: return c.seed < 1 ? A0C : A0D;
        case 41: return ACTION_CODE_NONE;
        case 42: return Roll(4, A0C);
        // Classes without a battle module do nothing.
        default: return ACTION_CODE_NONE;
    }
}

}  // namespace

void ChooseBattleAction(int16_t side, int16_t slot) {
    const UnitStats* self = g_combatant[side];
    const UnitStats* foe = g_combatant[side ^ 1];
    Choice c{};
    c.weapon = self->weapon;
    c.flags = GetItem(self->weapon).flags;
    // g_attackCharged belongs to the battle, not to a side, so the defender's rule sees the same
    // value as the attacker's.
    c.charged = g_attackCharged == 1;
    c.dc = g_distanceClass;
    // The seed is taken before the chosen code replaces it in the same slot.
    c.seed = g_battleActionCode[slot];
    c.foeIsParty = foe->kind == 0;
    bool noCounter = false;
    g_battleActionCode[slot] = ChooseForClass(self->classId, c, &noCounter);
    // Has to follow the assignment above. When slot is 1 both lines write the same entry, and the
    // no-counter mark must win.
    if (noCounter) g_battleActionCode[1] = ACTION_CODE_NO_COUNTER;
}

void DecideBattleActions(int16_t attackerSide) {
    // The attacker's choice overwrites slot 0, so the defender's seed has to be saved in slot 1
    // first.
    g_battleActionCode[1] = g_battleActionCode[0];
    ChooseBattleAction(attackerSide, 0);
    if (g_battleActionCode[1] == ACTION_CODE_NO_COUNTER) return;
    // The defender's weapon must reach: the adjacent bit next to the
    // attacker, the distance-2 bit at any other distance.
    const int16_t defender = static_cast<int16_t>(attackerSide ^ 1);
    const uint32_t mask = g_distanceClass == 0 ? ITEM_RANGE_1 : ITEM_RANGE_2;
    if ((GetItem(g_combatant[defender]->weapon).flags & mask) == 0)
        g_battleActionCode[1] = ACTION_CODE_NO_COUNTER;
    else
        ChooseBattleAction(defender, 1);
}
