// Data files, pictures, save files and the LZ expander, on fixtures made here.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "host/files.h"
#include "host/lz.h"
#include "platform/files.h"
#include "platform/shell.h"
#include "tests/support/headless.h"
#include "tools/sample_data/bmp_writer.h"
#include "tools/sample_data/szdd.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// "DIB를 읽는도중 에러 발생"
const std::string DIB_ERROR = "DIB\xB8\xA6 \xC0\xD0\xB4\xC2\xB5\xB5\xC1\xDF \xBF\xA1\xB7\xAF \xB9\xDF\xBB\xFD";

// Writes pictures, data files and saves into a temporary folder, points the game's directory
// globals at it, and checks what the loaders return and report. Error boxes are collected by the
// headless host, and window messages end up in this list once they are pumped. Test bitmaps carry
// a pixel pattern computed from the position, so the same formula serves to build and to verify
// them. A block returned by LoadDataFile belongs to the caller and is released with std::free. The
// expander tests feed compressed streams, hand made or from the sample compressor, and compare the
// output byte for byte.
std::vector<uint32_t> g_received;

// Keeps the message number alone and handles nothing. It runs when the host delivers a message, so
// a posted message does not show in g_received until a test pumps.
host::LRESULT RecordingProc(host::HWND, uint32_t message, host::WPARAM, host::LPARAM) {
    g_received.push_back(message);
    return 0;
}

// Stores the low byte first, as bitmap and SZDD headers need: 0x10010 becomes 10 00 01 00. The
// vector is not enlarged, so at + 4 must lie within it.
void PutU32(Bytes& b, size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) b[at + k] = static_cast<uint8_t>(v >> (8 * k));
}

// The 1 added keeps the first pixel from being 0, which would look like a zero-filled byte. Values
// wrap at 256 in larger pictures: (63, 39) gives 454, stored as 198.
uint8_t PixelValue(int x, int y) { return static_cast<uint8_t>(x + 10 * y + 1); }

// An 8-bit bitmap of w x h with `colours` table entries (biClrUsed as given,
// 0 meaning 256), pixel (x, y) = PixelValue, and `gap` bytes between the
// table and the pixels (reached through bfOffBits unless offBitsZero).
Bytes MakeBmp(int w, int h, int colours = 256, int clrUsedField = 256, int gap = 0, bool offBitsZero = false) {
    // Bitmap rows are padded to four bytes: a width of 6 gives 9 / 4 * 4 = 8.
    int row = (w + 3) / 4 * 4;
    // File header, info header, four bytes per colour, then the gap. With 256 colours and no gap
    // the pixels start at 1078, with 16 colours at 118.
    size_t offBits = 14 + 40 + 4 * static_cast<size_t>(colours) + gap;
    // Starting from zeros leaves the fields not set below at 0, among them the compression field,
    // which then means plain pixels.
    Bytes b(offBits + static_cast<size_t>(row) * h, 0);
    b[0] = 'B';
    b[1] = 'M';
    PutU32(b, 2, static_cast<uint32_t>(b.size()));
    PutU32(b, 10, offBitsZero ? 0 : static_cast<uint32_t>(offBits));
    PutU32(b, 14, 40);
    PutU32(b, 18, static_cast<uint32_t>(w));
    PutU32(b, 22, static_cast<uint32_t>(h));
    // Planes and bits per pixel are 16-bit fields; their high bytes are already 0.
    b[26] = 1;
    b[28] = 8;
    PutU32(b, 34, static_cast<uint32_t>(row * h));
    // Kept apart from the real table size so that a field of 0 can be paired with 256 entries.
    PutU32(b, 46, static_cast<uint32_t>(clrUsedField));
    for (int i = 0; i < colours; ++i) b[54 + 4 * i] = static_cast<uint8_t>(i);  // blue = index
    // Rows are stored bottom-up: with h = 2, row 0 of the picture is the second row in the file.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b[offBits + static_cast<size_t>(h - 1 - y) * row + x] = PixelValue(x, y);
    return b;
}

