// Message boxes for the SDL back end. The game's texts are code page 949.
#pragma once

#include <cstdint>
#include <string>

struct SDL_Window;

namespace host {

// Converts code page 949 text to UTF-8; a byte that does not convert becomes '?'.
std::string Cp949ToUtf8(const char* text);

// Shows a modal box over `parent` (may be null) and returns IDOK, or IDCANCEL
// for MB_OKCANCEL. The environment variable VELTRANE_AUTO_ANSWER ("ok" or
// "cancel") answers every box at once without showing it, for scripted runs
// of the real program; the box is then written to standard error.
int ShowSdlMessageBox(SDL_Window* parent, const char* text, const char* caption, uint32_t flags);

}  // namespace host
