#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DataFiltersPageModel.h"
#include "DataPatternEditor.h"
#include "PageRoundTrip.h"
#include "StandalonePage.h"

namespace {

using DataFiltersPage = PageRoundTripTest;

std::vector<BYTE> DataOf(const DATA_PATTERN& pattern)
{
    return std::vector<BYTE>(pattern.Data, pattern.Data + std::min<DWORD>(pattern.Length, 32));
}

DATA_PATTERN Accepted(CDataPatternEditor& dialog)
{
    PAGE_MESSAGE message;
    EXPECT_TRUE(dialog.Accept(&message)) << message.Text;
    return dialog.GetPattern();
}

CDataPatternEditor Described(const char* description)
{
    CDataPatternEditor dialog;
    dialog.SetDescription(description);
    return dialog;
}

}  // namespace

TEST(DataPatternDialog, ANewPatternIsSixteenZeroHexBytesInNetworkOrder)
{
    CDataPatternEditor dialog;
    EXPECT_EQ(dialog.GetKind(), static_cast<DWORD>(PATTERN_HEX));
    EXPECT_TRUE(dialog.AreHexControlsEnabled());
    EXPECT_FALSE(dialog.AreValueControlsEnabled());
    EXPECT_EQ(dialog.GetHexBytes(), std::vector<BYTE>(16, 0));
    EXPECT_EQ(dialog.GetHexSizeText(), "16");
    EXPECT_EQ(dialog.GetOffsetText(), "0");
    EXPECT_EQ(dialog.GetStartFrom(), 0u);
    EXPECT_TRUE(dialog.IsNetworkOrder());
}

namespace {
struct ValueCase {
    const char* name;
    DWORD type;
    const char* text;
    bool network;
    std::vector<BYTE> bytes;
    const char* listText;
    const char* sizeText;
};
}  // namespace

class DataPatternValues : public ::testing::TestWithParam<ValueCase> {};

