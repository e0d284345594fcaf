// The unit command menu: the offer of commands as one table, and the menu's
// flows (move, wait, undo, the shop re-entry, gather power, enemies, the
// escort stage's companion choice) with scripted clicks on the headless host.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "campaign/campaign.h"
#include "campaign/commands.h"
#include "campaign/items.h"
#include "campaign/map_draw.h"
#include "campaign/map_view.h"
#include "campaign/movement.h"
#include "campaign/turn_loop.h"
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
#include "story/event_hooks.h"
#include "tests/support/game_window_fixture.h"
#include "story/title_intro.h"
#include "tests/screen_fixture.h"
#include "tests/support/flow_driver.h"
#include "tests/support/sample_game_run.h"
#include "tests/support/headless.h"
#include "tools/sample_data/sample_data.h"

namespace {

// ---- The offer ------------------------------------------------------------

// The labels of the ids, joined by "|", trimmed of their padding spaces.
std::string Offer(const CommandOfferInput& in) {
    // One slot per command is enough because an offer lists a command at most once;
    // BuildCommandOffer fills the front of the array and returns how many entries count.
    int32_t ids[MENU_COMMAND_COUNT];
    int n = BuildCommandOffer(in, ids);
    // Indexed by command id, not by row, so the order here has to follow the ids and an offered id
    // has to stay below ten. A new command needs its name at the matching place.
    const char* names[] = {"move", "warp", "attack", "gather", "buy", "weapons", "items", "exchange", "clear", "party"};
    std::string s;
    for (int i = 0; i < n; ++i) s += std::string(i ? "|" : "") + names[ids[i]];
    return s;
}

// The rows are compared as whole strings, so a command that appears, disappears or changes place
// in the menu fails its row.
TEST(CommandOfferTest, OfferTable) {
    // An able unit of an advanced class on grass, no targets, no gather weapon.
    const CommandOfferInput base{0, 10, 0, 0, 4, 1, 1, 0, 0, 0};
    // A row names the situation, edits the base input and gives the complete expected offer. The
    // lambdas capture nothing, so a row depends on base and its own edits alone.
    struct Case {
        const char* name;
        std::function<void(CommandOfferInput&)> change;
        const char* offer;
    } cases[] = {
        {"fresh unit", [](CommandOfferInput&) {}, "move|weapons|items|exchange|party"},
        {"a target in reach", [](CommandOfferInput& c) { c.targetsFound = 1; },
         "move|attack|weapons|items|exchange|party"},
        {"gather weapon", [](CommandOfferInput& c) { c.weaponFlags = ITEM_GATHER; },
         "move|gather|weapons|items|exchange|party"},
        {"gather weapon, base class", [](CommandOfferInput& c) { c.weaponFlags = ITEM_GATHER, c.classId = 2; },
         "move|weapons|items|exchange|party"},
        {"gather weapon, already charging", [](CommandOfferInput& c) { c.weaponFlags = ITEM_GATHER, c.charging = 1; },
         "move|weapons|items|exchange|party"},
        {"gather weapon, acted", [](CommandOfferInput& c) { c.weaponFlags = ITEM_GATHER, c.moved = 1; },
         "weapons|items|exchange|party"},
        {"acted on an ordinary cell", [](CommandOfferInput& c) { c.moved = 1, c.targetsFound = 1; },
         "weapons|items|exchange|party"},
        {"acted on shop terrain", [](CommandOfferInput& c) { c.moved = 1, c.terrain = 5; },
         "buy|weapons|items|exchange|party"},
        {"fresh on shop terrain", [](CommandOfferInput& c) { c.terrain = 5; }, "move|buy|weapons|items|exchange|party"},
        {"knocked out on shop terrain", [](CommandOfferInput& c) { c.hp = 0, c.terrain = 5, c.targetsFound = 1; },
         "weapons|party"},
        {"stage 37 shop", [](CommandOfferInput& c) { c.stageIndex = 37, c.terrain = 5; },
         "move|buy|weapons|items|exchange|party"},
        {"stage 38 shop", [](CommandOfferInput& c) { c.stageIndex = 38, c.terrain = 5; },
         "move|weapons|items|exchange|party"},
        {"stage 39 shop", [](CommandOfferInput& c) { c.stageIndex = 39, c.terrain = 5; },
         "move|weapons|items|exchange|party"},
        {"stage 30, character 1",
         [](CommandOfferInput& c) { c.stageIndex = 30, c.charId = 1, c.terrain = 5, c.targetsFound = 1,
                                    c.weaponFlags = ITEM_GATHER; },
         "weapons|items|exchange"},
        {"stage 30, character 10", [](CommandOfferInput& c) { c.stageIndex = 30, c.charId = 10; },
         "weapons|items|exchange"},
        {"stage 30, character 12", [](CommandOfferInput& c) { c.stageIndex = 30, c.charId = 12; },
         "weapons|items|exchange"},
        {"stage 30, another character", [](CommandOfferInput& c) { c.stageIndex = 30, c.charId = 3; },
         "move|weapons|items|exchange|party"},
        {"stage 29, character 1", [](CommandOfferInput& c) { c.stageIndex = 29, c.charId = 1; },
         "move|weapons|items|exchange|party"},
        {"developer switch", [](CommandOfferInput& c) { c.debugMode = 1; },
         "move|warp|weapons|items|exchange|clear|party"},
    };
    for (const Case& c : cases) {
        // A fresh copy for every row keeps one row's edits, such as a stage index or terrain, from
        // leaking into the next.
        CommandOfferInput in = base;
        c.change(in);
        EXPECT_EQ(Offer(in), c.offer) << c.name;
    }
}

// The target mode follows from the character or from the class. Characters 2, 5, 11 and 12 get
// mode 3 even with class 0, while character 13 gets it with class 24 but not with class 23.
// Character 3 with class 24 shows that this class is enough for another character too.
TEST(CommandOfferTest, TargetModeAddsAlliesForHealersAndTheRefresher) {
    struct Case {
        int charId, classId, mode;
    } cases[] = {{1, 0, 2}, {2, 0, 3}, {5, 0, 3}, {11, 0, 3}, {12, 0, 3}, {13, 24, 3}, {13, 23, 2}, {3, 24, 3}};
    for (const Case& c : cases) {
        // Zeroed, so that character and class are the only fields set that could decide the mode.
        UnitRecord u{};
        u.stats.charId = static_cast<int16_t>(c.charId);
        u.stats.classId = static_cast<int16_t>(c.classId);
        EXPECT_EQ(GetCommandTargetMode(&u), c.mode) << c.charId << "/" << c.classId;
    }
}

// The labels are two-byte Korean text spelled as byte escapes, which keeps the comparison
// independent of the encoding of this source file. The padding spaces belong to the label and are
// compared too.
TEST(CommandOfferTest, LabelsAreTheMenuTexts) {
    EXPECT_STREQ(g_unitCommandNames[CMD_MOVE], " \xC0\xCC  \xB5\xBF ");                     // 이  동
    EXPECT_STREQ(g_unitCommandNames[CMD_ATTACK], "\xB0\xF8\xB0\xDD\xA3\xAF\xC8\xB8\xBA\xB9");  // 공격／회복
    EXPECT_STREQ(g_unitCommandNames[CMD_WAIT], " \xB4\xEB   \xB1\xE2 ");                    // 대   기
    // Bytes, not characters: a space, three syllables of two bytes each and a space give 1 + 6 + 1
    // = 8.
    EXPECT_EQ(std::strlen(g_unitCommandNames[CMD_GATHER_POWER]), 8u);
}

// ---- The flows ------------------------------------------------------------

int FirstTileOfType(int type) {
    // Searches map set 0, the same set SetUp loads with LoadMapGraphics(0), so the tile found has
    // this terrain on the test map. With no such tile the result is -1, which SetUp rejects before
    // it could be stored as a map byte.
    for (int t = 0; t < TILE_COUNT; ++t)
        if (g_mapSetTerrainTables[0][t] == type) return t;
    return -1;
}

// Runs the real menu code against a headless host. RunUnitCommandMenu returns only when the menu
// is finished, so a test first queues its clicks and probes on the host's clock, then makes the
// call, then checks the units, the grid and the map marks. The image and sound files are written
// once per suite; the globals are set anew for each test.
class CommandMenuTest : public ::testing::Test {
protected:
    // Called once for each suite, so CompanionChoiceTest, which inherits it, gets its own
    // directory and dir_ is overwritten. That works because one suite is torn down before the next
    // is set up.
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/veltrane-commands-XXXXXX";
        // mkdtemp replaces the X characters in place, which is why the pattern is a writable array
        // and not a pointer to a literal.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        // The writers below get only the root directory, so the three subdirectories are made
        // first. They are the same ones SetUp puts into the bmp, dat and wave paths.
        for (const char* sub : {"/bmp", "/dat", "/wave"}) std::filesystem::create_directory(dir_ + sub);
        ASSERT_TRUE(sample::WriteUiSheets(dir_));
        ASSERT_TRUE(sample::WriteMapSheets(dir_));
        ASSERT_TRUE(sample::WriteWaveEffects(dir_));
        ASSERT_TRUE(sample::WriteMessageScripts(dir_));
        ASSERT_TRUE(sample::WriteFacePortraits(dir_));
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(dir_); }

