/*
 * Prepares a battle before its first frame, paints the header and hit-point bars, slides the
 * screen in and releases the battle's memory. SetUpBattleStage hands out slots from
 * g_nextActorSlot in a fixed order: side 0, side 1, the effect sheet, then the hit spark. Sheets
 * and background are read from disk only while g_battleAnimated is set, but the numbering runs in
 * both modes. The cell map must be allocated by AllocBattleBgCells before a map is read into it,
 * and FreeBattleResources gives it back together with the sheets, the tiles and g_battleMsgSave.
 */
#include "battle/stage_setup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "battle/action_choice.h"
#include "battle/actors.h"
#include "battle/attack.h"
#include "battle/battle_flow.h"
#include "battle/sprite_sheets.h"
#include "campaign/campaign.h"
#include "campaign/lookups.h"
#include "campaign/map_draw.h"
#include "campaign/turn_loop.h"
#include "campaign/units.h"
#include "platform/blit.h"
#include "platform/files.h"
#include "platform/frame.h"
#include "platform/menus.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "story/event_hooks.h"

uint8_t* g_battleBgCells = nullptr;
int16_t g_hitSparkActor = 0;

namespace {

constexpr int16_t TERRAIN_CLASS_WATER = 6;
constexpr int16_t EFFECT_SHEET_SPRITE = 99;
constexpr int16_t STAGE_WITH_FLOOR = 3;  // the final boss fought indoors
constexpr int32_t HEADER_COLOUR = 0x0F;
constexpr int HEADER_ROW = 15;
constexpr int TERRAIN_ROW = 17;
// From 8 to 120 in steps of 4 the slide takes (120 - 8) / 4 + 1 = 29 frames.
constexpr int SLIDE_FIRST = 8;
constexpr int SLIDE_LAST = 120;
constexpr int SLIDE_STEP = 4;
constexpr int SLIDE_LINE_ROW = 272;
constexpr int HEADER_BAND_ROWS = 32;

// 마루
const char* const FLOOR_NAME = "\xB8\xB6\xB7\xE7";
// 방어율
const char* const DEFENCE_RATE = "\xB9\xE6\xBE\xEE\xC0\xB2\x20";
// ％
const char* const PERCENT_SIGN = "\xA3\xA5";

void HideActor(BattleActor& a) { a.drawnOnPage[0] = a.drawnOnPage[1] = -1; }

// A base or effect sheet: loaded in the animated screen, only counted in the
// simple one, so both keep the same slot numbers.
void TakeSheet(int16_t actor, int16_t number) {
    if (g_battleAnimated) {
        LoadBattleSpriteSheet(actor, number, 0);
    } else {
        // LoadBattleSpriteSheet assigns the slot and advances the counter itself, even when a file
        // is missing, so this branch has to do both by hand.
        g_battleActors[actor].sheet = g_nextActorSlot;
        ++g_nextActorSlot;
    }
}

void SetUpCombatant(int16_t side) {
    BattleActor& a = g_battleActors[side];
    const UnitStats* u = g_combatant[side];
    // A side with charId 0 is hidden and takes no sheet, so the sheets after it move up: with side
    // 0 empty, side 1 gets slot 0.
    if (u->charId == 0) {
        HideActor(a);
        return;
    }
    TakeSheet(side, u->classId);
    a.layer = 0;
    a.drawnOnPage[0] = a.drawnOnPage[1] = 0;
    a.classModule = u->classId;
    a.state = u->hp == 0 ? 8 : 0;
    a.x = a.y = a.frame = 0;
    ClearActorFields(a, 20, 28);
    // Written after ClearActorFields, so these values stand whatever range that call clears.
    a.knockbackSpeed = 2;
    a.unused30 = 0;
}

int ClampHp(int hp) { return hp < 0 ? 0 : hp > HP_BAR_MAX ? HP_BAR_MAX : hp; }

// Both x bounds are painted, so a bar for n hit points covers n + 1 columns and callers have to
// treat 0 apart.
void FillBar(int x0, int x1, uint8_t upper, uint8_t lower) {
    FillRect8(x0, HP_BAR_TOP, x1, HP_BAR_LOWER_TOP - 1, upper);
    FillRect8(x0, HP_BAR_LOWER_TOP, x1, HP_BAR_BOTTOM, lower);
}

void DrawHeaderSide(int16_t side, int textColumn, const char* terrainName) {
    const UnitStats* u = g_combatant[side];
    char text[48];
    DrawGameText(textColumn, HEADER_ROW, GetUnitName(u), HEADER_COLOUR);
    std::snprintf(text, sizeof text, "LV %s", FormatNumber(static_cast<uint32_t>(u->level), 2));
    DrawGameText(textColumn + 14, HEADER_ROW, text, HEADER_COLOUR);
    if (terrainName) DrawGameText(textColumn, TERRAIN_ROW, terrainName, HEADER_COLOUR);
    // The terrain tables are read one past the class, which leaves entry 0 for a class of -1. The
    // printed rate is the damage kept off: a damage percentage of 80 shows as 20.
    const int type = g_terrainClass[side] + 1;
    std::snprintf(text, sizeof text, "%s%s%s", DEFENCE_RATE,
                  FormatNumber(static_cast<uint32_t>(100 - g_terrainDamagePct[type]), 2), PERCENT_SIGN);
    DrawGameText(textColumn + 8, TERRAIN_ROW, text, HEADER_COLOUR);
}

}  // namespace

