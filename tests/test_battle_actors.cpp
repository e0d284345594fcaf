// Battle actors: table operations, shadows, the camera and the renderer's
// draw order, drawn into an in-memory front image.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "battle/actors.h"
#include "battle/attack.h"
#include "battle/sprite_sheets.h"
#include "battle/stage_setup.h"
#include "campaign/units.h"
#include "platform/files.h"
#include "platform/screen.h"
#include "story/event_hooks.h"
#include "tests/screen_fixture.h"
#include "tools/sample_data/spz_writer.h"

namespace {

// Differs from the background's 0 and from every cell colour, so the edge on which it turns up
// shows whether a cell was drawn mirrored.
constexpr uint8_t MARK = 1;  // top-left pixel of every sheet cell

// A 640 x 32 sheet as the loader leaves it: cell k filled with base + k,
// its top-left pixel MARK.
std::vector<uint8_t> MakeSheet(int base) {
    // The pixels follow the header directly, with no palette between. A row holds 640 / 16 = 40
    // cells and there are two rows, so k runs from 0 to 79. With base 40, pixel (37, 20) lies in
    // cell 2 + 40 = 42 and gets colour 82. The caller must keep the vector alive while
    // g_sheetImage points into it.
    std::vector<uint8_t> block(sizeof(BitmapInfoHeader) + 640 * 32);
    BitmapInfoHeader h{};
    h.biSize = 40;
    h.biWidth = 640;
    h.biHeight = 32;
    h.biPlanes = 1;
    h.biBitCount = 8;
    std::memcpy(block.data(), &h, sizeof h);
    PackedDib* dib = reinterpret_cast<PackedDib*>(block.data());
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 640; ++x)
            *dib->Pixel(x, y) = x % 16 == 0 && y % 16 == 0 ? MARK : static_cast<uint8_t>(base + x / 16 + 40 * (y / 16));
    return block;
}

// Frame 0: sheet cell 0 alone, its top-left corner at the actor's place.
// Frame 1: cells 1 and 2 side by side around the actor's column.
SpzFile MakeFrames() {
    // The first two numbers of a frame are its origin in cells. Origin 1 in the second frame puts
    // cell 1 one column left of the actor and cell 2 on the actor's own column.
    std::vector<sample::SpzFrameSpec> frames(2);
    frames[0] = {0, 0, {{0, 0, 0}}};
    frames[1] = {1, 0, {{0, 0, 1}, {1, 0, 2}}};
    const std::vector<uint8_t> bytes = sample::EncodeSpz(frames);
    SpzFile spz;
    // The returned SpzFile owns this copy, because the encoded bytes die with the function.
    // Whoever puts it in g_sheetSpz has to release it with FreeSpzFile.
    spz.block = static_cast<uint8_t*>(std::malloc(bytes.size()));
    std::memcpy(spz.block, bytes.data(), bytes.size());
    spz.size = static_cast<int32_t>(bytes.size());
    return spz;
}

// With 80 cells a sheet, the colours run from 40 to 119 and from 140 to 219. The ranges do not
// meet, so one pixel tells both the sheet and the cell it came from.
constexpr int SHEET_A = 40, SHEET_B = 140;

