/*
 * Shows the party's shared bag, lets the player view, sell or use its entries, and applies the
 * item used. RunBagScreen sorts the bag once, then loops over row pick and menu; viewing and
 * selling stay in that loop, while choosing to use ends it and returns the entry's index.
 * RunUseItemCommand takes that index after the map is back on screen, finds the target and changes
 * the unit and the bag. Entries are emptied in place and not moved in between, which is what keeps
 * the index valid. The hotspot records are shared with the menus, so they are set again for each
 * pick.
 */
#include "campaign/bag_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "battle/attack.h"
#include "campaign/campaign.h"
#include "campaign/items.h"
#include "campaign/lookups.h"
#include "campaign/map_cursor.h"
#include "campaign/map_draw.h"
#include "campaign/map_view.h"
#include "platform/blit.h"
#include "platform/files.h"
#include "platform/frame.h"
#include "platform/menus.h"
#include "platform/mouse.h"
#include "platform/screen.h"
#include "platform/text.h"

// The order must match the BAG_MENU_ values that RunBagScreen compares the choice with; the null
// ends the list.
const char* const g_bagMenuItems[6] = {
    "  \xBA\xBB  \xB4\xD9  ",          // "  본  다  " view
    "  \xBB\xE7  \xBF\xEB  ",          // "  사  용  " use
    "  \xC6\xC7  \xB4\xD9  ",          // "  판  다  " sell one
    "\xB4\xD9\xBC\xB8\xB0\xB3\xC6\xC7\xB4\xD9",  // "다섯개판다" sell five
    " \xBF\xAD\xB0\xB3\xC6\xC7\xB4\xD9 ",        // " 열개판다 " sell ten
    nullptr,
};

