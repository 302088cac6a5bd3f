#include "NetworkNamePicker.h"

#include <cstring>
#include <vector>

#include <wx/choicdlg.h>

#include "NetworkNames.h"

bool PickNetworkName(wxWindow* parent, CNetworkNames& names, int nameType, const std::string& current,
                     std::string* name, BYTE* address16)
{
    std::vector<NETWORK_NAME_RECORD> records = names.GetRecordsOfType(nameType);
    if (records.empty())
        return false;
    wxArrayString choices;
    int selected = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        char address[ADDRESS_TEXT_SIZE] = "";
        CNetworkNames::FormatRecordAddress(records[i], address, sizeof(address));
        const std::string recordName(records[i].Name, strnlen(records[i].Name, sizeof(records[i].Name)));
        choices.Add(wxString::FromUTF8(recordName + "\t" + address));
        if (!current.empty() && (recordName == current || current == address))
            selected = static_cast<int>(i);
    }
    wxSingleChoiceDialog dialog(parent, "Network names", "Select Network Name", choices);
    dialog.SetSelection(selected);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    const NETWORK_NAME_RECORD& chosen = records[static_cast<size_t>(dialog.GetSelection())];
    NAME_KEY key;
    CNetworkNames::MakeRecordKey(chosen, &key);
    std::memcpy(address16, key.Bytes, 16);
    *name = std::string(chosen.Name, strnlen(chosen.Name, sizeof(chosen.Name)));
    return true;
}
