// The address, protocol, packet and data pattern pages of the capture settings sheet, made by the
// sheet's page factory in the started program: rules and patterns added through their dialogs reach
// the grids and the page copies, the check-box tree's commands, the range edits of the packet page
// and the pages' refusals.
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "AddressFilterDialog.h"
#include "AddressFiltersPage.h"
#include "CaptureFilterPages.h"
#include "CaptureSettingsSheetModel.h"
#include "CommandIdMap.h"
#include "DataFiltersPage.h"
#include "DataPatternDialog.h"
#include "DialogAnswers.h"
#include "FilterDialogSteps.h"
#include "FiltersSheet.h"
#include "HistoryCombo.h"
#include "HexEditBase.h"
#include "PacketFiltersPage.h"
#include "PortFilterDialog.h"
#include "ProtocolFiltersPage.h"
#include "RunningProgram.h"

using namespace std::chrono_literals;

namespace {

using Sheet = CCaptureSettingsSheetModel;
using test_support::PressOk;
using test_support::Screenshot;
using test_support::WhenModal;
// Start (the command table's number): its header cannot be included beside the page models', which
// declare the popup commands of the trees and lists again.
constexpr UINT kCaptureStart = 32780;

class FilterPagesTest : public test_support::RunningProgramTest {
protected:
    void SetUp() override
    {
        RunningProgramTest::SetUp();
        CancelAdapterDialogs();
        ASSERT_TRUE(theApp().InitInstance());
    }

    void TearDown() override
    {
        if (m_Frame != nullptr)
            m_Frame->Destroy();
        PumpEvents();
        CloseProgram();
        RunningProgramTest::TearDown();
    }

    // The page of a sheet slot, made by the factory, loaded and shown in a window of its own.
    template <class PAGE>
    PAGE* ShowPage(int slot, const char* title)
    {
        m_Frame = new wxDialog(theApp().MainFrame(), wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
                               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
        CProfilePageWnd<CCaptureFilterProfiles>* made =
            CreateCaptureFilterPage(slot, m_Frame, theApp().CaptureFilters());
        auto* page = dynamic_cast<PAGE*>(made);
        EXPECT_NE(page, nullptr);
        if (page == nullptr)
            return nullptr;
        page->LoadPage();
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(made, 1, wxEXPAND);
        m_Frame->SetSizer(sizer);
        m_Frame->SetSize(m_Frame->FromDIP(wxSize(980, 560)));
        m_Frame->Show();
        PumpEvents();
        return page;
    }

    wxDialog* m_Frame = nullptr;
    test_support::DialogAnswers m_Answers;
};

}  // namespace

TEST_F(FilterPagesTest, TheFactoryMakesTheFilterPagesAndNothingElse)
{
    wxWindow* parent = theApp().MainFrame();
    for (int slot = 0; slot < Sheet::PAGE_SLOTS; ++slot) {
        CProfilePageWnd<CCaptureFilterProfiles>* page = CreateCaptureFilterPage(slot, parent, theApp().CaptureFilters());
        const bool ours = slot >= Sheet::PAGE_ADDRESSES && slot <= Sheet::PAGE_DIAGNOSIS;
        EXPECT_EQ(page != nullptr, ours) << slot;
        if (page != nullptr) {
            EXPECT_FALSE(page->GetModel().IsLoaded());  // the sheet loads it
            page->Destroy();
        }
    }
    PumpEvents();
}

TEST_F(FilterPagesTest, AnAddressRuleAddedThroughItsDialogIsInTheGrid)
{
    auto* page = ShowPage<CAddressFiltersPage>(Sheet::PAGE_ADDRESSES, "Addresses");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetGrid()->GetNumberRows(), 0);
    Screenshot("addresses-page-empty");