namespace {

constexpr int32_t GOLD_LIMIT = 60000;
constexpr int FADE_SPEED = 1;
constexpr uint8_t PANEL_COLOUR = 14;

// Layout of the list, text columns and rows unless named pixels.
constexpr int PICTURE_COLUMN = 2;
constexpr int TITLE_Y = 8;
constexpr int TURN_COLUMN = 64;
constexpr int HEADER_COLUMN = 17;
constexpr int HEADER_ROW = 3;
constexpr int FIRST_ENTRY_ROW = 4;
constexpr int ENTRY_COLUMN = 5;
constexpr int ENTRY_X = 40;  // pixels
constexpr int ENTRY_WIDTH = 560;
constexpr int GOLD_COLUMN = 7;
constexpr int GOLD_Y = 346;
constexpr int MENU_COLUMN = 30;
constexpr int MENU_ROW_OFFSET = 2;
constexpr int SALE_COLUMN = 20;
constexpr int SALE_ROW = 9;
constexpr int SALE_WIDTH = 40;
constexpr int SALE_QUESTION_COLUMN = 30;
constexpr int SALE_QUESTION_ROW = 12;
// Answers count from 0, so 1 starts the question on its second choice, no.
constexpr int SALE_DEFAULT_NO = 1;
constexpr int RESULT_COLUMN = 25;
constexpr int RESULT_ROW = 9;
constexpr int RESULT_WIDTH = 30;
constexpr int RESULT_ROWS = 2;
constexpr int PROMPT_COLUMN = 6;
constexpr int PROMPT_ROW_LOW = 16;
constexpr int PROMPT_ROW_HIGH = 2;

constexpr char PICTURE_NAME[] = "a:back1.gem";
// "사용할 아이템을 선택 해 주십시요." (choose the item to use)
constexpr char USE_TITLE[] =
    "\xBB\xE7\xBF\xEB\xC7\xD2 \xBE\xC6\xC0\xCC\xC5\xDB\xC0\xBB \xBC\xB1\xC5\xC3 \xC7\xD8 "
    "\xC1\xD6\xBD\xCA\xBD\xC3\xBF\xE4.";
constexpr char TEXT_TURN[] = "\xC5\xCF";  // 턴
// "이름                      종류        갯수" (name, kind, count)
constexpr char TEXT_HEADER[] = "\xC0\xCC\xB8\xA7                      \xC1\xBE\xB7\xF9        \xB0\xB9\xBC\xF6";
constexpr char TEXT_GOLD_LABEL[] = "\xBC\xD2\xC1\xF6\xB1\xDD";  // 소지금
constexpr char TEXT_GOLD[] = " Gold";
// "이것은 팔 수 없습니다" (this cannot be sold)
constexpr char TEXT_CANNOT_SELL[] = "\xC0\xCC\xB0\xCD\xC0\xBA \xC6\xC8 \xBC\xF6 \xBE\xF8\xBD\xC0\xB4\xCF\xB4\xD9";
// "그렇게 많이 가질 수 없습니다．" (you do not have that many)
constexpr char TEXT_TOO_MANY[] =
    "\xB1\xD7\xB7\xB8\xB0\xD4 \xB8\xB9\xC0\xCC \xB0\xA1\xC1\xFA \xBC\xF6 \xBE\xF8\xBD\xC0\xB4\xCF\xB4\xD9\xA3\xAE";
constexpr char TEXT_TOPIC_CLOSED[] = "\xC0\xBA ";  // "은 "
constexpr char TEXT_TOPIC_OPEN[] = "\xB4\xC2 ";    // "는 "
constexpr char TEXT_PIECES[] = "\xB0\xB3\xB7\xCE ";  // "개로 "
// "Gold　되겠습니다．" (Gold it makes)
constexpr char TEXT_SALE_END[] = "Gold\xA1\xA1\xB5\xC7\xB0\xDA\xBD\xC0\xB4\xCF\xB4\xD9\xA3\xAE";
// "파시겠습니까？　{ 예 }{ 아니오 }" (sell it?)
constexpr char TEXT_SELL_QUESTION[] =
    "\xC6\xC4\xBD\xC3\xB0\xDA\xBD\xC0\xB4\xCF\xB1\xEE\xA3\xBF\xA1\xA1{ \xBF\xB9 }{ \xBE\xC6\xB4\xCF\xBF\xC0 }";
// "사용할 상대가 주변에 없습니다．" (nobody around to use it on)
constexpr char TEXT_NO_TARGET[] =
    "\xBB\xE7\xBF\xEB\xC7\xD2 \xBB\xF3\xB4\xEB\xB0\xA1 \xC1\xD6\xBA\xAF\xBF\xA1 \xBE\xF8\xBD\xC0\xB4\xCF\xB4\xD9\xA3\xAE";
constexpr char TEXT_REVIVED[] = "/* \xC0\xFC\xC5\xF5\xBA\xD2\xB4\xC9 \xC8\xB8\xBA\xB9";  // "/* 전투불능 회복"
constexpr char TEXT_HP[] = "\xC3\xBC\xB7\xC2\xC0\xBB";                             // 체력을
constexpr char TEXT_RECOVERED[] = " \xC8\xB8\xBA\xB9\xC7\xDF\xB4\xD9";             // " 회복했다"
constexpr char TEXT_ALL_RECOVERED[] = " \xC0\xFC\xBA\xCE \xC8\xB8\xBA\xB9\xC7\xDF\xB4\xD9.";  // " 전부 회복했다."

// The special items: the stat each raises, by how much, its cap, the line.
struct SpecialItemEffect {
    // The message spells out the amount, so a change to `add` needs a new text as well.
    int item;
    int16_t UnitStats::* stat;
    int add;
    int cap;
    const char* message;
};
const SpecialItemEffect kSpecialItems[] = {
    // "/7체력상한/*이５올랐다！" (maximum hit points rose by 5)
    {7, &UnitStats::maxHp, 5, 150,
     "/7\xC3\xBC\xB7\xC2\xBB\xF3\xC7\xD1/*\xC0\xCC\xA3\xB5\xBF\xC3\xB6\xFA\xB4\xD9\xA3\xA1"},
    // "/7마법방어/*이３올랐다！" (magic defence rose by 3)
    {8, &UnitStats::magicDefence, 3, 99,
     "/7\xB8\xB6\xB9\xFD\xB9\xE6\xBE\xEE/*\xC0\xCC\xA3\xB3\xBF\xC3\xB6\xFA\xB4\xD9\xA3\xA1"},
    // "/7민첩성/*이３올랐다！" (agility)
    {9, &UnitStats::agility, 3, 99, "/7\xB9\xCE\xC3\xB8\xBC\xBA/*\xC0\xCC\xA3\xB3\xBF\xC3\xB6\xFA\xB4\xD9\xA3\xA1"},
    // "/7지력/*이３올랐다！" (intelligence)
    {10, &UnitStats::intelligence, 3, 99, "/7\xC1\xF6\xB7\xC2/*\xC0\xCC\xA3\xB3\xBF\xC3\xB6\xFA\xB4\xD9\xA3\xA1"},
    // "/7공격력/*이３올랐다！" (attack)
    {11, &UnitStats::attack, 3, 99, "/7\xB0\xF8\xB0\xDD\xB7\xC2/*\xC0\xCC\xA3\xB3\xBF\xC3\xB6\xFA\xB4\xD9\xA3\xA1"},
    // "/7방어력/*이３올랐다！" (defence)
    {12, &UnitStats::defence, 3, 99, "/7\xB9\xE6\xBE\xEE\xB7\xC2/*\xC0\xCC\xA3\xB3\xBF\xC3\xB6\xFA\xB4\xD9\xA3\xA1"},
};

constexpr int ITEM_POTION = 2;   // 환약
constexpr int ITEM_WHISKY = 5;   // 위스키
constexpr int ITEM_ELIXIR = 6;   // 에릭서
constexpr int FULL_RECOVERY = 999;
constexpr int WHISKY_RECOVERY = 20;

// Hotspot i covers bag entry i, so a picked hotspot number serves directly as a bag index. Rows
// are 20 pixels high, and entry 0 starts at y = 20 * 4 = 80.
void SetEntryHotspots() {
    ClearHotspots();
    for (int i = 0; i < BAG_SIZE; ++i)
        SetHotspot(i, ENTRY_X, 20 * (FIRST_ENTRY_ROW + i), ENTRY_WIDTH, 20, HighlightHotspotBox);
}

// The pen is placed once; each text drawn at column -1 goes on where the last one ended.
void DrawGoldLine() {
    SetTextPen(GOLD_COLUMN, GOLD_Y);
    DrawGameText(-1, 0, TEXT_GOLD_LABEL, 15);
    DrawGameText(-1, 0, FormatNumber(static_cast<uint32_t>(g_partyGold), 6), 7);
    DrawGameText(-1, 0, TEXT_GOLD, 15);
}

void DrawEntries(const UnitRecord* unit) {
    for (int i = 0; i < BAG_SIZE; ++i)
        DrawItemRow(ENTRY_COLUMN, FIRST_ENTRY_ROW + i, g_sharedBag[i].itemId, g_sharedBag[i].count,
                    unit->stats.classId);
}

// Clears from the first entry row down to the panel's end, gold line included. Title, turn and
// column heads lie above y = 80 and stay as they are.
void RedrawList(const UnitRecord* unit) {
    FillRect8(32, 80, 607, 371, PANEL_COLOUR);
    DrawGoldLine();
    DrawEntries(unit);
}

void DrawBagScreen(const char* title, const UnitRecord* unit) {
    // Centres by bytes, which works because a Korean letter has two bytes and fills two columns:
    // 20 bytes on 80 columns start at column 30.
    SetTextPen((g_screenCols - static_cast<int>(std::strlen(title))) / 2, TITLE_Y);
    DrawGameText(-1, 0, title, 15);
    SetTextPen(TURN_COLUMN, TITLE_Y);
    DrawGameText(-1, 0, TEXT_TURN, 15);
    DrawGameText(-1, 0, FormatNumber(static_cast<uint32_t>(g_turnNumber + 1), 0), 15);
    DrawGameText(HEADER_COLUMN, HEADER_ROW, TEXT_HEADER, 11);
    SetEntryHotspots();
    DrawEntries(unit);
    DrawGoldLine();
}

// Covers the lower part of the list; the caller's RedrawList brings the rows back after the click.
void ShowEntryDescription(const UnitRecord* unit, int item) {
    FillRect8(32, 240, 607, 371, PANEL_COLOUR);
    ShowItemDescription(unit, item);
    WaitClick();
}

// "<name>은 <n>개로 <value>Gold　되겠습니다．" in its window, then the question.
void OfferSale(int entry, int n) {
    // One number carries three answers: 0 for an item that has no sale value, negative for too few
    // pieces, otherwise the gold to offer.
    const int32_t value = GetBagSaleValue(entry, n);
    if (value == 0) {
        ShowChoiceLine(-1, -1, TEXT_CANNOT_SELL, 0);
        return;
    }
    if (value < 0) {
        ShowChoiceLine(-1, -1, TEXT_TOO_MANY, 0);
        return;
    }
    const char* name = GetItem(g_sharedBag[entry].itemId).name;
    DrawWindowFrame(SALE_COLUMN, SALE_ROW, SALE_WIDTH, 1);
    DrawGameText(SALE_COLUMN, SALE_ROW, name, 7);
    // Korean puts a different topic particle after a final consonant than after a vowel, so the
    // item's name decides which one is printed.
    DrawGameText(-1, 0, EndsWithFinalConsonant(name) ? TEXT_TOPIC_CLOSED : TEXT_TOPIC_OPEN, 15);
    DrawGameText(-1, 0, FormatNumber(static_cast<uint32_t>(n), 0), 6);
    DrawGameText(-1, 0, TEXT_PIECES, 15);
    DrawGameText(-1, 0, FormatNumber(static_cast<uint32_t>(value), 0), 7);
    DrawGameText(-1, 0, TEXT_SALE_END, 15);
    if (ShowChoiceLine(SALE_QUESTION_COLUMN, SALE_QUESTION_ROW, TEXT_SELL_QUESTION, SALE_DEFAULT_NO) == 0)
        SellFromBag(entry, n);
}

// The map and its palette are put back while the screen is black, so the change stays unseen. The
// palette must be set before the last fade, which runs towards g_scenePalette.
void LeaveBagScreen(const Palette16& keptScene, const Palette16& keptTint) {
    FadeToBlack(FADE_SPEED);
    RestoreBackground();
    SetScenePalette(&keptScene, &keptTint);
    RedrawMap();
    FadeToPalette(&g_scenePalette, FADE_SPEED);
    g_blinkColourPaused = 0;
}

// Masking drops every mark bit and keeps the unit slot number. It walks g_targetList, so that list
// must still be the one the marks were made from.
void ClearHighlights(const UnitRecord* unit, int targets) {
    GridCellAt(unit->x, unit->y) &= GRID_SLOT_MASK;
    for (int i = 0; i < targets; ++i) GridCellAt(g_targetList[i]->x, g_targetList[i]->y) &= GRID_SLOT_MASK;
}

// The downed ally a revive item is to work on, picked on the map; null when
// there is none around or the player cancelled.
UnitRecord* PickReviveTarget(UnitRecord* unit) {
    const int targets = CollectTargetsInRange(unit->x, unit->y, unit, TARGET_KNOCKED_OUT);
    if (targets == 0) {
        ShowChoiceLine(-1, -1, TEXT_NO_TARGET, 0);
        return nullptr;
    }
    // The marks live in the same grid cells as the slot numbers, so every way out from here on has
    // to pass ClearHighlights.
    GridCellAt(unit->x, unit->y) |= GRID_ALLY_MARK | GRID_TARGET_MARK;
    for (int i = 0; i < targets; ++i) GridCellAt(g_targetList[i]->x, g_targetList[i]->y) |= GRID_ALLY_MARK;
    CenterViewOn(unit->x, unit->y);
    RedrawMap();

    // Keeps the prompt off the unit: with 16 rows in view, a unit more than 8 rows below the top
    // edge puts it at row 2, any other at row 16.
    const int row = unit->y - g_viewY > g_viewRows / 2 ? PROMPT_ROW_HIGH : PROMPT_ROW_LOW;
    DrawWindowFrame(PROMPT_COLUMN, row, static_cast<int>(std::strlen(g_selectUnitPrompt)), 1);
    DrawGameText(PROMPT_COLUMN, row, g_selectUnitPrompt, 15);
    int x = 0, y = 0;
    const int picked = RunMapCursor(&x, &y, MAP_CURSOR_TARGET);
    ClearHighlights(unit, targets);
    // A cell stores its unit as slot number plus nothing for empty: 0 means no unit, and slot n
    // belongs to g_unitTable[n - 1]. A cancelled pick is turned into 0 and ends the same way.
    const int slot = picked ? GridCellAt(x, y) & GRID_SLOT_MASK : 0;
    if (slot == 0 || slot > UNIT_SLOT_COUNT) {
        RedrawMap();
        return nullptr;
    }
    UnitRecord* target = &g_unitTable[slot - 1];
    char line[CHOICE_TEXT_MAX + 1];
    std::snprintf(line, sizeof line, "/6%s%s", GetUnitName(&target->stats), TEXT_REVIVED);
    ShowChoiceLine(-1, -1, line, 0);
    return target;
}

}  // namespace

