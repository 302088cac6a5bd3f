#include <gtest/gtest.h>

#include <wx/docview.h>

#include "AppStatusBar.h"
#include "GuiTestSupport.h"
#include "MainFrame.h"
#include "WindowMessages.h"
#include "ZelnaApp.h"

TEST(MainFrameTest, ShowsTheCaptureStateAndItsPanes)
{
    wxDocManager manager;
    auto* frame = new CMainFrame(&manager);
    frame->Show();
    PumpEvents();
    EXPECT_EQ(frame->StatusBar()->GetStatusText(CAppStatusBar::PANE_CAPTURE), "Capture is OFF");
    EXPECT_TRUE(frame->IsDashboardShown());
    frame->HideDashboard();
    EXPECT_FALSE(frame->IsDashboardShown());
    frame->Destroy();
    PumpEvents();
}
