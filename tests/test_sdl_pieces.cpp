// The SDL back end's pieces that need no display: the frame conversion, the
// code page 949 text of boxes and the lookup of ripped music tracks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "host/sdl/frame_convert.h"
#include "host/sdl/sdl_audio.h"
#include "host/sdl/sdl_message_box.h"

namespace {

constexpr uint32_t kBlack = 0xFF000000u;

// A 6 x 4 image whose pixel (x, y), y from the top, is 10 * y + x + 1,
// stored bottom row first; colour i is blue i, green 2i, red 3i.
struct SmallImage {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(6 * 4);
    std::vector<uint8_t> colours = std::vector<uint8_t>(1024);
    host::Image8 image;
    SmallImage() {
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) pixels[(3 - y) * 6 + x] = static_cast<uint8_t>(10 * y + x + 1);
        for (int i = 0; i < 256; ++i) {
            colours[i * 4] = static_cast<uint8_t>(i);
            colours[i * 4 + 1] = static_cast<uint8_t>(2 * i);
            colours[i * 4 + 2] = static_cast<uint8_t>(3 * i);
            colours[i * 4 + 3] = 0;
        }
        image = host::Image8{pixels.data(), 6, 4, colours.data()};
    }
};

uint32_t Colour(int i) {
    return kBlack | (uint32_t(3 * i & 0xFF) << 16) | (uint32_t(2 * i & 0xFF) << 8) | uint32_t(i & 0xFF);
}

struct ConvertCase {
    const char* name;
    host::Rect src;
    int dstX, dstY;
};

TEST(SdlFrameConvert, ShowsTheSourceRectangleAtTheDestinationAndBlackElsewhere) {
    const ConvertCase cases[] = {
        {"whole image at the origin", {0, 0, 6, 4}, 0, 0},
        {"inner rectangle moved", {1, 1, 4, 3}, 2, 1},
        {"destination left of and above the frame", {0, 0, 6, 4}, -2, -1},
        {"destination past the frame's right and bottom", {0, 0, 6, 4}, 5, 3},
        {"source reaching outside the image", {-1, -1, 9, 7}, 0, 0},
        {"empty source", {3, 2, 3, 2}, 1, 1},
        {"destination wholly outside", {0, 0, 6, 4}, 40, 0},
    };
    constexpr int W = 8, H = 5, PITCH = 10;
    SmallImage picture;
    for (const ConvertCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> frame(PITCH * H, 0x12345678u);
        host::ConvertImage8(picture.image, c.src, c.dstX, c.dstY, frame.data(), W, H, PITCH);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                int sx = c.src.left + x - c.dstX, sy = c.src.top + y - c.dstY;
                bool shown = sx >= c.src.left && sx < c.src.right && sy >= c.src.top && sy < c.src.bottom &&
                             sx >= 0 && sx < 6 && sy >= 0 && sy < 4;
                uint32_t want = shown ? Colour(10 * sy + sx + 1) : kBlack;
                ASSERT_EQ(frame[y * PITCH + x], want) << "at " << x << "," << y;
            }
        // The padding past each row's width is not the frame's.
        for (int y = 0; y < H; ++y) EXPECT_EQ(frame[y * PITCH + W], 0x12345678u);
    }
}

TEST(SdlFrameConvert, ConvertsLongRowsAndTheFullTable) {
    // Rows longer than one 8-pixel step, every colour index once.
    std::vector<uint8_t> pixels(256);
    for (int i = 0; i < 256; ++i) pixels[i] = static_cast<uint8_t>(255 - i);
    SmallImage tables;
    host::Image8 image{pixels.data(), 37, 6, tables.colours.data()};
    std::vector<uint32_t> frame(37 * 6);
    host::ConvertImage8(image, {0, 0, 37, 6}, 0, 0, frame.data(), 37, 6, 37);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 37; ++x) ASSERT_EQ(frame[y * 37 + x], Colour(pixels[(5 - y) * 37 + x]));
}

