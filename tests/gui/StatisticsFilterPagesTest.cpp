// The pages of the "Network Statistics Filters" sheet and the "Diagnosis" page of the capture
// settings sheet in the started program, reached through their commands: each page shown, edited
// through its controls and dialogs, its refusals, and the edits in the working records afterwards.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/stattext.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/propgrid/propgrid.h>

#include "ActivityFiltersPage.h"
#include "CaptureSettingsSheetModel.h"
#include "CommandIdMap.h"
#include "DialogAnswers.h"
#include "DiagnosisSettingsPage.h"
#include "FilterDialogSteps.h"
#include "FiltersSheet.h"
#include "HistoryCombo.h"
#include "HistoryFiltersPageModel.h"
#include "RunningProgram.h"
#include "StatisticsFiltersPage.h"
#include "StatisticsFiltersSheet.h"
#include "SubnetFilterDialog.h"

namespace {

using test_support::PressOk;
using test_support::Screenshot;
using test_support::WhenModal;
using Slots = CStatisticsFiltersSheetModel;
// Menu commands by number: the command header cannot be included beside the page models'.
constexpr UINT kStatisticsFilters = 32894;
constexpr UINT kCaptureStart = 32780;

void Click(wxWindow* page, int id)
{
    auto* button = wxDynamicCast(page->FindWindow(id), wxButton);
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
}

void Check(wxWindow* page, int id, bool on)
{
    auto* box = wxDynamicCast(page->FindWindow(id), wxCheckBox);
    ASSERT_NE(box, nullptr) << id;
    box->SetValue(on);
    wxCommandEvent checked(wxEVT_CHECKBOX, id);
    checked.SetEventObject(box);
    checked.SetInt(on ? 1 : 0);
    box->ProcessWindowEvent(checked);
}

// What the sheet's OK button does: the sheet closes unless a page refuses.
void PressSheetOk(wxDialog* sheet)
{
    PressOk(sheet);
}

class StatisticsFilterPagesTest : public test_support::RunningProgramTest {
protected:
    void SetUp() override
    {
        RunningProgramTest::SetUp();
        CancelAdapterDialogs();
        ASSERT_TRUE(theApp().InitInstance());
    }
    void TearDown() override
    {
        CloseProgram();
        RunningProgramTest::TearDown();
    }

    test_support::DialogAnswers m_Answers;
};

}  // namespace