// Size is checked before the pixels so that the loops stay inside the picture. A failed ASSERT
// ends this function only; the calling test carries on.
void ExpectPixels(const PackedDib* dib, int w, int h) {
    ASSERT_NE(dib, nullptr);
    ASSERT_EQ(dib->Width(), w);
    ASSERT_EQ(dib->Height(), h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) ASSERT_EQ(*dib->Pixel(x, y), PixelValue(x, y)) << x << "," << y;
}

// Gives each test its own folder, host and window, so boxes, clock and received messages start
// from nothing.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::InstallHeadlessHost();
        char pattern[] = "/tmp/veltrane-files-XXXXXX";
        // mkdtemp writes the final name over the X characters, which is why the pattern is a local
        // array and not a literal.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        fs::create_directory(dir_ + "/dat");
        fs::create_directory(dir_ + "/bmp");
        // The work folder is stored without a closing slash, while the data and picture folders
        // have one.
        std::snprintf(g_workDir, sizeof g_workDir, "%s", dir_.c_str());
        std::snprintf(g_datDir, sizeof g_datDir, "%s/dat/", dir_.c_str());
        std::snprintf(g_bmpDir, sizeof g_bmpDir, "%s/bmp/", dir_.c_str());
        host::RegisterWindowClass("files-test", RecordingProc);
        // The picture loader uses this window as the owner of its open-error box, and the quit
        // message arrives at its procedure.
        g_hwndActive = host::CreateWindow("files-test", "", 0, 0, 640, 480);
        g_received.clear();
        // Cancels an allocation failure that an earlier test may have left pending.
        FailNextBlockAllocations(0);
    }
    void TearDown() override {
        fs::remove_all(dir_);
        g_hwndActive = 0;
    }

    // Replaces an existing file. The stream is a temporary that closes at the end of the
    // statement, so the file is complete before a loader opens it.
    void Write(const std::string& rel, const Bytes& bytes) {
        std::ofstream(dir_ + "/" + rel, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                               static_cast<std::streamsize>(bytes.size()));
    }
    // A missing file reads as empty.
    Bytes Read(const std::string& rel) {
        std::ifstream in(dir_ + "/" + rel, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    const std::vector<host::BoxRecord>& Boxes() { return testsupport::Headless().Boxes(); }
    // Only for names ending in .gem; for others the block holds raw bytes and not a picture.
    PackedDib* LoadPicture(const char* name) { return static_cast<PackedDib*>(LoadDataFile(name)); }

    std::string dir_;
};

// ---- Names -----------------------------------------------------------------------

TEST_F(FilesTest, NameRuleChoosesFolderAndReader) {
    Write("bmp/x.BMP", MakeBmp(8, 2));
    Write("dat/stage01.map", Bytes(77, 5));
    struct Case {
        const char* name;
        // A name needs a dot and a three-character extension; the letter and colon in front are
        // optional. .gem in either case selects the picture reader and other extensions the raw
        // one.
        int kind;  // 0 nothing, 1 picture, 2 raw
    } cases[] = {
        {"a:x.gem", 1}, {"x.gem", 1},          {"Q:x.GEM", 1}, {"b:x.geM", 1},
        {"a:stage01.map", 2}, {"stage01.map", 2}, {"a:xx", 0},    {"a:xgem", 0}, {"a:x.ge", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A value no load can give, so the 77 below must have been set by this call.
        g_lastFileSize = -1;
        void* block = LoadDataFile(c.name);
        if (c.kind == 0) {
            EXPECT_EQ(block, nullptr);
        } else if (c.kind == 1) {
            ExpectPixels(static_cast<PackedDib*>(block), 8, 2);
            // The prefix is dropped and the extension replaced: x.gem is read from x.BMP in the
            // picture folder.
            EXPECT_EQ(std::string(g_dibPath), dir_ + "/bmp/x.BMP");
        } else {
            ASSERT_NE(block, nullptr);
            EXPECT_EQ(g_lastFileSize, 77);
            EXPECT_EQ(static_cast<uint8_t*>(block)[76], 5);
        }
        std::free(block);
    }
    // A name that breaks the rule gives null silently, unlike a well-formed name whose file is
    // missing.
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(FilesTest, NamesAreMatchedIgnoringCase) {
    fs::create_directory(dir_ + "/Dat2");
    Write("Dat2/Stage01.MAP", Bytes(3, 1));
    Write("bmp/Pic.bmp", MakeBmp(4, 1));
    EXPECT_EQ(host::ResolvePath(dir_ + "/DAT2/stage01.map"), dir_ + "/Dat2/Stage01.MAP");
    // Matching stops at the first part that does not exist, and the rest is kept as written.
    EXPECT_EQ(host::ResolvePath(dir_ + "/dat2/none/x"), dir_ + "/Dat2/none/x");
    // The folder is now spelled differently from the one on disk, so the load has to match both
    // folder and file name.
    std::snprintf(g_datDir, sizeof g_datDir, "%s/dat2/", dir_.c_str());
    void* raw = LoadDataFile("a:STAGE01.map");
    EXPECT_NE(raw, nullptr);
    std::free(raw);
    PackedDib* pic = LoadPicture("a:pic.gem");
    ExpectPixels(pic, 4, 1);
    std::free(pic);
}

TEST_F(FilesTest, MissingDataFileShowsItsPath) {
    EXPECT_EQ(LoadDataFile("a:none.map"), nullptr);
    ASSERT_EQ(Boxes().size(), 1u);
    // "파일 [%s] 가 열리지 않습니다."
    EXPECT_EQ(Boxes()[0].text, "\xC6\xC4\xC0\xCF [" + dir_ + "/dat/none.map] \xB0\xA1 \xBF\xAD\xB8\xAE\xC1\xF6 "
                               "\xBE\xCA\xBD\xC0\xB4\xCF\xB4\xD9.");
    EXPECT_EQ(Boxes()[0].caption, "");
    EXPECT_EQ(Boxes()[0].flags, host::MB_OK);
    EXPECT_EQ(Boxes()[0].owner, 0);
}

TEST_F(FilesTest, MissingPictureTriesThreeTimesThenQuits) {
    // Two boxes follow from one call: the reader reports that it cannot open the file, then the
    // loader reports that there is no picture.
    EXPECT_EQ(LoadDataFile("a:none.gem"), nullptr);
    ASSERT_EQ(Boxes().size(), 2u);
    // Three attempts with two 200 ms sleeps between them, none pumping.
    EXPECT_EQ(Boxes()[0].time, 400u);
    // "파일 '%s' 를 열 수 없다.[%x]" with the failed handle -1
    EXPECT_EQ(Boxes()[0].text, "\xC6\xC4\xC0\xCF '" + dir_ + "/bmp/none.BMP' \xB8\xA6 \xBF\xAD \xBC\xF6 "
                               "\xBE\xF8\xB4\xD9.[ffffffff]");
    EXPECT_EQ(Boxes()[0].caption, "error");
    EXPECT_EQ(Boxes()[0].flags, host::MB_ICONHAND | host::MB_TOPMOST);
    EXPECT_EQ(Boxes()[0].owner, g_hwndActive);
    EXPECT_EQ(Boxes()[1].text, DIB_ERROR);
    EXPECT_EQ(Boxes()[1].flags, host::MB_ICONHAND);
    // The quit message is posted, not sent, so it is still in the queue here and arrives with the
    // pump below.
    EXPECT_TRUE(g_received.empty());
    testsupport::PumpOne();
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0], WM_APP_QUIT);
}

// ---- Pictures ---------------------------------------------------------------------

TEST_F(FilesTest, MalformedPicturesGiveOneBoxAndNoPicture) {
    struct Case {
        const char* what;
        // Makes one change to a valid 8 x 2 bitmap, so the refusal must come from that change.
        // Width 6 is refused because its rows would need padding. Width 4100 is a multiple of
        // four, so it tests the size limit instead. The colour count 0x10010 has a valid 16 in its
        // low half, so all 32 bits must be checked. An image size of 15 is one short of the 16
        // pixels.
        std::function<void(Bytes&)> spoil;
    } cases[] = {
        {"13-byte file", [](Bytes& b) { b.resize(13); }},
        {"XM magic", [](Bytes& b) { b[0] = 'X'; }},
        {"core header", [](Bytes& b) { PutU32(b, 14, 12); }},
        {"V5 header", [](Bytes& b) { PutU32(b, 14, 124); }},
        {"4 bits", [](Bytes& b) { b[28] = 4; }},
        {"24 bits", [](Bytes& b) { b[28] = 24; }},
        {"32 bits", [](Bytes& b) { b[28] = 32; }},
        {"RLE8", [](Bytes& b) { PutU32(b, 30, 1); }},
        {"width 0", [](Bytes& b) { PutU32(b, 18, 0); }},
        {"negative width", [](Bytes& b) { PutU32(b, 18, static_cast<uint32_t>(-8)); }},
        {"padded rows", [](Bytes& b) { PutU32(b, 18, 6); }},
        {"width 4100", [](Bytes& b) { PutU32(b, 18, 4100); }},
        {"huge width", [](Bytes& b) { PutU32(b, 18, 0x7FFFFFFC); }},
        {"height 0", [](Bytes& b) { PutU32(b, 22, 0); }},
        {"top-down", [](Bytes& b) { PutU32(b, 22, static_cast<uint32_t>(-2)); }},
        {"height 4097", [](Bytes& b) { PutU32(b, 22, 4097); }},
        {"257 colours", [](Bytes& b) { PutU32(b, 46, 257); }},
        {"colours high bits", [](Bytes& b) { PutU32(b, 46, 0x10010); }},
        {"image size short", [](Bytes& b) { PutU32(b, 34, 15); }},
        {"pixels missing", [](Bytes& b) { b.pop_back(); }},
        {"colour table cut", [](Bytes& b) { b.resize(54 + 100); }},
        {"pixels past the end", [](Bytes& b) { PutU32(b, 10, static_cast<uint32_t>(b.size())); }},
        {"offset beyond 2 GB", [](Bytes& b) { PutU32(b, 10, 0x80000000u); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new host for each case empties the box list and sets the clock back to 0, as the
        // checks below require.
        testsupport::InstallHeadlessHost();
        Bytes b = MakeBmp(8, 2);
        c.spoil(b);
        Write("bmp/bad.BMP", b);
        EXPECT_EQ(LoadDataFile("a:bad.gem"), nullptr);
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].text, DIB_ERROR);
        EXPECT_EQ(Boxes()[0].caption, "error");
        EXPECT_EQ(Boxes()[0].flags, host::MB_ICONHAND);
        EXPECT_EQ(testsupport::Headless().Now(), 0u);  // opened at once: no retry
    }
}

TEST_F(FilesTest, AcceptedPicturesKeepTheirOwnLayout) {
    struct Case {
        const char* what;
        Bytes file;
        int w, h;
        uint32_t colours;
    } cases[] = {
        {"256 colours", MakeBmp(8, 3), 8, 3, 256},
        {"colour count 0 means 256", MakeBmp(8, 3, 256, 0), 8, 3, 256},
        {"16 colours", MakeBmp(12, 2, 16, 16), 12, 2, 16},
        {"16 colours, offset 0", MakeBmp(4, 2, 16, 16, 0, true), 4, 2, 16},
        {"gap before the pixels", MakeBmp(4, 2, 256, 256, 10), 4, 2, 256},
        {"one colour", MakeBmp(4, 1, 1, 1), 4, 1, 1},
    };
    Bytes zeroSize = MakeBmp(8, 2);
    // An image size of 0 is allowed for uncompressed bitmaps; the size then follows from width and
    // height.
    PutU32(zeroSize, 34, 0);
    Bytes biggerSize = MakeBmp(8, 2);
    // Claims 18 bytes where the file holds 16, and must still load.
    PutU32(biggerSize, 34, 8 * 2 + 2);  // some writers pad the image
    for (auto& [what, file, w, h, colours] :
         std::vector<Case>{cases[0], cases[1], cases[2], cases[3], cases[4], cases[5],
                           {"image size 0", zeroSize, 8, 2, 256}, {"image size padded", biggerSize, 8, 2, 256}}) {
        SCOPED_TRACE(what);
        Write("bmp/ok.BMP", file);
        PackedDib* dib = LoadPicture("a:ok.gem");
        ExpectPixels(dib, w, h);
        EXPECT_EQ(dib->ColourCount(), colours);
        // The block starts at the info header, without the 14-byte file header, and the pixels
        // follow the table directly: 104 for 16 colours, 1064 for 256. A gap in the file is
        // therefore not kept.
        EXPECT_EQ(dib->PixelOffset(), 40 + 4 * colours);
        EXPECT_EQ(dib->header.biCompression, 0u);
        // MakeBmp stored each index in the blue byte, so the last entry shows that the table was
        // neither cut nor shifted.
        EXPECT_EQ(dib->Colours()[4 * (colours - 1)], colours - 1);  // last table entry
        // The global has to agree with the picture just loaded.
        EXPECT_EQ(g_dibPixelOffset, 40 + 4 * colours);
        std::free(dib);
    }
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(FilesTest, CompressedPictureReadsLikeThePlainOne) {
    Bytes plain = MakeBmp(64, 40);
    Write("bmp/packed.BMP", sample::CompressSzdd(plain, 'P'));
    // Makes sure that the stored file really is packed; otherwise the test would only repeat the
    // plain case.
    ASSERT_LT(Read("bmp/packed.BMP").size(), plain.size());
    PackedDib* dib = LoadPicture("a:packed.gem");
    ExpectPixels(dib, 64, 40);
    std::free(dib);
    // Stored only under the compressed-file name.
    Write("bmp/under.BM_", sample::CompressSzdd(MakeBmp(4, 4), 'P'));
    dib = LoadPicture("a:under.gem");
    ExpectPixels(dib, 4, 4);
    std::free(dib);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(FilesTest, NoMemoryGivesNoBlock) {
    Write("bmp/x.BMP", MakeBmp(4, 1));
    Write("dat/a.msg", Bytes(4, 1));
    for (const char* name : {"a:x.gem", "a:a.msg"}) {
        // Set again for each name, because the one failure is used up by the load that meets it.
        FailNextBlockAllocations(1);
        EXPECT_EQ(LoadDataFile(name), nullptr) << name;
    }
    EXPECT_TRUE(Boxes().empty());  // the caller shows "Memory Error"
    ShowMemoryError();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "Memory Error");
    EXPECT_EQ(Boxes()[0].caption, "");
    EXPECT_EQ(Boxes()[0].owner, 0);
}

// ---- Save files ---------------------------------------------------------------------

TEST_F(FilesTest, SaveFileReadStopsAtTheCallersBuffer) {
    // Longer than the 20000 bytes that one read returns at most, so the last case meets that limit
    // and not the end of the file.
    Bytes file(25000);
    for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<uint8_t>(i * 7);
    Write("save01.dat", file);
    struct Case {
        size_t capacity, expected;
    } cases[] = {{8, 8}, {210, 210}, {10634, 10634}, {30000, 20000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capacity);
        // The 16 extra bytes and the fill value reveal writing past the capacity, or past 20000
        // when the buffer is larger.
        Bytes buffer(c.capacity + 16, 0xEE);
        // A file longer than the buffer still counts as success; the rest is left unread.
        EXPECT_EQ(ReadSaveFile("u:save01.dat", buffer.data(), c.capacity), 1);
        EXPECT_TRUE(std::equal(file.begin(), file.begin() + static_cast<long>(c.expected), buffer.begin()));
        for (size_t i = c.expected; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 0xEE) << i;
    }
    uint8_t small[4];
    // There is no dot and extension, so it fails without a box; save02.dat below is a proper name
    // with no file and does show one.
    EXPECT_EQ(ReadSaveFile("u:savexx", small, sizeof small), 0);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(ReadSaveFile("u:save02.dat", small, sizeof small), 0);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].text.find(dir_ + "/save02.dat"), std::string::npos);
}

