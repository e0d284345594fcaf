// The in-stage events of episode 1.
#include "story/episode1_events.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "campaign/campaign.h"
#include "campaign/enemy_ai.h"
#include "campaign/enemy_phase.h"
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
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/shell.h"
#include "platform/sound.h"
#include "story/episode1_prologues.h"
#include "story/event_hooks.h"
#include "story/scene_steps.h"

//                                       char class lv  maxHp hp  exp  att def int mdf agi kind weapon
const UnitStats g_waveMonsterStats = {13, 25, 4, 28, 28, 16, 14, 14, 4, 10, 10, 17, 69};
// Columns as in the heading above. Entry i appears at (20 + i, 23): the second, class 28 with 36
// of 36 hit points, stands at (21, 23).
const UnitStats g_stage13Reinforcements[3] = {
    {13, 20, 15, 42, 42, 40, 34, 28, 18, 24, 20, 17, 33},
    {13, 28, 15, 36, 36, 34, 30, 24, 18, 22, 20, 17, 70},
    {13, 26, 15, 42, 42, 40, 34, 28, 18, 24, 20, 17, 17},
};

namespace {

constexpr int SOUND_QUAKE_STEP = 5;
constexpr int WALL_TILES[2] = {80, 81};
// Opening a wall subtracts this from its tile: 80 becomes 60, 81 becomes 61.
constexpr int WALL_OPENING = 20;  // an open tile lies this many below its wall
constexpr int STAGE3_GOAL_X = 6, STAGE3_GOAL_Y = 13;
// Steps from the goal, counted along x plus y, at which the last wave is set off.
constexpr int STAGE3_NEAR_GOAL = 7;
constexpr int STAGE3_NEAR_FRONT = 4;
constexpr int FRONT_STEP = 3;
// The turn-by-turn front halts at this column; only a unit nearing the goal brings it on to
// STAGE3_NEAR_FRONT.
constexpr int FRONT_STOP = 9;
constexpr int KIND_SLEEPING_MONSTER = 16;
constexpr int KIND_CHASE_LEADER = 9;
constexpr int KIND_STAGE10_TALK = 5;

// The pointer must lie inside g_unitTable. The result counts from 0, while slotId is this index
// plus 1 and 0 means off the map.
int SlotOf(const UnitRecord* unit) { return static_cast<int>(unit - g_unitTable); }

// ---- Turn start ----

// Stage 3's opening quake: two bursts of growing shakes.
void RunStage3Quake() {
    const int32_t restDy = BeginSceneQuake();
    for (int i = 0; i < 40; ++i) {
        // Each burst of 20 steps opens with a pause and the sound, at i = 0 and i = 20.
        if (i % 20 == 0) {
            ShowFrameAndWait(30);
            PlaySoundEffect(SOUND_QUAKE_STEP);
        }
        ShowFrameAndWait(2);
        // The divisor grows from 1 to 5 within a burst: steps 0 to 3 do not shake at all, steps 16
        // to 19 shift by up to 4. The shift is added to the resting offset, so shakes do not pile
        // up.
        g_blitDy = restDy + Random() % ((i % 20) / 4 + 1);
        // Asks for a repaint, since only the offset has changed and not the image.
        host::InvalidateRect(g_hwndActive);
    }
    EndSceneQuake(restDy);
}

void RunStage3Opening() {
    for (int slot = PARTY_SLOT_COUNT; slot < UNIT_SLOT_COUNT; ++slot) {
        UnitRecord& unit = g_unitTable[slot];
        if (unit.slotId > 0 && unit.stats.kind == KIND_SLEEPING_MONSTER) StepUnit(&unit, STEP_REMOVE);
    }
    ShowMessage(0x36);
    RedrawMap();
    RunStage3Quake();
    ShowMessage(0x37);
    // The front starts at the last column. The wave reaches from the front to four columns right
    // of it, cut off at the map edge, so this first one opens walls in that single column.
    g_stageFlags[0] = static_cast<int16_t>(GetMapWidth() - 1);
    SpawnWaveFromWallColumns();
    // The wave moves the view to each opening, so it is brought back to character 1 for the
    // message.
    CentreOnUnit(FindUnitByCharId(1));
    ShowMessage(0x38);
}

// Character 5 leaves the enemy side and walks in as a party member.
void RunStage9Joining() {
    ShowMessage(0x31);
    UnitRecord* enemy = FindUnitByCharId(5);
    if (enemy) {
        // Stats and position are copied out before the removal, so the new record does not depend
        // on what is left in the old one.
        UnitStats stats = enemy->stats;
        stats.kind = 0;
        enemy->stats.kind = 0;
        const int x = enemy->x, y = enemy->y;
        StepUnit(enemy, STEP_REMOVE);
        UnitRecord* member = PlaceUnitRecord(x, y, &stats);
        // The option is forced on for this walk alone and then put back.
        const int32_t savedMove = g_optMoveScreen;
        g_optMoveScreen = 1;
        WalkSceneUnit(member, DOWN, 3, 8);
        g_optMoveScreen = savedMove;
    }
    ShowFrameAndWait(60);
    ShowMessage(0x32);
}

void RunTurnZeroEvent() {
    switch (g_stageIndex) {
        case 0:
            for (int i = 0; i < 4; ++i) AddItemToUnit(&g_unitTable[0], 1);
            ShowMessage(0x30);
            break;
        case 3: RunStage3Opening(); break;
        case 4:
            ShowMessage(0x30);
            ShowMessage(0x31);
            break;
        case 5:
            // Character 4 is kept off the map until the scene at (6, 4).
            if (UnitRecord* rival = FindEnemyRecordOf(4)) {
                // The record keeps its place and stats in the table; slotId 0 just takes it off
                // the map. RunStage5ArrivalScene finds it again with FindEnemyRecordOf and
                // restores slotId as index plus 1.
                LiftFromGrid(rival);
                rival->slotId = 0;
            }
            break;
        case 6:
            ShowMessage(0x33);
            ShowFrameAndWait(120);
            ShowMessage(0x34);
            break;
        case 8:
            ShowMessage(0x32);
            ShowFrameAndWait(60);
            ShowMessage(0x33);
            break;
        case 9: RunStage9Joining(); break;
        case 11:
        case 13: ShowMessage(0x30); break;
        case 14: ShowMessage(0x37); break;
        default: break;
    }
}

void RunStage13Reinforcements() {
    // An occupied cell is passed over, and that reinforcement does not come this turn; the others
    // still do.
    for (int i = 0; i < 3; ++i)
        if (GridCellAt(20 + i, 23) == 0) PlaceUnitRecord(20 + i, 23, &g_stage13Reinforcements[i]);
    ShowAppearance(21, 23);
    // Turn 2 is the first of the five turns with reinforcements, so the message comes once.
    if (g_turnNumber == 2) ShowMessage(0x33);
}

// ---- Arrival ----

void RunStage5ArrivalScene(UnitRecord* unit) {
    // RunStageArrival tests this flag, so the scene plays once however often the cell is entered.
    g_stageFlags[0] = 1;
    UnitRecord* hero = FindUnitByCharId(1);
    UnitRecord* leader = FindUnitByCharId(3);
    if (hero) hero->moved = 0;
    if (leader) leader->moved = 0;
    ShowMessage(IsChar(unit, 1) ? 0x35 : 0x36);
    RemoveEnemies();
    RedrawMap();
    ShowFrameAndWait(60);
    FadeToBlack(4);
    CentreOnUnit(unit);
    // Done while the screen is black. The arriving unit stands at (6, 4), and the other leader is
    // set beside it: character 3 when character 1 arrived, otherwise character 1.
    MoveUnitTo(IsChar(unit, 1) ? leader : hero, 7, 4);
    FadeToPalette(&g_scenePalette, 4);
    ShowMessage(0x37);
    AnimateRaisedStaff(leader);
    SetClassPose(4, 1);
    ShowFrameAndWait(30);
    ShowMessage(0x38);
    RedrawMap();
    ShowMessage(0x39);
    ShowMessage(0x61);
    if (UnitRecord* rival = FindEnemyRecordOf(4)) {
        // Character 4 returns after RemoveEnemies has run, so it is not swept away with the rest.
        // Index 20, for example, gets slotId 21.
        rival->slotId = static_cast<int16_t>(SlotOf(rival) + 1);
        rival->stats.kind = KIND_CHASE_LEADER;
        StepUnit(rival, STEP_REDRAW);
    }
    ShowFrameAndWait(60);
    ShowMessage(0x62);
    PlayMusic(MUSIC_BOSS);
}

// Character 4 reaches the shrine: the vision picture, and the stage is won.
void RunStage8Vision(UnitRecord* unit) {
    ShowMessage(0x36);
    SetClassPose(6, 10);
    CentreOnUnit(unit);
    ShowFrameAndWait(30);
    ShowMessage(0x37);
    FadeToBlack(4);
    g_blinkColourOn = 0;
    // Stays all zero when the picture cannot be loaded: the fade then leaves the screen black, and
    // the messages and the win still follow.
    Palette16 pal{};
    PackedDib* picture = LoadPicture("a:vis09.gem");
    if (picture) {
        ExtractPalette16(picture, &pal);
        SetScenePalette(&pal, nullptr);
        ClearScreens();
        BlitDib(20, 16, picture);
        std::free(picture);
    }
    FadeToPalette(&pal, 4);
    ShowFrameAndWait(120);
    ShowMessage(0x38);
    FadeToBlack(4);
    ClearScreens();
    Win();
}

// Returns 1 when an event met the arrival and 0 when nothing happened. oldX and oldY are the cell
// that TurnBack sends the unit to.
int RunStageArrival(UnitRecord* unit, int oldX, int oldY) {
    switch (g_stageIndex) {
        case 0:
            if (IsAt(unit, 9, 13)) {
                ShowMessage(IsChar(unit, 8) ? 0x36 : 0x37);
                TurnBack(unit, oldX, oldY);
                return 1;
            }
            break;
        case 3: {
            const int distance = std::abs(unit->x - STAGE3_GOAL_X) + std::abs(unit->y - STAGE3_GOAL_Y);
            // Distance 0 is left to the winning test below. At (9, 10) the distance is 3 + 3 = 6,
            // so the front jumps to column 4 and columns 4 to 8 open. The lowered flag keeps this
            // from repeating and also ends the waves at turn start.
            if (g_stageFlags[0] > STAGE3_NEAR_FRONT && distance >= 1 && distance <= STAGE3_NEAR_GOAL) {
                g_stageFlags[0] = STAGE3_NEAR_FRONT;
                SpawnWaveFromWallColumns();
                ShowMessage(0x39);
                return 1;
            }
            if (IsAt(unit, STAGE3_GOAL_X, STAGE3_GOAL_Y)) {
                ShowMessage(0x61);
                Win();
                return 1;
            }
            break;
        }
        case 5:
            if (g_stageFlags[0] == 0 && IsAt(unit, 6, 4)) {
                RunStage5ArrivalScene(unit);
                return 1;
            }
            break;
        case 6:
            if (IsAt(unit, 24, 22)) {
                ShowMessage(0x37);
                TurnBack(unit, oldX, oldY);
                return 1;
            }
            break;
        case 8:
            if (IsAt(unit, 19, 1)) {
                ShowMessage(0x39);
                TurnBack(unit, oldX, oldY);
                return 1;
            }
            // Anyone but character 4 just gets a message here and may stay; character 4 falls
            // through to the vision.
            if (IsAt(unit, 3, 13) && !IsChar(unit, 4)) {
                ShowMessage(IsChar(unit, 2) ? 0x34 : 0x35, {unit, GetUnitName(&unit->stats)});
                return 1;
            }
            if (IsAt(unit, 3, 13)) {
                RunStage8Vision(unit);
                return 1;
            }
            break;
        case 9:
            if (IsAt(unit, 21, 0)) {
                ShowMessage(0x33);
                Win();
                return 1;
            }
            break;
        case 12:
            // A whole corner counts, from (18, 22) on, not one cell.
            if (unit->x > 17 && unit->y > 21) {
                ShowMessage(0x68);
                Win();
                return 1;
            }
            break;
        case 13:
            if (IsAt(unit, 4, 3)) {
                ShowMessage(0x31);
                g_blinkColourOn = 0;
                FadeToPalette(&g_stageTintPalette, 4);
                ShowFrameAndWait(120);
                ShowMessage(0x32);
                Win();
                return 1;
            }
            break;
        default: break;
    }
    return 0;
}

// ---- Before battle ----

int RunStageBeforeBattle(UnitRecord* left, UnitRecord* right) {
    switch (g_stageIndex) {
        case 0:
            // The flag lets the first meeting with class 23 speak once; later ones go on to the
            // boss test.
            if (g_stageFlags[0] == 0 && right->stats.classId == 23) {
                ShowMessage(0x32);
                ++g_stageFlags[0];
            } else if (right->stats.kind == UNIT_KIND_BOSS) {
                ShowMessage(0x33);
                constexpr int ROAR[7] = {3, 4, 5, 4, 3, 4, 5};
                AnimateSceneUnit(right, 26, 62, ROAR, 7, 6);
                ShowMessage(0x34);
                // The new kind keeps the roar from playing again. It also brings the boss music in
                // RunEpisode1BeforeBattleEvent and is what the win test after the battle looks
                // for.
                right->stats.kind = UNIT_KIND_BOSS_ENGAGED;
            }
            break;
        case 5:
            if (IsChar(left, 3) && IsChar(right, 4)) {
                ShowMessage(0x63);
                return 1;
            }
            if (IsChar(right, 4)) PlayMusic(MUSIC_BOSS);
            break;
        case 10:
            if (right->stats.kind == KIND_STAGE10_TALK) {
                ShowMessage(0x36);
                RemoveEnemies();
                RedrawMap();
                ShowFrameAndWait(60);
                ShowMessage(0x37);
                Win();
                return 1;
            }
            break;
        case 14: Engage(right, 0x38); break;
        default: break;
    }
    return 0;
}

// ---- After battle ----

// Stage 2: the fallen rival rises once more on the cliff and is gone.
void RunStage2Escape(UnitRecord* right) {
    const SceneSettings saved = EnterSceneFrame();
    ShowMessage(0x39);
    // Empties the cells but not the unit records; the two units of the scene are then set up again
    // one by one.
    std::memset(g_unitGrid, 0, sizeof g_unitGrid);
    if (UnitRecord* hero = FindUnitByCharId(1)) {
        hero->moved = 0;
        hero->x = 10;
        hero->y = 34;
        StepUnit(hero, STEP_REDRAW);
    }
    // The rival has just been defeated, so it needs a hit point and its slotId back before it can
    // be stepped and drawn.
    right->stats.hp = 1;
    right->x = 10;
    right->y = 35;
    right->moved = 0;
    right->slotId = static_cast<int16_t>(SlotOf(right) + 1);
    g_viewX = 1;
    g_viewY = 30;
    {
        // The sheet is held for this block; the braces end it before LeaveSceneFrame puts the
        // saved settings back.
        WalkSheetScope sheet(64);
        FadeToBlack(2);
        SetMapZoom(1);
        RedrawMap();
        FadeToPalette(&g_scenePalette, 2);
        for (int i = 0; i < 5; ++i) StepUnit(right, DOWN);
        const int classId = right->stats.classId;
        auto show = [&](int frame, int wait) {
            SetClassPoseFrame(classId, frame);
            StepUnit(right, STEP_REDRAW);
            ShowFrameAndWait(wait);
        };
        for (int f : {3, 4, 5}) show(f, 4);
        ShowFrameAndWait(60);
        for (int f : {5, 4, 3}) show(f, 4);
        constexpr int LAUGH[4] = {9, 10, 11, 10};
        constexpr int TURN[4] = {6, 7, 8, 7};
        // Frames go back and forth through the cycle 9, 10, 11, 10; the eleventh pass, i = 10,
        // ends on frame 11.
        for (int i = 0; i < 11; ++i) show(LAUGH[i % 4], 10);
        for (int i = 0; i < 11; ++i) show(TURN[i % 4], 10);
        std::memcpy(g_backScreen, g_frontScreen, SCREEN_IMAGE_SIZE);
        ShowMessage(0x61);
        StartPaletteFadeNoWait(nullptr, 8);
        g_blinkColourOn = 0;
        // The fade was started without waiting, so the animation runs on for as long as the fade
        // lasts.
        for (int i = 0; g_fadeBusy; ++i) show(TURN[i % 4], 10);
    }
    LeaveSceneFrame(saved);
}

// Stage 5: character 4 falls and the two leaders talk over it.
void RunStage5Reunion(UnitRecord* left, UnitRecord* right) {
    const SceneSettings saved = EnterSceneFrame();
    std::memset(g_unitGrid, 0, sizeof g_unitGrid);
    FadeToBlack(4);
    for (UnitRecord& unit : g_unitTable) unit.moved = 0;
    SetMapZoom(1);
    left->x = 7;
    left->y = 4;
    SetClassPose(0, 4);
    StepUnit(left, STEP_REDRAW);
    right->stats.hp = 1;
    // A copy, because PlaceUnitRecord writes into the same table that right points into. The hit
    // point is set first so that the copy carries it.
    const UnitStats stats = right->stats;
    UnitRecord* rival = PlaceUnitRecord(6, 4, &stats);
    SetClassPose(6, 7);
    RedrawSceneUnit(rival);
    if (UnitRecord* leader = FindUnitByCharId(3)) {
        leader->x = 7;
        leader->y = 5;
        SetClassPose(4, 10);
        StepUnit(leader, STEP_REDRAW);
    }
    g_viewX = g_viewY = 0;
    RedrawMap();
    // Brings the stage music back after the boss music of the fight.
    PlayMusic(g_stageMusic[g_stageIndex]);
    FadeToPalette(&g_scenePalette, 4);
    ShowFrameAndWait(90);
    ShowMessage(0x64);
    {
        WalkSheetScope sheet(67);
        constexpr int PHASES[4] = {0, 1, 2, 1};
        for (int i = 0; i < 10; ++i) {
            // Both figures share one phase: phase 2 shows frame 2 of class 6 and frame 5 of class
            // 0. Only their two cells are redrawn.
            const int p = PHASES[i % 4];
            SetClassPoseFrame(6, p);
            SetClassPoseFrame(0, p + 3);
            DrawMapCellAt(6, 4);
            DrawMapCellAt(7, 4);
            ShowFrameAndWait(6);
        }
    }
    FadeToPalette(&g_stageTintPalette, 4);
    ShowFrameAndWait(120);
    ShowMessage(0x65);
    ShowClassFrame(4, 6, 67);
    RedrawMap();
    SetClassPose(6, 1);
    SetClassPose(0, 1);
    ShowFrameAndWait(90);
    ShowMessage(0x66);
    FadeToBlack(4);
    LeaveSceneFrame(saved);
}

// Stage 14: the general falls; the party stands healed and character 4
// sheathes its sword.
void RunStage14Victory() {
    RefreshParty();
    RemoveEnemies();
    RedrawMap();
    ShowMessage(0x39);
    UnitRecord* four = FindUnitByCharId(4);
    CentreOnUnit(four);
    PlayMusic(13);
    ShowFrameAndWait(60);
    if (four) {
        WalkSheetScope sheet(70);
        // Five frames, with the first held longer: 10 against 6 for the others.
        for (int f = 6; f <= 10; ++f) {
            SetClassPoseFrame(6, f);
            StepUnit(four, STEP_REDRAW);
            ShowFrameAndWait(f == 6 ? 10 : 6);
        }
    }
    ShowFrameAndWait(60);
    ShowMessage(0x61);
    Win();
}

}  // namespace

