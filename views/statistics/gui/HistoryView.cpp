#include "HistoryView.h"

#include <wx/sizer.h>

#include <cstdio>
#include <cstring>

#include "AppSettings.h"
#include "ApplicationInfo.h"
#include "CaptureDocument.h"
#include "CaptureEngine.h"
#include "CaptureFilterProfiles.h"
#include "CommandIds.h"
#include "HistoryPictures.h"
#include "PictureCellRenderer.h"
#include "PrintCommands.h"
#include "ProtocolStyles.h"
#include "StatisticsSummaryModel.h"
#include "ViewServices.h"
#include "ViewExport.h"
#include "ViewToolBar.h"
#include "ViewToolButtons.h"
#include "WindowMessages.h"
#include "WindowText.h"

namespace {

constexpr wxWindowID kGridId = 1234;
constexpr UINT kButtons[] = {
    ID_STATISTICS_FILTERS, 0, ID_SAVE_VIEW_AS_TAB_DELIMITED, ID_SAVE_VIEW_AS_HTML, ID_SAVE_VIEW_AS_XML, ID_FILE_PRINT,
    0, ID_EDIT_COPY, ID_EDIT_FIND, 0, ID_RESET_HISTORY_VIEW, 0, ID_AUTO_SCROLL, 0, ID_QUICK_CAPTURE,
    ID_MAKE_CAPTURE_FILTER, 0, ID_PAUSE_ACTIVE_VIEW,
};

const LIST_GRID_COLUMN kColumns[HISTORY_COLUMN_COUNT] = {
    {"#", true, 66}, {"Type", false, 90}, {"Message", false, 815}, {"VLAN", true, 60}, {"Time", false, 160},
};

CQueueArray* LogOf(CCaptureDocument* document)
{
    CCaptureEngine* engine = document->GetContext().Engine;
    return engine != nullptr ? &engine->GetActivityLog().GetLog() : nullptr;
}

COLORREF ColourOf(CCaptureDocument* document, const ACTIVITY_RECORD& record)
{
    if (document->Services().Styles == nullptr || record.EtherType == 0)
        return 0;
    return document->Services().Styles->GetProtocolColor(record.EtherType, record.IPProtocol, record.ServicePort,
                                                          static_cast<UINT>(record.SourcePort),
                                                          static_cast<UINT>(record.DestinationPort));
}

wxColour FromColourRef(COLORREF colour)
{
    return wxColour(static_cast<unsigned char>(colour & 0xFF), static_cast<unsigned char>((colour >> 8) & 0xFF),
                    static_cast<unsigned char>((colour >> 16) & 0xFF));
}

}  // namespace

// The control's view of the log: every cell reads its record when it is drawn.
class CHistoryGrid::Table : public wxGridTableBase {
public:
    Table(CHistoryGrid& grid, CHistoryRows& rows, CCaptureDocument* document, CQueueArray* log)
        : m_Grid(grid), m_Rows(rows), m_Document(document), m_Log(log)
    {
    }
    int m_RowCount = 0;
    int GetNumberRows() override { return m_RowCount; }
    int GetNumberCols() override { return HISTORY_COLUMN_COUNT; }
    bool Read(int row, ACTIVITY_RECORD* out)
    {
        return m_Log != nullptr && row >= 0 && row < m_RowCount &&
               m_Rows.ReadRecord(*m_Log, row, m_Document->Services().Names, out);
    }
    wxString GetValue(int row, int col) override
    {
        ACTIVITY_RECORD record{};
        if (!Read(row, &record))
            return wxString();
        return WindowText(
            m_Rows.GetCellText(record, col, m_Document->Services().Formatter, m_Document->Services().Names));
    }
    void SetValue(int, int, const wxString&) override {}
    bool IsEmptyCell(int row, int col) override { return GetValue(row, col).empty(); }
    wxString GetColLabelValue(int col) override { return col >= 0 && col < HISTORY_COLUMN_COUNT ? kColumns[col].Heading : ""; }
    bool CanHaveAttributes() override { return true; }
    wxGridCellAttr* GetAttr(int row, int col, wxGridCellAttr::wxAttrKind) override
    {
        auto* attr = new wxGridCellAttr;
        const bool right = col >= 0 && col < HISTORY_COLUMN_COUNT && kColumns[col].RightAligned;
        attr->SetAlignment(right ? wxALIGN_RIGHT : wxALIGN_LEFT, wxALIGN_CENTRE);
        attr->SetOverflow(false);
        ACTIVITY_RECORD record{};
        if (Read(row, &record)) {
            attr->SetTextColour(FromColourRef(ColourOf(m_Document, record)));
            // The message starts with the picture of its application's family.
            if (col == HISTORY_COLUMN_MESSAGE) {
                CPictureCellRenderer* renderer = HistoryPictureRenderer(HistoryPicture(record));
                renderer->IncRef();
                attr->SetRenderer(renderer);
            }
        }
        m_Grid.ApplyRowLook(attr, row);
        return attr;
    }