// The battle code works on globals, so the fixture resets those the tests touch and points the
// combatants and the first two sheet slots at its own members. Tests then place actors, render
// into the front image and read single pixels back.
class BattleActorsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (BattleActor& a : g_battleActors) a = BattleActor{};
        g_nextActorSlot = 0;
        g_battleCameraTarget = 0;
        g_battleDrawPage = 0;
        g_attackerSlot = 0;
        g_battleBackground = 0;
        // Without background tiles a cleared front image stays 0 wherever no actor is drawn, and
        // the tests read 0 as "nothing here".
        g_battleBgTiles = nullptr;
        g_battleBgCells = nullptr;
        ClearSheetSlots();
        left = right = UnitStats{};
        // A charId of 0 would mean an absent combatant, and a foe with 0 hit points cannot be hit,
        // so both start out present and alive.
        left.charId = right.charId = 1;
        left.hp = right.hp = 10;
        g_combatant[0] = &left;
        g_combatant[1] = &right;
        g_sheetImage[0] = reinterpret_cast<PackedDib*>(sheetA.data());
        g_sheetImage[1] = reinterpret_cast<PackedDib*>(sheetB.data());
        g_sheetSpz[0] = MakeFrames();
        g_sheetSpz[1] = MakeFrames();
    }
    void TearDown() override {
        // Only the frame tables are freed here; the sheet images belong to the fixture's vectors.
        FreeSpzFile(&g_sheetSpz[0]);
        FreeSpzFile(&g_sheetSpz[1]);
        ClearSheetSlots();
        g_combatant[0] = g_combatant[1] = nullptr;
    }
    // A visible actor on both pages.
    BattleActor& Place(int i, int16_t layer, int16_t x, int16_t y, int16_t sheet, int16_t frame = 0) {
        // Visibility comes from the zeroed drawnOnPage entries, which this does not set: a slot
        // used before keeps its old ones.
        BattleActor& a = g_battleActors[i];
        a.layer = layer;
        a.x = x;
        a.y = y;
        a.sheet = sheet;
        a.frame = frame;
        // Slots at or past g_nextActorSlot are not collected for drawing, so the counter is raised
        // to cover slot i. It never goes down here; a test that wants a slot left out must lower
        // it afterwards.
        if (g_nextActorSlot <= i) g_nextActorSlot = static_cast<int16_t>(i + 1);
        return a;
    }
    uint8_t At(int x, int y) { return *ScreenPixel(g_frontScreen, x, y); }
    void ClearFront() { std::memset(g_frontScreen + SCREEN_PIXEL_OFFSET, 0, SCREEN_PIXELS_SIZE); }

    testscreen::BareScreen screen;
    std::vector<uint8_t> sheetA = MakeSheet(SHEET_A), sheetB = MakeSheet(SHEET_B);
    UnitStats left{}, right{};
};

// ---- Table operations -----------------------------------------------------

TEST_F(BattleActorsTest, FrameLoopCloneParkAndHide) {
    BattleActor& a = g_battleActors[5];
    a.loopFirst = 3;
    a.loopLast = 5;
    a.frame = 3;
    // loopLast belongs to the loop: from 3 the frames go 4, 5 and then back to 3.
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        AdvanceActorFrame(5);
        seen.push_back(a.frame);
    }
    EXPECT_EQ(seen, (std::vector<int>{4, 5, 3, 4}));
    a.frame = 0;  // below the loop: back to its start
    AdvanceActorFrame(5);
    EXPECT_EQ(a.frame, 3);

    // The actor is read as 51 consecutive 16-bit fields. Each source field holds its own number
    // plus 100 and each target field -1, so a field that is skipped, shifted or copied by mistake
    // shows up by index.
    int16_t* src = reinterpret_cast<int16_t*>(&g_battleActors[6]);
    for (int f = 0; f < 51; ++f) src[f] = static_cast<int16_t>(100 + f);
    BattleActor& d = g_battleActors[7];
    int16_t* dst = reinterpret_cast<int16_t*>(&d);
    for (int f = 0; f < 51; ++f) dst[f] = -1;
    CloneActor(6, 7);
    for (int f = 0; f < 51; ++f) {
        int16_t expected = -1;
        // Only fields 2 to 6 and 19 to 40 are copied: field 20 becomes 120, while field 7 keeps
        // its -1. The three fields below are set to fixed values whatever the source holds.
        if ((f >= 2 && f <= 6) || (f >= 19 && f <= 40)) expected = static_cast<int16_t>(100 + f);
        if (f == 0 || f == 1) expected = 0;  // visible on both pages
        if (f == 17) expected = LAYER_FRONT;
        EXPECT_EQ(dst[f], expected) << "field " << f;
    }

    BattleActor& p = Place(8, 3, 24, 200, 0);
    p.drawnOnPage[0] = 1;
    // Parking moves the actor to 0, 0 and keeps its place in savedX and, for the height, in
    // velocityY. While an actor is parked, velocityY is therefore a stored position and not a
    // speed.
    ParkActor(8);
    EXPECT_EQ(p.savedX, 24);
    EXPECT_EQ(p.velocityY, 200);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    EXPECT_EQ(p.drawnOnPage[0], 1);  // stays visible
    HideBattleActor(8);
    EXPECT_EQ(p.y, ACTOR_HIDDEN_Y);
}

