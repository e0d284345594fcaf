#include "campaign/save.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "campaign/campaign.h"
#include "campaign/map_view.h"
#include "campaign/turn_loop.h"
#include "platform/blit.h"
#include "platform/files.h"
#include "platform/frame.h"
#include "platform/menus.h"
#include "platform/mouse.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "platform/text.h"

SaveIndexEntry g_saveIndex[SAVE_SLOT_COUNT];
SaveSlotImage g_loadBuffer;

int32_t* const g_saveHeaderVars[SAVE_HEADER_WORDS] = {
    &g_viewX,          &g_viewY,          &g_stageIndex,          &g_partyGold,      &g_musicDevice,
    &g_mapZoom,        &g_optMoveScreen,  &g_optBattleScreen,     &g_optBattleAnimSpeed,
    &g_optSideMarkers, &g_turnNumber,     nullptr,                &g_voiceOption,    &g_displayVariant,
};

namespace {

constexpr const char* INDEX_FILE = "u:saveqv.idx";
constexpr const char* BACKGROUND_PICTURE = "a:back1.gem";

constexpr const char* SAVE_PROMPT =  // 세이브할 장소를 지정 해 주세요
    "\xBC\xBC\xC0\xCC\xBA\xEA\xC7\xD2 \xC0\xE5\xBC\xD2\xB8\xA6 \xC1\xF6\xC1\xA4 \xC7\xD8 \xC1\xD6\xBC\xBC\xBF\xE4";
constexpr const char* LOAD_PROMPT =  // 로드할 데이타를 선택 해 주세요
    "\xB7\xCE\xB5\xE5\xC7\xD2 \xB5\xA5\xC0\xCC\xC5\xB8\xB8\xA6 \xBC\xB1\xC5\xC3 \xC7\xD8 \xC1\xD6\xBC\xBC\xBF\xE4";
constexpr const char* OVERWRITE_QUESTION =  // 덮어써도 좋습니까？ { 예 }{ 아니오 }
    "\xB5\xA4\xBE\xEE\xBD\xE1\xB5\xB5 \xC1\xC1\xBD\xC0\xB4\xCF\xB1\xEE\xA3\xBF { \xBF\xB9 }{ \xBE\xC6\xB4\xCF\xBF\xC0 }";
constexpr const char* SAVED_NOTICE =  // 현재의 상황을 보존했습니다.
    "\xC7\xF6\xC0\xE7\xC0\xC7 \xBB\xF3\xC8\xB2\xC0\xBB \xBA\xB8\xC1\xB8\xC7\xDF\xBD\xC0\xB4\xCF\xB4\xD9.";
constexpr const char* TITLE_OPEN = "\xA1\xA6\xA1\xBA";  // …『
constexpr const char* TITLE_CLOSE = "\xA1\xBB";         // 』

constexpr int HEADER_VIEW_X_WORD = 0;
constexpr int HEADER_VIEW_Y_WORD = 1;
constexpr int HEADER_STAGE_WORD = 2;
constexpr int HEADER_ZOOM_WORD = 5;
constexpr int32_t LOADED_MUSIC_DEVICE = 3;

constexpr int BACKGROUND_COLUMN = 2;
constexpr int PROMPT_ROW = 1;
constexpr int PROMPT_COLOUR = 6;
constexpr int TEXT_COLOUR = 15;
constexpr int FIRST_SLOT_ROW = 3;
constexpr int ROW_HEIGHT = 20;
constexpr int SLOT_HOTSPOT_X = 64;
constexpr int SLOT_HOTSPOT_WIDTH = 512;
constexpr int NUMBER_COLUMN = 10;
constexpr int STAGE_COLUMN = 16;
constexpr int DATE_COLUMN = 52;
constexpr int TIME_COLUMN = 64;
constexpr int FADE_SPEED = 1;
constexpr int ANSWER_YES = 0;
constexpr int DEFAULT_NO = 1;

// Slots are 0..14: always two digits.
void FormatSlotFileName(int slot, char* name, size_t size) {
    std::snprintf(name, size, "u:save%02u.dat", static_cast<unsigned>(slot) % 100u);
}

// The entries the file does not hold stay empty; without the file (no game
// saved yet) every slot is empty, silently.
void ReadSaveIndex() {
    uint8_t bytes[SAVE_INDEX_SIZE] = {};
    std::memset(g_saveIndex, 0, sizeof g_saveIndex);
    if (!SaveFileExists(INDEX_FILE)) return;
    if (!ReadSaveFile(INDEX_FILE, bytes, sizeof bytes)) {
        ShowMemoryError();
        return;
    }
    DecodeSaveIndex(bytes);
}

int WriteSaveIndex() {
    uint8_t bytes[SAVE_INDEX_SIZE];
    EncodeSaveIndex(bytes);
    return WriteSaveFile(INDEX_FILE, bytes, sizeof bytes);
}

int WriteSlotFile(int slot) {
    auto* image = static_cast<SaveSlotImage*>(AllocBlock(sizeof(SaveSlotImage)));
    if (!image) {
        ShowMemoryError();
        return 0;
    }
    FillSaveSlotImage(image);
    char name[16];
    FormatSlotFileName(slot, name, sizeof name);
    const int written = WriteSaveFile(name, image->bytes, sizeof image->bytes);
    std::free(image);
    return written;
}

// 1 when the whole image came from the file. ReadSaveFile does not tell how
// much it read, so the file is read over two different fills: a byte that a
// short file did not supply differs between them.
int ReadSlotFile(int slot) {
    char name[16];
    FormatSlotFileName(slot, name, sizeof name);
    std::memset(g_loadBuffer.bytes, 0x00, sizeof g_loadBuffer.bytes);
    if (!ReadSaveFile(name, g_loadBuffer.bytes, sizeof g_loadBuffer.bytes)) return 0;
    SaveSlotImage second;
    std::memset(second.bytes, 0xFF, sizeof second.bytes);
    if (!ReadSaveFile(name, second.bytes, sizeof second.bytes)) return 0;
    return std::memcmp(g_loadBuffer.bytes, second.bytes, sizeof second.bytes) == 0 ? 1 : 0;
}

// Fades to black, then shows "back1" with its own colours. Without the
// picture the list is drawn over what the screen holds.
void ShowListBackground() {
    auto* back = static_cast<PackedDib*>(LoadDataFile(BACKGROUND_PICTURE));
    if (!back) ShowMemoryError();
    FadeToBlack(FADE_SPEED);
    if (!back) return;
    Palette16 colours;
    ExtractPalette16(back, &colours);
    SetScenePalette(&colours, nullptr);
    BlitDib(BACKGROUND_COLUMN, 0, back);
    std::free(back);
}

void SetSlotHotspot(int slot) {
    SetHotspot(slot, SLOT_HOTSPOT_X, (FIRST_SLOT_ROW + slot) * ROW_HEIGHT, SLOT_HOTSPOT_WIDTH, ROW_HEIGHT,
               HighlightHotspotBox);
}

void DrawSlotRow(int slot) {
    SetSlotHotspot(slot);
    SaveSlotRowTexts texts;
    FormatSaveSlotRow(slot, g_saveIndex[slot], &texts);
    const int row = FIRST_SLOT_ROW + slot;
    DrawGameText(NUMBER_COLUMN, row, texts.number, TEXT_COLOUR);
    if (!g_saveIndex[slot].used) return;
    DrawGameText(STAGE_COLUMN, row, texts.stage, TEXT_COLOUR);
    DrawGameText(DATE_COLUMN, row, texts.date, TEXT_COLOUR);
    DrawGameText(TIME_COLUMN, row, texts.time, TEXT_COLOUR);
}

// FormatNumber keeps one buffer: each number is copied out before the next.
struct Number {
    char text[12];
    Number(uint32_t value, int width) { std::snprintf(text, sizeof text, "%s", FormatNumber(value, width)); }
};

}  // namespace

