// The steps the story's scenes are written in: actors, walks, poses, the
// camera, waits, fades, map cells, party membership and the screen shake.
// Every step that names a unit or a character skips quietly when it is
// missing.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "campaign/units.h"

struct PackedDib;

// Speaker labels the scenes pass to their messages (code page 949).
inline constexpr char LABEL_UNKNOWN[] = "\xA3\xBF\xA3\xBF\xA3\xBF";      // ？？？
inline constexpr char LABEL_SOLDIER[] = "\xBA\xB4\xBB\xE7";                // 병사
inline constexpr char LABEL_SOLDIER_A[] = "\xBA\xB4\xBB\xE7\xA3\xC1";    // 병사Ａ
inline constexpr char LABEL_SOLDIER_B[] = "\xBA\xB4\xBB\xE7\xA3\xC2";    // 병사Ｂ
inline constexpr char LABEL_SOLDIER_C[] = "\xBA\xB4\xBB\xE7\xA3\xC3";    // 병사Ｃ
inline constexpr char LABEL_SOLDIER_D[] = "\xBA\xB4\xBB\xE7\xA3\xC4";    // 병사Ｄ

// The directions of a walk, as StepUnit numbers them.
constexpr int UP = 0, RIGHT = 1, DOWN = 2, LEFT = 3;
// A step's message id when it shows none.
constexpr int NO_MESSAGE = -1;
constexpr int SOUND_QUAKE = 7;
constexpr int SOUND_APPEAR = 0x35;
constexpr int MUSIC_BOSS = 6;

// ---- Units ----

// A cutscene actor of the class at (x, y): 1 of 1 HP, kind inert. Null when
// the cell is taken.
UnitRecord* PlaceSceneActor(int classId, int x, int y);
// The record of the character (on the map or not), or null.
UnitRecord* Member(int charId);
// The first enemy-side record of the character, on the map or not.
UnitRecord* FindEnemyRecordOf(int charId);
// 1 when the character is in the table and on the map.
bool IsOnMap(int charId);
// Moves a unit on the grid to (x, y) and draws it there.
void MoveUnitTo(UnitRecord* unit, int x, int y);
// The unit goes back to where its move began and may move again.
void TurnBack(UnitRecord* unit, int oldX, int oldY);
// The grid cell the unit stands on is emptied when it holds the unit; true
// when it did.
bool LiftFromGrid(const UnitRecord* unit);
// Every party slot may move again, at full hit points.
void RefreshParty();
// A boss's first battle: its line (unless NO_MESSAGE), and it leaves its
// post. Nothing for a unit that is no waiting boss.
void Engage(UnitRecord* boss, int message);

// ---- Event conditions ----

// The stage is won.
void Win();
bool IsAt(const UnitRecord* unit, int x, int y);
bool IsChar(const UnitRecord* unit, int charId);
bool Defeated(const UnitRecord* unit);
// With no live enemy left: the message (unless NO_MESSAGE) and the stage is
// won; true when it was.
bool WinWhenNoEnemiesLeft(int message = NO_MESSAGE);

// ---- Party membership (the sign of slotId) ----

// The member steps off the map, or back on.
void TakeOffMap(int charId);
void BringBack(int charId);
// Every one of the party slots changes sides: members on the map leave it,
// members off the map return; empty slots stay empty.
void Flip();
// Every party member is on the map.
void AllBack();

// ---- Walks and poses ----

// Holds a walk sheet for as long as it lives, keeping the sheet a caller
// holds for afterwards.
class WalkSheetScope {
public:
    explicit WalkSheetScope(int sheet);
    ~WalkSheetScope();
    WalkSheetScope(const WalkSheetScope&) = delete;
    WalkSheetScope& operator=(const WalkSheetScope&) = delete;

private:
    PackedDib* previous_;
};

