#include "NetworkNameLists.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <wx/dcclient.h>
#include <wx/settings.h>

#include "FileTime.h"
#include "LocaleFormatter.h"
#include "WindowText.h"

namespace {

// The address of a type as a list shows it, every byte 0xDD: the widest text of that type.
std::string WidestAddressText(NameListKind kind, uint32_t type)
{
    NETWORK_NAME_RECORD record{};
    record.Type = type;
    std::memset(record.ProtocolAddress, 0xDD, sizeof record.ProtocolAddress);
    std::memset(record.MacAddress, 0xDD, sizeof record.MacAddress);
    return NameListAddressText(kind, record);
}

}  // namespace

class CNetworkNameListBase::Table : public wxGridTableBase {
public:
    explicit Table(CNetworkNameListBase& list) : m_List(list) {}
    int m_RowCount = 0;

    int GetNumberRows() override { return m_RowCount; }
    int GetNumberCols() override { return NAME_LIST_COLUMNS; }
    wxString GetValue(int row, int col) override
    {
        if (row < 0 || row >= static_cast<int>(m_List.m_Rows.size()))
            return wxString();
        return WindowText(
            NameListCellText(m_List.m_Kind, m_List.m_Rows[static_cast<size_t>(row)], col, m_List.m_Formatter));
    }
    void SetValue(int, int, const wxString&) override {}
    bool IsEmptyCell(int row, int col) override { return GetValue(row, col).empty(); }
    wxString GetColLabelValue(int col) override { return NameListHeading(m_List.m_Kind, col); }
    bool CanHaveAttributes() override { return true; }
    wxGridCellAttr* GetAttr(int row, int, wxGridCellAttr::wxAttrKind) override
    {
        auto* attr = new wxGridCellAttr;
        attr->SetOverflow(false);
        attr->SetAlignment(wxALIGN_LEFT, wxALIGN_CENTRE);
        // Names read from a capture file stand out on a grey background.
        if (row >= 0 && row < static_cast<int>(m_List.m_Rows.size()) &&
            (m_List.m_Rows[static_cast<size_t>(row)].State & NAME_STATE_FROM_FILE) != 0)
            attr->SetBackgroundColour(m_List.m_Kind == NameListKind::Select
                                          ? wxColour(225, 225, 225)
                                          : wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
        m_List.ApplyRowLook(attr, row);
        return attr;
    }

private:
    CNetworkNameListBase& m_List;
};

CNetworkNameListBase::CNetworkNameListBase(wxWindow* parent, NameListKind kind, const CLocaleFormatter& formatter)
    : CListGridCtrl(parent, wxID_ANY), m_Kind(kind), m_Formatter(formatter)
{
    m_Table = new Table(*this);
    SetTable(m_Table, true, wxGridSelectRows);
    // The stated widths are too narrow, in this display's font, for an IPX address and for the
    // formatter's time with its fractions of a second, whose last digits they cut off: those
    // columns take the width of their widest texts, a time whose every field has two digits.
    NETWORK_NAME_RECORD latest{};
    latest.LastUpdated.dwLowDateTime = static_cast<DWORD>(FILETIME_WIDEST_TEXT);
    latest.LastUpdated.dwHighDateTime = static_cast<DWORD>(FILETIME_WIDEST_TEXT >> 32);
    const std::string widestTime = NameListCellText(kind, latest, 3, formatter);
    const std::string widestAddress = WidestAddressText(kind, NAME_TYPE_IPX);
    const LIST_GRID_COLUMN names[] = {{"Name", false, 215}, {"Type", false, 80},
                                      {"Protocol Address", false, 215, widestAddress.c_str()},
                                      {"Last Updated", false, 160, widestTime.c_str()}};
    const LIST_GRID_COLUMN select[] = {{"Name", false, 215}, {"Address", false, 215, widestAddress.c_str()},
                                       {"Type", false, 80}, {"Last Updated", false, 160, widestTime.c_str()}};
    SetupColumns(kind == NameListKind::Names ? names : select, NAME_LIST_COLUMNS);
    SetSortIndicator(true, 0, -1, true);
    Bind(wxEVT_GRID_CELL_LEFT_DCLICK, [this](wxGridEvent& event) {
        if (event.GetRow() >= 0 && event.GetCol() >= 0 && m_Activate)
            m_Activate(event.GetRow());
    });
}

void CNetworkNameListBase::Fill(const std::vector<NETWORK_NAME_RECORD>& records)
{
    m_Rows = records;
    int column = 0;
    bool ascending = true;
    GetSortState(&column, &ascending);
    if (column < 0 || column >= NAME_LIST_COLUMNS)
        column = 0;
    SortNameRows(m_Kind, &m_Rows, column, ascending);
    Sync();
}

void CNetworkNameListBase::Sync()
{
    m_Table->m_RowCount = static_cast<int>(m_Rows.size());
    SyncRowCount(m_Table->m_RowCount);
    ForceRefresh();
}

int CNetworkNameListBase::GetCurrentRow() const
{
    const int row = GetGridCursorRow();
    return row >= 0 && row < static_cast<int>(m_Rows.size()) ? row : -1;
}

void CNetworkNameListBase::SortRows(int column, bool ascending)
{
    SortNameRows(m_Kind, &m_Rows, column, ascending);
    ClearSelection();
    Sync();
}

CNetworkNamesList::CNetworkNamesList(wxWindow* parent, const CLocaleFormatter& formatter)
    : CNetworkNameListBase(parent, NameListKind::Names, formatter)
{
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        FitColumns();
    });
}

