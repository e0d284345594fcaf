// Battle actors, the camera and rendering.
#pragma once

#include <cstdint>

constexpr int BATTLE_ACTOR_COUNT = 42;

// One thing that moves in the battle screen: 51 signed 16-bit fields.
struct BattleActor {
    int16_t drawnOnPage[2];  // -1 hidden, 0 visible, 1 drawn on that page
    int16_t x;               // 16-pixel column on the 80-column stage
    int16_t y;               // pixel line of the sprite's centre
    int16_t frame;
    int16_t sheet;
    int16_t drawFlags;
    int16_t drawnX[2];
    int16_t drawnY[2];
    int16_t drawnFrame[2];
    int16_t drawnSheet[2];
    int16_t drawnFlags[2];
    int16_t layer;
    int16_t classModule;
    int16_t state;
    int16_t actionPhase;
    int16_t phaseTimer;
    int16_t shadowActor;
    int16_t firstEffectActor;
    int16_t tickCount;
    int16_t groundY;
    int16_t aux1;
    int16_t aux2;
    int16_t unused28;
    int16_t knockbackSpeed;
    int16_t unused30;
    int16_t aux3;
    int16_t unused32[9];
    int16_t auxState;
    int16_t partActor;
    int16_t savedSheet;
    int16_t subPhase;
    int16_t followActor;
    int16_t savedX;
    int16_t velocityY;
    int16_t hitsTaken;  // hits received in the current action
    int16_t loopFirst;
    int16_t loopLast;
};
static_assert(sizeof(BattleActor) == 51 * 2);

extern BattleActor g_battleActors[BATTLE_ACTOR_COUNT];
extern int16_t g_battleCameraTarget;  // the camera in half-columns, 0..80
extern int16_t g_battleDrawPage;      // the front page
extern int16_t g_nextActorSlot;       // the next actor index and sheet slot handed out
extern int16_t g_battleShakeX;
extern int16_t g_afterimageScheme;
extern int16_t g_afterimageFull;
