/*
 * Holds the developer screens: a memory overlay written to stderr, a scrolling map viewer with a
 * sprite timing test, an old title menu, its dialogs and a mask builder. Pictures are read into
 * the shared picture block and checked by LastPicture before their pixels are used. The viewer and
 * the menu are both driven by key values, where 0 sets up or advances the screen and a value
 * carrying DEV_KEY is a key press. The menu moves to other screens through g_gameMode. Dialogs
 * draw over the front image, ask one line at a time and put back what they covered before their
 * answers take effect.
 */
#include "platform/devtools.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "campaign/campaign.h"
#include "campaign/map_draw.h"
#include "platform/blit.h"
#include "platform/files.h"
#include "platform/menus.h"
#include "platform/screen.h"
#include "platform/shell.h"
#include "platform/sprites.h"
#include "platform/text.h"

int32_t g_debugMode = 0;
const char* const g_moduleNames[MODULE_NAME_COUNT] = {"Menu", "Game1", "Game2", "Game3", "Game4", "Game5"};

int32_t g_mapViewerX = 0;
int32_t g_mapViewerY = 0;
// -1 while no timing test runs, otherwise the number of the next frame to draw.
int32_t g_timingTestFrame = -1;
int32_t g_timingTestMaxMs = 0;

// Top image line of each item's highlight box, indexed by g_oldMenuSelection, which therefore has
// to stay within 0 to 4.
const int32_t g_oldMenuLines[OLD_MENU_ITEMS] = {150, 190, 230, 270, 310};
int32_t g_oldMenuSelection = 0;

// A set of AUDIO_MUSIC_OFF and AUDIO_SOUND_OFF bits; 0 means that both are on.
int32_t g_audioOffFlags = 0;

