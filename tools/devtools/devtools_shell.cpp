#include "tools/devtools/devtools_shell.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "campaign/campaign.h"
#include "host/files.h"
#include "platform/blit.h"
#include "platform/devtools.h"
#include "platform/files.h"
#include "platform/frame.h"
#include "platform/screen.h"
#include "platform/shell.h"

namespace {

// The game's class names, so that the game's set-up and shut-down serve the
// tools unchanged.
constexpr const char* MAIN_CLASS = "razizWClass";
constexpr const char* POPUP_CLASS = "razizCClass";

constexpr int32_t MODE_TITLE = 0;
constexpr int32_t MODE_VIEWER = 4;  // what the menu's viewer item sets
constexpr int32_t MODE_GAME = 2;    // what the menu's first item sets

DevTool g_tool = DevTool::Viewer;
// A tool's key or start handler is running (its dialogs pump messages):
// keys then go to the game's own handling, so Enter answers a choice line.
bool g_toolBusy = false;

bool IsToolKey(host::WPARAM key) {
    return key == host::VK_LEFT || key == host::VK_RIGHT || key == host::VK_UP || key == host::VK_DOWN ||
           key == host::VK_Z || key == host::VK_RETURN;
}

// Runs a tool handler with the window globals the game's procedure would set.
template <typename Handler>
void RunToolHandler(HWND hwnd, Handler handler) {
    g_hwndCurrent = g_hwndMusicNotify = hwnd;
    g_toolBusy = true;
    handler();
    g_toolBusy = false;
}

void RunDialog(HWND hwnd, int (*dialog)(HWND)) {
    ClearScreens();
    host::InvalidateRect(g_hwndActive);
    dialog(hwnd);
    host::PostMessage(hwnd, WM_APP_QUIT, 0, 0);
}

void StartTool(HWND hwnd) {
    // The tools draw with the colours they install; nothing fades in.
    g_presentState = PRESENT_NORMAL;
    g_gameMode = g_tool == DevTool::Viewer ? MODE_VIEWER : MODE_TITLE;
    ApplyDisplayMode();
    switch (g_tool) {
        case DevTool::Viewer: MapViewerKey(hwnd, 0); break;
        case DevTool::Menu: RunOldTitleMenu(hwnd, 0); break;
        case DevTool::ConfigDialog: RunDialog(hwnd, ConfigDialogProc); break;
        case DevTool::VolumeDialog: RunDialog(hwnd, VolumeDialogProc); break;
        case DevTool::InfoDialog: RunDialog(hwnd, InfoDialogProc); break;
    }
}

void ToolKey(HWND hwnd, host::WPARAM key) {
    const int code = static_cast<int>(key) | DEV_KEY;
    if (g_gameMode == MODE_VIEWER) {
        MapViewerKey(hwnd, code);
        return;
    }
    if (g_tool != DevTool::Menu) return;
    RunOldTitleMenu(hwnd, code);
    if (g_gameMode == MODE_GAME) {
        // The game itself is its own program.
        std::printf("veltrane-devtools: the game itself is started with veltrane\n");
        host::PostMessage(hwnd, WM_APP_QUIT, 0, 0);
    }
}

}  // namespace

host::LRESULT DevToolsWndProc(HWND hwnd, uint32_t message, host::WPARAM wParam, host::LPARAM lParam) {
    switch (message) {
        case WM_APP_RUN_TITLE:  // posted by the game's set-up: the tool starts instead of the title
            RunToolHandler(hwnd, [hwnd] { StartTool(hwnd); });
            return 0;
        case host::WM_KEYDOWN:
            if (g_toolBusy || !IsToolKey(wParam)) break;
            RunToolHandler(hwnd, [hwnd, wParam] { ToolKey(hwnd, wParam); });
            return 0;
        case host::WM_TIMER: {
            const host::LRESULT result = MainWndProc(hwnd, message, wParam, lParam);
            if (g_timingTestFrame >= 0 && !g_toolBusy) RunToolHandler(hwnd, [hwnd] { MapViewerKey(hwnd, 0); });
            return result;
        }
        default: break;
    }
    return MainWndProc(hwnd, message, wParam, lParam);
}

host::LRESULT DevToolsPopupProc(HWND hwnd, uint32_t message, host::WPARAM wParam, host::LPARAM lParam) {
    if (g_fullScreen) return DevToolsWndProc(hwnd, message, wParam, lParam);
    return PopupWndProc(hwnd, message, wParam, lParam);
}

int RunDevTool(DevTool tool) {
    g_tool = tool;
    g_toolBusy = false;
    host::RegisterWindowClass(MAIN_CLASS, DevToolsWndProc);
    host::RegisterWindowClass(POPUP_CLASS, DevToolsPopupProc);
    if (!CreateMainWindow(0, 1)) return 1;
    host::Msg msg;
    while (host::GetMessage(&msg) != 0) host::DispatchMessage(&msg);
    CloseMapViewer();
    return static_cast<int>(msg.wParam);
}

bool WriteMaskFile(const std::string& picture, const std::string& out, std::string* error) {
    if (picture.size() >= sizeof g_dibPath) {
        *error = "the picture's path is too long";
        return false;
    }
    std::memcpy(g_dibPath, picture.c_str(), picture.size() + 1);
    if (!LoadDibFile(0)) {
        *error = "cannot read " + picture + " as an 8-bit picture";
        return false;
    }
    std::vector<uint8_t> mask(static_cast<size_t>(MASK_WIDTH) * MASK_HEIGHT);
    BuildMaskFromDib(mask.data());
    if (!host::WriteFileReplacing(out, mask.data(), mask.size())) {
        *error = "cannot write " + out;
        return false;
    }
    return true;
}
