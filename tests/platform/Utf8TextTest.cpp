#include <gtest/gtest.h>

#include "Utf8Text.h"

namespace {

struct VALID_UTF8_CASE {
    const char* Name;
    std::string Input;
    std::string Expected;
};

class MakeValidUtf8Test : public ::testing::TestWithParam<VALID_UTF8_CASE> {};

TEST_P(MakeValidUtf8Test, ReplacesEachBadSequenceWithOneReplacementCharacter)
{
    EXPECT_EQ(MakeValidUtf8(GetParam().Input), GetParam().Expected);
}

#define FFFD "\xEF\xBF\xBD"
INSTANTIATE_TEST_SUITE_P(
    StringFunctions, MakeValidUtf8Test,
    ::testing::Values(VALID_UTF8_CASE{"Ascii", "host-1.lan", "host-1.lan"},
                      VALID_UTF8_CASE{"TwoThreeAndFourByteForms", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
                                      "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
                      VALID_UTF8_CASE{"DeleteIsLeftToTheCaller", "a\x7F", "a\x7F"},
                      VALID_UTF8_CASE{"OverlongLeadC1", std::string("a\xC1\x81z"), "a" FFFD FFFD "z"},
                      VALID_UTF8_CASE{"LeadFF", "\xFF", FFFD},
                      VALID_UTF8_CASE{"StrayContinuation", "\x80x", FFFD "x"},
                      VALID_UTF8_CASE{"CutAtTheEnd", "ok\xE2\x82", "ok" FFFD},
                      VALID_UTF8_CASE{"CutBeforeAscii", "\xE2\x82z", FFFD "z"},
                      VALID_UTF8_CASE{"TwoByteFormCutAtTheEnd", "a\xC3", "a" FFFD},
                      VALID_UTF8_CASE{"FourByteFormCutShort", "\xF0\x9F\x98z", FFFD "z"},
                      VALID_UTF8_CASE{"BrokenOffByALeadByte", "\xE2\x82\xC3\xA9", FFFD "\xC3\xA9"},
                      VALID_UTF8_CASE{"RequestPathOfBadBytes", "/a\xC1\xFF\x7F\xE9", "/a" FFFD FFFD "\x7F" FFFD},
                      VALID_UTF8_CASE{"LeadC0", "\xC0\x80", FFFD FFFD},
                      VALID_UTF8_CASE{"LeadF5", "\xF5\x80\x80\x80", FFFD FFFD FFFD FFFD},
                      VALID_UTF8_CASE{"LatinOneText", "caf\xE9 cr\xE8me", "caf" FFFD " cr" FFFD "me"},
                      VALID_UTF8_CASE{"OverlongThreeBytes", "\xE0\x80\xAF", FFFD FFFD FFFD},
                      VALID_UTF8_CASE{"Surrogate", "\xED\xA0\x80", FFFD FFFD FFFD},
                      VALID_UTF8_CASE{"PastTheLastCodePoint", "\xF4\x90\x80\x80", FFFD FFFD FFFD FFFD},
                      VALID_UTF8_CASE{"NoncharacterFFFF", "\xEF\xBF\xBF", FFFD},
                      VALID_UTF8_CASE{"NoncharacterFFFE", "\xEF\xBF\xBE", FFFD},
                      VALID_UTF8_CASE{"LastBeforeTheNoncharacters", "\xEF\xBF\xBD", FFFD},
                      VALID_UTF8_CASE{"EmbeddedZeroKept", std::string("a\0b", 3), std::string("a\0b", 3)}),
    [](const ::testing::TestParamInfo<VALID_UTF8_CASE>& info) { return std::string(info.param.Name); });
#undef FFFD

}  // namespace
