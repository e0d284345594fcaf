// Unit lookups: finding a unit by character, names, faces, the hit-point readout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "campaign/items.h"
#include "campaign/lookups.h"
#include "platform/screen.h"
#include "platform/text.h"

namespace {

UnitStats Stats(int charId, int classId) {
    UnitStats s{};
    s.charId = static_cast<int16_t>(charId);
    s.classId = static_cast<int16_t>(classId);
    return s;
}

TEST(Lookups, FindUnitByCharIdTakesTheFirstTakenSlot) {
    std::memset(g_unitTable, 0, sizeof g_unitTable);
    g_unitTable[2].stats.charId = 3;  // free slot: not found
    g_unitTable[5] = {0, -6, 0, 0, 0, 0, 0, 0, {}, Stats(3, 4)};  // off the map
    g_unitTable[40] = {0, 41, 0, 0, 0, 0, 0, 0, {}, Stats(3, 5)};
    g_unitTable[61] = {0, 62, 0, 0, 0, 0, 0, 0, {}, Stats(21, 42)};
    EXPECT_EQ(FindUnitByCharId(3), &g_unitTable[5]);
    EXPECT_EQ(FindUnitByCharId(21), &g_unitTable[61]);
    EXPECT_EQ(FindUnitByCharId(1), nullptr);
    EXPECT_EQ(FindUnitByCharId(0), nullptr);
}

TEST(Lookups, NamesAndFacesStayInsideTheirTables) {
    struct Case {
        int charId, classId;
        std::string name;
        const char* face;  // null: none
    };
    const Case cases[] = {
        {13, 4, "\xB8\xB6\xB9\xFD\xBB\xE7", nullptr},   // a generic wizard: "마법사", no face
        {13, 9, "\xBC\xAD\xC5\xA5\xB9\xF6\xBD\xBA", nullptr},  // class 9 without a face
        {1, 0, g_characterNames[1], "00"},
        {3, 4, g_characterNames[3], "07"},
        {5, 9, g_characterNames[5], "54"},               // the succubus face
        {12, 16, g_characterNames[12], "71"},
        {23, 9, g_characterNames[23], "54"},
        {19, 0, g_characterNames[19], nullptr},
        {0, 0, "", nullptr},
        {25, 0, "", nullptr},                             // faces cover 0..29, names 1..23
        {29, 9, "", nullptr},
        {30, 0, "", nullptr},
        {-2, 0, "", nullptr},
        {13, 51, "", nullptr},                            // class beyond the table
        {13, -1, "", nullptr},
        {13, 44, "", nullptr},                            // a class without a name
    };
    for (const Case& c : cases) {
        UnitStats s = Stats(c.charId, c.classId);
        const char* name = GetUnitName(&s);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name, c.name) << c.charId << "/" << c.classId;
        const char* face = GetUnitFaceCode(&s);
        if (c.face) {
            ASSERT_NE(face, nullptr) << c.charId;
            EXPECT_STREQ(face, c.face);
        } else {
            EXPECT_EQ(face, nullptr) << c.charId;
        }
    }
    for (int id = 1; id <= 23; ++id) {
        if (id != 13) {
            EXPECT_GT(std::strlen(g_characterNames[id]), 0u) << id;
        }
    }
    // The dancer's encouragement always writes "는" after the name of the
    // only unit it can be for.
    EXPECT_EQ(EndsWithFinalConsonant(g_characterNames[5]), 0);
}

TEST(Lookups, SpeakerCodesAreUniqueLowercasePairs) {
    ASSERT_EQ(std::strlen(g_speakerCodes), 46u);
    std::vector<std::string> seen;
    for (int id = 1; id <= 23; ++id) {
        std::string code(g_speakerCodes + 2 * (id - 1), 2);
        if (id == 13 || id == 22) {
            EXPECT_EQ(code, "**");
            continue;
        }
        EXPECT_TRUE(code[0] >= 'a' && code[0] <= 'z' && code[1] >= 'a' && code[1] <= 'z') << code;
        EXPECT_EQ(std::count(seen.begin(), seen.end(), code), 0) << code;
        seen.push_back(code);
    }
}

// The readout on a front image with a font whose every glyph is one dot.
TEST(Lookups, HitPointColoursFollowHalfAndFifth) {
    std::vector<uint8_t> image(SCREEN_IMAGE_SIZE, 0x55);
    g_frontScreen = image.data();
    std::memset(g_fontData, 0, sizeof g_fontData);
    for (int c = 0; c < 0xA1; ++c) g_fontData[c * 16] = 0x80;
    g_fontLoaded = 1;
    struct Case {
        int hp, maxHp, colour;
    };
    for (Case c : {Case{10, 50, 10}, Case{25, 50, 9}, Case{26, 50, 15}, Case{11, 50, 9}, Case{50, 50, 15},
                   Case{0, 0, 10}, Case{1, 9, 10}, Case{2, 9, 9}}) {
        UnitRecord unit{};
        unit.stats.hp = static_cast<int16_t>(c.hp);
        unit.stats.maxHp = static_cast<int16_t>(c.maxHp);
        SetTextPen(10, 100);
        DrawHpText(&unit);
        // Columns 10..12 the hit points, 13 the slash, 14..16 the maximum.
        for (int col = 10; col < 17; ++col) {
            int want = col < 13 ? c.colour : 15;
            EXPECT_EQ(*ScreenPixel(g_frontScreen, col * 8, 102), want) << c.hp << "/" << c.maxHp << " col " << col;
        }
        EXPECT_EQ(g_penX, 17 * 8);
    }
    g_frontScreen = nullptr;
    g_fontLoaded = 0;
}

}  // namespace
