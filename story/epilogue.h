// The epilogues after the finale and the staff roll with the end title (the
// episode 3 timer effects scroll its text).
#pragma once
#include <cstdint>

#include "platform/screen.h"
#include "story/episode3_effects.h"

struct PackedDib;

constexpr int EPILOGUE_PAIR_COUNT = 6;

// The two party members of each happy epilogue picture (character ids).
extern const int32_t g_epiloguePairs[EPILOGUE_PAIR_COUNT][2];
// Tints of the epilogue pictures; the bad epilogue also fades to its own.
extern const Palette16 g_happyEndPalette;
extern const Palette16 g_badEndPalette;
// The staff-roll pictures beside the text, cycling.
extern const int32_t g_staffRollPictureOrder[4];

// Fades out, then the happy epilogue when `happy` is not 0, else the bad one.
void RunEpilogue(int happy);
void RunHappyEpilogue();
void RunBadEpilogue();
// The colours of the epilogue picture shown last; the caller fades in to them.
extern Palette16 g_epilogueColours;
// Loads "b:ed_NN.gem", lays out its colours with the ending's tint, leaves the
// scene black and draws the picture.
void ShowHappyEpiloguePicture(int n);
void ShowBadEpiloguePicture(int n);
// The staff roll ("b:ending.msg") and "HAPPY END" or "BAD END"; the three
// 320 x 200 pictures are shown beside the text in the happy ending only.
void RunStaffRollAndEndTitle(PackedDib* const pictures[3]);

