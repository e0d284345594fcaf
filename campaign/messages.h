// The message window that plays the numbered blocks of the .msg scripts:
// an upper and a lower framed window with face portraits, speaker names,
// click waits, and at the end either the old picture back or the windows
// left standing.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "campaign/units.h"
#include "platform/files.h"

// One variable argument of a message block: a unit (for the "*" face and
// "@") or a string (for "." and "/" lines). An argument the block asks for
// that was not passed, or is of the other kind, draws nothing.
struct MessageArg {
    MessageArg(const UnitRecord* u) : unit(u) {}
    MessageArg(const char* t) : text(t) {}
    const UnitRecord* unit = nullptr;
    const char* text = nullptr;
};

constexpr int FACE_COUNT = 100;
constexpr int FACE_SIZE = 160;          // portraits are 160 x 160 pixels
constexpr int MESSAGE_LINE_MAX = 99;    // bytes of a script line; longer lines are cut

// 1 where portrait NN already looks the right way in the upper window and is
// drawn unmirrored there.
extern const uint8_t g_faceFacesRight[FACE_COUNT];

// Told of every block ShowMessage is asked for: the script's name, the id
// and whether the script holds the block. Null by default; a missing block is
// skipped either way.
using MessageBlockObserver = void (*)(const char* script, int id, bool found);
extern MessageBlockObserver g_messageBlockObserver;

// Plays block id % 256 of "stageNN.msg" (NN = stage index + 1 below 256,
// else 50 + id / 256); argument k is the block's variable argument k.
// Returns when the block has ended; pumps messages while it waits.
void ShowMessage(int id, std::initializer_list<MessageArg> args = {});
// The picture "a:faceNN.gem" for the two characters of `code`; null after
// "Memory Error" when it cannot be loaded. The caller frees it.
PackedDib* LoadFacePortrait(const char* code);
// The 1-based position of the text's first two characters in
// g_speakerCodes, or 0.
int FindSpeakerCode(const char* text);
