// The battle stage: set-up from two units, the background choice, the HP
// bars and the header, and the resources freed after a battle.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "battle/action_choice.h"
#include "battle/actors.h"
#include "battle/attack.h"
#include "battle/battle_flow.h"
#include "battle/class_modules.h"
#include "battle/sprite_sheets.h"
#include "battle/stage_setup.h"
#include "tests/battle_fixture.h"

namespace {

using battletest::BattleScreenTest;

class StageSetupTest : public BattleScreenTest {
protected:
    void Store(UnitRecord* left, UnitRecord* right, int16_t attackerSlot, int16_t dc = 0) {
        g_terrainClass[0] = g_terrainClass[1] = 0;
        g_attackerSlot = attackerSlot;
        g_distanceClass = dc;
        g_battleActionCode[0] = dc;
        g_battleActionCode[1] = 5;
        g_cachedSpecialAction = 0;
        g_combatant[0] = &left->stats;
        g_combatant[1] = &right->stats;
        g_nextActorSlot = 0;
        g_battleAnimated = 0;
        g_attackCharged = 0;
        std::memset(g_battleActors, 0, sizeof g_battleActors);
    }
    static uint8_t Pixel(int x, int y) { return *ScreenPixel(g_frontScreen, x, y); }
    // The length of the run of `colour` on line y from x.
    static int Run(int x, int y, uint8_t colour) {
        int n = 0;
        while (x + n < SCREEN_WIDTH && Pixel(x + n, y) == colour) ++n;
        return n;
    }
};

TEST_F(StageSetupTest, FromTwoUnitsInTheSimpleScreen) {
    UnitRecord* hero = Put(0, 5, 5, 1, 34, 0, 16);  // class 34 rolls its action
    UnitRecord* foe = Put(20, 6, 5, 13, 0, 5, 16);
    foe->stats.hp = 0;
    for (int16_t attackerSlot : {0, 1}) {
        Store(hero, foe, attackerSlot);
        SetUpBattleStage(attackerSlot);
        EXPECT_EQ(g_battleCameraTarget, attackerSlot == 0 ? 0 : 80);
        // The choice is put back; only the drawn special action stays.
        EXPECT_EQ(g_battleActionCode[0], 0);
        EXPECT_EQ(g_battleActionCode[1], 5);
        EXPECT_EQ(g_attackerSlot, attackerSlot);
        EXPECT_GE(g_cachedSpecialAction, 0x0C);
        EXPECT_LE(g_cachedSpecialAction, 0x0E);
        // Base sheets 0 and 1, the effect sheet 2, shadows 3 and 4, the spark 5.
        EXPECT_EQ(g_battleActors[0].sheet, 0);
        EXPECT_EQ(g_battleActors[1].sheet, 1);
        EXPECT_EQ(g_effectSheetSlot, 2);
        EXPECT_EQ(g_battleActors[0].shadowActor, 3);
        EXPECT_EQ(g_battleActors[1].shadowActor, 4);
        EXPECT_EQ(g_hitSparkActor, 5);
        EXPECT_EQ(g_nextActorSlot, 6);
        EXPECT_EQ(g_battleActors[5].drawnOnPage[0], -1);
        EXPECT_EQ(g_battleActors[5].sheet, 2);
        EXPECT_EQ(g_battleActors[0].classModule, 34);
        EXPECT_EQ(g_battleActors[0].state, 0);
        EXPECT_EQ(g_battleActors[1].state, 8);  // fallen when placed
        EXPECT_EQ(g_battleActors[1].knockbackSpeed, 2);
        EXPECT_EQ(g_battleActors[1].x, 60);
        EXPECT_EQ(g_battleActors[1].layer, 1);
    }
}

TEST_F(StageSetupTest, AnAbsentCombatantLeavesItsIndicesToTheNext) {
    UnitRecord* hero = Put(0, 5, 5, 0, 0, 0, 16);  // character 0: nobody
    UnitRecord* foe = Put(20, 6, 5, 13, 0, 5, 16);
    Store(hero, foe, 1);
    SetUpBattleStage(1);
    EXPECT_EQ(g_battleActors[0].drawnOnPage[0], -1);
    EXPECT_EQ(g_battleActors[0].drawnOnPage[1], -1);
    EXPECT_EQ(g_battleActors[1].sheet, 0);
    EXPECT_EQ(g_effectSheetSlot, 1);
    EXPECT_EQ(g_battleActors[1].shadowActor, 2);
    EXPECT_EQ(g_hitSparkActor, 3);
}

TEST_F(StageSetupTest, BackgroundReplacements) {
    UnitRecord* hero = Put(0, 5, 5, 1, 0, 0, 16);
    UnitRecord* foe = Put(20, 6, 5, 13, 0, 5, 16);
    Store(hero, foe, 0);
    struct Case {
        int mapSet, leftClass, rightClass, rightUnitClass, chosen, expected;
    } cases[] = {
        {1, 0, 6, 0, 9, 23}, {3, 0, 6, 0, 9, 2}, {7, 0, 6, 0, 9, 12}, {8, 0, 6, 0, 9, 2}, {0, 0, 6, 0, 9, 3},
        {0, 6, 6, 0, 9, 9},   // both at sea: the entry's choice
        {0, 0, 0, 35, 9, 7}, {0, 0, 0, 42, 9, 24}, {0, 0, 6, 42, 9, 3}, {0, 0, 0, 0, 9, 9},
    };
    for (const Case& c : cases) {
        g_terrainClass[0] = static_cast<int16_t>(c.leftClass);
        g_terrainClass[1] = static_cast<int16_t>(c.rightClass);
        foe->stats.classId = static_cast<int16_t>(c.rightUnitClass);
        EXPECT_EQ(SelectStageBackground(c.mapSet, static_cast<int16_t>(c.chosen)), c.expected)
            << c.mapSet << "/" << c.leftClass << "/" << c.rightClass << "/" << c.rightUnitClass;
    }
}

TEST_F(StageSetupTest, HpBarsOnePixelPerPointWithBothEnds) {
    UnitRecord* hero = Put(0, 5, 5, 1, 0, 0, 16);
    UnitRecord* foe = Put(20, 6, 5, 13, 0, 5, 16);
    Store(hero, foe, 0);
    hero->stats.maxHp = 150;
    hero->stats.hp = 100;
    foe->stats.maxHp = 40;
    foe->stats.hp = 0;
    DrawCombatantHpBars();
    EXPECT_EQ(Run(24, 324, 6), 101);
    EXPECT_EQ(Run(24, 337, 6), 101);
    EXPECT_EQ(Run(24, 338, 5), 101);
    EXPECT_EQ(Run(24 + 101, 324, 10), 50);
    EXPECT_EQ(Run(24 + 101, 340, 4), 50);
    EXPECT_NE(Pixel(24, 341), 4);
    EXPECT_EQ(Run(456, 330, 10), 41);  // no filled part at 0
    EXPECT_EQ(Run(456, 339, 4), 41);

    // A hit: only the lost points turn to the missing colours.
    AnimateHpBarChange(100, 60, 0);
    EXPECT_EQ(Run(24, 330, 6), 61);
    EXPECT_EQ(Run(24 + 61, 330, 10), 90);
    // A heal fills from the old value; a knock-out clears the whole old bar.
    AnimateHpBarChange(60, 80, 0);
    EXPECT_EQ(Run(24, 330, 6), 81);
    AnimateHpBarChange(80, 0, 0);
    EXPECT_EQ(Run(24, 330, 10), 151);
    // Values are held to 0..150.
    AnimateHpBarChange(-5, 400, 1);
    EXPECT_EQ(Run(456, 330, 6), 151);
}

TEST_F(StageSetupTest, HeaderDrawsBothWindowsAndTheBars) {
    UnitRecord* hero = Put(0, 5, 5, 1, 0, 0, 16);
    UnitRecord* foe = Put(20, 6, 5, 13, 0, 5, 16);
    Store(hero, foe, 0);
    std::memset(g_frontScreen + SCREEN_PIXEL_OFFSET, 0xEE, SCREEN_PIXELS_SIZE);
    DrawBattleHeader();
    // Something was drawn in each header window and the bars are there.
    int leftDrawn = 0, rightDrawn = 0, middle = 0;
    for (int y = 300; y < 360; ++y) {
        for (int x = 32; x < 176; ++x) leftDrawn += Pixel(x, y) != 0xEE;
        for (int x = 464; x < 608; ++x) rightDrawn += Pixel(x, y) != 0xEE;
        for (int x = 216; x < 416; ++x) middle += Pixel(x, y) != 0xEE;
    }
    EXPECT_GT(leftDrawn, 0);
    EXPECT_GT(rightDrawn, 0);
    EXPECT_EQ(middle, 0);  // the message window is not the header's
    EXPECT_EQ(Run(24, 330, 6), 41);
    EXPECT_EQ(Run(456, 330, 6), 41);

    // A terrain type the map set has no name for shows none.
    g_terrainClass[0] = g_terrainClass[1] = 9;  // type 10 of map set 0
    DrawBattleHeader();
}

TEST_F(StageSetupTest, EachBattleStartsWithoutAnActionSheetAndUndrawnCells) {
    UnitRecord* hero = Put(0, 5, 5, 1, 0, 0, 16);
    UnitRecord* foe = Put(20, 6, 5, 13, 0, 5, 16);
    Store(hero, foe, 0);
    g_battleActors[ACTION_SHEET_ACTOR].sheet = 0;  // left over from another battle
    SetUpBattleStage(0);
    EXPECT_EQ(g_actionSheetSlot, -1);
    // An action that frees its sheet without having loaded one frees nothing.
    g_sheetImage[0] = static_cast<PackedDib*>(std::malloc(64));
    g_sheetImageLoaded[0] = 1;
    FreeActionSheet();
    EXPECT_EQ(g_sheetImageLoaded[0], 1);
    FreeBattleResources();

    AllocBattleBgCells();
    ASSERT_NE(g_battleBgCells, nullptr);
    for (int i = 0; i < BATTLE_BG_CELLS_SIZE; ++i) ASSERT_EQ(g_battleBgCells[i], 0xFF) << i;
    FreeBattleResources();
}

TEST_F(StageSetupTest, FreeingEmptiesEverything) {
    g_battleMsgSave = static_cast<ScreenRectBlock*>(std::malloc(32));
    AllocBattleBgCells();
    ASSERT_NE(g_battleBgCells, nullptr);
    g_battleBgTiles = static_cast<PackedDib*>(std::malloc(64));
    g_sheetImage[3] = static_cast<PackedDib*>(std::malloc(64));
    g_sheetImageLoaded[3] = 1;
    FreeBattleResources();
    EXPECT_EQ(g_battleMsgSave, nullptr);
    EXPECT_EQ(g_battleBgCells, nullptr);
    EXPECT_EQ(g_battleBgTiles, nullptr);
    EXPECT_EQ(g_sheetImage[3], nullptr);
    EXPECT_EQ(g_sheetImageLoaded[3], 0);
    // A failed allocation is reported and leaves the background empty.
    FailNextBlockAllocations(1);
    AllocBattleBgCells();
    EXPECT_EQ(g_battleBgCells, nullptr);
    ASSERT_FALSE(host_->Boxes().empty());
    EXPECT_EQ(host_->Boxes().back().text, "Memory Error");
}

}  // namespace
