/*
 * Turns the outcome of a battle into experience, level growth and loot. AwardExperience drives the
 * sequence: it computes the gain, stores it in the combatant's record, animates the bar and, when
 * the points cross a multiple of 100, shows the old and new stats side by side. Growth during the
 * animation goes to g_levelUpCopy, so the combatant keeps the old stats for comparison until the
 * copy is written back. Story level-ups share the same growth rules through ApplyLevelUpGrowth but
 * change the unit directly and draw nothing.
 */
#include "battle/experience.h"

#include <cstdio>
#include <cstdlib>

#include "battle/attack.h"
#include "battle/battle_flow.h"
#include "battle/damage.h"
#include "battle/sprite_sheets.h"
#include "battle/stage_setup.h"
#include "campaign/campaign.h"
#include "campaign/items.h"
#include "campaign/lookups.h"
#include "campaign/map_view.h"
#include "campaign/turn_loop.h"
#include "platform/blit.h"
#include "platform/frame.h"
#include "platform/menus.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "platform/text.h"

// Index 11 means equal levels. Full value runs from two levels below the earner to one above; two
// above already pays 120 percent.
const int16_t g_expLevelDiffPct[EXP_LEVEL_DIFF_COUNT] = {
    10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 100, 100, 100, 120, 130, 140, 150, 160, 170, 180, 190, 200,
};

// max HP, attack, defence, intelligence, magic defence, agility
const uint16_t g_classGrowthPct[GROWTH_CLASS_COUNT][GROWTH_STAT_COUNT] = {
    {100, 90, 80, 50, 60, 80},  // 0
    {100, 90, 80, 50, 60, 80},  // 1
    {70, 60, 60, 90, 80, 50},   // 2
    {70, 60, 60, 90, 80, 50},   // 3
    {70, 40, 60, 90, 80, 40},   // 4
    {90, 40, 60, 90, 90, 90},   // 5
    {70, 80, 60, 40, 70, 70},   // 6
    {70, 80, 60, 40, 70, 70},   // 7
    {90, 80, 70, 60, 80, 80},   // 8
    {90, 80, 70, 90, 80, 70},   // 9
    {90, 80, 80, 40, 60, 70},   // 10
    {80, 90, 70, 50, 50, 80},   // 11
    {90, 90, 60, 60, 40, 80},   // 12
    {70, 80, 50, 60, 60, 90},   // 13
    {90, 90, 80, 40, 50, 60},   // 14
    {40, 40, 40, 90, 80, 50},   // 15
    {70, 80, 60, 70, 80, 60},   // 16
    {80, 70, 70, 70, 60, 60},   // 17
    {80, 60, 60, 60, 60, 60},   // 18
    {80, 60, 60, 60, 60, 60},   // 19
    {90, 90, 90, 70, 60, 40},   // 20
    {80, 50, 50, 50, 50, 50},   // 21
    {80, 50, 50, 50, 50, 50},   // 22
    {80, 60, 30, 70, 60, 90},   // 23
    {80, 60, 30, 70, 60, 90},   // 24
    {80, 60, 30, 70, 60, 90},   // 25
    {80, 60, 30, 70, 60, 0},    // 26
    {80, 60, 30, 70, 60, 0},    // 27
    {80, 60, 30, 70, 60, 0},    // 28
    {80, 60, 30, 70, 60, 0},    // 29
    {80, 60, 30, 70, 60, 0},    // 30
    {80, 60, 30, 70, 60, 0},    // 31
    {80, 60, 30, 70, 60, 0},    // 32
    {80, 60, 30, 70, 60, 0},    // 33
    {80, 60, 30, 70, 60, 0},    // 34
    {80, 60, 30, 70, 60, 60},   // 35
    {80, 60, 30, 70, 60, 0},    // 36
    {80, 60, 30, 70, 60, 0},    // 37
    {80, 60, 30, 70, 60, 0},    // 38
    {80, 60, 30, 70, 60, 0},    // 39
    {80, 60, 30, 70, 60, 0},    // 40
    {80, 60, 30, 70, 60, 0},    // 41
    {90, 90, 80, 80, 70, 80},   // 42
    {80, 60, 30, 70, 60, 0},    // 43
    {80, 60, 30, 70, 60, 0},    // 44
};

