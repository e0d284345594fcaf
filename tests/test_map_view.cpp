// The map view: every scroll against a full redraw at the new origin, the
// origin arithmetic of centring and zooming (odd and small maps included),
// the map edges, and the grid and pictures of unit steps.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "campaign/map_view.h"
#include "tests/map_view_fixture.h"

namespace {

using maptest::MakeMap;
using maptest::SetZoomAndOrigin;
using maptest::ViewPixels;

// ---- Scrolls against a redraw ------------------------------------------------

enum Direction { UP, RIGHT, DOWN, LEFT };

struct ScrollCase {
    const char* name;
    int zoom;
    Direction dir;
    int speed;  // vertical scrolls only
    int startX, startY;
};

int Scroll(Direction dir, int speed) {
    switch (dir) {
        case UP: return ScrollViewUp(speed);
        case RIGHT: return ScrollViewRight();
        case DOWN: return ScrollViewDown(speed);
        default: return ScrollViewLeft();
    }
}

// Each case runs on the first sample stage (40 x 30, with its units) and on
// a made map of as many different tiles.
class ScrollTest : public maptest::MapScreenTest,
                   public ::testing::WithParamInterface<std::tuple<ScrollCase, bool>> {};

// Chests and a highlighted unit as well, so every layer of a cell takes part.
TEST_P(ScrollTest, ScrollEqualsRedrawAtTheNewOrigin) {
    const ScrollCase& c = std::get<0>(GetParam());
    if (std::get<1>(GetParam())) {
        LoadSampleStage(0);
        ASSERT_EQ(GetMapWidth(), 40);
        ASSERT_EQ(GetMapHeight(), 30);
    } else {
        MakeMap(40, 30);
        for (int i = 0; i < 12; ++i) {
            UnitStats s{};
            s.classId = static_cast<int16_t>(i % 5);
            s.hp = s.maxHp = 10;
            s.kind = static_cast<int16_t>(i % 3);
            PlaceUnitRecord(3 * i + 1, (7 * i) % 29, &s);
        }
    }
    g_chestTable[0] = {2, 3, 4, 0, 5};
    g_chestTable[1] = {3, 10, 8, 50, 0};
    g_chestTable[2] = {2, 25, 20, 0, 7};
    for (const UnitRecord& u : g_unitTable)
        if (u.slotId > 0) {
            GridCellAt(u.x, u.y) |= GRID_TARGET_MARK;
            break;
        }
    SetZoomAndOrigin(c.zoom, c.startX, c.startY);
    RedrawMap();

    ASSERT_EQ(Scroll(c.dir, c.speed), 1);
    const int dx = c.dir == RIGHT ? c.zoom : c.dir == LEFT ? -c.zoom : 0;
    const int dy = c.dir == DOWN ? c.zoom : c.dir == UP ? -c.zoom : 0;
    EXPECT_EQ(g_viewX, c.startX + dx);
    EXPECT_EQ(g_viewY, c.startY + dy);
    EXPECT_EQ(std::memcmp(g_backScreen, g_frontScreen, SCREEN_IMAGE_SIZE), 0) << "the back image follows";
    const std::vector<uint8_t> scrolled = ViewPixels();

    RedrawMap();
    const std::vector<uint8_t> redrawn = ViewPixels();
    ASSERT_EQ(scrolled.size(), redrawn.size());
    size_t firstDiff = 0;
    while (firstDiff < scrolled.size() && scrolled[firstDiff] == redrawn[firstDiff]) ++firstDiff;
    EXPECT_EQ(firstDiff, scrolled.size()) << "first difference at view pixel (" << firstDiff % 608 << ", "
                                          << firstDiff / 608 << ")";
}

INSTANTIATE_TEST_SUITE_P(
    BothZooms, ScrollTest,
    ::testing::Combine(
        ::testing::Values(ScrollCase{"NearUp", 1, UP, 0, 5, 5}, ScrollCase{"NearUpSmooth", 1, UP, 3, 5, 5},
                          ScrollCase{"NearDown", 1, DOWN, 0, 5, 5}, ScrollCase{"NearDownSmooth", 1, DOWN, 3, 5, 5},
                          ScrollCase{"NearLeft", 1, LEFT, 0, 5, 5}, ScrollCase{"NearRight", 1, RIGHT, 0, 5, 5},
                          ScrollCase{"FarUp", 2, UP, 0, 0, 2}, ScrollCase{"FarUpSmooth", 2, UP, 2, 0, 2},
                          ScrollCase{"FarDown", 2, DOWN, 0, 0, 2}, ScrollCase{"FarDownSmooth", 2, DOWN, 2, 0, 2},
                          ScrollCase{"FarLeft", 2, LEFT, 0, 2, 0}, ScrollCase{"FarRight", 2, RIGHT, 0, 0, 0}),
        ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<ScrollCase, bool>>& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "SampleStage" : "MadeMap");
    });

