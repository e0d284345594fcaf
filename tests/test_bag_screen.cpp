// The bag screen and the items command: selling (one, five, ten, refusals,
// the money cap), the entry menu's second pick, leaving with the map's
// palette back, and using items (recovery amounts, the stat items and their
// caps, the revive items on a downed ally, a cancelled or impossible revive),
// driven by a scripted player on the headless host.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <tuple>

#include "campaign/bag_screen.h"
#include "tests/item_screen_fixture.h"

namespace {

using itemtest::ItemScreenTest;

constexpr int HERB = 1, POTION = 2, WHISKY = 5, ELIXIR = 6, MUSHROOM = 7, GOD_SLAYER = 46;

class BagScreenTest : public ItemScreenTest {
protected:
    // The twelve entry rows with the box highlight are the screen's hotspots.
    static bool RowsUp() {
        return IsHotspot(0, 40, 80, 560, HighlightHotspotBox) && IsHotspot(11, 40, 300, 560, HighlightHotspotBox) &&
               !g_fadeBusy;
    }
    // The entry menu: five items at column 30 over the rows.
    static bool MenuUp() {
        for (int i = 0; i < 5; ++i)
            if (g_hotspots[i].id != i || g_hotspots[i].x0 != 240 || g_hotspots[i].callback != HighlightHotspot)
                return false;
        return g_hotspots[5].callback == HighlightHotspotBox;
    }
    static bool SellQuestionUp() { return ChoiceOnRow(12); }

    // Picks entry i by clicking where its row is drawn (not through the
    // hotspot table), then menu item `choice`.
    void PickEntry(int i, int choice) {
        ClickAtWhen(RowsUp, 300, 90 + 20 * i);
        ClickHotspotWhen(MenuUp, choice);
    }
    void Sell(int i, int howMany, bool yes) {
        PickEntry(i, howMany == 1 ? BAG_MENU_SELL_ONE : howMany == 5 ? BAG_MENU_SELL_FIVE : BAG_MENU_SELL_TEN);
        ClickHotspotWhen(SellQuestionUp, yes ? 0 : 1);
    }
    void Leave() { RightClickWhen(RowsUp); }