TEST_F(StatisticsFilterPagesTest, TheToolsCommandShowsTheThreePagesAndTakesTheirEdits)
{
    std::vector<std::string> shown;
    WhenModal<CStatisticsFiltersSheet> sheetStep([&](CStatisticsFiltersSheet* sheet) {
        EXPECT_EQ(sheet->GetTitle(), "Network Statistics Filters");
        const std::pair<int, const char*> pages[] = {{Slots::PAGE_STATISTICS, "statistics-filters-network"},
                                                     {Slots::PAGE_HISTORY, "statistics-filters-history"},
                                                     {Slots::PAGE_PORT_ACTIVITY, "statistics-filters-port-activity"}};
        for (const auto& [slot, name] : pages) {
            ASSERT_TRUE(sheet->ShowSlot(slot)) << name;
            PumpEvents();
            CProfilePageWnd<CStatisticsFilterProfiles>* page = sheet->GetSlotPage(slot);
            ASSERT_NE(page, nullptr);
            EXPECT_TRUE(page->IsShownOnScreen()) << name;
            EXPECT_TRUE(page->GetModel().IsLoaded()) << name;
            shown.push_back(name);
            Screenshot(name);
        }

        // Network statistics: no protocol keeps the sheet open; a subnet through its dialog.
        ASSERT_TRUE(sheet->ShowSlot(Slots::PAGE_STATISTICS));
        auto* statistics = dynamic_cast<CStatisticsFiltersPage*>(sheet->GetSlotPage(Slots::PAGE_STATISTICS));
        ASSERT_NE(statistics, nullptr);
        Click(statistics, ID_STATISTICS_PROTOCOLS_RESET);
        EXPECT_EQ(statistics->GetPageModel().Tree().CountChecked(), 0);
        PressSheetOk(sheet);
        EXPECT_TRUE(sheet->IsModal());
        ASSERT_EQ(m_Answers.Messages().size(), 1u);
        EXPECT_EQ(m_Answers.Messages()[0], "No protocols were specified. You must specify at least one protocol.");
        Click(statistics, ID_STATISTICS_PROTOCOLS_SET);
        WhenModal<CSubnetFilterDialog> subnet([this](CSubnetFilterDialog* dialog) {
            auto* text = wxDynamicCast(dialog->FindWindow(IDC_SUBNET_TEXT), wxComboBox);
            ASSERT_NE(text, nullptr);
            text->SetValue("192.168.300.1");
            wxDynamicCast(dialog->FindWindow(1015), wxChoice)->SetSelection(1);  // Exclude
            Screenshot("subnet-dialog");
            PressOk(dialog);
            EXPECT_TRUE(dialog->IsModal()) << "a bad subnet keeps the dialog";
            EXPECT_EQ(m_Answers.Messages().size(), 2u);
            text->SetValue("192.168.255.255");
            PressOk(dialog);
        });
        statistics->GetGrid()->RunSubnetCommand(ID_ADD_IP_SUBNET, 0);
        EXPECT_TRUE(subnet.Ran());
        ASSERT_EQ(statistics->GetGrid()->GetNumberRows(), 1);
        EXPECT_EQ(statistics->GetGrid()->GetCellValue(0, 0), "Exclude");
        EXPECT_EQ(statistics->GetGrid()->GetCellValue(0, 1), "192.168.255.255");
        Check(statistics, IDC_LOCAL_MAC, true);
        Screenshot("statistics-filters-network-edited");

        // History: the address entry follows its check box; a typed subnet.
        ASSERT_TRUE(sheet->ShowSlot(Slots::PAGE_HISTORY));
        auto* history = dynamic_cast<CActivityFiltersPage*>(sheet->GetSlotPage(Slots::PAGE_HISTORY));
        ASSERT_NE(history, nullptr);
        Check(history, IDC_HISTORY_FILTER_ON, false);
        EXPECT_FALSE(history->GetAddressCombo()->IsEnabled());
        Check(history, IDC_HISTORY_FILTER_ON, true);
        EXPECT_TRUE(history->GetAddressCombo()->IsEnabled());
        history->GetAddressCombo()->SetValue("10.1.255.255");
        Click(history, ID_ACTIVITY_RESET);
        Screenshot("statistics-filters-history-edited");

        // Port activity: no category keeps the page (the sheet's OK too).
        ASSERT_TRUE(sheet->ShowSlot(Slots::PAGE_PORT_ACTIVITY));
        auto* ports = dynamic_cast<CActivityFiltersPage*>(sheet->GetSlotPage(Slots::PAGE_PORT_ACTIVITY));
        ASSERT_NE(ports, nullptr);
        Click(ports, ID_ACTIVITY_RESET);
        PressSheetOk(sheet);
        EXPECT_TRUE(sheet->IsModal());
        ASSERT_EQ(m_Answers.Messages().size(), 3u);
        EXPECT_EQ(m_Answers.Messages()[2], "Please select at least one category to be displayed.");
        Click(ports, ID_ACTIVITY_SET);
        PressSheetOk(sheet);
        EXPECT_FALSE(sheet->IsModal());
    });
    wxCommandEvent command(wxEVT_MENU, ToWxId(kStatisticsFilters));
    theApp().MainFrame()->ProcessWindowEvent(command);
    EXPECT_TRUE(sheetStep.Ran());
    EXPECT_EQ(shown.size(), 3u);

    const NETWORK_STATISTICS_FILTER* working = theApp().StatisticsFilters().GetWorking();
    ASSERT_EQ(working->SubnetCount, 1u);
    const BYTE subnet[4] = {192, 168, 255, 255};
    EXPECT_EQ(std::memcmp(working->Subnets[0].Address, subnet, 4), 0);
    EXPECT_EQ(working->Subnets[0].Kind, 0x101u);
    EXPECT_EQ(working->LocalMac, 1u);
    EXPECT_EQ(working->HistoryAddress.FilterOn, 1u);
    const BYTE address[4] = {10, 1, 255, 255};
    EXPECT_EQ(std::memcmp(working->HistoryAddress.Address, address, 4), 0);
    for (DWORD flag : working->HistoryApplications)
        EXPECT_EQ(flag, 0u);
    EXPECT_EQ(working->PortActivityCategories[0], 1u);
}