    WhenModal<CAddressFilterDialog> answer([](CAddressFilterDialog* dialog) {
        auto* node1 = wxDynamicCast(dialog->FindWindow(IDC_ADDRESS_NODE1), wxComboBox);
        auto* any = wxDynamicCast(dialog->FindWindow(1033), wxCheckBox);
        ASSERT_NE(node1, nullptr);
        ASSERT_NE(any, nullptr);
        // A bad address first: the dialog stays with the validator's message.
        node1->SetValue("10.0.0.300");
        any->SetValue(true);
        wxCommandEvent checked(wxEVT_CHECKBOX, 1033);
        checked.SetEventObject(any);
        any->ProcessWindowEvent(checked);
        EXPECT_FALSE(dialog->FindWindow(IDC_ADDRESS_NODE2)->IsEnabled());
        wxDynamicCast(dialog->FindWindow(1059), wxChoice)->SetSelection(1);  // Exclude
        Screenshot("address-filter-dialog");
        PressOk(dialog);
        EXPECT_TRUE(dialog->IsModal());
        node1->SetValue("192.168.7.9");
        PressOk(dialog);
    });
    page->RunRuleCommand(ID_ADD_FILTER_RULE, -1);
    EXPECT_TRUE(answer.Ran());
    ASSERT_EQ(m_Answers.Messages().size(), 1u);
    ASSERT_EQ(page->GetGrid()->GetNumberRows(), 1);
    EXPECT_EQ(page->GetGrid()->GetCellValue(0, 0), "Exclude");
    EXPECT_EQ(page->GetGrid()->GetCellValue(0, 1), "IPv4");
    EXPECT_EQ(page->GetGrid()->GetCellValue(0, 2), "192.168.7.9");
    EXPECT_EQ(page->GetGrid()->GetCellValue(0, 4), "(any address)");
    Screenshot("addresses-page-one-rule");

    // The store step writes the grid into the page copy.
    page->ModelFromControls();
    ASSERT_TRUE(page->GetModel().Store());
    EXPECT_EQ(page->GetModel().GetCopy().AddressRuleCount, 1u);

    // Cancel leaves the grid as it was; Remove empties it.
    WhenModal<CAddressFilterDialog> cancel([](CAddressFilterDialog* dialog) { dialog->EndModal(wxID_CANCEL); });
    page->RunRuleCommand(ID_EDIT_FILTER_RULE, 0);
    EXPECT_TRUE(cancel.Ran());
    EXPECT_EQ(page->GetGrid()->GetCellValue(0, 2), "192.168.7.9");
    page->RunRuleCommand(ID_REMOVE_FILTER_RULE, 0);
    EXPECT_EQ(page->GetGrid()->GetNumberRows(), 0);
}

