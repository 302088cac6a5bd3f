// The custom chart settings dialog's rules without its window: the cap of ten, the live count,
// "&Reset", "check all", OK refused on an empty choice, and what OK writes back.
// (CheckOptionTree.h and CommandIds.h both name the tree's check-all commands: not in one file.)
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "CustomChartSettingsModel.h"
#include "ProtocolTree.h"

namespace {

CUSTOM_CHART_SETTINGS Selection(std::initializer_list<int> rows)
{
    CUSTOM_CHART_SETTINGS selection{};
    for (int row : rows)
        selection.Protocols[row] = 1;
    return selection;
}

std::vector<int> Rows(const CUSTOM_CHART_ROWS& rows)
{
    return std::vector<int>(rows.Rows, rows.Rows + rows.Count);
}

// Twelve protocols of the TCP group, in row order.
const std::initializer_list<int> kTwelve = {ROW_TCP_BGP,  ROW_TCP_FTP,   ROW_TCP_FTP_DATA, ROW_TCP_GOPHER,
                                            ROW_TCP_H323, ROW_TCP_HTTP,  ROW_TCP_HTTPS,    ROW_TCP_IMAP3,
                                            ROW_TCP_IMAP4, ROW_TCP_IRC,  ROW_TCP_KERBEROS, ROW_TCP_LDAP};

std::vector<int> CheckedRows(const CCustomChartSettingsModel& model)
{
    std::vector<int> rows;
    for (int row = 0; row < PROTOCOL_TREE_ROWS; ++row)
        if (model.Tree().GetCheck(CHECK_TREE_FIRST_ID + row))
            rows.push_back(row);
    return rows;
}

void Click(CCustomChartSettingsModel& model, int row, bool checked)
{
    model.Tree().SetCheck(CHECK_TREE_FIRST_ID + row, checked);
}

}  // namespace

TEST(CustomChartSettingsModelTest, GroupRowsOnlyOpenWithNothingCheckedAndOkIsRefused)
{
    CCustomChartSettingsModel model;
    model.Load(Selection({ROW_IPV4, ROW_TCP}));
    EXPECT_EQ(model.GetCheckedCount(), 0);
    EXPECT_EQ(model.TotalText(), "0");
    EXPECT_EQ(model.MaximumText(), "10");
    EXPECT_EQ(model.GetFirstCheckedRow(), -1);
    std::string refusal;
    EXPECT_FALSE(model.Confirm(&refusal));
    EXPECT_EQ(refusal, "You must select at least one protocol for charting.");
    Click(model, ROW_UDP_DNS, true);
    ASSERT_TRUE(model.Confirm(&refusal));
    // Group rows keep what they held; the protocol rows are the checks.
    EXPECT_EQ(model.Selection().Protocols[ROW_IPV4], 1u);
    EXPECT_EQ(model.Selection().Protocols[ROW_UDP_DNS], 1u);
    EXPECT_EQ(Rows(ChartedProtocolRows(model.Selection())), std::vector<int>{ROW_UDP_DNS});
}

TEST(CustomChartSettingsModelTest, AnEleventhCheckIsRefusedAndAFreedPlaceTakesAnother)
{
    CCustomChartSettingsModel model;
    model.Load(CUSTOM_CHART_SETTINGS{});
    int count = 0;
    for (int row : kTwelve) {
        Click(model, row, true);
        EXPECT_EQ(model.GetCheckedCount(), std::min(++count, 10));
        EXPECT_EQ(model.TotalText(), std::to_string(model.GetCheckedCount()));
    }
    EXPECT_FALSE(model.Tree().GetCheck(CHECK_TREE_FIRST_ID + ROW_TCP_KERBEROS));
    EXPECT_FALSE(model.Tree().GetCheck(CHECK_TREE_FIRST_ID + ROW_TCP_LDAP));
    Click(model, ROW_TCP_BGP, false);
    EXPECT_EQ(model.GetCheckedCount(), 9);
    Click(model, ROW_TCP_LDAP, true);
    EXPECT_EQ(model.GetCheckedCount(), 10);
    EXPECT_TRUE(model.Tree().GetCheck(CHECK_TREE_FIRST_ID + ROW_TCP_LDAP));
}

TEST(CustomChartSettingsModelTest, TwelveStoredProtocolsOpenAsTheFirstTenAndOkDropsTheOthers)
{
    CCustomChartSettingsModel model;
    model.Load(Selection(kTwelve));
    EXPECT_EQ(model.GetCheckedCount(), 10);
    EXPECT_EQ(CheckedRows(model), (std::vector<int>{54, 56, 57, 58, 59, 60, 61, 62, 63, 65}));
    EXPECT_EQ(model.GetFirstCheckedRow(), ROW_TCP_BGP);
    ASSERT_TRUE(model.Confirm(nullptr));
    EXPECT_EQ(model.Selection().Protocols[ROW_TCP_KERBEROS], 0u);
    EXPECT_EQ(model.Selection().Protocols[ROW_TCP_LDAP], 0u);
    EXPECT_EQ(model.Selection().Protocols[ROW_TCP_IRC], 1u);
}

TEST(CustomChartSettingsModelTest, ResetUnchecksAllAndCheckAllStopsAtTen)
{
    CCustomChartSettingsModel model;
    model.Load(Selection({ROW_ARP, ROW_TCP_HTTP}));
    model.Reset();
    EXPECT_EQ(model.GetCheckedCount(), 0);
    EXPECT_TRUE(CheckedRows(model).empty());
    EXPECT_FALSE(model.Confirm(nullptr));
    // "Check all" goes through the same refusal: the first ten protocols of the tree stay checked.
    model.Tree().OnCommand(ID_CHECK_ALL_SELECTIONS);
    EXPECT_EQ(model.GetCheckedCount(), 10);
    EXPECT_EQ(CheckedRows(model), (std::vector<int>{0, 1, 2, 3, 4, 5, 7, 8, 9, 10}));
    model.Tree().OnCommand(ID_UNCHECK_ALL_SELECTIONS);
    EXPECT_EQ(model.GetCheckedCount(), 0);
}
