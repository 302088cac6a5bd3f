#include <algorithm>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <string>

#include <wx/aui/auibar.h>
#include <wx/aui/framemanager.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/docview.h>
#include <wx/fdrepdlg.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include "AppStatusBar.h"
#include "CommandIdMap.h"
#include "CommandIds.h"
#include "DockPaintFilter.h"
#include "GuiTestSupport.h"
#include "MainFrame.h"
#include "ViewServices.h"
#include "WindowMessages.h"
#include "ZelnaApp.h"

// A main window made for each test, shown, and destroyed after it (also when an assertion ends
// the test early).
class MainFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Frame = new CMainFrame(&m_Manager);
        m_Frame->Show();
        PumpEvents();
    }
    void TearDown() override
    {
        m_Frame->Destroy();
        PumpEvents();
    }

    wxDocManager m_Manager;
    CMainFrame* m_Frame = nullptr;
};

TEST_F(MainFrameTest, ShowsTheCaptureStateAndItsPanes)
{
    EXPECT_EQ(m_Frame->StatusBar()->GetStatusText(STATUS_PANE_CAPTURE_STATE), "Capture is OFF");
    // The dashboard starts hidden until it has something to show; View > Dashboard shows it.
    EXPECT_FALSE(m_Frame->IsDashboardShown());
    wxCommandEvent toggle(wxEVT_MENU, ToWxId(ID_VIEW_DASHBOARD));
    m_Frame->ProcessWindowEvent(toggle);
    EXPECT_TRUE(m_Frame->IsDashboardShown());
    m_Frame->HideDashboard();
    EXPECT_FALSE(m_Frame->IsDashboardShown());
}

// A paint of the frame that lies inside the windows of its docked panes (a figure of the
// properties pane that changed, two toolbars) is left out: the panes cover it. A paint that reaches
// a caption, a sash or the ground between the toolbars draws the docking parts.
TEST_F(MainFrameTest, APaintInsideDockedPanesLeavesTheDockingPartsAlone)
{
    wxAuiManager* docking = wxAuiManager::GetManager(m_Frame);
    ASSERT_NE(docking, nullptr);
    const wxAuiPaneInfo& properties = docking->GetPane("Properties");
    const wxAuiPaneInfo& tools = docking->GetPane("MainToolbar");
    ASSERT_TRUE(properties.IsOk() && properties.IsShown() && properties.window != nullptr);
    ASSERT_TRUE(tools.IsOk() && tools.IsShown() && tools.window != nullptr);
    const wxRect pane = properties.window->GetRect();
    const wxRect toolbar = tools.window->GetRect();

    EXPECT_TRUE(CDockPaintFilter::CoveredByPanes(*docking, wxRegion(wxRect(pane).Deflate(10))));
    wxRegion both(wxRect(pane).Deflate(10));
    both.Union(toolbar);
    EXPECT_TRUE(CDockPaintFilter::CoveredByPanes(*docking, both));
    // The caption lies just above the pane's window.
    EXPECT_FALSE(CDockPaintFilter::CoveredByPanes(*docking, wxRegion(wxRect(pane.x, pane.y - 4, pane.width, 8))));
    EXPECT_FALSE(CDockPaintFilter::CoveredByPanes(*docking, wxRegion(wxRect(m_Frame->GetClientSize()))));
    EXPECT_FALSE(CDockPaintFilter::CoveredByPanes(*docking, wxRegion()));
}

// A command with no window to run it yet is shown disabled, on the menu and on the toolbars alike.
TEST_F(MainFrameTest, CommandsWithoutAHandlerAreDisabled)
{
    m_Frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    PumpEvents();
    wxMenuBar* menus = m_Frame->GetMenuBar();
    EXPECT_TRUE(menus->IsEnabled(ToWxId(ID_CAPTURE_WIZARD)));
    EXPECT_FALSE(menus->IsEnabled(ToWxId(ID_FILE_OPEN)));
    EXPECT_TRUE(menus->IsEnabled(ToWxId(ID_APP_EXIT)));
    EXPECT_FALSE(menus->IsChecked(ToWxId(ID_VIEW_DASHBOARD)));
    auto* bar = wxDynamicCast(m_Frame->FindWindow(ToWxId(IDW_MAIN_TOOLBAR)), wxAuiToolBar);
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
TEST_F(MainFrameTest, FindSearchesDownwardsFirst)
{
    CFindTarget target;
    m_Frame->ShowFindDialog(&target);
    PumpEvents();
    wxFindReplaceDialog* dialog = FindDialogOf(m_Frame);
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
    m_Frame->CloseFindDialog();
    PumpEvents();
    EXPECT_EQ(FindDialogOf(m_Frame), nullptr);
    m_Frame->ShowFindDialog(&target);
    PumpEvents();
    dialog = FindDialogOf(m_Frame);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetData()->GetFindString(), "10.99.0.1");
    EXPECT_NE(dialog->GetData()->GetFlags() & wxFR_DOWN, 0);
    m_Frame->CloseFindDialog();
    PumpEvents();
}

// The find dialog offers what it does: the match-case box, and no whole-word box greyed for good
// (the lists are searched for any text).
TEST_F(MainFrameTest, TheFindDialogShowsOnlyTheChoicesItHas)
{
    CFindTarget target;
    m_Frame->ShowFindDialog(&target);
    PumpEvents();
    wxFindReplaceDialog* dialog = FindDialogOf(m_Frame);
    ASSERT_NE(dialog, nullptr);
    int boxes = 0;
    for (wxWindow* child : dialog->GetChildren())
        if (auto* box = dynamic_cast<wxCheckBox*>(child); box != nullptr && box->IsShown()) {
            ++boxes;
            EXPECT_TRUE(box->IsEnabled()) << box->GetLabel();
        }
    EXPECT_EQ(boxes, 1);
    m_Frame->CloseFindDialog();
    PumpEvents();
}

