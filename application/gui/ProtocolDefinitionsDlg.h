#pragma once
// "TCP/UDP Protocol Definitions": the list of the port definitions with Add, Edit, Delete Selected,
// Select All, Clear All and Reset. Every change is made on the dialog's copy; OK hands the copy to
// the store (which rebuilds its port tables at once, so the packet list and the statistics name the
// ports anew), Cancel drops it. The store writes IPPORTS.DEF when the program ends.
#include <wx/dialog.h>

class CPortDefinitions;
class CProtocolDefinitionsList;
class CMainFrame;

class CProtocolDefinitionsDlg : public wxDialog {
public:
    CProtocolDefinitionsDlg(wxWindow* parent, CPortDefinitions& store, CMainFrame* progressFrame = nullptr);

    CProtocolDefinitionsList* List() const { return m_List; }

    void OnReset();
    void OnAdd();
    void OnEdit();
    void OnDeleteSelected();
    void OnSelectAll();
    void OnClearAll();
    // OK's work: the list's definitions (at most the first thousand) go to the store.
    void Apply();

private:
    void OnOK(wxCommandEvent& event);

    CPortDefinitions& m_Store;
    CMainFrame* m_ProgressFrame;
    CProtocolDefinitionsList* m_List = nullptr;
};
