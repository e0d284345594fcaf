// Placeholder until the title screen and menu are built.
#include "story/title_menu.h"

#include <cstring>

#include "campaign/campaign.h"
#include "platform/frame.h"
#include "platform/mouse.h"
#include "platform/screen.h"

// Placeholder until the title screen and menu are built: a plain screen
// fades in; a left click starts a new game, a right click quits.
void RunTitleMenu() {
    Palette16 pal = {};
    pal.bgr[1][0] = 8;  // a dark blue
    pal.bgr[1][1] = 4;
    pal.bgr[1][2] = 2;
    std::memset(g_frontScreen + SCREEN_PIXEL_OFFSET, 1, SCREEN_PIXELS_SIZE);
    SetScenePalette(&pal, nullptr);
    FadeToPalette(&pal, 4);
    g_mouseClicks[0].count = 0;
    g_mouseClicks[1].count = 0;
    while (g_mouseClicks[0].count == 0 && g_mouseClicks[1].count == 0) WaitFrame();
    const bool newGame = g_mouseClicks[0].count != 0;
    FadeToBlack(2);
    if (newGame) {
        g_campaignSession.resume = 0;
        g_campaignSession.nextAction = NEXT_ACTION_NEW_GAME;
        g_episode = 1;
    } else {
        g_campaignSession.nextAction = NEXT_ACTION_QUIT;
    }
    g_gameMode = g_campaignSession.nextAction;
}