TEST_F(FilterPagesTest, ProtocolTreeCheckAllAndAPortRuleThroughItsDialog)
{
    auto* page = ShowPage<CProtocolFiltersPage>(Sheet::PAGE_PROTOCOLS, "Protocols");
    ASSERT_NE(page, nullptr);
    CCheckOptionTreeCtrl* tree = page->GetTree();
    CCheckOptionTree& model = page->GetPageModel().Tree();
    const int checkBoxes = model.CountChecked();  // the default profile captures every protocol
    ASSERT_GT(checkBoxes, 100);
    Screenshot("protocols-page");

    int events = 0;
    long expected = 0;
    page->Bind(EVT_CHECK_OPTION_CHANGED, [&](wxCommandEvent& event) {
        ++events;
        EXPECT_EQ(event.GetExtraLong(), expected);
        event.Skip();
    });
    tree->RunCommand(ID_UNCHECK_ALL_SELECTIONS);
    EXPECT_EQ(events, checkBoxes);  // one notice per check box that changed
    EXPECT_EQ(model.CountChecked(), 0);
    const int first = model.FindRow(0);
    EXPECT_EQ(tree->GetItemState(tree->GetItemOf(first)), 0);
    events = 0;
    tree->RunCommand(ID_UNCHECK_ALL_SELECTIONS);
    EXPECT_EQ(events, 0);  // nothing changed, nothing told

    // Nothing checked and no port: the page cannot be left.
    EXPECT_FALSE(page->LeavePage());
    ASSERT_EQ(m_Answers.Messages().size(), 1u);
    EXPECT_EQ(m_Answers.Messages()[0], "No protocols or port numbers were specified. You must specify at least one "
                                       "protocol or port number.");

    WhenModal<CPortFilterDialog> answer([](CPortFilterDialog* dialog) {
        auto* port1 = wxDynamicCast(dialog->FindWindow(IDC_PORT_NUMBER[0]), wxTextCtrl);
        auto* port2 = wxDynamicCast(dialog->FindWindow(IDC_PORT_NUMBER[1]), wxTextCtrl);
        ASSERT_NE(port1, nullptr);
        port1->SetValue("8080");
        port2->SetValue("99999");
        Screenshot("port-filter-dialog");
        PressOk(dialog);  // refused: port 2 out of range
        EXPECT_TRUE(dialog->IsModal());
        port2->SetValue("53");
        wxDynamicCast(dialog->FindWindow(1058), wxChoice)->SetSelection(1);  // port 2 over UDP
        PressOk(dialog);
    });
    page->RunRuleCommand(ID_ADD_FILTER_RULE, -1);
    EXPECT_TRUE(answer.Ran());
    ASSERT_EQ(m_Answers.Messages().size(), 2u);
    EXPECT_EQ(m_Answers.Messages()[1], "The value specified must be between 1 and 65535.");
    CRuleGridCtrl* grid = page->GetGrid();
    ASSERT_EQ(grid->GetNumberRows(), 1);
    EXPECT_EQ(grid->GetCellValue(0, 0), "Include");
    EXPECT_EQ(grid->GetCellValue(0, 1), "(manual)");
    EXPECT_EQ(grid->GetCellValue(0, 2), "8080");
    EXPECT_EQ(grid->GetCellValue(0, 3), "TCP");
    EXPECT_EQ(grid->GetCellValue(0, 4), "53");
    EXPECT_EQ(grid->GetCellValue(0, 5), "UDP");
    EXPECT_EQ(grid->GetCellValue(0, 6), "");
    // An included port rule lets the page be left without a protocol.
    EXPECT_TRUE(page->LeavePage());
    expected = 1;
    events = 0;
    tree->RunCommand(ID_CHECK_ALL_SELECTIONS);
    EXPECT_EQ(events, checkBoxes);
    EXPECT_EQ(model.CountChecked(), checkBoxes);
    Screenshot("protocols-page-port-rule");
}

TEST_F(FilterPagesTest, TheUserRangeItemEnablesTheRangeAndLeavingChecksIt)
{
    auto* page = ShowPage<CPacketFiltersPage>(Sheet::PAGE_PACKETS, "Packets");
    ASSERT_NE(page, nullptr);
    // The default profile has the user range off.
    EXPECT_FALSE(page->GetMinimumEdit()->IsEnabled());
    EXPECT_EQ(page->GetMinimumEdit()->GetValue(), "14");
    CCheckOptionTreeCtrl* sizes = page->GetSizeTree();
    sizes->ToggleItem(sizes->Model().FindId(ID_USER_DEFINED_RANGE));
    EXPECT_TRUE(page->GetMinimumEdit()->IsEnabled());
    EXPECT_TRUE(page->GetMaximumEdit()->IsEnabled());
    Screenshot("packets-page");

    page->GetMinimumEdit()->SetValue("13");
    EXPECT_FALSE(page->LeavePage());
    ASSERT_EQ(m_Answers.Messages().size(), 1u);
    EXPECT_EQ(m_Answers.Messages()[0], "The value specified must be between 14 and 1514.");
    page->GetMinimumEdit()->SetValue("64");
    page->GetMaximumEdit()->SetValue("1000");
    EXPECT_TRUE(page->LeavePage());
    ASSERT_TRUE(page->GetModel().Store());
    EXPECT_EQ(page->GetModel().GetCopy().PacketFilter.RangeMinimum, 64u);
    EXPECT_EQ(page->GetModel().GetCopy().PacketFilter.UserRangeInForce, 1u);

    sizes->RunCommand(ID_UNCHECK_ALL_SELECTIONS);
    EXPECT_FALSE(page->GetMinimumEdit()->IsEnabled());

    // A click on an item's box checks or unchecks it, as the space bar does on the selected item.
    CCheckOptionTreeCtrl* frames = page->GetFrameTree();
    const int unicast = frames->Model().FindId(1036);
    const wxTreeItemId item = frames->GetItemOf(unicast);
    ASSERT_TRUE(frames->Model().GetCheck(1036));
    wxRect label;
    ASSERT_TRUE(frames->GetBoundingRect(item, label, true));
    const int box = frames->GetStateImageList()->GetSize().x;
    wxUIActionSimulator mouse;
    mouse.MouseMove(frames->ClientToScreen(wxPoint(label.x - box / 2 - 2, label.y + label.height / 2)));
    mouse.MouseClick();
    EXPECT_TRUE(PumpUntil([&] { return !frames->Model().GetCheck(1036); }));
    EXPECT_EQ(frames->GetItemState(item), 0);
    frames->SetFocus();
    frames->SelectItem(item);
    PumpEvents();
    mouse.Char(WXK_SPACE);
    EXPECT_TRUE(PumpUntil([&] { return frames->Model().GetCheck(1036); }));
}

