// Episode 1's stage prologues and in-stage events on the headless host with
// the sample game folder: every prologue runs to its end under steady clicks
// and leaves the party on its start cells with the story's lasting changes;
// the events fire at their turns, cells, unit states and stage flags.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "campaign/campaign.h"
#include "campaign/enemy_ai.h"
#include "campaign/enemy_phase.h"
#include "campaign/items.h"
#include "campaign/lookups.h"
#include "campaign/map_cursor.h"
#include "campaign/map_draw.h"
#include "campaign/map_view.h"
#include "campaign/turn_loop.h"
#include "campaign/units.h"
#include "host/host.h"
#include "platform/blit.h"
#include "platform/frame.h"
#include "platform/menus.h"
#include "platform/mouse.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/shell.h"
#include "platform/sound.h"
#include "story/episode1_events.h"
#include "story/episode1_prologues.h"
#include "story/event_hooks.h"
#include "tests/support/start_lists.h"
#include "tests/support/story_fixture.h"
#include "tools/sample_data/sample_data.h"

namespace {

namespace fs = std::filesystem;

// Level 5 is the default, so the tables below need only name the character, the class and the
// kind.
UnitStats Stats(int charId, int classId, int kind, int level = 5) {
    return testsupport::StoryUnitStats(charId, classId, kind, level);
}

// Fixture for the tests of this file. The base gets the address of folder_, not a copy of the
// path, so the path written by SetUpTestSuite is the one the tests see.
class Episode1Test : public testsupport::StoryTest {
protected:
    Episode1Test() : StoryTest({.folder = &folder_, .episode = 1}) {}
    // The test framework runs this once, before the first fixture object is built, so the tests
    // share one written folder. A test that changed a file there would change it for those after
    // it.
    static void SetUpTestSuite() { WriteStoryFolder(folder_, {sample::WriteEpisode1Scripts}); }
    static void TearDownTestSuite() { fs::remove_all(folder_); }

    // A unit placed on a free cell near (x, y).
    UnitRecord* PlaceNear(int x, int y, const UnitStats& stats) {
        // Tries the cell itself first (r = 0), then ever larger squares, each from its top left
        // corner by rows. A larger square goes over the inner cells again, which does no harm
        // since they were refused already. A caller must not count on getting exactly (x, y).
        for (int r = 0; r < 10; ++r)
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx)
                    if (IsInsideMap(x + dx, y + dy) && GridCellAt(x + dx, y + dy) == 0)
                        return PlaceUnitRecord(x + dx, y + dy, &stats);
        // No free cell within nine columns and rows; the result is then null and must not be used.
        return nullptr;
    }
    // Counts the slots above the party's alone, so a member of the same class does not disturb the
    // number. A slotId of 0 is an empty record and a negative one is off the map; neither counts.
    int CountUnitsOfClass(int classId) {
        int n = 0;
        for (int slot = PARTY_SLOT_COUNT; slot < UNIT_SLOT_COUNT; ++slot)
            if (g_unitTable[slot].slotId > 0 && g_unitTable[slot].stats.classId == classId) ++n;
        return n;
    }

    static std::string folder_;
};
std::string Episode1Test::folder_;

// ---- Prologues ----

struct PrologueCase {
    int stage;
    const char* party;      // members before the prologue; '-' marks one off the map
    const char* finalList;  // "charId x y" triples of the list it ends with
};

// The final list is read in threes. Stage 5's "1 26 10 3 26 9" means character 1 on (26, 10) and
// character 3 on (26, 9); the three others of its party are not on the list because that prologue
// sends them away.
const PrologueCase kPrologues[] = {
    {1, "1 8 2 6", "1 16 15 8 15 15 2 17 15 6 18 15"},
    {2, "1 8 2 6", "1 19 14 8 18 14 2 18 15 6 19 15"},
    {3, "1 8 2 6", "1 37 13 8 37 14 2 36 13 6 36 14"},
    {4, "1 8 2 6 3", "1 29 25 8 30 25 2 31 26 6 30 26 3 29 26"},
    {5, "1 8 2 6 3", "1 26 10 3 26 9"},
    {6, "1 -8 -2 -6 3", "1 23 21 8 23 19 2 24 18 6 24 19"},
    {7, "1 8 2 6 -3 4", "1 17 7 8 17 6 2 16 5 6 17 5 4 16 6"},
    {8, "1 8 2 6 -3 4", "1 18 2 8 19 2 2 20 1 6 18 1 4 18 3"},
    {9, "1 8 2 6 -3 4", "1 18 20 8 19 20 2 20 21 6 18 21 4 17 20"},
    {10, "1 8 2 6 -3 4 5", "1 15 18 8 16 18 2 16 19 6 15 19 4 14 18 5 14 19"},
    {11, "1 8 2 6 -3 4 5", "1 19 22 8 20 22 2 20 23 6 18 23 4 18 22 5 19 23"},
    {12, "1 8 2 6 -3 4 5", "1 19 8 8 18 9 2 20 9 6 18 8 4 19 9 5 20 8 3 19 7"},
    {13, "1 8 2 6 3 4 5", "1 20 22 8 21 22 2 21 23 6 19 23 4 19 22 5 20 23 3 22 22"},
    {14, "1 8 2 6 3 4 5", "1 13 11 8 15 12 2 14 12 6 15 10 4 16 10 5 16 11 3 14 10"},
};

