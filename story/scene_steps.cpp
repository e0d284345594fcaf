/*
 * Provides the small steps that scene scripts are composed from, working almost entirely on shared
 * state: the unit table and grid, the view origin, the walk sheet and the screen globals. A unit
 * counts as on the map by the sign of its slotId, and the membership steps just flip that sign.
 * Several steps come in pairs that callers must match: entering and leaving the scene frame,
 * ShakeOn and ShakeOff, BeginSceneQuake and EndSceneQuake. The first half saves or returns the
 * resting values and the second puts them back.
 */
#include "story/scene_steps.h"

#include <cstdlib>
#include <cstring>

#include "campaign/campaign.h"
#include "campaign/enemy_ai.h"
#include "campaign/enemy_phase.h"
#include "campaign/lookups.h"
#include "campaign/map_draw.h"
#include "campaign/map_view.h"
#include "campaign/messages.h"
#include "campaign/turn_loop.h"
#include "campaign/unit_screens.h"
#include "host/host.h"
#include "platform/frame.h"
#include "platform/screen.h"
#include "platform/shell.h"
#include "platform/sound.h"
#include "story/episode3_effects.h"
#include "story/event_hooks.h"

namespace {

// Keeps the slot number and changes only its sign, so 3 becomes -3 and a second call restores it;
// an empty slot's 0 stays 0.
void Negate(UnitRecord& unit) { unit.slotId = static_cast<int16_t>(-unit.slotId); }

// n steps of one direction, or until the view stops at the edge.
template <typename Step>
void ScrollSteps(int n, Step step) {
    // TO_THE_EDGE is -1 and must be caught here: the counted loop below would take no step for it,
    // as for any n of 0 or less.
    if (n == TO_THE_EDGE) {
        while (step()) {
        }
        return;
    }
    for (int i = 0; i < n; ++i) step();
}

}  // namespace

// ---- Units ----

UnitRecord* PlaceSceneActor(int classId, int x, int y) {
    static UnitStats actor;
    // The one static record is wiped on each call, so nothing set for an earlier actor carries
    // over into the next.
    actor = {};
    actor.classId = static_cast<int16_t>(classId);
    actor.maxHp = actor.hp = 1;
    actor.kind = UNIT_KIND_INERT;
    return PlaceUnitRecord(x, y, &actor);
}

UnitRecord* Member(int charId) { return FindUnitByCharId(charId); }

UnitRecord* FindEnemyRecordOf(int charId) {
    // Starts past the party slots, so a party member with the same charId is not returned.
    for (int slot = PARTY_SLOT_COUNT; slot < UNIT_SLOT_COUNT; ++slot)
        if (g_unitTable[slot].stats.charId == charId) return &g_unitTable[slot];
    return nullptr;
}

bool IsOnMap(int charId) {
    const UnitRecord* unit = FindUnitByCharId(charId);
    return unit && unit->slotId > 0;
}

void MoveUnitTo(UnitRecord* unit, int x, int y) {
    if (!unit) return;
    // Must come before the new coordinates are stored, because LiftFromGrid finds the old cell
    // through unit->x and unit->y. The old cell is redrawn only if the unit really held it.
    if (LiftFromGrid(unit)) DrawMapCellAt(unit->x, unit->y);
    unit->x = static_cast<int16_t>(x);
    unit->y = static_cast<int16_t>(y);
    StepUnit(unit, STEP_REDRAW);
}

void TurnBack(UnitRecord* unit, int oldX, int oldY) {
    if (!unit) return;
    MoveUnitTo(unit, oldX, oldY);
    CenterViewOn(oldX, oldY);
    unit->moved = 0;
    RedrawMap();
}

bool LiftFromGrid(const UnitRecord* unit) {
    // The bounds test has to precede the cell read. The slot comparison keeps a unit from emptying
    // a cell that another unit now occupies.
    if (unit->slotId <= 0 || !IsInsideMap(unit->x, unit->y) ||
        (GridCellAt(unit->x, unit->y) & GRID_SLOT_MASK) != unit->slotId)
        return false;
    GridCellAt(unit->x, unit->y) = 0;
    return true;
}

void RefreshParty() {
    for (int slot = 0; slot < PARTY_SLOT_COUNT; ++slot) {
        g_unitTable[slot].moved = 0;
        g_unitTable[slot].stats.hp = g_unitTable[slot].stats.maxHp;
    }
}

void Engage(UnitRecord* boss, int message) {
    // Changing the kind below makes this test fail next time, so the line is shown once per boss.
    // The unit must not be null.
    if (boss->stats.kind != UNIT_KIND_BOSS) return;
    if (message != NO_MESSAGE) ShowMessage(message);
    boss->stats.kind = UNIT_KIND_BOSS_ENGAGED;
}

// ---- Event conditions ----

