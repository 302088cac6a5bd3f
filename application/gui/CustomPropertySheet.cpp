#include "CustomPropertySheet.h"

#include <wx/bookctrl.h>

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
    LayoutDialog(0);
    CentreOnScreen();
    return true;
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
}
