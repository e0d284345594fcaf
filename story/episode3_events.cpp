// The in-stage events of episode 3.
#include "story/episode3_events.h"

#include <algorithm>

#include "battle/class_modules.h"
#include "campaign/campaign.h"
#include "campaign/enemy_ai.h"
#include "campaign/enemy_phase.h"
#include "campaign/map_draw.h"
#include "campaign/map_view.h"
#include "campaign/messages.h"
#include "campaign/movement.h"
#include "campaign/shop.h"
#include "campaign/turn_loop.h"
#include "platform/blit.h"
#include "platform/frame.h"
#include "platform/mouse.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/shell.h"
#include "platform/sound.h"
#include "story/episode3_effects.h"
#include "story/event_hooks.h"
#include "story/finale.h"
#include "story/scene_steps.h"

//                                           char class lv maxHp hp exp att def int mdf agi kind weapon
const UnitStats g_stage30Reinforcements[3] = {
    {13, 27, 44, 56, 56, 50, 52, 52, 38, 38, 38, 17, 79},
    {13, 28, 44, 52, 52, 50, 48, 52, 38, 36, 38, 17, 71},
    {13, 20, 46, 58, 58, 54, 56, 56, 38, 38, 46, 17, 34},
};
const UnitStats g_stage39Reinforcement = {13, 27, 60, 52, 52, 50, 56, 52, 18, 24, 42, 17, 79};
const UnitStats g_stage39RandomReinforcements[3] = {
    {13, 29, 60, 52, 52, 50, 56, 52, 38, 38, 42, 17, 19},
    {13, 28, 60, 52, 52, 50, 56, 52, 38, 36, 42, 17, 71},
    {13, 24, 54, 48, 48, 40, 48, 48, 42, 42, 48, 17, 4},
};
const PartyPlacementEntry g_stage34EscortList[] = {
    {5, 11, 17}, {1, 13, 14}, {2, 11, 15}, {4, 15, 16}, {12, 15, 15}, {10, 14, 18}, {7, 15, 17},
    {3, 14, 14}, {6, 11, 16}, {9, 13, 18}, {11, 12, 18}, {8, 12, 14}, {-1, 0, 0},
};

