// Test support: a whole-program run on the sample game folder. The folder is
// written to a fresh temporary directory and made the working directory, with
// a developer flags file; the headless host is installed; the program's
// globals are as a fresh process has them.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "campaign/campaign.h"
#include "campaign/map_view.h"
#include "campaign/turn_loop.h"
#include "host/headless/headless.h"
#include "platform/sound.h"
#include "story/title_intro.h"
#include "tests/screen_fixture.h"
#include "tests/support/headless.h"
#include "tools/sample_data/sample_data.h"

namespace testsupport {

class SampleGameRun {
public:
    // `pattern` is a mkdtemp pattern. Call under ASSERT_NO_FATAL_FAILURE.
    void Start(const char* pattern, const char* debugFlags, uint64_t timeLimitMs) {
        std::string name = pattern;
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        dir_ = name;
        ASSERT_TRUE(sample::WriteSampleGame(dir_));
        std::ofstream(dir_ + "/deb_flag", std::ios::binary) << debugFlags;
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);

        host::HeadlessConfig config;
        config.timeLimitMs = timeLimitMs;
        config.trackLengthMs = 100000000;  // no replay in the middle of the run
        host_ = &InstallHeadlessHost(config);
        testscreen::ResetProgramGlobals();
        g_firstTitle = 1;
        g_campaignSession = {};
        g_mapZoom = -1;
        g_optMoveScreen = g_optBattleScreen = g_optSideMarkers = 1;
        g_optBattleAnimSpeed = 3;
        g_currentMusic = -1;
        g_musicPlaying = 0;
    }
    // Back to the old working directory; the folder removed.
    void Stop() {
        if (dir_.empty()) return;
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir_);
        dir_.clear();
    }
    ~SampleGameRun() { Stop(); }

    host::HeadlessBackend* Host() const { return host_; }
    const std::string& Dir() const { return dir_; }

private:
    std::string dir_;
    std::filesystem::path old_;
    host::HeadlessBackend* host_ = nullptr;
};

}  // namespace testsupport