using ViewTest = maptest::MapScreenTest;

// A horizontal step moves only the view's own pixels: the hidden borders
// keep what the redraw left there.
TEST_F(ViewTest, HorizontalScrollsLeaveTheBordersAlone) {
    MakeMap(40, 30);
    SetZoomAndOrigin(1, 5, 5);
    RedrawMap();
    std::memset(ScreenPixel(g_frontScreen, 0, 100), 77, 16);
    std::memset(ScreenPixel(g_frontScreen, 624, 100), 78, 16);
    ASSERT_EQ(ScrollViewLeft(), 1);
    ASSERT_EQ(ScrollViewRight(), 1);
    for (int x = 0; x < 16; ++x) {
        EXPECT_EQ(*ScreenPixel(g_frontScreen, x, 100), 77);
        EXPECT_EQ(*ScreenPixel(g_frontScreen, 624 + x, 100), 78);
    }
}

// ---- Edges -------------------------------------------------------------------

// Each scroll series stops at the map's edge with an origin inside the map,
// even at the far zoom, on odd-sized maps too; a stopped scroll changes
// nothing.
TEST_F(ViewTest, ScrollSeriesStopAtTheEdges) {
    struct Case {
        int zoom, width, height;
        int lastX, lastY;  // where right and down stop
    } cases[] = {
        {1, 40, 30, 21, 18}, {2, 40, 30, 2, 6}, {2, 45, 39, 8, 16}, {2, 59, 59, 22, 36},
        {1, 60, 60, 41, 48}, {2, 60, 60, 22, 36}, {1, 10, 8, 0, 0},  {2, 30, 20, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << ", " << c.width << " x " << c.height);
        MakeMap(c.width, c.height);
        SetZoomAndOrigin(c.zoom, 0, 0);
        while (ScrollViewRight()) ASSERT_EQ(g_viewX % c.zoom, 0);
        while (ScrollViewDown(0)) ASSERT_EQ(g_viewY % c.zoom, 0);
        EXPECT_EQ(g_viewX, c.lastX);
        EXPECT_EQ(g_viewY, c.lastY);
        EXPECT_LE(g_viewX + g_viewCols, MAP_STRIDE);
        EXPECT_LE(g_viewY + g_viewRows, MAP_STRIDE);

        const std::vector<uint8_t> before = ViewPixels();
        const uint64_t presents = host_->PresentCount();
        EXPECT_EQ(ScrollViewRight(), 0);
        EXPECT_EQ(ScrollViewDown(3), 0);
        EXPECT_EQ(ViewPixels(), before);
        EXPECT_EQ(host_->PresentCount(), presents) << "a stopped scroll waits for nothing";

        while (ScrollViewLeft()) ASSERT_GE(g_viewX, 0);
        while (ScrollViewUp(0)) ASSERT_GE(g_viewY, 0);
        EXPECT_EQ(g_viewX, 0);
        EXPECT_EQ(g_viewY, 0);
        EXPECT_EQ(ScrollViewLeft(), 0);
        EXPECT_EQ(ScrollViewUp(0), 0);
    }
}

// ---- Origin arithmetic -------------------------------------------------------

