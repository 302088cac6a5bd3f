#pragma once
// The filter pages of the capture settings sheet that draw the profile's address, protocol, packet,
// data pattern and diagnosis sections. The sheet builds each when its tab is first shown.
#include <wx/window.h>

#include "CaptureFilterProfiles.h"
#include "ProfilePageWnd.h"

// slot: CCaptureSettingsSheetModel::PAGE_ADDRESSES, PAGE_PROTOCOLS, PAGE_PACKETS, PAGE_PATTERNS or
// PAGE_DIAGNOSIS.
// A new page child of parent, not yet loaded (the sheet calls LoadPage); nullptr for any other slot.
CProfilePageWnd<CCaptureFilterProfiles>* CreateCaptureFilterPage(int slot, wxWindow* parent,
                                                                 CCaptureFilterProfiles& store);
