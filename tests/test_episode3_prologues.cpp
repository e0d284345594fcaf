// Episode 3's stage prologues on the headless host with the sample game
// folder: every prologue plays to its end under steady clicks, asks only for
// message blocks its script holds, and leaves the party on its start cells
// with the right members on the map; the floor of stage 30 gives way in the
// grid only, the scout of stage 31 walks its round, and the last stage comes
// up in the colours of its picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "campaign/campaign.h"
#include "campaign/lookups.h"
#include "campaign/map_draw.h"
#include "campaign/map_view.h"
#include "campaign/turn_loop.h"
#include "campaign/units.h"
#include "host/host.h"
#include "platform/blit.h"
#include "platform/files.h"
#include "platform/frame.h"
#include "platform/menus.h"
#include "platform/screen.h"
#include "platform/shell.h"
#include "platform/sound.h"
#include "story/episode3_effects.h"
#include "story/episode3_prologues.h"
#include "story/scene_steps.h"
#include "tests/support/start_lists.h"
#include "tests/support/story_fixture.h"
#include "tools/sample_data/sample_data.h"

namespace {

namespace fs = std::filesystem;

constexpr uint64_t WAIT_UNIT_MS = 12;  // a wait unit in the campaign

struct CellRecord {
    int x, y;
};

class Episode3PrologueTest : public testsupport::StoryTest {
protected:
    Episode3PrologueTest()
        : StoryTest({.folder = &folder_, .episode = 3, .trackLengthMs = 100000000, .musicNotify = true}) {}
    static void SetUpTestSuite() {
        WriteStoryFolder(folder_, {sample::WriteEndingScripts, sample::WriteEpisode3PrologueScripts});
    }
    static void TearDownTestSuite() { fs::remove_all(folder_); }

    void SetUp() override {
        StoryTest::SetUp();
        g_optMoveScreen = 2;
    }

    // The twelve members in their party slots, off the grid; the listed
    // ones off the map.
    void AddParty(std::initializer_list<int> away = {}) {
        for (int id = 1; id <= 12; ++id) {
            UnitStats stats{};
            stats.charId = static_cast<int16_t>(id);
            stats.classId = static_cast<int16_t>(ClassOf(id));
            stats.level = 30;
            stats.maxHp = stats.hp = 60;
            JoinParty(stats);
        }
        for (int id : away) TakeOffMap(id);
    }
    // A fresh stage as the campaign opens it: the last stage's graphics
    // gone, the per-stage reset, then the prologue.
    void PlayPrologue(int stage) {
        g_stageIndex = stage;
        FreeMapGraphics();
        ClearStageForStart();
        RunStagePrologue();
    }
    // The stage's own map and music after the prologue, and the music stopped
    // at the clear.
    void PlayStageAfterPrologue(int stage) {
        LoadStageMap(stage);
        LoadMapGraphics(g_stageMapSet[stage]);
        PlayMusic(g_stageMusic[stage]);
        StopMusic();
    }
    int BoxesSaying(const char* text) const {
        int n = 0;
        for (const host::BoxRecord& box : host_->Boxes()) n += box.text == text;
        return n;
    }
    static std::vector<CellRecord> RecordCells() {
        std::vector<CellRecord> cells;
        for (const UnitRecord& unit : g_unitTable) cells.push_back({unit.x, unit.y});
        return cells;
    }

