#pragma once
// The "Network Statistics Filters" sheet: the working statistics filter's pages (network statistics,
// history, port activity). After wxID_OK the caller hands the store's working filter to the engine
// and, when NeedsStatisticsReset(), resets the statistics windows.
#include "ProfileSheetWnd.h"
#include "StatisticsFiltersSheetModel.h"

class CStatisticsFiltersSheet : public CProfileSheetWnd<CStatisticsFilterProfiles> {
public:
    CStatisticsFiltersSheet(wxWindow* parent, CStatisticsFilterProfiles& store, int firstSlot = 0);

    bool OnInitDialog() override;

    CStatisticsFiltersSheetModel& GetSheetModel() { return m_Model; }
    bool NeedsStatisticsReset() const { return m_Model.NeedsStatisticsReset(); }

private:
    CStatisticsFiltersSheetModel m_Model;
    int m_FirstSlot;
};