TEST_F(Episode1Test, EachProloguePlaysToItsEndAndPlacesThePartyByItsLastList) {
    for (const PrologueCase& c : kPrologues) {
        SCOPED_TRACE(c.stage);
        // Table and grid go together: the cells hold slot numbers, so clearing the table alone
        // would leave cells that point at empty records.
        std::memset(g_unitTable, 0, sizeof g_unitTable);
        std::memset(g_unitGrid, 0, sizeof g_unitGrid);
        // The sign of the number becomes the on-map flag: "-3" turns into character 3, off the
        // map, at level 10.
        for (int id : testsupport::ParseNumbers(c.party)) AddMember(id < 0 ? -id : id, id > 0, 10);
        g_stageIndex = c.stage;
        // Read after the set-up, so that the difference below measures the prologue alone.
        const uint64_t start = host_->Now();
        const std::vector<int> list = testsupport::ParseNumbers(c.finalList);
        // The count to be returned is the number of triples. Stage 5's list has six numbers, so
        // two members must be placed.
        EXPECT_EQ(RunPrologueAndCheckItsEnd(RunEpisode1StagePrologue, list), static_cast<int>(list.size() / 3));
        // Stages without a scene only place the party; the others play for
        // seconds of waits, walks and messages.
        const bool placeOnly = c.stage == 4 || c.stage == 11 || c.stage == 13;
        if (placeOnly) {
            // The two readings must be equal, so even one short wait in a prologue that only
            // places the party fails here.
            EXPECT_EQ(host_->Now(), start);
        } else {
            EXPECT_GT(host_->Now() - start, 4000u);
        }
    }
    EXPECT_TRUE(host_->Boxes().empty());  // every map, sheet and script was there
}

// A member, a bag entry and some gold are put in first; on state that was empty already the checks
// would prove nothing.
TEST_F(Episode1Test, TheOpeningEmptiesTheTableBagAndGold) {
    AddMember(1);
    g_sharedBag[0] = {5, 3};
    g_partyGold = 500;
    g_stageIndex = 0;
    RunEpisode1StagePrologue();
    for (const UnitRecord& unit : g_unitTable) EXPECT_EQ(unit.slotId, 0);
    for (uint8_t cell : g_unitGrid) EXPECT_EQ(cell, 0);
    EXPECT_EQ(g_sharedBag[0].itemId, 0);
    EXPECT_EQ(g_partyGold, 0);
}

// Stages 5 and 6 run one after the other on the same party, because the return on stage 6 needs
// the departures of stage 5. The parts for stages 12 and 14 each start again from an empty table.
TEST_F(Episode1Test, ProloguesMakeTheStorysLastingChanges) {
    // Stage 5: three companions leave; stage 6: they return and the second
    // leader leaves; stage 12: she returns at level 15 or more.
    for (int id : {1, 8, 2, 6, 3}) AddMember(id);
    g_stageIndex = 5;
    RunEpisode1StagePrologue();
    // A companion who leaves keeps the record with a negative slotId, so the lookup still finds
    // it. Zero would mean that the record is gone.
    for (int id : {8, 2, 6}) EXPECT_LT(FindUnitByCharId(id)->slotId, 0) << id;
    EXPECT_GT(FindUnitByCharId(3)->slotId, 0);
    g_stageIndex = 6;
    RunEpisode1StagePrologue();
    for (int id : {8, 2, 6}) EXPECT_GT(FindUnitByCharId(id)->slotId, 0) << id;
    EXPECT_LT(FindUnitByCharId(3)->slotId, 0);

    // One level below the floor of 15, one on it and one above: 4 is raised to 15, while 15 and 20
    // stay as they are.
    for (int level : {4, 15, 20}) {
        SCOPED_TRACE(level);
        std::memset(g_unitTable, 0, sizeof g_unitTable);
        for (int id : {1, 8, 2, 6}) AddMember(id);
        UnitRecord* leader = AddMember(3, false, level);
        for (int id : {4, 5}) AddMember(id);
        // Copied before the prologue runs, since leader points into the live table and would show
        // the new value afterwards.
        const int hpBefore = leader->stats.maxHp;
        g_stageIndex = 12;
        RunEpisode1StagePrologue();
        EXPECT_GT(leader->slotId, 0);
        EXPECT_EQ(leader->stats.level, level < 15 ? 15 : level);
        if (level >= 15) {
            // At 15 or more nothing may be raised, so the maximum HP must stay the same. For level
            // 4 it is left open what the raise adds.
            EXPECT_EQ(leader->stats.maxHp, hpBefore);
        }
    }

    std::memset(g_unitTable, 0, sizeof g_unitTable);
    for (int id : {1, 8, 2, 6, 3, 4}) AddMember(id);
    // Starting at level 12 makes the drop to level 1 that comes with the new class visible.
    UnitRecord* five = AddMember(5, true, 12);
    g_stageIndex = 14;
    RunEpisode1StagePrologue();
    EXPECT_EQ(five->stats.classId, 9);
    EXPECT_EQ(five->stats.level, 1);
}

