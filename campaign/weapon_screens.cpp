/*
 * Runs two dialogs that edit the four item slots of a unit, in a loop that draws, waits for a
 * hotspot click and applies it until the click result is negative. RunWeaponScreen hands a clicked
 * slot to RunWeaponChoice, which goes on to the sale or the equip toggle. RunExchangeCommand marks
 * nearby units on the map grid, lets the player pick one and hands both units to
 * RunExchangeScreen. Throughout, equippedSlot and stats.weapon must change together: slot -1 goes
 * with weapon 0. Items are compacted after the loops, and both commands end by fading back to the
 * map.
 */
#include "campaign/weapon_screens.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "campaign/campaign.h"
#include "campaign/items.h"
#include "campaign/lookups.h"
#include "campaign/map_cursor.h"
#include "campaign/map_draw.h"
#include "campaign/map_view.h"
#include "campaign/messages.h"
#include "campaign/units.h"
#include "platform/blit.h"
#include "platform/frame.h"
#include "platform/menus.h"
#include "platform/mouse.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "platform/text.h"

int32_t g_exchangePicking = 0;

namespace {

constexpr int FADE_SPEED = 1;
constexpr int GOLD_LIMIT = 60000;
constexpr int SWAP_SOUND = 13;
constexpr int TEXT_ROW_HEIGHT = 20;
constexpr int CHOICE_CENTRED = -1;
// Counted as |dx| + |dy| in map cells: one step across and one down makes 2 and is in range, two
// across and one down makes 3 and is not.
constexpr int EXCHANGE_RANGE = 2;

constexpr const char* TEXT_STAR = "\xA1\xDA";          // ★
constexpr const char* TEXT_CANNOT_USE = "\xA3\xD8";    // Ｘ
constexpr const char* TEXT_SELL = "/*\xA1\xA1{ \xC6\xC7\xB4\xD9 }";            // "/*　{ 판다 }"
constexpr const char* TEXT_TAKE_OFF = " { \xB9\xFE\xB4\xC2\xB4\xD9 }";          // " { 벗는다 }"
constexpr const char* TEXT_EQUIP = " { \xC0\xE5\xBA\xF1\xC7\xD1\xB4\xD9 }";     // " { 장비한다 }"
// 이것은 팔 수 없습니다.
constexpr const char* TEXT_CANNOT_SELL = "\xC0\xCC\xB0\xCD\xC0\xBA \xC6\xC8 \xBC\xF6 \xBE\xF8\xBD\xC0\xB4\xCF\xB4\xD9.";
constexpr const char* TEXT_PARTICLE_CLOSED = "\xC0\xBA ";  // "은 "
constexpr const char* TEXT_PARTICLE_OPEN = "\xB4\xC2 ";    // "는 "
constexpr const char* TEXT_SALE_VALUE = "Gold \xB5\xC7\xB0\xDA\xBD\xC0\xB4\xCF\xB4\xD9.";  // "Gold 되겠습니다."
// 파시겠습니까？　{ 예 }{ 아니오 }
constexpr const char* TEXT_SELL_QUESTION =
    "\xC6\xC4\xBD\xC3\xB0\xDA\xBD\xC0\xB4\xCF\xB1\xEE\xA3\xBF\xA1\xA1{ \xBF\xB9 }{ \xBE\xC6\xB4\xCF\xBF\xC0 }";
// 아직 이것을 장비할 자격이 없다．
constexpr const char* TEXT_NOT_QUALIFIED =
    "\xBE\xC6\xC1\xF7 \xC0\xCC\xB0\xCD\xC0\xBB \xC0\xE5\xBA\xF1\xC7\xD2 \xC0\xDA\xB0\xDD\xC0\xCC "
    "\xBE\xF8\xB4\xD9\xA3\xAE";
constexpr const char* TEXT_CLASS_CHANGED = "/*\xB7\xCE \xC5\xAC\xB7\xA1\xBD\xBA\xC3\xBC\xC0\xCE\xC1\xF6 "
                                           "\xC7\xDF\xB4\xD9\xA3\xA1";  // "/*로 클래스체인지 했다！"
// 유닛을 선택 해 주십시오
constexpr const char* TEXT_PICK_UNIT =
    "\xC0\xAF\xB4\xD6\xC0\xBB \xBC\xB1\xC5\xC3 \xC7\xD8 \xC1\xD6\xBD\xCA\xBD\xC3\xBF\xC0";
// *교환하고 싶은 무기를 선택해 주십시요
constexpr const char* TEXT_PICK_WEAPON =
    "*\xB1\xB3\xC8\xAF\xC7\xCF\xB0\xED \xBD\xCD\xC0\xBA \xB9\xAB\xB1\xE2\xB8\xA6 "
    "\xBC\xB1\xC5\xC3\xC7\xD8 \xC1\xD6\xBD\xCA\xBD\xC3\xBF\xE4";

// Weapon screen layout.
constexpr int WEAPON_FIRST_ROW = 3;
constexpr int WEAPON_ROW_X = 240;
constexpr int WEAPON_ROW_WIDTH = 320;

// Exchange layout.
constexpr int EXCHANGE_COLUMN = 26;
constexpr int EXCHANGE_UNIT_ROW = 3;
constexpr int EXCHANGE_PARTNER_ROW = 12;
constexpr int EXCHANGE_ROW_X = 200;
constexpr int EXCHANGE_ROW_WIDTH = 240;
constexpr int EXCHANGE_SIDE = 4;  // hotspots 0..3 the unit, 4..7 the partner

const char* ItemName(int item) {
    const char* name = GetItem(item).name;
    // The result is passed to snprintf's %s, where a null pointer is not allowed, so a missing
    // name becomes an empty string.
    return name ? name : "";
}

// The block stays allocated after the restore: the screens put the same copy back on every pass
// and free it once they close.
void PutBack(const ScreenRectBlock* area) { RestoreScreenRectKeep(-1, -1, area); }

// Narrows the result to an option number, counted from 0 in the order of the braces. Plain notices
// go through here too and ignore it.
int AskCentred(const char* text, int defaultOption) {
    return static_cast<int>(ShowChoiceLine(CHOICE_CENTRED, CHOICE_CENTRED, text, defaultOption));
}

void DrawWeaponList(const UnitRecord* unit) {
    for (int s = 0; s < 4; ++s) {
        const int item = unit->items[s];
        // An empty slot gets neither text nor hotspot, so a click cannot reach RunWeaponChoice
        // with item 0.
        if (item == 0) continue;
        const int row = WEAPON_FIRST_ROW + s;
        if (unit->equippedSlot == s) DrawGameText(30, row, TEXT_STAR, 6);
        // Drawn after the star and in the same column, so the cross has the last word for an
        // equipped item that the class cannot use.
        if (!CanClassUseItem(item, unit->stats.classId)) DrawGameText(30, row, TEXT_CANNOT_USE, 10);
        DrawGameText(32, row, ItemName(item), 15);
        // Text calls take a row number, while the pen and the hotspots take pixels for the height:
        // slot 2 is row 5, hence y = 100.
        SetTextPen(53, row * TEXT_ROW_HEIGHT);
        DrawItemKindLabel(item, 1);
        SetHotspot(s, WEAPON_ROW_X, row * TEXT_ROW_HEIGHT, WEAPON_ROW_WIDTH, TEXT_ROW_HEIGHT, HighlightHotspot);
    }
}

// The sale: refused for an item without a price (false, the description
// stays), else the value shown and the question asked (true).
bool OfferSale(UnitRecord* unit, int slot, const ScreenRectBlock* lower) {
    const int item = unit->items[slot];
    const int price = GetItem(item).price;
    if (price == 0) {
        AskCentred(TEXT_CANNOT_SELL, 0);
        return false;
    }
    PutBack(lower);
    const char* name = ItemName(item);
    DrawGameText(8, 12, name, 7);
    // The Korean topic particle depends on the last sound of the name: one form after a final
    // consonant, the other after a vowel.
    DrawGameText(-1, 0, EndsWithFinalConsonant(name) ? TEXT_PARTICLE_CLOSED : TEXT_PARTICLE_OPEN, 15);
    DrawGameText(-1, 0, FormatNumber(static_cast<uint32_t>(price / 2), 0), 7);
    DrawGameText(-1, 0, TEXT_SALE_VALUE, 15);
    // The preselected answer is 1, "no"; the item goes only on answer 0. Declining still returns
    // true, so the caller clears the offer and shows the prompt again.
    if (ShowChoiceLine(20, 15, TEXT_SELL_QUESTION, 1) == 0) SellUnitItem(unit, slot);
    return true;
}

// Equip or take off: refused (false) for a class-change weapon the unit is
// not yet qualified for.
bool OfferEquip(UnitRecord* unit, int slot) {
    // This test also stands before a take-off, since both directions share the one menu option.
    if (!MayEquipItem(unit, unit->items[slot])) {
        AskCentred(TEXT_NOT_QUALIFIED, 0);
        return false;
    }
    if (ToggleEquippedSlot(unit, slot)) {
        char text[CHOICE_TEXT_MAX + 1];
        // The toggle has already raised the class here, so the name shown is that of the new
        // class.
        std::snprintf(text, sizeof text, "/7%s%s", GetClassName(unit->stats.classId), TEXT_CLASS_CHANGED);
        AskCentred(text, 0);
    }
    return true;
}

// One clicked slot of the weapon screen: description, choice and its effect.
void RunWeaponChoice(UnitRecord* unit, int slot, const ScreenRectBlock* lower) {
    const int item = unit->items[slot];
    PutBack(lower);
    ShowItemDescription(unit, item);
    char text[CHOICE_TEXT_MAX + 1];
    // The equipped slot is tested first, so an item in use can be taken off even if the class
    // could not equip it. Otherwise an unusable item leaves selling as the one option.
    const char* second = unit->equippedSlot == slot                  ? TEXT_TAKE_OFF
                         : CanClassUseItem(item, unit->stats.classId) ? TEXT_EQUIP
                                                                      : "";
    std::snprintf(text, sizeof text, "/7%s%s%s", ItemName(item), TEXT_SELL, second);
    const int choice = AskCentred(text, 0);
    // A refusal returns early and leaves the description on screen; the other outcomes, including
    // a choice that is neither 0 nor 1, fall through to restoring the prompt.
    if (choice == 0 && !OfferSale(unit, slot, lower)) return;
    if (choice == 1 && !OfferEquip(unit, slot)) return;
    PutBack(lower);
    ShowMessage(MSG_WEAPON_PROMPT, {""});
}

void MarkExchangePartners(const UnitRecord* unit) {
    // The marks are OR-ed in because the same cell value also holds the number of the occupying
    // unit, which RunExchangeCommand reads after the pick.
    GridCellAt(unit->x, unit->y) |= GRID_ALLY_MARK | GRID_TARGET_MARK;
    for (int s = 0; s < PARTY_SLOT_COUNT; ++s) {
        const UnitRecord& other = g_unitTable[s];
        // Skips the unit itself, unused table slots and units with no hit points left.
        if (&other == unit || other.slotId <= 0 || other.stats.hp == 0) continue;
        if (std::abs(other.x - unit->x) + std::abs(other.y - unit->y) > EXCHANGE_RANGE) continue;
        GridCellAt(other.x, other.y) |= GRID_TARGET_MARK;
    }
}

// The party's cells, and the unit's own (a party-side unit may stand in a
// stage slot, whose selection mark would otherwise stay on the grid).
void ClearPartyMarks(const UnitRecord* unit) {
    GridCellAt(unit->x, unit->y) &= GRID_SLOT_MASK;
    for (int s = 0; s < PARTY_SLOT_COUNT; ++s) {
        const UnitRecord& unit = g_unitTable[s];
        // The mask keeps the occupant number and drops the other bits, so the range and hit point
        // tests used for marking need not be repeated here.
        if (unit.slotId > 0) GridCellAt(unit.x, unit.y) &= GRID_SLOT_MASK;
    }
}

void ShowPickPrompt(const UnitRecord* unit) {
    // Keeps the prompt away from the unit: with 12 visible rows, a unit 8 rows below the top of
    // the view (8 > 6) puts it at row 2, one 6 rows below leaves it at row 16.
    const int row = unit->y - g_viewY > g_viewRows / 2 ? 2 : 16;
    // The byte length serves as the width: a Korean syllable takes two bytes in this encoding, a
    // space one.
    DrawWindowFrame(6, row, static_cast<int>(std::strlen(TEXT_PICK_UNIT)), 1);
    DrawGameText(6, row, TEXT_PICK_UNIT, 15);
}

void DrawExchangeSide(const UnitRecord* owner, int nameRow, int firstHotspot, int selection) {
    DrawGameText(EXCHANGE_COLUMN, nameRow, GetUnitName(&owner->stats), 7);
    for (int s = 0; s < 4; ++s) {
        const int row = nameRow + 1 + s;
        const int hotspot = firstHotspot + s;
        const int item = owner->items[s];
        if (item != 0) {
            DrawGameText(EXCHANGE_COLUMN, row, ItemName(item), hotspot == selection ? 6 : 15);
            SetTextPen(44, row * TEXT_ROW_HEIGHT);
            DrawItemKindLabel(item, 1);
        }
        // Unlike the weapon list, empty slots are clickable too, so that an item can be given away
        // without getting one in return.
        SetHotspot(hotspot, EXCHANGE_ROW_X, row * TEXT_ROW_HEIGHT, EXCHANGE_ROW_WIDTH, TEXT_ROW_HEIGHT,
                   HighlightHotspot);
    }
}

void RunExchangeScreen(UnitRecord* unit, UnitRecord* partner) {
    RedrawMap();
    ShowMessage(MSG_EXCHANGE_SCREEN, {unit, partner});
    // Here the result is taken as a heap block and released, whereas AskCentred reads the same
    // function's result as an option number.
    std::free(reinterpret_cast<void*>(ShowChoiceLine(CHOICE_CENTRED, CHOICE_CENTRED, TEXT_PICK_WEAPON, 0)));
    // Taken before the rows are drawn, so restoring it at the top of the loop wipes the old names
    // and highlight.
    ScreenRectBlock* area = SaveScreenRect(24, 80, 30, 260);
    int selection = -1;
    for (;;) {
        PutBack(area);
        DrawExchangeSide(unit, EXCHANGE_UNIT_ROW, 0, selection);
        DrawExchangeSide(partner, EXCHANGE_PARTNER_ROW, EXCHANGE_SIDE, selection);
        const int clicked = RunHotspotLoop(1, nullptr, 2 * EXCHANGE_SIDE);
        if (clicked < 0) break;
        selection = ApplyExchangeClick(unit, partner, selection, clicked);
    }
    std::free(area);
    // Left until the loop has ended, when no selection or hotspot number refers to a slot any
    // more.
    CompactUnitItems(unit);
    CompactUnitItems(partner);
}

void ReturnToMap() {
    // The map is redrawn while the screen is black, so the player does not see the dialog being
    // replaced.
    FadeToBlack(FADE_SPEED);
    RedrawMap();
    FadeToPalette(&g_scenePalette, FADE_SPEED);
}

}  // namespace

