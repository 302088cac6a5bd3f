#include "CustomPropertySheet.h"

#include <algorithm>

#include <wx/bookctrl.h>

namespace {

// What a GTK tab adds to its text and image (the theme's padding, the space between image and
// text), and what the row of tabs adds to its tabs; a little more than the default theme asks.
constexpr int kTabPadding = 32;
constexpr int kTabImageSpacing = 6;
constexpr int kTabRowMargin = 16;

}  // namespace

CCustomPropertySheet::CCustomPropertySheet(const wxString& caption, wxWindow* parent, UINT firstPage)
    : wxPropertySheetDialog(parent, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize,
                            wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_FirstPage(firstPage)
{
    CreateButtons(wxOK | wxCANCEL);
}

CCustomPropertySheet::~CCustomPropertySheet()
{
    // The tabs outlive the members: the children go with the base window.
    if (GetBookCtrl() != nullptr && GetBookCtrl()->GetImageList() == &m_TabImages)
        GetBookCtrl()->SetImageList(nullptr);
}

bool CCustomPropertySheet::OnInitDialog()
{
    wxBookCtrlBase* book = GetBookCtrl();
    if (m_FirstPage < book->GetPageCount())
        book->SetSelection(m_FirstPage);
    FitToTabs();
    return true;
}

void CCustomPropertySheet::FitToTabs()
{
    // GTK scrolls tabs that do not fit instead of asking for their width; a property sheet shows
    // every page's tab at once, so the book is made at least as wide as its row of tabs.
    wxBookCtrlBase* book = GetBookCtrl();
    const int imageWidth = m_TabImages.GetSize().x;
    int width = FromDIP(kTabRowMargin);
    for (size_t page = 0; page < book->GetPageCount(); ++page) {
        width += book->GetTextExtent(book->GetPageText(page)).x + FromDIP(kTabPadding);
        if (imageWidth > 0 && book->GetPageImage(page) >= 0)
            width += imageWidth + FromDIP(kTabImageSpacing);
    }
    // A sheet that sized its book to its pages keeps that size where the tabs need less.
    const wxSize pages = book->GetMinSize();
    book->SetMinSize(wxSize(std::max(width, pages.x), pages.y));
    LayoutDialog(0);
    CentreOnScreen();
}

bool CCustomPropertySheet::Show(bool show)
{
    // Before the window appears, so that the sheet opens in its final size and place.
    if (show && !m_bInitialised) {
        m_bInitialised = true;
        OnInitDialog();
    }
    return wxPropertySheetDialog::Show(show);
}

void CCustomPropertySheet::UseTabImages()
{
    wxBookCtrlBase* book = GetBookCtrl();
    book->SetImageList(&m_TabImages);
    const int images = m_TabImages.GetSize() != wxSize(0, 0) ? m_TabImages.GetImageCount() : 0;
    for (size_t page = 0; page < book->GetPageCount() && static_cast<int>(page) < images; ++page)
        book->SetPageImage(page, static_cast<int>(page));
    // The images widen the tabs of a sheet that was already laid out.
    if (m_bInitialised)
        FitToTabs();
}
