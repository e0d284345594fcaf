/*
 * Sells one stage's stock to one unit. RunShopScreen draws the stock as clickable rows, describes
 * the row clicked, asks for a quantity and passes it to BuyShopItem, then redraws the list with
 * the new gold, until a negative pick ends the visit. The gold is the global g_partyGold, which
 * BuyShopItem lowers as it stores items. Two screen areas saved before any text is drawn on them
 * are put back to erase old text, and are freed on the way out, before the map and the earlier
 * music return.
 */
#include "campaign/shop.h"

#include <cstdio>
#include <cstdlib>

#include "campaign/items.h"
#include "campaign/lookups.h"
#include "campaign/map_draw.h"
#include "campaign/messages.h"
#include "platform/blit.h"
#include "platform/frame.h"
#include "platform/menus.h"
#include "platform/mouse.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "platform/text.h"

// A row's position is its stage index, so a stage without a shop still needs its {}; dropping one
// would shift each later stock by a stage. Values left out are 0, which DrawStock takes as the end
// of the row.
const int32_t g_shopStock[STAGE_COUNT][SHOP_STOCK_SIZE] = {
    {}, {}, {}, {}, {}, {}, {}, {}, {},  // 0..8: none
    {17, 24, 2, 5},  // 9: 브로드소드, 롱스피어, 환약, 위스키
    {24, 55, 41, 5},  // 10: 롱스피어, 철물갈퀴, 파워밴드, 위스키
    {55, 38, 2, 5},  // 11: 철물갈퀴, 하이힐, 환약, 위스키
    {}, {}, {}, {}, {}, {},  // 12..17: none
    {51, 18, 2, 5},  // 18: 부리, 바스타드소드, 환약, 위스키
    {}, {}, {},  // 19..21: none
    {12, 9, 8, 5},  // 22: 수호석, 행운의구두, 아뮬렛, 위스키
    {12, 7, 11, 5},  // 23: 수호석, 머쉬룸, 힘의열매, 위스키
    {},  // 24: none
    {27, 42, 2, 5},  // 25: 크로스보우, 퀵밴드, 환약, 위스키
    {}, {}, {}, {}, {}, {}, {}, {},  // 26..33: none
    {11, 12, 8, 5},  // 34: 힘의열매, 수호석, 아뮬렛, 위스키
    {10, 9, 7, 2},  // 35: 지식의서, 행운의구두, 머쉬룸, 환약
    {}, {}, {}, {},  // 36..39: none
};

namespace {

constexpr int SHOP_MESSAGE = 0x240;  // opens the windows; + charId greets
constexpr int FADE_SPEED = 1;
// Four stock rows fill text rows 3 to 6, just above the gold in row 7; a longer stock would run
// into it.
constexpr int FIRST_STOCK_ROW = 3;
constexpr int MARK_COLUMN = 30;
constexpr int NAME_COLUMN = 32;
constexpr int KIND_COLUMN = 53;
constexpr int PRICE_COLUMN = 64;
constexpr int GOLD_ROW = 7;
constexpr int STOCK_X = 240;  // pixels
constexpr int STOCK_WIDTH = 320;
constexpr int MESSAGE_ROW = 9;
// Indexed by the option chosen, so the order must match the labels in TEXT_PRICE_END and
// TEXT_MORE: option 1 buys five.
constexpr int QUANTITIES[3] = {1, 5, 10};

constexpr char TEXT_CANNOT_USE[] = "\xA3\xD8";                   // Ｘ
constexpr char TEXT_GOLD_LABEL[] = "\xBC\xD2\xC1\xF6\xB1\xDD";  // 소지금
// Korean particles depend on the last syllable of the name: 환약 ends in a consonant and takes 은,
// 위스키 ends in a vowel and takes 는.
constexpr char TEXT_TOPIC_CLOSED[] = "/*\xC0\xBA /9";            // "/*은 /9"
constexpr char TEXT_TOPIC_OPEN[] = "/*\xB4\xC2 /9";              // "/*는 /9"
// "/*Gold 입니다．{ 산다 }" (... Gold. buy)
constexpr char TEXT_PRICE_END[] = "/*Gold \xC0\xD4\xB4\xCF\xB4\xD9\xA3\xAE{ \xBB\xEA\xB4\xD9 }";
// "{ 다섯개산다 }{ 열개산다 }" (buy five, buy ten)
constexpr char TEXT_MORE[] = "{ \xB4\xD9\xBC\xB8\xB0\xB3\xBB\xEA\xB4\xD9 }{ \xBF\xAD\xB0\xB3\xBB\xEA\xB4\xD9 }";
// "돈이 모자랍니다．" (not enough money)
constexpr char TEXT_NO_MONEY[] = "\xB5\xB7\xC0\xCC \xB8\xF0\xC0\xDA\xB6\xF8\xB4\xCF\xB4\xD9\xA3\xAE";
// "더 이상 가질 수 없어요." (you cannot carry more)
constexpr char TEXT_NO_ROOM[] = "\xB4\xF5 \xC0\xCC\xBB\xF3 \xB0\xA1\xC1\xFA \xBC\xF6 \xBE\xF8\xBE\xEE\xBF\xE4.";
constexpr char TEXT_BOUGHT_CLOSED[] = "/*\xC0\xBB \xBB\xF2\xBD\xC0\xB4\xCF\xB4\xD9.";  // "/*을 샀습니다."
constexpr char TEXT_BOUGHT_OPEN[] = "/*\xB8\xA6 \xBB\xF2\xBD\xC0\xB4\xCF\xB4\xD9.";    // "/*를 샀습니다."

void ShowGreeting(const UnitRecord* unit) {
    ShowMessage(SHOP_MESSAGE + unit->stats.charId, {GetUnitName(&unit->stats)});
}

void ShowShopLine(const char* text) { ShowChoiceLine(-1, MESSAGE_ROW, text, 0); }

// The stock rows and their hotspots, up to the first id 0; returns how many.
int DrawStock(const UnitRecord* unit, const int32_t* stock) {
    int n = 0;
    for (; n < SHOP_STOCK_SIZE && stock[n] != 0; ++n) {
        const int item = stock[n];
        const int row = FIRST_STOCK_ROW + n;
        // The mark is a hint and does not block the sale: BuyShopItem makes no class check of its
        // own.
        if (!CanClassUseItem(item, unit->stats.classId)) DrawGameText(MARK_COLUMN, row, TEXT_CANNOT_USE, 10);
        DrawGameText(NAME_COLUMN, row, GetItem(item).name, 15);
        SetTextPen(KIND_COLUMN, 20 * row);
        DrawItemKindLabel(item, 1);
        DrawGameText(PRICE_COLUMN, row, FormatNumber(static_cast<uint32_t>(GetItem(item).price), 5), 7);
        // The hotspot number equals the stock index, so RunShopScreen can use the picked number
        // directly on the stock.
        SetHotspot(n, STOCK_X, 20 * row, STOCK_WIDTH, 20, HighlightHotspot);
    }
    return n;
}

void DrawGoldLine() {
    DrawGameText(NAME_COLUMN, GOLD_ROW, TEXT_GOLD_LABEL, 15);
    DrawGameText(PRICE_COLUMN, GOLD_ROW, FormatNumber(static_cast<uint32_t>(g_partyGold), 5), 7);
}

}  // namespace

