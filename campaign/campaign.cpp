// Placeholder until the campaign driver is built.
#include "campaign/campaign.h"

int32_t g_gameMode = 0;
int32_t g_stageIndex = -1;
int32_t g_episode = 1;

// Placeholder until the campaign driver is built: back to the title.
int RunCampaign() { return 0; }
