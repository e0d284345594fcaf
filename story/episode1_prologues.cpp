// The stage prologues of episode 1.
#include "story/episode1_prologues.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "battle/experience.h"
#include "campaign/campaign.h"
#include "campaign/enemy_ai.h"
#include "campaign/items.h"
#include "campaign/lookups.h"
#include "campaign/map_draw.h"
#include "campaign/map_view.h"
#include "campaign/messages.h"
#include "campaign/turn_loop.h"
#include "campaign/unit_screens.h"
#include "platform/blit.h"
#include "platform/files.h"
#include "platform/frame.h"
#include "platform/menus.h"
#include "platform/mouse.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/shell.h"
#include "platform/sound.h"
#include "platform/text.h"
#include "story/event_hooks.h"
#include "story/scene_steps.h"

// The opening text of the game, one line per text row.
const char* const g_introTextLines[INTRO_TEXT_LINE_COUNT] = {
    "\xBF\xC0\xB7\xA1\xC0\xFC, \xC0\xCC \xB4\xEB\xB7\xFA\xBF\xA1\xB4\xC2 \xB5\xCE \xBF\xD5\xB1\xB9\xC0\xCC \xC0\xD6\xBE\xFA\xB4\xD9.",  // 오래전, 이 대륙에는 두 왕국이 있었다.
    "\xB5\xCE \xB3\xAA\xB6\xF3\xB4\xC2 \xB1\xE4 \xBC\xBC\xBF\xF9 \xC6\xF2\xC8\xAD\xB8\xA6 \xB4\xA9\xB7\xC8\xC0\xB8\xB3\xAA",  // 두 나라는 긴 세월 평화를 누렸으나
    "\xBE\xEE\xB4\xC0 \xB3\xAF \xBA\xCF\xC2\xCA \xC7\xCF\xB4\xC3\xBF\xA1 \xB0\xCB\xC0\xBA \xBA\xB0\xC0\xCC \xB6\xB0\xBF\xC3\xB6\xFA\xB4\xD9.",  // 어느 날 북쪽 하늘에 검은 별이 떠올랐다.
    "\xBA\xB0\xC0\xCC \xB6\xB0\xBF\xC0\xB8\xA5 \xB5\xDA\xB7\xCE \xC0\xE1\xB5\xE9\xBE\xFA\xB4\xF8 \xB8\xB6\xB9\xB0\xB5\xE9\xC0\xCC \xB1\xFA\xBE\xEE\xB3\xAA",  // 별이 떠오른 뒤로 잠들었던 마물들이 깨어나
    "\xB8\xB6\xC0\xBB\xB0\xFA \xBD\xA3\xC0\xBB \xBE\xEE\xB5\xD2\xC0\xB8\xB7\xCE \xB9\xB0\xB5\xE9\xC0\xCC\xB1\xE2 \xBD\xC3\xC0\xDB\xC7\xDF\xB4\xD9.",  // 마을과 숲을 어둠으로 물들이기 시작했다.
    "\xBB\xE7\xB6\xF7\xB5\xE9\xC0\xBA \xBF\xBE \xC0\xFC\xBC\xB3\xC0\xBB \xB6\xB0\xBF\xC3\xB7\xC8\xB4\xD9.",  // 사람들은 옛 전설을 떠올렸다.
    "\xB0\xCB\xC0\xBA \xBA\xB0\xC0\xCC \xB6\xDF\xB4\xC2 \xB3\xAF, \xBA\xFB\xC0\xBB \xC1\xF6\xB4\xD1 \xC0\xDA\xB0\xA1 \xB3\xAA\xC5\xB8\xB3\xAA\xB8\xAE\xB6\xF3.",  // 검은 별이 뜨는 날, 빛을 지닌 자가 나타나리라.
    "\xB1\xD7\xB8\xAE\xB0\xED \xC1\xF6\xB1\xDD, \xBA\xAF\xB9\xE6\xC0\xC7 \xC0\xDB\xC0\xBA \xB8\xB6\xC0\xBB\xBF\xA1\xBC\xAD",  // 그리고 지금, 변방의 작은 마을에서
    "\xC7\xD1 \xBC\xD2\xB3\xE2\xC0\xC7 \xBF\xA9\xC7\xE0\xC0\xCC \xBD\xC3\xC0\xDB\xB5\xC7\xB7\xC1 \xC7\xCF\xB0\xED \xC0\xD6\xBE\xFA\xB4\xD9.",  // 한 소년의 여행이 시작되려 하고 있었다.
    "\xC0\xCC\xBE\xDF\xB1\xE2\xB4\xC2 \xBF\xA9\xB1\xE2\xBC\xAD\xBA\xCE\xC5\xCD \xBD\xC3\xC0\xDB\xB5\xC8\xB4\xD9.",  // 이야기는 여기서부터 시작된다.
};

// Expects the staff to be left up at the end: it stops on frame 5, and the stage 5 prologue later
// lowers it with frames 6 to 8 of the same sheet. The counts passed must match the lengths of the
// arrays, 4 and 10.
void AnimateRaisedStaff(UnitRecord* unit) {
    constexpr int RAISE[4] = {0, 1, 2, 3};
    constexpr int HOLD[10] = {4, 5, 4, 5, 4, 5, 4, 5, 4, 5};
    AnimateSceneUnit(unit, 4, 66, RAISE, 4, 4);
    AnimateSceneUnit(unit, 4, 66, HOLD, 10, 6);
}

