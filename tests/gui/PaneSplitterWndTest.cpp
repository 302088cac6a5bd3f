#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/weakref.h>

#include "BlankView.h"
#include "GuiTestSupport.h"
#include "PaneSplitterWnd.h"

namespace {

// A splitter filling a frame whose client area is 301 x 301 pixels.
class PaneSplitterWndTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_Frame = new wxFrame(nullptr, wxID_ANY, "Splitter");
        m_Frame->SetClientSize(301, 301);
        m_Splitter = new CPaneSplitterWnd(m_Frame);
        m_Frame->Show();
        PumpUntil([this] { return m_Splitter->GetClientSize() == wxSize(301, 301); });
        ASSERT_EQ(m_Splitter->GetClientSize(), wxSize(301, 301));
        m_Top = m_Splitter->GetPane(0, 0);
        m_Bottom = m_Splitter->GetPane(1, 0);
    }

    void TearDown() override
    {
        m_Frame->Destroy();
        PumpEvents();
    }

    wxFrame* m_Frame = nullptr;
    CPaneSplitterWnd* m_Splitter = nullptr;
    wxWindow* m_Top = nullptr;
    wxWindow* m_Bottom = nullptr;
};

}  // namespace

TEST_F(PaneSplitterWndTest, StartsStackedWithTwoBlankViews)
{
    EXPECT_FALSE(m_Splitter->IsSideBySide());
    EXPECT_EQ(m_Splitter->GetRowCount(), 2);
    EXPECT_EQ(m_Splitter->GetColumnCount(), 1);
    EXPECT_NE(dynamic_cast<CBlankView*>(m_Top), nullptr);
    EXPECT_NE(dynamic_cast<CBlankView*>(m_Bottom), nullptr);
    EXPECT_EQ(m_Splitter->GetSashPosition(), 150);
    EXPECT_EQ(m_Splitter->GetPane(0, 1), nullptr);
}

TEST_F(PaneSplitterWndTest, SideBySideGivesAThirdAndTwoThirds)
{
    m_Splitter->SetOrientation(true);
    EXPECT_EQ(m_Splitter->GetSashPosition(), 100);
    EXPECT_EQ(m_Top->GetSize().x, 100);
    // The second column takes the rest, 2 x (301 / 3) less the sash.
    EXPECT_EQ(m_Bottom->GetSize().x, 301 - 100 - m_Splitter->GetSashSize());
}

TEST_F(PaneSplitterWndTest, StackedAgainHalvesTheHeight)
{
    m_Splitter->SetOrientation(true);
    m_Splitter->SetOrientation(false);
    EXPECT_EQ(m_Splitter->GetSashPosition(), 150);
    EXPECT_EQ(m_Top->GetSize().y, 150);
}

TEST_F(PaneSplitterWndTest, TheViewBelowMovesToTheRightAndBack)
{
    m_Splitter->SetOrientation(true);
    EXPECT_EQ(m_Splitter->GetRowCount(), 1);
    EXPECT_EQ(m_Splitter->GetColumnCount(), 2);
    EXPECT_EQ(m_Splitter->GetPane(0, 0), m_Top);
    EXPECT_EQ(m_Splitter->GetPane(0, 1), m_Bottom);
    EXPECT_EQ(m_Splitter->GetPane(1, 0), nullptr);
    EXPECT_EQ(m_Bottom->GetPosition().y, 0);
    EXPECT_GT(m_Bottom->GetPosition().x, m_Top->GetRect().GetRight());

    m_Splitter->SetOrientation(false);
    EXPECT_EQ(m_Splitter->GetPane(1, 0), m_Bottom);
    EXPECT_EQ(m_Bottom->GetPosition().x, 0);
    EXPECT_GT(m_Bottom->GetPosition().y, m_Top->GetRect().GetBottom());
}

TEST_F(PaneSplitterWndTest, TheSameShapeKeepsTheSizes)
{
    m_Splitter->SetSashPosition(120);
    m_Splitter->SetOrientation(false);
    EXPECT_EQ(m_Splitter->GetSashPosition(), 120);

    m_Splitter->SetOrientation(true);
    m_Splitter->SetSashPosition(130);
    m_Splitter->SetOrientation(true);
    EXPECT_EQ(m_Splitter->GetSashPosition(), 130);
}

TEST_F(PaneSplitterWndTest, ReplaceViewKeepsTheOtherPane)
{
    m_Splitter->SetSashPosition(120);
    const wxRect bottomRect = m_Bottom->GetRect();
    wxWeakRef<wxWindow> old = m_Bottom;
    wxWindow* replacement = m_Splitter->ReplaceView(1, 0, [](wxWindow* parent) { return new wxWindow(parent, wxID_ANY); });
    ASSERT_NE(replacement, nullptr);
    EXPECT_EQ(old.get(), nullptr);  // the pane's old view is destroyed
    EXPECT_EQ(m_Splitter->GetPane(1, 0), replacement);
    EXPECT_EQ(m_Splitter->GetPane(0, 0), m_Top);
    EXPECT_EQ(m_Splitter->GetSashPosition(), 120);
    EXPECT_EQ(replacement->GetParent(), m_Splitter);
    EXPECT_EQ(replacement->GetRect(), bottomRect);
    EXPECT_TRUE(replacement->IsShown());
}

TEST_F(PaneSplitterWndTest, ReplaceViewTakesAWindowMadeElsewhere)
{
    m_Splitter->SetOrientation(true);
    auto* view = new wxWindow(m_Frame, wxID_ANY);
    ASSERT_TRUE(m_Splitter->ReplaceView(0, 0, view));
    EXPECT_EQ(view->GetParent(), m_Splitter);
    EXPECT_EQ(m_Splitter->GetPane(0, 0), view);
    EXPECT_EQ(m_Splitter->GetPane(0, 1), m_Bottom);
    EXPECT_EQ(view->GetSize().x, 100);
}

TEST_F(PaneSplitterWndTest, ReplaceViewOfAPaneThatTheShapeLacksChangesNothing)
{
    bool created = false;
    EXPECT_EQ(m_Splitter->ReplaceView(0, 1,
                                      [&created](wxWindow* parent) {
                                          created = true;
                                          return new wxWindow(parent, wxID_ANY);
                                      }),
              nullptr);
    EXPECT_FALSE(created);
    EXPECT_FALSE(m_Splitter->ReplaceView(1, 0, static_cast<wxWindow*>(nullptr)));
    EXPECT_EQ(m_Splitter->GetPane(0, 0), m_Top);
    EXPECT_EQ(m_Splitter->GetPane(1, 0), m_Bottom);
}

TEST(PaneSplitterWndSizingTest, ASplitterLaidOutLaterTakesItsSizesThen)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Splitter");
    frame->SetClientSize(20, 20);
    auto* splitter = new CPaneSplitterWnd(frame, true);
    frame->Show();
    PumpEvents();
    frame->SetClientSize(301, 301);
    PumpUntil([splitter] { return splitter->GetClientSize() == wxSize(301, 301); });
    EXPECT_EQ(splitter->GetSashPosition(), 100);
    frame->Destroy();
    PumpEvents();
}