namespace {

constexpr const char* VERSION = "1.02";

constexpr int KEY_ENTER = static_cast<int>(host::VK_RETURN);
constexpr int KEY_Z = static_cast<int>(host::VK_Z);
constexpr int KEY_LEFT = static_cast<int>(host::VK_LEFT);
constexpr int KEY_RIGHT = static_cast<int>(host::VK_RIGHT);
constexpr int KEY_UP = static_cast<int>(host::VK_UP);
constexpr int KEY_DOWN = static_cast<int>(host::VK_DOWN);

// The highlight turns pixels of colour 5 into colour 16, which LoadOldMenuPicture makes white.
constexpr uint8_t MENU_COLOUR = 5;
constexpr uint8_t MENU_HIGHLIGHT = 16;
constexpr int TEST_SHEET_CLASS = 0;  // walk00
constexpr int TEST_FRAME = 1;
constexpr int TEST_SPRITES = 24;
constexpr int TEST_SPRITE_SIZE = 32;

// Dialog texts (code page 949).
// "환경 설정", "전체 화면 { 켜기 }{ 끄기 }"
constexpr char TEXT_CONFIG[] = "\xC8\xAF\xB0\xE6 \xBC\xB3\xC1\xA4";
constexpr char TEXT_FULL_SCREEN[] = "\xC0\xFC\xC3\xBC \xC8\xAD\xB8\xE9 { \xC4\xD1\xB1\xE2 }{ \xB2\xF4\xB1\xE2 }";
// "소리 설정", "음악 { 켜기 }{ 끄기 }", "효과음 { 켜기 }{ 끄기 }"
constexpr char TEXT_VOLUME[] = "\xBC\xD2\xB8\xAE \xBC\xB3\xC1\xA4";
constexpr char TEXT_MUSIC[] = "\xC0\xBD\xBE\xC7 { \xC4\xD1\xB1\xE2 }{ \xB2\xF4\xB1\xE2 }";
constexpr char TEXT_SOUND[] = "\xC8\xBF\xB0\xFA\xC0\xBD { \xC4\xD1\xB1\xE2 }{ \xB2\xF4\xB1\xE2 }";
// "{ 확인 }{ 취소 }", "정보", "{ 확인 }"
constexpr char TEXT_OK_CANCEL[] = "{ \xC8\xAE\xC0\xCE }{ \xC3\xEB\xBC\xD2 }";
constexpr char TEXT_INFO[] = "\xC1\xA4\xBA\xB8";
constexpr char TEXT_OK[] = "{ \xC8\xAE\xC0\xCE }";
constexpr char TEXT_PROGRAM[] = "*Veltrane  Ver.1.02";  // "*": only drawn

constexpr int CHOICE_ON = 0;  // "켜기" comes first in every on/off line
constexpr int CHOICE_OFF = 1;

// Dialog layout: a title window, then one choice line every three rows.
constexpr int DIALOG_TITLE_ROW = 5;
constexpr int DIALOG_FIRST_CHOICE_ROW = 8;
constexpr int DIALOG_ROW_STEP = 3;
constexpr int DIALOG_COLUMN = 20;
constexpr int DIALOG_WIDTH = 40;

// The highest value sampled by DrawDebugOverlay; peaks between two calls are not seen.
uint64_t g_residentMaxKb = 0;
PackedDib* g_viewerPicture = nullptr;  // the viewer's own copy: other reads reuse the picture block
// Owned here and held for the length of a timing test.
PackedDib* g_testSheet = nullptr;

// ---- Picture block -------------------------------------------------------------

// The picture block as a packed picture, when it holds one the reader accepted.
const PackedDib* LastPicture() {
    if (!g_dibBlock) return nullptr;
    const auto* dib = reinterpret_cast<const PackedDib*>(g_dibBlock);
    const BitmapInfoHeader& h = dib->header;
    // InstallColours below copies the picture's colour entries with no cap of its own, so the
    // limit of 256 is kept here.
    if (h.biSize != sizeof(BitmapInfoHeader) || h.biBitCount != 8 || h.biClrUsed > 256) return nullptr;
    if (h.biWidth <= 0 || h.biWidth > MAX_PICTURE_SIDE || h.biHeight <= 0 || h.biHeight > MAX_PICTURE_SIDE)
        return nullptr;
    // Rows must be packed without padding: a 30 x 10 picture has to state 300 bytes, not the 320
    // of rows padded to four bytes.
    if (h.biSizeImage != static_cast<uint32_t>(h.biWidth) * static_cast<uint32_t>(h.biHeight)) return nullptr;
    return dib;
}

// Reads a picture of the bmp folder into the picture block; false after
// "Memory Error" when it cannot be read.
bool ReadBmpFolderPicture(HWND window, const char* name) {
    // LoadDibFile is given no name, so the path has to stand in g_dibPath first. snprintf returns
    // the length it needed; a result that does not fit means a cut-off path, which is refused
    // before any read. BuildMaskFromDib later looks at the same path.
    int length = std::snprintf(g_dibPath, sizeof g_dibPath, "%s%s", g_bmpDir, name);
    if (length < 0 || length >= static_cast<int>(sizeof g_dibPath) || !LoadDibFile(window)) {
        ShowMemoryError();
        return false;
    }
    return true;
}

// The picture's colour entries into both images; entries it lacks are black.
void InstallColours(const PackedDib& picture) {
    const size_t bytes = 4 * static_cast<size_t>(picture.ColourCount());
    for (uint8_t* image : {g_frontScreen, g_backScreen}) {
        std::memset(ScreenColours(image), 0, 256 * 4);
        std::memcpy(ScreenColours(image), picture.Colours(), bytes);
    }
    g_gdiPalette = 0;
}

// ---- Map viewer -------------------------------------------------------------------

int ClampScroll(int value, int pictureSide, int shownSide) {
    // The inner max keeps the upper bound from dropping below 0, which std::clamp requires. A side
    // of 1000 with 640 shown allows 0 to 360; a side of 500 allows just 0.
    return std::clamp(value, 0, std::max(0, pictureSide - shownSide));
}

void DrawTestSprites(int frame) {
    // The sheet is swapped in for the calls to DrawWalkFrame, and the former one must be back
    // before returning, because g_walkSheet is shared with other code.
    PackedDib* kept = g_walkSheet;
    g_walkSheet = g_testSheet;
    for (int i = 0; i < TEST_SPRITES; ++i) {
        // Sprites move 4 pixels a frame and wrap at 640 - 32 = 608, so they stay whole within the
        // image's width: sprite 7 starts at 672 % 608 = 64.
        const int x = (i * 96 + frame * 4) % (SCREEN_WIDTH - TEST_SPRITE_SIZE);
        const int y = MAP_VIEWER_FIRST_LINE + (i % 6) * 56 + 24;
        DrawWalkFrame(x, y, TEST_FRAME);
    }
    g_walkSheet = kept;
}

// Loads the sheet and arms the counter; the frames themselves are drawn by later MapViewerKey
// calls with key 0. If loading fails the counter stays at -1 and no test begins.
void StartTimingTest(HWND window) {
    std::free(g_testSheet);
    g_testSheet = LoadWalkSprites(TEST_SHEET_CLASS);
    if (!g_testSheet) return;  // the sheet loader has shown its box
    g_timingTestFrame = 0;
    g_timingTestMaxMs = 0;
    host::InvalidateRect(window);
}

// Draws and times one frame: a full viewport redraw plus the test sprites. The slowest frame is
// kept, not the average.
void StepTimingTest(HWND window) {
    const uint32_t start = host::GetTickCount();
    ShowMapViewport(window);
    DrawTestSprites(g_timingTestFrame);
    // Unsigned subtraction gives the right span even if the tick counter wraps between the two
    // readings.
    const int32_t took = static_cast<int32_t>(host::GetTickCount() - start);
    g_timingTestMaxMs = std::max(g_timingTestMaxMs, took);
    if (++g_timingTestFrame < TIMING_TEST_FRAMES) return;
    // The test is marked as over and its sheet dropped before the box opens, so a key 0 call made
    // meanwhile would not draw another test frame.
    g_timingTestFrame = -1;
    std::free(g_testSheet);
    g_testSheet = nullptr;
    char text[32];
    std::snprintf(text, sizeof text, "tick max  %d", g_timingTestMaxMs);
    host::MessageBox(window, text, "Info", host::MB_OK);
}

// ---- Old title menu --------------------------------------------------------------

// "MOXE.BMP" over the back image, its colours with entry 16 white.
bool LoadOldMenuPicture(HWND window) {
    if (!ReadBmpFolderPicture(window, "MOXE.BMP")) return false;
    const PackedDib* picture = LastPicture();
    if (!picture) return false;
    InstallColours(*picture);
    // Has to come after InstallColours, which rewrites the whole colour table of both images.
    for (uint8_t* image : {g_frontScreen, g_backScreen}) {
        auto* white = reinterpret_cast<RgbQuad*>(ScreenColours(image)) + MENU_HIGHLIGHT;
        *white = RgbQuad{255, 255, 255, 0};
    }
    const int width = std::min(picture->Width(), SCREEN_WIDTH);
    const int height = std::min(picture->Height(), SCREEN_HEIGHT);
    // Only the back image receives the picture; DrawOldMenuHighlight carries it to the front. A
    // picture smaller than the image leaves colour 0 around it, a larger one is cropped.
    std::memset(g_backScreen + SCREEN_PIXEL_OFFSET, 0, SCREEN_PIXELS_SIZE);
    for (int y = 0; y < height; ++y) std::memcpy(ScreenPixel(g_backScreen, 0, y), picture->Pixel(0, y), width);
    return true;
}

// Items 0 and 1 leave the menu by changing g_gameMode. The two dialog items return to it, so they
// redraw the highlight afterwards.
void RunOldMenuItem(HWND window) {
    switch (g_oldMenuSelection) {
        case 0: g_gameMode = 2; break;
        case 1:
            OpenMapViewer(window);
            g_gameMode = 4;
            break;
        case 2: {
            const int32_t wasFullScreen = g_fullScreen;
            // The display mode is applied only when the dialog was confirmed and the value really
            // changed; the picture and colours are then loaded again before the highlight is drawn
            // from them.
            if (ConfigDialogProc(window) == host::IDOK && g_fullScreen != wasFullScreen) {
                ApplyDisplayMode();
                if (!LoadOldMenuPicture(window)) return;
            }
            DrawOldMenuHighlight(window);
            break;
        }
        case 3:
            VolumeDialogProc(window);
            DrawOldMenuHighlight(window);
            break;
        case 4: host::PostMessage(window, WM_APP_QUIT, 0, 0); break;
        default: break;
    }
}

// ---- Dialogs ------------------------------------------------------------------------

// The dialog's title window; the block puts back what it covered.
ScreenRectBlock* OpenDialog(const char* title) {
    // Must run before the frame is drawn, or the frame itself would be saved. The area starts at
    // column 18 and y = 80 and spans 360 x 60 pixels. The result may be null when memory is short;
    // CloseDialog accepts that.
    ScreenRectBlock* saved = SaveScreenRect(DIALOG_COLUMN - 2, 20 * (DIALOG_TITLE_ROW - 1), DIALOG_WIDTH + 5, 60);
    DrawWindowFrame(DIALOG_COLUMN, DIALOG_TITLE_ROW, DIALOG_WIDTH, 1);
    // Centres by bytes, so a two-byte character counts as two columns. The 9 bytes of TEXT_CONFIG
    // give 20 + 31 / 2 = 35.
    const int column = DIALOG_COLUMN + (DIALOG_WIDTH - static_cast<int>(std::strlen(title))) / 2;
    DrawGameText(column, DIALOG_TITLE_ROW, title, 15);
    host::InvalidateRect(g_hwndActive);
    return saved;
}

void CloseDialog(ScreenRectBlock* saved) {
    RestoreScreenRect(saved);
    host::InvalidateRect(g_hwndActive);
}

int ChoiceRow(int n) { return DIALOG_FIRST_CHOICE_ROW + n * DIALOG_ROW_STEP; }

// An on/off line; -1 when cancelled with the right button.
int AskOnOff(int n, const char* text, bool on) {
    return static_cast<int>(ShowChoiceLine(-1, ChoiceRow(n), text, on ? CHOICE_ON : CHOICE_OFF));
}

// True for the first choice alone; the second choice and a cancel with -1 both count as no.
bool AskOk(int n) { return ShowChoiceLine(-1, ChoiceRow(n), TEXT_OK_CANCEL, 0) == 0; }

}  // namespace