// Box offsets are measured forward from the striker or projectile: added to its column for side 0,
// subtracted for side 1. All edges count as inside. For side 1 at column 26, offsets 0 to 6 cover
// columns 20 to 26 and just reach the foe at 20, while 0 to 5 stop at 21. Heights are not
// mirrored.
TEST_F(BattleActorsTest, HitBoxesMirrorForTheRightSide) {
    g_battleActors[0].x = 20, g_battleActors[0].y = 240;
    g_battleActors[1].x = 26, g_battleActors[1].y = 240;
    g_battleActors[7].x = 24, g_battleActors[7].y = 230;
    g_battleActors[8].x = 22, g_battleActors[8].y = 230;
    struct Case {
        int kind;  // 0 strike, 1 projectile from actor 7 (side 0) or 8 (side 1)
        int16_t side, dx1, dy1, dx2, dy2;
        int16_t foeHp;
        int16_t expected;
    } cases[] = {
        {0, 0, 0, -10, 6, 10, 10, 1},   // x1 = x0 + 6, the far edge
        {0, 0, 0, -10, 5, 10, 10, 0},
        {0, 0, 7, -10, 9, 10, 10, 0},
        {0, 0, 0, 1, 6, 10, 10, 0},     // y1 above the box
        {0, 1, 0, -10, 6, 10, 10, 1},   // x1 - 6 <= x0 <= x1
        {0, 1, 0, -10, 5, 10, 10, 0},
        {0, 1, 1, -10, 6, 10, 10, 1},
        {0, 1, 0, 5, 6, 10, 10, 0},
        {0, 0, 0, -10, 6, 10, 0, 0},    // a foe without hit points is never hit
        {1, 0, 1, 0, 2, 20, 10, 1},     // 25 <= 26 <= 26, 230 <= 240 <= 250
        {1, 0, 3, 0, 4, 20, 10, 0},
        {1, 1, 1, 0, 2, 20, 10, 1},     // 20 <= 20 <= 21
        {1, 1, 0, 0, 1, 20, 10, 0},     // 21 <= 20 fails
        {1, 1, 1, 0, 2, 20, 0, 0},
    };
    for (const Case& c : cases) {
        // side ^ 1 is the foe. Only its hit points matter to the test, and they are put back to 10
        // below so that the next row starts with both sides alive.
        g_combatant[c.side ^ 1]->hp = c.foeHp;
        // A strike is measured from the combatant's own actor, a projectile from the slot passed
        // in, which is why only the projectile test needs both a slot and a side.
        const int16_t got = c.kind == 0 ? TestStrikeHitBox(c.side, c.dx1, c.dy1, c.dx2, c.dy2)
                                        : TestProjectileHitBox(c.side == 0 ? 7 : 8, c.dx1, c.dy1, c.dx2, c.dy2, c.side);
        EXPECT_EQ(got, c.expected) << c.kind << " side " << c.side << " box " << c.dx1 << "," << c.dy1 << ","
                                   << c.dx2 << "," << c.dy2 << " hp " << c.foeHp;
        g_combatant[c.side ^ 1]->hp = 10;
    }
}

// Side 0 pans towards 80 and side 1 towards 0, by 4, 6 or 10. A step that would overshoot is cut
// at the end: 78 + 10 gives 80, and 3 - 10 gives 0.
TEST_F(BattleActorsTest, PansStopAtTheStageEnds) {
    struct Case {
        void (*pan)(int16_t);
        int16_t side, from, to;
    } cases[] = {
        {PanCameraSlow, 0, 10, 14},  {PanCameraMedium, 0, 10, 16}, {PanCameraFast, 0, 10, 20},
        {PanCameraFast, 0, 78, 80},  {PanCameraSlow, 1, 40, 36},   {PanCameraMedium, 1, 40, 34},
        {PanCameraFast, 1, 3, 0},    {PanCameraSlow, 0, 80, 80},   {PanCameraSlow, 1, 0, 0},
    };
    for (const Case& c : cases) {
        g_battleCameraTarget = c.from;
        c.pan(c.side);
        EXPECT_EQ(g_battleCameraTarget, c.to) << "side " << c.side << " from " << c.from;
    }
    // Unlike the pans, this takes an absolute target and not a step, but it is held to the same 0
    // to 80.
    ScrollBattleCamera(-5);
    EXPECT_EQ(g_battleCameraTarget, 0);
    ScrollBattleCamera(95);
    EXPECT_EQ(g_battleCameraTarget, 80);
    ScrollBattleCamera(33);
    EXPECT_EQ(g_battleCameraTarget, 33);
}

