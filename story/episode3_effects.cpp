// Placeholder until the episode 3 scene effects are built.
#include "story/episode3_effects.h"

#include "story/event_hooks.h"

// Placeholder until the episode 3 scene effects are built: no scene switches
// an effect on yet, so the tick only counts.
void TickEpisode3Effects() { ++g_tickCounter; }