// Half the price, rounded down per piece before multiplying: five pieces at price 25 bring 12 * 5
// = 60. The price is tested before the count, so an item without a price gives 0 even when there
// are too few. `entry` must be a valid bag index.
int32_t GetBagSaleValue(int entry, int n) {
    const BagEntry& e = g_sharedBag[entry];
    const int32_t price = GetItem(e.itemId).price;
    if (price == 0) return 0;
    if (e.count < n) return -1;
    return price / 2 * n;
}

// Checks the value again, so a refused sale changes nothing and the count cannot drop below 0. An
// entry sold out loses its item id, which makes RunBagScreen pass over it. Gold stops at the
// limit: 59900 + 250 leaves 60000, and the pieces are gone all the same.
void SellFromBag(int entry, int n) {
    const int32_t value = GetBagSaleValue(entry, n);
    if (value <= 0) return;
    BagEntry& e = g_sharedBag[entry];
    e.count = static_cast<int16_t>(e.count - n);
    if (e.count == 0) e.itemId = 0;
    g_partyGold = std::min(g_partyGold + value, GOLD_LIMIT);
}

// The last piece resets the whole entry, so callers must read the item id beforehand.
void TakeOneFromBag(int entry) {
    BagEntry& e = g_sharedBag[entry];
    if (--e.count <= 0) e = BagEntry{};
}