// The sea rule applies only when the target stands on water and the attacker does not, and it wins
// over both boss stages. With map set 3 such a fight gets background 2, the files lettered C.
// Reads g_attackerSlot, which must be 0 or 1.
int16_t SelectStageBackground(int mapSet, int16_t chosen) {
    const bool atSea = g_terrainClass[g_attackerSlot ^ 1] == TERRAIN_CLASS_WATER &&
                       g_terrainClass[g_attackerSlot] != TERRAIN_CLASS_WATER;
    if (atSea) {
        switch (mapSet) {
            case 1: return 23;
            case 3: case 8: return 2;
            case 7: return 12;
            default: return 3;
        }
    }
    if (g_combatant[1]->classId == CLASS_MECHANIC_2) return 7;
    if (g_combatant[1]->classId == CLASS_FINAL_BOSS) return 24;
    return chosen;
}

void SetUpBattleStage(int16_t) {
    g_battleMsgSave = nullptr;
    ClearSheetSlots();
    // No action sheet yet: freeing one before any was loaded frees nothing.
    g_actionSheetSlot = -1;
    g_battleCameraTarget = g_attackerSlot == 0 ? 0 : 80;
    // Only the once-per-battle random action survives this choice.
    const int16_t savedSlot = g_attackerSlot;
    // The attacker slot and both action codes are put back below, before SelectStageBackground,
    // which needs the real attacker to tell who stands on water.
    const int16_t savedCodes[2] = {g_battleActionCode[0], g_battleActionCode[1]};
    DecideBattleActions(g_attackerSlot);

    g_nextActorSlot = 0;
    SetUpCombatant(0);
    SetUpCombatant(1);
    TakeSheet(EFFECT_SHEET_ACTOR, EFFECT_SHEET_SPRITE);

    g_attackerSlot = savedSlot;
    g_battleActionCode[0] = savedCodes[0];
    g_battleActionCode[1] = savedCodes[1];

    if (g_battleAnimated) {
        g_battleBackground = SelectStageBackground(g_stageMapSet[g_stageIndex], g_battleBackground);
        LoadBattleBackground(g_battleBackground);
    }
    InitCombatantActors();

    // The spark gets an actor number but no sheet of its own; it shares the effect sheet. The
    // counter then moves past it so that a later load cannot take the same number.
    g_hitSparkActor = g_nextActorSlot;
    BattleActor& spark = g_battleActors[g_hitSparkActor];
    HideActor(spark);
    spark.sheet = g_effectSheetSlot;
    spark.frame = 0;
    spark.y = 0;
    ++g_nextActorSlot;
}

