// The story of episode 2 (stages 15 to 28): the stage prologues and the
// in-stage events. The party splits in two groups that take turns: at
// stages 20, 21 and 26 the prologue flips every member between on the map
// and off it, and the joiners of the later stages come in through the
// stages' unit files, after the flip that would otherwise hide them.
#include "story/episode2_events.h"

#include <initializer_list>

#include "campaign/campaign.h"
#include "campaign/enemy_ai.h"
#include "campaign/enemy_phase.h"
#include "campaign/map_draw.h"
#include "campaign/map_view.h"
#include "campaign/messages.h"
#include "campaign/unit_screens.h"
#include "campaign/units.h"
#include "platform/blit.h"
#include "platform/menus.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "story/scene_steps.h"

namespace {

const char* const LABEL_OWNER = "\xC1\xD6\xC0\xCE";  // 주인

// ---- Start lists ----

constexpr PartyPlacementEntry P15[] = {{1, 18, 21}, {8, 19, 21}, {2, 19, 22}, {6, 17, 22},
                                       {4, 17, 21}, {5, 18, 22}, {3, 20, 21}, {-1, 0, 0}};
constexpr PartyPlacementEntry P16[] = {{1, 33, 8}, {8, 34, 8}, {2, 33, 10}, {6, 33, 9},
                                       {4, 34, 9}, {5, 35, 9}, {3, 35, 8}, {-1, 0, 0}};
// Differs from P17B in character 3 alone: she begins the scene far to the right at (25, 10) and
// walks up to the others.
constexpr PartyPlacementEntry P17A[] = {{1, 8, 10}, {8, 9, 10}, {2, 10, 10}, {6, 8, 11},
                                        {4, 9, 11}, {5, 10, 11}, {3, 25, 10}, {-1, 0, 0}};
constexpr PartyPlacementEntry P17B[] = {{1, 8, 10}, {8, 9, 10}, {2, 10, 10}, {6, 8, 11},
                                        {4, 9, 11}, {5, 10, 11}, {3, 11, 10}, {-1, 0, 0}};
constexpr PartyPlacementEntry P18A[] = {{1, 17, 15}, {8, 16, 15}, {2, 18, 15}, {6, 17, 17},
                                        {4, 16, 16}, {5, 18, 16}, {3, 17, 16}, {-1, 0, 0}};
// Used by the messenger scene, and so by the prologues of both stage 18 and stage 19.
constexpr PartyPlacementEntry P18B[] = {{1, 24, 10}, {8, 23, 11}, {2, 23, 9}, {6, 25, 10},
                                        {4, 24, 9}, {5, 24, 11}, {3, 23, 10}, {-1, 0, 0}};
// Character 3 is missing because the stage 18 prologue takes her off the map with the messenger.
constexpr PartyPlacementEntry P18C[] = {{1, 11, 17}, {8, 10, 17}, {2, 10, 16}, {6, 12, 17},
                                        {4, 12, 16}, {5, 11, 16}, {-1, 0, 0}};
constexpr PartyPlacementEntry P19A[] = {{1, 24, 10}, {4, 23, 11}, {-1, 0, 0}};
constexpr PartyPlacementEntry P19B[] = {{1, 22, 15}, {8, 23, 15}, {2, 24, 15}, {6, 25, 15},
                                        {4, 26, 15}, {5, 27, 15}, {-1, 0, 0}};
// Only characters 1, 2, 4 and 5 are left: 3, 8 and 6 are off the map by the end of the stage 19
// prologue, and they form the group of stage 20.
constexpr PartyPlacementEntry P19C[] = {{1, 18, 16}, {2, 20, 16}, {4, 22, 16}, {5, 23, 16}, {-1, 0, 0}};
constexpr PartyPlacementEntry P20[] = {{8, 8, 12}, {6, 4, 12}, {3, 6, 11}, {-1, 0, 0}};
constexpr PartyPlacementEntry P21[] = {{1, 18, 21}, {2, 19, 21}, {4, 20, 21}, {5, 18, 22}, {12, 19, 22}, {-1, 0, 0}};
constexpr PartyPlacementEntry P22A[] = {{1, 29, 20}, {2, 28, 20}, {4, 27, 20}, {5, 27, 21}, {12, 28, 21}, {-1, 0, 0}};
// Characters 1 and 2 start where their walks in the stage 22 scene end: (29, 20) less five rows is
// (29, 15), and (28, 20) less three is (28, 17). Change the walks and this list together.
constexpr PartyPlacementEntry P22B[] = {{1, 29, 15}, {2, 28, 17}, {4, 27, 20}, {5, 27, 21}, {12, 28, 21}, {-1, 0, 0}};
constexpr PartyPlacementEntry P23A[] = {{1, 3, 7}, {2, 1, 8}, {4, 2, 7}, {5, 3, 8}, {12, 2, 9}, {-1, 0, 0}};
constexpr PartyPlacementEntry P23B[] = {{1, 7, 21}, {2, 8, 21}, {4, 9, 22}, {5, 7, 22}, {12, 8, 22}, {-1, 0, 0}};
constexpr PartyPlacementEntry P24[] = {{1, 40, 21}, {2, 41, 21}, {4, 42, 21}, {5, 40, 22},
                                       {12, 41, 22}, {9, 42, 22}, {-1, 0, 0}};
constexpr PartyPlacementEntry P25[] = {{1, 18, 21}, {2, 18, 20}, {4, 19, 20}, {5, 19, 21},
                                       {12, 17, 20}, {9, 17, 21}, {-1, 0, 0}};
constexpr PartyPlacementEntry P26[] = {{3, 32, 21}, {8, 33, 21}, {6, 33, 22}, {10, 32, 22},
                                       {11, 31, 21}, {7, 31, 22}, {-1, 0, 0}};
constexpr PartyPlacementEntry P27[] = {{3, 16, 14}, {8, 17, 14}, {6, 18, 14}, {10, 16, 15},
                                       {11, 17, 15}, {7, 18, 15}, {-1, 0, 0}};
constexpr PartyPlacementEntry P28[] = {{3, 17, 2}, {8, 18, 2}, {6, 18, 1}, {10, 16, 2},
                                       {11, 17, 1}, {7, 16, 1}, {-1, 0, 0}};

// ---- Event tables ----

// Goal cells: x0..x1 on row y wins the stage.
struct GoalRow {
    // Both ends of the column range count. With 18 to 22 on row 31 for stage 28, a unit arriving
    // at (20, 31) wins and one at (23, 31) does not. NO_MESSAGE wins without a word.
    int stage, x0, x1, y, message;
};
constexpr GoalRow kGoals[] = {
    {15, 13, 13, 2, NO_MESSAGE}, {20, 22, 22, 11, 0x37}, {23, 26, 26, 0, 0x34},
    {26, 6, 6, 17, 0x31},        {27, 24, 24, 22, 0x31}, {28, 18, 22, 31, 0x32},
};

// The message of the first battle with a stage's boss, which engages it.
struct Engagement {
    // With NO_MESSAGE the boss is engaged silently.
    int stage, message;
};
constexpr Engagement kEngagements[] = {{16, NO_MESSAGE}, {17, NO_MESSAGE}, {19, 0x36}, {25, 0x31}};

// Shown once, on turn 0 of the stage. Stages without a row start with no message.
struct TurnZeroMessage {
    int stage, message;
};
constexpr TurnZeroMessage kTurnZeroMessages[] = {
    {15, 0x33}, {18, 0x32}, {20, 0x36}, {21, 0x30}, {22, 0x37},
    {23, 0x33}, {25, 0x30}, {26, 0x30}, {27, 0x30}, {28, 0x30},
};

// The class of the character, or -1 when it is not in the table.
int ClassOf(int charId) {
    const UnitRecord* unit = Member(charId);
    return unit ? unit->stats.classId : -1;
}

// ---- Stage cases ----

void RunStage16Prologue() {
    LoadSceneMap(g_stageIndex, 2);
    PlacePartyMembers(P16);
    SetSceneView(18, 6);
    FadeIn(4);
    Wait(60);
    ShowMessage(0x30);
    Wait(60);
    ShowMessage(0x31, {LABEL_UNKNOWN});
    ScrollLeft(TO_THE_EDGE);
    ScrollDown(3);
    // The stage's boss stays out of sight until the fight.
    LoadStageUnits(g_stageIndex);
    // The units are loaded while the map is in view, so they are drawn here one by one; the slots
    // of the party and the empty ones are skipped.
    for (int slot = PARTY_SLOT_COUNT; slot < UNIT_SLOT_COUNT; ++slot) {
        UnitRecord& unit = g_unitTable[slot];
        if (unit.slotId > 0 && unit.stats.kind != UNIT_KIND_BOSS) RedrawSceneUnit(&unit);
    }
    Wait(60);
    ShowMessage(0x34, {LABEL_UNKNOWN});
    EndScene(P16, 4);
}

void RunStage17Prologue() {
    LoadSceneMap(g_stageIndex, 3);
    PlacePartyMembers(P17A);
    SetSceneView(6, 5);
    PlayMusic(14);
    FadeIn(4);
    Wait(60);
    ShowMessage(0x30);
    // Thirteen cells to the left bring character 3 from (25, 10) to (12, 10), next to the cell
    // P17B gives her.
    WalkSceneUnit(Member(3), LEFT, 13);
    Wait(60);
    ShowMessage(0x31, {LABEL_UNKNOWN});

    Poses({26, 43}, 10);
    PlaceSceneActor(26, 16, 20);
    PlaceSceneActor(26, 18, 20);
    UnitRecord* a = PlaceSceneActor(43, 17, 20);
    ScrollRight(2);
    ScrollDown(10);
    Wait(60);
    ShowMessage(0x32);
    // StepUnit is called only with a unit that was really placed, a check these scenes make
    // wherever they call it.
    if (a) StepUnit(a, STEP_REMOVE);
    ShowMessage(0x33);
    EndScene(P17B, 4);
}

// Stages 18 and 19 open on the same scene: the messenger comes for
// character 3. Ends faded out.
void RunMessengerScene() {
    // The caller must have loaded the map and set the view, and character 3 must be on the map,
    // since P18B names her. The map graphics are still loaded at the end, so the caller frees them
    // too.
    ShowCharacterFrame(3, 0, 65);
    PlacePartyMembers(P18B);
    // The messenger stands at (22, 10) and looks right at character 3 at (23, 10).
    PlaceSceneActor(15, 22, 10);
    SetClassPose(15, 7);
    PoseOf(1, 4);
    SetClassPose(9, 4);
    SetClassPose(12, 10);
    SetClassPose(10, 4);
    PlayMusic(14);
    FadeIn(4);
    Wait(60);
    ShowMessage(0x30);
    FadeOut(4);
}

// Starts on the map of stage 17, where the messenger comes down to character 3, and then moves to
// map 55 for the shared scene. She leaves the map at the end, so the stage starts without her.
void RunStage18Prologue() {
    LoadSceneMap(17, g_stageMapSet[17]);
    PlacePartyMembers(P18A);
    UnitRecord* leader = Member(3);
    CentreOnUnit(leader);
    FadeIn(4);
    ShowMessage(0x36);
    PoseOf(4, 7);
    SetClassPose(9, 4);
    SetClassPose(10, 10);
    if (leader) {
        // Her class is read from the record, because it can have changed by this point in the
        // game.
        constexpr int LISTEN[3] = {3, 4, 5};
        AnimateSceneUnit(leader, leader->stats.classId, 70, LISTEN, 3, 10);
    }
    Wait(60);
    ShowMessage(0x37);
    // Six cells above her; near the top edge the messenger does not come.
    if (leader && IsInsideMap(leader->x, leader->y - 6))
        WalkSceneUnit(PlaceSceneActor(15, leader->x, leader->y - 6), DOWN, 4);
    ShowMessage(0x38);
    FadeOut(4);
    FreeAndClear();

    LoadSceneMap(55, 1);
    SetSceneView(10, 4);
    RunMessengerScene();
    FreeMapGraphics();
    TakeOffMap(3);
    EndSceneNoFade(P18C);
}

void RunStage19Prologue() {
    LoadSceneMap(55, 1);
    SetSceneView(10, 4);
    // Stage 18 took character 3 off the map, but the scene needs her on it. She is taken off again
    // once the waiting is told.
    BringBack(3);
    RunMessengerScene();

    // Days of waiting, told over a black screen.
    MusicOff();
    ClearScreens();
    ClearGrid();
    PoseOf(1, 4);
    PoseOf(4, 10);
    Wait(60);
    ShowMessage(0x31);
    Wait(120);
    ShowMessage(0x32);
    PlacePartyMembers(P19A);
    // The palette is dark after the messenger scene; fading it back in shows characters 1 and 4,
    // who were just placed, until a click.
    FadeToPalette(&g_scenePalette, 4);
    WaitClick();
    FadeOut(4);
    TakeOffMap(3);
    FreeAndClear();

    LoadSceneMap(17, 3);
    PlacePartyMembers(P19B);
    SetSceneView(14, 8);
    PoseOf(1, 1);
    PoseOf(4, 1);
    PlayMusic(g_stageMusic[g_stageIndex]);
    FadeIn(4);
    Wait(60);
    ShowMessage(0x33, {LABEL_UNKNOWN});
    PlaceSceneActor(45, 6, 11);
    PlaceSceneActor(46, 6, 12);
    PlaceSceneActor(47, 6, 13);
    // Character 3 herself is off the map here, so an actor of her present class takes her place
    // beside the messenger. When she has no record, ClassOf gives -1 and no actor is placed.
    if (ClassOf(3) >= 0) PlaceSceneActor(ClassOf(3), 10, 10);
    PlaceSceneActor(15, 11, 10);
    PlaceSceneActor(26, 9, 10);
    PlaceSceneActor(26, 12, 10);
    Wait(30);
    ScrollUp(4);
    ScrollLeft(9);
    PoseOf(1, 4);
    SetClassPose(12, 4);
    ShowMessage(0x34);
    ShowMessage(0x38, {LABEL_UNKNOWN});
    UnitRecord* guide = PlaceSceneActor(16, 15, 5);
    WalkSceneUnit(guide, DOWN, 2);
    ShowUnitFrame(guide, 1);
    Wait(30);
    ShowMessage(0x35);
    FadeOut(4);
    FreeMapGraphics();
    // With character 3 already off the map, this completes the split: the flip at stage 20 swaps
    // these three with the four that stay.
    TakeOffMap(8);
    TakeOffMap(6);
    EndSceneNoFade(P19C);
}

void RunStage20Prologue() {
    // Has to come before the placing: it brings characters 3, 8 and 6 onto the map and takes the
    // other group off it.
    Flip();
    LoadSceneMap(g_stageIndex, 4);
    SetSceneView(0, 5);
    PlacePartyMembers(P20);
    PlaceSceneActor(11, 6, 14);
    PlaceSceneActor(15, 8, 14);
    // Two tiles are put on the map for the scene, at (6, 10) and at character 3's own cell (6,
    // 11). They stay until class 14 has come down to (6, 9), right above them, and are then set to
    // 0.
    SetTile(6, 10, 60);
    SetTile(6, 11, 2);
    FadeIn(4);
    Wait(30);
    ShowMessage(0x30);

    WalkSceneUnit(PlaceSceneActor(14, 6, 4), DOWN, 5);
    ShowMessage(0x33);
    SetTile(6, 10, 0);
    SetTile(6, 11, 0);
    PlaySoundEffect(0xb);
    // Shows the two cleared tiles at once, before the next message.
    RedrawMap();
    ShowMessage(0x34);
    SetClassPose(14, 7);

    // Comes from (20, 8) to (16, 8), speaks and is removed again, so it does not stay on into the
    // battle.
    UnitRecord* b = PlaceSceneActor(43, 20, 8);
    WalkSceneUnit(b, LEFT, 4);
    ShowUnitFrame(b, 4);
    Wait(60);
    ShowMessage(0x35);
    Wait(60);
    PlaySoundEffect(SOUND_APPEAR);
    if (b) StepUnit(b, STEP_REMOVE);
    Wait(60);
    EndScene(P20, 4);
}

void RunStage22Prologue() {
    LoadSceneMap(g_stageIndex, 3);
    SetSceneView(18, 11);
    PlacePartyMembers(P22A);
    PlayMusic(14);
    FadeIn(4);
    Wait(60);
    ShowMessage(0x30);

    // Goes down to (28, 16) on sheet 72, whose frames 3 to 8 follow the walk; frame 9 comes later,
    // after message 0x31. It stays in this cell for the rest of the scene.
    UnitRecord* a = PlaceSceneActor(13, 28, 9);
    WalkSceneUnit(a, DOWN, 7, 72);
    for (int f = 3; f <= 8; ++f) ShowUnitFrame(a, f, 72);
    // Stops at (28, 15), one cell above the first actor.
    UnitRecord* b = PlaceSceneActor(26, 28, 8);
    WalkSceneUnit(b, DOWN, 7, 73);
    ShowUnitFrame(b, 1);
    Wait(60);
    ShowMessage(0x31, {LABEL_OWNER});

    for (int c : {1, 2, 4}) PoseOf(c, 10);
    Poses({9, 16}, 10);
    ShowUnitFrame(a, 9, 72);
    constexpr int BOW[6] = {0, 1, 2, 0, 1, 2};
    AnimateSceneUnit(b, 26, 73, BOW, 6, 10);
    Wait(60);
    ShowMessage(0x32, {LABEL_OWNER});

    UnitRecord* two = Member(2);
    UnitRecord* hero = Member(1);
    WalkSceneUnit(two, UP, 2);
    ShowUnitFrame(two, 10);
    ShowMessage(0x33, {LABEL_OWNER});
    // Five cells up is (29, 15), beside the actor at (28, 15), and frame 4 looks left at it.
    WalkSceneUnit(hero, UP, 5);
    ShowUnitFrame(hero, 4);
    ShowMessage(0x34, {LABEL_OWNER});
    // Goes back to (28, 8), where it came in, and is removed there; the soldier below then uses
    // the same cell to enter.
    WalkSceneUnit(b, UP, 7, 73);
    if (b) StepUnit(b, STEP_REMOVE);
    // The last step to (28, 17), just below the actor at (28, 16).
    WalkSceneUnit(two, UP, 1);
    ShowUnitFrame(two, 10);
    ShowMessage(0x35);

    UnitRecord* c = PlaceSceneActor(26, 28, 8);
    WalkSceneUnit(c, DOWN, 6);
    ShowUnitFrame(c, 1);
    ShowMessage(0x36, {LABEL_SOLDIER});
    EndScene(P22B, 4);
}

void RunStage23Prologue() {
    LoadSceneMap(58, 1);
    SetSceneView(0, 0);
    PlacePartyMembers(P23A);
    PlaceSceneActor(13, 2, 8);
    ShowClassFrame(13, 3, 73);
    PoseOf(2, 7);
    SetClassPose(9, 4);
    SetClassPose(16, 10);
    PlayMusic(13);
    FadeIn(4);
    Wait(60);
    ShowMessage(0x30);
    FadeOut(4);
    // The frame changes while the screen is dark, so class 13 is seen in a new pose when the
    // picture returns.
    ShowClassFrame(13, 6, 73);
    FadeIn(4);
    Wait(60);
    ShowMessage(0x31);
    Wait(60);
    ShowMessage(0x32);
    EndScene(P23B, 4);
}

void RunStage24Prologue() {
    LoadOwnMap();
    PlacePartyMembers(P24);
    CentreOnUnit(Member(1));
    FadeIn(4);
    Wait(60);
    ShowMessage(0x30);
    // Loaded before the view moves, so that the units are in place when it scrolls 26 columns to
    // the left.
    LoadStageUnits(g_stageIndex);
    Wait(60);
    ScrollLeft(26);
    ShowMessage(0x31);
    EndScene(P24, 4);
}

// Stages 15, 25, 27 and 28 only place the party. Since the flip swaps the groups each time, a
// prologue that flips must run once per stage: a second run would bring back the wrong group.
void RunStagePrologueCase() {
    switch (g_stageIndex) {
        case 15: PlacePartyMembers(P15); break;
        case 16: RunStage16Prologue(); break;
        case 17: RunStage17Prologue(); break;
        case 18: RunStage18Prologue(); break;
        case 19: RunStage19Prologue(); break;
        case 20: RunStage20Prologue(); break;
        case 21:
            // Puts the group of characters 1, 2, 4 and 5 back on the map before P21 gives them
            // cells.
            Flip();
            PlacePartyMembers(P21);
            break;
        case 22: RunStage22Prologue(); break;
        case 23: RunStage23Prologue(); break;
        case 24: RunStage24Prologue(); break;
        case 25: PlacePartyMembers(P25); break;
        case 26:
            // Swaps to the group of characters 3, 8 and 6, which P26 places with the joiners 10,
            // 11 and 7.
            Flip();
            PlacePartyMembers(P26);
            break;
        case 27: PlacePartyMembers(P27); break;
        case 28: PlacePartyMembers(P28); break;
        default: break;
    }
}

// ---- After battle ----

void RunStage19Victory() {
    ShowMessage(0x62);
    // Removing the enemies does not update the picture; RedrawMap does, after the sound. The win
    // comes last, when all messages have been shown.
    RemoveEnemies();
    PlaySoundEffect(SOUND_APPEAR);
    RedrawMap();
    PlayMusic(14);
    ShowMessage(0x37);
    Wait(120);
    ShowMessage(0x61);
    Win();
}

void RunStage25Victory() {
    ShowMessage(0x32);
    // The same order as at stage 19: enemies off, map redrawn, last message, then the win.
    RemoveEnemies();
    PlaySoundEffect(0xb);
    RedrawMap();
    Wait(60);
    ShowMessage(0x33);
    Win();
}

}  // namespace