// Valid only during a level-up: AwardExperience fills it after adding the experience,
// AnimateExperienceBar grows it at each wrap, and AwardExperience then copies it back.
UnitStats g_levelUpCopy;

// The index fixes the window row (3 + index), and entry 0 is not drawn. Agility comes before magic
// defence here, the reverse of the columns in g_classGrowthPct.
const char* const g_levelUpStatLabels[10] = {
    "",
    "\xC5\xAC \xB7\xA1 \xBD\xBA",    // 클 래 스
    " \xB7\xB9  \xBA\xA7 ",          //  레  벨
    " \xC3\xBC  \xB7\xC2 ",          //  체  력
    "\xB0\xE6 \xC7\xE8 \xC4\xA1",    // 경 험 치
    "\xB0\xF8 \xB0\xDD \xB7\xC2",    // 공 격 력
    "\xB9\xE6 \xBE\xEE \xB7\xC2",    // 방 어 력
    " \xC1\xF6  \xB7\xC2 ",          //  지  력
    "\xB9\xCE \xC3\xB8 \xBC\xBA",    // 민 첩 성
    "\xB8\xB6\xB9\xFD\xB9\xE6\xBE\xEE",  // 마법방어
};

namespace {

constexpr int SOUND_BAR_STEP = 0x0D;
constexpr uint8_t COLOUR_TEXT = 0x0F;
constexpr uint8_t COLOUR_BAR_EMPTY = 0x0D;
constexpr uint8_t COLOUR_LABEL = 0x0D;
constexpr uint8_t COLOUR_LOW_HP = 10;
constexpr uint8_t COLOUR_CHANGE = 6;
constexpr int BAR_SEGMENTS = 100;

// Korean particles change form after a final consonant, so each pair has a closed and an open
// variant, chosen with EndsWithFinalConsonant.
const char* const TEXT_TOPIC_CLOSED = "\xC0\xBA ";  // 은
const char* const TEXT_TOPIC_OPEN = "\xB4\xC2 ";    // 는
// " /f의 경험치를 얻었다"
const char* const TEXT_EXP_GAINED = " /f\xC0\xC7 \xB0\xE6\xC7\xE8\xC4\xA1\xB8\xA6 \xBE\xF2\xBE\xFA\xB4\xD9";
const char* const TEXT_LEVEL_UP = " \xB7\xB9\xBA\xA7 \xBE\xF7\xA3\xA1";  // " 레벨 업！"
const char* const TEXT_GOT_CLOSED = "/*\xC0\xBB \xBE\xF2\xBE\xFA\xB4\xD9";  // 을 얻었다
const char* const TEXT_GOT_OPEN = "/*\xB8\xA6 \xBE\xF2\xBE\xFA\xB4\xD9";    // 를 얻었다
const char* const TEXT_GOT_GOLD = "/*Gold\xB8\xA6 \xBE\xF2\xBE\xFA\xB4\xD9";  // Gold를 얻었다

// One bar segment; a progress outside the bar (a negative experience read
// from a file) draws nothing.
void DrawBarSegment(int i, uint8_t colour) {
    if (i < 0 || i >= BAR_SEGMENTS) return;
    // Segments sit 3 pixels apart from x 168, so the last one, i = 99, starts at 465.
    FillRect8(168 + 3 * i, 220, 169 + 3 * i, 236, colour);
}

// The window needs the memory the battle pictures hold.
void FreeBattlePictures() {
    std::free(g_battleMsgSave);
    // Clearing the pointers makes a second call harmless and lets the background drawing in
    // sprite_sheets.cpp see that there is nothing to draw.
    g_battleMsgSave = nullptr;
    std::free(g_battleBgTiles);
    g_battleBgTiles = nullptr;
    std::free(g_battleBgCells);
    g_battleBgCells = nullptr;
    FreeSheetSlots();
}

// Picks text row 17 instead of 16 for the level-up message, when the opponent is at 0 hit points
// or the earner is of one of these classes.
bool ShowsLevelUpLower(int16_t side) {
    if (g_combatant[side ^ 1]->hp == 0) return true;
    switch (g_combatant[side]->classId) {
        case 2: case 3: case 9: case 15: case 16: return true;
        default: return false;
    }
}

// A chance p succeeds when Random mod 100 <= p (so 0 still succeeds once in
// a hundred).
bool RollGrowth(uint16_t p) { return Random() % 100 <= p; }

// Raises one level. The limit stops only the level number: at the limit the stats still roll and
// grow. Current hit points are not touched, just the maximum.
void ApplyGrowth(UnitStats* s, int classId, int16_t levelLimit) {
    static const uint16_t kNone[GROWTH_STAT_COUNT] = {};
    // A class outside the table gets all-zero chances, which RollGrowth still lets through once in
    // a hundred.
    const uint16_t* p = classId >= 0 && classId < GROWTH_CLASS_COUNT ? g_classGrowthPct[classId] : kNone;
    if (s->level < levelLimit) ++s->level;
    if (RollGrowth(p[0])) {
        const int r = Random() % 3;
        if (s->maxHp > MAX_HP_LIMIT) s->maxHp = MAX_HP_LIMIT;
        s->maxHp = static_cast<int16_t>(s->maxHp + r);
    }
    // This point comes whether or not the roll above succeeded, so a level brings 1 to 3 maximum
    // hit points before the consolation point below.
    if (s->maxHp < MAX_HP_LIMIT) ++s->maxHp;
    // The order must match columns 1 to 5 of g_classGrowthPct, since the loop pairs stats[i] with
    // p[i + 1].
    int16_t* stats[5] = {&s->attack, &s->defence, &s->intelligence, &s->magicDefence, &s->agility};
    int grown = 0;
    for (int i = 0; i < 5; ++i) {
        if (RollGrowth(p[i + 1])) {
            // Classes divisible by 3 gain 0 to 2 per successful roll, the others exactly 1. A
            // successful roll can therefore add nothing and leave grown at 0.
            const int add = classId % 3 == 0 ? Random() % 3 : 1;
            *stats[i] = static_cast<int16_t>(*stats[i] + add);
            grown += add;
        }
        if (*stats[i] > STAT_LIMIT) *stats[i] = STAT_LIMIT;
    }
    // A level in which no stat rose gives one more maximum hit point; the clamp after it keeps the
    // total within 150.
    if (grown == 0) ++s->maxHp;
    if (s->maxHp > MAX_HP_LIMIT) s->maxHp = MAX_HP_LIMIT;
}

// A display-only line at the default place, until a click.
void ShowObtainedLine(const char* text) {
    // The result of ShowChoiceLine is treated as the saved screen beneath the line, which is put
    // back after the click.
    auto* saved = reinterpret_cast<ScreenRectBlock*>(ShowChoiceLine(-1, -1, text, 0));
    WaitClickTwin();
    RestoreScreenRect(saved);
}

void DrawChange(int row, int change) {
    if (change == 0) return;
    DrawGameText(47, row, change > 0 ? "+" : "-", COLOUR_CHANGE);
    // FormatNumber is given an unsigned value, so a loss is negated first and its sign drawn
    // separately.
    DrawGameText(48, row, FormatNumber(static_cast<uint32_t>(change > 0 ? change : -change), 0), COLOUR_CHANGE);
}

}  // namespace

