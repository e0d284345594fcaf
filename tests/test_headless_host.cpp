// The headless back end: virtual clock, scripted input, logs, frames and the
// watchdog; and the script and trace of veltrane-headless.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "host/headless/driver.h"
#include "host/headless/headless.h"
#include "host/headless/png.h"
#include "host/headless/script.h"
#include "host/host.h"
#include "tests/support/headless.h"

namespace {

using host::HWND;
using host::LPARAM;
using host::LRESULT;
using host::Msg;
using host::WPARAM;
using testsupport::HeadlessStuck;

// Runs the headless host in virtual time and checks what it delivers, records and draws. A test
// installs a host, shows a window whose procedure appends each message to g_got, schedules input
// and then pumps; the order matters, since the window belongs to the installed host and
// ShownTestWindow empties the shared log. Further tests check the PNG encoder, the script parser,
// the driver's arguments and the trace text. The last fixture plays parsed scripts against a game
// state that the test changes while it pumps.
std::vector<Msg> g_got;

// Answers 0 to whatever arrives and does no default handling, so a close request is only recorded
// and the window stays.
LRESULT RecordProc(HWND hwnd, uint32_t message, WPARAM wParam, LPARAM lParam) {
    g_got.push_back(Msg{hwnd, message, wParam, lParam});
    return 0;
}

HWND ShownTestWindow() {
    host::RegisterWindowClass("HeadlessTest", RecordProc);
    HWND hwnd = host::CreateWindow("HeadlessTest", "", 0, 0, 640, 480);
    host::ShowWindow(hwnd, true);
    // RecordProc never validates the window, so this is done here; a pending paint would otherwise
    // mix with the messages that the tests count one by one.
    host::ValidateRect(hwnd);
    // Drops what creating and showing the window delivered, so that index 0 is the first message
    // the test itself causes.
    g_got.clear();
    return hwnd;
}

TEST(HeadlessHost, ClockMovesOnlyWhenTheQueueWouldBlock) {
    host::HeadlessConfig config;
    config.startTicks = 0xFFFFFFF0u;  // the tick count wraps during the test
    host::HeadlessBackend& h = testsupport::InstallHeadlessHost(config);
    HWND hwnd = ShownTestWindow();
    EXPECT_EQ(host::GetTickCount(), 0xFFFFFFF0u);
    host::Sleep(5);
    EXPECT_EQ(h.Now(), 5u);
    // Set at time 5, so it is first due at 5 + 16 = 21, after the key at 12.
    host::SetTimer(hwnd, 1, 16);
    h.ScheduleKey(12, host::VK_F12);
    testsupport::PumpOne();
    EXPECT_EQ(h.Now(), 12u);  // the key came before the timer
    testsupport::PumpOne();
    EXPECT_EQ(h.Now(), 21u);
    // 16 ms bring the count from 0xFFFFFFF0 to 0, and the remaining 5 of the 21 ms give 5.
    EXPECT_EQ(host::GetTickCount(), 5u);
    ASSERT_EQ(g_got.size(), 2u);
    EXPECT_EQ(g_got[0].message, host::WM_KEYDOWN);
    EXPECT_EQ(g_got[0].wParam, host::VK_F12);
    EXPECT_EQ(g_got[1].message, host::WM_TIMER);
}

TEST(HeadlessHost, ScriptedInputReachesTheShownWindowInOrder) {
    host::HeadlessBackend& h = testsupport::InstallHeadlessHost();
    HWND hwnd = ShownTestWindow();
    // Scheduled out of order on purpose: delivery goes by time, and the two clicks that share time
    // 10 keep the order in which they were scheduled.
    h.ScheduleMove(30, 7, 8);
    h.ScheduleClick(10, 320, 200);
    h.ScheduleRightClick(10, 1, 2);
    h.ScheduleKey(40, host::VK_RETURN);
    h.ScheduleClose(50);
    host::Sleep(100);  // everything falls due during the sleep
    // Seven messages: a press and a release for each of the two clicks, then the move, the key and
    // the close.
    for (int i = 0; i < 7; ++i) testsupport::PumpOne();
    struct Want {
        uint32_t message;
        int x, y;
    };
    // The key and the close carry no position, so their lParam halves are expected to be 0.
    const Want want[] = {
        {host::WM_LBUTTONDOWN, 320, 200}, {host::WM_LBUTTONUP, 320, 200}, {host::WM_RBUTTONDOWN, 1, 2},
        {host::WM_RBUTTONUP, 1, 2},       {host::WM_MOUSEMOVE, 7, 8},     {host::WM_KEYDOWN, 0, 0},
        {host::WM_CLOSE, 0, 0},
    };
    ASSERT_EQ(g_got.size(), std::size(want));
    for (size_t i = 0; i < g_got.size(); ++i) {
        EXPECT_EQ(g_got[i].hwnd, hwnd);
        EXPECT_EQ(g_got[i].message, want[i].message) << i;
        EXPECT_EQ(host::LoWord(g_got[i].lParam), want[i].x) << i;
        EXPECT_EQ(host::HiWord(g_got[i].lParam), want[i].y) << i;
    }
    // The move at time 30 was the last event with a position; the key and the close after it leave
    // the pointer alone.
    int x = 0, y = 0;
    host::GetCursorPos(hwnd, &x, &y);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);
}

