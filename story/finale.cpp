/*
 * Plays the end of the campaign: the last talk between the two leaders, a spin, a growing ring of
 * light, one of two closing scenes, then the epilogue and the staff roll. RunFinale chooses the
 * ending once, before the scenes, and g_happyEnding carries that choice to the closing scene and
 * the epilogue. The scenes hand the grid, the view and the palette on to each other, so their
 * order is fixed: the lightning lit in the talk is put out during the ring, and the fade to white
 * begun there leads into either closing scene.
 */
#include "story/finale.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "battle/class_modules.h"
#include "campaign/campaign.h"
#include "campaign/enemy_phase.h"
#include "campaign/lookups.h"
#include "campaign/map_draw.h"
#include "campaign/map_view.h"
#include "campaign/messages.h"
#include "campaign/turn_loop.h"
#include "campaign/unit_screens.h"
#include "campaign/units.h"
#include "host/host.h"
#include "platform/blit.h"
#include "platform/files.h"
#include "platform/frame.h"
#include "platform/shell.h"
#include "platform/sound.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "story/epilogue.h"
#include "story/episode3_effects.h"
#include "story/event_hooks.h"
#include "story/scene_steps.h"

int32_t g_happyEnding = 0;

// The colours of the closing scenes: a bright dawn, then the quiet map.
const Palette16 g_endingPalette = {{{0, 0, 0},    {4, 3, 3},    {7, 6, 5},    {10, 9, 8},
                                    {13, 12, 11}, {15, 15, 15}, {3, 6, 12},   {5, 9, 14},
                                    {2, 8, 4},    {4, 11, 6},   {10, 6, 3},   {13, 9, 6},
                                    {3, 3, 9},    {6, 6, 13},   {4, 12, 14},  {15, 14, 12}}};
const Palette16 g_finalePalette = {{{0, 0, 0},    {3, 2, 2},    {5, 4, 4},    {8, 7, 6},
                                    {11, 10, 9},  {14, 13, 12}, {2, 4, 9},    {4, 7, 12},
                                    {2, 6, 3},    {3, 9, 5},    {8, 5, 3},    {11, 8, 5},
                                    {3, 2, 7},    {5, 5, 11},   {3, 10, 12},  {13, 12, 10}}};

