// The stage prologues of episode 3.
#include "story/episode3_prologues.h"

#include <cstdlib>

#include "battle/class_modules.h"
#include "campaign/campaign.h"
#include "campaign/map_draw.h"
#include "campaign/map_view.h"
#include "campaign/messages.h"
#include "campaign/unit_screens.h"
#include "platform/blit.h"
#include "platform/files.h"
#include "platform/screen.h"
#include "platform/shell.h"
#include "platform/sound.h"
#include "story/scene_steps.h"

namespace {

// ---- Start lists ----

constexpr PartyPlacementEntry P29[] = {{5, 19, 23}, {1, 17, 22}, {2, 18, 22}, {4, 19, 22}, {12, 17, 23},
                                       {10, 7, 2},  {3, 7, 3},   {6, 6, 3},   {9, 18, 23}, {11, 6, 2},
                                       {8, 8, 2},   {7, 8, 3},   {-1, 0, 0}};
// Stage 30 uses its three lists in turn: P30A and P30B put all twelve characters in the hall, and
// P30C, handed to EndScene, holds only 5, 1, 2, 4, 12 and 10. The six it leaves out are the ones
// the prologue takes off the map after the collapse, so the list and that loop must change
// together.
constexpr PartyPlacementEntry P30A[] = {{1, 21, 8},  {2, 22, 8},  {4, 20, 8},  {12, 23, 8}, {9, 19, 8},
                                        {5, 21, 9},  {3, 18, 3},  {6, 17, 4},  {10, 17, 3}, {11, 17, 2},
                                        {8, 18, 4},  {7, 18, 2},  {-1, 0, 0}};
constexpr PartyPlacementEntry P30B[] = {{1, 21, 8},  {2, 22, 8},  {4, 19, 8},  {12, 23, 8}, {9, 20, 8},
                                        {5, 21, 9},  {3, 21, 6},  {6, 22, 6},  {10, 20, 4}, {11, 22, 5},
                                        {8, 20, 5},  {7, 21, 5},  {-1, 0, 0}};
constexpr PartyPlacementEntry P30C[] = {{5, 23, 1}, {1, 24, 1}, {2, 25, 1}, {4, 23, 2},
                                        {12, 24, 0}, {10, 24, 2}, {-1, 0, 0}};
// From here to stage 33 the party is split. 5, 1, 2, 4, 12 and 10 stand in P31A, P32C, P32D and
// P33; 3, 6, 9, 11, 8 and 7 stand in P31B, P32A and P32B. The last list a prologue uses decides
// which group starts the stage: P31B for stage 31, P32D for stage 32.
constexpr PartyPlacementEntry P31A[] = {{5, 5, 3}, {1, 12, 4}, {2, 6, 2}, {4, 6, 4},
                                        {12, 8, 3}, {10, 13, 4}, {-1, 0, 0}};
constexpr PartyPlacementEntry P31B[] = {{3, 5, 1}, {6, 6, 1}, {9, 5, 2}, {11, 7, 1},
                                        {8, 6, 2}, {7, 7, 2}, {-1, 0, 0}};
constexpr PartyPlacementEntry P32A[] = {{3, 25, 18}, {6, 23, 18}, {9, 24, 19}, {11, 24, 18},
                                        {8, 25, 17}, {7, 23, 17}, {-1, 0, 0}};
constexpr PartyPlacementEntry P32B[] = {{7, 11, 14}, {3, 14, 18}, {6, 15, 16}, {9, 13, 18},
                                        {11, 11, 16}, {8, 15, 15}, {-1, 0, 0}};
constexpr PartyPlacementEntry P32C[] = {{1, 24, 28}, {5, 23, 28}, {2, 25, 28}, {4, 24, 27},
                                        {12, 23, 27}, {10, 25, 27}, {-1, 0, 0}};
constexpr PartyPlacementEntry P32D[] = {{5, 17, 3}, {1, 18, 4}, {2, 18, 3}, {4, 19, 4},
                                        {12, 17, 4}, {10, 19, 3}, {-1, 0, 0}};
constexpr PartyPlacementEntry P33[] = {{5, 1, 13}, {1, 3, 12}, {2, 1, 12}, {4, 2, 12},
                                       {12, 3, 13}, {10, 2, 13}, {-1, 0, 0}};
// Both groups in one list but still apart: the first six entries lie in columns 22 to 26, the
// other six in columns 11 to 15.
constexpr PartyPlacementEntry P34[] = {{5, 26, 3},  {1, 23, 6},  {2, 22, 3},  {4, 22, 4},  {12, 25, 6},
                                       {10, 26, 4}, {7, 12, 20}, {3, 12, 18}, {6, 15, 16}, {9, 13, 18},
                                       {11, 11, 16}, {8, 13, 14}, {-1, 0, 0}};
constexpr PartyPlacementEntry P35[] = {{8, 26, 10}, {1, 26, 11}, {3, 26, 12}, {7, 26, 13}, {5, 27, 10},
                                       {10, 27, 11}, {4, 27, 12}, {12, 27, 13}, {6, 28, 12}, {9, 28, 11},
                                       {11, 28, 13}, {2, 28, 10}, {-1, 0, 0}};
constexpr PartyPlacementEntry P36[] = {{8, 17, 2},  {1, 18, 2},  {3, 19, 2},  {7, 20, 2},  {5, 17, 1},
                                       {10, 18, 1}, {4, 19, 1},  {12, 20, 1}, {6, 17, 0},  {9, 18, 0},
                                       {11, 19, 0}, {2, 20, 0},  {-1, 0, 0}};
constexpr PartyPlacementEntry P37[] = {{8, 18, 13}, {1, 19, 13}, {3, 20, 13}, {7, 21, 13}, {5, 18, 14},
                                       {10, 19, 14}, {4, 20, 14}, {12, 21, 14}, {6, 18, 15}, {9, 19, 15},
                                       {11, 20, 15}, {2, 21, 15}, {-1, 0, 0}};
constexpr PartyPlacementEntry P38[] = {{1, 19, 17}, {3, 20, 17}, {8, 17, 18}, {11, 18, 18}, {5, 19, 18},
                                       {4, 20, 18}, {10, 21, 18}, {12, 17, 19}, {6, 18, 19}, {2, 19, 19},
                                       {9, 20, 19}, {7, 21, 19}, {-1, 0, 0}};
// The formation of P38 moved one column right and nine rows down: 1 goes from (19, 17) to (20,
// 26).
constexpr PartyPlacementEntry P39[] = {{1, 20, 26}, {3, 21, 26}, {8, 18, 27}, {11, 19, 27}, {5, 20, 27},
                                       {4, 21, 27}, {10, 22, 27}, {12, 18, 28}, {6, 19, 28}, {2, 20, 28},
                                       {9, 21, 28}, {7, 22, 28}, {-1, 0, 0}};

const char LABEL_DOCTOR[] = "\xC0\xC7\xBB\xE7";  // 의사

constexpr int SOUND_FLOOR_GIVES_WAY = 0xb;

// ---- Stage 30: the floor of the hall gives way ----

struct Cell {
    int x, y;
};

// The floor that gives way: rows 5 to 7 of columns 10 to 27 of the scene map.
constexpr int FLOOR_LEFT = 10, FLOOR_RIGHT = 27, FLOOR_TOP = 5, FLOOR_BOTTOM = 7;

// Changes the map cells only; the screen keeps the old floor until the next RedrawMap.
void SetFloorRow(int y, uint8_t tile) {
    for (int x = FLOOR_LEFT; x <= FLOOR_RIGHT; ++x) MapCellAt(x, y) = tile;
}

// The units on the floor sink one row in the grid, from row `top` down; row
// `top` empties. Their records keep their cells.
void SinkFloorUnits(int top) {
    for (int x = FLOOR_LEFT; x <= FLOOR_RIGHT; ++x) {
        // Goes from the bottom row up, so each cell is read before it is overwritten; the other
        // way round, row `top` would be copied into every row below it. With top = 5, row 7 takes
        // row 6, row 6 takes row 5 and row 5 becomes 0. What stood in row 7 drops out of the grid.
        for (int y = FLOOR_BOTTOM; y > top; --y) GridCellAt(x, y) = GridCellAt(x, y - 1);
        GridCellAt(x, top) = 0;
    }
}

// Each stage of the fall covers the whole width at once, so the scene shows
// one message, not one per column.
void RunStage30Collapse() {
    // `top` follows the fall through 5, 6 and 7. A unit in row 5 moves to row 6, then to row 7,
    // and the last call, whose copy loop has nothing to do, clears row 7. After the third call the
    // grid is empty over the whole floor.
    SetFloorRow(5, 0x2e);
    SetFloorRow(6, 0x1f);
    SetFloorRow(7, 0x1f);
    SinkFloorUnits(5);
    PlaySoundEffect(SOUND_FLOOR_GIVES_WAY);
    RedrawMap();
    ShowMessage(0x34);

    SetFloorRow(5, 0x3a);
    SetFloorRow(6, 0x3b);
    SetFloorRow(7, 0x21);
    SinkFloorUnits(6);
    RedrawMap();

    // Row 5 already has its final tile; each later step repaints one row fewer, so the floor
    // settles from the top down.
    SetFloorRow(6, 0x4f);
    SetFloorRow(7, 0x63);
    SinkFloorUnits(7);
    // The new tiles are in the map already, but they are drawn only after the wait, so the
    // previous stage of the fall stays in view for that time.
    Wait(60);
    RedrawMap();

    SetFloorRow(7, 0x77);
    Wait(60);
    RedrawMap();
    Wait(60);
}

void RunStage30Prologue() {
    // The scene plays on map 29 although g_stageIndex is 30; the map of the stage itself is not
    // needed until the prologue is over.
    LoadSceneMap(29, 8);
    // These six cells and the three below make up the block of columns 20 to 22 and rows 2 to 4,
    // with actor 34 placed on its middle cell (21, 3). They are set before the fade in, so the
    // change is not seen.
    for (Cell c : {Cell{20, 2}, Cell{21, 2}, Cell{22, 2}, Cell{22, 3}, Cell{20, 4}, Cell{22, 4}})
        SetTile(c.x, c.y, 0x67);
    SetTile(20, 3, 0);
    SetTile(21, 3, 3);
    SetTile(21, 4, 1);
    SetSceneView(10, 0);
    UnitRecord* a = PlaceSceneActor(34, 21, 3);
    PlacePartyMembers(P30A);
    PlayMusic(10);
    FadeIn(4);
    ShowMessage(0x30);
    WalkSceneUnit(a, RIGHT, 8, 34);
    ShowMessage(0x31);
    FadeOut(4);
    // Empties the grid while the screen is dark, so that no cell of P30A stays occupied when the
    // same twelve are placed again by P30B.
    ClearGrid();

    PlacePartyMembers(P30B);
    for (int c : {1, 2, 4}) PoseOf(c, 10);
    Poses({13, 16, 9}, 10);
    FadeIn(4);
    ShowMessage(0x32);
    WalkSceneUnit(Member(9), UP, 2, 13);
    ShowClassFrame(11, 0, 80);
    ShowClassFrame(15, 1, 80);
    ShowClassFrame(13, 3, 80);
    ShowClassFrame(12, 4, 80);
    ShowClassFrame(10, 6, 80);
    ShowCharacterFrame(3, 7, 80);

    ClearFrontRows(VIEW_BOTTOM, SHAKE_VIEW_BOTTOM);
    PlaySoundEffect(SOUND_QUAKE);
    ShakeOn();
    Wait(120);
    ShakeOff(0);
    ShowMessage(0x33);
    PlaySoundEffect(SOUND_QUAKE);
    // The shake runs on through the whole collapse, with its message and waits, and ends only when
    // the last floor row has been drawn.
    ShakeOn();
    RunStage30Collapse();
    ShakeOff(1);

    // The sinking cleared only grid cells; the records of these six still name the cells they fell
    // from, so they are taken off one by one.
    for (int c : {3, 6, 8, 9, 11, 7}) TakeOffMap(c);
    ShowCharacterFrame(1, 1, 82);
    PoseOf(2, 4);
    PoseOf(4, 7);
    Wait(30);
    ShowMessage(0x35);
    Wait(60);
    FadeOut(4);
    // The screens are cleared before the colours return, otherwise the hall would reappear after
    // the fade. Message 0x36 then stands alone on an empty screen.
    ClearScreens();
    SetPalette16(&g_scenePalette);
    Wait(60);
    ShowMessage(0x36);
    EndScene(P30C, 4);
}

// ---- Stage 31: the doctor's house, and the scout's round ----

void RunStage31Prologue() {
    LoadSceneMap(56, 1);
    PlacePartyMembers(P31A);
    ShowCharacterFrame(1, 0, 82);
    PlaceSceneActor(48, 11, 4);
    PoseOf(4, 10);
    Poses({14, 16}, 4);
    Poses({9, 48}, 7);
    PlayMusic(13);
    FadeIn(4);
    Wait(90);
    ShowMessage(0x30, {LABEL_DOCTOR});

    // From (6, 4) in P31A this walk leads over (7, 4) and (7, 9) to (15, 9). Unit ten goes from
    // (13, 4) over (13, 6) to (15, 6). Changing a start cell in P31A shifts these paths as well.
    UnitRecord* four = Member(4);
    WalkSceneUnit(four, RIGHT, 1);
    WalkSceneUnit(four, DOWN, 5);
    WalkSceneUnit(four, RIGHT, 8);
    ShowUnitFrame(four, 10);
    ShowMessage(0x31, {LABEL_DOCTOR});
    UnitRecord* ten = Member(10);
    WalkSceneUnit(ten, DOWN, 2, 14);
    WalkSceneUnit(ten, RIGHT, 2, 14);
    ShowMessage(0x32, {LABEL_DOCTOR});
    ShowClassFrame(14, 4, 14);
    Wait(30);
    ShowMessage(0x33, {LABEL_DOCTOR});
    // The fade runs while unit ten takes its last step. WaitWhileFading then lets it finish,
    // because the map graphics are freed right after it.
    StartPaletteFadeNoWait(nullptr, 4);
    WalkSceneUnit(ten, DOWN, 1, 14);
    WaitWhileFading();

    // The other group, on the same map in other colours.
    Flip();
    ClearGrid();
    // Only the graphics are exchanged; the map cells loaded by LoadSceneMap stay. The old set is
    // released before the new one takes its place.
    FreeMapGraphics();
    LoadMapGraphics(11);
    SetSceneView(0, 0);
    // A scout off the map would take a cell of the grid it has no right to.
    UnitRecord* scout = IsOnMap(7) ? Member(7) : nullptr;
    MoveUnitTo(scout, 0, 5);
    PlayMusic(g_stageMusic[g_stageIndex]);
    FadeIn(4);
    // From (0, 5) the script leads eight cells right to (8, 5), four down to (8, 9), four right to
    // (12, 9), where the scout speaks, then back to (8, 9) and two down to (8, 11).
    RunWalkScript(scout, STAGE31_WALK_SCRIPT, 84);
    ShowMessage(0x35);
    FadeOut(4);
    // The screen has already been faded out on the line before, hence the variant without a fade.
    EndSceneNoFade(P31B);
}

// ---- Stage 32: the two groups on their ways ----

void RunStage32Prologue() {
    // Three views with two maps: the second group at two places of map 31, then the first group on
    // map 30. The grid is cleared before P32B because both lists hold the same six characters.
    LoadSceneMap(31, 9);
    CenterSceneOn(24, 19);
    PlacePartyMembers(P32A);
    SetClassPose(11, 7);
    Poses({10, 15}, 10);
    PoseOf(3, 10);
    SetClassPose(12, 4);
    SetClassPose(13, 10);
    FadeIn(4);
    // Still the number of the last stage, stopped at its clear: it plays again.
    PlayMusic(12);
    ShowMessage(0x39);
    Wait(120);
    ShowMessage(0x61, {LABEL_SOLDIER});
    FadeOut(4);

    CenterSceneOn(13, 17);
    ClearGrid();
    PlacePartyMembers(P32B);
    FadeIn(4);
    ShowMessage(0x62);
    FadeOut(4);
    FreeAndClear();

    Flip();
    LoadSceneMap(30, 0);
    PlaceSceneActor(48, 24, 29);
    ShowClassFrame(48, 10, 48);
    PlacePartyMembers(P32C);
    CentreOnUnit(Member(1));
    PlayMusic(13);
    FadeIn(4);
    ShowMessage(0x32, {LABEL_DOCTOR});
    EndScene(P32D, 4);
}

// ---- Stage 37: a voice in the dark ----

void RunStage37Prologue() {
    // Needs no scene map: both messages stand on cleared screens, and the party is placed only
    // after the fade out.
    ClearScreens();
    ShowMessage(0x30);
    ClearScreens();
    ShowMessage(0x31, {LABEL_UNKNOWN});
    FadeOut(4);
    PlacePartyMembers(P37);
}

// ---- Stage 39: the last battlefield comes up out of white ----

// The scene's colours from the first 16 of a picture; kept as they are when
// it cannot be read.
void TakeScenePaletteFrom(const char* name) {
    // The picture belongs to this function. Its colours are copied into g_scenePalette, so it can
    // be freed at once.
    PackedDib* picture = LoadPicture(name);
    if (!picture) return;
    ExtractPalette16(picture, &g_scenePalette);
    std::free(picture);
}

void RunStage39Prologue() {
    // Shows the current scene colours first; the picture's palette then replaces them in
    // g_scenePalette, and FadeToPalette leads from the one to the other.
    SetPalette16(&g_scenePalette);
    TakeScenePaletteFrom("e:mapchar0.gem");
    ClearScreens();
    FadeToPalette(&g_scenePalette, 1);
    ShowMessage(0x30);

    SetPalette16(&g_whitePalette);
    Wait(4);
    LoadSceneMap(g_stageIndex, 10);
    // White is set a second time after the load, so that the fade below starts from white whatever
    // palette the load left behind. With every colour white the map cannot be seen yet.
    SetPalette16(&g_whitePalette);
    WaitUntilNoFade();
    CenterSceneOn(20, 18);
    PlayMusic(17);
    // Started without waiting, so the colours come up while the view scrolls; WaitWhileFading
    // below covers a fade that outlasts the scroll.
    StartPaletteFadeNoWait(&g_scenePalette, 4);
    ScrollUp(TO_THE_EDGE, 2);
    Wait(100);
    WaitWhileFading();
    Wait(60);
    ShowMessage(0x31);
    FadeOut(2);
    FreeMapGraphics();
    PlacePartyMembers(P39);
}

void RunStagePrologueCase() {
    // Stages without a scene of their own only place their list. AllBack has to come before the
    // placement: stage 34, for one, follows a stage that places six characters and needs all
    // twelve.
    switch (g_stageIndex) {
        case 29:
            AllBack();
            PlacePartyMembers(P29);
            break;
        case 30: RunStage30Prologue(); break;
        case 31: RunStage31Prologue(); break;
        case 32: RunStage32Prologue(); break;
        case 33: PlacePartyMembers(P33); break;
        case 34:
            AllBack();
            PlacePartyMembers(P34);
            break;
        case 35: PlacePartyMembers(P35); break;
        case 36: PlacePartyMembers(P36); break;
        case 37: RunStage37Prologue(); break;
        case 38: PlacePartyMembers(P38); break;
        case 39: RunStage39Prologue(); break;
        default: break;
    }
}

}  // namespace

