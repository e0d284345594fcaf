// The class module kit and harness: the entry template's hooks and the
// kit's steps.
#include <gtest/gtest.h>

#include <cstdlib>

#include "battle/actors.h"
#include "battle/battle_flow.h"
#include "battle/class_modules.h"
#include "battle/classes/module_kit.h"
#include "battle/sprite_sheets.h"
#include "tests/support/class_module_harness.h"

namespace {

using modtest::ClassModuleTest;
using modtest::Foe;
using modtest::TerminationRow;

class ModuleKitTest : public ClassModuleTest {};

// A class row that uses every hook, to watch the template call them.
int g_calls[4];  // idle, reaction, down state, after the action
int TestAction(int16_t side, int16_t variant) {
    BattleActor& a = g_battleActors[side];
    return variant == 7 && a.loopFirst == 3 && a.loopLast == 6 ? 1 : 0;
}
constexpr ClassModuleSpec TEST_SPEC = {
    .idlePair = {0, 2},
    .idle = [](int16_t) { ++g_calls[0]; },
    .hitPair = {{0, 2}, {2, 1}, {2, 2}, {2, 1}},
    .reaction = [](int16_t) { ++g_calls[1]; },
    .stillFrame = {4, 5},
    .knockOutPair = {NO_PAIR, NO_PAIR},
    .knockOut = nullptr,
    .downFrame = {8, 9},
    .groundAfterStruck = true,
    .groundWhenDown = {false, true},
    .downState = nullptr,
    .pose = {POSE_UNCHANGED, POSE_BY_HEIGHT, 0, 8, 8, 5, 5, 3, SHADOW_LYING, SHADOW_LYING},
    .actions = {{}, {TestAction, 7, {3, 6}, [](int16_t) { ++g_calls[3]; }}},
};

TEST_F(ModuleKitTest, EntryTemplateRunsTheRowsHooksAndPoses) {
    modtest::RunModuleCase({});  // leaves the two combatants placed
    BattleActor& a = g_battleActors[0];
    const BattleActor& shadow = g_battleActors[a.shadowActor];
    struct Step {
        int16_t state, y;
        int16_t frame, pose, y1, done;
    } steps[] = {
        {STATE_IDLE, 0xF0, -1, 9, 0xF0, 0},        // own idle, pose left as it was
        {STATE_STRUCK, 0xC0, -1, 5, 0xF0, 0},      // re-grounded, then the pose by height
        {STATE_THROWN, 0xC0, -1, 0, 0xC0, 0},
        {STATE_POSE_4, 0xC0, 5, 8, 0xC0, 0},
        {STATE_DOWN, 0xC0, 8, 2, 0xC0, 0},
        {STATE_HALF_REVIVED, 0xC0, 9, 2, 0xF0, 0},
        {0x0C, 0xF0, -1, 2, 0xF0, 1},               // no row: ends at once
        {0x0D, 0xF0, -1, 2, 0xF0, 1},
        {0x0E, 0xF0, -1, 2, 0xF0, 1},
        {99, 0xF0, -1, 2, 0xF0, 1},
    };
    for (const Step& st : steps) {
        a.state = st.state;
        a.y = st.y;
        g_battleActors[a.shadowActor].state = 9;
        int16_t done = 0;
        RunModuleEntryTick(0, &done, TEST_SPEC);
        if (st.frame >= 0) {
            EXPECT_EQ(a.frame, st.frame) << st.state;
        }
        EXPECT_EQ(a.y, st.y1) << st.state;
        EXPECT_EQ(done, st.done) << st.state;
        if (st.state <= STATE_HALF_REVIVED) {
            EXPECT_EQ(shadow.state, st.pose) << st.state;
        }
    }
    EXPECT_EQ(g_calls[0], 1);
    EXPECT_EQ(g_calls[1], 2);
    EXPECT_EQ(g_calls[3], 1);  // after the 0x0D row only
}

TEST_F(ModuleKitTest, AnActionSheetIsFreedBufferByBuffer) {
    g_actionSheetSlot = 9;
    g_sheetImage[9] = nullptr;
    g_sheetImageLoaded[9] = 0;  // the picture failed to load
    g_sheetSpz[9].block = static_cast<uint8_t*>(std::malloc(40));
    g_sheetSpz[9].size = 40;
    g_sheetSpzLoaded[9] = 1;
    FreeActionSheet();
    EXPECT_EQ(g_sheetSpz[9].block, nullptr);
    EXPECT_EQ(g_sheetSpzLoaded[9], 0);
}

}  // namespace
