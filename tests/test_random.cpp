/*
 * Checks the random generator against fixed draws and against its own recurrence, and the clock
 * readers against a time set on the host. The generator keeps its three seeds in a global, so both
 * random tests reset it first.
 */
#include <gtest/gtest.h>

#include "platform/random.h"
#include "tests/support/headless.h"

namespace {

void ResetRandom() { g_randomState = {167, 19960, 5150}; }

TEST(Random, FirstDrawsFromTheSeeds) {
    // From these seeds 171 * 167 = 28557, and the three new seeds add up to 28557 + 8429 + 26456 =
    // 63442.
    ResetRandom();
    EXPECT_EQ(Random(), 63442);
    EXPECT_EQ(g_randomState.s1, 28557);
    EXPECT_EQ(g_randomState.s2, 8429);
    EXPECT_EQ(g_randomState.s3, 26456);
    for (int32_t expected : {45013, 46459, 17256, 74373}) EXPECT_EQ(Random(), expected);
}

// The same recurrence computed directly in 64 bits, over a long run.
TEST(Random, MatchesDirectRecurrenceOverLongRun) {
    ResetRandom();
    int64_t s1 = 167, s2 = 19960, s3 = 5150;
    for (int i = 0; i < 200000; ++i) {
        s1 = 171 * s1 % 30269;
        s2 = 172 * s2 % 30307;
        s3 = 170 * s3 % 30323;
        int32_t r = Random();
        ASSERT_EQ(r, s1 + s2 + s3) << "draw " << i;
        // Each seed is at least 1 and below its modulus, so the sum lies between 3 and 30268 +
        // 30306 + 30322 = 90896.
        ASSERT_GE(r, 3);
        ASSERT_LE(r, 90896);
        // A seed of 0 would stay 0 for good.
        ASSERT_TRUE(g_randomState.s1 > 0 && g_randomState.s1 < 30269);
        ASSERT_TRUE(g_randomState.s2 > 0 && g_randomState.s2 < 30307);
        ASSERT_TRUE(g_randomState.s3 > 0 && g_randomState.s3 < 30323);
    }
}

TEST(Clock, ReadsTheHostLocalTime) {
    host::HeadlessConfig config;
    config.localTime = {1998, 11, 27, 23, 5, 41};
    testsupport::InstallHeadlessHost(config);
    uint16_t year = 0, month = 0, day = 0, hour = 0, minute = 0;
    GetLocalDate(&year, &month, &day);
    GetLocalHourMinute(&hour, &minute);
    EXPECT_EQ(year, 1998);
    EXPECT_EQ(month, 11);
    EXPECT_EQ(day, 27);
    EXPECT_EQ(hour, 23);
    EXPECT_EQ(minute, 5);
}

}  // namespace