// ---- Combatants and shadows -----------------------------------------------

TEST_F(BattleActorsTest, CombatantsFaceEachOtherWithShadowsFromTheNextSlots) {
    g_nextActorSlot = 3;  // after the two base sheets and the effect sheet
    g_effectSheetSlot = 2;
    // Leftovers of an earlier battle, which InitCombatantActors has to clear.
    g_battleActors[0].auxState = g_battleActors[1].loopLast = 9;
    InitCombatantActors();
    const BattleActor& l = g_battleActors[0];
    const BattleActor& r = g_battleActors[1];
    EXPECT_EQ(l.x, 20);
    EXPECT_EQ(r.x, 60);
    EXPECT_EQ(l.y, BATTLE_GROUND_Y);
    // Flag 1 mirrors the sprite, so the left combatant is the mirrored one and the sheets are
    // drawn for the right side.
    EXPECT_EQ(l.drawFlags, 1);
    EXPECT_EQ(r.drawFlags, 0);
    EXPECT_EQ(l.layer, LAYER_MIDDLE);
    EXPECT_EQ(l.auxState, 0);
    EXPECT_EQ(r.loopLast, 0);
    EXPECT_EQ(l.shadowActor, 3);
    EXPECT_EQ(r.shadowActor, 4);
    EXPECT_EQ(g_nextActorSlot, 5);
    for (int s : {3, 4}) {
        const BattleActor& sh = g_battleActors[s];
        EXPECT_EQ(sh.layer, LAYER_BACK);
        EXPECT_EQ(sh.frame, 6);
        // The shadow's sheet is g_effectSheetSlot, and the zeros in drawnOnPage below mean visible
        // on both pages.
        EXPECT_EQ(sh.sheet, 2);
        EXPECT_EQ(sh.drawnOnPage[0], 0);
        EXPECT_EQ(sh.drawnOnPage[1], 0);
        EXPECT_EQ(sh.y, BATTLE_GROUND_Y);
    }
    EXPECT_EQ(g_battleActors[3].x, 20);
    EXPECT_EQ(g_battleActors[4].x, 60);

    // An absent left combatant gets no shadow: the right one's takes slot 3.
    for (BattleActor& a : g_battleActors) a = BattleActor{};
    // Shadow slots are handed out from this counter, so it goes back to 3 along with the wiped
    // table; otherwise the right shadow would land in slot 5.
    g_nextActorSlot = 3;
    left.charId = 0;
    InitCombatantActors();
    EXPECT_EQ(g_battleActors[1].shadowActor, 3);
    EXPECT_EQ(g_battleActors[0].followActor, 0);
    EXPECT_EQ(g_nextActorSlot, 4);
}

TEST_F(BattleActorsTest, MirroringPerSideAtBothCameraEnds) {
    g_nextActorSlot = 3;
    InitCombatantActors();
    for (int side = 0; side < 2; ++side) {
        // Layer 0 is not drawn, which takes the shadows and the other combatant out of the
        // picture.
        for (int i = 0; i < BATTLE_ACTOR_COUNT; ++i) g_battleActors[i].layer = 0;
        BattleActor& a = g_battleActors[side];
        a.layer = LAYER_MIDDLE;
        a.sheet = 0;
        a.frame = 1;
        // The camera counts half columns: the right combatant at column 60 appears at 60 - 80 / 2
        // = 20.
        g_battleCameraTarget = side == 0 ? 0 : 80;  // either combatant at screen column 20
        ClearFront();
        RenderBattleFrame(1);
        const int top = BATTLE_GROUND_Y;
        // Unmirrored (right side): cell 1 at column 19, cell 2 at 20, marks
        // on their left. Mirrored (left side): the cells change places and
        // the marks move to the right edges.
        const int firstCell = side == 0 ? 2 : 1, secondCell = side == 0 ? 1 : 2;
        // Five pixels in from the corner misses the mark at either edge, so this reads the plain
        // cell colour: 42 then 41 for the left side, 41 then 42 for the right.
        EXPECT_EQ(At(19 * 16 + 5, top + 5), SHEET_A + firstCell) << side;
        EXPECT_EQ(At(20 * 16 + 5, top + 5), SHEET_A + secondCell) << side;
        const int markX = side == 0 ? 15 : 0;
        EXPECT_EQ(At(19 * 16 + markX, top), MARK) << side;
        EXPECT_EQ(At(20 * 16 + markX, top), MARK) << side;
    }
}