// ---- Files ------------------------------------------------------------------

void EncodeSaveIndex(uint8_t* out) {
    for (int i = 0; i < SAVE_SLOT_COUNT; ++i) {
        const SaveIndexEntry& e = g_saveIndex[i];
        const uint16_t fields[] = {e.used, e.stageIndex, e.year, e.month, e.day, e.hour, e.minute};
        uint8_t* p = out + SAVE_INDEX_ENTRY_SIZE * i;
        for (size_t k = 0; k < sizeof fields / sizeof fields[0]; ++k)
            WriteLE16(p + 2 * k, static_cast<int16_t>(fields[k]));
    }
}

void DecodeSaveIndex(const uint8_t* in) {
    for (int i = 0; i < SAVE_SLOT_COUNT; ++i) {
        const uint8_t* p = in + SAVE_INDEX_ENTRY_SIZE * i;
        auto field = [p](int k) { return static_cast<uint16_t>(ReadLE16(p + 2 * k)); };
        g_saveIndex[i] = {field(0), field(1), field(2), field(3), field(4), field(5), field(6)};
    }
}

void FillSaveSlotImage(SaveSlotImage* image) {
    uint8_t* p = image->bytes;
    std::memset(p, 0, sizeof image->bytes);  // the reserved word stays 0
    for (int i = 0; i < SAVE_HEADER_WORDS; ++i)
        if (g_saveHeaderVars[i]) WriteLE16(p + SAVE_HEADER_OFFSET + 2 * i, static_cast<int16_t>(*g_saveHeaderVars[i]));
    for (int i = 0; i < STAGE_FLAG_COUNT; ++i) WriteLE16(p + SAVE_FLAGS_OFFSET + 2 * i, g_stageFlags[i]);
    std::memcpy(p + SAVE_MAP_OFFSET, &g_mapBuffer, MAP_BUFFER_SIZE);
    for (int i = 0; i < UNIT_SLOT_COUNT; ++i) WriteUnitRecordLE(p + SAVE_UNITS_OFFSET + UNIT_RECORD_SIZE * i, g_unitTable[i]);
    for (int i = 0; i < BAG_SIZE; ++i) WriteBagEntryLE(p + SAVE_BAG_OFFSET + BAG_ENTRY_SIZE * i, g_sharedBag[i]);
    std::memcpy(p + SAVE_GRID_OFFSET, g_unitGrid, UNIT_GRID_SIZE);
    for (int i = 0; i < CHEST_COUNT; ++i) WriteChestRecordLE(p + SAVE_CHESTS_OFFSET + CHEST_RECORD_SIZE * i, g_chestTable[i]);
}

