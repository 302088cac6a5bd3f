#pragma once
// The record dialogs of the names database: "Add Network Name" makes a record from a typed address
// and name, "Edit Network Name" changes the name of a record. Both work on a copy; the caller stores it.
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "NetworkNameRecord.h"

class CLocaleFormatter;

// The address-type list of both dialogs: its item, the record type and the address length.
struct NAME_TYPE_ITEM {
    const char* Text;
    uint32_t Type;
    uint32_t Length;
};
extern const NAME_TYPE_ITEM kNameTypeItems[5];
// The item of a record type; NetBIOS and unknown types show "MAC".
int NameTypeItemOf(uint32_t type);

class CAddNetworkNameDialog : public wxDialog {
public:
    explicit CAddNetworkNameDialog(wxWindow* parent);
    const NETWORK_NAME_RECORD& GetRecord() const { return m_Record; }
    wxChoice* TypeBox() const { return m_Type; }
    wxTextCtrl* NameEdit() const { return m_Name; }
    wxTextCtrl* AddressEdit() const { return m_Address; }
    // The OK button's check: an address the type accepts (or a known name, or "(any address)").
    bool Validate() override;

private:
    wxChoice* m_Type = nullptr;
    wxTextCtrl* m_Name = nullptr;
    wxTextCtrl* m_Address = nullptr;
    NETWORK_NAME_RECORD m_Record{};
};

class CEditNetworkNameDialog : public wxDialog {
public:
    CEditNetworkNameDialog(wxWindow* parent, const NETWORK_NAME_RECORD& record, const CLocaleFormatter& formatter);
    const NETWORK_NAME_RECORD& GetRecord() const { return m_Record; }
    wxTextCtrl* NameEdit() const { return m_Name; }
    bool TransferDataFromWindow() override;

private:
    wxChoice* m_Type = nullptr;
    wxTextCtrl* m_Name = nullptr;
    NETWORK_NAME_RECORD m_Record;
};

// What OK does to a record's name: a new non-empty name that differs marks the record as the user's;
// an emptied name clears the name and leaves the mark as it was.
void ApplyEditedName(NETWORK_NAME_RECORD* record, const std::string& name);
