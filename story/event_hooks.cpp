// Placeholder until the event hooks are built.
#include "story/event_hooks.h"

#include "campaign/campaign.h"

int32_t g_tickCounter = 0;

// Placeholder until the event hooks are built: the episode clocks only count.
void DispatchTimerTick() {
    switch (static_cast<uint32_t>(g_gameMode)) {
        case 1:
        case 2:
        case 3: ++g_tickCounter; break;
        default: break;
    }
}
