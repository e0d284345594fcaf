// The campaign driver and the stage life cycle.
#include "campaign/campaign.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "campaign/chests.h"
#include "campaign/map_draw.h"
#include "campaign/map_view.h"
#include "campaign/save.h"
#include "campaign/turn_loop.h"
#include "platform/blit.h"
#include "platform/frame.h"
#include "platform/menus.h"
#include "platform/mouse.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "platform/text.h"
#include "story/episode1_prologues.h"
#include "story/episode2_events.h"
#include "story/episode3_effects.h"
#include "story/episode3_prologues.h"
#include "story/event_hooks.h"

CampaignSession g_campaignSession = {};
EpisodeCarry g_episodeCarry = {};

int32_t g_gameMode = 0;
int32_t g_stageIndex = -1;
int32_t g_episode = 1;
int32_t g_turnNumber = 0;
int32_t g_partyGold = 0;
int32_t g_musicDevice = 0;
int32_t g_voiceOption = 0;
int32_t g_displayVariant = 0;

const int32_t g_stageMusic[STAGE_COUNT] = {
    11, 9,  10, 9,  10, 7,  11, 9,  11, 7,   //
    14, 14, 9,  11, 10, 11, 9,  10, 11, 9,   //
    16, 9,  14, 11, 9,  10, 16, 16, 16, 10,  //
    11, 12, 12, 8,  12, 16, 16, 16, 1,  17,
};

const char* const g_stageNames[STAGE_COUNT] = {
    "\xBF\xA9\xC7\xE0\xC0\xC7 \xBD\xC3\xC0\xDB",              // 여행의 시작
    "\xBD\xA3\xBC\xD3\xC0\xC7 \xBD\xC0\xB0\xDD",              // 숲속의 습격
    "\xBB\xEA\xB1\xE6\xC0\xBB \xB3\xD1\xBE\xEE",              // 산길을 넘어
    "\xC8\xE7\xB5\xE9\xB8\xAE\xB4\xC2 \xB9\xE8",              // 흔들리는 배
    "\xC0\xFD\xBA\xAE\xC0\xC7 \xB4\xD9\xB8\xAE",              // 절벽의 다리
    "\xBE\xEE\xB5\xD2\xC0\xC7 \xC7\xD7\xB1\xB8",              // 어둠의 항구
    "\xC7\xD8\xBA\xAF\xC0\xC7 \xB0\xE1\xC5\xF5",              // 해변의 결투
    "\xC6\xF3\xC7\xE3\xC0\xC7 \xB8\xB6\xC0\xBB",              // 폐허의 마을
    "\xB1\xB9\xB0\xE6\xC0\xC7 \xBC\xBA",                      // 국경의 성
    "\xBC\xBA\xB9\xAE \xBE\xD5\xBF\xA1\xBC\xAD",              // 성문 앞에서
    "\xB0\xAD\xBA\xAF\xC0\xC7 \xC3\xDF\xB0\xDD",              // 강변의 추격
    "\xBE\xC8\xB0\xB3\xC0\xC7 \xBD\xA3",                      // 안개의 숲
    "\xB9\xD9\xB4\xD9 \xC0\xA7\xC0\xC7 \xBD\xCE\xBF\xF2",      // 바다 위의 싸움
    "\xB9\xE3\xC0\xC7 \xB5\xB5\xBD\xC3",                      // 밤의 도시
    "\xC3\xB9 \xB9\xF8\xC2\xB0 \xB0\xE1\xC0\xFC",              // 첫 번째 결전
    "\xBB\xF5\xB7\xCE\xBF\xEE \xBF\xA9\xC1\xA4",              // 새로운 여정
    "\xB9\xD9\xC0\xA7 \xB0\xED\xB0\xB3",                      // 바위 고개
    "\xC0\xD2\xBE\xEE\xB9\xF6\xB8\xB0 \xB1\xE6",              // 잃어버린 길
    "\xB8\xB6\xC0\xBB\xC0\xC7 \xC3\xE0\xC1\xA6",              // 마을의 축제
    "\xBD\xA3\xC0\xC7 \xBC\xF6\xC8\xA3\xC0\xDA",              // 숲의 수호자
    "\xC5\xBE\xC0\xC7 \xC0\xD4\xB1\xB8",                      // 탑의 입구
    "\xB1\xB8\xB8\xA7 \xC0\xA7\xC0\xC7 \xB1\xE6",              // 구름 위의 길
    "\xB0\xA5\xB8\xB2\xB1\xE6",                               // 갈림길
    "\xBF\xD5\xB1\xB9\xC0\xC7 \xB1\xD7\xB8\xB2\xC0\xDA",      // 왕국의 그림자
    "\xBA\xC0\xBF\xEC\xB8\xAE\xC0\xC7 \xBF\xE4\xBB\xF5",      // 봉우리의 요새
    "\xBA\xD2\xC5\xB8\xB4\xC2 \xB0\xC5\xB8\xAE",              // 불타는 거리
    "\xBF\xD5\xB1\xC3\xC0\xC7 \xB0\xE8\xB4\xDC",              // 왕궁의 계단
    "\xBA\xF1\xB9\xD0 \xC5\xEB\xB7\xCE",                      // 비밀 통로
    "\xB5\xCE \xB9\xF8\xC2\xB0 \xB0\xE1\xC0\xFC",              // 두 번째 결전
    "\xB8\xB6\xC1\xF6\xB8\xB7 \xBF\xA9\xC7\xE0",              // 마지막 여행
    "\xC8\xA3\xC0\xA7 \xC0\xDB\xC0\xFC",                      // 호위 작전
    "\xB1\xE2\xB0\xE8\xC0\xC7 \xB5\xB5\xBD\xC3",              // 기계의 도시
    "\xBF\xF2\xC1\xF7\xC0\xCC\xB4\xC2 \xBB\xF3\xC1\xA1",      // 움직이는 상점
    "\xC2\xF7\xB0\xA1\xBF\xEE \xC5\xBE",                      // 차가운 탑
    "\xB5\xBF\xB7\xE1\xC0\xC7 \xBC\xB1\xC5\xC3",              // 동료의 선택
    "\xBF\xD5\xC1\xC2\xC0\xC7 \xB9\xE6",                      // 왕좌의 방
    "\xB1\xE2\xB5\xD5\xC0\xC7 \xC8\xB8\xB6\xFB",              // 기둥의 회랑
    "\xC4\xB8\xBD\xB6\xC0\xC7 \xBA\xF1\xB9\xD0",              // 캡슐의 비밀
    "\xBD\xC5\xC0\xC7 \xB9\xAE",                              // 신의 문
    "\xC3\xD6\xC8\xC4\xC0\xC7 \xB0\xE1\xC0\xFC",              // 최후의 결전
};