TEST(HeadlessHost, ClippedPointerStaysInTheRectangle) {
    host::HeadlessBackend& h = testsupport::InstallHeadlessHost();
    HWND hwnd = ShownTestWindow();
    host::SetCursorPos(hwnd, 100, 100);
    // The right and bottom edges are exclusive, so x can only be 10 and y only 20 or 21. The
    // pointer at (100, 100) is pulled to (10, 21) as soon as the clip is set, without any
    // movement.
    host::Rect lock{10, 20, 11, 22};  // 1 x 2 pixels
    host::ClipCursor(hwnd, &lock);
    int x = 0, y = 0;
    host::GetCursorPos(hwnd, &x, &y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 21);
    // Scripted input is clipped too: (300, 0) arrives as (10, 20). The single pump below takes the
    // press and leaves the release queued.
    h.ScheduleClick(0, 300, 0);
    testsupport::PumpOne();
    EXPECT_EQ(host::LoWord(g_got.at(0).lParam), 10);
    EXPECT_EQ(host::HiWord(g_got.at(0).lParam), 20);
    // A null rectangle lifts the clip, after which (300, 5) is accepted unchanged.
    host::ClipCursor(hwnd, nullptr);
    host::SetCursorPos(hwnd, 300, 5);
    host::GetCursorPos(hwnd, &x, &y);
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 5);
}

TEST(HeadlessHost, CursorSlotAndVisibilityAreRecorded) {
    host::HeadlessBackend& h = testsupport::InstallHeadlessHost();
    uint32_t image[32 * 32] = {};
    host::DefineCursor(3, image, 1, 1);
    host::SetCursor(3);
    EXPECT_TRUE(h.CursorDefined(3));
    EXPECT_FALSE(h.CursorDefined(4));
    EXPECT_EQ(h.CursorSlot(), 3);
    // Slot -1 is reported back as it was set, and the visibility is a record of its own.
    host::SetCursor(-1);
    EXPECT_EQ(h.CursorSlot(), -1);
    host::ShowCursor(false);
    EXPECT_FALSE(h.CursorVisible());
    host::ShowCursor(true);
    EXPECT_TRUE(h.CursorVisible());
}

TEST(HeadlessHost, BoxesAreLoggedAndOkCancelAnsweredFromTheScript) {
    host::HeadlessBackend& h = testsupport::InstallHeadlessHost();
    // The queued answer waits for a box that offers Cancel: the plain OK box does not use it up,
    // the first OK/Cancel box does, and the next one falls back to OK.
    h.AnswerNextOkCancel(host::IDCANCEL);
    EXPECT_EQ(host::MessageBox(0, "plain", "error", host::MB_OK | host::MB_ICONHAND), host::IDOK);
    EXPECT_EQ(host::MessageBox(1, "close?", "q", host::MB_OKCANCEL), host::IDCANCEL);
    EXPECT_EQ(host::MessageBox(1, "close?", "q", host::MB_OKCANCEL), host::IDOK);
    ASSERT_EQ(h.Boxes().size(), 3u);
    EXPECT_EQ(h.Boxes()[0].caption, "error");
    EXPECT_EQ(h.Boxes()[0].text, "plain");
    EXPECT_EQ(h.Boxes()[0].flags, host::MB_OK | host::MB_ICONHAND);
    EXPECT_EQ(h.Boxes()[1].owner, 1);
    EXPECT_EQ(h.Boxes()[1].answer, host::IDCANCEL);
}

