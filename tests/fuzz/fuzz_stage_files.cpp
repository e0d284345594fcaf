// libFuzzer target: the stage map and unit loaders on any pair of files.
// The first two bytes split the input into the .map and the .unt file. The
// loaded map must have a width and height of 0 or 1..60 with every cell
// beyond it 0, and every placed unit must stand inside the map on its own
// grid cell.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "campaign/units.h"
#include "platform/shell.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using fuzzsupport::Check;

std::string g_mapPath;
std::string g_unitPath;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Seeds: sample stages, each as the map's size, the map and the units.
    const std::string& game = fuzzsupport::SampleFolder();
    std::vector<std::vector<uint8_t>> seeds;
    for (const char* stage : {"01", "07", "20", "40"}) {
        const std::vector<uint8_t> map = fuzzsupport::ReadFile(game + "/dat/stage" + stage + ".map");
        const std::vector<uint8_t> units = fuzzsupport::ReadFile(game + "/dat/stage" + stage + ".unt");
        std::vector<uint8_t> seed = {static_cast<uint8_t>(map.size()), static_cast<uint8_t>(map.size() >> 8)};
        seed.insert(seed.end(), map.begin(), map.end());
        seed.insert(seed.end(), units.begin(), units.end());
        seeds.push_back(seed);
    }
    fuzzsupport::SeedCorpus(fuzzsupport::CorpusFolder(*argc, *argv), seeds);

    const std::string dir = fuzzsupport::MakeTempFolder("fuzz-stage");
    std::snprintf(g_datDir, sizeof g_datDir, "%s/", dir.c_str());
    g_mapPath = dir + "/stage01.map";
    g_unitPath = dir + "/stage01.unt";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InstallHost({.clickEveryMs = 0});
    size_t split = size >= 2 ? (data[0] | data[1] << 8) % (size - 1) : 0;
    const uint8_t* rest = size >= 2 ? data + 2 : data;
    size_t restSize = size >= 2 ? size - 2 : size;
    if (split > restSize) split = restSize;
    fuzzsupport::WriteFile(g_mapPath, rest, split);
    fuzzsupport::WriteFile(g_unitPath, rest + split, restSize - split);

    std::memset(g_unitTable, 0, sizeof g_unitTable);
    std::memset(g_unitGrid, 0, sizeof g_unitGrid);
    LoadStageMap(0);
    int width = GetMapWidth();
    int height = GetMapHeight();
    Check((width == 0 && height == 0) || (width >= 1 && width <= MAP_STRIDE && height >= 1 && height <= MAP_STRIDE));
    for (int y = 0; y < MAP_STRIDE; ++y) {
        for (int x = 0; x < MAP_STRIDE; ++x) Check(x < width && y < height ? true : MapCellAt(x, y) == 0);
    }

    LoadStageUnits(0);
    for (int slot = 0; slot < UNIT_SLOT_COUNT; ++slot) {
        const UnitRecord& unit = g_unitTable[slot];
        if (unit.slotId == 0) continue;
        Check(unit.slotId == slot + 1);
        Check(IsInsideMap(unit.x, unit.y));
        Check(GridCellAt(unit.x, unit.y) == slot + 1);
    }
    for (int i = 0; i < UNIT_GRID_SIZE; ++i) {
        uint8_t cell = g_unitGrid[i];
        Check(cell == 0 || (cell <= UNIT_SLOT_COUNT && g_unitTable[cell - 1].slotId == cell));
    }
    return 0;
}
