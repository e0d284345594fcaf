/*
 * Draws the information screens over the map with the shared text, sprite and frame routines, and
 * sets a class's pose for the cutscenes. Text is laid out in 80 columns by 20 rows of 20 pixels,
 * and a column of -1 continues at the text pen, so several calls can build one line. The map
 * sprite and tile routines follow the global zoom, so each screen saves g_mapZoom, sets its own
 * and puts the old one back. The two windows leave restoring the screen to the caller, while the
 * party list replaces the screen and the palette, restores both in black, and its command fades
 * the map in again.
 */
#include "campaign/unit_screens.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "campaign/campaign.h"
#include "campaign/items.h"
#include "campaign/lookups.h"
#include "campaign/map_draw.h"
#include "campaign/map_view.h"
#include "campaign/messages.h"
#include "campaign/units.h"
#include "platform/blit.h"
#include "platform/files.h"
#include "platform/frame.h"
#include "platform/menus.h"
#include "platform/mouse.h"
#include "platform/screen.h"
#include "platform/sprites.h"
#include "platform/text.h"

// The index is the line number that DrawStatusLines switches on, so a change of order here needs
// the same change there. Each label is 8 bytes wide, which from column left + 2 ends at left + 10,
// short of the values at left + 12.
const char* const g_statusLabels[STATUS_LABEL_COUNT] = {
    nullptr,
    "\xC5\xAC\x20\xB7\xA1\x20\xBD\xBA",          // 클 래 스
    "\xB7\xB9\x20\x20\x20\x20\xBA\xA7",          // 레    벨
    "\xC3\xBC\x20\x20\x20\x20\xB7\xC2",          // 체    력
    "\xB0\xE6\x20\xC7\xE8\x20\xC4\xA1",          // 경 험 치
    "\xB0\xF8\x20\xB0\xDD\x20\xB7\xC2",          // 공 격 력
    "\xB9\xE6\x20\xBE\xEE\x20\xB7\xC2",          // 방 어 력
    "\xC1\xF6\x20\x20\x20\x20\xB7\xC2",          // 지    력
    "\xB8\xB6\xB9\xFD\xB9\xE6\xBE\xEE",          // 마법방어
    "\xB9\xCE\x20\xC3\xB8\x20\xBC\xBA",          // 민 첩 성
    "\xBC\xD2\xC1\xF6\xB9\xB0\xC7\xB0",          // 소지물품
};

