/*
 * Packs two coordinates into one LPARAM and reads both halves back.
 */
#include <gtest/gtest.h>

#include "host/host.h"

TEST(HostSmoke, LParamPacksCoordinates) {
    host::LPARAM l = host::MakeLParam(12, 34);
    EXPECT_EQ(host::LoWord(l), 12);
    EXPECT_EQ(host::HiWord(l), 34);
}
