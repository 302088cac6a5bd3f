#pragma once
// "Network Names": the names database's records in an editable list. Everything done here works on
// the list's own copies; OK hands the rows back to the database, Cancel leaves it as it was.
#include <wx/button.h>
#include <wx/dialog.h>

#include "NetworkNameLists.h"
#include "ToolServices.h"

class CNetworkNamesDialog : public wxDialog {
public:
    CNetworkNamesDialog(wxWindow* parent, const TOOL_SERVICES& services);
    ~CNetworkNamesDialog() override;

    CNetworkNamesList* List() const { return m_List; }
    void OnAdd();
    void OnEdit();
    void OnDeleteSelected();
    void OnReset() { m_List->Fill({}); }
    void OnNameSettings();
    // A names file's records join the rows (an address already listed takes the file's name); the
    // rows go to a names file.
    void OnImport();
    void OnExport();
    // OK: the rows replace the database's records; names the database learnt since the dialog
    // opened and the rows do not hold are kept.
    bool TransferDataFromWindow() override;

private:
    TOOL_SERVICES m_Services;
    CNetworkNamesList* m_List = nullptr;
    std::vector<NETWORK_NAME_RECORD> m_Opened;
    bool m_Reset = false;
};

