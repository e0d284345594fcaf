/*
 * Writes small script and portrait files into a temporary folder, plays them through ShowMessage
 * on a headless host and checks the pixels, the pointer lock and the message boxes that result.
 * The glyphs are solid blocks and each chip has its own colour, so one probe inside a text cell
 * tells text, window fill and background apart. Waits inside a message block the call, so clicks
 * and probes are scheduled before it, and tests with several cases copy the saved picture back
 * over the front image between them. The last part checks the form of the sample game's generated
 * scripts and plays some of their blocks.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "campaign/campaign.h"
#include "campaign/items.h"
#include "campaign/lookups.h"
#include "campaign/messages.h"
#include "host/host.h"
#include "platform/blit.h"
#include "platform/files.h"
#include "platform/frame.h"
#include "platform/mouse.h"
#include "platform/screen.h"
#include "platform/shell.h"
#include "platform/sound.h"
#include "platform/text.h"
#include "story/event_hooks.h"
#include "tests/support/game_window_fixture.h"
#include "tests/support/headless.h"
#include "tests/support/strict_messages.h"
#include "tools/sample_data/bmp_writer.h"
#include "tools/sample_data/sample_data.h"

namespace {

constexpr uint8_t BACKGROUND = 0x40;
constexpr int CHIP_COLOUR = 100;  // chip n is drawn in colour 100 + n
// Portrait colours, chips (100 to 117), background (64) and the text colours probed here (7, 9 and
// 15) are all different, so a probe has one meaning.
constexpr uint8_t FACE_EDGE = 50;  // the portrait's left column
constexpr uint8_t FACE_BODY = 51;
constexpr int FACE_BAND = 10;      // transparent lines at the portrait's top

// Portrait positions.
constexpr uint8_t SAMPLE_SKIN = 13;  // the middle of every sample portrait
constexpr int UPPER_FACE_X = 32, UPPER_FACE_Y = 20;
constexpr int LOWER_FACE_X = 448, LOWER_FACE_Y = 200;

PackedDib* MakeChipSheet() {
    const int width = 96, height = 60;
    size_t size = sizeof(BitmapInfoHeader) + 4 * 256 + static_cast<size_t>(width) * height;
    auto* p = static_cast<PackedDib*>(std::calloc(1, size));
    p->header.biSize = sizeof(BitmapInfoHeader);
    p->header.biWidth = width;
    p->header.biHeight = height;
    p->header.biBitCount = 8;
    p->header.biClrUsed = 256;
    // x % 48 gives both halves of the sheet the same colours, so the chip style makes no
    // difference here.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) *p->Pixel(x, y) = static_cast<uint8_t>(CHIP_COLOUR + (x % 48) / 8 + 6 * (y / 20));
    return p;
}

// A portrait whose left column tells whether it was mirrored.
sample::Picture8 TestFace(int width = FACE_SIZE, int height = FACE_SIZE) {
    sample::Picture8 p(width, height, FACE_BODY);
    // The transparent band is painted last and so covers the top of the edge column too. That is
    // why the edge is looked for 80 lines down, and transparency 5 lines down.
    p.Fill(0, 0, 1, height, FACE_EDGE);
    p.Fill(0, 0, width, FACE_BAND, TRANSPARENT_COLOUR);
    return p;
}

// A script file from its lines, each ended by a NUL.
std::string Lines(std::initializer_list<std::string> lines) {
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += line;
        bytes.push_back(0);
    }
    return bytes;
}
// A marker is "#" and the block number as one raw byte, so block 0x38 is written "#8". Callers add
// the NUL that ends the marker line.
std::string Marker(int block) { return std::string("#") + static_cast<char>(block); }

// "카이" and "세레나", the names of the characters with codes "ka" and "se"
// (4 and 6 bytes).
constexpr int HERO_NAME_COLUMNS = 4;

struct Cell {
    int col, row, colour;
};

class MessageTest : public ::testing::Test {
protected:
    void SetUp() override {
        host_ = &testsupport::InstallHeadlessHost();
        window_ = testsupport::OpenTestGameWindow("message-test");
        testsupport::SetWindowedView(window_);
        g_gameMode = 1;
        g_stageIndex = 0;
        g_presentState = PRESENT_NORMAL;
        g_fadeBusy = 0;
        g_waitMs = 16;
        g_soundEffectsOn = 0;
        g_scenePalette = Palette16{};
        testsupport::ResetMouse({.cursorLock = true});

        front_.assign(SCREEN_IMAGE_SIZE, BACKGROUND);
        back_.assign(SCREEN_IMAGE_SIZE, BACKGROUND);
        work_.assign(SCREEN_IMAGE_SIZE, 0);
        // The bytes before SCREEN_PIXEL_OFFSET hold header and colours, not pixels, so they are
        // cleared and left out of the picture comparison.
        std::memset(front_.data(), 0, SCREEN_PIXEL_OFFSET);
        std::memset(back_.data(), 0, SCREEN_PIXEL_OFFSET);
        g_frontScreen = front_.data();
        g_backScreen = back_.data();
        g_workScreen = work_.data();
        // The clean picture. Cases restore it with front_ = original_, which has the same size and
        // so reuses the storage that g_frontScreen points into.
        original_ = front_;
        // Solid glyphs: a drawn character fills its cell in its colour.
        std::memset(g_fontData, 0xFF, sizeof g_fontData);
        g_fontLoaded = 1;
        g_winChips = MakeChipSheet();
        g_altChipStyle = 0;

        char pattern[] = "/tmp/veltrane-messages-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        for (const char* sub : {"/dat", "/bmp"}) std::filesystem::create_directories(dir_ + sub);
        testsupport::SetGameFolders(dir_, /*wave=*/false);
    }
    void TearDown() override {
        std::free(g_winChips);
        g_winChips = nullptr;
        g_frontScreen = g_backScreen = g_workScreen = nullptr;
        g_hwndActive = g_hwndMain = 0;
        g_gameMode = 0;
        g_stageIndex = -1;
        std::filesystem::remove_all(dir_);
    }

    uint64_t At(uint64_t ms) const { return host_->Now() + ms; }
    void Click(uint64_t ms) { host_->ScheduleClick(At(ms), 100, 100); }
    void During(uint64_t ms, std::function<void()> call) { host_->ScheduleCall(At(ms), std::move(call)); }
    // Clicks often enough to end every wait of a long block.
    void KeepClicking() {
        // Fifty clicks, 400 ms apart, up to 20 seconds from now. They are set once, before the
        // first message, and serve the messages that follow.
        for (uint64_t ms = 400; ms <= 20000; ms += 400) Click(ms);
    }

    void WriteScript(int number, const std::string& bytes) {
        std::ofstream(dir_ + "/dat/stage" + (number < 10 ? "0" : "") + std::to_string(number) + ".msg",
                      std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // Block 1 of stage01.msg.
    void WriteBlock(std::initializer_list<std::string> lines) {
        WriteScript(1, Marker(1) + std::string(1, 0) + Lines(lines));
    }
    void WriteFace(const std::string& code, const sample::Picture8& picture = TestFace()) {
        ASSERT_TRUE(sample::WriteBmp8(dir_ + "/bmp/face" + code + ".BMP", picture));
    }

    static uint8_t Front(int x, int y) { return *ScreenPixel(g_frontScreen, x, y); }
    // The middle of text cell (col, row): a drawn character's colour.
    static uint8_t CellColour(int col, int row) { return Front(8 * col + 3, 20 * row + 10); }
    // The fill of a window's text rows at a column.
    static int FillColour(int col) { return CHIP_COLOUR + 8 + ((col - 6) & 1); }
    // This and Unmirrored are not opposites: with no portrait on the screen both are false, which
    // tests use to show that a face was not drawn.
    static bool Mirrored(int faceX, int faceY) { return Front(faceX + FACE_SIZE - 1, faceY + 80) == FACE_EDGE; }
    static bool Unmirrored(int faceX, int faceY) { return Front(faceX, faceY + 80) == FACE_EDGE; }
    bool FrontPixelsUntouched() const {
        return std::equal(front_.begin() + SCREEN_PIXEL_OFFSET, front_.end(), original_.begin() + SCREEN_PIXEL_OFFSET);
    }
    // ShowMessage with a list of arguments made at run time.
    static void Show(int id, const std::vector<MessageArg>& a) {
        // ShowMessage takes its arguments as a braced list, whose length is fixed in the source,
        // so each length needs its own call. Two is the most that is passed on.
        switch (a.size()) {
            case 0: ShowMessage(id); break;
            case 1: ShowMessage(id, {a[0]}); break;
            default: ShowMessage(id, {a[0], a[1]}); break;
        }
    }
    size_t BoxesWith(const std::string& text) const {
        size_t n = 0;
        for (const auto& b : host_->Boxes())
            if (b.text.find(text) != std::string::npos) ++n;
        return n;
    }

    host::HeadlessBackend* host_ = nullptr;
    HWND window_ = 0;
    std::vector<uint8_t> front_, back_, work_, original_;
    std::string dir_;
};

TEST_F(MessageTest, ScriptFileAndBlockFollowTheMessageNumber) {
    // The wanted block draws the goal title; every other block blacks out.
    const std::string wanted = Lines({"-", "a"});
    const std::string decoy = Lines({"+", "a"});
    struct Case {
        const char* name;
        // The low byte of id is the block number. Below 0x100 the file is stage index + 1, so
        // index 30 reads stage31; 0x141 reads stage51 and 0x240 stage52, whatever the stage index.
        int stageIndex, id, file;
        std::string bytes;
        bool drawn;
    } cases[] = {
        {"0x38 on stage index 30 reads block '8' of stage31", 30, 0x38, 31,
         Marker('7') + std::string(1, 0) + decoy + Marker('8') + std::string(1, 0) + wanted, true},
        {"0x141 reads block 'A' of stage51", 0, 0x141, 51,
         Marker('B') + std::string(1, 0) + decoy + Marker('A') + std::string(1, 0) + wanted, true},
        {"0x240 reads block 0x40 of stage52", 7, 0x240, 52, Marker(0x40) + std::string(1, 0) + wanted, true},
        {"the first '#' and number byte anywhere wins", 0, 0x41, 1,
         Marker('B') + std::string(1, 0) + Lines({"+#A", "a"}) + Marker('A') + std::string(1, 0) + wanted, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        front_ = original_;
        std::filesystem::remove_all(dir_ + "/dat");
        std::filesystem::create_directories(dir_ + "/dat");
        WriteScript(c.file, c.bytes);
        // A decoy with the same block number in stage 1's file catches a lookup that ignores the
        // stage index or the high byte of id.
        if (c.file != 1) WriteScript(1, Marker(c.id & 0xFF) + std::string(1, 0) + decoy);  // stage index 0's file
        g_stageIndex = c.stageIndex;
        // In the last case the first "#A" sits inside the line "+#A" of block B. Reading goes on
        // after its NUL, meets "a" and ends, so neither the title nor the black screen appears.
        ShowMessage(c.id);
        EXPECT_EQ(CellColour(34, 12), c.drawn ? 9 : BACKGROUND);
        EXPECT_EQ(Front(0, 0), BACKGROUND) << "no decoy block ran";
        EXPECT_TRUE(host_->Boxes().empty());
    }
}

TEST_F(MessageTest, WindowsAndPortraits) {
    struct Case {
        const char* name;
        const char* command;
        const char* file;  // the portrait's file code
        int charId;        // the unit passed as both arguments
        bool upper, mirrored;
    } cases[] = {
        {"a face listed as facing right is not mirrored above", "<06", "06", 0, true, false},
        {"face 7 is mirrored above", "<07", "07", 0, true, true},
        {"and not below", ">07", "07", 0, false, false},
        {"code 1a uses entry 11", "<1a", "1a", 0, true, true},
        {"the unit's own face (character 14, face 36)", "<*", "36", 14, true, false},
        {"the unit of argument 1 below", ">*", "07", 3, false, false},
        {"a code past the table is mirrored", "<??", "??", 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        front_ = original_;
        WriteFace(c.file);
        WriteBlock({c.command, "a"});
        UnitRecord unit = {};
        unit.stats.charId = static_cast<int16_t>(c.charId);
        UnitRecord other = {};
        // "<*" takes its unit from argument 0 and ">*" from argument 1. The side not under test
        // gets an empty unit with character 0, so the two arguments can be told apart.
        ShowMessage(1, {c.upper ? &unit : &other, c.upper ? &other : &unit});
        const int faceX = c.upper ? UPPER_FACE_X : LOWER_FACE_X, faceY = c.upper ? UPPER_FACE_Y : LOWER_FACE_Y;
        EXPECT_EQ(Mirrored(faceX, faceY), c.mirrored);
        EXPECT_EQ(Unmirrored(faceX, faceY), !c.mirrored);
        EXPECT_EQ(Front(faceX + 80, faceY + 5), BACKGROUND) << "colour 14 is transparent";
        // The frame: column 6, row 3 or 12, 68 x 5, under the portrait; the
        // other window is not drawn.
        const int row = c.upper ? 3 : 12, otherRow = c.upper ? 12 : 3;
        // The upper portrait starts at x 32, the frame's own left edge, so that frame is checked
        // at its right corners; the lower portrait stands on the right, so there the left corners
        // are used. Chips 0, 5, 12 and 17 are the frame's corners.
        if (c.upper) {
            EXPECT_EQ(Front(8 * 75, 20 * (row - 1)), CHIP_COLOUR + 5);
            EXPECT_EQ(Front(8 * 75 + 7, 20 * (row + 5) + 19), CHIP_COLOUR + 17);
        } else {
            EXPECT_EQ(Front(8 * 4, 20 * (row - 1)), CHIP_COLOUR + 0);
            EXPECT_EQ(Front(8 * 4, 20 * (row + 5) + 19), CHIP_COLOUR + 12);
        }
        EXPECT_EQ(Front(8 * 40, 20 * (row + 2)), FillColour(40));
        EXPECT_EQ(Front(8 * 40, 20 * (otherRow + 2)), BACKGROUND);
        EXPECT_TRUE(host_->Boxes().empty());
    }
}

TEST_F(MessageTest, WindowCommandAloneOnlySelectsTheSide) {
    // "ru" is a speaker code and AB the text, which starts ten columns after the window's text
    // column.
    WriteBlock({"<", "ruAB", "a"});
    ShowMessage(1);
    EXPECT_EQ(CellColour(36, 3), 15) << "speaker text at the upper window's column 26 + 10";
    EXPECT_EQ(Front(8 * 4, 20 * 2), BACKGROUND) << "no frame";
}

TEST_F(MessageTest, DotRemovesTheFaceAndKeepsTheText) {
    WriteFace("07");
    WriteBlock({"<07", "ruAB", "<.", "a"});
    ShowMessage(1);
    EXPECT_FALSE(Mirrored(UPPER_FACE_X, UPPER_FACE_Y));
    // Where the face was: the frame's fill (row 5, column 23) and background.
    EXPECT_EQ(Front(UPPER_FACE_X + FACE_SIZE - 1, 100), FillColour(23));
    // y 30 is the first row below the portrait's ten transparent ones and still above the frame,
    // which starts at y 40, so this pixel was face and must be background again.
    EXPECT_EQ(Front(UPPER_FACE_X + 10, 30), BACKGROUND);
    EXPECT_EQ(CellColour(36, 3), 15);
}

TEST_F(MessageTest, EndWithARestoresTheOldPictureWithEDoesNot) {
    WriteFace("06");
    WriteFace("07");
    const std::vector<std::string> body = {"<06", ">07", "-AB"};
    // "a" leaves the windows and text on the screen; "e" puts the old pixels back.
    for (const char* end : {"a", "e"}) {
        SCOPED_TRACE(end);
        front_ = original_;
        WriteScript(1, Marker(1) + std::string(1, 0) + Lines({body[0], body[1], body[2], end}));
        ShowMessage(1);
        if (end[0] == 'a') {
            EXPECT_TRUE(Unmirrored(LOWER_FACE_X, LOWER_FACE_Y));
            EXPECT_TRUE(Unmirrored(UPPER_FACE_X, UPPER_FACE_Y));
            EXPECT_EQ(CellColour(34, 12), 9);
        } else {
            EXPECT_TRUE(FrontPixelsUntouched());
        }
    }
    // From 256 on the background is the calling screen's own.
    front_ = original_;
    // The back image gets a colour of its own to tell it from the old front picture: the "e" block
    // of message 0x201 must leave 0x22, not 0x40.
    std::fill(back_.begin() + SCREEN_PIXEL_OFFSET, back_.end(), 0x22);
    WriteScript(52, Marker(1) + std::string(1, 0) + Lines({"<06", "e"}));
    ShowMessage(0x201);
    EXPECT_EQ(Front(0, 0), 0x22);
    EXPECT_EQ(Front(UPPER_FACE_X, UPPER_FACE_Y + 80), 0x22);
}

TEST_F(MessageTest, TextPrefixes) {
    UnitRecord unit = {};
    unit.stats.charId = 2;  // "루루", 4 bytes
    UnitRecord nameless = {};
    nameless.stats.charId = 13;  // generic units are named after their class
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        // The digit after a prefix picks the argument: ".1AB" shows argument 1, NM, and then the
        // text AB.
        std::vector<MessageArg> args;
        // FillColour marks cells where nothing may be left. After "kaABCDEFGH" the text covers
        // columns 16 to 23; "seA" must turn 18 back into fill, while 10 now belongs to the longer,
        // six-byte name in columns 6 to 11. A goal of AB takes columns 39 and 40, as (80 - 2) / 2
        // = 39; ninety letters do not fit and start at column 6.
        std::vector<Cell> cells;
    } cases[] = {
        {"label: the argument in colour 9, the text a row lower",
         {">.", ".1AB"}, {"x", "NM"}, {{6, 12, 9}, {7, 12, 9}, {6, 13, 15}, {8, 12, FillColour(8)}}},
        {"named speaker: name, the bracket at +8, text indented by 10",
         {">.", "/1AB"}, {"x", "NM"}, {{6, 12, 15}, {8, 12, FillColour(8)}, {14, 12, 15}, {16, 12, 15}, {17, 12, 15}}},
        {"speaker code: the character's name",
         {">.", "kaAB"}, {}, {{6, 12, 15}, {6 + HERO_NAME_COLUMNS, 12, FillColour(10)}, {14, 12, 15}, {16, 12, 15}}},
        {"an unknown code has no name but the bracket and the indent",
         {">.", "zzAB"}, {}, {{6, 12, FillColour(6)}, {14, 12, 15}, {16, 12, 15}}},
        {"the indent carries to the next line",
         {">.", "/0AB", "CD"}, {"N"}, {{16, 13, 15}, {6, 13, FillColour(6)}}},
        {"question: the unit's name in colour 7 a row below, then the question",
         {"<.", "@0AB"}, {&unit}, {{26, 3, 15}, {30, 4, 7}, {33, 4, 7}, {34, 4, 15}, {26, 4, FillColour(26)}}},
        {"question about a character without a name: nothing but the text",
         {"<.", "@0AB"}, {&nameless}, {{26, 3, 15}, {30, 4, FillColour(30)}, {34, 4, FillColour(34)}}},
        {"goal: the title at +28, the text two rows lower, centred",
         {">.", "-AB"}, {}, {{34, 12, 9}, {39, 14, 15}, {40, 14, 15}, {38, 14, FillColour(38)}}},
        {"an overlong goal starts at the text column",
         {">.", "-" + std::string(90, 'X')}, {}, {{6, 14, 15}, {34, 12, 9}}},
        {"a prefix erases the previous text block",
         {">.", "kaABCDEFGH", "seA"}, {}, {{18, 12, FillColour(18)}, {16, 12, 15}, {10, 12, 15}}},
        {"a prefix before any window command draws on the lower window's place",
         {".0AB"}, {"N"}, {{6, 12, 9}, {6, 13, 15}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        front_ = original_;
        // Lines takes an initializer list, which cannot be built from a vector, so these lines get
        // their NULs here.
        std::string bytes = Marker(1) + std::string(1, 0);
        for (const std::string& line : c.lines) bytes += line + std::string(1, 0);
        WriteScript(1, bytes + Lines({"a"}));
        Show(1, c.args);
        for (const Cell& cell : c.cells)
            EXPECT_EQ(CellColour(cell.col, cell.row), cell.colour) << "column " << cell.col << ", row " << cell.row;
    }
}

TEST_F(MessageTest, ClickWaitsLockThePointerOnThePrompt) {
    WriteFace("12");
    struct Case {
        const char* name;
        const char* window;
        // The prompt stands 46 columns right of the text column, or 64 in the lower window when no
        // face takes up the room. With the face that is x (6 + 46) * 8 = 416, without it 560.
        int promptX, promptY;
    } cases[] = {
        {"lower window with a face", ">12", (6 + 46) * 8, (12 + 4) * 20},
        {"lower window without one", ">.", (6 + 64) * 8, (12 + 4) * 20},
        {"upper window", "<.", (26 + 46) * 8, (3 + 4) * 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        front_ = original_;
        const bool upper = c.window[0] == '<';
        const int col = upper ? 26 : 6, row = upper ? 3 : 12;
        // "kak" is the speaker code "ka" followed by "k", which shows the text and then waits for
        // a click.
        WriteBlock({c.window, "kakABCDEF", "seG", "a"});
        SetCursorLock(10, 20, 30, 40);
        int lockDuring[4] = {};
        uint8_t textDuring = 0, nameEnd = 0;
        During(600, [&] {
            std::memcpy(lockDuring, g_cursorLock, sizeof lockDuring);
            textDuring = CellColour(col + 10, row);
            nameEnd = CellColour(col + HERO_NAME_COLUMNS, row);
        });
        Click(1000);
        ShowMessage(1);
        // Both corners of the lock are the same point, so the pointer cannot move off the prompt.
        EXPECT_EQ(lockDuring[0], c.promptX);
        EXPECT_EQ(lockDuring[1], c.promptY);
        EXPECT_EQ(lockDuring[2], c.promptX);
        EXPECT_EQ(lockDuring[3], c.promptY);
        EXPECT_EQ(textDuring, 15) << "the text on the name's row, indented";
        EXPECT_EQ(nameEnd, FillColour(col + HERO_NAME_COLUMNS));
        // After the click the next speaker's block replaced the old text.
        EXPECT_EQ(CellColour(col + 12, row), FillColour(col + 12));
        EXPECT_EQ(CellColour(col + 10, row), 15);
        EXPECT_EQ(g_cursorLock[0], 10);
        EXPECT_EQ(g_cursorLock[3], 40);
        EXPECT_EQ(g_cursorVisible, 1);
    }
}

TEST_F(MessageTest, ClearThenFadeInBeforeTheWait) {
    for (auto& channel : g_scenePalette.bgr) channel[0] = channel[1] = channel[2] = 9;
    WriteBlock({"+", "KAB", "a"});
    RgbQuad coloursDuring = {};
    uint8_t pixelDuring = 0xFF, backDuring = 0xFF;
    During(1500, [&] {
        coloursDuring = reinterpret_cast<RgbQuad*>(ScreenColours(g_frontScreen))[3];
        pixelDuring = Front(600, 400);
        backDuring = *ScreenPixel(g_backScreen, 600, 400);
    });
    Click(2000);
    ShowMessage(1);
    EXPECT_EQ(pixelDuring, 0);
    EXPECT_EQ(backDuring, 0);
    // A scene level of 9 ends as 9 * 17 = 153 in the image's colour table, so the fade was
    // complete at 1500 ms, while the message still waited for the click at 2000.
    EXPECT_EQ(coloursDuring.red, 9 * 17);
    EXPECT_EQ(coloursDuring.blue, 9 * 17);
    EXPECT_EQ(CellColour(6, 13), 15);
}

TEST_F(MessageTest, MalformedScriptsStayInsideTheFile) {
    WriteFace("??");
    // Larger than its place: put at x 448, a width of 200 would reach x 647, past the last column
    // 639. Pixel (639, 415) is 191 across and 215 down in the picture, so it must still be drawn.
    WriteFace("77", TestFace(200, 240));
    UnitRecord unit = {};
    unit.stats.charId = 3;
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<MessageArg> args;
        size_t memoryErrors;
        std::function<void()> check;
    } cases[] = {
        {"no end line: the block ends with the file", Marker(1) + std::string(1, 0) + Lines({">.", "-AB"}), {}, 0,
         [] { EXPECT_EQ(CellColour(34, 12), 9); }},
        {"the last line without its NUL", Marker(1) + std::string(1, 0) + Lines({">."}) + "-AB", {}, 0,
         [] { EXPECT_EQ(CellColour(39, 14), 15); }},
        {"the marker is the file's last two bytes", Lines({"xx"}) + Marker(1), {}, 0,
         [this] { EXPECT_TRUE(FrontPixelsUntouched()); }},
        {"the block is not in the file", Marker(2) + std::string(1, 0) + Lines({"-AB", "e"}), {}, 0,
         [this] { EXPECT_TRUE(FrontPixelsUntouched()); }},
        {"an empty file", "", {}, 0, [this] { EXPECT_TRUE(FrontPixelsUntouched()); }},
        {"an overlong line is cut, and its rest is not a line",
         Marker(1) + std::string(1, 0) + Lines({std::string(MESSAGE_LINE_MAX, 'A') + "+" + std::string(50, 'B'), "a"}),
         {}, 0, [] {
             // The cut-off rest begins with "+"; taken as a line of its own it would have
             // blackened this pixel.
             EXPECT_EQ(Front(600, 400), BACKGROUND);
             EXPECT_EQ(CellColour(6, 13), 15);
         }},
        {"arguments not passed draw nothing",
         Marker(1) + std::string(1, 0) + Lines({"<*", ">*", ".5AB", "/7CD", "@", "@0", "a"}), {}, 0,
         [] { EXPECT_FALSE(Mirrored(UPPER_FACE_X, UPPER_FACE_Y) || Unmirrored(LOWER_FACE_X, LOWER_FACE_Y)); }},
        {"arguments of the other kind draw nothing",
         Marker(1) + std::string(1, 0) + Lines({"<*", ".0AB", "@0", "a"}), {"text", &unit}, 0,
         [] {
             EXPECT_FALSE(Mirrored(UPPER_FACE_X, UPPER_FACE_Y));
             EXPECT_NE(CellColour(30, 4), 15) << "no name: no question";
         }},
        {"a one-character face code", Marker(1) + std::string(1, 0) + Lines({"<5", "a"}), {}, 1,
         [] { EXPECT_EQ(Front(8 * 4, 40), CHIP_COLOUR + 0); }},
        {"a face code past the table", Marker(1) + std::string(1, 0) + Lines({"<??", "a"}), {}, 0,
         [] { EXPECT_TRUE(Mirrored(UPPER_FACE_X, UPPER_FACE_Y)); }},
        {"a portrait too large for its place draws what fits", Marker(1) + std::string(1, 0) + Lines({">77", "a"}),
         {}, 0, [] {
             EXPECT_EQ(Front(LOWER_FACE_X + 80, LOWER_FACE_Y + 100), FACE_BODY);
             EXPECT_EQ(Front(639, 415), FACE_BODY);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        front_ = original_;
        size_t boxesBefore = host_->Boxes().size();
        WriteScript(1, c.bytes);
        Show(1, c.args);
        EXPECT_EQ(host_->Boxes().size() - boxesBefore, c.memoryErrors);
        c.check();
    }
    EXPECT_EQ(BoxesWith("Memory Error"), host_->Boxes().size());
}

TEST_F(MessageTest, MissingFilesShowTheirBoxes) {
    g_stageIndex = 5;  // no stage06.msg
    ShowMessage(0x30);
    ASSERT_EQ(host_->Boxes().size(), 2u);
    EXPECT_NE(host_->Boxes()[0].text.find("stage06.msg"), std::string::npos);
    EXPECT_EQ(host_->Boxes()[1].text, "Memory Error");
    EXPECT_TRUE(FrontPixelsUntouched());

    g_stageIndex = 0;
    WriteBlock({"<88", "a"});  // no face88
    ShowMessage(1);
    ASSERT_GE(host_->Boxes().size(), 3u);
    EXPECT_EQ(host_->Boxes().back().text, "Memory Error");
    EXPECT_EQ(Front(8 * 4, 40), CHIP_COLOUR + 0) << "the window opens without the face";
}

// The picture reader posts the program's quit when a portrait is missing; the
// flow then unwinds from the next wait, and the window's saved areas and the
// script go with it.
host::LRESULT QuitInsideMessageProc(HWND hwnd, uint32_t message, host::WPARAM wParam, host::LPARAM lParam) {
    // ShowMessage runs inside this window message, so WM_APP_QUIT arrives at the same procedure
    // while the outer call is still in progress. The test starts it by posting, so that the pump
    // is the caller.
    if (message == WM_APP_RUN_TITLE) {
        ShowMessage(1);
        return 0;
    }
    if (message == WM_APP_QUIT) {
        host::BeginShutdown();
        host::PostQuitMessage(0);
        return 0;
    }
    return testsupport::GameTestProc(hwnd, message, wParam, lParam);
}

TEST_F(MessageTest, AQuitInsideTheWindowFreesWhatItSaved) {
    WriteFace("12");
    // Portrait 12 opens the lower window, the missing 88 causes the quit, and "kAB" is the wait it
    // ends. No click is scheduled, so nothing but the quit can end that wait.
    WriteBlock({">12", "<88", "kAB", "a"});  // no face88
    HWND window = testsupport::OpenTestGameWindow("message-quit-test", QuitInsideMessageProc);
    g_hwndActive = g_hwndMain = window;
    host::PostMessage(window, WM_APP_RUN_TITLE, 0, 0);
    EXPECT_EQ(testsupport::PumpUntilQuit(), 0);
    EXPECT_TRUE(host::ShuttingDown());
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
}

// The game skips a block its script lacks; the tests' strict check makes
// that a failure naming the block and the script.
TEST_F(MessageTest, AMissingBlockIsSkippedAndFailsTheStrictCheck) {
    WriteBlock({"-AB", "a"});
    // Records the messages asked for from here on and fails the test on a missing block.
    testsupport::StrictMessages strict;
    // The macro catches the failure raised inside it and expects it to hold this text, so the test
    // itself still passes.
    EXPECT_NONFATAL_FAILURE(ShowMessage(0x32), "message block 0x32 is not in x:stage01.msg");
    EXPECT_TRUE(FrontPixelsUntouched());
    ShowMessage(1);
    EXPECT_EQ(CellColour(34, 12), 9);
    strict.AllowMissing();
    // After AllowMissing a missing block raises no failure, but it is still recorded, hence the
    // three entries.
    ShowMessage(0x33);
    ASSERT_EQ(strict.Asked().size(), 3u);
    EXPECT_EQ(strict.Ids(), (std::vector<int>{0x32, 1, 0x33}));
    EXPECT_FALSE(strict.Asked()[0].found);
    EXPECT_TRUE(strict.Asked()[1].found);
    EXPECT_EQ(strict.Asked()[1].script, "x:stage01.msg");
    EXPECT_TRUE(host_->Boxes().empty());
}

TEST_F(MessageTest, FindSpeakerCode) {
    // The first two letters count, so "kax" matches like "ka", and their order matters. 0 means no
    // match, which is also the answer for text shorter than two letters.
    const std::pair<const char*, int> cases[] = {
        {"ka", 1}, {"ru", 2}, {"re", 23}, {"kax", 1}, {"zz", 0}, {"k", 0}, {"", 0}, {"ak", 0},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(FindSpeakerCode(text), want) << text;
}

// ---- The sample game's scripts and portraits ----

struct Block {
    int number;
    std::vector<std::string> lines;
    // True if an "e" or "a" line was met before the next marker or the end of the file.
    bool ended;
};

std::string ReadAll(const std::string& path) {
    // A file that cannot be opened yields an empty string, which the caller rejects.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every marker line of the file, with its lines up to the end line.
std::vector<Block> ParseBlocks(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == 0) {
            lines.push_back(bytes.substr(start, i - start));
            start = i + 1;
        }
    // start is one past the last NUL, so anything after that NUL makes the two differ.
    EXPECT_EQ(start, bytes.size()) << "every line ends with a NUL";
    std::vector<Block> blocks;
    for (size_t i = 0; i < lines.size(); ++i) {
        // This also skips the ordinary lines inside blocks: the outer loop walks over them again,
        // since the inner one has its own index.
        if (lines[i].size() != 2 || lines[i][0] != '#') continue;
        Block b{static_cast<uint8_t>(lines[i][1]), {}, false};
        // An empty line is allowed here: index 0 of an empty string is a NUL in C++, not an error.
        for (size_t j = i + 1; j < lines.size() && lines[j][0] != '#'; ++j) {
            if (lines[j] == "e" || lines[j] == "a") {
                b.ended = true;
                break;
            }
            b.lines.push_back(lines[j]);
        }
        blocks.push_back(b);
    }
    return blocks;
}

TEST_F(MessageTest, SampleScriptsAreWellFormed) {
    // The general blocks and the story's scene blocks appended to them.
    for (auto writer : {sample::WriteMessageScripts, sample::WriteEpisode1Scripts, sample::WriteEndingScripts,
                        sample::WriteEpisode2Scripts, sample::WriteEpisode3PrologueScripts,
                        sample::WriteEpisode3EventScripts})
        ASSERT_TRUE(writer(dir_));
    ASSERT_TRUE(sample::WriteFacePortraits(dir_));
    for (int number = 1; number <= 52; ++number) {
        SCOPED_TRACE("stage" + std::to_string(number));
        char name[32];
        std::snprintf(name, sizeof name, "/dat/stage%02d.msg", number);
        const std::string bytes = ReadAll(dir_ + name);
        ASSERT_FALSE(bytes.empty());
        std::vector<Block> blocks = ParseBlocks(bytes);
        std::vector<int> numbers;
        for (const Block& b : blocks) {
            SCOPED_TRACE(b.number);
            numbers.push_back(b.number);
            EXPECT_TRUE(b.ended);
            // The search takes the first "#" and number byte: it must be this marker.
            EXPECT_EQ(bytes.find(Marker(b.number) + std::string(1, 0)), bytes.find(Marker(b.number)));
            for (const std::string& line : b.lines) {
                EXPECT_LE(line.size(), static_cast<size_t>(MESSAGE_LINE_MAX));
                EXPECT_EQ(line.find('#'), std::string::npos);
                // Picks the window lines with a two-character face code; "<", "<." and "<*" name
                // no file.
                if ((line[0] == '<' || line[0] == '>') && line.size() == 3 && line[1] != '*') {
                    SCOPED_TRACE(line);
                    PackedDib* face = LoadFacePortrait(line.c_str() + 1);
                    ASSERT_NE(face, nullptr);
                    EXPECT_EQ(face->Width(), FACE_SIZE);
                    EXPECT_EQ(face->Height(), FACE_SIZE);
                    std::free(face);
                }
                // Two lower-case letters at the start are taken for a speaker code, so a "k" line
                // whose text begins with a lower-case letter has to form a known code too. The
                // bytes of Korean characters do not match here.
                if (line.size() >= 2 && line[0] >= 'a' && line[0] <= 'z' && line[1] >= 'a' && line[1] <= 'z') {
                    EXPECT_GT(FindSpeakerCode(line.c_str()), 0) << line;
                }
            }
        }
        // Stages 1 to 50 each need block 0x40, the one SampleBlocksPlay shows as clear conditions.
        if (number <= 50) {
            EXPECT_NE(std::find(numbers.begin(), numbers.end(), 0x40), numbers.end());
        }
        if (number == 51) {
            // The message number names the file in its high byte, so the low byte alone is
            // compared with the block numbers of stage51.
            for (int item = 0; item < ITEM_COUNT; ++item)
                EXPECT_NE(std::find(numbers.begin(), numbers.end(), GetItemDescriptionMessage(item) & 0xFF),
                          numbers.end())
                    << "item " << item;
        }
        if (number == 52) {
            std::vector<int> wanted = {0x37, 0x38, 0x39};
            for (int block = 0x40; block <= 0x57; ++block) wanted.push_back(block);
            for (int block : wanted)
                EXPECT_NE(std::find(numbers.begin(), numbers.end(), block), numbers.end()) << block;
        }
    }
    for (int c = 0; c < CHARACTER_COUNT; ++c) {
        if (g_faceOfCharacter[c] < 0) continue;
        UnitStats stats = {};
        stats.charId = static_cast<int16_t>(c);
        PackedDib* face = LoadFacePortrait(GetUnitFaceCode(&stats));
        ASSERT_NE(face, nullptr) << c;
        std::free(face);
    }
    EXPECT_TRUE(host_->Boxes().empty());
}

TEST_F(MessageTest, SampleBlocksPlay) {
    ASSERT_TRUE(sample::WriteMessageScripts(dir_));
    ASSERT_TRUE(sample::WriteFacePortraits(dir_));
    UnitRecord hero = {}, partner = {};
    hero.stats.charId = 1;
    partner.stats.charId = 2;
    KeepClicking();

    ShowMessage(0x40);  // stage 1's clear conditions, then the old picture
    EXPECT_TRUE(FrontPixelsUntouched());

    ShowMessage(GetItemDescriptionMessage(62), {g_itemTable[62].name});
    EXPECT_EQ(CellColour(6, 12), 9) << "the item's name";
    EXPECT_EQ(CellColour(6, 13), 15);

    front_ = original_;
    ShowMessage(0x240, {&hero});  // the shop's windows
    EXPECT_EQ(Front(UPPER_FACE_X + 80, UPPER_FACE_Y + 80), SAMPLE_SKIN) << "the unit's portrait above";
    EXPECT_EQ(Front(8 * 4, 20 * 11), CHIP_COLOUR + 0);
    ShowMessage(0x240 + 1, {GetUnitName(&hero.stats)});
    EXPECT_EQ(CellColour(16, 12), 15) << "the greeting after the name";
    ShowMessage(0x238, {&hero});
    ShowMessage(0x239, {""});
    ShowMessage(0x237, {&hero, &partner});
    EXPECT_EQ(Front(LOWER_FACE_X + 80, LOWER_FACE_Y + 80), SAMPLE_SKIN) << "the partner's portrait below";

    g_stageIndex = 30;
    ShowMessage(0x38);
    // Index 34 reads the same block number from stage35, where the block asks about the unit: its
    // name stands where a "@" line puts it, column 30 of row 4.
    g_stageIndex = 34;
    ShowMessage(0x38, {&partner});
    EXPECT_EQ(CellColour(30, 4), 7) << "the companion's name";
    // These ids are below 0x100, so they come from stage35.msg as well; the check after them is
    // that no box appeared.
    for (int id : {0x36, 0x37, 0x39, 0x5A, 0x40 + 2, 0x60 + 2, 0x40 + 13, 0x60 + 22}) ShowMessage(id);
    EXPECT_TRUE(host_->Boxes().empty());
}

}  // namespace