// A frame kept after one present, then a change made: whether the next
// present would show the same.
TEST(SdlShownFrame, SameOnlyWhenNothingVisibleChanged) {
    struct Case {
        const char* name;
        bool same;
        std::function<void(SmallImage&, host::Rect&, int& dstX, int& outWidth, std::string& debugLine)> change;
    };
    // The view (1, 0)-(5, 3) of the 6 x 4 image at (1, 1) of an 8 x 5 frame:
    // pixel values 2..5, 12..15 and 22..25 show; column 0, column 5 and row 3
    // (values 31..36) do not.
    const Case cases[] = {
        {"nothing", true, [](SmallImage&, host::Rect&, int&, int&, std::string&) {}},
        {"a pixel on the view", false,
         [](SmallImage& p, host::Rect&, int&, int&, std::string&) { p.pixels[(3 - 1) * 6 + 2] = 99; }},
        {"a pixel in the column left of the view", true,
         [](SmallImage& p, host::Rect&, int&, int&, std::string&) { p.pixels[(3 - 1) * 6 + 0] = 99; }},
        {"a pixel in the row below the view", true,
         [](SmallImage& p, host::Rect&, int&, int&, std::string&) { p.pixels[(3 - 3) * 6 + 2] = 99; }},
        {"a colour that a view pixel uses", false,
         [](SmallImage& p, host::Rect&, int&, int&, std::string&) { p.colours[12 * 4 + 1] ^= 1; }},
        {"a colour that only hidden pixels use", true,
         [](SmallImage& p, host::Rect&, int&, int&, std::string&) { p.colours[31 * 4] ^= 1; }},
        {"a colour that no pixel uses", true,
         [](SmallImage& p, host::Rect&, int&, int&, std::string&) { p.colours[200 * 4 + 2] ^= 1; }},
        {"the unused fourth byte of a used colour", true,
         [](SmallImage& p, host::Rect&, int&, int&, std::string&) { p.colours[12 * 4 + 3] = 7; }},
        {"the source rectangle", false,
         [](SmallImage&, host::Rect& src, int&, int&, std::string&) { src.left = 2; }},
        {"the destination", false, [](SmallImage&, host::Rect&, int& dstX, int&, std::string&) { dstX = 2; }},
        {"the output's size", false, [](SmallImage&, host::Rect&, int&, int& w, std::string&) { w = 9; }},
        {"the debug line", false, [](SmallImage&, host::Rect&, int&, int&, std::string& line) { line = "t=1"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SmallImage picture;
        host::Rect src{1, 0, 5, 3};
        int dstX = 1, outWidth = 8;
        std::string line;
        host::ShownFrame shown;
        EXPECT_FALSE(shown.SameAs(picture.image, src, dstX, 1, outWidth, 5, line.c_str()));
        shown.Keep(picture.image, src, dstX, 1, outWidth, 5, line.c_str());
        c.change(picture, src, dstX, outWidth, line);
        EXPECT_EQ(shown.SameAs(picture.image, src, dstX, 1, outWidth, 5, line.c_str()), c.same);
    }
}

TEST(SdlShownFrame, AColourSkippedWhileUnusedCountsOnceAPixelTakesIt) {
    SmallImage picture;
    const host::Rect src{0, 0, 6, 4};
    host::ShownFrame shown;
    shown.Keep(picture.image, src, 0, 0, 6, 4, "");
    picture.colours[200 * 4] ^= 1;  // unused: nothing to show
    EXPECT_TRUE(shown.SameAs(picture.image, src, 0, 0, 6, 4, ""));
    picture.pixels[0] = 200;
    EXPECT_FALSE(shown.SameAs(picture.image, src, 0, 0, 6, 4, ""));
    // Nothing of the image on the frame: black either way, whatever it holds.
    shown.Keep(picture.image, src, 40, 0, 6, 4, "");
    picture.pixels[1] = 77;
    picture.colours[0] ^= 1;
    EXPECT_TRUE(shown.SameAs(picture.image, src, 40, 0, 6, 4, ""));
    EXPECT_TRUE(shown.SameAs(host::Image8{}, src, 0, 0, 6, 4, ""));
}

TEST(SdlMessageBoxText, ConvertsCodePage949ToUtf8) {
    EXPECT_EQ(host::Cp949ToUtf8("\xC8\xAE\xC0\xCE"), "\xED\x99\x95\xEC\x9D\xB8");  // 확인
    EXPECT_EQ(host::Cp949ToUtf8("error [x]"), "error [x]");
    EXPECT_EQ(host::Cp949ToUtf8(""), "");
    // Bytes that are no code page 949 text come out as '?', and the rest goes on.
    EXPECT_EQ(host::Cp949ToUtf8("\xFF" "a"), "?a");
    EXPECT_EQ(host::Cp949ToUtf8("a\xC8"), "a?");
}

class SdlTrackFiles : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/veltrane-tracks-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
        std::filesystem::create_directory("music");
    }
    void TearDown() override {
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir_);
    }
    static void Touch(const std::string& name) { std::ofstream(name) << "x"; }
    std::filesystem::path dir_, old_;
};

TEST_F(SdlTrackFiles, FindsRippedTracksByNumberFolderAndEnding) {
    Touch("music/track07.flac");
    Touch("track07.ogg");  // the music folder comes first
    Touch("track3.wav");   // one digit, in the working directory
    Touch("music/Track12.MP3");  // names differ in case between copies
    EXPECT_EQ(host::FindTrackFile(7), "music/track07.flac");
    EXPECT_EQ(host::FindTrackFile(3), "track3.wav");
    EXPECT_EQ(host::FindTrackFile(12), "music/Track12.MP3");
    EXPECT_EQ(host::FindTrackFile(4), "");
    std::filesystem::create_directory("music/track05.ogg");  // a folder is no track
    EXPECT_EQ(host::FindTrackFile(5), "");
}

}  // namespace
