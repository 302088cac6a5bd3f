// The looks of the "Application Look" submenu in the running program: every look's style sheet is
// taken by the toolkit whole, a chosen look restyles the toolkit's bars and tabs and repaints what
// the program draws itself in the look's colours, and the next start comes up in it. The lists'
// buttons for saving as HTML and XML show the program's own pictures.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/artprov.h>
#include <wx/aui/framemanager.h>
#include <wx/image.h>

#include "ApplicationLook.h"
#include "CommandIdMap.h"
#include "CommandIds.h"
#include "GuiTestSupport.h"
#include "LookColours.h"
#include "MainFrame.h"
#include "ProgramPictures.h"
#include "RunningProgram.h"
#include "SettingsStore.h"
#include "SummaryGridRows.h"
#include "SummaryGridWnd.h"
#include "ToolkitStyleSheet.h"
#include "ViewToolBar.h"
#include "ZELNADoc.h"
#include "ZelnaApp.h"
#include "support/FindViews.h"
#include "support/MenuCommand.h"

namespace {

using test_support::Command;
using test_support::Views;

// A colour as the toolkit writes it back from a sheet it read.
std::string ToolkitColour(COLORREF colour)
{
    return "rgb(" + std::to_string(colour & 0xFF) + "," + std::to_string((colour >> 8) & 0xFF) + "," +
           std::to_string((colour >> 16) & 0xFF) + ")";
}

// Whether the toolkit holds the look's sheet: the colours of its bars, tabs, headings and panes.
bool ToolkitHoldsLook(const LOOK_PALETTE& look)
{
    const std::string css = InstalledToolkitStyleSheet();
    for (COLORREF colour : {look.MenuBarFace, look.ToolBarTop, look.TabSelected, look.HeaderFace, look.PaneFace})
        if (css.find(ToolkitColour(colour)) == std::string::npos)
            return false;
    return true;
}

bool SamePixels(const wxBitmap& a, const wxBitmap& b)
{
    const wxImage x = a.ConvertToImage();
    const wxImage y = b.ConvertToImage();
    if (x.GetSize() != y.GetSize())
        return false;
    for (int row = 0; row < x.GetHeight(); ++row)
        for (int column = 0; column < x.GetWidth(); ++column) {
            const auto alpha = [](const wxImage& image, int c, int r) { return image.HasAlpha() ? image.GetAlpha(c, r) : 255; };
            if (alpha(x, column, row) != alpha(y, column, row))
                return false;
            if (alpha(x, column, row) != 0 &&
                (x.GetRed(column, row) != y.GetRed(column, row) || x.GetGreen(column, row) != y.GetGreen(column, row) ||
                 x.GetBlue(column, row) != y.GetBlue(column, row)))
                return false;
        }
    return true;
}

// The most saturated colour of the picture's solid pixels (the largest channel less the smallest):
// a picture that reads as greyed out has little colour.
int StrongestColour(const wxBitmap& bitmap)
{
    const wxImage image = bitmap.ConvertToImage();
    int strongest = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            if (image.HasAlpha() && image.GetAlpha(x, y) < 200)
                continue;
            const int r = image.GetRed(x, y);
            const int g = image.GetGreen(x, y);
            const int b = image.GetBlue(x, y);
            strongest = std::max(strongest, std::max({r, g, b}) - std::min({r, g, b}));
        }
    return strongest;
}

// The first group row shown in any summary grid of the program, with its grid; nullptr when none.
CSummaryGridWnd* GridWithGroup(int* shownRow)
{
    for (CSummaryGridWnd* grid : Views<CSummaryGridWnd>())
        for (int row = 0; row < grid->GetShownCount(); ++row)
            if (grid->Rows().GetRow(grid->RowOfShown(row)).Group) {
                *shownRow = row;
                return grid;
            }
    return nullptr;
}

class ApplicationLookTest : public test_support::RunningProgramTest {
protected:
    void StartWithCapture()
    {
        CancelAdapterDialogs();
        ASSERT_TRUE(theApp().InitInstance());
        theApp().OpenDocumentFile(std::string(ZELNA_TEST_DATA_DIR) + "/corpus/files/ppa_http.cap");
        ASSERT_TRUE(PumpUntil([] {
            const auto documents = theApp().CaptureDocuments();
            return documents.size() == 1 && documents[0]->IsFileDocument();
        }));
    }
};

}  // namespace

TEST(ApplicationLookSheets, TheToolkitTakesEveryLooksStyleSheetWhole)
{
    std::vector<int> looks{LOOK_BASE, LOOK_OFFICE_XP};
    for (int look = 0; look < LOOK_COMMAND_COUNT; ++look)
        looks.push_back(look);
    for (int look : looks) {
        SCOPED_TRACE(look);
        std::string error;
        const LOOK_PALETTE* palette = FindLookPalette(look);
        ASSERT_NE(palette, nullptr);
        EXPECT_TRUE(InstallToolkitStyleSheet(BuildLookStyleSheet(*palette), &error)) << error;
        EXPECT_TRUE(ToolkitHoldsLook(*palette)) << InstalledToolkitStyleSheet();
    }
    EXPECT_TRUE(InstallToolkitStyleSheet(""));
    EXPECT_EQ(InstalledToolkitStyleSheet(), "");
}