TEST(HeadlessHost, TrackEndPostsNoticeOnlyOnNaturalEnd) {
    host::HeadlessConfig config;
    // A length given for one track overrides the general one, so track 2 lasts 1000 ms and track 3
    // lasts 500 ms.
    config.trackLengths[2] = 1000;
    config.trackLengthMs = 500;
    host::HeadlessBackend& h = testsupport::InstallHeadlessHost(config);
    HWND hwnd = ShownTestWindow();
    ASSERT_TRUE(host::CdOpen());
    ASSERT_TRUE(host::CdPlay(2, hwnd));
    testsupport::PumpOne();  // nothing else scheduled: time runs to the end
    EXPECT_EQ(h.Now(), 1000u);
    ASSERT_EQ(g_got.size(), 1u);
    EXPECT_EQ(g_got[0].message, host::MM_MCINOTIFY);
    EXPECT_EQ(g_got[0].wParam, host::MCI_NOTIFY_SUCCESSFUL);
    EXPECT_EQ(g_got[0].hwnd, hwnd);

    // A stop, and a play superseded by another, end without a notice.
    host::SetTimer(hwnd, 1, 100);
    // From time 1000 on: track 3 is started, stopped and started again, which would end at 1500.
    // After 400 ms it is still playing when track 2 replaces it at 1400.
    host::CdPlay(3, hwnd);
    host::CdStop();
    host::CdPlay(3, hwnd);
    host::Sleep(400);
    host::CdPlay(2, hwnd);
    // Only messages from here on are counted, so the notice of the first play of track 2 is left
    // out.
    g_got.clear();
    testsupport::PumpFor(2000);
    int notices = 0;
    for (const Msg& m : g_got) notices += m.message == host::MM_MCINOTIFY;
    EXPECT_EQ(notices, 1);  // track 2, 1000 ms after its start
    std::vector<std::string> calls;
    for (const host::AudioRecord& r : h.Audio()) calls.push_back(r.call + std::to_string(r.track));
    // The log writes natural ends as CdEnd. There is no CdEnd3, because neither play of track 3
    // reached its end; calls without a track show 0.
    EXPECT_EQ(calls, (std::vector<std::string>{"CdOpen0", "CdPlay2", "CdEnd2", "CdPlay3", "CdStop0", "CdPlay3",
                                               "CdPlay2", "CdEnd2"}));
    // 1000 ms for the first play, 400 ms of sleep and another 1000 ms for the second.
    EXPECT_EQ(h.Audio().back().time, 2400u);
}

TEST(HeadlessHost, NoCdMeansPlayFails) {
    host::HeadlessConfig config;
    config.cdAvailable = false;
    host::HeadlessBackend& h = testsupport::InstallHeadlessHost(config);
    EXPECT_FALSE(host::CdOpen());
    EXPECT_FALSE(host::CdPlay(1, 1));
    EXPECT_FALSE(h.CdIsPlaying());
    host::PlayWave("wave/a.wav");
    host::StopWave();
    // Failed calls are logged as well: CdOpen, CdPlay, PlayWave and StopWave make four, which puts
    // the wave at index 2.
    ASSERT_EQ(h.Audio().size(), 4u);
    EXPECT_EQ(h.Audio()[2].path, "wave/a.wav");
}

TEST(HeadlessHost, ConfiguredTimeDesktopAndInstance) {
    host::HeadlessConfig config;
    config.desktopWidth = 640;
    config.desktopHeight = 480;
    config.localTime = host::LocalTime{2001, 2, 3, 4, 5, 6};
    config.alreadyRunning = true;
    testsupport::InstallHeadlessHost(config);
    int w = 0, hgt = 0;
    host::GetDesktopSize(&w, &hgt);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(hgt, 480);
    host::LocalTime t = host::GetLocalTime();
    EXPECT_EQ(t.year, 2001);
    EXPECT_EQ(t.second, 6);
    EXPECT_FALSE(host::AcquireSingleInstance("x"));
    // A second install replaces the configured host, so the single instance is free again and the
    // clock shows the default year.
    testsupport::InstallHeadlessHost();
    EXPECT_TRUE(host::AcquireSingleInstance("x"));
    EXPECT_EQ(host::GetLocalTime().year, 1999);
}

TEST(HeadlessHost, WatchdogStopsRunsThatCannotEnd) {
    testsupport::InstallHeadlessHost();
    ShownTestWindow();
    // With nothing scheduled the clock has no moment to jump to, so the host throws where a real
    // queue would wait for ever.
    EXPECT_THROW(testsupport::PumpOne(), HeadlessStuck);  // no timer, no input

    host::HeadlessConfig config;
    config.timeLimitMs = 1000;
    host::HeadlessBackend& h = testsupport::InstallHeadlessHost(config);
    HWND hwnd = ShownTestWindow();
    // The timer keeps messages coming, so only the time limit can end this run.
    host::SetTimer(hwnd, 1, 16);
    try {
        testsupport::PumpUntilQuit();
        ADD_FAILURE() << "the time limit did not stop the run";
    } catch (const HeadlessStuck& e) {
        EXPECT_NE(std::strstr(e.what(), "time limit"), nullptr) << e.what();
    }
    // The clock stops on the limit itself, although the timer falls on 992 and 1008.
    EXPECT_EQ(h.Now(), 1000u);

    // A time limit of 0 means none, which leaves the message limit to stop the run.
    config.timeLimitMs = 0;
    config.messageLimit = 50;
    testsupport::InstallHeadlessHost(config);
    hwnd = ShownTestWindow();
    host::SetTimer(hwnd, 1, 16);
    EXPECT_THROW(testsupport::PumpUntilQuit(), HeadlessStuck);
    // The message that goes over the limit is counted before the throw, hence 50 + 1. Headless()
    // is asked because a new host has been installed since h was taken.
    EXPECT_EQ(testsupport::Headless().Counts().total, 51u);
}

