#include <gtest/gtest.h>

#include "FieldValidators.h"
#include "support/TestNames.h"

namespace {
TEST(FieldValidators, RequiredFields)
{
    std::string message;
    EXPECT_FALSE(ValidateRequiredField("", &message));
    EXPECT_EQ(message, "You must enter a value in this field.");
    EXPECT_TRUE(ValidateRequiredField("x", &message));
    EXPECT_FALSE(ValidateRequiredText("", &message));
    EXPECT_TRUE(ValidateRequiredText(" ", &message));
    std::string out;
    EXPECT_FALSE(ValidateRequiredTrimmed("   \t", &out, &message));
    EXPECT_EQ(message, "You must enter a value in this field.");
}

namespace {
struct RangeCase {
    const char* text;
    bool valid;
};
}  // namespace

class IntRangeTrimmed : public ::testing::TestWithParam<RangeCase> {};

TEST_P(IntRangeTrimmed, OneTo65535)
{
    std::string out;
    std::string message;
    EXPECT_EQ(ValidateIntRangeTrimmed(GetParam().text, 1, 65535, &out, &message), GetParam().valid ? TRUE : FALSE)
        << GetParam().text;
    if (!GetParam().valid) {
        EXPECT_EQ(message, "The value specified must be between 1 and 65535.");
    }
}

INSTANTIATE_TEST_SUITE_P(Table, IntRangeTrimmed,
                         ::testing::Values(RangeCase{"0", false}, RangeCase{"70000", false}, RangeCase{"  42  ", true},
                                           RangeCase{"1", true}, RangeCase{"65535", true},
                                           RangeCase{"99999999999999999999", false}, RangeCase{"abc", false},
                                           RangeCase{"-5", false}),
                         [](const ::testing::TestParamInfo<RangeCase>& info) {
                             return test_support::TestName(info.param.text) + (info.param.valid ? "_accepted" : "_refused");
                         });

TEST(FieldValidators, TrimsTheEndOnly)
{
    std::string out;
    EXPECT_FALSE(GetTrimmedText("  42  ", &out));
    EXPECT_EQ(out, "  42");
    EXPECT_TRUE(GetTrimmedText(" \r\n", &out));
}

TEST(FieldValidators, RangeMessages)
{
    std::string message;
    EXPECT_FALSE(ValidateIntRange("-3", -2, 5, &message));
    EXPECT_EQ(message, "The value specified must be between -2 and 5.");
    EXPECT_TRUE(ValidateIntRange("", -2, 5, &message));  // reads as 0, as the dialogs test for empty first
    EXPECT_FALSE(ValidateLongRange("2147483647", 0, 100, &message));
    EXPECT_EQ(message, "The value specified must be between 0 and 100.");
    EXPECT_FALSE(ValidateUIntRange("-1", 0, 4000000000u, &message));  // -1 is 4294967295 unsigned
    EXPECT_EQ(message, "The value specified must be between 0 and 4000000000.");
    EXPECT_TRUE(ValidateULongRange("3000000000", 0, 4000000000u, &message));
    EXPECT_FALSE(ValidateULongRange("5000000000", 0, 4000000000u, &message));
    EXPECT_TRUE(ValidateULongRange("2147483647", 0, 4294967295u, &message));
    EXPECT_STREQ(ValidationMessageText(IDS_LONG_RANGE), "The value specified must be between %ld and %ld.");
}

TEST(FieldValidators, HexField)
{
    EXPECT_TRUE(ValidateHexField("", 2));
    EXPECT_TRUE(ValidateHexField("0a1B", 2));
    EXPECT_FALSE(ValidateHexField("0a1B2", 2));
    EXPECT_FALSE(ValidateHexField("0g", 2));
}
}  // namespace
