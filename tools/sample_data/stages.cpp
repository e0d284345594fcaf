// The forty sample stages and the story's scene maps: dat/stageNN.map and
// dat/stageNN.unt, drawn from the program's own terrain and item tables so
// terrain, classes and weapons agree with the game.
//
// Each map is generated from its map set's look (open ground, roads, cover,
// water, a shop where the set has one) by a fixed pseudo-random sequence,
// then every cell the story, the chests and the start lists use is made
// open and reachable. Each unit file holds the story's joiners and bosses at
// fixed cells and a few enemies of the episode's classes away from the party.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "campaign/chests.h"
#include "campaign/items.h"
#include "campaign/map_draw.h"
#include "campaign/units.h"
#include "tools/sample_data/sample_data.h"
#include "tools/sample_data/stages.h"

namespace sample {
namespace {

// The maps only the scenes load, with the set they are shown in.
struct SceneMap {
    // Zero-based like a stage number, so 50 is written as stage51.map. These maps get no unit
    // file, because WriteStageFiles writes one just for numbers below SAMPLE_STAGE_COUNT.
    int number;
    int set;
};
constexpr SceneMap kSceneMaps[] = {{50, 1}, {51, 5}, {53, 8}, {55, 1}, {56, 1}, {57, 0}, {58, 1}};

// Start lists of the story: name, the map they are placed on, then
// "charId x y" triples.
struct ListDef {
    // The name is the key that kStageLists refers to through FindList. Several lists may share a
    // map, and BuildRequirements opens the cells of all of them on it.
    const char* name;
    int map;
    const char* entries;
};
// The order inside a list matters: the first triple of a stage's last list becomes the map's
// anchor, from which roads and reachability are worked out. A triple at 0 0 gets no special
// treatment here, so that corner is opened and connected like the other cells.
const ListDef kLists[] = {
    {"P1a", 1, "1 13 16 8 12 16 2 13 17 6 12 17"},
    {"P1b", 1, "1 16 15 8 15 15 2 17 15 6 18 15"},
    {"P2a", 1, "1 7 10 8 8 10 2 8 11 6 7 11"},
    {"P2b", 1, "1 13 4 8 12 4 2 0 0 6 11 5"},
    {"P2c", 2, "1 19 14 8 18 14 2 18 15 6 19 15"},
    {"P3a", 50, "1 13 13 2 14 14 6 13 14 8 0 0"},
    {"P3b", 3, "1 37 13 8 37 14 2 36 13 6 36 14"},
    {"P4", 4, "1 29 25 8 30 25 2 31 26 6 30 26 3 29 26"},
    {"P5a", 51, "1 39 13 8 40 13 2 39 14 6 40 14 3 38 13"},
    {"P5b", 5, "1 26 10 3 26 9"},
    {"P6a", 7, "1 21 7 3 21 6"},
    {"P6b", 6, "1 23 21 8 23 19 2 24 18 6 24 19"},
    {"P7", 7, "1 17 7 8 17 6 2 16 5 6 17 5 4 16 6"},
    {"P8", 8, "1 18 2 8 19 2 2 20 1 6 18 1 4 18 3"},
    {"P9", 9, "1 18 20 8 19 20 2 20 21 6 18 21 4 17 20"},
    {"P10", 10, "1 15 18 8 16 18 2 16 19 6 15 19 4 14 18 5 14 19"},
    {"P11", 11, "1 19 22 8 20 22 2 20 23 6 18 23 4 18 22 5 19 23"},
    {"P12a", 12, "1 19 22 8 20 22 2 20 23 6 18 23 4 18 22 5 19 23"},
    {"P12b", 12, "1 19 8 8 18 8 2 20 8 6 18 9 4 19 9 5 20 9"},
    {"P12c", 12, "1 19 8 8 18 9 2 20 9 6 18 8 4 19 9 5 20 8 3 19 7"},
    {"P13", 13, "1 20 22 8 21 22 2 21 23 6 19 23 4 19 22 5 20 23 3 22 22"},
    {"P14", 14, "1 13 11 8 15 12 2 14 12 6 15 10 4 16 10 5 16 11 3 14 10"},
    {"P15", 15, "1 18 21 8 19 21 2 19 22 6 17 22 4 17 21 5 18 22 3 20 21"},
    {"P16", 16, "1 33 8 8 34 8 2 33 10 6 33 9 4 34 9 5 35 9 3 35 8"},
    {"P17a", 17, "1 8 10 8 9 10 2 10 10 6 8 11 4 9 11 5 10 11 3 25 10"},
    {"P17b", 17, "1 8 10 8 9 10 2 10 10 6 8 11 4 9 11 5 10 11 3 11 10"},
    {"P18a", 17, "1 17 15 8 16 15 2 18 15 6 17 17 4 16 16 5 18 16 3 17 16"},
    {"P18b", 55, "1 24 10 8 23 11 2 23 9 6 25 10 4 24 9 5 24 11 3 23 10"},
    {"P18c", 18, "1 11 17 8 10 17 2 10 16 6 12 17 4 12 16 5 11 16"},
    {"P19a", 55, "1 24 10 4 23 11"},
    {"P19b", 17, "1 22 15 8 23 15 2 24 15 6 25 15 4 26 15 5 27 15"},
    {"P19c", 19, "1 18 16 2 20 16 4 22 16 5 23 16"},
    {"P20", 20, "8 8 12 6 4 12 3 6 11"},
    {"P21", 21, "1 18 21 2 19 21 4 20 21 5 18 22 12 19 22"},
    {"P22a", 22, "1 29 20 2 28 20 4 27 20 5 27 21 12 28 21"},
    {"P22b", 22, "1 29 15 2 28 17 4 27 20 5 27 21 12 28 21"},
    {"P23a", 58, "1 3 7 2 1 8 4 2 7 5 3 8 12 2 9"},
    {"P23b", 23, "1 7 21 2 8 21 4 9 22 5 7 22 12 8 22"},
    {"P24", 24, "1 40 21 2 41 21 4 42 21 5 40 22 12 41 22 9 42 22"},
    {"P25", 25, "1 18 21 2 18 20 4 19 20 5 19 21 12 17 20 9 17 21"},
    {"P26", 26, "3 32 21 8 33 21 6 33 22 10 32 22 11 31 21 7 31 22"},
    {"P27", 27, "3 16 14 8 17 14 6 18 14 10 16 15 11 17 15 7 18 15"},
    {"P28", 28, "3 17 2 8 18 2 6 18 1 10 16 2 11 17 1 7 16 1"},
    {"P29", 29, "5 19 23 1 17 22 2 18 22 4 19 22 12 17 23 10 7 2 3 7 3 6 6 3 9 18 23 11 6 2 8 8 2 7 8 3"},
    {"P30a", 29, "1 21 8 2 22 8 4 20 8 12 23 8 9 19 8 5 21 9 3 18 3 6 17 4 10 17 3 11 17 2 8 18 4 7 18 2"},
    {"P30b", 29, "1 21 8 2 22 8 4 19 8 12 23 8 9 20 8 5 21 9 3 21 6 6 22 6 10 20 4 11 22 5 8 20 5 7 21 5"},
    {"P30c", 30, "5 23 1 1 24 1 2 25 1 4 23 2 12 24 0 10 24 2"},
    {"P31a", 56, "5 5 3 1 12 4 2 6 2 4 6 4 12 8 3 10 13 4"},
    {"P31b", 31, "3 5 1 6 6 1 9 5 2 11 7 1 8 6 2 7 7 2"},
    {"P32a", 31, "3 25 18 6 23 18 9 24 19 11 24 18 8 25 17 7 23 17"},
    {"P32b", 31, "7 11 14 3 14 18 6 15 16 9 13 18 11 11 16 8 15 15"},
    {"P32c", 30, "1 24 28 5 23 28 2 25 28 4 24 27 12 23 27 10 25 27"},
    {"P32d", 32, "5 17 3 1 18 4 2 18 3 4 19 4 12 17 4 10 19 3"},
    {"P33", 33, "5 1 13 1 3 12 2 1 12 4 2 12 12 3 13 10 2 13"},
    {"P34", 34, "5 26 3 1 23 6 2 22 3 4 22 4 12 25 6 10 26 4 7 12 20 3 12 18 6 15 16 9 13 18 11 11 16 8 13 14"},
    {"P34b", 34, "5 11 17 1 13 14 2 11 15 4 15 16 12 15 15 10 14 18 7 15 17 3 14 14 6 11 16 9 13 18 11 12 18 8 12 14"},
    {"P35", 35, "8 26 10 1 26 11 3 26 12 7 26 13 5 27 10 10 27 11 4 27 12 12 27 13 6 28 12 9 28 11 11 28 13 2 28 10"},
    {"P36", 36, "8 17 2 1 18 2 3 19 2 7 20 2 5 17 1 10 18 1 4 19 1 12 20 1 6 17 0 9 18 0 11 19 0 2 20 0"},
    {"P37", 37, "8 18 13 1 19 13 3 20 13 7 21 13 5 18 14 10 19 14 4 20 14 12 21 14 6 18 15 9 19 15 11 20 15 2 21 15"},
    {"P38", 38, "1 19 17 3 20 17 8 17 18 11 18 18 5 19 18 4 20 18 10 21 18 12 17 19 6 18 19 2 19 19 9 20 19 7 21 19"},
    {"P39", 39, "1 20 26 3 21 26 8 18 27 11 19 27 5 20 27 4 21 27 10 22 27 12 18 28 6 19 28 2 20 28 9 21 28 7 22 28"},
    // The finale's lists.
    {"F1", 39, "3 20 8 1 20 9"},
    {"E1", 39, "5 18 15 4 19 15 11 20 15 8 21 15 6 22 15 12 18 14 2 19 14 10 20 14 9 21 14 7 22 14"},
    {"H", 57, "3 9 11 1 10 11 5 7 4 4 8 4 11 9 4 8 10 4 6 11 4 12 7 3 2 8 3 10 9 3 9 10 3 7 11 3"},
    {"E2", 57, "5 8 11 4 9 11 11 10 11 8 11 11 6 12 11 12 8 10 2 9 10 10 10 10 9 11 10 7 12 10"},
};

// The lists each stage's prologue places, in order; the last one stays.
const char* const kStageLists[SAMPLE_STAGE_COUNT] = {
    "",          "P1a P1b",   "P2a P2b P2c", "P3a P3b",          "P4",       "P5a P5b",   "P6a P6b",
    "P7",        "P7 P8",     "P9",          "P10",              "P11",      "P12a P12b P12c",
    "P13",       "P14",       "P15",         "P16",              "P17a P17b", "P18a P18b P18c",
    "P18b P19a P19b P19c",    "P20",         "P21",              "P22a P22b", "P23a P23b", "P24",
    "P25",       "P26",       "P27",         "P28",              "P29",      "P30a P30b P30c",
    "P31a P31b", "P32a P32b P32c P32d",      "P33",              "P34 P34b", "P35",       "P36",
    "P37",       "P38",       "P39",
};

// Cells of a map that the scenes, events and chests use, as "x y" pairs or
// "R x0 y0 x1 y1" rectangles. The chests are those of the stage's chest list.
struct MapCells {
    // The same zero-based number as in ListDef. A map without an entry, such as 11, just gets no
    // extra cells from this table.
    int map;
    const char* cells;
};
// These cells are opened and joined to the anchor where scripted tiles allow it, and StageUnits
// keeps generic enemies off them. A cell outside the map's size is skipped by GenerateMap, so a
// mistyped coordinate shows up as a missing cell and not as an error.
const MapCells kMapCells[] = {
    {0, "9 13 17 19 24 18 27 6"},
    {1, "R 7 3 13 6"},
    {2, "23 34 R 12 6 16 14 18 20 R 10 34 10 40"},
    {3, "6 13 18 17 38 21 38 22 18 5 8 11 9 11 38 14"},
    {4, "34 12 13 32 14 32 32 11 33 11 34 11"},
    {5, "6 4 7 4 7 5 15 6 6 7 27 6"},
    {6, "11 21 24 22"},
    {7, "20 5 21 5 R 12 2 12 5 R 14 9 23 12 R 15 6 21 9 R 21 6 24 14"},
    {8, "36 17 6 0 4 20 19 0 19 1 3 13"},
    {9, "3 16 29 5 32 23 21 0 R 18 18 18 23 R 26 11 26 13"},
    {10, "R 10 11 15 11"},
    {12, "R 8 1 17 1 R 19 2 19 7 R 30 24 33 26"},
    {13, "9 0 10 2 8 16 0 2 20 23 21 23 22 23 4 3"},
    {14, "R 21 9 23 12 23 6"},
    {15, "25 10 4 20 13 2"},
    {17, "16 20 17 20 18 20 R 12 10 25 10 R 17 10 17 14 6 11 6 12 6 13 R 9 10 12 10 R 15 5 15 7"},
    {18, "30 4 4 22"},
    {20, "29 7 23 15 12 22 12 23 25 11 25 15 R 6 4 6 9 6 14 8 14 R 16 8 20 8 22 11"},
    {21, "34 6 31 6"},
    {22, "R 28 8 28 20 R 29 15 29 20"},
    {23, "34 14 2 17 26 0"},
    {25, "1 22 33 10"},
    {26, "7 9 10 9 13 9 16 9 19 9 7 13 10 13 13 13 16 13 19 13 6 17"},
    {27, "R 21 16 24 17 24 22"},
    {28, "33 6 33 8 13 6 13 8 1 8 3 8 5 8 26 31 14 31 R 18 31 22 31"},
    {29, "5 9 6 20 36 7 R 10 2 29 4 R 10 8 27 9"},
    {30, "14 24 23 0 24 0 25 0 R 24 3 24 29"},
    {31, "13 1 17 1 3 22 R 9 20 11 22"},
    {32, "26 3 27 3 28 3 8 3 9 3 10 3"},
    {33, "R 37 10 37 20"},
    {34, "R 9 20 11 21 R 12 9 20 13"},
    {35, "R 1 26 3 26 R 21 23 24 24"},
    {37, "11 13 18 21 27 13 11 14 19 21 27 14 11 15 20 21 27 15 R 16 1 22 5"},
    {38, "R 15 1 23 6"},
    {39, "8 9 34 12 17 14 23 14 20 18"},
    {50, "R 35 9 35 15 R 13 8 18 8 R 13 8 13 12"},
    {51, "9 15 11 15"},
    {53, "R 2 1 6 3 R 4 7 4 9 R 4 12 4 15 R 5 4 5 8 R 6 8 6 9 R 2 2 3 8"},
    {55, "22 10"},
    {56, "11 4 R 0 5 8 5 R 8 5 8 11 R 8 9 12 9 R 6 4 7 4 R 7 4 7 9 R 7 9 15 9 R 13 4 13 6 R 13 6 15 7"},
    {58, "2 8"},
};

// Cells a stage's events need free of stage units.
const char* const kStageFreeCells[SAMPLE_STAGE_COUNT] = {
    "9 13", "", "R 10 34 10 40", "6 13", "", "6 4 7 4 7 5", "24 22", "", "19 1 3 13", "21 0 R 26 11 26 13",
    "", "", "R 8 1 18 1 R 19 0 19 7", "20 23 21 23 22 23 4 3", "R 21 6 23 12", "13 2", "", "", "", "",
    "22 11", "", "", "26 0", "", "", "6 17", "24 22", "R 18 31 22 31", "",
    "23 0 24 0 25 0 R 24 3 24 29", "", "", "R 37 0 37 29", "", "", "", "R 18 8 20 8", "19 2",
    "8 9 34 12 17 14 23 14",
};

// Map sizes other than 40 x 30.
struct MapSize {
    int map, width, height;
};
// A map not named here keeps the 40 x 30 defaults of MapPlan. A new size has to contain the
// anchor, since the road is drawn from there without a bounds check.
const MapSize kMapSizes[] = {{2, 40, 42}, {3, 44, 26}, {4, 40, 34}, {24, 44, 30}, {28, 40, 32}, {51, 42, 30}};

// ---- Parsing --------------------------------------------------------------

std::vector<int> Numbers(const char* text) {
    // strtol skips the spaces itself. When it finds no number, the end pointer stays at the start
    // and the loop steps over one character, so stray text is ignored and trailing spaces still
    // lead to the end of the string.
    std::vector<int> numbers;
    const char* p = text;
    while (*p) {
        char* end;
        long v = std::strtol(p, &end, 10);
        if (end == p) {
            ++p;
            continue;
        }
        numbers.push_back(static_cast<int>(v));
        p = end;
    }
    return numbers;
}

std::vector<std::string> Words(const char* text) {
    std::vector<std::string> words;
    for (const char* p = text; *p;) {
        while (*p == ' ') ++p;
        const char* start = p;
        while (*p && *p != ' ') ++p;
        // Trailing spaces leave start and end equal, and the test keeps an empty word out. An
        // empty text gives no words at all, which is how stage 0 ends up with no prologue lists.
        if (p > start) words.emplace_back(start, p);
    }
    return words;
}

std::vector<Cell> ParseCells(const char* text) {
    std::vector<Cell> cells;
    std::vector<std::string> words = Words(text);
    for (size_t i = 0; i < words.size();) {
        // Both corners are included: "R 7 3 13 6" spans 7 columns and 4 rows, so it yields 28
        // cells, row by row. The first corner must be the upper left one, as a reversed range
        // yields nothing. Four numbers must follow the R, because the words are indexed without
        // checking how many are left.
        if (words[i] == "R") {
            int x0 = std::stoi(words[i + 1]), y0 = std::stoi(words[i + 2]);
            int x1 = std::stoi(words[i + 3]), y1 = std::stoi(words[i + 4]);
            for (int y = y0; y <= y1; ++y) {
                for (int x = x0; x <= x1; ++x) cells.push_back({x, y});
            }
            i += 5;
        } else {
            // A plain cell uses two words, so the text must not end on a lone number; std::stoi
            // throws on a word that is not a number.
            cells.push_back({std::stoi(words[i]), std::stoi(words[i + 1])});
            i += 2;
        }
    }
    return cells;
}

std::vector<Placement> ParseList(const char* text) {
    std::vector<int> n = Numbers(text);
    std::vector<Placement> list;
    // The bound drops an incomplete triple at the end. The order of the text is kept, which the
    // choice of the anchor depends on.
    for (size_t i = 0; i + 2 < n.size(); i += 3) list.push_back({n[i], n[i + 1], n[i + 2]});
    return list;
}

// Gives null for an unknown name. BuildRequirements uses the result at once, so each name in
// kStageLists needs an entry in kLists.
const ListDef* FindList(const std::string& name) {
    for (const ListDef& list : kLists) {
        if (name == list.name) return &list;
    }
    return nullptr;
}

// ---- Units ------------------------------------------------------------------

struct UnitEntry {
    int x, y;
    UnitStats stats;
};

UnitStats Stats(int charId, int classId, int level, int hp, int attack, int defence, int intelligence,
                int magicDefence, int agility, int kind, int weapon, int exp) {
    // Value initialization zeroes the fields that the parameters do not cover, so what is written
    // to the unit file does not depend on leftover memory.
    UnitStats s{};
    s.charId = static_cast<int16_t>(charId);
    s.classId = static_cast<int16_t>(classId);
    s.level = static_cast<int16_t>(level);
    // A unit starts at full strength: current and maximum hit points come from the same argument.
    s.maxHp = s.hp = static_cast<int16_t>(hp);
    s.exp = static_cast<int16_t>(exp);
    s.attack = static_cast<int16_t>(attack);
    s.defence = static_cast<int16_t>(defence);
    s.intelligence = static_cast<int16_t>(intelligence);
    s.magicDefence = static_cast<int16_t>(magicDefence);
    s.agility = static_cast<int16_t>(agility);
    s.kind = static_cast<int16_t>(kind);
    s.weapon = static_cast<int16_t>(weapon);
    return s;
}

// A party member joining at `level` (experience 100 per level).
UnitStats Member(int charId, int classId, int level, int hp, int attack, int defence, int intelligence,
                 int magicDefence, int agility, int weapon) {
    // Kind 0 is what StageUnits takes as the party's side when it sorts the specials and looks for
    // the party's cells. Level 5 gives 400 experience.
    return Stats(charId, classId, level, hp, attack, defence, intelligence, magicDefence, agility, 0, weapon,
                 (level - 1) * 100);
}

// Integer division rounds down: stage 4 gives 7, stage 5 gives 1 + 15 / 2 = 8 and stage 39 gives
// 59.
int StageLevel(int stage) { return 1 + stage * 3 / 2; }

// The natural weapon of an enemy class, by episode where it grows.
int EnemyWeapon(int classId, int episode) {
    // A class without a case falls to weapon 53, as class 6 of the stage 5 special unit does. A
    // class added to kEnemies works without a case but then carries that weapon too.
    switch (classId) {
        case 11: return 33;
        case 13: return 26;
        case 17: return 84;
        case 18: return 85;
        case 19: return 88;
        case 20: return episode == 1 ? 73 : 33;
        case 21: return episode == 1 ? 13 : episode == 2 ? 52 : 77;
        case 22: return 4;
        case 23: return 76;
        case 24: return 4;
        case 25: return episode == 1 ? 15 : 69;
        case 26: return 82;
        case 27: return 79;
        case 28: return episode == 3 ? 71 : 70;
        case 29: return 19;
        case 30: return 91;
        case 31: return 81;
        case 32: return 78;
        case 33: return 72;
        case 34: return 54;
        case 35: return 75;
        case 36: return 85;
        case 37: return 80;
        case 39: return 87;
        case 42: return 89;
        case 43: return 83;
        case 49: return 81;
        default: return 53;
    }
}

// A generic enemy (or a named one) of the stage's strength; bosses are tougher.
UnitStats Enemy(int stage, int charId, int classId, int kind, bool boss, int levelBonus = 0) {
    // The other values follow from this level, so a bonus raises them all. A boss of stage 4 with
    // bonus 2 has level 7 + 2 + 2 = 11, hit points 20 + 7 + 24 = 51, attack 10 + 8 + 6 = 24 and
    // defence 8 + 8 + 6 = 22.
    int level = StageLevel(stage) + levelBonus + (boss ? 2 : 0);
    int hp = 20 + level * 2 / 3 + (boss ? 24 : 0);
    int attack = 10 + level * 3 / 4 + (boss ? 6 : 0);
    int defence = 8 + level * 3 / 4 + (boss ? 6 : 0);
    int weapon = EnemyWeapon(classId, GetEpisodeOfStage(stage));
    return Stats(charId, classId, level, hp, attack, defence, 4 + level / 2, 8 + level / 2, 8 + level / 3, kind, weapon,
                 12 + level);
}

// Used twice: BuildRequirements opens the cell on the stage's map and StageUnits puts the unit
// into the unit file, so moving a unit here moves both.
struct SpecialUnit {
    int stage, x, y;
    UnitStats stats;
};

// Returns a new vector on each call, which lets StageUnits reorder its copy. The order within a
// stage matters: it is the order in the unit file, apart from party-side units going first, and
// the first entry is the anchor of a stage without prologue lists. Stage 0 is such a stage, so its
// anchor is 6 24.
std::vector<SpecialUnit> SpecialUnits() {
    return {
        // Stage 0: the whole party comes from the unit file.
        {0, 6, 24, Member(1, 0, 1, 32, 12, 10, 4, 6, 10, 15)},
        {0, 7, 24, Member(8, 12, 1, 34, 12, 12, 2, 4, 8, 35)},
        {0, 6, 25, Member(2, 2, 1, 22, 8, 6, 12, 12, 14, 40)},
        {0, 7, 25, Member(6, 10, 1, 26, 10, 8, 6, 8, 10, 51)},
        {0, 33, 5, Enemy(0, 13, 26, 1, true)},
        {2, 30, 34, Enemy(2, 7, 11, 2, true, 2)},
        {3, 38, 14, Member(3, 4, 5, 30, 8, 8, 18, 14, 10, 29)},
        {4, 8, 6, Enemy(4, 7, 11, 2, true, 2)},
        {5, 4, 6, Enemy(5, 4, 6, 9, false, 1)},
        {6, 22, 20, Member(4, 6, 8, 36, 16, 12, 6, 8, 14, 23)},
        {9, 26, 10, Stats(5, 8, 12, 34, 14, 10, 14, 14, 18, 5, 37, 1100)},
        {11, 20, 4, Enemy(11, 13, 20, 2, true)},
        {14, 30, 22, Enemy(14, 7, 11, 1, true, 2)},
        {15, 15, 3, Enemy(15, 13, 37, 2, true)},
        {16, 5, 20, Enemy(16, 13, 31, 1, true)},
        {17, 30, 22, Enemy(17, 13, 36, 1, true)},
        {19, 30, 4, Enemy(19, 13, 37, 1, true)},
        {21, 19, 22, Member(12, 16, 30, 60, 34, 34, 22, 22, 18, 20)},
        {22, 8, 6, Enemy(22, 9, 13, 17, false, 2)},
        {23, 10, 21, Member(9, 13, 32, 52, 34, 26, 14, 18, 26, 26)},
        {24, 12, 8, Enemy(24, 15, 39, 3, true)},
        {25, 30, 5, Enemy(25, 15, 39, 1, true, 2)},
        {26, 32, 22, Member(10, 14, 38, 62, 40, 36, 12, 18, 24, 17)},
        {26, 31, 21, Member(11, 15, 38, 54, 24, 26, 40, 36, 22, 30)},
        {26, 31, 22, Member(7, 11, 40, 64, 44, 34, 14, 20, 30, 33)},
        {29, 28, 10, Enemy(29, 14, 35, 1, true, 2)},
        {35, 8, 24, Enemy(35, 13, 34, 1, true)},
        // The dark priest who carries the sword the happy ending needs.
        {35, 14, 18, Stats(13, 39, 54, 56, 50, 46, 30, 36, 26, 17, 90, 66)},
        {36, 20, 24, Enemy(36, 14, 35, 1, true, 2)},
        // The fortress: the lord and its hall guard stand still (inert) until
        // the gate opens; two hidden units before the gate show at turn 0.
        {37, 19, 3, Stats(17, 49, 58, 120, 58, 54, 40, 40, 30, 19, 81, 80)},
        {37, 10, 3, Enemy(37, 13, 17, 19, false)},
        {37, 28, 3, Enemy(37, 13, 18, 19, false)},
        {37, 14, 1, Enemy(37, 13, 20, 19, false)},
        {37, 24, 1, Enemy(37, 13, 24, 19, false)},
        {37, 12, 9, Enemy(37, 13, 17, 16, false)},
        {37, 27, 9, Enemy(37, 13, 18, 16, false)},
        {38, 27, 4, Enemy(38, 18, 19, 1, true, 2)},
        {39, 20, 3, Stats(21, 42, 62, 220, 64, 60, 50, 50, 40, 1, 89, 99)},
    };
}

// Characters whose own cell and four neighbours are theirs (drawn as tiles).
bool IsBigUnit(int stage, const UnitStats& s) {
    // The centres of these two units in SpecialUnits, 28 10 and 20 3, have to agree with the
    // crosses of five tiles that AddScriptedTiles fixes on maps 29 and 39. A unit named here also
    // keeps generic enemies two cells away instead of one.
    return (stage == 29 && s.charId == 14) || (stage == 39 && s.charId == 21);
}

// Enemy classes of each stage (from the episode's sprite list) and how many.
struct EnemyGroup {
    // The number aimed at, not a promise: StageUnits places fewer when the map runs out of
    // suitable cells.
    int count;
    // Taken in turn and started again at the end, so a repeated class weighs more: stage 1 with
    // {26, 26, 26, 21} and a count of 7 gets six of class 26 and one of class 21. The list must
    // not be empty, as its size is a divisor.
    std::vector<int> classes;
};
const EnemyGroup kEnemies[SAMPLE_STAGE_COUNT] = {
    {6, {23, 26, 21}},     {7, {26, 26, 26, 21}}, {7, {25, 26, 21}},     {7, {25, 25, 25, 23, 21}},
    {8, {25, 26, 20}},     {7, {26, 21}},         {6, {22}},              {8, {21, 26, 23}},
    {8, {26, 28, 33}},     {8, {26, 20, 21}},     {8, {26, 28, 33}},      {9, {20, 28, 33}},
    {9, {26, 28, 20}},     {9, {20, 28, 26, 25}}, {10, {20, 33, 28}},     {9, {29, 20, 21}},
    {9, {27, 31, 26}},     {10, {26, 28, 29}},    {8, {22}},              {10, {30, 27, 20}},
    {6, {32, 30, 27}},     {10, {26, 29, 21}},    {10, {26, 28, 20}},     {10, {29, 30, 31}},
    {10, {27, 28, 32}},    {11, {31, 36, 37}},    {10, {27, 33, 29}},     {11, {31, 36, 37, 39}},
    {12, {29, 31, 33, 37}}, {11, {19, 27, 29}},   {8, {27, 28, 20}},      {11, {19, 23, 17}},
    {11, {18, 17, 24}},    {12, {19, 36, 28}},    {12, {23, 17, 18, 24}}, {12, {19, 29, 39}},
    {12, {20, 29, 30}},    {8, {28, 24, 19}},     {12, {19, 27, 36}},     {12, {27, 29, 24}},
};

// The kind of the i-th generic enemy of a stage.
int GenericKind(int stage, int i) {
    // The index is the order of placement. On stage 3 enemies 0 to 2 get kind 16 and number 3
    // falls through to the general rule, which gives it kind 3.
    if (stage == 3 && i < 3) return 16;  // asleep: the turn-0 quake takes them away
    if (stage == 10 && i == 0) return 5;  // the idle one whose battle ends the stage
    // Every fourth enemy, with index 3, 7 or 11, gets kind 3 and the others kind 17.
    return i % 4 == 3 ? 3 : 17;
}

// ---- Terrain ----------------------------------------------------------------

// The terrain types a map set is drawn with; -1 where the set has none.
struct Theme {
    // GenerateMap tests rough, water, deep, heal and shop for -1 and leaves out the step. The
    // other four are used untested and need a real type in each set. Besides being scattered as
    // variety, alt is the type of roads, fords and carved paths, so it has to be walkable.
    int open, alt, cover, rough, water, deep, heal, shop, block;
};
Theme ThemeOf(int set) {
    // Each type should occur in the terrain table of its set, because FirstTileOfType answers 0
    // for a type it cannot find and the map would then show tile 0 in its place.
    switch (set) {
        case 1: return {1, 6, 3, 4, -1, 10, 8, -1, 0};
        case 2: return {1, 4, 3, -1, -1, 7, -1, -1, 10};
        case 3: return {1, 2, 3, 4, 6, -1, -1, 5, 0};
        case 4: return {1, 3, 9, -1, -1, -1, 8, -1, 0};
        case 5: return {1, 3, 4, -1, -1, -1, -1, -1, 0};
        case 6: return {1, 2, 9, 4, 6, 7, -1, -1, 0};
        case 8: return {2, 1, 3, 9, -1, 7, 8, -1, 0};
        case 9: return {1, 2, 9, 3, -1, 7, 8, 5, 0};
        case 10: return {1, 2, 3, 4, -1, 7, 8, -1, 0};
        default: return {1, 2, 3, 9, 6, 7, 8, 5, 0};  // 0, 7, 11
    }
}

int FirstTileOfType(int set, int type) {
    // The lowest tile number of the type wins, so all cells of one type look alike unless a
    // scripted tile was set.
    const int32_t* table = g_mapSetTerrainTables[set];
    for (int tile = 0; tile < TILE_COUNT; ++tile) {
        if (table[tile] == type) return tile;
    }
    return 0;
}

// Terrain the hero's class can walk on (movement cost below 99).
bool IsWalkable(int type) { return type != 0 && type != 7 && type != 10; }

class Rng {
public:
    // The multiplication spreads neighbouring seeds far apart, so maps with successive numbers do
    // not start from nearly equal states. Unsigned arithmetic wraps, which the generator relies
    // on.
    explicit Rng(uint32_t seed) : state_(seed * 2654435761u + 12345u) {}
    int Below(int n) {
        state_ = state_ * 1103515245u + 12345u;
        // Uses the upper 16 bits, since the low bits of such a generator repeat after short
        // periods. The result lies in 0 to n - 1; n must be positive and no larger than 65536 for
        // every value to be possible.
        return static_cast<int>((state_ >> 16) % static_cast<uint32_t>(n));
    }

private:
    uint32_t state_;
};

// What GenerateMap needs to know about one map. BuildRequirements fills it once, and StageUnits
// later reads the same open cells and anchor, so terrain and enemies are laid out from the same
// facts.
struct MapPlan {
    int number = 0;
    int set = 0;
    int width = 40;
    int height = 30;
    std::vector<Cell> open;    // story, chest and start cells
    std::vector<Cell> units;   // the special units' cells, made open too
    // Also the start of the flood fill and the target of carved roads. It must lie inside the map.
    Cell anchor{0, 0};         // where the party stands
};

// The three vectors hold one entry per cell, row by row, so cell x y is at y * width + x in each
// of them. A scripted cell has both a tile and the type that tile stands for; the two must be set
// together.
struct MapData {
    int width = 0, height = 0;
    std::vector<int> type;     // terrain type per cell
    std::vector<int> tile;     // fixed tile, or -1 for the type's tile
    std::vector<bool> fixed;   // scripted tiles that nothing may change
    // Does not check the bounds; callers test Inside first or loop within the size.
    int At(int x, int y) const { return type[y * width + x]; }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

void Blob(MapData& m, int cx, int cy, int radius, int type) {
    for (int y = cy - radius; y <= cy + radius; ++y) {
        for (int x = cx - radius; x <= cx + radius; ++x) {
            // The distance is counted in steps, which makes a diamond: radius 1 covers 5 cells and
            // radius 2 covers 13. Parts beyond the edge are cut off, so a centre near the border
            // is fine.
            if (m.Inside(x, y) && std::abs(x - cx) + std::abs(y - cy) <= radius) m.type[y * m.width + x] = type;
        }
    }
}

// The scripted tiles: walls, gates and doors the scenes open, the throne
// whose tile the stage-38 scene lowers, and the tiles that show the big units.
void AddScriptedTiles(MapData& m, const MapPlan& plan, int set) {
    const int32_t* table = g_mapSetTerrainTables[set];
    // Takes the type from the set's own table, so Reach and CarveToward judge the cell by the tile
    // that will really be shown. Setting the tile alone would let the flood fill pass through a
    // wall.
    auto fix = [&](int x, int y, int tile) {
        if (!m.Inside(x, y)) return;
        int i = y * m.width + x;
        m.tile[i] = tile;
        m.type[i] = table[tile];
        m.fixed[i] = true;
    };
    switch (plan.number) {
        case 3: {
            // Walls the monster front breaks open, one every other column.
            std::set<std::pair<int, int>> near;
            std::vector<Cell> used = plan.open;
            used.insert(used.end(), plan.units.begin(), plan.units.end());
            for (Cell c : used) {
                // Keeps a square of 5 by 5 cells around each used cell free of these walls, since
                // a fixed tile there could not be opened again later.
                for (int dy = -2; dy <= 2; ++dy) {
                    for (int dx = -2; dx <= 2; ++dx) near.insert({c.x + dx, c.y + dy});
                }
            }
            for (int x = 9; x < m.width; x += 2) {
                for (int k = 0; k < 2; ++k) {
                    // Spreads the walls over the rows without the random generator. On this map,
                    // 26 rows high, column 9 gives 45 % 26 = 19 for the first wall and 58 % 26 = 6
                    // for the second.
                    int y = (x * 5 + k * 13) % m.height;
                    if (!near.count({x, y})) fix(x, y, 80 + k);
                }
            }
            break;
        }
        case 12:
            for (int y = 0; y <= 1; ++y) {
                for (int x = 18; x <= 20; ++x) fix(x, y, 103);
            }
            break;
        case 14:
            for (int y = 7; y <= 8; ++y) {
                for (int x = 22; x <= 24; ++x) fix(x, y, 30);
            }
            break;
        case 29:
            // The cross under the big unit that SpecialUnits puts at 28 10. Being fixed, these
            // cells keep their tiles when the used cells are opened.
            for (Cell c : {Cell{28, 10}, Cell{27, 10}, Cell{29, 10}, Cell{28, 9}, Cell{28, 11}}) fix(c.x, c.y, 20);
            break;
        case 36:
            fix(20, 24, 24);
            break;
        case 37:
            for (int y = 6; y <= 7; ++y) {
                // Both rows are fixed over the full width, with another tile in columns 18 to 20.
                // A road carved from the hall above therefore stops here and cannot bypass the
                // gate.
                for (int x = 0; x < m.width; ++x) fix(x, y, x >= 18 && x <= 20 ? 115 : 32);
            }
            break;
        case 38:
            fix(19, 2, 18);
            break;
        case 39:
            // The same cross for the unit at 20 3.
            for (Cell c : {Cell{20, 3}, Cell{19, 3}, Cell{21, 3}, Cell{20, 2}, Cell{20, 4}}) fix(c.x, c.y, 60);
            break;
        case 53:
            // These two cells lie between the scene cells 4 7 to 4 9 and 4 12 to 4 15 of
            // kMapCells, so this door separates the two stretches.
            fix(4, 10, 103);
            fix(4, 11, 103);
            break;
        default: break;
    }
}

// A flood fill over walkable cells in four directions, kept on an explicit stack so a large map
// does not mean deep recursion. The result has one flag per cell, indexed like MapData.
std::vector<bool> Reach(const MapData& m, Cell from) {
    std::vector<bool> seen(m.type.size(), false);
    // A start outside the map or on blocked ground reaches nothing, not even itself.
    if (!m.Inside(from.x, from.y) || !IsWalkable(m.At(from.x, from.y))) return seen;
    std::vector<Cell> todo{from};
    seen[from.y * m.width + from.x] = true;
    while (!todo.empty()) {
        Cell c = todo.back();
        todo.pop_back();
        const int dx[4] = {0, 1, 0, -1}, dy[4] = {-1, 0, 1, 0};
        for (int d = 0; d < 4; ++d) {
            int x = c.x + dx[d], y = c.y + dy[d];
            if (!m.Inside(x, y) || seen[y * m.width + x] || !IsWalkable(m.At(x, y))) continue;
            // Marked when pushed and not when taken off, so a cell enters the stack at most once.
            seen[y * m.width + x] = true;
            todo.push_back({x, y});
        }
    }
    return seen;
}

// Opens a road from an unreached cell toward the anchor; scripted tiles
// (walls a gate must open first) stop it.
void CarveToward(MapData& m, Cell from, Cell to, int road) {
    int x = from.x, y = from.y;
    while (x != to.x || y != to.y) {
        // Goes along the row first and then along the column: from 5 2 to 3 4 it visits 4 2, 3 2,
        // 3 3 and 3 4. The starting cell is left alone, as GenerateMap has opened it before. Both
        // ends must be inside the map, which keeps the whole path inside.
        if (x != to.x) {
            x += x < to.x ? 1 : -1;
        } else {
            y += y < to.y ? 1 : -1;
        }
        int i = y * m.width + x;
        if (m.fixed[i]) return;
        // Ground that can already be walked keeps its type, so a road shows only where it breaks
        // through an obstacle.
        if (!IsWalkable(m.type[i])) m.type[i] = road;
    }
}

// Works in layers, each painting over the ones before: open ground, river, deep spots, cover,
// rough ground, blocks, healing cells and the road. Scripted tiles follow, and the used cells are
// opened and connected last, so that no random layer can close them again.
MapData GenerateMap(const MapPlan& plan) {
    MapData m;
    m.width = plan.width;
    m.height = plan.height;
    m.type.assign(m.width * m.height, 0);
    m.tile.assign(m.width * m.height, -1);
    m.fixed.assign(m.width * m.height, false);
    Theme t = ThemeOf(plan.set);
    // Seeded by the map number alone. The draws form one sequence, so adding or removing a draw
    // changes everything placed after it on that map.
    Rng rng(static_cast<uint32_t>(plan.number) + 101);
    std::fill(m.type.begin(), m.type.end(), t.open);

    if (t.water >= 0) {
        // A river across the map, with a ford or bridge every few cells.
        bool vertical = rng.Below(2) == 0;
        int length = vertical ? m.height : m.width;
        int span = vertical ? m.width : m.height;
        // Starts the river in the middle third: with a span of 40 that is 13 plus 0 to 13.
        int pos = span / 3 + rng.Below(span / 3 + 1);
        for (int i = 0; i < length; ++i) {
            if (rng.Below(3) == 0) pos += rng.Below(3) - 1;
            // Leaves a margin at both edges and room for the river's second cell at pos + 1.
            // Without it the drift could carry the index off the map.
            pos = std::clamp(pos, 2, span - 3);
            // A ford at steps 3, 10, 17 and so on, across both cells of the river's width.
            int type = i % 7 == 3 ? t.alt : t.water;
            for (int w = 0; w < 2; ++w) {
                int x = vertical ? pos + w : i, y = vertical ? i : pos + w;
                m.type[y * m.width + x] = type;
            }
        }
    }
    if (t.deep >= 0) {
        for (int i = 0; i < 2; ++i) Blob(m, rng.Below(m.width), rng.Below(m.height), 2, t.deep);
    }
    int area = m.width * m.height;
    // The number of patches grows with the area: 1200 cells give 15 of cover, 6 of rough ground
    // and 4 pairs of blocks.
    for (int i = 0; i < area / 80; ++i) Blob(m, rng.Below(m.width), rng.Below(m.height), 1 + rng.Below(2), t.cover);
    if (t.rough >= 0) {
        for (int i = 0; i < area / 200; ++i) Blob(m, rng.Below(m.width), rng.Below(m.height), 1, t.rough);
    }
    for (int i = 0; i < area / 250; ++i) {
        // Stays one short of the right and bottom edges because the pair's second block goes to
        // the next column, in the same row or the one below.
        int x = rng.Below(m.width - 1), y = rng.Below(m.height - 1);
        m.type[y * m.width + x] = t.block;
        m.type[(rng.Below(2) ? y + 1 : y) * m.width + (x + 1)] = t.block;
    }
    if (t.heal >= 0) {
        for (int i = 0; i < 2; ++i) m.type[rng.Below(m.height) * m.width + rng.Below(m.width)] = t.heal;
    }
    // A road from the party across the middle of the map.
    Cell a = plan.anchor;
    int midX = m.width / 2, midY = m.height / 2;
    // Three straight pieces: along the anchor's row to the middle column, down or up to the middle
    // row, then along that to the side away from the party. With the anchor at x 13 on a map 40
    // wide, the last piece runs from 20 to 37. The road also covers the anchor itself, which
    // clears whatever the random layers left there.
    for (int x = std::min(a.x, midX); x <= std::max(a.x, midX); ++x) m.type[a.y * m.width + x] = t.alt;
    for (int y = std::min(a.y, midY); y <= std::max(a.y, midY); ++y) m.type[y * m.width + midX] = t.alt;
    int farX = a.x < midX ? m.width - 3 : 2;
    for (int x = std::min(midX, farX); x <= std::max(midX, farX); ++x) m.type[midY * m.width + x] = t.alt;

    // After the road, so that it cannot paint over a gate or wall, and before the used cells are
    // opened, because that step and CarveToward rely on the fixed flags.
    AddScriptedTiles(m, plan, plan.set);

    // Every used cell open, then reachable.
    std::vector<Cell> used = plan.open;
    used.insert(used.end(), plan.units.begin(), plan.units.end());
    for (Cell c : used) {
        if (!m.Inside(c.x, c.y) || m.fixed[c.y * m.width + c.x]) continue;
        // Water needs its own test as IsWalkable accepts it. A used cell on other walkable ground,
        // such as cover, keeps its type.
        if (!IsWalkable(m.At(c.x, c.y)) || m.At(c.x, c.y) == t.water) m.type[c.y * m.width + c.x] = t.open;
    }
    if (t.shop >= 0) {
        // Three columns right of the anchor and two rows up, clamped to the map's edge. Placed
        // after the opening step, it may take over a used cell, but type 5 is walkable, so that
        // cell stays usable.
        int x = std::clamp(a.x + 3, 0, m.width - 1), y = std::clamp(a.y - 2, 0, m.height - 1);
        if (!m.fixed[y * m.width + x]) m.type[y * m.width + x] = t.shop;
    }
    // Reach is computed once per pass, so cells that an earlier road has just joined are still
    // treated as cut off until the next one. The fixed number of passes ends the work even when
    // scripted walls keep a cell unreached for good.
    for (int pass = 0; pass < 3; ++pass) {
        std::vector<bool> seen = Reach(m, a);
        for (Cell c : used) {
            if (m.Inside(c.x, c.y) && !seen[c.y * m.width + c.x] && !m.fixed[c.y * m.width + c.x]) {
                CarveToward(m, c, a, t.alt);
            }
        }
    }
    return m;
}

std::vector<uint8_t> MapFileBytes(const MapData& m, int set) {
    std::vector<uint8_t> bytes(MAP_HEADER_SIZE + m.width * m.height, 0);
    // Width and height sit at bytes 6 and 8 of the header and the remaining header bytes stay
    // zero. One byte per cell follows, row by row.
    WriteLE16(bytes.data() + 6, static_cast<int16_t>(m.width));
    WriteLE16(bytes.data() + 8, static_cast<int16_t>(m.height));
    for (int i = 0; i < m.width * m.height; ++i) {
        // A scripted tile goes out as it is; the other cells, marked -1, get the first tile of
        // their type.
        int tile = m.tile[i] >= 0 ? m.tile[i] : FirstTileOfType(set, m.type[i]);
        bytes[MAP_HEADER_SIZE + i] = static_cast<uint8_t>(tile);
    }
    return bytes;
}

// ---- The requirement tables -------------------------------------------------

struct Requirements {
    std::vector<MapRequirements> maps;
    std::vector<StageRequirements> stages;
    std::vector<MapPlan> plans;
};

int Distance(Cell a, Cell b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }

const Requirements& BuildRequirements() {
    // Built on the first call and kept until the program ends, so references handed out by the
    // accessors stay valid.
    static const Requirements req = [] {
        Requirements r;
        r.stages.resize(SAMPLE_STAGE_COUNT);
        for (int s = 0; s < SAMPLE_STAGE_COUNT; ++s) {
            StageRequirements& st = r.stages[s];
            std::vector<std::string> names = Words(kStageLists[s]);
            for (const std::string& name : names) {
                const ListDef* list = FindList(name);
                // A prologue may also place the party on other maps, and those cells mean nothing
                // on this one. Stage 2 goes through P2a, P2b and P2c, but only P2c lies on map 2
                // and adds start cells.
                if (list->map != s) continue;
                for (Placement p : ParseList(list->entries)) st.startCells.push_back(p);
            }
            if (!names.empty()) st.finalList = ParseList(FindList(names.back())->entries);
            st.freeCells = ParseCells(kStageFreeCells[s]);
        }

        std::vector<std::pair<int, int>> maps;  // number, set
        // The stages have to be finished before the maps are planned, because the anchor is taken
        // from a stage's final list.
        for (int s = 0; s < SAMPLE_STAGE_COUNT; ++s) maps.push_back({s, g_stageMapSet[s]});
        for (SceneMap scene : kSceneMaps) maps.push_back({scene.number, scene.set});
        std::vector<SpecialUnit> specials = SpecialUnits();
        for (auto [number, set] : maps) {
            MapPlan plan;
            plan.number = number;
            plan.set = set;
            for (MapSize size : kMapSizes) {
                if (size.map == number) {
                    plan.width = size.width;
                    plan.height = size.height;
                }
            }
            for (const ListDef& list : kLists) {
                if (list.map != number) continue;
                for (Placement p : ParseList(list.entries)) plan.open.push_back({p.x, p.y});
            }
            for (const MapCells& cells : kMapCells) {
                if (cells.map != number) continue;
                for (Cell c : ParseCells(cells.cells)) plan.open.push_back(c);
            }
            // The number is tested before it is used as an index, and a stage may have no chest
            // list. The list itself ends at a record with a negative x.
            if (number < CHEST_STAGE_COUNT && g_stageChestLists[number]) {
                for (const ChestRecord* c = g_stageChestLists[number]; c->x >= 0; ++c) plan.open.push_back({c->x, c->y});
            }
            for (const SpecialUnit& u : specials) {
                if (u.stage == number) plan.units.push_back({u.x, u.y});
            }
            // The anchor is the first of these that exists: the head of the stage's final list,
            // the first special unit, the first open cell. Scene maps have no final list, so map
            // 50 takes the first cell of P3a, 13 13.
            if (number < SAMPLE_STAGE_COUNT && !r.stages[number].finalList.empty()) {
                Placement first = r.stages[number].finalList.front();
                plan.anchor = {first.x, first.y};
            } else if (!plan.units.empty() && number < SAMPLE_STAGE_COUNT) {
                plan.anchor = plan.units.front();
            } else if (!plan.open.empty()) {
                plan.anchor = plan.open.front();
            }
            r.plans.push_back(plan);
            // Gives out the open cells without those of the special units, which stay in the plan.
            r.maps.push_back({number, set, plan.open});
        }
        return r;
    }();
    return req;
}

const MapPlan& PlanOf(int number) {
    for (const MapPlan& plan : BuildRequirements().plans) {
        if (plan.number == number) return plan;
    }
    // Reached only with a number that no table lists, which is a programming error and not a
    // matter of input.
    std::abort();
}

// The unit file of a stage: the special units, then enemies in cells away
// from the party that the map lets them stand on.
std::vector<UnitEntry> StageUnits(int stage, const MapData& m) {
    const StageRequirements& st = BuildRequirements().stages[stage];
    const MapPlan& plan = PlanOf(stage);
    std::vector<UnitEntry> units;
    std::set<std::pair<int, int>> blocked;  // cells a generic enemy may not take
    // Blocks a square around the cell: margin 0 is the cell alone, 1 is 3 by 3 and 2 is 5 by 5.
    // Cells beyond the edge go into the set too but match no candidate.
    auto block = [&](int x, int y, int margin) {
        for (int dy = -margin; dy <= margin; ++dy) {
            for (int dx = -margin; dx <= margin; ++dx) blocked.insert({x + dx, y + dy});
        }
    };
    std::vector<SpecialUnit> specials = SpecialUnits();
    // Party-side entries first, so they take the party slots in file order.
    std::stable_partition(specials.begin(), specials.end(),
                          [](const SpecialUnit& u) { return u.stats.kind <= 0; });
    // Special units keep their given cells and are not tested against the blocked set, which
    // restrains just the generic enemies placed further down.
    for (const SpecialUnit& u : specials) {
        if (u.stage != stage) continue;
        units.push_back({u.x, u.y, u.stats});
        block(u.x, u.y, IsBigUnit(stage, u.stats) ? 2 : 1);
    }
    for (Placement p : st.startCells) block(p.x, p.y, 0);
    for (Cell c : st.freeCells) block(c.x, c.y, 0);
    for (Cell c : plan.open) block(c.x, c.y, 0);

    std::vector<Cell> party;
    for (Placement p : st.startCells) party.push_back({p.x, p.y});
    // Without start lists the party is looked for among the special units. On stage 0 these are
    // the four cells from 6 24 to 7 25. The distance test below would accept any cell if this
    // stayed empty.
    if (party.empty()) {
        for (const UnitEntry& u : units) {
            if (u.stats.kind <= 0) party.push_back({u.x, u.y});
        }
    }
    // The same flood fill from the same anchor as in GenerateMap, run on the finished map, so
    // generic enemies stand where the party's ground connects to them.
    std::vector<bool> seen = Reach(m, plan.anchor);
    std::vector<Cell> candidates;
    for (int y = 0; y < m.height; ++y) {
        for (int x = 0; x < m.width; ++x) {
            int type = m.At(x, y);
            // Type 6 is the river where a set has one and the road type of set 1; generic enemies
            // are kept off both. Scripted cells are left out because the scenes may change them.
            if (!seen[y * m.width + x] || type == 6 || m.fixed[y * m.width + x]) continue;
            candidates.push_back({x, y});
        }
    }
    // A fixed shuffle, so enemies spread over the far side of the map.
    Rng rng(static_cast<uint32_t>(stage) * 31 + 7);
    // Swaps each cell, from the last down, with one at or before it. Without this the enemies
    // would fill the top rows first, as the candidates were gathered row by row.
    for (size_t i = candidates.size(); i > 1; --i) std::swap(candidates[i - 1], candidates[rng.Below(static_cast<int>(i))]);

    const EnemyGroup& group = kEnemies[stage];
    int placed = 0;
    // Tries for a distance of 9 steps from each party cell and relaxes to 6 and then 3 only if
    // enemies are still missing. Cells taken in an earlier round are blocked by then, so none is
    // used twice.
    for (int minDistance : {9, 6, 3}) {
        for (Cell c : candidates) {
            if (placed == group.count) break;
            if (blocked.count({c.x, c.y})) continue;
            bool far = true;
            for (Cell p : party) far = far && Distance(p, c) >= minDistance;
            if (!far) continue;
            int classId = group.classes[placed % group.classes.size()];
            units.push_back({c.x, c.y, Enemy(stage, 13, classId, GenericKind(stage, placed), false)});
            // Blocks the neighbours as well, so generic enemies do not touch each other, not even
            // at a corner.
            block(c.x, c.y, 1);
            ++placed;
        }
    }
    return units;
}

std::vector<uint8_t> UnitFileBytes(const std::vector<UnitEntry>& units) {
    std::vector<uint8_t> bytes(STAGE_UNIT_HEADER_SIZE + units.size() * STAGE_UNIT_ENTRY_SIZE, 0);
    // The count comes from the vector itself, so the header fits the entries even when fewer
    // enemies found a place than kEnemies asks for.
    WriteLE16(bytes.data() + 6, static_cast<int16_t>(units.size()));
    for (size_t i = 0; i < units.size(); ++i) {
        uint8_t* p = bytes.data() + STAGE_UNIT_HEADER_SIZE + i * STAGE_UNIT_ENTRY_SIZE;
        // Each entry begins with x at byte 0 and y at byte 2; the statistics start at byte 4.
        WriteLE16(p, static_cast<int16_t>(units[i].x));
        WriteLE16(p + 2, static_cast<int16_t>(units[i].y));
        WriteUnitStatsLE(p + 4, units[i].stats);
    }
    return bytes;
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first in the expression so that the file is closed after a short write too. Its
    // result counts because buffered bytes may reach the disk only then.
    return std::fclose(f) == 0 && ok;
}

std::string StageFileName(const std::string& dir, int number, const char* extension) {
    char name[32];
    // File names count from 1: number 0 becomes /dat/stage01.map and scene map 58 becomes
    // /dat/stage59.map.
    std::snprintf(name, sizeof name, "/dat/stage%02d.%s", number + 1, extension);
    return dir + name;
}

}  // namespace

const std::vector<MapRequirements>& SampleMapRequirements() { return BuildRequirements().maps; }
// The stage must be from 0 to SAMPLE_STAGE_COUNT - 1, as the index is not checked.
const StageRequirements& SampleStageRequirements(int stage) { return BuildRequirements().stages[stage]; }

bool WriteStageFiles(const std::string& dir) {
    for (const MapPlan& plan : BuildRequirements().plans) {
        // The unit file is built from this same generated map, so enemies are placed on the
        // terrain that was just written. A write error stops the loop and leaves the files written
        // so far in place.
        MapData map = GenerateMap(plan);
        if (!WriteBytes(StageFileName(dir, plan.number, "map"), MapFileBytes(map, plan.set))) return false;
        if (plan.number < SAMPLE_STAGE_COUNT &&
            !WriteBytes(StageFileName(dir, plan.number, "unt"), UnitFileBytes(StageUnits(plan.number, map)))) {
            return false;
        }
    }
    return true;
}

}  // namespace sample
