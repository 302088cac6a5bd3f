#include "DiagnosisView.h"

#include <wx/notebook.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <cstdio>
#include <cstring>

#include "AppSettings.h"
#include "ApplicationInfo.h"
#include "CaptureDocument.h"
#include "CaptureEngine.h"
#include "CaptureFilterProfiles.h"
#include "CommandIdMap.h"
#include "CommandIds.h"
#include "LocaleFormatter.h"
#include "PrintCommands.h"
#include "SeverityPictures.h"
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
    ID_SAVE_VIEW_AS_TAB_DELIMITED, ID_SAVE_VIEW_AS_HTML, ID_SAVE_VIEW_AS_XML, ID_FILE_PRINT, 0, ID_EDIT_COPY,
    ID_EDIT_FIND, 0, ID_AUTO_SCROLL, 0, ID_QUICK_CAPTURE, ID_MAKE_CAPTURE_FILTER, 0, ID_MAXIMIZE_PANE,
    ID_RESTORE_PANES, 0, ID_SHOW_INFORMATION_EVENTS, ID_SHOW_NOTICE_EVENTS, ID_SHOW_WARNING_EVENTS,
    ID_SHOW_CRITICAL_EVENTS,
};

wxColour FromColourRef(COLORREF colour)
{
    return wxColour(static_cast<unsigned char>(colour & 0xFF), static_cast<unsigned char>((colour >> 8) & 0xFF),
                    static_cast<unsigned char>((colour >> 16) & 0xFF));
}

const CAPTURE_FILTER_PROFILE* WorkingProfile(CCaptureDocument* document)
{
    if (CCaptureFilterProfiles* profiles = document->GetContext().CaptureProfiles)
        return profiles->GetWorking();
    return &document->GetCaptureProfile();
}

}  // namespace

// The severity column shows the icon of the kind's current severity.
class CSeverityRenderer : public wxGridCellStringRenderer {
public:
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool isSelected) override
    {
        wxGridCellRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);
        const auto* diagnosis = dynamic_cast<const CDiagnosisGrid*>(&grid);
        if (diagnosis == nullptr)
            return;
        const int severity = Severity(*diagnosis, row);
        if (severity < 0)
            return;
        const wxBitmap& icon = SeverityPictureBitmap(severity);
        dc.DrawBitmap(icon, rect.x + (rect.width - icon.GetWidth()) / 2, rect.y + (rect.height - icon.GetHeight()) / 2,
                      true);
    }
    static int Severity(const CDiagnosisGrid& grid, int row)
    {
        DIAGNOSIS_EVENT event{};
        if (!grid.Rows().GetRecord(row, &event))
            return -1;
        return DiagnosisSeverityOf(grid.Source().Profile, event.Kind);
    }
};

class CDiagnosisGrid::Table : public wxGridTableBase {
public:
    Table(CDiagnosisGrid& grid, CDiagnosisEventRows& rows) : m_Grid(grid), m_Rows(rows) { m_Severity = new CSeverityRenderer; }
    ~Table() override { m_Severity->DecRef(); }

    int m_RowCount = 0;
    int GetNumberRows() override { return m_RowCount; }
    int GetNumberCols() override { return DIAGNOSIS_COLUMN_COUNT; }
    wxString GetValue(int row, int col) override
    {
        if (row < 0 || row >= m_Rows.GetRowCount())
            return wxString();
        return WindowText(m_Rows.GetCellText(col, row, m_Grid.TextContext()));
    }
    void SetValue(int, int, const wxString&) override {}
    bool IsEmptyCell(int row, int col) override { return col != DIAGNOSIS_COLUMN_SEVERITY && GetValue(row, col).empty(); }
    wxString GetColLabelValue(int col) override { return GetDiagnosisColumn(col).Heading; }
    bool CanHaveAttributes() override { return true; }
    wxGridCellAttr* GetAttr(int row, int col, wxGridCellAttr::wxAttrKind) override
    {
        auto* attr = new wxGridCellAttr;
        const int alignment = GetDiagnosisColumn(col).Alignment;
        attr->SetAlignment(alignment > 0 ? wxALIGN_RIGHT : (alignment == 0 ? wxALIGN_CENTRE : wxALIGN_LEFT),
                           wxALIGN_CENTRE);
        attr->SetOverflow(false);
        if (row >= 0 && row < m_Rows.GetRowCount())
            attr->SetTextColour(FromColourRef(m_Rows.GetRowColour(row, m_Grid.Source().Profile)));
        if (col == DIAGNOSIS_COLUMN_SEVERITY) {
            m_Severity->IncRef();
            attr->SetRenderer(m_Severity);
        }
        m_Grid.ApplyRowLook(attr, row);
        return attr;
    }

private:
    CDiagnosisGrid& m_Grid;
    CDiagnosisEventRows& m_Rows;
    CSeverityRenderer* m_Severity = nullptr;
};