// The name column takes the width the other columns leave.
void CNetworkNamesList::FitColumns()
{
    int others = 0;
    for (int column = 1; column < NAME_LIST_COLUMNS; ++column)
        others += GetColSize(column);
    const int width = GetClientSize().x - others;
    if (width > FromDIP(80))
        SetColSize(0, width);
}

bool CNetworkNamesList::BeginEditSelected(NETWORK_NAME_RECORD* out)
{
    m_EditRow = GetCurrentRow();
    if (m_EditRow < 0)
        return false;
    *out = m_Rows[static_cast<size_t>(m_EditRow)];
    return true;
}

bool CNetworkNamesList::EndEditSelected(const NETWORK_NAME_RECORD& record)
{
    if (m_EditRow < 0 || m_EditRow >= static_cast<int>(m_Rows.size()))
        return false;
    m_Rows[static_cast<size_t>(m_EditRow)] = record;
    m_EditRow = -1;
    ForceRefresh();
    return true;
}

std::vector<int> CNetworkNamesList::SelectedRowIndexes() const
{
    std::vector<int> rows;
    for (int row : SelectedRows())
        rows.push_back(row);
    return rows;
}

CNetworkNameSelectList::CNetworkNameSelectList(wxWindow* parent, const CLocaleFormatter& formatter)
    : CNetworkNameListBase(parent, NameListKind::Select, formatter)
{
}

void CNetworkNameSelectList::FillOfType(uint32_t type, const std::vector<NETWORK_NAME_RECORD>& records)
{
    // As wide as the type's widest address in this display's font, with a cell's margins.
    wxClientDC dc(this);
    dc.SetFont(GetDefaultCellFont());
    const int widest = dc.GetTextExtent(wxString::FromUTF8(WidestAddressText(m_Kind, type))).x + FromDIP(10);
    SetColSize(1, std::max(FromDIP(type == NAME_TYPE_IPX ? 190 : 110), widest));
    Fill(records);
}

bool CNetworkNameSelectList::SelectRecord(const char* name, uint32_t type, const BYTE* address)
{
    const int row = FindNameRow(m_Rows, name, type, address);
    if (row < 0)
        return false;
    SetGridCursor(row, 0);
    SelectRow(row);
    MakeCellVisible(row, 0);
    return true;
}

bool CNetworkNameSelectList::GetSelectedRecord(NETWORK_NAME_RECORD* out) const
{
    const int row = GetCurrentRow();
    if (row < 0 || (!IsInSelection(row, 0) && GetSelectedRows().empty()))
        return false;
    *out = m_Rows[static_cast<size_t>(row)];
    return true;
}