namespace {

constexpr int SOUND_VANISH = 0xb;
constexpr int SOUND_THUNDER = 7;
constexpr int MUSIC_TELEPORTER = 3;

constexpr int HERO = 1;
constexpr int RIVAL = 4;           // character 4: some talks depend on it being on the map
constexpr int GENERAL = 14;        // the big unit of stages 29 and 36
constexpr int FORTRESS_LORD = 17;  // stage 37's lord, who changes shape
constexpr int TELEPORTER = 18;     // stage 38's boss
constexpr int FORTRESS_LORD_CLASS = 49;
constexpr int FORTRESS_LORD_CHANGED_CLASS = 38;

// Character 18's cell on the dais, where it retreats and where the party
// meets it; its teleports land in the rectangle around it.
constexpr int DAIS_X = 19, DAIS_Y = 2;
constexpr int TELEPORT_TRIES = 10;
constexpr int TELEPORT_X0 = 15, TELEPORT_XS = 9;
constexpr int TELEPORT_Y0 = 1, TELEPORT_YS = 6;

constexpr int STAGE39_NEAR_ROW = 14;  // arriving above it starts the reinforcements
constexpr int STAGE39_EVERY = 5;      // turns between them
constexpr int STAGE37_INNER_ROW = 5;  // the lord's hall beyond the gate
constexpr int STAGE34_SQUARE_TOP = 9, STAGE34_SQUARE_BOTTOM = 13;
constexpr int STAGE33_EXIT_COLUMN = 37;

constexpr int NEIGHBOURS[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};

bool IsInTable(const UnitRecord* unit) { return unit >= g_unitTable && unit < g_unitTable + UNIT_SLOT_COUNT; }

uint8_t SlotByteOf(const UnitRecord* unit) { return static_cast<uint8_t>(unit - g_unitTable + 1); }

// ---- Big units: the unit's own cell and its four neighbours hold it ----

// The characters that fill five cells, on their stages; the fortress lord
// only once it has changed shape (before that it is an inert figure).
bool IsBigUnit(const UnitRecord* unit) {
    if (!IsInTable(unit) || unit->slotId <= 0 || unit->stats.kind == UNIT_KIND_INERT) return false;
    const int id = unit->stats.charId;
    return (g_stageIndex == 29 && id == GENERAL) || (g_stageIndex == 39 && id == FINAL_BOSS_CHARACTER) ||
           (g_stageIndex == 37 && id == FORTRESS_LORD);
}

// A neighbour outside the map, or held by another unit, is left as it is:
// the unit there must stay seen and selectable.
void SpreadOverNeighbours(const UnitRecord* unit) {
    const uint8_t slot = static_cast<uint8_t>(unit->slotId);
    for (const auto& d : NEIGHBOURS) {
        const int x = unit->x + d[0], y = unit->y + d[1];
        if (!IsInsideMap(x, y)) continue;
        uint8_t& cell = GridCellAt(x, y);
        if ((cell & GRID_SLOT_MASK) == 0 || (cell & GRID_SLOT_MASK) == slot) cell = slot;
    }
}

void MakeBigUnit(UnitRecord* unit) {
    if (unit && unit->slotId > 0) SpreadOverNeighbours(unit);
}

void ClearNeighbours(const UnitRecord* unit) {
    for (const auto& d : NEIGHBOURS) {
        const int x = unit->x + d[0], y = unit->y + d[1];
        if (IsInsideMap(x, y) && (GridCellAt(x, y) & GRID_SLOT_MASK) == unit->slotId) GridCellAt(x, y) = 0;
    }
}

// A unit taken off the map leaves no cell behind: the removal cleared only
// the one it stood on. (A fallen party unit, and the fallen final boss, stay
// on the map.)
void ClearCellsOfRemoved(const UnitRecord* unit) {
    if (!IsInTable(unit) || unit->slotId > 0) return;
    const uint8_t slot = SlotByteOf(unit);
    for (uint8_t& cell : g_unitGrid)
        if ((cell & GRID_SLOT_MASK) == slot) cell = 0;
}

// Tile writes around a unit's cell may reach past the map's edge.
void SetTileInMap(int x, int y, uint8_t tile) {
    if (IsInsideMap(x, y)) SetTile(x, y, tile);
}

// ---- Turn start ----

void RunStage30Reinforcements() {
    for (int i = 0; i < 3; ++i) PlaceUnitRecord(23 + i, 0, &g_stage30Reinforcements[i]);
    ShowAppearance(22, 0);
    if (g_turnNumber == 2) ShowMessage(0x7a);
}

void PlaceStage39Reinforcement(int x, int y, const UnitStats* stats) {
    if (!PlaceUnitRecord(x, y, stats)) return;
    ShowAppearance(x, y);
    Wait(30);
}

// Both random choices are drawn whether or not their cells are free.
void RunStage39Reinforcements() {
    PlaceStage39Reinforcement(8, 9, &g_stage39Reinforcement);
    PlaceStage39Reinforcement(34, 12, &g_stage39Reinforcement);
    PlaceStage39Reinforcement(17, 14, &g_stage39RandomReinforcements[Random() % 3]);
    PlaceStage39Reinforcement(23, 14, &g_stage39RandomReinforcements[Random() % 3]);
}

// "4 / zoom" view steps; before any zoom was chosen there is no such step.
int ViewStepsOfFour() { return g_mapZoom > 0 ? 4 / g_mapZoom : 0; }

void WakeStage37Garrison() {
    for (int slot = PARTY_SLOT_COUNT; slot < UNIT_SLOT_COUNT; ++slot) {
        UnitStats& stats = g_unitTable[slot].stats;
        if (stats.kind == UNIT_KIND_DORMANT) stats.kind = UNIT_KIND_CHASE_NEAREST;
    }
}

void RunTurnZeroEvent() {
    switch (g_stageIndex) {
        case 29:
            MakeBigUnit(Member(GENERAL));
            ShowMessage(0x30);
            ScrollUp(TO_THE_EDGE);
            ScrollLeft(ViewStepsOfFour());
            ShowMessage(0x31);
            break;
        case 30: ShowMessage(0x37); break;
        case 31: ShowMessage(0x36); break;
        case 32:
            ShowMessage(0x33);
            Wait(60);
            ShowMessage(0x34, {LABEL_SOLDIER_A, LABEL_SOLDIER_B, LABEL_SOLDIER_C, LABEL_SOLDIER_D});
            break;
        case 33:
            ShowMessage(0x30);
            ShowMessage(0x31, {LABEL_MONSTER});
            break;
        case 34:
            ShowMessage(0x30);
            FadeOut(2);
            CenterViewOn(13, 16);
            FadeIn(2);
            ShowMessage(0x31);
            break;
        case 35:
        case 38: ShowMessage(0x30); break;
        case 36:
            ShowMessage(0x30);
            ScrollDown(ViewStepsOfFour());
            ShowMessage(0x33, {LABEL_SOLDIER});
            ShowMessage(0x34);
            ShowMessage(0x35, {LABEL_SOLDIER});
            ShowMessage(0x36);
            break;
        case 37:
            ShowMessage(0x32);
            WakeStage37Garrison();
            PlaySoundEffect(SOUND_VANISH);
            RedrawMap();
            Wait(60);
            ShowMessage(0x33);
            break;
        case 39: MakeBigUnit(Member(FINAL_BOSS_CHARACTER)); break;
        default: break;
    }
}

// ---- Enemy unit ----

bool IsTeleportCell(int x, int y, const int32_t* costs) {
    return IsInsideMap(x, y) && costs[GetTileTerrain(MapCellAt(x, y))] != MOVE_COST_IMPASSABLE &&
           GridCellAt(x, y) == 0;
}

// Another unit on the dais keeps it: the two would share one cell.
bool CanRetreatToDais(const UnitRecord* unit) {
    if (!IsInsideMap(DAIS_X, DAIS_Y)) return false;
    const int held = GridCellAt(DAIS_X, DAIS_Y) & GRID_SLOT_MASK;
    return held == 0 || held == unit->slotId;
}

void TeleportTo(UnitRecord* unit, int x, int y) {
    CenterViewOn(unit->x, unit->y);
    LiftFromGrid(unit);
    PlaySoundEffect(SOUND_APPEAR);
    RedrawMap();
    Wait(60);
    unit->x = static_cast<int16_t>(x);
    unit->y = static_cast<int16_t>(y);
    CenterViewOn(x, y);
    GridCellAt(x, y) = static_cast<uint8_t>(unit->slotId);
    PlaySoundEffect(SOUND_APPEAR);
    RedrawMap();
}

// Character 18 jumps to a random free cell near the dais, or, badly hurt,
// back onto the dais to heal a little. True when it stands on the dais
// afterwards: that ends its turn.
bool TeleportOrRetreat(UnitRecord* unit) {
    const bool cursorShown = g_cursorVisible != 0;
    if (cursorShown) HideGameCursor();
    int32_t costs[TERRAIN_TYPE_COUNT];
    GetClassMoveCosts(unit, costs);
    int destX = -1, destY = -1;
    for (int i = 0; i < TELEPORT_TRIES; ++i) {
        const int x = TELEPORT_X0 + Random() % TELEPORT_XS;
        const int y = TELEPORT_Y0 + Random() % TELEPORT_YS;
        if (IsTeleportCell(x, y, costs)) {
            destX = x;
            destY = y;
            break;
        }
    }
    UnitStats& stats = unit->stats;
    if (stats.hp < stats.maxHp / 2) {
        if (CanRetreatToDais(unit)) {
            destX = DAIS_X;
            destY = DAIS_Y;
        }
        stats.hp = static_cast<int16_t>(std::min(stats.maxHp, static_cast<int16_t>(stats.hp + stats.maxHp / 10)));
    }
    if (destX >= 0) TeleportTo(unit, destX, destY);
    if (cursorShown) ShowGameCursor();
    return IsAt(unit, DAIS_X, DAIS_Y);
}

void Regenerate(UnitStats& stats) {
    stats.hp = static_cast<int16_t>(std::min(stats.maxHp, static_cast<int16_t>(stats.hp + stats.hp / 10)));
}

// A big unit walks as one cell and spreads out again where it stops.
void RunEnemyAiOf(UnitRecord* unit) {
    const bool big = IsBigUnit(unit);
    if (big) ClearNeighbours(unit);
    RunEnemyAi(unit, AI_NO_GOAL, AI_NO_GOAL);
    if (big && unit->slotId > 0 && unit->stats.hp > 0) SpreadOverNeighbours(unit);
}

// ---- After battle ----

void RunStage34EscortPhase() {
    FadeOut(4);
    ClearGrid();
    PlacePartyMembers(g_stage34EscortList);
    CenterViewOn(13, 16);
    FadeIn(4);
    ShowMessage(0x33);
    RefreshParty();
    ++g_stageFlags[1];
    g_stageFlags[2] = 0;
}

void OpenStage37Gate() {
    constexpr uint8_t GATE[3] = {0x73, 0x64, 0x72};
    for (int i = 0; i < 3; ++i) {
        SetTile(18 + i, 6, GATE[i]);
        SetTile(18 + i, 7, 0x64);
    }
}

// The lord takes its true shape in a flash of white and fills five cells.
void TransformFortressLord() {
    UnitRecord* lord = Member(FORTRESS_LORD);
    if (!lord || lord->slotId <= 0) return;
    const int x = lord->x, y = lord->y;
    CenterSceneOn(x, y);
    Wait(60);
    ShowMessage(0x36);
    StartPaletteFade(&g_whitePalette, 4);
    lord->stats.classId = FORTRESS_LORD_CHANGED_CLASS;
    lord->stats.kind = UNIT_KIND_BOSS_ENGAGED;
    SetTileInMap(x, y - 1, 0x1a);
    SetTileInMap(x - 1, y, 0x66);
    SetTileInMap(x, y, 0x2e);
    SetTileInMap(x + 1, y, 7);
    SetTileInMap(x - 1, y + 1, 0x58);
    SetTileInMap(x, y + 1, 0x42);
    SetTileInMap(x + 1, y + 1, 0x39);
    MakeBigUnit(lord);
    WaitWhileFading();
    FadeIn(4);  // redraws first
    Wait(60);
    ShowMessage(0x37);
    PlayMusic(MUSIC_BOSS);
}

// Phase 0: the outer guard; 1: the gate is open and the hall's guard
// wakes; 2: the lord has changed. Its fall wins the stage.
void RunStage37Fortress(const UnitRecord* right) {
    if (right->stats.kind == UNIT_KIND_BOSS_ENGAGED && Defeated(right)) {
        FadeOut(4);
        LoadStageMap(g_stageIndex);  // undoes the lord's cells
        OpenStage37Gate();
        FadeIn(4);  // redraws first
        ShowMessage(0x38);
        Win();
        return;
    }
    if (CountLiveEnemies() != 0) return;
    if (g_stageFlags[0] == 0) {
        ShowMessage(0x35);
        CenterViewOn(19, 6);
        OpenStage37Gate();
        PlaySoundEffect(SOUND_APPEAR);
        RedrawMap();
        for (int slot = PARTY_SLOT_COUNT; slot < UNIT_SLOT_COUNT; ++slot) {
            UnitStats& stats = g_unitTable[slot].stats;
            if (stats.classId != FORTRESS_LORD_CLASS) stats.kind = UNIT_KIND_CHASE_NEAREST;
        }
    } else {
        TransformFortressLord();
    }
    ++g_stageFlags[0];
}

// Character 18 falls: the tower shakes under lightning and a voice from
// above calls the party on.
void RunStage38Ending() {
    RemoveEnemies();
    RedrawMap();
    ShowMessage(0x32);
    g_lightningOn = 1;
    ShowMessage(0x33);
    g_lightningOn = 0;
    if (IsInsideMap(DAIS_X, DAIS_Y) && MapCellAt(DAIS_X, DAIS_Y) >= 2) MapCellAt(DAIS_X, DAIS_Y) -= 2;
    CenterViewOn(DAIS_X, DAIS_Y);
    PlaySoundEffect(SOUND_THUNDER);
    RedrawMap();
    ShakeOn();
    Wait(120);
    ShakeOff(1);
    Wait(120);
    ShowMessage(0x35);
    PlaySoundEffect(SOUND_THUNDER);
    g_shakeAmplitude = 4;
    ShakeOn();
    Wait(120);
    ShowMessage(0x36, {LABEL_UNKNOWN});
    g_shakeAmplitude = 8;
    ClearScreens();
    g_blitDy = g_shakeBaseY;
    Wait(1);
    FadeOut(4);
    SetPalette16(&g_scenePalette);
    ShowMessage(0x37);
    ShakeOff(1);
    Wait(1);
    FadeOut(4);
}

}  // namespace

