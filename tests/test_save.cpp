// Saving and loading: the slot image and index file layouts, the round trip
// through the files, damaged and odd-sized files, and the slot list played
// with scripted clicks on the headless host.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "campaign/campaign.h"
#include "campaign/chests.h"
#include "campaign/items.h"
#include "campaign/map_view.h"
#include "campaign/save.h"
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
#include "tests/screen_fixture.h"
#include "tests/support/game_window_fixture.h"
#include "tests/support/headless.h"
#include "tools/sample_data/sample_data.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr const char* MEMORY_ERROR = "Memory Error";
// The tests put other stage numbers into g_stageIndex before a load, so reading 20 back proves
// that the load set it.
constexpr int STATE_STAGE = 20;

// Sign-extends, as the saved words are 16-bit signed: the bytes 60 EA come back as -5536, not
// 60000. An expected value above 32767 needs the same cast.
int LE16(const Bytes& b, size_t at) { return static_cast<int16_t>(b[at] | b[at + 1] << 8); }
// Stores the low 16 bits, so -1 becomes FF FF and LE16() gives -1 again.
void PutLE16(Bytes& b, size_t at, int v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// A game in play whose every saved value differs from its neighbours, with
// negative fields, units on and off the map, and highlights in the grid.
void SetDistinctGameState() {
    g_viewX = 8;  // even at the far zoom
    g_viewY = 4;
    g_stageIndex = STATE_STAGE;
    g_partyGold = 60000;  // above 32767: read back zero-extended
    g_musicDevice = 1;
    g_mapZoom = 2;
    g_optMoveScreen = 0;
    g_optBattleScreen = 1;
    g_optBattleAnimSpeed = 3;
    g_optSideMarkers = 0;
    g_turnNumber = 12;
    g_voiceOption = 1;
    g_displayVariant = 1;
    // A negative value and one above 255 show that both bytes and the sign of a flag survive.
    const int16_t flags[STAGE_FLAG_COUNT] = {1, -2, 3, 0, 300};
    std::memcpy(g_stageFlags, flags, sizeof flags);

    // Cleared as a whole first, so that bytes not set below have a known value; the tables are
    // compared byte for byte later.
    std::memset(&g_mapBuffer, 0, sizeof g_mapBuffer);
    WriteLE16(g_mapBuffer.header + 6, 30);
    WriteLE16(g_mapBuffer.header + 8, 20);
    g_mapBuffer.header[0] = 'M';
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) MapCellAt(x, y) = static_cast<uint8_t>((x + 3 * y) % 120 | (x == y ? 0x80 : 0));

    std::memset(g_unitGrid, 0, sizeof g_unitGrid);
    for (int i = 0; i < UNIT_SLOT_COUNT; ++i) {
        UnitRecord& u = g_unitTable[i];
        // Units 0 to 9 and 18 to 29 stand on the map. Units 10 to 17 exist off the map, and the
        // slots from 30 on are empty.
        const bool onMap = i < 10 || (i >= 18 && i < 30);
        u.moved = static_cast<int16_t>(i & 1);
        // The three kinds of slot: unit 4 gets 5, unit 12 gets -13, unit 40 gets 0. The
        // damaged-file rows lean on this when they name slot 13 or 41 in the grid.
        u.slotId = static_cast<int16_t>(onMap ? i + 1 : (i < 18 ? -(i + 1) : 0));
        u.x = static_cast<int16_t>(i % 30);
        u.y = static_cast<int16_t>(2 + i / 30);
        u.kills = static_cast<int16_t>(3 * i - 50);
        u.charging = static_cast<int16_t>(i % 2);
        u.stamina = static_cast<int16_t>(100 - 7 * i);
        // Runs from -1 to 3, where 3 is the last of the four item places; the load refuses a 4.
        u.equippedSlot = static_cast<int16_t>(i % 5 - 1);
        // Kept inside the item table, because a load refuses an image with an item beyond it.
        for (int k = 0; k < 4; ++k) u.items[k] = static_cast<int16_t>((23 * k + i) % ITEM_COUNT);
        int16_t stats[13];
        for (int k = 0; k < 12; ++k) stats[k] = static_cast<int16_t>(1000 * k - 37 * i - 4000);
        // The thirteenth stat word is the weapon and has to be a valid item, unlike the twelve
        // before it, which may be any number.
        stats[12] = static_cast<int16_t>((3 * i + 1) % ITEM_COUNT);  // the weapon, an item
        std::memcpy(&u.stats, stats, sizeof stats);
        // A cell holds the unit's index plus one, leaving 0 for an empty cell, and every third
        // unit carries the highlight mark. Number and position must agree with the record, or the
        // image would not load.
        if (onMap) GridCellAt(u.x, u.y) = static_cast<uint8_t>((i + 1) | (i % 3 == 0 ? GRID_ALLY_MARK : 0));
    }
    // Both words of an entry differ from each other and from their neighbours: entry 11 holds item
    // 51 with count 88.
    for (int i = 0; i < BAG_SIZE; ++i) g_sharedBag[i] = {static_cast<int16_t>(i + 40), static_cast<int16_t>(99 - i)};
    for (int i = 0; i < CHEST_COUNT; ++i)
        g_chestTable[i] = {static_cast<int16_t>(i % 4), static_cast<int16_t>(i), static_cast<int16_t>(i + 1),
                           static_cast<int16_t>(100 * i - 500), static_cast<int16_t>(i + 3)};
}

