#include "ProtocolDefinitionsList.h"

#include <wx/msgdlg.h>

#include "DefineProtocolDlg.h"

namespace {

const LIST_GRID_COLUMN kColumns[PROTOCOL_DEFINITION_COLUMNS] = {
    {"Protocol", false, 130, "ACMAINT_TRANSACT"},
    {"Category", false, 85, "Network Management"},
    {"Threat Level", false, 90, nullptr},
    {"Port #1", true, 60, nullptr},
    {"Type", false, 45, nullptr},
    {"Port #2", true, 60, nullptr},
    {"Type", false, 45, nullptr},
    {"Port #3", true, 60, nullptr},
    {"Type", false, 45, nullptr},
    {"Port #4", true, 60, nullptr},
    {"Type", false, 45, nullptr},
};

}  // namespace

class CProtocolDefinitionsList::Table : public wxGridTableBase {
public:
    explicit Table(CProtocolDefinitionList& rows) : m_Rows(rows) {}

    int m_RowCount = 0;

    int GetNumberRows() override { return m_RowCount; }
    int GetNumberCols() override { return PROTOCOL_DEFINITION_COLUMNS; }
    wxString GetValue(int row, int col) override
    {
        if (row < 0 || row >= m_Rows.Count())
            return wxString();
        return wxString::FromUTF8(ProtocolDefinitionCellText(m_Rows.Records()[static_cast<size_t>(row)], col));
    }
    void SetValue(int, int, const wxString&) override {}
    wxString GetColLabelValue(int col) override
    {
        return col >= 0 && col < PROTOCOL_DEFINITION_COLUMNS ? wxString(kColumns[col].Heading) : wxString();
    }
    bool IsEmptyCell(int row, int col) override { return GetValue(row, col).empty(); }
    bool CanHaveAttributes() override { return true; }
    wxGridCellAttr* GetAttr(int row, int col, wxGridCellAttr::wxAttrKind) override
    {
        auto* attr = new wxGridCellAttr;
        const bool number = col >= 3 && (col - 3) % 2 == 0;
        attr->SetAlignment(number ? wxALIGN_RIGHT : wxALIGN_LEFT, wxALIGN_CENTRE);
        attr->SetOverflow(false);
        auto* grid = dynamic_cast<CListGridCtrl*>(GetView());
        if (col == 0 && row >= 0 && row < m_Rows.Count() && m_Rows.Records()[static_cast<size_t>(row)].Protected != 0 &&
            grid != nullptr)
            attr->SetFont(grid->GetDefaultCellFont().Bold());
        if (grid != nullptr)
            grid->ApplyRowLook(attr, row);
        return attr;
    }

private:
    CProtocolDefinitionList& m_Rows;
};


CProtocolDefinitionsList::CProtocolDefinitionsList(wxWindow* parent, wxWindowID id) : CListGridCtrl(parent, id)
{
    m_Table = new Table(m_Rows);
    SetTable(m_Table, true, wxGridSelectRows);
    SetupColumns(kColumns, PROTOCOL_DEFINITION_COLUMNS);
    Bind(wxEVT_GRID_CELL_LEFT_DCLICK, [this](wxGridEvent& event) {
        SetGridCursor(event.GetRow(), std::max(0, event.GetCol()));
        EditDefinition();
    });
}

void CProtocolDefinitionsList::Sync()
{
    m_Table->m_RowCount = m_Rows.Count();
    SyncRowCount(m_Rows.Count());
    ForceRefresh();
}

int CProtocolDefinitionsList::SetRecords(std::vector<PORT_DEFINITION> records)
{
    m_Rows.SetRecords(std::move(records));
    ClearSelection();
    Sync();
    return m_Rows.Count();
}

void CProtocolDefinitionsList::LoadBuiltInRows()
{
    m_Rows.LoadBuiltInRows();
    ClearSelection();
    Sync();
}

int CProtocolDefinitionsList::CurrentRow() const
{
    const int row = GetGridCursorRow();
    return row >= 0 && row < m_Rows.Count() ? row : -1;
}

bool CProtocolDefinitionsList::AddDefinition()
{
    if (m_Rows.IsFull()) {
        wxMessageBox(DefinitionLimitMessage(), "TCP/UDP Protocol Definitions", wxOK | wxICON_WARNING, this);
        return false;
    }
    CDefineProtocolDlg dialog(GetParent(), MakeClearedPortDefinition(), m_Rows.Records(), false);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    const int row = m_Rows.Add(dialog.Definition(), CurrentRow());
    Sync();
    SetGridCursor(row, 0);
    MakeCellVisible(row, 0);
    return true;
}

bool CProtocolDefinitionsList::EditDefinition()
{
    const int row = CurrentRow();
    if (row < 0)
        return false;
    CDefineProtocolDlg dialog(GetParent(), m_Rows.Records()[static_cast<size_t>(row)], m_Rows.Records(), true);
    if (dialog.ShowModal() == wxID_OK) {
        m_Rows.Replace(row, dialog.Definition());
        Sync();
    }
    return true;
}

void CProtocolDefinitionsList::DeleteSelected()
{
    std::vector<int> selected;
    for (int row : SelectedRows())
        selected.push_back(row);
    if (selected.empty() && CurrentRow() >= 0 && IsInSelection(CurrentRow(), 0))
        selected.push_back(CurrentRow());
    m_Rows.DeleteSelected(selected);
    ClearSelection();
    Sync();
}
