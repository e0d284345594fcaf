// What the sample battle sheets must hold for the class modules: the frame
// count of every sheet the battle loads, and the frames drawn as effects
// (projectiles, blasts) rather than as the figure.
#pragma once

#include <span>

namespace sample {

// Sheet `number` (class 0..44, 70 and up unlettered) with letter 'A' +
// variant holds `frames` frames: one more than the highest frame shown.
struct SheetFrames {
    int number;
    int variant;
    int frames;
};

enum class EffectShape { Ball, Arrow, Bolt, Burst };

// Frames first..last of a sheet show an effect of this shape.
struct SheetEffect {
    int number;
    int variant;
    int first;
    int last;
    EffectShape shape;
};

// One line per sheet, by number then variant.
std::span<const SheetFrames> BattleSheetFrames();
std::span<const SheetEffect> BattleSheetEffects();

}  // namespace sample
