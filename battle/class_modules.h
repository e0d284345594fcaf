// The class module protocol: the entry that the strike exchange calls once
// per frame for each combatant, the combatant states it handles, the shared
// knock-out handlers, the hovering idle, the shared magic bolt and the table
// of modules by class.
#pragma once

#include <cstdint>

#include "platform/screen.h"

// One tick of a combatant: side 0 is actor 0 (left), 1 actor 1 (right).
// `done` is written only when an action ends or the state is not handled.
using ClassModuleEntry = void (*)(int16_t side, int16_t* done);

constexpr int CLASS_MODULE_COUNT = 45;  // class ids 0..44

// Combatant states (the `state` of actors 0 and 1).
constexpr int16_t STATE_IDLE = 0;
constexpr int16_t STATE_STRUCK = 1;         // pushed back
constexpr int16_t STATE_THROWN = 2;         // pushed back, falls under gravity
constexpr int16_t STATE_POSE_3 = 3;
constexpr int16_t STATE_POSE_4 = 4;
constexpr int16_t STATE_FLINCH = 5;         // struck in place
constexpr int16_t STATE_FLINCH_RESET = 6;   // as 5, the sub-step restarted
constexpr int16_t STATE_KNOCKED_OUT = 7;    // the knock-out sequence runs
constexpr int16_t STATE_DOWN = 8;           // 0 hit points when placed
constexpr int16_t STATE_HALF_REVIVED = 9;
constexpr int16_t STATE_FIRST_ACTION = 0x0C;
constexpr int16_t STATE_LAST_ACTION = 0x12;

constexpr int16_t AIRBORNE_LINE = 0xE2;  // above it a shadow shows the high pose

// Shadow pose codes the modules set.
constexpr int16_t SHADOW_STANDING = 1;
constexpr int16_t SHADOW_LYING = 2;
constexpr int16_t SHADOW_WALKING = 3;
constexpr int16_t SHADOW_STRUCK = 4;
constexpr int16_t SHADOW_AIRBORNE_LOW = 5;
constexpr int16_t SHADOW_AIRBORNE_HIGH = 7;

extern const ClassModuleEntry g_classModuleTable[CLASS_MODULE_COUNT];
// Walking frame offsets by step (step AND 3).
extern const int16_t g_walkCycle[4];
// 1 when a combatant of the class can be lifted, launched or thrown.
extern const int16_t g_classLiftable[CLASS_MODULE_COUNT];
// Height above the ground line of a hovering combatant.
extern const int16_t g_hoverBob[18];
extern const Palette16 g_hitFlashPalette;
extern const Palette16 g_whitePalette;

// What the common entry template needs of a class.
enum ModuleIdleKind : int16_t { IDLE_LOOP, IDLE_HOVER };
struct ClassModuleSpec {
    int16_t idleFirst, idleLast;
    ModuleIdleKind idleKind;
    int16_t hitPair[4][2];   // states 1, 2, 5, 6: loopFirst, loopLast
    int16_t stillFrame[4];   // states 3, 4, 8, 9
    int16_t knockOutPair[2];
    int16_t groundWhenDown;  // 1: states 8 and 9 put y back on the ground line
    void (*knockOut)(int16_t side);
    // The action for a code 0x0C..0x12; 1 when it has ended. Codes the class
    // does not handle end at once.
    int (*action)(int16_t side, int16_t code);
};

// One tick of the entry template for a class described by `spec`.
void RunModuleEntryTick(int16_t side, int16_t* done, const ClassModuleSpec& spec);

// Knock-out sequences for state 7; over once g_combatantPhase [side] is 0.
void RunBounceKnockOut(int16_t side);
void RunHoverKnockOut(int16_t side);
void RunSlideOffKnockOut(int16_t side);
// One idle tick of a hovering class.
void AnimateHoverIdle(int16_t side);
// The spell projectile of the wizard, saber and hermit; 1 when done.
int RunMagicBolt(int16_t side, int16_t variant);

// The shadow pose of the side's combatant.
void SetShadowPose(int16_t side, int16_t pose);
// Frees the running action's extra sheet when its slot holds one.
void FreeActionSheet();

// The module every class uses until its own is built.
void RunPlaceholderModule(int16_t side, int16_t* done);
