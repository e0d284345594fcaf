/*
 * Starts the program, owns its two windows and turns window messages into the course of the game.
 * MainWndProc does the work for both: PopupWndProc passes its messages on while the game is in
 * full screen. The title, the demo and the campaign each run inside a message handler and pump
 * messages themselves, so the window procedure is entered again while they run. When one ends, it
 * posts the message that starts the next, chosen through g_gameMode. Creation builds paths,
 * images, cursors and timer in a fixed order, and ShutDown releases them once.
 */
#include "platform/shell.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "campaign/campaign.h"
#include "campaign/units.h"
#include "host/files.h"
#include "platform/devtools.h"
#include "platform/files.h"
#include "platform/frame.h"
#include "platform/menus.h"
#include "platform/mouse.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "story/event_hooks.h"
#include "story/opening_demo.h"
#include "story/title_menu.h"

int g_hInstance = 0;
HWND g_hwndMain = 0;
HWND g_hwndPopup = 0;
// The window of the present display mode, whereas g_hwndCurrent is the one whose message
// MainWndProc handled last.
HWND g_hwndActive = 0;
HWND g_hwndCurrent = 0;
HWND g_hwndMusicNotify = 0;
int32_t g_desktopWidth = 0;
int32_t g_desktopHeight = 0;
int32_t g_fullScreen = 0;
int32_t g_fullScreenLocked = 0;
int32_t g_firstPaintDone = 0;
// Added to game coordinates to get client coordinates, and subtracted again when the mouse is
// read.
int32_t g_blitDx = 0;
int32_t g_blitDy = 0;
host::Rect g_viewRect = {};
char g_workDir[1024] = "";
// The 16 bytes beyond g_workDir leave room for the subfolder name and its slashes.
char g_datDir[1040] = "";
char g_bmpDir[1040] = "";
char g_waveDir[1040] = "";
char g_midiDir[1040] = "";
char g_scratchText[1280] = "";
uint32_t g_debugFlags = 0;
int32_t g_imeStatusHidden = 0;

