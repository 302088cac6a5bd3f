#include <gtest/gtest.h>

#include <cstdio>

#include "Compare.h"

namespace {
struct OrderCase {
    int a;
    int b;
    int expected;
};

class ProtocolOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(ProtocolOrder, FollowsFixedList)
{
    EXPECT_EQ(CompareProtocolOrder(GetParam().a, GetParam().b), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProtocolOrder,
                         ::testing::Values(OrderCase{0x0800, 0x0806, 1}, OrderCase{0x0806, 0x0800, -1},
                                           OrderCase{0x1234, 0x0800, 0}, OrderCase{0x0800, 0x1234, -1},
                                           OrderCase{3, 2, -1}, OrderCase{0x0800, 0x0800, 0},
                                           OrderCase{0x1234, 0x4321, 0}),
                         [](const ::testing::TestParamInfo<OrderCase>& info) {
                             char name[32];
                             std::snprintf(name, sizeof(name), "0x%04X_vs_0x%04X", info.param.a, info.param.b);
                             return std::string(name);
                         });

TEST(Compare, Numbers)
{
    EXPECT_EQ(CompareDouble(1.5, 1.5), 0);
    EXPECT_EQ(CompareDouble(2.0, 1.5), 1);
    EXPECT_EQ(CompareInt(-1, 0), -1);
    EXPECT_EQ(CompareUInt(0xFFFFFFFFu, 0), 1);
    EXPECT_EQ(CompareInt64(0, 1, 4294967295u, 0), 1);
    EXPECT_EQ(CompareInt64(0, -1, 0, 0), -1);
}
}  // namespace