int ComputeExperienceGain(const UnitStats* earner, const UnitStats* other, int16_t mode) {
    if (mode == EXP_MODE_SUPPORT) return 10;
    const int base = mode == EXP_MODE_DAMAGE ? g_damageTally : other->exp;
    // The earner's level is derived from experience, not read from its level field. With 450
    // points it counts as level 5; against level 8 the index is 14, so a base of 40 yields 40 *
    // 130 / 100 = 52.
    int index = other->level - (earner->exp / EXP_PER_LEVEL + 1) + 11;
    if (index < 0) index = 0;
    if (index > EXP_LEVEL_DIFF_COUNT - 1) index = EXP_LEVEL_DIFF_COUNT - 1;
    int gain = base * g_expLevelDiffPct[index] / 100;
    if (gain > EXP_GAIN_LIMIT) gain = EXP_GAIN_LIMIT;
    // Integer division can reach 0, as with a base of 5 at 10 percent; such a battle still earns a
    // point.
    if (gain == 0) gain = 1;
    return gain;
}

void AwardExperience(int16_t side, int16_t mode) {
    UnitStats* a = g_combatant[side];
    const UnitStats* v = g_combatant[side ^ 1];
    // At level 99 no experience is added and no window opens, but a kill still yields its loot.
    if (a->level >= BATTLE_LEVEL_LIMIT && mode != EXP_MODE_SUPPORT) {
        if (mode == EXP_MODE_KILL) AwardDropOrGold(side, v->weapon);
        return;
    }
    FreeBattlePictures();
    // Both branches below hand this block to AnimateExperienceBar, which restores it; it must not
    // be restored here as well.
    ScreenRectBlock* saved = SaveScreenRect(18, 180, 44, 80);
    DrawWindowFrame(20, 10, 39, 2);

    const int gain = ComputeExperienceGain(a, v, mode);
    const int cur = a->exp % EXP_PER_LEVEL;
    const int total = a->exp + gain;
    a->exp = static_cast<int16_t>(total > EXP_LIMIT ? EXP_LIMIT : total);

    const char* name = GetUnitName(a);
    char text[160];
    const char* particle = EndsWithFinalConsonant(name) ? TEXT_TOPIC_CLOSED : TEXT_TOPIC_OPEN;
    std::snprintf(text, sizeof text, "%s%s/6%s%s", name, particle, FormatNumber(static_cast<uint32_t>(gain), 3),
                  TEXT_EXP_GAINED);
    DrawGameText(20, 10, text, COLOUR_TEXT);
    for (int i = 0; i < BAR_SEGMENTS; ++i) DrawBarSegment(i, i <= cur ? COLOUR_TEXT : COLOUR_BAR_EMPTY);

    if (cur + gain < EXP_PER_LEVEL) {
        AnimateExperienceBar(side, cur, cur + gain, COLOUR_TEXT, saved);
    } else {
        // Taken after the experience was added, so writing the copy back keeps the gain.
        g_levelUpCopy = *a;
        ShowLevelUpMessage(side);
        AnimateExperienceBar(side, cur, cur + gain, COLOUR_TEXT, saved);
        ShowLevelUpStatusWindow(a, &g_levelUpCopy);
        *a = g_levelUpCopy;
    }
    // Loot follows the write-back; an item put into the same record between the copy and the
    // write-back would be lost.
    if (mode == EXP_MODE_KILL) AwardDropOrGold(side, v->weapon);
}