    static std::string folder_;
};
std::string Episode3PrologueTest::folder_;

struct PrologueCase {
    int stage;
    const char* finalList;  // decimal "charId x y" triples of the list it ends with
    const char* away;       // decimal ids off the map afterwards
    const char* messages;   // hexadecimal ids asked for, in order
};

// One run of the episode, stage after stage: the membership of each stage
// comes from the one before.
const PrologueCase kPrologues[] = {
    {29, "5 19 23 1 17 22 2 18 22 4 19 22 12 17 23 10 7 2 3 7 3 6 6 3 9 18 23 11 6 2 8 8 2 7 8 3", "", ""},
    {30, "5 23 1 1 24 1 2 25 1 4 23 2 12 24 0 10 24 2", "3 6 8 9 11 7", "30 31 32 33 34 35 36"},
    {31, "3 5 1 6 6 1 9 5 2 11 7 1 8 6 2 7 7 2", "1 2 4 5 10 12", "30 31 32 33 34 35"},
    {32, "5 17 3 1 18 4 2 18 3 4 19 4 12 17 4 10 19 3", "3 6 8 9 11 7", "39 61 62 32"},
    {33, "5 1 13 1 3 12 2 1 12 4 2 12 12 3 13 10 2 13", "3 6 8 9 11 7", ""},
    {34, "5 26 3 1 23 6 2 22 3 4 22 4 12 25 6 10 26 4 7 12 20 3 12 18 6 15 16 9 13 18 11 11 16 8 13 14", "", ""},
    {35, "8 26 10 1 26 11 3 26 12 7 26 13 5 27 10 10 27 11 4 27 12 12 27 13 6 28 12 9 28 11 11 28 13 2 28 10", "",
     ""},
    {36, "8 17 2 1 18 2 3 19 2 7 20 2 5 17 1 10 18 1 4 19 1 12 20 1 6 17 0 9 18 0 11 19 0 2 20 0", "", ""},
    {37, "8 18 13 1 19 13 3 20 13 7 21 13 5 18 14 10 19 14 4 20 14 12 21 14 6 18 15 9 19 15 11 20 15 2 21 15", "",
     "30 31"},
    {38, "1 19 17 3 20 17 8 17 18 11 18 18 5 19 18 4 20 18 10 21 18 12 17 19 6 18 19 2 19 19 9 20 19 7 21 19", "", ""},
    {39, "1 20 26 3 21 26 8 18 27 11 19 27 5 20 27 4 21 27 10 22 27 12 18 28 6 19 28 2 20 28 9 21 28 7 22 28", "",
     "30 31"},
};

TEST_F(Episode3PrologueTest, EachProloguePlaysToItsEndWithTheRightMembersOnTheMap) {
    // Episode 2 ends with the second group partly away.
    AddParty({3, 6, 11, 7});
    for (const PrologueCase& c : kPrologues) {
        SCOPED_TRACE(c.stage);
        const size_t askedBefore = messages_.Ids().size();
        const uint64_t start = host_->Now();
        PlayPrologue(c.stage);
        // Stages without a scene only place the party.
        const bool scene = c.stage == 30 || c.stage == 31 || c.stage == 32 || c.stage == 37 || c.stage == 39;
        if (scene) {
            EXPECT_GT(host_->Now() - start, 500u);
        } else {
            EXPECT_EQ(host_->Now(), start);
        }
        EXPECT_EQ(messages_.IdsSince(askedBefore), testsupport::ParseNumbers(c.messages, 16));

        ExpectSceneSettingsBack();
        EXPECT_EQ(g_mapTerrainSheet, nullptr);
        EXPECT_EQ(g_viewRect.bottom, VIEW_BOTTOM);
        EXPECT_EQ(g_fullScreenLocked, 0);
        EXPECT_EQ(g_screenShakeOn, 0);

        testsupport::ExpectGridHoldsJustTheList(c.finalList);
        const std::vector<int> away = testsupport::ParseNumbers(c.away);
        for (int id = 1; id <= 12; ++id) {
            const bool isAway = std::find(away.begin(), away.end(), id) != away.end();
            EXPECT_EQ(FindUnitByCharId(id)->slotId < 0, isAway) << "character " << id;
        }
        PlayStageAfterPrologue(c.stage);
    }
    EXPECT_TRUE(host_->Boxes().empty());  // every map, sheet, picture and script was there
}

// The scenes' music, sound effects and messages come in the order of their
// scripts (the click of each message left out).
TEST_F(Episode3PrologueTest, ScenesPlayTheirMusicSoundsAndMessagesInOrder) {
    constexpr int MESSAGE_CLICK = 13;
    struct Case {
        int stage;
        std::initializer_list<int> away;
        std::vector<std::string> steps;
    };
    const std::string stageMusic31 = "music " + std::to_string(g_stageMusic[31]);
    const Case cases[] = {
        {30,
         {},
         {"music 10", "msg 30", "msg 31", "msg 32", "sound 7", "msg 33", "sound 7", "sound 11", "msg 34", "msg 35",
          "msg 36"}},
        {31, {3, 6, 8, 9, 11, 7}, {"music 13", "msg 30", "msg 31", "msg 32", "msg 33", stageMusic31, "msg 34", "msg 35"}},
        {32, {1, 2, 4, 5, 10, 12}, {"music 12", "msg 39", "msg 61", "msg 62", "music 13", "msg 32"}},
        {37, {}, {"msg 30", "msg 31"}},
        {39, {}, {"msg 30", "music 17", "msg 31"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        testsupport::ResetCampaignState();
        AddParty(c.away);
        g_currentMusic = -1;
        std::vector<std::string> steps;
        size_t heard = host_->Audio().size();
        auto listen = [&] {
            for (; heard < host_->Audio().size(); ++heard) {
                const host::AudioRecord& a = host_->Audio()[heard];
                if (a.call == "CdPlay") steps.push_back("music " + std::to_string(a.track - MUSIC_TRACK_OFFSET));
                if (a.call != "PlayWave" || a.path.size() < 6) continue;
                const int wave = std::atoi(a.path.substr(a.path.size() - 6, 2).c_str());  // "qv5eNN.wav"
                if (wave != MESSAGE_CLICK) steps.push_back("sound " + std::to_string(wave));
            }
        };
        messages_.OnEach([&](int id) {
            listen();
            char text[16];
            std::snprintf(text, sizeof text, "msg %x", id);
            steps.push_back(text);
        });
        PlayPrologue(c.stage);
        listen();
        messages_.OnEach(nullptr);
        EXPECT_EQ(steps, c.steps);
    }
}

// The floor moves the units standing on it down the grid, row by row, while
// their records stay where they stood; the shake runs meanwhile and leaves
// the view at rest. The stage's own map afterwards has none of the scene's
// tiles.
TEST_F(Episode3PrologueTest, Stage30FloorGivesWayInTheGridOnly) {
    LoadStageMap(30);
    const StageMap ownMap = g_mapBuffer;
    AddParty();
    g_blitDy = 0;
    std::vector<uint8_t> gridBefore, gridFallen;
    std::vector<CellRecord> cellsBefore, cellsFallen, cellsAfter;
    std::vector<uint8_t> floorAfter[3];
    int shakingDuringFall = 0, lockedDuringFall = 0, bottomDuringFall = 0;
    messages_.OnEach([&](int id) {
        if (id == 0x33) {
            gridBefore.assign(g_unitGrid, g_unitGrid + sizeof g_unitGrid);
            cellsBefore = RecordCells();
        } else if (id == 0x34) {
            gridFallen.assign(g_unitGrid, g_unitGrid + sizeof g_unitGrid);
            cellsFallen = RecordCells();
            shakingDuringFall = g_screenShakeOn;
            lockedDuringFall = g_fullScreenLocked;
            bottomDuringFall = g_viewRect.bottom;
        } else if (id == 0x35) {
            cellsAfter = RecordCells();
            for (int y = 5; y <= 7; ++y)
                for (int x = 0; x < 40; ++x) floorAfter[y - 5].push_back(MapCellAt(x, y));
            EXPECT_EQ(MapCellAt(20, 2), 0x67);
            EXPECT_EQ(MapCellAt(22, 4), 0x67);
            EXPECT_EQ(MapCellAt(20, 3), 0);
            EXPECT_EQ(MapCellAt(21, 3), 3);
            EXPECT_EQ(MapCellAt(21, 4), 1);
            for (int y = 5; y <= 7; ++y)
                for (int x = 10; x <= 27; ++x) EXPECT_EQ(GridCellAt(x, y), 0) << x << "," << y;
        }
    });
    int jitters = 0;
    std::function<void()> watch = [&] {
        if (g_screenShakeOn && g_blitDy != 0) ++jitters;
        host_->ScheduleCall(host_->Now() + 16, watch);
    };
    host_->ScheduleCall(host_->Now() + 1, watch);
    PlayPrologue(30);

    ASSERT_FALSE(gridBefore.empty());
    ASSERT_FALSE(gridFallen.empty());
    int moved = 0;
    for (int y = 0; y < MAP_STRIDE; ++y)
        for (int x = 0; x < MAP_STRIDE; ++x) {
            const size_t at = static_cast<size_t>(y * MAP_STRIDE + x);
            const bool floor = x >= 10 && x <= 27 && y >= 5 && y <= 7;
            if (!floor) {
                EXPECT_EQ(gridFallen[at], gridBefore[at]) << x << "," << y;
                continue;
            }
            const uint8_t expected = y == 5 ? 0 : gridBefore[at - MAP_STRIDE];
            EXPECT_EQ(gridFallen[at], expected) << x << "," << y;
            moved += gridFallen[at] != gridBefore[at];
        }
    EXPECT_GE(moved, 6);  // the six on the floor went down a row
    for (size_t slot = 0; slot < cellsBefore.size(); ++slot) {
        EXPECT_EQ(cellsFallen[slot].x, cellsBefore[slot].x) << slot;
        EXPECT_EQ(cellsFallen[slot].y, cellsBefore[slot].y) << slot;
        EXPECT_EQ(cellsAfter[slot].x, cellsBefore[slot].x) << slot;
        EXPECT_EQ(cellsAfter[slot].y, cellsBefore[slot].y) << slot;
    }
    for (int x = 10; x <= 27; ++x) {
        EXPECT_EQ(floorAfter[0][x], 0x3a) << x;
        EXPECT_EQ(floorAfter[1][x], 0x4f) << x;
        EXPECT_EQ(floorAfter[2][x], 0x77) << x;
    }
    EXPECT_EQ(shakingDuringFall, 1);
    EXPECT_EQ(lockedDuringFall, 1);
    EXPECT_EQ(bottomDuringFall, SHAKE_VIEW_BOTTOM);
    EXPECT_GT(jitters, 0);
    EXPECT_EQ(g_shakeAmplitude, SHAKE_AMPLITUDE_START);
    EXPECT_EQ(g_blitDy, 0);
    EXPECT_EQ(g_viewRect.bottom, VIEW_BOTTOM);
    EXPECT_EQ(g_fullScreenLocked, 0);
    EXPECT_EQ(g_screenShakeOn, 0);

    LoadStageMap(30);
    EXPECT_EQ(std::memcmp(&g_mapBuffer, &ownMap, sizeof ownMap), 0);
    EXPECT_TRUE(host_->Boxes().empty());
}

// The walk script's letters walk, wait, speak and pose, one step each.
TEST_F(Episode3PrologueTest, WalkScriptStepsWalkWaitSpeakAndPose) {
    struct ScriptCase {
        const char* script;
        int endX, endY;
        uint64_t minMs;  // the waits it holds
        size_t messages;
    };
    const ScriptCase cases[] = {
        {"rrd", 3, 6, 0, 0},
        {"lu", 0, 4, 0, 0},
        {"w", 1, 5, 60 * WAIT_UNIT_MS, 0},
        {"17:", 1, 5, 3 * 20 * WAIT_UNIT_MS, 0},
        {"i", 1, 5, 0, 1},
    };
    AddParty();
    g_stageIndex = 31;
    LoadSceneMap(56, 11);
    for (const ScriptCase& c : cases) {
        SCOPED_TRACE(c.script);
        ClearGrid();
        UnitRecord* scout = FindUnitByCharId(7);
        MoveUnitTo(scout, 1, 5);
        const size_t asked = messages_.Ids().size();
        const uint64_t start = host_->Now();
        RunWalkScript(scout, c.script, 84);
        EXPECT_EQ(scout->x, c.endX);
        EXPECT_EQ(scout->y, c.endY);
        EXPECT_EQ(GridCellAt(c.endX, c.endY), scout->slotId);
        EXPECT_GE(host_->Now() - start, c.minMs);
        EXPECT_EQ(messages_.Ids().size() - asked, c.messages);
        if (c.messages) {
            EXPECT_EQ(messages_.Ids().back(), 0x34);
        }
        EXPECT_EQ(g_walkSheet, nullptr);
    }
    RunWalkScript(nullptr, "rrrr", 84);  // no walker: nothing
    EXPECT_TRUE(host_->Boxes().empty());
}

// The stage-31 scout starts at the map's left edge and ends his round two
// cells below its middle, facing down, having spoken once.
TEST_F(Episode3PrologueTest, Stage31ScoutWalksHisRoundAfterTheFlip) {
    EXPECT_EQ(std::strlen(STAGE31_WALK_SCRIPT), 42u);
    AddParty({3, 6, 8, 9, 11, 7});
    UnitRecord* scout = FindUnitByCharId(7);
    int speechX = -1, speechY = -1, endX = -1, endY = -1, endGrid = -1;
    bool facingDown = false, frameMatters = false;
    messages_.OnEach([&](int id) {
        if (id == 0x34) {
            speechX = scout->x;
            speechY = scout->y;
        }
        if (id != 0x35) return;
        endX = scout->x;
        endY = scout->y;
        endGrid = GridCellAt(endX, endY);
        // Posing frame 1 of the sheet again changes nothing when it shows.
        const size_t size = g_mapCharSheet->BlockSize();
        const auto* bytes = reinterpret_cast<const uint8_t*>(g_mapCharSheet);
        const std::vector<uint8_t> shown(bytes, bytes + size);
        const WalkSheetScope sheet(84);
        SetClassPoseFrame(ClassOf(7), 1);
        facingDown = std::memcmp(bytes, shown.data(), size) == 0;
        SetClassPoseFrame(ClassOf(7), 7);
        frameMatters = std::memcmp(bytes, shown.data(), size) != 0;
        SetClassPoseFrame(ClassOf(7), 1);
    });
    PlayPrologue(31);
    // From (0,5) "i" comes after eight steps right, four down and four right.
    EXPECT_EQ(speechX, 12);
    EXPECT_EQ(speechY, 9);
    EXPECT_EQ(endX, 8);
    EXPECT_EQ(endY, 11);
    EXPECT_EQ(endGrid, scout->slotId);
    EXPECT_TRUE(facingDown);
    EXPECT_TRUE(frameMatters);
    const std::vector<int> ids = messages_.Ids();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 0x34), 1);
    // The flip: the second group plays the stage, the first is away.
    for (int id : {3, 6, 8, 9, 11, 7}) EXPECT_GT(FindUnitByCharId(id)->slotId, 0) << id;
    for (int id : {1, 2, 4, 5, 10, 12}) EXPECT_LT(FindUnitByCharId(id)->slotId, 0) << id;
    EXPECT_EQ(scout->x, 7);
    EXPECT_EQ(scout->y, 2);
    EXPECT_TRUE(host_->Boxes().empty());
}

// Without the scout (absent, or away after the flip) the round is left out
// and the stage still opens on its list.
TEST_F(Episode3PrologueTest, Stage31WithoutTheScoutSkipsTheRound) {
    for (bool inTable : {false, true}) {
        SCOPED_TRACE(inTable);
        testsupport::ResetCampaignState();
        AddParty({3, 6, 8, 9, 11});
        if (!inTable) g_unitTable[6] = {};
        const size_t asked = messages_.Ids().size();
        PlayPrologue(31);
        EXPECT_EQ(messages_.IdsSince(asked),
                  (std::vector<int>{0x30, 0x31, 0x32, 0x33, 0x35}));
        const UnitRecord* three = FindUnitByCharId(3);
        EXPECT_EQ(GridCellAt(three->x, three->y), three->slotId);
        EXPECT_EQ(GridCellAt(0, 5), 0);
        if (inTable) {
            EXPECT_LT(FindUnitByCharId(7)->slotId, 0);
            EXPECT_EQ(GridCellAt(7, 2), 0);
        }
    }
    EXPECT_TRUE(host_->Boxes().empty());
}

// Stage 37 opens on the black the last stage ended with: the first line of
// its first message brings the colours up, so both lines can be read.
TEST_F(Episode3PrologueTest, Stage37SpeaksOverBlackInColoursThatShow) {
    AddParty();
    PlayStageAfterPrologue(36);
    FadeToBlack(4);
    const RgbQuad* colours = reinterpret_cast<const RgbQuad*>(ScreenColours(g_frontScreen)) + PAL_SCENE;
    auto textShows = [&] { return colours[15].red | colours[15].green | colours[15].blue; };
    ASSERT_EQ(textShows(), 0);
    int shownAtSecond = -1;
    messages_.OnEach([&](int id) {
        if (id == 0x31) shownAtSecond = textShows();
    });
    PlayPrologue(37);
    EXPECT_GT(shownAtSecond, 0);
    EXPECT_EQ(messages_.Ids(), (std::vector<int>{0x30, 0x31}));
}

// The music of the last stage was stopped at its clear but is still the
// current number: the scene starts it again rather than staying silent.
TEST_F(Episode3PrologueTest, Stage32PlaysTheStoppedMusicAgainThenItsOwn) {
    AddParty({1, 2, 4, 5, 10, 12});
    PlayMusic(12);
    StopMusic();
    ASSERT_EQ(g_currentMusic, 12);
    const size_t before = host_->Audio().size();
    PlayPrologue(32);
    std::vector<std::string> calls;
    std::vector<int> tracks;
    for (size_t i = before; i < host_->Audio().size(); ++i) {
        const host::AudioRecord& a = host_->Audio()[i];
        if (a.call == "CdPlay" || a.call == "CdStop") {
            calls.push_back(a.call);
            tracks.push_back(a.track - MUSIC_TRACK_OFFSET);
        }
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"CdPlay", "CdPlay"}));
    EXPECT_EQ(tracks, (std::vector<int>{12, 13}));
    EXPECT_EQ(g_musicPlaying, 1);
}

