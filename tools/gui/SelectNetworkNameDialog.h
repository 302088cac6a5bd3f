#pragma once
// "Select Network Name": picks a record of one address kind from the names database for an address
// field. The caller gives the kind, the field's text and address bytes; OK returns the chosen record.
#include <vector>

#include <wx/dialog.h>

#include "NetworkNameLists.h"
#include "ToolServices.h"

class CSelectNetworkNameDialog : public wxDialog {
public:
    CSelectNetworkNameDialog(wxWindow* parent, const TOOL_SERVICES& services, const NETWORK_NAME_RECORD& record);

    // After OK: the chosen row's record, or the caller's record when no row was chosen.
    const NETWORK_NAME_RECORD& GetRecord() const { return m_Record; }
    CNetworkNameSelectList* List() const { return m_List; }
    bool TransferDataFromWindow() override;

private:
    TOOL_SERVICES m_Services;
    NETWORK_NAME_RECORD m_Record;
    CNetworkNameSelectList* m_List = nullptr;
};
