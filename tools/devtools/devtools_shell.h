// The developer tools program: the map viewer, the keyboard title menu and
// its dialogs, shown in the game's own windows; and the mask builder, which
// needs none.
#pragma once

#include <string>

#include "host/host.h"

enum class DevTool { Viewer, Menu, ConfigDialog, VolumeDialog, InfoDialog };

// Runs the tool in the game folder that is the working directory until its
// window is closed (or the tool ends); the exit code. The back end must be
// installed.
int RunDevTool(DevTool tool);

// The game's window procedures with the tools' keys and start taken over.
host::LRESULT DevToolsWndProc(host::HWND hwnd, uint32_t message, host::WPARAM wParam, host::LPARAM lParam);
host::LRESULT DevToolsPopupProc(host::HWND hwnd, uint32_t message, host::WPARAM wParam, host::LPARAM lParam);

// Reads the picture file and writes its mask (640 x 400 bytes of 0 and 1,
// top line first) to `out`; false with the reason in `error`. The back end
// must be installed (the reader's boxes go to it).
bool WriteMaskFile(const std::string& picture, const std::string& out, std::string* error);
