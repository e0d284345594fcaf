// The information screens of the map: the unit status window, the terrain
// window and the party list; and the pose operation of the cutscenes.
#pragma once

#include <cstdint>

struct Hotspot;
struct UnitRecord;

constexpr int STATUS_LABEL_COUNT = 11;

// Row labels of the status window; entry 0 (the name row) has none.
extern const char* const g_statusLabels[STATUS_LABEL_COUNT];

// Loads the class's walk sheet, shows walk frame `frame` on every unit of
// the class (until the map sprites are loaded again) and frees the sheet.
void SetClassPose(int classId, int frame);
// The terrain window for map cell (x, y); waits for a click. The caller
// restores the screen.
void ShowTerrainInfo(int x, int y);
// Draws the unit's status window; the caller waits and restores.
void ShowUnitStatus(UnitRecord* unit);
// The full-screen list of the party; the slot 0..17 of the unit clicked,
// or -1 for a right click. Leaves the screen black with the map's palette
// installed again.
int RunPartyListScreen(const char* title);
// One row of the party list, and its hover highlight.
void DrawPartyListRow(int row, UnitRecord* unit);
void DrawPartyListHighlight(int32_t on, Hotspot* self);
// The turn menu's party list: the view jumps to the chosen unit.
void RunPartyListCommand();
