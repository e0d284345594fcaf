// The input script of veltrane-headless: one event a line, "#" starts a
// comment.
//   at T click X Y | rclick X Y | move X Y | ldown X Y | lup X Y | rdown X Y | rup X Y
//   at T key return|f12
//   at T close
//   at T frame NAME
//   at T quit
//   answer ok|cancel
// T is virtual milliseconds since the start; X Y are client coordinates.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

struct ScriptEvent {
    enum class Kind { Click, RightClick, Move, LeftDown, LeftUp, RightDown, RightUp, Key, Close, Frame, Quit, Answer };
    Kind kind = Kind::Quit;
    uint64_t at = 0;
    int x = 0, y = 0;
    uintptr_t key = 0;  // the virtual key
    int answer = 0;     // IDOK or IDCANCEL
    std::string name;   // frame file name without ".png"
};

// Parses a whole script. On a fault returns false with "LINE: what" in `error`.
bool ParseScript(const std::string& text, std::vector<ScriptEvent>* events, std::string* error);

}  // namespace host
