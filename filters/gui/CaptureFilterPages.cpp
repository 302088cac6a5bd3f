#include "CaptureFilterPages.h"

#include "AddressFiltersPage.h"
#include "CaptureSettingsSheetModel.h"
#include "DataFiltersPage.h"
#include "DiagnosisSettingsPage.h"
#include "FilterPageServices.h"
#include "PacketFiltersPage.h"
#include "ProtocolFiltersPage.h"

CProfilePageWnd<CCaptureFilterProfiles>* CreateCaptureFilterPage(int slot, wxWindow* parent,
                                                                 CCaptureFilterProfiles& store)
{
    const VIEW_SERVICES& services = GetFilterPageServices();
    switch (slot) {
    case CCaptureSettingsSheetModel::PAGE_ADDRESSES:
        return new CAddressFiltersPage(parent, store, services);
    case CCaptureSettingsSheetModel::PAGE_PROTOCOLS:
        return new CProtocolFiltersPage(parent, store, services);
    case CCaptureSettingsSheetModel::PAGE_PACKETS:
        return new CPacketFiltersPage(parent, store);
    case CCaptureSettingsSheetModel::PAGE_PATTERNS:
        return new CDataFiltersPage(parent, store);
    case CCaptureSettingsSheetModel::PAGE_DIAGNOSIS:
        return new CDiagnosisSettingsPage(parent, store);
    default:
        return nullptr;
    }
}