TEST_F(Episode1Test, APrologueBeforeAnyZoomLeavesTheZoomUnchosen) {
    // Here -1 stands for a zoom that has not been chosen yet. The prologue has to place the party
    // without settling that choice.
    g_mapZoom = -1;
    for (int id : {1, 8, 2, 6, 3}) AddMember(id);
    g_stageIndex = 4;
    RunEpisode1StagePrologue();
    EXPECT_EQ(g_mapZoom, -1);
    EXPECT_EQ(g_viewCols, 19);  // the view keeps a usable size
    // Shows that the prologue did its work: (29, 26) is character 3's cell in stage 4's list.
    EXPECT_EQ(FindUnitByCharId(3)->x, 29);
}

TEST_F(Episode1Test, AStartListSkipsAbsentMembersAndKeepsOffMapOnesOffTheGrid) {
    AddMember(1);
    UnitRecord* away = AddMember(3, false);
    g_stageIndex = 4;  // lists 8, 2 and 6 too, who are not in the table
    RunEpisode1StagePrologue();
    // A grid cell holds the slotId of the unit on it, so this ties the cell and the record
    // together.
    EXPECT_EQ(GridCellAt(29, 25), FindUnitByCharId(1)->slotId);
    EXPECT_EQ(away->x, 29);
    EXPECT_EQ(away->y, 26);
    // The absent member gets the coordinates of the list, but the cell must stay free, or an
    // invisible unit would block it.
    EXPECT_EQ(GridCellAt(29, 26), 0);
    // (30, 25) is the place of character 8, who has no record here; the entry has to be passed
    // over without marking the cell.
    EXPECT_EQ(GridCellAt(30, 25), 0);
}

// ---- Turn start ----

