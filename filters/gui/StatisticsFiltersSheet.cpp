#include "StatisticsFiltersSheet.h"

#include "StatisticsFilterPages.h"
#include "WindowHelp.h"

namespace {

const wxArtID kPageIcons[CStatisticsFiltersSheetModel::PAGE_SLOTS] = {wxART_LIST_VIEW, wxART_GO_BACK,
                                                                      wxART_REPORT_VIEW};
// The help topic of each page slot (F1 on the page).
constexpr DWORD kPageHelp[CStatisticsFiltersSheetModel::PAGE_SLOTS] = {12, 30, 57};

}  // namespace

CStatisticsFiltersSheet::CStatisticsFiltersSheet(wxWindow* parent, CStatisticsFilterProfiles& store, int firstSlot)
    : CProfileSheetWnd("Network Statistics Filters", parent, m_Model), m_Model(store), m_FirstSlot(firstSlot)
{
    for (int slot = 0; slot < CStatisticsFiltersSheetModel::PAGE_SLOTS; ++slot)
        if (PageWnd* page = CreateStatisticsFilterPage(slot, GetBookCtrl(), store)) {
            AddSlot(slot, CStatisticsFiltersSheetModel::PageTitle(slot), page, kPageIcons[slot]);
            SetWindowHelpContext(page, kPageHelp[slot]);
        }
}

bool CStatisticsFiltersSheet::OnInitDialog()
{
    UseTabImages();
    FitPages();
    CCustomPropertySheet::OnInitDialog();
    OpenOnSlot(m_FirstSlot);
    return true;
}
