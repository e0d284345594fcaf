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
    bool developer = false;  // the game's developer switch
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

// What the program running a script knows of its game: whether a condition
// holds, and the client point of a place (hotspot, cell, unit); false when
// the place is not on show. Empty functions: no condition holds, no place
// is found.
struct ScriptGame {
    std::function<bool(const ScriptCondition&)> holds;
    std::function<bool(const ScriptEvent&, int* x, int* y)> locate;
};

// How the game-following lines are polled.
constexpr uint64_t SCRIPT_POLL_MS = 8;
constexpr uint64_t SCRIPT_HOLD_MS = 100;   // a "when" holds this long before it counts
constexpr uint64_t SCRIPT_QUIET_MS = 100;  // after an "auto" event, nothing else for this long

// Schedules the script's events on the back end. `onQuit` runs for "quit";
// frames go to `framesDir` (none when empty) and are noted in `written`.
// The game-following lines are played against `game`.
void ApplyScript(HeadlessBackend& backend, const std::vector<ScriptEvent>& events, const std::string& framesDir,
                 std::vector<FrameWritten>* written, std::function<void()> onQuit, ScriptGame game = {});

// The whole trace: logs, counts and how the run ended (`ending`, one line).
// Paths under `workDir`, in box texts and wave calls, are shown relative to it.
std::string FormatTrace(const HeadlessBackend& backend, const std::vector<FrameWritten>& frames,
                        const std::string& workDir, const std::string& ending);

// Code page 949 text as printable UTF-8 in double quotes, control
// characters and undecodable bytes escaped.
std::string QuoteCp949(const std::string& text);

}  // namespace host
