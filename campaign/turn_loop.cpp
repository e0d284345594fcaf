// The turn loop, the system menu and the settings screen.
#include "campaign/turn_loop.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "campaign/campaign.h"
#include "campaign/commands.h"
#include "campaign/enemy_phase.h"
#include "campaign/lookups.h"
#include "campaign/map_cursor.h"
#include "campaign/map_draw.h"
#include "campaign/map_view.h"
#include "campaign/messages.h"
#include "campaign/save.h"
#include "campaign/unit_screens.h"
#include "platform/blit.h"
#include "platform/menus.h"
#include "platform/mouse.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "platform/text.h"
#include "story/event_hooks.h"

int32_t g_optMoveScreen = 1;
int32_t g_optBattleScreen = 1;
// The value is an index into the row's choices, so 3 means the fourth entry, 보통모드.
int32_t g_optBattleAnimSpeed = 3;
int32_t g_optSideMarkers = 1;

// The position of a choice is the value stored in the variable. The animation row leaves 1 and 2
// null, so the player can pick only 0 or 3 there; choices left out at the end of a row are null
// too and get neither text nor hotspot.
const SettingRow g_settingRows[SETTING_ROW_COUNT] = {
    {"\xC0\xCC\xB5\xBF\xC8\xAD\xB8\xE9",  // 이동화면
     {"\xB0\xED\xBC\xD3\xB8\xF0\xB5\xE5", "\xB8\xAE\xBE\xF3\xB8\xF0\xB5\xE5"},  // 고속모드, 리얼모드
     4,
     &g_optMoveScreen},
    {"\xC0\xFC\xC5\xF5\xC8\xAD\xB8\xE9",  // 전투화면
     {"\xB0\xA3\xB4\xDC\xB8\xF0\xB5\xE5", "\xB8\xAE\xBE\xF3\xB8\xF0\xB5\xE5"},  // 간단모드, 리얼모드
     4,
     &g_optBattleScreen},
    {"\xC0\xFC\xC5\xF5\xBE\xD6\xB4\xCF\xB8\xDE\xC0\xCC\xBC\xC7",  // 전투애니메이션
     {"\xB0\xED\xBC\xD3\xB8\xF0\xB5\xE5", nullptr, nullptr, "\xBA\xB8\xC5\xEB\xB8\xF0\xB5\xE5"},  // 고속모드, 보통모드
     4,
     &g_optBattleAnimSpeed},
    {"\xC0\xFB \xBE\xC6\xB1\xBA \xBD\xC4\xBA\xB0",  // 적 아군 식별
     {"\xC7\xA5\xBD\xC3\xBE\xC8\xC7\xD4", "\xC7\xA5\xBD\xC3\xC7\xD4"},  // 표시안함, 표시함
     4,
     &g_optSideMarkers},
};

// The order must match the TURN_MENU_ constants, because ShowListMenu's result is compared with
// them. The same holds for g_systemMenuNames and the SYSTEM_MENU_ constants.
const char* const g_turnMenuNames[TURN_MENU_COUNT + 1] = {
    " \xC5\xCF \xC1\xBE\xB7\xE1 ",                          // 턴 종료
    " \xC8\xAE\xB4\xEB \xB8\xCA ",                          // 확대 맵
    " \xC3\xE0\xBC\xD2 \xB8\xCA ",                          // 축소 맵
    " \xC0\xAF\xB4\xCF\xC6\xAE \xC0\xCF\xB6\xF7 ",          // 유니트 일람
    " \xC5\xAC\xB8\xAE\xBE\xEE \xC1\xB6\xB0\xC7 ",          // 클리어 조건
    " \xBD\xC3\xBD\xBA\xC5\xDB ",                           // 시스템
    nullptr,
};

const char* const g_systemMenuNames[SYSTEM_MENU_COUNT + 1] = {
    " \xB0\xD4\xC0\xD3\xB7\xCE\xB5\xE5 ",                   // 게임로드
    " \xB0\xD4\xC0\xD3\xBC\xBC\xC0\xCC\xBA\xEA ",           // 게임세이브
    " \xC8\xAF\xB0\xE6\xBC\xB3\xC1\xA4 ",                   // 환경설정
    " \xB0\xD4\xC0\xD3\xC1\xBE\xB7\xE1 ",                   // 게임종료
    nullptr,
};

