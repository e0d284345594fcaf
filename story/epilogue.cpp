/*
 * Plays the ending: the epilogue pictures with their messages, and the staff roll with the end
 * title. Each epilogue picture is drawn while the palette is black and leaves its colours in
 * g_epilogueColours; the caller then fades in, shows text and fades out. The happy epilogue walks
 * the character pairs and shows a joint picture when both members are in the party, else one for
 * the member who is; the bad one has two fixed pictures. The staff roll hands its text to the
 * timer-driven scroller through the g_credits globals, so that text must outlive g_creditsRollOn.
 */
#include "story/epilogue.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "campaign/lookups.h"
#include "campaign/messages.h"
#include "campaign/units.h"
#include "platform/blit.h"
#include "platform/files.h"
#include "platform/frame.h"
#include "platform/mouse.h"
#include "platform/shell.h"
#include "platform/sound.h"
#include "platform/text.h"
#include "story/event_hooks.h"
#include "story/finale.h"
#include "story/scene_steps.h"

// The row and the order inside it select pictures and messages. Row 2 {5, 7}: together picture 2
// and message 0x43; alone, character 5 gets picture 14 and message 0x65, character 7 picture 15
// and message 0x66.
const int32_t g_epiloguePairs[EPILOGUE_PAIR_COUNT][2] = {{2, 6}, {8, 4}, {5, 7}, {10, 9}, {11, 12}, {3, 1}};

// Warm evening light for the happy pictures, a cold dusk for the bad ones.
const Palette16 g_happyEndPalette = {{{2, 5, 9},   {3, 6, 10},  {4, 7, 11},  {5, 8, 12},
                                      {6, 9, 13},  {7, 10, 14}, {8, 11, 15}, {9, 12, 15},
                                      {3, 5, 8},   {4, 6, 9},   {5, 8, 11},  {6, 9, 12},
                                      {8, 10, 13}, {9, 11, 14}, {10, 13, 15}, {12, 14, 15}}};
const Palette16 g_badEndPalette = {{{2, 1, 1},  {3, 2, 2},  {4, 3, 2},   {5, 4, 3},
                                    {6, 5, 4},  {7, 6, 5},  {8, 7, 6},   {9, 8, 7},
                                    {3, 2, 1},  {4, 3, 3},  {5, 4, 4},   {6, 5, 5},
                                    {7, 6, 6},  {8, 7, 7},  {10, 9, 8},  {11, 10, 9}}};
const int32_t g_staffRollPictureOrder[4] = {0, 1, 2, 1};

Palette16 g_epilogueColours;

