// Placeholder until the opening demo is built.
#include "story/opening_demo.h"

#include "story/event_hooks.h"

// Placeholder until the opening demo is built.
void RunOpeningDemo() {}

// Placeholder until the opening demo is built: no timeline yet; the tick
// counter still advances, so waits counted in sub-ticks end on the title too.
void TickOpeningTimeline() { ++g_tickCounter; }