TEST_F(Episode1Test, Stage3FrontAdvancesThreeColumnsATurnAndStopsAtNine) {
    // The front is a column number kept in g_stageFlags[0]. Turn 0 sets it to the last column, and
    // each later turn moves it three columns left, down to 9, opening the walls it has passed and
    // putting units on them.
    LoadStage(3);
    UnitRecord* hero = AddMember(1);
    PlaceNear(40, 13, hero->stats);
    hero->slotId = 0;  // the placed copy stands for the hero
    const int width = GetMapWidth();
    // Units of kind 16 are counted first, so that the check after turn 0, that none is left,
    // cannot pass for want of such units.
    int sleeping = 0;
    for (int slot = PARTY_SLOT_COUNT; slot < UNIT_SLOT_COUNT; ++slot)
        sleeping += g_unitTable[slot].slotId > 0 && g_unitTable[slot].stats.kind == 16;
    ASSERT_GT(sleeping, 0);
    // A wall cell with a unit on it stays shut for now.
    int blockedX = -1, blockedY = -1;
    // Takes the first free wall cell in columns 9 to 13, which the front coming from the right
    // reaches late. Setting blockedX ends both loops.
    for (int y = 0; y < GetMapHeight() && blockedX < 0; ++y)
        for (int x = 9; x < 14 && blockedX < 0; ++x)
            if ((MapCellAt(x, y) == 80 || MapCellAt(x, y) == 81) && GridCellAt(x, y) == 0) blockedX = x, blockedY = y;
    ASSERT_GE(blockedX, 0);
    // Walls come as 80 or 81 and open to 60 or 61, so the value is kept to work out the opened
    // cell at the end.
    const uint8_t blockedWall = MapCellAt(blockedX, blockedY);
    // Class 21 keeps this unit out of the count of class 25, the class checked for the units in
    // the opened walls.
    UnitStats rock = Stats(13, 21, 17);
    ASSERT_NE(PlaceUnitRecord(blockedX, blockedY, &rock), nullptr);

    g_turnNumber = 0;
    RunEpisode1TurnStartEvent();
    EXPECT_EQ(g_stageFlags[0], width - 1);
    for (int slot = PARTY_SLOT_COUNT; slot < UNIT_SLOT_COUNT; ++slot)
        if (g_unitTable[slot].slotId > 0) {
            EXPECT_NE(g_unitTable[slot].stats.kind, 16);
        }

    std::vector<int> fronts;
    // The event reads the turn from the global, so the global itself is the loop counter.
    for (g_turnNumber = 1; g_turnNumber <= 14; ++g_turnNumber) {
        RunEpisode1TurnStartEvent();
        fronts.push_back(g_stageFlags[0]);
    }
    std::vector<int> expected;
    // With a width of 42, say, the front starts at 41 and the list is 38, 35, 32 and so on to 11.
    // The next step would be 8 and is held at 9, which makes eleven entries.
    for (int f = width - 1; f > 9;) {
        f = std::max(9, f - 3);
        expected.push_back(f);
    }
    // Fills up with nines for the turns after the front has stopped; in the example above, three
    // more to reach fourteen.
    expected.resize(fronts.size(), 9);
    EXPECT_EQ(fronts, expected);
    // Every wall from column 9 on is open and manned, but the blocked one.
    for (int y = 0; y < GetMapHeight(); ++y)
        for (int x = 9; x < width; ++x) {
            if (x == blockedX && y == blockedY) continue;
            EXPECT_NE(MapCellAt(x, y), 80) << x << "," << y;
            EXPECT_NE(MapCellAt(x, y), 81) << x << "," << y;
        }
    EXPECT_EQ(MapCellAt(blockedX, blockedY), blockedWall);
    EXPECT_GT(CountUnitsOfClass(25), 0);
    for (int slot = PARTY_SLOT_COUNT; slot < UNIT_SLOT_COUNT; ++slot) {
        const UnitRecord& u = g_unitTable[slot];
        // Character and weapon are tested along with the class, so that units of class 25 which
        // differ in these are left out.
        if (u.slotId > 0 && u.stats.classId == 25 && u.stats.charId == 13 && u.stats.weapon == 69) {
            EXPECT_EQ(u.stats.kind, 17);
            // Passes for 60 and 61 alone: a cell of 61 is compared with 61, and a cell of any
            // other value with 60.
            EXPECT_EQ(MapCellAt(u.x, u.y), 60 + (MapCellAt(u.x, u.y) == 61));
        }
    }
    // Once the blocking unit goes, the next call opens its cell.
    GridCellAt(blockedX, blockedY) = 0;
    // The front is set on the blocked column and the spawn is called directly, because the turn
    // event would first move the front on.
    g_stageFlags[0] = static_cast<int16_t>(blockedX);
    SpawnWaveFromWallColumns();
    EXPECT_EQ(MapCellAt(blockedX, blockedY), blockedWall - 20);
    EXPECT_NE(GridCellAt(blockedX, blockedY), 0);
}

// The state after n draws from `start`.
RandomState AfterDraws(RandomState start, int n) {
    // Random() works on the global state, so that state is saved and put back; the helper can then
    // be called in the middle of a test without changing what is being measured.
    const RandomState saved = g_randomState;
    g_randomState = start;
    for (int i = 0; i < n; ++i) Random();
    const RandomState after = g_randomState;
    g_randomState = saved;
    return after;
}

// The draws are counted through the generator: its state after the scene must equal the starting
// state moved on by 200 draws for the prologue or 40 for turn 0. One shake more or less gives
// another state.
TEST_F(Episode1Test, Stage3QuakesDrawOneRandomPerShakeAndPutTheViewBack) {
    struct Case {
        bool prologue;
        int draws;
    };
    for (const Case c : {Case{true, 200}, Case{false, 40}}) {
        SCOPED_TRACE(c.prologue);
        std::memset(g_unitTable, 0, sizeof g_unitTable);
        std::memset(g_unitGrid, 0, sizeof g_unitGrid);
        if (c.prologue) {
            for (int id : {1, 8, 2, 6}) AddMember(id);
            g_stageIndex = 3;
        } else {
            LoadStage(3);
            AddMember(1);
            g_turnNumber = 0;
        }
        // An offset other than zero tells a scene that puts the old value back from one that
        // merely sets zero.
        g_blitDy = 7;
        // Taken after the stage is loaded, so draws made while setting up do not count.
        const RandomState start = g_randomState;
        if (c.prologue) {
            RunEpisode1StagePrologue();
        } else {
            RunEpisode1TurnStartEvent();
        }
        const RandomState expected = AfterDraws(start, c.draws);
        EXPECT_EQ(g_randomState.s1, expected.s1);
        EXPECT_EQ(g_randomState.s2, expected.s2);
        EXPECT_EQ(g_randomState.s3, expected.s3);
        EXPECT_EQ(g_blitDy, 7);
        EXPECT_EQ(g_viewRect.bottom, VIEW_BOTTOM);
        EXPECT_EQ(g_fullScreenLocked, 0);
        // Releases this case's map graphics before the next case loads its own.
        FreeMapGraphics();
    }
}