// An 8-bit bottom-up image 4 x 3 whose index is 10 * row + column (top-down).
struct TinyImage {
    uint8_t pixels[12];
    // Four bytes for each entry, the fourth unused.
    uint8_t colours[256 * 4] = {};
    TinyImage() {
        // The top row is stored last: index 11, at row 1 and column 1, sits at (2 - 1) * 4 + 1 =
        // 5.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) pixels[(2 - y) * 4 + x] = static_cast<uint8_t>(10 * y + x);
        // The three channels differ by one, so channels in the wrong order would give a different
        // colour.
        for (int i = 0; i < 256; ++i) {
            colours[i * 4 + 0] = static_cast<uint8_t>(i);      // blue
            colours[i * 4 + 1] = static_cast<uint8_t>(i + 1);  // green
            colours[i * 4 + 2] = static_cast<uint8_t>(i + 2);  // red
        }
    }
    host::Image8 Image() const { return host::Image8{pixels, 4, 3, colours}; }
};

// The colour that TinyImage's table gives an index, as 0xRRGGBB: index 11 gives 0x0D0C0B. It holds
// for indices up to 253; above that the table's bytes wrap while this sum carries over.
uint32_t Colour(int index) { return (uint32_t(index + 2) << 16) | (uint32_t(index + 1) << 8) | uint32_t(index); }

TEST(HeadlessHost, PresentConvertsTheSourceRectangleThroughTheColourTable) {
    host::HeadlessBackend& h = testsupport::InstallHeadlessHost();
    TinyImage tiny;
    // The source rectangle is 3 x 2 pixels starting at column 1 of row 1, so index 11 lands at
    // (100, 50) and index 21 just below it. The pixels around the copy must stay black.
    host::Present(2, tiny.Image(), host::Rect{1, 1, 4, 3}, 100, 50, "dbg");
    const host::HeadlessFrame& f = h.FrameOf(2);
    EXPECT_EQ(f.presents, 1u);
    EXPECT_EQ(f.debugLine, "dbg");
    EXPECT_EQ(f.Pixel(100, 50), Colour(11));
    EXPECT_EQ(f.Pixel(102, 50), Colour(13));
    EXPECT_EQ(f.Pixel(100, 51), Colour(21));
    EXPECT_EQ(f.Pixel(99, 50), 0u);
    EXPECT_EQ(f.Pixel(103, 50), 0u);
    EXPECT_EQ(f.Pixel(100, 52), 0u);
    // Taken now, because f refers to the window's live frame and shows the second picture after
    // the next Present.
    uint64_t first = f.Hash();

    // A rectangle reaching past the image and the frame is cut to both.
    host::Present(2, tiny.Image(), host::Rect{-2, 0, 8, 3}, 637, 478, "");
    EXPECT_EQ(f.Pixel(100, 50), 0u);  // the rest is black again
    EXPECT_EQ(f.Pixel(639, 478), Colour(0));
    EXPECT_EQ(f.Pixel(639, 479), Colour(10));
    EXPECT_NE(f.Hash(), first);
    EXPECT_EQ(f.debugLine, "dbg");  // the last non-empty one
    EXPECT_EQ(h.PresentCount(), 2u);
    EXPECT_EQ(h.LastPresented(), 2);
    EXPECT_EQ(h.FrameOf(1).presents, 0u);
}

// Reads four bytes with the most significant first, the order of PNG chunk fields and of the
// Adler-32 value that ends a zlib stream.
uint32_t Be32(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]; }

