#pragma once
// The two grids of name records: the editable list of the Network Names dialog (several rows may be
// selected; a double click edits a row) and the pick list of the Select Network Name dialog (a double
// click chooses). Each keeps its own copies of the records; nothing touches the database.
#include <functional>
#include <vector>

#include "ListGridCtrl.h"
#include "NetworkNameRows.h"

class CLocaleFormatter;

class CNetworkNameListBase : public CListGridCtrl {
public:
    CNetworkNameListBase(wxWindow* parent, NameListKind kind, const CLocaleFormatter& formatter);

    // The rows become copies of records, sorted by the current sort (column 0 ascending when none).
    void Fill(const std::vector<NETWORK_NAME_RECORD>& records);
    const std::vector<NETWORK_NAME_RECORD>& Rows() const { return m_Rows; }
    int GetCurrentRow() const;
    void SortRows(int column, bool ascending) override;
    // What a double click on a row does.
    void SetActivate(std::function<void(int row)> activate) { m_Activate = std::move(activate); }

protected:
    class Table;
    void Sync();

    NameListKind m_Kind;
    const CLocaleFormatter& m_Formatter;
    std::vector<NETWORK_NAME_RECORD> m_Rows;
    Table* m_Table = nullptr;
    std::function<void(int)> m_Activate;
};

class CNetworkNamesList : public CNetworkNameListBase {
public:
    CNetworkNamesList(wxWindow* parent, const CLocaleFormatter& formatter);
    // Copies the current row's record and remembers the row; false when no row is current.
    bool BeginEditSelected(NETWORK_NAME_RECORD* out);
    // Writes the record into the remembered row; false when none was remembered.
    bool EndEditSelected(const NETWORK_NAME_RECORD& record);
    std::vector<int> SelectedRowIndexes() const;
    void FitColumns();

private:
    int m_EditRow = -1;
};

class CNetworkNameSelectList : public CNetworkNameListBase {
public:
    CNetworkNameSelectList(wxWindow* parent, const CLocaleFormatter& formatter);
    // The Address column is wider for IPX addresses.
    void FillOfType(uint32_t type, const std::vector<NETWORK_NAME_RECORD>& records);
    bool SelectRecord(const char* name, uint32_t type, const BYTE* address);
    bool GetSelectedRecord(NETWORK_NAME_RECORD* out) const;
};