TEST_F(Episode1Test, Stage13ReinforcementsComeOnEvenTurnsTwoToTenOnFreeCells) {
    LoadStage(13);
    // Frees the three entry cells of whatever the loaded stage has there, so that the blocker
    // alone decides what is occupied.
    for (int x = 20; x <= 22; ++x) GridCellAt(x, 23) = 0;
    // The blocker's class 21 is not among the three classes counted below.
    UnitStats blocker = Stats(13, 21, 17);
    UnitRecord* block = PlaceUnitRecord(21, 23, &blocker);
    ASSERT_NE(block, nullptr);
    int before = 0;
    std::vector<int> placed;
    for (g_turnNumber = 1; g_turnNumber <= 12; ++g_turnNumber) {
        if (g_turnNumber == 4) StepUnit(block, STEP_REMOVE);  // (21, 23) free from turn 4
        for (int x = 20; x <= 22; ++x) {
            // Last turn's units walk away.
            const int slot = GridCellAt(x, 23);
            // Up to turn 4, (21, 23) is left alone because the blocker holds it or has just been
            // taken off. Grid values start at 1, hence the slot - 1.
            if (slot && (x != 21 || g_turnNumber > 4)) StepUnit(&g_unitTable[slot - 1], STEP_REMOVE);
        }
        // Counted after last turn's units have gone, so the difference is exactly what this turn
        // brings.
        before = CountUnitsOfClass(20) + CountUnitsOfClass(28) + CountUnitsOfClass(26);
        RunEpisode1TurnStartEvent();
        placed.push_back(CountUnitsOfClass(20) + CountUnitsOfClass(28) + CountUnitsOfClass(26) - before);
    }
    // The entries are turns 1 to 12. Turn 2 gives two units because the blocker stands on the
    // middle cell, turns 4 to 10 give three on each even turn, and turn 12 is past the last one.
    EXPECT_EQ(placed, (std::vector<int>{0, 2, 0, 3, 0, 3, 0, 3, 0, 3, 0, 0}));
    // Turn 10 is played once more, on cells emptied by the loop, to look at one of the arrivals
    // itself.
    g_turnNumber = 10;
    RunEpisode1TurnStartEvent();
    ASSERT_NE(GridCellAt(22, 23), 0);
    const UnitRecord* r = &g_unitTable[GridCellAt(22, 23) - 1];
    EXPECT_EQ(r->stats.classId, 26);
    EXPECT_EQ(r->stats.weapon, 17);
    EXPECT_EQ(r->stats.kind, 17);
}

TEST_F(Episode1Test, Stage0TurnZeroGivesFourHerbs) {
    LoadStage(0);
    UnitRecord* hero = AddMember(1);
    g_turnNumber = 0;
    RunEpisode1TurnStartEvent();
    int herbs = 0;
    // Item 1 is counted both among the member's own items and in the shared bag, so the test holds
    // however the four are divided between them.
    for (int16_t item : hero->items) herbs += item == 1;
    for (const BagEntry& entry : g_sharedBag) herbs += entry.itemId == 1 ? entry.count : 0;
    EXPECT_EQ(herbs, 4);
}

TEST_F(Episode1Test, Stage9TurnZeroBringsCharacterFiveIntoTheParty) {
    LoadStage(9);
    AddMember(1);
    UnitRecord* enemy = FindUnitByCharId(5);  // the sample stage's enemy-side record
    ASSERT_NE(enemy, nullptr);
    // The distance from the start of the table is the slot index; from PARTY_SLOT_COUNT on, the
    // record is not a party member's.
    ASSERT_GE(enemy - g_unitTable, PARTY_SLOT_COUNT);
    // Weapon and position are copied now because the event empties this record and builds a new
    // one in the party.
    const int weapon = enemy->stats.weapon;
    const int x = enemy->x, y = enemy->y;
    g_turnNumber = 0;
    RunEpisode1TurnStartEvent();
    EXPECT_EQ(enemy->slotId, 0);
    UnitRecord* member = FindUnitByCharId(5);
    ASSERT_NE(member, nullptr);
    EXPECT_LT(member - g_unitTable, PARTY_SLOT_COUNT);
    EXPECT_EQ(member->stats.kind, 0);
    EXPECT_EQ(member->stamina, 100);
    EXPECT_EQ(member->items[0], weapon);
    EXPECT_EQ(member->x, x);
    // The new member stands three rows below the old place, and the grid must agree.
    EXPECT_EQ(member->y, y + 3);
    EXPECT_EQ(GridCellAt(x, y + 3), member->slotId);
}

// ---- Arrival ----

