// Episode 2's stage prologues and in-stage events on the headless host with
// the sample game folder: the prologues run in order on the party of
// episode 1's end, split it in two groups and bring it together again; the
// goal cells, turn-0 talks, boss engagements and the stages' win conditions
// fire as the story has them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "battle/attack.h"
#include "campaign/campaign.h"
#include "campaign/enemy_ai.h"
#include "campaign/enemy_phase.h"
#include "campaign/lookups.h"
#include "campaign/map_draw.h"
#include "campaign/map_view.h"
#include "campaign/turn_loop.h"
#include "campaign/units.h"
#include "host/host.h"
#include "platform/sound.h"
#include "story/episode2_events.h"
#include "story/event_hooks.h"
#include "tests/support/story_fixture.h"
#include "tools/sample_data/sample_data.h"

namespace {

// No level is passed on, so the units get the support function's own default.
UnitStats Stats(int charId, int classId, int kind) { return testsupport::StoryUnitStats(charId, classId, kind); }

// Kept outside the fixture because the handler below is a plain function and cannot reach a test's
// members.
int g_afterBattleCalls = 0;
// Counts and then passes the call on, so a test that installs it still gets the story's own
// effects.
void CountingAfterBattle(UnitRecord* left, UnitRecord* right) {
    ++g_afterBattleCalls;
    RunEpisode2AfterBattleEvent(left, right);
}

// Fixture for the tests of this file. It adds to the shared one a counter for the after-battle
// hook and helpers to place units and to count sound calls.
class Episode2Test : public testsupport::StoryTest {
protected:
    Episode2Test() : StoryTest({.folder = &folder_, .episode = 2}) {}
    static void SetUpTestSuite() { WriteStoryFolder(folder_, {sample::WriteEpisode2Scripts}); }
    static void TearDownTestSuite() { std::filesystem::remove_all(folder_); }

    void SetUp() override {
        StoryTest::SetUp();
        g_afterBattleCalls = 0;
    }
    void TearDown() override {
        // The handler table is global, so the real handler of episode 2, at index 1, goes back
        // after every test; otherwise the counting one would stay installed for later tests.
        g_afterBattleHandlers[1] = RunEpisode2AfterBattleEvent;
        StoryTest::TearDown();
    }

    // A unit of the stats on (x, y) of the grid.
    static UnitRecord* PutAt(int x, int y, const UnitStats& stats) {
        // Clears the cell first so that it counts as free. A unit that stood there would keep its
        // record without a cell, so the callers remove the stage's units beforehand.
        GridCellAt(x, y) = 0;
        return PlaceUnitRecord(x, y, &stats);
    }
    // Counts the recorded calls of one name. A negative track takes them all, whatever they
    // played.
    int CountAudio(const char* call, int track = -1) const {
        int n = 0;
        for (const host::AudioRecord& a : host_->Audio()) n += a.call == call && (track < 0 || a.track == track);
        return n;
    }

