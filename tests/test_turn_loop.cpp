// The turn loop's rules: the upkeep of a unit at a phase start, the unit of a
// chosen cell, the leaders' check, the player banner and what leaving through the system menu asks of
// the campaign driver. The loop itself runs in test_campaign_flow.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "campaign/campaign.h"
#include "campaign/lookups.h"
#include "campaign/turn_loop.h"
#include "campaign/units.h"
#include "story/event_hooks.h"

namespace {

constexpr uint8_t TILE_PLAIN = 1;
constexpr uint8_t TILE_SHOP = 2;  // terrain type 5
constexpr uint8_t TILE_HEAL = 3;  // terrain type 8

// Tiles 1, 2, 3 of a small terrain table are types 1, 5 and 8.
int32_t g_testTerrain[128] = {0, 1, TERRAIN_SHOP, TERRAIN_HEAL};

class TurnRules : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(g_unitTable, 0, sizeof g_unitTable);
        std::memset(&g_mapBuffer, 0, sizeof g_mapBuffer);
        savedTerrain_ = g_tileTerrainTable;
        g_tileTerrainTable = g_testTerrain;
        g_stageCleared = 0;
        g_campaignSession = {};
        g_turnNumber = 0;
        g_stageIndex = 0;
    }
    void TearDown() override {
        g_tileTerrainTable = savedTerrain_;
        std::memset(g_unitTable, 0, sizeof g_unitTable);
        g_stageCleared = 0;
        g_campaignSession = {};
    }

    const int32_t* savedTerrain_ = nullptr;
};

UnitRecord& Member(int slot, int charId, int16_t hp) {
    UnitRecord& u = g_unitTable[slot];
    u.slotId = static_cast<int16_t>(slot + 1);
    u.stats.charId = static_cast<int16_t>(charId);
    u.stats.maxHp = 100;
    u.stats.hp = hp;
    return u;
}

TEST_F(TurnRules, UpkeepRevivesAndHealsOnTheHealingTerrain) {
    const struct {
        const char* what;
        int16_t slotId, kind, hp, stamina;
        uint8_t tile;
        int16_t hpAfter, staminaAfter;
    } cases[] = {
        {"shop terrain gives 30 %", 1, 0, 40, 100, TILE_SHOP, 70, 100},
        {"healing terrain gives 20 %", 1, 0, 40, 100, TILE_HEAL, 60, 100},
        {"capped at the maximum", 1, 0, 95, 100, TILE_SHOP, 100, 100},
        {"plain terrain gives nothing", 1, 0, 40, 100, TILE_PLAIN, 40, 100},
        {"knocked out gets nothing", 1, 0, 0, 100, TILE_SHOP, 0, 100},
        {"an enemy heals too", 20, 7, 40, 90, TILE_HEAL, 60, 90},
        {"off the map it still heals", -1, 0, 40, 100, TILE_SHOP, 70, 100},
        {"a free slot is left alone", 0, 0, 40, 100, TILE_SHOP, 40, 100},
        {"reviving counts up", 1, 0, 0, -2, TILE_PLAIN, 0, -1},
        {"revived at full hit points", 1, 0, 0, -1, TILE_PLAIN, 100, 0},
        {"revived, then no terrain bonus on top", 1, 0, 0, -1, TILE_SHOP, 100, 0},
        {"only kind 0 revives", 1, -1, 0, -1, TILE_PLAIN, 0, -1},
        {"an enemy never revives", 20, 3, 0, -1, TILE_PLAIN, 0, -1},
        {"off the map nobody revives", -1, 0, 0, -1, TILE_PLAIN, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UnitRecord u{};
        u.slotId = c.slotId;
        u.x = 4;
        u.y = 7;
        u.stamina = c.stamina;
        u.stats.kind = c.kind;
        u.stats.maxHp = 100;
        u.stats.hp = c.hp;
        MapCellAt(4, 7) = c.tile | MAP_UNREACHABLE_MARK;  // the mark does not hide the terrain
        UpdateUnitTurnStart(&u);
        EXPECT_EQ(u.stats.hp, c.hpAfter);
        EXPECT_EQ(u.stamina, c.staminaAfter);
    }
}

TEST_F(TurnRules, UpkeepOfAUnitOutsideTheMapBufferReadsNoCell) {
    UnitRecord u{};
    u.slotId = -1;  // a story script may leave any position on an off-map unit
    u.x = 200;
    u.y = -3;
    u.stats.maxHp = 100;
    u.stats.hp = 40;
    UpdateUnitTurnStart(&u);
    EXPECT_EQ(u.stats.hp, 40);
}

TEST_F(TurnRules, CellSlotComesFromTheSlotBitsOnly) {
    const struct {
        uint8_t grid;
        int slot;
    } cases[] = {{0, -1}, {1, 0}, {62, 61}, {GRID_TARGET_MARK, -1}, {GRID_ALLY_MARK | GRID_TARGET_MARK, -1},
                 {GRID_TARGET_MARK | 5, 4}, {GRID_ALLY_MARK | GRID_TARGET_MARK | 62, 61}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.grid));
        GridCellAt(3, 2) = c.grid;
        EXPECT_EQ(GetCellUnitSlot(3, 2), c.slot);
    }
    GridCellAt(3, 2) = 0;
}