namespace {

constexpr int NEAR_ZOOM = 1;
constexpr int FAR_ZOOM = 2;
constexpr int FADE_SPEED = 1;
constexpr int TEXT_ROW_HEIGHT = 20;
constexpr int TEXT_GRID_COLUMNS = 80;
constexpr int TEXT_GRID_ROWS = 20;

constexpr const char* TEXT_DEFENCE_RATE = "\x20\x20\xB9\xE6\xBE\xEE\xC0\xB2\x20\x20";   // "  방어율  "
constexpr const char* TEXT_RECOVERY_RATE = "\x20\x20\xC8\xB8\xBA\xB9\xC0\xB2\x20\x20";  // "  회복율  "
constexpr const char* TEXT_PERCENT = "\xA3\xA5";                                         // ％
constexpr const char* TEXT_STAR = "\xA1\xDA";                                            // ★
// Serves two purposes: a weapon range that is lacking, and an item the unit's class cannot use.
constexpr const char* TEXT_CROSS = "\xA1\xBF";                                           // ×
constexpr const char* TEXT_TURN = "\xC5\xCF";                                            // 턴
// 이름          클래스         Level     Hp//Max     행동
constexpr const char* TEXT_PARTY_HEADER =
    "\xC0\xCC\xB8\xA7\x20\x20\x20\x20\x20\x20\x20\x20\x20\x20\xC5\xAC\xB7\xA1\xBD\xBA\x20\x20\x20\x20\x20\x20"
    "\x20\x20\x20Level     Hp//Max     \xC7\xE0\xB5\xBF";
constexpr const char* TEXT_DOWN = "\xC7\xE0\xB5\xBF\xBA\xD2\xB4\xC9";       // 행동불능
constexpr const char* TEXT_CAN_MOVE = "\xC0\xCC\xB5\xBF\xB0\xA1\xB4\xC9";   // 이동가능
constexpr const char* TEXT_MOVED = "\xC0\xCC\xB5\xBF\xC1\xBE\xB7\xE1\x20";  // "이동종료 "
constexpr const char* TEXT_PARTY_TITLE = "\xC6\xC4\xC6\xBC\x20\xC0\xCF\xB6\xF7\x20";  // "파티 일람 "
constexpr const char* PARTY_BACKGROUND = "a:back1.gem";

// The party list's layout.
constexpr int PARTY_FIRST_ROW = 3;
// In pixels, 8 to a text column: the box runs from 64 to 568, just past the 9 bytes of TEXT_MOVED
// drawn from column 62 (62 * 8 + 72 = 568).
constexpr int PARTY_ROW_X = 64;
constexpr int PARTY_ROW_WIDTH = 504;

// The last slot's row reaches below the image: its hotspot ends there.
int PartyRowHeight(int row) { return std::min(TEXT_ROW_HEIGHT, SCREEN_HEIGHT - row * TEXT_ROW_HEIGHT); }

// The unit's sprite cell as for a unit that may act.
int GetReadySpriteIndex(UnitRecord* unit) {
    // The record is changed for the length of one call, because the sprite lookup takes its state
    // from the unit itself. Both fields must be put back before returning, or looking at a unit
    // would revive it or let it act again.
    const int16_t moved = unit->moved;
    const int16_t hp = unit->stats.hp;
    unit->moved = 0;
    unit->stats.hp = 1;
    const int index = GetUnitSpriteIndex(unit);
    unit->moved = moved;
    unit->stats.hp = hp;
    return index;
}

void DrawNumber(int xCell, int row, int value, int width, int colour) {
    DrawGameText(xCell, row, FormatNumber(static_cast<uint32_t>(value), width), colour);
}

// One half of the bonus bracket: "×" when the weapon lacks the range,
// else the sign and the bonus in two columns.
void DrawBonusPart(bool hasRange, int value, int colour) {
    if (!hasRange) {
        DrawGameText(-1, 0, TEXT_CROSS, colour);
        return;
    }
    // A zero bonus gets a space in place of the sign, so the number keeps its column.
    DrawGameText(-1, 0, value != 0 ? "+" : " ", colour);
    DrawGameText(-1, 0, FormatNumber(static_cast<uint32_t>(value), 2), colour);
}

// "(near/far)" after a stat, when the weapon gives either bonus.
void DrawBonusBracket(const ItemRecord& weapon, int nearValue, int farValue) {
    // Example: a weapon with near bonus 5 and no second range shows a plus, 5 and a cross in the
    // bracket. A range the weapon has but without a bonus shows 0, not a cross.
    if (nearValue == 0 && farValue == 0) return;
    DrawGameText(-1, 0, "(", 15);
    DrawBonusPart((weapon.flags & ITEM_RANGE_1) != 0, nearValue, 9);
    DrawGameText(-1, 0, "//", 15);
    DrawBonusPart((weapon.flags & ITEM_RANGE_2) != 0, farValue, 6);
    DrawGameText(-1, 0, ")", 15);
}

// Item slot s keeps line row + s even when slots before it are empty, so a gap in the list is a
// free slot. An equippedSlot of -1 matches no line and draws no star.
void DrawStatusItems(const UnitRecord* unit, int left, int row) {
    for (int s = 0; s < 4; ++s) {
        const int item = unit->items[s];
        if (item == 0) continue;
        const int r = row + s;
        if (unit->equippedSlot == s) DrawGameText(left + 12, r, TEXT_STAR, 9);
        // The class check applies to units of kind 0. The cross goes to the star's column and is
        // drawn after it.
        if (unit->stats.kind == 0 && !CanClassUseItem(item, unit->stats.classId))
            DrawGameText(left + 12, r, TEXT_CROSS, 10);
        DrawGameText(left + 14, r, GetItem(item).name ? GetItem(item).name : "", 15);
        // The kind label is drawn at the text pen, so the pen must be set first.
        SetTextPen(left + 30, r * TEXT_ROW_HEIGHT);
        DrawItemKindLabel(item, 1);
    }
}

// The eleven lines of the status window from `first` down.
void DrawStatusLines(UnitRecord* unit, int left, int first) {
    const UnitStats& st = unit->stats;
    const ItemRecord& weapon = GetItem(st.weapon);
    const int value = left + 12;
    DrawGameText(value, first, GetUnitName(&st), 15);
    int row = first + 2;  // the name takes two rows
    for (int line = 1; line < STATUS_LABEL_COUNT; ++line, ++row) {
        DrawGameText(left + 2, row, g_statusLabels[line], 6);
        switch (line) {
            case 1: DrawGameText(value, row, GetClassName(st.classId), 15); break;
            case 2: DrawNumber(value, row, st.level, 4, 15); break;
            case 3:
                SetTextPen(value, row * TEXT_ROW_HEIGHT);
                DrawHpText(unit);
                break;
            case 4: DrawNumber(value, row, st.exp, 4, 15); break;
            case 5:
                DrawNumber(value, row, st.attack, 4, 15);
                DrawBonusBracket(weapon, weapon.attackNear, weapon.attackFar);
                break;
            case 6: DrawNumber(value, row, st.defence, 4, 15); break;
            case 7:
                DrawNumber(value, row, st.intelligence, 4, 15);
                DrawBonusBracket(weapon, weapon.magicNear, weapon.magicFar);
                break;
            case 8: DrawNumber(value, row, st.magicDefence, 4, 15); break;
            case 9: DrawNumber(value, row, st.agility, 4, 15); break;
            default: DrawStatusItems(unit, left, row); break;
        }
    }
}

void DrawRate(int row, const char* label, int percent) {
    DrawGameText(32, row, label, 15);
    DrawGameText(-1, 0, FormatNumber(static_cast<uint32_t>(percent), 4), 15);
    DrawGameText(-1, 0, TEXT_PERCENT, 15);
}

// Text drawn with its left edge at column `xCell` and its top at pixel line y.
void DrawTextAtLine(int xCell, int y, const char* text, int colour) {
    // Row numbers can reach only multiples of 20 pixels; setting the pen first and drawing at -1
    // allows a line such as y = 8.
    SetTextPen(xCell, y);
    DrawGameText(-1, 0, text, colour);
}

// The picture with its own colours installed (the current colours stay
// when it is missing, so the list can still be read).
void ShowPartyBackground() {
    auto* picture = static_cast<PackedDib*>(LoadDataFile(PARTY_BACKGROUND));
    if (!picture) ShowMemoryError();
    // The map is faded out before the colours change and the picture is drawn. The caller fades in
    // once the list is complete.
    FadeToBlack(FADE_SPEED);
    Palette16 colours = g_scenePalette;
    ExtractPalette16(picture, &colours);
    SetScenePalette(&colours, nullptr);
    if (picture) BlitDib(2, 0, picture);
    std::free(picture);
}

void DrawPartyList(const char* title) {
    // Centred by byte count, as one byte takes one column: the 10 bytes of the party title start
    // at column (80 - 10) / 2 = 35.
    const int titleColumn = (TEXT_GRID_COLUMNS - static_cast<int>(std::strlen(title))) / 2;
    DrawTextAtLine(titleColumn, 8, title, 15);
    DrawTextAtLine(64, 8, TEXT_TURN, 15);
    // The turn counter starts from 0 but is shown from 1.
    DrawGameText(-1, 0, FormatNumber(static_cast<uint32_t>(g_turnNumber + 1), 0), 15);
    DrawGameText(12, 2, TEXT_PARTY_HEADER, 7);
    ClearHotspots();
    for (int s = 0; s < PARTY_SLOT_COUNT; ++s) {
        UnitRecord* unit = &g_unitTable[s];
        const int row = PARTY_FIRST_ROW + s;
        // Free slots (0) and members off the map (negative) get neither a row nor a hotspot. Their
        // row stays blank, since the row follows from the slot.
        if (unit->slotId <= 0) continue;
        // The hotspot id is the slot itself, which lets the loop's result index g_unitTable
        // directly.
        SetHotspot(s, PARTY_ROW_X, row * TEXT_ROW_HEIGHT, PARTY_ROW_WIDTH, PartyRowHeight(row), DrawPartyListHighlight);
        DrawPartyListRow(row, unit);
    }
}

}  // namespace