namespace {

// "세이브할까요？{ 예 }{ 아니오 }"
constexpr const char* SAVE_QUESTION =
    "\xBC\xBC\xC0\xCC\xBA\xEA\xC7\xD2\xB1\xEE\xBF\xE4\xA3\xBF{ \xBF\xB9 }{ \xBE\xC6\xB4\xCF\xBF\xC0 }";
// "적 턴으로 넘어가도 좋습니까？{ 예 }{ 아니오 }"
constexpr const char* END_TURN_QUESTION =
    "\xC0\xFB \xC5\xCF\xC0\xB8\xB7\xCE \xB3\xD1\xBE\xEE\xB0\xA1\xB5\xB5 "
    "\xC1\xC1\xBD\xC0\xB4\xCF\xB1\xEE\xA3\xBF{ \xBF\xB9 }{ \xBE\xC6\xB4\xCF\xBF\xC0 }";
// "정말로 끝내시겠습니까？{ 예 }{ 아니오 }"
constexpr const char* QUIT_QUESTION =
    "\xC1\xA4\xB8\xBB\xB7\xCE \xB3\xA1\xB3\xBB\xBD\xC3\xB0\xDA\xBD\xC0\xB4\xCF\xB1\xEE\xA3\xBF"
    "{ \xBF\xB9 }{ \xBE\xC6\xB4\xCF\xBF\xC0 }";
// The leading * makes the line a banner, for which ShowChoiceLine hands back a saved screen area
// instead of an option number; ShowBanner relies on this when it frees the result.
constexpr const char* BANNER_TURN = "*\xC5\xCF";               // "*턴"
constexpr const char* BANNER_COLON = "\xA3\xBA";               // "："
constexpr const char* BANNER_SIDE = "\xC2\xCA\xC0\xC7 \xC7\xE0\xB5\xBF";  // "쪽의 행동"
constexpr const char* ENEMY_BANNER = "*\xC0\xFB\xC7\xE0\xB5\xBF";  // "*적행동"

constexpr int QUESTION_ROW = 9;
constexpr int ANSWER_YES = 0;
constexpr int DEFAULT_NO = 1;
constexpr int BANNER_TICKS = 120;
constexpr int16_t UPKEEP_STAMINA = 90;
constexpr int SOUND_SELECT = 13;
constexpr int SOUND_PLAYER_PHASE = 14;
constexpr int CLEAR_CONDITIONS_MESSAGE = 0x40;
constexpr int HERO = 1;
constexpr int SECOND_LEADER = 3;
constexpr int SECOND_LEADER_FIRST_STAGE = 3;
constexpr int PALETTE_FADE_SPEED = 1;

constexpr int TURN_MENU_END_TURN = 0;
constexpr int TURN_MENU_ZOOM_IN = 1;
constexpr int TURN_MENU_ZOOM_OUT = 2;
constexpr int TURN_MENU_UNIT_LIST = 3;
constexpr int TURN_MENU_CLEAR_CONDITIONS = 4;
constexpr int TURN_MENU_SYSTEM = 5;

constexpr int SYSTEM_MENU_LOAD = 0;
constexpr int SYSTEM_MENU_SAVE = 1;
constexpr int SYSTEM_MENU_SETTINGS = 2;
constexpr int SYSTEM_MENU_QUIT = 3;

constexpr int SETTINGS_WIDTH = 60;
constexpr int SETTINGS_HEIGHT = 7;
constexpr int SETTINGS_FIRST_ROW = 6;
constexpr int SETTINGS_LABEL_COLUMN = 12;
constexpr int SETTINGS_CHOICE_COLUMN = 28;
constexpr int SETTINGS_HOTSPOTS = SETTING_ROW_COUNT * SETTING_CHOICE_COUNT;
constexpr int COLOUR_LABEL = 6;
constexpr int COLOUR_CURRENT = 15;
constexpr int COLOUR_OTHER = 5;

// The map's palette, kept aside while a save or load screen shows its own.
struct KeptPalette {
    Palette16 scene;
    Palette16 tint;
};

// Returns copies, since the save and load screens set palettes of their own and the globals would
// no longer hold the map's.
KeptPalette KeepMapPalette() { return KeptPalette{g_lastScenePalette, g_lastSceneTint}; }

// The palette is set first because the fade runs towards g_scenePalette, and the map is redrawn
// before the fade so that the fade brings up the map and not the slot list.
void PutBackMapPalette(const KeptPalette& kept) {
    SetScenePalette(&kept.scene, &kept.tint);
    RedrawMap();
    FadeToPalette(&g_scenePalette, PALETTE_FADE_SPEED);
}

// The question starts on the second option, 아니오. Callers test for ANSWER_YES alone, so any other
// result, a cancel included, counts as no.
int AskQuestion(const char* text) {
    return static_cast<int>(ShowChoiceLine(-1, QUESTION_ROW, text, DEFAULT_NO));
}

// A "*" banner stays up until the next redraw: its saved area is dropped.
void ShowBanner(const char* text) {
    std::free(reinterpret_cast<ScreenRectBlock*>(ShowChoiceLine(-1, QUESTION_ROW, text, 0)));
}

// Works on the slots from firstSlot up to but not including endSlot. Negative stamina is the
// revival countdown of UpdateUnitTurnStart; overwriting it with 90 would stop the countdown and
// leave the unit at 0 hp.
void RefreshStamina(int firstSlot, int endSlot) {
    for (int slot = firstSlot; slot < endSlot; ++slot) {
        UnitRecord& unit = g_unitTable[slot];
        if (unit.slotId > 0 && unit.stamina >= 0) unit.stamina = UPKEEP_STAMINA;
    }
}

void CenterOnFirstPartyUnit() {
    const UnitRecord* first = FindFirstPartyUnit();
    if (first) CenterViewOn(first->x, first->y);
}

// Runs once per turn before the player acts. The event comes first, so the centring and the
// healing see whatever it changed in the party.
void RunPlayerUpkeep() {
    DispatchTurnStartEvent();
    ResetMovedFlags();
    CenterOnFirstPartyUnit();
    for (int slot = 0; slot < PARTY_SLOT_COUNT; ++slot) UpdateUnitTurnStart(&g_unitTable[slot]);
    // Asked on the first turn of each stage except stage 0. The save is made after this turn's
    // upkeep, which is why a resumed stage must not run the upkeep again.
    if (g_stageIndex > 0 && g_turnNumber == 0 && AskQuestion(SAVE_QUESTION) == ANSWER_YES) {
        const KeptPalette kept = KeepMapPalette();
        SaveGame(-1);
        PutBackMapPalette(kept);
    }
}

void ShowPlayerBanner() {
    char text[CHOICE_TEXT_MAX + 1];
    FormatPlayerBanner(text, sizeof text);
    PlaySoundEffect(SOUND_PLAYER_PHASE);
    ShowBanner(text);
    // Without this, a click made before the banner appeared could end the wait at once.
    DiscardPendingClicks();
    WaitTicksOrClick(BANNER_TICKS);
    RedrawMap();
}

void ShowEnemyBanner() {
    g_tickCounter = 0;
    ShowBanner(ENEMY_BANNER);
    DiscardPendingClicks();
    WaitTicksOrClick(BANNER_TICKS);
    RedrawMap();
}

// A cell chosen on the map: a unit's menu (1), or the terrain of an empty
// cell (0).
int RunCellCommand(int x, int y) {
    const int slot = GetCellUnitSlot(x, y);
    if (slot < 0) {
        ShowTerrainInfo(x, y);
        RestoreBackground();
        return 0;
    }
    PlaySoundEffect(SOUND_SELECT);
    RunUnitCommandMenu(slot);
    // Returned even when the unit did nothing; it merely tells RunCommandLoop that a loss is now
    // possible and has to be checked.
    return 1;
}

// EndTurn needs a confirmed question. Leave means RunSystemMenu returned 1, for a loaded game or a
// confirmed quit. Everything else, a cancelled menu included, is Stay.
enum class TurnMenuOutcome { Stay, EndTurn, Leave };

TurnMenuOutcome RunTurnMenu() {
    int x, y;
    GetMousePos(&x, &y);
    PlaySoundEffect(SOUND_SELECT);
    // Converts the mouse position from pixels to text cells of 8 by 20 and opens the menu two
    // columns to the right: a click at (100, 130) gives column 12 + 2 = 14 and row 6.
    switch (ShowListMenu(x / 8 + 2, y / 20, g_turnMenuNames, -1, 1)) {
        case TURN_MENU_END_TURN:
            if (AskQuestion(END_TURN_QUESTION) == ANSWER_YES) return TurnMenuOutcome::EndTurn;
            break;
        case TURN_MENU_ZOOM_IN:
            SetMapZoom(1);
            RedrawMap();
            break;
        case TURN_MENU_ZOOM_OUT:
            SetMapZoom(2);
            RedrawMap();
            break;
        case TURN_MENU_UNIT_LIST: RunPartyListCommand(); break;
        case TURN_MENU_CLEAR_CONDITIONS: ShowMessage(CLEAR_CONDITIONS_MESSAGE); break;
        case TURN_MENU_SYSTEM:
            if (RunSystemMenu() == 1) return TurnMenuOutcome::Leave;
            break;
        default: break;  // cancelled
    }
    return TurnMenuOutcome::Stay;
}

// Left covers both quitting and loading; SetSystemMenuLeaveAction tells them apart afterwards.
enum class PhaseOutcome { TurnEnded, Lost, Left };

// Commands until the turn is ended, a leader falls, the stage is won or the
// player leaves; a won stage reports TurnEnded and is seen by the caller.
PhaseOutcome RunCommandLoop() {
    // Tested again after each command, so a win ends the phase without the player ending the turn.
    while (g_stageCleared == 0) {
        int x, y;
        if (RunMapCursor(&x, &y, MAP_CURSOR_FREE) == 1) {
            // The loss is checked before the loop looks at g_stageCleared again, so a command that
            // both clears the stage and fells a leader counts as lost.
            if (RunCellCommand(x, y) && IsStageLost()) return PhaseOutcome::Lost;
            continue;
        }
        const TurnMenuOutcome outcome = RunTurnMenu();
        if (outcome == TurnMenuOutcome::EndTurn) break;
        if (outcome == TurnMenuOutcome::Leave) return PhaseOutcome::Left;
    }
    return PhaseOutcome::TurnEnded;
}

int HasFallen(int charId) {
    const UnitRecord* unit = FindUnitByCharId(charId);
    // A character who is not found has not fallen, so a stage without that leader cannot be lost
    // through them.
    return unit && unit->stats.hp == 0;
}

// Terrain type of a unit's cell; -1 when its position lies outside the map
// buffer (an off-map unit may carry any position).
int GetUnitTerrain(const UnitRecord& unit) {
    if (unit.x < 0 || unit.y < 0 || unit.x >= MAP_STRIDE || unit.y >= MAP_STRIDE) return -1;
    return GetTileTerrain(MapCellAt(unit.x, unit.y));
}

void DrawSettingChoice(int row, int choice, int colour) {
    // A value without a choice text (only from a save) draws nothing.
    if (choice < 0 || choice >= SETTING_CHOICE_COUNT) return;
    const char* text = g_settingRows[row].choices[choice];
    if (!text) return;
    // Takes the position from the hotspot that DrawSettingRow registered, so the redrawn text
    // covers the old one exactly: x0 = 224 gives column 28 + 1 = 29. The hotspots must therefore
    // be set before a choice is redrawn.
    const Hotspot& h = g_hotspots[row * SETTING_CHOICE_COUNT + choice];
    DrawGameText(h.x0 / 8 + 1, h.y0 / 20, text, colour);
}

void DrawSettingRow(int i) {
    const SettingRow& r = g_settingRows[i];
    const int row = SETTINGS_FIRST_ROW + 2 * i;
    DrawGameText(SETTINGS_LABEL_COLUMN, row, r.label, COLOUR_LABEL);
    int x = SETTINGS_CHOICE_COLUMN;
    for (int j = 0; j < SETTING_CHOICE_COUNT; ++j) {
        const char* text = r.choices[j];
        if (!text) continue;
        // The byte count doubles as the width in columns, as a Hangul character has two bytes and
        // fills two columns. 고속모드 is 8 bytes: from column 28 its hotspot starts at pixel 224 and
        // is 80 wide, and with gap 4 the next choice starts at column 28 + 8 + 2 + 4 = 42.
        const int length = static_cast<int>(std::strlen(text));
        SetHotspot(i * SETTING_CHOICE_COUNT + j, x * 8, row * 20, length * 8 + 16, 20, HighlightHotspot);
        DrawGameText(x + 1, row, text, j == *r.variable ? COLOUR_CURRENT : COLOUR_OTHER);
        x += length + 2 + r.gap;
    }
}

}  // namespace

