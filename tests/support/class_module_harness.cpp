/*
 * Plays one strike exchange of a battle class module on the headless host and records what it did,
 * for tests to compare with expected values. RunModuleCase builds a striker and a foe in the unit
 * table, sets the battle globals, steps the exchange until it reports done or reaches the cap,
 * then steps the knock-out wait if the foe ended knocked out. After each step an Observer copies
 * the actors into the ModuleRun, whose counting methods read those records. The battle state is
 * global, so runs must follow one another; each sets up its own units and frees the battle
 * resources before returning.
 */
#include "tests/support/class_module_harness.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "battle/action_choice.h"
#include "battle/attack.h"
#include "battle/battle_flow.h"
#include "battle/class_modules.h"
#include "battle/damage.h"
#include "battle/sprite_sheets.h"
#include "battle/stage_setup.h"
#include "campaign/units.h"
#include "platform/files.h"
#include "platform/frame.h"
#include "platform/random.h"
#include "tests/support/headless.h"

namespace modtest {
namespace {

// Indexes into the unit table, not battle sides; the case chooses separately which side the
// striker stands on.
constexpr int STRIKER_SLOT = 0;
constexpr int FOE_SLOT = 20;
constexpr int16_t ENEMY_KIND = 5;
// Under AUTO_KIND a striker of class 16 or lower is a party unit, and one of class 17 or higher is
// an enemy.
constexpr int16_t LAST_PARTY_CLASS = 16;
constexpr int16_t GENERIC_CHAR = 13;
// Random draws allowed for the knock-out of a foe of class 35 or 42; ExpectTermination subtracts
// them before it checks the draws per strike.
constexpr int EXPLOSION_DRAWS = 8;

// An explicit foeClass wins over the foe sort. Foe::OneHp falls to class 0 here, as its single hit
// point is set in RunModuleCase.
int16_t FoeClass(const ModuleCase& c, bool partyFoe) {
    if (c.foeClass >= 0) return c.foeClass;
    switch (c.foe) {
        case Foe::Hover: return partyFoe ? 2 : 27;
        case Foe::Mechanic2: return 35;
        case Foe::FinalBoss: return 42;
        default: return 0;
    }
}

UnitRecord* MakeUnit(int slot, int16_t charId, int16_t classId, int16_t kind, int16_t weapon) {
    UnitRecord* u = &g_unitTable[slot];
    *u = UnitRecord{};
    // Slot ids count from 1, so table index 20 gets id 21.
    u->slotId = static_cast<int16_t>(slot + 1);
    u->stamina = 100;
    u->items[0] = weapon;
    UnitStats& s = u->stats;
    s.charId = charId;
    s.classId = classId;
    s.kind = kind;
    s.level = 1;
    s.maxHp = s.hp = 40;
    // Both units start with the same stats, so agility differs only where the case changes it.
    s.attack = s.defence = s.intelligence = s.magicDefence = s.agility = 20;
    s.weapon = weapon;
    return u;
}

// Draws of the generator between two of its states.
int DrawsBetween(RandomState from, RandomState to) {
    // Counting replays the live generator, so its state is kept here and put back at the end; the
    // run goes on undisturbed.
    const RandomState now = g_randomState;
    g_randomState = from;
    int n = 0;
    auto same = [&] {
        return g_randomState.s1 == to.s1 && g_randomState.s2 == to.s2 && g_randomState.s3 == to.s3;
    };
    // Equal states give 0. The bound ends the search when `to` is not reached from `from`, and the
    // result is then 100000.
    while (!same() && n < 100000) {
        Random();
        ++n;
    }
    g_randomState = now;
    return n;
}

// The effect numbers played from audio record `from` on.
std::vector<int> WavesSince(size_t from) {
    std::vector<int> waves;
    const auto& audio = testsupport::Headless().Audio();
    for (size_t i = from; i < audio.size(); ++i) {
        if (audio[i].call != "PlayWave") continue;
        const std::string& path = audio[i].path;
        const size_t at = path.rfind("qv5e");
        // The number starts right after the four letters of the mark, and atoi stops at the first
        // character that is not a digit: "012." gives 12.
        if (at != std::string::npos) waves.push_back(std::atoi(path.c_str() + at + 4));
    }
    return waves;
}

// Copies the whole block from its header on, so the picture can still be compared after its sheet
// has been freed.
std::vector<uint8_t> PictureBytes(const PackedDib* dib) {
    const auto* p = reinterpret_cast<const uint8_t*>(dib);
    return std::vector<uint8_t>(p, p + dib->BlockSize());
}

// Keeps one tick count through the exchange and the knock-out wait, so reaction ticks in both
// parts share a scale.
struct Observer {
    ModuleRun* run;
    std::function<void(int, bool)> afterFrame;
    const PackedDib* lastSheet = nullptr;
    int tick = 0;

