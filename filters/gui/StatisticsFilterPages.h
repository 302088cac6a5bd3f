#pragma once
// The pages of the "Network Statistics Filters" sheet: network statistics, history and port activity.
#include <wx/window.h>

#include "ProfilePageWnd.h"
#include "StatisticsFilterProfiles.h"

// slot: CStatisticsFiltersSheetModel::PAGE_STATISTICS, PAGE_HISTORY or PAGE_PORT_ACTIVITY. A new
// page child of parent, not yet loaded; nullptr for a page this program does not have.
CProfilePageWnd<CStatisticsFilterProfiles>* CreateStatisticsFilterPage(int slot, wxWindow* parent,
                                                                       CStatisticsFilterProfiles& store);
