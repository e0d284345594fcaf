// The input script of veltrane-headless: one event a line, "#" starts a
// comment.
//   at T click [X Y | hotspot N | cell X Y | unit C | command NAME C] | rclick [...] | move X Y
//        | ldown X Y | lup X Y | rdown X Y | rup X Y
//   at T key return|f12|left|right|up|down|z
//   at T close
//   at T frame NAME
//   at T quit
//   answer ok|cancel
// T is virtual milliseconds since the start; X Y are client coordinates.
// A click without a place goes where the pointer is; hotspot, cell, unit and
// command name places of the game, which the program running the script
// finds.
//
// Lines that follow the game instead of the clock:
//   when COND...       wait until every COND holds (and has held a while)
//   +MS EVENT          MS after the previous "+" line or "when"
//   auto COND... EVENT from here on, whenever every COND holds
//   repeat N ... end   the lines between, N times
// COND is [not] prompt | map | menu | question | credits | stage N; what
// each means is up to the program (see README).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

struct ScriptCondition {
    std::string name;  // prompt, map, menu, question, credits, stage
    int value = 0;     // stage: the stage index
    bool negated = false;
};

// Where a click goes besides client coordinates.
enum class ScriptPlace { Point, Pointer, Hotspot, Cell, Unit, Command };

// The unit commands a "command" place names, in the order of their ids.
constexpr const char* SCRIPT_COMMAND_NAMES[] = {"move",  "warp",    "attack",   "power", "buy",
                                                "weapons", "items", "exchange", "clear", "gather"};

struct ScriptEvent {
    enum class Kind { Click, RightClick, Move, LeftDown, LeftUp, RightDown, RightUp, Key, Close, Frame, Quit, Answer,
                      When };
    // Absolute: at `at`. Relative: `at` ms after the previous relative line
    // or "when". Auto: whenever `conditions` hold, from its place in the
    // script on.
    enum class Timing { Absolute, Relative, Auto };
    Kind kind = Kind::Quit;
    Timing timing = Timing::Absolute;
    uint64_t at = 0;
    ScriptPlace place = ScriptPlace::Point;
    // The point; for Hotspot x is the index, for Cell the cell, for Unit x
    // is the character, for Command x is the command's id and y the character.
    int x = 0, y = 0;
    uintptr_t key = 0;  // the virtual key
    int answer = 0;     // IDOK or IDCANCEL
    std::string name;   // frame file name without ".png"
    std::vector<ScriptCondition> conditions;  // When and Auto
};

// Parses a whole script. On a fault returns false with "LINE: what" in `error`.
bool ParseScript(const std::string& text, std::vector<ScriptEvent>* events, std::string* error);

}  // namespace host
