// The whole program (veltrane-headless, as built with this test) on copies of
// the sample folder with one file damaged at a time: emptied, cut in half,
// replaced by a larger or a smaller picture (or, for other files, lengthened
// or cut to a few bytes), or overwritten with random bytes. Each run plays a
// scripted stretch of the game that reads the file: the title, a new game's
// prologue, the party list, a save and a load, the clear conditions and a
// few enemy phases with their battles; or, left alone, the title and the
// opening demo. Every run must end by its script or by the program's own
// exit: never by a sanitizer report, an assertion or the watchdog.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tools/sample_data/bmp_writer.h"
#include "tools/sample_data/sample_data.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

constexpr uint64_t CAMPAIGN_MS = 200000;
constexpr uint64_t DEMO_MS = 150000;

// Screen points of the sample game in full screen (the view 48 lines down).
constexpr const char* OUTSIDE_MAP = "320 440";  // below the map: ends click waits only
constexpr const char* TURN_MENU_AT = "216 148";
constexpr const char* TURN_MENU_END = "250 158";
constexpr const char* TURN_MENU_PARTY = "250 218";
constexpr const char* TURN_MENU_GOALS = "250 238";
constexpr const char* TURN_MENU_SYSTEM = "250 258";
constexpr const char* SYSTEM_LOAD = "280 258";
constexpr const char* SYSTEM_SAVE = "280 278";
constexpr const char* FIRST_SLOT = "180 118";
constexpr const char* ANSWER_YES = "400 238";

// The script of the campaign run: events by time, then clicks outside the
// map wherever the game may wait for one.
std::string CampaignScript() {
    std::vector<std::pair<uint64_t, std::string>> events = {
        {1000, "click 320 240"},  // cuts the intro short
        {4000, "click 305 350"},  // the title menu's new game
        {30000, std::string("rclick ") + TURN_MENU_AT},
        {30600, std::string("click ") + TURN_MENU_PARTY},
        {33000, std::string("rclick ") + OUTSIDE_MAP},
        {35000, std::string("rclick ") + TURN_MENU_AT},
        {35600, std::string("click ") + TURN_MENU_GOALS},
        {38000, std::string("rclick ") + TURN_MENU_AT},
        {38600, std::string("click ") + TURN_MENU_SYSTEM},
        {39200, std::string("click ") + SYSTEM_SAVE},
        {40500, std::string("click ") + FIRST_SLOT},
        {43000, std::string("rclick ") + TURN_MENU_AT},
        {43600, std::string("click ") + TURN_MENU_SYSTEM},
        {44200, std::string("click ") + SYSTEM_LOAD},
        {45500, std::string("click ") + FIRST_SLOT},
    };
    auto waitClicks = [&events](uint64_t from, uint64_t to) {
        for (uint64_t t = from; t < to; t += 400) events.push_back({t, std::string("click ") + OUTSIDE_MAP});
    };
    waitClicks(4400, 29600);
    waitClicks(36000, 37600);
    waitClicks(41200, 42800);
    waitClicks(46400, 51600);
    for (uint64_t t = 52000; t < CAMPAIGN_MS; t += 15000) {  // end the turn, then the enemy phase
        events.push_back({t, std::string("rclick ") + TURN_MENU_AT});
        events.push_back({t + 600, std::string("click ") + TURN_MENU_END});
        events.push_back({t + 1200, std::string("click ") + ANSWER_YES});
        waitClicks(t + 2000, t + 14800);
    }
    std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::ostringstream s;
    for (const auto& [t, what] : events) s << "at " << t << " " << what << "\n";
    s << "at " << CAMPAIGN_MS << " quit\n";
    return s.str();
}

std::string DemoScript() { return "at " + std::to_string(DEMO_MS) + " quit\n"; }

// The files the two runs read, by the run that reads them.
struct DamagedFile {
    const char* path;
    bool demo;  // read by the title and opening demo run
};

void PrintTo(const DamagedFile& file, std::ostream* out) { *out << file.path; }

