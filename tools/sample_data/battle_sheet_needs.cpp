// The frames each battle sheet holds, from what its class modules show.
// A module that shows a higher frame raises its sheet's line here; the
// sample-data test checks that every line's sheet holds that many.
#include "tools/sample_data/battle_sheet_needs.h"

namespace sample {
namespace {

constexpr SheetFrames FRAMES[] = {
    {0, 0, 7},  {0, 1, 11},  {0, 2, 41},   // 0 and 44 share B and C
    {1, 0, 7},  {1, 1, 21},
    {2, 0, 9},  {2, 1, 29},
    {3, 0, 9},  {3, 1, 29},  {3, 2, 25},
    {4, 0, 15}, {4, 1, 8},
    {5, 0, 13}, {5, 1, 1},
    {6, 0, 7},  {6, 1, 18},
    {7, 0, 7},  {7, 1, 23},
    {8, 0, 7},  {8, 1, 28},
    {9, 0, 15}, {9, 1, 19},  {9, 2, 21},
    {10, 0, 7}, {10, 1, 15},
    {11, 0, 7}, {11, 1, 20},
    {12, 0, 7}, {12, 1, 30},
    {13, 0, 7}, {13, 1, 33},
    {14, 0, 7}, {14, 1, 17},
    {15, 0, 13}, {15, 1, 25},
    {16, 0, 7}, {16, 1, 43},
    {17, 0, 7}, {17, 1, 27},
    {18, 0, 7}, {18, 1, 8},
    {19, 0, 7}, {19, 1, 28},
    {20, 0, 7}, {20, 1, 19},
    {21, 0, 7}, {21, 1, 10}, {21, 2, 15},
    {22, 0, 7}, {22, 1, 8},
    {23, 0, 8}, {23, 1, 7},
    {24, 0, 7}, {24, 1, 21},
    {25, 0, 8}, {25, 1, 17},
    {26, 0, 7}, {26, 1, 12}, {26, 2, 13},
    {27, 0, 9}, {27, 1, 16},
    {28, 0, 7}, {28, 1, 21},
    {29, 0, 7}, {29, 1, 12},
    {30, 0, 7}, {30, 1, 12},
    {31, 0, 7}, {31, 1, 8},  {31, 2, 8},
    {32, 0, 7}, {32, 1, 13},
    {33, 0, 7}, {33, 1, 7},
    {34, 0, 6}, {34, 1, 6},  {34, 2, 33},
    {35, 0, 16}, {35, 1, 39},
    {36, 0, 8}, {36, 1, 12}, {36, 2, 7},
    {37, 0, 7}, {37, 1, 9},  {37, 2, 7},
    {38, 0, 6}, {38, 1, 30},
    {39, 0, 7}, {39, 1, 29},
    {40, 0, 3}, {40, 1, 9},
    {41, 0, 9},
    {42, 0, 26}, {42, 1, 14}, {42, 2, 17}, {42, 3, 10},
    {43, 0, 7}, {43, 1, 23},
    {44, 0, 27},
    {70, 0, 27},  // the magic bolt
    {97, 0, 8},   // the spirits
    {98, 0, 16},
    {99, 0, 21},  // the effect sheet
};

constexpr SheetEffect EFFECTS[] = {
    {6, 1, 7, 15, EffectShape::Ball},     // the child's thrown objects
    {6, 1, 16, 17, EffectShape::Burst},   // and the one that bursts
    {8, 1, 0x19, 0x1B, EffectShape::Burst},  // the dancer's light
    {9, 0, 0x0B, 0x0D, EffectShape::Ball},   // the succubus' note
    {13, 1, 15, 32, EffectShape::Arrow},  // the archer's arrows, flying and landed
    {39, 1, 15, 24, EffectShape::Burst},  // the dark priest's spell
    {39, 1, 25, 28, EffectShape::Ball},   // and its missiles
    {27, 1, 11, 15, EffectShape::Ball},   // the air trooper's bomb
    {28, 1, 15, 16, EffectShape::Ball},   // the cannon's shell
    {28, 1, 17, 20, EffectShape::Burst},  // and its blast
    {70, 0, 0, 26, EffectShape::Bolt},
    // The fliers' blows and heal light, the fairy's drop and ground wave.
    {2, 1, 0x11, 0x12, EffectShape::Burst},
    {2, 1, 0x13, 0x1C, EffectShape::Ball},
    {3, 1, 0x11, 0x12, EffectShape::Burst},
    {3, 1, 0x13, 0x1C, EffectShape::Ball},
    {3, 2, 0, 0x13, EffectShape::Ball},
    {3, 2, 0x14, 0x14, EffectShape::Burst},
    {3, 2, 0x15, 0x15, EffectShape::Ball},
    // The saber's sweep and blade, the hermit's light and bolts.
    {4, 1, 4, 7, EffectShape::Bolt},
    {5, 1, 0, 0, EffectShape::Arrow},
    {15, 1, 0x0D, 0x16, EffectShape::Ball},
    {15, 1, 0x17, 0x18, EffectShape::Bolt},
    // The mole-man's dust.
    {12, 1, 14, 14, EffectShape::Burst},
    {12, 1, 27, 29, EffectShape::Burst},
    {19, 1, 8, 12, EffectShape::Burst},   // the shadow-man's strike
    {34, 2, 1, 4, EffectShape::Ball},     // the mechanic's charge
    {34, 2, 5, 18, EffectShape::Burst},   // and its burst
    {34, 2, 19, 21, EffectShape::Ball},   // the shot along the ground
    {34, 2, 22, 25, EffectShape::Ball},   // the second charge
    {34, 2, 26, 31, EffectShape::Burst},
    {34, 2, 32, 32, EffectShape::Bolt},   // the shot that falls with a trail
    {35, 0, 10, 15, EffectShape::Burst},  // the second mechanic's explosions
    {35, 1, 0x26, 0x26, EffectShape::Ball},  // its launched part
    {38, 1, 1, 1, EffectShape::Ball},     // the monster frog's breath
    {38, 1, 7, 14, EffectShape::Ball},    // its projectiles
    {38, 1, 0x11, 0x1C, EffectShape::Arrow},  // the reach
    {38, 1, 0x1D, 0x1D, EffectShape::Ball},   // and its tip
    {42, 0, 8, 0x13, EffectShape::Arrow},     // the final boss's arm
    {42, 0, 0x14, 0x19, EffectShape::Burst},  // its explosions
    {42, 1, 2, 13, EffectShape::Burst},
    {42, 2, 7, 16, EffectShape::Bolt},    // its shot
    {42, 3, 4, 9, EffectShape::Burst},
    {43, 1, 13, 17, EffectShape::Ball},   // the mad doctor's flasks
    {43, 1, 18, 22, EffectShape::Burst},  // bursting
    {16, 1, 0x0D, 0x0F, EffectShape::Arrow},  // the paladin's lance, its ground effect
    {16, 1, 0x10, 0x17, EffectShape::Ball},   // the heal light
    {16, 1, 0x18, 0x22, EffectShape::Burst},  // the aura
    {16, 1, 0x23, 0x26, EffectShape::Bolt},   // the holy spell's pillar
    {16, 1, 0x27, 0x2A, EffectShape::Ball},   // and its circling light
    {24, 1, 7, 0x14, EffectShape::Ball},      // the pokopoko's heal lights
    {18, 1, 5, 7, EffectShape::Ball},         // the mermaid's shot
    {32, 1, 0x0B, 0x0C, EffectShape::Ball},   // the spirit's shots
    {36, 1, 8, 10, EffectShape::Arrow},       // the spear
    {36, 2, 5, 6, EffectShape::Burst},        // the ground waves
    {37, 1, 5, 8, EffectShape::Burst},
    {23, 1, 6, 6, EffectShape::Burst},        // the zombie's mark
    {25, 1, 15, 16, EffectShape::Ball},       // the fish-man's shot
    {33, 1, 6, 6, EffectShape::Burst},        // the iron man's puff
};

}  // namespace

std::span<const SheetFrames> BattleSheetFrames() { return FRAMES; }
std::span<const SheetEffect> BattleSheetEffects() { return EFFECTS; }

}  // namespace sample
