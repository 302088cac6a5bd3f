#include "StatisticsSummaryModel.h"

#include <cstring>
#include <iterator>

#include "CaptureDocument.h"
#include "CommandIds.h"
#include "ContextMenu.h"
#include "UserFolders.h"

SUMMARY_SELECTION MakeSummarySelection(const NODE_STATISTICS& record)
{
    SUMMARY_SELECTION selection;
    selection.Record.Node = record;
    selection.Bytes = sizeof(record);
    return selection;
}

SUMMARY_SELECTION MakeSummarySelection(const MAC_ADDRESS_STATISTICS& record)
{
    SUMMARY_SELECTION selection;
    selection.Record.MacAddress = record;
    selection.Bytes = sizeof(record);
    return selection;
}

SUMMARY_SELECTION MakeSummarySelection(const ADDRESS_PAIR_STATISTICS& record)
{
    SUMMARY_SELECTION selection;
    selection.Record.Pair = record;
    selection.Bytes = sizeof(record);
    return selection;
}

SUMMARY_SELECTION MakeSummarySelection(const TCP_PAIR_STATISTICS& record)
{
    SUMMARY_SELECTION selection;
    selection.Record.Connection = record;
    selection.Bytes = sizeof(record);
    return selection;
}

SUMMARY_SELECTION MakeSummarySelection(const PROTOCOL_STATISTICS& record)
{
    SUMMARY_SELECTION selection;
    selection.Record.Protocol = record;
    selection.Bytes = sizeof(record);
    return selection;
}

CStatisticsSummaryModel::CStatisticsSummaryModel(SummaryRecordKind kind) : m_Rows(MakeRecordSummaryRows(kind)) {}

BOOL CStatisticsSummaryModel::HasRecord() const
{
    ULONGLONG firstSeen = 0;
    switch (Kind()) {
    case SummaryRecordKind::Node:
    case SummaryRecordKind::IPBandwidth: firstSeen = m_Held.Node.FirstSeen; break;
    case SummaryRecordKind::MacAddress: firstSeen = m_Held.MacAddress.FirstSeen; break;
    case SummaryRecordKind::AddressPair:
    case SummaryRecordKind::PortActivity: firstSeen = m_Held.Pair.FirstSeen; break;
    case SummaryRecordKind::Connection: firstSeen = m_Held.Connection.FirstSeen; break;
    case SummaryRecordKind::Protocol: firstSeen = m_Held.Protocol.FirstSeen; break;
    }
    return firstSeen != 0 ? TRUE : FALSE;
}

BOOL CStatisticsSummaryModel::ShowItem(const SUMMARY_SOURCE& source, const void* record, size_t bytes)
{
    if (record == nullptr || bytes != m_Rows->RecordBytes())
        return FALSE;
    std::memcpy(&m_Held, record, bytes);
    m_Rows->ResetItemState();
    m_bFound = FALSE;
    // A record without a first-seen time leaves the grid as it was.
    if (HasRecord()) {
        LookupHeld(source.Document);
        Show(source);
    }
    return TRUE;
}

void CStatisticsSummaryModel::Refresh(const SUMMARY_SOURCE& source)
{
    if (m_bPaused || !HasRecord())
        return;
    LookupHeld(source.Document);
    Show(source);
}

void CStatisticsSummaryModel::ResetView(const SUMMARY_SOURCE& source)
{
    std::memset(&m_Held, 0, sizeof(m_Held));
    m_bFound = FALSE;
    Show(source);
}

BOOL CStatisticsSummaryModel::TogglePause()
{
    m_bPaused = !m_bPaused;
    return m_bPaused ? FALSE : TRUE;
}

BOOL CStatisticsSummaryModel::LookupHeld(CCaptureDocument* document)
{
    if (document == nullptr) {
        m_bFound = FALSE;
        return FALSE;
    }
    // The look-up copies the table's version over the held record only when it finds the key, so a
    // record that left the table stays as it was; a table that a capture thread holds at the moment
    // leaves the record and what was known of it until the next refresh.
    LONG index = -1;
    switch (Kind()) {
    case SummaryRecordKind::Node:
    case SummaryRecordKind::IPBandwidth:
        index = document->LookupNode(&m_Held.Node);
        break;
    case SummaryRecordKind::MacAddress:
        index = document->LookupMACAddress(&m_Held.MacAddress);
        break;
    case SummaryRecordKind::AddressPair:
    case SummaryRecordKind::PortActivity:
        index = document->LookupAddressPair(&m_Held.Pair);
        break;
    case SummaryRecordKind::Connection:
        index = document->LookupConnection(&m_Held.Connection);
        break;
    case SummaryRecordKind::Protocol:
        index = document->LookupProtocol(&m_Held.Protocol);
        break;
    }
    if (index != CCaptureDocument::LOOKUP_BUSY)
        m_bFound = index >= 0 ? TRUE : FALSE;
    return m_bFound;
}

void CStatisticsSummaryModel::Show(const SUMMARY_SOURCE& source)
{
    m_Rows->ShowRecord(source, &m_Held);
}

// ---- Commands ------------------------------------------------------------------------------------