TEST_F(FilterPagesTest, ADataPatternAddedThroughItsDialogIsListed)
{
    auto* page = ShowPage<CDataFiltersPage>(Sheet::PAGE_PATTERNS, "Patterns");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetList()->GetItemCount(), 0);

    WhenModal<CDataPatternDialog> answer([](CDataPatternDialog* dialog) {
        // A new pattern opens as 16 zero hex bytes in network order.
        EXPECT_EQ(dialog->GetHexEditor()->Model().GetLength(), 16u);
        PressOk(dialog);  // no description: refused
        EXPECT_TRUE(dialog->IsModal());
        wxDynamicCast(dialog->FindWindow(IDC_PATTERN_DESCRIPTION), wxTextCtrl)->SetValue("web port");
        wxDynamicCast(dialog->FindWindow(1005), wxChoice)->SetSelection(6);  // TCP header
        wxDynamicCast(dialog->FindWindow(IDC_PATTERN_OFFSET), wxTextCtrl)->SetValue("2");
        auto* value = wxDynamicCast(dialog->FindWindow(1018), wxRadioButton);
        value->SetValue(true);
        wxCommandEvent chosen(wxEVT_RADIOBUTTON, 1018);
        chosen.SetEventObject(value);
        value->ProcessWindowEvent(chosen);
        EXPECT_FALSE(dialog->GetHexEditor()->IsEnabled());
        wxDynamicCast(dialog->FindWindow(1057), wxChoice)->SetSelection(1);  // Numeric (16 bits)
        wxDynamicCast(dialog->FindWindow(IDC_PATTERN_VALUE), wxTextCtrl)->SetValue("258");
        Screenshot("data-pattern-dialog");
        PressOk(dialog);
    });
    page->RunPatternCommand(ID_ADD_DATA_PATTERN);
    EXPECT_TRUE(answer.Ran());
    ASSERT_EQ(m_Answers.Messages().size(), 1u);
    EXPECT_EQ(m_Answers.Messages()[0], "You must enter a value in this field.");
    wxListCtrl* list = page->GetList();
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(list->GetItemText(0, 0), "Value");
    EXPECT_EQ(list->GetItemText(0, 1), "web port");
    EXPECT_EQ(list->GetItemText(0, 2), "TCP header");
    EXPECT_EQ(list->GetItemText(0, 5), "16 bits");
    EXPECT_EQ(list->GetItemText(0, 6), "258 (network order)");
    const DATA_PATTERN& pattern = page->GetPageModel().GetPattern(0);
    EXPECT_EQ(pattern.Data[0], 1);
    EXPECT_EQ(pattern.Data[1], 2);
    Screenshot("patterns-page");

    page->GetRuleCombo()->SetSelection(1);
    wxCommandEvent any(wxEVT_CHOICE, page->GetRuleCombo()->GetId());
    any.SetEventObject(page->GetRuleCombo());
    page->GetRuleCombo()->ProcessWindowEvent(any);
    ASSERT_TRUE(page->GetModel().Store());
    EXPECT_EQ(page->GetModel().GetCopy().PatternCombination, 1u);
    EXPECT_EQ(page->GetModel().GetCopy().DataPatternCount, 1u);
}