// 999 lies far above the 150 to which item 7 can raise the maximum, so it fills the unit up. Items
// without a fixed figure recover a fifth of their price: 300 gives 60.
int GetRecoveryAmount(int item) {
    if (item == ITEM_POTION || item == ITEM_ELIXIR) return FULL_RECOVERY;
    if (item == ITEM_WHISKY) return WHISKY_RECOVERY;
    return GetItem(item).price / 5;
}

// Raises the stat up to its cap, so 98 + 3 becomes 99. An item missing from the table changes
// nothing and returns null, so the caller must test the message before drawing it.
const char* ApplySpecialItem(UnitRecord* unit, int item) {
    for (const SpecialItemEffect& s : kSpecialItems) {
        if (s.item != item) continue;
        int16_t& stat = unit->stats.*s.stat;
        stat = static_cast<int16_t>(std::min(stat + s.add, s.cap));
        return s.message;
    }
    return nullptr;
}

// Returns 1 when the unit ends at its maximum, also when the amount fits exactly: 30 + 50 of 80
// gives 1, 30 + 20 gives 0 and leaves 50. The sum is an int, so a large amount cannot overflow the
// 16-bit field.
int ApplyRecovery(UnitRecord* unit, int amount) {
    const int hp = unit->stats.hp + amount;
    if (hp < unit->stats.maxHp) {
        unit->stats.hp = static_cast<int16_t>(hp);
        return 0;
    }
    unit->stats.hp = unit->stats.maxHp;
    return 1;
}

