// The weapon and exchange screens: the rules of equipping, selling and
// swapping as tables, and the screens' flows with scripted clicks on the
// headless host.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "campaign/items.h"
#include "campaign/lookups.h"
#include "campaign/weapon_screens.h"
#include "tests/map_screens_fixture.h"

namespace {

using mapscreens::ChoiceLineUp;
using mapscreens::FrontImage;
using mapscreens::HotspotIs;
using mapscreens::Image;
using mapscreens::ShowsText;
using mapscreens::ShowsTextAt;

// Drives the equip, sell and exchange code on two levels. The first tests call the rule functions
// directly on records built by Unit and compare the whole outcome. The later ones place units
// through the fixture, queue steps that pair a readiness check with a click, and then run the real
// screen loop, which consumes those steps. Pictures are copied inside the steps and examined after
// the loop returns, together with the unit record, the party's gold and the map grid, which are
// globals or fixture state shared with the screens.
constexpr int LONG_SWORD = 16;   // 롱소드, classes 0, 1 and 14
constexpr int CLAYMORE = 65;     // 클레이모어, class change for 0 and 1
constexpr int GOD_SLAYER = 46;   // 갓 슬레이어, no price

using Items = std::array<int16_t, 4>;

// Builds a record whose stats.weapon agrees with the equipped slot, which is the invariant the
// rule tests check again after each change. An equipped value of -1 means bare hands and gives
// weapon 0. Item lists shorter than four are filled up with zeros, which stand for empty slots.
UnitRecord Unit(int classId, int level, Items items, int equipped) {
    UnitRecord u{};
    u.slotId = 1;
    u.equippedSlot = static_cast<int16_t>(equipped);
    std::memcpy(u.items, items.data(), sizeof u.items);
    u.stats.classId = static_cast<int16_t>(classId);
    u.stats.level = static_cast<int16_t>(level);
    u.stats.weapon = equipped >= 0 ? items[static_cast<size_t>(equipped)] : 0;
    // Starts at 1 so that a toggle which clears it can be told from one that leaves it alone.
    u.charging = 1;
    return u;
}

// Copies the slots into a std::array because that compares by content in EXPECT_EQ, where a raw
// array member would not.
Items ItemsOf(const UnitRecord& u) { return {u.items[0], u.items[1], u.items[2], u.items[3]}; }

// ---- Rules ------------------------------------------------------------------

TEST(WeaponRulesTest, EquipTakeOffAndClassChange) {
    // The level gate is probed on both sides: class 0 at level 19 is refused, and at 20 the same
    // weapon turns the unit into class 1 at level 1. Class 1 is allowed at level 3 and keeps that
    // level. The last two rows toggle the slot that is already equipped, which ends at slot -1 and
    // weapon 0 with class and level unchanged.
    struct Case {
        const char* name;
        int classId, level;
        Items items;
        int equipped, slot;
        bool allowed;
        int classAfter, levelAfter, equippedAfter, weaponAfter;
    } cases[] = {
        {"base class below 20", 0, 19, {LONG_SWORD, CLAYMORE}, 0, 1, false, 0, 19, 0, LONG_SWORD},
        {"base class at 20 changes class", 0, 20, {LONG_SWORD, CLAYMORE}, 0, 1, true, 1, 1, 1, CLAYMORE},
        {"advanced class at any level", 1, 3, {LONG_SWORD, CLAYMORE}, 0, 1, true, 1, 3, 1, CLAYMORE},
        {"an ordinary weapon", 0, 1, {LONG_SWORD, CLAYMORE}, -1, 0, true, 0, 1, 0, LONG_SWORD},
        {"taking off the equipped one", 1, 30, {LONG_SWORD, CLAYMORE}, 1, 1, true, 1, 30, -1, 0},
        {"taking off a class-change weapon at 25", 0, 25, {CLAYMORE}, 0, 0, true, 0, 25, -1, 0},
    };
    for (const Case& c : cases) {
        UnitRecord u = Unit(c.classId, c.level, c.items, c.equipped);
        const int item = u.items[c.slot];
        // An assertion rather than an expectation, since the after-values of a row mean nothing
        // once the permission itself is wrong.
        ASSERT_EQ(MayEquipItem(&u, item), c.allowed) << c.name;
        if (c.allowed) {
            // The result must be exactly 1 when the class changed and 0 otherwise. Refused rows
            // skip this call, so for them the checks below show that asking for permission altered
            // nothing.
            const int changed = ToggleEquippedSlot(&u, c.slot);
            EXPECT_EQ(changed, c.classAfter != c.classId) << c.name;
            EXPECT_EQ(u.charging, 0) << c.name;
        }
        EXPECT_EQ(u.stats.classId, c.classAfter) << c.name;
        EXPECT_EQ(u.stats.level, c.levelAfter) << c.name;
        EXPECT_EQ(u.equippedSlot, c.equippedAfter) << c.name;
        EXPECT_EQ(u.stats.weapon, c.weaponAfter) << c.name;
        // Equipping moves an index, not an item, so the order of the slots has to stay as it was.
        EXPECT_EQ(ItemsOf(u), c.items) << c.name;
    }
}

TEST(WeaponRulesTest, SellingTheEquippedWeaponLeavesBareHands) {
    UnitRecord u = Unit(0, 5, {LONG_SWORD, CLAYMORE}, 1);
    // Chosen so that the sale passes the limit: 59000 + 1600 would be 60600, and the expected
    // result is 60000.
    g_partyGold = 59000;
    SellUnitItem(&u, 1);
    EXPECT_EQ(g_partyGold, 60000);  // 1600 more, capped
    EXPECT_EQ(ItemsOf(u), (Items{LONG_SWORD, 0, 0, 0}));
    EXPECT_EQ(u.equippedSlot, -1);
    EXPECT_EQ(u.stats.weapon, 0);

    u = Unit(0, 5, {LONG_SWORD, CLAYMORE}, 1);
    g_partyGold = 100;
    // Sells the slot that is not equipped. The equipped index must stay 1 and the weapon must stay
    // in hand, even though a lower slot has just been emptied.
    SellUnitItem(&u, 0);
    EXPECT_EQ(g_partyGold, 100 + g_itemTable[LONG_SWORD].price / 2);
    EXPECT_EQ(u.equippedSlot, 1);
    EXPECT_EQ(u.stats.weapon, CLAYMORE);
}

TEST(WeaponRulesTest, ExchangeClicks) {
    // Clicks 0 to 3 are the unit's slots and 4 to 7 the partner's, so click 5 is the partner's
    // slot 1. In "across the sides swaps", click 0 selects item 14 and click 5 trades it for 21.
    // The unit keeps slot 1 equipped because that slot was not touched, while the partner's
    // equipped slot 1 was, so it drops to -1.
    struct Case {
        const char* name;
        Items unitItems;
        int unitEquipped;
        Items partnerItems;
        int partnerEquipped;
        std::vector<int> clicks;
        int selection;  // after the last click
        Items unitAfter;
        int unitEquippedAfter;
        Items partnerAfter;
        int partnerEquippedAfter;
    } cases[] = {
        {"two own slots only move the selection", {14, 15}, 0, {20}, 0, {0, 1}, 1, {14, 15}, 0, {20}, 0},
        {"an empty own slot selects nothing", {14}, 0, {20}, 0, {0, 1}, -1, {14}, 0, {20}, 0},
        {"across the sides swaps", {14, 15}, 1, {20, 21}, 1, {0, 5}, -1, {21, 15}, 1, {20, 14}, -1},
        {"the partner's side first", {14, 15}, -1, {20, 21}, 0, {4, 1}, -1, {14, 20}, -1, {15, 21}, -1},
        {"the equipped weapon to an empty slot", {16}, 0, {20}, 0, {0, 5}, -1, {0}, -1, {20, 16}, 0},
        {"an empty partner slot selects nothing", {14}, 0, {20}, 0, {5, 0}, 0, {14}, 0, {20}, 0},
    };
    for (const Case& c : cases) {
        UnitRecord unit = Unit(0, 1, c.unitItems, c.unitEquipped);
        UnitRecord partner = Unit(16, 1, c.partnerItems, c.partnerEquipped);
        int selection = -1;
        // Each result is fed back as the selection for the next click, starting from -1 for none.
        // A completed swap returns -1, so the click after it begins a new selection.
        for (int click : c.clicks) selection = ApplyExchangeClick(&unit, &partner, selection, click);
        EXPECT_EQ(selection, c.selection) << c.name;
        EXPECT_EQ(ItemsOf(unit), c.unitAfter) << c.name;
        EXPECT_EQ(ItemsOf(partner), c.partnerAfter) << c.name;
        EXPECT_EQ(unit.equippedSlot, c.unitEquippedAfter) << c.name;
        EXPECT_EQ(partner.equippedSlot, c.partnerEquippedAfter) << c.name;
        // An owner left unequipped holds bare hands; the others keep theirs.
        EXPECT_EQ(unit.stats.weapon, c.unitEquippedAfter < 0 ? 0 : unit.items[c.unitEquippedAfter]) << c.name;
        EXPECT_EQ(partner.stats.weapon, c.partnerEquippedAfter < 0 ? 0 : partner.items[c.partnerEquippedAfter])
            << c.name;
    }
}

// ---- The weapon screen -----------------------------------------------------

// The text a choice line draws (braces removed) and the column it is
// centred at.
struct ChoiceText {
    // Keeps the slash codes, because the drawn text is later compared with them still in place;
    // they are left out of the width alone.
    std::string text;
    int column;
};
ChoiceText Centred(const std::string& line) {
    ChoiceText c;
    int width = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        // Plain char may be signed, in which case a lead byte would be negative and fail the 0xA1
        // comparison.
        const unsigned char b = static_cast<unsigned char>(line[i]);
        if (b == '{' || b == '}') continue;
        c.text += line[i];
        if (b >= 0xA1) {
            c.text += line[++i];
            width += 2;
        } else if (b == '/') {
            c.text += line[++i];
            // A doubled slash draws one slash and so takes a column, unlike the other codes.
            if (line[i] == '/') ++width;
        } else {
            ++width;
        }
    }
    c.column = (80 - width) / 2;
    return c;
}