// Steps one point at a time, so a start of 50 and a gain of 300 wrap three times and grow three
// levels. When `to` reaches 100, g_levelUpCopy must already be filled.
void AnimateExperienceBar(int16_t side, int from, int to, uint8_t colour, ScreenRectBlock* savedRect) {
    int segment = from;
    for (int point = from; point < to; ++point) {
        DrawBarSegment(segment, colour);
        if (g_optBattleAnimSpeed != 0) ShowFrameAndWait(2);
        PlaySoundEffect(SOUND_BAR_STEP);
        // Landing exactly on 100 also wraps: the last point moves the segment to 100, which
        // empties the bar and applies the growth.
        if (++segment > BAR_SEGMENTS - 1) {
            for (int i = 0; i < BAR_SEGMENTS; ++i) DrawBarSegment(i, COLOUR_BAR_EMPTY);
            segment = 0;
            ApplyLevelUpGrowthToCopy(side);
        }
    }
    WaitClickTwin();
    RestoreScreenRect(savedRect);
}

void ApplyLevelUpGrowthToCopy(int16_t side) {
    ApplyGrowth(&g_levelUpCopy, g_combatant[side]->classId, BATTLE_LEVEL_LIMIT);
}

void ApplyLevelUpGrowth(UnitStats* stats) { ApplyGrowth(stats, stats->classId, EVENT_LEVEL_LIMIT); }

void ApplyEventLevelUp(UnitStats* stats) {
    ApplyLevelUpGrowth(stats);
    // One level is 100 points, so the level that ComputeExperienceGain derives also rises by one:
    // 250 points count as level 3, 350 as level 4.
    stats->exp = static_cast<int16_t>(stats->exp + EXP_PER_LEVEL);
}

