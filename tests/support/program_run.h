// Test support: one run of the whole program on the headless host, as
// veltrane-headless of the build under test ($VELTRANE_BUILD_DIR), on a game
// folder with a script, and how it ended.
#pragma once

#include <cstdint>
#include <string>

namespace testsupport {

struct ProgramRun {
    int status = -1;     // as std::system returns it
    std::string ending;  // the trace's last line: "end T script quit", "end T exit code N", ...
    std::string errors;  // what it wrote to standard error
};

// Runs the program in `game` with the script file, stopping it after
// timeLimitMs of virtual time; `scratch` is a folder for its output.
ProgramRun RunHeadlessProgram(const std::string& game, const std::string& script, uint64_t timeLimitMs,
                              const std::string& scratch);

// "" when the run ended by its script or by the program's own exit, with no
// sanitizer report and no watchdog stop; else what went wrong.
std::string WhatWentWrong(const ProgramRun& run);

}  // namespace testsupport
