// Items and the shared bag: the fixed item table, where an obtained item
// goes, who may use it, the bag order, and the item screens' small drawing
// routines. Also the class names that the item and unit screens show.
#pragma once

#include <cstdint>

#include "campaign/units.h"

constexpr int ITEM_COUNT = 92;
constexpr int BAG_SIZE = 12;
constexpr int BAG_COUNT_LIMIT = 99;
constexpr int CLASS_COUNT = 51;
constexpr int BASE_CLASS_COUNT = 5;
constexpr int PARTY_CLASS_COUNT = 17;  // classes 0..16 can be listed as users

constexpr uint32_t ITEM_RANGE_1 = 0x1;  // adjacent, "직접"
constexpr uint32_t ITEM_RANGE_2 = 0x2;  // "근거리"
constexpr uint32_t ITEM_RANGE_3 = 0x4;  // "원거리"
constexpr uint32_t ITEM_RANGES = 0x7;
constexpr uint32_t ITEM_RECOVERY = 0x8;
constexpr uint32_t ITEM_NO_DROP = 0x10;
constexpr uint32_t ITEM_DRAIN = 0x20;  // drained stat in bits 12..14
constexpr uint32_t ITEM_GATHER = 0x40;
constexpr uint32_t ITEM_REVIVE = 0x80;
constexpr uint32_t ITEM_CLASS_CHANGE = 0x100;
constexpr uint32_t ITEM_SPECIAL = 0x200;
constexpr uint32_t ITEM_BAG_FLAGS = ITEM_RECOVERY | ITEM_SPECIAL;  // kept in the bag
constexpr uint32_t ITEM_DRAIN_STAT_MASK = 0x7000;
constexpr uint32_t CLASS_MASK_ANYONE = 0x2000000;

constexpr int ITEM_BARE_HANDS = 0;
constexpr int ITEM_GOD_SLAYER = 46;
constexpr int ITEM_GOD_SLAYER_ENEMY = 90;  // obtained as 46

struct ItemRecord {
    const char* name;
    int32_t price;  // selling gives half; 0 cannot be sold
    int32_t attackNear;
    int32_t attackFar;
    int32_t magicNear;
    int32_t magicFar;
    uint32_t flags;
    uint32_t classMask;  // bit n: class n; CLASS_MASK_ANYONE; 0 no party class
};

struct BagEntry {
    int16_t itemId;  // 0 empty
    int16_t count;   // 1..99
};
static_assert(sizeof(BagEntry) == 4, "BagEntry is a 4-byte file layout");

extern const ItemRecord g_itemTable[ITEM_COUNT];
extern BagEntry g_sharedBag[BAG_SIZE];
extern const int32_t g_baseClasses[BASE_CLASS_COUNT];
extern const char* const g_weaponStatLabels[4];
extern const char* const g_classNames[CLASS_COUNT];

void ReadBagEntryLE(const uint8_t* p, BagEntry* out);
void WriteBagEntryLE(uint8_t* p, const BagEntry& entry);

// The row of an item id; an id outside the table (from a file) is "no item":
// no name, no price, no range, no user.
const ItemRecord& GetItem(int item);
// "" for a class without a name or outside the table.
const char* GetClassName(int classId);
inline bool IsBagItem(int item) { return (GetItem(item).flags & ITEM_BAG_FLAGS) != 0; }

// Stores an obtained item (90 becomes 46): a weapon in the unit's first empty
// slot, a bag item in the bag. 1 stored, 0 no room (nothing changes).
int AddItemToUnit(UnitRecord* unit, int item);
int CanClassUseItem(int item, int classId);
// 0 for the base classes 0, 2, 4, 6, 8; 1 otherwise.
int IsAdvancedClass(int classId);
// The description script's message number of an item (0x141 + id, with the
// ids from 62 on moved up by 39), 0 for an id outside the table.
int GetItemDescriptionMessage(int item);
// The description in the lower message window, the classes that may use it,
// and for a usable weapon the comparison with the unit's current weapon.
void ShowItemDescription(const UnitRecord* unit, int item);
// At the pen, the description's line of who may use an item with this class
// mask; it never runs past the 80th column.
void DrawItemUsers(uint32_t classMask);
// For a weapon the unit's class may use and does not hold as its weapon: at
// column 6, y 320, each bonus against the current weapon's ("－" same, "↓"
// lower, "↑" higher).
void DrawItemComparison(const UnitRecord* unit, int item);
// Moves the unit's items toward slot 0, keeping the equipped item equipped.
void CompactUnitItems(UnitRecord* unit);
// Recovery items first, then special items, each by rising price; empty
// entries last (the exact exchange sort, equal keys swap).
void SortSharedBag();
// The kind label as text with colour codes, drawn by DrawItemKindLabel.
const char* FormatItemKindLabel(int item, int withKind);
void DrawItemKindLabel(int item, int withKind);
// One list row of the item screens; nothing for item 0. classId -1 shows no
// usability mark.
void DrawItemRow(int xCell, int row, int item, int count, int classId);
int GetBagCount(int item);