int RunBagScreen(const char* title, UnitRecord* unit) {
    // Copies by value, taken before the picture's colours become the scene palette; LeaveBagScreen
    // needs the map's own.
    const Palette16 keptScene = g_lastScenePalette;
    const Palette16 keptTint = g_lastSceneTint;
    g_blinkColourPaused = 1;
    // Must come before the rows are drawn, since the indices picked later refer to the sorted
    // order.
    SortSharedBag();

    PackedDib* picture = LoadPicture(PICTURE_NAME);
    FadeToBlack(FADE_SPEED);
    // Without the picture the screen still works, drawn over the black fade in the scene palette
    // already set.
    if (picture) {
        Palette16 colours;
        ExtractPalette16(picture, &colours);
        SetScenePalette(&colours, nullptr);
        BlitDib(PICTURE_COLUMN, 0, picture);
        std::free(picture);
    }
    DrawBagScreen(title, unit);
    FadeToPalette(&g_scenePalette, FADE_SPEED);

    int result = -1;
    for (;;) {
        // The entry menu and the questions take the first hotspot records,
        // so the rows are set again before every pick.
        SetEntryHotspots();
        const int entry = RunHotspotLoop(1, nullptr, BAG_SIZE);
        // Leaving the list without a pick keeps `result` at -1, which tells the caller that
        // nothing is to be used.
        if (entry < 0) break;
        const int item = g_sharedBag[entry].itemId;
        if (item == 0) continue;
        // A copy, because the menu overwrites the hotspot records and the highlight must
        // afterwards be taken off the same box.
        Hotspot box = g_hotspots[entry];
        HighlightHotspotBox(1, &box);
        const int choice = ShowListMenu(MENU_COLUMN, entry + MENU_ROW_OFFSET, g_bagMenuItems, -1, 1);
        HighlightHotspotBox(0, &box);
        // Only the index is handed back; the piece is not taken here, so a use given up later
        // costs nothing.
        if (choice == BAG_MENU_USE) {
            result = entry;
            break;
        }
        switch (choice) {
            case BAG_MENU_VIEW: ShowEntryDescription(unit, item); break;
            case BAG_MENU_SELL_ONE: OfferSale(entry, 1); break;
            case BAG_MENU_SELL_FIVE: OfferSale(entry, 5); break;
            case BAG_MENU_SELL_TEN: OfferSale(entry, 10); break;
            // Goes on with the outer loop and so skips the redraw, as a cancelled menu has changed
            // nothing in the list.
            default: continue;  // cancelled
        }
        RedrawList(unit);
    }
    LeaveBagScreen(keptScene, keptTint);
    return result;
}