// The last stage's first message shows in the colours of the episode's map
// sprites; without that picture it keeps the colours it had, and the
// prologue still ends on its list.
TEST_F(Episode3PrologueTest, Stage39TakesItsColoursFromThePictureOrKeepsThem) {
    auto* picture = static_cast<PackedDib*>(LoadDataFile("e:mapchar0.gem"));
    ASSERT_NE(picture, nullptr);
    Palette16 pictureColours;
    ExtractPalette16(picture, &pictureColours);
    std::free(picture);
    Palette16 earlier;
    std::memset(&earlier, 3, sizeof earlier);
    ASSERT_NE(std::memcmp(&earlier, &pictureColours, sizeof earlier), 0);

    const std::string path = folder_ + "/bmp/mapchar0.BMP";
    for (bool present : {true, false}) {
        SCOPED_TRACE(present);
        if (!present) fs::rename(path, path + ".away");
        testsupport::ResetCampaignState();
        AddParty();
        g_scenePalette = earlier;
        Palette16 atFirstMessage{};
        messages_.OnEach([&](int id) {
            if (id == 0x30) atFirstMessage = g_scenePalette;
        });
        PlayPrologue(39);
        const Palette16& expected = present ? pictureColours : earlier;
        EXPECT_EQ(std::memcmp(&atFirstMessage, &expected, sizeof expected), 0);
        EXPECT_EQ(BoxesSaying("Memory Error"), present ? 0 : 1);
        const UnitRecord* hero = FindUnitByCharId(1);
        EXPECT_EQ(hero->x, 20);
        EXPECT_EQ(hero->y, 26);
        EXPECT_EQ(GridCellAt(22, 28), FindUnitByCharId(7)->slotId);
        if (!present) fs::rename(path + ".away", path);
    }
}

}  // namespace