TEST_F(FilesTest, SaveFileWriteLeavesExactlyTheNewBytes) {
    // Longer than the new content, so old bytes left at the end would show.
    Write("save01.dat", Bytes(100, 'x'));
    Bytes fresh = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_EQ(WriteSaveFile("u:save01.dat", fresh.data(), fresh.size()), 1);
    EXPECT_EQ(Read("save01.dat"), fresh);
    // A copy of the folder with other case is written in place.
    Write("SAVEQV.IDX", Bytes(50, 'y'));
    EXPECT_EQ(WriteSaveFile("u:saveqv.idx", fresh.data(), 3), 1);
    EXPECT_EQ(Read("SAVEQV.IDX"), Bytes(fresh.begin(), fresh.begin() + 3));
    // On a file system that tells case apart, a second file under the requested spelling would
    // mean that the existing one was not found.
    EXPECT_FALSE(fs::exists(dir_ + "/saveqv.idx"));
    // No name, no file.
    EXPECT_EQ(WriteSaveFile("u:savex", fresh.data(), fresh.size()), 0);
    size_t files = 0;
    for (auto& e : fs::directory_iterator(dir_)) files += e.is_regular_file();
    // The two are save01.dat and SAVEQV.IDX; the dat and bmp folders are not regular files and are
    // not counted.
    EXPECT_EQ(files, 2u);  // no temporary left behind either
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(FilesTest, FailedSaveWriteKeepsTheOldFile) {
    Bytes old(300, 'o');
    Write("save03.dat", old);
    // A file size limit makes the write fail part-way, as a full disk does.
    signal(SIGXFSZ, SIG_IGN);
    rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Only the soft limit is lowered, since a process may raise that again up to the hard limit.
    // 64 is below the 200 bytes to be written.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    Bytes fresh(200, 'n');
    int result = WriteSaveFile("u:save03.dat", fresh.data(), fresh.size());
    // Restored before the checks, so that the limit does not affect other files written later.
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(result, 0);
    // The old 300 bytes can survive only if the new ones go somewhere else first; the next check
    // wants the partial .tmp file removed as well.
    EXPECT_EQ(Read("save03.dat"), old);
    EXPECT_FALSE(fs::exists(dir_ + "/save03.dat.tmp"));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].text.find(dir_ + "/save03.dat"), std::string::npos);
}

