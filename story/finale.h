// The finale after the final boss falls on the last stage: the choice of the
// ending, the closing scenes on the map and the hand-over to the epilogue and
// the staff roll.
#pragma once
#include <cstdint>

#include "platform/screen.h"
#include "story/episode3_effects.h"

struct UnitRecord;

constexpr int FINAL_BOSS_CHARACTER = 21;
constexpr int FINAL_STAGE = 39;
constexpr int HAPPY_ENDING_WEAPON = 46;
constexpr int EPILOGUE_STAGE = 49;  // the epilogue's messages are in stage50.msg
constexpr int FINALE_MAP = 57;

// 1 for the happy ending, 0 for the bad one.
extern int32_t g_happyEnding;
extern const Palette16 g_endingPalette;
extern const Palette16 g_finalePalette;

// 1 when character 1 (`hero`) has the ending's weapon equipped, or the
// developer flags force the happy ending; 0 otherwise.
int ChooseEnding(const UnitRecord* hero);
// The spin frame of the second leader at step i (100 down to 1).
int GetFinaleSpinFrame(int i, int classId);
// The last stage's after-battle branch once the final boss (`right`) has
// fallen: decides g_happyEnding, plays the finale, the epilogue and the staff
// roll, and wins the stage.
void RunFinale(UnitRecord* left, UnitRecord* right);