namespace {

bool IsPaused(const SUMMARY_VIEW_STATE& state)
{
    return state.Paused;
}

// Print and its preview print the grid's rows as the grid shows them.
const COMMAND_RULE<SUMMARY_VIEW_STATE> SUMMARY_VIEW_RULES[] = {
    {ID_FILE_PRINT, Always<SUMMARY_VIEW_STATE>},
    {ID_FILE_PRINT_PREVIEW, Always<SUMMARY_VIEW_STATE>},
    {ID_EDIT_COPY, Always<SUMMARY_VIEW_STATE>},
    {ID_SAVE_VIEW_AS_TAB_DELIMITED, Always<SUMMARY_VIEW_STATE>},
    {ID_SAVE_VIEW_AS_HTML, Always<SUMMARY_VIEW_STATE>},
    {ID_SAVE_VIEW_AS_XML, Always<SUMMARY_VIEW_STATE>},
    {ID_PAUSE_ACTIVE_VIEW, Always<SUMMARY_VIEW_STATE>, IsPaused},
    {ID_EXPAND_ALL, Always<SUMMARY_VIEW_STATE>},
    {ID_COLLAPSE_ALL, Always<SUMMARY_VIEW_STATE>},
    // Last: the counter grids have no splitter to maximise in and stop before these.
    {ID_MAXIMIZE_PANE, Always<SUMMARY_VIEW_STATE>},
    {ID_RESTORE_PANES, Always<SUMMARY_VIEW_STATE>},
};
constexpr size_t kPaneRules = 2;

const UINT SUMMARY_VIEW_TOOLBAR[] = {
    ID_SAVE_VIEW_AS_TAB_DELIMITED, ID_SAVE_VIEW_AS_HTML, ID_SAVE_VIEW_AS_XML, ID_FILE_PRINT, 0, ID_EDIT_COPY, 0,
    ID_PAUSE_ACTIVE_VIEW, 0, ID_EXPAND_ALL, ID_COLLAPSE_ALL, 0, ID_MAXIMIZE_PANE, ID_RESTORE_PANES,
};

}  // namespace

std::span<const COMMAND_RULE<SUMMARY_VIEW_STATE>> SummaryViewCommandRules()
{
    return SUMMARY_VIEW_RULES;
}

std::span<const COMMAND_RULE<SUMMARY_VIEW_STATE>> CounterGridCommandRules()
{
    return std::span<const COMMAND_RULE<SUMMARY_VIEW_STATE>>(SUMMARY_VIEW_RULES).first(std::size(SUMMARY_VIEW_RULES) -
                                                                                       kPaneRules);
}

std::span<const UINT> SummaryViewToolbar()
{
    return SUMMARY_VIEW_TOOLBAR;
}

void BuildSummaryViewContextMenu(CContextMenu* menu, bool withPanes)
{
    menu->AddMenuCommand(ID_PAUSE_ACTIVE_VIEW);
    menu->AddMenuSeparator();
    menu->AddMenuCommand(ID_EDIT_COPY);
    menu->AddMenuSeparator();
    menu->AddMenuCommand(ID_SAVE_VIEW_AS_TAB_DELIMITED);
    menu->AddMenuCommand(ID_SAVE_VIEW_AS_HTML);
    menu->AddMenuCommand(ID_SAVE_VIEW_AS_XML);
    menu->AddMenuSeparator();
    menu->AddMenuCommand(ID_FILE_PRINT);
    menu->AddMenuSeparator();
    menu->AddMenuItem(ID_EXPAND_ALL, "Expand All");
    menu->AddMenuItem(ID_COLLAPSE_ALL, "Collapse All");
    if (!withPanes)
        return;
    menu->AddMenuSeparator();
    menu->AddMenuItem(ID_MAXIMIZE_PANE, "Maximize Pane\tCtrl+M");
    menu->AddMenuItem(ID_RESTORE_PANES, "Restore Panes\tCtrl+R");
}

const SUMMARY_SAVE_DIALOG* FindSummarySaveDialog(UINT command)
{
    const bool summaryExport = command == ID_SAVE_VIEW_AS_TAB_DELIMITED || command == ID_SAVE_VIEW_AS_HTML ||
                               command == ID_SAVE_VIEW_AS_XML;
    return summaryExport ? FindViewSaveDialog(command) : nullptr;
}

std::string BuildSummaryExport(UINT command, const CSummaryGridRows& rows, const std::string& documentTitle,
                               const std::string& tabLabel)
{
    switch (command) {
    case ID_SAVE_VIEW_AS_TAB_DELIMITED: return rows.BuildTabText();
    case ID_SAVE_VIEW_AS_HTML: return rows.BuildHtml(documentTitle, tabLabel);
    case ID_SAVE_VIEW_AS_XML: return rows.BuildXml(tabLabel);
    default: return {};
    }
}

BOOL SaveSummaryExport(UINT command, const CSummaryGridRows& rows, const std::string& path,
                       const std::string& documentTitle, const std::string& tabLabel)
{
    if (FindSummarySaveDialog(command) == nullptr)
        return FALSE;
    const std::string text = BuildSummaryExport(command, rows, documentTitle, tabLabel);
    return WriteFileAtomically(path, text.data(), text.size(), 0600) ? TRUE : FALSE;
}