namespace {

bool IsItemId(int item) { return item >= 0 && item < ITEM_COUNT; }

// A value the settings screen has a choice text for.
bool HasChoiceText(int row, int value) {
    return value >= 0 && value < SETTING_CHOICE_COUNT && g_settingRows[row].choices[value] != nullptr;
}

// The origin of a view at the zoom lies on the map (even at the far zoom,
// which scrolls two cells at a time).
bool IsViewOriginSound(int origin, int size, int zoom) {
    return origin >= 0 && origin < size && (zoom == 1 || origin % 2 == 0);
}

bool IsUnitSound(const UnitRecord& unit, int width, int height) {
    if (unit.equippedSlot < -1 || unit.equippedSlot > 3) return false;
    for (int16_t item : unit.items)
        if (!IsItemId(item)) return false;
    if (!IsItemId(unit.stats.weapon)) return false;
    // A unit on the map stands on one of its cells: the reach, the paths and
    // the drawing index their buffers by it.
    return unit.slotId <= 0 || (unit.x >= 0 && unit.y >= 0 && unit.x < width && unit.y < height);
}

}  // namespace

int IsSaveSlotImageSound(const SaveSlotImage& image) {
    const uint8_t* p = image.bytes;
    auto headerWord = [p](int i) { return static_cast<int>(static_cast<uint16_t>(ReadLE16(p + 2 * i))); };
    // The stage indexes the stage tables; the zoom divides the cell size.
    if (headerWord(HEADER_STAGE_WORD) >= STAGE_COUNT) return 0;
    const int zoom = headerWord(HEADER_ZOOM_WORD);
    if (zoom != 1 && zoom != 2) return 0;
    // Every loop over the map runs to its width and height.
    const int width = ReadLE16(p + SAVE_MAP_OFFSET + 6);
    const int height = ReadLE16(p + SAVE_MAP_OFFSET + 8);
    if (width < 1 || width > MAP_STRIDE || height < 1 || height > MAP_STRIDE) return 0;
    if (!IsViewOriginSound(headerWord(HEADER_VIEW_X_WORD), width, zoom) ||
        !IsViewOriginSound(headerWord(HEADER_VIEW_Y_WORD), height, zoom))
        return 0;
    for (int i = 0; i < SAVE_HEADER_WORDS; ++i)
        for (int row = 0; row < SETTING_ROW_COUNT; ++row)
            if (g_saveHeaderVars[i] == g_settingRows[row].variable && !HasChoiceText(row, headerWord(i))) return 0;

    UnitRecord units[UNIT_SLOT_COUNT];
    for (int i = 0; i < UNIT_SLOT_COUNT; ++i) {
        ReadUnitRecordLE(p + SAVE_UNITS_OFFSET + UNIT_RECORD_SIZE * i, &units[i]);
        if (!IsUnitSound(units[i], width, height)) return 0;
    }
    // A grid byte names a unit placed on that very cell.
    for (int cell = 0; cell < UNIT_GRID_SIZE; ++cell) {
        const int slot = p[SAVE_GRID_OFFSET + cell] & GRID_SLOT_MASK;
        if (slot == 0) continue;
        if (slot > UNIT_SLOT_COUNT) return 0;
        const UnitRecord& unit = units[slot - 1];
        if (unit.slotId != slot || unit.y * MAP_STRIDE + unit.x != cell) return 0;
    }
    for (int i = 0; i < BAG_SIZE; ++i) {
        BagEntry entry;
        ReadBagEntryLE(p + SAVE_BAG_OFFSET + BAG_ENTRY_SIZE * i, &entry);
        if (!IsItemId(entry.itemId)) return 0;
    }
    for (int i = 0; i < CHEST_COUNT; ++i) {
        ChestRecord chest;
        ReadChestRecordLE(p + SAVE_CHESTS_OFFSET + CHEST_RECORD_SIZE * i, &chest);
        if (!IsItemId(chest.itemId)) return 0;
    }
    return 1;
}

