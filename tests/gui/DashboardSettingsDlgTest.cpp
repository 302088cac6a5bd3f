// The "Dashboard Settings" dialog in the running program: opened over the main frame, it shows the
// stored ranges and protocols, its protocol pickers open a tree that cancels and accepts as a combo
// box does, and OK stores the choices in the settings and hands them to the engine. With
// ZELNA_SCREENSHOT_DIR set, the dialog and an open picker are captured.
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/stattext.h>

#include "ComboTree.h"
#include "DashboardSettingsDlg.h"
#include "GuiTestSupport.h"
#include "ProtocolTree.h"
#include "RunningProgram.h"
#include "ZelnaApp.h"

namespace {

using namespace std::chrono_literals;

// Runs a function on each modal dialog instead of its own loop; the function's answer ends it.
class DialogDriver : public wxModalDialogHook {
public:
    explicit DialogDriver(std::function<int(wxDialog*)> answer) : m_Answer(std::move(answer)) { Register(); }
    ~DialogDriver() override { Unregister(); }

protected:
    int Enter(wxDialog* dialog) override { return m_Answer(dialog); }
    void Exit(wxDialog*) override {}

private:
    std::function<int(wxDialog*)> m_Answer;
};

void Screenshot(const char* name)
{
    const char* folder = std::getenv("ZELNA_SCREENSHOT_DIR");
    if (folder == nullptr)
        return;
    PumpUntil([] { return false; }, 600ms);
    const std::string command = "import -window root '" + std::string(folder) + "/" + name + ".png'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

// The list's tree item of a path of texts below the hidden root.
wxTreeItemId ListItem(wxTreeCtrl* list, const std::vector<const char*>& path)
{
    wxTreeItemId item = list->GetRootItem();
    for (const char* text : path) {
        wxTreeItemIdValue cookie;
        wxTreeItemId child = list->GetFirstChild(item, cookie);
        while (child.IsOk() && list->GetItemText(child) != text)
            child = list->GetNextChild(item, cookie);
        if (!child.IsOk())
            return child;
        item = child;
    }
    return item;
}

// A key as the open list receives it.
void PressKey(wxWindow* window, int key)
{
    wxKeyEvent press(wxEVT_KEY_DOWN);
    press.m_keyCode = key;
    press.SetEventObject(window);
    window->ProcessWindowEvent(press);
    PumpEvents();
}

class DashboardSettingsDlgTest : public test_support::RunningProgramTest {
protected:
    void SetUp() override
    {
        RunningProgramTest::SetUp();
        setenv("GSETTINGS_BACKEND", "memory", 1);
        CancelAdapterDialogs();
        ASSERT_TRUE(theApp().InitInstance());
        PumpEvents();
    }

    static DASHBOARD_SETTINGS& Stored() { return theApp().m_Settings.Dashboard; }
};

TEST_F(DashboardSettingsDlgTest, PickedProtocolsAndRangesAreStoredAndHandedToTheEngine)
{
    std::vector<std::string> events;
    bool shown = false;
    DialogDriver driver([&](wxDialog* dialog) -> int {
        auto* settings = dynamic_cast<CDashboardSettingsDlg*>(dialog);
        if (settings == nullptr)
            return wxID_NONE;
        shown = true;
        settings->Show();
        PumpEvents();
        EXPECT_EQ(settings->GetTitle(), "Dashboard Settings");
        auto* speed = dynamic_cast<wxStaticText*>(settings->FindWindow(CDashboardSettingsDlg::SPEED_TEXT_ID));
        EXPECT_TRUE(speed != nullptr && speed->GetLabel().StartsWith("Selected network adapter speed is "));
        for (int range = 0; range < DASHBOARD_RANGE_CODES; ++range)
            EXPECT_EQ(settings->RangeList(range)->GetStringSelection(), "100%") << range;
        const char* shownTexts[] = {"HTTP", "SMTP", "ICMP", "TCP", "UDP"};
        for (int gauge = 0; gauge < DASHBOARD_CUSTOM_GAUGES; ++gauge)
            EXPECT_EQ(settings->ProtocolTree(gauge)->GetText(), shownTexts[gauge]) << gauge;
        Screenshot("dashboard-settings");

        // Gauge 3's picker: a move in the open list, then Esc, leaves ICMP picked.
        CComboTree* picker = settings->ProtocolTree(2);
        picker->Bind(wxEVT_COMBOBOX, [&](wxCommandEvent& e) { events.push_back("select " + picker->GetItemPath(e.GetInt())); });
        picker->Bind(EVT_COMBOTREE_SELENDOK, [&](wxCommandEvent&) { events.push_back("accept"); });
        picker->Bind(EVT_COMBOTREE_SELENDCANCEL, [&](wxCommandEvent&) { events.push_back("cancel"); });
        picker->ShowDropDown(true);
        EXPECT_TRUE(PumpUntil([picker] { return picker->GetDroppedState(); }));
        wxTreeCtrl* list = picker->ListWindow();
        const wxTreeItemId egp = ListItem(list, {"IPv4", "EGP"});
        EXPECT_TRUE(egp.IsOk());
        if (!egp.IsOk())
            return wxID_CANCEL;
        EXPECT_TRUE(list->IsVisible(ListItem(list, {"IPv4", "ICMP"}))) << "the picked item shows in the open list";
        list->SelectItem(egp);
        PumpEvents();
        Screenshot("dashboard-settings-picker");
        PressKey(list, WXK_ESCAPE);
        EXPECT_FALSE(picker->GetDroppedState());
        EXPECT_EQ(picker->GetText(), "ICMP");
        EXPECT_EQ(picker->GetSelectedPath(), "IPv4\tICMP");

        // Then EGP, accepted; a row of depth 3 on gauge 1; 50 % on the bits gauge and gauge 5.
        picker->ShowDropDown(true);
        EXPECT_TRUE(PumpUntil([picker] { return picker->GetDroppedState(); }));
        list->SelectItem(egp);
        PressKey(list, WXK_RETURN);
        EXPECT_EQ(picker->GetText(), "EGP");
        EXPECT_NE(settings->ProtocolTree(0)->SelectPath("IPv4\tTCP\tNetBIOS\tNetBIOS Session"), CComboTree::NO_ITEM);
        settings->RangeList(1)->SetSelection(4);
        settings->RangeList(9)->SetSelection(4);
        settings->Hide();
        return wxID_OK;
    });
    EXPECT_TRUE(ShowDashboardSettingsDialog(theApp().MainFrame()));
    EXPECT_TRUE(shown);
    EXPECT_EQ(events, (std::vector<std::string>{"select IPv4\tEGP", "cancel", "select IPv4\tEGP", "accept"}));

    EXPECT_EQ(Stored().GaugeProtocol[2], static_cast<DWORD>(ROW_IPV4_EGP));
    EXPECT_EQ(Stored().GaugeProtocol[0], static_cast<DWORD>(ROW_TCP_NETBIOS_SESSION));
    EXPECT_EQ(Stored().GaugeProtocol[1], 84u);
    EXPECT_EQ(GetDashboardRange(Stored(), 1), 4u);
    EXPECT_EQ(GetDashboardRange(Stored(), 9), 4u);
    EXPECT_EQ(GetDashboardRange(Stored(), 0), 9u);
    EXPECT_EQ(theApp().Engine().GetGaugeProtocol(2), static_cast<DWORD>(ROW_IPV4_EGP));
    EXPECT_EQ(theApp().Engine().GetGaugeProtocol(0), static_cast<DWORD>(ROW_TCP_NETBIOS_SESSION));
    CloseProgram();
}

// Reset shows the defaults, but only OK stores them: Reset and Cancel leave the settings as they were,
// and Reset and OK bring back the defaults.
TEST_F(DashboardSettingsDlgTest, ResetShowsTheDefaultsAndOnlyOkStoresThem)
{
    SetDashboardRange(Stored(), 3, 2);
    Stored().GaugeProtocol[4] = ROW_IPV4_EGP;
    const DASHBOARD_SETTINGS before = Stored();
    for (const int answer : {wxID_CANCEL, wxID_OK}) {
        DialogDriver driver([&](wxDialog* dialog) -> int {
            auto* settings = dynamic_cast<CDashboardSettingsDlg*>(dialog);
            if (settings == nullptr)
                return wxID_NONE;
            EXPECT_EQ(settings->RangeList(3)->GetStringSelection(), "30%");
            EXPECT_EQ(settings->ProtocolTree(4)->GetText(), "EGP");
            wxCommandEvent click(wxEVT_BUTTON, CDashboardSettingsDlg::RESET_ID);
            settings->FindWindow(CDashboardSettingsDlg::RESET_ID)->ProcessWindowEvent(click);
            EXPECT_EQ(settings->RangeList(3)->GetStringSelection(), "100%");
            EXPECT_EQ(settings->ProtocolTree(4)->GetText(), "UDP");
            return answer;
        });
        const bool changed = ShowDashboardSettingsDialog(theApp().MainFrame());
        if (answer == wxID_CANCEL) {
            EXPECT_FALSE(changed);
            EXPECT_EQ(std::memcmp(&Stored(), &before, sizeof before), 0);
        } else {
            EXPECT_TRUE(changed);
            EXPECT_EQ(GetDashboardRange(Stored(), 3), 9u);
            EXPECT_EQ(Stored().GaugeProtocol[4], 95u);
            EXPECT_EQ(theApp().Engine().GetGaugeProtocol(4), 95u);
        }
    }
    CloseProgram();
}

// The picker's list follows its items: a deleted branch leaves the list, the pick moves on to the
// next sibling (shown and told), and a path deleted can be added again.
TEST_F(DashboardSettingsDlgTest, DeletingThePickedBranchMovesThePickOn)
{
    auto* frame = new wxFrame(theApp().MainFrame(), wxID_ANY, "picker");
    auto* picker = new CComboTree(frame, 1060);
    for (const char* path : {"A/B/C", "A/D", "E"})
        picker->AddPath(path);
    picker->ExpandAll(CComboTree::NO_ITEM);
    frame->Show();
    PumpEvents();
    std::vector<std::string> picks;
    picker->Bind(wxEVT_COMBOBOX, [&](wxCommandEvent& e) { picks.push_back(picker->GetItemPath(e.GetInt())); });
    EXPECT_EQ(picker->SelectPath("A/B/C"), picker->FindPath("A/B/C"));
    EXPECT_EQ(picker->SelectPath("a/b/c"), CComboTree::NO_ITEM);
    EXPECT_EQ(picker->GetText(), "C");

    wxTreeCtrl* list = picker->ListWindow();
    EXPECT_EQ(picker->DeleteItem(picker->FindPath("A/B")), 0);
    EXPECT_EQ(picker->DeleteItem(picker->FindPath("A/B")), -1);
    EXPECT_FALSE(ListItem(list, {"A", "B"}).IsOk());
    EXPECT_EQ(picker->GetText(), "D");
    EXPECT_EQ(picker->GetSelectedPath(), "A/D");
    EXPECT_EQ(list->GetSelection(), ListItem(list, {"A", "D"}));
    EXPECT_EQ(picks, (std::vector<std::string>{"A/B/C", "A/D"}));

    EXPECT_NE(picker->AddPath("A/B/C"), CComboTree::NO_ITEM);
    EXPECT_TRUE(ListItem(list, {"A", "B", "C"}).IsOk());
    picker->DeleteAllItems();
    EXPECT_EQ(picker->Model().GetCount(), 0);
    EXPECT_FALSE(ListItem(list, {"A"}).IsOk());
    EXPECT_EQ(picker->GetText(), "D") << "the closed control keeps its text";
    frame->Destroy();
    PumpEvents();
    CloseProgram();
}

}  // namespace