bool MayEquipItem(const UnitRecord* unit, int item) {
    return !(GetItem(item).flags & ITEM_CLASS_CHANGE) || IsAdvancedClass(unit->stats.classId) ||
           unit->stats.level >= CLASS_CHANGE_LEVEL;
}

int ToggleEquippedSlot(UnitRecord* unit, int slot) {
    UnitStats& st = unit->stats;
    if (unit->equippedSlot == slot) {
        st.weapon = 0;
        unit->equippedSlot = -1;
    } else {
        st.weapon = unit->items[slot];
        unit->equippedSlot = static_cast<int16_t>(slot);
    }
    int changed = 0;
    // Checked against the weapon just set. Level 20 in a base class becomes level 1 in classId +
    // 1, so an advanced class must directly follow its base class in the numbering; once there,
    // IsAdvancedClass stops a further step.
    if ((GetItem(st.weapon).flags & ITEM_CLASS_CHANGE) && st.level >= CLASS_CHANGE_LEVEL &&
        !IsAdvancedClass(st.classId)) {
        ++st.classId;
        st.level = 1;
        changed = 1;
    }
    unit->charging = 0;
    return changed;
}

void SellUnitItem(UnitRecord* unit, int slot) {
    const int value = GetItem(unit->items[slot]).price / 2;
    // The excess is lost at the cap: 59900 gold plus an item priced 500 would make 60150 and is
    // stored as 60000.
    g_partyGold = g_partyGold + value > GOLD_LIMIT ? GOLD_LIMIT : g_partyGold + value;
    unit->items[slot] = 0;
    if (unit->equippedSlot == slot) {
        unit->stats.weapon = 0;
        unit->equippedSlot = -1;
    }
}