TEST_F(BattleActorsTest, ShadowPosesOnGroundAndInWater) {
    // Where a row expects KEEP, UpdateShadowActor must leave that field alone; pose 12 changes
    // neither frame, layer nor height.
    constexpr int16_t KEEP = 77;  // what the shadow held before
    struct Case {
        int16_t background, pose, followedY;
        int16_t frame, layer, y, flags;
    } cases[] = {
        {0, 0, 240, 0x11, 9, KEEP, 0},     {0, 1, 240, 0, 2, 0xF0, 0},    {0, 5, 200, 0, 2, 0xF0, 0},
        {0, 2, 240, 1, 2, 0xF0, 0},        {0, 3, 240, 1, 2, 0xF0, 0},    {0, 4, 240, 1, 2, 0xF0, 0},
        {0, 6, 240, 1, 2, 0xF0, 0},        {0, 7, 200, 0x0F, 2, 0xF0, 0}, {0, 8, 240, 0x12, 2, KEEP, 0},
        {0, 9, 240, 0x12, 2, 0xF0, 1},     {0, 12, 240, KEEP, 9, KEEP, 0},
        {3, 1, 240, 2, 1, 0x100, 1},       {3, 2, 240, 3, 3, 0x100, 1},   {3, 5, 240, 2, 3, 0x100, 1},
        {3, 5, 200, 10, 2, 0x100, 1},      {3, 6, 240, 0x0B, 2, 0x100, 1}, {3, 7, 240, 2, 3, 0x100, 1},
        {3, 7, 200, 0x10, 2, 0x100, 1},    {3, 0, 240, 0x11, 9, KEEP, 0}, {3, 8, 240, 0x12, 2, KEEP, 0},
        {3, 9, 240, 0x12, 2, 0xF0, 1},     {3, 12, 240, KEEP, 9, KEEP, 0},
    };
    // The shadow takes its column from the followed actor, not from the combatant: 33 is expected
    // although actor 0 stands at 0. The followed actor's height also picks the frame: on
    // background 3, pose 5 gives frame 2 at height 240 but frame 10 at 200.
    BattleActor& c = g_battleActors[0];
    BattleActor& followed = g_battleActors[9];
    BattleActor& shadow = g_battleActors[3];
    c.shadowActor = 3;
    c.followActor = 9;
    followed.x = 33;
    for (const Case& k : cases) {
        g_battleBackground = k.background;
        followed.y = k.followedY;
        // A fresh shadow for every row, so that no frame, layer or flag carries over from the row
        // before.
        shadow = BattleActor{};
        shadow.state = k.pose;
        shadow.frame = shadow.y = KEEP;
        shadow.layer = 9;
        UpdateShadowActor(0);
        EXPECT_EQ(shadow.frame, k.frame) << k.background << "/" << k.pose;
        EXPECT_EQ(shadow.layer, k.layer) << k.background << "/" << k.pose;
        EXPECT_EQ(shadow.y, k.y) << k.background << "/" << k.pose;
        EXPECT_EQ(shadow.drawFlags, k.flags) << k.background << "/" << k.pose;
        EXPECT_EQ(shadow.x, 33);
    }
    // Walking and struck ripples alternate two frames.
    g_battleBackground = 3;
    for (int16_t pose : {3, 4}) {
        // Cleared once per pose and not between calls, because the alternation has to run on from
        // one update to the next: 4, 5, 4 for pose 3 and 6, 7, 6 for pose 4.
        shadow = BattleActor{};
        shadow.state = pose;
        std::vector<int> frames;
        for (int i = 0; i < 3; ++i) {
            UpdateShadowActor(0);
            frames.push_back(shadow.frame);
            EXPECT_EQ(shadow.layer, pose == 3 ? LAYER_FRONT : LAYER_MIDDLE);
        }
        const int first = pose == 3 ? 4 : 6;
        EXPECT_EQ(frames, (std::vector<int>{first, first + 1, first}));
    }
}

