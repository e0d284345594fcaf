/*
 * Packs bytes greedily into a header followed by groups of up to eight items, each group led by a
 * flag byte whose set bits mark literals, lowest bit first. At each position CompressSzdd walks
 * earlier places with the same Hash3 value and writes the longest match it finds as two bytes, or
 * else one literal. Positions enter the chains only after they are coded, so a search never finds
 * itself. Empty input yields the header alone.
 */
#include "tools/sample_data/szdd.h"

#include <cstddef>

namespace sample {

namespace {

constexpr int RING_SIZE = 4096;
constexpr int MIN_MATCH = 3;
constexpr int MAX_MATCH = 18;
constexpr int MAX_CHAIN = 256;  // enough for sample data; keeps it fast
constexpr int START_POS = RING_SIZE - 16;

constexpr int HASH_SIZE = 4096;

// Reads three bytes, so i + 2 must lie inside the data. Different triples can share a value; the
// byte comparison in the search sorts them out.
int Hash3(const std::vector<uint8_t>& d, std::size_t i) {
    return (d[i] << 8 ^ d[i + 1] << 4 ^ d[i + 2]) & (HASH_SIZE - 1);
}

}  // namespace

std::vector<uint8_t> CompressSzdd(const std::vector<uint8_t>& data, char missingChar) {
    std::vector<uint8_t> out = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33, 'A', static_cast<uint8_t>(missingChar)};
    uint32_t size = static_cast<uint32_t>(data.size());
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(size >> (8 * k)));

    // Hash chains over the data already passed; matches stay within the
    // last RING_SIZE - 1 bytes, so the expander's ring still holds them.
    std::vector<int> head(HASH_SIZE, -1), prev(data.size(), -1);
    auto insert = [&](std::size_t i) {
        if (i + MIN_MATCH > data.size()) return;
        int h = Hash3(data, i);
        prev[i] = head[h];
        head[h] = static_cast<int>(i);
    };

    std::size_t i = 0;
    while (i < data.size()) {
        std::size_t flagAt = out.size();
        out.push_back(0);
        for (int bit = 0; bit < 8 && i < data.size(); ++bit) {
            int bestLen = 0, bestPos = 0;
            if (i + MIN_MATCH <= data.size()) {
                int chain = 0;
                for (int c = head[Hash3(data, i)]; c >= 0 && chain < MAX_CHAIN; c = prev[c], ++chain) {
                    std::size_t from = static_cast<std::size_t>(c);
                    // Chains run from newest to oldest, so the remaining candidates are farther
                    // away still.
                    if (i - from >= RING_SIZE - 1) break;
                    int len = 0;
                    while (len < MAX_MATCH && i + len < data.size() && data[from + len] == data[i + len]) ++len;
                    if (len > bestLen) {
                        bestLen = len;
                        bestPos = c;
                        if (len == MAX_MATCH) break;
                    }
                }
            }
            if (bestLen >= MIN_MATCH) {
                // Input offset 0 sits at ring position 4080. A match there of length 5 gives
                // 0xFF0, stored as 0xF0, 0xF2: the low byte, then the top four bits beside length
                // minus 3.
                int ring = (START_POS + bestPos) & (RING_SIZE - 1);
                out.push_back(static_cast<uint8_t>(ring & 0xFF));
                out.push_back(static_cast<uint8_t>(((ring >> 4) & 0xF0) | (bestLen - MIN_MATCH)));
                for (int k = 0; k < bestLen; ++k) insert(i + k);
                i += bestLen;
            } else {
                out[flagAt] |= static_cast<uint8_t>(1 << bit);
                out.push_back(data[i]);
                insert(i);
                ++i;
            }
        }
    }
    return out;
}

}  // namespace sample
