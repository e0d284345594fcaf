// The map cursor: the pure rules (screen to cell, which cells each mode
// accepts, the edge strips, the picker's clamp), the cursor frame with its
// hit-point readout, and whole cursor runs with scripted input in virtual
// time, scrolling while the button is held and after Enter.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "campaign/map_cursor.h"
#include "platform/random.h"
#include "platform/text.h"
#include "tests/map_view_fixture.h"

namespace {

using maptest::MakeMap;
using maptest::SetZoomAndOrigin;
using maptest::ViewPixels;

// A map without not-reachable marks.
void MakeOpenMap(int width, int height) {
    MakeMap(width, height);
    for (uint8_t& cell : g_mapBuffer.cells) cell &= MAP_TILE_MASK;
}

UnitRecord* PlaceUnit(int x, int y, int kind, int hp = 20) {
    UnitStats s{};
    s.charId = 13;
    s.classId = 0;
    s.level = 1;
    s.maxHp = 20;
    s.hp = static_cast<int16_t>(hp);
    s.kind = static_cast<int16_t>(kind);
    return PlaceUnitRecord(x, y, &s);
}

// ---- Pure rules ----------------------------------------------------------------

TEST(MapCursorRules, ConvertScreenToCellTruncatesTowardZero) {
    struct Case {
        int zoom, x, y, vx, vy;
    } cases[] = {
        {1, 16, 0, 0, 0},     {1, 0, 0, 0, 0},      {1, 15, 31, 0, 0},    {1, 47, 31, 0, 0},
        {1, 48, 32, 1, 1},    {1, 623, 383, 18, 11}, {2, 31, 15, 0, 0},   {2, 32, 16, 1, 1},
        {2, 623, 383, 37, 23}, {1, 8, -20, 0, 0},
    };
    for (const Case& c : cases) {
        SetZoomAndOrigin(c.zoom, 0, 0);
        int vx = -9, vy = -9;
        EXPECT_EQ(ConvertScreenToCell(c.x, c.y, &vx, &vy), 1);
        EXPECT_EQ(vx, c.vx) << "zoom " << c.zoom << " x " << c.x;
        EXPECT_EQ(vy, c.vy) << "zoom " << c.zoom << " y " << c.y;
    }
}

TEST(MapCursorRules, WhichCellsEachModeAccepts) {
    MakeOpenMap(40, 30);
    std::memset(g_unitGrid, 0, sizeof g_unitGrid);
    SetZoomAndOrigin(1, 2, 3);
    // View cells (vx, vy) are map cells (vx + 2, vy + 3).
    struct Cell {
        const char* name;
        int vx, vy;
        uint8_t grid, map;
        bool valid[4];  // modes 0..3
    } cells[] = {
        {"empty", 1, 1, 0x00, 0x05, {true, true, false, false}},
        {"empty, not reachable", 2, 1, 0x00, 0x85, {true, false, false, false}},
        {"another unit", 3, 1, 0x07, 0x05, {true, false, false, false}},
        {"the mover (both bits)", 4, 1, 0xC3, 0x05, {true, true, false, false}},
        {"a target", 5, 1, 0x89, 0x05, {true, true, true, false}},
        {"an ally", 6, 1, 0x4A, 0x05, {true, true, true, false}},
        {"a marked empty cell", 7, 1, 0x80, 0x85, {true, false, true, false}},
    };
    for (const Cell& c : cells) {
        GridCellAt(c.vx + 2, c.vy + 3) = c.grid;
        MapCellAt(c.vx + 2, c.vy + 3) = c.map;
    }
    for (const Cell& c : cells)
        for (int mode = 0; mode < 4; ++mode)
            EXPECT_EQ(IsCursorCellValid(c.vx, c.vy, mode), c.valid[mode]) << c.name << ", mode " << mode;
    // Outside the view (beside or above it in full screen) no mode accepts a cell.
    for (int mode = 0; mode < 4; ++mode) {
        EXPECT_FALSE(IsCursorCellValid(19, 0, mode));
        EXPECT_FALSE(IsCursorCellValid(0, -1, mode));
        EXPECT_FALSE(IsCursorCellValid(-1, 0, mode));
        EXPECT_FALSE(IsCursorCellValid(0, 12, mode));
    }
    // A map smaller than the far view: the view cells past it hold no cell.
    MakeOpenMap(20, 10);
    SetZoomAndOrigin(2, 0, 0);
    for (int mode = 0; mode < 2; ++mode) {
        EXPECT_TRUE(IsCursorCellValid(19, 9, mode));
        EXPECT_FALSE(IsCursorCellValid(20, 0, mode)) << mode;
        EXPECT_FALSE(IsCursorCellValid(0, 10, mode)) << mode;
    }
    std::memset(g_unitGrid, 0, sizeof g_unitGrid);
    std::memset(&g_mapBuffer, 0, sizeof g_mapBuffer);
}

TEST(MapCursorRules, EdgeStripsDependOnOriginMapZoomAndMode) {
    struct Case {
        int zoom, viewX, viewY, width, height, mode, x, y, area;
    } cases[] = {
        // Near zoom in the middle of a 40 x 30 map: half-cell strips on all sides.
        {1, 5, 5, 40, 30, 0, 31, 200, CURSOR_AREA_LEFT},
        {1, 5, 5, 40, 30, 0, 32, 200, CURSOR_AREA_INSIDE},
        {1, 5, 5, 40, 30, 0, 607, 200, CURSOR_AREA_INSIDE},
        {1, 5, 5, 40, 30, 0, 608, 200, CURSOR_AREA_RIGHT},
        {1, 5, 5, 40, 30, 0, 300, 15, CURSOR_AREA_TOP},
        {1, 5, 5, 40, 30, 0, 300, 16, CURSOR_AREA_INSIDE},
        {1, 5, 5, 40, 30, 0, 300, 367, CURSOR_AREA_INSIDE},
        {1, 5, 5, 40, 30, 0, 300, 368, CURSOR_AREA_BOTTOM},
        {1, 5, 5, 40, 30, 0, 300, 383, CURSOR_AREA_BOTTOM},
        {1, 5, 5, 40, 30, 0, 300, 384, CURSOR_AREA_OUTSIDE},
        {1, 5, 5, 40, 30, 0, 20, 10, CURSOR_AREA_TOP},      // top comes after left
        {1, 5, 5, 40, 30, 0, 620, 380, CURSOR_AREA_BOTTOM},  // bottom after right
        {1, 5, 5, 40, 30, 1, 20, 200, CURSOR_AREA_LEFT},
        {1, 5, 5, 40, 30, 3, 620, 200, CURSOR_AREA_RIGHT},
        // At the top-left corner only the hidden border and above the view.
        {1, 0, 0, 40, 30, 0, 15, 200, CURSOR_AREA_LEFT},
        {1, 0, 0, 40, 30, 0, 16, 200, CURSOR_AREA_INSIDE},
        {1, 0, 0, 40, 30, 0, 300, 0, CURSOR_AREA_INSIDE},
        {1, 0, 0, 40, 30, 0, 300, -1, CURSOR_AREA_TOP},
        // At the bottom-right corner.
        {1, 21, 18, 40, 30, 0, 608, 200, CURSOR_AREA_INSIDE},
        {1, 21, 18, 40, 30, 0, 624, 200, CURSOR_AREA_RIGHT},
        {1, 21, 18, 40, 30, 0, 300, 370, CURSOR_AREA_INSIDE},
        // Far zoom: half cells are 8 pixels; (2, 2) on 40 x 30 has no map to the right.
        {2, 2, 2, 40, 30, 0, 23, 200, CURSOR_AREA_LEFT},
        {2, 2, 2, 40, 30, 0, 24, 200, CURSOR_AREA_INSIDE},
        {2, 2, 2, 40, 30, 0, 300, 7, CURSOR_AREA_TOP},
        {2, 2, 2, 40, 30, 0, 300, 8, CURSOR_AREA_INSIDE},
        {2, 2, 2, 40, 30, 0, 610, 200, CURSOR_AREA_INSIDE},
        {2, 2, 2, 40, 30, 0, 624, 200, CURSOR_AREA_RIGHT},
        {2, 2, 2, 40, 30, 0, 300, 370, CURSOR_AREA_BOTTOM},
        // Mode 2 has no strips.
        {1, 5, 5, 40, 30, 2, 20, 200, CURSOR_AREA_INSIDE},
        {1, 5, 5, 40, 30, 2, 300, 10, CURSOR_AREA_INSIDE},
        {1, 5, 5, 40, 30, 2, 630, 375, CURSOR_AREA_INSIDE},
        {1, 5, 5, 40, 30, 2, 300, 384, CURSOR_AREA_OUTSIDE},
    };
    for (const Case& c : cases) {
        MakeOpenMap(c.width, c.height);
        SetZoomAndOrigin(c.zoom, c.viewX, c.viewY);
        EXPECT_EQ(ClassifyCursorPosition(ComputeCursorStrips(c.mode), c.x, c.y), c.area)
            << "zoom " << c.zoom << " origin (" << c.viewX << ", " << c.viewY << ") mode " << c.mode << " at ("
            << c.x << ", " << c.y << ")";
    }
    std::memset(&g_mapBuffer, 0, sizeof g_mapBuffer);
}

// The 304 x 192 frame of the far zoom never leaves the 38 x 24 view.
TEST(MapCursorRules, PickerFrameStaysOnTheView) {
    SetZoomAndOrigin(2, 0, 0);
    struct Case {
        int x, y, cx, cy;
    } cases[] = {
        {0, 0, 0, 0},           {168, 96, 0, 0},   {168 + 16 * 5 + 15, 96 + 16 * 3, 5, 3},
        {639, 479, 19, 12},     {471, 287, 18, 11}, {472, 288, 19, 12},
        {150, 300, 0, 12},      {500, -40, 19, 0},
    };
    for (const Case& c : cases) {
        int cx = -1, cy = -1;
        GetZoomPickerCell(c.x, c.y, &cx, &cy);
        EXPECT_EQ(cx, c.cx) << "at (" << c.x << ", " << c.y << ")";
        EXPECT_EQ(cy, c.cy) << "at (" << c.x << ", " << c.y << ")";
    }
}

// ---- The cursor frame and the readout ----------------------------------------

class MapCursorTest : public maptest::MapScreenTest {
protected:
    void SetUp() override {
        maptest::MapScreenTest::SetUp();
        // Digits and the slash as solid 8 x 16 blocks, so the readout shows.
        std::memset(g_fontData, 0, sizeof g_fontData);
        for (const char* c = "0123456789/"; *c; ++c) std::memset(g_fontData + 16 * *c, 0xFF, 16);
        g_fontLoaded = 1;
        MakeOpenMap(40, 30);
    }
    void TearDown() override {
        std::memset(g_fontData, 0, sizeof g_fontData);
        g_fontLoaded = 0;
        maptest::MapScreenTest::TearDown();
    }