// ---- Layers and rendering -------------------------------------------------

TEST_F(BattleActorsTest, LayerCollectionSortsByHeight) {
    g_battleDrawPage = 0;  // back page 1 decides
    Place(0, 1, 0, 200, 0);
    Place(1, 1, 0, 100, 0);
    Place(2, 2, 0, 50, 0);
    Place(3, 1, 0, 150, 0).drawnOnPage[1] = -1;  // hidden on the back page
    Place(4, 1, 0, 120, 0).drawnOnPage[0] = -1;  // hidden on the front page only
    Place(5, 1, 0, 120, 0);
    g_nextActorSlot = 6;
    Place(6, 1, 0, 10, 0);  // past the actors handed out
    // Place raised the counter to 7; back at 6, slot 6 is out of range although its layer and
    // height would put it first.
    g_nextActorSlot = 6;

    // Actors 0, 1, 4 and 5 remain, at heights 200, 100, 120 and 120. The list runs from the
    // smallest y to the largest, so sprites lower on the screen are drawn later and end up in
    // front.
    ASSERT_EQ(CollectLayerActors(1), 4);
    // Equal heights swap too: of actors 4 and 5 the higher index comes first.
    EXPECT_EQ(std::vector<int16_t>(g_layerDrawList, g_layerDrawList + 4), (std::vector<int16_t>{1, 5, 4, 0}));
    // Being collected marks an actor with 1 for the back page; a hidden one keeps its -1 and so
    // stays hidden in later frames.
    EXPECT_EQ(g_battleActors[0].drawnOnPage[1], 1);
    EXPECT_EQ(g_battleActors[4].drawnOnPage[1], 1);
    EXPECT_EQ(g_battleActors[3].drawnOnPage[1], -1);
    EXPECT_EQ(g_battleActors[2].drawnOnPage[1], 0);  // another layer: untouched
    EXPECT_EQ(g_battleActors[6].drawnOnPage[1], 0);

    // Three at one height come out reversed.
    for (int i = 0; i < 3; ++i) Place(10 + i, 3, 0, 90, 0);
    g_nextActorSlot = 13;
    ASSERT_EQ(CollectLayerActors(3), 3);
    EXPECT_EQ(std::vector<int16_t>(g_layerDrawList, g_layerDrawList + 3), (std::vector<int16_t>{12, 11, 10}));
}

TEST_F(BattleActorsTest, DrawOrderByLayerThenHeight) {
    struct Case {
        int16_t layer0, y0, layer1, y1;
        int expected;  // the colour on top at the shared pixel: A, B or 0 (nothing)
    } cases[] = {
        {1, 100, 1, 100, SHEET_A},  // equal heights: the higher index is drawn first
        {1, 101, 1, 100, SHEET_A},  // the lower sprite in front
        {1, 100, 1, 101, SHEET_B},
        {3, 100, 1, 110, SHEET_A},  // the front layer over the middle one
        {2, 110, 1, 100, SHEET_B},  // the back layer under the middle one
        {2, 110, 3, 100, SHEET_B},
        {0, 100, 4, 100, 0},        // other layers are never drawn
        {0, 100, 2, 100, SHEET_B},
    };
    for (const Case& c : cases) {
        for (BattleActor& a : g_battleActors) a = BattleActor{};
        g_nextActorSlot = 0;
        Place(0, c.layer0, 10, c.y0, 0);
        Place(1, c.layer1, 10, c.y1, 1);
        ClearFront();
        RenderBattleFrame(1);
        // Frame 0 is a single cell of 16 rows, so sprites starting at 100, 101 or 110 all cover
        // row 112. Whatever was drawn last shows there.
        EXPECT_EQ(At(10 * 16 + 8, 112), c.expected) << c.layer0 << "/" << c.y0 << " " << c.layer1 << "/" << c.y1;
    }
}