namespace {

// Labels are code page 949 byte pairs, as the text drawing expects. A hex escape takes in any hex
// digit that follows it, so plain text after one may need a split literal.
const char* const LABEL_JOIN = "\xA3\xA6";                        // ＆
const char* const LABEL_INNKEEPER = "\xBF\xA9\xB0\xFC\xC1\xD6\xC0\xCE";  // 여관주인
const char* const LABEL_WOMAN = "\xBF\xA9\xBC\xBA";               // 여성
const char* const LABEL_BOY = "\xB3\xB2\xC0\xDA\xBE\xD6";         // 남자애
const char* const LABEL_GIRL = "\xBF\xA9\xC0\xDA\xBE\xD6";        // 여자애
const char* const LABEL_SHOPKEEPER = "\xB0\xA1\xB0\xD4\xC1\xD6\xC0\xCE";  // 가게주인
const char* const LABEL_CHILD = "\xBE\xC6\xC0\xCC";               // 아이
const char* const LABEL_MAN = "\xB3\xB2\xC0\xDA";                 // 남자
const char* const LABEL_NURSE = "\xB0\xA3\xC8\xA3\xBF\xF8";       // 간호원
const char* const LABEL_BUTLER = "\xC1\xFD\xBB\xE7";              // 집사
const char* const LABEL_PASSER_BY = "\xC5\xEB\xC7\xE0\xC0\xCE";   // 통행인
// 그들의 여행은 이제 막 시작되었을 뿐이다.
const char* const TEXT_JOURNEY_BEGINS =
    "\xB1\xD7\xB5\xE9\xC0\xC7 \xBF\xA9\xC7\xE0\xC0\xBA \xC0\xCC\xC1\xA6 \xB8\xB7 "
    "\xBD\xC3\xC0\xDB\xB5\xC7\xBE\xFA\xC0\xBB \xBB\xD3\xC0\xCC\xB4\xD9.";
// Full-width letters take two text columns each: this title fills 18 columns, the other one 14.
const char* const TEXT_HAPPY_END = "\xA3\xC8\xA3\xC1\xA3\xD0\xA3\xD0\xA3\xD9\xA1\xA1\xA3\xC5\xA3\xCE\xA3\xC4";  // ＨＡＰＰＹ　ＥＮＤ
const char* const TEXT_BAD_END = "\xA3\xC2\xA3\xC1\xA3\xC4\xA1\xA1\xA3\xC5\xA3\xCE\xA3\xC4";  // ＢＡＤ　ＥＮＤ

constexpr int PICTURE_X_CELL = 20;
constexpr int PICTURE_Y = 16;
constexpr int PAGE_X_CELL = 2;
constexpr int PAGE_Y = 100;

// Returns with the fade finished, so a message or wait that follows starts in settled colours.
void FadeInTo(const Palette16* pal, int speed) {
    StartPaletteFade(pal, speed);
    WaitUntilNoFade();
}

void WaitLeftOrRightClick() {
    // Drops clicks made before the wait, which would otherwise end it at once.
    g_mouseClicks[0].count = g_mouseClicks[1].count = 0;
    int x, y;
    for (;;) {
        if (PollMouseClick(0, &x, &y) != 0) return;
        if (PollMouseClick(1, &x, &y) != 0) return;
    }
}

void ShowEpiloguePicture(int n, const Palette16* tint) {
    // The digits replace positions 5 and 6: 7 gives "b:ed_07.gem", 14 gives "b:ed_14.gem". n must
    // be 0 to 99; a larger one keeps its last two digits.
    char name[] = "b:ed_??.gem";
    name[5] = static_cast<char>('0' + n / 10 % 10);
    name[6] = static_cast<char>('0' + n % 10);
    PackedDib* picture = LoadPicture(name);
    // Leaves the screens and g_epilogueColours as they were when the picture cannot be loaded.
    if (!picture) return;
    ExtractPalette16(picture, &g_epilogueColours);
    ClearScreens();
    SetScenePalette(&g_epilogueColours, tint);
    // Black goes on, with a frame shown, before the picture is drawn; otherwise it would flash up
    // ahead of the caller's fade-in.
    SetPalette16(&g_blackPalette);
    ShowFrameAndWait(1);
    BlitDib(PICTURE_X_CELL, PICTURE_Y, picture);
    std::free(picture);
}

// A party member takes part in the epilogue only while with the party.
const UnitRecord* FindEpilogueMember(int charId) {
    const UnitRecord* unit = FindUnitByCharId(charId);
    return unit && unit->slotId >= 1 ? unit : nullptr;
}

void ShowPairEpilogue(int k, const UnitRecord* a, const UnitRecord* b) {
    char names[64];
    std::snprintf(names, sizeof names, "%s%s%s", g_characterNames[a->stats.charId], LABEL_JOIN,
                  g_characterNames[b->stats.charId]);
    ShowHappyEpiloguePicture(k);
    FadeInTo(&g_epilogueColours, 4);
    ShowMessage(0x41 + k, {names, LABEL_INNKEEPER, "", LABEL_WOMAN, LABEL_BOY, LABEL_GIRL});
    FadeToBlack(4);
}

// Runs when at least one of the two is null, so at most one half plays; with both missing the pair
// is passed over.
void ShowSingleEpilogues(int k, const UnitRecord* a, const UnitRecord* b) {
    if (a) {
        ShowHappyEpiloguePicture(10 + 2 * k);
        FadeInTo(&g_epilogueColours, 4);
        ShowMessage(0x61 + 2 * k,
                    {g_characterNames[a->stats.charId], LABEL_SHOPKEEPER, LABEL_CHILD, LABEL_MAN, "", LABEL_NURSE});
        FadeToBlack(4);
    }
    if (b) {
        ShowHappyEpiloguePicture(11 + 2 * k);
        FadeInTo(&g_epilogueColours, 4);
        ShowMessage(0x62 + 2 * k, {g_characterNames[b->stats.charId], LABEL_WOMAN, LABEL_BUTLER, LABEL_PASSER_BY, ""});
        FadeToBlack(4);
    }
}

}  // namespace

void RunEpilogue(int happy) {
    FadeToBlack(4);
    if (happy != 0) {
        RunHappyEpilogue();
    } else {
        RunBadEpilogue();
    }
}

