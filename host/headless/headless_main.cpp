// veltrane-headless: the game on the headless host, driven by a script, with
// a deterministic trace on standard output.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/backend.h"
#include "host/headless/driver.h"
#include "host/headless/headless.h"
#include "platform/shell.h"

namespace {

// The run's state for the exits that happen deep inside the game's pumps.
host::HeadlessBackend* g_runBackend = nullptr;
std::vector<host::FrameWritten> g_runFramesWritten;
std::string g_runFramesDir;
std::string g_runWorkDir;

// Prints the trace, writes the final frame and ends the process.
[[noreturn]] void Finish(const std::string& ending, int status) {
    if (!g_runFramesDir.empty() && !host::HeadlessBackend::WritePng(g_runBackend->ShownFrame(), g_runFramesDir + "/end.png"))
        std::fprintf(stderr, "veltrane-headless: cannot write %s/end.png\n", g_runFramesDir.c_str());
    std::fputs(host::FormatTrace(*g_runBackend, g_runFramesWritten, g_runWorkDir, ending).c_str(), stdout);
    std::fflush(stdout);
    std::exit(status);
}

bool ReadFile(const std::string& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    *text = s.str();
    return true;
}

// An absolute path, so that changing into the data folder does not move it.
std::string Absolute(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    return host::GetCurrentDirectory() + "/" + path;
}

}  // namespace

int main(int argc, char** argv) {
    host::DriverOptions options;
    std::string error;
    if (!host::ParseDriverArguments(std::vector<std::string>(argv + 1, argv + argc), &options, &error)) {
        std::fprintf(stderr, "veltrane-headless: %s\n%s", error.c_str(), host::DriverUsage());
        return 2;
    }
    if (options.help) {
        std::fputs(host::DriverUsage(), stdout);
        return 0;
    }

    std::vector<host::ScriptEvent> events;
    if (!options.scriptFile.empty()) {
        std::string text;
        if (!ReadFile(options.scriptFile, &text)) {
            std::fprintf(stderr, "veltrane-headless: cannot read %s\n", options.scriptFile.c_str());
            return 2;
        }
        if (!host::ParseScript(text, &events, &error)) {
            std::fprintf(stderr, "veltrane-headless: %s:%s\n", options.scriptFile.c_str(), error.c_str());
            return 2;
        }
    }
    g_runFramesDir = Absolute(options.framesDir);
    if (!g_runFramesDir.empty() && mkdir(g_runFramesDir.c_str(), 0755) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "veltrane-headless: cannot create %s\n", g_runFramesDir.c_str());
        return 2;
    }
    if (!options.dataDir.empty() && chdir(options.dataDir.c_str()) != 0) {
        std::fprintf(stderr, "veltrane-headless: cannot enter %s: %s\n", options.dataDir.c_str(), std::strerror(errno));
        return 2;
    }
    g_runWorkDir = host::GetCurrentDirectory();

    options.config.onStuck = [](const std::string& reason) {
        std::fprintf(stderr, "veltrane-headless: %s\n", reason.c_str());
        Finish("watchdog: " + reason, 3);
    };
    auto backend = std::make_unique<host::HeadlessBackend>(options.config);
    g_runBackend = backend.get();
    host::SetBackend(std::move(backend));
    host::ApplyScript(*g_runBackend, events, g_runFramesDir, &g_runFramesWritten, [] { Finish("script quit", 0); });

    int code = WinMain(0, 0, "", 1);
    Finish("exit code " + std::to_string(code), code);
}
