// The small lookups about units that the whole game shares: names, face
// portraits, finding a unit by character and the hit-point readout.
#pragma once

#include <cstdint>

#include "campaign/units.h"

// Character ids 0..29; 13 is the generic character, named after its class.
constexpr int CHARACTER_COUNT = 30;
constexpr int GENERIC_CHARACTER = 13;

// Names by character id; "" where there is none (0, 13, 24..29).
extern const char* const g_characterNames[CHARACTER_COUNT];
// Face portrait number per character id, -1 for none.
extern const int32_t g_faceOfCharacter[CHARACTER_COUNT];
// Two lowercase letters per character 1..23 that the message scripts use
// for the speaker; "**" (never matched) for 13 and 22.
extern const char g_speakerCodes[];

// The face code "NN" in a static buffer that the next call overwrites, or
// null when the character has none. Class 9 shows face 54.
const char* GetUnitFaceCode(const UnitStats* stats);
// The first unit of slots 0..61 with a non-zero slotId (on or off the map)
// and this character, or null.
UnitRecord* FindUnitByCharId(int charId);
// The class name for the generic character, else the character's name;
// never null.
const char* GetUnitName(const UnitStats* stats);
// At the text pen: hp in 3 columns (colour 9 at half or less, 10 at a fifth
// or less, else 15), "/", the maximum in 3 columns.
void DrawHpText(const UnitRecord* unit);