TEST_F(BattleActorsTest, ActorsWithoutALoadedSheetAreSkipped) {
    // This slot keeps its frame table but has no picture, the reverse of slot 0 below. A sheet
    // needs both to be drawn.
    g_sheetImage[1] = nullptr;  // the picture failed to load
    FreeSpzFile(&g_sheetSpz[0]);  // slot 0: a picture without its frame table
    g_sheetImage[2] = reinterpret_cast<PackedDib*>(sheetA.data());
    g_sheetSpz[2] = MakeFrames();
    Place(0, 1, 4, 100, 0);
    Place(1, 1, 8, 100, 1);
    // Sheet numbers just outside either end of the slot table.
    Place(2, 1, 12, 100, -1);
    Place(3, 1, 16, 100, SHEET_SLOT_COUNT);
    // The one drawable actor comes last, which shows that the skipped ones do not end the pass.
    Place(4, 1, 20, 100, 2);
    ClearFront();
    RenderBattleFrame(1);
    for (int x : {4, 8, 12, 16}) EXPECT_EQ(At(x * 16 + 8, 108), 0) << x;
    EXPECT_EQ(At(20 * 16 + 8, 108), SHEET_A);
    // Every listed actor's last draw is recorded for the back page.
    EXPECT_EQ(g_battleActors[1].drawnX[1], 8);
    EXPECT_EQ(g_battleActors[4].drawnY[1], 100);
    EXPECT_EQ(g_battleActors[4].drawnSheet[1], 2);
    // TearDown frees only slots 0 and 1.
    FreeSpzFile(&g_sheetSpz[2]);
}

TEST_F(BattleActorsTest, FirstFrameIsLiftedALineWhenTheRightSideActsFirst) {
    Place(0, 1, 10, 100, 0);
    for (int16_t attacker : {0, 1}) {
        for (int16_t mode : {1, 0}) {
            g_attackerSlot = attacker;
            ClearFront();
            RenderBattleFrame(mode);
            // Only mode 1 with attacker 1 moves the picture, by a single row: the sprite's corner
            // mark shows at 99 instead of 100.
            const int top = mode == 1 && attacker == 1 ? 99 : 100;
            EXPECT_EQ(At(160, top), MARK) << attacker << "/" << mode;
            EXPECT_EQ(At(160 + 5, top - 1), 0) << attacker << "/" << mode;
        }
    }
}

TEST_F(BattleActorsTest, PresentingFlipsPagesSoAOnePageActorBlinks) {
    Place(0, 1, 10, 100, 0).drawnOnPage[0] = -1;  // visible on page 1's entry only
    // Drawing starts on the back page, 0, where the actor is hidden. Each frame then swaps the
    // pages, giving hidden, shown, hidden, shown, and four swaps end on page 1 again.
    g_battleDrawPage = 1;
    std::vector<int> shown;
    for (int i = 0; i < 4; ++i) {
        // Without this the sprite of the previous frame could still be there and hide the blink.
        ClearFront();
        // Any value but 0 will do: it shows that presenting the frame resets the counter.
        g_tickCounter = 7;
        RenderBattleFrame(0);
        EXPECT_EQ(g_tickCounter, 0);
        shown.push_back(At(168, 108) == SHEET_A);
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 0, 1}));
    EXPECT_EQ(g_battleDrawPage, 1);
}

TEST_F(BattleActorsTest, BackgroundIsDrawnUnderTheActors) {
    std::vector<uint8_t> tiles = MakeSheet(SHEET_B);
    std::vector<uint8_t> cells(BATTLE_BG_CELLS_SIZE, 0);  // every cell tile 0
    g_battleBgTiles = reinterpret_cast<PackedDib*>(tiles.data());
    g_battleBgCells = cells.data();
    Place(0, 1, 10, 100, 0);
    ClearFront();
    RenderBattleFrame(1);
    EXPECT_EQ(At(5 * 16 + 16 + 5, 40), SHEET_B);  // background tile 0
    EXPECT_EQ(At(10 * 16 + 5, 105), SHEET_A);     // the actor over it
    // These point into vectors local to this test, and TearDown does not reset them, so they are
    // dropped before the vectors go.
    g_battleBgTiles = nullptr;
    g_battleBgCells = nullptr;
}

}  // namespace