    void After(int16_t phaseBefore, bool knockOutWait, int16_t striker) {
        const int16_t foe = static_cast<int16_t>(striker ^ 1);
        ++tick;
        TickRecord r{};
        // The phase is the one from before the step, while the actors are copied after it: a
        // record tells which phase ran and what it left behind.
        r.phase = phaseBefore;
        r.knockOutWait = knockOutWait;
        r.combatantPhase[0] = g_combatantPhase[0];
        r.combatantPhase[1] = g_combatantPhase[1];
        std::memcpy(r.actors, g_battleActors, sizeof g_battleActors);
        run->trace.push_back(r);
        // A reaction's first phase leaves it at 2 in the frame it ran.
        if (g_combatantPhase[foe] == 2)
            run->reactions.push_back({tick, g_battleActors[foe].state, g_battleActors[foe].knockbackSpeed});
        if (afterFrame) afterFrame(tick, knockOutWait);
        const int16_t slot = g_actionSheetSlot;
        // The range check must come before the table is indexed. A sheet is recorded when its
        // pointer differs from the last one recorded, so one that stays loaded over many ticks
        // gives a single entry.
        if (slot >= 0 && slot < SHEET_SLOT_COUNT && g_sheetImage[slot] && g_sheetImage[slot] != lastSheet) {
            lastSheet = g_sheetImage[slot];
            run->actionSheets.push_back(PictureBytes(lastSheet));
        }
    }
};

}  // namespace

int ModuleRun::Flinches() const {
    int n = 0;
    for (const Reaction& r : reactions) n += r.state == STATE_FLINCH || r.state == STATE_FLINCH_RESET;
    return n;
}

// Writes the reactions in order, parted by spaces: struck at speed 12 and then a flinch gives "P12
// F". A state that is none of the known ones shows as '?'.
std::string ModuleRun::Knockbacks() const {
    std::string s;
    for (const Reaction& r : reactions) {
        if (!s.empty()) s += ' ';
        if (r.state == STATE_FLINCH || r.state == STATE_FLINCH_RESET)
            s += 'F';
        else
            s += (r.state == STATE_STRUCK ? 'P' : r.state == STATE_THROWN ? 'T' : '?') + std::to_string(r.knockback);
    }
    return s;
}

int ModuleRun::WavesOf(int n) const {
    int count = 0;
    for (int w : waves) count += w == n;
    return count;
}

// Counts the exchange ticks spent in `phase`, from 1, and returns the count at the first record
// that satisfies `holds`, or -1. With phases 0 0 1 1 1 and a match on the last record, phase 1
// gives 3.
int ModuleRun::TickInPhase(int16_t phase, const std::function<bool(const TickRecord&)>& holds) const {
    int n = 0;
    for (const TickRecord& r : trace) {
        if (r.knockOutWait || r.phase != phase) continue;
        ++n;
        if (holds(r)) return n;
    }
    return -1;
}

std::string CaseName(const ModuleCase& c) {
    char name[96];
    std::snprintf(name, sizeof name, "class %d code 0x%02X side %d foe %d%s%s", c.classId, c.code, c.side,
                  static_cast<int>(c.foe), c.exchange ? " counter" : "", c.animated ? " animated" : "");
    return name;
}

// A file that cannot be loaded counts as no match. The loaded block belongs to this function,
// which frees it after the comparison.
bool IsSpriteFile(const std::vector<uint8_t>& picture, int number, int variant) {
    char name[32];
    FormatSpriteFileName(name, sizeof name, number, variant, "gem");
    auto* file = static_cast<PackedDib*>(LoadDataFile(name));
    if (!file) return false;
    const bool same = PictureBytes(file) == picture;
    std::free(file);
    return same;
}

ModuleRun RunModuleCase(const ModuleCase& c) {
    ModuleRun run;
    const bool partyStriker = c.strikerKind == AUTO_KIND ? c.classId <= LAST_PARTY_CLASS : c.strikerKind == 0;
    const int16_t strikerKind = c.strikerKind == AUTO_KIND ? (partyStriker ? 0 : ENEMY_KIND) : c.strikerKind;
    // The foe is put on the opposite side from the striker, whatever kind the case asks for.
    const int16_t foeKind = partyStriker ? ENEMY_KIND : 0;
    UnitRecord* striker = MakeUnit(STRIKER_SLOT, partyStriker ? 1 : GENERIC_CHAR, c.classId, strikerKind, c.weapon);
    UnitRecord* foe = MakeUnit(FOE_SLOT, partyStriker ? GENERIC_CHAR : 3, FoeClass(c, !partyStriker), foeKind, 16);
    striker->stats.agility = c.agility;
    if (c.foe == Foe::OneHp) foe->stats.hp = 1;
    // Runs after the default stats are in place, so a case can override them, and before the
    // starting values are noted, so its changes do not count as losses.
    if (c.prepare) c.prepare(*striker, *foe);

    const int16_t side = c.side;
    const int16_t other = static_cast<int16_t>(side ^ 1);
    UnitRecord* left = side == 0 ? striker : foe;
    UnitRecord* right = side == 0 ? foe : striker;

    // The state both battle entries leave before the stage is set up.
    g_terrainClass[0] = g_terrainClass[1] = 0;
    // In exchange 0 the striker is the attacker; otherwise it is countering, and the other side
    // attacked. Side 1 with exchange 1 gives attacker slot 0.
    g_attackerSlot = c.exchange == 0 ? side : other;
    g_distanceClass = 0;
    g_battleActionCode[0] = 0;
    g_battleActionCode[1] = 0;
    g_cachedSpecialAction = 0;
    // These point into the unit table itself, so what the exchange does to the stats can be read
    // from the units afterwards.
    g_combatant[0] = &left->stats;
    g_combatant[1] = &right->stats;
    g_damageTally = 0;
    g_nextActorSlot = 0;
    g_afterimageScheme = 0;
    g_afterimageFull = 1;
    g_battleShakeX = 0;
    g_healShown = 0;
    g_battleAnimated = c.animated ? 1 : 0;
    g_battleBackground = c.background;
    g_attackCharged = 0;
    // The attacked unit on the map is the one that counters.
    g_targetStamina = c.exchange == 0 ? &foe->stamina : &striker->stamina;
    // Holds the party-side unit, whether it strikes or is struck.
    g_mapAttacker = partyStriker ? striker : foe;
    std::memset(g_battleActors, 0, sizeof g_battleActors);
    g_combatantPhase[0] = g_combatantPhase[1] = 0;
    g_hitCritical = 0;
    g_hitDamage = 0;
    const int32_t presentState = g_presentState;
    if (c.animated) {
        AllocBattleBgCells();
        g_presentState = PRESENT_NORMAL;  // the map was shown: frames reach the window
    }
    SetUpBattleStage(g_attackerSlot);
    BeginBattleScene();
    CreateBattleMessageWindow();

    g_hpBeforeExchange = foe->stats.hp;
    PlaceCombatants(side);
    g_exchangePhase = c.exchange;
    g_afterimageScheme = 0;
    g_healShown = 0;
    g_battleActionCode[c.exchange] = c.code;

    // The starting values are taken after the stage is set up and before the exchange begins, so
    // random draws, sounds and strikes of the set-up stay out of the results.
    const int16_t foeHp = foe->stats.hp;
    const int16_t strikerHp = striker->stats.hp;
    const int16_t stamina = striker->stamina;
    run.attackBefore = striker->stats.attack;
    run.slotBefore = g_nextActorSlot;
    const RandomState random = g_randomState;
    const int32_t strikes = g_strikeDamageCalls;
    const size_t audio = testsupport::Headless().Audio().size();

    Observer watch{&run, c.afterFrame};
    int16_t done = 0;
    BeginStrikeExchange(side, c.exchange, &done);
    int ticks = 0;
    while (!done && ticks < c.cap) {
        // The hook gets the number of the tick about to run, counted from 1 like the ticks the
        // Observer reports.
        if (c.beforeTick) c.beforeTick(ticks + 1);
        // Must be read before the step, which may move the actor on to another phase.
        const int16_t phase = g_battleActors[side].actionPhase;
        StepStrikeExchange(side, &done);
        ++ticks;
        watch.After(phase, false, side);
        if (ticks == c.snapshotTick) {
            const auto& frame = testsupport::Headless().ShownFrame();
            run.snapshotHash = frame.Hash();
            if (!c.snapshotPng.empty()) host::HeadlessBackend::WritePng(frame, c.snapshotPng);
        }
    }
    // -1 marks an exchange that was still running at the cap.
    run.ticks = done ? ticks : -1;
    g_exchangePhase = static_cast<int16_t>(c.exchange + 1);
    // The wait is stepped only after an exchange that ended by itself, and has the same cap for
    // its own count.
    if (done && g_battleActors[other].state == STATE_KNOCKED_OUT) {
        int waited = 0;
        bool going = true;
        while (going && waited < c.cap) {
            const int16_t phase = g_battleActors[side].actionPhase;
            going = StepKnockOutWait(side, &done) != 0;
            ++waited;
            watch.After(phase, true, side);
        }
        run.knockOutTicks = going ? -1 : waited;
    }

    run.strikes = g_strikeDamageCalls - strikes;
    // Covers the exchange and the knock-out wait together, which is why the explosion's share is
    // noted separately below.
    run.randomDraws = DrawsBetween(random, g_randomState);
    const int16_t foeClass = g_battleActors[other].classModule;
    if ((foeClass == 35 || foeClass == 42) && g_battleActors[other].state == STATE_KNOCKED_OUT)
        run.knockOutDraws = EXPLOSION_DRAWS;
    run.waves = WavesSince(audio);
    // Losses are start minus end, so a gain comes out negative.
    run.foeHpLost = static_cast<int16_t>(foeHp - foe->stats.hp);
    run.strikerHpLost = static_cast<int16_t>(strikerHp - striker->stats.hp);
    run.strikerStaminaLost = static_cast<int16_t>(stamina - striker->stamina);
    run.attackAfter = striker->stats.attack;
    run.striker = g_battleActors[side];
    run.foe = g_battleActors[other];
    run.slotAfter = g_nextActorSlot;
    run.busy[0] = g_combatantPhase[0];
    run.busy[1] = g_combatantPhase[1];
    run.afterimageScheme = g_afterimageScheme;
    const int16_t slot = g_actionSheetSlot;
    // Must be read before FreeBattleResources, so it tells whether the sheet was already released
    // when the run ended. A slot number outside the table counts as freed.
    run.actionSheetFreed =
        slot < 0 || slot >= SHEET_SLOT_COUNT || (g_sheetImageLoaded[slot] == 0 && g_sheetSpzLoaded[slot] == 0);
    FreeBattleResources();
    g_presentState = presentState;
    return run;
}

// Runs the row twice, first as given and then with a faster striker, since the agility advantage
// changes the number of random draws.
void ExpectTermination(const TerminationRow& row) {
    const std::string name = CaseName(row.run);
    const ModuleRun run = RunModuleCase(row.run);
    EXPECT_GE(run.ticks, 0) << name << ": no end within the cap";
    EXPECT_GE(run.knockOutTicks, 0) << name << ": the knock-out never ends";
    EXPECT_EQ(run.busy[0], 0) << name;
    EXPECT_EQ(run.busy[1], 0) << name;
    EXPECT_EQ(run.slotAfter, run.slotBefore) << name;
    EXPECT_EQ(run.afterimageScheme, 0) << name;
    EXPECT_EQ(run.strikes, row.strikes) << name;
    EXPECT_EQ(run.Knockbacks(), row.knockbacks) << name;
    EXPECT_EQ(run.foeHpLost, row.hpLost) << name;
    // With 2 draws per strike and 2 strikes this expects 4 draws.
    EXPECT_EQ(run.randomDraws - run.knockOutDraws, row.drawsPerStrike * run.strikes) << name << ": equal agility";

    ModuleCase quick = row.run;
    quick.agility = 40;
    const ModuleRun advantage = RunModuleCase(quick);
    EXPECT_GE(advantage.ticks, 0) << name << " with the agility advantage";
    // The advantage costs one more draw per strike: 3 times 2 strikes makes 6. The strikes of this
    // second run are used, as it need not strike as often as the first.
    EXPECT_EQ(advantage.randomDraws - advantage.knockOutDraws, (row.drawsPerStrike + 1) * advantage.strikes)
        << name << ": agility advantage";
}

}  // namespace modtest

namespace modtest {

// The case is taken by value so that animation can be forced on without touching the caller's
// copy.
void ExpectActionSheet(ModuleCase c, int number, int variant) {
    c.animated = true;
    const ModuleRun r = RunModuleCase(c);
    const std::string name = CaseName(c);
    EXPECT_TRUE(r.Ended()) << name;
    // Asserts rather than expects, because the next check reads the first sheet and needs it to
    // exist.
    ASSERT_EQ(r.actionSheets.size(), 1u) << name;
    EXPECT_TRUE(IsSpriteFile(r.actionSheets[0], number, variant)) << name;
    EXPECT_TRUE(r.actionSheetFreed) << name;
    EXPECT_EQ(r.slotAfter, r.slotBefore) << name;
    EXPECT_EQ(r.busy[0] + r.busy[1], 0) << name;
}

}  // namespace modtest
