#pragma once
// The modal "Select Network Adapter" dialog: the adapter in use, the list of adapters with the
// properties of the highlighted one, and on "Select" the chosen adapter written where the caller keeps
// the program's choice. It never opens an adapter; the command that runs it does.
#include <string>

#include <wx/dialog.h>

#include "AdapterSelection.h"

class wxDataViewEvent;
class wxDataViewListCtrl;
class wxListCtrl;
class wxSizeEvent;
class wxStaticText;

// The program's choice of adapter, which Select replaces by the chosen one (null fields: not kept).
struct ADAPTER_CHOICE {
    std::string* ServiceName = nullptr;
    std::string* Description = nullptr;
};

class CSelectAdapterDlg : public wxDialog {
public:
    // Lists the system's adapters; the adapter in use is the one with the engine's address and the
    // choice's description.
    CSelectAdapterDlg(wxWindow* parent, const BYTE engineAddress[6], ADAPTER_CHOICE choice);
    // Shows a list made elsewhere, with the adapter in use given by its address and description.
    CSelectAdapterDlg(wxWindow* parent, CAdapterSelection selection, const BYTE engineAddress[6],
                      const std::string& currentDescription, ADAPTER_CHOICE choice = {});
    ~CSelectAdapterDlg() override;

    const CAdapterSelection& Selection() const { return m_Selection; }
    wxDataViewListCtrl* AdapterList() const { return m_AdapterList; }
    wxListCtrl* PropertyList() const { return m_PropertyList; }
    wxString CurrentAdapterText() const;
    wxString CurrentAddressText() const;
    // The selected row of the adapter list; -1 when none is.
    int SelectedRow() const;

    // Fills the property list for the selected row (empties it when none is).
    void ShowAdapterProperties();

private:
    void Init(const BYTE engineAddress[6], const std::string& currentDescription);
    void CreateControls(const CURRENT_ADAPTER_TEXTS& texts);
    void FillAdapterList();
    void FitValueColumn();

    void OnOK(wxCommandEvent& event);
    void OnSelectionChanged(wxDataViewEvent& event);
    void OnItemActivated(wxDataViewEvent& event);
    void OnPropertyListSize(wxSizeEvent& event);

    CAdapterSelection m_Selection;
    ADAPTER_CHOICE m_Choice;
    wxStaticText* m_CurrentAdapter = nullptr;
    wxStaticText* m_CurrentAddress = nullptr;
    wxDataViewListCtrl* m_AdapterList = nullptr;
    wxListCtrl* m_PropertyList = nullptr;
};