// Each pass is one full turn: player upkeep, player commands, enemy upkeep, enemy phase. A nonzero
// resumed skips the player upkeep of the first pass only, since the saved game already had it; a
// second run would heal units and advance revivals twice.
int RunStageTurnLoop(int resumed) {
    for (;;) {
        if (!resumed) RunPlayerUpkeep();
        resumed = 0;
        // Each side's stamina is refilled just before the other side acts: the enemy slots here,
        // the party slots after the player's commands.
        RefreshStamina(PARTY_SLOT_COUNT, UNIT_SLOT_COUNT);
        g_tickCounter = 0;
        RedrawMap();
        g_tickCounter = 0;
        ShowPlayerBanner();

        const PhaseOutcome outcome = RunCommandLoop();
        // Must be tested before g_stageCleared: a load sets that flag as well and would otherwise
        // be reported as a won stage.
        if (outcome == PhaseOutcome::Left) {
            SetSystemMenuLeaveAction();
            return STAGE_RESULT_QUIT;
        }
        if (outcome == PhaseOutcome::Lost) return STAGE_RESULT_LOST;
        if (g_stageCleared != 0) return STAGE_RESULT_CLEARED;

        RefreshStamina(0, PARTY_SLOT_COUNT);
        for (int slot = PARTY_SLOT_COUNT; slot < UNIT_SLOT_COUNT; ++slot) UpdateUnitTurnStart(&g_unitTable[slot]);
        ShowEnemyBanner();
        for (int slot = 0; slot < PARTY_SLOT_COUNT; ++slot) {
            if (g_unitTable[slot].slotId > 0) g_unitTable[slot].moved = 1;
        }
        RunEnemyPhase();
        // As in the player phase, a fallen leader outweighs a cleared stage.
        if (IsStageLost()) return STAGE_RESULT_LOST;
        if (g_stageCleared != 0) return STAGE_RESULT_CLEARED;
        // Reached only when the stage goes on. The count starts from 0, and FormatPlayerBanner
        // adds 1 for display.
        ++g_turnNumber;
    }
}