namespace {

const PartyPlacementEntry FINALE_START[] = {{3, 20, 8}, {1, 20, 9}, {-1, 0, 0}};
// Ten characters, without the leaders 1 and 3. The gathered list keeps the same formation ten
// columns further left and four rows up: 5 goes from (18, 15) to (8, 11).
const PartyPlacementEntry BAD_END_START[] = {
    {5, 18, 15}, {4, 19, 15}, {11, 20, 15}, {8, 21, 15}, {6, 22, 15}, {12, 18, 14},
    {2, 19, 14}, {10, 20, 14}, {9, 21, 14}, {7, 22, 14}, {-1, 0, 0}};
const PartyPlacementEntry BAD_END_GATHERED[] = {
    {5, 8, 11}, {4, 9, 11}, {11, 10, 11}, {8, 11, 11}, {6, 12, 11}, {12, 8, 10},
    {2, 9, 10}, {10, 10, 10}, {9, 11, 10}, {7, 12, 10}, {-1, 0, 0}};
// Character id, x, y; a negative id ends the list.
const int32_t HAPPY_END_POSITIONS[] = {3, 9,  11, 1, 10, 11, 5, 7,  4, 4, 8,  4, 11, 9,  4, 8,  10, 4, 6,
                                       11, 4, 12, 7, 3,  2,  8, 3, 10, 9, 3, 9,  10, 3, 7, 11, 3,  -1};
// Twelve groups of three and the closing -1 make 37. The loop's i + 2 test lets in the last group
// at i = 33 and stops at i = 36, even without the -1.
constexpr int HAPPY_END_NUMBERS_MAX = 37;

constexpr int SPIN_SHEET = 81;
constexpr int SPIN_SHIFT_CLASS = 4;  // this class's own spin frames come first on the sheet

const char* const LABEL_SPIRIT = "\xBA\xFB\xC0\xC7 \xC1\xA4\xB7\xC9";  // 빛의 정령
const char* const TEXT_TIME_PASSES = "\xB1\xD7\xB8\xAE\xB0\xED \xBD\xC3\xB0\xA3\xC0\xCC \xC8\xEA\xB7\xAF...";  // 그리고 시간이 흘러...

void ClearFrontPixels(uint8_t colour) {
    // Starts at SCREEN_PIXEL_OFFSET, so what the buffer holds in front of its pixels is kept.
    std::memset(g_frontScreen + SCREEN_PIXEL_OFFSET, colour, SCREEN_PIXELS_SIZE);
}

// The pixel at the middle of the unit's cell.
void GetCellCentre(const UnitRecord* unit, int* x, int* y) {
    int col, py;
    // The column comes back in units of 8 pixels, the y in pixels. A cell g_cellColumns wide is 8
    // times that in pixels, so half of it is 4 times: column 10 with 4 columns to a cell gives 80
    // + 16 = 96.
    ConvertCellToScreen(unit->x - g_viewX, unit->y - g_viewY, &col, &py);
    *x = 8 * col + 4 * g_cellColumns;
    *y = py + g_cellHeight / 2;
}

// A span of the ring, kept inside the image: a ring near the view's edge
// would otherwise be drawn past it.
void DrawRingSpan(int x0, int x1, int y) {
    if (y < 0 || y >= SCREEN_HEIGHT) return;
    FillRectChecker(std::max(x0, 0), y, std::min(x1, SCREEN_WIDTH - 1), y, 15);
}

void PlayOpeningTalk(UnitRecord* c3, UnitRecord* c1, const UnitRecord* boss) {
    SetMapZoom(1);
    RemoveEnemies();
    ClearGrid();
    PlacePartyMembers(FINALE_START);
    PoseOf(3, 10);
    PoseOf(1, 10);
    // Centres halfway between c3 and the boss: rows 8 and 2 give row 5. The boss's record is read
    // after RemoveEnemies, so that call must leave its y in place.
    CenterViewOn(c3->x, (boss->y + c3->y) / 2);
    RedrawMap();
    FadeToPalette(&g_scenePalette, 4);
    PlayMusic(-1);
    ShowFrameAndWait(60);
    ShowMessage(0x32);
    ShowFrameAndWait(30);
    ShowMessage(0x33);
    PoseOf(3, 1);
    StepUnit(c3, STEP_REDRAW);
    PlayMusic(4);
    ShowMessage(0x34);
    PoseOf(3, 10);
    ShowMessage(0x35);
    PoseOf(3, 1);
    ShowMessage(0x36);
    ShowFrameAndWait(30);

    WalkSceneUnit(c3, 0, 3);
    PoseOf(3, 10);
    ShowFrameAndWait(30);
    // Stays on through the spin and most of the ring; PlayRing turns it off.
    g_lightningOn = 1;
    ShowMessage(0x37);
    // c1 starts one cell from c3 in the same column and takes the same three steps, so the two end
    // one cell apart again.
    WalkSceneUnit(c1, 0, 3);
    PoseOf(1, 10);
    ShowFrameAndWait(60);
}

void PlaySpin(UnitRecord* c3) {
    // The sheet is owned here while the global points to it. The pointer is reset after the free,
    // so nothing can draw from released memory.
    g_walkSheet = LoadWalkSprites(SPIN_SHEET);
    for (int i = 100; i >= 1; --i) {
        SetClassPoseFrame(c3->stats.classId, GetFinaleSpinFrame(i, c3->stats.classId));
        // The wait is 2 at i = 100, 1 from 99 to 50 and 0 from 49 on, so the spin gets quicker.
        ShowFrameAndWait(i / 50);
        StepUnit(c3, STEP_REDRAW);
    }
    std::free(g_walkSheet);
    g_walkSheet = nullptr;
}

// A checkered ellipse of light grows from the second leader; the flicker
// alternates the clean picture and the one with the ring.
void PlayRing(const UnitRecord* c3) {
    int cx, cy;
    GetCellCentre(c3, &cx, &cy);
    // Both buffers begin as copies of the picture on screen, so the ring is the only thing that
    // differs in the flicker.
    std::memcpy(g_backScreen, g_frontScreen, SCREEN_IMAGE_SIZE);
    std::memcpy(g_workScreen, g_frontScreen, SCREEN_IMAGE_SIZE);
    g_screenFlickerOn = 1;
    for (int r = 12; r <= 178; r += 2) {
        g_tickCounter = 0;
        int lastDy = 0;
        for (int a = 0; a < 90; ++a) {
            const int dx = static_cast<int>(std::cos(a / 6.2832) * r + 0.5);
            // Halving the sine makes the ring half as high as it is wide: at r = 100 the half
            // width reaches 100 and the half height 50.
            const int dy = static_cast<int>(std::sin(a / 6.2832) * r / 2 + 0.5);
            // Skips a sample that falls on the same row as the one before. The first sample has dy
            // = 0, which equals the starting lastDy, so a > 0 is needed for the middle row to be
            // drawn.
            if (a > 0 && dy == lastDy) continue;
            lastDy = dy;
            DrawRingSpan(cx - dx, cx + dx, cy - dy);
            DrawRingSpan(cx - dx, cx + dx, cy + dy);
        }
        TickWait(2);
        // Reached at the 75th of 84 rings, so the last ones grow while the picture turns white.
        // The lightning is stopped and the scene colours are set first, which gives the fade a
        // steady start.
        if (r == 160) {
            g_lightningOn = 0;
            SetPalette16(&g_scenePalette);
            StartPaletteFade(&g_whitePalette, 4);
        }
        // Counts up but never returns to 0 inside the loop, so the flicker holds until it is
        // switched off below.
        ++g_screenFlickerOn;
    }
    g_screenFlickerOn = 0;
}

void PlaceHappyEndParty() {
    for (int i = 0; i + 2 < HAPPY_END_NUMBERS_MAX && HAPPY_END_POSITIONS[i] >= 0; i += 3) {
        UnitRecord* unit = FindUnitByCharId(HAPPY_END_POSITIONS[i]);
        // A character who is not found is passed over and the rest still take their places.
        if (!unit) continue;
        unit->x = static_cast<int16_t>(HAPPY_END_POSITIONS[i + 1]);
        unit->y = static_cast<int16_t>(HAPPY_END_POSITIONS[i + 2]);
        unit->moved = 0;
        // The record and the grid must name the same cell. The slot id can be negative, so the
        // grid stores its absolute value.
        GridCellAt(unit->x, unit->y) = static_cast<uint8_t>(std::abs(unit->slotId));
    }
}

void DrawCharCellOf(const UnitRecord* unit) {
    int col, py;
    ConvertCellToScreen(unit->x - g_viewX, unit->y - g_viewY, &col, &py);
    DrawMapCharCell(col, py, unit->stats.classId);
}

void PlayHappyFinale(UnitRecord* c3, UnitRecord* c1) {
    FreeMapGraphics();
    ClearGrid();
    LoadStageMap(FINALE_MAP);
    LoadMapGraphics(0);
    PlaceHappyEndParty();

    CenterViewOn(c3->x, c3->y);
    // Fills the screen with colour 15 and draws only the two leaders on it. The map is loaded but
    // stays hidden until RedrawMap, so the fade from white brings out two figures on a plain
    // bright ground.
    ClearFrontPixels(15);
    SetScenePalette(&g_whitePalette, &g_endingPalette);
    SetPalette16(&g_whitePalette);
    ShowFrameAndWait(100);
    DrawCharCellOf(c3);
    DrawCharCellOf(c1);
    StartPaletteFade(&g_endingPalette, 12);
    ShowFrameAndWait(120);
    ShowMessage(0x38, {LABEL_UNKNOWN, LABEL_SPIRIT});

    StartPaletteFade(&g_whitePalette, 4);
    PlayMusic(-1);
    // The map is drawn only when all is white, so the change from the plain ground is not seen.
    WaitWhileFading();
    RedrawMap();
    FadeToPalette(&g_finalePalette, 4);
    ShowFrameAndWait(120);
    ShowMessage(0x39);
    PoseOf(3, 10);
    PoseOf(1, 10);
    ShowFrameAndWait(30);
    ShowMessage(0x61);
    RedrawMap();
    ShowFrameAndWait(60);
    PlayMusic(18);
    ScrollUp(TO_THE_EDGE, 1);
    ShowFrameAndWait(60);
    ShowMessage(0x62);

    WalkSceneUnit(c1, 0, 6);
    StepUnit(c1, STEP_REDRAW);
    ShowMessage(0x63);
    WalkSceneUnit(c3, 0, 6);
    StepUnit(c3, STEP_REDRAW);
    ShowMessage(0x64);
    ShowFrameAndWait(60);
    FadeToBlack(4);

    ClearScreens();
    SetScenePalette(&g_endingPalette, nullptr);
    // The text is drawn while every colour is black, then fades in with the ending palette just
    // made the scene palette.
    SetPalette16(&g_blackPalette);
    ShowFrameAndWait(1);
    DrawGameText(24, 10, TEXT_TIME_PASSES, 15);
    FadeToPalette(&g_scenePalette, 4);
    ShowFrameAndWait(240);
    FadeToBlack(4);
    ClearFrontPixels(0);
}

void PlayBadFinale() {
    // Lets the fade to white from the ring finish before the grid and the view change.
    WaitUntilNoFade();
    ClearGrid();
    PlacePartyMembers(BAD_END_START);
    CenterViewOn(20, 15);
    RedrawMap();
    g_shakeAmplitude = 4;
    ShakeOn();
    FadeToPalette(&g_scenePalette, 4);
    g_lightningOn = 1;
    ShowFrameAndWait(120);
    // The message depends on whether character 4 was in fact placed on the map.
    ShowMessage(IsOnMap(4) ? 0x65 : 0x66);
    g_lightningOn = 0;
    ShowFrameAndWait(30);
    ShakeOff();
    ShowFrameAndWait(2);

    FadeToPalette(&g_whitePalette, 4);
    FadeToBlack(4);
    FreeMapGraphics();
    ClearGrid();
    LoadStageMap(FINALE_MAP);
    LoadMapGraphics(0);
    SetPalette16(&g_blackPalette);
    ShowFrameAndWait(1);
    AllBack();
    PlacePartyMembers(BAD_END_GATHERED);
    CenterViewOn(10, 8);
    RedrawMap();
    g_blinkColourOn = 0;
    FadeToPalette(&g_finalePalette, 4);
    ShowFrameAndWait(120);
    ShowMessage(0x67);
    ShowFrameAndWait(120);
    FadeToBlack(4);
    ClearFrontPixels(0);
}

void RunEndingSequence() {
    FreeMapGraphics();
    g_stageIndex = EPILOGUE_STAGE;
    g_blinkColourOn = 0;
    PackedDib* pictures[3];
    char name[] = "e:ed_a?.gem";
    for (int i = 0; i < 3; ++i) {
        // Index 6 is the '?', so the names run from e:ed_a0.gem to e:ed_a2.gem. The pictures are
        // loaded before the epilogue, used after it and freed here; free also accepts the null of
        // a picture that could not be read.
        name[6] = static_cast<char>('0' + i);
        pictures[i] = LoadPicture(name);
    }
    FadeToPalette(&g_scenePalette, 1);
    WaitFrame();
    RunEpilogue(g_happyEnding);
    RunStaffRollAndEndTitle(pictures);
    for (PackedDib* picture : pictures) std::free(picture);
}

}  // namespace