    // The program keeps its state in globals that outlive a test, so whatever a menu run can read
    // or change is given a known value here.
    void SetUp() override {
        host_ = &testsupport::InstallHeadlessHost();
        window_ = testsupport::OpenTestGameWindow("commands-test");
        testsupport::SetWindowedView(window_);
        g_gameMode = 1;
        g_episode = 1;
        g_stageIndex = 0;
        g_soundEffectsOn = 1;
        // The paths keep their closing slash and are set before LoadUiImages and LoadMapGraphics
        // further down, which need the sample files.
        std::snprintf(g_bmpDir, sizeof g_bmpDir, "%s/bmp/", dir_.c_str());
        std::snprintf(g_datDir, sizeof g_datDir, "%s/dat/", dir_.c_str());
        std::snprintf(g_waveDir, sizeof g_waveDir, "%s/wave/", dir_.c_str());
        std::memset(g_mouseClicks, 0, sizeof g_mouseClicks);
        ClearHotspots();
        DeleteCursors();
        g_cursorVisible = 1;
        SetGameCursor(0);

        // The screen globals point into these vectors, so the vectors must not be resized during a
        // test; TearDown clears the pointers before the fixture destroys them.
        front_.assign(SCREEN_IMAGE_SIZE, 0);
        back_.assign(SCREEN_IMAGE_SIZE, 0);
        g_frontScreen = front_.data();
        g_backScreen = back_.data();
        // The font is blank but flagged as loaded. The checks in this file read hotspots, units,
        // grid and sounds, not drawn text.
        std::memset(g_fontData, 0, sizeof g_fontData);
        g_fontLoaded = 1;
        LoadUiImages();

        std::memset(g_unitTable, 0, sizeof g_unitTable);
        std::memset(g_unitGrid, 0, sizeof g_unitGrid);
        std::memset(g_chestTable, 0, sizeof g_chestTable);
        std::memset(&g_mapBuffer, 0, sizeof g_mapBuffer);
        std::memset(g_stageFlags, 0, sizeof g_stageFlags);
        g_stageCleared = 0;
        grass_ = FirstTileOfType(1);
        shop_ = FirstTileOfType(TERRAIN_SHOP);
        ASSERT_GE(grass_, 0);
        ASSERT_GE(shop_, 0);
        // The header takes the width, 30, at offset 6 and the height, 20, at offset 8, both as
        // little-endian 16-bit values. The loop below has to cover the same size.
        WriteLE16(g_mapBuffer.header + 6, 30);
        WriteLE16(g_mapBuffer.header + 8, 20);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x) MapCellAt(x, y) = static_cast<uint8_t>(grass_);
        LoadMapGraphics(0);
        // Whatever zoom the test before left, -1 differs from 1, so the call below is a real
        // change of zoom.
        g_mapZoom = -1;
        SetMapZoom(1);
        g_viewX = g_viewY = 0;
        g_optMoveScreen = 1;
        // Set to 1 on purpose: MoveThenWait checks that the option is 1 again after the move.
        g_optSideMarkers = 1;
        ASSERT_NE(g_mapTerrainSheet, nullptr);
    }
    void TearDown() override {
        FreeMapGraphics();
        FreeUiImages();
        g_frontScreen = g_backScreen = nullptr;
        g_hwndActive = g_hwndMain = 0;
        g_soundEffectsOn = 0;
        // A test may end with the reach buffer still held. Freeing null does nothing, so this is
        // also right when the move command has already released it, and clearing the pointer
        // prevents a second free in the next test.
        std::free(g_reachPoints);
        g_reachPoints = nullptr;
    }

    // Places a rested unit with 20 of 20 hit points. Slots count from 0, but the unit's id and its
    // grid byte are slot + 1, because 0 in the grid means an empty cell: slot 20 at (10, 5) writes
    // 21 there. Putting a slot a second time does not clear its former cell.
    UnitRecord* Put(int slot, int x, int y, int charId, int classId, int kind) {
        UnitRecord* u = &g_unitTable[slot];
        *u = UnitRecord{};
        u->slotId = static_cast<int16_t>(slot + 1);
        u->x = static_cast<int16_t>(x);
        u->y = static_cast<int16_t>(y);
        u->stamina = 100;
        u->equippedSlot = -1;
        u->stats.charId = static_cast<int16_t>(charId);
        u->stats.classId = static_cast<int16_t>(classId);
        u->stats.kind = static_cast<int16_t>(kind);
        u->stats.maxHp = u->stats.hp = 20;
        GridCellAt(x, y) = static_cast<uint8_t>(slot + 1);
        return u;
    }

    // Times count from the host's present time, so a second script in the same test has to be
    // queued after the first menu run has returned.
    uint64_t At(uint64_t ms) const { return host_->Now() + ms; }
    // Takes screen-image coordinates and adds the offset of the image in the window. The offset is
    // read when the click is queued, not when it arrives.
    void Click(uint64_t at, int x, int y) { host_->ScheduleClick(at, x + g_blitDx, y + g_blitDy); }
    void RightClick(uint64_t at, int x, int y) { host_->ScheduleRightClick(at, x + g_blitDx, y + g_blitDy); }
    // At `ms` from now: a click on the middle of hotspot `index` as it is then.
    void ClickHotspot(uint64_t ms, int index) {
        // The menu does not exist yet while the test queues its script, so the hotspot is looked
        // up inside a scheduled call, which then queues the real click one millisecond later.
        host_->ScheduleCall(At(ms), [this, index] {
            const Hotspot& h = g_hotspots[index];
            Click(host_->Now() + 1, (h.x0 + h.x1) / 2, (h.y0 + h.y1) / 2);
        });
    }
    // At `ms` from now: a click on map cell (mx, my) of the view as it is then.
    void ClickCell(uint64_t ms, int mx, int my) {
        // Cells are 32 pixels wide and high, and 16 more reaches the middle. With the view at (0,
        // 0), cell (7, 4) is clicked at x = VIEW_LEFT + 240 and y = 144. The scroll position is
        // read late because the view may have moved by then.
        host_->ScheduleCall(At(ms), [this, mx, my] {
            Click(host_->Now() + 1, VIEW_LEFT + (mx - g_viewX) * 32 + 16, (my - g_viewY) * 32 + 16);
        });
    }
    void ClickAnywhere(uint64_t ms) { Click(At(ms), 300, 200); }
    void RightClickAnywhere(uint64_t ms) { RightClick(At(ms), 300, 200); }
    // At `ms` from now: the number of items of the list menu then open (its
    // first row is 18 - n).
    void NoteListSize(uint64_t ms, int* n) {
        // Rows are 20 pixels high and the list ends at a fixed row, so its first row gives its
        // length: a first hotspot at y 260 is row 13, and 18 - 13 = 5 items. The target of the
        // pointer must live until the menu has run.
        host_->ScheduleCall(At(ms), [n] { *n = 18 - g_hotspots[0].y0 / 20; });
    }

    int SoundsPlayed(int n) const { return testsupport::WavesPlayed(*host_, n); }
    // While a reach is shown, the cells outside it carry the mark. Zero therefore means that the
    // highlight has been taken off the map again.
    static int MarkedCells() {
        int n = 0;
        for (uint8_t c : g_mapBuffer.cells) n += (c & MAP_UNREACHABLE_MARK) != 0;
        return n;
    }

    static std::string dir_;
    host::HeadlessBackend* host_ = nullptr;
    HWND window_ = 0;
    std::vector<uint8_t> front_, back_;
    int grass_ = -1;
    int shop_ = -1;
};

