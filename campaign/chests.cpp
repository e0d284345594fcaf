// Treasure chests: each stage's list, and finding, revealing and opening them.
#include "campaign/chests.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "campaign/campaign.h"
#include "campaign/items.h"
#include "campaign/map_draw.h"
#include "campaign/map_view.h"
#include "campaign/movement.h"
#include "platform/menus.h"
#include "platform/sound.h"
#include "platform/text.h"

namespace {

constexpr int CHEST_OPEN_SOUND = 55;
// Gold past this limit is lost: with 59500 in hand, a chest of 1000 leaves 60000, and the chest
// still counts as opened.
constexpr int32_t PARTY_GOLD_LIMIT = 60000;

// 보물상자를 발견했다！
constexpr const char* TEXT_CHEST_FOUND =
    "\xBA\xB8\xB9\xB0\xBB\xF3\xC0\xDA\xB8\xA6 \xB9\xDF\xB0\xDF\xC7\xDF\xB4\xD9\xA3\xA1";
// The opening line starts from the bare word; each kind adds its own "에서"
// or particle, so nothing is said twice.
constexpr const char* TEXT_CHEST = "\xBA\xB8\xB9\xB0\xBB\xF3\xC0\xDA";  // 보물상자
constexpr const char* TEXT_GOLD_FROM = "\xBF\xA1\xBC\xAD /9";           // 에서 /9
// /*Gold 를 발견했다！
constexpr const char* TEXT_GOLD_FOUND = "/*Gold \xB8\xA6 \xB9\xDF\xB0\xDF\xC7\xDF\xB4\xD9\xA3\xA1";
constexpr const char* TEXT_ITEM_FROM = "\xBF\xA1\xBC\xAD/7";  // 에서/7
// /*을 발견했다！ after a closed syllable, /*를 발견했다！ after an open one
constexpr const char* TEXT_FOUND_CLOSED = "/*\xC0\xBB \xB9\xDF\xB0\xDF\xC7\xDF\xB4\xD9\xA3\xA1";
constexpr const char* TEXT_FOUND_OPEN = "/*\xB8\xA6 \xB9\xDF\xB0\xDF\xC7\xDF\xB4\xD9\xA3\xA1";
constexpr const char* TEXT_EMPTY = "\xB4\xC2 \xBA\xF1\xBE\xEE\xC0\xD6\xB4\xD9\xA3\xA1";  // 는 비어있다！
// 그러나，더이상 들 수 없어서 포기했다．
constexpr const char* TEXT_GIVE_UP =
    "\xB1\xD7\xB7\xAF\xB3\xAA\xA3\xAC\xB4\xF5\xC0\xCC\xBB\xF3 \xB5\xE9 \xBC\xF6 \xBE\xF8\xBE\xEE\xBC\xAD "
    "\xC6\xF7\xB1\xE2\xC7\xDF\xB4\xD9\xA3\xAE";

constexpr int16_t H = CHEST_HIDDEN;
constexpr int16_t V = CHEST_VISIBLE;
constexpr int16_t O = CHEST_OPENED;
// LoadStageChests stops at the negative x and does not look at the state. Zero could not mark the
// end, since stage 13 has a chest at x 0. Each list needs this record last.
constexpr ChestRecord END = {CHEST_FREE, -1, 0, 0, 0};

// Each record: state, x, y, gold, item. Stage 35 lists its first three cells
// twice; only the first record of a cell is ever found.
const ChestRecord kStage0[] = {{H, 17, 19, 0, 1}, {H, 24, 18, 0, 2}, {H, 27, 6, 0, 5}, END};
const ChestRecord kStage2[] = {{V, 23, 34, 0, 1}, END};
const ChestRecord kStage3[] = {{V, 18, 17, 0, 2}, {V, 38, 21, 0, 2}, {V, 38, 22, 0, 30}, {V, 18, 5, 0, 5},
    {V, 8, 11, 0, 5}, {V, 9, 11, 0, 5}, END};
// The three records listed as opened hold nothing. FindChestAt still finds them, but
// CheckChestsAroundUnit opens a chest only in the visible state, so they never give a message.
const ChestRecord kStage4[] = {{H, 34, 12, 0, 12}, {V, 13, 32, 0, 1}, {V, 14, 32, 0, 1}, {O, 32, 11, 0, 0},
    {O, 33, 11, 0, 0}, {O, 34, 11, 0, 0}, END};
const ChestRecord kStage5[] = {{H, 15, 6, 0, 11}, {H, 6, 7, 0, 2}, {H, 27, 6, 0, 5}, END};
const ChestRecord kStage6[] = {{H, 11, 21, 0, 12}, END};
const ChestRecord kStage7[] = {{V, 20, 5, 1000, 0}, {V, 21, 5, 0, 7}, END};
const ChestRecord kStage8[] = {{H, 36, 17, 1000, 0}, {H, 6, 0, 0, 11}, {H, 4, 20, 0, 7}, {V, 19, 0, 0, 17}, END};
const ChestRecord kStage9[] = {{H, 3, 16, 1000, 0}, {H, 29, 5, 0, 11}, {H, 32, 23, 0, 31}, END};
const ChestRecord kStage13[] = {{H, 9, 0, 1000, 0}, {H, 10, 2, 0, 11}, {H, 8, 16, 0, 36}, {H, 0, 2, 0, 9}, END};
const ChestRecord kStage15[] = {{H, 25, 10, 0, 9}, {H, 4, 20, 0, 9}, END};
const ChestRecord kStage18[] = {{H, 30, 4, 0, 11}, {H, 4, 22, 0, 39}, END};
const ChestRecord kStage20[] = {{V, 29, 7, 0, 11}, {V, 23, 15, 0, 31}, {V, 12, 22, 0, 34}, {V, 12, 23, 0, 31},
    {V, 25, 11, 0, 8}, {V, 25, 15, 0, 9}, END};
const ChestRecord kStage21[] = {{V, 34, 6, 0, 60}, {V, 31, 6, 0, 11}, END};
const ChestRecord kStage23[] = {{H, 34, 14, 8000, 0}, {H, 2, 17, 0, 11}, END};
const ChestRecord kStage25[] = {{H, 1, 22, 8000, 0}, {H, 33, 10, 0, 0}, END};
const ChestRecord kStage26[] = {{V, 7, 9, 0, 74}, {V, 10, 9, 0, 56}, {V, 13, 9, 0, 67}, {V, 16, 9, 0, 47},
    {V, 19, 9, 0, 63}, {V, 7, 13, 0, 8}, {V, 10, 13, 0, 11}, {V, 13, 13, 0, 12}, {V, 16, 13, 0, 7},
    {V, 19, 13, 0, 9}, END};
const ChestRecord kStage27[] = {{V, 21, 17, 0, 2}, {V, 22, 17, 0, 2}, {V, 23, 17, 0, 2}, {V, 24, 17, 0, 2},
    {V, 21, 16, 0, 5}, {V, 22, 16, 0, 5}, {V, 23, 16, 0, 5}, {V, 24, 16, 0, 5}, END};
const ChestRecord kStage28[] = {{V, 33, 6, 0, 10}, {V, 33, 8, 0, 12}, {V, 13, 6, 0, 11}, {V, 13, 8, 0, 7},
    {V, 1, 8, 0, 8}, {V, 3, 8, 0, 9}, {V, 5, 8, 0, 2}, {V, 26, 31, 0, 12}, {V, 14, 31, 0, 7}, END};
const ChestRecord kStage29[] = {{V, 5, 9, 0, 62}, {V, 6, 20, 0, 58}, {V, 36, 7, 0, 48}, END};
const ChestRecord kStage30[] = {{H, 14, 24, 0, 22}, END};
// The records with neither gold nor item are real chests that turn out empty: opening one shows
// TEXT_EMPTY and marks it opened.
const ChestRecord kStage31[] = {{V, 13, 1, 0, 64}, {V, 17, 1, 0, 8}, {V, 3, 22, 0, 49}, {V, 9, 20, 0, 0},
    {V, 10, 20, 0, 0}, {V, 11, 20, 0, 0}, {V, 9, 21, 0, 0}, {V, 10, 21, 0, 0}, {V, 11, 21, 0, 0}, {V, 9, 22, 0, 0},
    {V, 10, 22, 0, 0}, {V, 11, 22, 0, 0}, END};
const ChestRecord kStage32[] = {{V, 26, 3, 0, 2}, {V, 27, 3, 0, 2}, {V, 28, 3, 0, 68}, {V, 8, 3, 0, 5},
    {V, 9, 3, 0, 5}, {V, 10, 3, 0, 4}, END};
const ChestRecord kStage34[] = {{V, 9, 20, 0, 66}, {V, 10, 20, 0, 43}, {V, 11, 20, 0, 59}, {V, 9, 21, 0, 45},
    {V, 10, 21, 0, 65}, {V, 11, 21, 0, 61}, END};
const ChestRecord kStage35[] = {{V, 1, 26, 0, 2}, {V, 2, 26, 0, 2}, {V, 3, 26, 0, 2}, {V, 1, 26, 0, 5},
    {V, 2, 26, 0, 5}, {V, 3, 26, 0, 5}, {V, 21, 23, 0, 2}, {V, 22, 23, 0, 2}, {V, 23, 23, 0, 2}, {V, 24, 23, 0, 2},
    {V, 21, 24, 0, 5}, {V, 22, 24, 0, 5}, {V, 23, 24, 0, 5}, {V, 24, 24, 0, 5}, END};
const ChestRecord kStage37[] = {{V, 11, 13, 0, 15}, {V, 18, 21, 0, 16}, {V, 27, 13, 0, 21}, {V, 11, 14, 0, 0},
    {V, 19, 21, 0, 0}, {V, 27, 14, 0, 2}, {V, 11, 15, 0, 6}, {V, 20, 21, 0, 50}, {V, 27, 15, 0, 2}, END};

}  // namespace