TEST_F(TurnRules, LeaderCheck) {
    const struct {
        int stage;
        int16_t heroHp, secondHp;
        int lost;
    } cases[] = {
        {0, 10, 10, 0}, {0, 0, 10, 1}, {2, 10, 0, 0},  // the second leader may fall on stage 2
        {3, 10, 0, 1},  {3, 0, 0, 1},  {20, 10, 5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "stage " << c.stage << " hp " << c.heroHp << "/" << c.secondHp);
        g_stageIndex = c.stage;
        Member(0, 1, c.heroHp);
        Member(4, 3, c.secondHp);
        EXPECT_EQ(IsStageLost(), c.lost);
    }
    // Off the map a leader still counts.
    g_stageIndex = 5;
    Member(0, 1, 10);
    Member(4, 3, 0).slotId = -5;
    EXPECT_EQ(IsStageLost(), 1);
}

TEST_F(TurnRules, PlayerBannerNamesTheHeroOrTheSecondLeader) {
    // "*턴" n "：" name "쪽의 행동"
    auto banner = [](int turn, const char* name) {
        return std::string("*\xC5\xCF") + std::to_string(turn) + "\xA3\xBA" + name + "\xC2\xCA\xC0\xC7 \xC7\xE0\xB5\xBF";
    };
    char text[80];
    Member(0, 1, 10);
    Member(1, 3, 10);
    FormatPlayerBanner(text, sizeof text);
    EXPECT_EQ(std::string(text), banner(1, g_characterNames[1]));
    g_turnNumber = 11;
    g_unitTable[0].slotId = -1;  // the hero is off the map
    FormatPlayerBanner(text, sizeof text);
    EXPECT_EQ(std::string(text), banner(12, g_characterNames[3]));
}

TEST_F(TurnRules, LeavingThroughTheSystemMenu) {
    const struct {
        int32_t cleared;  // a load sets it
        int stage;
        int32_t nextAction, resume;
    } cases[] = {
        {0, 7, 1, 0},    // quit: the title
        {1, 5, 2, 1},    // loaded games resume their episode
        {1, 14, 2, 1},
        {1, 15, 3, 1},
        {1, 28, 3, 1},
        {1, 29, 4, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cleared << " stage " << c.stage);
        g_campaignSession = {};
        g_stageCleared = c.cleared;
        g_stageIndex = c.stage;
        SetSystemMenuLeaveAction();
        EXPECT_EQ(g_campaignSession.nextAction, c.nextAction);
        EXPECT_EQ(g_campaignSession.resume, c.resume);
    }
}

}  // namespace
