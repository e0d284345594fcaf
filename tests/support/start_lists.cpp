/*
 * Turns number text into a list and compares its groups of three with the unit table and the map
 * grid. The strict check reports ids absent from the table, then hands the list to the tolerant
 * check, which passes over them.
 */
#include "tests/support/start_lists.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "campaign/lookups.h"
#include "campaign/units.h"

namespace testsupport {

std::vector<int> ParseNumbers(const char* text, int base) {
    std::vector<int> numbers;
    for (const char* p = text; *p;) {
        char* end;
        const long n = std::strtol(p, &end, base);
        // strtol leaves end at p when no number starts there; stepping one character on keeps the
        // loop moving.
        if (end == p) {
            ++p;
            continue;
        }
        numbers.push_back(static_cast<int>(n));
        p = end;
    }
    return numbers;
}

int ExpectGridHoldsTheList(const std::vector<int>& triples) {
    int found = 0, onGrid = 0;
    for (size_t i = 0; i + 2 < triples.size(); i += 3) {
        const int id = triples[i];
        const UnitRecord* unit = FindUnitByCharId(id);
        if (!unit) continue;
        ++found;
        EXPECT_EQ(unit->x, triples[i + 1]) << "character " << id;
        EXPECT_EQ(unit->y, triples[i + 2]) << "character " << id;
        if (unit->slotId <= 0) {
            ADD_FAILURE() << "character " << id << " is off the map";
            continue;
        }
        EXPECT_EQ(GridCellAt(unit->x, unit->y), unit->slotId) << "character " << id;
        ++onGrid;
    }
    int used = 0;
    // Counting filled cells catches unlisted units: two listed and one stray give used 3, onGrid
    // 2.
    for (uint8_t cell : g_unitGrid) used += cell != 0;
    EXPECT_EQ(used, onGrid);
    return found;
}

void ExpectGridHoldsJustTheList(const char* triples) {
    const std::vector<int> list = ParseNumbers(triples);
    for (size_t i = 0; i + 2 < list.size(); i += 3)
        if (!FindUnitByCharId(list[i])) ADD_FAILURE() << "character " << list[i] << " is not in the table";
    ExpectGridHoldsTheList(list);
}

}  // namespace testsupport
