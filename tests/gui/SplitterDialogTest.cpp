// The splitter dialog base: its frame follows the dialog's size, its default panes, and the pane
// sizes that a splitter state hook writes when the splitter goes and gives back to the next one.
#include <gtest/gtest.h>

#include "GuiTestSupport.h"
#include "SettingsStore.h"
#include "SplitterDialog.h"

namespace {

class TestSplitterDialog : public CSplitterDialog {
public:
    explicit TestSplitterDialog(wxWindow* parent) : CSplitterDialog(parent, "Splitter") { CreateContents(); }
};

TEST(SplitterDialog, TheFrameFollowsTheDialogsSizeAndHoldsTwoPanes)
{
    auto* dialog = new TestSplitterDialog(nullptr);
    dialog->Show();
    PumpEvents();
    wxSplitterWindow* splitter = dialog->GetSplitter();
    ASSERT_NE(splitter, nullptr);
    EXPECT_TRUE(splitter->IsSplit());
    EXPECT_EQ(splitter->GetSplitMode(), wxSPLIT_HORIZONTAL);
    auto* pane = dynamic_cast<CSplitterDialogView*>(splitter->GetWindow1());
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->GetParentDialog(), dialog);
    EXPECT_NE(dynamic_cast<CSplitterDialogView*>(splitter->GetWindow2()), nullptr);

    dialog->SetSize(700, 560);
    PumpEvents();
    const wxSize before = dialog->GetFrame()->GetSize();
    dialog->SetSize(800, 620);
    PumpEvents();
    EXPECT_EQ(dialog->GetFrame()->GetPosition(), wxPoint(0, 0));
    EXPECT_EQ(dialog->GetFrame()->GetSize(), before + wxSize(100, 60));
    EXPECT_EQ(splitter->GetSize(), dialog->GetFrame()->GetClientSize());
    dialog->Close();
    PumpEvents();
}

TEST(SplitterDialog, TheHookKeepsThePaneSizesForTheNextSplitter)
{
    CSettingsStore store("/nonexistent/never-written.settings");
    {
        auto* dialog = new TestSplitterDialog(nullptr);
        dialog->SetSize(600, 500);
        dialog->Show();
        PumpEvents();
        CSplitterStateHook hook(store);
        hook.Attach("Test", dialog->GetSplitter());
        dialog->GetSplitter()->SetSashPosition(123);
        PumpEvents();
        dialog->Destroy();
        PumpEvents();
    }
    DWORD value = 0;
    ASSERT_TRUE(store.QueryDword("Windows\\Splitters\\Test", "Row0Cur", &value));
    EXPECT_EQ(value, 123u);

    auto* dialog = new TestSplitterDialog(nullptr);
    dialog->SetSize(600, 500);
    dialog->Show();
    PumpEvents();
    CSplitterStateHook hook(store);
    hook.Attach("Test", dialog->GetSplitter());
    hook.LoadState();
    PumpEvents();
    EXPECT_EQ(dialog->GetSplitter()->GetSashPosition(), 123);
    dialog->Destroy();
    PumpEvents();
}

}  // namespace
