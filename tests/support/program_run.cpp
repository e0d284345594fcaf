/*
 * Runs the headless build as a child process through the shell, with its two output streams sent
 * to files, and reads those files back into one ProgramRun. Status, trace ending and error text
 * stay apart there, and WhatWentWrong weighs them together afterwards, without running anything
 * again.
 */
#include "tests/support/program_run.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace testsupport {

namespace {

constexpr int WATCHDOG_STATUS = 3;

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

ProgramRun RunHeadlessProgram(const std::string& game, const std::string& script, uint64_t timeLimitMs,
                              const std::string& scratch) {
    ProgramRun run;
    const char* build = std::getenv("VELTRANE_BUILD_DIR");
    if (!build) {
        run.errors = "VELTRANE_BUILD_DIR is not set: run through ctest";
        return run;
    }
    const std::string out = scratch + "/out", err = scratch + "/err";
    const std::string command = std::string(build) + "/veltrane-headless --data " + game + " --script " + script +
                                " --time-limit " + std::to_string(timeLimitMs) + " >" + out + " 2>" + err;
    run.status = std::system(command.c_str());
    const std::string trace = ReadText(out);
    // The newline keeps a match to the start of a line, and end + 1 then drops it. A trace without
    // such a line leaves ending empty, which WhatWentWrong counts as a failure.
    const size_t end = trace.rfind("\nend ");
    if (end != std::string::npos) run.ending = trace.substr(end + 1);
    run.errors = ReadText(err);
    return run;
}

std::string WhatWentWrong(const ProgramRun& run) {
    const bool byScript = run.ending.find("script quit") != std::string::npos;
    const bool byProgram = run.ending.find("exit code") != std::string::npos;
    const bool reported =
        run.errors.find("Sanitizer") != std::string::npos || run.errors.find("runtime error") != std::string::npos;
    // WEXITSTATUS has a meaning only once WIFEXITED holds, so that test comes first.
    if (WIFEXITED(run.status) && WEXITSTATUS(run.status) != WATCHDOG_STATUS && (byScript || byProgram) && !reported)
        return "";
    return "status " + std::to_string(run.status) + ", ending [" + run.ending + "]\n" +
           run.errors.substr(0, std::min<size_t>(run.errors.size(), 3000));
}

}  // namespace testsupport
