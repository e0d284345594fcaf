// Episode 3's in-stage events on the headless host with the sample game
// folder: reinforcements, the five-cell units, the teleporting and the
// regenerating boss, the escort phases, the fortress phases and the scene
// after stage 38, each with every message block it asks for in its script.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "campaign/campaign.h"
#include "campaign/commands.h"
#include "campaign/enemy_ai.h"
#include "campaign/enemy_phase.h"
#include "campaign/lookups.h"
#include "campaign/map_draw.h"
#include "campaign/map_view.h"
#include "campaign/movement.h"
#include "campaign/save.h"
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
#include "story/episode3_effects.h"
#include "story/episode3_events.h"
#include "story/event_hooks.h"
#include "story/finale.h"
#include "story/scene_steps.h"
#include "tests/support/story_fixture.h"
#include "tools/sample_data/sample_data.h"

namespace {

// The dais lies inside the rectangle character 18 teleports over (x 15 to 23, y 1 to 6), so a
// random jump could land on it by chance. The teleport test asserts that its seeded draws do not.
constexpr int DAIS_X = 19, DAIS_Y = 2;
constexpr int RIVAL = 4;  // some lines depend on character 4 being on the map

// One sample folder serves the whole suite, while the story state is set up anew for each test.
// With keepClicking off, a test that expects message blocks must start its own clicks before it
// runs an event; a test that expects no message, like the stage 39 reinforcements, can start none.
class Episode3EventsTest : public testsupport::StoryTest {
protected:
    // Each test starts the clicks it wants.
    Episode3EventsTest()
        : StoryTest({.folder = &folder_, .episode = 3, .timeLimitMs = 3600 * 1000ull, .keepClicking = false}) {}
    // googletest runs this before it constructs the first fixture, so folder_ is ready by the time
    // the constructor passes its address on.
    static void SetUpTestSuite() {
        WriteStoryFolder(folder_, {sample::WriteEndingScripts, sample::WriteEpisode3EventScripts});
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(folder_); }

    void SetUp() override {
        StoryTest::SetUp();
        // The turn number is a global that outlives a test, and several tests leave it at 11 or
        // more. Tests that run the turn start event right after LoadStage count on turn 0 here.
        g_turnNumber = 0;
    }

    // A party member in the next free party slot, on (x, y) when that is a
    // map cell, else off the grid.
    static UnitRecord* AddMember(int charId, int x = -1, int y = -1) {
        // The value starts zeroed, so the fields not named below stay 0. Hit points of 40 out of
        // 60 leave room for a heal: the stage 34 test needs that to see the escort phase fill them
        // up.
        UnitStats stats{};
        stats.charId = static_cast<int16_t>(charId);
        stats.level = 30;
        stats.maxHp = 60;
        stats.hp = 40;
        stats.attack = stats.defence = 30;
        UnitRecord* unit = JoinParty(stats);
        unit->x = static_cast<int16_t>(x);
        unit->y = static_cast<int16_t>(y);
        // The grid byte holds the 1-based slot number, so it is written by hand to match the
        // record's position. With the default x of -1 there is no cell to write, and the member
        // exists in the unit table alone; character lookups still find it.
        if (x >= 0) GridCellAt(x, y) = static_cast<uint8_t>(unit->slotId);
        return unit;
    }
    // Every live enemy falls, as a battle takes it off the map; the last one.
    UnitRecord* DefeatLiveEnemies() {
        // Stays null when no live enemy is found. Otherwise it ends as the fallen enemy with the
        // highest slot, which the callers hand to the after-battle event as the unit that just
        // lost.
        UnitRecord* last = nullptr;
        for (int slot = PARTY_SLOT_COUNT; slot < UNIT_SLOT_COUNT; ++slot) {
            UnitRecord& u = g_unitTable[slot];
            // A slotId of 0 or less marks an empty record. Dormant and inert units are passed over
            // because they do not count as live: on stage 37 the lord has to survive the fall of
            // his guards.
            if (u.slotId <= 0 || u.stats.kind == UNIT_KIND_DORMANT || u.stats.kind == UNIT_KIND_INERT) continue;
            Defeat(&u);
            last = &u;
        }
        return last;
    }
    static void Defeat(UnitRecord* unit) {
        // Zero hit points come first, so that the record already reads as fallen when it leaves
        // the map. The record's other fields are still used afterwards: the fortress test reads
        // the fallen lord's x and y.
        unit->stats.hp = 0;
        StepUnit(unit, STEP_REMOVE);
    }
    // No grid byte names a slot whose record is off the map.
    static void ExpectNoStaleCells() {
        for (int i = 0; i < UNIT_GRID_SIZE; ++i) {
            // The mask drops the bits of the byte that are not part of the slot number. Slots
            // count from 1 and 0 means an empty cell, so slot 1 belongs to g_unitTable[0], hence
            // the index slot - 1 below.
            const int slot = g_unitGrid[i] & GRID_SLOT_MASK;
            if (slot == 0) continue;
            EXPECT_EQ(g_unitTable[slot - 1].slotId, slot) << "cell " << i % MAP_STRIDE << "," << i / MAP_STRIDE;
        }
    }
    // How many cells hold the unit's slot (on the map or not): 1, or 5 for
    // a big unit.
    static int CellsOf(const UnitRecord* unit) {
        // The slot comes from the record's place in the table and not from slotId, which no longer
        // names the slot once a unit is off the map. That lets a test ask whether a fallen unit
        // left cells behind.
        const int slot = static_cast<int>(unit - g_unitTable) + 1;
        int n = 0;
        for (uint8_t cell : g_unitGrid) n += (cell & GRID_SLOT_MASK) == slot;
        return n;
    }
    static void ExpectBigAt(const UnitRecord* unit) {
        EXPECT_EQ(GridCellAt(unit->x, unit->y), unit->slotId);
        // Together with the centre these are the five cells of a big unit, in the shape of a plus.
        // The unit must stand at least one cell from the map's edges, or a neighbour would fall
        // outside the grid.
        for (auto [dx, dy] : {std::pair{0, -1}, {1, 0}, {0, 1}, {-1, 0}})
            EXPECT_EQ(GridCellAt(unit->x + dx, unit->y + dy), unit->slotId) << dx << "," << dy;
    }
    // The count runs on through the test, so tests that care about one event take it before and
    // after and compare the difference.
    int WavesPlayed(int n) const { return testsupport::WavesPlayed(*host_, n); }
    // A click every 200 ms: on the yes of a yes/no line when one is up,
    // anywhere else otherwise (a message's click wait).
    void KeepAnsweringYes() {
        // The first hotspot is read anew at each call, since a choice can come up between two
        // clicks. A top edge at 120 (20 * 6) together with a positive width is what tells a yes/no
        // line from other or cleared hotspots.
        const Hotspot& yes = g_hotspots[0];
        const bool choice = yes.y0 == 20 * 6 && yes.x1 > yes.x0;
        const int x = choice ? (yes.x0 + yes.x1) / 2 : 300, y = choice ? (yes.y0 + yes.y1) / 2 : 300;
        // The blit offsets are added so that the click still hits the hotspot when the image is
        // shown shifted.
        host_->ScheduleClick(host_->Now() + 1, x + g_blitDx, y + g_blitDy);
        // The call schedules itself again with no end condition, so one start covers the rest of
        // the test, including command menus opened later.
        host_->ScheduleCall(host_->Now() + 200, [this] { KeepAnsweringYes(); });
    }

