// Whether the SDL window lives on an X server that no window manager runs.
// SDL leaves full screen there to a window manager's answer to its request;
// with none, the request is never answered and the window keeps its size,
// so the back end places a borderless window over the display itself.
#pragma once

#include <SDL.h>

namespace host {

bool OnBareXServer(SDL_Window* window);

}  // namespace host