std::string CommandMenuTest::dir_;

// The destination is 2 + 1 = 3 steps away. Charging starts at 1 so that the test can see the
// finished turn clear it.
TEST_F(CommandMenuTest, MoveThenWait) {
    UnitRecord* u = Put(0, 5, 5, 1, 0, 0);
    u->charging = 1;
    int firstList = 0;
    // At 200 ms the first list is open and not yet clicked; the click at 300 ms replaces it, so
    // the probe has to come earlier.
    NoteListSize(200, &firstList);
    ClickHotspot(300, 0);   // " 이  동 "
    ClickCell(1000, 7, 4);  // three steps away
    ClickHotspot(3000, 0);  // " 대   기 "
    RunUnitCommandMenu(0);

    EXPECT_EQ(firstList, 5);  // move, weapons, items, exchange, gather the party
    EXPECT_EQ(u->x, 7);
    EXPECT_EQ(u->y, 4);
    EXPECT_EQ(GridCellAt(7, 4), 1);
    EXPECT_EQ(GridCellAt(5, 5), 0);
    EXPECT_EQ(u->moved, 1);
    EXPECT_EQ(u->charging, 0);
    EXPECT_EQ(u->stamina, 0);
    EXPECT_EQ(MarkedCells(), 0);
    // The move command owns the reach buffer and the walk sheet while it runs; both must be
    // released and nulled by the time the menu returns.
    EXPECT_EQ(g_reachPoints, nullptr);
    EXPECT_EQ(g_walkSheet, nullptr);
    EXPECT_EQ(g_optSideMarkers, 1);
    EXPECT_TRUE(host_->Boxes().empty()) << "the walk sheet was loaded";
    EXPECT_GE(SoundsPlayed(13), 1);
    // The unit now shows greyed.
    EXPECT_GE(GetUnitSpriteIndex(u), g_spriteClassCount);
}

