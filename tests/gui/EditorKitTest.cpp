// The window kit: the editor control's find that wraps round, replace all, loading and styled
// appends on read-only text and its zoom steps; the window functions over a frame's menu and a
// two-row splitter; bitmap files painted into a rectangle.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/splitter.h>
#include <wx/button.h>
#include <wx/settings.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "BitmapDrawing.h"
#include "FrameGroup.h"
#include "PopupText.h"
#include "ReadOnlyEdit.h"
#include "SubclassWnd.h"
#include "CommandIdMap.h"
#include "GuiTestSupport.h"
#include "ScintillaWnd.h"
#include "WindowFunctions.h"

namespace {

class EditorKitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Frame = new wxFrame(nullptr, wxID_ANY, "kit", wxDefaultPosition, wxSize(500, 400));
        m_Frame->Show();
    }
    void TearDown() override
    {
        m_Frame->Destroy();
        PumpEvents();
    }
    wxFrame* m_Frame = nullptr;
};

TEST_F(EditorKitTest, FindWrapsAndReplaceAllGoesOnAfterEachReplacement)
{
    auto* editor = new CScintillaWnd(m_Frame, wxID_ANY);
    editor->SetText("one two one");
    editor->SetSelection(8, 11);  // the last "one"
    ASSERT_TRUE(editor->FindNext("one", true, false, false));
    EXPECT_EQ(editor->GetSelectionStart(), 0) << "down from the end wraps to the top";
    EXPECT_FALSE(editor->FindNext("three", true, false, false));
    EXPECT_EQ(editor->GetSelectionStart(), 0) << "no match keeps the selection";
    EXPECT_FALSE(editor->FindNext("ONE", true, true, false));
    ASSERT_TRUE(editor->FindNext("one", false, false, false));
    EXPECT_EQ(editor->GetSelectionStart(), 8) << "up from the top wraps to the end";

    editor->SetText("aaa");
    EXPECT_EQ(editor->ReplaceAll("a", "aa", false, false), 3);
    EXPECT_EQ(editor->GetText(), "aaaaaa");
}

TEST_F(EditorKitTest, LoadingAppendingAndZoom)
{
    auto* editor = new CScintillaWnd(m_Frame, wxID_ANY, wxSTC_LEX_HTML);
    editor->SetReadOnly(true);
    EXPECT_FALSE(editor->LoadFile("/nonexistent/file.txt"));
    EXPECT_TRUE(editor->IsEmpty());
    EXPECT_FALSE(editor->IsModified());
    EXPECT_TRUE(editor->GetReadOnly());

    editor->AppendStyledText(9, "from A\r\n");
    editor->AppendStyledText(11, "from B");
    EXPECT_EQ(editor->GetText(), "from A\r\nfrom B");
    EXPECT_EQ(editor->GetStyleAt(0), 9);
    EXPECT_EQ(editor->GetStyleAt(8), 11);
    EXPECT_TRUE(editor->GetReadOnly());

    const std::string path = (std::filesystem::temp_directory_path() / ("kit-" + std::to_string(getpid()))).string();
    std::ofstream(path) << "<b>x</b>";
    EXPECT_TRUE(editor->LoadFile(path));
    EXPECT_EQ(editor->GetText(), "<b>x</b>");
    EXPECT_TRUE(editor->GetReadOnly());
    std::filesystem::remove(path);

    int in = 0;
    while (editor->CanZoomIn() && in < 20) {
        editor->ZoomInStep();
        ++in;
    }
    EXPECT_EQ(in, 7);
    int out = 0;
    while (editor->CanZoomOut() && out < 30) {
        editor->ZoomOutStep();
        ++out;
    }
    EXPECT_EQ(out, 12) << "back from -7 to +5";
    editor->ShowLineNumbers(false);
    EXPECT_EQ(editor->GetMarginWidth(0), 0);
    editor->ShowLineNumbers(true);
    EXPECT_EQ(editor->GetMarginWidth(0), editor->TextWidth(wxSTC_STYLE_LINENUMBER, "_99999"));
}

TEST_F(EditorKitTest, MenuLookUpsAndSplitterRows)
{
    auto* bar = new wxMenuBar;
    auto* menu = new wxMenu;
    menu->Append(ToWxId(40001), "&Open...\tCtrl+O");
    menu->AppendCheckItem(ToWxId(40002), "Show Host Name");
    bar->Append(menu, "File");
    m_Frame->SetMenuBar(bar);
    EXPECT_EQ(FindMenuItemByText(menu, "Show Host Name"), 1);
    EXPECT_EQ(FindMenuItemByText(menu, "show host name"), -1);
    EXPECT_FALSE(IsMenuItemChecked(bar, 40002));
    menu->Check(ToWxId(40002), true);
    EXPECT_TRUE(IsMenuItemChecked(bar, 40002));
    EXPECT_FALSE(IsMenuItemChecked(bar, 40003)) << "a command not in the menu";

    auto* splitter = new wxSplitterWindow(m_Frame, wxID_ANY);
    auto* top = new wxPanel(splitter);
    auto* bottom = new wxPanel(splitter);
    splitter->SplitHorizontally(top, bottom, 150);
    m_Frame->SendSizeEvent();
    PumpEvents();
    auto* inside = new wxPanel(bottom);
    ASSERT_TRUE(MaximizeSplitterPane(inside));
    EXPECT_LE(splitter->GetSashPosition(), std::max(1, splitter->GetMinimumPaneSize()) + 1);
    ASSERT_TRUE(EqualizeSplitterRows(top));
    const int half = (splitter->GetClientSize().y - 11) / 2;
    EXPECT_NEAR(splitter->GetSashPosition(), half, 2);
    EXPECT_FALSE(MaximizeSplitterPane(m_Frame));
    EXPECT_GT(GetMaxCharsWidth(top, 10), 0);
}