class WeaponScreenTest : public mapscreens::MapScreenTest {
protected:
    // The list loop of the weapon screen with a row for slot `slot`.
    static bool WeaponListUp(int slot) {
        // Rows of empty slots may be missing, but any that is present has to sit at its list
        // position. This keeps another screen's hotspots from passing as the list. Slot 1, for
        // example, belongs at 60 + 20 * 1 = 80.
        for (int s = 0; s < 4; ++s)
            if (g_hotspots[s].id != -1 && !HotspotIs(s, 240, 60 + 20 * s, 320)) return false;
        return HotspotIs(slot, 240, 60 + 20 * slot, 320);
    }
    static bool ExchangeUp() {
        // All eight rows are required, including those of empty slots, since an item can be moved
        // into one. The unit's rows lie at 80 to 140 and the partner's at 260 to 320, in steps of
        // 20.
        for (int s = 0; s < 8; ++s)
            if (!HotspotIs(s, 200, 20 * (s < 4 ? 4 + s : 9 + s), 240)) return false;
        return true;
    }
    void OnList(int slot, std::function<void()> act) {
        // The slot is captured by value because the check runs from the screen loop, long after
        // this call has returned.
        driver_.Add([slot] { return WeaponListUp(slot); }, act);
    }
    void OnChoice(int row, std::function<void()> act) {
        driver_.Add([row] { return ChoiceLineUp(row); }, act);
    }
    // Equips 클레이모어 on a class-0 unit of the level through the screen.
    void EquipClaymore(int level, bool qualified);
};