// ---- The LZ expander ---------------------------------------------------------------------

Bytes SzddHeader(uint32_t length) {
    // Eight signature bytes, the mode 'A', the missing letter of the file name, and four bytes for
    // the expanded length, filled in at offset 10.
    Bytes b = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33, 'A', 'X', 0, 0, 0, 0};
    PutU32(b, 10, length);
    return b;
}

TEST(Lz, DecodesHandMadeStreams) {
    struct Case {
        const char* what;
        uint32_t length;
        // A flag byte is read from its lowest bit, 1 for a literal and 0 for a match, so 0x07
        // means three literals and then a match. A match takes two bytes: the first is the low
        // part of the ring position, the high half of the second its top four bits, and the low
        // half the length less 3. F0 F0 is position 0xFF0, where output starts, with length 3; F0
        // F5 has length 8, which turns one q into nine.
        Bytes body;
        std::string expected;
    } cases[] = {
        // Three literals, then a match on the ring position they were written at.
        {"match on written bytes", 6, {0x07, 'a', 'b', 'c', 0xF0, 0xF0}, "abcabc"},
        // The ring starts out filled with spaces.
        {"match on the initial ring", 4, {0x01, 'z', 0x00, 0x00}, "z   "},
        // A match overlapping what it writes repeats the last byte.
        {"overlapping match", 9, {0x01, 'q', 0xF0, 0xF5}, "qqqqqqqqq"},
        // The header's length ends the output even inside a match.
        {"length cuts a match", 2, {0x07, 'a', 'b', 'c', 0xF0, 0xF0}, "ab"},
        // A truncated body gives what could be decoded.
        {"half a match", 100, {0x01, 'k', 0xF0}, "k"},
        {"empty body", 100, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes file = SzddHeader(c.length);
        file.insert(file.end(), c.body.begin(), c.body.end());
        Bytes out;
        // A body that ends early is still a success; false is kept for a header that cannot be
        // used.
        ASSERT_TRUE(host::ExpandSzdd(file.data(), file.size(), &out));
        EXPECT_EQ(std::string(out.begin(), out.end()), c.expected);
    }
    Bytes shortHeader = SzddHeader(1);
    // One byte less than the 14-byte header.
    shortHeader.resize(13);
    Bytes out;
    EXPECT_FALSE(host::ExpandSzdd(shortHeader.data(), shortHeader.size(), &out));
}

TEST(Lz, RoundTripsThroughTheCompressor) {
    // A fixed seed gives the same noise in each run, so a failure can be repeated.
    std::mt19937 random(7);
    Bytes noise(20000);
    for (auto& b : noise) b = static_cast<uint8_t>(random());
    Bytes runs(9000, 'a');
    Bytes text;
    // Repeats a 15-character phrase whose bytes move up by one after each thousand, so long
    // matches are broken at 1000 and 2000.
    for (int i = 0; i < 3000; ++i) text.push_back(static_cast<uint8_t>("stage map unit "[i % 15] + i / 1000));
    Bytes mixed = noise;
    // Puts the run inside the noise, so the coder has to change from literals to long matches and
    // back.
    mixed.insert(mixed.begin() + 5000, runs.begin(), runs.end());
    for (const Bytes* data : {&noise, &runs, &text, &mixed}) {
        // Includes empty input and a single byte; 17 is one more than two full groups of eight
        // items, which needs a third flag byte when all are literals.
        for (size_t size : {size_t{0}, size_t{1}, size_t{17}, data->size()}) {
            Bytes in(data->begin(), data->begin() + static_cast<long>(std::min(size, data->size())));
            Bytes packed = sample::CompressSzdd(in), out;
            ASSERT_TRUE(host::ExpandSzdd(packed.data(), packed.size(), &out));
            ASSERT_EQ(out, in) << size;
        }
    }
    // A match covers at most 18 bytes and costs two, plus one flag bit. 9000 equal bytes take
    // about 500 matches, near 1080 bytes with flags and header, just under the limit of 1125.
    EXPECT_LT(sample::CompressSzdd(runs).size(), runs.size() / 8);
}

TEST_F(FilesTest, LzFilesReadPlainOrExpanded) {
    Bytes data(50000);
    // Runs of 100 equal bytes pack well, while the value still changes with the position, so a
    // wrong offset can be noticed.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i / 100);
    Write("plain.bin", data);
    Write("packed.bin", sample::CompressSzdd(data));
    for (const char* name : {"plain.bin", "packed.bin"}) {
        SCOPED_TRACE(name);
        int f = host::LZOpenFile(dir_ + "/" + name);
        ASSERT_GE(f, 0);
        Bytes got(data.size() + 10);
        // Reads from the current position, and more than a 16-bit count could hold.
        EXPECT_EQ(ReadLzBlocks(f, got.data(), 40000), 40000);
        EXPECT_TRUE(std::equal(data.begin(), data.begin() + 40000, got.begin()));
        EXPECT_EQ(host::LZSeek(f, 49990, 0), 49990);
        // Only ten bytes remain after 49990, so the count returned is shorter than the one asked
        // for.
        EXPECT_EQ(host::LZRead(f, got.data(), 100), 10);
        EXPECT_EQ(got[0], data[49990]);
        // Seeking past the end is accepted; the read that follows then returns 0.
        EXPECT_EQ(host::LZSeek(f, 60000, 0), 60000);
        EXPECT_EQ(host::LZRead(f, got.data(), 10), 0);
        EXPECT_EQ(host::LZSeek(f, 0, 0), 0);
        // All or nothing: 50000 bytes are there, but a request for 50001 returns 0 and not the
        // shorter count that LZRead would give. The seek before it is needed because the position
        // was past the end.
        EXPECT_EQ(ReadLzBlocks(f, got.data(), 50001), 0);  // one byte short
        host::LZClose(f);
        // A closed handle gives -1, which keeps it apart from the 0 at the end of the data.
        EXPECT_EQ(host::LZRead(f, got.data(), 1), -1);
    }
    EXPECT_EQ(host::LZOpenFile(dir_ + "/none.bin"), -1);
}

}  // namespace
