// The terrain window, the unit status window, the party list and the pose
// of the cutscenes, with scripted clicks on the headless host; the screens'
// texts are read back by where and in which colour they were drawn.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "campaign/lookups.h"
#include "campaign/messages.h"
#include "campaign/unit_screens.h"
#include "platform/sprites.h"
#include "tests/map_screens_fixture.h"

namespace {

using mapscreens::FrontImage;
using mapscreens::HotspotIs;
using mapscreens::Image;
using mapscreens::ShowsText;
using mapscreens::ShowsTextAt;

constexpr const char* STAR = "\xA1\xDA";   // ★
constexpr const char* CROSS = "\xA1\xBF";  // ×

class UnitScreensTest : public mapscreens::MapScreenTest {
protected:
    // Whether the 32 x 32 (or 16 x 16 at far zoom) unit cell n shows at
    // pixel (x, y), drawn as the map draws it.
    static bool ShowsUnitCell(const Image& image, int x, int y, int n, int zoom) {
        Image scratch(SCREEN_IMAGE_SIZE, 0xFF);
        uint8_t* front = g_frontScreen;
        const int keptZoom = g_mapZoom;
        g_frontScreen = scratch.data();
        g_mapZoom = zoom;
        DrawMapCharCell(x / 8, y, n);
        g_frontScreen = front;
        g_mapZoom = keptZoom;
        int drawn = 0;
        for (int i = SCREEN_PIXEL_OFFSET; i < SCREEN_IMAGE_SIZE; ++i) {
            if (scratch[i] == 0xFF) continue;
            ++drawn;
            if (image[i] != scratch[i]) return false;
        }
        return drawn > 0;
    }
};

// ---- Terrain window ---------------------------------------------------------

TEST_F(UnitScreensTest, TerrainWindowShowsNameDefenceAndRecovery) {
    struct Case {
        int type;
        int stage;
        const char* name;      // null: nothing at the name's place
        const char* defence;   // the rate right-aligned in 4 columns
        const char* recovery;  // null: no recovery line
    } cases[] = {
        {5, 0, "\xB0\xC5\xB8\xAE", "  40", "  30"},  // 거리
        {8, 0, "\xBC\xBA", "  40", "  20"},          // 성
        {3, 0, "\xBD\xA3", "  30", nullptr},         // 숲
        {5, 16, nullptr, "  40", "  30"},            // a map set without a name for the type
    };
    testsupport::FillMap(0, 20, 15);
    // The zoom of the map is kept; the tile is drawn large all the same.
    g_mapZoom = -1;
    SetMapZoom(2);
    for (const Case& c : cases) {
        const int tile = mapscreens::FirstTileOfType(mapSet_, c.type);
        ASSERT_GE(tile, 0) << c.type;
        MapCellAt(3, 3) = static_cast<uint8_t>(tile);
        g_stageIndex = c.stage;
        const size_t waits = driver_.WaitShots().size();
        if (waits == 0) driver_.Start(host_);
        ShowTerrainInfo(3, 3);
        ASSERT_EQ(driver_.WaitShots().size(), waits + 1) << "one click ends the window";
        const Image& shot = driver_.WaitShots().back();

        const std::string defenceLine = std::string("  \xB9\xE6\xBE\xEE\xC0\xB2  ") + c.defence + "\xA3\xA5";
        EXPECT_TRUE(ShowsText(shot, 32, 10, defenceLine.c_str(), 15)) << c.type;  // "  방어율  ", "％"
        const std::string recoveryLine =
            std::string("  \xC8\xB8\xBA\xB9\xC0\xB2  ") + (c.recovery ? c.recovery : "") + "\xA3\xA5";
        EXPECT_EQ(ShowsText(shot, 32, 11, recoveryLine.c_str(), 15), c.recovery != nullptr) << c.type;
        if (c.name) {
            EXPECT_TRUE(ShowsText(shot, 40, 8, c.name, 15)) << c.type;
        }
        for (const char* other : {"\xB0\xC5\xB8\xAE", "\xBC\xBA", "\xBD\xA3"})
            if (!c.name || std::strcmp(other, c.name) != 0) {
                EXPECT_FALSE(ShowsText(shot, 40, 8, other, 15)) << c.type;
            }

        // The near-zoom tile at column 32, line 154.
        Image tile32(SCREEN_IMAGE_SIZE, 0xFF);
        uint8_t* front = g_frontScreen;
        g_frontScreen = tile32.data();
        g_mapZoom = 1;
        DrawMapTerrainTile(32, 154, tile);
        g_mapZoom = 2;
        g_frontScreen = front;
        for (int y = 154; y < 186; ++y)
            for (int x = 256; x < 288; ++x)
                ASSERT_EQ(*ScreenPixel(const_cast<uint8_t*>(shot.data()), x, y), *ScreenPixel(tile32.data(), x, y));
        EXPECT_EQ(g_mapZoom, 2);
    }
}

TEST_F(UnitScreensTest, NoTerrainWindowPastTheMap) {
    testsupport::FillMap(0, 20, 15);
    const Image before = FrontImage();
    ShowTerrainInfo(GetMapWidth(), 0);
    ShowTerrainInfo(0, GetMapHeight());
    EXPECT_EQ(FrontImage(), before);
    EXPECT_TRUE(driver_.WaitShots().empty()) << "no click was waited for";
}

// ---- Status window ----------------------------------------------------------

TEST_F(UnitScreensTest, StatusWindowOfAPartyUnitWithAFace) {
    UnitRecord* u = Put(0, 5, 5, 1, 3);
    u->moved = 1;
    u->stats.level = 7;
    u->stats.maxHp = 50;
    u->stats.hp = 10;
    u->stats.exp = 345;
    u->stats.attack = 20;
    u->stats.defence = 11;
    u->stats.intelligence = 5;
    u->stats.magicDefence = 6;
    u->stats.agility = 8;
    Give(u, {59, 65}, 0);  // 오베론의검 equipped; 클레이모어, which class 3 may not use
    g_mapZoom = -1;
    SetMapZoom(2);
    const UnitRecord before = *u;

    ShowUnitStatus(u);
    const Image shot = FrontImage();

    // 48 columns with the face, 16 rows: left 16, first row 3.
    EXPECT_TRUE(ShowsText(shot, 28, 3, GetUnitName(&u->stats), 15));
    struct Line {
        int row;
        const char* value;  // at the value column, base colour 15
    } lines[] = {
        {5, GetClassName(3)},
        {6, "   7"},
        {7, "/a 10/*// 50"},  // a fifth of the maximum: colour 10
        {8, " 345"},
        {9, "  20(/9+32/*///6\xA1\xBF/*)"},  // near bonus; "×" for the far range it lacks
        {10, "  11"},
        {11, "   5(/9+32/*///6\xA1\xBF/*)"},
        {12, "   6"},
        {13, "   8"},
    };
    for (const Line& l : lines) {
        EXPECT_TRUE(ShowsText(shot, 28, l.row, l.value, 15)) << l.row;
        EXPECT_TRUE(ShowsText(shot, 18, l.row, g_statusLabels[l.row - 4], 6)) << l.row;
    }
    EXPECT_TRUE(ShowsText(shot, 18, 14, g_statusLabels[10], 6));
    // The items from row 14: the star on the equipped one, "×" on the one
    // the class may not use, the name and the kind label.
    EXPECT_TRUE(ShowsText(shot, 28, 14, STAR, 9));
    EXPECT_TRUE(ShowsText(shot, 30, 14, g_itemTable[59].name, 15));
    EXPECT_TRUE(ShowsText(shot, 46, 14, "\xC1\xF7\xC1\xA2", 9));  // 직접
    EXPECT_TRUE(ShowsText(shot, 28, 15, CROSS, 10));
    EXPECT_TRUE(ShowsText(shot, 30, 15, g_itemTable[65].name, 15));

    // The sprite of a unit that may act, at column 18, line 54, large.
    UnitRecord ready = before;
    ready.moved = 0;
    const int readyCell = GetUnitSpriteIndex(&ready);
    EXPECT_NE(readyCell, GetUnitSpriteIndex(u)) << "the unit has acted and shows greyed on the map";
    EXPECT_TRUE(ShowsUnitCell(shot, 144, 54, readyCell, 1));

    // The face at column 44, line 54 (colour 14 left out).
    PackedDib* face = LoadFacePortrait("00");
    ASSERT_NE(face, nullptr);
    int facePixels = 0;
    for (int y = 0; y < face->Height(); ++y)
        for (int x = 0; x < face->Width(); ++x) {
            const uint8_t p = *face->Pixel(x, y);
            if (p == TRANSPARENT_COLOUR) continue;
            ++facePixels;
            ASSERT_EQ(*ScreenPixel(const_cast<uint8_t*>(shot.data()), 352 + x, 54 + y), p);
        }
    std::free(face);
    EXPECT_GT(facePixels, 0);

    // Nothing about the unit or the zoom changed.
    EXPECT_EQ(std::memcmp(&before, u, sizeof before), 0);
    EXPECT_EQ(g_mapZoom, 2);
}

TEST_F(UnitScreensTest, StatusWindowOfAnEnemyWithoutAFace) {
    UnitRecord* e = Put(20, 7, 5, GENERIC_CHARACTER, 4, 3);
    Give(e, {65}, 0);  // a sword a wizard could not use
    ShowUnitStatus(e);
    const Image shot = FrontImage();

    // 44 columns, 13 rows: left 18, first row 4; the name is the class's.
    EXPECT_TRUE(ShowsText(shot, 30, 4, "\xB8\xB6\xB9\xFD\xBB\xE7", 15));  // 마법사
    EXPECT_TRUE(ShowsText(shot, 20, 6, g_statusLabels[1], 6));
    EXPECT_TRUE(ShowsText(shot, 20, 15, g_statusLabels[10], 6));
    EXPECT_TRUE(ShowsText(shot, 30, 15, STAR, 9));
    EXPECT_FALSE(ShowsText(shot, 30, 15, CROSS, 10)) << "only party units get the usability mark";
    EXPECT_TRUE(ShowsText(shot, 32, 15, g_itemTable[65].name, 15));
    EXPECT_TRUE(host_->Boxes().empty());
}

// ---- Party list -------------------------------------------------------------

TEST_F(UnitScreensTest, PartyListRowsFollowTheSlots) {
    UnitRecord* down = Put(0, 1, 1, 1, 0);
    down->stats.hp = 0;
    Put(5, 2, 2, 3, 2);
    UnitRecord* acted = Put(16, 3, 3, 4, 4);
    acted->moved = 1;
    Put(17, 4, 4, 6, 6);
    const Palette16 mapPalette = g_lastScenePalette;

    Image shot;
    bool emptyRowsFree = false;
    bool lastSlotFits = false;
    bool coloursIntact = false;
    driver_.Add([] { return HotspotIs(5, 64, 160, 504); },
                [&] {
                    shot = FrontImage();
                    emptyRowsFree = true;
                    for (int s : {1, 2, 3, 4}) emptyRowsFree &= g_hotspots[s].id == -1;
                    // The last row reaches below the image: its hotspot stops at the bottom.
                    lastSlotFits = HotspotIs(17, 64, 400, 504, SCREEN_HEIGHT - 400) &&
                                   HotspotIs(16, 64, 380, 504);
                    // The colours beyond the scene's 16 are as the palette laid them out.
                    coloursIntact = std::memcmp(ScreenColours(g_frontScreen) + 64, ScreenColours(g_backScreen) + 64,
                                                (256 - 16) * 4) == 0;
                    driver_.ClickHotspot(5);
                });
    driver_.Start(host_);
    EXPECT_EQ(RunPartyListScreen("\xC6\xC4\xC6\xBC \xC0\xCF\xB6\xF7 "), 5);
    ASSERT_EQ(driver_.StepsDone(), 1u);

    EXPECT_TRUE(ShowsTextAt(shot, 35, 8, "\xC6\xC4\xC6\xBC \xC0\xCF\xB6\xF7 ", 15));  // centred title
    EXPECT_TRUE(ShowsTextAt(shot, 64, 8, "\xC5\xCF" "5", 15));                         // 턴 and turn 4 + 1
    EXPECT_TRUE(ShowsText(shot, 12, 2, "\xC0\xCC\xB8\xA7", 7));                        // the header starts "이름"
    EXPECT_TRUE(emptyRowsFree);
    EXPECT_TRUE(lastSlotFits);
    EXPECT_TRUE(coloursIntact);

    EXPECT_TRUE(ShowsText(shot, 12, 3, g_characterNames[1], 15));
    EXPECT_TRUE(ShowsText(shot, 62, 3, "\xC7\xE0\xB5\xBF\xBA\xD2\xB4\xC9", 10));  // 행동불능
    // Slot 5 on row 8 with slots 1 to 4 empty.
    EXPECT_TRUE(ShowsText(shot, 12, 8, g_characterNames[3], 15));
    EXPECT_TRUE(ShowsText(shot, 26, 8, GetClassName(2), 15));
    EXPECT_TRUE(ShowsText(shot, 44, 8, " 1", 15));
    EXPECT_TRUE(ShowsText(shot, 50, 8, " 20// 20", 15));
    EXPECT_TRUE(ShowsText(shot, 62, 8, "\xC0\xCC\xB5\xBF\xB0\xA1\xB4\xC9", 8));  // 이동가능
    EXPECT_TRUE(ShowsText(shot, 62, 19, "\xC0\xCC\xB5\xBF\xC1\xBE\xB7\xE1 ", 6));  // 이동종료
    // The small sprite of a unit that may act, even for the downed one.
    UnitRecord ready = *down;
    ready.stats.hp = 1;
    EXPECT_TRUE(ShowsUnitCell(shot, 72, 62, GetUnitSpriteIndex(&ready), 2));

    // The map's zoom, palette and blinking come back.
    EXPECT_EQ(g_mapZoom, 1);
    EXPECT_EQ(g_blinkColourPaused, 0);
    EXPECT_EQ(std::memcmp(&g_lastScenePalette, &mapPalette, sizeof mapPalette), 0);
    EXPECT_EQ(std::memcmp(&g_scenePalette, &mapPalette, sizeof mapPalette), 0);
    EXPECT_TRUE(host_->Boxes().empty());
}

TEST_F(UnitScreensTest, TheEighteenthMemberCanBeChosen) {
    Put(17, 4, 4, 6, 6);
    driver_.Add([] { return g_hotspots[17].id == 17; }, [&] { driver_.ClickHotspot(17); });
    driver_.Start(host_);
    EXPECT_EQ(RunPartyListScreen("x"), 17);
    EXPECT_TRUE(host_->Boxes().empty());
}

TEST_F(UnitScreensTest, PartyListCommandJumpsToTheChosenUnit) {
    Put(0, 2, 2, 1, 0);
    Put(5, 25, 15, 3, 2);
    driver_.Add([] { return HotspotIs(5, 64, 160, 504); }, [&] { driver_.ClickHotspot(5); });
    driver_.Start(host_);
    RunPartyListCommand();
    ASSERT_EQ(driver_.StepsDone(), 1u);
    EXPECT_EQ(g_viewX, 11);  // centred, then kept inside the 30 x 20 map
    EXPECT_EQ(g_viewY, 8);
    int x = 0;
    int y = 0;
    GetMousePos(&x, &y);
    EXPECT_EQ(x, (14 * 4 + 2 + 2) * 8);  // the middle of the unit's cell
    EXPECT_EQ(y, 7 * 32 + 16);
    // The map is back in its own colours.
    RgbQuad expected[16];
    ExpandPalette16(&g_scenePalette, expected);
    const auto* shown = reinterpret_cast<const RgbQuad*>(ScreenColours(g_frontScreen));
    for (int i = 0; i < 16; ++i) {
        if (i == PAL_BLINK_ENTRY) continue;  // the map set's blinking colour
        EXPECT_EQ(std::memcmp(&shown[i], &expected[i], sizeof expected[i]), 0) << i;
    }
    EXPECT_EQ(*ScreenPixel(g_frontScreen, 100, 100), *ScreenPixel(g_backScreen, 100, 100));
}

TEST_F(UnitScreensTest, PartyListRightClickLeavesTheView) {
    Put(5, 25, 15, 3, 2);
    driver_.Add([] { return HotspotIs(5, 64, 160, 504); }, [&] { driver_.RightClick(); });
    driver_.Start(host_);
    RunPartyListCommand();
    ASSERT_EQ(driver_.StepsDone(), 1u);
    EXPECT_EQ(g_viewX, 0);
    EXPECT_EQ(g_viewY, 0);
}

// ---- Poses ------------------------------------------------------------------

TEST_F(UnitScreensTest, SetClassPoseCopiesTheWalkFrameAndFreesTheSheet) {
    PackedDib* walk = LoadWalkSprites(2);
    ASSERT_NE(walk, nullptr);
    UnitRecord probe{};
    probe.stats.classId = 2;
    probe.stats.hp = 1;
    const int cell = GetUnitSpriteIndex(&probe);
    SetClassPose(2, 7);
    EXPECT_EQ(g_walkSheet, nullptr);
    // Frame 7: column 2, row 1 of the walk sheet.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(*g_mapCharSheet->Pixel(32 * (cell % 20) + x, 32 * (cell / 20) + y), *walk->Pixel(64 + x, 32 + y));
    std::free(walk);
}

}  // namespace