namespace {

constexpr const char* MAIN_CLASS = "razizWClass";
constexpr const char* POPUP_CLASS = "razizCClass";
constexpr const char* MAIN_CAPTION = "Veltrane";
// "게임을 종료하시겠습니까?"
constexpr const char* CLOSE_QUESTION =
    "\xB0\xD4\xC0\xD3\xC0\xBB \xC1\xBE\xB7\xE1\xC7\xCF\xBD\xC3\xB0\xDA\xBD\xC0\xB4\xCF\xB1\xEE?";

constexpr uint32_t TIMER_ID = 1;
constexpr uint32_t TIMER_PERIOD_MS = 16;
// Four sub-ticks in a 16 ms timer message make an average of 4 ms each, though they run in one
// burst.
constexpr int SUB_TICKS_PER_TIMER = 4;

constexpr int WINDOW_WIDTH = 614;  // a captioned window around the 608 x 384 view
constexpr int WINDOW_HEIGHT = 408;
constexpr int SMALL_DESKTOP_WIDTH = 640;
constexpr int SMALL_DESKTOP_HEIGHT = 400;
constexpr int NARROW_DESKTOP_WIDTH = 800;
constexpr int FULL_WIDTH = 640;
constexpr int FULL_HEIGHT = 480;

constexpr int DEBUG_FILE_MAX = 10;
constexpr int DEBUG_DIGITS_MAX = 8;

constexpr int PRESENTS_HEADER_BYTES = SCREEN_PIXEL_OFFSET;  // header and 256 colours
constexpr int32_t BI_HEIGHT_OFFSET = 8;
constexpr int32_t BI_SIZE_IMAGE_OFFSET = 20;

// 608 x 384 game pixels, the right and bottom edges not included.
constexpr host::Rect VIEW_RECT = {16, 0, 624, 384};
constexpr int32_t VIEW_BOTTOM_TITLE = 392;
constexpr int16_t PALETTE_MODE_ON = 300;

// Offsets of the view on the window.
constexpr int32_t WINDOWED_DX = -16, WINDOWED_DY = 0;
constexpr int32_t FULL_DX = 0, FULL_DY_TITLE = 40, FULL_DY_CAMPAIGN = 48;
constexpr int32_t TITLE_DX = -16, TITLE_WINDOWED_DY = -8, TITLE_FULL_DY = 40;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Windowed, game column 16 falls on client column 0. In full screen, 48 rows above and below
// centre the 384-row view on 480.
void SetDisplayOffsets() {
    if (!g_fullScreen) {
        g_blitDx = WINDOWED_DX;
        g_blitDy = WINDOWED_DY;
    } else {
        g_blitDx = FULL_DX;
        g_blitDy = g_gameMode == 0 ? FULL_DY_TITLE : FULL_DY_CAMPAIGN;
    }
}

void BuildFolderPaths() {
    std::snprintf(g_workDir, sizeof g_workDir, "%s", host::GetCurrentDirectory().c_str());
    // The folder paths end in a slash, so a file name can be appended directly.
    std::snprintf(g_datDir, sizeof g_datDir, "%s/dat/", g_workDir);
    std::snprintf(g_midiDir, sizeof g_midiDir, "%s/midi/", g_workDir);
    std::snprintf(g_waveDir, sizeof g_waveDir, "%s/wave/", g_workDir);
    std::snprintf(g_bmpDir, sizeof g_bmpDir, "%s/bmp/", g_workDir);
}

void ReadDebugFlags() {
    char path[sizeof g_workDir + 16];
    std::snprintf(path, sizeof path, "%s/deb_flag", g_workDir);
    int file = host::OpenFile(path, host::OF_READ);
    // Without the file the flags stay 0.
    if (file == host::HFILE_ERROR) return;
    char text[DEBUG_FILE_MAX + 1] = {};
    // Ten bytes hold "0x" and eight digits, the longest value ParseDebugFlags takes in.
    int32_t got = host::ReadFile(file, text, DEBUG_FILE_MAX);
    host::CloseFile(file);
    if (got > 0) g_debugFlags = ParseDebugFlags(text, static_cast<size_t>(got));
}

void AllocateScreens() {
    // The block must be there even if no picture loads, and an existing one is kept.
    if (!g_dibBlock) g_dibBlock = static_cast<uint8_t*>(std::calloc(1, SCREEN_PIXEL_OFFSET));
    g_backScreen = static_cast<uint8_t*>(std::calloc(1, SCREEN_IMAGE_SIZE));
    g_frontScreen = static_cast<uint8_t*>(std::calloc(1, SCREEN_IMAGE_SIZE));
    g_workScreen = static_cast<uint8_t*>(std::calloc(1, SCREEN_IMAGE_SIZE));
}

void FreeScreens() {
    std::free(g_backScreen);
    std::free(g_frontScreen);
    std::free(g_workScreen);
    std::free(g_dibBlock);
    g_backScreen = g_frontScreen = g_workScreen = g_dibBlock = nullptr;
}

// The header comes from the start-up picture, whose height need not be that of the screen images.
// 640 x 416 pixels make 0x41000 bytes.
void SetImageHeight(uint8_t* image) {
    int32_t height = SCREEN_HEIGHT;
    uint32_t sizeImage = SCREEN_PIXELS_SIZE;
    std::memcpy(image + BI_HEIGHT_OFFSET, &height, sizeof height);
    std::memcpy(image + BI_SIZE_IMAGE_OFFSET, &sizeImage, sizeof sizeImage);
}

// The start-up picture gives the screen images their header and colours.
void LoadScreenHeaders(HWND owner) {
    // A path too long for the reader fails to open, with the reader's boxes.
    int length = std::snprintf(g_dibPath, sizeof g_dibPath, "%sPresents.bmp", g_bmpDir);
    if (length < 0 || !LoadDibFile(owner)) return;
    // The block holds the header, the colours and biSizeImage bytes of rows;
    // a small picture gives fewer bytes than a full header and table.
    BitmapInfoHeader header;
    std::memcpy(&header, g_dibBlock, sizeof header);
    size_t held = static_cast<size_t>(g_dibPixelOffset) + header.biSizeImage;
    size_t count = held < PRESENTS_HEADER_BYTES ? held : PRESENTS_HEADER_BYTES;
    std::memcpy(g_backScreen, g_dibBlock, count);
    // The back image was zeroed on allocation, so a short picture leaves black entries here, not
    // stray bytes.
    std::memcpy(g_frontScreen, g_backScreen, PRESENTS_HEADER_BYTES);
    SetImageHeight(g_backScreen);
    SetImageHeight(g_frontScreen);
}

void HandleCreate(HWND hwnd) {
    if (g_hwndActive != 0) return;  // the popup's creation comes here in full screen
    // Set before the popup is created, because the test above relies on it to stop a second round.
    g_hwndActive = g_hwndMain = hwnd;
    g_hwndPopup = host::CreateWindow(POPUP_CLASS, "", 0, 0, FULL_WIDTH, FULL_HEIGHT);
    // The order matters: the debug file and the start-up picture need the paths, and the picture's
    // header is copied into the allocated images.
    BuildFolderPaths();
    ReadDebugFlags();
    AllocateScreens();
    LoadScreenHeaders(hwnd);
    SetGameCursor(0);
    LoadUiImages();
    g_viewRect = VIEW_RECT;
    g_paletteMode = PALETTE_MODE_ON;
    // From here on the offset is that of the screen images, whatever the start-up picture left in
    // it.
    g_dibPixelOffset = SCREEN_PIXEL_OFFSET;
    // The timer belongs to the main window, shown or hidden.
    host::SetTimer(g_hwndMain, TIMER_ID, TIMER_PERIOD_MS);
    // Posted, not called: the title runs for a long time and would hold up the window creation
    // that is still in progress.
    host::PostMessage(g_hwndCurrent, WM_APP_RUN_TITLE, 0, 0);
}

// Once begun, the host drops queued flow messages and unwinds any flow
// waiting in a pump, so nothing touches the images freed here.
void ShutDown() {
    // Both WM_DESTROY and WM_APP_QUIT lead here, so a second arrival must not release things
    // again.
    if (host::ShuttingDown()) return;
    host::BeginShutdown();
    host::KillTimer(g_hwndMain, TIMER_ID);
    StopMusic();
    if (g_fullScreen) host::RestoreDisplayMode();
    g_gdiPalette = 0;
    DeleteCursors();
    FreeUiImages();
    FreeScreens();
    host::ShowCursor(true);
    host::PostQuitMessage(0);
}

void HandlePaint() {
    if (!g_firstPaintDone) {
        // Set first, because the mode switch below works on windows and may bring another paint.
        g_firstPaintDone = 1;
        if (!(g_debugFlags & DEBUG_FLAG_WINDOWED)) {
            g_fullScreen = 1;
            ApplyDisplayMode();
            // The switch has made the popup the active window; without this the paint would be
            // dropped by the mode test below.
            g_hwndCurrent = g_hwndActive;
        }
    }
    if (g_fadeStepBusy) return;
    bool popup = g_hwndCurrent == g_hwndPopup;
    // In full screen only the popup is painted, in a window only the main one.
    if (g_fullScreen != 0 ? !popup : popup) return;  // a window not shown in this mode
    PaintScreen(g_hwndCurrent);
}

void HandleClose() {
    StopMusic();
    // Hidden while the question is open; CloseDialogProc shows a window again if the answer is
    // Cancel.
    host::ShowWindow(g_hwndCurrent, false);
    host::ShowCursor(true);
    CloseDialogProc(host::MessageBox(g_hwndCurrent, CLOSE_QUESTION, MAIN_CAPTION, host::MB_OKCANCEL));
}

void HandleKey(host::WPARAM key) {
    if (key == host::VK_RETURN) {
        // Zero coordinates mean client point (0, 0), so Return ends a plain click wait but picks a
        // hotspot only if one covers that corner.
        host::PostMessage(g_hwndActive, host::WM_LBUTTONDOWN, 0, 0);  // a click at the corner
    } else if (key == host::VK_F12 && !g_fullScreenLocked) {
        g_fullScreen = !g_fullScreen;
        ApplyDisplayMode();
    }
}

void HandleTimer() {
    for (int i = 0; i < SUB_TICKS_PER_TIMER; ++i) {
        // Tells the tick handler which of the four sub-ticks it is serving.
        g_subTickIndex = i;
        DispatchTimerTick();
    }
    // One repaint request after the four sub-ticks, not one for each.
    host::InvalidateRect(g_hwndActive);
}

// Presses add up until PollMouseClick takes them, but only the last position is kept. It stays in
// client coordinates, since the poll does the conversion.
void CountClick(int button, host::LPARAM lParam) {
    ClickRecord& click = g_mouseClicks[button];
    ++click.count;
    click.x = host::LoWord(lParam);
    click.y = host::HiWord(lParam);
}

void PostNextFlow(int next) {
    g_gameMode = next;
    // Posting lets the present flow return first, so the stack does not grow from one flow to the
    // next.
    host::PostMessage(g_hwndCurrent, NextFlowMessage(next), 0, 0);
}

void RunTitleFlow() {
    g_blitDx = TITLE_DX;
    // In a window, game row 8 falls on client row 0, so with the bottom at 392 the title still
    // fills 384 rows.
    g_blitDy = g_fullScreen ? TITLE_FULL_DY : TITLE_WINDOWED_DY;
    g_viewRect.bottom = VIEW_BOTTOM_TITLE;
    g_gameMode = 0;
    // Stands for no stage chosen; a value of 0 or more after the menu selects the episode of that
    // stage.
    g_stageIndex = -1;
    DrawDebugOverlay();
    RunTitleMenu();
    g_viewRect.bottom = VIEW_RECT.bottom;
    SetDisplayOffsets();
    if (g_stageIndex >= 0) g_episode = g_gameMode = GetEpisodeOfStage(g_stageIndex);
    // Nothing was chosen, so the demo plays and the title is queued again.
    if (g_gameMode == 0) {
        RunOpeningDemo();
        host::PostMessage(g_hwndCurrent, WM_APP_RUN_TITLE, 0, 0);
        return;
    }
    PostNextFlow(g_gameMode);
}

void RunCampaignFlow() {
    DrawDebugOverlay();
    // The result decides what follows: 0 returns to the title, 1 to 3 run a campaign again, and
    // other values quit.
    g_episode = RunCampaign();
    PostNextFlow(g_episode);
}

}  // namespace