// ---- Debug overlay -----------------------------------------------------------------

void DebugPrint(const char* text) { std::fputs(text, stderr); }

// Does nothing unless g_debugMode is set. In mode 2 with episode 3 the module reads "Game3"; an
// episode outside 1 to 5 falls back to "Menu".
void DrawDebugOverlay() {
    if (!g_debugMode) return;
    // The title and the logo are the menu module; a campaign is its episode's.
    const int module = g_gameMode > 0 && g_episode > 0 && g_episode < MODULE_NAME_COUNT ? g_episode : 0;
    const uint64_t nowKb = host::GetResidentBytes() / 1024;
    g_residentMaxKb = std::max(g_residentMaxKb, nowKb);
    char line[96];
    std::snprintf(line, sizeof line, "Module:[%s]Ver.%s\n", g_moduleNames[module], VERSION);
    DebugPrint(line);
    std::snprintf(line, sizeof line, "max:%llu  now:%llu\n", static_cast<unsigned long long>(g_residentMaxKb),
                  static_cast<unsigned long long>(nowKb));
    DebugPrint(line);
}

// ---- Map viewer ------------------------------------------------------------------------

int OpenMapViewer(HWND window) {
    // Drops the old copy and ends a running test first. A failed open therefore leaves no picture,
    // a state that ShowMapViewport and the key handling check for.
    CloseMapViewer();
    if (!ReadBmpFolderPicture(window, "map24.bmp")) return 0;
    const PackedDib* picture = LastPicture();
    if (!picture) return 0;
    g_viewerPicture = static_cast<PackedDib*>(AllocBlock(picture->BlockSize()));
    if (!g_viewerPicture) {
        ShowMemoryError();
        return 0;
    }
    std::memcpy(g_viewerPicture, picture, picture->BlockSize());
    g_mapViewerX = g_mapViewerY = 0;
    ShowMapViewport(window);
    return 1;
}