// Opens the walls in up to five columns from the front g_stageFlags[0] rightwards and puts one
// monster in each opening. Callers set the flag first.
void SpawnWaveFromWallColumns() {
    const int first = std::max<int>(0, g_stageFlags[0]);
    const int width = GetMapWidth(), height = GetMapHeight();
    for (int c = first; c <= first + 4 && c < width; ++c) {
        for (int r = 0; r < height; ++r) {
            const uint8_t cell = MapCellAt(c, r);
            // A wall cell with a unit on it stays shut and can still open in a later wave that
            // covers its column.
            if ((cell != WALL_TILES[0] && cell != WALL_TILES[1]) || GridCellAt(c, r) != 0) continue;
            ShowFrameAndWait(60);
            // Written into the map itself, so the cell no longer counts as a wall and overlapping
            // waves do not open it twice.
            MapCellAt(c, r) = static_cast<uint8_t>(cell - WALL_OPENING);
            CenterViewOn(c, r);
            RedrawMap();
            PlaceUnitRecord(c, r, &g_waveMonsterStats);
            PlaySoundEffect(SOUND_APPEAR);
            // Drawn again because the monster was placed after the redraw that showed the opening.
            RedrawMap();
        }
    }
}

void RunEpisode1TurnStartEvent() {
    if (g_stageIndex == 0 && g_turnNumber == 1) ShowMessage(0x31);
    // Stage 3 sets this flag to a column; the other stages here set it to 1 at most, so no stage
    // test is needed. With a map 40 wide the front goes 39, 36, 33 and so on to 9, where it stops.
    // Five columns open per step of three, so neighbouring waves overlap by two.
    if (g_turnNumber >= 1 && g_stageFlags[0] > FRONT_STOP) {
        g_stageFlags[0] = static_cast<int16_t>(std::max(FRONT_STOP, g_stageFlags[0] - FRONT_STEP));
        SpawnWaveFromWallColumns();
    }
    // Turns 2, 4, 6, 8 and 10.
    if (g_stageIndex == 13 && g_turnNumber >= 2 && g_turnNumber <= 10 && g_turnNumber % 2 == 0)
        RunStage13Reinforcements();
    // Comes after the wave step, which needs turn 1 or later, so the front set by the stage 3
    // opening first moves on the next turn.
    if (g_turnNumber == 0) RunTurnZeroEvent();
}

