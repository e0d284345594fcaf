/*
 * Turns tables of spoken lines into NUL-terminated script strings and appends them to the stage
 * message files. AppendSceneBlocks takes the stages in ascending order: it reads the present file,
 * refuses a block id that is already there or repeated in the table, then writes the old bytes
 * back with the new blocks behind them. Each stage is written before the next is looked at, so a
 * failure leaves earlier files already extended.
 */
#include "tools/sample_data/scene_scripts.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include "campaign/lookups.h"
#include "tools/sample_data/bmp_writer.h"

namespace sample {
namespace {

void Line(std::vector<uint8_t>& bytes, const std::string& text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
}

std::string WindowOf(int speaker) {
    if (speaker == UNIT_ARG) return ">*";
    // Only ids 1 to 99 may index the face table; the rest are settled before it.
    if (speaker <= NARRATION || speaker >= LABEL_ARG) return ">.";
    const int face = g_faceOfCharacter[speaker];
    if (face < 0) return ">.";
    // Two digits even for small numbers: face 7 gives ">07".
    return std::string(">") + static_cast<char>('0' + face / 10) + static_cast<char>('0' + face % 10);
}

std::string SpokenLine(const SceneLine& line) {
    const std::string wait = line.fadeIn ? "K" : "k";
    const int speaker = line.speaker;
    if (speaker == UNIT_ARG) return "/1" + wait + line.text;
    if (speaker >= LABEL_ARG) return std::string(".") + static_cast<char>('0' + speaker - LABEL_ARG) + wait + line.text;
    // Two bytes per character, counted from id 1, so id 3 starts at offset 4; a leading '*' means
    // the line gets no speaker code.
    if (speaker > NARRATION && g_speakerCodes[2 * (speaker - 1)] != '*')
        return std::string(g_speakerCodes + 2 * (speaker - 1), 2) + wait + line.text;
    return wait + line.text;
}

// The stage's blocks, each ended by "e" (the picture comes back).
std::vector<uint8_t> StageBlocks(const SceneLine* lines, size_t count, int stage) {
    std::vector<uint8_t> bytes;
    bool open = false;
    for (size_t i = 0; i < count; ++i) {
        const SceneLine& line = lines[i];
        if (line.stage != stage) continue;
        if (line.first) {
            if (open) Line(bytes, "e");
            Line(bytes, std::string("#") + static_cast<char>(line.block));
            Line(bytes, WindowOf(line.speaker));
            open = true;
        }
        Line(bytes, SpokenLine(line));
    }
    if (open) Line(bytes, "e");
    return bytes;
}

std::vector<uint8_t> ReadExisting(const std::string& path) {
    // A file that cannot be opened reads as empty, so its script starts with the new blocks.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The game plays the first "#" and number byte anywhere in the script.
bool HasBlock(const std::vector<uint8_t>& bytes, int block) {
    for (size_t i = 0; i + 1 < bytes.size(); ++i)
        if (bytes[i] == '#' && bytes[i + 1] == static_cast<uint8_t>(block)) return true;
    return false;
}

}  // namespace

bool AppendSceneBlocks(const std::string& dir, const SceneLine* lines, size_t count) {
    std::set<int> stages;
    for (size_t i = 0; i < count; ++i) stages.insert(lines[i].stage);
    for (int stage : stages) {
        char name[32];
        std::snprintf(name, sizeof name, "/dat/stage%02d.msg", stage + 1);
        std::vector<uint8_t> bytes = ReadExisting(dir + name);
        std::set<int> added;
        for (size_t i = 0; i < count; ++i) {
            const SceneLine& line = lines[i];
            if (line.stage != stage || !line.first) continue;
            // HasBlock sees just the old bytes, as the new ones are appended later; the set
            // catches an id started twice in the table.
            if (HasBlock(bytes, line.block) || !added.insert(line.block).second) {
                // Skips "/dat/" in the message.
                std::fprintf(stderr, "block 0x%x is already in %s\n", line.block, name + 5);
                return false;
            }
        }
        const std::vector<uint8_t> blocks = StageBlocks(lines, count, stage);
        bytes.insert(bytes.end(), blocks.begin(), blocks.end());
        if (!WriteFileBytes(dir + name, bytes)) return false;
    }
    return true;
}

}  // namespace sample