void ShowLevelUpMessage(int16_t side) {
    char text[128];
    std::snprintf(text, sizeof text, "%s%s", GetUnitName(g_combatant[side]), TEXT_LEVEL_UP);
    const int row = ShowsLevelUpLower(side) ? 17 : 16;
    for (int page = 0; page < 2; ++page) DrawGameText(26, row, text, COLOUR_TEXT);
}

void ShowLevelUpStatusWindow(const UnitStats* oldStats, const UnitStats* newStats) {
    ScreenRectBlock* saved = SaveScreenRect(24, 0, 33, 280);
    DrawWindowFrame(26, 1, 28, 12);
    const int32_t savedZoom = g_mapZoom;
    // The zoom is forced to 1 while the window is drawn and put back before the wait; a return
    // added in between would leave the map's zoom changed.
    g_mapZoom = 1;

    DrawGameText(38, 2, GetUnitName(newStats), COLOUR_TEXT);
    for (int i = 1; i < 10; ++i) DrawGameText(28, 3 + i, g_levelUpStatLabels[i], COLOUR_LABEL);
    DrawGameText(38, 4, GetClassName(newStats->classId), COLOUR_TEXT);
    DrawGameText(38, 5, FormatNumber(static_cast<uint32_t>(newStats->level), 3), COLOUR_TEXT);
    // Low means under a tenth of the maximum, rounded down: with a maximum of 95, 8 is marked and
    // 9 is not.
    const uint8_t hpColour = newStats->hp < newStats->maxHp / 10 ? COLOUR_LOW_HP : COLOUR_TEXT;
    DrawGameText(38, 6, FormatNumber(static_cast<uint32_t>(newStats->hp), 3), hpColour);
    DrawGameText(41, 6, "//", COLOUR_TEXT);
    DrawGameText(42, 6, FormatNumber(static_cast<uint32_t>(newStats->maxHp), 3), COLOUR_TEXT);
    DrawChange(6, newStats->maxHp - oldStats->maxHp);
    DrawGameText(37, 7, FormatNumber(static_cast<uint32_t>(newStats->exp), 4), COLOUR_TEXT);
    // Follows labels 5 to 9, so each value lands on its label's row, 8 to 12.
    const int16_t UnitStats::* const shown[5] = {&UnitStats::attack, &UnitStats::defence, &UnitStats::intelligence,
                                                 &UnitStats::agility, &UnitStats::magicDefence};
    for (int i = 0; i < 5; ++i) {
        const int row = 8 + i;
        DrawGameText(38, row, FormatNumber(static_cast<uint32_t>(newStats->*shown[i]), 3), COLOUR_TEXT);
        DrawChange(row, newStats->*shown[i] - oldStats->*shown[i]);
    }

    g_mapZoom = savedZoom;
    WaitClickTwin();
    RestoreScreenRect(saved);
}

void AwardDropOrGold(int16_t side, int16_t weaponId) {
    const ItemRecord& w = GetItem(weaponId);
    const int roll = g_combatant[side ^ 1]->classId == CLASS_ALWAYS_DROPS ? 0 : Random() % 100;
    char text[128];
    // AddItemToUnit is tried last, once the weapon may drop and the roll is under 25. If it fails,
    // the code falls through to the gold. CLASS_ALWAYS_DROPS only fixes the roll, so the other two
    // conditions still apply.
    if (!(w.flags & ITEM_NO_DROP) && roll < DROP_CHANCE && AddItemToUnit(g_mapAttacker, weaponId)) {
        const char* particle = EndsWithFinalConsonant(w.name) ? TEXT_GOT_CLOSED : TEXT_GOT_OPEN;
        std::snprintf(text, sizeof text, "*/6 %s%s", w.name, particle);
        ShowObtainedLine(text);
        return;
    }
    // A price of 500 gives 125; under 4 it rounds to 0 and nothing is shown. The message names
    // this amount even when the party's purse is capped at 60000.
    const int gold = w.price / 4;
    if (gold <= 0) return;
    g_partyGold = g_partyGold + gold > PARTY_GOLD_LIMIT ? PARTY_GOLD_LIMIT : g_partyGold + gold;
    std::snprintf(text, sizeof text, "*/7 %s%s", FormatNumber(static_cast<uint32_t>(gold), 0), TEXT_GOT_GOLD);
    ShowObtainedLine(text);
}