void RunEpisode3TurnStartEvent() {
    if (g_stageIndex == 30 && g_turnNumber >= 2 && g_turnNumber <= 10 && g_turnNumber % 2 == 0)
        RunStage30Reinforcements();
    if (g_stageIndex == FINAL_STAGE && g_stageFlags[0] != 0 && g_turnNumber % STAGE39_EVERY == 0)
        RunStage39Reinforcements();
    if (g_turnNumber == 0) RunTurnZeroEvent();
}

void OpenEpisode3Shop(UnitRecord* unit) {
    if (g_stageIndex == 34) {
        ShowMessage(g_stageFlags[4] ? 0xb2 : 0xb1, {LABEL_SHOPKEEPER});
        g_stageFlags[4] = 1;
    } else if (g_stageIndex == 35) {
        ShowMessage(0xb1, {LABEL_SHOPKEEPER});
        g_stageFlags[4] = 1;
    }
    RunShopScreen(unit, g_shopStock[g_stageIndex]);
    if (g_stageIndex == 34) ShowMessage(0xb3, {LABEL_SHOPKEEPER});
    if (g_stageIndex == 35) ShowMessage(0xb2, {LABEL_SHOPKEEPER});
}

int RunEpisode3ArrivalEvent(UnitRecord* unit, int oldX, int oldY) {
    if (!unit) return 0;
    switch (g_stageIndex) {
        case 33:
            if (unit->x == STAGE33_EXIT_COLUMN) {
                ShowMessage(0x32);
                Win();
                return 1;
            }
            break;
        case 34:
            if (g_stageFlags[0] == 0 && unit->y >= STAGE34_SQUARE_TOP && unit->y <= STAGE34_SQUARE_BOTTOM) {
                g_stageFlags[0] = 1;
                ShowMessage(0x32);
                return 1;
            }
            break;
        case 37:
            if (g_stageFlags[0] == 1 && unit->y < STAGE37_INNER_ROW) {
                TurnBack(unit, oldX, oldY);
                RedrawMap();
                ShowMessage(0x34);
                return 1;
            }
            break;
        case 38:
            if (IsAt(unit, DAIS_X, DAIS_Y)) {
                // With character 18 gone from the map there is no one to
                // change places with; the line still comes.
                UnitRecord* boss = Member(TELEPORTER);
                const bool swap = boss && boss->slotId > 0 && boss != unit;
                if (swap) {
                    CenterSceneOn((unit->x + boss->x) / 2, (unit->y + boss->y) / 2);
                } else {
                    CentreOnUnit(unit);
                }
                ShowMessage(0x34);
                if (swap) {
                    std::swap(unit->x, boss->x);
                    std::swap(unit->y, boss->y);
                    GridCellAt(unit->x, unit->y) = static_cast<uint8_t>(unit->slotId);
                    GridCellAt(boss->x, boss->y) = static_cast<uint8_t>(boss->slotId);
                }
                PlaySoundEffect(SOUND_APPEAR);
                RedrawMap();
                return 1;
            }
            break;
        case FINAL_STAGE:
            if (g_stageFlags[0] == 0 && unit->y < STAGE39_NEAR_ROW) g_stageFlags[0] = 1;
            break;
        default: break;
    }
    return 0;
}