// The sheet is handed over through g_walkSheet, so it must be loaded before the frame is set and
// freed after. Do not call this while another sheet is held there: the pointer is overwritten, and
// is null on return.
void SetClassPose(int classId, int frame) {
    g_walkSheet = LoadWalkSprites(classId);
    SetClassPoseFrame(classId, frame);
    std::free(g_walkSheet);
    g_walkSheet = nullptr;
}

void ShowTerrainInfo(int x, int y) {
    // Past a small map's width or height there is no terrain to show.
    if (!IsInsideMap(x, y)) return;
    const int zoom = g_mapZoom;
    g_mapZoom = NEAR_ZOOM;
    DrawWindowFrame(30, 7, 20, 5);
    const uint8_t cell = MapCellAt(x, y);
    // The cell byte may carry the not-reachable mark in bit 7, which must be masked off to get a
    // tile number.
    DrawMapTerrainTile(32, 154, cell & MAP_TILE_MASK);
    g_mapZoom = zoom;

    const int type = GetTileTerrain(cell);
    // Guards the lookup in g_stageMapSet. Without a valid stage, or where the set has no name for
    // the type, the window shows just the rates.
    const bool stageSet = g_stageIndex >= 0 && g_stageIndex < STAGE_COUNT;
    const char* name = stageSet ? g_terrainNames[g_stageMapSet[g_stageIndex]][type] : nullptr;
    if (name) DrawGameText(40, 8, name, 15);
    // The table holds the damage a unit still takes there, so the defence rate is the rest: 70 for
    // type 3 shows as 30 percent.
    DrawRate(10, TEXT_DEFENCE_RATE, 100 - g_terrainDamagePct[type]);
    // The recovery rates here and on the next line are display values; they must agree with what
    // the turn start upkeep gives back on these terrains.
    if (type == TERRAIN_SHOP) DrawRate(11, TEXT_RECOVERY_RATE, 30);
    if (type == TERRAIN_HEAL) DrawRate(11, TEXT_RECOVERY_RATE, 20);
    WaitClick();
}

