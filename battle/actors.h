// Battle actors, the camera and rendering.
//
// Everything that moves in the battle screen is an actor: the two
// combatants, their shadows, the hit spark, the afterimages and the effect
// actors of one action. The stage is 80 columns of 16 pixels; the camera
// shows 40 of them.
#pragma once

#include <cstdint>

constexpr int BATTLE_ACTOR_COUNT = 42;
constexpr int16_t BATTLE_GROUND_Y = 0xF0;
constexpr int16_t ACTOR_HIDDEN_Y = -99;  // off the drawing area
constexpr int16_t BATTLE_CAMERA_MAX = 80;  // half-columns
constexpr int16_t ACTION_SHEET_ACTOR = 31;  // its sheet is the running action's extra sheet
constexpr int16_t EFFECT_SHEET_ACTOR = 41;  // its sheet is the effect sheet (sprite 99)
constexpr int BATTLE_LAYER_COUNT = 3;

// Layers: 2 back, 1 middle (combatants), 3 front; any other is never drawn.
constexpr int16_t LAYER_BACK = 2;
constexpr int16_t LAYER_MIDDLE = 1;
constexpr int16_t LAYER_FRONT = 3;

// One thing that moves in the battle screen: 51 signed 16-bit fields.
struct BattleActor {
    int16_t drawnOnPage[2];  // -1 hidden, 0 visible, 1 drawn on that page
    int16_t x;               // 16-pixel column on the 80-column stage
    int16_t y;               // pixel line of the sprite's centre
    int16_t frame;
    int16_t sheet;
    int16_t drawFlags;  // bit 0 mirror left-right, bit 1 top-bottom; high byte a silhouette colour
    int16_t drawnX[2];
    int16_t drawnY[2];
    int16_t drawnFrame[2];
    int16_t drawnSheet[2];
    int16_t drawnFlags[2];
    int16_t layer;
    int16_t classModule;
    int16_t state;  // on a shadow: its pose code
    int16_t actionPhase;
    int16_t phaseTimer;
    int16_t shadowActor;
    int16_t firstEffectActor;  // on a shadow: the ripple toggle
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
    int16_t followActor;  // whose x the shadow copies
    int16_t savedX;
    int16_t velocityY;
    int16_t hitsTaken;  // hits received in the current action
    int16_t loopFirst;
    int16_t loopLast;
};
static_assert(sizeof(BattleActor) == 51 * 2);

// Field numbers of the record, for the copies and clears by range.
constexpr int ACTOR_FIELD_STATE = 19;
constexpr int ACTOR_FIELD_LAST_CLEARED = 40;
constexpr int ACTOR_FIELD_AUX_STATE = 41;
constexpr int ACTOR_FIELD_LAST = 50;

extern BattleActor g_battleActors[BATTLE_ACTOR_COUNT];
extern int16_t g_battleCameraTarget;  // the camera in half-columns, 0..80
extern int16_t g_battleDrawPage;      // the front page; the back page is the other
extern int16_t g_nextActorSlot;       // the next actor index and sheet slot handed out
extern int16_t g_battleShakeX;
extern int16_t g_afterimageScheme;
extern int16_t g_afterimageFull;
extern int16_t g_afterimageSource;      // the actor the afterimages trail

// The slots of the action's extra sheet and the effect sheet are kept in the
// sheet fields of two fixed actors.
inline int16_t& g_actionSheetSlot = g_battleActors[ACTION_SHEET_ACTOR].sheet;
inline int16_t& g_effectSheetSlot = g_battleActors[EFFECT_SHEET_ACTOR].sheet;

extern const int16_t g_layerDrawOrder[BATTLE_LAYER_COUNT];  // 2, 1, 3
extern int16_t g_layerDrawList[BATTLE_ACTOR_COUNT];
constexpr int16_t g_cameraStepSlow = 4;
constexpr int16_t g_cameraStepMedium = 6;
constexpr int16_t g_cameraStepFast = 10;

// Fields first..last (record field numbers) of dst take src's.
void CopyActorFields(BattleActor& dst, const BattleActor& src, int first, int last);
void ClearActorFields(BattleActor& actor, int first, int last);
// Both pages' visibility entries: -1 hidden, 0 visible.
void SetActorVisibility(int16_t actor, int16_t value);

void AdvanceActorFrame(int16_t actor);
void CloneActor(int16_t src, int16_t dst);
void ParkActor(int16_t actor);
void HideBattleActor(int16_t actor);
// 1 when the opponent of `side` still stands and lies in the box around the
// striker (dx in columns, dy in pixels), mirrored in x for side 1.
int16_t TestStrikeHitBox(int16_t side, int16_t dx1, int16_t dy1, int16_t dx2, int16_t dy2);
// The same with the box around `actor`.
int16_t TestProjectileHitBox(int16_t actor, int16_t dx1, int16_t dy1, int16_t dx2, int16_t dy2, int16_t side);

void PanCameraSlow(int16_t side);
void PanCameraMedium(int16_t side);
void PanCameraFast(int16_t side);
void ScrollBattleCamera(int16_t target);

void CreateShadowActor(int16_t side);
void InitCombatantActors();
void UpdateShadowActor(int16_t side);

// Fills g_layerDrawList with the visible actors of `layer`, sorted by y;
// returns their count.
int16_t CollectLayerActors(int16_t layer);
void SaveActorDrawnState(int16_t actor);
// Draws the background and the actors layer by layer; mode 0 also presents
// the frame, mode 1 draws the first frame of the battle.
void RenderBattleFrame(int16_t mode);
