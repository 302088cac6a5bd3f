#include "CaptureFilterPages.h"

// Until the filter pages exist their tabs stay empty.
CProfilePageWnd<CCaptureFilterProfiles>* CreateCaptureFilterPage(int, wxWindow*, CCaptureFilterProfiles&)
{
    return nullptr;
}
