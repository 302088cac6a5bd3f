#pragma once
// The list of the protocol definitions editor: a list grid over the editor's own copy of the
// records (CProtocolDefinitionList); protected definitions show their name in bold. Add and Edit
// open the define dialog; a double click edits the row.
#include "ListGridCtrl.h"
#include "ProtocolDefinitionEdits.h"

class CProtocolDefinitionsList : public CListGridCtrl {
public:
    CProtocolDefinitionsList(wxWindow* parent, wxWindowID id);

    int SetRecords(std::vector<PORT_DEFINITION> records);
    void GetRecords(std::vector<PORT_DEFINITION>* out) const { *out = m_Rows.Records(); }
    CProtocolDefinitionList& Rows() { return m_Rows; }
    // The built-in definitions in place of the list's; the store is not touched.
    void LoadBuiltInRows();
    // True when a definition was added (false when the list is full or the dialog was cancelled).
    bool AddDefinition();
    // True when there was a current row to edit.
    bool EditDefinition();
    // Removes the selected rows except the protected ones.
    void DeleteSelected();
    // The grid's current row, -1 without one.
    int CurrentRow() const;

private:
    class Table;
    void Sync();

    CProtocolDefinitionList m_Rows;
    Table* m_Table = nullptr;  // owned by the control
};