TEST_F(Episode1Test, ArrivalsWinTurnBackOrOnlyTalk) {
    struct Case {
        int stage, charId, x, y;
        // result is the event's return value, won the expected g_stageCleared, and turnedBack says
        // whether the unit is put back on the cell it came from and may move again.
        int result, won, turnedBack;
    };
    // Neighbouring rows show what each rule depends on. On stage 0, (9, 13) turns characters 8 and
    // 1 back, while (9, 12) does nothing. On stage 8, characters 2 and 1 merely talk at (3, 13),
    // while character 4 wins there.
    const Case cases[] = {
        {0, 8, 9, 13, 1, 0, 1},  {0, 1, 9, 13, 1, 0, 1},  {0, 1, 9, 12, 0, 0, 0},  {6, 1, 24, 22, 1, 0, 1},
        {8, 1, 19, 1, 1, 0, 1},  {8, 2, 3, 13, 1, 0, 0},  {8, 1, 3, 13, 1, 0, 0},  {8, 4, 3, 13, 1, 1, 0},
        {9, 1, 21, 0, 1, 1, 0},  {9, 1, 20, 0, 0, 0, 0},  {12, 1, 18, 22, 1, 1, 0}, {12, 1, 17, 22, 0, 0, 0},
        {13, 3, 4, 3, 1, 1, 0},  {4, 1, 4, 3, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "stage " << c.stage << " char " << c.charId << " at " << c.x << "," << c.y);
        std::memset(g_unitTable, 0, sizeof g_unitTable);
        LoadStage(c.stage);
        // Emptied after the load, so that no unit of the stage stands on the arrival cell or on
        // the cell to return to.
        std::memset(g_unitGrid, 0, sizeof g_unitGrid);
        g_stageCleared = 0;
        UnitRecord* unit = AddMember(c.charId);
        unit->x = static_cast<int16_t>(c.x);
        unit->y = static_cast<int16_t>(c.y);
        // Set beforehand, so that the reset to 0 on being turned back can be seen.
        unit->moved = 1;
        GridCellAt(c.x, c.y) = static_cast<uint8_t>(unit->slotId);
        // One column right and one row down: an arrival at (9, 13) counts as coming from (10, 14).
        const int oldX = c.x + 1, oldY = c.y + 1;
        EXPECT_EQ(RunEpisode1ArrivalEvent(unit, oldX, oldY), c.result);
        EXPECT_EQ(g_stageCleared, c.won);
        if (c.turnedBack) {
            EXPECT_EQ(unit->x, oldX);
            EXPECT_EQ(unit->y, oldY);
            EXPECT_EQ(unit->moved, 0);
            EXPECT_EQ(GridCellAt(oldX, oldY), unit->slotId);
            EXPECT_EQ(GridCellAt(c.x, c.y), 0);
        } else {
            EXPECT_EQ(unit->x, c.x);
            EXPECT_EQ(unit->moved, 1);  // the talk at (3, 13) leaves the unit's turn to the menu
        }
        FreeMapGraphics();
    }
}

TEST_F(Episode1Test, Stage3NearTheExitOpensTheLastWallsOnceThenTheExitWins) {
    LoadStage(3);
    UnitRecord* hero = AddMember(1);
    // With the front at 20, the columns from 4 to 8 have not been reached yet.
    g_stageFlags[0] = 20;
    // Counted in columns plus rows from the exit at (6, 13): three and one make 4.
    hero->x = 9;
    hero->y = 14;  // distance 4
    EXPECT_EQ(RunEpisode1ArrivalEvent(hero, 12, 14), 1);
    EXPECT_EQ(g_stageFlags[0], 4);
    EXPECT_EQ(g_stageCleared, 0);
    // A free cell in these columns must no longer be a wall; a cell with a unit on it is passed
    // over.
    for (int y = 0; y < GetMapHeight(); ++y)
        for (int x = 4; x <= 8; ++x)
            if (GridCellAt(x, y) == 0) {
                EXPECT_TRUE(MapCellAt(x, y) != 80 && MapCellAt(x, y) != 81);
            }
    EXPECT_EQ(RunEpisode1ArrivalEvent(hero, 12, 14), 0);  // the front is at 4 now
    hero->x = 6;
    hero->y = 13;
    EXPECT_EQ(RunEpisode1ArrivalEvent(hero, 7, 13), 1);
    EXPECT_EQ(g_stageCleared, 1);
}