// Handles revival first, then healing by terrain. A fallen unit of kind 0 with stamina -3 gains 1
// per call and on the third call, at 0, gets its full hp back; it then leaves at the full-hp test
// below.
void UpdateUnitTurnStart(UnitRecord* unit) {
    UnitStats& stats = unit->stats;
    if (unit->slotId > 0 && stats.kind == 0 && stats.hp == 0 && unit->stamina < 0) {
        ++unit->stamina;
        if (unit->stamina == 0) stats.hp = stats.maxHp;
    }
    if (unit->slotId == 0 || stats.hp == 0 || stats.hp == stats.maxHp) return;
    // Off-map units can get this far, because a negative slotId passes the test above; for them
    // the terrain is -1 and nothing is healed.
    const int terrain = GetUnitTerrain(*unit);
    int gain;
    // Integer division rounds down: with maxHp 45 a shop cell gives 135 / 10 = 13 and a healing
    // cell 90 / 10 = 9. At 40 hp the shop's sum of 53 is cut to 45.
    if (terrain == TERRAIN_SHOP)
        gain = stats.maxHp * 3 / 10;
    else if (terrain == TERRAIN_HEAL)
        gain = stats.maxHp * 2 / 10;
    else
        return;
    const int hp = stats.hp + gain;
    stats.hp = static_cast<int16_t>(hp > stats.maxHp ? stats.maxHp : hp);
}