TEST(HeadlessHost, PngHoldsTheRowsInStoredBlocks) {
    const uint8_t check[] = "123456789";
    // The published check value of this CRC. The length 9 leaves out the string's closing zero,
    // here and for the Adler sum below.
    EXPECT_EQ(host::Crc32(check, 9), 0xCBF43926u);
    const uint8_t wiki[] = "Wikipedia";
    EXPECT_EQ(host::Adler32(wiki, 9), 0x11E60398u);

    // Big enough for several stored blocks.
    const int w = 200, hgt = 150;
    std::vector<uint8_t> rgb(w * hgt * 3);
    // A row is 600 bytes, and 600 * 7 is 104 modulo 256, so neighbouring rows differ and a row in
    // the wrong place is noticed.
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 7);
    std::vector<uint8_t> png = host::EncodeRgbPng(rgb.data(), w, hgt);
    // The 8 signature bytes and a 25 byte IHDR chunk make 33, so there must be more than a header.
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(std::memcmp(png.data(), "\x89PNG\r\n\x1a\n", 8), 0);

    std::vector<uint8_t> idat;
    size_t pos = 8;
    std::vector<std::string> chunks;
    // A chunk is a 4 byte length, a 4 byte type, the data and a 4 byte CRC, so 12 bytes besides
    // the data.
    while (pos + 12 <= png.size()) {
        uint32_t len = Be32(&png[pos]);
        ASSERT_LE(pos + 12 + len, png.size());
        std::string type(reinterpret_cast<const char*>(&png[pos + 4]), 4);
        chunks.push_back(type);
        // The CRC covers the type and the data but not the length field, hence len + 4 bytes from
        // pos + 4.
        EXPECT_EQ(host::Crc32(&png[pos + 4], len + 4), Be32(&png[pos + 8 + len])) << type;
        if (type == "IHDR") {
            EXPECT_EQ(Be32(&png[pos + 8]), uint32_t(w));
            EXPECT_EQ(Be32(&png[pos + 12]), uint32_t(hgt));
        }
        if (type == "IDAT") idat.insert(idat.end(), &png[pos + 8], &png[pos + 8 + len]);
        pos += 12 + len;
    }
    // The chunks must account for the whole output, with nothing after IEND.
    EXPECT_EQ(pos, png.size());
    EXPECT_EQ(chunks, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));

    // Undo the stored deflate blocks and compare with the rows.
    std::vector<uint8_t> raw;
    // Skips the two byte zlib header.
    size_t z = 2;
    bool last = false;
    while (!last) {
        ASSERT_LE(z + 5, idat.size());
        // Bit 0 of a block's first byte marks the last block. The length follows in little-endian
        // order, then its complement, which makes five bytes before the data.
        last = idat[z] & 1;
        size_t len = idat[z + 1] | (idat[z + 2] << 8);
        EXPECT_EQ(len ^ 0xFFFF, size_t(idat[z + 3] | (idat[z + 4] << 8)));
        raw.insert(raw.end(), &idat[z + 5], &idat[z + 5 + len]);
        z += 5 + len;
    }
    // The checksum after the last block covers the unpacked bytes, filter bytes included.
    EXPECT_EQ(Be32(&idat[z]), host::Adler32(raw.data(), raw.size()));
    // Each row is preceded by a filter byte: 601 * 150 = 90150 bytes, more than the 65535 that one
    // stored block can hold.
    ASSERT_EQ(raw.size(), size_t((w * 3 + 1) * hgt));
    for (int y = 0; y < hgt; ++y) {
        // Filter type 0 means the row is stored as it is, which allows the direct comparison.
        EXPECT_EQ(raw[y * (w * 3 + 1)], 0);
        ASSERT_EQ(std::memcmp(&raw[y * (w * 3 + 1) + 1], &rgb[y * w * 3], w * 3), 0) << y;
    }
}

TEST(HeadlessScript, ParsesEveryEventKind) {
    const char* text =
        "# a comment\n"
        "at 1200 click 320 200   # trailing comment\n"
        "at 1300 rclick 10 10\n"
        "\n"
        "at 1400 move -5 5\n"
        "at 1450 ldown 1 2\nat 1451 lup 1 2\nat 1452 rdown 3 4\nat 1453 rup 3 4\n"
        "at 1500 key return\nat 1501 key f12\n"
        "at 1600 close\n"
        "answer cancel\n"
        "at 2000 frame title-1\n"
        "at 3000 quit\n";
    std::vector<host::ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(host::ParseScript(text, &events, &error)) << error;
    using K = host::ScriptEvent::Kind;
    std::vector<K> kinds;
    for (const auto& e : events) kinds.push_back(e.kind);
    // Comment lines and blank lines give no event, so the indices below count only the lines that
    // do something.
    EXPECT_EQ(kinds, (std::vector<K>{K::Click, K::RightClick, K::Move, K::LeftDown, K::LeftUp, K::RightDown,
                                     K::RightUp, K::Key, K::Key, K::Close, K::Answer, K::Frame, K::Quit}));
    EXPECT_EQ(events[0].at, 1200u);
    EXPECT_EQ(events[0].x, 320);
    EXPECT_EQ(events[2].x, -5);
    EXPECT_EQ(events[7].key, host::VK_RETURN);
    EXPECT_EQ(events[8].key, host::VK_F12);
    EXPECT_EQ(events[10].answer, host::IDCANCEL);
    EXPECT_EQ(events[11].name, "title-1");
}

