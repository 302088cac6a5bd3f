#include <gtest/gtest.h>

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/display.h>
#include <wx/panel.h>

#include "CustomPropertySheet.h"
#include "GuiTestSupport.h"

namespace {

// Two pages, the second shown first.
class TwoPageSheet : public CCustomPropertySheet {
public:
    TwoPageSheet() : CCustomPropertySheet("Display Options", nullptr, 1)
    {
        GetBookCtrl()->AddPage(new wxPanel(GetBookCtrl()), "General");
        GetBookCtrl()->AddPage(new wxPanel(GetBookCtrl()), "Colors");
    }
};

}  // namespace

TEST(CustomPropertySheetTest, HasOkAndCancelOnly)
{
    auto* sheet = new TwoPageSheet;
    EXPECT_NE(wxDynamicCast(sheet->FindWindow(wxID_OK), wxButton), nullptr);
    EXPECT_NE(wxDynamicCast(sheet->FindWindow(wxID_CANCEL), wxButton), nullptr);
    EXPECT_EQ(sheet->FindWindow(wxID_APPLY), nullptr);
    EXPECT_EQ(sheet->FindWindow(wxID_HELP), nullptr);
    EXPECT_EQ(sheet->GetTitle(), "Display Options");
    sheet->Destroy();
    PumpEvents();
}

TEST(CustomPropertySheetTest, IsNotClosingWithOkAfterConstruction)
{
    auto* sheet = new TwoPageSheet;
    EXPECT_FALSE(sheet->m_bClosingWithOk);
    EXPECT_EQ(sheet->m_TabImages.GetSize(), wxSize(0, 0));
    sheet->Destroy();
    PumpEvents();
}

TEST(CustomPropertySheetTest, OpensOnTheFirstPageCentredOnTheScreen)
{
    auto* sheet = new TwoPageSheet;
    sheet->Show();
    PumpEvents();
    EXPECT_EQ(sheet->GetBookCtrl()->GetSelection(), 1);
    const wxRect screen = wxDisplay(sheet).GetClientArea();
    const wxRect rect = sheet->GetScreenRect();
    EXPECT_NEAR(rect.GetLeft() + rect.GetWidth() / 2, screen.GetLeft() + screen.GetWidth() / 2, 2);
    EXPECT_NEAR(rect.GetTop() + rect.GetHeight() / 2, screen.GetTop() + screen.GetHeight() / 2, 2);
    sheet->Destroy();
    PumpEvents();
}

TEST(CustomPropertySheetTest, TabImagesGoToThePages)
{
    auto* sheet = new TwoPageSheet;
    sheet->m_TabImages.Create(16, 16);
    sheet->m_TabImages.Add(wxBitmap(16, 16));
    sheet->m_TabImages.Add(wxBitmap(16, 16));
    sheet->UseTabImages();
    EXPECT_EQ(sheet->GetBookCtrl()->GetPageImage(0), 0);
    EXPECT_EQ(sheet->GetBookCtrl()->GetPageImage(1), 1);
    sheet->Destroy();
    PumpEvents();
}

namespace {

// Counts its initialisations and closes itself with OK as soon as its modal loop runs.
class CountingSheet : public TwoPageSheet {
public:
    bool OnInitDialog() override
    {
        ++m_Initialisations;
        return CCustomPropertySheet::OnInitDialog();
    }
    int m_Initialisations = 0;
};

}  // namespace

TEST(CustomPropertySheetTest, AModalShowingInitialisesTheSheetOnce)
{
    auto* sheet = new CountingSheet;
    sheet->CallAfter([sheet] { sheet->EndModal(wxID_OK); });
    EXPECT_EQ(sheet->ShowModal(), wxID_OK);
    EXPECT_EQ(sheet->m_Initialisations, 1);
    EXPECT_EQ(sheet->GetBookCtrl()->GetSelection(), 1);
    EXPECT_FALSE(sheet->m_bClosingWithOk);  // only a derived sheet sets it

    sheet->Show();
    PumpEvents();
    EXPECT_EQ(sheet->m_Initialisations, 1);
    sheet->Destroy();
    PumpEvents();
}