    // Game pixel of the middle of view cell (vx, vy).
    static int CellMiddleX(int vx) { return 16 + vx * g_cellColumns * 8 + g_cellColumns * 4; }
    static int CellMiddleY(int vy) { return vy * g_cellHeight + g_cellHeight / 2; }
    // The readout's "2" of " 20/ 20" begins one column after the pen.
    static uint8_t ReadoutPixel(int vx, int vy, int columnsFromCell) {
        return *ScreenPixel(g_frontScreen, 8 * (vx * 4 + 2 + columnsFromCell + 1) + 3, vy * 32 + 6 + 8);
    }

    // Random draws between two states of the generator, or -1.
    static int DrawsBetween(RandomState from, RandomState to) {
        const RandomState saved = g_randomState;
        g_randomState = from;
        int n = 0;
        while (n < 100000 && std::memcmp(&g_randomState, &to, sizeof to) != 0) {
            Random();
            ++n;
        }
        g_randomState = saved;
        return n < 100000 ? n : -1;
    }
};

TEST_F(MapCursorTest, ReadoutSitsRightOfTheCursorOrLeftInTheLastColumns) {
    SetZoomAndOrigin(1, 0, 0);
    PlaceUnit(5, 4, 0);
    PlaceUnit(17, 4, 1);
    PlaceUnit(8, 8, 16);  // dormant
    RedrawMap();
    const std::vector<uint8_t> clean = ViewPixels();

    DrawMapCursor(5, 4);
    EXPECT_EQ(ReadoutPixel(5, 4, 4), 15);
    DrawMapCursor(17, 4);
    EXPECT_NE(ReadoutPixel(5, 4, 4), 15) << "erased with the cells it covered";
    EXPECT_EQ(ReadoutPixel(17, 4, -8), 15);
    DrawMapCursor(8, 8);
    EXPECT_NE(ReadoutPixel(8, 8, 4), 15) << "no readout for a dormant unit";
    DrawMapCursor(-1, -1);
    EXPECT_EQ(g_mapCursorX, -1);
    EXPECT_EQ(ViewPixels(), clean);

    SetZoomAndOrigin(2, 0, 0);
    RedrawMap();
    const std::vector<uint8_t> far = ViewPixels();
    DrawMapCursor(5, 4);
    EXPECT_NE(ViewPixels(), far) << "the far cursor icon";
    EXPECT_NE(*ScreenPixel(g_frontScreen, 8 * (5 * 2 + 2 + 4 + 1) + 3, 4 * 16 + 6 + 8), 15) << "no readout when far";
    DrawMapCursor(-1, -1);
    EXPECT_EQ(ViewPixels(), far);
}

// ---- Cursor runs ------------------------------------------------------------------

TEST_F(MapCursorTest, AClickOnAPartyUnitReturnsItsCell) {
    SetZoomAndOrigin(1, 5, 5);
    PlaceUnit(8, 7, 0);
    RedrawMap();
    const std::vector<uint8_t> clean = ViewPixels();
    host_->ScheduleMove(At(20), ClientX(CellMiddleX(3)), ClientY(CellMiddleY(2)));
    host_->ScheduleClick(At(200), ClientX(CellMiddleX(3)), ClientY(CellMiddleY(2)));
    const RandomState before = g_randomState;
    int x = -1, y = -1;
    EXPECT_EQ(RunMapCursor(&x, &y, MAP_CURSOR_FREE), 1);
    EXPECT_EQ(x, 8);
    EXPECT_EQ(y, 7);
    EXPECT_EQ(g_mapCursorX, -1) << "the frame is erased";
    EXPECT_EQ(ViewPixels(), clean);
    EXPECT_EQ(g_cursorVisible, 0);
    EXPECT_EQ(g_cursorIndex, 0);

    // One random number a pass: pointing longer draws more.
    const int shortRun = DrawsBetween(before, g_randomState);
    EXPECT_GE(shortRun, 5);
    host_->ScheduleClick(At(1000), ClientX(CellMiddleX(3)), ClientY(CellMiddleY(2)));
    const RandomState second = g_randomState;
    EXPECT_EQ(RunMapCursor(&x, &y, MAP_CURSOR_FREE), 1);
    EXPECT_GT(DrawsBetween(second, g_randomState), 2 * shortRun);
}

TEST_F(MapCursorTest, InvalidCellsIgnoreClicksInEachMode) {
    SetZoomAndOrigin(1, 5, 5);
    UnitRecord* mover = PlaceUnit(8, 7, 0);
    PlaceUnit(10, 7, 0);
    UnitRecord* enemy = PlaceUnit(12, 9, 3);
    GridCellAt(8, 7) |= GRID_ALLY_MARK | GRID_TARGET_MARK;
    GridCellAt(12, 9) |= GRID_TARGET_MARK;
    RedrawMap();
    const int mover_x = ClientX(CellMiddleX(3)), mover_y = ClientY(CellMiddleY(2));
    const int other_x = ClientX(CellMiddleX(5)), other_y = ClientY(CellMiddleY(2));
    int x = -1, y = -1;

    // Mode 1: another unit's cell is refused, the mover's own is taken.
    host_->ScheduleClick(At(50), other_x, other_y);
    host_->ScheduleClick(At(300), mover_x, mover_y);
    EXPECT_EQ(RunMapCursor(&x, &y, MAP_CURSOR_MOVE), 1);
    EXPECT_EQ(x, mover->x);
    EXPECT_EQ(y, mover->y);

    // Mode 2: the acting unit (both bits) is refused, the left strip does not
    // scroll, a target is taken.
    host_->ScheduleClick(At(50), mover_x, mover_y);
    host_->ScheduleClick(At(150), ClientX(20), ClientY(200));
    host_->ScheduleClick(At(400), ClientX(CellMiddleX(7)), ClientY(CellMiddleY(4)));
    EXPECT_EQ(RunMapCursor(&x, &y, MAP_CURSOR_TARGET), 1);
    EXPECT_EQ(x, enemy->x);
    EXPECT_EQ(y, enemy->y);
    EXPECT_EQ(g_viewX, 5);

    // Mode 3: any click ends it, the out values untouched; a right click gives 0.
    x = y = -7;
    host_->ScheduleClick(At(50), mover_x, mover_y);
    EXPECT_EQ(RunMapCursor(&x, &y, MAP_CURSOR_LOOK), 1);
    EXPECT_EQ(x, -7);
    host_->ScheduleMove(At(20), other_x, other_y);
    host_->ScheduleRightClick(At(200), other_x, other_y);
    EXPECT_EQ(RunMapCursor(&x, &y, MAP_CURSOR_FREE), 0);
    EXPECT_EQ(x, -7);
    EXPECT_EQ(g_mapCursorX, -1);
}

// A held left button on the left strip scrolls step by step until the map's
// edge or the release.
TEST_F(MapCursorTest, HeldButtonOnAStripScrollsToTheEdgeOrTheRelease) {
    struct Case {
        int startX;
        int releaseAfter;  // ms; 0 never
    } cases[] = {{5, 0}, {15, 120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.startX);
        SetZoomAndOrigin(1, c.startX, 4);
        RedrawMap();
        host_->ScheduleLeftDown(At(30), ClientX(20), ClientY(200));
        if (c.releaseAfter) host_->ScheduleLeftUp(At(30 + c.releaseAfter), ClientX(20), ClientY(200));
        host_->ScheduleRightClick(At(3000), ClientX(300), ClientY(200));
        int x, y;
        EXPECT_EQ(RunMapCursor(&x, &y, MAP_CURSOR_FREE), 0);
        if (c.releaseAfter) {
            EXPECT_GT(g_viewX, 0);
            EXPECT_LT(g_viewX, c.startX);
        } else {
            EXPECT_EQ(g_viewX, 0);
        }
        EXPECT_EQ(g_viewY, 4);
        // What the scrolls left on screen is the map at the new origin.
        const std::vector<uint8_t> shown = ViewPixels();
        RedrawMap();
        EXPECT_EQ(shown, ViewPixels());
        host_->ScheduleLeftUp(At(1), ClientX(300), ClientY(200));
        testsupport::PumpFor(10);
    }
}

// Enter is a left click at the window's corner (game point (16, 0): the top
// strip here) that keeps the button held until a real release.
TEST_F(MapCursorTest, EnterOnAStripScrollsUntilARealRelease) {
    struct Case {
        int releaseAfter;  // ms; 0 never
    } cases[] = {{0}, {250}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "release after " << c.releaseAfter);
        SetZoomAndOrigin(1, 0, 8);
        RedrawMap();
        host_->ScheduleMove(At(10), ClientX(300), ClientY(200));
        host_->ScheduleKey(At(30), host::VK_RETURN);
        if (c.releaseAfter) host_->ScheduleLeftUp(At(30 + c.releaseAfter), ClientX(300), ClientY(200));
        host_->ScheduleRightClick(At(3000), ClientX(300), ClientY(200));
        int x, y;
        EXPECT_EQ(RunMapCursor(&x, &y, MAP_CURSOR_FREE), 0);
        if (c.releaseAfter) {
            EXPECT_GT(g_viewY, 0);
            EXPECT_LT(g_viewY, 8);
        } else {
            EXPECT_EQ(g_viewY, 0);
        }
        EXPECT_EQ(g_viewX, 0);
        host_->ScheduleLeftUp(At(1), ClientX(300), ClientY(200));
        testsupport::PumpFor(10);
    }
}

}  // namespace