// Redraws the visible part into both images, colours included, from the current scroll position.
void ShowMapViewport(HWND window) {
    const PackedDib* picture = g_viewerPicture;
    if (!picture) return;
    InstallColours(*picture);
    for (int line = 0; line < MAP_VIEWER_HEIGHT; ++line) {
        const int py = g_mapViewerY + line;
        for (uint8_t* image : {g_frontScreen, g_backScreen}) {
            uint8_t* out = ScreenPixel(image, 0, MAP_VIEWER_FIRST_LINE + line);
            // Clearing each line first leaves colour 0 to the right of and below a picture smaller
            // than the viewport.
            std::memset(out, 0, MAP_VIEWER_WIDTH);
            if (py >= picture->Height()) continue;
            // The clamp yields 0 once the scroll position is past the picture's right edge, and
            // the copy is skipped.
            const int count = std::clamp(picture->Width() - g_mapViewerX, 0, MAP_VIEWER_WIDTH);
            if (count > 0) std::memcpy(out, picture->Pixel(g_mapViewerX, py), count);
        }
    }
    host::InvalidateRect(window);
}

// Key 0 advances a running test by one frame, or else opens the viewer afresh at the top left
// corner. Key presses are ignored while no picture is held.
void MapViewerKey(HWND window, int key) {
    if (key == 0) {
        if (g_timingTestFrame >= 0)
            StepTimingTest(window);
        else
            OpenMapViewer(window);
        return;
    }
    if (!(key & DEV_KEY) || !g_viewerPicture) return;
    // The low byte holds the key code. The arrows may step past an edge here; the clamp after the
    // switch brings the position back before drawing.
    switch (key & 0xFF) {
        case KEY_LEFT: g_mapViewerX -= MAP_VIEWER_STEP; break;
        case KEY_RIGHT: g_mapViewerX += MAP_VIEWER_STEP; break;
        case KEY_UP: g_mapViewerY -= MAP_VIEWER_STEP; break;
        case KEY_DOWN: g_mapViewerY += MAP_VIEWER_STEP; break;
        case KEY_ENTER:
        case KEY_Z:
            // A second press during a test does not restart it.
            if (g_timingTestFrame < 0) StartTimingTest(window);
            break;
        default: return;
    }
    // The bounds keep a whole screen (640 x 480) of picture in view.
    g_mapViewerX = ClampScroll(g_mapViewerX, g_viewerPicture->Width(), 640);
    g_mapViewerY = ClampScroll(g_mapViewerY, g_viewerPicture->Height(), 480);
    ShowMapViewport(window);
}