// The right click at 3000 ms arrives after the walk, on the list that offers the wait. It undoes
// the position, the grid and the acted flag, but not the stamina.
TEST_F(CommandMenuTest, CancelledPostMoveListPutsTheUnitBack) {
    UnitRecord* u = Put(0, 5, 5, 1, 0, 0);
    ClickHotspot(300, 0);
    ClickCell(1000, 5, 8);
    RightClickAnywhere(3000);
    RunUnitCommandMenu(0);

    EXPECT_EQ(u->x, 5);
    EXPECT_EQ(u->y, 5);
    EXPECT_EQ(GridCellAt(5, 5), 1);
    EXPECT_EQ(GridCellAt(5, 8), 0);
    EXPECT_EQ(u->moved, 0);
    EXPECT_EQ(u->stamina, 0);  // the walk's stamina stays until the next upkeep
    EXPECT_EQ(MarkedCells(), 0);

    // The unit can be chosen again with every command.
    int list = 0;
    // The stamina is still 0 here, so a full list of five also shows that spent stamina takes no
    // command away.
    NoteListSize(200, &list);
    RightClickAnywhere(400);
    RunUnitCommandMenu(0);
    EXPECT_EQ(list, 5);
}

// Neither way out of the cursor counts as a walk. The stamina tells them apart from an undone
// move: it stays at 100 here and is 0 after a walk that was taken back.
TEST_F(CommandMenuTest, OwnCellOrCancelledCursorMovesNothing) {
    UnitRecord* u = Put(0, 5, 5, 1, 0, 0);
    ClickHotspot(300, 0);
    ClickCell(1000, 5, 5);
    RunUnitCommandMenu(0);
    EXPECT_EQ(u->x, 5);
    EXPECT_EQ(u->y, 5);
    EXPECT_EQ(GridCellAt(5, 5), 1);  // highlight bits gone
    EXPECT_EQ(u->stamina, 100);
    EXPECT_EQ(u->moved, 0);
    EXPECT_EQ(MarkedCells(), 0);

    // The sound log covers the whole test, so the second run is measured against the count reached
    // so far.
    const int cancels = SoundsPlayed(13);
    ClickHotspot(300, 0);
    RightClickAnywhere(1000);
    RunUnitCommandMenu(0);
    EXPECT_EQ(GridCellAt(5, 5), 1);
    EXPECT_EQ(u->stamina, 100);
    EXPECT_GT(SoundsPlayed(13), cancels);
}