    UnitRecord* User() { return Put(0, 5, 5, 1, 0, 100, 100); }
    static bool SamePalette(const Palette16& a, const Palette16& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
};

TEST_F(BagScreenTest, SalesTakeTheCountAndPayHalfThePrice) {
    SetBag({{POTION, 3}, {HERB, 5}});  // the screen sorts: 약초 first
    g_partyGold = 100;
    Sell(1, 1, true);  // one 환약: 500
    Sell(0, 5, true);  // the row above, after the menu: five 약초, 500
    Leave();
    EXPECT_EQ(RunBagScreen("t", User()), -1);

    EXPECT_TRUE(ScriptDone());
    EXPECT_EQ(g_sharedBag[0].itemId, 0);  // emptied, not re-sorted
    EXPECT_EQ(g_sharedBag[0].count, 0);
    EXPECT_EQ(g_sharedBag[1].itemId, POTION);
    EXPECT_EQ(g_sharedBag[1].count, 2);
    EXPECT_EQ(g_partyGold, 1100);
    // The map's palette and the blinking colour are back.
    EXPECT_TRUE(SamePalette(g_lastScenePalette, mapPalette_));
    EXPECT_TRUE(SamePalette(g_scenePalette, mapPalette_));
    EXPECT_EQ(g_blinkColourPaused, 0);
    EXPECT_TRUE(host_->Boxes().empty());
}

TEST_F(BagScreenTest, RefusalsAndANoChangeNothingAndTheGoldStopsAtTheCap) {
    SetBag({{GOD_SLAYER, 1}, {HERB, 5}});  // sorted: 약초, then the unsellable sword
    g_partyGold = 59900;
    PickEntry(0, BAG_MENU_SELL_TEN);  // only five: "그렇게 많이 가질 수 없습니다．"
    PickEntry(1, BAG_MENU_SELL_ONE);  // price 0: "이것은 팔 수 없습니다"
    Sell(0, 1, false);                // asked, answered no
    PickEntry(0, BAG_MENU_VIEW);      // the description, then a click
    ClickAtWhen(RowsUp, 300, 90);
    RightClickWhen(MenuUp);  // a cancelled menu does nothing
    Sell(0, 5, true);
    Leave();
    EXPECT_EQ(RunBagScreen("t", User()), -1);

    EXPECT_TRUE(ScriptDone());
    EXPECT_GE(clickWaits_, 3);  // two refusals and the description
    EXPECT_EQ(g_sharedBag[0].itemId, 0);
    EXPECT_EQ(g_sharedBag[1].itemId, GOD_SLAYER);
    EXPECT_EQ(g_sharedBag[1].count, 1);
    EXPECT_EQ(g_partyGold, 60000);
}

TEST_F(BagScreenTest, SaleValues) {
    SetBag({{HERB, 5}, {GOD_SLAYER, 1}, {ELIXIR, 99}});
    EXPECT_EQ(GetBagSaleValue(0, 5), 500);
    EXPECT_EQ(GetBagSaleValue(0, 10), -1);
    EXPECT_EQ(GetBagSaleValue(1, 1), 0);
    EXPECT_EQ(GetBagSaleValue(2, 10), 60000);
    g_partyGold = 0;
    SellFromBag(0, 10);  // refused: nothing moves
    EXPECT_EQ(g_sharedBag[0].count, 5);
    EXPECT_EQ(g_partyGold, 0);
    SellFromBag(2, 10);
    SellFromBag(2, 10);
    EXPECT_EQ(g_sharedBag[2].count, 79);
    EXPECT_EQ(g_partyGold, 60000);
}

TEST_F(BagScreenTest, MissingBackgroundIsReportedAndTheScreenStillWorks) {
    const std::string path = dir_ + "/bmp/back1.BMP";
    std::filesystem::rename(path, path + ".away");
    SetBag({{HERB, 1}});
    Leave();
    const int result = RunBagScreen("t", User());
    std::filesystem::rename(path + ".away", path);
    EXPECT_EQ(result, -1);
    // The picture layer reports the file first; the screen then goes on
    // without its background.
    ASSERT_FALSE(host_->Boxes().empty());
    EXPECT_EQ(host_->Boxes().back().text, "Memory Error");
    EXPECT_TRUE(SamePalette(g_scenePalette, mapPalette_));
}

// ---- Using items ------------------------------------------------------------

TEST(ItemEffectTest, RecoveryAmounts) {
    struct Case {
        int item, hp, maxHp, hpAfter, full;
    } cases[] = {
        {HERB, 70, 100, 100, 1},    // 30 missing: all back
        {HERB, 50, 100, 90, 0},     // 50 missing: 40
        {3, 10, 200, 170, 0},       // 요정의눈물 160
        {4, 10, 200, 130, 0},       // 신비한씨앗 120
        {POTION, 1, 150, 150, 1},   // 999
        {WHISKY, 0, 50, 20, 0},     // 20
        {WHISKY, 0, 15, 15, 1},     // never above the maximum
        {ELIXIR, 0, 150, 150, 1},   // 999
    };
    for (const Case& c : cases) {
        UnitRecord u{};
        u.stats.hp = static_cast<int16_t>(c.hp);
        u.stats.maxHp = static_cast<int16_t>(c.maxHp);
        EXPECT_EQ(ApplyRecovery(&u, GetRecoveryAmount(c.item)), c.full) << c.item << " " << c.hp;
        EXPECT_EQ(u.stats.hp, c.hpAfter) << c.item << " " << c.hp;
    }
}

TEST(ItemEffectTest, StatItemsRaiseOneStatUpToItsCap) {
    struct Case {
        int item;
        int16_t UnitStats::* stat;
        int before, after;
    } cases[] = {
        {MUSHROOM, &UnitStats::maxHp, 100, 105}, {MUSHROOM, &UnitStats::maxHp, 148, 150},
        {8, &UnitStats::magicDefence, 97, 99},   {9, &UnitStats::agility, 10, 13},
        {10, &UnitStats::intelligence, 20, 23},  {11, &UnitStats::attack, 98, 99},
        {12, &UnitStats::defence, 50, 53},
    };
    for (const Case& c : cases) {
        UnitRecord u{};
        u.stats.*c.stat = static_cast<int16_t>(c.before);
        UnitStats others = u.stats;
        ASSERT_NE(ApplySpecialItem(&u, c.item), nullptr) << c.item;
        EXPECT_EQ(u.stats.*c.stat, c.after) << c.item;
        u.stats.*c.stat = others.*c.stat;
        EXPECT_EQ(std::memcmp(&u.stats, &others, sizeof others), 0) << "item " << c.item << " raised another stat";
    }
    UnitRecord u{};
    EXPECT_EQ(ApplySpecialItem(&u, HERB), nullptr);
    // "/7체력상한/*이５올랐다！"
    UnitRecord m{};
    EXPECT_STREQ(ApplySpecialItem(&m, MUSHROOM),
                 "/7\xC3\xBC\xB7\xC2\xBB\xF3\xC7\xD1/*\xC0\xCC\xA3\xB5\xBF\xC3\xB6\xFA\xB4\xD9\xA3\xA1");
}

class ItemUseTest : public BagScreenTest {
protected:
    void Use(int entry) { PickEntry(entry, BAG_MENU_USE); }
    // The map cursor of a revive: the user marked with both bits.
    static std::function<bool()> PickUp(const UnitRecord* user) {
        return [user] {
            return (GridCellAt(user->x, user->y) & 0xC0) == 0xC0 && g_hotspots[0].id == -1 && !g_fadeBusy;
        };
    }
};

TEST_F(ItemUseTest, RecoveryAndStatItemsWorkOnTheUserWithoutEndingItsTurn) {
    UnitRecord* u = Put(0, 5, 5, 1, 0, 50, 148);
    u->charging = 1;
    SetBag({{MUSHROOM, 1}, {HERB, 1}});
    Use(0);  // 약초 (sorted first): 40 back, the entry empties
    RunUseItemCommand(u);
    EXPECT_EQ(u->stats.hp, 90);
    EXPECT_EQ(u->charging, 0);
    EXPECT_EQ(u->moved, 0);
    EXPECT_EQ(g_sharedBag[0].itemId, 0);

    Use(0);  // re-sorted on opening: 머쉬룸
    RunUseItemCommand(u);
    EXPECT_TRUE(ScriptDone());
    EXPECT_EQ(u->stats.maxHp, 150);
    EXPECT_EQ(u->stats.hp, 90);
    EXPECT_EQ(GetBagCount(MUSHROOM), 0);
    EXPECT_EQ(u->moved, 0);
    EXPECT_TRUE(SamePalette(g_scenePalette, mapPalette_));
}

TEST_F(ItemUseTest, RevivesADownedAllyWithinTwoCells) {
    UnitRecord* u = Put(0, 5, 5, 1, 0, 30, 100);
    UnitRecord* near = Put(1, 5, 7, 4, 2, 0, 40);  // two cells away
    UnitRecord* far = Put(2, 5, 8, 6, 2, 0, 40);   // three: out of reach
    UnitRecord* fine = Put(3, 6, 5, 7, 2, 10, 40); // not downed
    near->charging = 1;
    SetBag({{ELIXIR, 2}, {WHISKY, 1}});
    Use(1);  // 에릭서
    uint8_t marks[3] = {};
    When(PickUp(u), [&] {
        marks[0] = GridCellAt(5, 7), marks[1] = GridCellAt(5, 8), marks[2] = GridCellAt(6, 5);
        Click(host_->Now() + CLICK_DELAY_MS, VIEW_LEFT + (5 - g_viewX) * 32 + 16, (7 - g_viewY) * 32 + 16);
    });
    RunUseItemCommand(u);

    EXPECT_TRUE(ScriptDone());
    EXPECT_EQ(marks[0], 2 | 0x40);
    EXPECT_EQ(marks[1], 3);
    EXPECT_EQ(marks[2], 4);
    EXPECT_EQ(near->stats.hp, 40);
    EXPECT_EQ(near->charging, 0);
    EXPECT_EQ(far->stats.hp, 0);
    EXPECT_EQ(fine->stats.hp, 10);
    EXPECT_EQ(u->stats.hp, 30);
    EXPECT_EQ(GetBagCount(ELIXIR), 1);
    for (auto [x, y, v] : {std::tuple{5, 5, 1}, {5, 7, 2}, {5, 8, 3}, {6, 5, 4}}) EXPECT_EQ(GridCellAt(x, y), v);
}

TEST_F(ItemUseTest, WhiskyRevivesWithTwentyAtMostTheMaximum) {
    UnitRecord* u = Put(0, 5, 5, 1, 0, 100, 100);
    UnitRecord* big = Put(1, 6, 5, 4, 2, 0, 50);
    UnitRecord* small = Put(2, 4, 5, 6, 2, 0, 15);
    big->stamina = -1;  // half revived by a heal: the countdown ends with the revival
    SetBag({{WHISKY, 2}});
    Use(0);
    ClickCellWhen(PickUp(u), 6, 5);
    RunUseItemCommand(u);
    Use(0);
    ClickCellWhen(PickUp(u), 4, 5);
    RunUseItemCommand(u);
    EXPECT_TRUE(ScriptDone());
    EXPECT_EQ(big->stats.hp, 20);
    EXPECT_EQ(small->stats.hp, 15);
    EXPECT_EQ(big->stamina, 0);
    EXPECT_EQ(small->stamina, 100);
    EXPECT_EQ(GetBagCount(WHISKY), 0);
    EXPECT_EQ(u->stats.hp, 100);
}

TEST_F(ItemUseTest, NobodyAroundOrACancelledPickKeepsTheItem) {
    UnitRecord* u = Put(0, 5, 5, 1, 0, 100, 100);
    UnitRecord* ally = Put(1, 5, 8, 4, 2, 0, 40);  // three cells away
    SetBag({{WHISKY, 1}});
    Use(0);  // "사용할 상대가 주변에 없습니다．"
    RunUseItemCommand(u);
    EXPECT_TRUE(ScriptDone());
    EXPECT_EQ(GetBagCount(WHISKY), 1);

    GridCellAt(5, 8) = 0;
    ally->y = 7;
    GridCellAt(5, 7) = 2;
    Use(0);
    RightClickWhen(PickUp(u));
    RunUseItemCommand(u);
    EXPECT_TRUE(ScriptDone());
    EXPECT_EQ(GetBagCount(WHISKY), 1);
    EXPECT_EQ(ally->stats.hp, 0);
    EXPECT_EQ(GridCellAt(5, 5), 1);
    EXPECT_EQ(GridCellAt(5, 7), 2);
}

}  // namespace