TEST(MapViewOrigin, CenterViewOnClampsAndKeepsTheFarOriginEven) {
    struct Case {
        int zoom, width, height, x, y, viewX, viewY;
    } cases[] = {
        {1, 60, 60, 59, 59, 41, 48},  // the bottom-right corner
        {2, 60, 60, 59, 59, 22, 36},
        {1, 60, 60, 0, 0, 0, 0},
        {1, 60, 60, 30, 30, 21, 24},
        {2, 60, 60, 30, 31, 10, 18},  // 11 and 19 made even
        {2, 45, 39, 44, 38, 6, 14},   // clamped to 7 and 15, then even
        {1, 45, 39, 44, 38, 26, 27},
        {1, 10, 8, 9, 7, 0, 0},       // a map smaller than the view
        {2, 30, 20, 29, 19, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << ", " << c.width << " x " << c.height << " at ("
                                        << c.x << ", " << c.y << ")");
        MakeMap(c.width, c.height);
        g_mapZoom = -1;
        SetMapZoom(c.zoom);
        CenterViewOn(c.x, c.y);
        EXPECT_EQ(g_viewX, c.viewX);
        EXPECT_EQ(g_viewY, c.viewY);
    }
    std::memset(&g_mapBuffer, 0, sizeof g_mapBuffer);
}

TEST(MapViewOrigin, ZoomingOutKeepsTheMiddleAndAnEvenOriginInsideTheMap) {
    struct Case {
        int width, height, viewX, viewY, farX, farY;
    } cases[] = {
        {60, 60, 10, 8, 0, 2},    // truncation toward zero
        {60, 60, 41, 48, 22, 36},
        {60, 60, 5, 5, 0, 0},     // (5 - 9) / 4 = -1: -4, then 0
        {60, 60, 21, 24, 12, 18},
        {45, 45, 26, 30, 6, 20},  // 16 clamped to 7, 24 to 21: both made even
        {59, 25, 40, 13, 20, 0},  // 28 clamped to 21, then 20
        {30, 20, 11, 8, 0, 0},    // smaller than the far view
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " from (" << c.viewX << ", " << c.viewY
                                        << ")");
        MakeMap(c.width, c.height);
        SetZoomAndOrigin(1, c.viewX, c.viewY);
        SetMapZoom(2);
        EXPECT_EQ(g_viewX, c.farX);
        EXPECT_EQ(g_viewY, c.farY);
    }
    std::memset(&g_mapBuffer, 0, sizeof g_mapBuffer);
}

TEST(MapViewOrigin, ZoomSetsTheViewSizesAndAFreshZoomKeepsTheOrigin) {
    MakeMap(60, 60);
    g_mapZoom = -1;
    g_viewX = 7;
    g_viewY = 9;
    SetMapZoom(2);
    EXPECT_EQ(g_viewX, 7);
    EXPECT_EQ(g_viewY, 9);
    EXPECT_EQ(g_viewCols, 38);
    EXPECT_EQ(g_viewRows, 24);
    EXPECT_EQ(g_cellColumns, 2);
    EXPECT_EQ(g_cellHeight, 16);
    g_mapZoom = -1;
    SetMapZoom(1);
    EXPECT_EQ(g_viewX, 7);
    EXPECT_EQ(g_viewY, 9);
    EXPECT_EQ(g_viewCols, 19);
    EXPECT_EQ(g_viewRows, 12);
    EXPECT_EQ(g_cellColumns, 4);
    EXPECT_EQ(g_cellHeight, 32);
    SetMapZoom(1);  // the same zoom: nothing
    EXPECT_EQ(g_viewX, 7);
    std::memset(&g_mapBuffer, 0, sizeof g_mapBuffer);
}

// Zooming in goes through the picker: a left click adds the picked cell to
// the origin, a right click keeps the far zoom as it was.
TEST_F(ViewTest, ZoomingInAddsThePickedCellOrKeepsTheFarZoom) {
    MakeMap(60, 60);
    SetZoomAndOrigin(2, 10, 4);
    RedrawMap();
    host_->ScheduleRightClick(At(50), ClientX(300), ClientY(200));
    SetMapZoom(1);
    EXPECT_EQ(g_mapZoom, 2);
    EXPECT_EQ(g_viewCols, 38);
    EXPECT_EQ(g_viewX, 10);
    EXPECT_EQ(g_viewY, 4);

    // Frame 304 x 192: its top-left cell is ((x - 16 - 152) / 16, (y - 96) / 16).
    host_->ScheduleClick(At(50), ClientX(16 + 152 + 16 * 5 + 7), ClientY(96 + 16 * 3 + 2));
    SetMapZoom(1);
    EXPECT_EQ(g_mapZoom, 1);
    EXPECT_EQ(g_viewX, 15);
    EXPECT_EQ(g_viewY, 7);
}