    static std::string folder_;
};
std::string Episode2Test::folder_;

// ---- Prologues ----

struct PrologueCase {
    int stage;
    std::vector<int> finalList;  // "charId x y" triples of the list it ends with
    std::vector<int> messages;   // the ids it shows, in order
};

// The rows must stay in this order, because the same party goes through all of them. Stage 19 ends
// with characters 1, 2, 4 and 5, stage 20 with 8, 6 and 3, and stage 21 goes back to the first
// group.
const PrologueCase kPrologues[] = {
    {15, {1, 18, 21, 8, 19, 21, 2, 19, 22, 6, 17, 22, 4, 17, 21, 5, 18, 22, 3, 20, 21}, {}},
    {16, {1, 33, 8, 8, 34, 8, 2, 33, 10, 6, 33, 9, 4, 34, 9, 5, 35, 9, 3, 35, 8}, {0x30, 0x31, 0x34}},
    {17, {1, 8, 10, 8, 9, 10, 2, 10, 10, 6, 8, 11, 4, 9, 11, 5, 10, 11, 3, 11, 10}, {0x30, 0x31, 0x32, 0x33}},
    {18, {1, 11, 17, 8, 10, 17, 2, 10, 16, 6, 12, 17, 4, 12, 16, 5, 11, 16}, {0x36, 0x37, 0x38, 0x30}},
    {19, {1, 18, 16, 2, 20, 16, 4, 22, 16, 5, 23, 16}, {0x30, 0x31, 0x32, 0x33, 0x34, 0x38, 0x35}},
    {20, {8, 8, 12, 6, 4, 12, 3, 6, 11}, {0x30, 0x33, 0x34, 0x35}},
    {21, {1, 18, 21, 2, 19, 21, 4, 20, 21, 5, 18, 22, 12, 19, 22}, {}},
    {22, {1, 29, 15, 2, 28, 17, 4, 27, 20, 5, 27, 21, 12, 28, 21}, {0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36}},
    {23, {1, 7, 21, 2, 8, 21, 4, 9, 22, 5, 7, 22, 12, 8, 22}, {0x30, 0x31, 0x32}},
    {24, {1, 40, 21, 2, 41, 21, 4, 42, 21, 5, 40, 22, 12, 41, 22, 9, 42, 22}, {0x30, 0x31}},
    {25, {1, 18, 21, 2, 18, 20, 4, 19, 20, 5, 19, 21, 12, 17, 20, 9, 17, 21}, {}},
    {26, {3, 32, 21, 8, 33, 21, 6, 33, 22, 10, 32, 22, 11, 31, 21, 7, 31, 22}, {}},
    {27, {3, 16, 14, 8, 17, 14, 6, 18, 14, 10, 16, 15, 11, 17, 15, 7, 18, 15}, {}},
    {28, {3, 17, 2, 8, 18, 2, 6, 18, 1, 10, 16, 2, 11, 17, 1, 7, 16, 1}, {}},
};

// The characters of the party slots on the map (or off it), in id order.
std::vector<int> Members(bool onMap) {
    // The sign of slotId tells the two groups apart: positive is on the map, negative off it, and
    // 0 is an empty slot that belongs to neither.
    std::vector<int> ids;
    for (int slot = 0; slot < PARTY_SLOT_COUNT; ++slot) {
        const UnitRecord& unit = g_unitTable[slot];
        if (unit.slotId != 0 && (unit.slotId > 0) == onMap) ids.push_back(unit.stats.charId);
    }
    // Sorted so that the expected lists do not depend on which slot a member holds.
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The party is added once, and the table is not wiped between cases, so a wrong flip on one stage
// also shows on the stages after it.
TEST_F(Episode2Test, TheProloguesInOrderSplitThePartyAndBringInTheJoiners) {
    for (int id : {1, 8, 2, 6, 3, 4, 5}) AddMember(id);
    for (const PrologueCase& c : kPrologues) {
        SCOPED_TRACE(c.stage);
        ClearStageForStart();
        g_stageIndex = c.stage;
        // The logs of messages and sounds grow through the whole test; these marks let each case
        // look at its own part.
        const size_t asked = messages_.Ids().size();
        const size_t heard = host_->Audio().size();
        const uint64_t start = host_->Now();
        // Joiners still to come from the stage's unit file are not placed:
        // character 12 on stage 21, characters 10, 11 and 7 on stage 26.
        const int joiners = c.stage == 21 ? 1 : c.stage == 26 ? 3 : 0;
        // A joiner is on the final list without having a record yet. Stage 21's fifteen numbers
        // are five members, less one joiner, so four are placed; stage 26 has six, less three.
        EXPECT_EQ(RunPrologueAndCheckItsEnd(RunEpisode2StagePrologue, c.finalList),
                  static_cast<int>(c.finalList.size() / 3) - joiners);
        EXPECT_EQ(messages_.IdsSince(asked), c.messages);
        if (c.messages.empty()) {
            EXPECT_EQ(host_->Now(), start);  // placing only
        } else {
            EXPECT_GT(host_->Now() - start, 2000u);
        }
        // The music it starts (stage 18's goes on from stage 17, stage 19
        // stops it first) and its sound effects, the clicks' aside.
        constexpr int CLICK_SOUND = 13;
        // Collected in the order played, so the comparison checks the order as well as the sounds.
        std::vector<int> tracks, effects;
        int stops = 0;
        for (size_t i = heard; i < host_->Audio().size(); ++i) {
            const host::AudioRecord& a = host_->Audio()[i];
            // The offset is taken off again, so the list holds music numbers like those in
            // g_stageMusic.
            if (a.call == "CdPlay") tracks.push_back(a.track - MUSIC_TRACK_OFFSET);
            stops += a.call == "CdStop";
            if (a.call != "PlayWave") continue;
            // Reads the two digits in front of a four-character extension. A name ending in 53
            // before it gives 53, which is the 0x35 expected on stage 20.
            const int effect = std::stoi(a.path.substr(a.path.size() - 6, 2));
            if (effect != CLICK_SOUND) effects.push_back(effect);
        }
        const std::vector<int> music = c.stage == 17 || c.stage == 22 ? std::vector<int>{14}
                                       : c.stage == 19                ? std::vector<int>{g_stageMusic[19]}
                                       : c.stage == 23                ? std::vector<int>{13}
                                                                      : std::vector<int>{};
        EXPECT_EQ(tracks, music);
        EXPECT_EQ(stops, c.stage == 19 ? 1 : 0);
        EXPECT_EQ(effects, c.stage == 20 ? (std::vector<int>{0xb, 0x35}) : std::vector<int>{});
        // These checks come before the unit file is loaded, so they show what the prologue alone
        // has done to the party.
        switch (c.stage) {
            case 19:
                EXPECT_EQ(Members(false), (std::vector<int>{3, 6, 8}));
                break;
            case 20:
                EXPECT_EQ(Members(true), (std::vector<int>{3, 6, 8}));
                EXPECT_EQ(Members(false), (std::vector<int>{1, 2, 4, 5}));
                break;
            case 26:
                // Characters 10, 11 and 7 are on the list of this stage but have no records until
                // its units are loaded.
                EXPECT_EQ(Members(true), (std::vector<int>{3, 6, 8}));
                break;
            default: break;
        }
        // The campaign loads the stage: its unit file brings the joiners.
        LoadStageMap(c.stage);
        // The joiners stay for the following cases. Character 12 comes with stage 21's file and is
        // on stage 22's list; character 9 is there after stage 23's and is on stage 24's.
        LoadStageUnits(c.stage);
        switch (c.stage) {
            case 21:
                EXPECT_EQ(Members(true), (std::vector<int>{1, 2, 4, 5, 12}));
                EXPECT_EQ(Members(false), (std::vector<int>{3, 6, 8}));
                break;
            case 23: EXPECT_EQ(Members(true), (std::vector<int>{1, 2, 4, 5, 9, 12})); break;
            case 26:
                EXPECT_EQ(Members(true), (std::vector<int>{3, 6, 7, 8, 10, 11}));
                EXPECT_EQ(Members(false), (std::vector<int>{1, 2, 4, 5, 9, 12}));
                break;
            default: break;
        }
        // Empty party slots stay empty through every flip.
        const size_t members = Members(true).size() + Members(false).size();
        // Members fill the table from slot 0 without gaps, so with seven of them slot 7 and those
        // after it must hold 0. A flip that gave an empty slot a number would fail here.
        for (size_t slot = members; slot < PARTY_SLOT_COUNT; ++slot) EXPECT_EQ(g_unitTable[slot].slotId, 0);
    }
    EXPECT_TRUE(host_->Boxes().empty());  // every map, sheet and script was there
}

// ---- Turn start ----

TEST_F(Episode2Test, TurnZeroTalksByStage) {
    // Every stage is run at turn 0 and again at turn 1. The second call must show nothing, which
    // ties the talk to the turn and not to the first call.
    const struct {
        int stage;
        std::vector<int> messages;
    } cases[] = {
        {15, {0x33}}, {16, {}},     {17, {}},     {18, {0x32}}, {19, {}},     {20, {0x36}},       {21, {0x30}},
        {22, {0x37}}, {23, {0x33}}, {24, {}},     {25, {0x30}}, {26, {0x30}}, {27, {0x30}}, {28, {0x30, 0x31}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stage);
        LoadStage(c.stage);
        AddMember(1);
        size_t asked = messages_.Ids().size();
        g_turnNumber = 0;
        RunEpisode2TurnStartEvent();
        EXPECT_EQ(messages_.IdsSince(asked), c.messages);
        asked = messages_.Ids().size();
        g_turnNumber = 1;
        RunEpisode2TurnStartEvent();
        EXPECT_EQ(messages_.IdsSince(asked), std::vector<int>{});
    }
}

// ---- Arrival ----

TEST_F(Episode2Test, GoalCellsWinTheStageAndTheirNeighboursDoNot) {
    // Each goal cell is paired with a neighbour that must not win. On stage 28 the goal is a
    // stretch of row 31 from column 18 to 22, so 17, 23 and the cell above are tried too. A
    // message of -1 stands for none.
    const struct {
        int stage, x, y;
        bool wins;
        int message;
    } cases[] = {
        {15, 13, 2, true, -1},    {15, 13, 3, false, -1},   {20, 22, 11, true, 0x37}, {20, 21, 11, false, -1},
        {23, 26, 0, true, 0x34},  {23, 26, 1, false, -1},   {26, 6, 17, true, 0x31},  {26, 7, 17, false, -1},
        {27, 24, 22, true, 0x31}, {27, 24, 21, false, -1},  {28, 17, 31, false, -1},  {28, 18, 31, true, 0x32},
        {28, 19, 31, true, 0x32}, {28, 20, 31, true, 0x32}, {28, 21, 31, true, 0x32}, {28, 22, 31, true, 0x32},
        {28, 23, 31, false, -1},  {28, 20, 30, false, -1},  {16, 13, 2, false, -1},   {21, 22, 11, false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "stage " << c.stage << " at " << c.x << "," << c.y);
        LoadStage(c.stage);
        // Reset for each case, or an earlier win would hide a goal cell that does nothing.
        g_stageCleared = 0;
        UnitRecord* unit = AddMember(3);
        unit->x = static_cast<int16_t>(c.x);
        unit->y = static_cast<int16_t>(c.y);
        GridCellAt(c.x, c.y) = static_cast<uint8_t>(unit->slotId);
        const size_t asked = messages_.Ids().size();
        // The cell to the right is given as the one the unit came from; an event that sent the
        // unit back would move it there.
        EXPECT_EQ(RunEpisode2ArrivalEvent(unit, c.x + 1, c.y), c.wins ? 1 : 0);
        EXPECT_EQ(g_stageCleared, c.wins ? 1 : 0);
        EXPECT_EQ(messages_.IdsSince(asked), c.message < 0 ? std::vector<int>{} : std::vector<int>{c.message});
        EXPECT_EQ(unit->x, c.x);  // the unit keeps the goal cell
    }
}

// ---- Before battle ----

TEST_F(Episode2Test, BossesAreEngagedOnceAndFoughtToTheirMusic) {
    const struct {
        int stage;
        // 2 is an engaged boss and 1 one that was not engaged: stages 18 and 15 leave the kind as
        // it was.
        int kindAfter;
        std::vector<int> messages;
    } cases[] = {
        {16, 2, {}}, {17, 2, {}}, {19, 2, {0x36}}, {25, 2, {0x31}}, {18, 1, {}}, {15, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stage);
        LoadStage(c.stage);
        // Leaves the boss placed below as the only enemy, so the result does not hang on the
        // stage's own units.
        RemoveStageUnits();
        UnitRecord* hero = AddMember(1);
        UnitRecord* boss = PutAt(10, 10, Stats(13, 37, UNIT_KIND_BOSS));
        // Set to -1 so that a battle without boss music can be told from one that starts it.
        g_currentMusic = -1;
        const size_t asked = messages_.Ids().size();
        EXPECT_EQ(RunEpisode2BeforeBattleEvent(hero, boss), 0);
        EXPECT_EQ(boss->stats.kind, c.kindAfter);
        EXPECT_EQ(messages_.IdsSince(asked), c.messages);
        EXPECT_EQ(g_currentMusic, c.kindAfter == 2 ? 6 : -1);
    }
    // An engaged boss on any stage, say stage 15's own, brings the music;
    // a second battle with it leaves the music playing.
    LoadStage(15);
    UnitRecord* hero = AddMember(1);
    UnitRecord* boss = nullptr;
    // Looks the boss up by its kind, so the test does not depend on the slot the stage file gives
    // it.
    for (int slot = PARTY_SLOT_COUNT; slot < UNIT_SLOT_COUNT; ++slot)
        if (g_unitTable[slot].slotId > 0 && g_unitTable[slot].stats.kind == UNIT_KIND_BOSS_ENGAGED) boss = &g_unitTable[slot];
    ASSERT_NE(boss, nullptr);
    const size_t asked = messages_.Ids().size();
    // Counted before the two battles, so what is added later belongs to them.
    const int stops = CountAudio("CdStop");
    const int plays = CountAudio("CdPlay", 6 + MUSIC_TRACK_OFFSET);
    EXPECT_EQ(RunEpisode2BeforeBattleEvent(hero, boss), 0);
    EXPECT_EQ(RunEpisode2BeforeBattleEvent(hero, boss), 0);
    EXPECT_EQ(messages_.IdsSince(asked), std::vector<int>{});
    EXPECT_EQ(g_currentMusic, 6);
    EXPECT_EQ(g_musicPlaying, 1);
    // Two battles but one more play and no stop: the second one must neither restart nor break off
    // the music.
    EXPECT_EQ(CountAudio("CdPlay", 6 + MUSIC_TRACK_OFFSET), plays + 1);
    EXPECT_EQ(CountAudio("CdStop"), stops);
}

TEST_F(Episode2Test, Stage22OnlyCharacter5FightsCharacter9) {
    LoadStage(22);
    UnitRecord* nine = FindUnitByCharId(9);
    ASSERT_NE(nine, nullptr);
    // Character 9 has to be the stage's own unit here, not a member of the party.
    ASSERT_GE(nine - g_unitTable, PARTY_SLOT_COUNT);
    UnitRecord* hero = AddMember(1);
    UnitRecord* five = AddMember(5);
    const size_t asked = messages_.Ids().size();
    // The hero's fight is called off with message 0x61. Character 5's goes ahead without a further
    // message, which is why the id appears once.
    EXPECT_EQ(RunEpisode2BeforeBattleEvent(hero, nine), 1);
    EXPECT_EQ(RunEpisode2BeforeBattleEvent(five, nine), 0);
    EXPECT_EQ(messages_.IdsSince(asked), std::vector<int>{0x61});
    EXPECT_EQ(g_stageCleared, 0);
}

TEST_F(Episode2Test, OnStage22Character9FightsCharacter5AndNoOneElse) {
    // Character 9 with its bow two cells from the hero, who holds a spear,
    // and from character 5.
    LoadStage(22);
    RemoveStageUnits();
    // Lets the test tell a battle that took place from one called off.
    g_afterBattleHandlers[1] = CountingAfterBattle;
    g_optBattleScreen = 0;
    UnitStats archer = Stats(9, 13, UNIT_KIND_GUARD);
    archer.weapon = 26;
    // Both targets are two cells away, the hero two rows down at (28, 14) and character 5 two
    // columns left at (26, 12), so distance alone cannot decide between them.
    UnitRecord* nine = PutAt(28, 12, archer);
    ASSERT_NE(nine, nullptr);
    UnitRecord* hero = AddMember(1);
    hero->stats.weapon = 24;
    hero->x = 28;
    hero->y = 14;
    // The record and the grid are set together; a unit with coordinates but no cell would not be
    // found through the grid.
    GridCellAt(28, 14) = static_cast<uint8_t>(hero->slotId);
    UnitRecord* five = AddMember(5);
    five->x = 26;
    five->y = 12;
    GridCellAt(26, 12) = static_cast<uint8_t>(five->slotId);

    // Its own attack goes for character 5, and the battle takes place.
    size_t asked = messages_.Ids().size();
    RunEnemyAi(nine, AI_NO_GOAL, AI_NO_GOAL);
    const std::vector<int> shown = messages_.IdsSince(asked);
    // Message 0x61 belongs to a refused fight, so its absence shows that the hero was not tried
    // first.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), 0x61), 0);
    EXPECT_EQ(g_afterBattleCalls, 1);
    // The lost HP shows who was fought: character 5 is hurt and the hero is not.
    EXPECT_LT(five->stats.hp, five->stats.maxHp);
    EXPECT_EQ(hero->stats.hp, hero->stats.maxHp);

    // The hero's attack on it is cancelled, done without a battle and
    // without the after-battle hook.
    const int nineHp = nine->stats.hp;
    // The periodic clicks are held off so that none of them picks a cell before the intended one.
    clicking_ = false;
    CenterViewOn(28, 13);
    RedrawMap();
    // Scheduled ahead because RunAttackCommand does not return until a target is chosen; the click
    // has to arrive while it is waiting.
    host_->ScheduleCall(host_->Now() + 800, [this] {
        // The middle of cell (28, 12) on the screen, worked out when the call fires and so from
        // the view of that moment. Cells are 32 pixels wide: with g_viewX at 20, the x is
        // VIEW_LEFT + 256 + 16, plus the offset.
        host_->ScheduleClick(host_->Now() + 1, VIEW_LEFT + (28 - g_viewX) * 32 + 16 + g_blitDx,
                             (12 - g_viewY) * 32 + 16 + g_blitDy);
        // The periodic clicks start again only after this one has landed, so
        // that none can fall on the same instant and move the pointer away.
        host_->ScheduleCall(host_->Now() + 300, [this] { clicking_ = true; });
    });
    asked = messages_.Ids().size();
    EXPECT_EQ(RunAttackCommand(hero), 1);
    EXPECT_EQ(messages_.IdsSince(asked), std::vector<int>{0x61});
    // Still 1 from character 9's own battle, so the cancelled attack has not reached the hook.
    EXPECT_EQ(g_afterBattleCalls, 1);
    EXPECT_EQ(nine->stats.hp, nineHp);
}

TEST_F(Episode2Test, Stage24IsWonByMeetingCharacter15FromEitherSide) {
    LoadStage(24);
    UnitRecord* priest = FindUnitByCharId(15);
    ASSERT_NE(priest, nullptr);
    UnitRecord* hero = AddMember(1);
    // The return of 1 cancels the battle; the meeting itself wins the stage.
    EXPECT_EQ(RunEpisode2BeforeBattleEvent(hero, priest), 1);
    EXPECT_EQ(g_stageCleared, 1);
    EXPECT_EQ(messages_.Ids(), std::vector<int>{0x32});

    // The priest's own attack: it stands on the right too.
    LoadStage(24);
    RemoveStageUnits();
    // Cleared so that the second win has to come from the priest's own attack.
    g_stageCleared = 0;
    g_afterBattleHandlers[1] = CountingAfterBattle;
    UnitStats stats = Stats(15, 39, UNIT_KIND_GUARD);
    stats.weapon = 24;
    // The priest and the hero stand on neighbouring cells, (20, 12) and (20, 13), so the attack
    // needs no walk.
    priest = PutAt(20, 12, stats);
    ASSERT_NE(priest, nullptr);
    hero = AddMember(1);
    hero->x = 20;
    hero->y = 13;
    GridCellAt(20, 13) = static_cast<uint8_t>(hero->slotId);
    RunEnemyAi(priest, AI_NO_GOAL, AI_NO_GOAL);
    EXPECT_EQ(g_stageCleared, 1);
    // Unlike the cancelled attack on stage 22, the after-battle hook runs once here, although the
    // hero loses no HP.
    EXPECT_EQ(g_afterBattleCalls, 1);
    EXPECT_EQ(hero->stats.hp, hero->stats.maxHp);
}

// ---- After battle ----

TEST_F(Episode2Test, AfterBattleWinsOnTheStagesConditions) {
    struct Case {
        int stage;
        int charId, classId, kind;  // the right unit
        int hp;
        // Whether another enemy is still on the map when the event runs.
        bool othersLeft;
        bool won;
        std::vector<int> messages;
    };
    // Rows of one stage differ in what decides the win. On stage 17 the same fall wins with kind 2
    // and not with kind 1. On stage 18 a fall of class 22 shows 0x34 while others remain, and 0x35
    // with the win when it was the last.
    const Case cases[] = {
        {15, 13, 37, 2, 0, true, true, {0x34}},
        {15, 13, 37, 2, 4, true, false, {}},
        {15, 13, 37, 17, 0, false, false, {}},
        {16, 13, 31, 2, 0, true, true, {0x36}},
        {17, 13, 36, 2, 0, true, true, {}},
        {17, 13, 36, 1, 0, true, false, {}},
        {18, 13, 22, 17, 0, true, false, {0x34}},
        {18, 13, 22, 17, 0, false, true, {0x35}},
        {18, 13, 21, 17, 0, false, false, {}},
        {19, 13, 37, 2, 0, true, true, {0x62, 0x37, 0x61}},
        {20, 13, 37, 2, 0, false, false, {}},
        {21, 13, 26, 17, 0, false, true, {}},
        {21, 13, 26, 17, 0, true, false, {}},
        {22, 9, 13, 17, 0, false, true, {0x38}},
        {22, 9, 13, 17, 0, true, false, {}},
        {25, 15, 39, 2, 0, true, true, {0x32, 0x33}},
        {25, 15, 39, 2, 3, true, false, {}},
        {25, 13, 31, 2, 0, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "stage " << c.stage << " class " << c.classId << " hp " << c.hp);
        LoadStage(c.stage);
        // Takes the loaded enemies away, so that those left are exactly the ones the case asks
        // for.
        RemoveStageUnits();
        g_stageCleared = 0;
        UnitRecord* hero = AddMember(1);
        UnitRecord* right = PutAt(10, 10, Stats(c.charId, c.classId, c.kind));
        ASSERT_NE(right, nullptr);
        right->stats.hp = static_cast<int16_t>(c.hp);
        if (c.othersLeft) PutAt(15, 15, Stats(13, 26, 17));
        // Done after the second unit is placed, so that unit cannot take over the record that
        // right points at.
        if (c.hp == 0) StepUnit(right, STEP_REMOVE);  // the battle took it off
        const size_t asked = messages_.Ids().size();
        RunEpisode2AfterBattleEvent(hero, right);
        EXPECT_EQ(g_stageCleared, c.won ? 1 : 0);
        EXPECT_EQ(messages_.IdsSince(asked), c.messages);
        // The bosses' falls on stages 16, 17, 19 and 25 send the rest away.
        if (c.won && c.stage != 15 && c.stage != 18) {
            // On stages 21 and 22 the winning rows place no other enemy, so the count is 0 anyway;
            // on the others the second unit has to be sent away by the event.
            EXPECT_EQ(CountLiveEnemies(), 0);
        }
    }
    // Music 14 must still be set after the later cases, so the wins on stages 21, 22 and 25 may
    // not change it.
    EXPECT_EQ(g_currentMusic, 14);  // stage 19's victory
}

// ---- The sample stages ----

TEST_F(Episode2Test, TheSampleStagesHoldTheBossesAndJoinersTheStoryNeeds) {
    // Stage 18 is won only by a class-22 fall: every enemy there is one.
    LoadStage(18);
    // Counted so that a stage without enemies cannot pass the loop unnoticed.
    int enemies = 0;
    for (int slot = PARTY_SLOT_COUNT; slot < UNIT_SLOT_COUNT; ++slot) {
        if (g_unitTable[slot].slotId <= 0) continue;
        ++enemies;
        EXPECT_EQ(g_unitTable[slot].stats.classId, 22) << "slot " << slot;
    }
    EXPECT_GT(enemies, 0);

    // Each row names a unit that the events or prologues rely on. Character 15, for instance, must
    // be on stage 24 to be met and on stage 25, as a boss of kind 1, to be engaged.
    const struct {
        int stage, charId, kind;  // charId 0: any unit of the kind
    } needed[] = {
        {15, 0, 2},  {16, 0, 1},  {17, 0, 1}, {19, 0, 1}, {21, 12, 0}, {22, 9, 17},
        {23, 9, 0},  {24, 15, 3}, {25, 15, 1}, {26, 10, 0}, {26, 11, 0}, {26, 7, 0},
    };
    for (const auto& n : needed) {
        SCOPED_TRACE(::testing::Message() << "stage " << n.stage << " character " << n.charId);
        LoadStage(n.stage);
        bool found = false;
        for (const UnitRecord& unit : g_unitTable)
            found = found || (unit.slotId > 0 && unit.stats.kind == n.kind && (n.charId == 0 || unit.stats.charId == n.charId));
        EXPECT_TRUE(found);
        // Stage 15 has no engagement: its boss must come engaged.
        if (n.stage == 15) {
            // The event before battle leaves a plain boss on this stage at kind 1, while the win
            // asks for kind 2.
            for (const UnitRecord& unit : g_unitTable) EXPECT_FALSE(unit.slotId > 0 && unit.stats.kind == UNIT_KIND_BOSS);
        }
    }
    LoadStage(28);
    // Rows count from 0, so row 31 exists only on a map at least 32 rows high.
    EXPECT_GE(GetMapHeight(), 32);  // the goal row 31
}

}  // namespace