TEST(HeadlessScript, ParsesTheLinesThatFollowTheGame) {
    const char* text =
        "auto prompt click\n"
        "when not menu stage 12\n"
        "repeat 2\n"
        "+100 click hotspot -2\n"
        "+5 rclick unit 21\n"
        "end\n"
        "+0 click cell 20 5\n"
        "+0 click command clear 0\n"
        "at 10 key left\nat 11 key z\n"
        "repeat 0\n+1 quit\nend\n";
    std::vector<host::ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(host::ParseScript(text, &events, &error)) << error;
    using K = host::ScriptEvent::Kind;
    using T = host::ScriptEvent::Timing;
    using P = host::ScriptPlace;
    // The auto line, the when line, two lines repeated twice and four single lines make 10. The
    // block under repeat 0 adds nothing.
    ASSERT_EQ(events.size(), 10u);
    EXPECT_EQ(events[0].timing, T::Auto);
    // A click without a place is made where the pointer is.
    EXPECT_EQ(events[0].place, P::Pointer);
    ASSERT_EQ(events[0].conditions.size(), 1u);
    EXPECT_EQ(events[0].conditions[0].name, "prompt");
    EXPECT_EQ(events[1].kind, K::When);
    // The word not belongs to menu, and stage 12 is a second condition that carries the number as
    // its value.
    ASSERT_EQ(events[1].conditions.size(), 2u);
    EXPECT_TRUE(events[1].conditions[0].negated);
    EXPECT_EQ(events[1].conditions[1].name, "stage");
    EXPECT_EQ(events[1].conditions[1].value, 12);
    for (int i : {2, 4}) {  // the repeated block
        EXPECT_EQ(events[i].timing, T::Relative);
        EXPECT_EQ(events[i].at, 100u);
        EXPECT_EQ(events[i].place, P::Hotspot);
        EXPECT_EQ(events[i].x, -2);
        EXPECT_EQ(events[i + 1].kind, K::RightClick);
        EXPECT_EQ(events[i + 1].place, P::Unit);
        EXPECT_EQ(events[i + 1].x, 21);
    }
    EXPECT_EQ(events[6].place, P::Cell);
    EXPECT_EQ(events[6].y, 5);
    EXPECT_EQ(events[7].place, P::Command);
    // A command's name is turned into its id in x, and the number after it goes into y.
    EXPECT_EQ(events[7].x, 8);  // the clear command's id
    EXPECT_EQ(events[7].y, 0);
    EXPECT_EQ(events[8].key, host::VK_LEFT);
    EXPECT_EQ(events[9].key, host::VK_Z);
}

TEST(HeadlessScript, RejectsBadLinesWithTheirNumber) {
    // Among these are missing and surplus words, unknown names, a wait or auto line lacking a
    // part, an end without its repeat, and frame names with a slash. A negative time is refused,
    // although a negative coordinate is allowed.
    const char* bad[] = {
        "at x click 1 2", "at 10 click 1", "at 10 click 1 2 3", "at 10 key escape", "at 10 frame ../x",
        "at 10 frame a/b", "at 10 jump",   "answer maybe",      "click 1 2",        "at -1 quit",
        "at 10 quit now",  "when",         "when map click",    "auto map",         "auto stage click",
        "when not",        "+x click",     "+10",               "at 10 move hotspot 1", "end",
        "at 10 click cell 1", "when mapp",  "+1 click command jump 0", "+1 click command clear",
    };
    for (const char* line : bad) {
        std::vector<host::ScriptEvent> events;
        std::string error;
        // A good line goes first, so the error has to start with the number 2 and not simply with
        // 1.
        EXPECT_FALSE(host::ParseScript(std::string("at 1 close\n") + line + "\n", &events, &error)) << line;
        EXPECT_EQ(error.rfind("2: ", 0), 0u) << line << " -> " << error;
    }
}