// The unit starts on grass with a gather weapon and walks onto the shop cell. Waiting there marks
// it as acted but opens the list again: move and gather power are gone and buy is new, so six
// items become 6 - 2 + 1 = 5. The closing right click leaves the unit where it is, since the wait
// has already settled the move.
TEST_F(CommandMenuTest, WaitOnShopTerrainReopensTheMenuWithBuy) {
    int gatherWeapon = 0;
    // Takes the first item with the gather flag instead of a fixed number, so the test survives a
    // reordered item table. The search starts at 1 because 0 serves as "not found".
    for (int i = 1; i < ITEM_COUNT && !gatherWeapon; ++i)
        if (g_itemTable[i].flags & ITEM_GATHER) gatherWeapon = i;
    ASSERT_NE(gatherWeapon, 0);
    MapCellAt(6, 5) = static_cast<uint8_t>(shop_);
    UnitRecord* u = Put(0, 5, 5, 1, 1, 0);
    u->stats.weapon = static_cast<int16_t>(gatherWeapon);
    int first = 0;
    int again = 0;
    NoteListSize(200, &first);
    ClickHotspot(300, 0);
    ClickCell(1000, 6, 5);
    ClickHotspot(3000, 0);  // wait
    NoteListSize(4000, &again);
    RightClickAnywhere(4200);
    RunUnitCommandMenu(0);

    EXPECT_EQ(first, 6);  // move, gather power, weapons, items, exchange, gather the party
    EXPECT_EQ(again, 5);  // buy, weapons, items, exchange, gather the party
    EXPECT_EQ(u->moved, 1);
    EXPECT_EQ(u->x, 6);
}

// With no target in reach, gather power is the second row, directly below move. Choosing it uses
// up the turn without a walk.
TEST_F(CommandMenuTest, GatherPowerSetsChargingAndActs) {
    int gatherWeapon = 0;
    for (int i = 1; i < ITEM_COUNT && !gatherWeapon; ++i)
        if (g_itemTable[i].flags & ITEM_GATHER) gatherWeapon = i;
    UnitRecord* u = Put(0, 5, 5, 4, 1, 0);
    u->stats.weapon = static_cast<int16_t>(gatherWeapon);
    ClickHotspot(300, 1);   // " 모으기 "
    ClickAnywhere(1000);    // the line waits for a click
    RunUnitCommandMenu(0);
    EXPECT_EQ(u->charging, 1);
    EXPECT_EQ(u->moved, 1);
}

// The click that closes the status window also decides what follows: a right click ends the menu,
// a left click goes on to show the reach.
TEST_F(CommandMenuTest, EnemyShowsItsReachOnlyOnALeftClick) {
    UnitRecord* e = Put(20, 10, 5, 13, 0, 3);
    // Right click after the status: nothing is marked.
    RightClickAnywhere(300);
    RunUnitCommandMenu(20);
    EXPECT_EQ(MarkedCells(), 0);
    EXPECT_EQ(GridCellAt(10, 5), 21);

    // Left click: the reach is shown until the next click.
    int markedDuring = 0;
    uint8_t gridDuring = 0;
    ClickAnywhere(300);
    // Probes between the click at 300 ms that opens the display and the one at 2000 ms that ends
    // it. The marks are gone once the menu returns, so they can only be seen from inside the run.
    host_->ScheduleCall(At(1500), [&] {
        markedDuring = MarkedCells();
        gridDuring = GridCellAt(10, 5);
    });
    ClickAnywhere(2000);
    RunUnitCommandMenu(20);
    EXPECT_GT(markedDuring, 0);
    EXPECT_LT(markedDuring, MAP_CELL_COUNT);
    // The marks are bits set on top of the unit's number, so code that reads the grid during the
    // display has to mask them off to get 21 back.
    EXPECT_EQ(gridDuring, 21 | GRID_ALLY_MARK | GRID_TARGET_MARK);
    EXPECT_EQ(MarkedCells(), 0);
    EXPECT_EQ(GridCellAt(10, 5), 21);
    EXPECT_EQ(e->x, 10);
}