// Start opens the capture settings sheet: each of the four pages shows in it, a rule added on the
// Addresses page is in the profile that "Start" hands to the capture.
TEST_F(FilterPagesTest, StartShowsEachPageInTheSheetAndTakesTheirEdits)
{
    std::vector<std::string> shown;
    m_Sheets.Answer([&](CFiltersSheet& sheet) {
        const std::pair<int, const char*> pages[] = {{Sheet::PAGE_ADDRESSES, "sheet-addresses"},
                                                     {Sheet::PAGE_PROTOCOLS, "sheet-protocols"},
                                                     {Sheet::PAGE_PACKETS, "sheet-packets"},
                                                     {Sheet::PAGE_PATTERNS, "sheet-patterns"}};
        for (const auto& [slot, name] : pages) {
            ASSERT_TRUE(sheet.ShowSlot(slot)) << name;
            PumpEvents();
            CProfilePageWnd<CCaptureFilterProfiles>* page = sheet.GetSlotPage(slot);
            ASSERT_NE(page, nullptr);
            EXPECT_TRUE(page->IsShownOnScreen()) << name;
            EXPECT_TRUE(page->GetModel().IsLoaded()) << name;
            shown.push_back(name);
            Screenshot(name);
        }
        ASSERT_TRUE(sheet.ShowSlot(Sheet::PAGE_ADDRESSES));
        auto* addresses = dynamic_cast<CAddressFiltersPage*>(sheet.GetSlotPage(Sheet::PAGE_ADDRESSES));
        ASSERT_NE(addresses, nullptr);
        WhenModal<CAddressFilterDialog> answer([](CAddressFilterDialog* dialog) {
            wxDynamicCast(dialog->FindWindow(IDC_ADDRESS_NODE1), wxComboBox)->SetValue("10.9.8.7");
            auto* any = wxDynamicCast(dialog->FindWindow(1033), wxCheckBox);
            any->SetValue(true);
            wxCommandEvent checked(wxEVT_CHECKBOX, 1033);
            checked.SetEventObject(any);
            any->ProcessWindowEvent(checked);
            PressOk(dialog);
        });
        addresses->RunRuleCommand(ID_ADD_FILTER_RULE, -1);
        EXPECT_TRUE(answer.Ran());
        EXPECT_EQ(addresses->GetGrid()->GetCellValue(0, 2), "10.9.8.7");
    });
    wxCommandEvent start(wxEVT_MENU, ToWxId(kCaptureStart));
    theApp().MainFrame()->ProcessWindowEvent(start);
    EXPECT_EQ(m_Sheets.Shown(), 1);
    EXPECT_EQ(m_Sheets.LastConfirmText(), "Start");
    EXPECT_EQ(shown.size(), 4u);
    const CAPTURE_FILTER_PROFILE* working = theApp().CaptureFilters().GetWorking();
    ASSERT_EQ(working->AddressRuleCount, 1u);
    const BYTE expected[4] = {10, 9, 8, 7};
    EXPECT_EQ(std::memcmp(working->AddressRules[0].Nodes.Address1, expected, 4), 0);
}

TEST(AddressHistory, NewestFirstWithoutCopiesOrEmptiesAndAtMostSixteen)
{
    using List = std::vector<std::string>;
    struct Case {
        List before;
        std::string typed;
        List after;
    };
    List full;
    for (int i = 0; i < 16; ++i)
        full.push_back("10.0.0." + std::to_string(i));
    List fullAfter = {"host"};
    fullAfter.insert(fullAfter.end(), full.begin(), full.end() - 1);
    const Case cases[] = {
        {{}, "10.0.0.1", {"10.0.0.1"}},
        {{"a", "b", "c"}, "c", {"c", "a", "b"}},  // typed again: moves to the front
        {{"a"}, "", {"a"}},                       // nothing typed: nothing remembered
        {full, "host", fullAfter},                // the oldest goes
    };
    for (const Case& c : cases)
        EXPECT_EQ(CHistoryCombo::WithFirst(c.before, c.typed), c.after) << c.typed;
}