uint32_t NextFlowMessage(int next) {
    if (next == 0) return WM_APP_RUN_TITLE;
    if (next >= 1 && next <= 3) return WM_APP_RUN_CAMPAIGN;
    return WM_APP_QUIT;
}

uint32_t ParseDebugFlags(const char* text, size_t length) {
    size_t i = 0;
    while (i < length && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    // The prefix is skipped only if a hex digit follows it. "0x1F" gives 31, while "0xg" is read
    // as a plain 0 that ends at the x.
    if (i + 2 < length && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        HexDigit(text[i + 2]) >= 0)
        i += 2;
    uint32_t value = 0;
    // Eight digits fill the 32 bits, so the shift loses nothing. Reading ends at the first other
    // character, and text without digits gives 0.
    for (int digits = 0; digits < DEBUG_DIGITS_MAX && i < length; ++digits, ++i) {
        int d = HexDigit(text[i]);
        if (d < 0) break;
        value = value << 4 | static_cast<uint32_t>(d);
    }
    return value;
}

int WinMain(int hInstance, int hPrevInstance, const char*, int nCmdShow) {
    // If the name is already held, the program ends at once with 0.
    if (!host::AcquireSingleInstance(INSTANCE_MUTEX_NAME)) return 0;
    if (hPrevInstance == 0 && !RegisterWindowClasses(hInstance)) return 0;
    if (!CreateMainWindow(hInstance, nCmdShow)) return 0;
    host::Msg msg;
    while (host::GetMessage(&msg) != 0) host::DispatchMessage(&msg);
    // The exit code given to PostQuitMessage, which ShutDown sets to 0.
    return static_cast<int>(msg.wParam);
}

bool RegisterWindowClasses(int) {
    host::RegisterWindowClass(MAIN_CLASS, MainWndProc);
    return host::RegisterWindowClass(POPUP_CLASS, PopupWndProc);
}

bool CreateMainWindow(int hInstance, int nCmdShow) {
    g_hInstance = hInstance;
    host::GetDesktopSize(&g_desktopWidth, &g_desktopHeight);
    // Has to be known before CreateWindow, because the creation message makes the popup, and
    // PopupWndProc looks at this flag.
    g_fullScreen = g_desktopWidth <= SMALL_DESKTOP_WIDTH ? 1 : 0;
    int x = 0, y = 0, width = 0, height = 0;
    if (!g_fullScreen) {
        width = WINDOW_WIDTH;
        height = WINDOW_HEIGHT;
        // Centres the window: on a 1024 x 768 desktop it stands at (205, 180).
        x = (g_desktopWidth - width) / 2;
        y = (g_desktopHeight - height) / 2;
    } else {
        g_desktopHeight = SMALL_DESKTOP_HEIGHT;
        width = g_desktopWidth;
        height = g_desktopHeight;
    }
    HWND hwnd = host::CreateWindow(MAIN_CLASS, MAIN_CAPTION, x, y, width, height);
    if (hwnd == 0) return false;
    host::ShowWindow(hwnd, nCmdShow != 0);
    // Asks for the first paint, in which HandlePaint goes to full screen unless the debug flag
    // forbids it.
    host::UpdateWindow(hwnd);
    return true;
}

host::LRESULT MainWndProc(HWND hwnd, uint32_t message, host::WPARAM wParam, host::LPARAM lParam) {
    // Renewed with each message, so a flow that ends after a mode switch posts to the window
    // handled last, not to the one it began in.
    g_hwndCurrent = g_hwndMusicNotify = hwnd;
    switch (message) {
        case host::WM_CREATE: HandleCreate(hwnd); break;
        case host::WM_DESTROY:
        case WM_APP_QUIT: ShutDown(); break;
        // These end here with 0 and do not reach DefWindowProc.
        case host::WM_MOVE:
        case host::WM_ACTIVATE:
        case host::WM_ACTIVATEAPP:
        case host::WM_MOUSEMOVE:
        case host::WM_PALETTECHANGED:
        case WM_APP_UNUSED_100:
        case WM_APP_DIALOG_DONE:
        case WM_APP_UNUSED_102: break;
        case host::WM_PAINT: HandlePaint(); break;
        case host::WM_CLOSE: HandleClose(); break;
        case host::WM_KEYDOWN: HandleKey(wParam); break;
        case host::WM_TIMER: HandleTimer(); break;
        case host::WM_LBUTTONDOWN:
            CountClick(0, lParam);
            g_leftButtonDown = 1;
            break;
        case host::WM_LBUTTONUP: g_leftButtonDown = 0; break;
        case host::WM_RBUTTONDOWN: CountClick(1, lParam); break;
        case host::MM_MCINOTIFY:
            // Only a track that played to its end is started again, not one that was stopped or
            // replaced.
            if (wParam == host::MCI_NOTIFY_SUCCESSFUL) ReplayMusic();
            break;
        case WM_APP_RUN_TITLE: RunTitleFlow(); break;
        case WM_APP_RUN_DEMO:
            RunOpeningDemo();
            host::PostMessage(g_hwndCurrent, WM_APP_RUN_TITLE, 0, 0);
            break;
        case WM_APP_RUN_CAMPAIGN: RunCampaignFlow(); break;
        default: return host::DefWindowProc(hwnd, message, wParam, lParam);
    }
    return 0;
}

host::LRESULT PopupWndProc(HWND hwnd, uint32_t message, host::WPARAM wParam, host::LPARAM lParam) {
    // In a window the popup is hidden and gets default handling, apart from the music message
    // below.
    if (g_fullScreen) return MainWndProc(hwnd, message, wParam, lParam);
    // A track started while the popup was handled last still has to loop.
    if (message == host::MM_MCINOTIFY) return MainWndProc(g_hwndMain, message, wParam, lParam);
    return host::DefWindowProc(hwnd, message, wParam, lParam);
}

void ApplyDisplayMode() {
    // The colour depth in use is passed on, so only the size of the display changes.
    int depth = host::GetColourDepth();
    if (!g_fullScreen) {
        g_hwndActive = g_hwndMain;
        host::SetDisplayMode(g_desktopWidth, g_desktopHeight, depth);
        host::RestoreDisplayMode();
        // Below 800 columns the window goes to the top left corner at 640 x 480 instead of being
        // centred.
        if (g_desktopWidth < NARROW_DESKTOP_WIDTH)
            host::SetWindowPos(g_hwndMain, 0, 0, FULL_WIDTH, FULL_HEIGHT);
        else
            host::SetWindowPos(g_hwndMain, (g_desktopWidth - WINDOW_WIDTH) / 2,
                               (g_desktopHeight - WINDOW_HEIGHT) / 2, WINDOW_WIDTH, WINDOW_HEIGHT);
        // The new window is shown and brought forward before the other is hidden, so one of the
        // two stays on screen throughout.
        host::ShowWindow(g_hwndMain, true);
        host::SetForegroundWindow(g_hwndMain);
        host::ShowWindow(g_hwndPopup, false);
    } else {
        g_hwndActive = g_hwndPopup;
        host::SetDisplayMode(FULL_WIDTH, FULL_HEIGHT, depth);
        host::SetWindowPos(g_hwndPopup, 0, 0, FULL_WIDTH, FULL_HEIGHT);
        host::ShowWindow(g_hwndPopup, true);
        host::SetForegroundWindow(g_hwndPopup);
        host::ShowWindow(g_hwndMain, false);
    }
    // The offsets depend on g_fullScreen, so they are worked out again after each switch.
    SetDisplayOffsets();
}

void CloseDialogProc(int command) {
    if (command == host::IDOK) {
        // Queued, so that ShutDown runs after the close handler has returned.
        host::PostMessage(g_hwndActive, WM_APP_QUIT, 0, 0);
    } else if (command == host::IDCANCEL) {
        host::PostMessage(g_hwndActive, WM_APP_DIALOG_DONE, 0, 0);
        host::ShowWindow(g_hwndActive, true);
        host::ShowCursor(true);
    }
}
