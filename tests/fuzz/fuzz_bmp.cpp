// libFuzzer target: the picture reader on any file, plain or LZ-compressed,
// and the drawing that follows it. A picture that comes back must be exactly
// as large as its header says. The first byte picks what draws it: the
// blitters at the places the story screens use, the UI sheets, a portrait in
// the message and status windows, the party and save lists' background, the
// map's sheets and walk frames, or the battle's background tiles and sprite
// sheet; the rest is the file, written under the names those callers load.
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/actors.h"
#include "battle/sprite_sheets.h"
#include "battle/stage_setup.h"
#include "campaign/lookups.h"
#include "campaign/map_cursor.h"
#include "campaign/map_draw.h"
#include "campaign/map_view.h"
#include "campaign/messages.h"
#include "campaign/save.h"
#include "campaign/unit_screens.h"
#include "campaign/units.h"
#include "platform/blit.h"
#include "platform/sprites.h"
#include "story/event_hooks.h"
#include "tests/fuzz/fuzz_support.h"
#include "tools/sample_data/bmp_writer.h"
#include "tools/sample_data/szdd.h"

namespace {

using fuzzsupport::Check;

constexpr int HERO = 1;
constexpr int FACE_BLOCK = 1;

std::string Bmp(const std::string& name) { return fuzzsupport::SampleFolder() + "/bmp/" + name + ".BMP"; }

// The input as the named pictures of the sample folder, for as long as this lives.
struct Replaced {
    std::vector<std::unique_ptr<fuzzsupport::StandIn>> files;
    Replaced(std::initializer_list<std::string> names, const uint8_t* data, size_t size) {
        for (const std::string& name : names) files.push_back(std::make_unique<fuzzsupport::StandIn>(Bmp(name), data, size));
    }
};

// Decodes "f.BMP"; a picture that comes back is checked and handed out.
PackedDib* Decode(const uint8_t* data, size_t size) {
    Replaced file({"f"}, data, size);
    auto* dib = static_cast<PackedDib*>(LoadDataFile("a:f.gem"));
    if (!dib) return nullptr;
    Check(dib->Width() > 0 && dib->Width() <= MAX_PICTURE_SIDE && dib->Width() % 4 == 0 && dib->Height() > 0 &&
          dib->Height() <= MAX_PICTURE_SIDE && dib->ColourCount() <= 256 && dib->ColourCount() != 0);
    // Touch every byte the blitters may read.
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(dib);
    unsigned sum = 0;
    for (size_t i = 0; i < dib->BlockSize(); ++i) sum += bytes[i];
    volatile unsigned sink = sum;
    (void)sink;
    return dib;
}

// The places the title, the story, the epilogue and the opening demo draw
// their pictures at.
void DrawAtStoryPlaces(const PackedDib* p) {
    BlitDib(0, 0, p);
    BlitDib(20, 16, p);
    BlitDibTransparent(4, 20, p);
    BlitDibMirrored(4, 20, p);
    BlitDibMirrored(70, 300, p);
    BlitDibTransparent(56, 200, p);
    ShowDibPage(2, 100, p);
    ShowDibPage(10, 40, p);
    g_colourKey = 0;
    for (int column : {0, 40}) {
        for (int line : {0, 200}) {
            BlitDibWindowKeyed(column, line, p);
            BlitDibWindowSlideSource(column, line, p, 100);
            BlitDibWindowSlideDest(column, line, p, 100);
        }
    }
}

void DrawUiSheets() {
    FreeUiImages();
    LoadUiImages();
    for (int style : {0, 1}) {
        g_altChipStyle = style;
        DrawWindowFrame(-1, -1, 30, 8);
        DrawWindowFrame(2, 1, 74, 18);
    }
    g_altChipStyle = 0;
    for (int n = 0; n < 64; ++n) {
        DrawUiIcon(2 * (n % 39), (n / 39) * 32 - 32, n);
        DrawIcon32Tinted(2 * (n % 39), 384, 9, n);
    }
}

UnitRecord Hero() {
    UnitRecord hero{};
    hero.slotId = 1;
    hero.x = hero.y = 2;
    hero.equippedSlot = -1;
    hero.stats.charId = HERO;
    hero.stats.maxHp = hero.stats.hp = 20;
    return hero;
}

// A 40 x 30 map of every tile, the hero and an enemy on it.
void MakeStage() {
    testsupport::ResetCampaignState({.chests = true, .mapBuffer = true});
    testsupport::FillMap(0, 40, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) MapCellAt(x, y) = static_cast<uint8_t>((x + 40 * y) % 256);
    const UnitRecord hero = Hero();
    PlaceUnitRecord(hero.x, hero.y, &hero.stats);
    UnitStats enemy = hero.stats;
    enemy.charId = 13;
    enemy.classId = 9;
    enemy.kind = 3;
    PlaceUnitRecord(39, 29, &enemy);
    g_chestTable[0] = {2, 3, 2, 0, 1};
}

void DrawMap() {
    MakeStage();
    g_stageIndex = 6;  // map set 0
    g_episode = 1;
    FreeMapGraphics();
    LoadMapGraphics(0);
    for (int zoom : {1, 2}) {
        g_mapZoom = -1;
        SetMapZoom(zoom);
        for (int corner : {0, 1}) {
            CenterViewOn(corner * 39, corner * 29);
            RedrawMap();
            DrawMapCursor(corner * 18, corner * 11);
            DrawMapCursor(-1, -1);
        }
    }
    g_mapZoom = -1;
    SetMapZoom(1);
    for (int frame = 0; frame < 16; ++frame) SetClassPose(0, frame);
    FreeMapGraphics();
}

void DrawBattle(const PackedDib* sheet) {
    if (!g_battleBgCells) g_battleBgCells = static_cast<uint8_t*>(std::malloc(BATTLE_BG_CELLS_SIZE));
    std::free(g_battleBgTiles);
    g_battleBgTiles = nullptr;
    LoadBattleBackground(0);
    for (int16_t camera : {0, 40, 80}) {
        g_battleCameraTarget = camera;
        DrawBattleBgRows();
        SpzFile spz = LoadSpzFile("a:CHAR_00A.SPZ");
        for (int frame = 0; frame < 32; ++frame)
            for (int flags : {0, 3, 0x901})
                for (int y : {32, 160, 271}) DrawCellSpriteFrame(20, y, frame, flags, sheet, &spz);
        FreeSpzFile(&spz);
    }
    g_battleCameraTarget = 0;
    std::free(g_battleBgTiles);
    g_battleBgTiles = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    const std::string& game = fuzzsupport::SampleFolder();
    // The block that opens both windows with the units' faces.
    const char block[] = "#\x01\0<*\0>*\0/0kAB\0e";
    fuzzsupport::WriteFile(game + "/dat/stage01.msg", reinterpret_cast<const uint8_t*>(block), sizeof block);

    std::vector<std::vector<uint8_t>> seeds;
    auto add = [&seeds](uint8_t selector, std::vector<uint8_t> file) {
        file.insert(file.begin(), selector);
        seeds.push_back(std::move(file));
    };
    add(0, fuzzsupport::ReadFile(game + "/bmp/mcsrfont.BMP"));
    add(1, fuzzsupport::ReadFile(game + "/bmp/winchip.BMP"));
    add(2, fuzzsupport::ReadFile(game + "/bmp/face12.BMP"));
    add(4, fuzzsupport::ReadFile(game + "/bmp/walk00.BMP"));
    // Sizes the game does not expect, plain and compressed.
    for (auto [w, h] : {std::pair{648, 40}, {8, 20}, {32, 600}, {640, 48}}) {
        sample::Picture8 picture(w, h, 14);
        picture.Fill(0, 0, w / 2, h / 2, 3);
        for (uint8_t selector = 0; selector < 6; ++selector) add(selector, sample::EncodeBmp8(picture));
    }
    add(3, sample::CompressSzdd(sample::EncodeBmp8(sample::Picture8(40, 40, 7))));
    fuzzsupport::SeedCorpus(fuzzsupport::CorpusFolder(*argc, *argv), seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t selector = data[0] % 6;
    ++data;
    --size;
    fuzzsupport::StartInput({.clickEveryMs = 60, .rightClicks = selector == 3});
    PackedDib* dib = Decode(data, size);
    switch (selector) {
        case 0:
            if (dib) DrawAtStoryPlaces(dib);
            break;
        case 1: {
            Replaced sheets({"winchip", "iconchip", "mcsrfont"}, data, size);
            DrawUiSheets();
            break;
        }
        case 2: {
            UnitRecord hero = Hero();
            Replaced face({std::string("face") + GetUnitFaceCode(&hero.stats)}, data, size);
            ShowMessage(FACE_BLOCK, {&hero, &hero, "N"});
            ShowUnitStatus(&hero);
            break;
        }
        case 3: {
            Replaced background({"back1"}, data, size);
            MakeStage();
            RunPartyListScreen("x");
            PickSaveSlot("x", 1);
            break;
        }
        case 4: {
            Replaced sheets({"map_a", "mapchar0", "walk00"}, data, size);
            DrawMap();
            break;
        }
        default: {
            Replaced tiles({"BMAP_A"}, data, size);
            DrawBattle(dib);
            break;
        }
    }
    std::free(dib);
    FreeUiImages();
    return 0;
}