TEST_F(Episode1Test, Stage5RivalWaitsOffTheMapUntilTheSceneAtSixFour) {
    LoadStage(5);
    UnitRecord* hero = AddMember(1);
    UnitRecord* leader = AddMember(3);
    hero->x = 6, hero->y = 4, hero->moved = 1;
    // Placed well away, so that her being brought to (7, 4) by the scene shows.
    leader->x = 20, leader->y = 10, leader->moved = 1;
    UnitRecord* rival = FindUnitByCharId(4);  // the sample stage's record
    ASSERT_NE(rival, nullptr);
    ASSERT_GE(rival - g_unitTable, PARTY_SLOT_COUNT);
    const int rx = rival->x, ry = rival->y;
    g_turnNumber = 0;
    RunEpisode1TurnStartEvent();
    // The slot is emptied and the cell freed, but the pointer stays good: the scene later brings
    // the rival back in this same record.
    EXPECT_EQ(rival->slotId, 0);
    EXPECT_EQ(GridCellAt(rx, ry), 0);

    EXPECT_EQ(RunEpisode1ArrivalEvent(hero, 6, 5), 1);
    EXPECT_EQ(g_stageFlags[0], 1);
    EXPECT_EQ(g_stageCleared, 0);
    EXPECT_EQ(hero->moved, 0);
    EXPECT_EQ(leader->moved, 0);
    EXPECT_EQ(leader->x, 7);
    EXPECT_EQ(leader->y, 4);
    // Slot numbers are one more than the index in the table, so the record must have its own
    // number again.
    EXPECT_EQ(rival->slotId, rival - g_unitTable + 1);
    EXPECT_EQ(rival->stats.kind, 9);
    EXPECT_EQ(GridCellAt(rx, ry), rival->slotId);
    EXPECT_EQ(CountLiveEnemies(), 1);  // the others left
    EXPECT_EQ(RunEpisode1ArrivalEvent(hero, 6, 5), 0);  // only once
}

// ---- Before and after battle ----

TEST_F(Episode1Test, BeforeBattleTalksEngageBossesAndCancelTheRivalsFight) {
    LoadStage(0);
    UnitRecord* hero = AddMember(1);
    UnitRecord* first = PlaceNear(5, 5, Stats(13, 23, 17));
    UnitRecord* boss = PlaceNear(8, 8, Stats(13, 26, UNIT_KIND_BOSS));
    // A return of 0 lets the battle go on and 1 cancels it. The first battle sets the flag, and
    // the second finds it set.
    EXPECT_EQ(RunEpisode1BeforeBattleEvent(hero, first), 0);
    EXPECT_EQ(g_stageFlags[0], 1);
    EXPECT_EQ(RunEpisode1BeforeBattleEvent(hero, first), 0);
    EXPECT_EQ(g_stageFlags[0], 1);
    EXPECT_EQ(RunEpisode1BeforeBattleEvent(hero, boss), 0);
    EXPECT_EQ(boss->stats.kind, UNIT_KIND_BOSS_ENGAGED);
    EXPECT_EQ(g_walkSheet, nullptr);
    EXPECT_EQ(g_currentMusic, 6);  // the engaged boss's music

    FreeMapGraphics();
    LoadStage(5);
    UnitRecord* leader = AddMember(3);
    UnitRecord* rival = PlaceNear(12, 8, Stats(4, 6, 9));
    // With -1 here, any music started by the next call would show.
    g_currentMusic = -1;
    // Character 3 against character 4 is called off without music; the same rival attacked by
    // character 1 gets a battle and its music.
    EXPECT_EQ(RunEpisode1BeforeBattleEvent(leader, rival), 1);
    EXPECT_EQ(g_currentMusic, -1);
    EXPECT_EQ(RunEpisode1BeforeBattleEvent(hero, rival), 0);
    EXPECT_EQ(g_currentMusic, 6);

    FreeMapGraphics();
    LoadStage(10);
    UnitRecord* idle = PlaceNear(12, 8, Stats(13, 26, 5));
    // Attacking this unit of kind 5 takes the place of the battle: the stage is won and no enemy
    // remains.
    EXPECT_EQ(RunEpisode1BeforeBattleEvent(hero, idle), 1);
    EXPECT_EQ(g_stageCleared, 1);
    EXPECT_EQ(CountLiveEnemies(), 0);
}

TEST_F(Episode1Test, AfterBattleWinsOnTheStagesConditions) {
    struct Case {
        int stage;
        int charId, classId, kind;  // the right unit
        int hp;
        // Whether a second enemy still stands when the event runs.
        bool othersLeft;
        int won;
    };
    // Stage 0 needs an engaged boss (kind 2) at 0 HP, whoever else is left. Stages 1 and 7 need
    // the last enemy gone, and stage 6 also needs the fallen one to be of class 22. Stage 3 is not
    // won by a fall at all.
    const Case cases[] = {
        {0, 13, 26, 2, 0, true, 1},  {0, 13, 26, 2, 5, true, 0},  {0, 13, 26, 17, 0, true, 0},
        {1, 13, 26, 17, 0, false, 1}, {1, 13, 26, 17, 0, true, 0}, {7, 13, 26, 17, 0, false, 1},
        {4, 7, 21, 2, 0, true, 1},   {4, 7, 21, 2, 3, true, 0},   {6, 13, 22, 17, 0, false, 1},
        {6, 13, 22, 17, 0, true, 0}, {6, 13, 21, 17, 0, false, 0}, {11, 13, 28, 2, 0, true, 1},
        {3, 13, 26, 2, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "stage " << c.stage << " class " << c.classId << " hp " << c.hp);
        std::memset(g_unitTable, 0, sizeof g_unitTable);
        LoadStage(c.stage);
        // With the stage's own units gone, othersLeft alone decides whether enemies remain.
        RemoveStageUnits();
        g_stageCleared = 0;
        UnitRecord* hero = AddMember(1);
        UnitRecord* right = PlaceNear(5, 5, Stats(c.charId, c.classId, c.kind));
        ASSERT_NE(right, nullptr);
        right->stats.hp = static_cast<int16_t>(c.hp);
        // Placed while the right unit still holds its record, so the two cannot end up in the same
        // one.
        if (c.othersLeft) PlaceNear(15, 15, Stats(13, 26, 17));
        if (c.hp == 0) StepUnit(right, STEP_REMOVE);  // the battle took it off
        RunEpisode1AfterBattleEvent(hero, right);
        EXPECT_EQ(g_stageCleared, c.won);
        FreeMapGraphics();
    }
}