void RunEpisode3EnemyUnitAction(UnitRecord* unit) {
    if (!unit) return;
    // The helpers a summoner calls up are copies off the table (slotId 0):
    // they neither jump nor heal.
    if (unit->slotId > 0) {
        if (IsChar(unit, TELEPORTER) && unit->stats.kind == UNIT_KIND_BOSS_ENGAGED && TeleportOrRetreat(unit)) return;
        if (IsChar(unit, FINAL_BOSS_CHARACTER)) Regenerate(unit->stats);
    }
    RunEnemyAiOf(unit);
}

int RunEpisode3BeforeBattleEvent(UnitRecord* left, UnitRecord* right) {
    if (!left || !right) return 0;
    switch (g_stageIndex) {
        case 29: Engage(right, NO_MESSAGE); break;
        // Every battle of the hero, not only the first.
        case 30:
            if (IsChar(left, HERO)) ShowMessage(0x78);
            break;
        case 35:
        case 38: Engage(right, 0x31); break;
        case 36:
            if (right->stats.kind == UNIT_KIND_BOSS) {
                ShowMessage(0x37);
                ShowMessage(IsOnMap(RIVAL) ? 0x38 : 0x39);
                right->stats.kind = UNIT_KIND_BOSS_ENGAGED;
            }
            break;
        default: break;
    }
    if (right->stats.kind == UNIT_KIND_BOSS_ENGAGED)
        PlayMusic(IsChar(right, TELEPORTER) ? MUSIC_TELEPORTER : MUSIC_BOSS);
    return 0;
}

