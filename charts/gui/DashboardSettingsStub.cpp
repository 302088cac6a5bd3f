// Stands in for the dashboard settings dialog until it is built: nothing changes.
#include "DashboardSettingsDlg.h"

bool ShowDashboardSettingsDialog(wxWindow* /*parent*/)
{
    return false;
}
