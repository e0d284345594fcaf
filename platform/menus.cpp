// Window frames, choice lines, list menus and the click wait.
#include "platform/menus.h"

#include <cstdlib>
#include <cstring>

#include "host/host.h"
#include "platform/blit.h"
#include "platform/files.h"
#include "platform/frame.h"
#include "platform/mouse.h"
#include "platform/screen.h"
#include "platform/shell.h"
#include "platform/sound.h"
#include "platform/text.h"
#include "story/event_hooks.h"

// Draws framed windows on a grid of 8 by 20 pixel cells and lets the player choose inside them
// with the mouse. Both menus follow one path: settle the position, save the screen beneath, draw
// frame and text, register hotspots, run RunHotspotLoop, then put the saved screen back. They
// share g_hotspots and fill it from index 0, so entries set by an earlier menu do not outlast a
// later one. A choice line without options falls back to WaitClick, which blinks a prompt cursor
// until a button is pressed.
PackedDib* g_cursorFontSheet;

namespace {

constexpr int TEXT_COLOUR = 15;
constexpr int SELECT_SOUND = 13;
constexpr int CHOICE_DEFAULT_ROW = 9;
constexpr int PROMPT_CURSOR_A = 5;
constexpr int PROMPT_CURSOR_B = 6;
constexpr int BLINK_TICKS = 15;

// One frame row: outer and inner left chip, fill chips alternating from
// `first`, inner and outer right chip.
void DrawFrameRow(int xCell, int y, int wCells, int first) {
    DrawWindowChip(xCell - 2, y, first);
    DrawWindowChip(xCell - 1, y, first + 1);
    // The fill chips first + 2 and first + 3 take turns, so a row spans wCells + 4 cells in all.
    for (int i = 0; i < wCells; ++i) DrawWindowChip(xCell + i, y, first + 2 + (i & 1));
    DrawWindowChip(xCell + wCells, y, first + 4);
    DrawWindowChip(xCell + wCells + 1, y, first + 5);
}

struct ChoiceLayout {
    char text[CHOICE_TEXT_MAX + 1];  // without braces and the leading "*"
    int width;                        // display columns
    int count;                        // options
    int start[CHOICE_OPTION_MAX];     // columns, end exclusive
    int end[CHOICE_OPTION_MAX];
};

// Display columns: a double-byte character 2, "//" 1, other markup 0, braces
// 0 (and dropped), every other byte 1. Bytes past the limit are cut.
void ScanChoiceText(const char* source, ChoiceLayout* layout) {
    // strncpy leaves no terminator when the source fills the limit, so one is set by hand. The
    // output never grows longer than this copy, which is why layout->text needs no bounds check.
    char line[CHOICE_TEXT_MAX + 1];
    std::strncpy(line, source, CHOICE_TEXT_MAX);
    line[CHOICE_TEXT_MAX] = '\0';
    int w = 0, n = 0, out = 0;
    for (int i = 0; line[i] != '\0';) {
        auto c = static_cast<uint8_t>(line[i]);
        if (c >= 0xA1) {
            // A lead byte or slash cut off from its partner ends the scan, so the pair copy below
            // cannot step over the terminator.
            if (line[i + 1] == '\0') break;
            layout->text[out++] = line[i++];
            layout->text[out++] = line[i++];
            w += 2;
        } else if (c == '/') {
            if (line[i + 1] == '\0') break;
            if (line[i + 1] == '/') ++w;
            layout->text[out++] = line[i++];
            layout->text[out++] = line[i++];
        } else if (c == '{' || c == '}') {
            // An option counts only once its "}" is reached, and braces past the last slot are
            // dropped. "{Yes} {No}" gives the text "Yes No", width 6, and the column ranges 0 to 3
            // and 4 to 6.
            if (n < CHOICE_OPTION_MAX) {
                if (c == '{') {
                    layout->start[n] = w;
                } else {
                    layout->end[n] = w;
                    ++n;
                }
            }
            ++i;
        } else {
            layout->text[out++] = line[i++];
            ++w;
        }
    }
    layout->text[out] = '\0';
    layout->width = w;
    layout->count = n;
}

void MoveToCentre(const Hotspot& h) { SetMousePos((h.x0 + h.x1) / 2, (h.y0 + h.y1) / 2); }

void RepaintAndWait() {
    // WaitFrame turns this flag into an InvalidateRect and then pumps messages, so the paint can
    // run before the caller goes on.
    g_forceRepaint = 1;
    WaitFrame();
}

}  // namespace