// Runs one list, choice, list round and then checks picture, message and record against the
// expected outcome. Both outcomes return to the list, so the same three steps serve the refusal
// and the class change.
void WeaponScreenTest::EquipClaymore(int level, bool qualified) {
    const struct {
        int level;
        bool qualified;
    } c{level, qualified};
    {
        UnitRecord* u = Put(0, 5, 5, 1, 0);
        u->stats.level = static_cast<int16_t>(c.level);
        Give(u, {LONG_SWORD, CLAYMORE}, 0);
        u->charging = 1;
        // Declared before the steps because their lambdas write to these by reference while
        // RunWeaponScreen is running.
        Image list;
        Image choice;
        OnList(1, [&] {
            list = FrontImage();
            driver_.ClickHotspot(1);
        });
        OnChoice(9, [&] {
            choice = FrontImage();
            driver_.ClickHotspot(1);  // " 장비한다 "
        });
        OnList(1, [&] { driver_.RightClick(); });
        driver_.Start(host_);
        RunWeaponScreen(u);
        // Stops here if a step never ran, because the pictures compared below would then not have
        // been taken.
        ASSERT_EQ(driver_.StepsDone(), 3u) << c.level;

        // The list: the star on the equipped row, the names, the kind labels.
        EXPECT_TRUE(ShowsText(list, 30, 3, "\xA1\xDA", 6));
        // Slot s is drawn on text row 3 + s, which matches its hotspot at 20 * (3 + s).
        EXPECT_TRUE(ShowsText(list, 32, 3, g_itemTable[LONG_SWORD].name, 15));
        EXPECT_TRUE(ShowsText(list, 32, 4, g_itemTable[CLAYMORE].name, 15));
        EXPECT_TRUE(ShowsText(list, 53, 4, "\xC1\xF7\xC1\xA2", 9));  // 직접
        // The choice for a usable item that is not equipped, under its description.
        const ChoiceText asked = Centred(std::string("/7") + g_itemTable[CLAYMORE].name +
                                         "/*\xA1\xA1{ \xC6\xC7\xB4\xD9 } { \xC0\xE5\xBA\xF1\xC7\xD1\xB4\xD9 }");
        EXPECT_TRUE(ShowsText(choice, asked.column, 9, asked.text.c_str(), 15));
        EXPECT_TRUE(ShowsTextAt(choice, 6, 300, "\xBE\xB5 \xBC\xF6 \xC0\xD6\xB4\xC2", 15));  // 쓸 수 있는

        // "로 클래스체인지 했다！" after the new class, or "아직 이것을 장비할 자격이 없다．".
        const std::string expected =
            c.qualified ? std::string("/7") + GetClassName(1) +
                              "/*\xB7\xCE \xC5\xAC\xB7\xA1\xBD\xBA\xC3\xBC\xC0\xCE\xC1\xF6 \xC7\xDF\xB4\xD9\xA3\xA1"
                        : std::string("\xBE\xC6\xC1\xF7 \xC0\xCC\xB0\xCD\xC0\xBB \xC0\xE5\xBA\xF1\xC7\xD2 "
                                      "\xC0\xDA\xB0\xDD\xC0\xCC \xBE\xF8\xB4\xD9\xA3\xAE");
        // The class name is part of the line, so the column has to be computed from the finished
        // text.
        const ChoiceText told = Centred(expected);
        // No step waits for this message, so it is looked for among the waits the driver went
        // through.
        EXPECT_TRUE(driver_.AnyWaitShows(told.column, 9, told.text.c_str(), 15)) << c.level;

        EXPECT_EQ(u->stats.classId, c.qualified ? 1 : 0);
        EXPECT_EQ(u->stats.level, c.qualified ? 1 : c.level);
        EXPECT_EQ(u->equippedSlot, c.qualified ? 1 : 0);
        EXPECT_EQ(u->stats.weapon, c.qualified ? CLAYMORE : LONG_SWORD);
        // A refusal must leave the charge in place; a successful equip drops it.
        EXPECT_EQ(u->charging, c.qualified ? 0 : 1);
        // Changing weapons does not use up the unit's move.
        EXPECT_EQ(u->moved, 0);
        EXPECT_EQ(g_exchangePicking, 0);
    }
}

