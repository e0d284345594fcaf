// Treasure chests: the stage lists and their loading, the lookup by cell, the
// opening texts, and the reveal and open rules run on the headless host with
// scripted clicks for the lines they show.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "campaign/campaign.h"
#include "campaign/chests.h"
#include "campaign/items.h"
#include "campaign/map_draw.h"
#include "campaign/map_view.h"
#include "campaign/units.h"
#include "host/host.h"
#include "platform/blit.h"
#include "platform/files.h"
#include "platform/frame.h"
#include "platform/menus.h"
#include "platform/mouse.h"
#include "platform/screen.h"
#include "platform/shell.h"
#include "platform/sound.h"
#include "platform/text.h"
#include "tests/support/game_window_fixture.h"
#include "tests/support/headless.h"
#include "tools/sample_data/sample_data.h"

namespace {

bool Same(const ChestRecord& a, const ChestRecord& b) {
    return a.state == b.state && a.x == b.x && a.y == b.y && a.gold == b.gold && a.itemId == b.itemId;
}

// ---- Lists, loading and the lookup ----------------------------------------

TEST(ChestListTest, StageListsLoadIntoAClearedTable) {
    struct Case {
        int stage;
        std::vector<ChestRecord> chests;
    } cases[] = {
        {0, {{1, 17, 19, 0, 1}, {1, 24, 18, 0, 2}, {1, 27, 6, 0, 5}}},
        {4, {{1, 34, 12, 0, 12}, {2, 13, 32, 0, 1}, {2, 14, 32, 0, 1}, {3, 32, 11, 0, 0}, {3, 33, 11, 0, 0},
             {3, 34, 11, 0, 0}}},
        {7, {{2, 20, 5, 1000, 0}, {2, 21, 5, 0, 7}}},
        {25, {{1, 1, 22, 8000, 0}, {1, 33, 10, 0, 0}}},
        {35, {{2, 1, 26, 0, 2}, {2, 2, 26, 0, 2}, {2, 3, 26, 0, 2}, {2, 1, 26, 0, 5}, {2, 2, 26, 0, 5},
              {2, 3, 26, 0, 5}, {2, 21, 23, 0, 2}, {2, 22, 23, 0, 2}, {2, 23, 23, 0, 2}, {2, 24, 23, 0, 2},
              {2, 21, 24, 0, 5}, {2, 22, 24, 0, 5}, {2, 23, 24, 0, 5}, {2, 24, 24, 0, 5}}},
    };
    for (const Case& c : cases) {
        for (ChestRecord& chest : g_chestTable) chest = {3, 9, 9, 9, 9};  // left over from another stage
        LoadStageChests(g_stageChestLists[c.stage]);
        for (int i = 0; i < CHEST_COUNT; ++i) {
            const ChestRecord expected = i < static_cast<int>(c.chests.size()) ? c.chests[i] : ChestRecord{};
            EXPECT_TRUE(Same(g_chestTable[i], expected)) << "stage " << c.stage << " record " << i;
        }
    }
    // Stages without chests have no list, and no list leaves the table alone.
    int withLists = 0;
    for (const ChestRecord* list : g_stageChestLists) withLists += list != nullptr;
    EXPECT_EQ(withLists, 26);
    for (int stage : {1, 10, 39}) {
        EXPECT_EQ(g_stageChestLists[stage], nullptr) << stage;
        g_chestTable[5] = {2, 4, 4, 0, 3};
        LoadStageChests(g_stageChestLists[stage]);
        EXPECT_TRUE(Same(g_chestTable[5], {2, 4, 4, 0, 3})) << stage;
    }
    // Every list fits the table.
    for (const ChestRecord* list : g_stageChestLists) {
        int n = 0;
        while (list && list[n].x >= 0) ++n;
        EXPECT_LE(n, CHEST_COUNT);
    }
}

TEST(ChestListTest, ALongerListStopsAtTheTablesEnd) {
    std::vector<ChestRecord> list(25, ChestRecord{1, 2, 3, 0, 1});
    list.push_back({0, -1, 0, 0, 0});
    list[19].itemId = 19;
    LoadStageChests(list.data());
    EXPECT_EQ(g_chestTable[19].itemId, 19);
    EXPECT_EQ(FindChestAt(2, 3), 0);
}

TEST(ChestListTest, FindChestAtTakesTheFirstUsedRecordOfTheCell) {
    std::memset(g_chestTable, 0, sizeof g_chestTable);
    g_chestTable[2] = {0, 5, 5, 0, 1};  // a free record keeps no chest
    g_chestTable[4] = {3, 5, 5, 0, 2};  // opened, still found
    g_chestTable[6] = {2, 5, 5, 0, 3};
    g_chestTable[8] = {1, 6, 5, 0, 4};
    EXPECT_EQ(FindChestAt(5, 5), 4);
    EXPECT_EQ(FindChestAt(6, 5), 8);
    EXPECT_EQ(FindChestAt(5, 6), -1);
    EXPECT_EQ(FindChestAt(0, 0), -1);  // the free records' zero cell
}

// ---- The opening texts ----------------------------------------------------

TEST(ChestTextTest, GoldItemAndEmpty) {
    struct Case {
        ChestRecord chest;
        const char* text;
    } cases[] = {
        // 보물상자에서 /91000/*Gold 를 발견했다！
        {{2, 0, 0, 1000, 0},
         "\xBA\xB8\xB9\xB0\xBB\xF3\xC0\xDA\xBF\xA1\xBC\xAD /91000/*Gold \xB8\xA6 "
         "\xB9\xDF\xB0\xDF\xC7\xDF\xB4\xD9\xA3\xA1"},
        // 보물상자에서/7약초/*를 발견했다！ (초 is open)
        {{2, 0, 0, 0, 1},
         "\xBA\xB8\xB9\xB0\xBB\xF3\xC0\xDA\xBF\xA1\xBC\xAD/7\xBE\xE0\xC3\xCA/*\xB8\xA6 "
         "\xB9\xDF\xB0\xDF\xC7\xDF\xB4\xD9\xA3\xA1"},
        // 보물상자에서/7수호석/*을 발견했다！ (석 is closed)
        {{2, 0, 0, 0, 12},
         "\xBA\xB8\xB9\xB0\xBB\xF3\xC0\xDA\xBF\xA1\xBC\xAD/7\xBC\xF6\xC8\xA3\xBC\xAE/*\xC0\xBB "
         "\xB9\xDF\xB0\xDF\xC7\xDF\xB4\xD9\xA3\xA1"},
        // 보물상자는 비어있다！ (a negative gold counts as none)
        {{2, 0, 0, -5, 0}, "\xBA\xB8\xB9\xB0\xBB\xF3\xC0\xDA\xB4\xC2 \xBA\xF1\xBE\xEE\xC0\xD6\xB4\xD9\xA3\xA1"},
    };
    for (const Case& c : cases) {
        char text[CHOICE_TEXT_MAX + 1];
        BuildChestOpenText(c.chest, text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.chest.gold << "/" << c.chest.itemId;
    }
}

// ---- Reveal and open on the map --------------------------------------------

const char* const FOUND = "\xBA\xB8\xB9\xB0\xBB\xF3\xC0\xDA\xB8\xA6 \xB9\xDF\xB0\xDF\xC7\xDF\xB4\xD9\xA3\xA1";
const char* const GIVE_UP =
    "\xB1\xD7\xB7\xAF\xB3\xAA\xA3\xAC\xB4\xF5\xC0\xCC\xBB\xF3 \xB5\xE9 \xBC\xF6 \xBE\xF8\xBE\xEE\xBC\xAD "
    "\xC6\xF7\xB1\xE2\xC7\xDF\xB4\xD9\xA3\xAE";
std::string OpenText(ChestRecord chest) {
    char text[CHOICE_TEXT_MAX + 1];
    BuildChestOpenText(chest, text, sizeof text);
    return text;
}

// What stood on the screen while one line waited for its click.
struct Shown {
    int left = -1, right = -1;       // pixel span of the line's window
    std::vector<int16_t> states;     // chest states then
    int chestSounds = 0;             // effect 55 played so far
};

// A 30 x 20 grass map of set 0 seen from origin (2, 1), a party unit, and
// real sheets from the sample data.
class ChestMapTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_NO_FATAL_FAILURE(testsupport::MakeSampleFolder(
            dir_, "/tmp/veltrane-chests-XXXXXX",
            {sample::WriteUiSheets, sample::WriteMapSheets, sample::WriteWaveEffects}));
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(dir_); }