CDiagnosisGrid::CDiagnosisGrid(wxWindow* parent, wxWindowID id, CDiagnosisEventRows& rows, CCaptureDocument* document)
    : CListGridCtrl(parent, id), m_Rows(rows), m_Document(document)
{
    m_Table = new Table(*this, m_Rows);
    SetTable(m_Table, true, wxGridSelectRows);
    LIST_GRID_COLUMN columns[DIAGNOSIS_COLUMN_COUNT];
    for (int i = 0; i < DIAGNOSIS_COLUMN_COUNT; ++i)
        columns[i] = {GetDiagnosisColumn(i).Heading, GetDiagnosisColumn(i).Alignment > 0, GetDiagnosisColumn(i).Width};
    SetupColumns(columns, DIAGNOSIS_COLUMN_COUNT);
    SetFormatter(m_Document->Services().Formatter);
}

DIAGNOSIS_SOURCE CDiagnosisGrid::Source() const
{
    DIAGNOSIS_SOURCE source;
    source.Events = &m_Document->GetDiagnosisEvents();
    source.LoadedFile = m_Document->IsFileDocument() != FALSE;
    for (int i = 0; i < 4; ++i)
        source.Show[i] = m_Document->GetShowSeverity(i);
    source.Profile = WorkingProfile(m_Document);
    return source;
}

DIAGNOSIS_TEXT_CONTEXT CDiagnosisGrid::TextContext() const
{
    DIAGNOSIS_TEXT_CONTEXT context;
    context.Formatter = m_Document->Services().Formatter;
    context.Names = m_Document->Services().Names;
    context.TimeReference = m_Document->GetTimeReference();
    CCaptureDocument* document = m_Document;
    context.FormatTimestamp = [document](ULONGLONG time) {
        char text[LOCALE_TEXT_SIZE] = "";
        document->FormatTimestamp(time, 0, text, TIME_PRECISION_MICROSECONDS);
        return std::string(text);
    };
    return context;
}

void CDiagnosisGrid::SyncWithRows()
{
    m_Table->m_RowCount = m_Rows.GetRowCount();
    SyncRowCount(m_Table->m_RowCount);
    SetSortIndicator(true, m_Rows.GetSortColumn(), -1, m_Rows.IsSortAscending());
}

// The severity icon besides the row's colour.
std::string CDiagnosisGrid::DrawnRowLook(int row)
{
    return GetRowColor(row) + '\x1f' + std::to_string(CSeverityRenderer::Severity(*this, row));
}

void CDiagnosisGrid::SortRows(int column, bool ascending)
{
    m_Rows.SortRows(column, ascending, Source(), TextContext());
    ClearSelection();
    SyncWithRows();
}

std::string CDiagnosisGrid::GetRowColor(int row)
{
    const COLORREF colour = m_Rows.GetRowColour(row, Source().Profile);
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", static_cast<unsigned>(colour & 0xFF),
                  static_cast<unsigned>((colour >> 8) & 0xFF), static_cast<unsigned>((colour >> 16) & 0xFF));
    return text;
}

// ---- The view -------------------------------------------------------------------------------------