TEST(HeadlessDriver, ParsesArguments) {
    host::DriverOptions o;
    std::string error;
    ASSERT_TRUE(host::ParseDriverArguments({"--data", "d", "--script", "s", "--time-limit", "5000", "--date",
                                            "2002-03-04 05:06:07", "--frames", "f", "--already-running",
                                            "--desktop", "640x400"},
                                           &o, &error))
        << error;
    EXPECT_EQ(o.dataDir, "d");
    EXPECT_EQ(o.scriptFile, "s");
    EXPECT_EQ(o.framesDir, "f");
    EXPECT_EQ(o.config.timeLimitMs, 5000u);
    EXPECT_EQ(o.config.localTime.year, 2002);
    EXPECT_EQ(o.config.localTime.second, 7);
    EXPECT_TRUE(o.config.alreadyRunning);
    EXPECT_EQ(o.config.desktopWidth, 640);
    EXPECT_EQ(o.config.desktopHeight, 400);
    // In turn: a zero limit, a month 13, a size without a height, an option without its value and
    // an unknown option. The zero is refused here although the config itself takes 0 as no limit.
    for (std::vector<std::string> bad : std::vector<std::vector<std::string>>{
             {"--time-limit", "0"}, {"--date", "2002-13-01 00:00:00"}, {"--desktop", "640"}, {"--data"}, {"--x"}}) {
        host::DriverOptions d;
        EXPECT_FALSE(host::ParseDriverArguments(bad, &d, &error)) << bad[0];
    }
}

TEST(HeadlessDriver, QuotesCodePage949Text) {
    // "\xC6\xC4\xC0\xCF" is the word for file; 0xFF cannot start a character.
    EXPECT_EQ(host::QuoteCp949("\xC6\xC4\xC0\xCF \"x\"\n"), "\"\xED\x8C\x8C\xEC\x9D\xBC \\\"x\\\"\\n\"");
    // The literal is split because a hex escape takes in all hex digits that follow, and b is one.
    // The byte that cannot be decoded is written out as an escape, and the text after it is kept.
    EXPECT_EQ(host::QuoteCp949("a\xFF" "b"), "\"a\\xffb\"");
}

