// The stage prologues of episode 1 (stages 0 to 14), and the scene steps the
// episode's prologues and in-stage scenes share.
#pragma once

#include "campaign/units.h"

// Plays the opening scene of g_stageIndex and places the party at its start
// cells; the campaign then loads the stage's map and units around it.
void RunEpisode1StagePrologue();

constexpr int INTRO_TEXT_LINE_COUNT = 10;
// The opening text of the game, drawn on rows 5 to 14.
extern const char* const g_introTextLines[INTRO_TEXT_LINE_COUNT];

// ---- Scene steps ----
// Every step that names a unit skips quietly when the unit is missing.

// A cutscene actor of the class at (x, y): 1 of 1 HP, kind inert. Null when
// the cell is taken.
UnitRecord* PlaceSceneActor(int classId, int x, int y);
// The unit walks n cells in direction dir with walk sheet `sheet` (-1: its
// class's own).
void WalkSceneUnit(UnitRecord* unit, int dir, int n, int sheet = -1);
// Every unit of the class shows frame f of walk sheet `sheet`.
void ShowClassFrame(int classId, int frame, int sheet);
// The unit shows the frames in turn as the class, redrawn in place, with a
// wait of `wait` after each.
void AnimateSceneUnit(UnitRecord* unit, int classId, int sheet, const int* frames, int count, int wait);
// Redraws the unit where it stands.
void RedrawSceneUnit(UnitRecord* unit);
// Waits n timer sub-ticks.
void TickWait(int n);
// The view origin set and the map redrawn; or centred on a cell.
void SetSceneView(int x, int y);
void CenterSceneOn(int x, int y);
// The scene frame: markers off, the real movement display and zoom 1; the
// restore puts the saved settings back.
struct SceneSettings {
    int sideMarkers, moveScreen, zoom;
};
SceneSettings EnterSceneFrame();
void LeaveSceneFrame(const SceneSettings& saved);
// Character 3 raises her staff (class 4, sheet 66): frames 0 to 3, then ten
// alternating 4 and 5.
void AnimateRaisedStaff(UnitRecord* unit);
// Lines [y0, y1) of the front image set to colour 0.
void ClearFrontRows(int y0, int y1);
