// The scene steps the story is written in: party membership by the sign of
// slotId, scrolls by n and to the edge, poses by character, the fade waits
// and the shake switches.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "campaign/lookups.h"
#include "campaign/map_draw.h"
#include "campaign/map_view.h"
#include "campaign/unit_screens.h"
#include "platform/files.h"
#include "platform/frame.h"
#include "platform/screen.h"
#include "platform/shell.h"
#include "story/episode3_effects.h"
#include "story/scene_steps.h"
#include "tests/map_view_fixture.h"
#include "tests/support/game_window_fixture.h"
#include "tools/sample_data/sample_data.h"

namespace {

class SceneStepsTest : public maptest::MapScreenTest {
protected:
    void AddMember(int slot, int charId, int classId, int slotId) {
        UnitRecord& u = g_unitTable[slot];
        u.slotId = static_cast<int16_t>(slotId);
        u.stats.charId = static_cast<int16_t>(charId);
        u.stats.classId = static_cast<int16_t>(classId);
        u.stats.hp = u.stats.maxHp = 10;
    }
    std::vector<int> SlotIds(int first, int last) const {
        std::vector<int> ids;
        for (int slot = first; slot <= last; ++slot) ids.push_back(g_unitTable[slot].slotId);
        return ids;
    }
};

// A flip swaps who is on the map and who is away; empty slots and the stage
// slots stay as they are. All back brings everyone on.
TEST_F(SceneStepsTest, FlipAndAllBackChangeOnlyThePartySlots) {
    const int party[PARTY_SLOT_COUNT] = {1, -2, 0, 4, -5, 6, 0, 0, 9, -10, 11, 12, 0, -14, 15, 16, 0, 18};
    for (int slot = 0; slot < PARTY_SLOT_COUNT; ++slot) AddMember(slot, slot + 1, 0, party[slot]);
    AddMember(PARTY_SLOT_COUNT, 21, 40, PARTY_SLOT_COUNT + 1);
    AddMember(PARTY_SLOT_COUNT + 1, 22, 40, -(PARTY_SLOT_COUNT + 2));

    Flip();
    for (int slot = 0; slot < PARTY_SLOT_COUNT; ++slot) EXPECT_EQ(g_unitTable[slot].slotId, -party[slot]) << slot;
    EXPECT_EQ(SlotIds(PARTY_SLOT_COUNT, PARTY_SLOT_COUNT + 1),
              (std::vector<int>{PARTY_SLOT_COUNT + 1, -(PARTY_SLOT_COUNT + 2)}));
    Flip();
    for (int slot = 0; slot < PARTY_SLOT_COUNT; ++slot) EXPECT_EQ(g_unitTable[slot].slotId, party[slot]) << slot;

    AllBack();
    for (int slot = 0; slot < PARTY_SLOT_COUNT; ++slot) EXPECT_EQ(g_unitTable[slot].slotId, std::abs(party[slot]));
    AllBack();  // everyone already present: nothing changes
    for (int slot = 0; slot < PARTY_SLOT_COUNT; ++slot) EXPECT_EQ(g_unitTable[slot].slotId, std::abs(party[slot]));
    EXPECT_EQ(g_unitTable[PARTY_SLOT_COUNT + 1].slotId, -(PARTY_SLOT_COUNT + 2));

    TakeOffMap(4);
    TakeOffMap(4);  // twice is still off
    BringBack(2);
    TakeOffMap(77);  // not in the table
    EXPECT_EQ(g_unitTable[3].slotId, -4);
    EXPECT_EQ(g_unitTable[1].slotId, 2);
    EXPECT_FALSE(IsOnMap(4));
    EXPECT_TRUE(IsOnMap(2));
    EXPECT_FALSE(IsOnMap(77));
}

TEST_F(SceneStepsTest, ScrollsGoNStepsOrToTheEdge) {
    maptest::MakeMap(60, 50);
    for (int zoom : {1, 2}) {
        SCOPED_TRACE(zoom);
        maptest::SetZoomAndOrigin(zoom, 10, 8);
        RedrawMap();
        ScrollLeft(2);
        EXPECT_EQ(g_viewX, 10 - 2 * zoom);
        ScrollRight(3);
        EXPECT_EQ(g_viewX, 10 + zoom);
        ScrollUp(1);
        ScrollDown(2, 1);
        EXPECT_EQ(g_viewY, 8 + zoom);
        ScrollLeft(TO_THE_EDGE);
        EXPECT_EQ(g_viewX, 0);
        ScrollUp(TO_THE_EDGE, 2);
        EXPECT_EQ(g_viewY, 0);
        ScrollRight(TO_THE_EDGE);
        EXPECT_EQ(g_viewX, 60 - g_viewCols);
        ScrollDown(TO_THE_EDGE);
        EXPECT_EQ(g_viewY, 50 - g_viewRows);
        ScrollRight(5);  // at the edge already
        EXPECT_EQ(g_viewX, 60 - g_viewCols);
    }
}

// A pose by character is the pose of the character's class; a character
// not in the table poses nobody.
TEST_F(SceneStepsTest, PoseOfPosesTheCharactersClass) {
    ASSERT_NO_FATAL_FAILURE(
        testsupport::MakeSampleFolder(dir_, "/tmp/veltrane-scenesteps-XXXXXX", {sample::WriteMapSheets}));
    testsupport::SetGameFolders(dir_);
    AddMember(0, 3, 4, 1);
    AddMember(1, 6, 10, -2);  // off the map still counts
    const size_t size = sizeof(BitmapInfoHeader) + 4 * 256 + 640 * 192;
    const std::vector<uint8_t> before(reinterpret_cast<uint8_t*>(g_mapCharSheet),
                                      reinterpret_cast<uint8_t*>(g_mapCharSheet) + size);
    auto sheet = [size] {
        const auto* p = reinterpret_cast<const uint8_t*>(g_mapCharSheet);
        return std::vector<uint8_t>(p, p + size);
    };
    auto restore = [&] { std::memcpy(g_mapCharSheet, before.data(), size); };

    for (int charId : {3, 6}) {
        SCOPED_TRACE(charId);
        restore();
        SetClassPose(FindUnitByCharId(charId)->stats.classId, 7);
        const std::vector<uint8_t> expected = sheet();
        ASSERT_NE(expected, before);
        restore();
        PoseOf(charId, 7);
        EXPECT_EQ(sheet(), expected);
    }
    restore();
    PoseOf(99, 7);
    EXPECT_EQ(sheet(), before);
    EXPECT_EQ(g_walkSheet, nullptr);
}

// Both waits end once the fade has run out; the one in waits of 1 passes
// the virtual time in 12 ms steps.
TEST_F(SceneStepsTest, FadeWaitsEndWithTheFade) {
    Palette16 grey;
    std::memset(&grey, 8, sizeof grey);
    for (bool inWaitsOfOne : {false, true}) {
        SCOPED_TRACE(inWaitsOfOne);
        SetPalette16(&g_blackPalette);
        StartPaletteFade(&grey, 2);
        ASSERT_EQ(g_fadeBusy, 1);
        const uint64_t start = host_->Now();
        if (inWaitsOfOne) {
            WaitUntilNoFade();
        } else {
            WaitWhileFading();
        }
        EXPECT_EQ(g_fadeBusy, 0);
        EXPECT_EQ(ScreenColours(g_frontScreen)[0], 8 * 17);
        EXPECT_GT(host_->Now(), start);
        EXPECT_EQ(g_waitMs, 16);
    }
    const uint64_t start = host_->Now();
    WaitUntilNoFade();  // no fade: returns at once
    WaitWhileFading();
    EXPECT_EQ(host_->Now(), start);
}

TEST_F(SceneStepsTest, ShakeOnAndOffSaveAndRestoreTheView) {
    for (int wait : {1, 0}) {
        SCOPED_TRACE(wait);
        g_blitDy = 5;
        ShakeOn();
        EXPECT_EQ(g_viewRect.bottom, SHAKE_VIEW_BOTTOM);
        EXPECT_EQ(g_shakeBaseY, 5);
        EXPECT_EQ(g_fullScreenLocked, 1);
        EXPECT_EQ(g_screenShakeOn, 1);
        g_blitDy = 9;  // as the jitter leaves it
        const uint64_t start = host_->Now();
        ShakeOff(wait);
        EXPECT_EQ(g_blitDy, 5);
        EXPECT_EQ(g_viewRect.bottom, VIEW_BOTTOM);
        EXPECT_EQ(g_fullScreenLocked, 0);
        EXPECT_EQ(g_screenShakeOn, 0);
        if (wait == 0) {
            EXPECT_EQ(host_->Now(), start);
        } else {
            EXPECT_GE(host_->Now(), start + 12);
        }
    }
    g_blitDy = 0;
}

}  // namespace