TEST(HeadlessDriver, ScriptFramesAndQuitRunAtTheirTimes) {
    host::HeadlessBackend& h = testsupport::InstallHeadlessHost();
    HWND hwnd = ShownTestWindow();
    // Gives the pump messages to run on up to the scripted quit.
    host::SetTimer(hwnd, 1, 16);
    TinyImage tiny;
    host::Present(hwnd, tiny.Image(), host::Rect{0, 0, 4, 3}, 0, 0, "");
    std::vector<host::ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(host::ParseScript("at 40 frame a\nat 100 quit\n", &events, &error));
    std::vector<host::FrameWritten> written;
    bool quit = false;
    host::ApplyScript(h, events, "", &written, [&quit] {
        quit = true;
        host::PostQuitMessage(0);
    });
    testsupport::PumpUntilQuit();
    EXPECT_TRUE(quit);
    EXPECT_EQ(h.Now(), 100u);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].time, 40u);
    // Nothing is presented after time 40, so the window's present frame still has the hash that
    // was recorded then.
    EXPECT_EQ(written[0].hash, h.FrameOf(hwnd).Hash());
    host::MessageBox(0, "cannot open '/data/bmp/x.bmp'", "error", host::MB_OK);
    host::PlayWave("/data/wave/a.wav");
    // The data folder given here is cut from paths, both inside the box text and in the audio
    // line, so the trace does not depend on where the folder lies. The box and the wave come after
    // the quit and carry its time, 100.
    std::string trace = host::FormatTrace(h, written, "/data", "script quit");
    EXPECT_NE(trace.find("frame 40 a hash="), std::string::npos) << trace;
    EXPECT_NE(trace.find("box 100 flags=0x00000 answer=ok caption=\"error\" text=\"cannot open 'bmp/x.bmp'\"\n"),
              std::string::npos)
        << trace;
    EXPECT_NE(trace.find("audio 100 PlayWave \"wave/a.wav\"\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find("end 100 script quit\n"), std::string::npos) << trace;
}

// The lines that follow the game, against a game whose states the test sets.
class ScriptSequence : public ::testing::Test {
protected:
    void SetUp() override {
        h_ = &testsupport::InstallHeadlessHost();
        hwnd_ = ShownTestWindow();
        // Keeps the queue supplied, so that time moves on in small steps and Presses can change
        // the state between messages.
        host::SetTimer(hwnd_, 1, 16);
    }
    void Play(const char* text) {
        std::vector<host::ScriptEvent> events;
        std::string error;
        ASSERT_TRUE(host::ParseScript(text, &events, &error)) << error;
        host::ScriptGame game;
        // Answers the bare condition and ignores its negated flag; turning the answer round for
        // not is left to the script runner. Names other than stage and prompt never hold.
        game.holds = [this](const host::ScriptCondition& c) {
            if (c.name == "stage") return stage_ == c.value;
            return c.name == "prompt" && prompt_;
        };
        // Only hotspot 3 is on show, at (30, 40). For any other place false is returned, and the
        // event is then dropped.
        game.locate = [](const host::ScriptEvent& e, int* x, int* y) {
            if (e.place != host::ScriptPlace::Hotspot || e.x != 3) return false;
            *x = 30;
            *y = 40;
            return true;
        };
        host::ApplyScript(*h_, events, "", &written_, [] { host::PostQuitMessage(0); }, game);
    }
    // The times and places of the left presses.
    std::vector<std::pair<uint64_t, int>> Presses(std::function<void()> during, uint64_t until) {
        std::vector<std::pair<uint64_t, int>> presses;
        while (h_->Now() < until) {
            // PumpOne returns 0 once the quit arrives, which ends the loop before the given time.
            if (testsupport::PumpOne() == 0) break;
            // Runs after each message, so a state change takes effect at the first message at or
            // after its moment, not exactly on it.
            if (during) during();
            for (const Msg& m : g_got)
                if (m.message == host::WM_LBUTTONDOWN) presses.push_back({h_->Now(), host::LoWord(m.lParam)});
            // Emptied after each message, so that a press is recorded once and with the time of
            // its own delivery.
            g_got.clear();
        }
        return presses;
    }

    host::HeadlessBackend* h_ = nullptr;
    HWND hwnd_ = 0;
    std::vector<host::FrameWritten> written_;
    int stage_ = -1;
    bool prompt_ = false;
};

TEST_F(ScriptSequence, AWaitHoldsBeforeItsEventsAndTheyCountFromIt) {
    Play("at 5 move 7 7\n"
         "when stage 3\n"
         "+50 click 1 1\n"
         "+50 click hotspot 3\n"
         "+10 click hotspot 4\n"  // not on show: nothing
         "when stage 4\n"
         "+0 click\n");
    uint64_t stageAt = 0;
    auto presses = Presses([&] {
        if (h_->Now() >= 200 && stage_ == -1) {
            stage_ = 3;
            // Noted when it happens, since the first message at or after 200 need not fall on 200
            // itself.
            stageAt = h_->Now();
        }
        if (h_->Now() >= 1000 && stage_ == 3) stage_ = 4;
    }, 2000);
    // Hotspot 4 cannot be located, so its click is missing and three of the four presses remain.
    ASSERT_EQ(presses.size(), 3u);
    // Seen on a poll, held for the hold time, then 50 ms on and 50 more.
    const uint64_t passed = presses[0].first - 50;
    EXPECT_GE(passed, stageAt + host::SCRIPT_HOLD_MS);
    EXPECT_LE(passed, stageAt + host::SCRIPT_HOLD_MS + 2 * host::SCRIPT_POLL_MS);
    EXPECT_EQ(presses[0].second, 1);
    // The first click comes 50 ms after the wait and the second 50 ms after the first. The pointer
    // move at time 5 shows that an absolute line can stand before a wait.
    EXPECT_EQ(presses[1].first, passed + 100);
    EXPECT_EQ(presses[1].second, 30);
    EXPECT_GT(presses[2].first, 1000u + host::SCRIPT_HOLD_MS);
    EXPECT_EQ(presses[2].second, 30);  // where the pointer was
}

TEST_F(ScriptSequence, AutoEventsFireWhileTheirConditionsHoldWithQuietBetween) {
    Play("when stage 1\n"
         "auto prompt click 9 9\n"
         "auto not prompt stage 1 click 5 5\n"
         "+1000 quit\n");
    auto presses = Presses([&] {
        if (h_->Now() >= 100) stage_ = 1;
        // The prompt is up from 500 until just before 800, so the first auto line applies inside
        // that span and the second outside it.
        prompt_ = h_->Now() >= 500 && h_->Now() < 800;
    }, 5000);
    ASSERT_FALSE(presses.empty());
    uint64_t last = 0;
    int nines = 0, fives = 0;
    for (auto [time, x] : presses) {
        // A last of 0 means no press yet; it cannot be a real time, because stage 1 is not set
        // before 100.
        if (last) {
            EXPECT_GE(time - last, host::SCRIPT_QUIET_MS);
        }
        last = time;
        if (x == 9) {
            ++nines;
            EXPECT_GE(time, 500u);
            // A press decided while the prompt was still up may arrive slightly after 800, so one
            // poll and 1 ms are allowed.
            EXPECT_LE(time, 800u + host::SCRIPT_POLL_MS + 1);
        } else {
            ++fives;
            EXPECT_TRUE(time < 500 || time > 800) << time;
        }
    }
    EXPECT_GE(nines, 2);
    EXPECT_GE(fives, 5);
    // The quit ends Presses long before its limit of 5000, which shows that the auto lines do not
    // hold up the events counted from the wait.
    EXPECT_LT(h_->Now(), 1400u);  // the quit came 1000 ms after the wait
}

}  // namespace