// The grid stores the slot plus one, with 0 for no unit: a masked value of 5 is slot 4, and 0
// becomes -1, which RunCellCommand takes as an empty cell.
int GetCellUnitSlot(int x, int y) { return (GridCellAt(x, y) & GRID_SLOT_MASK) - 1; }

int IsStageLost() {
    if (HasFallen(HERO)) return 1;
    // The second leader counts from stage index 3 on; before that, only the hero's fall loses the
    // stage.
    return g_stageIndex >= SECOND_LEADER_FIRST_STAGE && HasFallen(SECOND_LEADER);
}

void FormatPlayerBanner(char* out, size_t size) {
    const UnitRecord* hero = FindUnitByCharId(HERO);
    // A hero with a negative slotId hands the banner to the second leader's name; a hero who is
    // not found at all keeps his own.
    const char* name = g_characterNames[hero && hero->slotId < 0 ? SECOND_LEADER : HERO];
    std::snprintf(out, size, "%s%s%s%s%s", BANNER_TURN, FormatNumber(static_cast<uint32_t>(g_turnNumber + 1), 0),
                  BANNER_COLON, name, BANNER_SIDE);
}

void SetSystemMenuLeaveAction() {
    // The flag separates the two ways out: a confirmed quit leaves it at 0, while a load in
    // RunSystemMenu has set it to 1.
    if (g_stageCleared == 0) {
        g_campaignSession.nextAction = NEXT_ACTION_TITLE;
        return;
    }
    // A load: it set g_stageCleared and the loaded stage.
    g_campaignSession.nextAction = GetEpisodeOfStage(g_stageIndex) + 1;
    // The loaded game is still waiting in g_loadBuffer; it reaches the globals through
    // ApplyLoadedGame when the driver resumes the stage.
    g_campaignSession.resume = 1;
}