// The two levels on either side of the gate, 19 and 20, run through the screen with the same
// clicks.
TEST_F(WeaponScreenTest, ClassChangeWeaponRefusedBelowLevel20) { EquipClaymore(19, false); }
TEST_F(WeaponScreenTest, ClassChangeWeaponAtLevel20ChangesTheClass) { EquipClaymore(20, true); }

TEST_F(WeaponScreenTest, SellingTheEquippedWeapon) {
    UnitRecord* u = Put(0, 5, 5, 1, 0);
    Give(u, {CLAYMORE, LONG_SWORD}, 0);
    Image offer;
    OnList(0, [&] { driver_.ClickHotspot(0); });
    OnChoice(9, [&] { driver_.ClickHotspot(0); });  // " 판다 "
    // The sale needs a second answer, on row 15, before the gold and the item change hands.
    OnChoice(15, [&] {
        offer = FrontImage();
        driver_.ClickHotspot(0);  // " 예 "
    });
    OnList(1, [&] { driver_.RightClick(); });  // the sold row is gone
    driver_.Start(host_);
    RunWeaponScreen(u);
    ASSERT_EQ(driver_.StepsDone(), 4u);

    // 클레이모어 ends in an open syllable.
    const std::string value = std::string("/7") + g_itemTable[CLAYMORE].name +
                              "/*\xB4\xC2 /71600/*Gold \xB5\xC7\xB0\xDA\xBD\xC0\xB4\xCF\xB4\xD9.";  // 는, 되겠습니다
    EXPECT_TRUE(ShowsText(offer, 8, 12, value.c_str(), 15));
    // The run starts with 1000 gold, so the total stays far from the cap and shows the full price
    // paid.
    EXPECT_EQ(g_partyGold, 1000 + 1600);
    EXPECT_EQ(ItemsOf(*u), (Items{LONG_SWORD, 0, 0, 0}));  // compacted on leaving
    // The long sword has moved into slot 0, the slot that was equipped before the sale. The index
    // must be -1, or the unit would seem to wield a weapon it never took up.
    EXPECT_EQ(u->equippedSlot, -1);
    EXPECT_EQ(u->stats.weapon, 0);
}

