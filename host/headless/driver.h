// veltrane-headless: runs the program on the headless host from a script and
// prints a trace that is the same for the same inputs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/headless/headless.h"
#include "host/headless/script.h"

namespace host {

struct DriverOptions {
    std::string dataDir;     // empty: the current directory
    std::string scriptFile;  // empty: no input
    std::string framesDir;   // empty: no PNG files
    HeadlessConfig config;
    bool help = false;
};

// Parses the command line; false with a message in `error` on a fault.
bool ParseDriverArguments(const std::vector<std::string>& args, DriverOptions* options, std::string* error);
const char* DriverUsage();

// The frames written on the script's request, for the trace.
struct FrameWritten {
    uint64_t time = 0;
    std::string name;
    uint64_t hash = 0;
    bool ok = true;
};

// Schedules the script's events on the back end. `onQuit` runs for "quit";
// frames go to `framesDir` (none when empty) and are noted in `written`.
void ApplyScript(HeadlessBackend& backend, const std::vector<ScriptEvent>& events, const std::string& framesDir,
                 std::vector<FrameWritten>* written, std::function<void()> onQuit);

// The whole trace: logs, counts and how the run ended (`ending`, one line).
// Paths under `workDir`, in box texts and wave calls, are shown relative to it.
std::string FormatTrace(const HeadlessBackend& backend, const std::vector<FrameWritten>& frames,
                        const std::string& workDir, const std::string& ending);

// Code page 949 text as printable UTF-8 in double quotes, control
// characters and undecodable bytes escaped.
std::string QuoteCp949(const std::string& text);

}  // namespace host