void CloseMapViewer() {
    std::free(g_viewerPicture);
    std::free(g_testSheet);
    g_viewerPicture = g_testSheet = nullptr;
    // Reset together with the sheet, so no step can run on a sheet that has been freed.
    g_timingTestFrame = -1;
}

// ---- Old title menu ------------------------------------------------------------------------

void RunOldTitleMenu(HWND window, int key) {
    if (key == 0) {
        g_oldMenuSelection = 0;
        if (LoadOldMenuPicture(window)) DrawOldMenuHighlight(window);
        return;
    }
    if (!(key & DEV_KEY)) return;
    switch (key & 0xFF) {
        case KEY_DOWN:
            MoveOldMenuSelection(1);
            DrawOldMenuHighlight(window);
            break;
        case KEY_UP:
            MoveOldMenuSelection(-1);
            DrawOldMenuHighlight(window);
            break;
        case KEY_ENTER:
        case KEY_Z: RunOldMenuItem(window); break;
        default: break;
    }
}

void DrawOldMenuHighlight(HWND window) {
    // Copying the whole back image removes the previous highlight, as the back image never
    // receives one.
    std::memcpy(g_frontScreen + SCREEN_PIXEL_OFFSET, g_backScreen + SCREEN_PIXEL_OFFSET, SCREEN_PIXELS_SIZE);
    const int top = g_oldMenuLines[g_oldMenuSelection];
    for (int y = top; y < top + OLD_MENU_BOX_HEIGHT; ++y) {
        uint8_t* row = ScreenPixel(g_frontScreen, OLD_MENU_BOX_X, y);
        for (int x = 0; x < OLD_MENU_BOX_WIDTH; ++x)
            if (row[x] == MENU_COLOUR) row[x] = MENU_HIGHLIGHT;
    }
    host::InvalidateRect(window);
}