    CHistoryGrid& m_Grid;
    CHistoryRows& m_Rows;
    CCaptureDocument* m_Document;
    CQueueArray* m_Log;
};

CHistoryGrid::CHistoryGrid(wxWindow* parent, wxWindowID id, CHistoryRows& rows, CCaptureDocument* document,
                           CQueueArray* log)
    : CListGridCtrl(parent, id), m_Rows(rows)
{
    m_Table = new Table(*this, rows, document, log);
    SetTable(m_Table, true, wxGridSelectRows);
    SetupColumns(kColumns, HISTORY_COLUMN_COUNT);
    SetFormatter(document->Services().Formatter);
}

void CHistoryGrid::UpdateRows(bool autoScroll)
{
    if (m_Table->m_Log == nullptr)
        return;
    const HISTORY_UPDATE update = m_Rows.UpdateRows(*m_Table->m_Log, autoScroll);
    m_Table->m_RowCount = update.Rows;
    SyncRowCount(update.Rows);
    if (update.RedrawAll)
        ForceRefresh();
    if (update.MakeCurrent >= 0) {
        SetGridCursor(update.MakeCurrent, std::max(0, GetGridCursorCol()));
        MakeCellVisible(update.MakeCurrent, 0);
    }
}

BOOL CHistoryGrid::GetCurrentRecord(ACTIVITY_RECORD* out)
{
    return m_Table->Read(GetGridCursorRow(), out) ? TRUE : FALSE;
}

std::string CHistoryGrid::GetRowColor(int row)
{
    ACTIVITY_RECORD record{};
    if (!m_Table->Read(row, &record))
        return {};
    const COLORREF colour = ColourOf(m_Table->m_Document, record);
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", static_cast<unsigned>(colour & 0xFF),
                  static_cast<unsigned>((colour >> 8) & 0xFF), static_cast<unsigned>((colour >> 16) & 0xFF));
    return text;
}

// ---- The view -------------------------------------------------------------------------------------

CHistoryView::CHistoryView(wxWindow* parent, CCaptureDocument* document)
    : CViewEx(parent), m_Document(document), m_Log(LogOf(document))
{
    SetHelpContext(30);
    m_ToolBar = CreateViewToolButtons(this, 367, kButtons);
    m_Grid = new CHistoryGrid(this, kGridId, m_Rows, m_Document, m_Log);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_ToolBar, 0, wxEXPAND);
    sizer->Add(m_Grid, 1, wxEXPAND);
    SetSizer(sizer);
    // Laid out at once: a grid left at its default size has no room for its scroll bars.
    Layout();
    RouteToolbarToView(this);
    Bind(EVT_LIST_GRID_CONTEXT_MENU, [this](wxCommandEvent&) { OnGridContextMenu(); });
    Bind(wxEVT_CHILD_FOCUS, [this](wxChildFocusEvent& event) {
        event.Skip();
        CallAfter([this] { ShowStatusCount(); });
    });
    m_Messages.On(QRX_WM_FIND_NEXT, [this](WPARAM, LPARAM request) -> LRESULT {
        const auto* find = reinterpret_cast<const FIND_REQUEST*>(request);
        if (find != nullptr)
            m_Grid->FindNext(find->FindWhat, (find->Flags & FR_DOWN) != 0, (find->Flags & FR_MATCHCASE) != 0);
        return 0;
    });
    m_Clock.Follow(m_Document);
    Refresh();
}

CHistoryView::~CHistoryView() = default;

void CHistoryView::Refresh()
{
    if (IsPaused())
        return;
    const APP_SETTINGS* settings = m_Document->Services().Settings;
    m_Grid->UpdateRows(settings != nullptr && settings->ScrollHistoryView != 0);
    if (IsFocusView())
        ShowStatusCount();
}

void CHistoryView::ResetView()
{
    CCaptureEngine* engine = m_Document->GetContext().Engine;
    if (engine == nullptr)
        return;
    BYTE adapter[6] = {};
    engine->GetAdapterAddress(adapter);
    engine->GetActivityLog().ClearActivityLog(adapter);
    const APP_SETTINGS* settings = m_Document->Services().Settings;
    m_Grid->UpdateRows(settings != nullptr && settings->ScrollHistoryView != 0);
    m_Grid->ForceRefresh();
    ShowStatusCount();
}

