// Saving and loading games: fifteen slots, each a file holding a fixed-size
// image of the stage in play, and one index file listing the used slots with
// their stage and the time of the save. Both files are little-endian and are
// read and written field by field, never as raw copies of memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "campaign/items.h"
#include "campaign/units.h"
#include "story/event_hooks.h"

constexpr int SAVE_SLOT_COUNT = 15;

// One entry of "u:saveqv.idx": seven 16-bit fields.
struct SaveIndexEntry {
    uint16_t used;  // 1: the slot holds a game
    uint16_t stageIndex;
    uint16_t year;
    uint16_t month;
    uint16_t day;
    uint16_t hour;
    uint16_t minute;
};
constexpr size_t SAVE_INDEX_ENTRY_SIZE = 14;
constexpr size_t SAVE_INDEX_SIZE = SAVE_INDEX_ENTRY_SIZE * SAVE_SLOT_COUNT;  // 210
static_assert(sizeof(SaveIndexEntry) == SAVE_INDEX_ENTRY_SIZE, "an index entry is 14 bytes");
static_assert(SAVE_INDEX_SIZE == 210, "the index file is 210 bytes");

// The slot image "u:saveNN.dat": the parts at their offsets.
constexpr int SAVE_HEADER_WORDS = 14;
constexpr size_t SAVE_HEADER_OFFSET = 0x0000;
constexpr size_t SAVE_FLAGS_OFFSET = 0x001C;
constexpr size_t SAVE_MAP_OFFSET = 0x0026;
constexpr size_t SAVE_UNITS_OFFSET = 0x0E66;
constexpr size_t SAVE_BAG_OFFSET = 0x1A82;
constexpr size_t SAVE_GRID_OFFSET = 0x1AB2;
constexpr size_t SAVE_CHESTS_OFFSET = 0x28C2;
constexpr size_t SAVE_SLOT_IMAGE_SIZE = 10634;

constexpr size_t UNIT_RECORD_SIZE = 50;
constexpr size_t BAG_ENTRY_SIZE = 4;
constexpr size_t CHEST_RECORD_SIZE = 10;
static_assert(SAVE_FLAGS_OFFSET == SAVE_HEADER_OFFSET + 2 * SAVE_HEADER_WORDS);
static_assert(SAVE_MAP_OFFSET == SAVE_FLAGS_OFFSET + 2 * STAGE_FLAG_COUNT);
static_assert(SAVE_UNITS_OFFSET == SAVE_MAP_OFFSET + MAP_BUFFER_SIZE);
static_assert(SAVE_BAG_OFFSET == SAVE_UNITS_OFFSET + UNIT_RECORD_SIZE * UNIT_SLOT_COUNT);
static_assert(SAVE_GRID_OFFSET == SAVE_BAG_OFFSET + BAG_ENTRY_SIZE * BAG_SIZE);
static_assert(SAVE_CHESTS_OFFSET == SAVE_GRID_OFFSET + UNIT_GRID_SIZE);
static_assert(SAVE_SLOT_IMAGE_SIZE == SAVE_CHESTS_OFFSET + CHEST_RECORD_SIZE * CHEST_COUNT);
static_assert(sizeof(UnitRecord) == UNIT_RECORD_SIZE && sizeof(BagEntry) == BAG_ENTRY_SIZE &&
              sizeof(ChestRecord) == CHEST_RECORD_SIZE && sizeof(StageMap) == MAP_BUFFER_SIZE);

struct SaveSlotImage {
    uint8_t bytes[SAVE_SLOT_IMAGE_SIZE];
};
static_assert(sizeof(SaveSlotImage) == SAVE_SLOT_IMAGE_SIZE, "the slot image is 10634 bytes");

extern SaveIndexEntry g_saveIndex[SAVE_SLOT_COUNT];
// The image the last successful load read; applied when the stage resumes.
extern SaveSlotImage g_loadBuffer;
// The globals of the image header in order; the reserved word has none.
extern int32_t* const g_saveHeaderVars[SAVE_HEADER_WORDS];

// Slot -1 lets the player pick the slot; 0..14 saves there at once. 1 when
// saved, 0 when cancelled or nothing could be written.
int SaveGame(int slot);
// Slot -1 lets the player pick a used slot. 1 when a game was read into
// g_loadBuffer (and g_stageIndex set), 0 when cancelled or the slot holds no
// readable game.
int LoadGame(int slot);
// The slot list with `prompt` above it; in load mode only used slots can be
// chosen. The slot 0..14, or -1 for a right click.
int PickSaveSlot(const char* prompt, int loadMode);
// Puts the game read by LoadGame into the globals; the campaign driver calls
// it when it resumes a stage.
void ApplyLoadedGame();

// The image of the game in play, from the globals.
void FillSaveSlotImage(SaveSlotImage* image);
// 1 when every value of the image that the game uses as a table index, a
// loop bound or a divisor lies in its range.
int IsSaveSlotImageSound(const SaveSlotImage& image);

// The index file as bytes and back.
void EncodeSaveIndex(uint8_t* out);
void DecodeSaveIndex(const uint8_t* in);

// The texts of one slot list row, as DrawGameText takes them; all but the
// number are empty for an unused slot.
struct SaveSlotRowTexts {
    char number[16];  // " 1."
    char stage[96];   // "Stage 6…『title』"
    char date[40];    // "1999/ 1/ 1", each slash doubled for the text drawer
    char time[32];    // "12:05"
};
void FormatSaveSlotRow(int slot, const SaveIndexEntry& entry, SaveSlotRowTexts* out);