TEST_F(EditorKitTest, BitmapFilesPaintIntoTheirRectangle)
{
    // A 2 x 1 bitmap of 24 bits: red and blue, without a file header.
    std::vector<unsigned char> file = {40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0};
    file.resize(40, 0);
    file.insert(file.end(), {0, 0, 255, 255, 0, 0, 0, 0});
    const std::string path = (std::filesystem::temp_directory_path() / ("kit-" + std::to_string(getpid()) + ".bmp")).string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());

    wxBitmap target(20, 10);
    wxMemoryDC dc(target);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    DIB_JOB job{&dc, 0, 0, 20, 10, path};
    EXPECT_EQ(DIBDrawFile(job), 1);
    EXPECT_EQ(job.Right, 20);
    EXPECT_EQ(job.Bottom, 10);
    dc.SelectObject(wxNullBitmap);
    const wxImage painted = target.ConvertToImage();
    EXPECT_GT(painted.GetRed(1, 5), 200);
    EXPECT_GT(painted.GetBlue(18, 5), 200);

    DIB_JOB missing{&dc, 0, 0, 20, 10, path + ".gone"};
    EXPECT_EQ(DIBDrawFile(missing), 0);
    EXPECT_EQ(CentredBitmapPoint(wxSize(10, 10), wxRect(0, 0, 15, 15)), wxPoint(2, 2));
    std::filesystem::remove(path);
}

}  // namespace

namespace {

// Counts the size events of the window it hooks and lets them through.
class CSizeCounter : public CSubclassWnd {
public:
    int m_Sizes = 0;

protected:
    bool OnWindowEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_SIZE)
            ++m_Sizes;
        return false;
    }
};

TEST_F(EditorKitTest, SmallWindows)
{
    auto* panel = new wxPanel(m_Frame);
    auto* box = new wxStaticBox(panel, 77, "Group", wxPoint(10, 10), wxSize(200, 120));
    auto* inside = new wxButton(box, wxID_ANY, "In", wxPoint(10, 20));
    auto* label = new wxStaticText(box, wxID_ANY, "Label", wxPoint(10, 60));
    auto* outside = new wxButton(panel, wxID_ANY, "Out", wxPoint(260, 20));
    PumpEvents();
    CFrameGroup group;
    ASSERT_TRUE(group.Attach(panel, 77));
    group.Enable(false);
    EXPECT_FALSE(inside->IsEnabled());
    EXPECT_TRUE(label->IsEnabled()) << "static texts are left alone";
    EXPECT_TRUE(outside->IsEnabled());
    EXPECT_FALSE(group.Attach(panel, 78));

    auto* edit = new CReadOnlyEdit(panel, wxID_ANY, "answer", wxPoint(10, 150));
    EXPECT_FALSE(edit->IsEditable());
    EXPECT_EQ(edit->GetBackgroundColour(), wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));

    CSizeCounter first;
    CSizeCounter second;
    first.HookWindow(outside);
    second.HookWindow(outside);
    wxSizeEvent size(wxSize(90, 40));
    outside->ProcessWindowEvent(size);
    EXPECT_GE(first.m_Sizes, 1) << "an older hook still sees what the newer lets through";
    EXPECT_EQ(first.m_Sizes, second.m_Sizes);
    first.HookWindow(nullptr);
    EXPECT_EQ(outside->GetEventHandler(), &second);
    second.HookWindow(nullptr);
    EXPECT_EQ(outside->GetEventHandler(), outside);

    auto* tip = new CPopupText(panel, panel->ClientToScreen(wxPoint(300, 10)), CPopupText::RIGHT_ALIGNED);
    const int right = tip->GetRect().GetRight();
    tip->SetTipText("a longer title tip");
    EXPECT_GT(tip->GetSize().x, 20);
    EXPECT_EQ(tip->GetRect().GetRight(), right) << "the right edge stays";
    tip->ShowDelayed(0);
    EXPECT_TRUE(tip->IsShown());
    tip->HideTip();
    EXPECT_FALSE(tip->IsShown());
    tip->Destroy();
}

}  // namespace