// Kind 16 makes the difference from the enemy above: the same left click shows no reach, and a
// single click ends the menu. The unit keeps its number in the grid all the while.
TEST_F(CommandMenuTest, DormantEnemyReadsAsAnEmptyCell) {
    Put(20, 10, 5, 13, 0, 16);
    ClickAnywhere(300);  // the terrain window's click
    RunUnitCommandMenu(20);
    EXPECT_EQ(MarkedCells(), 0);
    EXPECT_EQ(GridCellAt(10, 5), 21);
}

// Calls the move command directly, so that the one failing allocation is the reach buffer and not
// something the menu asks for earlier. The command must report it in a box, return 0 and leave no
// marks behind.
TEST_F(CommandMenuTest, ReachBufferThatCannotBeAllocated) {
    UnitRecord* u = Put(0, 5, 5, 1, 0, 0);
    FailNextBlockAllocations(1);
    EXPECT_EQ(RunMoveCommand(u), 0);
    ASSERT_EQ(host_->Boxes().size(), 1u);
    EXPECT_EQ(host_->Boxes()[0].text, "Memory Error");
    EXPECT_EQ(MarkedCells(), 0);
    EXPECT_EQ(g_reachPoints, nullptr);
}

// The escort stage: a script that answers every question with the given
// option and clicks through every message.
class CompanionChoiceTest : public CommandMenuTest {
protected:
    // The base SetUp goes first because it clears the unit table, the grid and the stage flags
    // that are filled here. Stage flag 2 starts at 0 and counts the companions chosen.
    void SetUp() override {
        CommandMenuTest::SetUp();
        g_stageIndex = COMPANION_STAGE;
        g_stageFlags[1] = 1;
        // Hero, second leader, then characters 2, 4, 5, ... 10 in slots 2..9.
        Put(0, 2, 2, 1, 0, 0);
        Put(1, 3, 2, 3, 0, 0);
        // Character 3 is left out because it is already on the map as the second leader.
        int chars[] = {2, 4, 5, 6, 7, 8, 9, 10};
        for (int i = 0; i < 8; ++i) Put(2 + i, 2 + i, 4, chars[i], 0, 0);
    }
    // Every 250 ms: on the yes/no line at row 6, the chosen option; anything
    // else is a message waiting for a click. A new script ends the last one.
    void Answer(int option) {
        // Each script carries its own number. Respond queues itself again without end, so a raised
        // number is what stops it: the call still pending sees that it is out of date and returns.
        const int generation = ++generation_;
        host_->ScheduleCall(At(250), [this, option, generation] { Respond(option, generation); });
    }
    void Respond(int option, int generation) {
        if (generation != generation_) return;
        // The index is the answer, 0 for yes and 1 for no. Rows are 20 pixels high, so y 120 is
        // row 6, which tells the question from a message.
        const Hotspot& h = g_hotspots[option];
        if (h.y0 == 120)
            Click(host_->Now() + 1, (h.x0 + h.x1) / 2, (h.y0 + h.y1) / 2);
        else
            Click(host_->Now() + 1, 300, 300);
        host_->ScheduleCall(host_->Now() + 250, [this, option, generation] { Respond(option, generation); });
    }
    void Choose(int slot, int option) {
        // Hotspots left by the question before would still lie on row 6 and be taken for a new
        // question.
        ClearHotspots();
        Answer(option);
        RunUnitCommandMenu(slot);
        // Ends the script as soon as the menu returns; otherwise its clicks would run on into the
        // next choice.
        ++generation_;
    }
    int generation_ = 0;
};

