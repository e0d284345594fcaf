// The campaign driver and the globals that tell where the game stands.
#pragma once

#include <cstdint>

extern int32_t g_gameMode;    // -1 logo and intro, 0 title and demo, 1..3 the episode
extern int32_t g_stageIndex;  // -1 while the title runs
extern int32_t g_episode;

// Plays one episode; returns what follows: 0 the title, 1..3 an episode.
int RunCampaign();