TEST_F(WeaponScreenTest, RefusedSaleAndDeclinedSaleKeepTheItem) {
    UnitRecord* u = Put(0, 5, 5, 1, 0);
    Give(u, {GOD_SLAYER, LONG_SWORD}, 0);
    OnList(0, [&] { driver_.ClickHotspot(0); });
    OnChoice(9, [&] { driver_.ClickHotspot(0); });  // no price: refused
    // The list must come back straight after the refusal, without the yes or no question that the
    // second item gets.
    OnList(1, [&] { driver_.ClickHotspot(1); });
    OnChoice(9, [&] { driver_.ClickHotspot(0); });
    OnChoice(15, [&] { driver_.ClickHotspot(1); });  // " 아니오 "
    OnList(1, [&] { driver_.RightClick(); });
    driver_.Start(host_);
    RunWeaponScreen(u);
    // Six steps cover both attempts; a question asked for the unpriced item would have left the
    // script stuck at its third step.
    ASSERT_EQ(driver_.StepsDone(), 6u);

    const ChoiceText told = Centred("\xC0\xCC\xB0\xCD\xC0\xBA \xC6\xC8 \xBC\xF6 \xBE\xF8\xBD\xC0\xB4\xCF\xB4\xD9.");
    EXPECT_TRUE(driver_.AnyWaitShows(told.column, 9, told.text.c_str(), 15));  // 이것은 팔 수 없습니다.
    EXPECT_EQ(g_partyGold, 1000);
    EXPECT_EQ(ItemsOf(*u), (Items{GOD_SLAYER, LONG_SWORD, 0, 0}));
    EXPECT_EQ(u->equippedSlot, 0);
    EXPECT_EQ(u->stats.weapon, GOD_SLAYER);
}

// ---- The exchange ----------------------------------------------------------

class ExchangeTest : public WeaponScreenTest {
protected:
    void OnExchange(std::function<void()> act) {
        driver_.Add([] { return ExchangeUp(); }, act);
    }
    // The partner pick: the map cursor runs with the marks shown.
    void OnPick(std::function<void()> act) {
        driver_.Add([] { return g_exchangePicking == 1 && g_hotspots[0].id == -1; }, act);
    }
    // Aims at the middle of a 32 by 32 cell. It reads the view's scroll position when called, so
    // it belongs inside a step, while the map is on show.
    void ClickCell(int mx, int my) {
        driver_.Click(VIEW_LEFT + (mx - g_viewX) * 32 + 16, (my - g_viewY) * 32 + 16);
    }
};