void CHistoryView::ShowStatusCount()
{
    if (m_Log != nullptr)
        m_Document->Services().Frame().ShowStatusCount("%s item(s)", static_cast<int32_t>(m_Log->GetAddedCount()));
}

HISTORY_VIEW_STATE CHistoryView::State()
{
    HISTORY_VIEW_STATE state;
    CCaptureEngine* engine = m_Document->GetContext().Engine;
    state.CaptureState = engine != nullptr ? engine->GetCaptureState() : 1;
    state.Rows = m_Rows.GetRowCount();
    ACTIVITY_RECORD record{};
    state.CurrentIsApplication = m_Grid->GetCurrentRecord(&record) && record.EtherType != 0;
    const APP_SETTINGS* settings = m_Document->Services().Settings;
    state.AutoScroll = settings != nullptr && settings->ScrollHistoryView != 0;
    state.Paused = IsPaused();
    state.FiltersAvailable = m_Document->Services().Frame().HasStatisticsFilters();
    state.AddressTools = m_Document->Services().Frame().HasAddressTools();
    return state;
}

const VIEW_ACTION<CHistoryView> CHistoryView::kActions[] = {
    {ID_FILE_PRINT, &CHistoryView::Print},
    {ID_FILE_PRINT_PREVIEW, &CHistoryView::Print},
    {ID_SAVE_VIEW_AS_TAB_DELIMITED, &CHistoryView::Export},
    {ID_SAVE_VIEW_AS_HTML, &CHistoryView::Export},
    {ID_SAVE_VIEW_AS_XML, &CHistoryView::Export},
    {ID_EDIT_COPY, &CHistoryView::Copy},
    {ID_EDIT_SELECT_ALL, &CHistoryView::SelectAll},
    {ID_EDIT_FIND, &CHistoryView::Find},
    {ID_RESET_HISTORY_VIEW, &CHistoryView::Reset},
    {ID_AUTO_SCROLL, &CHistoryView::AutoScroll},
    {ID_PAUSE_ACTIVE_VIEW, &CHistoryView::Pause},
    {ID_QUICK_CAPTURE, &CHistoryView::QuickCapture},
    {ID_MAKE_CAPTURE_FILTER, &CHistoryView::QuickCapture},
    {ID_STATISTICS_FILTERS, &CHistoryView::StatisticsFilters},
    {ID_ADD_NETWORK_NAME, &CHistoryView::AddressTool},
    {ID_ADD_NETWORK_NAME_SECOND, &CHistoryView::AddressTool},
    {ID_ADDRESS_LOOKUP, &CHistoryView::AddressTool},
    {ID_ADDRESS_LOOKUP_SECOND, &CHistoryView::AddressTool},
};

const CViewCommandTable<CHistoryView, HISTORY_VIEW_STATE>& CHistoryView::Commands()
{
    static const CViewCommandTable<CHistoryView, HISTORY_VIEW_STATE> table(HistoryViewCommandRules(), kActions);
    return table;
}

bool CHistoryView::GetCommandState(UINT command, bool* enabled, bool* checked)
{
    return Commands().Answer(State(), command, enabled, checked);
}

bool CHistoryView::RunCommand(UINT command)
{
    return Commands().Run(*this, State(), command);
}

void CHistoryView::BuildContextMenu()
{
    for (UINT command : {ID_STATISTICS_FILTERS, 0u, ID_RESET_HISTORY_VIEW, 0u, ID_PAUSE_ACTIVE_VIEW, 0u,
                         ID_QUICK_CAPTURE, ID_MAKE_CAPTURE_FILTER, 0u}) {
        if (command == 0)
            AddMenuSeparator();
        else
            AddMenuCommand(command);
    }
    // The current application event's two addresses, named as the grid shows them.
    ACTIVITY_RECORD record{};
    static constexpr BYTE kNoAddress[4] = {};
    if (m_Rows.GetRowCount() >= 1 && m_Grid->GetCurrentRecord(&record) && record.EtherType != 0 &&
        std::memcmp(record.SourceAddress, kNoAddress, sizeof kNoAddress) != 0) {
        CNetworkNames* names = m_Document->Services().Names;
        const std::string first = CHistoryRows::AddressText(record, false, names);
        const std::string second = CHistoryRows::AddressText(record, true, names);
        AddMenuItem(ID_ADD_NETWORK_NAME, "Add Network Name... " + first);
        AddMenuItem(ID_ADD_NETWORK_NAME_SECOND, "Add Network Name... " + second);
        AddMenuSeparator();
        if (record.EtherType == 0x0800) {
            AddMenuItem(ID_ADDRESS_LOOKUP, "IP Quillet... " + first);
            AddMenuItem(ID_ADDRESS_LOOKUP_SECOND, "IP Quillet... " + second);
            AddMenuSeparator();
        }
    }
    for (UINT command : {ID_EDIT_COPY, 0u, ID_EDIT_FIND, 0u, ID_EDIT_SELECT_ALL, 0u, ID_SAVE_VIEW_AS_TAB_DELIMITED,
                         ID_SAVE_VIEW_AS_HTML, ID_SAVE_VIEW_AS_XML, 0u, ID_FILE_PRINT}) {
        if (command == 0)
            AddMenuSeparator();
        else
            AddMenuCommand(command);
    }
}