void RunEpisode2StagePrologue() { RunStagePrologueFrame(RunStagePrologueCase); }

void RunEpisode2TurnStartEvent() {
    // Later turns of these stages have no event at their start.
    if (g_turnNumber != 0) return;
    for (const TurnZeroMessage& row : kTurnZeroMessages)
        if (row.stage == g_stageIndex) ShowMessage(row.message);
    if (g_stageIndex == 28) {
        Wait(60);
        ShowMessage(0x31, {LABEL_SOLDIER_A, LABEL_SOLDIER_B});
    }
}

// Compares only the cell the unit arrived at; where it came from plays no part. The first goal row
// that fits the stage, row and column range wins the stage, and the 1 tells the caller that the
// move is finished.
int RunEpisode2ArrivalEvent(UnitRecord* unit, int, int) {
    if (!unit) return 0;
    for (const GoalRow& goal : kGoals) {
        if (goal.stage != g_stageIndex || unit->y != goal.y || unit->x < goal.x0 || unit->x > goal.x1) continue;
        if (goal.message != NO_MESSAGE) ShowMessage(goal.message);
        Win();
        return 1;
    }
    return 0;
}

// The unit on the right is the one tested for being a boss or a special character. The result is 1
// when a message or a win replaces the battle, and 0 when it goes ahead.
int RunEpisode2BeforeBattleEvent(UnitRecord* left, UnitRecord* right) {
    if (!left || !right) return 0;
    int result = 0;
    for (const Engagement& row : kEngagements)
        if (row.stage == g_stageIndex) Engage(right, row.message);
    if (g_stageIndex == 22 && IsChar(right, 9) && !IsChar(left, 5)) {
        // Character 9 fights no one but character 5.
        ShowMessage(0x61);
        result = 1;
    } else if (g_stageIndex == 24 && IsChar(right, 15)) {
        // Meeting character 15 at stage 24 wins the stage at once, with no battle fought.
        ShowMessage(0x32);
        Win();
        result = 1;
    }
    // Must follow the Engage loop, so that a boss engaged just now already gets its music in this
    // first battle.
    if (right->stats.kind == UNIT_KIND_BOSS_ENGAGED) PlayMusic(MUSIC_BOSS);
    return result;
}