// The unit walks n cells in direction dir (0 up, 1 right, 2 down, 3 left)
// with walk sheet `sheet` (-1: its class's own).
void WalkSceneUnit(UnitRecord* unit, int dir, int n, int sheet = -1);
// Every unit of the class shows frame f of walk sheet `sheet`.
void ShowClassFrame(int classId, int frame, int sheet);
// The unit's own class shows a frame of the sheet (-1: its class's own) and
// the unit is redrawn.
void ShowUnitFrame(UnitRecord* unit, int frame, int sheet = -1);
// Frame, short wait, frame: a glance aside and back.
void Glance(UnitRecord* unit, int first, int second);
// The unit shows the frames in turn as the class, redrawn in place, with a
// wait of `wait` after each.
void AnimateSceneUnit(UnitRecord* unit, int classId, int sheet, const int* frames, int count, int wait);
// Redraws the unit where it stands.
void RedrawSceneUnit(UnitRecord* unit);
// Every unit of each class shows frame f of its walk sheet.
void Poses(std::initializer_list<int> classes, int frame);
// The class of the character shows frame f; or frame f of walk sheet
// `sheet`.
void PoseOf(int charId, int frame);
void ShowCharacterFrame(int charId, int frame, int sheet);

// ---- Maps and camera ----

void ClearGrid();
// Map N (the file of stage N + 1) with map set S; or the stage's own.
void LoadSceneMap(int mapNumber, int mapSet);
void LoadOwnMap();
void FreeAndClear();
// The cell shows tile t at once.
void SetTile(int x, int y, uint8_t tile);
// The view origin set and the map redrawn; or centred on a cell or a unit.
void SetSceneView(int x, int y);
void CenterSceneOn(int x, int y);
void CentreOnUnit(const UnitRecord* unit);
// Something appears at the cell: the view on it, its sound, the map redrawn.
void ShowAppearance(int x, int y);
// n steps of the view, or with TO_THE_EDGE until it stops at the map's edge;
// up and down scroll smoothly at speed above 0.
constexpr int TO_THE_EDGE = -1;
void ScrollUp(int n, int speed = 0);
void ScrollDown(int n, int speed = 0);
void ScrollLeft(int n);
void ScrollRight(int n);

// ---- Time, colours, music ----

// n frame-wait units; n timer sub-ticks.
void Wait(int n);
void TickWait(int n);
// The map is drawn afresh first, so actors placed since the view was set
// show when the picture comes up.
void FadeIn(int speed);
void FadeOut(int speed);
// A fade started without waiting is over: pumping frames, or in waits of 1.
void WaitWhileFading();
void WaitUntilNoFade();
void MusicOff();
// Lines [y0, y1) of the front image set to colour 0.
void ClearFrontRows(int y0, int y1);

// ---- Scene frame and endings ----

// Markers off, the real movement display and zoom 1; the restore puts the
// saved settings back.
struct SceneSettings {
    int sideMarkers, moveScreen, zoom;
};
SceneSettings EnterSceneFrame();
void LeaveSceneFrame(const SceneSettings& saved);
// The scene's last picture fades out (at `speed`) and the party takes its
// start cells; or the same without a fade.
void EndScene(const PartyPlacementEntry* list, int speed);
void EndSceneNoFade(const PartyPlacementEntry* list);
// A stage prologue: the stage's case played in the scene frame, on an empty
// grid with the view at the map's corner.
void RunStagePrologueFrame(void (*stageCase)());

// ---- Screen shake ----

constexpr int SHAKE_VIEW_BOTTOM = 416;  // the view takes the rows below it while shaking
// The shake the episode 3 timer effects animate.
void ShakeOn();
// The view back at rest; `wait` (0: none) before its bottom returns.
void ShakeOff(int wait = 1);
// A quake the scene shakes itself, frame by frame: the view takes the
// cleared rows below it and the full-screen switch is locked. Returns the
// picture's resting offset, which the end puts back.
int32_t BeginSceneQuake();
void EndSceneQuake(int32_t restDy);
