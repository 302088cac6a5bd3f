#include "FiltersSheet.h"

#include <algorithm>

#include <wx/button.h>

#include "CaptureFilterPages.h"
#include "CaptureOptionsPageWnd.h"
#include "TriggersPageWnd.h"
#include "WindowHelp.h"

namespace {

// The tab icons, one per page slot.
const wxArtID kPageIcons[CCaptureSettingsSheetModel::PAGE_SLOTS] = {
    wxART_HELP_SETTINGS, wxART_GO_HOME, wxART_LIST_VIEW, wxART_REPORT_VIEW, wxART_FIND, wxART_WARNING, wxART_TIP,
};

// The help topic of each page slot (F1 on the page).
constexpr DWORD kPageHelp[CCaptureSettingsSheetModel::PAGE_SLOTS] = {9, 2, 52, 53, 4, 56, 35};

wxString SheetCaption(const wxString& captureWindowTitle)
{
    if (captureWindowTitle.empty())
        return wxString::FromUTF8(CCaptureSettingsSheetModel::Caption());
    return wxString::FromUTF8(CCaptureSettingsSheetModel::Caption(captureWindowTitle.utf8_string().c_str()));
}

}  // namespace

CFiltersSheet::CFiltersSheet(wxWindow* parent, CCaptureFilterProfiles& store, CaptureSheetEngineState engineState,
                             bool liveCaptureWindow, const wxString& captureWindowTitle)
    : CProfileSheetWnd(SheetCaption(captureWindowTitle), parent, m_Model),
      m_Model(store, engineState, liveCaptureWindow),
      m_Store(store)
{
}

void CFiltersSheet::SetTriggerServices(CNetworkNames* names, std::function<COLORREF(int row)> protocolColour)
{
    m_Names = names;
    m_ProtocolColour = std::move(protocolColour);
}

void CFiltersSheet::EnsurePages()
{
    if (m_PagesAdded)
        return;
    m_PagesAdded = true;
    AddPages(m_Store);
}

void CFiltersSheet::AddPages(CCaptureFilterProfiles& store)
{
    wxWindow* book = GetBookCtrl();
    for (int slot = 0; slot < m_Model.GetPageCount(); ++slot) {
        PageWnd* page = nullptr;
        switch (slot) {
        case CCaptureSettingsSheetModel::PAGE_SETTINGS:
            page = new CCaptureOptionsPageWnd(book, store, !m_Model.IsIdle());
            break;
        case CCaptureSettingsSheetModel::PAGE_TRIGGERS:
            page = new CTriggersPageWnd(book, store, m_Names, m_ProtocolColour);
            break;
        default:
            page = CreateCaptureFilterPage(slot, book, store);
            break;
        }
        // A page that this program does not have leaves its sections as the working profile holds them.
        if (page != nullptr) {
            AddSlot(slot, CCaptureSettingsSheetModel::PageTitle(slot), page, kPageIcons[slot]);
            SetWindowHelpContext(page, kPageHelp[slot]);
        }
    }
}

bool CFiltersSheet::OnInitDialog()
{
    EnsurePages();
    UseTabImages();
    if (auto* confirm = dynamic_cast<wxButton*>(FindWindow(wxID_OK)))
        confirm->SetLabel(m_Model.GetConfirmText());
    if (m_Model.HasResetBox())
        CreateResetBox();
    FitPages();
    CCustomPropertySheet::OnInitDialog();
    OpenOnSlot(m_Model.GetFirstPage());
    return true;
}

// Left of the buttons, on their line, in their font.
void CFiltersSheet::CreateResetBox()
{
    wxWindow* confirm = FindWindow(wxID_OK);
    wxSizer* buttons = confirm != nullptr ? confirm->GetContainingSizer() : nullptr;
    m_ResetBox = new wxCheckBox(this, IDC_RESET_WINDOW_CONTENTS, "Reset Window Contents");
    if (confirm != nullptr)
        m_ResetBox->SetFont(confirm->GetFont());
    m_ResetBox->SetMinSize(wxSize(std::max(FromDIP(150), m_ResetBox->GetBestSize().x), -1));
    m_ResetBox->Enable(m_Model.IsResetBoxEnabled());
    if (buttons != nullptr) {
        buttons->Insert(0, m_ResetBox, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, FromDIP(6));
        buttons->InsertStretchSpacer(1);
    }
}

void CFiltersSheet::BeforeConfirmStep()
{
    m_Model.SetResetWindowContents(m_ResetBox != nullptr && m_ResetBox->GetValue());
    m_Model.SetActivePage(GetActiveSlot());
}