int ChooseEnding(const UnitRecord* hero) {
    // The debug flag decides before the hero is looked at; without it a null hero gives the other
    // ending, 0.
    if (g_debugFlags & DEBUG_FLAG_HAPPY_ENDING) return 1;
    return hero && hero->stats.weapon == HAPPY_ENDING_WEAPON ? 1 : 0;
}

int GetFinaleSpinFrame(int i, int classId) {
    static const int FAST[4] = {0, 1, 2, 1};
    static const int SLOW[4] = {3, 1, 5, 1};
    // i counts down, so FAST serves 100 to 51 and SLOW the rest. For class 4, i = 100 gives frame
    // 0 and i = 50 gives frame 5; any other class gets 6 and 11.
    const int frame = i > 50 ? FAST[i % 4] : SLOW[i % 4];
    return frame + (classId != SPIN_SHIFT_CLASS ? 6 : 0);
}

// The first unit of the battle is not used. The second is the boss of the opening talk and must
// not be null when both leaders are found.
void RunFinale(UnitRecord*, UnitRecord* right) {
    // The settings live on into the next campaign run, so the finale puts
    // them back when it is over.
    const SceneSettings saved = EnterSceneFrame();
    UnitRecord* c3 = FindUnitByCharId(3);
    UnitRecord* c1 = FindUnitByCharId(1);
    for (UnitRecord* unit : {c3, c1}) {
        if (!unit) continue;
        unit->moved = 0;
        // Whatever the battle left them, both leaders enter the scenes with one hit point.
        unit->stats.hp = 1;
    }
    g_happyEnding = ChooseEnding(c1);

    PlaySoundEffect(6);
    StopMusic();
    FadeToPalette(&g_whitePalette, 6);
    // The story always has both leaders with the party here; without them
    // the scenes on the map are left out.
    if (c3 && c1) {
        PlayOpeningTalk(c3, c1, right);
        PlaySpin(c3);
        PlayRing(c3);
        if (g_happyEnding) {
            PlayHappyFinale(c3, c1);
        } else {
            PlayBadFinale();
        }
    }
    // Runs with or without the scenes on the map, so the epilogue and the staff roll are not lost
    // when a leader is missing.
    RunEndingSequence();
    LeaveSceneFrame(saved);
    // Set last, so the stage counts as won only after the whole ending has played and the settings
    // are back.
    g_stageCleared = 1;
}
