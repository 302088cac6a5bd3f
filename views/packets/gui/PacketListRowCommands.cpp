#include "PacketListRowCommands.h"

#include <vector>

#include <wx/bookctrl.h>

#include "ApplicationInfo.h"
#include "CaptureFileSaver.h"
#include "CommandIds.h"
#include "PacketListGrid.h"
#include "ViewEx.h"
#include "ViewExport.h"
#include "CaptureEngine.h"
#include "CaptureDocument.h"

namespace {

// The number the packet list's HTML export gives its table.
constexpr int kPacketListViewNumber = 199;

}  // namespace

CPacketListRowCommands::CPacketListRowCommands(CViewEx* view, CPacketListGrid* grid, CCaptureDocument* document)
    : m_View(view), m_Grid(grid), m_Document(document)
{
}

void CPacketListRowCommands::Run(UINT command)
{
    switch (command) {
    case ID_EDIT_SELECT_ALL:
        m_Grid->SelectAllRows();
        break;
    case ID_CLEAR_ALL_SELECTIONS:
        m_Grid->ClearSelectionToFirstRow();
        break;
    case ID_INVERT_SELECTION: {
        const int first = m_Grid->InvertSelection();
        if (first >= 0)
            m_Grid->GotoRowQuietly(first);
        break;
    }
    case ID_MOVE_FIRST_SELECTED:
        MoveSelected(static_cast<int>(CPacketListRows::Move::First));
        break;
    case ID_MOVE_LAST_SELECTED:
        MoveSelected(static_cast<int>(CPacketListRows::Move::Last));
        break;
    case ID_MOVE_NEXT_SELECTED:
        MoveSelected(static_cast<int>(CPacketListRows::Move::Next));
        break;
    case ID_MOVE_PREVIOUS_SELECTED:
        MoveSelected(static_cast<int>(CPacketListRows::Move::Previous));
        break;
    case ID_SAVE_SELECTED:
    case ID_SAVE_VIEW_AS_TAB_DELIMITED:
    case ID_SAVE_VIEW_AS_HTML:
        Export(command);
        break;
    default:
        break;
    }
}

// Only the current row moves; with no other selected row it stays.
void CPacketListRowCommands::MoveSelected(int move)
{
    const int rows = m_Grid->GetNumberRows();
    std::vector<bool> flags(static_cast<size_t>(rows));
    for (int row : m_Grid->SelectedRows())
        if (row >= 0 && row < rows)
            flags[static_cast<size_t>(row)] = true;
    const LONG row =
        CPacketListRows::FindFlagged(flags, static_cast<CPacketListRows::Move>(move), m_Grid->GetGridCursorRow());
    if (row >= 0)
        m_Grid->GotoRowQuietly(static_cast<int>(row));
}

void CPacketListRowCommands::Export(UINT command)
{
    RunViewExport(m_View, m_Document->Services().Frame(), command, [&](const std::string& path, std::string* message) {
        if (command == ID_SAVE_SELECTED)
            return SaveSelected(path, message);
        if (command == ID_SAVE_VIEW_AS_TAB_DELIMITED)
            return m_Grid->SaveAsTab(path);
        // The caption is the label of the view's tab, as the printout's title has it.
        wxString caption = "Packets";
        if (auto* tabs = dynamic_cast<wxBookCtrlBase*>(m_View->GetParent())) {
            const int page = tabs->FindPage(m_View);
            if (page != wxNOT_FOUND)
                caption = tabs->GetPageText(static_cast<size_t>(page));
        }
        return m_Grid->SaveAsHtml(path, m_Document->GetDocumentName(), caption.utf8_string(), kPacketListViewNumber);
    });
}

bool CPacketListRowCommands::SaveSelected(const std::string& path, std::string* message)
{
    std::vector<LONG> storeIndexes;
    CPacketListRows& rows = m_Grid->Rows();
    for (int row : m_Grid->SelectedRows()) {
        PACKET_INDEX_RECORD record{};
        if (!rows.GetRecord(row, &record))
            continue;
        // A frame that has left a circular store cannot be saved.
        const LONG index = FindStoreSlot(*m_Document, row, record);
        if (index >= 0)
            storeIndexes.push_back(index);
    }
    const CAPTURE_SAVE_RESULT result = SaveSelectedPackets(*m_Document, storeIndexes, path, m_Document->Services().Names);
    if (!result.Saved && message != nullptr)
        *message = result.Message + (result.Detail.empty() ? "" : "\n" + result.Detail);
    return result.Saved != FALSE;
}
