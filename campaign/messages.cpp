#include "campaign/messages.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "campaign/campaign.h"
#include "campaign/lookups.h"
#include "platform/blit.h"
#include "platform/frame.h"
#include "platform/menus.h"
#include "platform/mouse.h"
#include "platform/screen.h"
#include "platform/text.h"

const uint8_t g_faceFacesRight[FACE_COUNT] = {
    0, 1, 0, 0, 0, 0, 1, 0, 0, 0,  // 1, 6
    0, 0, 0, 0, 1, 0, 0, 0, 0, 0,  // 14
    0, 0, 0, 0, 0, 0, 1, 0, 0, 0,  // 26
    0, 0, 0, 0, 0, 0, 1, 0, 0, 0,  // 36
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 1, 0, 0,  // 67
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

MessageBlockObserver g_messageBlockObserver = nullptr;

namespace {

constexpr int UPPER = 0;
constexpr int LOWER = 1;
constexpr int SHARED_MESSAGE_BASE = 256;  // ids from here on live in stage51/52.msg

constexpr int FRAME_COLUMNS = 68;
constexpr int FRAME_ROWS = 5;
constexpr int TEXT_AREA_COLUMNS_WITH_FACE = 48;
constexpr int TEXT_AREA_HEIGHT = 100;
constexpr int ROW_HEIGHT = 20;
constexpr int SPEAKER_INDENT = 10;
constexpr int SPEAKER_BRACKET_COLUMN = 8;
constexpr int GOAL_TITLE_COLUMN = 28;
constexpr int QUESTION_NAME_COLUMN = 4;
constexpr int PROMPT_COLUMN = 46;
constexpr int PROMPT_COLUMN_NO_LOWER_FACE = 64;
constexpr int PROMPT_ROW = 4;
constexpr int FADE_IN_SPEED = 4;

constexpr int TEXT_COLOUR = 15;
constexpr int LABEL_COLOUR = 9;
constexpr int QUESTION_NAME_COLOUR = 7;

constexpr char TEXT_CLEAR_CONDITIONS[] = "\xC5\xAC\xB8\xAE\xBE\xEE\xC1\xB6\xB0\xC7 ";  // "클리어조건 "
constexpr char TEXT_SPEECH_OPEN[] = "\xA1\xB8";                                         // 「
constexpr char TEXT_TAKE_ALONG[] =
    "\xB8\xA6\xB5\xA5\xB8\xAE\xB0\xED \xB0\xA5\xB1\xEE\xBF\xE4";  // "를데리고 갈까요"

struct WindowGeometry {
    int frameColumn, frameRow;
    int faceColumn, faceY;  // text column and pixel line of the portrait
    int textColumn, textRow;
};
constexpr WindowGeometry WINDOWS[2] = {
    {6, 3, 4, 20, 26, 3},     // upper
    {6, 12, 56, 200, 6, 12},  // lower
};

// A script file as loaded, read line by line. Every read stays inside the
// file: a line without its NUL ends at the end of the file.
struct ScriptReader {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

using LineBuffer = char[MESSAGE_LINE_MAX + 1];

// The first "#" followed by the block's number byte, anywhere in the file;
// the block starts right after it.
bool FindBlock(ScriptReader& reader, uint8_t block) {
    for (size_t i = 0; i + 1 < reader.size; ++i) {
        if (reader.data[i] == '#' && reader.data[i + 1] == block) {
            reader.pos = i + 2;
            return true;
        }
    }
    return false;
}

// The next line into `line`, cut to MESSAGE_LINE_MAX bytes (the rest of an
// overlong line is skipped); false at the end of the file.
bool ReadScriptLine(ScriptReader& reader, LineBuffer& line) {
    if (reader.pos >= reader.size) return false;
    size_t length = 0;
    while (reader.pos < reader.size && reader.data[reader.pos] != 0) {
        if (length < MESSAGE_LINE_MAX) line[length++] = static_cast<char>(reader.data[reader.pos]);
        ++reader.pos;
    }
    if (reader.pos < reader.size) ++reader.pos;  // the NUL
    line[length] = 0;
    return true;
}

struct MessageState {
    std::initializer_list<MessageArg> args;
    int side = LOWER;
    int row = WINDOWS[LOWER].textRow;
    int indent = 0;
    bool lowerFaceShown = false;
    ScreenRectBlock* textArea[2] = {};
    ScreenRectBlock* faceArea[2] = {};

    MessageState() = default;
    MessageState(const MessageState&) = delete;
    MessageState& operator=(const MessageState&) = delete;
    // Also when a quit unwinds the flow from one of the block's waits.
    ~MessageState() {
        for (int side : {UPPER, LOWER}) {
            std::free(textArea[side]);
            std::free(faceArea[side]);
        }
    }
};

struct FreeBlock {
    void operator()(void* block) const { std::free(block); }
};

const MessageArg* Arg(const MessageState& s, int k) {
    if (k < 0 || static_cast<size_t>(k) >= s.args.size()) return nullptr;
    return s.args.begin() + k;
}
const UnitRecord* UnitArg(const MessageState& s, int k) {
    const MessageArg* a = Arg(s, k);
    return a ? a->unit : nullptr;
}
const char* TextArg(const MessageState& s, char digit) {
    const MessageArg* a = Arg(s, digit - '0');
    return a ? a->text : nullptr;
}

const char* CharacterName(int charId) {
    return charId >= 0 && charId < CHARACTER_COUNT ? g_characterNames[charId] : "";
}

// Entry of g_faceFacesRight from the low four bits of both characters; a
// code past the table counts as a portrait that needs mirroring.
bool FaceLooksRight(const char* code) {
    int index = (code[0] & 15) * 10 + (code[1] & 15);
    return index < FACE_COUNT && g_faceFacesRight[index] == 1;
}

void DrawFace(int side, const char* code, const PackedDib* face) {
    const WindowGeometry& g = WINDOWS[side];
    if (side == UPPER && !FaceLooksRight(code)) {
        BlitDibMirrored(g.faceColumn, g.faceY, face);
    } else {
        BlitDibTransparent(g.faceColumn, g.faceY, face);
    }
}

// "<" or ">": the side, then nothing, "*" (the unit of argument `side`),
// "." (no face) or a two-character face code.
void RunWindowCommand(MessageState& s, int side, const char* rest) {
    const WindowGeometry& g = WINDOWS[side];
    s.side = side;
    s.row = g.textRow;
    if (rest[0] == 0) return;

    char code[3] = {};
    bool hasFace = false;
    if (rest[0] == '*') {
        const UnitRecord* unit = UnitArg(s, side);
        const char* unitCode = unit ? GetUnitFaceCode(&unit->stats) : nullptr;
        if (unitCode) {
            code[0] = unitCode[0];
            code[1] = unitCode[1];
            hasFace = true;
        }
    } else if (rest[0] != '.') {
        code[0] = rest[0];
        code[1] = rest[1];
        hasFace = true;
    }

    ShowFrameAndWait(0);
    if (!s.textArea[side]) {
        DrawWindowFrame(g.frameColumn, g.frameRow, FRAME_COLUMNS, FRAME_ROWS);
        // Without a face the area is 68 columns wide; from the upper window's
        // text column that would pass the screen's right edge, so it stops there.
        int width = std::min(hasFace ? TEXT_AREA_COLUMNS_WITH_FACE : FRAME_COLUMNS, g_screenCols - g.textColumn);
        s.textArea[side] = SaveScreenRect(g.textColumn, ROW_HEIGHT * g.textRow, width, TEXT_AREA_HEIGHT);
    }
    if (s.faceArea[side]) {
        RestoreScreenRectKeep(-1, -1, s.faceArea[side]);
    } else {
        s.faceArea[side] = SaveScreenRect(g.faceColumn, g.faceY, FACE_SIZE / 8, FACE_SIZE);
    }
    if (!hasFace) return;
    PackedDib* face = LoadFacePortrait(code);
    if (!face) return;
    DrawFace(side, code, face);
    std::free(face);
    if (side == LOWER) s.lowerFaceShown = true;
}

// A prefix starts a new text block: first row, frame presented, old text
// erased.
void StartTextBlock(MessageState& s) {
    s.row = WINDOWS[s.side].textRow;
    ShowFrameAndWait(0);
    if (s.textArea[s.side]) RestoreScreenRectKeep(-1, -1, s.textArea[s.side]);
}

// A name (none for an unknown speaker), "「" and the speaker's indent.
void DrawSpeaker(MessageState& s, const char* name) {
    int column = WINDOWS[s.side].textColumn;
    if (name) DrawGameText(column, s.row, name, TEXT_COLOUR);
    DrawGameText(column + SPEAKER_BRACKET_COLUMN, s.row, TEXT_SPEECH_OPEN, TEXT_COLOUR);
    s.indent = SPEAKER_INDENT;
}

void WaitForClickAtPrompt(MessageState& s, bool fadeIn) {
    if (fadeIn) FadeToPalette(&g_scenePalette, FADE_IN_SPEED);
    int x, y;
    if (s.side == UPPER) {
        x = (WINDOWS[UPPER].textColumn + PROMPT_COLUMN) * 8;
        y = (WINDOWS[UPPER].textRow + PROMPT_ROW) * ROW_HEIGHT;
    } else {
        x = (WINDOWS[LOWER].textColumn + (s.lowerFaceShown ? PROMPT_COLUMN : PROMPT_COLUMN_NO_LOWER_FACE)) * 8;
        y = (WINDOWS[LOWER].textRow + PROMPT_ROW) * ROW_HEIGHT;
    }
    int lock[4];
    GetCursorLock(&lock[0], &lock[1], &lock[2], &lock[3]);
    SetCursorLock(x, y, x, y);
    WaitClick();
    SetCursorLock(lock[0], lock[1], lock[2], lock[3]);
    s.row = WINDOWS[s.side].textRow;
    s.indent = 0;
}

bool IsLowerLetter(char c) { return c >= 'a' && c <= 'z'; }

// The second character of a two-character prefix, unless the line ends first.
const char* AfterPair(const char* line) { return line[1] ? line + 2 : line + 1; }

void DrawTextLine(MessageState& s, const char* line) {
    const int column = WINDOWS[s.side].textColumn;
    const char* text = line;
    bool centred = false;
    switch (line[0]) {
        case '-':
            StartTextBlock(s);
            DrawGameText(column + GOAL_TITLE_COLUMN, s.row, TEXT_CLEAR_CONDITIONS, LABEL_COLOUR);
            s.row += 2;
            centred = true;
            text = line + 1;
            break;
        case '.': {
            StartTextBlock(s);
            const char* label = TextArg(s, line[1]);
            DrawGameText(column, s.row, label ? label : "", LABEL_COLOUR);
            s.row += 1;
            text = AfterPair(line);
            break;
        }
        case '/':
            StartTextBlock(s);
            DrawSpeaker(s, TextArg(s, line[1]));
            text = AfterPair(line);
            break;
        case '@': {
            StartTextBlock(s);
            const UnitRecord* unit = UnitArg(s, 0);
            // The question is about a character by name; without one it is not asked.
            const char* name = unit ? CharacterName(unit->stats.charId) : "";
            if (name[0]) {
                DrawGameText(column + QUESTION_NAME_COLUMN, s.row + 1, name, QUESTION_NAME_COLOUR);
                DrawGameText(-1, 0, TEXT_TAKE_ALONG, TEXT_COLOUR);
            }
            text = AfterPair(line);
            break;
        }
        default:
            if (IsLowerLetter(line[0]) && IsLowerLetter(line[1])) {
                StartTextBlock(s);
                int speaker = FindSpeakerCode(line);
                DrawSpeaker(s, speaker > 0 ? g_characterNames[speaker] : nullptr);
                text = line + 2;
            }
            break;
    }

    bool wait = false, fadeIn = false;
    if (text[0] == 'k' || text[0] == 'K') {
        wait = true;
        fadeIn = text[0] == 'K';
        ++text;
    }
    int x = column + s.indent;
    if (centred) {
        // An overlong goal line starts at the text column rather than left of it.
        x = column + std::max(0, (FRAME_COLUMNS - static_cast<int>(std::strlen(text))) / 2);
    }
    DrawGameText(x, s.row, text, TEXT_COLOUR);
    s.row += 1;
    if (wait) WaitForClickAtPrompt(s, fadeIn);
}

bool LineIs(const char* line, char c) { return line[0] == c && line[1] == 0; }

// Runs the block's lines until "e" or "a". A block that reaches the end of
// the file ends there and leaves the screen as it is.
void PlayBlock(ScriptReader& reader, MessageState& s) {
    LineBuffer line;
    while (ReadScriptLine(reader, line)) {
        if (LineIs(line, 'e')) {
            RestoreBackground();
            return;
        }
        if (LineIs(line, 'a')) return;
        switch (line[0]) {
            case '#': break;
            case '+': ClearScreens(); break;
            case '<': RunWindowCommand(s, UPPER, line + 1); break;
            case '>': RunWindowCommand(s, LOWER, line + 1); break;
            default: DrawTextLine(s, line); break;
        }
    }
}

void FormatScriptName(int id, char* out, size_t size) {
    if (id < SHARED_MESSAGE_BASE) {
        std::snprintf(out, size, "x:stage%02d.msg", g_stageIndex + 1);
    } else {
        std::snprintf(out, size, "x:stage5%d.msg", id / SHARED_MESSAGE_BASE);
    }
}

}  // namespace

void ShowMessage(int id, std::initializer_list<MessageArg> args) {
    int x, y;
    int cursorWasVisible = GetMousePos(&x, &y);
    HideGameCursor();
    // An "e" line then brings back exactly the picture showing now; the
    // shared screens keep their own background.
    if (id < SHARED_MESSAGE_BASE) std::memcpy(g_backScreen, g_frontScreen, SCREEN_IMAGE_SIZE);

    char name[32];
    FormatScriptName(id, name, sizeof name);
    std::unique_ptr<uint8_t, FreeBlock> file(static_cast<uint8_t*>(LoadDataFile(name)));
    if (!file) {
        if (g_messageBlockObserver) g_messageBlockObserver(name, id, false);
        ShowMemoryError();
    } else {
        ScriptReader reader{file.get(), static_cast<size_t>(g_lastFileSize), 0};
        MessageState state;
        state.args = args;
        const bool found = FindBlock(reader, static_cast<uint8_t>(id));
        if (g_messageBlockObserver) g_messageBlockObserver(name, id, found);
        if (found) PlayBlock(reader, state);
    }
    if (cursorWasVisible) ShowGameCursor();
}

PackedDib* LoadFacePortrait(const char* code) {
    char name[] = "a:face??.gem";
    name[6] = code[0];
    name[7] = code[0] ? code[1] : 0;
    auto* face = static_cast<PackedDib*>(LoadDataFile(name));
    if (!face) ShowMemoryError();
    return face;
}

int FindSpeakerCode(const char* text) {
    for (int i = 0; g_speakerCodes[2 * i] != 0 && g_speakerCodes[2 * i + 1] != 0; ++i) {
        if (g_speakerCodes[2 * i] == text[0] && g_speakerCodes[2 * i + 1] == text[1]) return i + 1;
    }
    return 0;
}