// ---- The slot list ----------------------------------------------------------

void FormatSaveSlotRow(int slot, const SaveIndexEntry& entry, SaveSlotRowTexts* out) {
    std::snprintf(out->number, sizeof out->number, "%s.", Number(static_cast<uint32_t>(slot + 1), 2).text);
    out->stage[0] = out->date[0] = out->time[0] = 0;
    if (!entry.used) return;
    // A stage beyond the table (only from a damaged index) shows no title.
    const char* title = entry.stageIndex < STAGE_COUNT ? g_stageNames[entry.stageIndex] : "";
    std::snprintf(out->stage, sizeof out->stage, "Stage%s%s%s%s", Number(entry.stageIndex + 1u, 2).text, TITLE_OPEN,
                  title, TITLE_CLOSE);
    // "//" draws one slash; a single one would start a colour code.
    std::snprintf(out->date, sizeof out->date, "%s//%s//%s", Number(entry.year, 4).text, Number(entry.month, 2).text,
                  Number(entry.day, 2).text);
    std::snprintf(out->time, sizeof out->time, "%s:%c%c", Number(entry.hour, 2).text,
                  static_cast<char>('0' + entry.minute / 10 % 10), static_cast<char>('0' + entry.minute % 10));
}

int PickSaveSlot(const char* prompt, int loadMode) {
    g_blinkColourPaused = 1;
    ShowListBackground();
    DrawGameText((g_screenCols - static_cast<int>(std::strlen(prompt))) / 2, PROMPT_ROW, prompt, PROMPT_COLOUR);
    ReadSaveIndex();
    ClearHotspots();
    for (int slot = 0; slot < SAVE_SLOT_COUNT; ++slot) DrawSlotRow(slot);
    FadeToPalette(&g_scenePalette, FADE_SPEED);

    int slot;
    for (;;) {
        slot = RunHotspotLoop(1, g_hotspots, SAVE_SLOT_COUNT);
        if (slot < 0) break;
        const bool used = g_saveIndex[slot].used != 0;
        if (!loadMode && used) {
            if (ShowChoiceLine(-1, -1, OVERWRITE_QUESTION, DEFAULT_NO) == ANSWER_YES) break;
            // The question's options took the first hotspot records.
            for (int i = 0; i < SAVE_SLOT_COUNT; ++i) SetSlotHotspot(i);
            continue;
        }
        if (loadMode && !used) continue;
        break;
    }

    FadeToBlack(FADE_SPEED);
    if (!loadMode) RestoreBackground();
    ClearScreens();
    if (slot >= 0 && loadMode) g_blinkColourOn = 0;
    g_blinkColourPaused = 0;
    return slot;
}

