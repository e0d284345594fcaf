// The shop screen: buying one, five or ten, too little gold, a full bag or
// full item slots (only what was stored is paid), an empty shop, the
// question's quantities, and the music around the visit, driven by a
// scripted player on the headless host.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "campaign/shop.h"
#include "tests/item_screen_fixture.h"

namespace {

using itemtest::ItemScreenTest;

constexpr int POTION = 2, WHISKY = 5, BROADSWORD = 17;

class ShopTest : public ItemScreenTest {
protected:
    // The stock rows: 320 pixels from x 240, row 3 on, the plain highlight.
    static bool RowsUp() { return IsHotspot(0, 240, 60, 320, HighlightHotspot); }
    // The question on row 9.
    static bool QuestionUp() {
        return g_hotspots[0].id == 0 && g_hotspots[0].y0 == 180 && g_hotspots[0].callback == HighlightHotspot;
    }
    // An empty shop: its music plays and no hotspot is set.
    static bool EmptyShopUp() { return g_currentMusic == SHOP_MUSIC && g_hotspots[0].id == -1; }

    void Buy(int row, int option) {
        ClickHotspotWhen(RowsUp, row);
        ClickHotspotWhen(QuestionUp, option);
    }
    void Leave() { RightClickWhen(RowsUp); }

    UnitRecord* Buyer() { return Put(0, 5, 5, 1, 0, 100, 100); }
    int TrackPlays(int music) const {
        int n = 0;
        for (const auto& a : host_->Audio())
            if (a.call == "CdPlay" && a.track == music + MUSIC_TRACK_OFFSET) ++n;
        return n;
    }
};

TEST_F(ShopTest, BuyingTenWithRoomForFourPaysForFour) {
    SetBag({{POTION, 95}});
    g_partyGold = 20000;
    UnitRecord* u = Buyer();
    Buy(2, 2);  // ten 환약: four fit, then "더 이상 가질 수 없어요."
    Buy(2, 0);  // one more: no room at all, nothing paid
    Buy(3, 0);  // one 위스키 goes to the next entry
    Leave();
    RunShopScreen(u, g_shopStock[9]);

    EXPECT_TRUE(ScriptDone());
    EXPECT_EQ(GetBagCount(POTION), 99);
    EXPECT_EQ(GetBagCount(WHISKY), 1);
    EXPECT_EQ(g_partyGold, 20000 - 4000 - 2000);
    EXPECT_EQ(u->moved, 0);
    EXPECT_TRUE(host_->Boxes().empty());
}

TEST_F(ShopTest, TooLittleGoldBuysNothing) {
    g_partyGold = 1000;
    const int32_t stock[SHOP_STOCK_SIZE] = {WHISKY, 0, 0, 0};
    Buy(0, 0);  // one at 2000: "돈이 모자랍니다．"
    Buy(0, 1);  // five: refused too
    Leave();
    RunShopScreen(Buyer(), stock);
    EXPECT_TRUE(ScriptDone());
    EXPECT_EQ(g_partyGold, 1000);
    EXPECT_EQ(GetBagCount(WHISKY), 0);
}

TEST_F(ShopTest, WeaponsGoToTheBuyersSlotsAndOfferOnlyOne) {
    g_partyGold = 10000;
    UnitRecord* u = Buyer();
    u->items[1] = 15;
    bool fiveOffered = true;
    ClickHotspotWhen(RowsUp, 0);  // 브로드소드, 1400
    When(QuestionUp, [&] {
        // Only "{ 산다 }": the next record is still the stock's second row.
        fiveOffered = g_hotspots[1].y0 == 180;
        const Hotspot& h = g_hotspots[0];
        Click(host_->Now() + CLICK_DELAY_MS, (h.x0 + h.x1) / 2, (h.y0 + h.y1) / 2);
    });
    Buy(0, 0);
    Buy(0, 0);  // the last free slot
    Buy(0, 0);  // four slots full: refused, not charged
    Leave();
    RunShopScreen(u, g_shopStock[9]);

    EXPECT_TRUE(ScriptDone());
    EXPECT_FALSE(fiveOffered);
    const int16_t slots[4] = {BROADSWORD, 15, BROADSWORD, BROADSWORD};
    EXPECT_EQ(std::memcmp(u->items, slots, sizeof slots), 0);
    EXPECT_EQ(g_partyGold, 10000 - 3 * 1400);
    EXPECT_EQ(GetBagCount(BROADSWORD), 0);
}

TEST_F(ShopTest, EmptyShopLeavesOnARightClickAndTheMusicComesBack) {
    PlayMusic(3);
    RightClickWhen(EmptyShopUp);
    RunShopScreen(Buyer(), g_shopStock[0]);
    EXPECT_TRUE(ScriptDone());
    EXPECT_EQ(TrackPlays(SHOP_MUSIC), 1);
    EXPECT_EQ(g_currentMusic, 3);
    EXPECT_EQ(TrackPlays(3), 2);
    EXPECT_TRUE(g_musicPlaying);

    // Nothing was playing before: the music stops afterwards.
    g_currentMusic = -1;
    StopMusic();
    RightClickWhen(EmptyShopUp);
    RunShopScreen(Buyer(), g_shopStock[0]);
    EXPECT_TRUE(ScriptDone());
    EXPECT_FALSE(g_musicPlaying);
    EXPECT_EQ(host_->Audio().back().call, "CdStop");
}

TEST(ShopQuestionTest, NamePriceAndQuantities) {
    char text[128];
    FormatShopQuestion(BROADSWORD, text, sizeof text);
    // "/7브로드소드/*는 /91400/*Gold 입니다．{ 산다 }"
    EXPECT_STREQ(text,
                 "/7\xBA\xEA\xB7\xCE\xB5\xE5\xBC\xD2\xB5\xE5/*\xB4\xC2 /91400/*Gold "
                 "\xC0\xD4\xB4\xCF\xB4\xD9\xA3\xAE{ \xBB\xEA\xB4\xD9 }");
    FormatShopQuestion(POTION, text, sizeof text);
    // "/7환약/*은 /91000/*Gold 입니다．{ 산다 }{ 다섯개산다 }{ 열개산다 }"
    EXPECT_STREQ(text,
                 "/7\xC8\xAF\xBE\xE0/*\xC0\xBA /91000/*Gold \xC0\xD4\xB4\xCF\xB4\xD9\xA3\xAE{ \xBB\xEA\xB4\xD9 }"
                 "{ \xB4\xD9\xBC\xB8\xB0\xB3\xBB\xEA\xB4\xD9 }{ \xBF\xAD\xB0\xB3\xBB\xEA\xB4\xD9 }");
    // The longest question fits a choice line.
    size_t longest = 0;
    for (const auto& row : g_shopStock)
        for (int32_t item : row) {
            if (item == 0) break;
            FormatShopQuestion(item, text, sizeof text);
            longest = std::max(longest, std::strlen(text));
        }
    EXPECT_LE(longest, static_cast<size_t>(CHOICE_TEXT_MAX));
}

}  // namespace
