// The message window that plays the numbered blocks of the .msg scripts.
#pragma once

#include <initializer_list>

#include "campaign/units.h"

// One variable argument of a message block: a unit (for the "*" face and
// "@") or a string (for "." and "/" lines).
struct MessageArg {
    MessageArg(const UnitRecord* u) : unit(u) {}
    MessageArg(const char* t) : text(t) {}
    const UnitRecord* unit = nullptr;
    const char* text = nullptr;
};

// Plays block id % 256 of stageNN.msg (NN = stage index + 1 below 256, else
// 50 + id / 256); argument k is the block's variable argument k.
void ShowMessage(int id, std::initializer_list<MessageArg> args = {});