    static std::string folder_;
};
std::string Episode3EventsTest::folder_;

// ---- Turn start ----

TEST_F(Episode3EventsTest, TurnZeroTalksOfEachStage) {
    struct Case {
        int stage;
        std::vector<int> ids;
    };
    // The ids are in the order the blocks must appear. Stage 39 has an empty list: its turn 0 has
    // to pass without a word.
    const Case cases[] = {
        {29, {0x30, 0x31}}, {30, {0x37}},       {31, {0x36}}, {32, {0x33, 0x34}},
        {33, {0x30, 0x31}}, {34, {0x30, 0x31}}, {35, {0x30}}, {36, {0x30, 0x33, 0x34, 0x35, 0x36}},
        {37, {0x32, 0x33}}, {38, {0x30}},       {39, {}},
    };
    testsupport::KeepClicking(*host_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        testsupport::ResetCampaignState();
        LoadStage(c.stage);
        // The recorder keeps the ids of the earlier stages too. Its length before the event marks
        // where this stage's own ids begin.
        const size_t before = messages_.Ids().size();
        g_turnNumber = 0;
        RunEpisode3TurnStartEvent();
        EXPECT_EQ(messages_.IdsSince(before), c.ids);
        EXPECT_EQ(g_stageCleared, 0);
    }
    EXPECT_TRUE(host_->Boxes().empty());
}

TEST_F(Episode3EventsTest, Stage29And36TurnZeroScrollByTheZoom) {
    testsupport::KeepClicking(*host_);
    LoadStage(29);
    CenterViewOn(30, 20);
    RunEpisode3TurnStartEvent();
    EXPECT_EQ(g_viewY, 0);  // up to the edge
    // The expected left edge is column 17: centring on column 30 gives 30 - 9 = 21, and the
    // event's scroll takes 4 more.
    EXPECT_EQ(g_viewX, 30 - 9 - 4);
    testsupport::ResetCampaignState();
    LoadStage(36);
    RunEpisode3TurnStartEvent();
    EXPECT_EQ(g_viewY, 4);
    // Before any zoom was chosen there is nothing to divide by: no steps.
    LoadStage(36);
    g_mapZoom = -1;
    // The row is taken after the load, so the check holds whatever view the load leaves behind.
    const int y = g_viewY;
    RunEpisode3TurnStartEvent();
    EXPECT_EQ(g_viewY, y);
}

TEST_F(Episode3EventsTest, Stage37TurnZeroWakesTheHiddenUnits) {
    testsupport::KeepClicking(*host_);
    LoadStage(37);
    // The number of hidden units belongs to the sample stage, so it is counted rather than written
    // down. The assertion below keeps the test from passing on a stage where there is nobody to
    // wake.
    int dormant = 0;
    for (int slot = PARTY_SLOT_COUNT; slot < UNIT_SLOT_COUNT; ++slot)
        dormant += g_unitTable[slot].slotId > 0 && g_unitTable[slot].stats.kind == UNIT_KIND_DORMANT;
    ASSERT_GT(dormant, 0);
    const int live = CountLiveEnemies();
    const int sounds = WavesPlayed(0xb);
    RunEpisode3TurnStartEvent();
    EXPECT_EQ(CountLiveEnemies(), live + dormant);
    // One sound for the whole group, however many units wake.
    EXPECT_EQ(WavesPlayed(0xb), sounds + 1);
    // The lord stays an inert figure: never a target, never counted.
    const UnitRecord* lord = FindUnitByCharId(17);
    ASSERT_NE(lord, nullptr);
    EXPECT_EQ(lord->stats.classId, 49);
    EXPECT_EQ(lord->stats.kind, UNIT_KIND_INERT);
}

TEST_F(Episode3EventsTest, Stage30ReinforcementsComeOnEvenTurnsTwoToTenOnFreeCells) {
    testsupport::KeepClicking(*host_);
    LoadStage(30);
    AddMember(1, 24, 0);  // one of the three cells is taken
    std::vector<int> placedPerTurn;
    // The global itself is the loop counter, since the event reads the turn from it. Turn 1 lands
    // at index 0 of placedPerTurn, so the twos at indices 1, 3, 5, 7 and 9 stand for turns 2, 4,
    // 6, 8 and 10, and the last 0 shows that turn 12 brings nobody.
    for (g_turnNumber = 1; g_turnNumber <= 12; ++g_turnNumber) {
        RunEpisode3TurnStartEvent();
        int placed = 0;
        for (int x : {23, 25}) {
            const int slot = GridCellAt(x, 0) & GRID_SLOT_MASK;
            if (slot == 0) continue;
            UnitRecord& u = g_unitTable[slot - 1];
            EXPECT_EQ(u.stats.classId, x == 23 ? 27 : 20);
            EXPECT_EQ(u.stats.kind, UNIT_KIND_CHASE_NEAREST);
            // A unit left standing would block its cell for the next wave and be counted again on
            // the odd turn in between.
            StepUnit(&u, STEP_REMOVE);  // gone before the next turn
            ++placed;
        }
        placedPerTurn.push_back(placed);
    }
    EXPECT_EQ(placedPerTurn, (std::vector<int>{0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 0}));
    EXPECT_EQ(GridCellAt(24, 0), 1);
    // Five waves arrive but the line is spoken once, while the arrival sound comes with each wave.
    EXPECT_EQ(messages_.Ids(), std::vector<int>{0x7a});
    EXPECT_EQ(WavesPlayed(0x35), 5);
}

TEST_F(Episode3EventsTest, Stage39ReinforcementsEveryFifthTurnOnceAUnitArrivesAboveRow14) {
    LoadStage(39);
    UnitRecord* scout = AddMember(1, 20, 20);
    // Reads the four reinforcement cells in a fixed order and clears them on the way, so the next
    // turn finds them free. Party slots run from 1 to PARTY_SLOT_COUNT; a higher number is an
    // enemy, so a party member on a cell reads as -1 and is left alone.
    auto takeOff = [] {
        std::vector<int> classes;
        for (auto [x, y] : {std::pair{8, 9}, {34, 12}, {17, 14}, {23, 14}}) {
            const int slot = GridCellAt(x, y) & GRID_SLOT_MASK;
            const bool reinforcement = slot > PARTY_SLOT_COUNT;
            classes.push_back(reinforcement ? g_unitTable[slot - 1].stats.classId : -1);
            if (reinforcement) StepUnit(&g_unitTable[slot - 1], STEP_REMOVE);
        }
        return classes;
    };
    // Turns 5 and 10 are among these ten and would bring units if the flag were set. With the
    // scout still on row 20 the four cells must stay empty.
    for (g_turnNumber = 1; g_turnNumber <= 10; ++g_turnNumber) RunEpisode3TurnStartEvent();
    EXPECT_EQ(takeOff(), (std::vector<int>{-1, -1, -1, -1}));

    // Row 14 itself does not count; the event does not take the move over.
    MoveUnitTo(scout, 20, 14);
    EXPECT_EQ(RunEpisode3ArrivalEvent(scout, 20, 20), 0);
    EXPECT_EQ(g_stageFlags[0], 0);
    MoveUnitTo(scout, 20, 13);
    // The coordinates passed are the cell the unit came from; its new position is already in the
    // record. A result of 0 leaves the move to its normal course.
    EXPECT_EQ(RunEpisode3ArrivalEvent(scout, 20, 14), 0);
    EXPECT_EQ(g_stageFlags[0], 1);

    AddMember(3, 23, 14);  // the second random cell is taken, its draw still made
    // The two draws are rehearsed from a known seed: the first picks the class for (17, 14), the
    // second belongs to the taken cell (23, 14). The state after both is kept, so an event that
    // skipped the second draw would be caught.
    const RandomState seed = {11, 22, 33};
    g_randomState = seed;
    const int first = Random() % 3;
    Random();
    const RandomState expected = g_randomState;
    constexpr int RANDOM_CLASSES[3] = {29, 28, 24};
    // Turn 0 is included because 0 % 5 is 0: once the flag is set, units come on that turn as
    // well. The expected turns are 0, 5, 10 and 15.
    for (g_turnNumber = 0; g_turnNumber <= 15; ++g_turnNumber) {
        SCOPED_TRACE(g_turnNumber);
        // The seed goes in right before the event of turn 5, so the later comparison covers the
        // draws of that one event. On the other wave turns the class is random and just has to be
        // there.
        if (g_turnNumber == 5) g_randomState = seed;
        RunEpisode3TurnStartEvent();
        const std::vector<int> classes = takeOff();
        if (g_turnNumber % 5 != 0) {
            EXPECT_EQ(classes, (std::vector<int>{-1, -1, -1, -1}));
            continue;
        }
        EXPECT_EQ(classes[0], 27);
        EXPECT_EQ(classes[1], 27);
        EXPECT_NE(classes[2], -1);
        EXPECT_EQ(classes[3], -1);
        if (g_turnNumber == 5) {
            EXPECT_EQ(classes[2], RANDOM_CLASSES[first]);
            EXPECT_EQ(std::memcmp(&g_randomState, &expected, sizeof expected), 0);
        }
    }
    EXPECT_TRUE(messages_.Ids().empty());
}

// ---- Big units ----

TEST_F(Episode3EventsTest, BigUnitsFillTheirFreeNeighboursAndLeaveNoCellWhenTheyFall) {
    testsupport::KeepClicking(*host_);
    LoadStage(39);
    UnitRecord* boss = FindUnitByCharId(FINAL_BOSS_CHARACTER);
    ASSERT_NE(boss, nullptr);
    RunEpisode3TurnStartEvent();
    ExpectBigAt(boss);

    testsupport::ResetCampaignState();
    LoadStage(29);
    UnitRecord* general = FindUnitByCharId(14);
    ASSERT_NE(general, nullptr);
    // The guard takes the right-hand neighbour before the turn start event spreads the general
    // out. Four cells are then left for the general, the centre and three neighbours, and the
    // guard's cell is not overwritten.
    UnitRecord* guard = AddMember(1, general->x + 1, general->y);
    RunEpisode3TurnStartEvent();
    EXPECT_EQ(CellsOf(general), 4);
    EXPECT_EQ(GridCellAt(general->x + 1, general->y), guard->slotId);  // still seen and selectable
    EXPECT_EQ(GridCellAt(general->x - 1, general->y), general->slotId);

    // Its first battle engages it; its fall wins the stage and frees its cells.
    EXPECT_EQ(RunEpisode3BeforeBattleEvent(guard, general), 0);
    EXPECT_EQ(general->stats.kind, UNIT_KIND_BOSS_ENGAGED);
    // A fallen party unit stays on the map, and keeps its cell.
    guard->stats.hp = 0;
    Defeat(general);
    RunEpisode3AfterBattleEvent(guard, general);
    EXPECT_EQ(g_stageCleared, 1);
    EXPECT_EQ(CellsOf(general), 0);
    EXPECT_EQ(GridCellAt(guard->x, guard->y), guard->slotId);
    ExpectNoStaleCells();
}

TEST_F(Episode3EventsTest, ABigUnitThatMovesTakesItsFiveCellsAlong) {
    testsupport::KeepClicking(*host_);
    LoadStage(29);
    UnitRecord* general = FindUnitByCharId(14);
    ASSERT_NE(general, nullptr);
    RunEpisode3TurnStartEvent();
    ExpectBigAt(general);
    // Its own class cannot walk: as a chaser of a class that can, with the
    // nearest party unit well out of its reach this turn.
    RemoveEnemies();
    general->stats.classId = 29;
    general->stats.kind = UNIT_KIND_CHASE_NEAREST;
    // The tile is copied from a cell where units can start, so it can be walked on. The paving is
    // three rows high to give the big unit's upper and lower cells open ground too, and reaches
    // the target 12 columns to the east.
    const uint8_t floor = MapCellAt(19, 23);  // a start cell
    for (int y = general->y - 1; y <= general->y + 1; ++y)
        for (int x = general->x - 1; x <= general->x + 12; ++x) MapCellAt(x, y) = floor;
    AddMember(1, general->x + 12, general->y);
    const int oldX = general->x, oldY = general->y;
    RunEpisode3EnemyUnitAction(general);
    // Without a real move the checks below would pass on the old position and prove nothing.
    ASSERT_TRUE(general->x != oldX || general->y != oldY);
    ExpectBigAt(general);
    // ExpectBigAt looks at the new place alone; a total of exactly 5 shows that no cell was left
    // behind at the old one.
    EXPECT_EQ(CellsOf(general), 5);
    ExpectNoStaleCells();
}

// ---- Enemy units ----

struct TeleportCase {
    const char* name;
    int hp;            // of 100
    bool firstTaken;   // the first random cell is taken
    bool allBlocked;   // no cell of the rectangle can be entered
    bool daisTaken;    // another unit stands on (19, 2)
    bool endsOnDais;
};

TEST_F(Episode3EventsTest, Character18TeleportsOrRetreatsToTheDais) {
    // The limit is half of the 100 hit points: 50 still teleports, 49 retreats. The last case is
    // hurt enough to retreat but finds the dais occupied, so it falls back to a teleport.
    const TeleportCase cases[] = {
        {"teleports", 100, false, false, false, false},
        {"tries again", 50, true, false, false, false},
        {"stays and acts", 100, false, true, false, false},
        {"retreats", 49, false, false, false, true},
        {"retreats from anywhere", 10, false, true, false, true},
        {"dais taken", 49, false, false, true, false},
    };
    for (const TeleportCase& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ResetCampaignState();
        LoadStage(38);
        RemoveEnemies();
        for (int y = 1; y <= 6; ++y)
            for (int x = 15; x <= 23; ++x) GridCellAt(x, y) = 0;
        UnitRecord* boss = FindUnitByCharId(18);
        ASSERT_NE(boss, nullptr);
        boss->stats.kind = UNIT_KIND_BOSS_ENGAGED;
        boss->stats.maxHp = 100;
        boss->stats.hp = static_cast<int16_t>(c.hp);
        boss->moved = 0;
        const int startX = boss->x, startY = boss->y;

        // Rehearses the event's draws. Each try takes two, x = 15 + draw % 9 and y = 1 + draw % 6,
        // which gives columns 15 to 23 and rows 1 to 6. The second pair is where the boss must
        // land when the first cell is taken.
        g_randomState = {101, 202, 303};
        const RandomState seed = g_randomState;
        const int x1 = 15 + Random() % 9, y1 = 1 + Random() % 6;
        const RandomState afterTwo = g_randomState;
        const int x2 = 15 + Random() % 9, y2 = 1 + Random() % 6;
        // Four draws are made already, so 16 more make 20: ten tries of two draws, the number used
        // up when no cell can be entered. The seed is then put back for the event itself.
        for (int i = 0; i < 16; ++i) Random();
        const RandomState afterTwenty = g_randomState;
        g_randomState = seed;
        if (c.firstTaken) {
            ASSERT_NE(PlaceSceneActor(3, x1, y1), nullptr);
        }
        if (c.daisTaken) {
            ASSERT_NE(PlaceSceneActor(3, DAIS_X, DAIS_Y), nullptr);
        }
        if (c.allBlocked) {
            // Looks up the first tile number that counts as impassable instead of fixing one,
            // since the numbers depend on the loaded tile set. The search relies on the set having
            // such a tile.
            uint8_t wall = 0;
            while (GetTileTerrain(wall) != TERRAIN_IMPASSABLE) ++wall;
            for (int y = 1; y <= 6; ++y)
                for (int x = 15; x <= 23; ++x) MapCellAt(x, y) = wall;
        }
        // If a drawn cell were the dais, a teleport and a retreat would end in the same place and
        // the cases could not be told apart.
        ASSERT_FALSE((x1 == DAIS_X && y1 == DAIS_Y) || (x2 == DAIS_X && y2 == DAIS_Y));

        const int appearances = WavesPlayed(0x35);
        RunEpisode3EnemyUnitAction(boss);
        const bool retreat = c.hp < 50 && !c.daisTaken;
        // A jump sounds where it leaves and where it lands.
        EXPECT_EQ(WavesPlayed(0x35) - appearances, retreat || !c.allBlocked ? 2 : 0);
        if (retreat) {
            EXPECT_EQ(boss->x, DAIS_X);
            EXPECT_EQ(boss->y, DAIS_Y);
        } else if (c.allBlocked) {
            EXPECT_EQ(boss->x, startX);
            EXPECT_EQ(boss->y, startY);
        } else {
            EXPECT_EQ(boss->x, c.firstTaken ? x2 : x1);
            EXPECT_EQ(boss->y, c.firstTaken ? y2 : y1);
        }
        EXPECT_EQ(GridCellAt(boss->x, boss->y), boss->slotId);
        EXPECT_EQ(CellsOf(boss), 1);
        // Below 50 the boss also regains 10 hit points, so 49 becomes 59 and 10 becomes 20. This
        // happens even when the dais is taken and he teleports instead.
        EXPECT_EQ(boss->stats.hp, c.hp < 50 ? c.hp + 10 : c.hp);
        // On the dais its turn ends before the enemy decisions would act.
        EXPECT_EQ(boss->moved, c.endsOnDais ? 0 : 1);
        if (c.endsOnDais) {
            // The search for a random cell runs before the retreat is decided: a retreating boss
            // has used two draws when the first cell was free and twenty when all were blocked.
            // Off the dais the enemy decisions follow and may draw too, so the state is not
            // compared there.
            const RandomState& expected = c.allBlocked ? afterTwenty : afterTwo;
            EXPECT_EQ(std::memcmp(&g_randomState, &expected, sizeof expected), 0);
        }
        EXPECT_EQ(g_cursorVisible, 1);
    }
    EXPECT_TRUE(messages_.Ids().empty());
}

TEST_F(Episode3EventsTest, OnlyTheEngagedCharacter18OnTheMapTeleports) {
    LoadStage(38);
    UnitRecord* boss = FindUnitByCharId(18);
    ASSERT_NE(boss, nullptr);
    // One hit point is far below the retreat limit, so his kind is what must hold him back.
    boss->stats.hp = 1;
    const RandomState seed = g_randomState;
    RunEpisode3EnemyUnitAction(boss);  // still at its post (kind 1)
    EXPECT_EQ(GridCellAt(boss->x, boss->y), boss->slotId);
    EXPECT_EQ(boss->stats.hp, 1);
    // A summoner's helper copy with its id neither jumps nor heals.
    UnitRecord copy = *boss;
    copy.slotId = 0;
    copy.stats.kind = UNIT_KIND_BOSS_ENGAGED;
    g_randomState = seed;
    RunEpisode3EnemyUnitAction(&copy);
    EXPECT_EQ(copy.x, boss->x);
    EXPECT_EQ(copy.stats.hp, 1);
}

TEST_F(Episode3EventsTest, Character21RegainsATenthOfItsHitPoints) {
    struct Case {
        int hp, maxHp, after;
    };
    // The gain is a tenth of the current hit points, rounded down and capped at the maximum: 9
    // gains 0, 10 gains 1, 150 gains 15, and 215 would reach 236 but stops at 220. A tenth of the
    // maximum would have given 22 each time.
    const Case cases[] = {{9, 220, 9}, {10, 220, 11}, {150, 220, 165}, {215, 220, 220}, {220, 220, 220}};
    LoadStage(39);
    RemoveEnemies();
    UnitRecord* boss = FindUnitByCharId(FINAL_BOSS_CHARACTER);
    ASSERT_NE(boss, nullptr);
    for (const Case& c : cases) {
        boss->stats.maxHp = static_cast<int16_t>(c.maxHp);
        boss->stats.hp = static_cast<int16_t>(c.hp);
        RunEpisode3EnemyUnitAction(boss);
        EXPECT_EQ(boss->stats.hp, c.after) << c.hp;
    }
    UnitRecord copy = *boss;
    copy.slotId = 0;
    // On the map 100 would become 110; the copy with slot 0 must stay at 100.
    copy.stats.hp = 100;
    RunEpisode3EnemyUnitAction(&copy);
    EXPECT_EQ(copy.stats.hp, 100);
}

// ---- Before and after battle ----

TEST_F(Episode3EventsTest, BeforeBattleEngagesBossesPlaysTheirMusicAndNeverCancels) {
    testsupport::KeepClicking(*host_);
    struct Case {
        int stage;
        int leftChar;
        int rightChar;  // 0: a generic kind-1 boss of class 30
        bool fourOnMap;
        std::vector<int> ids;
        int music;  // -1 none
    };
    const Case cases[] = {
        {29, 3, 0, false, {}, 6},
        {30, 1, 0, false, {0x78}, 6},
        {35, 3, 0, false, {0x31}, 6},
        {36, 3, 14, true, {0x37, 0x38}, 6},
        {36, 3, 14, false, {0x37, 0x39}, 6},
        {38, 3, 18, false, {0x31}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        LoadStage(c.stage);
        // The reset follows the load, so the event still belongs to this stage while the test puts
        // both fighters on the map itself.
        testsupport::ResetCampaignState();
        // The value -1 stands for no music, so a case that expects -1 shows that the event started
        // none.
        g_currentMusic = -1;
        UnitRecord* left = AddMember(c.leftChar, 5, 5);
        // The member stands on no cell; its record is enough to count as present. On stage 36 this
        // is what turns the second line from 0x39 into 0x38.
        if (c.fourOnMap) AddMember(RIVAL);
        UnitStats stats = {};
        stats.charId = static_cast<int16_t>(c.rightChar ? c.rightChar : 13);
        stats.classId = 30;
        stats.maxHp = stats.hp = 50;
        stats.kind = UNIT_KIND_BOSS;
        UnitRecord* right = PlaceUnitRecord(5, 6, &stats);
        ASSERT_NE(right, nullptr);
        const size_t before = messages_.Ids().size();
        EXPECT_EQ(RunEpisode3BeforeBattleEvent(left, right), 0);
        EXPECT_EQ(messages_.IdsSince(before), c.ids);
        // Stage 30 is the exception: its boss is not engaged and its talk has no first-battle
        // limit, which is why the second battle below speaks again there and nowhere else.
        EXPECT_EQ(right->stats.kind, c.stage == 30 ? UNIT_KIND_BOSS : UNIT_KIND_BOSS_ENGAGED);
        EXPECT_EQ(g_currentMusic, c.stage == 30 ? -1 : c.music);
        // A second battle: the talk of stage 30 again, no first-battle lines.
        const size_t again = messages_.Ids().size();
        EXPECT_EQ(RunEpisode3BeforeBattleEvent(left, right), 0);
        EXPECT_EQ(messages_.Ids().size() - again, c.stage == 30 ? 1u : 0u);
    }
}

TEST_F(Episode3EventsTest, AfterBattleWinsOnTheStagesConditions) {
    testsupport::KeepClicking(*host_);
    struct Case {
        int stage;
        int rightChar;   // the fallen unit; 0 the last live enemy
        bool boss;       // the fallen one is an engaged boss
        bool allFall;    // every live enemy falls first
        bool fourOnMap;
        std::vector<int> ids;
        int won;
    };
    // The cases for stages 29, 31 and 35 come in pairs, one that wins and one that does not: on 29
    // and 35 the fall of an ordinary unit is not enough, and on 31 the fall of a single enemy is
    // not.
    const Case cases[] = {
        {29, 0, true, false, false, {}, 1},
        {29, 0, false, false, false, {}, 0},
        {31, 0, false, false, false, {}, 0},
        {31, 0, false, true, false, {0x38}, 1},
        {32, 0, false, true, false, {0x37}, 1},
        {35, 0, true, false, false, {0x32}, 1},
        {35, 0, false, false, false, {}, 0},
        {36, 14, true, false, true, {0x62, 0x63}, 1},
        {36, 14, true, false, false, {0x62, 0x64}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        testsupport::ResetCampaignState();
        LoadStage(c.stage);
        g_stageCleared = 0;
        UnitRecord* left = AddMember(1);
        if (c.fourOnMap) AddMember(RIVAL);
        UnitRecord* right = nullptr;
        if (c.allFall) {
            right = DefeatLiveEnemies();
        } else if (c.rightChar) {
            right = FindUnitByCharId(c.rightChar);
        } else {
            // Takes the first ordinary chaser as the fallen unit; the loop ends as soon as right
            // is set. Where the case asks for a boss, this unit is turned into one below, because
            // no before-battle event has run to do it.
            for (int slot = PARTY_SLOT_COUNT; slot < UNIT_SLOT_COUNT && !right; ++slot)
                if (g_unitTable[slot].slotId > 0 && g_unitTable[slot].stats.kind == UNIT_KIND_CHASE_NEAREST)
                    right = &g_unitTable[slot];
        }
        ASSERT_NE(right, nullptr);
        if (c.boss) right->stats.kind = UNIT_KIND_BOSS_ENGAGED;
        if (!c.allFall) Defeat(right);
        const size_t before = messages_.Ids().size();
        const int vanished = WavesPlayed(0xb);
        RunEpisode3AfterBattleEvent(left, right);
        EXPECT_EQ(messages_.IdsSince(before), c.ids);
        EXPECT_EQ(g_stageCleared, c.won);
        // The rest of the enemy leaves with a sound when stage 35's or 36's boss falls.
        EXPECT_EQ(WavesPlayed(0xb) - vanished, c.won && (c.stage == 35 || c.stage == 36) ? 1 : 0);
        ExpectNoStaleCells();
    }
}

TEST_F(Episode3EventsTest, Stage30TalksAfterEveryBattleOfItsTwoEscorts) {
    testsupport::KeepClicking(*host_);
    LoadStage(30);
    UnitRecord* enemy = &g_unitTable[PARTY_SLOT_COUNT];
    // Character 12 comes twice to show that the talk repeats, and character 1 shows that others
    // say nothing. The enemy stays alive throughout, so the lines do not depend on a fall.
    for (int charId : {12, 10, 1, 12}) {
        UnitRecord* left = AddMember(charId);
        RunEpisode3AfterBattleEvent(left, enemy);
        // Empties the party slot again, so one member at a time is in the party and character 12
        // can join a second time.
        left->slotId = 0;
    }
    EXPECT_EQ(messages_.Ids(), (std::vector<int>{0x76, 0x77, 0x76}));
    EXPECT_EQ(g_stageCleared, 0);
}

// ---- Arrivals ----

TEST_F(Episode3EventsTest, Stage33ExitAndStage34SquareArrivals) {
    testsupport::KeepClicking(*host_);
    LoadStage(33);
    testsupport::ResetCampaignState();
    UnitRecord* hero = AddMember(1, 36, 15);
    EXPECT_EQ(RunEpisode3ArrivalEvent(hero, 35, 15), 0);
    MoveUnitTo(hero, 37, 15);
    EXPECT_EQ(RunEpisode3ArrivalEvent(hero, 36, 15), 1);
    EXPECT_EQ(g_stageCleared, 1);

    // The talk on the square comes once; the unit keeps its cell and its turn.
    testsupport::ResetCampaignState({.stageFlags = true});
    g_stageCleared = 0;
    LoadStage(34);
    testsupport::ResetCampaignState();
    hero = AddMember(1, 12, 14);
    EXPECT_EQ(RunEpisode3ArrivalEvent(hero, 12, 15), 0);
    MoveUnitTo(hero, 12, 13);
    EXPECT_EQ(RunEpisode3ArrivalEvent(hero, 12, 14), 1);
    EXPECT_EQ(g_stageFlags[0], 1);
    EXPECT_EQ(hero->y, 13);
    EXPECT_EQ(hero->moved, 0);
    MoveUnitTo(hero, 12, 9);
    EXPECT_EQ(RunEpisode3ArrivalEvent(hero, 12, 13), 0);
    // One 0x32 is stage 33's exit line and the other stage 34's talk. A repeat at (12, 9) would
    // add a third.
    EXPECT_EQ(messages_.Ids(), (std::vector<int>{0x32, 0x32}));
    EXPECT_EQ(g_stageCleared, 0);
}

TEST_F(Episode3EventsTest, Stage38DaisSwapsTheUnitWithCharacter18) {
    testsupport::KeepClicking(*host_);
    LoadStage(38);
    UnitRecord* boss = FindUnitByCharId(18);
    ASSERT_NE(boss, nullptr);
    // The boss's cell is noted before the event, since the swap overwrites his record and the hero
    // has to end up there.
    const int bossX = boss->x, bossY = boss->y;
    UnitRecord* hero = AddMember(1, DAIS_X, DAIS_Y);
    EXPECT_EQ(RunEpisode3ArrivalEvent(hero, DAIS_X, DAIS_Y + 1), 1);
    EXPECT_EQ(hero->x, bossX);
    EXPECT_EQ(hero->y, bossY);
    EXPECT_TRUE(IsAt(boss, DAIS_X, DAIS_Y));
    EXPECT_EQ(GridCellAt(bossX, bossY), hero->slotId);
    EXPECT_EQ(GridCellAt(DAIS_X, DAIS_Y), boss->slotId);
    // Without character 18 on the map the line comes and nobody moves.
    StepUnit(boss, STEP_REMOVE);
    UnitRecord* other = AddMember(3, DAIS_X, DAIS_Y);
    EXPECT_EQ(RunEpisode3ArrivalEvent(other, DAIS_X, DAIS_Y + 1), 1);
    EXPECT_TRUE(IsAt(other, DAIS_X, DAIS_Y));
    EXPECT_EQ(GridCellAt(DAIS_X, DAIS_Y), other->slotId);
    EXPECT_EQ(messages_.Ids(), (std::vector<int>{0x34, 0x34}));
    EXPECT_EQ(WavesPlayed(0x35), 2);
}

// ---- Stage scenes ----

TEST_F(Episode3EventsTest, Stage38EndingShakesUnderLightningAndPutsTheViewBack) {
    testsupport::KeepClicking(*host_);
    LoadStage(38);
    UnitRecord* boss = FindUnitByCharId(18);
    ASSERT_NE(boss, nullptr);
    UnitRecord* hero = AddMember(1);
    const uint8_t dais = MapCellAt(DAIS_X, DAIS_Y);
    // The scene lowers this tile number by 2, so a smaller one could not show the expected result.
    ASSERT_GE(dais, 2);
    boss->stats.kind = UNIT_KIND_BOSS_ENGAGED;
    Defeat(boss);
    const uint64_t start = host_->Now();
    RunEpisode3AfterBattleEvent(hero, boss);
    // That is 4320 ms, as much as three waits of 120 counts at 12 ms each: the scene must really
    // spend its time shaking and not rush through.
    EXPECT_GT(host_->Now() - start, 3 * 120 * 12u);
    EXPECT_EQ(messages_.Ids(), (std::vector<int>{0x32, 0x33, 0x35, 0x36, 0x37}));
    EXPECT_EQ(g_stageCleared, 1);
    EXPECT_EQ(MapCellAt(DAIS_X, DAIS_Y), dais - 2);
    EXPECT_EQ(WavesPlayed(7), 2);
    EXPECT_EQ(CountLiveEnemies(), 0);
    // The shake is off and the view back at rest.
    EXPECT_EQ(g_screenShakeOn, 0);
    EXPECT_EQ(g_lightningOn, 0);
    EXPECT_EQ(g_fullScreenLocked, 0);
    EXPECT_EQ(g_blitDy, 0);
    EXPECT_EQ(g_viewRect.bottom, VIEW_BOTTOM);
    EXPECT_EQ(g_shakeAmplitude, 8);
    EXPECT_TRUE(host_->Boxes().empty());
}

TEST_F(Episode3EventsTest, Stage34EscortPhaseThenTheCompanionChoiceWins) {
    LoadStage(34);
    // The twelve members join without a cell. The escort phase has to find them by character
    // number and put them on the map.
    for (int charId = 1; charId <= 12; ++charId) AddMember(charId);
    KeepAnsweringYes();
    UnitRecord* last = DefeatLiveEnemies();
    ASSERT_NE(last, nullptr);
    RunEpisode3AfterBattleEvent(&g_unitTable[0], last);
    EXPECT_EQ(messages_.Ids(), std::vector<int>{0x33});
    // The list ends at the first negative character number. Members start at 40 of 60 hit points
    // and off the grid, so the checks show that they were both placed and healed.
    for (const PartyPlacementEntry* e = g_stage34EscortList; e->charId >= 0; ++e) {
        const UnitRecord* u = FindUnitByCharId(e->charId);
        ASSERT_NE(u, nullptr);
        EXPECT_TRUE(IsAt(u, e->x, e->y)) << e->charId;
        EXPECT_EQ(GridCellAt(e->x, e->y), u->slotId);
        EXPECT_EQ(u->stats.hp, u->stats.maxHp);
        EXPECT_EQ(u->moved, 0);
    }
    EXPECT_EQ(g_stageFlags[1], 1);
    EXPECT_EQ(g_stageFlags[2], 0);
    EXPECT_EQ(g_stageCleared, 0);

    // The command menu now asks each member along; the fifth wins.
    for (int charId : {2, 4, 5, 6, 7}) {
        // A hotspot left over from the previous menu could look like a yes/no line to the clicker
        // and draw a click too early.
        ClearHotspots();
        // The menu takes an index into the unit table, not a slot number, so the record's distance
        // from the start of the table is passed.
        RunUnitCommandMenu(static_cast<int>(FindUnitByCharId(charId) - g_unitTable));
        EXPECT_EQ(g_stageCleared, charId == 7 ? 1 : 0) << charId;
    }
    EXPECT_EQ(g_stageFlags[2], COMPANIONS_TO_CHOOSE);
}

TEST_F(Episode3EventsTest, Stage34And35ShopkeepersGreetAroundTheShop) {
    testsupport::KeepClicking(*host_, {.x = 300, .y = 300, .right = true});  // ends waits and leaves screens
    LoadStage(34);
    UnitRecord* buyer = AddMember(1, 5, 5);
    OpenEpisode3Shop(buyer);
    OpenEpisode3Shop(buyer);
    EXPECT_EQ(g_stageFlags[4], 1);
    // Flag 4 was set by the first visit on stage 34. It has to be clear again for stage 35's own
    // first visit.
    testsupport::ResetCampaignState({.stageFlags = true});
    LoadStage(35);
    buyer = AddMember(1, 5, 5);
    OpenEpisode3Shop(buyer);
    OpenEpisode3Shop(buyer);
    EXPECT_EQ(g_stageFlags[4], 1);
    // The shop screen's own lines come from another script.
    std::vector<int> talk;
    for (int id : messages_.Ids())
        if (id < 0x100) talk.push_back(id);
    // Read in pairs, two lines a visit: on stage 34 the opening line changes from 0xb1 to 0xb2 on
    // the second visit and 0xb3 closes both, while stage 35 says the same pair each time.
    EXPECT_EQ(talk, (std::vector<int>{0xb1, 0xb3, 0xb2, 0xb3, 0xb1, 0xb2, 0xb1, 0xb2}));
    EXPECT_TRUE(host_->Boxes().empty());
}

TEST_F(Episode3EventsTest, Stage37FortressGoesThroughItsPhasesAcrossASave) {
    testsupport::KeepClicking(*host_);
    LoadStage(37);
    UnitRecord* hero = AddMember(1, 19, 13);
    RunEpisode3TurnStartEvent();
    UnitRecord* lord = FindUnitByCharId(17);
    ASSERT_NE(lord, nullptr);
    // Kept from before the fortress changes the map, because the lord's new shape overwrites this
    // tile and his fall must bring it back.
    const uint8_t lordTile = MapCellAt(lord->x, lord->y);

    // Phase 0: the outer guard falls; the gate opens and the hall wakes.
    const int appearances = WavesPlayed(0x35);
    RunEpisode3AfterBattleEvent(hero, DefeatLiveEnemies());
    EXPECT_EQ(g_stageFlags[0], 1);
    EXPECT_EQ(WavesPlayed(0x35), appearances + 1);
    EXPECT_EQ(MapCellAt(18, 6), 0x73);
    EXPECT_EQ(MapCellAt(19, 6), 0x64);
    EXPECT_EQ(MapCellAt(20, 6), 0x72);
    for (int x = 18; x <= 20; ++x) EXPECT_EQ(MapCellAt(x, 7), 0x64);
    EXPECT_EQ(lord->stats.kind, UNIT_KIND_INERT);
    EXPECT_GT(CountLiveEnemies(), 0);

    // A save in phase 1 resumes in phase 1.
    FillSaveSlotImage(&g_loadBuffer);
    testsupport::ResetCampaignState({.mapBuffer = true, .stageFlags = true});
    ApplyLoadedGame();
    EXPECT_EQ(g_stageFlags[0], 1);
    EXPECT_EQ(MapCellAt(19, 6), 0x64);
    // The units are looked up again because the load fills the table anew; the hero was the first
    // to join and so is in slot index 0.
    hero = &g_unitTable[0];
    lord = FindUnitByCharId(17);

    // The lord's hall is closed in phase 1.
    MoveUnitTo(hero, 19, 4);
    // The result 1 means the event has taken the move over: it sends the hero back to the cell
    // passed in, (19, 8), and frees the one he had entered.
    EXPECT_EQ(RunEpisode3ArrivalEvent(hero, 19, 8), 1);
    EXPECT_TRUE(IsAt(hero, 19, 8));
    EXPECT_EQ(GridCellAt(19, 4), 0);

    // Phase 1: the hall's guard falls; the lord changes shape.
    RunEpisode3AfterBattleEvent(hero, DefeatLiveEnemies());
    // The same event call moves the fortress on again, now from flag 1 to 2. The lord turns from
    // an inert figure of class 49 into an engaged boss of class 38 with five cells, and so becomes
    // the one live enemy.
    EXPECT_EQ(g_stageFlags[0], 2);
    EXPECT_EQ(lord->stats.classId, 38);
    EXPECT_EQ(lord->stats.kind, UNIT_KIND_BOSS_ENGAGED);
    ExpectBigAt(lord);
    EXPECT_EQ(MapCellAt(lord->x, lord->y), 0x2e);
    EXPECT_EQ(MapCellAt(lord->x + 1, lord->y + 1), 0x39);
    EXPECT_EQ(CountLiveEnemies(), 1);
    EXPECT_EQ(g_stageCleared, 0);
    EXPECT_EQ(g_currentMusic, 6);
    // In phase 2 the hall is open.
    MoveUnitTo(hero, lord->x + 2, lord->y + 1);
    EXPECT_EQ(RunEpisode3ArrivalEvent(hero, 19, 8), 0);

    // Its fall: the map comes back with the gate open, and the stage is won.
    Defeat(lord);
    RunEpisode3AfterBattleEvent(hero, lord);
    EXPECT_EQ(g_stageCleared, 1);
    EXPECT_EQ(MapCellAt(lord->x, lord->y), lordTile);
    EXPECT_EQ(MapCellAt(19, 6), 0x64);
    ExpectNoStaleCells();
    // The first two ids are the turn 0 talk; the other five come from the three after-battle
    // events. The refused arrival in phase 1 and the allowed one in phase 2 add none of their own
    // to the seven.
    EXPECT_EQ(messages_.Ids(), (std::vector<int>{0x32, 0x33, 0x35, 0x34, 0x36, 0x37, 0x38}));
    EXPECT_TRUE(host_->Boxes().empty());
}

TEST_F(Episode3EventsTest, Stage37WithoutItsLordOnTheMapStillMovesOn) {
    testsupport::KeepClicking(*host_);
    LoadStage(37);
    UnitRecord* lord = FindUnitByCharId(17);
    ASSERT_NE(lord, nullptr);
    StepUnit(lord, STEP_REMOVE);
    // Phase 1 is set directly, so the outer guard's battle is skipped. When the remaining enemies
    // fall, the phase must still become 2 with no lord to change shape or speak, and that alone
    // must not win the stage.
    g_stageFlags[0] = 1;
    UnitRecord* hero = AddMember(1, 19, 13);
    RunEpisode3AfterBattleEvent(hero, DefeatLiveEnemies());
    EXPECT_EQ(g_stageFlags[0], 2);
    EXPECT_TRUE(messages_.Ids().empty());
    EXPECT_EQ(g_stageCleared, 0);
}

}  // namespace