// Printed as the test's name.
std::string NameOf(const testing::TestParamInfo<DamagedFile>& info) {
    std::string name = info.param.path;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

const DamagedFile FILES[] = {
    // The title, the UI sheets and the font.
    {"bmp/Presents.bmp", false}, {"bmp/kvo.BMP", false}, {"bmp/op00_c.BMP", false}, {"bmp/op00_d.BMP", false},
    {"bmp/winchip.BMP", false}, {"bmp/iconchip.BMP", false}, {"bmp/mcsrfont.BMP", false}, {"k.fnt", false},
    // The first stage: its files, its prologue's scenes and portraits, the map sheets.
    {"dat/stage01.map", false}, {"dat/stage01.unt", false}, {"dat/stage01.msg", false}, {"dat/stage03.map", false},
    {"dat/stage51.map", false}, {"bmp/map_b.BMP", false}, {"bmp/map_f.BMP", false}, {"bmp/map_h.BMP", false},
    {"bmp/mapchar0.BMP", false}, {"bmp/walk00.BMP", false}, {"bmp/walk02.BMP", false}, {"bmp/walk10.BMP", false},
    {"bmp/walk21.BMP", false}, {"bmp/walk60.BMP", false}, {"bmp/walk61.BMP", false}, {"bmp/face00.BMP", false},
    {"bmp/face12.BMP", false}, {"bmp/face17.BMP", false},
    // The party and save lists; the save index.
    {"bmp/back1.BMP", false}, {"saveqv.idx", false},
    // Battles: sprite sheets and frames, the background and its map.
    {"bmp/CHAR_10A.BMP", false}, {"dat/CHAR_10A.SPZ", false}, {"bmp/CHAR_12A.BMP", false},
    {"dat/CHAR_12A.SPZ", false}, {"bmp/CHAR_21A.BMP", false}, {"dat/CHAR_21A.SPZ", false},
    {"bmp/CHAR_99.BMP", false}, {"dat/CHAR_99.SPZ", false}, {"bmp/BMAP_M.BMP", false}, {"dat/BMAP_M.MPZ", false},
    // The opening demo's pictures.
    {"bmp/op00_b2.BMP", true}, {"bmp/op00_e2.BMP", true}, {"bmp/op02_a.BMP", true}, {"bmp/op02_b.BMP", true},
    {"bmp/op02_c.BMP", true}, {"bmp/op02_d.BMP", true}, {"bmp/op02_e.BMP", true}, {"bmp/op03_a.BMP", true},
    {"bmp/op03_b.BMP", true}, {"bmp/op04_a.BMP", true}, {"bmp/op04_b.BMP", true}, {"bmp/op04_c.BMP", true},
    {"bmp/op04_d.BMP", true}, {"bmp/op04_e.BMP", true}, {"bmp/op04_f.BMP", true}, {"bmp/op04_g.BMP", true},
    {"bmp/op04_h.BMP", true}, {"bmp/op04_i.BMP", true}, {"bmp/op04_j.BMP", true}, {"bmp/op04_k.BMP", true},
    {"bmp/op06_a.BMP", true}, {"bmp/op06_b.BMP", true}, {"bmp/op07_b.BMP", true}, {"bmp/op07_c.BMP", true},
    {"bmp/op07_d.BMP", true}, {"bmp/op07_e.BMP", true}, {"bmp/op07_f.BMP", true}, {"bmp/op07_g.BMP", true},
    {"bmp/op07_h.BMP", true}, {"bmp/op07_i.BMP", true},
};

Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}
void WriteBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