// Everything the image holds, for comparing before and after.
struct Snapshot {
    // As wide as the globals, so a value that came back with the wrong sign extension would be
    // noticed.
    int32_t header[SAVE_HEADER_WORDS] = {};
    int16_t flags[STAGE_FLAG_COUNT];
    StageMap map;
    UnitRecord units[UNIT_SLOT_COUNT];
    BagEntry bag[BAG_SIZE];
    uint8_t grid[UNIT_GRID_SIZE];
    ChestRecord chests[CHEST_COUNT];

    static Snapshot Take() {
        Snapshot s;
        // A null pointer in the table marks a reserved word without a global; it counts as 0.
        for (int i = 0; i < SAVE_HEADER_WORDS; ++i) s.header[i] = g_saveHeaderVars[i] ? *g_saveHeaderVars[i] : 0;
        std::memcpy(s.flags, g_stageFlags, sizeof s.flags);
        s.map = g_mapBuffer;
        std::memcpy(s.units, g_unitTable, sizeof s.units);
        std::memcpy(s.bag, g_sharedBag, sizeof s.bag);
        std::memcpy(s.grid, g_unitGrid, sizeof s.grid);
        std::memcpy(s.chests, g_chestTable, sizeof s.chests);
        return s;
    }
    // Leaves the header out, since a load changes the music device on purpose and the header is
    // compared word by word where needed.
    bool SameTables(const Snapshot& o) const {
        return std::memcmp(flags, o.flags, sizeof flags) == 0 && std::memcmp(&map, &o.map, sizeof map) == 0 &&
               std::memcmp(units, o.units, sizeof units) == 0 && std::memcmp(bag, o.bag, sizeof bag) == 0 &&
               std::memcmp(grid, o.grid, sizeof grid) == 0 && std::memcmp(chests, o.chests, sizeof chests) == 0;
    }
};

// Overwrites everything a load should restore with values the sample state does not have as a
// whole, so a table that the load forgets cannot pass by keeping its old content.
void ScrambleGameState() {
    for (int i = 0; i < SAVE_HEADER_WORDS; ++i)
        if (g_saveHeaderVars[i]) *g_saveHeaderVars[i] = -77;
    std::memset(g_stageFlags, 0x5A, sizeof g_stageFlags);
    std::memset(&g_mapBuffer, 0x5A, sizeof g_mapBuffer);
    std::memset(g_unitTable, 0x5A, sizeof g_unitTable);
    std::memset(g_sharedBag, 0x5A, sizeof g_sharedBag);
    std::memset(g_unitGrid, 0x5A, sizeof g_unitGrid);
    std::memset(g_chestTable, 0x5A, sizeof g_chestTable);
}

