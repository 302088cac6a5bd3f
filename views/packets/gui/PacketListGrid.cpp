#include "PacketListGrid.h"

#include <wx/bookctrl.h>
#include <wx/settings.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "AddressPictureRenderer.h"
#include "ListGridRules.h"
#include "CaptureDocument.h"
#include "WindowText.h"

namespace {

wxColour FromColourRef(COLORREF colour)
{
    return wxColour(static_cast<unsigned char>(colour & 0xFF), static_cast<unsigned char>((colour >> 8) & 0xFF),
                    static_cast<unsigned char>((colour >> 16) & 0xFF));
}

}  // namespace

// The control's view of the rows: texts and colours come from the formatted rows.
class CPacketListGrid::Table : public wxGridTableBase {
public:
    explicit Table(CPacketListGrid& grid) : m_Grid(grid), m_Rows(grid.m_Rows)
    {
        for (int column = 0; column < PACKET_LIST_COLUMN_COUNT; ++column) {
            m_Alignments[column] = PACKET_LIST_COLUMNS[column].RightAligned ? wxALIGN_RIGHT : wxALIGN_LEFT;
        }
    }
    // The row count the control was last told.
    int m_RowCount = 0;

    int GetNumberRows() override { return m_RowCount; }
    int GetNumberCols() override { return PACKET_LIST_COLUMN_COUNT; }
    wxString GetValue(int row, int col) override
    {
        const PACKET_LIST_ROW* formatted = Row(row);
        if (formatted == nullptr || col < 0 || col >= PACKET_LIST_COLUMN_COUNT)
            return wxString();
        return WindowText(formatted->Cells[static_cast<size_t>(col)]);
    }
    void SetValue(int, int, const wxString&) override {}
    bool IsEmptyCell(int row, int col) override { return GetValue(row, col).empty(); }
    wxString GetColLabelValue(int col) override
    {
        return col >= 0 && col < PACKET_LIST_COLUMN_COUNT ? wxString::FromUTF8(PACKET_LIST_COLUMNS[col].Heading)
                                                          : wxString();
    }
    bool CanHaveAttributes() override { return true; }
    wxGridCellAttr* GetAttr(int row, int col, wxGridCellAttr::wxAttrKind) override
    {
        auto* attr = new wxGridCellAttr;
        attr->SetAlignment(col >= 0 && col < PACKET_LIST_COLUMN_COUNT ? m_Alignments[col] : wxALIGN_LEFT,
                           wxALIGN_CENTRE);
        attr->SetOverflow(false);
        const PACKET_LIST_ROW* formatted = Row(row);
        if (formatted != nullptr) {
            // Black is every protocol's default style: it stands for the theme's own text colour.
            if (formatted->TextColour != 0)
                attr->SetTextColour(FromColourRef(formatted->TextColour));
            if (formatted->Highlighted)
                attr->SetBackgroundColour(FromColourRef(PACKET_LIST_HIGHLIGHT_COLOUR));
            // The summary follows the picture of the frame's address family.
            if (col == static_cast<int>(PacketListColumn::Summary)) {
                CAddressPictureRenderer* renderer =
                    CAddressPictureRenderer::Of(GetAddressPicture(formatted->Record.EtherType));
                renderer->IncRef();
                attr->SetRenderer(renderer);
            }
        }
        if (const auto* grid = dynamic_cast<const CListGridCtrl*>(GetView()))
            grid->ApplyRowLook(attr, row);
        return attr;
    }

private:
    // Painting never waits for the capture threads: a row they keep from being formatted now is
    // painted again a moment later.
    const PACKET_LIST_ROW* Row(int row)
    {
        bool deferred = false;
        const PACKET_LIST_ROW* formatted = m_Rows.GetRowNoWait(row, &deferred);
        if (deferred)
            m_Grid.RepaintLater(row);
        return formatted;
    }

    CPacketListGrid& m_Grid;
    CPacketListRows& m_Rows;
    int m_Alignments[PACKET_LIST_COLUMN_COUNT] = {};
};

CPacketListGrid::CPacketListGrid(wxWindow* parent, wxWindowID id, CCaptureDocument* document,
                                 const PACKET_LIST_CONTEXT& context)
    : CListGridCtrl(parent, id), m_Document(document), m_Rows(context)
{
    SetFormatter(context.Formatter);
    m_Table = new Table(*this);
    m_Repaint.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        const int first = m_DeferredFirst;
        const int last = std::min(m_DeferredLast, GetNumberRows() - 1);
        m_DeferredFirst = -1;
        m_DeferredLast = -1;
        if (first >= 0 && first <= last)
            RefreshBlock(first, 0, last, GetNumberCols() - 1);
    });
    m_RowRetry.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        const int row = m_PendingRow;
        m_PendingRow = -1;
        if (row >= 0 && row < GetNumberRows())
            OnRowChange(row);
    });
    SetTable(m_Table, true, wxGridSelectRows);
    LIST_GRID_COLUMN columns[PACKET_LIST_COLUMN_COUNT];
    for (int i = 0; i < PACKET_LIST_COLUMN_COUNT; ++i)
        columns[i] = {PACKET_LIST_COLUMNS[i].Heading, PACKET_LIST_COLUMNS[i].RightAligned, PACKET_LIST_COLUMNS[i].Width,
                      PACKET_LIST_COLUMNS[i].Widest};
    SetupColumns(columns, PACKET_LIST_COLUMN_COUNT);
    Bind(wxEVT_GRID_SELECT_CELL, [this](wxGridEvent& event) {
        OnRowChange(event.GetRow());
        event.Skip();
    });
    RefreshRows(false);
}