CDiagnosisView::CDiagnosisView(wxWindow* parent, CCaptureDocument* document) : CViewEx(parent), m_Document(document)
{
    SetHelpContext(54);
    m_ToolBar = CreateViewToolButtons(this, 375, kButtons);
    m_Grid = new CDiagnosisGrid(this, kGridId, m_Rows, m_Document);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_ToolBar, 0, wxEXPAND);
    sizer->Add(m_Grid, 1, wxEXPAND);
    SetSizer(sizer);
    // Laid out at once: a grid left at its default size has no room for its scroll bars.
    Layout();
    RouteToolbarToView(this);
    m_Grid->Bind(EVT_LIST_GRID_CONTEXT_MENU, [this](wxCommandEvent&) { OnGridContextMenu(); });
    Bind(EVT_LIST_GRID_CONTEXT_MENU, [this](wxCommandEvent&) { OnGridContextMenu(); });
    m_Grid->Bind(wxEVT_GRID_SELECT_CELL, [this](wxGridEvent& event) {
        event.Skip();
        const int row = event.GetRow();
        CallAfter([this, row] {
            DIAGNOSIS_EVENT current{};
            if (IsActiveTab() && m_Rows.GetRecord(row, &current))
                SelectPacket(current.Packet);
        });
    });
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
    if (const APP_SETTINGS* settings = m_Document->Services().Settings) {
        const SORT_SETTING& sort = settings->Sort[SORT_CAPTURE_DIAGNOSIS];
        m_Rows.SetSortState(static_cast<int>(sort.SortType), sort.SortAscending != 0);
    }
    // A refresh that a notice brought while the view was hidden follows its showing.
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        if (event.IsShown())
            CallAfter([this] {
                if (m_RefreshWaiting && IsShownOnScreen()) {
                    m_RefreshWaiting = false;
                    Refresh();
                }
            });
    });
    m_Document->AddObserver(this);
    Refresh();
}

CDiagnosisView::~CDiagnosisView()
{
    m_Document->RemoveObserver(this);
    if (APP_SETTINGS* settings = m_Document->Services().Settings) {
        settings->Sort[SORT_CAPTURE_DIAGNOSIS].SortType = static_cast<DWORD>(m_Rows.GetSortColumn());
        settings->Sort[SORT_CAPTURE_DIAGNOSIS].SortAscending = m_Rows.IsSortAscending() ? 1 : 0;
    }
}

void CDiagnosisView::OnDocumentNotice(const DOCUMENT_NOTICE& notice)
{
    if (notice.Has(DocumentChange::Reset))
        ResetView();
    if (!notice.Has(DocumentChange::Reset | DocumentChange::RowsAdded | DocumentChange::StatisticsRefreshed |
                    DocumentChange::CaptureState))
        return;
    m_RefreshWaiting = !notice.Has(DocumentChange::Reset) && !IsShownOnScreen();
    if (!m_RefreshWaiting)
        Refresh();
}

void CDiagnosisView::Refresh()
{
    const DIAGNOSIS_SOURCE source = m_Grid->Source();
    const LONG appended = m_Rows.UpdateRows(source);
    if (appended > 0 && (m_Rows.GetSortColumn() != 0 || !m_Rows.IsSortAscending()))
        m_Rows.SortRows(m_Rows.GetSortColumn(), m_Rows.IsSortAscending(), source, m_Grid->TextContext());
    m_Grid->SyncWithRows();
    const APP_SETTINGS* settings = m_Document->Services().Settings;
    if (appended > 0 && settings != nullptr && settings->ScrollDiagnosisView != 0 && m_Rows.GetRowCount() > 0) {
        const int last = static_cast<int>(m_Rows.GetRowCount()) - 1;
        m_Grid->SetGridCursor(last, std::max(0, m_Grid->GetGridCursorCol()));
        m_Grid->MakeCellVisible(last, 0);
    }
    UpdateSeverityButtons();
    if (IsFocusView())
        ShowStatusCount();
}

void CDiagnosisView::ResetView()
{
    m_Rows.ResetRows();
    m_Grid->SyncWithRows();
    if (IsFocusView())
        ShowStatusCount();
}

void CDiagnosisView::UpdateSeverityButtons()
{
    // The capture's statistics thread holds the document's lock while it counts a batch: the counts
    // then stay as they are until the next refresh.
    NETWORK_STATISTICS statistics{};
    if (!m_Document->TryGetStatistics(&statistics))
        return;
    const CLocaleFormatter* formatter = m_Document->Services().Formatter;
    bool changed = false;
    for (int i = 0; i < 4; ++i) {
        wxToolBarToolBase* tool = m_ToolBar->FindById(ToWxId(ID_SHOW_INFORMATION_EVENTS + static_cast<UINT>(i)));
        if (tool == nullptr)
            continue;
        char text[LOCALE_TEXT_SIZE];
        if (formatter != nullptr)
            formatter->FormatDouble(statistics.DiagnosisBySeverity[i], sizeof text, text, NUMBER_STYLE_WHOLE);
        else
            std::snprintf(text, sizeof text, "%.0f", statistics.DiagnosisBySeverity[i]);
        if (tool->GetLabel() != text) {
            tool->SetLabel(text);
            changed = true;
        }
    }
    if (changed)
        m_ToolBar->Realize();
}