// Indexed by stage index, counted from 0, so the null entries must stay to keep later stages in
// place. Null means that the stage has no chests.
const ChestRecord* const g_stageChestLists[CHEST_STAGE_COUNT] = {
    kStage0,  nullptr,  kStage2,  kStage3,  kStage4,  kStage5,  kStage6,  kStage7,  kStage8,  kStage9,
    nullptr,  nullptr,  nullptr,  kStage13, nullptr,  kStage15, nullptr,  nullptr,  kStage18, nullptr,
    kStage20, kStage21, nullptr,  kStage23, nullptr,  kStage25, kStage26, kStage27, kStage28, kStage29,
    kStage30, kStage31, kStage32, nullptr,  kStage34, kStage35, nullptr,  kStage37, nullptr,  nullptr,
};

// Copies the list into g_chestTable, because play changes the states while the lists are constant.
// A null list returns before the clearing, so the table keeps what it held; at a stage's start
// ClearStageForStart has already emptied it.
void LoadStageChests(const ChestRecord* list) {
    if (!list) return;
    std::memset(g_chestTable, 0, sizeof g_chestTable);
    // The table holds 20; a longer list would run past it.
    for (int i = 0; i < CHEST_COUNT && list[i].x >= 0; ++i) g_chestTable[i] = list[i];
}

