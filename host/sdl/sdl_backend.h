// The SDL2 back end: one window that follows whichever logical window is
// shown, scaled by whole numbers; mouse, Return, F12, the arrows and Z; cursors;
// SDL_mixer audio; message boxes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "host/backend.h"

namespace host {

// Starts SDL's video. Null, with the reason on standard error, when there is
// no display to be had.
//
// VELTRANE_SDL_STATS=FILE: at the end the back end writes the number of
// presents there (a hook for the smoke test).
std::unique_ptr<Backend> CreateSdlBackend();

// For tests: called with the renderer's whole output (0xAARRGGBB, rows
// `width` pixels apart) each time a present draws a frame, before it is
// shown. Presents skipped as unchanged do not call it.
using PresentObserver = std::function<void(const uint32_t* pixels, int width, int height)>;
void SetPresentObserver(PresentObserver observer);

}  // namespace host
