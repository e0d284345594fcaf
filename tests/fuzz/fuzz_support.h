// Shared set-up of the fuzz targets: the sample game folder (written once per
// process into a temporary folder that the game's folder paths then name),
// and per input a fresh headless host with a shown game window whose clicks,
// timer and paints go through the program's own procedure, a click every few
// virtual milliseconds so that every wait ends, and the screen images. The
// window and the state resets are the tests' own (only their inline pieces
// are used: the targets do not link the test framework).
//
// A game flow that hangs is a finding: the headless watchdog aborts.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "campaign/campaign.h"
#include "host/backend.h"
#include "host/headless/headless.h"
#include "host/host.h"
#include "platform/blit.h"
#include "platform/files.h"
#include "platform/frame.h"
#include "platform/menus.h"
#include "platform/mouse.h"
#include "platform/screen.h"
#include "platform/shell.h"
#include "platform/text.h"
#include "tests/support/game_window_fixture.h"
#include "tools/sample_data/sample_data.h"

namespace fuzzsupport {

inline void Check(bool ok) {
    if (!ok) std::abort();
}

inline void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    Check(f != nullptr);
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

inline std::vector<uint8_t> ReadFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return bytes;
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
    return bytes;
}

// The input in place of a file of the sample folder (a path inside it) for
// as long as this lives; the original comes back afterwards.
class StandIn {
public:
    StandIn(const std::string& path, const uint8_t* data, size_t size) : path_(path), original_(ReadFile(path)) {
        WriteFile(path_, data, size);
    }
    ~StandIn() { WriteFile(path_, original_.data(), original_.size()); }
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

private:
    std::string path_;
    std::vector<uint8_t> original_;
};

// A seed: the prefix bytes, then at most `limit` bytes of the file.
inline std::vector<uint8_t> SeedOf(std::vector<uint8_t> prefix, const std::string& path, size_t limit = SIZE_MAX) {
    std::vector<uint8_t> file = ReadFile(path);
    if (file.size() > limit) file.resize(limit);
    prefix.insert(prefix.end(), file.begin(), file.end());
    return prefix;
}

// A fresh folder under $TMPDIR (or /tmp).
inline std::string MakeTempFolder(const char* name) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/veltrane-" + name + "-XXXXXX";
    Check(mkdtemp(pattern.data()) != nullptr);
    return pattern;
}

// The sample game in a folder of its own; the game's folder paths point there.
inline const std::string& SampleFolder() {
    static const std::string dir = [] {
        std::string d = MakeTempFolder("fuzz-game");
        Check(sample::WriteSampleGame(d));
        std::snprintf(g_workDir, sizeof g_workDir, "%s", d.c_str());
        std::snprintf(g_bmpDir, sizeof g_bmpDir, "%s/bmp/", d.c_str());
        std::snprintf(g_datDir, sizeof g_datDir, "%s/dat/", d.c_str());
        std::snprintf(g_waveDir, sizeof g_waveDir, "%s/wave/", d.c_str());
        return d;
    }();
    return dir;
}

// The folder libFuzzer reads its corpus from: its first argument that is no
// option. Empty when there is none.
inline std::string CorpusFolder(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] != '-') return argv[i];
    return {};
}

// Seeds for a corpus folder that has none yet.
inline void SeedCorpus(const std::string& corpus, const std::vector<std::vector<uint8_t>>& seeds) {
    namespace fs = std::filesystem;
    if (corpus.empty() || !fs::is_directory(corpus) || !fs::is_empty(corpus)) return;
    int n = 0;
    for (const std::vector<uint8_t>& seed : seeds)
        WriteFile(corpus + "/seed" + std::to_string(n++), seed.data(), seed.size());
}

inline void KeepClicking(host::HeadlessBackend* host, uint64_t every, int x, int y, bool right) {
    host->ScheduleCall(host->Now() + every, [host, every, x, y, right] {
        if (right)
            host->ScheduleRightClick(host->Now() + 1, x, y);
        else
            host->ScheduleClick(host->Now() + 1, x, y);
        KeepClicking(host, every, x, y, right);
    });
}

struct InputOptions {
    uint64_t clickEveryMs = 40;  // 0: no clicks
    int clickX = 300, clickY = 200;
    bool rightClicks = false;    // right clicks instead of left ones
    uint64_t timeLimitMs = 600000;
};

// A fresh headless host with no windows, clicking as asked.
inline host::HeadlessBackend& InstallHost(const InputOptions& options = {}) {
    SampleFolder();
    host::ResetHostState();
    host::HeadlessConfig config;
    config.timeLimitMs = options.timeLimitMs;
    config.trackLengthMs = 100000000;
    config.onStuck = [](const std::string& reason) {
        std::fprintf(stderr, "%s\n", reason.c_str());
        std::abort();
    };
    auto backend = std::make_unique<host::HeadlessBackend>(config);
    host::HeadlessBackend* host = backend.get();
    host::SetBackend(std::move(backend));
    if (options.clickEveryMs)
        KeepClicking(host, options.clickEveryMs, options.clickX, options.clickY, options.rightClicks);
    return *host;
}

// A fresh host for one input, the window shown windowed with the campaign's
// view, clean screen images and mouse, the font and the UI sheets of the
// sample folder. Returns the back end.
inline host::HeadlessBackend& StartInput(const InputOptions& options = {}) {
    host::HeadlessBackend& host = InstallHost(options);

    static uint8_t* images[3] = {};
    for (uint8_t*& image : images) {
        if (!image) image = static_cast<uint8_t*>(std::malloc(SCREEN_IMAGE_SIZE));
        std::memset(image, 0, SCREEN_IMAGE_SIZE);
    }
    g_frontScreen = images[0];
    g_backScreen = images[1];
    g_workScreen = images[2];

    HWND window = testsupport::OpenTestGameWindow("fuzz-game", testsupport::StoryTestProc, 608, 384);
    testsupport::SetWindowedView(window);
    g_waitMs = 16;
    g_presentState = PRESENT_NORMAL;
    g_fadeBusy = g_fadeSpeed = 0;
    g_gameMode = 1;
    testsupport::ResetMouse({.cursorLock = true});
    g_fontLoaded = 0;
    // Kept from input to input unless a target let them go.
    if (!g_winChips) LoadUiImages();
    return host;
}

}  // namespace fuzzsupport
