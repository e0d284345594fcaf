// The sample stages: what each map and unit file was made to satisfy, so
// the data tests can check the written files against it.
#pragma once

#include <vector>

namespace sample {

constexpr int SAMPLE_STAGE_COUNT = 40;

struct Cell {
    int x, y;
};
struct Placement {
    int charId, x, y;
};

// One map file, stage(mapNumber + 1).map.
struct MapRequirements {
    int mapNumber;
    int mapSet;
    // Cells the story or the chests use: inside the map, on enterable terrain.
    std::vector<Cell> openCells;
};

// One stage's unit file.
struct StageRequirements {
    // Every cell a start list of the stage's prologue puts a party member on
    // within the stage's own map: no stage unit may stand there (a joiner on
    // its own start cell excepted).
    std::vector<Placement> startCells;
    // The list the prologue ends with.
    std::vector<Placement> finalList;
    // Cells the stage's events keep free (reinforcements, goals, walks).
    std::vector<Cell> freeCells;
};

const std::vector<MapRequirements>& SampleMapRequirements();
const StageRequirements& SampleStageRequirements(int stage);

}  // namespace sample