void ShowUnitStatus(UnitRecord* unit) {
    const char* face = GetUnitFaceCode(&unit->stats);
    const int width = face ? 48 : 44;
    // The item list starts on the window's thirteenth row. Height 16 leaves room for all four
    // items of a kind 0 unit: top 2, items on rows 14 to 17. Height 13 has room for the first slot
    // alone.
    const int height = unit->stats.kind == 0 ? 16 : 13;
    const int left = (TEXT_GRID_COLUMNS - width) / 2;
    const int top = (TEXT_GRID_ROWS - height) / 2;
    const int first = top + 1;

    const int zoom = g_mapZoom;
    g_mapZoom = NEAR_ZOOM;
    DrawWindowFrame(left, top, width, height);
    DrawMapCharCell(left + 2, first * TEXT_ROW_HEIGHT - 6, GetReadySpriteIndex(unit));
    if (face) {
        PackedDib* portrait = LoadFacePortrait(face);
        // A portrait that fails to load is skipped, but the window keeps the wider size chosen
        // from the face code.
        if (portrait) BlitDibTransparent(left + 28, first * 18, portrait);
        std::free(portrait);
    }
    DrawStatusLines(unit, left, first);
    g_mapZoom = zoom;
}

// Draws at the current g_mapZoom, which RunPartyListScreen sets to the far zoom beforehand. The
// sprite is the ready one for every unit, so the text in the last column is what tells the states
// apart.
void DrawPartyListRow(int row, UnitRecord* unit) {
    DrawMapCharCell(9, row * TEXT_ROW_HEIGHT + 2, GetReadySpriteIndex(unit));
    DrawGameText(12, row, GetUnitName(&unit->stats), 15);
    DrawGameText(26, row, GetClassName(unit->stats.classId), 15);
    DrawNumber(44, row, unit->stats.level, 2, 15);
    SetTextPen(50, row * TEXT_ROW_HEIGHT);
    DrawHpText(unit);
    // Tested before the moved flag, so a unit with no hit points is listed as down whether or not
    // it has acted.
    if (unit->stats.hp == 0) {
        DrawGameText(62, row, TEXT_DOWN, 10);
    } else if (unit->moved == 0) {
        DrawGameText(62, row, TEXT_CAN_MOVE, 8);
    } else {
        DrawGameText(62, row, TEXT_MOVED, 6);
    }
}

void DrawPartyListHighlight(int32_t on, Hotspot* self) { HighlightHotspotBox(on, self); }

int RunPartyListScreen(const char* title) {
    // Copied by value before ShowPartyBackground installs the picture's colours, so that the map's
    // palette and tint can be put back at the end.
    const Palette16 keptScene = g_lastScenePalette;
    const Palette16 keptTint = g_lastSceneTint;
    g_blinkColourPaused = 1;
    ShowPartyBackground();
    // Taken after the background is shown, when g_scenePalette holds the colours to fade in to.
    const Palette16 pictureColours = g_scenePalette;

    const int zoom = g_mapZoom;
    g_mapZoom = FAR_ZOOM;
    DrawPartyList(title);
    FadeToPalette(&pictureColours, FADE_SPEED);
    ShowFrameAndWait(1);
    const int slot = RunHotspotLoop(1, nullptr, PARTY_SLOT_COUNT);

    g_mapZoom = zoom;
    FadeToBlack(FADE_SPEED);
    // The background and then the map's palette return while the screen is black, so neither
    // change is seen.
    RestoreBackground();
    SetScenePalette(&keptScene, &keptTint);
    g_blinkColourPaused = 0;
    return slot;
}

void RunPartyListCommand() {
    const int slot = RunPartyListScreen(TEXT_PARTY_TITLE);
    // A right click gives -1 and leaves the view and the mouse where they were. The map is still
    // redrawn and faded in below, as the list leaves the screen black.
    if (slot >= 0) {
        const UnitRecord& unit = g_unitTable[slot];
        // The view must move first, because the cell's screen position is computed from g_viewX
        // and g_viewY.
        CenterViewOn(unit.x, unit.y);
        int column;
        int line;
        ConvertCellToScreen(unit.x - g_viewX, unit.y - g_viewY, &column, &line);
        // Aims at the middle of the cell. Columns are 8 pixels wide, so column 10 with a cell 4
        // columns wide gives x = (10 + 2) * 8 = 96.
        SetMousePos((column + g_cellColumns / 2) * 8, line + g_cellHeight / 2);
    }
    RedrawMap();
    FadeToPalette(&g_scenePalette, FADE_SPEED);
}