namespace {

// "ＧＡＭＥ　ＯＶＥＲ"
constexpr const char* GAME_OVER_TEXT =
    "\xA3\xC7\xA3\xC1\xA3\xCD\xA3\xC5\xA1\xA1\xA3\xCF\xA3\xD6\xA3\xC5\xA3\xD2";

constexpr int BANNER_ROW = 9;
constexpr int OPENING_WAIT_TICKS = 60;
constexpr int STAGE_TITLE_TICKS = 180;
constexpr int END_FADE_SPEED = 4;
constexpr int LEAVE_FADE_SPEED = 2;
constexpr int OPENING_FADE_SPEED = 2;

// The opening pan: from the first party unit to the last stage unit, noted
// so that the view can scroll back the same way.
struct OpeningPan {
    const UnitRecord* party = nullptr;
    const UnitRecord* target = nullptr;
    int dx = 0;  // cells between the two view origins
    int dy = 0;
};

OpeningPan PanToStageUnits(const UnitRecord* party) {
    OpeningPan pan;
    int targetSlot = FindPanTargetSlot();
    if (!party) return pan;
    // No stage unit on the map yet: the view opens on the party, with no pan.
    if (targetSlot < PARTY_SLOT_COUNT) {
        CenterViewOn(party->x, party->y);
        return pan;
    }
    pan.party = party;
    pan.target = &g_unitTable[targetSlot];
    CenterViewOn(party->x, party->y);
    int fromX = g_viewX, fromY = g_viewY;
    CenterViewOn(pan.target->x, pan.target->y);
    pan.dx = std::abs(g_viewX - fromX);
    pan.dy = std::abs(g_viewY - fromY);
    return pan;
}

// Each series stops at the map's edge.
void ScrollBackToParty(const OpeningPan& pan) {
    if (!pan.target) return;
    for (int i = 0; i < pan.dy / g_mapZoom; ++i) {
        int moved = pan.target->y < pan.party->y ? ScrollViewDown(0) : ScrollViewUp(0);
        if (!moved) break;
    }
    for (int i = 0; i < pan.dx / g_mapZoom; ++i) {
        int moved = pan.target->x < pan.party->x ? ScrollViewRight() : ScrollViewLeft();
        if (!moved) break;
    }
}

void LoadStageFiles(int stage) {
    LoadStageMap(stage);
    LoadStageUnits(stage);
    LoadMapGraphics(g_stageMapSet[stage]);
    LoadStageChests(g_stageChestLists[stage]);
}

// Everything between the stage's start and its turn loop.
void RunStageOpening(int resuming) {
    const int stage = g_stageIndex;
    const int notedZoom = g_mapZoom;
    FreeMapGraphics();
    if (!resuming) {
        ClearStageForStart();
        RunStagePrologue();
        g_turnNumber = 0;
        g_viewX = g_viewY = 0;
        LoadStageFiles(stage);
    } else {
        LoadMapGraphics(g_stageMapSet[stage]);
    }
    // Music already playing goes on; the stage's music, current but stopped
    // at the end of the previous stage, starts again.
    PlayMusic(g_stageMusic[stage]);
    ApplyStageZoom(notedZoom);
    UnitRecord* party = FindFirstPartyUnit();
    OpeningPan pan;
    if (!resuming) pan = PanToStageUnits(party);
    RedrawMap();
    if (g_fadeSpeed == 0) FadeToPalette(&g_scenePalette, OPENING_FADE_SPEED);
    g_tickCounter = 0;
    DiscardPendingClicks();
    WaitTicksOrClick(OPENING_WAIT_TICKS);
    if (!resuming) ScrollBackToParty(pan);
    ShowStageTitle();
}

// The presentation of a stage's end; ApplyStageResult then decides.
void ShowStageEnd(int result) {
    if (result == STAGE_RESULT_LOST) {
        PlayMusic(GAME_OVER_MUSIC);
        ShowChoiceLine(-1, BANNER_ROW, GAME_OVER_TEXT, 0);
        FadeToBlack(END_FADE_SPEED);
    } else if (result == STAGE_RESULT_CLEARED) {
        PlayMusic(-1);  // stops it; g_currentMusic keeps the number
        FadeToBlack(END_FADE_SPEED);
    }
}

int FinishCampaign() {
    StopMusicTwin();
    FadeToBlack(LEAVE_FADE_SPEED);
    g_currentMusic = -1;
    FreeMapGraphics();
    g_campaignSession.musicDevice = g_musicDevice;
    g_campaignSession.voiceOption = g_voiceOption;
    g_campaignSession.displayVariant = g_displayVariant;
    return g_campaignSession.nextAction - 1;
}

}  // namespace