TEST_F(ApplicationLookTest, AChosenLookRestylesTheWindowsAtOnceAndTheNextStartComesUpInIt)
{
    StartWithCapture();
    // Nothing chosen yet: the stored default.
    EXPECT_EQ(InstalledLook(), FindLookPalette(3));

    const int chosen = static_cast<int>(ID_LOOK_VISUAL_STUDIO_2010 - ID_LOOK_WINDOWS_XP);
    const LOOK_PALETTE& look = *FindLookPalette(chosen);
    ASSERT_TRUE(Command(ID_LOOK_VISUAL_STUDIO_2010));
    EXPECT_EQ(InstalledLook(), &look);
    EXPECT_TRUE(ToolkitHoldsLook(look)) << InstalledToolkitStyleSheet();
    wxAuiDockArt* docking = wxAuiManager::GetManager(theApp().MainFrame())->GetArtProvider();
    EXPECT_EQ(docking->GetColour(wxAUI_DOCKART_INACTIVE_CAPTION_COLOUR), ToLookColour(look.CaptionFace));
    EXPECT_EQ(docking->GetColour(wxAUI_DOCKART_BACKGROUND_COLOUR), ToLookColour(look.PaneFace));
    int row = -1;
    CSummaryGridWnd* grid = GridWithGroup(&row);
    ASSERT_NE(grid, nullptr);
    wxGridCellAttr* attr = grid->GetTable()->GetAttr(row, 0, wxGridCellAttr::Any);
    EXPECT_EQ(attr->GetBackgroundColour(), ToLookColour(look.GroupFace));
    EXPECT_EQ(attr->GetTextColour(), ToLookColour(look.GroupText));
    attr->DecRef();

    // A stored value that names no look is kept but changes nothing.
    theApp().MainFrame()->SetApplicationLook(1000);
    EXPECT_EQ(InstalledLook(), &look);
    EXPECT_TRUE(ToolkitHoldsLook(look));
    ASSERT_TRUE(Command(ID_LOOK_VISUAL_STUDIO_2010));
    CloseProgram();
    EXPECT_EQ(InstalledLook(), nullptr);
    EXPECT_EQ(InstalledToolkitStyleSheet(), "");

    CSettingsStore store(ConfigFile("zelna.settings"));
    ASSERT_TRUE(store.Load());
    DWORD stored = 0;
    EXPECT_TRUE(store.QueryDword("Settings", "ApplicationLook", &stored));
    EXPECT_EQ(stored, static_cast<DWORD>(chosen));

    CancelAdapterDialogs();
    ASSERT_TRUE(theApp().InitInstance());
    EXPECT_EQ(theApp().MainFrame()->GetApplicationLook(), chosen);
    EXPECT_EQ(InstalledLook(), &look);
    EXPECT_TRUE(ToolkitHoldsLook(look)) << InstalledToolkitStyleSheet();
    CloseProgram();
}

TEST_F(ApplicationLookTest, TheSaveAsHtmlAndXmlButtonsShowTheProgramsOwnDistinctPictures)
{
    StartWithCapture();
    const wxBitmap html = SaveAsHtmlBitmap();
    const wxBitmap xml = SaveAsXmlBitmap();
    EXPECT_FALSE(SamePixels(html, xml));
    EXPECT_FALSE(SamePixels(html, wxArtProvider::GetBitmap(wxART_HELP_PAGE, wxART_TOOLBAR, wxSize(16, 16))));
    EXPECT_FALSE(SamePixels(xml, wxArtProvider::GetBitmap(wxART_NORMAL_FILE, wxART_TOOLBAR, wxSize(16, 16))));
    EXPECT_GE(StrongestColour(html), 150);
    EXPECT_GE(StrongestColour(xml), 150);
    // Every view toolbar of the program with the two buttons: the lists', the packet list's, the
    // diagnosis and history tabs'.
    int bars = 0;
    for (CViewToolBar* bar : Views<CViewToolBar>()) {
        const wxToolBarToolBase* htmlTool = bar->FindById(ToWxId(ID_SAVE_VIEW_AS_HTML));
        const wxToolBarToolBase* xmlTool = bar->FindById(ToWxId(ID_SAVE_VIEW_AS_XML));
        if (htmlTool == nullptr || xmlTool == nullptr)
            continue;
        ++bars;
        EXPECT_TRUE(SamePixels(htmlTool->GetNormalBitmap(), html)) << bar->GetId();
        EXPECT_TRUE(SamePixels(xmlTool->GetNormalBitmap(), xml)) << bar->GetId();
    }
    EXPECT_GE(bars, 5);
    CloseProgram();
}
