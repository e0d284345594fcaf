// The campaign driver: one episode, stage after stage, from a new game, the
// carry-over of the previous episode or a loaded save. Also the record
// through which the title menu, the system menu and the driver pass the next
// action, the episode carry-over, the stage tables and the globals that tell
// where the game stands.
#pragma once

#include <cstddef>
#include <cstdint>

#include "campaign/items.h"
#include "campaign/units.h"

constexpr int STAGE_COUNT = 40;
constexpr int EPISODE1_FIRST_STAGE = 0;
constexpr int EPISODE2_FIRST_STAGE = 15;
constexpr int EPISODE3_FIRST_STAGE = 29;
constexpr int GAME_OVER_MUSIC = 5;

// CampaignSession::nextAction: 1 the title, episode + 1 to play an episode,
// 6 quit the program.
constexpr int32_t NEXT_ACTION_TITLE = 1;
constexpr int32_t NEXT_ACTION_NEW_GAME = 2;
constexpr int32_t NEXT_ACTION_QUIT = 6;

struct CampaignSession {
    int32_t nextAction;
    int32_t reserved1;  // read by nothing
    int32_t musicDevice;
    int32_t voiceOption;
    int32_t displayVariant;
    int32_t reserved5;  // read by nothing
    int32_t resume;     // 1: continue from the game LoadGame read
};

// What travels from the end of episode 1 or 2 to the start of the next
// (memory only; not the save header's order).
struct EpisodeCarry {
    UnitRecord party[PARTY_SLOT_COUNT];
    BagEntry bag[BAG_SIZE];
    int32_t gold;
    int32_t zoom;
    int32_t moveScreen;
    int32_t battleScreen;
    int32_t sideMarkers;
    int32_t battleAnimSpeed;
};
static_assert(sizeof(EpisodeCarry) == 972, "the carry-over is 972 bytes");

extern CampaignSession g_campaignSession;
extern EpisodeCarry g_episodeCarry;

extern int32_t g_gameMode;    // -1 logo and intro, 0 title and demo, 1..3 the episode
extern int32_t g_stageIndex;  // 0..39, 49 in the finale, -1 while the title runs
extern int32_t g_episode;     // 1..3
extern int32_t g_turnNumber;  // turns of the stage played so far; -1 during the prologue
extern int32_t g_partyGold;   // at most 60000
extern int32_t g_musicDevice;
extern int32_t g_voiceOption;     // voice clips in battle
extern int32_t g_displayVariant;  // display flag of the battle scene

// Music number of each stage.
extern const int32_t g_stageMusic[STAGE_COUNT];
// Stage titles of the banner and the save list (code page 949).
extern const char* const g_stageNames[STAGE_COUNT];

// Plays one episode; returns nextAction - 1: 0 the title, 1..3 an episode.
int RunCampaign();
void InitCampaignDefaults();
// The stage banner "*Stage<n>:<title>" for a moment or until a click.
void ShowStageTitle();

// The pieces of RunCampaign, in the order it runs them.
//
// Reads the session record and restores the carry-over for episodes 2 and 3;
// returns the record's resume flag (cleared in the record).
int ReadCampaignSession();
// g_stageIndex = the first stage of g_episode.
void SetEpisodeFirstStage();
// The per-stage reset of a fresh stage: grid, chests, the party's moved
// flags, the stage slots, the stage flags; turn -1.
void ClearStageForStart();
// Sets g_gameMode and g_episode from the stage index and runs its prologue.
void RunStagePrologue();
// The zoom a stage opens with: the one noted before its prologue, or 1 at
// the first stage of a program run (none chosen yet).
void ApplyStageZoom(int notedZoom);
// What a stage's result means for the campaign; 1 when the stage loop ends
// (nextAction is then set), 0 to go on with the next stage.
int ApplyStageResult(int result);
void CaptureEpisodeCarry();
void RestoreEpisodeCarry();

// The first record in slot order that stands on the map (slotId 1 or more),
// or null.
UnitRecord* FindFirstPartyUnit();
// The last slot of the unbroken run of stage units on the map from slot 18:
// 17 when slot 18 is free, never past 61.
int FindPanTargetSlot();
// The stage banner's text for a stage index.
void FormatStageTitle(int stage, char* out, size_t size);

// One poll of each button, so that earlier clicks do not count.
void DiscardPendingClicks();
// Pumps until g_tickCounter reaches `ticks` or a left or right click comes.
void WaitTicksOrClick(int ticks);
