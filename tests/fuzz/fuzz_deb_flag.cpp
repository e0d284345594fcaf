// libFuzzer target: the debug-flags file "deb_flag" on any bytes, read by the
// whole program at start-up on the headless host, which then runs its title
// and opening for a while (windowed or full screen, with or without the
// debug line, as the flags say) and is told to quit.
#include <unistd.h>

#include <cstdint>
#include <string>

#include "campaign/campaign.h"
#include "platform/shell.h"
#include "story/title_intro.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr uint64_t RUN_MS = 40000;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    const std::string& game = fuzzsupport::SampleFolder();
    fuzzsupport::Check(chdir(game.c_str()) == 0);
    const std::vector<std::vector<uint8_t>> seeds = {
        {'2', '0', '0'}, {'1', '0', '3'}, {'0', 'x', '3', '0', '3', '\n'}, {'f', 'f', 'f', 'f', 'f', 'f', 'f', 'f', 'f'}};
    fuzzsupport::SeedCorpus(fuzzsupport::CorpusFolder(*argc, *argv), seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& game = fuzzsupport::SampleFolder();
    fuzzsupport::WriteFile(game + "/deb_flag", data, size);
    host::HeadlessBackend& host = fuzzsupport::InstallHost({.clickEveryMs = 0});
    // What a run of the program may have left behind in this process.
    g_hwndMain = g_hwndPopup = g_hwndActive = g_hwndCurrent = g_hwndMusicNotify = 0;
    g_fullScreen = g_firstPaintDone = 0;
    g_debugFlags = 0;
    g_firstTitle = 1;
    g_gameMode = 0;
    g_stageIndex = -1;
    g_campaignSession = {};
    host.ScheduleCall(RUN_MS, [] { host::PostMessage(g_hwndMain, WM_APP_QUIT, 0, 0); });
    WinMain(1, 0, "", 1);
    return 0;
}