void CDiagnosisView::ShowStatusCount()
{
    m_Document->Services().Frame().ShowStatusCount("%s item(s)",
                                                   static_cast<int32_t>(m_Document->GetDiagnosisEvents().GetAddedCount()));
}

bool CDiagnosisView::IsActiveTab() const
{
    auto* notebook = dynamic_cast<wxNotebook*>(GetParent());
    if (notebook == nullptr)
        return true;
    const int page = notebook->GetSelection();
    return page != wxNOT_FOUND && notebook->GetPage(static_cast<size_t>(page)) == this;
}

int CDiagnosisView::EngineState() const
{
    CCaptureEngine* engine = m_Document->GetContext().Engine;
    return engine != nullptr ? engine->GetCaptureState() : 1;
}

// The panes follow the document's selection; the packet list follows too unless a capture runs.
void CDiagnosisView::SelectPacket(ULONGLONG number)
{
    if (number == 0)
        return;
    if (EngineState() != 0 && GoToPacket)
        GoToPacket(number);
    m_Document->SetSelectedPacket(static_cast<DWORD>(number), static_cast<DWORD>(number >> 32));
}

DIAGNOSIS_VIEW_STATE CDiagnosisView::State() const
{
    DIAGNOSIS_VIEW_STATE state;
    state.CaptureState = EngineState();
    state.Rows = m_Rows.GetRowCount();
    DIAGNOSIS_EVENT current{};
    state.HasCurrent = m_Rows.GetRecord(m_Grid->GetGridCursorRow(), &current) != FALSE;
    state.HasPacket = state.HasCurrent && current.Packet > 0;
    state.HasRelated = state.HasCurrent && current.RelatedPacket > 0;
    const APP_SETTINGS* settings = m_Document->Services().Settings;
    state.AutoScroll = settings != nullptr && settings->ScrollDiagnosisView != 0;
    for (int i = 0; i < 4; ++i)
        state.Show[i] = m_Document->GetShowSeverity(i) != FALSE;
    state.AddressTools = m_Document->Services().Frame().HasAddressTools();
    return state;
}

const VIEW_ACTION<CDiagnosisView> CDiagnosisView::kActions[] = {
    {ID_FILE_PRINT, &CDiagnosisView::Print},
    {ID_FILE_PRINT_PREVIEW, &CDiagnosisView::Print},
    {ID_SAVE_VIEW_AS_TAB_DELIMITED, &CDiagnosisView::Export},
    {ID_SAVE_VIEW_AS_HTML, &CDiagnosisView::Export},
    {ID_SAVE_VIEW_AS_XML, &CDiagnosisView::Export},
    {ID_EDIT_COPY, &CDiagnosisView::Copy},
    {ID_EDIT_SELECT_ALL, &CDiagnosisView::SelectAll},
    {ID_EDIT_FIND, &CDiagnosisView::Find},
    {ID_CLEAR_ALL_SELECTIONS, &CDiagnosisView::Nothing},
    {ID_MAXIMIZE_PANE, &CDiagnosisView::PaneCommand},
    {ID_RESTORE_PANES, &CDiagnosisView::PaneCommand},
    {ID_AUTO_SCROLL, &CDiagnosisView::AutoScroll},
    {ID_SHOW_INFORMATION_EVENTS, &CDiagnosisView::SwitchSeverity},
    {ID_SHOW_NOTICE_EVENTS, &CDiagnosisView::SwitchSeverity},
    {ID_SHOW_WARNING_EVENTS, &CDiagnosisView::SwitchSeverity},
    {ID_SHOW_CRITICAL_EVENTS, &CDiagnosisView::SwitchSeverity},
    {ID_SHOW_EVENT_PACKET, &CDiagnosisView::ShowPacket},
    {ID_SHOW_RELATED_PACKET, &CDiagnosisView::ShowPacket},
    {ID_SET_RELATIVE_TIME, &CDiagnosisView::SetRelativeTime},
    {ID_QUICK_CAPTURE, &CDiagnosisView::QuickCapture},
    {ID_MAKE_CAPTURE_FILTER, &CDiagnosisView::QuickCapture},
    {ID_ADD_NETWORK_NAME, &CDiagnosisView::AddressTool},
    {ID_ADD_NETWORK_NAME_SECOND, &CDiagnosisView::AddressTool},
    {ID_ADDRESS_LOOKUP, &CDiagnosisView::AddressTool},
    {ID_ADDRESS_LOOKUP_SECOND, &CDiagnosisView::AddressTool},
};