int RunEpisode1ArrivalEvent(UnitRecord* unit, int oldX, int oldY) {
    if (!unit) return 0;
    return RunStageArrival(unit, oldX, oldY);
}

int RunEpisode1BeforeBattleEvent(UnitRecord* left, UnitRecord* right) {
    if (!left || !right) return 0;
    const int result = RunStageBeforeBattle(left, right);
    // Tested after the stage event, so the battle in which the boss becomes engaged already has
    // the boss music.
    if (right->stats.kind == UNIT_KIND_BOSS_ENGAGED) PlayMusic(MUSIC_BOSS);
    return result;
}

void RunEpisode1AfterBattleEvent(UnitRecord* left, UnitRecord* right) {
    if (!left || !right) return;
    // Taken before the scenes run, because they give the fallen unit a hit point again.
    const bool defeated = Defeated(right);
    switch (g_stageIndex) {
        case 0:
            if (right->stats.kind == UNIT_KIND_BOSS_ENGAGED && defeated) {
                ShowMessage(0x35);
                Win();
            }
            break;
        case 1:
        case 7: WinWhenNoEnemiesLeft(); break;
        case 2:
            if (IsChar(right, 7) && defeated) {
                RunStage2Escape(right);
                Win();
            }
            break;
        case 4:
            if (IsChar(right, 7) && defeated) {
                ShowMessage(0x32);
                Win();
            }
            break;
        case 5:
            if (IsChar(right, 4) && defeated) {
                RunStage5Reunion(left, right);
                Win();
            }
            break;
        case 6:
            // Message 0x35 is for a fallen class 22 while other enemies remain; when the win call
            // succeeds it is left out.
            if (right->stats.classId == 22 && defeated && !WinWhenNoEnemiesLeft(0x36)) ShowMessage(0x35);
            break;
        case 11:
            if (right->stats.kind == UNIT_KIND_BOSS_ENGAGED && defeated) {
                RemoveEnemies();
                RedrawMap();
                ShowMessage(0x31);
                ShowFrameAndWait(120);
                ShowMessage(0x32);
                Win();
            }
            break;
        case 14:
            // This scene calls Win itself, unlike those of stages 2 and 5, where the call follows
            // here.
            if (IsChar(right, 7) && defeated) RunStage14Victory();
            break;
        default: break;
    }
}