// Opened chests are found as well, so callers must check the state themselves.
int FindChestAt(int x, int y) {
    for (int i = 0; i < CHEST_COUNT; ++i) {
        const ChestRecord& chest = g_chestTable[i];
        // A cleared slot has x 0 and y 0, so without the state test it would pass for a chest at
        // cell 0, 0.
        if (chest.state != CHEST_FREE && chest.x == x && chest.y == y) return i;
    }
    return -1;
}

// Tests gold before item, in the same order as OpenChest, so the message names what is really
// given. A record with both would yield only its gold.
void BuildChestOpenText(const ChestRecord& chest, char* out, size_t size) {
    if (chest.gold > 0) {
        const char* amount = FormatNumber(static_cast<uint32_t>(chest.gold), 0);
        std::snprintf(out, size, "%s%s%s%s", TEXT_CHEST, TEXT_GOLD_FROM, amount, TEXT_GOLD_FOUND);
    } else if (chest.itemId != 0) {
        // The text has to end with the item's name at this point, because the particle is chosen
        // from the last syllable of what is in the buffer.
        std::snprintf(out, size, "%s%s%s", TEXT_CHEST, TEXT_ITEM_FROM, GetItem(chest.itemId).name);
        const size_t length = std::strlen(out);
        const char* particle = EndsWithFinalConsonant(out) ? TEXT_FOUND_CLOSED : TEXT_FOUND_OPEN;
        // Appends over the terminator. The first snprintf kept length below size, so at least one
        // byte remains, and a text too long is cut rather than written past the buffer.
        std::snprintf(out + length, size - length, "%s", particle);
    } else {
        std::snprintf(out, size, "%s%s", TEXT_CHEST, TEXT_EMPTY);
    }
}