TEST_P(DataPatternValues, AreStoredInTheirByteOrderAndListedBack)
{
    const ValueCase& c = GetParam();
    CDataPatternEditor dialog = Described("value");
    dialog.SetKind(PATTERN_VALUE);
    dialog.SetValueType(c.type);
    dialog.SetNetworkOrder(c.network);
    dialog.SetValueText(c.text);
    const DATA_PATTERN pattern = Accepted(dialog);
    EXPECT_EQ(DataOf(pattern), c.bytes);

    StandalonePage<CDataFiltersPageModel> page(CAPTURE_FILTER_PROFILE{});
    page.Add(pattern);
    EXPECT_EQ(page.CellText(0, 6), c.listText);
    EXPECT_EQ(page.CellText(0, 5), c.sizeText);

    // Reopened, the dialog shows the value as it was typed (hexadecimal without "0x").
    CDataPatternEditor again;
    again.Begin(pattern);
    EXPECT_EQ(again.GetValueText(), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, DataPatternValues,
    ::testing::Values(
        ValueCase{"Hex32Network", PATTERN_HEX_32, "A1B2C3D4", true, {0xA1, 0xB2, 0xC3, 0xD4},
                  "0xA1B2C3D4 (network order)", "32 bits"},
        ValueCase{"Hex32Host", PATTERN_HEX_32, "A1B2C3D4", false, {0xD4, 0xC3, 0xB2, 0xA1}, "0xA1B2C3D4", "32 bits"},
        ValueCase{"Numeric16Network", PATTERN_NUMERIC_16, "258", true, {0x01, 0x02}, "258 (network order)",
                  "16 bits"},
        ValueCase{"Numeric16Host", PATTERN_NUMERIC_16, "258", false, {0x02, 0x01}, "258", "16 bits"},
        ValueCase{"Numeric8", PATTERN_NUMERIC_8, "255", false, {0xFF}, "255", "8 bits"},
        ValueCase{"Numeric32Largest", PATTERN_NUMERIC_32, "4294967295", true, {0xFF, 0xFF, 0xFF, 0xFF},
                  "4294967295 (network order)", "32 bits"},
        ValueCase{"Hex8", PATTERN_HEX_8, "7F", false, {0x7F}, "0x7F", "8 bits"},
        ValueCase{"Hex16", PATTERN_HEX_16, "BEEF", true, {0xBE, 0xEF}, "0xBEEF (network order)", "16 bits"}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusalCase {
    const char* name;
    DWORD type;
    const char* text;
    UINT id;
    const char* message;
};

class DataPatternValueRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(DataPatternValueRefusals, KeepTheDialogOpen)
{
    const RefusalCase& c = GetParam();
    CDataPatternEditor dialog = Described("value");
    dialog.SetKind(PATTERN_VALUE);
    dialog.SetValueType(c.type);
    dialog.SetValueText(c.text);
    PAGE_MESSAGE message;
    EXPECT_FALSE(dialog.Accept(&message));
    EXPECT_EQ(message.Id, c.id);
    EXPECT_EQ(message.Text, c.message);
    EXPECT_EQ(message.Control, IDC_PATTERN_VALUE);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DataPatternValueRefusals,
    ::testing::Values(
        RefusalCase{"Missing", PATTERN_NUMERIC_8, "", 1170, "You must enter a value in this field."},
        RefusalCase{"Numeric8TooBig", PATTERN_NUMERIC_8, "256", 1172, "The value specified must be between 0 and 255."},
        RefusalCase{"Numeric16TooBig", PATTERN_NUMERIC_16, "65536", 1176,
                    "The value specified must be between 0 and 65535."},
        RefusalCase{"Numeric32TooBig", PATTERN_NUMERIC_32, "4294967296", 1177,
                    "The value specified must be between 0 and 4294967295."},
        RefusalCase{"Numeric32Negative", PATTERN_NUMERIC_32, "-1", 1177,
                    "The value specified must be between 0 and 4294967295."},
        RefusalCase{"Numeric32FarTooBig", PATTERN_NUMERIC_32, "9999999999", 1177,
                    "The value specified must be between 0 and 4294967295."},
        RefusalCase{"HexDigitsOnly", PATTERN_HEX_16, "12G4", 0, ""},
        RefusalCase{"HexTooLong", PATTERN_HEX_8, "123", 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DataPatternDialog, RequiredFieldsAndLimits)
{
    PAGE_MESSAGE message;
    CDataPatternEditor dialog;
    EXPECT_FALSE(dialog.Accept(&message));
    EXPECT_EQ(message.Control, IDC_PATTERN_DESCRIPTION);
    EXPECT_EQ(message.Id, 1170u);

    dialog.SetDescription(std::string(40, 'd'));
    EXPECT_EQ(dialog.GetDescription().size(), 30u);
    dialog.SetOffsetText("");
    EXPECT_FALSE(dialog.Accept(&message));
    EXPECT_EQ(message.Control, IDC_PATTERN_OFFSET);
    dialog.SetOffsetText("1514");
    EXPECT_FALSE(dialog.Accept(&message));
    EXPECT_EQ(message.Text, "The value specified must be between 0 and 1513.");
    dialog.SetOffsetText("1513");

    dialog.SetHexSizeText("33");
    EXPECT_FALSE(dialog.Accept(&message));
    EXPECT_EQ(message.Control, IDC_PATTERN_HEX_SIZE);
    EXPECT_EQ(message.Text, "The value specified must be between 1 and 32.");
    dialog.SetHexSizeText("");
    EXPECT_FALSE(dialog.Accept(&message));
    EXPECT_EQ(message.Id, 1170u);

    dialog.SetKind(PATTERN_STRING);
    EXPECT_FALSE(dialog.Accept(&message));
    EXPECT_EQ(message.Control, IDC_PATTERN_STRING);
    dialog.SetStringText(std::string(40, 's'));  // the data holds 32 characters
    const DATA_PATTERN pattern = Accepted(dialog);
    EXPECT_EQ(pattern.Length, 32u);
    EXPECT_EQ(pattern.Offset, 1513u);
    EXPECT_EQ(pattern.Kind, static_cast<DWORD>(PATTERN_STRING));
}

TEST(DataPatternDialog, GrowingTheHexSizeKeepsTheTypedBytes)
{
    CDataPatternEditor dialog = Described("hex");
    std::vector<BYTE> sixteen(16);
    for (int i = 0; i < 16; ++i)
        sixteen[static_cast<size_t>(i)] = static_cast<BYTE>(0x10 + i);
    dialog.SetHexBytes(sixteen);
    dialog.SetHexSizeText("20");
    ASSERT_EQ(dialog.GetHexBytes().size(), 20u);
    EXPECT_EQ(dialog.GetHexBytes()[15], 0x1F);
    std::vector<BYTE> twenty(20);
    for (int i = 0; i < 20; ++i)
        twenty[static_cast<size_t>(i)] = static_cast<BYTE>(0xA0 + i);
    dialog.SetHexBytes(twenty);
    const DATA_PATTERN pattern = Accepted(dialog);
    EXPECT_EQ(pattern.Length, 20u);
    EXPECT_EQ(DataOf(pattern), twenty);

    // Shrinking and growing again shows what the data held there.
    CDataPatternEditor again;
    again.Begin(pattern);
    again.SetHexSizeText("4");
    again.SetHexSizeText("8");
    EXPECT_EQ(again.GetHexBytes(), std::vector<BYTE>(twenty.begin(), twenty.begin() + 8));
    again.SetHexSizeText("40");  // outside 1..32: the editor stays
    EXPECT_EQ(again.GetHexBytes().size(), 8u);
}

TEST(DataPatternDialog, AStringPatternReopensWithItsText)
{
    CDataPatternEditor dialog = Described("get");
    dialog.SetKind(PATTERN_STRING);
    dialog.SetStringText("GET /");
    dialog.SetByteLogic(1);
    const DATA_PATTERN pattern = Accepted(dialog);
    EXPECT_EQ(pattern.Length, 5u);
    EXPECT_EQ(pattern.ByteLogic, 1u);
    CDataPatternEditor again;
    again.Begin(pattern);
    EXPECT_EQ(again.GetStringText(), "GET /");
    EXPECT_TRUE(again.AreStringControlsEnabled());
    EXPECT_EQ(again.GetHexBytes(), std::vector<BYTE>(5, 0));
}

TEST(DataPatternList, CellTexts)
{
    DATA_PATTERN hex{};
    std::strcpy(hex.Description, "marker");
    hex.StartFrom = 6;
    hex.Offset = 13;
    hex.Kind = PATTERN_HEX;
    hex.Length = 25;
    hex.ByteLogic = 1;
    for (int i = 0; i < 25; ++i)
        hex.Data[i] = static_cast<BYTE>(i);
    DATA_PATTERN value{};
    value.Kind = PATTERN_VALUE;
    value.ValueType = PATTERN_HEX_16;
    value.ValueLogic = 5;
    value.StartFrom = 9;  // no such start
    StandalonePage<CDataFiltersPageModel> page(CAPTURE_FILTER_PROFILE{});
    page.Add(hex);
    page.Add(value);
    std::vector<std::string> row;
    for (int column = 0; column < CDataFiltersPageModel::COLUMNS; ++column)
        row.push_back(page.CellText(0, column));
    EXPECT_EQ(row, (std::vector<std::string>{"Hex", "marker", "TCP header", "13", "Not equal", "25",
                                             BytesToHexText(hex.Data, 25, 20)}));
    EXPECT_EQ(row[6].substr(row[6].size() - 3), "...");
    EXPECT_EQ(page.CellText(1, 0), "Value");
    EXPECT_EQ(page.CellText(1, 2), "");
    EXPECT_EQ(page.CellText(1, 4), "Not equal (mask)");
    EXPECT_EQ(page.CellText(1, 6), "0x0");
}

TEST(DataPatternList, AddRemoveAndReset)
{
    CAPTURE_FILTER_PROFILE profile{};
    profile.PatternCombination = 0;
    StandalonePage<CDataFiltersPageModel> page(profile);
    EXPECT_FALSE(page.IsAnyPattern());
    DATA_PATTERN pattern{};
    for (int i = 0; i < MAX_FILTER_RULES; ++i) {
        pattern.Offset = static_cast<DWORD>(i);
        ASSERT_EQ(page.Add(pattern), i);
    }
    EXPECT_FALSE(page.CanAdd());
    EXPECT_EQ(page.Add(pattern), -1);
    // With 20 patterns the popup offers no Add; without a selection neither Edit nor Remove.
    EXPECT_EQ(page.PopupItems(3), (std::vector<POPUP_ITEM>{{ID_EDIT_DATA_PATTERN, "&Edit Data Pattern"},
                                                            {ID_REMOVE_DATA_PATTERN, "&Remove Data Pattern"}}));
    EXPECT_TRUE(page.PopupItems(-1).empty());

    EXPECT_TRUE(page.Remove(19));  // the last place is zeroed
    EXPECT_EQ(page.GetCount(), 19);
    EXPECT_EQ(page.GetPattern(19).Offset, 0u);
    EXPECT_TRUE(page.Remove(0));
    EXPECT_EQ(page.GetPattern(0).Offset, 1u);
    EXPECT_EQ(page.GetCount(), 18);
    EXPECT_FALSE(page.CanEdit(18));

    page.Reset();
    page.Store();
    EXPECT_EQ(page.GetCopy().DataPatternCount, 0u);
    EXPECT_EQ(page.GetCopy().PatternCombination, 0u);  // the rule stays
    EXPECT_FALSE(page.CanEdit(0));
}

TEST(DataPatternList, RemovingTheOnlyPatternLeavesNone)
{
    StandalonePage<CDataFiltersPageModel> page(CAPTURE_FILTER_PROFILE{});
    page.Add(DATA_PATTERN{});
    EXPECT_TRUE(page.Remove(0));
    EXPECT_EQ(page.GetCount(), 0);
    EXPECT_EQ(page.CellText(0, 0), "");
}

TEST_F(DataFiltersPage, PatternsRoundTripByteExactThroughTheFile)
{
    CDataFiltersPageModel page{Store()};
    page.Load();
    page.Store();
    EXPECT_TRUE(SameBytes(page.GetCopy(), Working()));

    CDataPatternEditor dialog = Described("port 80");
    dialog.SetStartFrom(6);
    dialog.SetOffsetText("2");
    dialog.SetKind(PATTERN_VALUE);
    dialog.SetValueType(PATTERN_NUMERIC_16);
    dialog.SetValueText("80");
    page.Add(Accepted(dialog));
    page.SetAnyPattern(false);
    page.Store();
    const CAPTURE_FILTER_PROFILE back = ThroughTheFile(page.GetCopy());
    EXPECT_TRUE(SameBytes(back, Named(page.GetCopy())));
    EXPECT_EQ(back.DataPatternCount, 1u);
    EXPECT_EQ(back.PatternCombination, 0u);
    EXPECT_EQ(back.DataPatterns[0].Data[1], 80);
}