    void SetUp() override {
        host::HeadlessConfig config;
        config.timeLimitMs = 120000;  // a line nobody clicks away fails soon
        host_ = &testsupport::InstallHeadlessHost(config);
        window_ = testsupport::OpenTestGameWindow("chests-test");
        testsupport::SetWindowedView(window_);
        g_gameMode = g_episode = 1;
        g_stageIndex = 0;
        g_soundEffectsOn = 1;
        testsupport::SetGameFolders(dir_);
        std::memset(g_mouseClicks, 0, sizeof g_mouseClicks);
        g_cursorVisible = 1;
        testsupport::InstallScreenImages(front_, back_);
        testsupport::InstallBlankFont();
        LoadUiImages();

        testsupport::ResetCampaignState({.chests = true, .mapBuffer = true, .bag = true});
        int grass = 0;
        while (g_mapSetTerrainTables[0][grass] != 1) ++grass;
        testsupport::FillMap(grass, 30, 20);
        LoadMapGraphics(0);
        g_mapZoom = -1;
        SetMapZoom(1);
        g_viewX = 2;
        g_viewY = 1;
        g_partyGold = 0;
        unit_ = Put(0, 5, 3);
    }
    void TearDown() override {
        FreeMapGraphics();
        FreeUiImages();
        g_frontScreen = g_backScreen = nullptr;
        g_hwndActive = g_hwndMain = 0;
        g_soundEffectsOn = 0;
    }