TEST_F(CompanionChoiceTest, FiveCompanionsClearTheStage) {
    // The leaders only talk.
    Choose(0, 0);
    Choose(1, 0);
    EXPECT_EQ(g_stageFlags[2], 0);
    EXPECT_EQ(g_unitTable[0].slotId, 1);
    // A "no" changes nothing.
    Choose(2, 1);
    EXPECT_EQ(g_stageFlags[2], 0);
    EXPECT_EQ(g_unitTable[2].slotId, 3);

    for (int slot = 2; slot <= 5; ++slot) {
        Choose(slot, 0);
        // Slot 2 is the first companion, so the count is slot - 1: 1 after slot 2 and 4 after slot
        // 5. The stage must not be cleared before the fifth.
        EXPECT_EQ(g_stageFlags[2], slot - 1);
        // A unit taken off the map keeps its number with the sign turned, -3 for slot 2, so it can
        // be brought back by turning the sign again.
        EXPECT_EQ(g_unitTable[slot].slotId, -(slot + 1));
        EXPECT_EQ(GridCellAt(g_unitTable[slot].x, g_unitTable[slot].y), 0);
        EXPECT_EQ(g_stageCleared, 0);
    }
    const int appearSounds = SoundsPlayed(0x35);
    Choose(6, 0);
    EXPECT_EQ(g_stageFlags[2], 5);
    EXPECT_EQ(g_stageCleared, 1);
    // The five chosen and the two leaders are back; the other three are off
    // the map, their cells cleared.
    for (int slot = 0; slot <= 6; ++slot) EXPECT_EQ(g_unitTable[slot].slotId, slot + 1) << slot;
    for (int slot = 7; slot <= 9; ++slot) {
        EXPECT_EQ(g_unitTable[slot].slotId, -(slot + 1)) << slot;
        EXPECT_EQ(GridCellAt(g_unitTable[slot].x, g_unitTable[slot].y), 0);
    }
    // One effect for the last one taken along, one per unit left behind.
    EXPECT_EQ(SoundsPlayed(0x35) - appearSounds, 1 + 3);
}

// ---- The whole program on sample stage 1 ------------------------------------

// From the title into the first stage: a party unit moves and waits (greyed
// afterwards), a second one moves and is put back by a right click on the
// post-move list; then the system menu quits.
class SampleStageMove : public ::testing::Test {
protected:
    // A fatal failure inside Start returns from Start alone, so the macro is needed to stop SetUp
    // before it uses a host that was not set up.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(run_.Start("/tmp/veltrane-stage-move-XXXXXX", "200", 180000));  // windowed
        h_ = run_.Host();
        driver_.Start(h_);
    }

    // The next step runs once its condition has held for `hold` ms; the
    // driver clicks through the story's click waits on the way.
    void Then(std::function<bool()> ready, std::function<void()> act, uint64_t hold = 300) {
        driver_.Then(std::move(ready), std::move(act), hold);
    }
    void Click(int x, int y) { driver_.Click(x, y); }
    void RightClick(int x, int y) { driver_.RightClick(x, y); }
    void ClickHotspot(int id) { driver_.ClickHotspot(id); }
    void ClickCell(int mx, int my) { Click(VIEW_LEFT + (mx - g_viewX) * 32 + 16, (my - g_viewY) * 32 + 16); }

    // The steps recognise what is on screen from globals. A list has g_altChipStyle 1; a question
    // has 0 and hotspots 0 and 1; a map cursor has -1 as its first hotspot id. The turn loop's
    // cursor and the move cursor differ only in whether a reach buffer is held.
    static bool ListOpen() { return g_altChipStyle == 1; }
    static bool TurnLoopCursor() { return g_hotspots[0].id == -1 && g_altChipStyle == 0 && !g_reachPoints; }
    static bool MoveCursor() { return g_hotspots[0].id == -1 && g_altChipStyle == 0 && g_reachPoints; }
    static bool QuestionOpen() { return g_altChipStyle == 0 && g_hotspots[0].id == 0 && g_hotspots[1].id == 1; }
    // The title menu (rows 15 to 17) and its quit question (row 16).
    static bool TitleMenuOpen() { return ListOpen() && g_hotspots[0].y0 == 300 && g_hotspots[2].y0 == 340; }
    static bool TitleQuitQuestionOpen() { return QuestionOpen() && g_hotspots[0].y0 == 320; }
    // Searches the whole sound log, so once the wave has played this stays true. It holds back the
    // first unit's step; for the second unit the cursor test alone decides.
    bool Banner() const {
        for (const host::AudioRecord& a : h_->Audio())
            if (a.call == "PlayWave" && a.path.find("qv5e14.wav") != std::string::npos) return true;
        return false;
    }
    // A free, reachable cell at least two steps from the unit, inside the
    // view and clear of its bottom scroll strip.
    static bool FindDestination(const UnitRecord* u, int* dx, int* dy) {
        // Takes the first match row by row. It depends on the unreachable marks, so it is useful
        // only while the move cursor is up. When nothing fits, it returns false and leaves dx and
        // dy as they were.
        for (int y = g_viewY; y < g_viewY + g_viewRows - 1; ++y)
            for (int x = g_viewX; x < g_viewX + g_viewCols; ++x)
                if (IsInsideMap(x, y) && !(MapCellAt(x, y) & MAP_UNREACHABLE_MARK) && GridCellAt(x, y) == 0 &&
                    GetManhattanDistance(x, y, u->x, u->y) >= 2) {
                    *dx = x;
                    *dy = y;
                    return true;
                }
        return false;
    }
    // Click a party unit, choose " 이  동 ", click a destination.
    void MoveUnit(int nth, int* slot, int* dx, int* dy, int* startX = nullptr, int* startY = nullptr) {
        // Queues three steps that run later, inside WinMain. The results go through pointers for
        // that reason, and the variables behind them must live until the program has ended.
        Then([this] { return Banner() && TurnLoopCursor(); }, [this, nth, slot, startX, startY] {
            int seen = 0;
            for (int s = 0; s < PARTY_SLOT_COUNT; ++s)
                if (g_unitTable[s].slotId > 0 && seen++ == nth) *slot = s;
            if (startX) *startX = g_unitTable[*slot].x;
            if (startY) *startY = g_unitTable[*slot].y;
            ClickCell(g_unitTable[*slot].x, g_unitTable[*slot].y);
        }, 1500);
        Then(ListOpen, [this] { ClickHotspot(0); });
        Then(MoveCursor, [this, slot, dx, dy] {
            ASSERT_TRUE(FindDestination(&g_unitTable[*slot], dx, dy));
            ClickCell(*dx, *dy);
        });
    }

    testsupport::SampleGameRun run_;
    host::HeadlessBackend* h_ = nullptr;
    testsupport::FlowDriver driver_;
};

