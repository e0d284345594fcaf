// The title picture, and on the first title of a run the logo and the
// animated title intro before it.
#pragma once

#include <cstdint>

#include "platform/screen.h"

// Results of ShowTitleScreen and RunLogoAndTitleIntro.
constexpr int TITLE_TIMED_OUT = 0;   // no click: the opening demo is due
constexpr int TITLE_CUT_SHORT = 1;   // a click during the logo or the animation
constexpr int TITLE_CLICKED = 2;     // a click while the finished title held

constexpr int INTRO_PALETTE_COUNT = 4;

// 1 until the intro has played once in this run.
extern int32_t g_firstTitle;
// The palettes the intro fades to in turn: the star field, the dusk, the
// title background; the last is set at once before the title fades in.
extern const RgbQuad g_introPalettes[INTRO_PALETTE_COUNT][16];

// Puts the title on the screen; 0 when the intro timed out, otherwise 1 or 2
// with the title shown. Runs the intro on the first call only.
int ShowTitleScreen();
// The logo and the intro: 1 cut short by a click, 2 clicked while the
// finished title held, 0 no click.
int RunLogoAndTitleIntro();
// Five entries of the front image's colour table from `first` on: the source
// moved 0, 44, 66 and 80 percent of the remaining way to the target, then
// the target.
void BuildPaletteRamp(const RgbQuad& source, const RgbQuad& target, int first);
