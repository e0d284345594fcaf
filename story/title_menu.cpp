// Placeholder until the title screen and menu are built.
#include "story/title_menu.h"

#include <cstring>

#include "campaign/campaign.h"
#include "platform/frame.h"
#include "platform/mouse.h"
#include "platform/screen.h"

namespace {

constexpr int TITLE_NEXT_QUIT = 6;

}  // namespace

// Placeholder until the title screen and menu are built: a plain screen
// fades in, and the first click quits.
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
    FadeToBlack(2);
    g_gameMode = TITLE_NEXT_QUIT;
}