void FormatShopQuestion(int item, char* out, size_t size) {
    const ItemRecord& it = GetItem(item);
    std::snprintf(out, size, "/7%s%s%s%s%s", it.name, EndsWithFinalConsonant(it.name) ? TEXT_TOPIC_CLOSED : TEXT_TOPIC_OPEN,
                  FormatNumber(static_cast<uint32_t>(it.price), 0), TEXT_PRICE_END, IsBagItem(item) ? TEXT_MORE : "");
}

// The whole cost is checked first: at price 30 with 140 gold, five are refused outright (150)
// although four could be paid. With 200 gold and room for three, three are stored, 90 is paid and
// 3 is returned.
int BuyShopItem(UnitRecord* unit, int item, int n) {
    const int32_t price = GetItem(item).price;
    if (n * price > g_partyGold) {
        ShowShopLine(TEXT_NO_MONEY);
        return 0;
    }
    int stored = 0;
    for (; stored < n; ++stored) {
        // Storing comes before paying, so an item that does not fit costs nothing.
        if (!AddItemToUnit(unit, item)) {
            ShowShopLine(TEXT_NO_ROOM);
            break;
        }
        g_partyGold -= price;
    }
    // Whatever was stored is confirmed, also after a purchase cut short.
    if (stored > 0) {
        const char* name = GetItem(item).name;
        char line[CHOICE_TEXT_MAX + 1];
        std::snprintf(line, sizeof line, "/7%s%s", name, EndsWithFinalConsonant(name) ? TEXT_BOUGHT_CLOSED : TEXT_BOUGHT_OPEN);
        ShowShopLine(line);
    }
    return stored;
}

void RunShopScreen(UnitRecord* unit, const int32_t* stock) {
    const int32_t keptMusic = g_currentMusic;
    PlayMusic(SHOP_MUSIC);
    ShowMessage(SHOP_MESSAGE, {unit});
    ScreenRectBlock* lowerArea = SaveScreenRect(6, 240, 68, 100);
    ShowGreeting(unit);
    // Saved while the field is still blank; putting it back before each DrawGoldLine keeps new
    // digits from landing on the old ones.
    ScreenRectBlock* goldField = SaveScreenRect(PRICE_COLUMN, 20 * GOLD_ROW, 5, 20);

    for (;;) {
        ClearHotspots();
        DrawStock(unit, stock);
        RestoreScreenRectKeep(-1, -1, goldField);
        DrawGoldLine();
        ShowFrameAndWait(1);
        const int picked = RunHotspotLoop(1, nullptr, SHOP_STOCK_SIZE);
        if (picked < 0) break;
        const int item = stock[picked];
        RestoreScreenRectKeep(-1, -1, lowerArea);
        ShowItemDescription(unit, item);
        char question[128];
        FormatShopQuestion(item, question, sizeof question);
        const int option = static_cast<int>(ShowChoiceLine(-1, MESSAGE_ROW, question, 0));
        // A cancelled question falls outside 0..2 and buys nothing.
        if (option >= 0 && option < 3) BuyShopItem(unit, item, QUANTITIES[option]);
        RestoreScreenRectKeep(-1, -1, lowerArea);
        ShowGreeting(unit);
    }

    std::free(lowerArea);
    std::free(goldField);
    FadeToBlack(FADE_SPEED);
    RedrawMap();
    FadeToPalette(&g_scenePalette, FADE_SPEED);
    PlayMusic(keptMusic);
}