void Win() { g_stageCleared = 1; }
// IsAt and Defeated read the unit straight away and need a real one; IsChar also accepts null and
// answers false.
bool IsAt(const UnitRecord* unit, int x, int y) { return unit->x == x && unit->y == y; }
bool IsChar(const UnitRecord* unit, int charId) { return unit && unit->stats.charId == charId; }
bool Defeated(const UnitRecord* unit) { return unit->stats.hp == 0; }

bool WinWhenNoEnemiesLeft(int message) {
    if (CountLiveEnemies() != 0) return false;
    if (message != NO_MESSAGE) ShowMessage(message);
    Win();
    return true;
}

// ---- Party membership ----

void TakeOffMap(int charId) {
    UnitRecord* unit = Member(charId);
    // The sign test makes a repeated call harmless: negating an already negative slotId would put
    // the member back on the map.
    if (unit && unit->slotId > 0) Negate(*unit);
}

void BringBack(int charId) {
    UnitRecord* unit = Member(charId);
    if (unit && unit->slotId < 0) Negate(*unit);
}

// Slot ids 3, -5 and 0 become -3, 5 and 0; calling it twice restores the party as it was.
void Flip() {
    for (int slot = 0; slot < PARTY_SLOT_COUNT; ++slot) Negate(g_unitTable[slot]);
}

void AllBack() {
    for (int slot = 0; slot < PARTY_SLOT_COUNT; ++slot)
        g_unitTable[slot].slotId = static_cast<int16_t>(std::abs(g_unitTable[slot].slotId));
}

// ---- Walks and poses ----

WalkSheetScope::WalkSheetScope(int sheet) : previous_(g_walkSheet) { g_walkSheet = LoadWalkSprites(sheet); }

// Frees whatever g_walkSheet holds at this moment, then reinstates the caller's sheet. Nested
// scopes therefore have to end in reverse order, as block scoping ensures.
WalkSheetScope::~WalkSheetScope() {
    std::free(g_walkSheet);
    g_walkSheet = previous_;
}

void WalkSceneUnit(UnitRecord* unit, int dir, int n, int sheet) {
    if (!unit) return;
    WalkSheetScope scope(sheet < 0 ? unit->stats.classId : sheet);
    for (int i = 0; i < n; ++i) StepUnit(unit, dir);
}

void ShowClassFrame(int classId, int frame, int sheet) {
    // The sheet lives only until this function returns, so it is already freed when ShowUnitFrame
    // redraws the unit.
    WalkSheetScope scope(sheet);
    SetClassPoseFrame(classId, frame);
}

void ShowUnitFrame(UnitRecord* unit, int frame, int sheet) {
    if (!unit) return;
    ShowClassFrame(unit->stats.classId, frame, sheet < 0 ? unit->stats.classId : sheet);
    RedrawSceneUnit(unit);
}

void Glance(UnitRecord* unit, int first, int second) {
    ShowUnitFrame(unit, first);
    Wait(4);
    ShowUnitFrame(unit, second);
}

// The posed class is passed separately from the unit, so classId need not be the unit's own class.
// One sheet stays loaded for all the frames.
void AnimateSceneUnit(UnitRecord* unit, int classId, int sheet, const int* frames, int count, int wait) {
    if (!unit) return;
    WalkSheetScope scope(sheet);
    for (int i = 0; i < count; ++i) {
        SetClassPoseFrame(classId, frames[i]);
        StepUnit(unit, STEP_REDRAW);
        ShowFrameAndWait(wait);
    }
}

void RedrawSceneUnit(UnitRecord* unit) {
    if (unit) StepUnit(unit, STEP_REDRAW);
}

void Poses(std::initializer_list<int> classes, int frame) {
    for (int c : classes) SetClassPose(c, frame);
}

void PoseOf(int charId, int frame) {
    if (const UnitRecord* unit = Member(charId)) SetClassPose(unit->stats.classId, frame);
}

void ShowCharacterFrame(int charId, int frame, int sheet) {
    if (const UnitRecord* unit = Member(charId)) ShowClassFrame(unit->stats.classId, frame, sheet);
}

// ---- Maps and camera ----

void ClearGrid() { std::memset(g_unitGrid, 0, sizeof g_unitGrid); }

void LoadSceneMap(int mapNumber, int mapSet) {
    LoadStageMap(mapNumber);
    LoadMapGraphics(mapSet);
}

void LoadOwnMap() { LoadSceneMap(g_stageIndex, g_stageMapSet[g_stageIndex]); }

void FreeAndClear() {
    FreeMapGraphics();
    ClearGrid();
}

void SetTile(int x, int y, uint8_t tile) {
    MapCellAt(x, y) = tile;
    DrawMapCellAt(x, y);
}

void SetSceneView(int x, int y) {
    g_viewX = x;
    g_viewY = y;
    RedrawMap();
}

void CenterSceneOn(int x, int y) {
    CenterViewOn(x, y);
    RedrawMap();
}

