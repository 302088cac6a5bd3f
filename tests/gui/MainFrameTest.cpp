#include <gtest/gtest.h>

#include <string>

#include <wx/aui/auibar.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/docview.h>
#include <wx/fdrepdlg.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include "AppStatusBar.h"
#include "CommandIdMap.h"
#include "CommandIds.h"
#include "GuiTestSupport.h"
#include "MainFrame.h"
#include "ViewServices.h"
#include "WindowMessages.h"
#include "ZelnaApp.h"

TEST(MainFrameTest, ShowsTheCaptureStateAndItsPanes)
{
    wxDocManager manager;
    auto* frame = new CMainFrame(&manager);
    frame->Show();
    PumpEvents();
    EXPECT_EQ(frame->StatusBar()->GetStatusText(STATUS_PANE_CAPTURE_STATE), "Capture is OFF");
    // The dashboard starts hidden until it has something to show; View > Dashboard shows it.
    EXPECT_FALSE(frame->IsDashboardShown());
    wxCommandEvent toggle(wxEVT_MENU, ToWxId(ID_VIEW_DASHBOARD));
    frame->ProcessWindowEvent(toggle);
    EXPECT_TRUE(frame->IsDashboardShown());
    frame->HideDashboard();
    EXPECT_FALSE(frame->IsDashboardShown());
    frame->Destroy();
    PumpEvents();
}

// A command with no window to run it yet is shown disabled, on the menu and on the toolbars alike.
TEST(MainFrameTest, CommandsWithoutAHandlerAreDisabled)
{
    wxDocManager manager;
    auto* frame = new CMainFrame(&manager);
    frame->Show();
    PumpEvents();
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    PumpEvents();
    wxMenuBar* menus = frame->GetMenuBar();
    EXPECT_TRUE(menus->IsEnabled(ToWxId(ID_CAPTURE_WIZARD)));
    EXPECT_FALSE(menus->IsEnabled(ToWxId(ID_FILE_OPEN)));
    EXPECT_TRUE(menus->IsEnabled(ToWxId(ID_APP_EXIT)));
    EXPECT_FALSE(menus->IsChecked(ToWxId(ID_VIEW_DASHBOARD)));
    auto* bar = wxDynamicCast(frame->FindWindow(ToWxId(IDW_MAIN_TOOLBAR)), wxAuiToolBar);
    ASSERT_NE(bar, nullptr);
    for (size_t i = 0; i < bar->GetToolCount(); ++i) {
        const wxAuiToolBarItem* tool = bar->FindToolByIndex(static_cast<int>(i));
        if (tool->GetKind() == wxITEM_SEPARATOR)
            continue;
        const UINT command = FromWxId(tool->GetId());
        // Without a running capture the commands that start one are open too, and so are the
        // names window, the address tools, the port definitions, the display options and the statistics
        // filters.
        const bool expected = command == ID_VIEW_DASHBOARD || command == ID_SELECT_ADAPTER ||
                              command == ID_STATISTICS_FILTERS ||
                              command == ID_CAPTURE_NEW || command == ID_CAPTURE_START ||
                              command == ID_CAPTURE_WIZARD || command == ID_DISPLAY_OPTIONS ||
                              command == ID_NETWORK_NAMES || command == ID_ADDRESS_LOOKUP || command == ID_PING ||
                              command == ID_PROTOCOL_DEFINITIONS;
        EXPECT_EQ(bar->GetToolEnabled(tool->GetId()), expected) << tool->GetLabel();
    }
    frame->Destroy();
    PumpEvents();
}

namespace {

// A list view as the find dialog's target: the requests it was sent.
class CFindTarget : public IWindowHandle {
public:
    void PostMessage(UINT message, WPARAM, LPARAM request) override
    {
        if (message != QRX_WM_FIND_NEXT)
            return;
        const auto* find = reinterpret_cast<const FIND_REQUEST*>(request);
        What = find->FindWhat;
        Flags = find->Flags;
        ++Requests;
    }
    std::string What;
    DWORD Flags = 0;
    int Requests = 0;
};

wxFindReplaceDialog* FindDialogOf(wxWindow* frame)
{
    for (wxWindow* window : frame->GetChildren())
        if (auto* dialog = dynamic_cast<wxFindReplaceDialog*>(window))
            return dialog;
    return nullptr;
}

}  // namespace

// The find dialog of the lists searches downwards from the current row until the user turns it
// round, and keeps the direction and the text for its next opening.
TEST(MainFrameTest, FindSearchesDownwardsFirst)
{
    wxDocManager manager;
    auto* frame = new CMainFrame(&manager);
    frame->Show();
    PumpEvents();
    CFindTarget target;
    frame->ShowFindDialog(&target);
    PumpEvents();
    wxFindReplaceDialog* dialog = FindDialogOf(frame);
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(dialog->GetData()->GetFlags() & wxFR_DOWN, 0);
    // The user types a text and presses Find, as the dialog stands.
    wxTextCtrl* text = nullptr;
    for (wxWindow* child : dialog->GetChildren())
        if (auto* edit = dynamic_cast<wxTextCtrl*>(child))
            text = edit;
    ASSERT_NE(text, nullptr);
    text->SetValue("10.99.0.1");
    wxCommandEvent press(wxEVT_BUTTON, wxID_FIND);
    press.SetEventObject(dialog->FindWindow(wxID_FIND));
    dialog->GetEventHandler()->ProcessEvent(press);
    PumpEvents();
    ASSERT_EQ(target.Requests, 1);
    EXPECT_EQ(target.What, "10.99.0.1");
    EXPECT_EQ(target.Flags & FR_DOWN, FR_DOWN);
    frame->CloseFindDialog();
    PumpEvents();
    EXPECT_EQ(FindDialogOf(frame), nullptr);
    frame->ShowFindDialog(&target);
    PumpEvents();
    dialog = FindDialogOf(frame);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetData()->GetFindString(), "10.99.0.1");
    EXPECT_NE(dialog->GetData()->GetFlags() & wxFR_DOWN, 0);
    frame->CloseFindDialog();
    PumpEvents();
    frame->Destroy();
    PumpEvents();
}

// The find dialog offers what it does: the match-case box, and no whole-word box greyed for good
// (the lists are searched for any text).
TEST(MainFrameTest, TheFindDialogShowsOnlyTheChoicesItHas)
{
    wxDocManager manager;
    auto* frame = new CMainFrame(&manager);
    frame->Show();
    PumpEvents();
    CFindTarget target;
    frame->ShowFindDialog(&target);
    PumpEvents();
    wxFindReplaceDialog* dialog = FindDialogOf(frame);
    ASSERT_NE(dialog, nullptr);
    int boxes = 0;
    for (wxWindow* child : dialog->GetChildren())
        if (auto* box = dynamic_cast<wxCheckBox*>(child); box != nullptr && box->IsShown()) {
            ++boxes;
            EXPECT_TRUE(box->IsEnabled()) << box->GetLabel();
        }
    EXPECT_EQ(boxes, 1);
    frame->CloseFindDialog();
    PumpEvents();
    frame->Destroy();
    PumpEvents();
}
