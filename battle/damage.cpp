/*
 * Turns a strike between two combatants into a damage figure. ComputeStrikeDamage reads the
 * weapon's near or far columns, forms a physical and a magic part and passes them to
 * ComputeDamage, which applies class, kind, terrain, critical and stamina rules in a fixed order.
 * The striker is g_combatant[side], the struck one g_combatant[side ^ 1]. ComputeDamage changes
 * shared battle state as it goes, so calling it just to preview a number would alter the fight.
 */
#include "battle/damage.h"

#include "battle/actors.h"
#include "battle/attack.h"
#include "battle/battle_flow.h"
#include "campaign/items.h"
#include "campaign/units.h"
#include "platform/random.h"
#include "platform/sound.h"

int16_t g_hitCritical = 0;
int16_t g_hitDamage = 0;
// ComputeStrikeDamage leaves this untouched when the struck unit's kind is 0;
// ComputeExperienceGain takes it as the base for EXP_MODE_DAMAGE.
int16_t g_damageTally = 0;
int32_t g_strikeDamageCalls = 0;

namespace {

constexpr int SOUND_NO_DAMAGE = 0x22;
constexpr int SOUND_CRITICAL = 0x19;
constexpr int SOUND_HIT = 0x1C;

constexpr int16_t CLASS_SPIRIT = 32;  // its recovery weapons still carry magic
constexpr int16_t CLASS_SUCCUBUS = 9;
constexpr int AGILITY_DIFF_CAP = 80;
constexpr int STAMINA_PER_COUNTER = 5;

bool IsMagicResistantClass(int classId) {
    switch (classId) {
        case 2: case 3: case 4: case 8: case 9: case 15: case 16: return true;
        default: return false;
    }
}

// Kind 15 gets the two-thirds reduction, yet it is absent from IsCriticalResistantKind, so a
// random critical still triples against it.
bool IsBossKind(int kind) { return kind == 1 || kind == 2 || kind == 15; }
// Only these kinds take the half-again critical; others keep or triple it.
bool IsCriticalResistantKind(int kind) { return kind == 1 || kind == 2; }

// A stat of the struck unit named by the weapon's bits 12-14.
int16_t* DrainedStat(UnitStats* d, uint32_t flags) {
    switch (flags & ITEM_DRAIN_STAT_MASK) {
        case 0x1000: return &d->defence;
        case 0x2000: return &d->intelligence;
        case 0x3000: return &d->magicDefence;
        case 0x4000: return &d->attack;
        default: return nullptr;
    }
}

}  // namespace

void ComputeStrikeDamage(int16_t side) {
    ++g_strikeDamageCalls;
    const UnitStats* a = g_combatant[side];
    const UnitStats* d = g_combatant[side ^ 1];
    const ItemRecord& w = GetItem(a->weapon);
    const bool near = g_distanceClass == 0;
    const int32_t attackColumn = near ? w.attackNear : w.attackFar;
    const int32_t magicColumn = near ? w.magicNear : w.magicFar;
    int16_t phys = 0;
    int16_t magic = 0;
    // A zero column drops that part entirely, whatever the striker's own stat. Otherwise attack 40
    // with column 25 against defence 30 gives 35.
    if (attackColumn != 0) {
        phys = static_cast<int16_t>(a->attack + attackColumn - d->defence);
        if (phys < 0) phys = 0;
    }
    if (magicColumn != 0) {
        magic = static_cast<int16_t>(a->intelligence + magicColumn - d->magicDefence);
        if (magic < 0) magic = 0;
    }
    if ((w.flags & ITEM_RECOVERY) && a->classId != CLASS_SPIRIT) magic = 0;
    g_hitDamage = ComputeDamage(phys, magic, side);

    // Blows on the party do not count; a follow-up hit of the same action
    // counts (and deals) a third.
    if (d->kind == 0) return;
    if (g_battleActors[side ^ 1].hitsTaken == 0 || g_damageTally == 0) {
        g_damageTally = g_hitDamage;
    } else {
        // With a first hit of 60, a follow-up computed at 45 deals 15 and brings the tally to 75.
        g_hitDamage = static_cast<int16_t>(g_hitDamage / 3);
        g_damageTally = static_cast<int16_t>(g_damageTally + g_hitDamage);
    }
}