void SwapExchangeSlots(UnitRecord* unit, int unitSlot, UnitRecord* partner, int partnerSlot) {
    const int16_t item = unit->items[unitSlot];
    unit->items[unitSlot] = partner->items[partnerSlot];
    partner->items[partnerSlot] = item;
    // Both sides are checked after the swap, as equippedSlot is a position and would now point at
    // the item received. An item that arrives is not equipped by itself.
    for (auto [owner, slot] : {std::pair{unit, unitSlot}, std::pair{partner, partnerSlot}}) {
        if (owner->equippedSlot != slot) continue;
        owner->equippedSlot = -1;
        owner->stats.weapon = 0;
    }
}

int ApplyExchangeClick(UnitRecord* unit, UnitRecord* partner, int selection, int clicked) {
    const bool clickedUnitSide = clicked < EXCHANGE_SIDE;
    // With nothing selected, or on a second click on the same side, the click only moves the
    // selection; an empty slot clears it to -1. A selection therefore starts on a slot that holds
    // an item.
    if (selection < 0 || (selection < EXCHANGE_SIDE) == clickedUnitSide) {
        const int item = clickedUnitSide ? unit->items[clicked] : partner->items[clicked - EXCHANGE_SIDE];
        return item != 0 ? clicked : -1;
    }
    const int unitSlot = clickedUnitSide ? clicked : selection;
    // Either side may have been picked first: selection 1 then click 6 swaps unit slot 1 with
    // partner slot 2, and selection 5 then click 2 swaps unit slot 2 with partner slot 1.
    const int partnerSlot = (clickedUnitSide ? selection : clicked) - EXCHANGE_SIDE;
    SwapExchangeSlots(unit, unitSlot, partner, partnerSlot);
    PlaySoundEffect(SWAP_SOUND);
    return -1;
}