// The number, type, message and VLAN columns; the time is not printed.
void CHistoryView::Print(UINT command)
{
    RunPrintCommand(
        this,
        [this] {
            m_Grid->PrintStart(wxString::Format("History (%s)", wxString::FromUTF8(m_Document->GetDocumentName())));
            m_Grid->SetPrintLinesPerRow(1);
            m_Grid->AddPrintColumn(HISTORY_COLUMN_NUMBER, -1, 0.0, 0.5, PT_RIGHT);
            m_Grid->AddPrintColumn(HISTORY_COLUMN_TYPE, -1, 0.5, 0.6, 0);
            m_Grid->AddPrintColumn(HISTORY_COLUMN_MESSAGE, -1, 1.1, 7.3, 0);
            m_Grid->AddPrintColumn(HISTORY_COLUMN_VLAN, -1, 8.4, 0.6, 0);
            return m_Grid->CreatePrintout();
        },
        command == ID_FILE_PRINT_PREVIEW);
}

void CHistoryView::Export(UINT command)
{
    if (FindSummarySaveDialog(command) == nullptr)
        return;
    RunViewExport(this, m_Document->Services().Frame(), command, [&](const std::string& path, std::string*) {
        return SaveGridExport(*m_Grid, command, path, m_Document->GetDocumentName(), "History", "History", 243);
    });
}

void CHistoryView::Copy(UINT)
{
    if (!m_Grid->HasSelection())
        m_Grid->SelectAllRows();
    m_Grid->CopyToClipboard();
}

void CHistoryView::SelectAll(UINT)
{
    m_Grid->SelectAllRows();
}

void CHistoryView::Find(UINT)
{
    m_Document->Services().Frame().ShowFindDialog(&m_Messages);
}

void CHistoryView::Reset(UINT)
{
    ResetView();
}

void CHistoryView::AutoScroll(UINT)
{
    if (APP_SETTINGS* settings = m_Document->Services().Settings)
        settings->ScrollHistoryView = settings->ScrollHistoryView != 0 ? 0 : 1;
}

void CHistoryView::Pause(UINT)
{
    SetPaused(!IsPaused());
    if (!IsPaused())
        Refresh();
}

void CHistoryView::StatisticsFilters(UINT)
{
    m_Document->Services().Frame().OpenStatisticsFilters(STATISTICS_FILTERS_FIRST_PAGE);
}

// QuickCapture starts a capture of the current application event's traffic; Make Capture Filter
// opens the capture settings on that filter first.
void CHistoryView::QuickCapture(UINT command)
{
    ACTIVITY_RECORD record{};
    if (!m_Grid->GetCurrentRecord(&record) || record.EtherType == 0)
        return;
    CAPTURE_ITEM item;
    item.EtherType = record.EtherType;
    item.SubType = record.IPProtocol;
    item.LinkType = record.ServicePort;
    item.Address1 = record.SourceAddress;
    item.Address2 = record.DestinationAddress;
    item.Port1 = record.SourcePort;
    item.Port2 = record.DestinationPort;
    if (command == ID_MAKE_CAPTURE_FILTER)
        m_Document->Services().Frame().MakeCaptureFilter(item);
    else
        m_Document->Services().Frame().QuickCapture(item);
}

// The names dialog or the look-up tool for the current event's first or second address.
void CHistoryView::AddressTool(UINT command)
{
    ACTIVITY_RECORD record{};
    ADDRESS_TOOL_TARGET target;
    if (m_Grid->GetCurrentRecord(&record) && record.EtherType != 0) {
        const bool second = command == ID_ADD_NETWORK_NAME_SECOND || command == ID_ADDRESS_LOOKUP_SECOND;
        target.EtherType = record.EtherType;
        std::memcpy(target.Address, second ? record.DestinationAddress : record.SourceAddress, sizeof target.Address);
    } else if (command == ID_ADD_NETWORK_NAME || command == ID_ADD_NETWORK_NAME_SECOND) {
        return;
    }
    m_Document->Services().Frame().RunAddressTool(command, target);
}