void InitCampaignDefaults() {
    g_soundEffectsOn = 1;
    // The endings change the shake's strength; a new run starts afresh.
    g_shakeAmplitude = SHAKE_AMPLITUDE_START;
}

int ReadCampaignSession() {
    InitCampaignDefaults();
    const int resume = g_campaignSession.resume;
    g_musicDevice = g_campaignSession.musicDevice;
    g_voiceOption = 0;  // voice clips stay off until a load restores them
    g_displayVariant = g_campaignSession.displayVariant;
    g_campaignSession.resume = 0;
    if (!resume && g_episode > 1) RestoreEpisodeCarry();
    return resume;
}

void SetEpisodeFirstStage() {
    g_stageIndex = g_episode == 3   ? EPISODE3_FIRST_STAGE
                   : g_episode == 2 ? EPISODE2_FIRST_STAGE
                                    : EPISODE1_FIRST_STAGE;
}

void ClearStageForStart() {
    std::memset(g_unitGrid, 0, sizeof g_unitGrid);
    std::memset(g_chestTable, 0, sizeof g_chestTable);
    for (int slot = 0; slot < PARTY_SLOT_COUNT; ++slot) g_unitTable[slot].moved = 0;
    for (int slot = PARTY_SLOT_COUNT; slot < UNIT_SLOT_COUNT; ++slot) g_unitTable[slot].slotId = 0;
    std::memset(g_stageFlags, 0, sizeof g_stageFlags);
    g_turnNumber = -1;
}

void RunStagePrologue() {
    if (g_stageIndex < EPISODE2_FIRST_STAGE) {
        g_gameMode = g_episode = 1;
        RunEpisode1StagePrologue();
    } else if (g_stageIndex < EPISODE3_FIRST_STAGE) {
        g_gameMode = g_episode = 2;
        RunEpisode2StagePrologue();
    } else {
        g_gameMode = g_episode = 3;
        RunEpisode3StagePrologue();
    }
}

void ApplyStageZoom(int notedZoom) {
    // -1 first, so that SetMapZoom applies the zoom and keeps the origin.
    g_mapZoom = -1;
    SetMapZoom(notedZoom < 0 ? 1 : notedZoom);
}