// Before each call the loser gets 0 HP and is taken off the map, the state in which a battle
// leaves it. The scenes are checked by where the units stand afterwards.
TEST_F(Episode1Test, AfterBattleScenesOfStages2_5And14) {
    // Stage 2: the rival gets up once more and runs.
    LoadStage(2);
    UnitRecord* hero = AddMember(1);
    UnitRecord* rival = PlaceNear(10, 10, Stats(7, 21, 2));
    rival->stats.hp = 0;
    StepUnit(rival, STEP_REMOVE);
    // Both options get known values, so that the checks below can tell whether the scene puts them
    // back.
    g_optSideMarkers = 1;
    g_optMoveScreen = 2;
    RunEpisode1AfterBattleEvent(hero, rival);
    EXPECT_EQ(g_stageCleared, 1);
    EXPECT_EQ(rival->stats.hp, 1);
    EXPECT_EQ(rival->x, 10);
    EXPECT_EQ(rival->y, 40);
    EXPECT_EQ(hero->x, 10);
    EXPECT_EQ(hero->y, 34);
    EXPECT_EQ(g_optSideMarkers, 1);
    EXPECT_EQ(g_optMoveScreen, 2);
    EXPECT_EQ(g_walkSheet, nullptr);
    EXPECT_EQ(g_fadeBusy, 0);

    // Stage 5: character 4 falls and comes back as a record at (6, 4).
    FreeMapGraphics();
    std::memset(g_unitTable, 0, sizeof g_unitTable);
    LoadStage(5);
    g_stageCleared = 0;
    hero = AddMember(1);
    UnitRecord* leader = AddMember(3);
    UnitRecord* four = FindUnitByCharId(4);
    ASSERT_NE(four, nullptr);
    four->stats.hp = 0;
    StepUnit(four, STEP_REMOVE);
    RunEpisode1AfterBattleEvent(hero, four);
    EXPECT_EQ(g_stageCleared, 1);
    EXPECT_EQ(hero->x, 7);
    EXPECT_EQ(hero->y, 4);
    EXPECT_EQ(leader->x, 7);
    EXPECT_EQ(leader->y, 5);
    const int slot = GridCellAt(6, 4);
    // A grid value above PARTY_SLOT_COUNT means an index of at least PARTY_SLOT_COUNT, so
    // character 4 is back outside the party.
    ASSERT_GT(slot, PARTY_SLOT_COUNT);
    EXPECT_EQ(g_unitTable[slot - 1].stats.charId, 4);
    EXPECT_EQ(g_unitTable[slot - 1].stats.hp, 1);
    for (const UnitRecord& unit : g_unitTable) EXPECT_EQ(unit.moved, 0);

    // Stage 14: the general falls; the party stands healed.
    FreeMapGraphics();
    std::memset(g_unitTable, 0, sizeof g_unitTable);
    LoadStage(14);
    g_stageCleared = 0;
    hero = AddMember(1);
    // Low HP and a spent move, so that both the healing and the reset have something to change.
    hero->stats.hp = 3;
    hero->moved = 1;
    UnitRecord* swordsman = AddMember(4);
    swordsman->x = 10;
    swordsman->y = 10;
    UnitRecord* general = FindUnitByCharId(7);
    ASSERT_NE(general, nullptr);
    // The general is marked as engaged by hand, since the event before battle is not run here.
    general->stats.kind = UNIT_KIND_BOSS_ENGAGED;
    general->stats.hp = 0;
    StepUnit(general, STEP_REMOVE);
    RunEpisode1AfterBattleEvent(hero, general);
    EXPECT_EQ(g_stageCleared, 1);
    EXPECT_EQ(hero->stats.hp, hero->stats.maxHp);
    EXPECT_EQ(hero->moved, 0);
    EXPECT_EQ(CountLiveEnemies(), 0);
    EXPECT_EQ(g_currentMusic, 13);
}

}  // namespace