// ---- Unit steps --------------------------------------------------------------

struct StepCase {
    const char* name;
    int stamina;
    int dir;
    uint8_t oldBefore, newBefore;  // grid bytes before the step
    int slotAfter;
    uint8_t oldAfter, newAfter;
};

// Fast display: no walk. Unit in slot 4 (slotId 5) at (6, 5); the step
// goes right to (7, 5) unless it stays (5) or leaves (6).
TEST_F(ViewTest, StepUnitGridBookkeeping) {
    const StepCase cases[] = {
        {"stamina above 0 moves its byte", 100, 1, 5, 0, 5, 0, 5},
        {"a path walker (stamina 0) is written by its caller", 0, 1, 0, 0, 5, 0, 0},
        {"direction 5 writes the slot, stamina 0", 0, 5, 0, 0, 5, 5, 0},
        {"direction 5 writes the slot over the highlights", 100, 5, 5 | 0xC0, 0, 5, 5, 0},
        {"direction 6 takes the unit off the map", 0, 6, 5, 0, 0, 0, 0},
        {"direction 6 with stamina", 100, 6, 5 | 0x80, 0, 0, 0, 0},
    };
    g_optMoveScreen = 0;
    MakeMap(40, 30);
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::memset(g_unitGrid, 0, sizeof g_unitGrid);
        UnitRecord& u = g_unitTable[4];
        u = UnitRecord{};
        u.slotId = 5;
        u.x = 6;
        u.y = 5;
        u.stamina = static_cast<int16_t>(c.stamina);
        u.stats.hp = u.stats.maxHp = 20;
        GridCellAt(6, 5) = c.oldBefore;
        GridCellAt(7, 5) = c.newBefore;
        StepUnit(&u, c.dir);
        EXPECT_EQ(u.slotId, c.slotAfter);
        const bool moves = c.dir >= 0 && c.dir <= 3;
        EXPECT_EQ(u.x, moves ? 7 : 6);
        EXPECT_EQ(GridCellAt(6, 5), c.oldAfter);
        EXPECT_EQ(GridCellAt(7, 5), c.newAfter);
    }
    std::memset(g_unitTable, 0, sizeof g_unitTable);
}

TEST_F(ViewTest, StepUnitNeverWritesOutsideTheGrid) {
    MakeMap(60, 60);
    g_optMoveScreen = 0;
    struct Case {
        int x, y, dir;
    } cases[] = {{0, 0, 0}, {0, 0, 3}, {59, 59, 1}, {59, 59, 2}, {59, 0, 0}, {0, 59, 2}};
    for (const Case& c : cases) {
        std::memset(g_unitGrid, 0, sizeof g_unitGrid);
        UnitRecord& u = g_unitTable[0];
        u = UnitRecord{};
        u.slotId = 1;
        u.x = static_cast<int16_t>(c.x);
        u.y = static_cast<int16_t>(c.y);
        u.stamina = 100;
        GridCellAt(c.x, c.y) = 1;
        SetZoomAndOrigin(1, c.x >= 30 ? 41 : 0, c.y >= 30 ? 48 : 0);
        StepUnit(&u, c.dir);  // the sanitizer sees any write past the grid
        int written = 0;
        for (uint8_t g : g_unitGrid) written += g != 0;
        EXPECT_EQ(written, 0) << "from (" << c.x << ", " << c.y << ") direction " << c.dir;
    }
    std::memset(g_unitTable, 0, sizeof g_unitTable);
}

TEST_F(ViewTest, StepUnitWithASlotOfZeroDoesNothing) {
    MakeMap(40, 30);
    RedrawMap();
    UnitRecord u{};
    u.x = 4;
    u.y = 4;
    u.stamina = 100;
    GridCellAt(4, 4) = 3;
    const uint64_t before = host_->Now();
    StepUnit(&u, 2);
    EXPECT_EQ(u.y, 4);
    EXPECT_EQ(GridCellAt(4, 4), 3);
    EXPECT_EQ(host_->Now(), before);
}