// The same colours and the same shape (a one-colour picture is all shape).
static bool LookAlike(const wxImage& a, const wxImage& b)
{
    if (a.GetSize() != b.GetSize() || a.HasAlpha() != b.HasAlpha())
        return false;
    const size_t pixels = static_cast<size_t>(a.GetWidth()) * a.GetHeight();
    return std::equal(a.GetData(), a.GetData() + pixels * 3, b.GetData()) &&
           (!a.HasAlpha() || std::equal(a.GetAlpha(), a.GetAlpha() + pixels, b.GetAlpha()));
}

// Each button of a toolbar shows a picture of its own: none is left with the stand-in picture of a
// button without one, which would make two buttons look alike.
TEST_F(MainFrameTest, EachToolbarButtonHasAPictureOfItsOwn)
{
    for (UINT toolbar : {IDW_MAIN_TOOLBAR, IDW_PACKET_TOOLBAR}) {
        auto* bar = wxDynamicCast(m_Frame->FindWindow(ToWxId(toolbar)), wxAuiToolBar);
        ASSERT_NE(bar, nullptr);
        std::vector<std::pair<wxString, wxImage>> pictures;
        for (size_t i = 0; i < bar->GetToolCount(); ++i) {
            const wxAuiToolBarItem* tool = bar->FindToolByIndex(static_cast<int>(i));
            if (tool->GetKind() == wxITEM_SEPARATOR)
                continue;
            const wxString name = tool->GetShortHelp();
            const wxImage picture = tool->GetBitmapBundle().GetBitmap(wxDefaultSize).ConvertToImage();
            ASSERT_TRUE(picture.IsOk()) << name;
            for (const auto& [other, otherPicture] : pictures)
                EXPECT_FALSE(LookAlike(picture, otherPicture)) << name << " looks like " << other;
            pictures.emplace_back(name, picture);
        }
    }
}

// The whole screen hides the menu: a "Close Full Screen" button and Esc lead back, and the menu's
// item shows the state checked.
TEST_F(MainFrameTest, FullScreenHasAWayBack)
{
    wxCommandEvent toggle(wxEVT_MENU, ToWxId(ID_TOGGLE_FULL_SCREEN));
    m_Frame->ProcessWindowEvent(toggle);
    PumpEvents();
    ASSERT_TRUE(m_Frame->IsFullScreen());
    m_Frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_TRUE(m_Frame->GetMenuBar()->IsChecked(ToWxId(ID_TOGGLE_FULL_SCREEN)));
    // A shown toolbar offers the way back.
    wxAuiToolBar* way = nullptr;
    for (wxWindow* child : m_Frame->GetChildren())
        if (auto* bar = dynamic_cast<wxAuiToolBar*>(child);
            bar != nullptr && bar->IsShown() && bar->FindTool(ToWxId(ID_TOGGLE_FULL_SCREEN)) != nullptr)
            way = bar;
    ASSERT_NE(way, nullptr);
    EXPECT_TRUE(way->GetToolEnabled(ToWxId(ID_TOGGLE_FULL_SCREEN)));
    EXPECT_EQ(way->FindTool(ToWxId(ID_TOGGLE_FULL_SCREEN))->GetLabel(), "Close Full Screen");
    wxCommandEvent back(wxEVT_TOOL, ToWxId(ID_TOGGLE_FULL_SCREEN));
    back.SetEventObject(way);
    way->ProcessWindowEvent(back);
    PumpEvents();
    EXPECT_FALSE(m_Frame->IsFullScreen());
    EXPECT_FALSE(way->IsShown());

    // Esc leaves it too.
    m_Frame->ProcessWindowEvent(toggle);
    PumpEvents();
    ASSERT_TRUE(m_Frame->IsFullScreen());
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    escape.SetEventObject(m_Frame);
    m_Frame->ProcessWindowEvent(escape);
    PumpEvents();
    EXPECT_FALSE(m_Frame->IsFullScreen());
}

// The pointer on a toolbar button shows its command's prompt in the status bar, as the menu's item
// does, and the text before comes back as it leaves.
TEST_F(MainFrameTest, AToolbarButtonUnderThePointerShowsItsPrompt)
{
    m_Frame->SetStatusPaneText(STATUS_PANE_TEXT, "before");
    auto* bar = wxDynamicCast(m_Frame->FindWindow(ToWxId(IDW_MAIN_TOOLBAR)), wxAuiToolBar);
    ASSERT_NE(bar, nullptr);
    const wxRect ping = bar->GetToolRect(ToWxId(ID_PING));
    ASSERT_FALSE(ping.IsEmpty());
    wxMouseEvent motion(wxEVT_MOTION);
    motion.SetPosition(ping.GetPosition() + wxPoint(ping.width / 2, ping.height / 2));
    motion.SetEventObject(bar);
    bar->ProcessWindowEvent(motion);
    EXPECT_EQ(m_Frame->StatusBar()->GetStatusText(STATUS_PANE_TEXT), "Send echo requests to a remote host");
    wxMouseEvent leave(wxEVT_LEAVE_WINDOW);
    leave.SetEventObject(bar);
    bar->ProcessWindowEvent(leave);
    EXPECT_EQ(m_Frame->StatusBar()->GetStatusText(STATUS_PANE_TEXT), "before");
}
