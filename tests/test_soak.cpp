// The whole program (veltrane-headless, as built with this test) on the
// sample folder under random input for an hour of virtual time: clicks,
// right clicks and Enter anywhere on the screen, and now and then the turn
// menu's end of turn answered yes. Each seed is its own test. A run must end
// by its script or by the program's own exit (the random clicks may choose
// to quit at the title): never by a sanitizer report, an assertion or the
// watchdog.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>

#include "tests/support/program_run.h"
#include "tools/sample_data/sample_data.h"

namespace {

namespace fs = std::filesystem;

constexpr uint64_t SOAK_MS = 3600000;

// The sample game's turn menu in full screen: opened at a map point, its end
// of turn, and the question's yes.
constexpr const char* END_TURN[] = {"rclick 216 148", "click 250 158", "click 400 238"};

std::string RandomScript(uint32_t seed) {
    std::mt19937 random(seed);
    auto below = [&random](uint32_t n) { return static_cast<int>(random() % n); };
    std::ostringstream s;
    uint64_t t = 500;
    while (t < SOAK_MS) {
        const int kind = below(100);
        if (kind < 4) {
            for (const char* step : END_TURN) {
                s << "at " << t << " " << step << "\n";
                t += 600;
            }
        } else if (kind < 74) {
            s << "at " << t << " click " << below(640) << " " << below(480) << "\n";
        } else if (kind < 90) {
            s << "at " << t << " rclick " << below(640) << " " << below(480) << "\n";
        } else {
            s << "at " << t << " key return\n";
        }
        t += 100 + below(500);
    }
    s << "at " << SOAK_MS << " quit\n";
    return s.str();
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class Soak : public testing::TestWithParam<uint32_t> {};

TEST_P(Soak, AnHourOfRandomInputEndsByTheScriptOrTheProgram) {
    char pattern[] = "/tmp/veltrane-soak-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    ASSERT_TRUE(sample::WriteSampleGame(dir + "/game"));
    std::ofstream(dir + "/script") << RandomScript(GetParam());
    const testsupport::ProgramRun run =
        testsupport::RunHeadlessProgram(dir + "/game", dir + "/script", SOAK_MS + 60000, dir);
    const std::string trace = ReadText(dir + "/out");
    fs::remove_all(dir);
    EXPECT_EQ(testsupport::WhatWentWrong(run), "");

    // How far the run got: player turns begun (their banner's sound) and boxes shown.
    auto count = [&trace](const char* what) {
        size_t n = 0;
        for (size_t at = trace.find(what); at != std::string::npos; at = trace.find(what, at + 1)) ++n;
        return n;
    };
    std::printf("seed %u: %zu player turns, %zu boxes; %s", GetParam(), count("qv5e14.wav"), count("\nbox "),
                run.ending.c_str());
}

INSTANTIATE_TEST_SUITE_P(FixedSeeds, Soak, testing::Values(1u, 2u, 3u, 4u, 5u, 6u));

}  // namespace
