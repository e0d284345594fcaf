/*
 * Shows the title, runs the menu over it and leaves the player's decision in g_gameMode for the
 * caller. The finished title is saved in g_workScreen, from which the menu loop restores the front
 * image on each pass. Starting or loading a game fills g_campaignSession first, and its nextAction
 * becomes the mode after the closing fade; backing out of the slot list shows the title again.
 */
#include "story/title_menu.h"

#include <cstring>

#include "campaign/campaign.h"
#include "campaign/save.h"
#include "campaign/units.h"
#include "platform/blit.h"
#include "platform/menus.h"
#include "platform/screen.h"
#include "platform/shell.h"
#include "platform/sound.h"
#include "story/event_hooks.h"
#include "story/title_intro.h"

// The order must match MENU_NEW_GAME and MENU_LOAD; any other choice is handled as quit.
const char* const g_titleMenuNames[4] = {
    "       \xC3\xB3\xC0\xBD\xBA\xCE\xC5\xCD       ",  // 처음부터
    "       \xC0\xD0\xBE\xEE\xBF\xC0\xB1\xE2       ",  // 읽어오기
    "       \xB0\xD4\xC0\xD3\xC1\xBE\xB7\xE1       ",  // 게임종료
    nullptr,
};

namespace {

// "정말로 종료하시겠습니까？ {  예  } { 아니오 }"
constexpr const char* QUIT_QUESTION =
    "\xC1\xA4\xB8\xBB\xB7\xCE \xC1\xBE\xB7\xE1\xC7\xCF\xBD\xC3\xB0\xDA\xBD\xC0\xB4\xCF\xB1\xEE\xA3\xBF "
    "{  \xBF\xB9  } { \xBE\xC6\xB4\xCF\xBF\xC0 }";

constexpr int MENU_ROW = 16;
constexpr int MENU_NEW_GAME = 0;
constexpr int MENU_LOAD = 1;
constexpr int ANSWER_YES = 0;
constexpr int DEFAULT_NO = 1;
constexpr int32_t TITLE_MODE = 0;
constexpr int32_t INTRO_MODE = -1;  // the logo and intro tick mode
constexpr int FADE_SPEED = 2;

// The view's height on the window: the campaign's while the slot list shows,
// the title's otherwise.
constexpr int32_t CAMPAIGN_DY_FULL = 48, CAMPAIGN_DY_WINDOWED = 0;
// In both modes the title sits 8 above the campaign view: 40 against 48, -8 against 0.
constexpr int32_t TITLE_DY_FULL = 40, TITLE_DY_WINDOWED = -8;

enum class Outcome { Campaign, TitleAgain, Quit };

// The slot list; true when a game was read.
bool LoadFromTitle() {
    std::memcpy(g_backScreen, g_frontScreen, SCREEN_IMAGE_SIZE);
    FadeToBlack(FADE_SPEED);
    // Clears the pixels only, leaving what precedes them in the image intact.
    std::memset(g_frontScreen + SCREEN_PIXEL_OFFSET, 0, SCREEN_PIXELS_SIZE);
    g_blitDy = g_fullScreen ? CAMPAIGN_DY_FULL : CAMPAIGN_DY_WINDOWED;
    if (LoadGame(-1) == 0) {
        // Only a failed load restores the title's height; after a successful one the campaign
        // keeps its own.
        g_blitDy = g_fullScreen ? TITLE_DY_FULL : TITLE_DY_WINDOWED;
        return false;
    }
    g_campaignSession.resume = 1;
    // Must follow LoadGame, which sets g_stageIndex. A stage of episode 1 gives 2, one of episode
    // 3 gives 4.
    g_campaignSession.nextAction = GetEpisodeOfStage(g_stageIndex) + 1;
    return true;
}

// The menu over the title kept in the work image; it cannot be cancelled.
Outcome RunMenuChoices() {
    for (;;) {
        std::memcpy(g_frontScreen, g_workScreen, SCREEN_IMAGE_SIZE);
        int choice;
        do {
            choice = ShowListMenu(-1, MENU_ROW, g_titleMenuNames, MENU_LOAD, 0);
        } while (choice == -1);
        if (choice == MENU_NEW_GAME) {
            g_campaignSession.resume = 0;
            g_campaignSession.nextAction = NEXT_ACTION_NEW_GAME;
            g_episode = 1;
            return Outcome::Campaign;
        }
        if (choice == MENU_LOAD) return LoadFromTitle() ? Outcome::Campaign : Outcome::TitleAgain;
        // Any answer but yes loops back, and the copy at the top wipes the question off the title.
        if (ShowChoiceLine(-1, MENU_ROW, QUIT_QUESTION, DEFAULT_NO) == ANSWER_YES) {
            StopMusic();
            FadeToBlack(FADE_SPEED);
            g_campaignSession.nextAction = NEXT_ACTION_QUIT;
            g_gameMode = NEXT_ACTION_QUIT;
            return Outcome::Quit;
        }
    }
}

}  // namespace

void RunTitleMenu() {
    ClearScreens();
    for (;;) {
        g_gameMode = INTRO_MODE;
        const int shown = ShowTitleScreen();
        g_gameMode = TITLE_MODE;
        if (shown == TITLE_TIMED_OUT) return;
        // The finished title, to put back under the menu.
        std::memcpy(g_workScreen, g_frontScreen, SCREEN_IMAGE_SIZE);
        g_campaignSession.reserved1 = 0;
        g_tickCounter = 0;
        const Outcome outcome = RunMenuChoices();
        // Quit has already stopped the music, faded and set g_gameMode, so it skips the ending
        // below.
        if (outcome == Outcome::Quit) return;
        if (outcome == Outcome::Campaign) break;
    }
    StopMusicTwin();
    FadeToBlack(FADE_SPEED);
    g_currentMusic = -1;
    g_gameMode = g_campaignSession.nextAction;
}
