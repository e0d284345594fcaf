// The whole program (veltrane-headless, as built with this test) on copies of
// the sample folder with one file damaged at a time: emptied, cut in half,
// replaced by a larger or a smaller picture (or, for other files, lengthened
// or cut to a few bytes), or overwritten with random bytes. Each run plays a
// scripted stretch of the game that reads the file: the title, a new game's
// prologue, the party list, the clear conditions, a save and a load and a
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

constexpr uint64_t CAMPAIGN_MS = 300000;  // the script's last resort; it ends at about 80 s
constexpr uint64_t DEMO_MS = 150000;

// The campaign run, in full screen (client point = game pixel + (0, 48) on
// the map), following the game: a new game from the title, the first
// stage's prologue (every click wait clicked away), the turn menu's party
// list, clear conditions, a save into the first slot and its load through
// the system menu, then eight ends of turn with their enemy phases. A damaged
// file may change the flow; the run then ends by the time limit line.
std::string CampaignScript() {
    return "auto prompt click\n"
           "at 1000 click 300 240\n"
           "at " + std::to_string(CAMPAIGN_MS) + " quit\n"
           "when menu stage -1\n"
           "+200 click hotspot 0\n"
           "+100 move 320 256\n"
           "when stage 0 map\n"
           // The party list, left with the right button.
           "+300 rclick 216 148\n"
           "when menu\n"
           "+200 click hotspot 3\n"
           "+2500 rclick 320 440\n"
           "+100 move 320 256\n"
           "when map\n"
           // The clear conditions.
           "+300 rclick 216 148\n"
           "when menu\n"
           "+200 click hotspot 4\n"
           "+100 move 320 256\n"
           "when map\n"
           // System menu: save into the first slot, then load it.
           "+300 rclick 216 148\n"
           "when menu\n"
           "+200 click hotspot 5\n"
           "+800 click hotspot 1\n"
           "+2000 click hotspot 0\n"
           "+100 move 320 256\n"
           "when map\n"
           "+300 rclick 216 148\n"
           "when menu\n"
           "+200 click hotspot 5\n"
           "+800 click hotspot 0\n"
           "+2000 click hotspot 0\n"
           "+100 move 320 256\n"
           "when stage 0 map\n"
           // Ends of turn: the enemy phase and its battles.
           "repeat 8\n"
           "+300 rclick 216 148\n"
           "when menu\n"
           "+200 click hotspot 0\n"
           "when question\n"
           "+200 click hotspot 0\n"
           "+100 move 320 256\n"
           "when map\n"
           "end\n"
           "+500 quit\n";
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