void RunWeaponScreen(UnitRecord* unit) {
    ShowMessage(MSG_WEAPON_SCREEN, {unit});
    // Saved before the prompt is shown, so that putting it back removes a prompt or a description.
    ScreenRectBlock* lower = SaveScreenRect(6, 240, 68, 100);
    ShowMessage(MSG_WEAPON_PROMPT, {""});
    ScreenRectBlock* list = SaveScreenRect(29, 60, 40, 100);
    for (;;) {
        // DrawWeaponList sets no hotspot for an empty slot, so the one of an item just sold has to
        // be dropped here.
        ClearHotspots();
        PutBack(list);
        DrawWeaponList(unit);
        ShowFrameAndWait(1);
        const int slot = RunHotspotLoop(1, nullptr, 4);
        if (slot < 0) break;
        RunWeaponChoice(unit, slot, lower);
    }
    std::free(lower);
    std::free(list);
    ReturnToMap();
    CompactUnitItems(unit);
}

void RunExchangeCommand(UnitRecord* unit) {
    MarkExchangePartners(unit);
    // Set along with the grid marks before the redraw, since the map drawing depends on both.
    g_exchangePicking = 1;
    CenterViewOn(unit->x, unit->y);
    RedrawMap();
    // Must follow CenterViewOn, because the prompt's row is worked out from the scroll position.
    ShowPickPrompt(unit);
    int x = 0;
    int y = 0;
    const int picked = RunMapCursor(&x, &y, MAP_CURSOR_TARGET);
    ClearPartyMarks(unit);
    if (picked == 1) {
        // Cells number their occupants from 1 and use 0 for nobody, so a cell holding 3 means
        // g_unitTable[2].
        const int occupant = GridCellAt(x, y) & GRID_SLOT_MASK;
        if (occupant != 0) RunExchangeScreen(unit, &g_unitTable[occupant - 1]);
    }
    g_exchangePicking = 0;
    ReturnToMap();
}