const CViewCommandTable<CDiagnosisView, DIAGNOSIS_VIEW_STATE>& CDiagnosisView::Commands()
{
    static const CViewCommandTable<CDiagnosisView, DIAGNOSIS_VIEW_STATE> table(DiagnosisViewCommandRules(), kActions);
    return table;
}

bool CDiagnosisView::GetCommandState(UINT command, bool* enabled, bool* checked)
{
    return Commands().Answer(State(), command, enabled, checked);
}

bool CDiagnosisView::RunCommand(UINT command)
{
    return Commands().Run(*this, State(), command);
}

void CDiagnosisView::BuildContextMenu()
{
    for (UINT command : {ID_SHOW_EVENT_PACKET, ID_SHOW_RELATED_PACKET, 0u, ID_SET_RELATIVE_TIME, 0u, ID_QUICK_CAPTURE,
                         ID_MAKE_CAPTURE_FILTER, 0u}) {
        if (command == 0)
            AddMenuSeparator();
        else
            AddMenuCommand(command);
    }
    // The current event's source and destination, named as the grid shows them.
    const LONG row = m_Grid->GetGridCursorRow();
    DIAGNOSIS_EVENT current{};
    if (m_Rows.GetRowCount() >= 1 && m_Rows.GetRecord(row, &current)) {
        const DIAGNOSIS_TEXT_CONTEXT context = m_Grid->TextContext();
        const std::string source = m_Rows.GetCellText(DIAGNOSIS_COLUMN_SOURCE, row, context);
        const std::string destination = m_Rows.GetCellText(DIAGNOSIS_COLUMN_DESTINATION, row, context);
        AddMenuItem(ID_ADD_NETWORK_NAME, "Add Network Name... " + source);
        AddMenuItem(ID_ADD_NETWORK_NAME_SECOND, "Add Network Name... " + destination);
        AddMenuSeparator();
        if (current.EtherType == 0x0800) {
            AddMenuItem(ID_ADDRESS_LOOKUP, "IP Quillet... " + source);
            AddMenuItem(ID_ADDRESS_LOOKUP_SECOND, "IP Quillet... " + destination);
            AddMenuSeparator();
        }
    }
    for (UINT command : {ID_EDIT_COPY, 0u, ID_EDIT_FIND, 0u, ID_EDIT_SELECT_ALL, 0u, ID_SAVE_VIEW_AS_TAB_DELIMITED,
                         ID_SAVE_VIEW_AS_HTML, ID_SAVE_VIEW_AS_XML, 0u, ID_FILE_PRINT, 0u, ID_MAXIMIZE_PANE,
                         ID_RESTORE_PANES}) {
        if (command == 0)
            AddMenuSeparator();
        else
            AddMenuCommand(command);
    }
}

// Every column but the absolute time.
void CDiagnosisView::Print(UINT command)
{
    struct PRINTED {
        int Column;
        double Left;
        double Width;
        UINT Format;
    };
    static constexpr PRINTED kPrinted[] = {
        {DIAGNOSIS_COLUMN_SEQUENCE, 0.0, 0.75, PT_RIGHT},   {DIAGNOSIS_COLUMN_SEVERITY, 0.75, 0.5, 0},
        {DIAGNOSIS_COLUMN_LAYER, 1.25, 0.75, 0},            {DIAGNOSIS_COLUMN_EVENT, 2.0, 2.5, 0},
        {DIAGNOSIS_COLUMN_SOURCE, 4.5, 1.5, 0},             {DIAGNOSIS_COLUMN_DESTINATION, 6.0, 1.5, 0},
        {DIAGNOSIS_COLUMN_PACKET, 7.5, 0.5, PT_RIGHT},      {DIAGNOSIS_COLUMN_DELTA_TIME, 8.0, 0.75, PT_RIGHT},
        {DIAGNOSIS_COLUMN_RELATIVE_TIME, 8.75, 0.5, PT_RIGHT},
    };
    RunPrintCommand(
        this,
        [this] {
            m_Grid->PrintStart(wxString::Format("Diagnosis (%s)", wxString::FromUTF8(m_Document->GetDocumentName())));
            m_Grid->SetPrintLinesPerRow(1);
            for (const PRINTED& column : kPrinted)
                m_Grid->AddPrintColumn(column.Column, -1, column.Left, column.Width, column.Format);
            return m_Grid->CreatePrintout();
        },
        command == ID_FILE_PRINT_PREVIEW);
}