    static UnitRecord* Put(int slot, int x, int y) {
        UnitRecord* u = &g_unitTable[slot];
        *u = UnitRecord{};
        u->slotId = static_cast<int16_t>(slot + 1);
        u->x = static_cast<int16_t>(x);
        u->y = static_cast<int16_t>(y);
        u->equippedSlot = -1;
        u->stats.charId = 1;
        u->stats.maxHp = u->stats.hp = 20;
        GridCellAt(x, y) = static_cast<uint8_t>(slot + 1);
        return u;
    }

    int ChestSounds() const {
        int n = 0;
        for (const auto& a : host_->Audio()) n += a.call == "PlayWave" && a.path.find("qv5e55.wav") != std::string::npos;
        return n;
    }
    // The span of what differs from the clean background around text row 9,
    // where the lines stand (the chests used here lie above it).
    static void LineSpan(int* left, int* right) {
        *left = *right = -1;
        for (int y = 160; y < 220; ++y)
            for (int x = 0; x < SCREEN_WIDTH; ++x)
                if (*ScreenPixel(g_frontScreen, x, y) != *ScreenPixel(g_backScreen, x, y)) {
                    if (*left < 0 || x < *left) *left = x;
                    *right = std::max(*right, x);
                }
    }

    // Runs the check for `unit` with `lines` clicks, 300 ms apart, noting
    // what each line showed; fails unless exactly that many lines came.
    std::vector<Shown> Check(UnitRecord* unit, int lines) {
        RedrawMap();
        std::vector<Shown> shown(lines);
        for (int k = 0; k < lines; ++k) {
            const uint64_t click = host_->Now() + 300 * (k + 1);
            host_->ScheduleCall(click - 50, [this, &shown, k] {
                LineSpan(&shown[k].left, &shown[k].right);
                for (const ChestRecord& c : g_chestTable) shown[k].states.push_back(c.state);
                shown[k].chestSounds = ChestSounds();
            });
            host_->ScheduleClick(click, 300, 300);
        }
        const uint64_t lastClick = host_->Now() + 300 * lines;
        CheckChestsAroundUnit(unit);
        frontAfter_ = front_;
        EXPECT_GE(host_->Now(), lastClick) << "fewer lines than clicks";
        EXPECT_FALSE(host_->HasScheduledEvents());
        return shown;
    }
    // The span of `text` shown as a line on the same background.
    static std::pair<int, int> SpanOf(const std::string& text) {
        RestoreBackground();
        auto* block = reinterpret_cast<ScreenRectBlock*>(ShowChoiceLine(-1, -1, ("*" + text).c_str(), 0));
        int left, right;
        LineSpan(&left, &right);
        RestoreScreenRect(block);
        return {left, right};
    }
    static void ExpectLines(const std::vector<Shown>& shown, const std::vector<std::string>& texts) {
        ASSERT_EQ(shown.size(), texts.size());
        for (size_t k = 0; k < texts.size(); ++k) {
            ASSERT_GE(shown[k].left, 0) << "no line at " << k;
            EXPECT_EQ(std::make_pair(shown[k].left, shown[k].right), SpanOf(texts[k])) << "line " << k;
        }
    }