void RunWalkScript(UnitRecord* walker, const char* script, int sheet) {
    // Returns before the sheet scope is opened, so a missing walker costs no load. The scope then
    // holds the sheet for the whole script rather than for one step.
    if (!walker) return;
    const WalkSheetScope scope(sheet);
    for (const char* step = script; *step; ++step) {
        switch (*step) {
            case 'u': StepUnit(walker, UP); break;
            case 'r': StepUnit(walker, RIGHT); break;
            case 'd': StepUnit(walker, DOWN); break;
            case 'l': StepUnit(walker, LEFT); break;
            case 'w': Wait(60); break;
            // The message number is fixed, so a script with an "i" belongs to a stage whose
            // message 0x34 is meant for it.
            case 'i': ShowMessage(0x34); break;
            default:
                // '7' gives frame 7 and ':', the character after '9', gives frame 10. The frame is
                // set for the walker's class, not for the unit, and shows once the unit is
                // redrawn.
                SetClassPoseFrame(walker->stats.classId, *step - '0');
                RedrawSceneUnit(walker);
                Wait(20);
                break;
        }
    }
}

// The case function is passed as a callback, so plain placements and full scenes run inside the
// same frame.
void RunEpisode3StagePrologue() { RunStagePrologueFrame(RunStagePrologueCase); }