TEST_F(ExchangeTest, SwappingBetweenFullInventories) {
    UnitRecord* a = Put(0, 5, 5, 1, 0);
    Give(a, {14, 15, 16, 17}, 2);
    UnitRecord* b = Put(1, 6, 6, 3, 16);
    Give(b, {20, 21, 22, 19}, 0);
    Put(2, 8, 5, 4, 4);                        // three cells away
    // The hit points are cleared after placing, so the unit still occupies its cell in the grid
    // but must not be offered as a partner.
    Put(3, 5, 6, 5, 2)->stats.hp = 0;          // knocked out
    Put(20, 5, 4, GENERIC_CHARACTER, 13, 3);   // an enemy next to the unit

    std::vector<uint8_t> marks;
    Image lists, selected;
    OnPick([&] {
        // Read during the pick, because the marks are gone again by the time the command returns.
        for (auto [x, y] : {std::pair{5, 5}, {6, 6}, {8, 5}, {5, 6}, {5, 4}}) marks.push_back(GridCellAt(x, y));
        ClickCell(6, 6);
    });
    OnExchange([&] {
        lists = FrontImage();
        driver_.ClickHotspot(0);
    });
    OnExchange([&] { driver_.ClickHotspot(1); });  // the same side: only the selection moves
    OnExchange([&] {
        selected = FrontImage();
        driver_.ClickHotspot(4);  // the unit's slot 1 for the partner's equipped slot 0
    });
    // By now the first trade has made the lists {14, 20, 16, 17} and {15, 21, 22, 19}. This pair
    // trades 16 for 19, giving the final lists checked below.
    OnExchange([&] { driver_.ClickHotspot(2); });  // the unit's equipped slot ...
    OnExchange([&] { driver_.ClickHotspot(7); });  // ... for the partner's slot 3
    OnExchange([&] { driver_.RightClick(); });
    driver_.Start(host_);
    RunExchangeCommand(a);
    ASSERT_EQ(driver_.StepsDone(), 7u);

    // A grid cell holds the unit's slot number plus one, with mark bits added on top. The acting
    // unit carries both marks and the diagonal neighbour the target mark alone. The distant unit,
    // the fallen one and the enemy keep their bare values 3, 4 and 21.
    EXPECT_EQ(marks, (std::vector<uint8_t>{1 | GRID_ALLY_MARK | GRID_TARGET_MARK, 2 | GRID_TARGET_MARK, 3, 4, 21}));
    EXPECT_TRUE(ShowsText(lists, 26, 3, GetUnitName(&a->stats), 7));
    EXPECT_TRUE(ShowsText(lists, 26, 12, GetUnitName(&b->stats), 7));
    EXPECT_TRUE(ShowsText(lists, 26, 7, g_itemTable[17].name, 15));
    EXPECT_TRUE(ShowsText(lists, 26, 16, g_itemTable[19].name, 15));
    EXPECT_TRUE(ShowsText(lists, 44, 13, FormatItemKindLabel(20, 1), 15));  // the kind label
    EXPECT_TRUE(ShowsText(selected, 26, 4, g_itemTable[14].name, 15));
    EXPECT_TRUE(ShowsText(selected, 26, 5, g_itemTable[15].name, 6)) << "the selected row";

    EXPECT_EQ(ItemsOf(*a), (Items{14, 20, 19, 17}));
    EXPECT_EQ(ItemsOf(*b), (Items{15, 21, 22, 16}));
    // Both equipped weapons were traded away, so both sides end with bare hands, although the
    // slots themselves are filled again.
    EXPECT_EQ(a->equippedSlot, -1);
    EXPECT_EQ(a->stats.weapon, 0);
    EXPECT_EQ(b->equippedSlot, -1);
    EXPECT_EQ(b->stats.weapon, 0);
    EXPECT_EQ(a->moved, 0);
    EXPECT_EQ(g_exchangePicking, 0);
    // With the marks cleared, each cell must be back to the plain slot number plus one.
    for (auto [x, y, g] : {std::tuple{5, 5, 1}, {6, 6, 2}, {8, 5, 3}, {5, 6, 4}, {5, 4, 21}})
        EXPECT_EQ(GridCellAt(x, y), g) << x << "," << y;
    EXPECT_TRUE(host_->Boxes().empty());
}

TEST_F(ExchangeTest, NobodyInReachLeavesWithTheFadeOnly) {
    UnitRecord* a = Put(0, 5, 5, 1, 0);
    // The gap in slot 1 is deliberate: compacting would move item 16 down and make the equipped
    // index 2 point at nothing.
    Give(a, {14, 0, 16}, 2);
    Put(2, 8, 5, 4, 4);
    OnPick([&] { driver_.RightClick(); });
    driver_.Start(host_);
    RunExchangeCommand(a);
    ASSERT_EQ(driver_.StepsDone(), 1u);
    EXPECT_EQ(GridCellAt(5, 5), 1);
    EXPECT_EQ(GridCellAt(8, 5), 3);
    EXPECT_EQ(ItemsOf(*a), (Items{14, 0, 16, 0})) << "the items are compacted only after an exchange";
    EXPECT_EQ(a->equippedSlot, 2);
    EXPECT_EQ(g_exchangePicking, 0);
}

TEST_F(ExchangeTest, APartySideUnitInAStageSlotLosesItsMark) {
    // Slot 25 gives the grid value 26. The mark bits have to come off this larger number as
    // cleanly as off the small ones of the party slots.
    UnitRecord* guest = Put(25, 5, 5, 7, 2);
    UnitRecord* b = Put(1, 5, 6, 3, 16);
    Give(b, {20}, 0);
    OnPick([&] { ClickCell(5, 6); });
    // Leaves without trading, so the grid is checked after a pick that led to the lists but
    // changed no items.
    OnExchange([&] { driver_.RightClick(); });
    driver_.Start(host_);
    RunExchangeCommand(guest);
    ASSERT_EQ(driver_.StepsDone(), 2u);
    EXPECT_EQ(GridCellAt(5, 5), 26);
    EXPECT_EQ(GridCellAt(5, 6), 2);
}

}  // namespace