    // Whether the front image after the last check already showed these map
    // cells as they are now (their chests redrawn).
    bool CellsWereRedrawn(const std::vector<std::pair<int, int>>& cells) {
        front_ = frontAfter_;
        for (auto [x, y] : cells) DrawMapCell(x - g_viewX, y - g_viewY);
        return front_ == frontAfter_;
    }

    static std::string dir_;
    host::HeadlessBackend* host_ = nullptr;
    HWND window_ = 0;
    std::vector<uint8_t> front_, back_, frontAfter_;
    UnitRecord* unit_ = nullptr;
};

std::string ChestMapTest::dir_;

TEST_F(ChestMapTest, NeighboursAreRevealedUpRightDownLeftAndNotOpened) {
    g_chestTable[0] = {1, 4, 3, 0, 15};   // left
    g_chestTable[1] = {1, 5, 4, 0, 15};   // down
    g_chestTable[2] = {1, 6, 3, 0, 15};   // right
    g_chestTable[3] = {1, 5, 2, 0, 15};   // up
    g_chestTable[4] = {1, 6, 4, 0, 15};   // diagonal
    g_chestTable[5] = {1, 7, 3, 0, 15};   // two cells away
    g_chestTable[6] = {2, 5, 2, 0, 1};    // second record of the up cell
    std::vector<Shown> shown = Check(unit_, 4);
    EXPECT_TRUE(CellsWereRedrawn({{5, 2}, {6, 3}, {5, 4}, {4, 3}}));
    EXPECT_NE(frontAfter_, back_);  // the chests show now
    ExpectLines(shown, {FOUND, FOUND, FOUND, FOUND});
    // One more chest is visible at each line, in the order up, right, down, left.
    const int order[] = {3, 2, 1, 0};
    for (int k = 0; k < 4; ++k) {
        for (int j = 0; j < 4; ++j) EXPECT_EQ(shown[k].states[order[j]], j <= k ? 2 : 1) << k << "/" << j;
        EXPECT_EQ(shown[k].chestSounds, 0);
    }
    for (int i = 0; i < 4; ++i) EXPECT_EQ(g_chestTable[i].state, 2);
    EXPECT_EQ(g_chestTable[4].state, 1);
    EXPECT_EQ(g_chestTable[5].state, 1);
    EXPECT_EQ(g_chestTable[6].state, 2);
    EXPECT_EQ(unit_->items[0], 0);
}

TEST_F(ChestMapTest, AtTheMapsCornerOnlyNeighboursInsideCount) {
    UnitRecord* u = Put(1, 29, 19);
    g_chestTable[0] = {1, 30, 19, 0, 1};  // right, outside the map
    g_chestTable[1] = {1, 29, 20, 0, 1};  // down, outside
    g_chestTable[2] = {1, 28, 19, 0, 1};  // left
    std::vector<Shown> shown = Check(u, 1);
    ExpectLines(shown, {FOUND});
    EXPECT_EQ(g_chestTable[0].state, 1);
    EXPECT_EQ(g_chestTable[1].state, 1);
    EXPECT_EQ(g_chestTable[2].state, 2);
}

TEST_F(ChestMapTest, AHiddenChestUnderTheUnitIsRevealedThenOpened) {
    g_chestTable[0] = {1, 5, 3, 0, 15};
    std::vector<Shown> shown = Check(unit_, 2);
    EXPECT_TRUE(CellsWereRedrawn({{5, 3}})) << "the opened chest's cell was not redrawn";
    ExpectLines(shown, {FOUND, OpenText(g_chestTable[0])});
    EXPECT_EQ(shown[0].states[0], 2);
    EXPECT_EQ(shown[0].chestSounds, 0);
    EXPECT_EQ(shown[1].chestSounds, 1);  // the sound comes before the opening line
    EXPECT_EQ(g_chestTable[0].state, 3);
    EXPECT_EQ(unit_->items[0], 15);
}

