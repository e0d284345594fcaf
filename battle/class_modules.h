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

// Knock-out sequences for state 7; over once g_combatantPhase [side] is 0.
void RunBounceKnockOut(int16_t side);
void RunHoverKnockOut(int16_t side);
void RunSlideOffKnockOut(int16_t side);

// Shadow poses an entry writes after a state's handler: a pose code, or
// one of these.
constexpr int16_t POSE_UNCHANGED = -1;
constexpr int16_t POSE_BY_HEIGHT = -2;  // 7 above AIRBORNE_LINE, else 5
// A frame pair whose first entry is NO_PAIR leaves the loop as it is.
constexpr int16_t NO_PAIR = -1;

using ModuleHook = void (*)(int16_t side);
// An action step: 1 on the tick the action ends.
using ModuleAction = int (*)(int16_t side, int16_t variant);

// An action that takes the side only, in an action row.
template <int (*Action)(int16_t)>
int WithoutVariant(int16_t side, int16_t) {
    return Action(side);
}

// What the entry does with one action code.
struct ModuleActionRow {
    ModuleAction run = nullptr;  // null: the code ends at once
    int16_t variant = 0;
    // Set into loopFirst/loopLast before every call when loop[0] is not NO_PAIR.
    int16_t loop[2] = {NO_PAIR, NO_PAIR};
    ModuleHook after = nullptr;  // runs after every call
};

constexpr int MODULE_ACTION_CODES = STATE_LAST_ACTION - STATE_FIRST_ACTION + 1;

// One class's row of the entry template (see RunModuleEntryTick): the frame
// pairs and still frames by state, the hooks that replace the shared steps,
// the poses written after each state's handler, and the action codes.
struct ClassModuleSpec {
    int16_t idlePair[2] = {0, 0};
    ModuleHook idle = nullptr;            // the idle step; null: AdvanceActorFrame
    int16_t hitPair[4][2] = {};           // states 1, 2, 5, 6
    ModuleHook reaction = nullptr;        // states 1, 2, 5, 6; null: RunHitReaction
    int16_t stillFrame[2] = {};           // states 3, 4
    int16_t knockOutPair[2] = {NO_PAIR, NO_PAIR};
    ModuleHook knockOut = RunBounceKnockOut;  // state 7
    int16_t downFrame[2] = {};            // states 8, 9
    bool groundAfterStruck = false;       // state 1 puts y back on the ground line after the reaction
    bool groundWhenDown[2] = {};          // states 8, 9 put y back on the ground line
    // Replaces the whole handling of states 8 and 9 (a class that plays its
    // knock-out there); it may set done.
    void (*downState)(int16_t side, int16_t* done) = nullptr;
    // Written after each state's handler, states 0..9.
    int16_t pose[10] = {SHADOW_STANDING, POSE_BY_HEIGHT, POSE_BY_HEIGHT, POSE_BY_HEIGHT, POSE_BY_HEIGHT,
                        POSE_BY_HEIGHT,  POSE_BY_HEIGHT, POSE_UNCHANGED, SHADOW_LYING,   SHADOW_LYING};
    ModuleActionRow actions[MODULE_ACTION_CODES] = {};  // codes 0x0C..0x12
};

// One tick of the entry template for a class described by `spec`.
void RunModuleEntryTick(int16_t side, int16_t* done, const ClassModuleSpec& spec);

// One idle tick of a hovering class.
void AnimateHoverIdle(int16_t side);
// The spell projectile of the wizard, saber and hermit; 1 when done.
int RunMagicBolt(int16_t side, int16_t variant);

// The shadow pose of the side's combatant.
void SetShadowPose(int16_t side, int16_t pose);
// Shadow pose 7 while the combatant is above AIRBORNE_LINE, else 5.
void SetAirbornePose(int16_t side);
// A pose code, POSE_BY_HEIGHT or POSE_UNCHANGED.
void ApplyPoseRule(int16_t side, int16_t rule);
// Frees the running action's extra sheet, each buffer that its slot holds.
void FreeActionSheet();
// One column away from the opponent: -1 for the left combatant.
int16_t AwayStep(int16_t side);
// The exhausted message for a party unit, the defeated one for an enemy.
void ShowFallMessage(int16_t side);
// The enemy's slide-off knock-out; `follow` runs once the combatant is on
// the ground and with each step it slides.
void RunEnemySlideOffKnockOut(int16_t side, ModuleHook follow = nullptr);
// The first step of the slide-off knock-out: frame loopFirst, busy, and a
// fall step while above the ground line; true once on it.
bool FallToGround(int16_t side);