int16_t ComputeDamage(int16_t phys, int16_t magic, int16_t side) {
    const UnitStats* a = g_combatant[side];
    UnitStats* d = g_combatant[side ^ 1];
    const uint32_t flags = GetItem(a->weapon).flags;
    g_hitCritical = 0;

    if (IsMagicResistantClass(d->classId)) {
        // The full magic defence was already subtracted by ComputeStrikeDamage, so these classes
        // count it one and a half times. The result may go below 0 until the clamp further down.
        magic = static_cast<int16_t>(magic - d->magicDefence / 2);
    } else if (d->classId == CLASS_FINAL_BOSS) {
        const int divisor = a->weapon == ITEM_GOD_SLAYER ? 2 : 3;
        phys = static_cast<int16_t>(phys / divisor);
        magic = static_cast<int16_t>(magic / divisor);
    }

    if (a->classId == 2 || a->classId == 3) {
        if (a->weapon != 59) magic = 0;
    } else if (a->classId == CLASS_SUCCUBUS && g_distanceClass != 0 && (flags & ITEM_DRAIN)) {
        const int amount = Random() % 8 + 1;
        // The drain hits the struck unit's own record, after both parts were computed, so it
        // weakens later strikes and not this one.
        if (int16_t* stat = DrainedStat(d, flags)) {
            const int left = *stat - amount;
            *stat = static_cast<int16_t>(left < 0 ? 0 : left);
        }
        // Boss kinds are reduced again below: magic 90 becomes 60 here and then 40, while another
        // kind would take 180.
        magic = static_cast<int16_t>(IsBossKind(d->kind) ? magic * 2 / 3 : magic * 2);
    }

    if (IsBossKind(d->kind) && d->classId != CLASS_FINAL_BOSS) {
        phys = static_cast<int16_t>(phys * 2 / 3);
        magic = static_cast<int16_t>(magic * 2 / 3);
    }
    if (phys < 0) phys = 0;
    if (magic < 0) magic = 0;

    const int terrainType = g_terrainClass[side ^ 1] + 1;
    int16_t damage = static_cast<int16_t>((phys + magic) * g_terrainDamagePct[terrainType] / 100);

    int agilityDiff = a->agility - d->agility;
    if (agilityDiff > AGILITY_DIFF_CAP) agilityDiff = AGILITY_DIFF_CAP;
    // Gathered power is spent by this one strike and skips the agility roll.
    if (g_attackCharged == 1) {
        if (IsCriticalResistantKind(d->kind)) damage = static_cast<int16_t>(damage * 3 / 2);
        g_hitCritical = 1;
        // Each point of agility lead adds 3 percent: a lead of 20 gives 60, and from 34 on the
        // critical is certain. g_hitCritical stays 0, so the ordinary hit sound plays.
        g_attackCharged = 0;
    } else if (agilityDiff > 0 && Random() % 100 < 3 * agilityDiff) {
        damage = static_cast<int16_t>(IsCriticalResistantKind(d->kind) ? damage * 3 / 2 : damage * 3);
    }

    if (g_exchangePhase != 0) {
        // Stamina scales the blow before it is lowered: damage 50 at stamina 80 deals 40 and
        // leaves 75.
        damage = static_cast<int16_t>(damage * *g_targetStamina / 100);
        if (*g_targetStamina >= STAMINA_PER_COUNTER)
            *g_targetStamina = static_cast<int16_t>(*g_targetStamina - STAMINA_PER_COUNTER);
    }

    // A negative product (a stamina below 0) deals nothing rather than healing.
    if (damage < 0) damage = 0;
    // The sound is chosen before the cap; a unit already at 0 hit points stays silent.
    if (d->hp != 0) PlaySoundEffect(damage == 0 ? SOUND_NO_DAMAGE : g_hitCritical == 1 ? SOUND_CRITICAL : SOUND_HIT);
    if (damage > d->hp) damage = d->hp;
    return damage;
}