int RunSystemMenu() {
    int x, y;
    GetMousePos(&x, &y);
    switch (ShowListMenu(x / 8 + 2, y / 20, g_systemMenuNames, -1, 1)) {
        case SYSTEM_MENU_LOAD: {
            const KeptPalette kept = KeepMapPalette();
            if (LoadGame(-1)) {
                // LoadGame has already changed g_stageIndex while units and map are still those of
                // the old stage, so the stage must be left at once. The map's palette is not put
                // back on this path.
                g_stageCleared = 1;
                return 1;
            }
            PutBackMapPalette(kept);
            return 0;
        }
        case SYSTEM_MENU_SAVE: {
            const KeptPalette kept = KeepMapPalette();
            SaveGame(-1);
            PutBackMapPalette(kept);
            return 0;
        }
        case SYSTEM_MENU_SETTINGS: RunSettingsScreen(); return 0;
        case SYSTEM_MENU_QUIT: return AskQuestion(QUIT_QUESTION) == ANSWER_YES ? 1 : 0;
        default: return 0;
    }
}

void ChooseSetting(int id) {
    const int row = id / SETTING_CHOICE_COUNT;
    const int choice = id % SETTING_CHOICE_COUNT;
    if (row < 0 || row >= SETTING_ROW_COUNT) return;
    int32_t* variable = g_settingRows[row].variable;
    // The old choice is dimmed before the variable changes, as its value is what finds the old
    // text. Picking the current choice again just redraws it.
    DrawSettingChoice(row, *variable, COLOUR_OTHER);
    *variable = choice;
    DrawSettingChoice(row, choice, COLOUR_CURRENT);
}

// A click takes effect at once and there is no way to undo the visit; a negative id merely closes
// the window, which the map redraw then erases.
void RunSettingsScreen() {
    DrawWindowFrame(-1, -1, SETTINGS_WIDTH, SETTINGS_HEIGHT);
    ClearHotspots();
    for (int i = 0; i < SETTING_ROW_COUNT; ++i) DrawSettingRow(i);
    for (;;) {
        const int id = RunHotspotLoop(1, g_hotspots, SETTINGS_HOTSPOTS);
        if (id < 0) break;
        ChooseSetting(id);
    }
    RedrawMap();
    // These three are not rows of the settings table; their current values are copied into the
    // session.
    g_campaignSession.musicDevice = g_musicDevice;
    g_campaignSession.voiceOption = g_voiceOption;
    g_campaignSession.displayVariant = g_displayVariant;
}
