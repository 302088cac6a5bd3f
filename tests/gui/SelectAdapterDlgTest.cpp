#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/dataview.h>
#include <wx/docview.h>
#include <wx/listctrl.h>

#include "CommandIdMap.h"
#include "GuiTestSupport.h"
#include "MainFrame.h"
#include "SelectAdapterDlg.h"
#include "ZelnaApp.h"

namespace {

const BYTE kNoAddress[6] = {};
const BYTE kInUse[6] = {0x02, 0x00, 0x00, 0x00, 0x00, 0x02};

ADAPTER_PROPERTIES Entry(const char* description, const char* name, uint32_t linkSpeed)
{
    DRIVER_ADAPTER_INFO info;
    info.ServiceName = name;
    info.LinkSpeed = static_cast<ULONGLONG>(linkSpeed) * 100;
    info.Mtu = 1500;
    return MakeAdapterProperties(info, description);
}

// Three adapters, listed out of order; "eth1" has an IP configuration.
CAdapterSelection FakeAdapters()
{
    CAdapterSelection selection;
    selection.SetEntries({Entry("veth9 (virtual Ethernet)", "veth9", 0), Entry("eth1 (Ethernet, e1000e)", "eth1", 1000000),
                          Entry("eth0 (Ethernet, e1000e)", "eth0", 10000000)},
                         {{"eth1", "192.0.2.7", "255.255.255.0", "192.0.2.1"}});
    return selection;
}

std::string PropertyValue(const wxListCtrl* list, const std::string& label)
{
    for (int row = 0; row < list->GetItemCount(); ++row)
        if (list->GetItemText(row, 0) == label)
            return list->GetItemText(row, 1).utf8_string();
    return "(missing)";
}

// Selects a row as a click would: the list changes its selection and tells the dialog.
void ClickRow(CSelectAdapterDlg& dialog, int row)
{
    wxDataViewListCtrl* list = dialog.AdapterList();
    const wxDataViewItem item = row < 0 ? wxDataViewItem() : list->RowToItem(row);
    if (row < 0)
        list->UnselectAll();
    else
        list->SelectRow(static_cast<unsigned>(row));
    wxDataViewEvent changed(wxEVT_DATAVIEW_SELECTION_CHANGED, list, item);
    list->ProcessWindowEvent(changed);
}

void PressButton(wxDialog& dialog, int id)
{
    auto* button = wxDynamicCast(dialog.FindWindow(id), wxButton);
    ASSERT_NE(button, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
}

// Runs the dialog modally; `act` runs inside its modal loop and must end it.
int RunModal(CSelectAdapterDlg& dialog, std::function<void()> act)
{
    dialog.CallAfter([act] { act(); });
    return dialog.ShowModal();
}

// The application's choice, where the dialog writes the chosen adapter.
ADAPTER_CHOICE AppChoice()
{
    return {&theApp().m_AdapterServiceName, &theApp().m_AdapterDescription};
}

class SelectAdapterDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        theApp().m_AdapterServiceName = "before0";
        theApp().m_AdapterDescription = "before0 (Ethernet)";
    }
    void ExpectAppUnchanged()
    {
        EXPECT_EQ(theApp().m_AdapterServiceName, "before0");
        EXPECT_EQ(theApp().m_AdapterDescription, "before0 (Ethernet)");
    }
};

}  // namespace

TEST_F(SelectAdapterDlgTest, WithoutAnAdapterInUseRowZeroIsSelectedAndThePromptShown)
{
    CSelectAdapterDlg dialog(nullptr, FakeAdapters(), kNoAddress, "eth1 (Ethernet, e1000e)", AppChoice());
    EXPECT_EQ(dialog.GetTitle(), "Select Network Adapter");
    EXPECT_EQ(dialog.CurrentAdapterText(), "(no adapter selected)");
    EXPECT_EQ(dialog.CurrentAddressText(), "Select an adapter from the list below.");
    ASSERT_EQ(dialog.AdapterList()->GetItemCount(), 3u);
    EXPECT_EQ(dialog.SelectedRow(), 0);
    EXPECT_EQ(PropertyValue(dialog.PropertyList(), "Adapter Name"), "eth0");
    EXPECT_EQ(PropertyValue(dialog.PropertyList(), "Link Speed"), "1000 Mbit/s");
    EXPECT_EQ(dialog.PropertyList()->GetItemCount(), 5);
    EXPECT_EQ(dialog.PropertyList()->GetColumnCount(), 2);
    EXPECT_EQ(dialog.PropertyList()->GetColumnWidth(0) >= dialog.FromDIP(100), true);
}

TEST_F(SelectAdapterDlgTest, TheAdapterInUseIsSelectedAndAnotherRowShowsItsOwnProperties)
{
    CSelectAdapterDlg dialog(nullptr, FakeAdapters(), kInUse, "eth1 (Ethernet, e1000e)", AppChoice());
    dialog.Show();
    PumpEvents();
    EXPECT_EQ(dialog.CurrentAdapterText(), "eth1 (Ethernet, e1000e)");
    EXPECT_EQ(dialog.CurrentAddressText(), "02:00:00:00:00:02");
    EXPECT_EQ(dialog.SelectedRow(), 1);  // the middle of the sorted list
    EXPECT_EQ(PropertyValue(dialog.PropertyList(), "IP Address"), "192.0.2.7");
    EXPECT_EQ(PropertyValue(dialog.PropertyList(), "Default Gateway"), "192.0.2.1");
    EXPECT_EQ(dialog.PropertyList()->GetItemCount(), 8);

    ClickRow(dialog, 2);
    EXPECT_EQ(PropertyValue(dialog.PropertyList(), "Adapter Name"), "veth9");
    EXPECT_EQ(PropertyValue(dialog.PropertyList(), "IP Address"), "(missing)");
    ClickRow(dialog, -1);
    EXPECT_EQ(dialog.PropertyList()->GetItemCount(), 0);
    dialog.Hide();
}