// The frames and options of a bouncing knock-out (RunBounceKnockOut,
// RunHoverKnockOut and the classes' own variants).
struct KnockOutFrames {
    int16_t start, rising, landed, secondBounce, last;
    int16_t lift = 0;                    // the first step moves y up this much
    int16_t pose = POSE_BY_HEIGHT;       // while it bounces
    bool messages = true;                // the fall message on the last landing
};
// One tick of the bouncing knock-out on subPhase.
void RunKnockOutBounces(int16_t side, const KnockOutFrames& frames);


// The class entries, each defined in its module file under battle/classes/.
void RunFugitiveModule(int16_t side, int16_t* done);       // 0
void RunResistanceModule(int16_t side, int16_t* done);     // 1
void RunPixieModule(int16_t side, int16_t* done);          // 2, 41
void RunFairyModule(int16_t side, int16_t* done);          // 3
void RunWizardModule(int16_t side, int16_t* done);         // 4
void RunSaberModule(int16_t side, int16_t* done);          // 5
void RunChildModule(int16_t side, int16_t* done);          // 6
void RunTamerModule(int16_t side, int16_t* done);          // 7
void RunDancerModule(int16_t side, int16_t* done);         // 8
void RunSuccubusModule(int16_t side, int16_t* done);       // 9
void RunDuckModule(int16_t side, int16_t* done);           // 10
void RunSamuraiModule(int16_t side, int16_t* done);        // 11
void RunMoleManModule(int16_t side, int16_t* done);        // 12
void RunArcherModule(int16_t side, int16_t* done);         // 13
void RunSoldierModule(int16_t side, int16_t* done);        // 14
void RunHermitModule(int16_t side, int16_t* done);         // 15
void RunPaladinModule(int16_t side, int16_t* done);        // 16
void RunCrayfishManModule(int16_t side, int16_t* done);    // 17
void RunMermaidModule(int16_t side, int16_t* done);        // 18
void RunShadowManModule(int16_t side, int16_t* done);      // 19
void RunNinjaModule(int16_t side, int16_t* done);          // 20
void RunWildcatModule(int16_t side, int16_t* done);        // 21
void RunMandrakeModule(int16_t side, int16_t* done);       // 22
void RunZombieModule(int16_t side, int16_t* done);         // 23
void RunPokopokoModule(int16_t side, int16_t* done);       // 24
void RunFishManModule(int16_t side, int16_t* done);        // 25
void RunInfantryModule(int16_t side, int16_t* done);       // 26
void RunAirTrooperModule(int16_t side, int16_t* done);     // 27
void RunCannonTrooperModule(int16_t side, int16_t* done);  // 28
void RunTankTrooperModule(int16_t side, int16_t* done);    // 29
void RunFrogTrooperModule(int16_t side, int16_t* done);    // 30
void RunSigmaModule(int16_t side, int16_t* done);          // 31
void RunSpiritModule(int16_t side, int16_t* done);         // 32
void RunIronManModule(int16_t side, int16_t* done);        // 33
void RunMechanicModule(int16_t side, int16_t* done);       // 34
void RunMechanic2Module(int16_t side, int16_t* done);      // 35
void RunSpearmanModule(int16_t side, int16_t* done);       // 36
void RunStrongmanModule(int16_t side, int16_t* done);      // 37
void RunMonsterFrogModule(int16_t side, int16_t* done);    // 38
void RunDarkPriestModule(int16_t side, int16_t* done);     // 39
void RunClamModule(int16_t side, int16_t* done);           // 40
void RunDestroyerGodModule(int16_t side, int16_t* done);   // 42
void RunMadDoctorModule(int16_t side, int16_t* done);      // 43
void RunClass44Module(int16_t side, int16_t* done);        // 44