void RunEpisode3AfterBattleEvent(UnitRecord* left, UnitRecord* right) {
    if (!left || !right) return;
    ClearCellsOfRemoved(left);
    ClearCellsOfRemoved(right);
    const bool defeated = Defeated(right);
    switch (g_stageIndex) {
        case 29:
            if (right->stats.kind == UNIT_KIND_BOSS_ENGAGED && defeated) Win();
            break;
        // After every battle of the two, not only the first.
        case 30:
            if (IsChar(left, 12)) {
                ShowMessage(0x76);
            } else if (IsChar(left, 10)) {
                ShowMessage(0x77);
            }
            break;
        case 31:
            if (CountLiveEnemies() == 0) {
                ShowMessage(0x38);
                FadeOut(4);
                Win();
            }
            break;
        case 32: WinWhenNoEnemiesLeft(0x37); break;
        case 34:
            if (CountLiveEnemies() == 0) RunStage34EscortPhase();
            break;
        case 35:
            if (right->stats.kind == UNIT_KIND_BOSS_ENGAGED && defeated) {
                RemoveEnemies();
                PlaySoundEffect(SOUND_VANISH);
                RedrawMap();
                ShowMessage(0x32);
                Win();
            }
            break;
        case 36:
            if (IsChar(right, GENERAL) && defeated) {
                ShowMessage(0x62);
                RemoveEnemies();
                PlaySoundEffect(SOUND_VANISH);
                RedrawMap();
                Wait(60);
                ShowMessage(IsOnMap(RIVAL) ? 0x63 : 0x64);
                Win();
            }
            break;
        case 37: RunStage37Fortress(right); break;
        case 38:
            if (IsChar(right, TELEPORTER) && defeated) {
                RunStage38Ending();
                Win();
            }
            break;
        case FINAL_STAGE:
            if (IsChar(right, FINAL_BOSS_CHARACTER) && defeated) RunFinale(left, right);
            break;
        default: break;
    }
}