void CDiagnosisView::Export(UINT command)
{
    if (FindSummarySaveDialog(command) == nullptr)
        return;
    RunViewExport(this, m_Document->Services().Frame(), command, [&](const std::string& path, std::string*) {
        return SaveGridExport(*m_Grid, command, path, m_Document->GetDocumentName(), "Diagnosis", "Diagnosis", -1);
    });
}

void CDiagnosisView::Copy(UINT)
{
    if (!m_Grid->HasSelection())
        m_Grid->SelectAllRows();
    m_Grid->CopyToClipboard();
}

void CDiagnosisView::SelectAll(UINT)
{
    m_Grid->SelectAllRows();
}

void CDiagnosisView::Find(UINT)
{
    m_Document->Services().Frame().ShowFindDialog(&m_Messages);
}

void CDiagnosisView::AutoScroll(UINT)
{
    if (APP_SETTINGS* settings = m_Document->Services().Settings)
        settings->ScrollDiagnosisView = settings->ScrollDiagnosisView == 1 ? 0 : 1;
}

void CDiagnosisView::SwitchSeverity(UINT command)
{
    const int severity = static_cast<int>(command - ID_SHOW_INFORMATION_EVENTS);
    m_Document->SetShowSeverity(severity, !m_Document->GetShowSeverity(severity));
    m_Rows.ResetRows();
    Refresh();
}

void CDiagnosisView::ShowPacket(UINT command)
{
    DIAGNOSIS_EVENT current{};
    if (!m_Rows.GetRecord(m_Grid->GetGridCursorRow(), &current))
        return;
    SelectPacket(command == ID_SHOW_EVENT_PACKET ? current.Packet : current.RelatedPacket);
}

void CDiagnosisView::SetRelativeTime(UINT)
{
    DIAGNOSIS_EVENT current{};
    if (!m_Rows.GetRecord(m_Grid->GetGridCursorRow(), &current))
        return;
    m_Document->SetTimeReference(current.Time);
    m_Grid->ForceRefresh();
}

// QuickCapture starts a capture of the current event's traffic; Make Capture Filter opens the
// capture settings on that filter first.
void CDiagnosisView::QuickCapture(UINT command)
{
    DIAGNOSIS_EVENT current{};
    if (!m_Rows.GetRecord(m_Grid->GetGridCursorRow(), &current))
        return;
    CAPTURE_ITEM item;
    item.EtherType = static_cast<int>(current.EtherType);
    item.SubType = static_cast<int>(current.IPProtocol);
    item.Address1 = current.SourceAddress;
    item.Address2 = current.DestinationAddress;
    item.Port1 = static_cast<int>(current.SourcePort);
    item.Port2 = static_cast<int>(current.DestinationPort);
    if (command == ID_MAKE_CAPTURE_FILTER)
        m_Document->Services().Frame().MakeCaptureFilter(item);
    else
        m_Document->Services().Frame().QuickCapture(item);
}

// The names dialog or the look-up tool for the current event's source or destination.
void CDiagnosisView::AddressTool(UINT command)
{
    DIAGNOSIS_EVENT current{};
    ADDRESS_TOOL_TARGET target;
    if (m_Rows.GetRecord(m_Grid->GetGridCursorRow(), &current)) {
        const bool second = command == ID_ADD_NETWORK_NAME_SECOND || command == ID_ADDRESS_LOOKUP_SECOND;
        target.EtherType = static_cast<int>(current.EtherType);
        std::memcpy(target.Address, second ? current.DestinationAddress : current.SourceAddress, sizeof target.Address);
    } else if (command == ID_ADD_NETWORK_NAME || command == ID_ADD_NETWORK_NAME_SECOND) {
        return;
    }
    m_Document->Services().Frame().RunAddressTool(command, target);
}
