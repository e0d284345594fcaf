// libFuzzer target: the stage map and unit loaders on any pair of files.
// The first two bytes split the input into the .map and the .unt file. The
// loaded map must have a width and height of 0 or 1..60 with every cell
// beyond it 0, and every placed unit must stand inside the map on its own
// grid cell.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "campaign/units.h"
#include "host/backend.h"
#include "host/headless/headless.h"
#include "platform/shell.h"

namespace {

std::string g_mapPath;
std::string g_unitPath;

void InstallHost() {
    host::ResetHostState();
    host::HeadlessConfig config;
    config.onStuck = [](const std::string& reason) {
        std::fprintf(stderr, "%s\n", reason.c_str());
        std::abort();
    };
    host::SetBackend(std::make_unique<host::HeadlessBackend>(config));
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char pattern[] = "/tmp/veltrane-fuzz-stage-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    std::snprintf(g_datDir, sizeof g_datDir, "%s/", pattern);
    g_mapPath = std::string(pattern) + "/stage01.map";
    g_unitPath = std::string(pattern) + "/stage01.unt";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InstallHost();
    size_t split = size >= 2 ? (data[0] | data[1] << 8) % (size - 1) : 0;
    const uint8_t* rest = size >= 2 ? data + 2 : data;
    size_t restSize = size >= 2 ? size - 2 : size;
    if (split > restSize) split = restSize;
    WriteFile(g_mapPath, rest, split);
    WriteFile(g_unitPath, rest + split, restSize - split);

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