int ApplyStageResult(int result) {
    if (result == STAGE_RESULT_LOST) {
        g_campaignSession.nextAction = NEXT_ACTION_TITLE;
        return 1;
    }
    if (result != STAGE_RESULT_CLEARED) return 1;  // left: the turn loop set nextAction
    ++g_stageIndex;
    if ((g_episode == 1 && g_stageIndex == EPISODE2_FIRST_STAGE) ||
        (g_episode == 2 && g_stageIndex == EPISODE3_FIRST_STAGE)) {
        CaptureEpisodeCarry();
        g_campaignSession.nextAction = g_episode + 2;  // the next episode + 1
        return 1;
    }
    if (g_episode == 3 && g_stageIndex + 1 > STAGE_COUNT) {
        g_campaignSession.nextAction = NEXT_ACTION_TITLE;
        return 1;
    }
    return 0;
}

void CaptureEpisodeCarry() {
    EpisodeCarry& carry = g_episodeCarry;
    std::memcpy(carry.party, g_unitTable, sizeof carry.party);
    std::memcpy(carry.bag, g_sharedBag, sizeof carry.bag);
    carry.gold = g_partyGold;
    carry.zoom = g_mapZoom;
    carry.moveScreen = g_optMoveScreen;
    carry.battleScreen = g_optBattleScreen;
    carry.sideMarkers = g_optSideMarkers;
    carry.battleAnimSpeed = g_optBattleAnimSpeed;
}

void RestoreEpisodeCarry() {
    const EpisodeCarry& carry = g_episodeCarry;
    std::memcpy(g_unitTable, carry.party, sizeof carry.party);
    std::memcpy(g_sharedBag, carry.bag, sizeof carry.bag);
    g_partyGold = carry.gold;
    g_mapZoom = -1;
    SetMapZoom(carry.zoom);
    g_optMoveScreen = carry.moveScreen;
    g_optBattleScreen = carry.battleScreen;
    g_optSideMarkers = carry.sideMarkers;
    g_optBattleAnimSpeed = carry.battleAnimSpeed;
}

UnitRecord* FindFirstPartyUnit() {
    for (UnitRecord& unit : g_unitTable) {
        if (unit.slotId >= 1) return &unit;
    }
    return nullptr;
}

int FindPanTargetSlot() {
    int slot = PARTY_SLOT_COUNT;
    while (slot < UNIT_SLOT_COUNT && g_unitTable[slot].slotId > 0) ++slot;
    return slot - 1;
}

void FormatStageTitle(int stage, char* out, size_t size) {
    std::snprintf(out, size, "*Stage%s:%s", FormatNumber(static_cast<uint32_t>(stage + 1), 0),
                  g_stageNames[stage]);
}

void ShowStageTitle() {
    char text[CHOICE_TEXT_MAX + 1];
    FormatStageTitle(g_stageIndex, text, sizeof text);
    auto* saved = reinterpret_cast<ScreenRectBlock*>(ShowChoiceLine(-1, BANNER_ROW, text, 0));
    g_stageCleared = 0;
    DiscardPendingClicks();
    g_tickCounter = 0;
    WaitTicksOrClick(STAGE_TITLE_TICKS);
    RestoreScreenRect(saved);
}

void DiscardPendingClicks() {
    int x, y;
    PollMouseClick(0, &x, &y);
    PollMouseClick(1, &x, &y);
}

void WaitTicksOrClick(int ticks) {
    int x, y;
    while (g_tickCounter < ticks) {
        if (PollMouseClick(0, &x, &y) != 0) break;
        if (PollMouseClick(1, &x, &y) != 0) break;
    }
}

int RunCampaign() {
    int resuming = ReadCampaignSession();
    // The map buffer and the grid are fixed storage (units.h), so there is
    // nothing to allocate and no allocation to fail.
    if (resuming) ApplyLoadedGame();
    SetScenePalette(&g_blackPalette, nullptr);
    ClearScreenAndShow();
    if (!resuming) SetEpisodeFirstStage();
    for (;;) {
        // Only a damaged save can name a stage outside the tables.
        if (g_stageIndex < 0 || g_stageIndex >= STAGE_COUNT) {
            g_campaignSession.nextAction = NEXT_ACTION_TITLE;
            break;
        }
        RunStageOpening(resuming);
        const int result = RunStageTurnLoop(resuming);
        resuming = 0;
        ShowStageEnd(result);
        if (ApplyStageResult(result)) break;
    }
    return FinishCampaign();
}
