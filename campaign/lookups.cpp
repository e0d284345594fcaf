/*
 * Answers the questions about a unit that other code asks by its character id: its name, its face
 * code, its place in the unit table, and the coloured hit-point text. The name and face lookups
 * read fixed tables indexed by that id and check its range first, while the search walks the live
 * unit table. Nothing here changes a unit.
 */
#include "campaign/lookups.h"

#include "campaign/items.h"
#include "platform/text.h"

const char* const g_characterNames[CHARACTER_COUNT] = {
    "",
    "\xC4\xAB\xC0\xCC",                  // 1 카이
    "\xB7\xE7\xB7\xE7",                  // 2 루루
    "\xBC\xBC\xB7\xB9\xB3\xAA",          // 3 세레나
    "\xC5\xE4\xC5\xE4",                  // 4 토토
    "\xB9\xCC\xB6\xF3",                  // 5 미라
    "\xC7\xC7\xC4\xDA",                  // 6 피코
    "\xC7\xCF\xBE\xDF\xC5\xD7",          // 7 하야테
    "\xB8\xF0\xB1\xD7",                  // 8 모그
    "\xB8\xAE\xBE\xC8",                  // 9 리안
    "\xB9\xD9\xB7\xD0",                  // 10 바론
    "\xBF\xEE\xC7\xD0",                  // 11 운학
    "\xBF\xA4\xBD\xC3\xBE\xC6",          // 12 엘시아
    "",                                  // 13 generic
    "\xB0\xD4\xBF\xC0\xB8\xA3\xC5\xA9",  // 14 게오르크
    "\xC0\xDA\xC7\xCF\xB5\xE5",          // 15 자하드
    "\xB3\xEB\xBE\xC6",                  // 16 노아
    "\xBA\xA7\xC1\xA6",                  // 17 벨제
    "\xBE\xC6\xBD\xBA\xB8\xF0",          // 18 아스모
    "\xBD\xC3\xB5\xE5",                  // 19 시드
    "\xC7\xD1\xB3\xAA",                  // 20 한나
    "\xBF\xC0\xB8\xDE\xB0\xA1",          // 21 오메가
    "\xB9\xAB\xB8\xED",                  // 22 무명
    "\xB7\xB9\xC0\xCC\xB3\xAA",          // 23 레이나
    "", "", "", "", "", "",
};

const int32_t g_faceOfCharacter[CHARACTER_COUNT] = {
    -1, 0,  12, 7,  30, 34, 20, 25, 17, 59, 64, 61, 71, -1, 36,
    40, 42, 70, 49, -1, 51, -1, -1, 56, -1, -1, -1, -1, -1, -1,
};

// ka ru se to mi pi ha mo ri ba un el ** ge ja no be as si hn om ** re
const char g_speakerCodes[] = "karusetomipihamoribaunel**gejanobeassihnom**re";
// Character c has its pair at 2 * (c - 1), so 14 starts at 26 with "ge"; the two "**" pairs keep
// the later ones in place.
static_assert(sizeof g_speakerCodes == 2 * 23 + 1);

namespace {

constexpr int SUCCUBUS_CLASS = 9;
constexpr int SUCCUBUS_FACE = 54;

bool IsCharacterId(int charId) { return charId >= 0 && charId < CHARACTER_COUNT; }

}  // namespace

const char* GetUnitFaceCode(const UnitStats* stats) {
    static char code[3];
    if (!IsCharacterId(stats->charId)) return nullptr;
    int face = g_faceOfCharacter[stats->charId];
    if (face < 0) return nullptr;
    // This comes after the test for no face, so a character without a portrait still gives null in
    // class 9.
    if (stats->classId == SUCCUBUS_CLASS) face = SUCCUBUS_FACE;
    // One-digit faces keep a leading zero: 7 becomes "07".
    code[0] = static_cast<char>('0' + face / 10);
    code[1] = static_cast<char>('0' + face % 10);
    code[2] = 0;
    return code;
}

UnitRecord* FindUnitByCharId(int charId) {
    for (UnitRecord& unit : g_unitTable) {
        if (unit.slotId != 0 && unit.stats.charId == charId) return &unit;
    }
    return nullptr;
}

const char* GetUnitName(const UnitStats* stats) {
    // Tested first because the name table holds only "" for this id.
    if (stats->charId == GENERIC_CHARACTER) return GetClassName(stats->classId);
    return IsCharacterId(stats->charId) ? g_characterNames[stats->charId] : "";
}

void DrawHpText(const UnitRecord* unit) {
    int hp = unit->stats.hp;
    int maxHp = unit->stats.maxHp;
    int colour = 15;
    // The fifth is tested before the half, which it also satisfies. Both divisions round down:
    // with a maximum of 33, 6 gives colour 10, 7 to 16 give 9, and 17 gives 15.
    if (hp <= maxHp / 5) {
        colour = 10;
    } else if (hp <= maxHp / 2) {
        colour = 9;
    }
    DrawGameText(-1, 0, FormatNumber(static_cast<uint32_t>(hp), 3), colour);
    DrawGameText(-1, 0, "//", 15);
    DrawGameText(-1, 0, FormatNumber(static_cast<uint32_t>(maxHp), 3), 15);
}
