// Music and sound effects against the headless host's audio log.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "host/host.h"
#include "platform/shell.h"
#include "platform/sound.h"
#include "tests/support/headless.h"
#include "tools/sample_data/sample_data.h"

namespace {

// Only the completion notice goes on to the main window procedure.
host::LRESULT NoticeProc(HWND hwnd, uint32_t message, host::WPARAM wParam, host::LPARAM lParam) {
    if (message == host::MM_MCINOTIFY) return MainWndProc(hwnd, message, wParam, lParam);
    return 0;
}

class SoundTest : public ::testing::Test {
protected:
    // A test that needs its own configuration calls this again after SetUp. The sound globals
    // outlive a host, so they return to the closed and silent state here; a g_cdOpen left at 1 by
    // an earlier test would lose the CdOpen that the first PlayMusic is expected to log.
    void Install(const host::HeadlessConfig& config = {}) {
        h = &testsupport::InstallHeadlessHost(config);
        host::RegisterWindowClass("soundTest", NoticeProc);
        g_hwndMusicNotify = host::CreateWindow("soundTest", "", 0, 0, 640, 480);
        host::SetTimer(g_hwndMusicNotify, 1, 16);  // keeps virtual time moving
        g_cdDevice = -1;
        g_cdOpen = 0;
        g_currentMusic = -1;
        g_musicPlaying = 0;
        g_soundEffectsOn = 0;
        std::snprintf(g_waveDir, sizeof g_waveDir, "wave/");
        // A new host starts a new log, so the reading position returns to its beginning.
        seen = 0;
    }
    void SetUp() override { Install(); }

    // The audio calls since the last look, as "call track @time" or "call path".
    std::vector<std::string> NewCalls(bool withTime = false) {
        std::vector<std::string> out;
        const auto& log = h->Audio();
        // The position stays where the last call left it, so each check sees just the records
        // added since the one before.
        for (; seen < log.size(); ++seen) {
            const host::AudioRecord& r = log[seen];
            std::string s = r.call;
            if (r.call == "CdPlay" || r.call == "CdEnd") s.append(" ").append(std::to_string(r.track));
            if (!r.path.empty()) s += " " + r.path;
            if (!r.ok) s += " failed";
            if (withTime) s += " @" + std::to_string(r.time);
            out.push_back(s);
        }
        return out;
    }

    host::HeadlessBackend* h = nullptr;
    size_t seen = 0;
};

using Calls = std::vector<std::string>;

TEST_F(SoundTest, MusicNumbersPlayStopAndKeepPlaying) {
    // The steps run in order on the same state, and each expectation depends on what the step
    // before left playing.
    const struct {
        int n;
        Calls calls;
        int current;
    } steps[] = {
        {5, {"CdOpen", "CdPlay 7"}, 5},  // music n is track n + 2
        {5, {}, 5},                      // the same number while playing keeps playing
        {-1, {"CdStop"}, 5},             // a stop keeps the number
        {5, {"CdPlay 7"}, 5},            // the same number after a stop starts it
        {9, {"CdPlay 11"}, 9},
        {0, {"CdPlay 2"}, 0},
        {-1, {"CdStop"}, 0},
        {17, {"CdPlay 19"}, 17},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.n);
        PlayMusic(s.n);
        EXPECT_EQ(NewCalls(), s.calls);
        EXPECT_EQ(g_currentMusic, s.current);
    }
}

TEST_F(SoundTest, ATrackReplaysAfterANaturalEndButNotAfterAStop) {
    host::HeadlessConfig config;
    // Lengths are keyed by CD track, not by music number: music 5 is track 7, which here ends
    // after 1000 ms of virtual time.
    config.trackLengths[7] = 1000;
    Install(config);
    PlayMusic(5);
    // 2500 ms takes in the ends at 1000 and 2000 and stops short of the third at 3000.
    testsupport::PumpFor(2500);
    EXPECT_EQ(NewCalls(true), (Calls{"CdOpen @0", "CdPlay 7 @0", "CdEnd 7 @1000", "CdStop @1000", "CdPlay 7 @1000",
                                     "CdEnd 7 @2000", "CdStop @2000", "CdPlay 7 @2000"}));

    PlayMusic(-1);
    // Three track lengths pass here, so a replay after the stop would show up in the log.
    testsupport::PumpFor(3000);
    EXPECT_EQ(NewCalls(), (Calls{"CdStop"}));

    // A new number supersedes the old track without a notice.
    PlayMusic(5);
    testsupport::PumpFor(500);
    PlayMusic(6);
    // 500 + 800 ms goes past the moment when track 7 would have ended, yet no CdEnd 7 may appear
    // once track 8 has replaced it.
    testsupport::PumpFor(800);
    EXPECT_EQ(NewCalls(), (Calls{"CdPlay 7", "CdPlay 8"}));
}

TEST_F(SoundTest, WithoutADeviceEveryPlayTriesToOpenItAgain) {
    host::HeadlessConfig config;
    config.cdAvailable = false;
    Install(config);
    PlayMusic(3);
    EXPECT_EQ(g_currentMusic, 3);  // set even though nothing plays
    PlayMusic(3);
    PlayMusic(-1);
    // One failed open for each of the two plays; the stop adds no record because no device is
    // open.
    EXPECT_EQ(NewCalls(), (Calls{"CdOpen failed", "CdOpen failed"}));
    EXPECT_EQ(g_cdOpen, 0);
}

TEST_F(SoundTest, WaveEffectsByNumberAndTheEffectsSwitch) {
    PlaySoundEffect(13);
    EXPECT_EQ(NewCalls(), Calls{}) << "effects are off";
    // PlayWave does not look at the effects switch, which is still off here.
    PlayWave(13);
    g_soundEffectsOn = 1;
    PlaySoundEffect(5);
    // The number is written in decimal, so 0x35 becomes 53. Two digits are a minimum width: 5 is
    // padded to 05 and 100 keeps its three.
    PlaySoundEffect(0x35);
    PlaySoundEffect(100);
    EXPECT_EQ(NewCalls(), (Calls{"PlayWave wave/qv5e13.wav", "PlayWave wave/qv5e05.wav", "PlayWave wave/qv5e53.wav",
                                 "PlayWave wave/qv5e100.wav"}));
}

TEST(SampleWaves, EveryEffectIsAWaveOfItsOwn) {
    const std::string dir = ::testing::TempDir() + "sample_waves";
    std::filesystem::create_directories(dir + "/wave");
    ASSERT_TRUE(sample::WriteWaveEffects(dir));
    std::vector<uint8_t> previous;
    for (int n = 0; n <= 0x38; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "/wave/qv5e%02d.wav", n);
        std::FILE* f = std::fopen((dir + name).c_str(), "rb");
        ASSERT_NE(f, nullptr) << name;
        std::vector<uint8_t> bytes(1 << 16);
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
        std::fclose(f);
        // A plain PCM wave header takes 44 bytes, so a longer file also holds samples.
        ASSERT_GT(bytes.size(), 44u);
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
        EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
        // Each file is compared with its predecessor; the first meets an empty vector and so
        // passes.
        EXPECT_NE(bytes, previous) << name;
        previous = bytes;
    }
}

}  // namespace
