// The address, protocol, packet and pattern pages as the capture settings sheet assembles them: each
// page's edits reach the working profile through its own sections only, a reload replaces unsaved
// edits, and Save As keeps what the pages hold.
#include <gtest/gtest.h>

#include <cstring>

#include "AddressFiltersPageModel.h"
#include "CaptureSettingsSheetModel.h"
#include "DataFiltersPageModel.h"
#include "DataPatternEditor.h"
#include "PacketFiltersPageModel.h"
#include "ProtocolFiltersPageModel.h"

namespace {

using Sheet = CCaptureSettingsSheetModel;

class FilterPagesInSheet : public ::testing::Test {
protected:
    FilterPagesInSheet()
    {
        m_Sheet.AttachPage(Sheet::PAGE_ADDRESSES, &m_Addresses);
        m_Sheet.AttachPage(Sheet::PAGE_PROTOCOLS, &m_Protocols);
        m_Sheet.AttachPage(Sheet::PAGE_PACKETS, &m_Packets);
        m_Sheet.AttachPage(Sheet::PAGE_PATTERNS, &m_Patterns);
    }

    static ADDRESS_FILTER_RULE AnyToHost(BYTE last)
    {
        ADDRESS_FILTER_RULE rule{};
        rule.Nodes.Kind = ADDRESS_KIND_IPV4;
        const BYTE address[4] = {10, 1, 2, last};
        std::memcpy(rule.Nodes.Address1, address, sizeof(address));
        rule.AnyAddress = 1;
        return rule;
    }

    static DATA_PATTERN Pattern(const char* description)
    {
        CDataPatternEditor dialog;
        dialog.SetDescription(description);
        dialog.SetOffsetText("12");
        PAGE_MESSAGE message;
        EXPECT_TRUE(dialog.Accept(&message)) << message.Text;
        return dialog.GetPattern();
    }

    // Every page shown once and edited.
    void EditEveryPage()
    {
        m_Addresses.Load();
        m_Protocols.Load();
        m_Packets.Load();
        m_Patterns.Load();
        m_Addresses.Add(-1, AnyToHost(7));
        m_Protocols.SetAllProtocols(false);
        m_Protocols.Tree().SetCheck(CHECK_TREE_FIRST_ID + 1, true);
        m_Packets.FrameTree().SetCheck(1036, false);  // Unicast
        m_Patterns.Add(Pattern("ethertype"));
        m_Patterns.SetAnyPattern(false);
    }

    CCaptureFilterProfiles m_Store;
    Sheet m_Sheet{m_Store, CaptureSheetEngineState::Idle, false};
    CAddressFiltersPageModel m_Addresses{m_Store};
    CProtocolFiltersPageModel m_Protocols{m_Store};
    CPacketFiltersPageModel m_Packets{m_Store};
    CDataFiltersPageModel m_Patterns{m_Store};
};

}  // namespace

TEST_F(FilterPagesInSheet, EachPageSuppliesOnlyItsOwnSections)
{
    CAPTURE_FILTER_PROFILE expected = *m_Store.GetWorking();
    EditEveryPage();
    // A word outside every page's sections that a page copy holds differently must not leak in:
    // each page's copy was taken before the working record changed here.
    CAPTURE_FILTER_PROFILE working = *m_Store.GetWorking();
    working.Buffer.SizeKB = 4096;
    m_Store.SetWorking(working);
    expected.Buffer.SizeKB = 4096;

    expected.AddressRules[0] = AnyToHost(7);
    expected.AddressRuleCount = 1;
    for (int row = 0; row < PROTOCOL_TABLE_ROWS; ++row)
        if (GetProtocolTable()[row].leaf)
            expected.ProtocolFlags[row] = row == 1 ? 1 : 0;
    expected.PacketFilter.Unicast = 0;
    expected.DataPatterns[0] = Pattern("ethertype");
    expected.DataPatternCount = 1;
    expected.PatternCombination = 0;

    const CAPTURE_FILTER_PROFILE assembled = m_Sheet.Assemble();
    EXPECT_EQ(std::memcmp(&assembled, &expected, sizeof(expected)), 0);
}

TEST_F(FilterPagesInSheet, ConfirmMakesTheEditsWorkingAndCancelTakesThemBack)
{
    const CAPTURE_FILTER_PROFILE before = *m_Store.GetWorking();
    EditEveryPage();
    m_Sheet.PressConfirm();
    bool asked = false;
    ASSERT_TRUE(m_Sheet.ConfirmStep([&] { asked = true; }));
    EXPECT_FALSE(asked);  // the default profile is never offered for saving
    EXPECT_NE(std::memcmp(m_Store.GetWorking(), &before, sizeof(before)), 0);
    EXPECT_EQ(m_Store.GetWorking()->AddressRuleCount, 1u);
    EXPECT_EQ(m_Store.GetWorking()->PatternCombination, 0u);

    Sheet again(m_Store, CaptureSheetEngineState::Idle, false);
    CAddressFiltersPageModel addresses{m_Store};
    again.AttachPage(Sheet::PAGE_ADDRESSES, &addresses);
    addresses.Load();
    addresses.Reset();
    again.Cancel();
    EXPECT_EQ(m_Store.GetWorking()->AddressRuleCount, 1u);
}

TEST_F(FilterPagesInSheet, SelectingAProfileReloadsThePagesAndDropsUnsavedEdits)
{
    EditEveryPage();
    ASSERT_TRUE(m_Sheet.SaveAs("Lab"));  // from the patterns page: the all/any choice goes with it
    const int lab = m_Store.GetCurrent();
    EXPECT_EQ(m_Store.GetWorking()->PatternCombination, 0u);
    EXPECT_EQ(m_Store.GetWorking()->DataPatternCount, 1u);

    m_Addresses.Add(-1, AnyToHost(8));  // not saved
    m_Patterns.SetAnyPattern(true);
    ASSERT_TRUE(m_Sheet.SelectProfile(0));
    EXPECT_EQ(m_Addresses.Rules().Rows(), 0);
    EXPECT_EQ(m_Patterns.GetCount(), 0);
    ASSERT_TRUE(m_Sheet.SelectProfile(lab));
    EXPECT_EQ(m_Addresses.Rules().Rows(), 1);
    EXPECT_FALSE(m_Patterns.IsAnyPattern());
    EXPECT_FALSE(m_Packets.FrameTree().GetCheck(1036));
    EXPECT_EQ(m_Protocols.Tree().CountChecked(), 1);
}