void LoadUiImages() {
    // The old pointers are overwritten unfreed, so call FreeUiImages before loading again. A sheet
    // that fails to load stays null.
    g_winChips = LoadPicture("a:winchip.gem");
    g_cursorFontSheet = LoadPicture("a:mcsrfont.gem");
    g_iconSheet = LoadPicture("a:iconchip.gem");
    RestoreBackground();
}

void FreeUiImages() {
    // Looping over the addresses lets the null reach the globals, so a second call frees nothing
    // twice.
    for (PackedDib** sheet : {&g_winChips, &g_cursorFontSheet, &g_iconSheet}) {
        std::free(*sheet);
        *sheet = nullptr;
    }
}

// Copies the image from its start, so the front colour table is replaced too. No repaint is
// requested here.
void RestoreBackground() {
    NoOpFlushText();
    std::memcpy(g_frontScreen, g_backScreen, SCREEN_IMAGE_SIZE);
}

void DrawWindowFrame(int xCell, int row, int wCells, int hRows) {
    // With wCells 20 the text area starts at column 30, and the frame reaches from column 28 to
    // 51.
    if (xCell == -1) xCell = (80 - wCells) / 2;
    if (row == -1) row = (20 - hRows) / 2;
    DrawFrameRow(xCell, 20 * (row - 1), wCells, 0);
    for (int r = 0; r < hRows; ++r) DrawFrameRow(xCell, 20 * (row + r), wCells, 6);
    DrawFrameRow(xCell, 20 * (row + hRows), wCells, 12);
    host::InvalidateRect(g_hwndActive);
}

// The result is an option index from the hotspot loop, or, for text starting with "*", the saved
// rectangle as a pointer. In that case the window stays up and the caller takes over the
// rectangle.
intptr_t ShowChoiceLine(int xCell, int row, const char* text, int defaultOption) {
    int savedX, savedY;
    GetMousePos(&savedX, &savedY);
    if (row == -1) row = CHOICE_DEFAULT_ROW;
    bool displayOnly = text[0] == '*';
    ChoiceLayout layout = {};
    ScanChoiceText(displayOnly ? text + 1 : text, &layout);
    int w = layout.width;
    // Resolved here rather than left to DrawWindowFrame, because the saved rectangle, text and
    // hotspots need the same column.
    if (xCell == -1) xCell = (80 - w) / 2;
    // Null after SaveScreenRect's own "Memory Error": the window is drawn
    // anyway and simply not put back.
    HeldScreenRect saved(SaveScreenRect(xCell - 2, 20 * (row - 1), w + 5, 60));
    DrawWindowFrame(xCell, row, w, 1);
    DrawGameText(xCell, row, layout.text, TEXT_COLOUR);
    if (displayOnly) return reinterpret_cast<intptr_t>(saved.release());

    for (int i = 0; i < layout.count; ++i)
        SetHotspot(i, 8 * (xCell + layout.start[i]), 20 * row, 8 * (layout.end[i] - layout.start[i]), 20,
                   HighlightHotspot);
    int result = 0;
    if (layout.count == 0) {
        WaitClick();
    } else {
        // A default out of range leaves the mouse where it is.
        if (defaultOption >= 0 && defaultOption < layout.count) MoveToCentre(g_hotspots[defaultOption]);
        result = RunHotspotLoop(1, g_hotspots, layout.count);
    }
    NoOpFlushText();
    RestoreScreenRect(saved.release());
    SetMousePos(savedX, savedY);
    return result;
}