// Gives every test its own folder, host, window and screens with a distinct game in play. Tests
// either call SaveGame() and LoadGame() with a slot number, or with -1 to go through the slot
// list. The list does not return until it is left, so its clicks come from a script that the host
// runs in virtual time.
class SaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The helper makes assertions of its own; without this wrapper, a failure in it would end
        // the helper but not the set-up.
        ASSERT_NO_FATAL_FAILURE(testsupport::MakeSampleFolder(
            dir_, "/tmp/veltrane-save-XXXXXX",
            {sample::WriteUiSheets, sample::WriteFontFile, sample::WriteWaveEffects,
             sample::WriteBackgroundPicture, sample::WriteEmptySaveIndex}));

        host::HeadlessConfig config;
        // The index tests expect this time in the written entry, less the 41 seconds, which are
        // not stored.
        config.localTime = {2003, 7, 9, 8, 5, 41};
        config.timeLimitMs = 120000;
        h_ = &testsupport::InstallHeadlessHost(config);
        testscreen::ResetProgramGlobals();
        std::snprintf(g_workDir, sizeof g_workDir, "%s", dir_.c_str());
        testsupport::SetGameFolders(dir_, /*wave=*/false);
        g_fontLoaded = 0;

        window_ = testsupport::OpenTestGameWindow("save-test", testsupport::GameTestProc, 608, 384);
        g_hwndActive = g_hwndMain = window_;
        g_blitDx = -16;
        g_viewRect = {16, 0, 624, 384};
        g_gameMode = 1;
        g_soundEffectsOn = 1;
        // The vectors own the screens and the globals merely point into them. They must not be
        // resized while the game uses them.
        front_.assign(SCREEN_IMAGE_SIZE, 0);
        back_.assign(SCREEN_IMAGE_SIZE, 0);
        work_.assign(SCREEN_IMAGE_SIZE, 0);
        g_frontScreen = front_.data();
        g_backScreen = back_.data();
        g_workScreen = work_.data();
        DeleteCursors();
        g_cursorVisible = 1;
        SetGameCursor(0);
        LoadUiImages();
        ASSERT_TRUE(g_winChips);
        g_campaignSession = {};
        // Comes last, as the reset of the globals further up would wipe it out.
        SetDistinctGameState();
    }
    void TearDown() override {
        FreeUiImages();
        // The screen buffers go away with the fixture, so the globals must not keep pointing at
        // them.
        g_frontScreen = g_backScreen = g_workScreen = nullptr;
        g_hwndActive = g_hwndMain = 0;
        std::filesystem::remove_all(dir_);
    }

    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    static std::string SlotName(int slot) {
        char name[16];
        std::snprintf(name, sizeof name, "save%02d.dat", slot);
        return name;
    }
    // A file that cannot be opened gives an empty vector, which then fails the size checks of the
    // tests.
    Bytes ReadBytes(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    void WriteBytes(const std::string& name, const Bytes& bytes) const {
        std::ofstream(Path(name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                          static_cast<std::streamsize>(bytes.size()));
    }
    // The index file with one used entry.
    void WriteIndexWith(int slot, int stage) const {
        // Starts from an all-zero index, so the whole file is replaced and other slots become
        // unused. The date words of the entry stay 0.
        Bytes index(SAVE_INDEX_SIZE, 0);
        PutLE16(index, SAVE_INDEX_ENTRY_SIZE * slot, 1);
        PutLE16(index, SAVE_INDEX_ENTRY_SIZE * slot + 2, stage);
        WriteBytes("saveqv.idx", index);
    }
    // Builds the image straight from the globals without touching a file, for tests that compare
    // or damage it.
    static Bytes ImageOfState() {
        SaveSlotImage image;
        FillSaveSlotImage(&image);
        return Bytes(image.bytes, image.bytes + sizeof image.bytes);
    }
    bool Boxed(const char* text) const {
        for (const host::BoxRecord& box : h_->Boxes())
            if (box.text == text) return true;
        return false;
    }

    // ---- Scripted play: each step acts once its condition has held 200 ms.
    void Then(std::function<bool()> ready, std::function<void()> act) {
        // Only queues the step; nothing is looked at until StartScript().
        steps_.push_back({std::move(ready), std::move(act)});
    }
    // Starts again at the first queued step but keeps the queue, so a test with a second script
    // clears steps_ before queueing it. Must be called before the SaveGame() or LoadGame() it is
    // to steer, because those block.
    void StartScript() {
        next_ = 0;
        since_ = 0;
        Poll();
    }
    void Poll() {
        // With the queue used up, the polling ends by not scheduling itself again.
        if (next_ >= steps_.size()) return;
        if (!steps_[next_].first()) {
            // The condition was lost, so the wait starts over; a state that is shown just briefly
            // does not trigger the step.
            since_ = 0;
        } else if (since_ == 0) {
            // The added 1 keeps the value from being 0, which means not waiting, even at time 0.
            // First seen at 1000, it is stored as 1001, and the step acts from 1200 on.
            since_ = h_->Now() + 1;
        } else if (h_->Now() + 1 >= since_ + 200) {
            // Reset before the action, so the next step has to wait its own full 200 ms. The index
            // has moved on by the time the action runs.
            since_ = 0;
            steps_[next_++].second();
        }
        // Polls every 10 ms of virtual time from within the host, which is how the script gets its
        // turn while the slot list blocks the test.
        h_->ScheduleCall(h_->Now() + 10, [this] { Poll(); });
    }
    // Asserted after each scripted call: a list that returned early would leave steps undone, and
    // the checks after it would mean little.
    bool ScriptDone() const { return next_ == steps_.size(); }
    // Takes screen coordinates and adds the view's shift, as the host wants window coordinates: x
    // 320 becomes 304.
    void Click(int x, int y) { h_->ScheduleClick(h_->Now() + 1, x + g_blitDx, y + g_blitDy); }
    void RightClick() { h_->ScheduleRightClick(h_->Now() + 1, 320 + g_blitDx, 200 + g_blitDy); }
    // Aims at the middle of the area, so small changes of its edges do not matter.
    void ClickHotspot(int id) {
        Click((g_hotspots[id].x0 + g_hotspots[id].x1) / 2, (g_hotspots[id].y0 + g_hotspots[id].y1) / 2);
    }
    // Recognises the list by the first row's top edge and by the last slot's area being in place,
    // once no fade runs.
    static bool ListShown() {
        return g_fadeBusy == 0 && g_hotspots[0].y0 == 60 && g_hotspots[SAVE_SLOT_COUNT - 1].id == SAVE_SLOT_COUNT - 1;
    }
    // The question's two answers stand side by side at height 180, whereas the list begins at 60,
    // so the two screens cannot be confused.
    static bool QuestionShown() { return g_fadeBusy == 0 && g_hotspots[0].y0 == 180 && g_hotspots[1].y0 == 180; }
    static bool ClickAwaited() { return g_cursorIndex == 5 || g_cursorIndex == 6; }

    std::string dir_;
    host::HeadlessBackend* h_ = nullptr;
    host::HWND window_ = 0;
    Bytes front_, back_, work_;
    std::vector<std::pair<std::function<bool()>, std::function<void()>>> steps_;
    size_t next_ = 0;
    uint64_t since_ = 0;
};

// ---- The files --------------------------------------------------------------

TEST_F(SaveTest, SlotImageLayoutAndRoundTrip) {
    // Taken before anything is saved, as the state to compare the loaded one with.
    const Snapshot saved = Snapshot::Take();
    ASSERT_EQ(SaveGame(4), 1);
    const Bytes file = ReadBytes(SlotName(4));
    // Header 28 bytes, flags 10, map 48 + 3600, 62 units of 50, 12 bag entries of 4, grid 3600, 20
    // chests of 10: together 10634. The offsets used below follow from the same sizes, for example
    // 28 + 10 = 0x26 for the map.
    ASSERT_EQ(file.size(), 10634u);

    // The header: the low 16 bits of each global in order, word 11 reserved.
    const int header[SAVE_HEADER_WORDS] = {8, 4, STATE_STAGE, static_cast<int16_t>(60000), 1, 2, 0, 1, 3, 0, 12, 0, 1, 1};
    for (int i = 0; i < SAVE_HEADER_WORDS; ++i) EXPECT_EQ(LE16(file, 2 * i), header[i]) << "word " << i;
    EXPECT_EQ(file[6], 0x60);  // 60000, little-endian
    EXPECT_EQ(file[7], 0xEA);
    EXPECT_EQ(LE16(file, 0x1C + 2), -2);                       // stage flag 1
    EXPECT_EQ(LE16(file, 0x26 + 6), 30);                       // map width
    // Behind the map's 48-byte header, rows are 60 cells apart whatever the map's width. Cell (5,
    // 5) holds 5 + 3 * 5 = 20 and, being on the diagonal, the mark.
    EXPECT_EQ(file[0x26 + 48 + 5 * 60 + 5], 0x80 | 20);         // cell (5, 5) with its mark
    EXPECT_EQ(LE16(file, 0x0E66 + 50 * 5 + 12), g_unitTable[5].stamina);
    EXPECT_EQ(LE16(file, 0x0E66 + 50 * 61 + 48), g_unitTable[61].stats.weapon);
    EXPECT_EQ(LE16(file, 0x1A82 + 4 * 11 + 2), 88);            // bag entry 11's count
    EXPECT_EQ(file[0x1AB2 + 2 * 60 + 4], 5);                    // unit 4 at (4, 2)
    EXPECT_EQ(file[0x1AB2 + 2 * 60 + 0], 1 | GRID_ALLY_MARK);  // unit 0, highlighted
    EXPECT_EQ(LE16(file, 0x28C2 + 10 * 19 + 6), 1400);         // chest 19's gold

    // Without this the load could do nothing and still pass.
    ScrambleGameState();
    ASSERT_EQ(LoadGame(4), 1);
    EXPECT_EQ(g_stageIndex, STATE_STAGE);
    // LoadGame() sets the stage and leaves the image in the buffer; the tables are compared after
    // ApplyLoadedGame() has spread it over the globals.
    EXPECT_EQ(Bytes(g_loadBuffer.bytes, g_loadBuffer.bytes + SAVE_SLOT_IMAGE_SIZE), file);
    ApplyLoadedGame();
    const Snapshot loaded = Snapshot::Take();
    EXPECT_TRUE(loaded.SameTables(saved));
    for (int i = 0; i < SAVE_HEADER_WORDS; ++i)
        if (i != 4) {
            // Word 4, the music device, is skipped: the load sets it to 3 whatever was saved.
            EXPECT_EQ(loaded.header[i], saved.header[i]) << "word " << i;
        }
    EXPECT_EQ(g_partyGold, 60000);
    EXPECT_EQ(g_musicDevice, 3);
    EXPECT_EQ(g_campaignSession.musicDevice, 3);
    EXPECT_EQ(g_campaignSession.voiceOption, 1);
    EXPECT_EQ(g_campaignSession.displayVariant, 1);

    // Saved again, the same bytes but for the music device the load forced.
    Bytes again = ImageOfState();
    PutLE16(again, 8, 1);
    EXPECT_EQ(again, file);
    EXPECT_TRUE(h_->Boxes().empty());
}

TEST_F(SaveTest, LoadedGameForcesTheMusicDeviceAndVoiceFollowsSoundEffects) {
    for (int soundOn : {1, 0}) {
        SCOPED_TRACE(soundOn);
        // Set anew for each pass, since the load before it changed the music device and perhaps
        // the voice option.
        SetDistinctGameState();
        g_voiceOption = 1;
        ASSERT_EQ(SaveGame(1), 1);
        g_soundEffectsOn = soundOn;
        ASSERT_EQ(LoadGame(1), 1);
        ApplyLoadedGame();
        EXPECT_EQ(g_musicDevice, 3);
        // Voice was saved as on both times, so with sound effects off the load must have turned it
        // off.
        EXPECT_EQ(g_voiceOption, soundOn);
        EXPECT_EQ(g_campaignSession.voiceOption, soundOn);
    }
}

TEST_F(SaveTest, IndexEntryTakesTheStageAndTheLocalTime) {
    // Slot 0 holds an entry already, whose words must survive the save into slot 6.
    Bytes index(SAVE_INDEX_SIZE, 0);
    const int kept[7] = {1, 3, 1998, 12, 31, 23, 59};
    for (int k = 0; k < 7; ++k) PutLE16(index, 2 * k, kept[k]);
    WriteBytes("saveqv.idx", index);
    g_stageIndex = 5;
    ASSERT_EQ(SaveGame(6), 1);

    const Bytes written = ReadBytes("saveqv.idx");
    // Fifteen slots of seven 16-bit words: 15 * 14 = 210 bytes.
    ASSERT_EQ(written.size(), 210u);
    Bytes expected = index;
    const int entry[7] = {1, 5, 2003, 7, 9, 8, 5};
    // Entry 6 begins at byte 84, and every byte outside its 14 must equal the old file.
    for (int k = 0; k < 7; ++k) PutLE16(expected, 14 * 6 + 2 * k, entry[k]);
    EXPECT_EQ(written, expected);
}

TEST_F(SaveTest, ShortLongAndMissingIndexFiles) {
    const Bytes full = [] {
        Bytes b(300, 0);
        // Counting from 1 makes every byte in the first 210 differ from 0, so bytes kept can be
        // told from bytes filled in.
        for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i + 1);
        return b;
    }();
    const struct {
        const char* what;
        size_t size;  // of `full`; SIZE_MAX: no file
        size_t keptBytes;
    } cases[] = {
        {"short: the entries it lacks are empty", 20, 20},
        {"long: only its first 210 bytes count", 300, 210},
        {"missing: every slot empty", SIZE_MAX, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(Path("saveqv.idx"));
        if (c.size != SIZE_MAX) WriteBytes("saveqv.idx", Bytes(full.begin(), full.begin() + c.size));
        const size_t boxes = h_->Boxes().size();
        ASSERT_EQ(SaveGame(9), 1);
        Bytes expected(SAVE_INDEX_SIZE, 0);
        // The short file has 20 bytes: entry 0 complete and the first 6 bytes of entry 1. The rest
        // is expected to be 0, apart from entry 9, which the save writes over.
        std::copy(full.begin(), full.begin() + c.keptBytes, expected.begin());
        const int entry[7] = {1, STATE_STAGE, 2003, 7, 9, 8, 5};
        for (int k = 0; k < 7; ++k) PutLE16(expected, 14 * 9 + 2 * k, entry[k]);
        EXPECT_EQ(ReadBytes("saveqv.idx"), expected);
        // A missing index is no game saved yet: nothing to report.
        EXPECT_EQ(h_->Boxes().size(), boxes);
    }
    EXPECT_TRUE(h_->Boxes().empty());
}

// Unit 0 (on the map at (0, 2)) moved to (x, y) with its grid byte.
void MoveUnitZero(Bytes& b, int x, int y) {
    // The old cell is emptied first; the unit would otherwise be named twice, and the image
    // refused for that instead of for the new position.
    b[0x1AB2 + 2 * 60] = 0;
    PutLE16(b, 0x0E66 + 4, x);
    PutLE16(b, 0x0E66 + 6, y);
    // One is the number of unit 0. The highlight mark is dropped here, and the image still loads
    // when the place is inside the map.
    b[0x1AB2 + y * 60 + x] = 1;
}

// Each row changes one thing in an image that loads, so a refusal can be put down to that change.
// A refused load must return 0, show one box and leave the stage alone; rows that still load fix
// where the checks must not be too strict.
TEST_F(SaveTest, DamagedSlotFilesLoadNothing) {
    const Bytes good = ImageOfState();
    const struct {
        const char* what;
        std::function<void(Bytes&)> damage;
        int indexStage;
        int loads;
    } cases[] = {
        {"intact", [](Bytes&) {}, STATE_STAGE, 1},
        {"longer than an image: the rest is ignored", [](Bytes& b) { b.resize(b.size() + 500, 0xEE); },
         STATE_STAGE, 1},
        {"one byte short", [](Bytes& b) { b.pop_back(); }, STATE_STAGE, 0},
        {"only the header", [](Bytes& b) { b.resize(28); }, STATE_STAGE, 0},
        {"empty", [](Bytes& b) { b.clear(); }, STATE_STAGE, 0},
        {"stage beyond the stage tables", [](Bytes& b) { PutLE16(b, 4, 40); }, STATE_STAGE, 0},
        {"the index lists another stage: the image's is loaded", [](Bytes&) {}, 5, 1},
        {"the index lists a stage beyond the tables", [](Bytes&) {}, 40, 1},
        {"zoom 0", [](Bytes& b) { PutLE16(b, 10, 0); }, STATE_STAGE, 0},
        {"zoom 3", [](Bytes& b) { PutLE16(b, 10, 3); }, STATE_STAGE, 0},
        {"map wider than the grid", [](Bytes& b) { PutLE16(b, 0x26 + 6, 61); }, STATE_STAGE, 0},
        {"map without rows", [](Bytes& b) { PutLE16(b, 0x26 + 8, 0); }, STATE_STAGE, 0},
        {"a unit on the map outside the grid", [](Bytes& b) { PutLE16(b, 0x0E66 + 4, 60); }, STATE_STAGE, 0},
        {"an equipped slot beyond the four items", [](Bytes& b) { PutLE16(b, 0x0E66 + 50 * 3 + 14, 4); },
         STATE_STAGE, 0},
        {"a grid cell naming slot 63", [](Bytes& b) { b[0x1AB2 + 59 * 60] = 63; }, STATE_STAGE, 0},
        // The map is 30 x 20: a unit inside the grid but past the map.
        {"a unit past the map's width", [](Bytes& b) { MoveUnitZero(b, 59, 19); }, STATE_STAGE, 0},
        {"a unit past the map's height", [](Bytes& b) { MoveUnitZero(b, 5, 25); }, STATE_STAGE, 0},
        {"a unit moved inside the map", [](Bytes& b) { MoveUnitZero(b, 29, 19); }, STATE_STAGE, 1},
        {"the view origin past the map's width", [](Bytes& b) { PutLE16(b, 0, 30); }, STATE_STAGE, 0},
        {"the view origin past the map's height", [](Bytes& b) { PutLE16(b, 2, 20); }, STATE_STAGE, 0},
        {"an odd view origin at the far zoom", [](Bytes& b) { PutLE16(b, 0, 7); }, STATE_STAGE, 0},
        {"a move display without a choice", [](Bytes& b) { PutLE16(b, 12, 2); }, STATE_STAGE, 0},
        {"a battle display without a choice", [](Bytes& b) { PutLE16(b, 14, -1); }, STATE_STAGE, 0},
        {"a battle speed without a choice", [](Bytes& b) { PutLE16(b, 16, 2); }, STATE_STAGE, 0},
        {"the other battle speed", [](Bytes& b) { PutLE16(b, 16, 0); }, STATE_STAGE, 1},
        {"side markers without a choice", [](Bytes& b) { PutLE16(b, 18, 5); }, STATE_STAGE, 0},
        {"a unit's item past the item table", [](Bytes& b) { PutLE16(b, 0x0E66 + 50 * 5 + 16, 92); }, STATE_STAGE, 0},
        {"a negative item", [](Bytes& b) { PutLE16(b, 0x0E66 + 50 * 40 + 18, -1); }, STATE_STAGE, 0},
        {"a weapon past the item table", [](Bytes& b) { PutLE16(b, 0x0E66 + 50 * 7 + 48, 92); }, STATE_STAGE, 0},
        {"a bag item past the item table", [](Bytes& b) { PutLE16(b, 0x1A82 + 4 * 3, 92); }, STATE_STAGE, 0},
        {"a chest item past the item table", [](Bytes& b) { PutLE16(b, 0x28C2 + 10 * 4 + 8, 92); }, STATE_STAGE, 0},
        {"a grid cell naming an empty slot", [](Bytes& b) { b[0x1AB2 + 59 * 60] = 41; }, STATE_STAGE, 0},
        {"a grid cell naming a unit standing elsewhere", [](Bytes& b) { b[0x1AB2 + 10 * 60 + 10] = 1; }, STATE_STAGE,
         0},
        {"a grid cell naming an off-map unit outside the grid",
         [](Bytes& b) {
             // Unit 12 is off the map, so its odd position alone does no harm; the grid cell that
             // names it as number 13 is what must be refused.
             PutLE16(b, 0x0E66 + 50 * 12 + 4, -5);
             b[0x1AB2 + 59 * 60] = 13;
         },
         STATE_STAGE, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes file = good;
        c.damage(file);
        WriteBytes(SlotName(10), file);
        WriteIndexWith(10, c.indexStage);
        // Neither the image's stage nor any stage in the index rows, so it shows whether the load
        // changed the global.
        g_stageIndex = 33;
        // Boxes pile up over the rows, so the count is compared with the one before this load.
        const size_t boxes = h_->Boxes().size();
        EXPECT_EQ(LoadGame(10), c.loads);
        if (c.loads) {
            EXPECT_EQ(g_stageIndex, STATE_STAGE);
            // The row with 500 extra bytes is why only the first part of the file is compared.
            EXPECT_EQ(Bytes(g_loadBuffer.bytes, g_loadBuffer.bytes + SAVE_SLOT_IMAGE_SIZE),
                      Bytes(file.begin(), file.begin() + SAVE_SLOT_IMAGE_SIZE));
            EXPECT_EQ(h_->Boxes().size(), boxes);
        } else {
            EXPECT_EQ(g_stageIndex, 33);
            ASSERT_EQ(h_->Boxes().size(), boxes + 1);
            EXPECT_EQ(h_->Boxes().back().text, MEMORY_ERROR);
        }
    }

    // A used slot whose file is gone: the open failure, then "Memory Error".
    std::filesystem::remove(Path(SlotName(10)));
    WriteIndexWith(10, STATE_STAGE);
    const size_t boxes = h_->Boxes().size();
    EXPECT_EQ(LoadGame(10), 0);
    ASSERT_EQ(h_->Boxes().size(), boxes + 2);
    // The first box names the file that could not be opened.
    EXPECT_NE(h_->Boxes()[boxes].text.find(SlotName(10)), std::string::npos);
    EXPECT_EQ(h_->Boxes().back().text, MEMORY_ERROR);
}

// What the game itself saves passes the load's checks: every sample stage as
// it opens, at both zooms and with the view at its far corner.
TEST_F(SaveTest, EverySampleStageSavesSoundly) {
    // The sample stages are not part of the common set-up, as no other test here needs them.
    ASSERT_TRUE(sample::WriteStageFiles(dir_));
    for (int stage = 0; stage < STAGE_COUNT; ++stage) {
        SCOPED_TRACE(stage);
        // Clears the units, grid and bag of the fixture's game or of the stage before, which could
        // otherwise be refused on a smaller map.
        std::memset(g_unitTable, 0, sizeof g_unitTable);
        std::memset(g_unitGrid, 0, sizeof g_unitGrid);
        std::memset(g_sharedBag, 0, sizeof g_sharedBag);
        g_stageIndex = stage;
        LoadStageMap(stage);
        LoadStageUnits(stage);
        LoadStageChests(g_stageChestLists[stage]);
        g_optMoveScreen = g_optBattleScreen = g_optSideMarkers = 1;
        g_optBattleAnimSpeed = 3;
        for (int zoom : {1, 2}) {
            // Equal to neither zoom, so the following call is a real change whatever zoom was set
            // before.
            g_mapZoom = -1;
            SetMapZoom(zoom);
            // A cell past the last column and row pushes the view to its limit. At the far zoom
            // this must still end on an even origin inside the map, or the check below fails.
            CenterViewOn(MAP_STRIDE, MAP_STRIDE);
            SaveSlotImage image;
            FillSaveSlotImage(&image);
            EXPECT_EQ(IsSaveSlotImageSound(image), 1) << "zoom " << zoom;
        }
    }
    EXPECT_TRUE(h_->Boxes().empty());
}

// A refused load from the list: the game goes on as before it, with its
// music and the blinking colour; the sound save of the same stage loads.
TEST_F(SaveTest, ARefusedLoadLeavesTheGameAsItWas) {
    ASSERT_EQ(SaveGame(4), 1);
    Bytes damaged = ReadBytes(SlotName(4));
    MoveUnitZero(damaged, 59, 19);  // past the 30 x 20 map
    WriteBytes(SlotName(5), damaged);
    // Replaces the whole index and thereby drops slot 4, whose entry is put back by hand below, so
    // that the list offers both slots.
    WriteIndexWith(5, STATE_STAGE);
    Bytes index = ReadBytes("saveqv.idx");
    PutLE16(index, 14 * 4, 1);
    PutLE16(index, 14 * 4 + 2, STATE_STAGE);
    WriteBytes("saveqv.idx", index);

    // Something must be playing and blinking beforehand, or there would be nothing to see kept.
    PlayMusic(7);
    ASSERT_EQ(g_musicPlaying, 1);
    g_blinkColourOn = 1;
    g_stageIndex = 2;
    Then(ListShown, [&] { ClickHotspot(5); });
    StartScript();
    // Blocks in the slot list until the script has picked the damaged slot; the refusal also ends
    // the list.
    EXPECT_EQ(LoadGame(-1), 0);
    ASSERT_TRUE(ScriptDone());
    EXPECT_TRUE(Boxed(MEMORY_ERROR));
    EXPECT_EQ(g_stageIndex, 2);
    EXPECT_EQ(g_blinkColourOn, 1);
    EXPECT_EQ(g_blinkColourPaused, 0);
    EXPECT_EQ(g_musicPlaying, 1);
    EXPECT_EQ(g_currentMusic, 7);
    ASSERT_FALSE(h_->Audio().empty());
    EXPECT_EQ(h_->Audio().back().call, "CdPlay");
    // The last call to the disc is a start of music 7, so nothing stopped it afterwards.
    EXPECT_EQ(h_->Audio().back().track, 7 + MUSIC_TRACK_OFFSET);

    // The old steps are removed, because StartScript() begins at the front of the queue.
    steps_.clear();
    Then(ListShown, [&] { ClickHotspot(4); });
    StartScript();
    EXPECT_EQ(LoadGame(-1), 1);
    ASSERT_TRUE(ScriptDone());
    EXPECT_EQ(g_stageIndex, STATE_STAGE);
    EXPECT_EQ(g_musicPlaying, 0) << "the loaded stage starts its own music";
}

// A write cut short leaves NAME.tmp beside the file: it is never read, and
// the next save replaces it.
TEST_F(SaveTest, LeftoverTemporaryFilesAreNeverRead) {
    ASSERT_EQ(SaveGame(3), 1);
    const Bytes good = ReadBytes(SlotName(3));
    std::filesystem::remove(Path(SlotName(3)));
    // A complete, loadable image under the temporary name: if the load ever fell back to it, it
    // would succeed.
    WriteBytes(SlotName(3) + ".tmp", good);
    // Taken for an index, this would mark every slot as used.
    WriteBytes("saveqv.idx.tmp", Bytes(SAVE_INDEX_SIZE, 0xFF));
    const size_t boxes = h_->Boxes().size();
    // The index still lists slot 3 as used, so the load tries the missing file and fails instead
    // of passing over an empty slot.
    EXPECT_EQ(LoadGame(3), 0);
    EXPECT_EQ(h_->Boxes().size(), boxes + 2);  // the open failure, then "Memory Error"

    ASSERT_EQ(SaveGame(3), 1);
    EXPECT_FALSE(std::filesystem::exists(Path(SlotName(3) + ".tmp")));
    EXPECT_FALSE(std::filesystem::exists(Path("saveqv.idx.tmp")));
    EXPECT_EQ(LE16(ReadBytes("saveqv.idx"), 14 * 3), 1);
    EXPECT_EQ(LE16(ReadBytes("saveqv.idx"), 14 * 0), 0) << "not the leftover's entries";
    EXPECT_EQ(LoadGame(3), 1);
}

// The index must not be written unless the slot file was, or it would list a game that has no
// image. Two failures are tried: an allocation that fails, and a file that cannot be written.
TEST_F(SaveTest, AFailedSlotWriteLeavesTheIndexAlone) {
    WriteIndexWith(0, 3);
    const Bytes index = ReadBytes("saveqv.idx");

    FailNextBlockAllocations(1);
    EXPECT_EQ(SaveGame(7), 0);
    EXPECT_TRUE(Boxed(MEMORY_ERROR));
    EXPECT_FALSE(std::filesystem::exists(Path(SlotName(7))));

    // A directory of the same name stands in the way, which fails for any user, unlike a
    // write-protected file.
    std::filesystem::create_directory(Path(SlotName(7)));  // nothing can be written there
    const size_t boxes = h_->Boxes().size();
    EXPECT_EQ(SaveGame(7), 0);
    EXPECT_EQ(h_->Boxes().size(), boxes + 1);  // the open failure
    EXPECT_EQ(ReadBytes("saveqv.idx"), index);
}

// Slots and stages are shown counting from 1, so slot 14 with stage 39 gives "15." and "Stage40";
// one-digit numbers are padded with a blank, minutes with a 0. An unused entry shows its number
// alone even if its other words are filled. A stage beyond the tables gets no name, just the marks
// around it.
TEST_F(SaveTest, SlotRowTexts) {
    const struct {
        int slot;
        SaveIndexEntry entry;
        std::string number, stage, date, time;
    } cases[] = {
        {0, {1, 5, 2003, 7, 9, 8, 5}, " 1.", std::string("Stage 6\xA1\xA6\xA1\xBA") + g_stageNames[5] + "\xA1\xBB",
         "2003// 7// 9", " 8:05"},
        {14, {1, 39, 1999, 12, 31, 23, 59}, "15.",
         std::string("Stage40\xA1\xA6\xA1\xBA") + g_stageNames[39] + "\xA1\xBB", "1999//12//31", "23:59"},
        {9, {1, 0, 2000, 1, 1, 0, 0}, "10.", std::string("Stage 1\xA1\xA6\xA1\xBA") + g_stageNames[0] + "\xA1\xBB",
         "2000// 1// 1", " 0:00"},
        {2, {0, 5, 2003, 7, 9, 8, 5}, " 3.", "", "", ""},                                // unused
        {3, {1, 300, 2003, 7, 9, 8, 5}, " 4.", "Stage01\xA1\xA6\xA1\xBA\xA1\xBB", "2003// 7// 9", " 8:05"},  // damaged
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        SaveSlotRowTexts texts;
        FormatSaveSlotRow(c.slot, c.entry, &texts);
        EXPECT_EQ(texts.number, c.number);
        EXPECT_EQ(texts.stage, c.stage);
        EXPECT_EQ(texts.date, c.date);
        EXPECT_EQ(texts.time, c.time);
    }
}

// ---- The slot list ----------------------------------------------------------

TEST_F(SaveTest, SavingTwiceIntoASlotAsksBeforeOverwriting) {
    // Differs from the stage used for the second save, so the index shows which of the two was
    // written last.
    g_stageIndex = 5;
    int questions = 0;
    Then(ListShown, [&] {
        // The list on "back1" with the picture's colours.
        EXPECT_EQ(g_scenePalette.bgr[14][0], 3);
        EXPECT_EQ(g_scenePalette.bgr[14][2], 15);
        // The blinking colour rests while the list is up and must run again once it is closed.
        EXPECT_EQ(g_blinkColourPaused, 1);
        ClickHotspot(2);
    });
    Then(ClickAwaited, [&] { Click(320, 200); });  // "현재의 상황을 보존했습니다."
    StartScript();
    // An empty slot is written without a question, so this script has no step for one and would
    // hang on it.
    EXPECT_EQ(SaveGame(-1), 1);
    ASSERT_TRUE(ScriptDone());
    EXPECT_EQ(g_blinkColourPaused, 0);
    EXPECT_TRUE(std::filesystem::exists(Path(SlotName(2))));
    const Bytes index = ReadBytes("saveqv.idx");
    EXPECT_EQ(LE16(index, 14 * 2), 1);
    EXPECT_EQ(LE16(index, 14 * 2 + 2), 5);

    // Again into slot 3: "no" goes back to the list, whose rows answer again.
    g_stageIndex = 6;
    steps_.clear();
    Then(ListShown, [&] { ClickHotspot(2); });
    Then(QuestionShown, [&] {
        ++questions;
        ClickHotspot(1);  // " 아니오 "
    });
    // The same condition as at the start: the list must be fully back, with its areas set again,
    // before the second click.
    Then(ListShown, [&] { ClickHotspot(2); });
    Then(QuestionShown, [&] {
        ++questions;
        ClickHotspot(0);  // " 예 "
    });
    Then(ClickAwaited, [&] { Click(320, 200); });
    StartScript();
    EXPECT_EQ(SaveGame(-1), 1);
    ASSERT_TRUE(ScriptDone());
    EXPECT_EQ(questions, 2);
    // Stage 6 in place of 5: the first "no" and the later "yes" led to exactly this overwritten
    // entry.
    EXPECT_EQ(LE16(ReadBytes("saveqv.idx"), 14 * 2 + 2), 6);
    EXPECT_TRUE(h_->Boxes().empty());

    // A right click leaves the list without saving.
    steps_.clear();
    Then(ListShown, [&] { RightClick(); });
    StartScript();
    EXPECT_EQ(SaveGame(-1), 0);
    EXPECT_EQ(LE16(ReadBytes("saveqv.idx"), 14 * 2 + 2), 6);
}

// Slot 4 is the only one in use. A click on an unused row must leave the list open, which the
// second step proves by finding it still there.
TEST_F(SaveTest, LoadingSkipsEmptySlots) {
    ASSERT_EQ(SaveGame(4), 1);
    ScrambleGameState();
    g_stageIndex = 0;
    g_blinkColourOn = 1;
    Then(ListShown, [&] { ClickHotspot(0); });  // empty: nothing happens
    Then(ListShown, [&] { ClickHotspot(4); });
    StartScript();
    EXPECT_EQ(LoadGame(-1), 1);
    ASSERT_TRUE(ScriptDone());
    EXPECT_EQ(g_stageIndex, STATE_STAGE);
    // A load that succeeds turns the blinking colour off, whereas a refused one leaves it on, as
    // tested above.
    EXPECT_EQ(g_blinkColourOn, 0);
    EXPECT_EQ(g_blinkColourPaused, 0);
    EXPECT_TRUE(h_->Boxes().empty());

    steps_.clear();
    g_stageIndex = 0;
    Then(ListShown, [&] { RightClick(); });
    StartScript();
    // Leaving with the right button counts as nothing loaded, and the stage stays 0 although slot
    // 4 could have been read.
    EXPECT_EQ(LoadGame(-1), 0);
    EXPECT_EQ(g_stageIndex, 0);
}

}  // namespace