void CentreOnUnit(const UnitRecord* unit) {
    if (unit) CenterSceneOn(unit->x, unit->y);
}

void ShowAppearance(int x, int y) {
    CenterViewOn(x, y);
    PlaySoundEffect(SOUND_APPEAR);
    RedrawMap();
}

void ScrollUp(int n, int speed) {
    ScrollSteps(n, [speed] { return ScrollViewUp(speed); });
}

void ScrollDown(int n, int speed) {
    ScrollSteps(n, [speed] { return ScrollViewDown(speed); });
}

void ScrollLeft(int n) { ScrollSteps(n, ScrollViewLeft); }

void ScrollRight(int n) { ScrollSteps(n, ScrollViewRight); }

// ---- Time, colours, music ----

void Wait(int n) { ShowFrameAndWait(n); }

void TickWait(int n) {
    // Restarts the shared counter, so any other timing based on it starts over too. With n of 0 or
    // less no frame is pumped.
    g_tickCounter = 0;
    while (g_tickCounter < n) WaitFrame();
}

void FadeIn(int speed) {
    RedrawMap();
    FadeToPalette(&g_scenePalette, speed);
}

void FadeOut(int speed) { FadeToBlack(speed); }

void WaitWhileFading() {
    while (g_fadeBusy) WaitFrame();
}

void WaitUntilNoFade() {
    while (g_fadeBusy) ShowFrameAndWait(1);
}

void MusicOff() {
    StopMusic();
    // No track is recorded as current any more.
    g_currentMusic = -1;
}

void ClearFrontRows(int y0, int y1) {
    // The range is half open, so y1 itself is untouched and y0 >= y1 clears nothing.
    for (int y = y0; y < y1; ++y) std::memset(ScreenPixel(g_frontScreen, 0, y), 0, SCREEN_WIDTH);
}

// ---- Scene frame and endings ----

SceneSettings EnterSceneFrame() {
    // Taken before the assignments below overwrite the three globals; the order follows the fields
    // of SceneSettings.
    SceneSettings saved{g_optSideMarkers, g_optMoveScreen, g_mapZoom};
    g_optSideMarkers = 0;
    g_optMoveScreen = 1;
    g_mapZoom = -1;
    SetMapZoom(1);
    return saved;
}

void LeaveSceneFrame(const SceneSettings& saved) {
    g_optSideMarkers = saved.sideMarkers;
    g_optMoveScreen = saved.moveScreen;
    // Before any zoom was chosen there is no zoom to go back to; the
    // campaign chooses one itself.
    if (saved.zoom >= 1) {
        SetMapZoom(saved.zoom);
    } else {
        g_mapZoom = saved.zoom;
    }
}

void EndScene(const PartyPlacementEntry* list, int speed) {
    FadeOut(speed);
    EndSceneNoFade(list);
}

void EndSceneNoFade(const PartyPlacementEntry* list) {
    // Comes before the placement, since clearing the grid afterwards would wipe the party's cells.
    FreeAndClear();
    PlacePartyMembers(list);
}

void RunStagePrologueFrame(void (*stageCase)()) {
    const SceneSettings saved = EnterSceneFrame();
    ClearGrid();
    g_viewX = g_viewY = 0;
    stageCase();
    LeaveSceneFrame(saved);
}

// ---- Screen shake ----

void ShakeOn() {
    g_viewRect.bottom = SHAKE_VIEW_BOTTOM;
    // Saves the resting offset before the shake is switched on. A second ShakeOn without a
    // ShakeOff between would save whatever offset the shake had reached.
    g_shakeBaseY = g_blitDy;
    g_fullScreenLocked = 1;
    g_screenShakeOn = 1;
}

void ShakeOff(int wait) {
    g_fullScreenLocked = 0;
    g_screenShakeOn = 0;
    g_blitDy = g_shakeBaseY;
    // The wait runs with the offset already at rest but the view still extended; only then does
    // the bottom go back to VIEW_BOTTOM.
    if (wait > 0) ShowFrameAndWait(wait);
    g_viewRect.bottom = VIEW_BOTTOM;
}

int32_t BeginSceneQuake() {
    ClearFrontRows(VIEW_BOTTOM, SHAKE_VIEW_BOTTOM);
    g_fullScreenLocked = 1;
    g_viewRect.bottom = SHAKE_VIEW_BOTTOM;
    // Unlike ShakeOn, this leaves g_shakeBaseY and g_screenShakeOn alone, so the caller must keep
    // the value and hand it to EndSceneQuake.
    return g_blitDy;
}

void EndSceneQuake(int32_t restDy) {
    g_blitDy = restDy;
    // Shows the picture at its resting offset before the view shrinks and the full-screen lock is
    // released.
    Wait(1);
    g_viewRect.bottom = VIEW_BOTTOM;
    g_fullScreenLocked = 0;
}
