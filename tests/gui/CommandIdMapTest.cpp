#include <gtest/gtest.h>

#include <wx/defs.h>

#include "CommandIdMap.h"

// Every command the program can have must survive the trip to a wx id and back, and land below the
// 32767 that wx refuses.
TEST(CommandIdMapTest, EveryCommandRangeRoundTripsBelowTheWxLimit)
{
    for (UINT command : {1006u, 1009u, 10001u, 10005u, 32767u, 32780u, 32860u, 33300u, 49150u, 0xE100u, 0xE101u,
                         0xE141u, 0xE800u, 0xE900u, 0xEFFEu}) {
        const int id = ToWxId(command);
        EXPECT_LT(id, 32767) << command;
        EXPECT_GT(id, 0) << command;
        EXPECT_EQ(FromWxId(id), command) << command;
    }
}

TEST(CommandIdMapTest, StandardCommandsUseStockIds)
{
    EXPECT_EQ(ToWxId(0xE101), wxID_OPEN);
    EXPECT_EQ(ToWxId(0xE141), wxID_EXIT);
    EXPECT_EQ(ToWxId(0xE122), wxID_COPY);
    EXPECT_EQ(ToWxId(32860), 32860 - 16384);
}