TEST_F(ChestMapTest, OpeningAVisibleChestGivesGoldOrItem) {
    struct Case {
        const char* name;
        ChestRecord chest;
        std::vector<int16_t> items;  // the unit's four slots before
        std::vector<BagEntry> bag;   // the bag before
        int goldBefore;
        int goldAfter;
        bool opened;
        std::vector<int16_t> itemsAfter;
        int bagItem, bagCount;  // a bag entry to look at afterwards
    } cases[] = {
        {"gold", {2, 5, 3, 1000, 0}, {}, {}, 100, 1100, true, {0, 0, 0, 0}, 0, 0},
        {"gold to the cap", {2, 5, 3, 1000, 0}, {}, {}, 59500, 60000, true, {0, 0, 0, 0}, 0, 0},
        {"weapon in the first free slot", {2, 5, 3, 0, 16}, {14, 0, 15, 0}, {}, 0, 0, true, {14, 16, 15, 0}, 0, 0},
        {"weapon, four slots full", {2, 5, 3, 0, 16}, {14, 15, 14, 15}, {}, 0, 0, false, {14, 15, 14, 15}, 0, 0},
        {"item 90 comes as 46", {2, 5, 3, 0, 90}, {}, {}, 0, 0, true, {46, 0, 0, 0}, 0, 0},
        {"bag item", {2, 5, 3, 0, 2}, {14, 15, 14, 15}, {{2, 7}}, 0, 0, true, {14, 15, 14, 15}, 2, 8},
        {"bag item at 99", {2, 5, 3, 0, 2}, {}, {{2, 99}}, 0, 0, false, {0, 0, 0, 0}, 2, 99},
        {"bag of twelve others (one twice)",
         {2, 5, 3, 0, 2},
         {},
         {{1, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}, {10, 1}, {11, 1}, {12, 1}, {1, 1}},
         0,
         0,
         false,
         {0, 0, 0, 0},
         2,
         0},
        {"empty", {2, 5, 3, 0, 0}, {}, {}, 300, 300, true, {0, 0, 0, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 4; ++i) unit_->items[i] = c.items.empty() ? 0 : c.items[i];
        std::memset(g_sharedBag, 0, sizeof g_sharedBag);
        for (size_t i = 0; i < c.bag.size(); ++i) g_sharedBag[i] = c.bag[i];
        g_partyGold = c.goldBefore;
        std::memset(g_chestTable, 0, sizeof g_chestTable);
        g_chestTable[0] = c.chest;

        std::vector<std::string> lines{OpenText(c.chest)};
        if (!c.opened) lines.push_back(GIVE_UP);
        std::vector<Shown> shown = Check(unit_, static_cast<int>(lines.size()));
        ExpectLines(shown, lines);
        EXPECT_EQ(shown[0].chestSounds, ChestSounds());  // one sound, before the first line

        EXPECT_EQ(g_chestTable[0].state, c.opened ? 3 : 2);
        EXPECT_EQ(g_partyGold, c.goldAfter);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(unit_->items[i], c.itemsAfter[i]) << i;
        if (c.bagItem) {
            EXPECT_EQ(GetBagCount(c.bagItem), c.bagCount);
        }
    }
}

TEST_F(ChestMapTest, AChestLeftForLackOfRoomOpensForTheNextUnit) {
    g_chestTable[0] = {1, 5, 3, 0, 16};
    for (int16_t& item : unit_->items) item = 14;
    ExpectLines(Check(unit_, 3), {FOUND, OpenText(g_chestTable[0]), GIVE_UP});
    EXPECT_EQ(g_chestTable[0].state, 2);

    // A neighbour sees nothing new; the next unit on the cell takes it.
    UnitRecord* next = Put(1, 5, 4);
    Check(next, 0);
    next->y = 3;  // steps onto the chest
    ExpectLines(Check(next, 1), {OpenText(g_chestTable[0])});
    EXPECT_EQ(g_chestTable[0].state, 3);
    EXPECT_EQ(next->items[0], 16);
    // An opened chest stays quiet.
    Check(next, 0);
    EXPECT_EQ(ChestSounds(), 2);
}

TEST_F(ChestMapTest, OnlyTheFirstOfTwoListedChestsOfACellCanBeOpened) {
    g_stageIndex = 35;
    LoadStageChests(g_stageChestLists[35]);
    WriteLE16(g_mapBuffer.header + 8, 30);  // as tall as the stage's map
    UnitRecord* u = Put(1, 1, 26);
    for (int k = 0; k < 2; ++k) Check(u, k == 0 ? 1 : 0);
    EXPECT_EQ(g_chestTable[0].state, 3);
    EXPECT_EQ(g_chestTable[3].state, 2);  // the second record of (1, 26)
    EXPECT_EQ(GetBagCount(2), 1);
    EXPECT_EQ(GetBagCount(5), 0);
}

}  // namespace
