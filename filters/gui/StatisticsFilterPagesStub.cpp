#include "StatisticsFilterPages.h"

// The statistics filter pages do not exist yet: the sheet has nothing to show.
CProfilePageWnd<CStatisticsFilterProfiles>* CreateStatisticsFilterPage(int, wxWindow*, CStatisticsFilterProfiles&)
{
    return nullptr;
}

bool HasStatisticsFilterPages()
{
    return false;
}