// ---- Saving and loading -----------------------------------------------------

int SaveGame(int slot) {
    // The caller has just put the map's palette aside the same way; the slot
    // list replaces the last palette, so the copies are taken before it.
    const Palette16 keptScene = g_lastScenePalette;
    const Palette16 keptTint = g_lastSceneTint;
    const bool picked = slot == -1;
    if (picked) {
        slot = PickSaveSlot(SAVE_PROMPT, 0);
        if (slot < 0) return 0;
    } else {
        if (slot < 0 || slot >= SAVE_SLOT_COUNT) return 0;
        ReadSaveIndex();
    }
    // The index lists the slot only once its file holds the game.
    if (!WriteSlotFile(slot)) return 0;
    SaveIndexEntry& entry = g_saveIndex[slot];
    entry.used = 1;
    entry.stageIndex = static_cast<uint16_t>(g_stageIndex);
    GetLocalDate(&entry.year, &entry.month, &entry.day);
    GetLocalHourMinute(&entry.hour, &entry.minute);
    if (!WriteSaveIndex()) return 0;
    if (picked) {
        SetScenePalette(&keptScene, &keptTint);
        FadeToPalette(&g_scenePalette, 0);
        ShowChoiceLine(-1, -1, SAVED_NOTICE, 0);
        FadeToBlack(0);
    }
    return 1;
}

int LoadGame(int slot) {
    // A refused load leaves the game as it was before the list.
    const int32_t blinkWasOn = g_blinkColourOn;
    const bool musicWasPlaying = g_musicPlaying != 0;
    if (slot == -1) {
        slot = PickSaveSlot(LOAD_PROMPT, 1);
        if (slot < 0) return 0;
    } else {
        if (slot < 0 || slot >= SAVE_SLOT_COUNT) return 0;
        ReadSaveIndex();
        if (!g_saveIndex[slot].used) return 0;
    }
    StopMusic();
    // A missing, short or damaged file loads nothing.
    if (!ReadSlotFile(slot) || !IsSaveSlotImageSound(g_loadBuffer)) {
        ShowMemoryError();
        g_blinkColourOn = blinkWasOn;
        if (musicWasPlaying) PlayMusic(g_currentMusic);
        return 0;
    }
    // The image holds the game; the index only lists it (a save cut short
    // between the two files leaves the index behind).
    g_stageIndex = static_cast<uint16_t>(ReadLE16(g_loadBuffer.bytes + 2 * HEADER_STAGE_WORD));
    return 1;
}

void ApplyLoadedGame() {
    const uint8_t* p = g_loadBuffer.bytes;
    for (int i = 0; i < SAVE_HEADER_WORDS; ++i)
        if (g_saveHeaderVars[i]) *g_saveHeaderVars[i] = static_cast<uint16_t>(ReadLE16(p + SAVE_HEADER_OFFSET + 2 * i));
    for (int i = 0; i < STAGE_FLAG_COUNT; ++i) g_stageFlags[i] = ReadLE16(p + SAVE_FLAGS_OFFSET + 2 * i);
    std::memcpy(&g_mapBuffer, p + SAVE_MAP_OFFSET, MAP_BUFFER_SIZE);
    for (int i = 0; i < UNIT_SLOT_COUNT; ++i) ReadUnitRecordLE(p + SAVE_UNITS_OFFSET + UNIT_RECORD_SIZE * i, &g_unitTable[i]);
    for (int i = 0; i < BAG_SIZE; ++i) ReadBagEntryLE(p + SAVE_BAG_OFFSET + BAG_ENTRY_SIZE * i, &g_sharedBag[i]);
    std::memcpy(g_unitGrid, p + SAVE_GRID_OFFSET, UNIT_GRID_SIZE);
    for (int i = 0; i < CHEST_COUNT; ++i) ReadChestRecordLE(p + SAVE_CHESTS_OFFSET + CHEST_RECORD_SIZE * i, &g_chestTable[i]);

    g_musicDevice = LOADED_MUSIC_DEVICE;
    if (g_soundEffectsOn == 0) g_voiceOption = 0;
    g_campaignSession.musicDevice = g_musicDevice;
    g_campaignSession.voiceOption = g_voiceOption;
    g_campaignSession.displayVariant = g_displayVariant;
}