TEST_F(StatisticsFilterPagesTest, TheDiagnosisPageShowsAnEventAndClampsItsThreshold)
{
    bool ran = false;
    m_Sheets.Answer([&](CFiltersSheet& sheet) {
        ASSERT_TRUE(sheet.ShowSlot(CCaptureSettingsSheetModel::PAGE_DIAGNOSIS));
        PumpEvents();
        auto* page = dynamic_cast<CDiagnosisSettingsPage*>(sheet.GetSlotPage(CCaptureSettingsSheetModel::PAGE_DIAGNOSIS));
        ASSERT_NE(page, nullptr);
        ran = true;
        // Opens on the first group: its name alone, no texts.
        wxPropertyGrid* properties = page->GetProperties();
        EXPECT_NE(properties->GetPropertyByLabel("Application Layer"), nullptr);
        EXPECT_EQ(properties->GetPropertyByName("Color"), nullptr);
        EXPECT_EQ(page->GetDescription()->GetLabel(), "");
        // The bold headings are whole before any event is picked.
        for (const wxWindowID id : {1041, 1043}) {
            auto* heading = dynamic_cast<wxStaticText*>(page->FindWindow(id));
            ASSERT_NE(heading, nullptr) << id;
            EXPECT_TRUE(heading->GetFont().GetWeight() >= wxFONTWEIGHT_BOLD);
            EXPECT_GE(heading->GetSize().x, heading->GetTextExtent(heading->GetLabel()).x) << id;
        }
        Screenshot("diagnosis-page");

        page->SelectRow(7);  // "HTTP 404 Not Found Error"
        ASSERT_NE(properties->GetPropertyByName("Severity"), nullptr);
        EXPECT_EQ(properties->GetPropertyByName("Severity")->GetValueAsString(), "Warning");
        EXPECT_EQ(properties->GetPropertyByName("Threshold"), nullptr);
        EXPECT_NE(page->GetDescription()->GetLabel(), "");
        EXPECT_NE(page->GetCauses()->GetLabel(), "");
        Screenshot("diagnosis-page-event");

        page->SelectRow(69);  // "Time-to-live value"
        wxPGProperty* threshold = properties->GetPropertyByName("Threshold");
        ASSERT_NE(threshold, nullptr);
        EXPECT_EQ(threshold->GetLabel(), "Time-to-live value");
        threshold->SetValueFromString("300");
        page->SelectRow(0);
        page->SelectRow(69);
        EXPECT_EQ(properties->GetPropertyByName("Threshold")->GetValueAsString(), "240");
        Click(page, ID_DIAGNOSIS_SET);
    });
    wxCommandEvent start(wxEVT_MENU, ToWxId(kCaptureStart));
    theApp().MainFrame()->ProcessWindowEvent(start);
    EXPECT_TRUE(ran);
    const CAPTURE_FILTER_PROFILE* working = theApp().CaptureFilters().GetWorking();
    EXPECT_EQ(working->Diagnosis[69].Threshold, 240);
    for (int kind = 0; kind < DIAGNOSIS_EVENT_KIND_COUNT; ++kind) {
        if (GetDiagnosisEventKinds()[kind].IsEvent) {
            EXPECT_EQ(working->Diagnosis[kind].Enabled, 1u) << kind;
        }
    }
}
