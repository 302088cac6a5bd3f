#include "DiagnosisEventRows.h"

#include <strings.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "Compare.h"
#include "DiagnosisEventTable.h"
#include "ListCellFormat.h"
#include "LocaleFormatter.h"
#include "NetworkNames.h"

namespace {

constexpr DIAGNOSIS_COLUMN_INFO kColumns[DIAGNOSIS_COLUMN_COUNT] = {
    {"Sequence", 85, 1},     {"Severity", 60, 0},    {"Layer", 85, -1},         {"Event", 295, -1},
    {"Source", 215, -1},     {"Destination", 215, -1}, {"Packet", 85, 1},       {"Delta Time", 85, 1},
    {"Relative Time", 97, 1}, {"Absolute Time", 160, -1},
};

enum class EventForm { Timing, Seconds, Related, Window, Bytes, Own };

struct EVENT_FORM {
    int First;
    int Last;
    EventForm Form;
};

// The kinds whose text names a measured value or another packet; every other kind names its own.
constexpr EVENT_FORM kForms[] = {
    {3, 4, EventForm::Timing},   {12, 25, EventForm::Timing}, {27, 30, EventForm::Timing},
    {32, 35, EventForm::Timing}, {45, 45, EventForm::Timing}, {43, 43, EventForm::Seconds},
    {38, 38, EventForm::Related}, {44, 44, EventForm::Related}, {48, 48, EventForm::Related},
    {40, 40, EventForm::Window}, {47, 47, EventForm::Bytes},
};

EventForm FormOf(int kind)
{
    for (const EVENT_FORM& form : kForms)
        if (kind >= form.First && kind <= form.Last)
            return form.Form;
    return EventForm::Own;
}

std::string PacketText(const CLocaleFormatter* formatter, ULONGLONG number, int style)
{
    char text[LOCALE_TEXT_SIZE];
    if (formatter != nullptr)
        return formatter->FormatInt64(static_cast<int64_t>(number), sizeof text, text, style);
    std::snprintf(text, sizeof text, "%" PRIu64, static_cast<uint64_t>(number));
    return text;
}

std::string SpanText(const CLocaleFormatter* formatter, LONGLONG ticks)
{
    char text[LOCALE_TEXT_SIZE];
    if (formatter != nullptr)
        return formatter->FormatTimeSpan(ticks, text, TIME_PRECISION_MICROSECONDS, sizeof text);
    std::snprintf(text, sizeof text, "%.6f", static_cast<double>(ticks) / 1e7);
    return text;
}

int Sign(LONGLONG value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

}  // namespace

const DIAGNOSIS_COLUMN_INFO& GetDiagnosisColumn(int column)
{
    return kColumns[column >= 0 && column < DIAGNOSIS_COLUMN_COUNT ? column : 0];
}

int DiagnosisSeverityOf(const CAPTURE_FILTER_PROFILE* profile, int kind)
{
    if (profile == nullptr || kind < 0 || kind >= DIAGNOSIS_EVENT_KIND_COUNT)
        return -1;
    const int severity = profile->Diagnosis[kind].Severity;
    return severity >= 0 && severity <= 3 ? severity : -1;
}

std::string FormatDiagnosisEventText(const DIAGNOSIS_EVENT& event, const CLocaleFormatter* formatter)
{
    const char* name = GetDiagnosisEventKindName(event.Kind);
    if (name == nullptr)
        return "(unknown)";
    char text[512];
    const std::string related = PacketText(formatter, event.RelatedPacket, NUMBER_STYLE_WHOLE);
    switch (FormOf(event.Kind)) {
    case EventForm::Timing:
        if (event.Value >= 1000.0)
            std::snprintf(text, sizeof text, "%s [%.3f s] (see Packet #%s)", name, event.Value / 1000.0, related.c_str());
        else
            std::snprintf(text, sizeof text, "%s [%.0f ms] (see Packet #%s)", name, event.Value, related.c_str());
        break;
    case EventForm::Seconds:
        std::snprintf(text, sizeof text, "%s [%.3f s] (see Packet #%s)", name, event.Value / 1000.0, related.c_str());
        break;
    case EventForm::Related:
        std::snprintf(text, sizeof text, "%s (see Packet #%s)", name, related.c_str());
        break;
    case EventForm::Window:
        std::snprintf(text, sizeof text, "%s [%.0f%% of max window]", name, event.Value);
        break;
    case EventForm::Bytes:
        std::snprintf(text, sizeof text, "%s [%.0f bytes]", name, event.Value);
        break;
    case EventForm::Own:
        std::snprintf(text, sizeof text, "%s (see Packet #%s)", name,
                      PacketText(formatter, event.Packet, NUMBER_STYLE_WHOLE).c_str());
        break;
    }
    return text;
}

std::string FormatDiagnosisAddress(const DIAGNOSIS_EVENT& event, bool destination, CNetworkNames* names)
{
    const BYTE* address = destination ? event.DestinationAddress : event.SourceAddress;
    char name[81] = "";
    char text[260] = "";
    CNetworkNames& database = ListNames(names);
    database.LookupAddressName(static_cast<int>(event.EtherType), address, name, sizeof name);
    database.FormatAddressDisplay(static_cast<int>(event.EtherType), address, name, text, sizeof text);
    return text;
}

CDiagnosisEventRows::CDiagnosisEventRows(LONG liveRows) : m_LiveRows(liveRows > 0 ? liveRows : 1)
{
    m_Rows.Allocate(1, sizeof(DIAGNOSIS_EVENT), 1024);
}

void CDiagnosisEventRows::ResetRows()
{
    m_Held = 0;
    m_LastAdded = 0;
    m_bAllocated = false;
    m_Rows.Reset();
    m_RunRows = 0;
    std::vector<DWORD>().swap(m_Positions);
    m_Table = nullptr;
}

LONG CDiagnosisEventRows::GetRowCount() const
{
    if (m_Held == 0)
        return 0;
    return m_Table != nullptr ? static_cast<LONG>(m_RunRows + m_Positions.size())
                              : static_cast<LONG>(m_Rows.GetCount());
}

BOOL CDiagnosisEventRows::GetRecord(LONG row, DIAGNOSIS_EVENT* out) const
{
    if (row < 0 || row >= GetRowCount())
        return FALSE;
    if (m_Table != nullptr)
        return GetReferencedRecord(row, out);
    DWORD length = sizeof *out;
    return m_Rows.GetAt(row, &length, out) && length == sizeof *out;
}

namespace {

// The logical index in a table of the event added at `position` (0 the first ever added); -1 when
// the table no longer holds it. The caller holds the table's lock.
LONG IndexOfPosition(const CDiagnosisEvents& table, DWORD position)
{
    const DWORD added = table.GetAddedCount();
    const DWORD held = table.GetCount();
    if (position >= added || added - position > held)
        return -1;
    return static_cast<LONG>(held - (added - position));
}

struct TableLock {
    explicit TableLock(CDiagnosisEvents& table) : Table(table) { Table.Lock(); }
    ~TableLock() { Table.Unlock(); }
    TableLock(const TableLock&) = delete;
    TableLock& operator=(const TableLock&) = delete;
    CDiagnosisEvents& Table;
};

}  // namespace

BOOL CDiagnosisEventRows::GetReferencedRecord(LONG row, DIAGNOSIS_EVENT* out) const
{
    TableLock held(*m_Table);
    const LONG index = IndexOfPosition(*m_Table, PositionOfRow(row));
    return index >= 0 && m_Table->LockedGetAt(index, out);
}

void CDiagnosisEventRows::AppendPosition(DWORD position, DWORD more)
{
    if (m_Positions.empty() && (m_RunRows == 0 || position == m_RunFirst + m_RunRows)) {
        if (m_RunRows == 0)
            m_RunFirst = position;
        ++m_RunRows;
        return;
    }
    if (m_Positions.size() == m_Positions.capacity())
        m_Positions.reserve(m_Positions.size() + more);
    m_Positions.push_back(position);
}

void CDiagnosisEventRows::SpellOutRun()
{
    if (m_RunRows == 0)
        return;
    std::vector<DWORD> positions;
    positions.reserve(m_RunRows + m_Positions.size());
    for (DWORD row = 0; row < m_RunRows; ++row)
        positions.push_back(m_RunFirst + row);
    positions.insert(positions.end(), m_Positions.begin(), m_Positions.end());
    m_Positions.swap(positions);
    m_RunRows = 0;
}

LONG CDiagnosisEventRows::UpdateRows(const DIAGNOSIS_SOURCE& source)
{
    if (source.Events == nullptr)
        return 0;
    CDiagnosisEvents& table = *source.Events;
    // The window never waits for the processing thread, which adds events under the table's lock: a
    // table held at the moment is looked at again at the next refresh, which takes what was added
    // meanwhile by the table's added count.
    if (!table.TryLock())
        return 0;
    struct Held {
        CDiagnosisEvents& Table;
        ~Held() { Table.Unlock(); }
    } held{table};
    const DWORD n = table.GetCount();
    const DWORD added = table.GetAddedCount();
    if (n == 0) {
        m_Held = 0;
        return 0;
    }
    // A falling added count: the table was emptied and filled again since the last look. Rows of the
    // other kind (a file that was loading is loaded) or of another table start over too.
    const bool referencing = source.LoadedFile;
    if (added < m_LastAdded || referencing != (m_Table != nullptr) || (referencing && m_Table != &table)) {
        m_LastAdded = 0;
        m_bAllocated = false;
    }
    if (m_Held == 0 || !m_bAllocated) {
        m_RunRows = 0;
        std::vector<DWORD>().swap(m_Positions);
        m_Table = referencing ? &table : nullptr;
        m_Rows.Allocate(referencing ? 1 : m_LiveRows, sizeof(DIAGNOSIS_EVENT), 1024);
        m_bAllocated = true;
        m_LastAdded = 0;
    }
    LONG appended = 0;
    if (added != m_LastAdded) {
        const DWORD fresh = added - m_LastAdded;
        const DWORD start = fresh < n ? n - fresh : 0;
        DIAGNOSIS_EVENT event;
        for (DWORD i = start; i < n; ++i) {
            if (!table.LockedGetAt(static_cast<LONG>(i), &event))
                continue;
            const int severity = DiagnosisSeverityOf(source.Profile, event.Kind);
            if (severity >= 0 && !source.Show[severity])
                continue;
            if (referencing) {
                AppendPosition(added - n + i, n - i);
                ++appended;
            } else if (m_Rows.AddToRing(sizeof event, &event) >= 0) {
                ++appended;
            }
        }
    }
    m_Held = n;
    m_LastAdded = added;
    return appended;
}

std::string CDiagnosisEventRows::GetCellText(int column, LONG row, const DIAGNOSIS_TEXT_CONTEXT& context) const
{
    DIAGNOSIS_EVENT event{};
    if (!GetRecord(row, &event))
        return {};
    switch (column) {
    case DIAGNOSIS_COLUMN_SEQUENCE: return PacketText(context.Formatter, event.Sequence, NUMBER_STYLE_FULL);
    case DIAGNOSIS_COLUMN_SEVERITY: return {};  // drawn as the severity's icon
    case DIAGNOSIS_COLUMN_LAYER: return GetDiagnosisLayerText(event.Group);
    case DIAGNOSIS_COLUMN_EVENT: return FormatDiagnosisEventText(event, context.Formatter);
    case DIAGNOSIS_COLUMN_SOURCE: return FormatDiagnosisAddress(event, false, context.Names);
    case DIAGNOSIS_COLUMN_DESTINATION: return FormatDiagnosisAddress(event, true, context.Names);
    case DIAGNOSIS_COLUMN_PACKET: return PacketText(context.Formatter, event.Packet, NUMBER_STYLE_FULL);
    case DIAGNOSIS_COLUMN_DELTA_TIME: {
        DIAGNOSIS_EVENT above = event;
        if (row > 0)
            GetRecord(row - 1, &above);
        return SpanText(context.Formatter, static_cast<LONGLONG>(event.Time - above.Time));
    }
    case DIAGNOSIS_COLUMN_RELATIVE_TIME:
        return SpanText(context.Formatter, static_cast<LONGLONG>(event.Time - context.TimeReference));
    case DIAGNOSIS_COLUMN_ABSOLUTE_TIME:
        return context.FormatTimestamp ? context.FormatTimestamp(event.Time) : std::string();
    default: return {};
    }
}

COLORREF CDiagnosisEventRows::GetRowColour(LONG row, const CAPTURE_FILTER_PROFILE* profile) const
{
    DIAGNOSIS_EVENT event{};
    if (profile == nullptr || !GetRecord(row, &event) || event.Kind >= DIAGNOSIS_EVENT_KIND_COUNT)
        return 0;
    return profile->Diagnosis[event.Kind].Colour;
}

void CDiagnosisEventRows::SetSortState(int column, bool ascending)
{
    m_SortColumn = column >= 0 && column < DIAGNOSIS_COLUMN_COUNT ? column : 0;
    m_bAscending = ascending;
}

void CDiagnosisEventRows::SortRows(int column, bool ascending, const DIAGNOSIS_SOURCE& source,
                                   const DIAGNOSIS_TEXT_CONTEXT& context)
{
    SetSortState(column, ascending);
    m_SortContext = &context;
    m_SortProfile = source.Profile;
    if (m_Table != nullptr) {
        TableLock held(*m_Table);
        CDiagnosisEvents& table = *m_Table;
        SpellOutRun();
        // Rows whose events the table no longer holds cannot be placed: they go.
        std::erase_if(m_Positions, [&table](DWORD position) { return IndexOfPosition(table, position) < 0; });
        // Only the address columns compare the events' addresses.
        const bool addresses = m_SortColumn == DIAGNOSIS_COLUMN_SOURCE || m_SortColumn == DIAGNOSIS_COLUMN_DESTINATION;
        DIAGNOSIS_EVENT left;
        DIAGNOSIS_EVENT right;
        std::stable_sort(m_Positions.begin(), m_Positions.end(), [&](DWORD a, DWORD b) {
            table.LockedGetAt(IndexOfPosition(table, a), &left, addresses);
            table.LockedGetAt(IndexOfPosition(table, b), &right, addresses);
            return CompareEvents(left, right) < 0;
        });
    } else {
        m_Rows.Sort(&CDiagnosisEventRows::CompareRows, this);
    }
    m_SortContext = nullptr;
    m_SortProfile = nullptr;
}

int CDiagnosisEventRows::CompareRows(void* self, const void* left, const void* right)
{
    return static_cast<const CDiagnosisEventRows*>(self)->CompareEvents(*static_cast<const DIAGNOSIS_EVENT*>(left),
                                                                         *static_cast<const DIAGNOSIS_EVENT*>(right));
}

int CDiagnosisEventRows::CompareEvents(const DIAGNOSIS_EVENT& a, const DIAGNOSIS_EVENT& b) const
{
    const DIAGNOSIS_TEXT_CONTEXT& context = *m_SortContext;
    int result = 0;
    switch (m_SortColumn) {
    case DIAGNOSIS_COLUMN_SEVERITY:
        result = Sign(static_cast<LONGLONG>(DiagnosisSeverityOf(m_SortProfile, a.Kind)) -
                      DiagnosisSeverityOf(m_SortProfile, b.Kind));
        break;
    case DIAGNOSIS_COLUMN_LAYER:
        result = strcasecmp(GetDiagnosisLayerText(a.Group), GetDiagnosisLayerText(b.Group));
        break;
    case DIAGNOSIS_COLUMN_EVENT:
        result = strcasecmp(FormatDiagnosisEventText(a, context.Formatter).c_str(),
                            FormatDiagnosisEventText(b, context.Formatter).c_str());
        break;
    case DIAGNOSIS_COLUMN_SOURCE:
    case DIAGNOSIS_COLUMN_DESTINATION: {
        result = CompareProtocolOrder(static_cast<int>(a.EtherType), static_cast<int>(b.EtherType));
        if (result == 0) {
            const bool destination = m_SortColumn == DIAGNOSIS_COLUMN_DESTINATION;
            result = strcasecmp(FormatDiagnosisAddress(a, destination, context.Names).c_str(),
                                FormatDiagnosisAddress(b, destination, context.Names).c_str());
        }
        break;
    }
    case DIAGNOSIS_COLUMN_PACKET:
        result = static_cast<LONGLONG>(a.Packet) < static_cast<LONGLONG>(b.Packet)   ? -1
                 : static_cast<LONGLONG>(a.Packet) > static_cast<LONGLONG>(b.Packet) ? 1
                                                                                     : 0;
        break;
    case DIAGNOSIS_COLUMN_RELATIVE_TIME: {
        const auto left = static_cast<LONGLONG>(a.Time - context.TimeReference);
        const auto right = static_cast<LONGLONG>(b.Time - context.TimeReference);
        result = left < right ? -1 : left > right ? 1 : 0;
        break;
    }
    default: break;  // the sequence numbers below
    }
    if (result == 0)
        result = static_cast<LONGLONG>(a.Sequence) < static_cast<LONGLONG>(b.Sequence)   ? -1
                 : static_cast<LONGLONG>(a.Sequence) > static_cast<LONGLONG>(b.Sequence) ? 1
                                                                                         : 0;
    result = result < 0 ? -1 : (result > 0 ? 1 : 0);
    return m_bAscending ? result : -result;
}

// ---- The diagnosis tab's commands ------------------------------------------------------------------

#include "CommandIds.h"

namespace {

using S = DIAGNOSIS_VIEW_STATE;

bool CanCaptureFromRow(const S& s)
{
    return s.CaptureState == 1 && s.Rows >= 1;
}

bool CanName(const S& s)
{
    return s.AddressTools && s.Rows >= 1;
}

bool CanLookUp(const S& s)
{
    return s.AddressTools;
}

const COMMAND_RULE<S> kDiagnosisRules[] = {
    {ID_FILE_PRINT, [](const S& s) { return s.CaptureState != 0 && s.Rows >= 1; }},
    {ID_FILE_PRINT_PREVIEW, [](const S& s) { return s.CaptureState != 0 && s.Rows >= 1; }},
    {ID_SAVE_VIEW_AS_TAB_DELIMITED, [](const S& s) { return s.CaptureState != 0 && s.Rows >= 1; }},
    {ID_SAVE_VIEW_AS_HTML, [](const S& s) { return s.CaptureState != 0 && s.Rows >= 1; }},
    {ID_SAVE_VIEW_AS_XML, [](const S& s) { return s.CaptureState != 0 && s.Rows >= 1; }},
    {ID_EDIT_COPY, [](const S& s) { return s.Rows >= 1; }},
    {ID_EDIT_SELECT_ALL, [](const S& s) { return s.Rows >= 1; }},
    {ID_EDIT_FIND, [](const S& s) { return s.Rows >= 2; }},
    {ID_CLEAR_ALL_SELECTIONS, Always<S>},
    {ID_MAXIMIZE_PANE, Always<S>},
    {ID_RESTORE_PANES, Always<S>},
    {ID_AUTO_SCROLL, Always<S>, [](const S& s) { return s.AutoScroll; }},
    {ID_SHOW_INFORMATION_EVENTS, Always<S>, [](const S& s) { return s.Show[0]; }},
    {ID_SHOW_NOTICE_EVENTS, Always<S>, [](const S& s) { return s.Show[1]; }},
    {ID_SHOW_WARNING_EVENTS, Always<S>, [](const S& s) { return s.Show[2]; }},
    {ID_SHOW_CRITICAL_EVENTS, Always<S>, [](const S& s) { return s.Show[3]; }},
    {ID_SHOW_EVENT_PACKET, [](const S& s) { return s.Rows >= 1 && s.HasCurrent && s.HasPacket; }},
    {ID_SHOW_RELATED_PACKET, [](const S& s) { return s.Rows >= 1 && s.HasCurrent && s.HasRelated; }},
    {ID_SET_RELATIVE_TIME, [](const S& s) { return s.Rows >= 1; }},
    {ID_QUICK_CAPTURE, CanCaptureFromRow},
    {ID_MAKE_CAPTURE_FILTER, CanCaptureFromRow},
    {ID_ADD_NETWORK_NAME, CanName},
    {ID_ADD_NETWORK_NAME_SECOND, CanName},
    {ID_ADDRESS_LOOKUP, CanLookUp},
    {ID_ADDRESS_LOOKUP_SECOND, CanLookUp},
};

}  // namespace

std::span<const COMMAND_RULE<DIAGNOSIS_VIEW_STATE>> DiagnosisViewCommandRules()
{
    return kDiagnosisRules;
}