void RunEpisode2AfterBattleEvent(UnitRecord*, UnitRecord* right) {
    if (!right) return;
    // Only a boss that has been engaged counts; one still of the plain boss kind does not end the
    // stage here.
    const bool bossDown = right->stats.kind == UNIT_KIND_BOSS_ENGAGED && Defeated(right);
    switch (g_stageIndex) {
        case 15:
            if (bossDown) {
                ShowMessage(0x34);
                Win();
            }
            break;
        case 16:
            if (bossDown) {
                // The field is emptied and redrawn before the message, so the closing words appear
                // over a map without enemies.
                RemoveEnemies();
                RedrawMap();
                ShowMessage(0x36);
                Win();
            }
            break;
        case 17:
            if (bossDown) {
                RemoveEnemies();
                RedrawMap();
                Win();
            }
            break;
        // WinWhenNoEnemiesLeft tells whether it won: the last fall shows 0x35 and wins, and each
        // earlier one shows 0x34 instead.
        case 18:
            // Every enemy of the stage is of class 22: the last one's fall wins.
            if (right->stats.classId == 22 && Defeated(right) && !WinWhenNoEnemiesLeft(0x35)) ShowMessage(0x34);
            break;
        case 19:
            if (bossDown) RunStage19Victory();
            break;
        // Stages 21 and 22 are checked after each battle, whoever fell in it, and differ only in
        // the closing message.
        case 21: WinWhenNoEnemiesLeft(); break;
        case 22: WinWhenNoEnemiesLeft(0x38); break;
        // Goes by the character and not by the boss kind: character 15 must be the one that falls.
        case 25:
            if (IsChar(right, 15) && Defeated(right)) RunStage25Victory();
            break;
        default: break;
    }
}