namespace {

// ---- Start lists ----

constexpr PartyPlacementEntry P1A[] = {{1, 13, 16}, {8, 12, 16}, {2, 13, 17}, {6, 12, 17}, {-1, 0, 0}};
// Each entry holds a character number and the x and y of its cell, and the entry with -1 closes
// the list. Lists differ in length and are passed without a count, so a new one needs that last
// entry too. Where a stage has several lists, the last letter is the one handed over at the end of
// the prologue.
constexpr PartyPlacementEntry P1B[] = {{1, 16, 15}, {8, 15, 15}, {2, 17, 15}, {6, 18, 15}, {-1, 0, 0}};
constexpr PartyPlacementEntry P2A[] = {{1, 7, 10}, {8, 8, 10}, {2, 8, 11}, {6, 7, 11}, {-1, 0, 0}};
constexpr PartyPlacementEntry P2B[] = {{1, 13, 4}, {8, 12, 4}, {2, 0, 0}, {6, 11, 5}, {-1, 0, 0}};
constexpr PartyPlacementEntry P2C[] = {{1, 19, 14}, {8, 18, 14}, {2, 18, 15}, {6, 19, 15}, {-1, 0, 0}};
constexpr PartyPlacementEntry P3A[] = {{1, 13, 13}, {2, 14, 14}, {6, 13, 14}, {8, 0, 0}, {-1, 0, 0}};
constexpr PartyPlacementEntry P3B[] = {{1, 37, 13}, {8, 37, 14}, {2, 36, 13}, {6, 36, 14}, {-1, 0, 0}};
constexpr PartyPlacementEntry P4[] = {{1, 29, 25}, {8, 30, 25}, {2, 31, 26}, {6, 30, 26}, {3, 29, 26}, {-1, 0, 0}};
constexpr PartyPlacementEntry P5A[] = {{1, 39, 13}, {8, 40, 13}, {2, 39, 14}, {6, 40, 14}, {3, 38, 13}, {-1, 0, 0}};
// Characters 8, 2 and 6 are missing here because the stage 5 prologue takes them off the map.
constexpr PartyPlacementEntry P5B[] = {{1, 26, 10}, {3, 26, 9}, {-1, 0, 0}};
constexpr PartyPlacementEntry P6A[] = {{1, 21, 7}, {3, 21, 6}, {-1, 0, 0}};
// Holds characters 8, 2 and 6 again, which the stage 6 prologue brings back, but not character 3,
// which it takes off.
constexpr PartyPlacementEntry P6B[] = {{1, 23, 21}, {8, 23, 19}, {2, 24, 18}, {6, 24, 19}, {-1, 0, 0}};
// Used twice: as the start of stage 7 and as the positions in the opening scene of stage 8. Moving
// a cell here changes both.
constexpr PartyPlacementEntry P7[] = {{1, 17, 7}, {8, 17, 6}, {2, 16, 5}, {6, 17, 5}, {4, 16, 6}, {-1, 0, 0}};
constexpr PartyPlacementEntry P8[] = {{1, 18, 2}, {8, 19, 2}, {2, 20, 1}, {6, 18, 1}, {4, 18, 3}, {-1, 0, 0}};
constexpr PartyPlacementEntry P9[] = {{1, 18, 20}, {8, 19, 20}, {2, 20, 21}, {6, 18, 21}, {4, 17, 20}, {-1, 0, 0}};
constexpr PartyPlacementEntry P10[] = {{1, 15, 18}, {8, 16, 18}, {2, 16, 19}, {6, 15, 19},
                                       {4, 14, 18}, {5, 14, 19}, {-1, 0, 0}};
constexpr PartyPlacementEntry P11[] = {{1, 19, 22}, {8, 20, 22}, {2, 20, 23}, {6, 18, 23},
                                       {4, 18, 22}, {5, 19, 23}, {-1, 0, 0}};
// Stage 12 opens with the party still on the start cells of stage 11, so a change to that list
// also moves this scene.
constexpr const PartyPlacementEntry* P12A = P11;
constexpr PartyPlacementEntry P12B[] = {{1, 19, 8}, {8, 18, 8}, {2, 20, 8}, {6, 18, 9},
                                        {4, 19, 9}, {5, 20, 9}, {-1, 0, 0}};
// Adds character 3, who is on none of the lists from stage 7 up to this one; the stage 12 prologue
// must bring her back before it hands this list over.
constexpr PartyPlacementEntry P12C[] = {{1, 19, 8}, {8, 18, 9}, {2, 20, 9}, {6, 18, 8},
                                        {4, 19, 9}, {5, 20, 8}, {3, 19, 7}, {-1, 0, 0}};
constexpr PartyPlacementEntry P13[] = {{1, 20, 22}, {8, 21, 22}, {2, 21, 23}, {6, 19, 23},
                                       {4, 19, 22}, {5, 20, 23}, {3, 22, 22}, {-1, 0, 0}};
constexpr PartyPlacementEntry P14[] = {{1, 13, 11}, {8, 15, 12}, {2, 14, 12}, {6, 15, 10},
                                       {4, 16, 10}, {5, 16, 11}, {3, 14, 10}, {-1, 0, 0}};

constexpr int SOUND_GATE = 0x20;
constexpr int SOUND_BLOW = 2;
// The glow of character 5 names no wait; this one lets each frame be seen.
constexpr int STAGE14_GLOW_WAIT = 6;

// ---- Stage cases ----

void RunStage0Prologue() {
    // A new game begins from nothing: units, shared bag and gold are all wiped before anything is
    // placed.
    std::memset(g_unitTable, 0, sizeof g_unitTable);
    std::memset(g_sharedBag, 0, sizeof g_sharedBag);
    g_partyGold = 0;
    // Clicks counted so far are dropped, ahead of the wait for a click that ends the opening text.
    g_mouseClicks[0].count = g_mouseClicks[1].count = 0;
    // Every colour is black except entry 15, which has 15 in all three channels. The text is drawn
    // in colour 15, so it is the one thing that shows when the palette fades in.
    Palette16 pal{};
    pal.bgr[15][0] = pal.bgr[15][1] = pal.bgr[15][2] = 15;
    SetScenePalette(&pal, nullptr);
    g_scenePalette = pal;
    g_mapPaletteCopy = pal;
    for (int i = 0; i < INTRO_TEXT_LINE_COUNT; ++i) DrawGameText(8, 5 + i, g_introTextLines[i], 15);
    FadeToPalette(&g_scenePalette, 4);
    WaitClick();
    FadeOut(4);

    LoadSceneMap(2, 5);
    SetSceneView(8, 8);
    UnitRecord* a = PlaceSceneActor(0, 15, 12);
    UnitRecord* b = PlaceSceneActor(2, 16, 14);
    UnitRecord* c = PlaceSceneActor(10, 15, 14);
    PackedDib* sheet60 = LoadWalkSprites(60);
    PackedDib* sheet2 = LoadWalkSprites(2);
    PackedDib* sheet61 = LoadWalkSprites(61);
    // Lends an already loaded sheet to g_walkSheet for one pose and then clears the pointer again.
    // The three sheets can so stay in memory through the whole loop, and g_walkSheet is not left
    // pointing at one after it is freed.
    auto showWith = [](PackedDib* sheet, int classId, int frame) {
        g_walkSheet = sheet;
        SetClassPoseFrame(classId, frame);
        g_walkSheet = nullptr;
    };
    showWith(sheet60, 4, 9);
    PlayMusic(2);
    FadeIn(4);
    // The phases swing 0, 1, 2, 1. At step 6 the phase is 6 % 4 = 2, which gives frame 2 for the
    // first actor and frame 5 for the other two, whose frames start at 3.
    constexpr int IDLE_PHASES[4] = {0, 1, 2, 1};
    for (int step = 0; step < 30; ++step) {
        const int phase = IDLE_PHASES[step % 4];
        showWith(sheet60, 0, phase);
        RedrawSceneUnit(a);
        showWith(sheet2, 2, phase + 3);
        RedrawSceneUnit(b);
        showWith(sheet61, 10, phase + 3);
        RedrawSceneUnit(c);
        TickWait(8);
    }
    ShowMessage(0x61);

    WalkSceneUnit(a, DOWN, 1);
    ShowClassFrame(0, 1, 0);
    RedrawSceneUnit(a);
    ShowMessage(0x62);
    SetClassPose(10, 10);
    // Emptying the grid cell takes this actor out of the map while its record stays. The first
    // step of the loop below then redraws the cell, and the actor itself is drawn again after
    // message 0x63.
    if (c) GridCellAt(c->x, c->y) = 0;
    showWith(sheet61, 0, 9);
    for (int step = 0; step < 12; ++step) {
        showWith(sheet61, 0, 10 + step % 2);
        RedrawSceneUnit(a);
        if (step == 0 && c) DrawMapCellAt(c->x, c->y);
        Wait(8);
    }
    ShowMessage(0x63);
    SetClassPose(0, 1);
    RedrawSceneUnit(a);
    RedrawSceneUnit(c);
    Wait(60);
    ShowMessage(0x64);
    Poses({0, 2}, 10);
    Wait(30);

    UnitRecord* d = PlaceSceneActor(4, 12, 6);
    showWith(sheet60, 4, 6);
    ScrollUp(7);
    // Alternates frames 6 and 7 of sheet 60, so the sheets may be freed only after this loop.
    for (int step = 0; step < 10; ++step) {
        showWith(sheet60, 4, 6 + step % 2);
        RedrawSceneUnit(d);
        TickWait(12);
    }
    // LoadWalkSprites leaves the sheets to the caller. From here on nothing uses these pointers:
    // the next walk names sheet 60 by its number.
    std::free(sheet2);
    std::free(sheet61);
    std::free(sheet60);
    WalkSceneUnit(a, UP, 2, 60);
    Wait(30);
    ShowMessage(0x65);

    MusicOff();
    FadeOut(4);
    // The second scene plays on another map, so the actors and graphics of the first go before it
    // loads. None of the actor pointers above are used after this.
    FreeAndClear();
    LoadSceneMap(50, 1);
    SetSceneView(21, 3);
    FadeIn(4);
    ShowMessage(0x66, {""});
    UnitRecord* e = PlaceSceneActor(0, 35, 15);
    WalkSceneUnit(e, UP, 6);
    Wait(30);
    ShowMessage(0x67);
    WalkSceneUnit(e, DOWN, 6);
    Wait(60);
    ShowMessage(0x68);
    FreeMapGraphics();
    Wait(30);
    FadeOut(4);
    ClearGrid();
    // Stage 0 ends with an empty unit table and places no start list, unlike the other prologues
    // of the episode.
    std::memset(g_unitTable, 0, sizeof g_unitTable);
}

// Plays three parts on the stage's own map: the talk with the three visitors, the three soldiers
// taken from the stage's units, and the party at its start cells.
void RunStage1Prologue() {
    LoadOwnMap();
    PlacePartyMembers(P1A);
    SetSceneView(8, 0);
    // Frames 1, 4, 7 and 10 look down, left, right and up. Here classes 45 to 47 stand at column
    // 11 with frame 7 and class 11 at column 13 with frame 4, so they face each other. A pose
    // belongs to a class, not to one unit.
    SetClassPose(45, 7);
    SetClassPose(46, 7);
    SetClassPose(47, 7);
    SetClassPose(11, 4);
    PlaceSceneActor(11, 13, 4);
    UnitRecord* a = PlaceSceneActor(45, 11, 4);
    UnitRecord* b = PlaceSceneActor(46, 11, 5);
    UnitRecord* c = PlaceSceneActor(47, 11, 6);
    FadeIn(4);
    Wait(60);
    ShowMessage(0x30);

    // All three leave along row 4: the second and third first climb one and two cells to it, then
    // go from column 11 to column 7. The first must set off before the others enter its row.
    WalkSceneUnit(a, LEFT, 4);
    WalkSceneUnit(b, UP, 1);
    WalkSceneUnit(b, LEFT, 4);
    WalkSceneUnit(c, UP, 2);
    WalkSceneUnit(c, LEFT, 4);
    Poses({2, 10}, 10);
    ScrollDown(TO_THE_EDGE);
    Wait(30);
    ShowMessage(0x31);
    SetClassPose(0, 7);
    SetClassPose(12, 10);
    Wait(30);

    // The actors and the party of the first part leave the grid before the stage's own units take
    // their cells.
    ClearGrid();
    LoadStageUnits(g_stageIndex);
    ScrollUp(9);
    // The soldiers in slots 18 to 20 share class 26 and with it one current frame. Setting the
    // frame and drawing one unit straight after lets slot 18 look right (7) and slot 20 left (4).
    // The slots depend on the order in the stage's unit file.
    ShowClassFrame(26, 7, 26);
    RedrawSceneUnit(&g_unitTable[18]);
    ShowClassFrame(26, 4, 26);
    RedrawSceneUnit(&g_unitTable[20]);
    constexpr int LOOK[12] = {0, 1, 2, 1, 0, 1, 2, 1, 0, 1, 2, 1};
    AnimateSceneUnit(&g_unitTable[19], 26, 62, LOOK, 12, 10);
    SetClassPose(0, 10);
    SetClassPose(26, 1);
    ShowMessage(0x32, {LABEL_SOLDIER_A, LABEL_SOLDIER_B, LABEL_SOLDIER_C});

    PlacePartyMembers(P1B);
    ScrollDown(3);
    Wait(60);
    ShowMessage(0x33, {LABEL_SOLDIER_A, LABEL_SOLDIER_C});
    EndScene(P1B, 2);
}

// Three parts: two on the map of stage 1, between which only the grid is cleared since the map
// stays loaded, and a last one on the stage's own map, loaded after the old graphics are freed.
void RunStage2Prologue() {
    LoadSceneMap(1, g_stageMapSet[1]);
    PlacePartyMembers(P2A);
    PlaceSceneActor(11, 13, 4);
    SetSceneView(0, 2);
    Poses({10, 2}, 10);
    // Classes 0 and 12 are drawn from sheet 26, the one stage 1 uses for its soldiers, instead of
    // a sheet of their own. The second part must ask for it again when it turns them to frame 7.
    ShowClassFrame(0, 1, 26);
    ShowClassFrame(12, 1, 26);
    FadeIn(2);
    ShowMessage(0x34);

    SetClassPose(10, 4);
    RedrawSceneUnit(Member(6));
    constexpr int SWING[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    AnimateSceneUnit(Member(2), 2, 63, SWING, 12, 3);
    constexpr int STEPS[11] = {0, 1, 2, 1, 0, 1, 2, 1, 0, 1, 2};
    AnimateSceneUnit(Member(6), 10, 61, STEPS, 11, 6);
    ShowMessage(0x35);
    FadeOut(2);

    ClearGrid();
    PlacePartyMembers(P2B);
    PlaceSceneActor(11, 10, 4);
    SetClassPose(11, 7);
    SetClassPose(10, 10);
    ShowClassFrame(0, 7, 26);
    ShowClassFrame(12, 7, 26);
    SetSceneView(3, 0);
    FadeIn(2);
    WalkSceneUnit(Member(6), UP, 1, 10);
    Wait(30);
    ShowMessage(0x36);
    FadeOut(4);
    FreeMapGraphics();

    LoadOwnMap();
    PlacePartyMembers(P2C);
    Poses({2, 10}, 10);
    SetClassPose(12, 7);
    SetSceneView(9, 7);
    FadeIn(4);
    Wait(30);
    ShowMessage(0x37);
    // The party looks down and class 11, placed below it at (18, 20), looks up, so they face each
    // other once the view has scrolled.
    Poses({2, 10, 12}, 1);
    SetClassPose(11, 10);
    PlaceSceneActor(11, 18, 20);
    ScrollDown(6);
    Wait(30);
    ShowMessage(0x38);
    EndScene(P2C, 2);
}

// The ground shakes for 200 frames, harder towards the middle, where the
// shaking stops for one message.
void RunStage3Earthquake() {
    const int32_t restDy = BeginSceneQuake();
    PlaySoundEffect(SOUND_QUAKE);
    for (int i = -100; i < 100; ++i) {
        // The message is shown at the resting offset and with the full view height; afterwards the
        // lower edge goes back to its value for the shaking.
        if (i == 0) {
            g_blitDy = restDy;
            g_viewRect.bottom = VIEW_BOTTOM;
            ShowMessage(0x34);
            g_viewRect.bottom = SHAKE_VIEW_BOTTOM;
        }
        // The range widens towards the middle: i = -100 gives 0 / 6 + 1 = 1 and no shift, i = -50
        // gives 9 and shifts below 9, i = -1 gives 17 and shifts below 17. The + 1 keeps the
        // divisor from being zero at the start.
        g_blitDy = restDy + Random() % ((100 - std::abs(i)) / 6 + 1);
        host::InvalidateRect(g_hwndActive);
        Wait(2);
    }
    // Needs the offset that BeginSceneQuake returned, since the last frame may leave g_blitDy
    // shifted.
    EndSceneQuake(restDy);
}

// Opens on the same map and view on which the stage 0 prologue closes. The second part stays on
// this map and only moves the view while the screen is dark.
void RunStage3Prologue() {
    LoadSceneMap(50, 1);
    SetSceneView(21, 3);
    FadeIn(4);
    Wait(60);
    ShowMessage(0x30, {""});
    Wait(30);
    ShowMessage(0x31);
    FadeOut(4);

    SetSceneView(6, 0);
    ShowClassFrame(4, 0, 65);
    UnitRecord* a = PlaceSceneActor(4, 18, 8);
    PlacePartyMembers(P3A);
    FadeIn(4);
    Wait(120);
    // Repeated numbers hold a frame longer: frame 5 stands for six steps in a row in the middle of
    // the spell.
    constexpr int SPELL[27] = {0, 1, 0, 1, 0, 1, 0, 0, 0, 1, 2, 3, 4, 5, 5, 5, 5, 5, 5, 2, 5, 2, 5, 5, 5, 6, 7};
    AnimateSceneUnit(a, 4, 65, SPELL, 27, 3);

    Poses({2, 10}, 10);
    ShowMessage(0x32);
    ScrollDown(4, 1);
    Wait(30);
    // Five cells left and four down lead from (18, 8) to (13, 12), the cell above character 1 at
    // (13, 13). A change to the list of this scene needs a change to this walk. Sheet 4 replaces
    // sheet 65 of the spell.
    WalkSceneUnit(a, LEFT, 5, 4);
    WalkSceneUnit(a, DOWN, 4, 4);
    ShowUnitFrame(a, 1, 4);
    Wait(60);
    SetClassPose(0, 10);
    Wait(60);
    ShowMessage(0x33);

    RunStage3Earthquake();
    Wait(60);
    ShowMessage(0x35);
    EndScene(P3B, 4);
}

// The scene jumps from map 51 to the stage's own map through a white flash. Only characters 1 and
// 3 arrive; the other three leave the map here and return in the stage 6 prologue.
void RunStage5Prologue() {
    LoadSceneMap(51, 5);
    PlacePartyMembers(P5A);
    PlaceSceneActor(26, 9, 15);
    UnitRecord* b = PlaceSceneActor(11, 11, 15);
    SetClassPose(26, 10);
    SetClassPose(11, 4);
    Poses({2, 10}, 10);
    // The first talk is shown around class 11, then the view moves to character 1 while the screen
    // is dark.
    if (b) CenterSceneOn(b->x, b->y);
    FadeIn(4);
    Wait(60);
    ShowMessage(0x79, {LABEL_SOLDIER});
    FadeOut(4);
    if (UnitRecord* hero = Member(1)) CenterSceneOn(hero->x, hero->y);
    FadeIn(4);
    Wait(60);
    ShowMessage(0x7a);

    // Filling every byte with 15 sets all channels of all colours to their brightest, so the
    // screen goes white before it fades to black.
    Palette16 white;
    std::memset(&white, 15, sizeof white);
    FadeToPalette(&white, 8);
    PlaySoundEffect(SOUND_QUAKE);
    FadeOut(6);
    // The scene map's units must not stand on the stage's own map.
    FreeAndClear();

    LoadOwnMap();
    PlacePartyMembers(P5B);
    // The fade out left the palette dark. It is set back before the screens are cleared, so that
    // message 0x30 can be read on an empty screen.
    FadeToPalette(&g_scenePalette, 0);
    ClearScreens();
    for (int c : {8, 2, 6}) TakeOffMap(c);
    ShowMessage(0x30);
    FadeOut(4);
    SetClassPose(0, 10);
    SetSceneView(16, 3);
    FadeIn(4);
    Wait(60);
    ShowMessage(0x31);

    UnitRecord* leader = Member(3);
    AnimateRaisedStaff(leader);
    Wait(30);
    ShowMessage(0x32);
    Wait(30);
    // Continues AnimateRaisedStaff: frames 6 to 8 follow its 4 and 5.
    constexpr int LOWER[3] = {6, 7, 8};
    AnimateSceneUnit(leader, 4, 66, LOWER, 3, 2);
    ShowMessage(0x33);

    LoadStageUnits(g_stageIndex);
    // The stage's units are loaded while the map is already in view, so each has to be drawn by
    // hand. Slots before PARTY_SLOT_COUNT belong to the party, and a slotId of 0 marks an empty
    // slot.
    for (int slot = PARTY_SLOT_COUNT; slot < UNIT_SLOT_COUNT; ++slot)
        if (g_unitTable[slot].slotId > 0) RedrawSceneUnit(&g_unitTable[slot]);
    ShowMessage(0x34);
    EndScene(P5B, 4);
}

// The scene plays on the map of stage 7, with the set that belongs to that stage.
void RunStage6Prologue() {
    LoadSceneMap(7, g_stageMapSet[7]);
    PlacePartyMembers(P6A);
    TakeOffMap(3);
    PlaceSceneActor(44, 23, 6);
    UnitRecord* a = PlaceSceneActor(6, 24, 9);
    Poses({0, 6}, 10);
    ShowClassFrame(4, 0, 65);
    SetSceneView(11, 2);
    FadeIn(4);
    Wait(60);
    ShowMessage(0x30);

    UnitRecord* hero = Member(1);
    ShowUnitFrame(hero, 1, 0);
    WalkSceneUnit(a, DOWN, 5);
    Wait(60);
    // Leads character 1 from (21, 7) to (23, 8), two cells below the actor of class 44 at (23, 6),
    // at whom frame 10 then looks up.
    WalkSceneUnit(hero, DOWN, 1);
    WalkSceneUnit(hero, RIGHT, 2);
    ShowUnitFrame(hero, 10);
    Wait(60);
    ShowMessage(0x31);
    WalkSceneUnit(a, UP, 5);
    ShowMessage(0x32);
    FadeOut(4);
    FreeMapGraphics();

    // The three that stage 5 took off must be back on the map before P6B gives them cells. The
    // screen is dark already, hence the ending without a fade.
    for (int c : {8, 2, 6}) BringBack(c);
    EndSceneNoFade(P6B);
}

void RunStage7Prologue() {
    LoadOwnMap();
    SetSceneView(4, 3);
    ShowClassFrame(4, 0, 65);
    // Class 4 lies at (21, 6), the cell that the stage 6 scene gives to character 3, with the same
    // frame of sheet 65.
    PlaceSceneActor(4, 21, 6);
    UnitRecord* a = PlaceSceneActor(44, 16, 7);
    PlaceSceneActor(45, 16, 9);
    PlaceSceneActor(46, 17, 9);
    UnitRecord* b = PlaceSceneActor(47, 15, 9);
    Poses({45, 46, 47}, 10);
    FadeIn(4);
    Wait(60);
    ShowMessage(0x30);

    // The walk goes around the group: from (15, 9) to (14, 9), down to (14, 12) and along that row
    // to (23, 12).
    WalkSceneUnit(b, LEFT, 1);
    WalkSceneUnit(b, DOWN, 3);
    WalkSceneUnit(b, RIGHT, 9);
    ShowMessage(0x31);
    PlaySoundEffect(SOUND_BLOW);
    // Ends on frame 10 of sheet 69. The stage 8 prologue takes the scene up with frame 11 at the
    // same cell, (16, 7).
    constexpr int FALL[11] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    AnimateSceneUnit(a, 44, 69, FALL, 11, 6);

    UnitRecord* c = PlaceSceneActor(6, 12, 2);
    WalkSceneUnit(c, DOWN, 3);
    ShowMessage(0x32);
    EndScene(P7, 4);
}

// Picks up after stage 7: the same map, the party on that stage's start cells, and class 44 still
// lying where it fell.
void RunStage8Prologue() {
    LoadSceneMap(7, g_stageMapSet[7]);
    UnitRecord* a = PlaceSceneActor(44, 16, 7);
    PlacePartyMembers(P7);
    SetClassPose(0, 4);
    ShowClassFrame(44, 11, 69);
    if (a) CenterSceneOn(a->x, a->y);
    FadeIn(4);
    Wait(120);
    ShowMessage(0x30);
    Wait(180);
    ShowMessage(0x31);
    EndScene(P8, 4);
}

// The prison door of the scene map opens.
void OpenPrisonDoor() {
    // Opens column 4, the way the visitors come up in stages 9 and 12. Both scenes load map 53 and
    // first walk one visitor to (4, 11), so the coordinates hold for that map alone.
    SetTile(4, 10, 0x68);
    SetTile(4, 11, 0x68);
    PlaySoundEffect(SOUND_GATE);
}

void RunStage9Prologue() {
    LoadSceneMap(53, 8);
    SetSceneView(0, 0);
    Poses({39, 43}, 10);
    Poses({45, 47, 46}, 1);
    UnitRecord* a = PlaceSceneActor(39, 3, 2);
    UnitRecord* b = PlaceSceneActor(43, 4, 12);
    UnitRecord* c = PlaceSceneActor(45, 4, 13);
    UnitRecord* d = PlaceSceneActor(47, 4, 14);
    UnitRecord* e = PlaceSceneActor(46, 4, 15);
    FadeIn(4);
    Wait(60);

    WalkSceneUnit(b, UP, 1);
    OpenPrisonDoor();
    WalkSceneUnit(b, UP, 4);
    WalkSceneUnit(b, RIGHT, 1);
    WalkSceneUnit(b, UP, 3);
    Wait(10);
    ShowUnitFrame(a, 7);
    Wait(10);
    ShowUnitFrame(a, 1);
    ShowMessage(0x61);
    Wait(60);

    // The visitors move one after another to free the way. The first of these goes by (4, 8) to
    // (5, 7), and only then does the next one stop at (4, 8); the last ends at (6, 8).
    WalkSceneUnit(c, UP, 5);
    WalkSceneUnit(c, RIGHT, 1);
    WalkSceneUnit(c, UP, 1);
    WalkSceneUnit(d, UP, 6);
    Wait(4);
    Glance(b, 7, 1);
    ShowMessage(0x62);
    Wait(60);
    WalkSceneUnit(e, UP, 6);
    WalkSceneUnit(e, RIGHT, 2);
    WalkSceneUnit(e, UP, 1);
    ShowUnitFrame(e, 10);
    ShowMessage(0x63);
    Wait(60);
    FadeOut(4);
    FreeAndClear();

    LoadOwnMap();
    UnitRecord* f = PlaceSceneActor(6, 18, 23);
    CenterSceneOn(18, 23);
    FadeIn(2);
    WalkSceneUnit(f, UP, 5, 65);
    ShowUnitFrame(f, 10, 65);
    ShowMessage(0x30);
    EndScene(P9, 4);
}

void RunStage10Prologue() {
    LoadOwnMap();
    PlacePartyMembers(P10);
    UnitRecord* a = PlaceSceneActor(45, 14, 11);
    UnitRecord* b = PlaceSceneActor(47, 13, 11);
    UnitRecord* c = PlaceSceneActor(46, 12, 11);
    SetClassPose(45, 4);
    Poses({46, 47}, 7);
    SetSceneView(5, 6);
    PlayMusic(14);
    FadeIn(4);
    Wait(60);
    ShowMessage(0x30);
    ShowMessage(0x31);

    ScrollDown(7);
    Poses({45, 46, 47}, 1);
    // The three stand in a row at columns 12 to 14. The leftmost steps first, so each enters a
    // cell that was just left; after two rounds they are at 10 to 12.
    for (int i = 0; i < 2; ++i) {
        WalkSceneUnit(c, LEFT, 1);
        WalkSceneUnit(b, LEFT, 1);
        WalkSceneUnit(a, LEFT, 1);
    }
    Wait(120);
    ScrollUp(7);
    Wait(60);
    ShowMessage(0x32);
    ScrollDown(7);
    Wait(60);
    ShowMessage(0x33);
    ShowMessage(0x34);

    // The leftmost one disappears: its grid cell is emptied before the cell is redrawn, or the
    // unit would still be found there.
    if (c) {
        GridCellAt(c->x, c->y) = 0;
        DrawMapCellAt(c->x, c->y);
    }
    // On the way back the order is reversed, with the right one first. Three rounds bring the two
    // from columns 12 and 11 to 15 and 14.
    for (int i = 0; i < 3; ++i) {
        WalkSceneUnit(a, RIGHT, 1);
        WalkSceneUnit(b, RIGHT, 1);
    }
    ScrollUp(3);
    Wait(60);
    ShowMessage(0x35);
    EndScene(P10, 4);
}

// Three scenes: the party on the stage map, the prison on map 53, then the stage map again, where
// the gate opens and character 3 rejoins. Each change of map frees the actors, so every scene
// places its own.
void RunStage12Prologue() {
    LoadSceneMap(g_stageIndex, 8);
    PlacePartyMembers(P12A);
    SetSceneView(10, 12);
    FadeIn(4);
    Wait(60);
    ShowMessage(0x30);
    FadeOut(4);
    FreeAndClear();

    LoadSceneMap(53, 8);
    SetSceneView(0, 0);
    UnitRecord* a = PlaceSceneActor(4, 6, 2);
    ShowClassFrame(4, 0, 65);
    Poses({39, 43, 26}, 10);
    UnitRecord* b = PlaceSceneActor(39, 4, 12);
    UnitRecord* c = PlaceSceneActor(43, 4, 13);
    UnitRecord* d = PlaceSceneActor(26, 4, 14);
    FadeIn(4);
    Wait(60);
    WalkSceneUnit(b, UP, 1);
    Wait(60);
    OpenPrisonDoor();
    // The actor lies on frame 0 of sheet 65 from the start of the scene; these eight frames raise
    // her once the door is open.
    constexpr int WAKE[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    AnimateSceneUnit(a, 4, 65, WAKE, 8, 3);
    Wait(60);

    WalkSceneUnit(b, UP, 3);
    WalkSceneUnit(c, UP, 4);
    WalkSceneUnit(c, LEFT, 1);
    WalkSceneUnit(c, UP, 1);
    WalkSceneUnit(a, LEFT, 2);
    WalkSceneUnit(a, DOWN, 1);
    ShowUnitFrame(a, 1);
    Wait(60);
    ShowMessage(0x31);
    WalkSceneUnit(b, UP, 1);
    Wait(60);
    ShowMessage(0x32);

    WalkSceneUnit(d, UP, 5);
    Glance(b, 7, 1);
    Glance(c, 7, 1);
    Wait(60);
    ShowMessage(0x33, {LABEL_SOLDIER});
    WalkSceneUnit(a, LEFT, 2);
    WalkSceneUnit(a, UP, 2);
    ShowUnitFrame(a, 10);
    Wait(60);
    ShowMessage(0x34, {LABEL_SOLDIER});

    WalkSceneUnit(d, DOWN, 5);
    SetClassPose(43, 10);
    Wait(60);
    ShowMessage(0x35);
    // The first visitor goes back down to (4, 13), and the second comes up column 2 to (2, 2), the
    // cell below class 4 at (2, 1), and looks up at her.
    WalkSceneUnit(b, DOWN, 6);
    WalkSceneUnit(c, LEFT, 1);
    WalkSceneUnit(c, UP, 6);
    ShowUnitFrame(c, 10);
    Glance(a, 7, 1);
    Wait(60);
    ShowMessage(0x36);
    FadeOut(4);
    FreeAndClear();

    LoadSceneMap(g_stageIndex, 8);
    PlacePartyMembers(P12B);
    SetSceneView(11, 0);
    FadeIn(4);
    Wait(60);
    ShowMessage(0x37);
    LoadStageUnits(g_stageIndex);
    ShowMessage(0x38);
    Poses({0, 2, 6, 8, 10, 12}, 10);
    SetClassPose(39, 1);

    // The gate is three columns wide: the side tiles at 18 and 20 change to one picture and the
    // middle at 19 to another. The actors below come in at row 0 through these cells.
    for (int y = 0; y <= 1; ++y) {
        SetTile(18, y, 0x67);
        SetTile(20, y, 0x67);
        SetTile(19, y, 1);
    }
    PlaySoundEffect(SOUND_GATE);
    UnitRecord* e = PlaceSceneActor(39, 18, 0);
    WalkSceneUnit(e, DOWN, 1);
    ShowUnitFrame(e, 1);
    ShowMessage(0x39);
    ShowMessage(0x61, {LABEL_SOLDIER});
    WalkSceneUnit(e, LEFT, 10);
    ShowMessage(0x62);

    SetClassPose(4, 1);
    // Walks to (19, 3) and, after the next actor has come in, on to (19, 7), right above character
    // 1 at (19, 8). The cell (19, 0) must be left before the next actor is placed there.
    UnitRecord* f = PlaceSceneActor(4, 19, 0);
    WalkSceneUnit(f, DOWN, 3);
    ShowUnitFrame(f, 1);
    ShowMessage(0x63);
    ShowUnitFrame(f, 7);
    Wait(4);
    ShowUnitFrame(f, 10);
    ShowMessage(0x64);
    SetClassPose(43, 1);
    UnitRecord* g = PlaceSceneActor(43, 19, 0);
    WalkSceneUnit(g, DOWN, 2);
    ShowUnitFrame(g, 1);
    ShowMessage(0x65);
    WalkSceneUnit(f, DOWN, 4);
    ShowUnitFrame(f, 1);
    ShowMessage(0x66);
    WalkSceneUnit(g, DOWN, 2);
    ShowUnitFrame(g, 1);
    ShowMessage(0x67);
    FadeOut(4);

    BringBack(3);
    // Raises character 3 to level 15 at least; a higher level stays as it is. The loop ends only
    // because ApplyEventLevelUp raises stats.level.
    if (UnitRecord* leader = Member(3)) {
        while (leader->stats.level < 15) ApplyEventLevelUp(&leader->stats);
    }
    EndSceneNoFade(P12C);
}

// Character 5 takes on the power of the light: class 8 becomes class 9.
void RunStage14Change(UnitRecord* five) {
    // Undoes the step to the left in the prologue: character 5 goes from (15, 11) back to (16,
    // 11), the cell P14 gives it.
    WalkSceneUnit(five, RIGHT, 1, 8);
    if (!five) return;
    // The frame 3 * (i % 4) + 1 turns the figure through 7, 4, 1 and 10, while the wait i / 7
    // falls from 4 to 0, so the spin gets faster. Sheet 8 is drawn down to i = 11 and sheet 9 from
    // i = 10 on.
    for (int i = 30; i >= 0; --i) {
        ShowClassFrame(8, 3 * (i % 4) + 1, i > 10 ? 8 : 9);
        RedrawSceneUnit(five);
        Wait(i / 7);
    }
    // The record changes only after the spin, since the loop sets the frames of class 8 and the
    // unit must still be of that class to show them. The new class starts again at level 1.
    five->stats.classId = 9;
    five->stats.level = 1;
    ShowUnitFrame(five, 7, 9);
}

void RunStage14Prologue() {
    LoadSceneMap(g_stageIndex, 1);
    PlacePartyMembers(P14);
    SetSceneView(8, 7);
    ShowClassFrame(8, 4, 8);
    SetClassPose(0, 7);
    SetClassPose(2, 9);
    Poses({6, 8}, 4);
    SetClassPose(10, 1);
    SetClassPose(12, 9);
    SetClassPose(4, 1);
    PlayMusic(13);
    FadeIn(4);
    Wait(60);
    ShowMessage(0x30);
    Wait(60);
    ShowMessage(0x31);

    UnitRecord* five = Member(5);
    if (five) {
        // The option is off for this one step and on again right after it.
        g_optMoveScreen = 0;
        StepUnit(five, LEFT);
        g_optMoveScreen = 1;
    }
    constexpr int GLOW[27] = {0, 1, 2, 3, 4, 5, 6, 7, 1, 0, 1, 2, 3, 4, 5, 6, 7, 1, 0, 1, 2, 3, 4, 5, 6, 7, 1};
    AnimateSceneUnit(five, 8, 71, GLOW, 27, STAGE14_GLOW_WAIT);
    ShowMessage(0x32);
    MusicOff();
    Wait(60);
    ShowMessage(0x33);
    PlaySoundEffect(SOUND_BLOW);
    ShowMessage(0x34);

    // Opens the two tiles below (23, 6), so that class 11 can walk down through them to (23, 12)
    // and then left to (21, 12), where the party turns to look at it.
    SetTile(23, 7, 0x28);
    SetTile(23, 8, 0x28);
    PlaySoundEffect(SOUND_GATE);
    UnitRecord* a = PlaceSceneActor(11, 23, 6);
    WalkSceneUnit(a, DOWN, 6);
    WalkSceneUnit(a, LEFT, 2);
    ShowUnitFrame(a, 4);
    Poses({0, 2, 6, 8, 10, 12, 4}, 7);
    ShowMessage(0x35);

    RunStage14Change(five);
    Wait(60);
    ShowMessage(0x36);
    EndScene(P14, 4);
}

// Stages 4, 11 and 13 have no scene and only place the party. A stage outside 0 to 14 does
// nothing.
void RunStagePrologueCase() {
    switch (g_stageIndex) {
        case 0: RunStage0Prologue(); break;
        case 1: RunStage1Prologue(); break;
        case 2: RunStage2Prologue(); break;
        case 3: RunStage3Prologue(); break;
        case 4: PlacePartyMembers(P4); break;
        case 5: RunStage5Prologue(); break;
        case 6: RunStage6Prologue(); break;
        case 7: RunStage7Prologue(); break;
        case 8: RunStage8Prologue(); break;
        case 9: RunStage9Prologue(); break;
        case 10: RunStage10Prologue(); break;
        case 11: PlacePartyMembers(P11); break;
        case 12: RunStage12Prologue(); break;
        case 13: PlacePartyMembers(P13); break;
        case 14: RunStage14Prologue(); break;
        default: break;
    }
}

}  // namespace

// The frame shared with episode 2 gets the stage switch as a function and runs it.
void RunEpisode1StagePrologue() { RunStagePrologueFrame(RunStagePrologueCase); }