void RunUseItemCommand(UnitRecord* unit) {
    const int entry = RunBagScreen(USE_TITLE, unit);
    if (entry < 0) return;
    // Read before TakeOneFromBag, which may empty the entry while the id is still needed for the
    // amount.
    const int item = g_sharedBag[entry].itemId;
    const uint32_t flags = GetItem(item).flags;

    UnitRecord* target = unit;
    if (flags & ITEM_REVIVE) {
        target = PickReviveTarget(unit);
        // No target or a cancelled pick ends the command before the bag is touched, so the item is
        // kept.
        if (!target) return;
    }
    DrawWindowFrame(RESULT_COLUMN, RESULT_ROW, RESULT_WIDTH, RESULT_ROWS);
    int row = RESULT_ROW;
    if (flags & ITEM_SPECIAL) {
        TakeOneFromBag(entry);
        const char* message = ApplySpecialItem(target, item);
        if (message) DrawGameText(RESULT_COLUMN, row, message, 15);
        // Moves a recovery line that follows to the second row of the window, below the special
        // item's message.
        row = RESULT_ROW + 1;
    }
    // Recovery has to run before the revive test below, which clears a negative stamina only once
    // the hit points are above 0.
    if (flags & ITEM_RECOVERY) {
        const int amount = GetRecoveryAmount(item);
        const int full = ApplyRecovery(target, amount);
        DrawGameText(RESULT_COLUMN, row, TEXT_HP, 15);
        if (full) {
            DrawGameText(-1, 0, TEXT_ALL_RECOVERED, 15);
        } else {
            // The figure shown is exactly what was added, since this branch is reached only when
            // the maximum did not cut it.
            DrawGameText(-1, 0, FormatNumber(static_cast<uint32_t>(amount), 0), 6);
            DrawGameText(-1, 0, TEXT_RECOVERED, 15);
        }
        TakeOneFromBag(entry);
    }
    // A revived unit stands again: no reviving countdown is left running.
    if ((flags & ITEM_REVIVE) && target->stats.hp > 0 && target->stamina < 0) target->stamina = 0;
    target->charging = 0;
    WaitClick();
    RedrawMap();
}