// Stops at the ends instead of wrapping: moving up from item 0 stays on item 0.
void MoveOldMenuSelection(int delta) {
    g_oldMenuSelection = std::clamp(g_oldMenuSelection + delta, 0, OLD_MENU_ITEMS - 1);
}

// ---- Dialogs ------------------------------------------------------------------------------------

int ConfigDialogProc(HWND) {
    ScreenRectBlock* saved = OpenDialog(TEXT_CONFIG);
    const int full = AskOnOff(0, TEXT_FULL_SCREEN, g_fullScreen != 0);
    // A cancelled choice (-1) skips the confirmation line, but the dialog is still closed below.
    const bool ok = full >= 0 && AskOk(1);
    CloseDialog(saved);
    if (!ok) return host::IDCANCEL;
    g_fullScreen = full == CHOICE_ON ? 1 : 0;
    return host::IDOK;
}

int VolumeDialogProc(HWND window) {
    // There is no mixer to read volumes from; the flags are the whole state.
    ScreenRectBlock* saved = OpenDialog(TEXT_VOLUME);
    const int music = AskOnOff(0, TEXT_MUSIC, !(g_audioOffFlags & AUDIO_MUSIC_OFF));
    // Each question is asked only if the one before was answered; -1 carries a cancel through to
    // the result.
    const int sound = music >= 0 ? AskOnOff(1, TEXT_SOUND, !(g_audioOffFlags & AUDIO_SOUND_OFF)) : -1;
    const bool ok = sound >= 0 && AskOk(2);
    CloseDialog(saved);
    // Posted on cancel as well as on confirmation, so the window learns of the end either way.
    host::PostMessage(window, WM_APP_DIALOG_DONE, 0, 0);
    if (!ok) return host::IDCANCEL;
    // The old flags are kept so that StopWave runs only when sound goes from on to off, not when
    // it was off already.
    const int32_t old = g_audioOffFlags;
    g_audioOffFlags = (music == CHOICE_OFF ? AUDIO_MUSIC_OFF : 0) | (sound == CHOICE_OFF ? AUDIO_SOUND_OFF : 0);
    // Music off would close the MIDI player, which this program does not have.
    if ((g_audioOffFlags & AUDIO_SOUND_OFF) && !(old & AUDIO_SOUND_OFF)) host::StopWave();
    return host::IDOK;
}

int InfoDialogProc(HWND window) {
    ScreenRectBlock* saved = OpenDialog(TEXT_INFO);
    // For a text starting with "*" the result is not a choice but the block saved under the line,
    // hence the cast. This function has to give it back.
    auto* program = reinterpret_cast<ScreenRectBlock*>(ShowChoiceLine(-1, ChoiceRow(0), TEXT_PROGRAM, 0));
    ShowChoiceLine(-1, ChoiceRow(1), TEXT_OK, 0);
    // Put back in the reverse order of drawing, so an overlap of the two areas would end with the
    // original pixels.
    RestoreScreenRect(program);
    CloseDialog(saved);
    host::PostMessage(window, WM_APP_DIALOG_DONE, 0, 0);
    return host::IDOK;
}

// ---- Mask builder -------------------------------------------------------------------------------

void BuildMaskFromDib(uint8_t* mask) {
    std::memset(mask, 0, static_cast<size_t>(MASK_WIDTH) * MASK_HEIGHT);
    const PackedDib* picture = LastPicture();
    if (!picture) return;
    // The mask colour depends on the first letter of the file name, in either case: "bmp/B1.bmp"
    // selects MASK_COLOUR_B. g_dibPath must therefore still name the picture that is in the block.
    const char* slash = std::strrchr(g_dibPath, '/');
    const char* name = slash ? slash + 1 : g_dibPath;
    const uint8_t colour = std::tolower(static_cast<unsigned char>(name[0])) == 'b' ? MASK_COLOUR_B : MASK_COLOUR;
    // A larger picture is cropped, and a smaller one leaves the rest of the mask 0.
    const int width = std::min(picture->Width(), MASK_WIDTH);
    const int height = std::min(picture->Height(), MASK_HEIGHT);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = picture->Pixel(0, y);
        for (int x = 0; x < width; ++x) mask[y * MASK_WIDTH + x] = row[x] == colour ? 1 : 0;
    }
}
