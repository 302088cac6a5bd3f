#include "AddressTools.h"

#include <cstring>

#include <wx/msgdlg.h>

#include "AddressLookupDialog.h"
#include "AppServices.h"
#include "ApplicationInfo.h"
#include "CommandIds.h"
#include "MainFrame.h"
#include "NetworkNameDialogs.h"
#include "NetworkNames.h"
#include "NetworkNamesDialog.h"
#include "PingDialog.h"
#include "ZelnaApp.h"

TOOL_SERVICES AppToolServices()
{
    CZELNAApp& app = theApp();
    TOOL_SERVICES services;
    services.Names = &app.NetworkNames();
    services.Formatter = &app.Formatter();
    services.Settings = &app.m_Settings;
    services.NameSettings = &app.m_NameSettings;
    services.Store = &app.SettingsStore();
    services.Frame = &AppFrameServices();
    services.IgnoreToolTraffic = [](bool ignore) {
        if (wxTheApp != nullptr)
            theApp().Engine().SetIgnoreToolTraffic(ignore ? TRUE : FALSE);
    };
    services.NameSettingsChanged = [] {
        CZELNAApp& current = theApp();
        current.NetworkNames().SetOptions(MakeNetworkNameOptions(current.m_Settings, current.m_NameSettings));
    };
    return services;
}

void ShowNetworkNamesDialog(wxWindow* parent)
{
    CNetworkNamesDialog dialog(parent, AppToolServices());
    dialog.ShowModal();
}

void ShowAddressLookupTool(wxWindow* parent, const ADDRESS_TOOL_TARGET* target)
{
    CAddressLookupDialog dialog(parent, AppToolServices());
    if (target != nullptr && target->EtherType == 0x0800)
        dialog.SetTargetAddress(target->Address);
    dialog.ShowModal();
}

void ShowPingTool(wxWindow* parent, const ADDRESS_TOOL_TARGET* target)
{
    CPingDialog dialog(parent, AppToolServices());
    if (target != nullptr && target->EtherType == 0x0800)
        dialog.SetTargetAddress(target->Address);
    dialog.ShowModal();
}

void AddNetworkNameFor(wxWindow* parent, const ADDRESS_TOOL_TARGET& target)
{
    CNetworkNames& names = theApp().NetworkNames();
    if (names.GetCount() >= MAX_NETWORK_NAMES) {
        wxMessageBox("The Network Names list is full. If you want to add another address,\nyou must delete at least "
                     "one existing address first.",
                     APPLICATION_TITLE, wxOK | wxICON_WARNING, parent);
        return;
    }
    NETWORK_NAME_RECORD record{};
    record.Type = CNetworkNames::NameTypeFromEtherType(target.EtherType);
    record.AddressLength = NameTypeAddressLength(record.Type);
    if (record.Type == NAME_TYPE_MAC || record.Type == NAME_TYPE_NETBIOS)
        std::memcpy(record.MacAddress, target.Address, 6);
    else
        std::memcpy(record.ProtocolAddress, target.Address, record.AddressLength);
    const ULONGLONG now = CNetworkNames::CurrentLocalTicks();
    record.LastUpdated.dwLowDateTime = static_cast<DWORD>(now);
    record.LastUpdated.dwHighDateTime = static_cast<DWORD>(now >> 32);
    record.State = NAME_STATE_STORED;
    char name[NETWORK_NAME_LENGTH] = "";
    if (names.LookupName(static_cast<int>(record.Type), target.Address, name))
        std::snprintf(record.Name, sizeof record.Name, "%s", name);
    CEditNetworkNameDialog dialog(parent, record, theApp().Formatter());
    if (dialog.ShowModal() != wxID_OK)
        return;
    NETWORK_NAME_RECORD edited = dialog.GetRecord();
    names.AddRecord(&edited);
}

bool RunAddressToolCommand(wxWindow* parent, UINT command, const ADDRESS_TOOL_TARGET& target)
{
    switch (command) {
    case ID_ADD_NETWORK_NAME:
    case ID_ADD_NETWORK_NAME_SECOND:
        AddNetworkNameFor(parent, target);
        return true;
    case ID_ADDRESS_LOOKUP:
    case ID_ADDRESS_LOOKUP_SECOND:
        ShowAddressLookupTool(parent, &target);
        return true;
    case ID_PING:
    case ID_PING_SECOND:
        ShowPingTool(parent, &target);
        return true;
    default:
        return false;
    }
}
