// Writes "k.fnt": 8 x 16 glyphs for ASCII and 16 x 16 glyphs for the code
// page 949 double-byte codes the font layout holds, taken from GNU Unifont.
#include <iconv.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "tools/sample_data/sample_data.h"

namespace sample {
namespace {

constexpr size_t FONT_SIZE = 0x20000;
constexpr const char* UNIFONT_PATH = "/usr/share/unifont/unifont.hex";

// Unifont's .hex lines: "XXXX:" and 32 (8 wide) or 64 (16 wide) hex digits.
using GlyphMap = std::unordered_map<uint32_t, std::vector<uint8_t>>;

bool ReadUnifont(const char* path, GlyphMap* glyphs) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string hex = line.substr(colon + 1);
        if (hex.size() != 32 && hex.size() != 64) continue;
        std::vector<uint8_t> bytes(hex.size() / 2);
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(std::stoul(hex.substr(2 * i, 2), nullptr, 16));
        (*glyphs)[static_cast<uint32_t>(std::stoul(line.substr(0, colon), nullptr, 16))] = std::move(bytes);
    }
    return !glyphs->empty();
}

// The Unicode character of a code page 949 code, or 0 when it has none.
uint32_t Cp949ToUnicode(iconv_t cd, uint8_t lead, uint8_t trail) {
    char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    unsigned char out[8] = {};
    char* inPtr = in;
    char* outPtr = reinterpret_cast<char*>(out);
    size_t inLeft = 2;
    size_t outLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || outLeft != 4) return 0;
    return out[0] | out[1] << 8 | out[2] << 16 | static_cast<uint32_t>(out[3]) << 24;
}

// A 16 x 16 cell from a Unifont glyph; narrow glyphs are centred.
void PutWideGlyph(const std::vector<uint8_t>& glyph, uint8_t* cell) {
    for (int row = 0; row < 16; ++row) {
        if (glyph.size() == 32) {
            cell[2 * row] = glyph[2 * row];
            cell[2 * row + 1] = glyph[2 * row + 1];
        } else {
            cell[2 * row] = static_cast<uint8_t>(glyph[row] >> 4);
            cell[2 * row + 1] = static_cast<uint8_t>(glyph[row] << 4);
        }
    }
}

// A hollow box, for when Unifont is missing, in a cell of 1 or 2 bytes a row.
void PutBox(uint8_t* cell, int bytesPerRow) {
    for (int row = 1; row <= 14; ++row) {
        bool edge = row == 1 || row == 14;
        if (bytesPerRow == 1) {
            cell[row] = edge ? 0x7E : 0x42;
        } else {
            cell[2 * row] = edge ? 0x3F : 0x20;
            cell[2 * row + 1] = edge ? 0xFC : 0x04;
        }
    }
}

}  // namespace

bool WriteFontFile(const std::string& dir) {
    GlyphMap glyphs;
    bool haveUnifont = ReadUnifont(UNIFONT_PATH, &glyphs);
    if (!haveUnifont) {
        std::fprintf(stderr, "veltrane-sample-data: warning: %s not found, k.fnt gets placeholder boxes\n",
                     UNIFONT_PATH);
    }
    std::vector<uint8_t> font(FONT_SIZE, 0);
    for (uint32_t c = 0x20; c <= 0x7E; ++c) {
        uint8_t* cell = &font[c * 16];
        auto found = glyphs.find(c);
        if (found != glyphs.end() && found->second.size() == 16) {
            std::copy(found->second.begin(), found->second.end(), cell);
        } else if (!haveUnifont && c != ' ') {
            PutBox(cell, 1);
        }
    }
    iconv_t cd = iconv_open("UTF-32LE", "CP949");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        std::fprintf(stderr, "veltrane-sample-data: no CP949 conversion on this system\n");
        return false;
    }
    for (int lead = 0xA1; lead <= 0xCA; ++lead) {
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            size_t offset = static_cast<size_t>(((lead - 0xA0) * 96 + (trail - 0xA0)) * 32);
            if (offset + 32 > FONT_SIZE) break;  // lead 0xCA ends at trail 0xDF
            uint32_t u = Cp949ToUnicode(cd, static_cast<uint8_t>(lead), static_cast<uint8_t>(trail));
            if (u == 0 || u == 0x3000) continue;  // unassigned, or the blank full-width space
            auto found = glyphs.find(u);
            if (found != glyphs.end()) {
                PutWideGlyph(found->second, &font[offset]);
            } else if (!haveUnifont) {
                PutBox(&font[offset], 2);
            }
        }
    }
    iconv_close(cd);
    std::ofstream out(dir + "/k.fnt", std::ios::binary);
    out.write(reinterpret_cast<const char*>(font.data()), static_cast<std::streamsize>(font.size()));
    return static_cast<bool>(out);
}

}  // namespace sample
