// The view base in a window: the context menu rebuilt per right click and not shown without
// counted items, its items greyed and checked as the view greys and checks the commands, F1 as the
// help command, the view with the focus, and a view removing itself from its notebook.
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/panel.h>

#include "CommandIdMap.h"
#include "CommandIds.h"
#include "GuiTestSupport.h"
#include "ListGridCtrl.h"
#include "ViewEx.h"

namespace {

// A view whose menu holds what a test puts into m_Items; copy is greyed, find enabled, pause checked
// while the view is paused, auto scroll never checked.
class CToyView : public CViewEx {
public:
    explicit CToyView(wxWindow* parent) : CViewEx(parent) {}

    bool GetCommandState(UINT command, bool* enabled, bool* checked) override
    {
        *checked = false;
        if (command == ID_PAUSE_ACTIVE_VIEW || command == ID_AUTO_SCROLL) {
            *enabled = true;
            *checked = command == ID_PAUSE_ACTIVE_VIEW && IsPaused();
            return true;
        }
        if (command != ID_EDIT_COPY && command != ID_EDIT_FIND)
            return false;
        *enabled = command == ID_EDIT_FIND;
        return true;
    }

    std::vector<UINT> m_Items;  // 0 begins a submenu
    int m_Builds = 0;

protected:
    void BuildContextMenu() override
    {
        ++m_Builds;
        bool inSubMenu = false;
        for (UINT command : m_Items) {
            if (command == 0) {
                BeginSubMenu("Sub");
                inSubMenu = true;
            } else if (inSubMenu) {
                AddSubMenuCommand(command);
            } else {
                AddMenuCommand(command);
            }
        }
    }
};

class ViewExTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_Frame = new wxFrame(nullptr, wxID_ANY, "Views", wxDefaultPosition, wxSize(400, 300));
        m_Tabs = new wxNotebook(m_Frame, wxID_ANY);
        m_View = new CToyView(m_Tabs);
        m_Tabs->AddPage(m_View, "Toy");
        m_Frame->Show();
        PumpEvents();
    }
    void TearDown() override
    {
        m_Frame->Destroy();
        PumpEvents();
    }

    wxFrame* m_Frame = nullptr;
    wxNotebook* m_Tabs = nullptr;
    CToyView* m_View = nullptr;
};

TEST_F(ViewExTest, AGridsRightClickWithoutCountedItemsShowsNoMenu)
{
    m_View->m_Items = {0, ID_EDIT_FIND};  // a submenu only
    wxQueueEvent(m_View, new wxCommandEvent(EVT_LIST_GRID_CONTEXT_MENU));
    PumpEvents();  // a shown menu would wait here for the user
    EXPECT_EQ(m_View->m_Builds, 1);
    EXPECT_FALSE(m_View->RebuildContextMenu().IsShown());
}

TEST_F(ViewExTest, EveryRightClickRebuildsTheMenuWithTheViewsStates)
{
    m_View->m_Items = {ID_EDIT_COPY, ID_EDIT_FIND, 0, ID_EDIT_COPY};
    const CContextMenu& menu = m_View->RebuildContextMenu();
    EXPECT_EQ(menu.GetItemCount(), 2);
    EXPECT_FALSE(menu.Find(ID_EDIT_COPY)->Enabled);
    EXPECT_FALSE(menu.Items()[2].Items[0].Enabled);  // greyed inside the submenu too
    EXPECT_TRUE(menu.Find(ID_EDIT_FIND)->Enabled);
    m_View->m_Items = {ID_EDIT_FIND};
    EXPECT_EQ(m_View->RebuildContextMenu().Find(ID_EDIT_COPY), nullptr);
    EXPECT_EQ(m_View->RebuildContextMenu().GetItemCount(), 1);
}

