#include <gtest/gtest.h>

#include "CellTextFit.h"

namespace {

// One unit a character, the ellipsis one too, as a fixed-pitch font draws them.
int CharacterCount(std::string_view text)
{
    int count = 0;
    for (char c : text)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

struct CELL_FIT_CASE {
    const char* Name;
    std::string Text;
    int Width;
    CellAlignment Alignment;
    std::string Shown;
};

class FitCellTextTest : public ::testing::TestWithParam<CELL_FIT_CASE> {};

TEST_P(FitCellTextTest, ShowsTheTextOrACutWithItsEllipsis)
{
    const CELL_FIT_CASE& c = GetParam();
    EXPECT_EQ(FitCellText(c.Text, c.Width, c.Alignment, CharacterCount), c.Shown);
}

#define ELLIPSIS "\xE2\x80\xA6"
INSTANTIATE_TEST_SUITE_P(
    CellTexts, FitCellTextTest,
    ::testing::Values(
        CELL_FIT_CASE{"FitsRight", "15.403s", 7, CellAlignment::Right, "15.403s"},
        CELL_FIT_CASE{"FitsLeftWithRoom", "node", 20, CellAlignment::Left, "node"},
        CELL_FIT_CASE{"DurationCutFromTheLeft", "1d 19h 3m 15.403s", 11, CellAlignment::Right, ELLIPSIS "3m 15.403s"},
        CELL_FIT_CASE{"OneShortOfFitting", "1d 19h 3m 15.403s", 16, CellAlignment::Right, ELLIPSIS "19h 3m 15.403s"},
        CELL_FIT_CASE{"SpaceAfterTheEllipsisDropped", "1d 19h 3m 15.403s", 12, CellAlignment::Right,
                      ELLIPSIS "3m 15.403s"},
        CELL_FIT_CASE{"NameCutAtItsEnd", "fileserver.example.lan", 11, CellAlignment::Left, "fileserver" ELLIPSIS},
        CELL_FIT_CASE{"SpaceBeforeTheEllipsisDropped", "Address Resolution", 9, CellAlignment::Left,
                      "Address" ELLIPSIS},
        CELL_FIT_CASE{"CentredCutAtItsEnd", "Unreachable", 6, CellAlignment::Centre, "Unrea" ELLIPSIS},
        CELL_FIT_CASE{"WholeCharactersOnly", "caf\xC3\xA9-\xC3\xA9t\xC3\xA9", 5, CellAlignment::Left,
                      "caf\xC3\xA9" ELLIPSIS},
        CELL_FIT_CASE{"WholeCharactersFromTheRight", "\xE2\x82\xAC" "1,234.56", 4, CellAlignment::Right,
                      ELLIPSIS ".56"},
        CELL_FIT_CASE{"RoomForTheEllipsisAlone", "123,456", 1, CellAlignment::Right, ELLIPSIS},
        CELL_FIT_CASE{"NoRoomAtAll", "123,456", 0, CellAlignment::Right, ELLIPSIS},
        CELL_FIT_CASE{"EmptyStaysEmpty", "", 0, CellAlignment::Left, ""},
        CELL_FIT_CASE{"EachLineOnItsOwn", "Packets\n1d 19h 3m 15.403s", 8, CellAlignment::Right,
                      "Packets\n" ELLIPSIS "15.403s"}),
    [](const ::testing::TestParamInfo<CELL_FIT_CASE>& info) { return std::string(info.param.Name); });
#undef ELLIPSIS

// A proportional font: the widest tail that fits is kept, not a count of characters.
TEST(FitCellText, KeepsWhatFitsInAProportionalFont)
{
    auto measure = [](std::string_view text) {
        int width = 0;
        for (char c : text)
            width += c == '1' ? 3 : ((static_cast<unsigned char>(c) & 0xC0) == 0x80 ? 0 : 7);
        return width;
    };
    // "…1111" is 7 + 12 = 19, "…11111" 22.
    EXPECT_EQ(FitCellText("2211111", 20, CellAlignment::Right, measure), "\xE2\x80\xA6" "1111");
}

}  // namespace