// Each pointer is cleared after its free, so a second call, or one after a battle that allocated
// nothing, does no harm.
void FreeBattleResources() {
    std::free(g_battleMsgSave);
    g_battleMsgSave = nullptr;
    FreeSheetSlots();
    std::free(g_battleBgTiles);
    g_battleBgTiles = nullptr;
    std::free(g_battleBgCells);
    g_battleBgCells = nullptr;
    // The map keeps a single page, so it has no display page to take back.
}

// The 4096 bytes hold the 15 x 80 x 2 = 2400 bytes of a map. Call it before a map is loaded, since
// the fill would wipe cells already read; on failure the pointer stays null.
void AllocBattleBgCells() {
    g_battleBgCells = static_cast<uint8_t*>(AllocBlock(BATTLE_BG_CELLS_SIZE));
    if (!g_battleBgCells) {
        ShowMemoryError();
        return;
    }
    // Every cell -1 until a map is read: a missing map draws nothing.
    std::memset(g_battleBgCells, 0xFF, BATTLE_BG_CELLS_SIZE);
}

void DrawBattleHeader() {
    DrawWindowFrame(4, HEADER_ROW, 18, 3);
    DrawWindowFrame(58, HEADER_ROW, 18, 3);
    const int mapSet = g_stageMapSet[g_stageIndex];
    const bool floor = g_combatant[1]->classId == CLASS_FINAL_BOSS && g_stageIndex == STAGE_WITH_FLOOR;
    for (int16_t side = 0; side < 2; ++side) {
        const char* terrain = floor ? FLOOR_NAME : g_terrainNames[mapSet][g_terrainClass[side] + 1];
        DrawHeaderSide(side, side == 0 ? 3 : 57, terrain);
    }
    DrawCombatantHpBars();
}

void DrawCombatantHpBars() {
    for (int16_t side = 0; side < 2; ++side) {
        const UnitStats* u = g_combatant[side];
        const int start = side == 0 ? HP_BAR_LEFT_X : HP_BAR_RIGHT_X;
        FillBar(start, start + ClampHp(u->maxHp), HP_MISSING_UPPER, HP_MISSING_LOWER);
        // Skipped at 0 hit points, because even an empty range would paint one filled column at
        // the start.
        if (u->hp != 0) FillBar(start, start + ClampHp(u->hp), HP_FILLED_UPPER, HP_FILLED_LOWER);
    }
}

// Repaints only the part that changed. On the left side a fall from 40 to 25 paints columns 24 +
// 25 + 1 = 50 to 64 as missing and leaves column 49 filled. At 0 the start column is painted over
// too, so nothing filled remains.
void AnimateHpBarChange(int16_t oldHp, int16_t newHp, int16_t side) {
    const int start = side == 0 ? HP_BAR_LEFT_X : HP_BAR_RIGHT_X;
    const int from = ClampHp(oldHp);
    const int to = ClampHp(newHp);
    for (int page = 0; page < 2; ++page) {
        if (to == 0)
            FillBar(start, start + from, HP_MISSING_UPPER, HP_MISSING_LOWER);
        else if (to < from)
            FillBar(start + to + 1, start + from, HP_MISSING_UPPER, HP_MISSING_LOWER);
        else
            FillBar(start + from, start + to, HP_FILLED_UPPER, HP_FILLED_LOWER);
    }
}

void SlideInBattleScreen(int16_t) {
    // The band is cut from the work image; without one the battle appears at once.
    if (g_optBattleAnimSpeed >= 2 && g_workScreen) {
        g_tickCounter = 0;
        for (int n = SLIDE_FIRST; n <= SLIDE_LAST; n += SLIDE_STEP) {
            DrawOpeningBandStep(n);
            WaitFrame();
        }
        g_battleDrawPage = static_cast<int16_t>(g_battleDrawPage ^ 1);
    } else {
        FillRect8(0, SLIDE_LINE_ROW, SCREEN_WIDTH - 1, SLIDE_LINE_ROW, 0);
    }
    if (g_displayVariant != 0) FillRect8(0, 0, SCREEN_WIDTH - 1, HEADER_BAND_ROWS - 1, 0);
    RestoreBackground();
}
