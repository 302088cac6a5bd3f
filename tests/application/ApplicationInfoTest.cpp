#include <gtest/gtest.h>

#include "ApplicationInfo.h"

// Settings written by this version must pass the gate that restores the dashboard gauges (5.20 on).
TEST(ApplicationInfoTest, SettingsVersionOpensEveryGate)
{
    EXPECT_GE(SettingsVersionNumber(), 0x05140000u);
}