TEST_F(ViewExTest, ThePopupShowsTheCheckMarkOfAPausedView)
{
    m_View->m_Items = {ID_PAUSE_ACTIVE_VIEW, ID_AUTO_SCROLL, ID_EDIT_FIND};
    m_View->SetPaused(true);
    std::unique_ptr<wxMenu> popup(CreatePopupMenu(m_View->RebuildContextMenu()));
    const wxMenuItem* pause = popup->FindItem(ToWxId(ID_PAUSE_ACTIVE_VIEW));
    ASSERT_NE(pause, nullptr);
    EXPECT_TRUE(pause->IsCheckable());
    EXPECT_TRUE(pause->IsChecked());
    const wxMenuItem* scroll = popup->FindItem(ToWxId(ID_AUTO_SCROLL));
    ASSERT_NE(scroll, nullptr);
    EXPECT_TRUE(scroll->IsCheckable());
    EXPECT_FALSE(scroll->IsChecked());
    EXPECT_FALSE(popup->FindItem(ToWxId(ID_EDIT_FIND))->IsCheckable());

    m_View->SetPaused(false);
    popup.reset(CreatePopupMenu(m_View->RebuildContextMenu()));
    EXPECT_FALSE(popup->FindItem(ToWxId(ID_PAUSE_ACTIVE_VIEW))->IsChecked());
}

// F1 pressed in the view.
bool PressF1(wxWindow* target, bool shift)
{
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = WXK_F1;
    // wx leaves the repeat flag of a key event made by hand unset: a stray true reads as F1 held down.
    key.m_isRepeat = false;
    key.SetShiftDown(shift);
    key.SetEventObject(target);
    return target->HandleWindowEvent(key);
}

TEST_F(ViewExTest, F1GoesToTheHelpControlAsTheHelpCommandWithoutModifiers)
{
    // The help control is a sibling of the view, as a dialog's help button is.
    auto* holder = new wxPanel(m_Frame);
    auto* view = new CToyView(holder);
    auto* help = new wxButton(holder, 4711, "Help");
    int helpCommands = 0;
    help->Bind(wxEVT_MENU, [&](wxCommandEvent& event) { helpCommands += event.GetId() == ToWxId(ID_HELP); });
    PressF1(view, false);
    EXPECT_EQ(helpCommands, 0);  // the help key is off
    view->SetHelpControl(4711);
    EXPECT_TRUE(view->IsHelpKeyEnabled());
    PressF1(view, false);
    EXPECT_EQ(helpCommands, 1);
    PressF1(view, true);  // Shift+F1 is left alone
    EXPECT_EQ(helpCommands, 1);
    // From a control inside the view, the key rises to the view.
    auto* inner = new wxButton(view, wxID_ANY, "Inner");
    PressF1(inner, false);
    EXPECT_EQ(helpCommands, 2);
}

TEST_F(ViewExTest, F1WithoutAHelpControlAsksTheViewForHelp)
{
    int helpEvents = 0;
    m_View->Bind(wxEVT_HELP, [&](wxHelpEvent&) { ++helpEvents; });
    m_View->EnableHelpKey(true);
    PressF1(m_View, false);
    EXPECT_EQ(helpEvents, 1);
}

TEST_F(ViewExTest, TheInnermostViewOfTheFocusedWindowIsTheFocusView)
{
    auto* inner = new CToyView(m_View);
    auto* button = new wxButton(inner, wxID_ANY, "Inner");
    wxChildFocusEvent focus(button);
    button->HandleWindowEvent(focus);
    EXPECT_TRUE(inner->IsFocusView());
    EXPECT_TRUE(inner->IsActive());
    EXPECT_FALSE(m_View->IsFocusView());
    EXPECT_EQ(CViewEx::GetFocusView(), inner);
    wxChildFocusEvent outer(m_View);
    m_View->HandleWindowEvent(outer);
    EXPECT_TRUE(m_View->IsFocusView());
    EXPECT_FALSE(inner->IsActive());
    inner->Destroy();
    EXPECT_EQ(CViewEx::GetFocusView(), m_View);
}

TEST_F(ViewExTest, AViewRemovesItselfFromItsNotebookOnceTheEventIsDone)
{
    auto* other = new CToyView(m_Tabs);
    m_Tabs->AddPage(other, "Other");
    other->PostDeleteView();
    EXPECT_EQ(m_Tabs->GetPageCount(), 2u);  // not yet: the view may be inside its own handler
    PumpEvents();
    ASSERT_EQ(m_Tabs->GetPageCount(), 1u);
    EXPECT_EQ(m_Tabs->GetPage(0), m_View);
}

TEST_F(ViewExTest, PauseAndResume)
{
    EXPECT_FALSE(m_View->IsPaused());
    m_View->SetPaused(true);
    EXPECT_TRUE(m_View->IsPaused());
    m_View->ResumeView();
    EXPECT_FALSE(m_View->IsPaused());
}

}  // namespace