TEST_F(SelectAdapterDlgTest, SelectWithoutARowKeepsTheDialogOpen)
{
    CSelectAdapterDlg dialog(nullptr, FakeAdapters(), kNoAddress, "", AppChoice());
    bool stayedOpen = false;
    const int result = RunModal(dialog, [&] {
        ClickRow(dialog, -1);
        PressButton(dialog, wxID_OK);
        PumpEvents();
        stayedOpen = dialog.IsModal();
        PressButton(dialog, wxID_CANCEL);
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(result, wxID_CANCEL);
    ExpectAppUnchanged();
}

TEST_F(SelectAdapterDlgTest, SelectHandsTheChosenAdapterToTheApplication)
{
    CSelectAdapterDlg dialog(nullptr, FakeAdapters(), kNoAddress, "", AppChoice());
    const int result = RunModal(dialog, [&] {
        ClickRow(dialog, 2);
        PressButton(dialog, wxID_OK);
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(theApp().m_AdapterServiceName, "veth9");
    EXPECT_EQ(theApp().m_AdapterDescription, "veth9 (virtual Ethernet)");
}

TEST_F(SelectAdapterDlgTest, DoubleClickSelects)
{
    CSelectAdapterDlg dialog(nullptr, FakeAdapters(), kNoAddress, "", AppChoice());
    const int result = RunModal(dialog, [&] {
        ClickRow(dialog, 1);
        wxDataViewEvent activated(wxEVT_DATAVIEW_ITEM_ACTIVATED, dialog.AdapterList(),
                                  dialog.AdapterList()->RowToItem(1));
        dialog.AdapterList()->ProcessWindowEvent(activated);
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(theApp().m_AdapterServiceName, "eth1");
}

TEST_F(SelectAdapterDlgTest, CancelChangesNothing)
{
    CSelectAdapterDlg dialog(nullptr, FakeAdapters(), kNoAddress, "", AppChoice());
    const int result = RunModal(dialog, [&] {
        ClickRow(dialog, 2);
        PressButton(dialog, wxID_CANCEL);
    });
    EXPECT_EQ(result, wxID_CANCEL);
    ExpectAppUnchanged();
}

TEST_F(SelectAdapterDlgTest, ThisMachinesAdaptersIncludeLoopback)
{
    BYTE address[6] = {};
    theApp().Engine().GetAdapterAddress(address);
    CSelectAdapterDlg dialog(nullptr, address, AppChoice());
    const auto& entries = dialog.Selection().Entries();
    int loopback = -1;
    for (size_t i = 0; i < entries.size(); ++i)
        if (std::strcmp(entries[i].NdisName, "lo") == 0)
            loopback = static_cast<int>(i);
    ASSERT_GE(loopback, 0);
    wxVariant shown;
    dialog.AdapterList()->GetValue(shown, static_cast<unsigned>(loopback), 0);
    wxDataViewIconText row;
    row << shown;
    EXPECT_EQ(row.GetText(), "lo (loopback)");
    EXPECT_TRUE(row.GetBitmapBundle().IsOk());
    ClickRow(dialog, loopback);
    EXPECT_EQ(PropertyValue(dialog.PropertyList(), "IP Address"), "127.0.0.1");
    EXPECT_EQ(PropertyValue(dialog.PropertyList(), "Adapter Name"), "lo");
}

// Choosing an adapter the engine cannot run on (loopback is not Ethernet) fails with the engine's
// reason and starts nothing.
TEST(SelectedAdapter, AnAdapterThatCannotOpenGivesTheEnginesReason)
{
    CZELNAApp& app = theApp();
    app.m_AdapterServiceName = "lo";
    std::string error;
    EXPECT_FALSE(app.OpenSelectedAdapter(&error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(app.Engine().IsAdapterOpen());
    EXPECT_TRUE(app.m_NoAdapter);
}

// The main frame's command runs the dialog; cancelled, it leaves the adapter as it was.
TEST(SelectAdapterCommand, CancelledSelectionKeepsTheAdapter)
{
    wxDocManager manager;
    auto* frame = new CMainFrame(&manager);
    frame->Show();
    PumpEvents();
    theApp().m_AdapterServiceName = "before0";
    bool dialogShown = false;
    frame->CallAfter([&] {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<CSelectAdapterDlg*>(window);
            if (dialog == nullptr || !dialog->IsModal())
                continue;
            dialogShown = true;
            PressButton(*dialog, wxID_CANCEL);
        }
    });
    wxCommandEvent select(wxEVT_MENU, ToWxId(32860));
    frame->ProcessWindowEvent(select);
    EXPECT_TRUE(dialogShown);
    EXPECT_EQ(theApp().m_AdapterServiceName, "before0");
    EXPECT_FALSE(theApp().Engine().IsAdapterOpen());
    frame->Destroy();
    PumpEvents();
}