// With the real display at zoom 1 the walk takes 16 frames of 2 pixels and
// ends with the last walk frame drawn at the new cell; the phase counter
// runs on (16 frames bring it back to where it was) and its phase reads
// 0, 1, 2, 1.
TEST_F(ViewTest, WalkEndsOnTheFrameOfThePhaseCounter) {
    struct Case {
        int startPhase;
        int dir;
        int frame;  // the frame left drawn: row of the direction x 3 + phase of counter + 15
    } cases[] = {
        {0, 2, 0 * 3 + 1}, {4, 2, 0 * 3 + 0}, {8, 2, 0 * 3 + 1}, {12, 2, 0 * 3 + 2},
        {0, 0, 3 * 3 + 1}, {10, 3, 1 * 3 + 2}, {2, 1, 2 * 3 + 0}, {6, 1, 2 * 3 + 1},
    };
    MakeMap(40, 30);
    g_walkSheet = maptest::MakeWalkSheet();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "phase " << c.startPhase << " direction " << c.dir);
        std::memset(g_unitGrid, 0, sizeof g_unitGrid);
        SetZoomAndOrigin(1, 0, 0);
        RedrawMap();
        UnitRecord& u = g_unitTable[2];
        u = UnitRecord{};
        u.slotId = 3;
        u.x = 8;
        u.y = 6;
        u.stamina = 100;
        u.stats.hp = u.stats.maxHp = 10;
        GridCellAt(8, 6) = 3;
        g_walkPhase = c.startPhase;
        const uint64_t start = host_->Now();
        StepUnit(&u, c.dir);
        EXPECT_EQ(g_walkPhase, c.startPhase);
        EXPECT_GE(host_->Now() - start, 16u) << "sixteen waits of more than 1 ms";
        EXPECT_EQ(GridCellAt(8, 6), 0);
        EXPECT_EQ(GridCellAt(u.x, u.y), 3);
        // The middle of the new cell shows the walk frame.
        const int px = 16 + 32 * u.x + 16, py = 32 * u.y + 16;
        EXPECT_EQ(*ScreenPixel(g_frontScreen, px, py), maptest::WalkColour(c.frame));
        EXPECT_EQ(*ScreenPixel(g_backScreen, px, py), maptest::WalkColour(c.frame));
    }
    std::memset(g_unitTable, 0, sizeof g_unitTable);
}

// A step from above the view into it shows the walking pose at once; fast
// display, zoom 2 and a step out of the view redraw the cells and wait 4.
TEST_F(ViewTest, StepsWithoutAWalk) {
    MakeMap(40, 30);
    g_walkSheet = maptest::MakeWalkSheet();
    struct Case {
        const char* name;
        int zoom, moveScreen, originY, dir;
        bool walkPose;
    } cases[] = {
        {"into the view", 1, 1, 6, 2, true},  // from the row above the view
        {"fast display", 1, 0, 0, 2, false},
        {"far zoom", 2, 1, 0, 2, false},
        {"out of the view", 1, 1, 5, 0, false},  // from the top row upwards
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::memset(g_unitGrid, 0, sizeof g_unitGrid);
        g_optMoveScreen = c.moveScreen;
        SetZoomAndOrigin(c.zoom, 0, c.originY);
        RedrawMap();
        UnitRecord& u = g_unitTable[0];
        u = UnitRecord{};
        u.slotId = 1;
        u.x = 3;
        u.y = 5;
        u.stamina = 100;
        u.stats.hp = u.stats.maxHp = 10;
        GridCellAt(3, 5) = 1;
        const uint64_t start = host_->Now();
        StepUnit(&u, c.dir);
        const uint64_t took = host_->Now() - start;
        if (c.walkPose) {
            EXPECT_LT(took, 16u);
            const int px = 16 + 32 * u.x + 16, py = 32 * (u.y - g_viewY) + 16;
            EXPECT_EQ(*ScreenPixel(g_frontScreen, px, py), maptest::WalkColour(1)) << "the middle frame downwards";
        } else {
            EXPECT_GE(took, 48u);  // one wait of 4 x 12 ms
            EXPECT_LT(took, 48u + 20u);
            // The unit is drawn where it now stands: the picture equals a redraw.
            const std::vector<uint8_t> stepped = ViewPixels();
            RedrawMap();
            EXPECT_EQ(stepped, ViewPixels());
        }
        EXPECT_EQ(GridCellAt(u.x, u.y), 1);
    }
    std::memset(g_unitTable, 0, sizeof g_unitTable);
}

}  // namespace