int ShowListMenu(int xCell, int row, const char* const* items, int defaultItem, int allowCancel) {
    int n = 0, w = 0;
    while (n < LIST_ITEM_MAX && items[n]) {
        // Length is counted in bytes, so markup in an item widens the window, unlike in
        // ScanChoiceText.
        int length = static_cast<int>(std::strlen(items[n]));
        if (length > w) w = length;
        ++n;
    }
    if (xCell == -1) xCell = (80 - w) / 2;
    if (row == -1) row = (20 - n) / 2;
    if (xCell < 4) xCell = 4;
    // Keeps the right border at column 74: with w 20, a request for column 70 becomes 53. With n
    // 5, row 15 likewise becomes 13 below, putting the bottom border on row 18.
    if (xCell + 5 + w >= 78) xCell = 80 - w - 7;
    if (row < 1)
        row = 1;
    else if (row >= 21)
        row = 19 - n;
    else if (row + 1 + n > 18)
        row = 18 - n;

    HeldScreenRect saved(SaveScreenRect(xCell - 2, 20 * (row - 1), w + 5, 20 * (n + 2)));
    // Stays set until the screen has been restored and repainted, then goes to 0, not to its
    // former value.
    g_altChipStyle = 1;
    DrawWindowFrame(xCell, row, w, n);
    for (int i = 0; i < n; ++i) {
        SetHotspot(i, 8 * xCell, 20 * (row + i), 8 * w, 20, HighlightHotspot);
        DrawGameText(xCell, row + i, items[i], TEXT_COLOUR);
    }
    if (defaultItem >= 0 && defaultItem < n) MoveToCentre(g_hotspots[defaultItem]);
    int result = RunHotspotLoop(allowCancel, g_hotspots, n);

    // Forced paints around the restore, so no half-closed menu stays shown.
    RepaintAndWait();
    NoOpFlushText();
    RepaintAndWait();
    RestoreScreenRect(saved.release());
    RepaintAndWait();
    g_altChipStyle = 0;
    RepaintAndWait();
    return result;
}

int WaitClick() {
    int x, y;
    int wasVisible = GetMousePos(&x, &y);
    ShowFrameAndWait(1);
    // These results are ignored, so that a click made before the prompt does not answer it.
    PollMouseClick(0, &x, &y);
    PollMouseClick(1, &x, &y);
    host::InvalidateRect(g_hwndActive);
    g_tickCounter = BLINK_TICKS + 1;  // the prompt shows at once
    int slot = PROMPT_CURSOR_B;
    int result;
    for (;;) {
        // Button 0 is asked first and wins if both are down; it gives 1, button 1 gives 0.
        if (PollMouseClick(0, &g_mouseX, &g_mouseY) != 0) {
            result = 1;
            break;
        }
        if (PollMouseClick(1, &g_mouseX, &g_mouseY) != 0) {
            result = 0;
            break;
        }
        // Nothing in this loop raises g_tickCounter, so the blinking relies on it advancing
        // elsewhere. The cursor changes once the count reaches 16.
        if (g_tickCounter > BLINK_TICKS) {
            g_tickCounter = 0;
            slot = slot == PROMPT_CURSOR_A ? PROMPT_CURSOR_B : PROMPT_CURSOR_A;
            SetGameCursor(slot);
            ShowGameCursor();
        }
        NoOpIdleHook();
    }
    if (!wasVisible) HideGameCursor();
    SetGameCursor(0);
    PlaySoundEffect(SELECT_SOUND);
    return result;
}

int WaitClickTwin() { return WaitClick(); }

void DrawUiIcon(int xCell, int y, int n) { DrawIcon32(xCell, y, n); }