TEST_F(SampleStageMove, MoveWaitAndAnUndoneMove) {
    Then([this] { return h_->Now() >= 1000; }, [this] { Click(320, 200); });  // cuts the title intro short
    Then(TitleMenuOpen, [this] { ClickHotspot(0); });                         // a new game
    // The walked values start at -1, so a step that did not run can be told from a walk that ended
    // in the wrong place, which gives 0.
    int first = -1, fx = 0, fy = 0, firstWalked = -1;
    MoveUnit(0, &first, &fx, &fy);
    // A spent stamina marks this as the list after the walk and not the one the move was chosen
    // from.
    Then([&] { return ListOpen() && g_unitTable[first].stamina == 0; }, [&] {
        firstWalked = g_unitTable[first].x == fx && g_unitTable[first].y == fy;
        ClickHotspot(0);  // " 대   기 "
    });
    int second = -1, sx = 0, sy = 0, secondWalked = -1, startX = -1, startY = -1;
    MoveUnit(1, &second, &sx, &sy, &startX, &startY);
    Then([&] { return ListOpen() && g_unitTable[second].stamina == 0; }, [&] {
        secondWalked = g_unitTable[second].x == sx && g_unitTable[second].y == sy;
        RightClick(320, 200);
    });
    // Leave through the system menu; at the title its menu ends the program.
    UnitRecord firstAfter{}, secondAfter{};
    uint8_t firstGrid = 0, secondGrid = 0, secondOldGrid = 0;
    int greyed = 0;
    // The units and grid cells are copied while the stage is still running, because the program
    // returns to the title and ends before the checks are made.
    Then(TurnLoopCursor, [&] {
        firstAfter = g_unitTable[first];
        secondAfter = g_unitTable[second];
        firstGrid = GridCellAt(fx, fy);
        secondGrid = GridCellAt(sx, sy);
        // Read at the unit's position after the undo, which the checks below compare with the
        // starting cell.
        secondOldGrid = GridCellAt(secondAfter.x, secondAfter.y);
        greyed = GetUnitSpriteIndex(&g_unitTable[first]) >= g_spriteClassCount;
        RightClick(200, 100);
    });
    Then(ListOpen, [this] { ClickHotspot(5); });
    Then(ListOpen, [this] { ClickHotspot(3); });
    Then(QuestionOpen, [this] { ClickHotspot(0); });
    Then(TitleMenuOpen, [this] { ClickHotspot(2); });
    Then(TitleQuitQuestionOpen, [this] { ClickHotspot(0); });

    // Runs the whole program; all the queued steps are carried out inside this call.
    EXPECT_EQ(WinMain(1, 0, "", 1), 0);
    // Comes before the other checks because a script that stopped early would leave the copies
    // empty and make their failures misleading.
    ASSERT_EQ(driver_.StepsDone(), driver_.StepCount()) << "the run ended before its script";

    EXPECT_EQ(firstWalked, 1);
    EXPECT_EQ(firstAfter.x, fx);
    EXPECT_EQ(firstAfter.y, fy);
    EXPECT_EQ(firstAfter.moved, 1);
    EXPECT_EQ(firstAfter.stamina, 0);
    EXPECT_EQ(firstGrid, first + 1);
    EXPECT_EQ(greyed, 1);

    EXPECT_EQ(secondWalked, 1);
    EXPECT_EQ(secondAfter.x, startX);
    EXPECT_EQ(secondAfter.y, startY);
    EXPECT_EQ(secondAfter.moved, 0);
    EXPECT_EQ(secondAfter.stamina, 0);  // kept from the walk until the next upkeep
    EXPECT_EQ(secondGrid, 0);
    EXPECT_EQ(secondOldGrid, second + 1);
    // No message box belongs to this run, so one that did open is reported with its text.
    for (const host::BoxRecord& box : h_->Boxes()) ADD_FAILURE() << "box: " << box.text;
}

}  // namespace