void ShowHappyEpiloguePicture(int n) { ShowEpiloguePicture(n, &g_happyEndPalette); }
void ShowBadEpiloguePicture(int n) { ShowEpiloguePicture(n, &g_badEndPalette); }

void RunHappyEpilogue() {
    PlayMusic(18);
    for (int k = 0; k < EPILOGUE_PAIR_COUNT; ++k) {
        const UnitRecord* a = FindEpilogueMember(g_epiloguePairs[k][0]);
        const UnitRecord* b = FindEpilogueMember(g_epiloguePairs[k][1]);
        if (a && b) {
            ShowPairEpilogue(k, a, b);
        } else {
            ShowSingleEpilogues(k, a, b);
        }
    }
    ClearScreens();
    std::memset(g_frontScreen + SCREEN_PIXEL_OFFSET, 0, SCREEN_PIXELS_SIZE);
    DrawGameText(15, 10, TEXT_JOURNEY_BEGINS, 15);
    // Not waited for as in FadeInTo; the wait of 240 below covers the fade too.
    StartPaletteFade(&g_scenePalette, 4);
    ShowFrameAndWait(240);
    FadeToBlack(4);
}

void RunBadEpilogue() {
    PlayMusic(4);
    // The same pictures and messages as the last happy pair shown apart: k = 5 gives 10 + 2 * 5 =
    // 20 with 0x6b and 21 with 0x6c.
    for (int n : {20, 21}) {
        ShowBadEpiloguePicture(n);
        FadeInTo(&g_epilogueColours, 4);
        ShowFrameAndWait(240);
        // Only the palette changes here: the picture stays drawn and sinks into the dusk shades
        // before its message.
        FadeInTo(&g_badEndPalette, 4);
        ShowFrameAndWait(120);
        if (n == 20) {
            ShowMessage(0x6b, {g_characterNames[3]});
        } else {
            ShowMessage(0x6c, {g_characterNames[1]});
        }
        FadeToBlack(4);
    }
}

// The pictures stay the caller's: entries may be null and are not freed here.
void RunStaffRollAndEndTitle(PackedDib* const pictures[3]) {
    const int happy = g_happyEnding;
    FadeToBlack(2);
    SetScenePalette(&g_endingPalette, nullptr);
    SetPalette16(&g_endingPalette);
    ClearScreens();
    // A picture that could not be loaded (after its box) is left out.
    Palette16 pictureColours = g_endingPalette;
    if (happy && pictures[2]) {
        // One palette serves all three pictures, and it is taken from the last; without that one
        // the ending palette stays.
        ExtractPalette16(pictures[2], &pictureColours);
        SetScenePalette(&pictureColours, &g_happyEndPalette);
        ShowDibPage(PAGE_X_CELL, PAGE_Y, pictures[2]);
    }

    auto* text = static_cast<char*>(LoadDataFile("b:ending.msg"));
    if (!text) ShowMemoryError();
    g_creditsPixel = 0;
    g_creditsLine = 0;
    g_creditsStepCount = 0;
    g_creditsText = text;
    // One past the last byte. g_lastFileSize belongs to the load above, so load no other file in
    // between.
    g_creditsTextEnd = text ? text + g_lastFileSize : text;

    PlayMusic(happy ? 20 : 19);
    // Set last, once the text range and the positions are ready for the timer effects.
    g_creditsRollOn = 1;
    if (happy) StartPaletteFade(&pictureColours, 4);
    for (int k = 0; !IsCreditsRollAtEnd(); ++k) {
        // Zeroed before the picture is drawn, so that drawing time counts towards the 8 ticks of
        // this pass.
        g_tickCounter = 0;
        const PackedDib* picture = pictures[g_staffRollPictureOrder[k % 4]];
        if (happy && picture) ShowDibPage(PAGE_X_CELL, PAGE_Y, picture);
        TickWait(8);
    }
    ShowFrameAndWait(240);
    FadeToBlack(4);
    ClearScreens();
    g_creditsRollOn = 0;

    DrawGameText(30, 10, happy ? TEXT_HAPPY_END : TEXT_BAD_END, 15);
    FadeToPalette(&g_scenePalette, 4);
    WaitLeftOrRightClick();
    FadeToBlack(4);
    // Freed only after g_creditsRollOn is 0, as the scroller reads this buffer; the pointers are
    // then cleared so that none is left dangling.
    std::free(text);
    g_creditsText = g_creditsTextEnd = nullptr;
}