uint32_t LE32(const Bytes& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

bool IsPicture(const std::string& path) { return path.rfind("bmp/", 0) == 0; }

// The sample picture drawn again at another size: its pixels where they
// reach, colour 14 elsewhere, its colours.
Bytes Resized(const Bytes& bmp, int width, int height) {
    const int w = static_cast<int>(LE32(bmp, 18)), h = static_cast<int>(LE32(bmp, 22));
    const uint32_t pixels = LE32(bmp, 10);
    sample::Picture8 picture(width, height, 14);
    for (int i = 0; i < 256 && 54 + 4 * i + 3 < static_cast<int>(pixels); ++i)
        for (int k = 0; k < 4; ++k) picture.colours[i][k] = bmp[54 + 4 * i + k];
    for (int y = 0; y < height && y < h; ++y)
        for (int x = 0; x < width && x < w; ++x)
            picture.At(x, y) = bmp[pixels + static_cast<size_t>(h - 1 - y) * w + x];
    return sample::EncodeBmp8(picture);
}

struct Damage {
    const char* name;
    std::function<Bytes(const std::string& path, const Bytes& original)> make;
};

const Damage DAMAGES[] = {
    {"empty", [](const std::string&, const Bytes&) { return Bytes{}; }},
    {"truncated", [](const std::string&, const Bytes& b) { return Bytes(b.begin(), b.begin() + b.size() / 2); }},
    {"oversized",
     [](const std::string& path, const Bytes& b) {
         if (IsPicture(path)) return Resized(b, static_cast<int>(LE32(b, 18)) + 8, static_cast<int>(LE32(b, 22)) + 120);
         Bytes longer = b;
         longer.insert(longer.end(), 65536, 0xFF);
         return longer;
     }},
    {"undersized",
     [](const std::string& path, const Bytes& b) {
         if (IsPicture(path)) return Resized(b, 8, 20);
         return Bytes(b.begin(), b.begin() + std::min<size_t>(b.size(), 8));
     }},
    {"random bytes",
     [](const std::string& path, const Bytes& b) {
         uint32_t seed = 2166136261u;  // FNV-1a of the path: a fixed sequence per file
         for (char c : path) seed = (seed ^ static_cast<uint8_t>(c)) * 16777619u;
         std::mt19937 random(seed);
         Bytes noise(b.size());
         for (uint8_t& byte : noise) byte = static_cast<uint8_t>(random());
         return noise;
     }},
};

class DamagedFolder : public testing::TestWithParam<DamagedFile> {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/veltrane-damaged-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        ASSERT_TRUE(sample::WriteSampleGame(dir_ + "/game"));
        index_ = ReadBytes(dir_ + "/game/saveqv.idx");
        const std::string campaign = CampaignScript();
        WriteBytes(dir_ + "/campaign", Bytes(campaign.begin(), campaign.end()));
        const std::string demo = DemoScript();
        WriteBytes(dir_ + "/demo", Bytes(demo.begin(), demo.end()));
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the program on the folder; "" when it ended as it should, else
    // what went wrong.
    std::string Run(bool demo) {
        // What an earlier run saved is gone; the index is the sample's again.
        for (const auto& entry : fs::directory_iterator(dir_ + "/game"))
            if (entry.path().filename().string().rfind("save", 0) == 0) fs::remove(entry.path());
        WriteBytes(dir_ + "/game/saveqv.idx", index_);
        const uint64_t limit = (demo ? DEMO_MS : CAMPAIGN_MS) + 60000;
        return testsupport::WhatWentWrong(
            testsupport::RunHeadlessProgram(dir_ + "/game", dir_ + (demo ? "/demo" : "/campaign"), limit, dir_));
    }

    std::string dir_;
    Bytes index_;
};

TEST_P(DamagedFolder, EveryRunEndsByItsScriptOrTheProgramsOwnExit) {
    const DamagedFile& file = GetParam();
    const std::string path = dir_ + "/game/" + file.path;
    const Bytes original = ReadBytes(path);
    ASSERT_FALSE(original.empty()) << file.path;
    for (const Damage& damage : DAMAGES) {
        SCOPED_TRACE(damage.name);
        WriteBytes(path, damage.make(file.path, original));
        EXPECT_EQ(Run(file.demo), "") << file.path << ", " << damage.name;
    }
    WriteBytes(path, original);
}

INSTANTIATE_TEST_SUITE_P(OneFileAtATime, DamagedFolder, testing::ValuesIn(FILES), NameOf);

}  // namespace