CPacketListGrid::~CPacketListGrid() = default;

namespace {

constexpr int kRepaintMilliseconds = 40;

}  // namespace

void CPacketListGrid::RepaintLater(int row)
{
    m_DeferredFirst = m_DeferredFirst < 0 ? row : std::min(m_DeferredFirst, row);
    m_DeferredLast = std::max(m_DeferredLast, row);
    if (!m_Repaint.IsRunning())
        m_Repaint.StartOnce(kRepaintMilliseconds);
}

void CPacketListGrid::RefreshRows(bool follow)
{
    m_Rows.Invalidate();
    const int count = static_cast<int>(m_Rows.GetRowCount());
    const DWORD added = m_Document->GetPacketIndex().GetAddedCount();
    m_Table->m_RowCount = count;
    SyncRowCount(count);
    if (count == 0) {
        m_LastAddedCount = added;
        m_ToldPacket = 0;
        return;
    }
    if (follow && m_LastAddedCount < added)
        GotoRowQuietly(count - 1);
    m_LastAddedCount = added;
    // A full ring keeps its row count while its rows move on, and hiding moves rows up: the current
    // row may now show another packet than the panes do, and the panes learn of it.
    const int current = GetGridCursorRow();
    if (current >= 0 && current < count)
        TellRowPacket(current, false);
}

void CPacketListGrid::ResetRows()
{
    m_Table->m_RowCount = 0;
    SyncRowCount(0);
    m_Document->GetPacketIndex().Reset();
    m_Rows.Invalidate();
    m_LastAddedCount = 0;
    m_ToldPacket = 0;
}

void CPacketListGrid::GotoRowQuietly(int row)
{
    if (row < 0 || row >= GetNumberRows())
        return;
    SetGridCursor(row, GetGridCursorCol() >= 0 ? GetGridCursorCol() : 0);
    MakeCellVisible(row, 0);
}

int CPacketListGrid::InvertSelection()
{
    const wxArrayInt selected = SelectedRows();
    const auto ranges = GetInvertedRowRanges(std::vector<int>(selected.begin(), selected.end()), GetNumberRows());
    ClearSelection();
    const int lastColumn = GetNumberCols() - 1;
    for (const auto& [first, last] : ranges)
        SelectBlock(first, 0, last, lastColumn, true);
    ForceRefresh();
    return ranges.empty() ? -1 : ranges.front().first;
}

std::string CPacketListGrid::GetRowColor(int row)
{
    const PACKET_LIST_ROW* formatted = m_Rows.GetRow(row);
    if (formatted == nullptr || formatted->TextColour == 0)
        return {};
    char colour[8];
    std::snprintf(colour, sizeof colour, "#%2.2X%2.2X%2.2X", formatted->TextColour & 0xFF,
                  (formatted->TextColour >> 8) & 0xFF, (formatted->TextColour >> 16) & 0xFF);
    return colour;
}

// The colour, the highlight and the summary's picture; a row the capture threads keep from being
// formatted now is painted again later anyway.
std::string CPacketListGrid::DrawnRowLook(int row)
{
    bool deferred = false;
    const PACKET_LIST_ROW* formatted = m_Rows.GetRowNoWait(row, &deferred);
    if (formatted == nullptr)
        return {};
    return std::to_string(formatted->TextColour) + (formatted->Highlighted ? "+" : "-") +
           std::to_string(formatted->Record.EtherType);
}

BOOL CPacketListGrid::GetCurrentRecord(PACKET_INDEX_RECORD* out)
{
    const int row = GetGridCursorRow();
    if (GetNumberRows() == 0 || row < 0)
        return FALSE;
    return m_Rows.GetRecord(row, out);
}

void CPacketListGrid::OnRowChange(int row)
{
    TellRowPacket(row, true);
}

void CPacketListGrid::TellRowPacket(int row, bool always)
{
    if (row < 0)
        return;
    // A list on a tab the user does not see leaves the decoded and hex panes alone.
    wxWindow* view = GetParent();
    if (auto* tabs = dynamic_cast<wxBookCtrlBase*>(view != nullptr ? view->GetParent() : nullptr);
        tabs != nullptr && tabs->GetCurrentPage() != view)
        return;
    // The window thread does not wait while a capture thread adds to the index: the row's record is
    // read a moment later, unless another row is made current first.
    CPacketIndex& index = m_Document->GetPacketIndex();
    if (!index.TryLock()) {
        m_PendingRow = row;
        if (!m_RowRetry.IsRunning())
            m_RowRetry.StartOnce(kRepaintMilliseconds);
        return;
    }
    m_PendingRow = -1;
    PACKET_INDEX_RECORD record{};
    const BOOL found = m_Rows.GetRecord(row, &record);
    index.Unlock();
    if (!found || (!always && record.SequenceNumber == m_ToldPacket))
        return;
    m_ToldPacket = record.SequenceNumber;
    m_Document->SetSelectedPacket(static_cast<DWORD>(record.SequenceNumber & 0xFFFFFFFFu),
                                  static_cast<DWORD>(record.SequenceNumber >> 32));
}
