#include <string>

#include <gtest/gtest.h>

#include <wx/artprov.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "GuiTestSupport.h"
#include "ViewToolBar.h"

namespace {

constexpr int kButtonId = 1234;
constexpr int kOtherButtonId = 1235;

enum class Answer { None, Enable, Disable };

// A frame holding a view that holds its own toolbar; the frame and the view answer the button's
// update as the case says.
class ViewToolBarFixture {
public:
    ViewToolBarFixture()
    {
        m_Frame = new wxFrame(nullptr, wxID_ANY, "View toolbar");
        m_View = new wxPanel(m_Frame);
        m_ToolBar = new CViewToolBar(m_View);
        const wxBitmap picture = wxArtProvider::GetBitmap(wxART_FIND, wxART_TOOLBAR, wxSize(16, 16));
        m_ToolBar->AddTool(kButtonId, "Find", picture);
        m_ToolBar->AddSeparator();
        m_ToolBar->AddCheckTool(kOtherButtonId, "Sort", picture);
        m_ToolBar->Realize();
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_ToolBar, 0, wxEXPAND);
        m_View->SetSizer(sizer);
        m_Frame->Show();
        PumpEvents();
    }
    ~ViewToolBarFixture()
    {
        m_Frame->Destroy();
        PumpEvents();
    }

    // The idle updates while the frame came up may have changed the buttons: every case starts
    // from enabled buttons.
    void EnableButtons()
    {
        m_ToolBar->EnableTool(kButtonId, true);
        m_ToolBar->EnableTool(kOtherButtonId, true);
    }

    static void Answer(wxWindow* window, ::Answer answer, int id)
    {
        if (answer == Answer::None)
            return;
        window->Bind(wxEVT_UPDATE_UI, [answer](wxUpdateUIEvent& event) { event.Enable(answer == Answer::Enable); },
                     id);
    }

    wxFrame* m_Frame;
    wxPanel* m_View;
    CViewToolBar* m_ToolBar;
};

struct ROUTE_CASE {
    const char* Name;
    bool ViaFrame;
    Answer View;
    Answer Frame;
    bool DisableIfNoHandler;
    bool Enabled;
};

const ROUTE_CASE kRouteCases[] = {
    {"OwnerWithoutHandlerDisablesDespiteTheFrame", false, Answer::None, Answer::Enable, true, false},
    {"OwnerWithoutHandlerKeepsTheStateUnlessAsked", false, Answer::None, Answer::Enable, false, true},
    {"OwnerHandlerOverTheFrame", false, Answer::Enable, Answer::Disable, true, true},
    {"OwnerHandlerDisables", false, Answer::Disable, Answer::Enable, true, false},
    {"ViaFrameTheFrameDecides", true, Answer::Enable, Answer::Disable, true, false},
    {"ViaFrameTheFrameEnables", true, Answer::None, Answer::Enable, true, true},
    {"ViaFrameWithoutHandlerDisables", true, Answer::None, Answer::None, true, false},
};

class ViewToolBarRouteTest : public testing::TestWithParam<ROUTE_CASE> {};

}  // namespace

TEST_P(ViewToolBarRouteTest, UpdatesTheButtonThroughTheRightWindow)
{
    const ROUTE_CASE& c = GetParam();
    ViewToolBarFixture fixture;
    ViewToolBarFixture::Answer(fixture.m_View, c.View, kButtonId);
    ViewToolBarFixture::Answer(fixture.m_Frame, c.Frame, kButtonId);
    fixture.m_ToolBar->SetRouteCommandsViaFrame(c.ViaFrame);
    fixture.EnableButtons();
    fixture.m_ToolBar->OnUpdateCmdUI(fixture.m_Frame, c.DisableIfNoHandler);
    EXPECT_EQ(fixture.m_ToolBar->GetToolEnabled(kButtonId), c.Enabled);
}

INSTANTIATE_TEST_SUITE_P(Routes, ViewToolBarRouteTest, testing::ValuesIn(kRouteCases),
                         [](const testing::TestParamInfo<ROUTE_CASE>& info) { return std::string(info.param.Name); });

TEST(ViewToolBarTest, TheIdleUpdateAsksTheOwnerOnly)
{
    ViewToolBarFixture fixture;
    ViewToolBarFixture::Answer(fixture.m_Frame, Answer::Enable, kButtonId);
    fixture.m_ToolBar->SetRouteCommandsViaFrame(false);
    fixture.EnableButtons();
    fixture.m_ToolBar->UpdateWindowUI(wxUPDATE_UI_FROMIDLE);
    EXPECT_FALSE(fixture.m_ToolBar->GetToolEnabled(kButtonId));
}

TEST(ViewToolBarTest, AnOwnerOtherThanTheParentAnswers)
{
    ViewToolBarFixture fixture;
    auto* owner = new wxPanel(fixture.m_Frame);
    ViewToolBarFixture::Answer(fixture.m_View, Answer::Enable, kButtonId);
    owner->Bind(
        wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(false); }, kButtonId);
    fixture.m_ToolBar->SetOwner(owner);
    fixture.m_ToolBar->SetRouteCommandsViaFrame(false);
    fixture.EnableButtons();
    fixture.m_ToolBar->OnUpdateCmdUI(fixture.m_Frame, true);
    EXPECT_FALSE(fixture.m_ToolBar->GetToolEnabled(kButtonId));
}

TEST(ViewToolBarTest, TheOwnerChecksACheckButton)
{
    ViewToolBarFixture fixture;
    fixture.m_View->Bind(
        wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Check(true); }, kOtherButtonId);
    fixture.m_ToolBar->SetRouteCommandsViaFrame(false);
    fixture.EnableButtons();
    fixture.m_ToolBar->OnUpdateCmdUI(fixture.m_Frame, true);
    EXPECT_TRUE(fixture.m_ToolBar->GetToolState(kOtherButtonId));
    EXPECT_TRUE(fixture.m_ToolBar->GetToolEnabled(kOtherButtonId));
    EXPECT_FALSE(fixture.m_ToolBar->GetToolEnabled(kButtonId));
}

TEST(ViewToolBarTest, AClickGoesToTheOwnerAndNotToTheFrame)
{
    ViewToolBarFixture fixture;
    int viewClicks = 0;
    int frameClicks = 0;
    fixture.m_Frame->Bind(wxEVT_TOOL, [&frameClicks](wxCommandEvent&) { ++frameClicks; }, kButtonId);
    fixture.m_ToolBar->SetRouteCommandsViaFrame(false);
    fixture.m_ToolBar->OnLeftClick(kButtonId, false);
    EXPECT_EQ(frameClicks, 0);  // the view has no handler, and the click stops there

    fixture.m_View->Bind(wxEVT_TOOL, [&viewClicks](wxCommandEvent&) { ++viewClicks; }, kButtonId);
    fixture.m_ToolBar->OnLeftClick(kButtonId, false);
    EXPECT_EQ(viewClicks, 1);
    EXPECT_EQ(frameClicks, 0);

    fixture.m_ToolBar->SetRouteCommandsViaFrame(true);
    fixture.m_ToolBar->OnLeftClick(kButtonId, false);
    EXPECT_EQ(frameClicks, 1);
    EXPECT_EQ(viewClicks, 1);
}
