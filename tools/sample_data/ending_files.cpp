// The ending's files: the epilogue pictures (one per pair and per member),
// the three frames beside the staff roll and the staff-roll text.
#include <string>
#include <vector>

#include "tools/sample_data/bmp_writer.h"
#include "tools/sample_data/sample_data.h"

namespace sample {

namespace {

constexpr int EPILOGUE_WIDTH = 320;
constexpr int EPILOGUE_HEIGHT = 200;

// A sky over a field with one figure per character in the picture; the
// number n tints the sky so every picture is told apart.
Picture8 DrawEpiloguePicture(int n, int figures) {
    Picture8 p(EPILOGUE_WIDTH, EPILOGUE_HEIGHT, 0);
    SetSampleColours(p);
    const uint8_t sky = static_cast<uint8_t>(1 + n % 7);
    p.Fill(0, 0, EPILOGUE_WIDTH, 130, sky);
    p.Fill(0, 130, EPILOGUE_WIDTH, 70, 2);
    p.Fill(240, 20, 30, 30, 15);  // the sun
    for (int f = 0; f < figures; ++f) {
        const int x = 120 + 60 * f;
        p.Fill(x, 90, 20, 60, static_cast<uint8_t>(9 + f));
        p.Fill(x + 2, 70, 16, 18, 15);
    }
    p.Frame(0, 0, EPILOGUE_WIDTH, EPILOGUE_HEIGHT, 0);
    return p;
}

// A bird over the sea in three wing positions.
Picture8 DrawRollFrame(int frame) {
    Picture8 p(EPILOGUE_WIDTH, EPILOGUE_HEIGHT, 1);
    SetSampleColours(p);
    p.Fill(0, 140, EPILOGUE_WIDTH, 60, 3);
    p.Fill(150, 96, 20, 8, 15);
    const int lift[3] = {-20, 0, 20};
    for (int k = 1; k <= 4; ++k) {
        const int dy = lift[frame] * k / 4;
        p.Fill(150 - 10 * k, 96 + dy, 10, 4, 15);
        p.Fill(160 + 10 * k, 96 + dy, 10, 4, 15);
    }
    return p;
}

// NUL-terminated lines indented past the strip's first two columns; empty
// lines are skipped by the roll, "/" ends it.
std::vector<uint8_t> StaffRollText() {
    const char* const roles[] = {
        "\xC1\xA6\xC0\xDB",                  // 제작
        "\xB1\xE2\xC8\xB9",                  // 기획
        "\xBD\xC3\xB3\xAA\xB8\xAE\xBF\xC0",  // 시나리오
        "\xC7\xC1\xB7\xCE\xB1\xD7\xB7\xA5",  // 프로그램
        "\xB1\xD7\xB7\xA1\xC7\xC8",          // 그래픽
        "\xC0\xBD\xBE\xC7",                  // 음악
        "\xC5\xD7\xBD\xBA\xC6\xAE",          // 테스트
    };
    std::vector<std::string> lines;
    for (int pass = 0; pass < 3; ++pass) {
        for (const char* role : roles) {
            lines.push_back(std::string("  /b") + role);
            lines.push_back("      Veltrane developers");
            lines.push_back("");
        }
    }
    lines.push_back("  \xB1\xD7\xB8\xAE\xB0\xED \xC7\xC3\xB7\xB9\xC0\xCC\xC7\xD8 \xC1\xD6\xBD\xC5 \xB4\xE7\xBD\xC5\xB2\xB2");  // 그리고 플레이해 주신 당신께
    lines.push_back("      \xB0\xA8\xBB\xE7\xC7\xD5\xB4\xCF\xB4\xD9");  // 감사합니다
    for (int i = 0; i < 9; ++i) lines.push_back("");
    lines.push_back("/");
    std::vector<uint8_t> bytes;
    for (const std::string& line : lines) {
        bytes.insert(bytes.end(), line.begin(), line.end());
        bytes.push_back(0);
    }
    return bytes;
}

std::string TwoDigits(int n) { return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10); }

}  // namespace

bool WriteEndingFiles(const std::string& dir) {
    for (int n = 0; n < 6; ++n)
        if (!WriteBmp8(dir + "/bmp/ed_" + TwoDigits(n) + ".BMP", DrawEpiloguePicture(n, 2))) return false;
    for (int n = 10; n < 22; ++n)
        if (!WriteBmp8(dir + "/bmp/ed_" + TwoDigits(n) + ".BMP", DrawEpiloguePicture(n, 1))) return false;
    for (int f = 0; f < 3; ++f)
        if (!WriteBmp8(dir + "/bmp/ed_a" + std::string(1, static_cast<char>('0' + f)) + ".BMP", DrawRollFrame(f)))
            return false;
    return WriteFileBytes(dir + "/dat/ending.msg", StaffRollText());
}

}  // namespace sample