namespace {

// Turns a map cell into a cell of the view: a chest at 17, 19 with the view origin at 10, 12 is
// drawn at 7, 7.
void RedrawChestCell(const ChestRecord& chest) { DrawMapCellTwice(chest.x - g_viewX, chest.y - g_viewY); }

// The chest of the cell, revealed when it was hidden; its index or -1.
int RevealChestAt(int x, int y) {
    const int index = FindChestAt(x, y);
    if (index < 0) return -1;
    ChestRecord& chest = g_chestTable[index];
    if (chest.state == CHEST_HIDDEN) {
        // The redraw is given only a position, not the chest, so the new state is stored in the
        // table first.
        chest.state = CHEST_VISIBLE;
        RedrawChestCell(chest);
        ShowChoiceLine(-1, -1, TEXT_CHEST_FOUND, 0);
    }
    return index;
}

// An item that does not fit leaves the chest closed for a later visit.
void OpenChest(UnitRecord* unit, ChestRecord& chest) {
    PlaySoundEffect(CHEST_OPEN_SOUND);
    char text[CHOICE_TEXT_MAX + 1];
    // Only the text is built here; the gold or item is handed over after the line has been shown.
    BuildChestOpenText(chest, text, sizeof text);
    ShowChoiceLine(-1, -1, text, 0);
    if (chest.gold > 0) {
        g_partyGold = std::min(g_partyGold + chest.gold, PARTY_GOLD_LIMIT);
    } else if (chest.itemId != 0 && !AddItemToUnit(unit, chest.itemId)) {
        ShowChoiceLine(-1, -1, TEXT_GIVE_UP, 0);
        // Returning here skips the state change, so the chest stays visible and the next check on
        // this cell tries to open it again.
        return;
    }
    chest.state = CHEST_OPENED;
    RedrawChestCell(chest);
}

}  // namespace

// Neighbouring cells come first and are only revealed; their chests open when a unit is checked on
// the cell itself. Each direction starts from fresh copies of the position, because
// StepInDirection works through the pointers and the unit must not move.
void CheckChestsAroundUnit(UnitRecord* unit) {
    for (int dir = 0; dir < 4; ++dir) {
        int32_t x = unit->x;
        int32_t y = unit->y;
        if (StepInDirection(&x, &y, dir)) RevealChestAt(x, y);
    }
    // The unit's own cell: a hidden chest there is revealed and opened at once.
    const int own = RevealChestAt(unit->x, unit->y);
    // The index is tested before it is used, since -1 means no chest. RevealChestAt has already
    // turned a hidden chest visible, so this state test excludes those opened earlier, whose
    // contents would otherwise be given again.
    if (own >= 0 && g_chestTable[own].state == CHEST_VISIBLE) OpenChest(unit, g_chestTable[own]);
}
