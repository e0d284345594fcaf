// Items and the shared bag: where obtained items go, who may use them, the
// bag order, slot compaction, and the description and list drawing.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "campaign/items.h"
#include "platform/screen.h"
#include "platform/text.h"

namespace {

// Fills the bag from slot 0 and leaves the rest as item 0, count 0. The index is not checked, so a
// caller may list twelve entries at most.
void SetBag(const std::vector<std::pair<int, int>>& entries) {
    std::memset(g_sharedBag, 0, sizeof g_sharedBag);
    for (size_t i = 0; i < entries.size(); ++i) {
        g_sharedBag[i].itemId = static_cast<int16_t>(entries[i].first);
        g_sharedBag[i].count = static_cast<int16_t>(entries[i].second);
    }
}
// Returns every slot, empty ones included, so an expected list must spell out the trailing zeros.
std::vector<int> BagItems() {
    std::vector<int> items;
    for (const BagEntry& e : g_sharedBag) items.push_back(e.itemId);
    return items;
}

// Pins the order of ties as well as the order of keys, so a stable sort would fail here. With six
// equal keys the first pass swaps slot 0 with each later slot in turn and leaves 12, 7, 8, 9, 10,
// 11; the following passes do the same to the remainder, which ends fully reversed. Empty entries
// must finish behind all items wherever they began.
TEST(Bag, SortIsTheExactExchangeSort) {
    struct Case {
        std::vector<std::pair<int, int>> bag;
        std::vector<int> sorted;
    };
    const Case cases[] = {
        // 에릭서, 머쉬룸, 약초 -> 약초, 에릭서, 머쉬룸
        {{{6, 2}, {7, 1}, {1, 5}}, {1, 6, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        // Equal keys swap too: the six specials at 16000 come out reversed.
        {{{7, 1}, {8, 1}, {9, 1}, {10, 1}, {11, 1}, {12, 1}}, {12, 11, 10, 9, 8, 7, 0, 0, 0, 0, 0, 0}},
        {{{0, 0}, {12, 1}, {0, 0}, {11, 1}, {10, 1}, {9, 1}, {8, 1}, {7, 1}}, {7, 8, 9, 10, 11, 12, 0, 0, 0, 0, 0, 0}},
        {{{0, 0}, {9, 1}, {0, 0}, {3, 1}, {7, 1}, {2, 1}, {0, 0}, {4, 1}, {8, 1}, {1, 1}, {0, 0}, {6, 1}},
         {1, 4, 3, 2, 6, 8, 7, 9, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SetBag(c.bag);
        SortSharedBag();
        EXPECT_EQ(BagItems(), c.sorted);
    }
    // Counts travel with their items.
    SetBag({{6, 2}, {7, 1}, {1, 5}});
    SortSharedBag();
    EXPECT_EQ(g_sharedBag[0].count, 5);
    EXPECT_EQ(g_sharedBag[1].count, 2);
    // The lookup goes by item id, not by slot: item 6 now sits in slot 1 with count 2, and item 5
    // is absent, which reads as 0.
    EXPECT_EQ(GetBagCount(6), 2);
    EXPECT_EQ(GetBagCount(5), 0);
}

// A weapon goes to the unit's first zero slot, a bag item to the shared bag, and the result is 1
// only if it was stored. Bag items also leave the bag sorted: adding item 1 to {6, 7} style gaps
// packs the entries first, so item 3 lands right behind item 7 in slot 1 instead of filling the
// hole at slot 0.
TEST(Bag, AddItemToUnitChoosesSlotsOrBag) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> bag;
        std::vector<int16_t> slots;
        int item;
        int result;
        std::vector<int16_t> slotsAfter;
        std::vector<std::pair<int, int>> bagAfter;  // leading entries after
    };
    const Case cases[] = {
        {"weapon to the first empty slot", {{1, 3}}, {15, 0, 23, 0}, 30, 1, {15, 30, 23, 0}, {{1, 3}}},
        {"weapon with four slots full", {}, {15, 16, 17, 18}, 30, 0, {15, 16, 17, 18}, {}},
        {"enemy sword becomes the hero's", {}, {15, 0, 0, 0}, 90, 1, {15, 46, 0, 0}, {}},
        {"bag item adds to its entry", {{6, 1}, {1, 4}}, {0, 0, 0, 0}, 1, 1, {0, 0, 0, 0}, {{1, 5}, {6, 1}}},
        {"new bag item after a sort", {{0, 0}, {7, 2}}, {0, 0, 0, 0}, 3, 1, {0, 0, 0, 0}, {{7, 2}, {3, 1}}},
        {"99 refuses though entries are free", {{1, 99}}, {0, 0, 0, 0}, 1, 0, {0, 0, 0, 0}, {{1, 99}, {0, 0}}},
        {"id outside the table", {}, {0, 0, 0, 0}, 92, 0, {0, 0, 0, 0}, {{0, 0}}},
        {"negative id", {}, {0, 0, 0, 0}, -1, 0, {0, 0, 0, 0}, {{0, 0}}},
    };
    for (const Case& c : cases) {
        SetBag(c.bag);
        UnitRecord unit{};
        for (int i = 0; i < 4; ++i) unit.items[i] = c.slots[i];
        EXPECT_EQ(AddItemToUnit(&unit, c.item), c.result) << c.what;
        EXPECT_EQ(std::vector<int16_t>(unit.items, unit.items + 4), c.slotsAfter) << c.what;
        // Only the listed leading entries are compared; an empty list says nothing about the bag.
        for (size_t i = 0; i < c.bagAfter.size(); ++i) {
            EXPECT_EQ(g_sharedBag[i].itemId, c.bagAfter[i].first) << c.what << " entry " << i;
            EXPECT_EQ(g_sharedBag[i].count, c.bagAfter[i].second) << c.what << " entry " << i;
        }
    }
    // Twelve other items: no room for a thirteenth, a weapon still fits.
    SetBag({{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}, {10, 1}, {11, 1}, {12, 1}});
    g_sharedBag[11].itemId = 4;  // duplicates allowed in a loaded bag: the first match wins
    UnitRecord unit{};
    // The overwrite removed item 12, so it would need a new entry while all twelve are taken.
    // Weapon 16 succeeds because it goes to the unit's own slots.
    EXPECT_EQ(AddItemToUnit(&unit, 12), 0);
    EXPECT_EQ(AddItemToUnit(&unit, 16), 1);
    EXPECT_EQ(unit.items[0], 16);
}

// Item 1 is open to any class number, even -1 or 50, while a restricted item such as 65 must
// answer 0 for classes outside its mask, negative ones included. Item ids beyond either end of the
// table also give 0.
TEST(Items, WhoMayUseWhat) {
    struct Case {
        int item, classId, result;
    };
    const Case cases[] = {
        {0, 0, 0},    {0, 16, 0},   {1, 0, 1},   {1, 16, 1},  {1, 50, 1},  {1, -1, 1},
        {43, 9, 1},   {43, 8, 0},   {46, 0, 1},  {46, 1, 1},  {46, 2, 0},  {90, 0, 0},
        {65, 1, 1},   {65, 40, 0},  {65, -3, 0}, {14, 14, 1}, {92, 0, 0},  {-5, 0, 0},
    };
    for (Case c : cases) EXPECT_EQ(CanClassUseItem(c.item, c.classId), c.result) << c.item << " / " << c.classId;
    for (int classId : {0, 2, 4, 6, 8}) EXPECT_EQ(IsAdvancedClass(classId), 0) << classId;
    for (int classId : {1, 3, 5, 9, 10, 16, 42}) EXPECT_EQ(IsAdvancedClass(classId), 1) << classId;
    // An id past the table still yields a readable record, with an empty name and no range bits,
    // so callers can use the result without a null check.
    EXPECT_STREQ(GetItem(92).name, "");
    EXPECT_EQ(GetItem(1000).flags & ITEM_RANGES, 0u);
}

// The invented rows keep to what the rest of the game expects of them.
TEST(Items, TableRowsKeepTheirRoles) {
    const std::set<int> enemyOnly = {0,  13, 19, 52, 53, 54, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78,
                                     79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91};
    const std::set<int> classChange = {48, 56, 58, 65};
    for (int id = 0; id < ITEM_COUNT; ++id) {
        const ItemRecord& item = g_itemTable[id];
        SCOPED_TRACE(id);
        EXPECT_GT(std::strlen(item.name), 0u);
        // Compares both ways: a listed id with a class mask fails, and so does an unlisted id
        // without one. Changing a row's mask means updating the set too.
        EXPECT_EQ(item.classMask == 0, enemyOnly.count(id) == 1);
        EXPECT_EQ((item.flags & ITEM_CLASS_CHANGE) != 0, classChange.count(id) == 1);
        if (id == 0 || IsBagItem(id)) continue;
        EXPECT_NE(item.flags & ITEM_RANGES, 0u) << "a weapon reaches somewhere";
        // Item 90 turns into 46 when a unit receives it, and this pair is exempt from the price
        // limits.
        if (id != 46 && id != 90) {
            EXPECT_GE(item.price, 200);
            EXPECT_LE(item.price, 4800);
        }
        if (item.classMask) {
            EXPECT_EQ(item.classMask >> PARTY_CLASS_COUNT, 0u) << "only party classes";
        }
    }
    // Groups rise in price and strength.
    for (auto [first, last] : {std::pair{14, 18}, {20, 22}, {23, 24}, {25, 28}, {29, 31}}) {
        // Stops one short of last because each step reads id + 1: the group 14 to 18 gives four
        // comparisons. Prices must rise strictly, and neighbours must share one class mask.
        for (int id = first; id < last; ++id) {
            EXPECT_LT(g_itemTable[id].price, g_itemTable[id + 1].price) << id;
            EXPECT_EQ(g_itemTable[id].classMask, g_itemTable[id + 1].classMask) << id;
        }
    }
    EXPECT_EQ(g_itemTable[43].flags & ITEM_DRAIN_STAT_MASK, 0x1000u);
    EXPECT_EQ(g_itemTable[44].flags & ITEM_DRAIN_STAT_MASK, 0x2000u);
}

// Items slide forward in their old order and the equipped index follows its item: slot 3 with two
// empty slots before it becomes slot 1. With nothing equipped, -1 must stay -1 even though an item
// moves into slot 0.
TEST(Items, CompactionKeepsTheEquippedItem) {
    struct Case {
        std::vector<int16_t> items;
        int equipped;
        std::vector<int16_t> after;
        int equippedAfter;
    };
    const Case cases[] = {
        {{0, 15, 0, 30}, 3, {15, 30, 0, 0}, 1},
        {{0, 15, 0, 30}, 1, {15, 30, 0, 0}, 0},
        {{0, 0, 0, 30}, -1, {30, 0, 0, 0}, -1},
        {{15, 16, 17, 18}, 2, {15, 16, 17, 18}, 2},
        {{0, 0, 17, 0}, 2, {17, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        UnitRecord unit{};
        for (int i = 0; i < 4; ++i) unit.items[i] = c.items[i];
        unit.equippedSlot = static_cast<int16_t>(c.equipped);
        CompactUnitItems(&unit);
        EXPECT_EQ(std::vector<int16_t>(unit.items, unit.items + 4), c.after);
        EXPECT_EQ(unit.equippedSlot, c.equippedAfter);
    }
}

// Ids 0 to 61 map to 0x141 + id, so 61 gives 0x17E. Item 62 then jumps to 0x1A6 instead of 0x17F,
// and counting resumes from there: 91 is 29 further, 0x1C3. Ids outside the table give 0.
TEST(Items, DescriptionMessagesSkipTheUnusedBlockBytes) {
    const int cases[][2] = {{0, 0x141}, {1, 0x142}, {61, 0x17E}, {62, 0x1A6}, {91, 0x1C3}, {92, 0}, {-1, 0}};
    for (auto [item, message] : cases) EXPECT_EQ(GetItemDescriptionMessage(item), message) << item;
}

// With withKind set, a bag item shows its kind; without it, only its range, which may be empty as
// for item 5. Several range bits are joined by a separator in colour f, so 0x3 gives two words and
// item 90 three.
TEST(Items, KindLabels) {
    struct Case {
        int item, withKind;
        std::string text;
    };
    const Case cases[] = {
        {5, 1, "/a\xBA\xCE\xC8\xB0"},                       // 위스키: 부활
        {5, 0, ""},                                          // no range bit
        {1, 1, "/a\xC8\xB8\xBA\xB9"},                       // 약초: 회복
        {1, 0, "/9\xC1\xF7\xC1\xA2"},                       // its range: 직접
        {7, 1, "/d\xC6\xAF\xBC\xF6"},                       // 특수
        {23, 1, "/9\xC1\xF7/f\xA3\xAF/9\xB1\xD9"},          // 0x3: 직／근
        {43, 1, "/6\xB1\xD9\xB0\xC5\xB8\xAE"},              // 근거리
        {25, 1, "/9\xB1\xD9/f\xA3\xAF/9\xBF\xF8"},          // 0x6: 근／원
        {90, 1, "/9\xC1\xF7/f\xA3\xAF/9\xB1\xD9/f\xA3\xAF/9\xBF\xF8"},
        {0, 1, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatItemKindLabel(c.item, c.withKind), c.text) << c.item;
}

// Drawing on a front image with a font whose every glyph is one dot, at
// (pen x, pen y + 2).
class ItemDrawingTest : public ::testing::Test {
protected:
    // Differs from every text colour expected below, so an untouched pixel can be told from a
    // drawn one.
    static constexpr uint8_t BACKGROUND = 0x55;
    void SetUp() override {
        image_.assign(SCREEN_IMAGE_SIZE, BACKGROUND);
        // The drawing code writes straight into this vector. Tests that refill it must keep the
        // same size, since growing it would leave the pointer dangling.
        g_frontScreen = image_.data();
        std::memset(g_fontData, 0, sizeof g_fontData);
        // Narrow glyphs take 16 bytes and wide ones 32; 0x80 in the first byte sets only the
        // leftmost dot. Spaces get a dot as well, so even padding is visible to the tests.
        for (int c = 0; c < 0xA1; ++c) g_fontData[c * 16] = 0x80;
        for (int at = 3104; at < FONT_DATA_SIZE; at += 32) g_fontData[at] = 0x80;
        g_fontLoaded = 1;
    }
    // The image dies with the fixture, so the global pointer must not outlive it.
    void TearDown() override {
        g_frontScreen = nullptr;
        g_fontLoaded = 0;
    }
    uint8_t Dot(int column, int y) { return *ScreenPixel(image_.data(), column * 8, y + 2); }
    // Scans a single pixel line, which is enough because each glyph's only dot falls on it.
    bool RowDrawn(int y) {
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            if (*ScreenPixel(image_.data(), x, y + 2) != BACKGROUND) return true;
        }
        return false;
    }
    std::vector<uint8_t> image_;
};

TEST_F(ItemDrawingTest, UsersLineNamesTheClassesAndStopsAtTheEdge) {
    SetTextPen(6, 300);
    DrawItemUsers(g_itemTable[14].classMask);
    // "쓸 수 있는 클래스는 " 20, "，도망자" 8, "，레지스탕스" 12, "，솔져" 6, " 입니다．" 9
    EXPECT_EQ(g_penX, (6 + 55) * 8);
    EXPECT_EQ(Dot(26, 300), 15);  // the comma
    EXPECT_EQ(Dot(28, 300), 7);   // the first name
    SetTextPen(6, 300);
    DrawItemUsers(CLASS_MASK_ANYONE);
    EXPECT_EQ(g_penX, (6 + 25) * 8);
    // Every party class: the line ends, closing words included, by column 80.
    SetTextPen(6, 300);
    DrawItemUsers(0x1FFFF);
    EXPECT_LE(g_penX, SCREEN_WIDTH);
    // The lower bound catches a line cut off too early: it must end within the last 20 columns.
    EXPECT_GT(g_penX, SCREEN_WIDTH - 20 * 8);
    // Mask 0 names nobody.
    image_.assign(SCREEN_IMAGE_SIZE, BACKGROUND);
    DrawItemUsers(0);
    EXPECT_FALSE(RowDrawn(300));
}

// The comparison reads stats.weapon, as the unit's item slots are all empty here. Marks fall at
// columns 15, 28, 41 and 54: colour 6 for a gain, 15 for no change, 10 for a loss. Swapping the
// two weapons turns the first gain into a loss.
TEST_F(ItemDrawingTest, DescriptionComparesWithTheCurrentWeapon) {
    UnitRecord fairy{};
    fairy.stats.classId = 3;
    fairy.stats.weapon = 58;  // 요정왕의검
    DrawItemComparison(&fairy, 59);  // 오베론의검
    // Label 8 columns and ":" before each mark, 13 columns a field.
    const int colours[4] = {6, 15, 6, 15};  // ↑ －  ↑ －
    for (int field = 0; field < 4; ++field) EXPECT_EQ(Dot(6 + 9 + 13 * field, 320), colours[field]) << field;

    fairy.stats.weapon = 59;
    image_.assign(SCREEN_IMAGE_SIZE, BACKGROUND);
    DrawItemComparison(&fairy, 58);
    EXPECT_EQ(Dot(6 + 9, 320), 10);  // ↓

    struct Case {
        const char* what;
        int classId, weapon, item;
    };
    for (Case c : {Case{"its own weapon", 3, 59, 59}, Case{"a class that may not", 4, 29, 59},
                   Case{"a bag item", 3, 59, 5}, Case{"an enemy weapon", 0, 15, 13}}) {
        // Cleared for each case, or dots left by the previous drawing would count as output.
        image_.assign(SCREEN_IMAGE_SIZE, BACKGROUND);
        fairy.stats.classId = static_cast<int16_t>(c.classId);
        fairy.stats.weapon = static_cast<int16_t>(c.weapon);
        DrawItemComparison(&fairy, c.item);
        EXPECT_FALSE(RowDrawn(320)) << c.what;
    }
}

// Rows are 20 pixels apart, so row 5 is at y 100. The mark, name, kind label and count start 0,
// 12, 38 and 53 columns from the given column. Class 4 may not use item 43 and gets the mark,
// class -1 suppresses it, and item 0 leaves the row blank.
TEST_F(ItemDrawingTest, RowsMarkWhatTheClassCannotUse) {
    DrawItemRow(2, 5, 43, 1, 9);
    EXPECT_EQ(Dot(2, 100), BACKGROUND);
    EXPECT_EQ(Dot(14, 100), 15);  // name
    EXPECT_EQ(Dot(40, 100), 6);   // 근거리
    EXPECT_EQ(Dot(55, 100), 15);  // "   1"
    DrawItemRow(2, 6, 43, 3, 4);
    EXPECT_EQ(Dot(2, 120), 10);  // ×
    DrawItemRow(2, 7, 43, 3, -1);
    EXPECT_EQ(Dot(2, 140), BACKGROUND);
    DrawItemRow(2, 8, 0, 3, 4);
    EXPECT_FALSE(RowDrawn(160));
}

}  // namespace
