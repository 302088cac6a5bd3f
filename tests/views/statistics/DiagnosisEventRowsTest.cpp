// The diagnosis tab's event rows without a window: the event texts, the severity filter applied as
// events are appended, the ring of the newest events of a live capture, the catch-up after the
// document's table wrapped or started over, the order of the rows, and a loaded capture's events.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CommandIds.h"
#include "DiagnosisEventRows.h"
#include "LocaleFormatter.h"
#include "capturefiles/CaptureFileTestSupport.h"
#include "support/Corpus.h"

namespace {

DIAGNOSIS_EVENT Event(ULONGLONG sequence, WORD kind = 42, ULONGLONG packet = 0)
{
    DIAGNOSIS_EVENT event{};
    event.Sequence = sequence;
    event.Kind = kind;
    event.Group = DIAGNOSIS_GROUP_TRANSPORT;
    event.Packet = packet != 0 ? packet : sequence * 10;
    event.Time = 1000000 + sequence * 10000;
    event.EtherType = 0x0800;
    return event;
}

struct TextCase {
    const char* Name;
    WORD Kind;
    double Value;
    ULONGLONG Packet;
    ULONGLONG Related;
    const char* Text;
};

class DiagnosisEventText : public ::testing::TestWithParam<TextCase> {};

TEST_P(DiagnosisEventText, NamesTheValueAndThePacket)
{
    CLocaleFormatter formatter("C");
    DIAGNOSIS_EVENT event = Event(1, GetParam().Kind, GetParam().Packet);
    event.Value = GetParam().Value;
    event.RelatedPacket = GetParam().Related;
    EXPECT_EQ(FormatDiagnosisEventText(event, &formatter), GetParam().Text);
}

const TextCase kTexts[] = {
    {"SlowResponseInMs", 4, 250.4, 9, 7, "FTP Server Slow Response Time [250 ms] (see Packet #7)"},
    {"SlowResponseInSeconds", 13, 1500, 9, 7, "HTTP Server Slow Response Time [1.500 s] (see Packet #7)"},
    {"SlowAckAlwaysInSeconds", 45, 200, 9, 7, "TCP Slow Ack [200 ms] (see Packet #7)"},
    {"InactiveResetInSeconds", 43, 200, 9, 7, "TCP Reset Inactive Connection [0.200 s] (see Packet #7)"},
    {"FastRetransmissionsNameTheRelated", 38, 0, 9, 7, "TCP Fast Retransmissions (see Packet #7)"},
    {"LowWindowInPercent", 40, 12.4, 9, 7, "TCP Low Window [12% of max window]"},
    {"FrozenWindowInBytes", 47, 5840, 9, 7, "TCP Window Frozen [5840 bytes]"},
    {"OtherKindsNameTheirOwnPacket", 42, 0, 9, 7, "TCP Reset Connection (see Packet #9)"},
    {"MillionsInTheCompactForm", 42, 0, 1234567, 0, "TCP Reset Connection (see Packet #1.235M)"},
    {"KindBeyondTheTable", 200, 0, 9, 7, "(unknown)"},
};
INSTANTIATE_TEST_SUITE_P(Texts, DiagnosisEventText, ::testing::ValuesIn(kTexts),
                         [](const auto& info) { return std::string(info.param.Name); });

class DiagnosisRows : public ::testing::Test {
protected:
    DiagnosisRows()
    {
        m_Table.Allocate(16, 0);
        m_Source.Events = &m_Table;
        m_Source.Profile = &m_Profile;
        for (auto& setting : m_Profile.Diagnosis)
            setting.Severity = 0;
        m_Context.Formatter = &m_Formatter;
    }
    void Add(const DIAGNOSIS_EVENT& event) { m_Table.Add(event); }
    std::vector<ULONGLONG> Sequences(const CDiagnosisEventRows& rows) const
    {
        std::vector<ULONGLONG> out;
        for (LONG row = 0; row < rows.GetRowCount(); ++row) {
            DIAGNOSIS_EVENT event{};
            EXPECT_TRUE(rows.GetRecord(row, &event));
            out.push_back(event.Sequence);
        }
        return out;
    }

    CDiagnosisEvents m_Table;
    CAPTURE_FILTER_PROFILE m_Profile{};
    DIAGNOSIS_SOURCE m_Source;
    CLocaleFormatter m_Formatter{"C"};
    DIAGNOSIS_TEXT_CONTEXT m_Context;
};

TEST_F(DiagnosisRows, SeverityFilterAppliesWhenEventsAreAppended)
{
    m_Profile.Diagnosis[42].Severity = 2;
    m_Profile.Diagnosis[39].Severity = 7;  // outside 0-3: always shown
    m_Source.Show[2] = FALSE;
    Add(Event(1, 42));
    Add(Event(2, 37));
    Add(Event(3, 39));
    CDiagnosisEventRows rows;
    EXPECT_EQ(rows.UpdateRows(m_Source), 2);
    EXPECT_EQ(Sequences(rows), (std::vector<ULONGLONG>{2, 3}));
    // Switching Warning on again brings the events back only after the rows start over.
    m_Source.Show[2] = TRUE;
    EXPECT_EQ(rows.UpdateRows(m_Source), 0);
    rows.ResetRows();
    EXPECT_EQ(rows.UpdateRows(m_Source), 3);
    EXPECT_EQ(Sequences(rows), (std::vector<ULONGLONG>{1, 2, 3}));
}

TEST_F(DiagnosisRows, LiveRingKeepsTheNewestAndALoadedFileKeepsAll)
{
    for (ULONGLONG s = 1; s <= 8; ++s)
        Add(Event(s));
    CDiagnosisEventRows live(5);
    live.UpdateRows(m_Source);
    EXPECT_EQ(Sequences(live), (std::vector<ULONGLONG>{4, 5, 6, 7, 8}));
    Add(Event(9));
    EXPECT_EQ(live.UpdateRows(m_Source), 1);
    EXPECT_EQ(Sequences(live), (std::vector<ULONGLONG>{5, 6, 7, 8, 9}));

    m_Source.LoadedFile = true;
    CDiagnosisEventRows loaded(5);
    loaded.UpdateRows(m_Source);
    EXPECT_EQ(loaded.GetRowCount(), 9);
}

TEST_F(DiagnosisRows, CatchesUpAfterTheTableWrappedCompletely)
{
    CDiagnosisEvents small;
    small.Allocate(4, 0);
    m_Source.Events = &small;
    CDiagnosisEventRows rows;
    small.Add(Event(1));
    rows.UpdateRows(m_Source);
    for (ULONGLONG s = 2; s <= 11; ++s)
        small.Add(Event(s));
    EXPECT_EQ(rows.UpdateRows(m_Source), 4);  // everything the table still holds, from index 0
    EXPECT_EQ(Sequences(rows), (std::vector<ULONGLONG>{1, 8, 9, 10, 11}));
}

TEST_F(DiagnosisRows, ATableThatStartedOverIsNotReadTwice)
{
    CDiagnosisEventRows rows;
    for (ULONGLONG s = 1; s <= 5; ++s)
        Add(Event(s));
    rows.UpdateRows(m_Source);
    // The capture was reset and raised two events before the next look: the added count fell.
    m_Table.Allocate(16, 0);
    Add(Event(1));
    Add(Event(2));
    rows.UpdateRows(m_Source);
    EXPECT_EQ(Sequences(rows), (std::vector<ULONGLONG>{1, 2}));
    // An emptied table shows no rows.
    m_Table.Reset();
    rows.UpdateRows(m_Source);
    EXPECT_EQ(rows.GetRowCount(), 0);
}

// A live capture's rows and a loaded file's (which refer to the document's table) sort alike.
class DiagnosisRowsSorted : public DiagnosisRows, public ::testing::WithParamInterface<bool> {
protected:
    DiagnosisRowsSorted() { m_Source.LoadedFile = GetParam(); }
};

TEST_P(DiagnosisRowsSorted, ByColumnWithTiesBySequenceAndShowsTimes)
{
    Add(Event(1, 42, 30));
    Add(Event(2, 42, 10));
    Add(Event(3, 42, 30));
    CDiagnosisEventRows rows;
    rows.UpdateRows(m_Source);
    char zero[LOCALE_TEXT_SIZE];
    char step[LOCALE_TEXT_SIZE];
    EXPECT_EQ(rows.GetCellText(DIAGNOSIS_COLUMN_DELTA_TIME, 0, m_Context), m_Formatter.FormatTimeSpan(0, zero, 2));
    EXPECT_EQ(rows.GetCellText(DIAGNOSIS_COLUMN_DELTA_TIME, 1, m_Context), m_Formatter.FormatTimeSpan(10000, step, 2));
    rows.SortRows(DIAGNOSIS_COLUMN_PACKET, false, m_Source, m_Context);
    EXPECT_EQ(Sequences(rows), (std::vector<ULONGLONG>{3, 1, 2}));
    rows.SortRows(DIAGNOSIS_COLUMN_ABSOLUTE_TIME, true, m_Source, m_Context);
    EXPECT_EQ(Sequences(rows), (std::vector<ULONGLONG>{1, 2, 3}));
    EXPECT_EQ(rows.GetCellText(DIAGNOSIS_COLUMN_PACKET, 2, m_Context), "30");
    EXPECT_EQ(rows.GetCellText(DIAGNOSIS_COLUMN_LAYER, 0, m_Context), "Transport");
}

TEST_P(DiagnosisRowsSorted, BySeverityOfTheProfileAndByRelativeTime)
{
    m_Profile.Diagnosis[42].Severity = 2;
    m_Profile.Diagnosis[39].Severity = 3;
    m_Profile.Diagnosis[37].Severity = 1;
    Add(Event(1, 39));
    Add(Event(2, 42));
    Add(Event(3, 37));
    Add(Event(4, 42));
    CDiagnosisEventRows rows;
    rows.UpdateRows(m_Source);
    rows.SortRows(DIAGNOSIS_COLUMN_SEVERITY, true, m_Source, m_Context);
    EXPECT_EQ(Sequences(rows), (std::vector<ULONGLONG>{3, 2, 4, 1}));
    rows.SortRows(DIAGNOSIS_COLUMN_SEVERITY, false, m_Source, m_Context);
    EXPECT_EQ(Sequences(rows), (std::vector<ULONGLONG>{1, 4, 2, 3}));
    // Times before the reference sort below it.
    m_Context.TimeReference = Event(3).Time;
    rows.SortRows(DIAGNOSIS_COLUMN_RELATIVE_TIME, false, m_Source, m_Context);
    EXPECT_EQ(Sequences(rows), (std::vector<ULONGLONG>{4, 3, 2, 1}));
}

TEST_P(DiagnosisRowsSorted, EventsAddedLaterJoinTheRowsInOrder)
{
    Add(Event(1, 42, 20));
    Add(Event(2, 42, 40));
    CDiagnosisEventRows rows;
    rows.UpdateRows(m_Source);
    rows.SortRows(DIAGNOSIS_COLUMN_PACKET, false, m_Source, m_Context);
    Add(Event(3, 42, 30));
    Add(Event(4, 42, 50));
    EXPECT_EQ(rows.UpdateRows(m_Source), 2);
    EXPECT_EQ(Sequences(rows), (std::vector<ULONGLONG>{2, 1, 3, 4}));
    rows.SortRows(rows.GetSortColumn(), rows.IsSortAscending(), m_Source, m_Context);
    EXPECT_EQ(Sequences(rows), (std::vector<ULONGLONG>{4, 2, 3, 1}));
    // A look that finds nothing new leaves every row on its event.
    EXPECT_EQ(rows.UpdateRows(m_Source), 0);
    EXPECT_EQ(Sequences(rows), (std::vector<ULONGLONG>{4, 2, 3, 1}));
}

// The address columns sort by the events' addresses (a loaded file's table keeps them apart from
// the events' other fields).
TEST_P(DiagnosisRowsSorted, ByTheSourceAndTheDestinationAddress)
{
    const BYTE sources[3] = {3, 1, 2};
    const BYTE destinations[3] = {1, 3, 2};
    for (ULONGLONG s = 1; s <= 3; ++s) {
        DIAGNOSIS_EVENT event = Event(s);
        const BYTE source[4] = {10, 0, 0, sources[s - 1]};
        const BYTE destination[4] = {10, 0, 1, destinations[s - 1]};
        std::memcpy(event.SourceAddress, source, sizeof source);
        std::memcpy(event.DestinationAddress, destination, sizeof destination);
        Add(event);
    }
    CDiagnosisEventRows rows;
    rows.UpdateRows(m_Source);
    rows.SortRows(DIAGNOSIS_COLUMN_SOURCE, true, m_Source, m_Context);
    EXPECT_EQ(Sequences(rows), (std::vector<ULONGLONG>{2, 3, 1}));
    EXPECT_EQ(rows.GetCellText(DIAGNOSIS_COLUMN_SOURCE, 0, m_Context), "10.0.0.1");
    rows.SortRows(DIAGNOSIS_COLUMN_DESTINATION, false, m_Source, m_Context);
    EXPECT_EQ(Sequences(rows), (std::vector<ULONGLONG>{2, 3, 1}));
    EXPECT_EQ(rows.GetCellText(DIAGNOSIS_COLUMN_DESTINATION, 2, m_Context), "10.0.1.1");
}

INSTANTIATE_TEST_SUITE_P(Rows, DiagnosisRowsSorted, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "OfALoadedFile" : "OfALiveCapture"); });

// A loaded file's rows are places in the document's table, not copies of its events: what the table
// holds is what the rows show, also after the table grew and moved its records.
TEST_F(DiagnosisRows, ALoadedFilesRowsReadTheDocumentsTable)
{
    CDiagnosisEvents growing;
    growing.Allocate(QUEUE_ARRAY_GROWABLE, 2);
    m_Source.Events = &growing;
    m_Source.LoadedFile = true;
    m_Profile.Diagnosis[37].Severity = 1;
    m_Source.Show[1] = FALSE;
    for (ULONGLONG s = 1; s <= 3; ++s)
        growing.Add(Event(s, s == 2 ? 37 : 42));
    CDiagnosisEventRows rows;
    EXPECT_EQ(rows.UpdateRows(m_Source), 2);
    for (ULONGLONG s = 4; s <= 40; ++s)
        growing.Add(Event(s));
    EXPECT_EQ(rows.UpdateRows(m_Source), 37);
    ASSERT_EQ(rows.GetRowCount(), 39);
    DIAGNOSIS_EVENT changed = Event(3);
    changed.Packet = 777;
    growing.SetAt(2, changed);
    EXPECT_EQ(rows.GetCellText(DIAGNOSIS_COLUMN_PACKET, 1, m_Context), "777");
    DIAGNOSIS_EVENT last{};
    ASSERT_TRUE(rows.GetRecord(38, &last));
    EXPECT_EQ(last.Sequence, 40u);
    EXPECT_FALSE(rows.GetRecord(39, &last));
}

struct RuleCase {
    const char* Name;
    int CaptureState;
    LONG Rows;
    ULONGLONG Related;
    UINT Command;
    bool Enabled;
    bool AddressTools = true;  // the program's names dialog and look-up tool
};

class DiagnosisCommands : public ::testing::TestWithParam<RuleCase> {};

TEST_P(DiagnosisCommands, FollowTheCaptureTheRowsAndTheCurrentEvent)
{
    DIAGNOSIS_VIEW_STATE state;
    state.CaptureState = GetParam().CaptureState;
    state.Rows = GetParam().Rows;
    state.HasCurrent = state.Rows > 0;
    state.HasPacket = state.HasCurrent;
    state.HasRelated = state.HasCurrent && GetParam().Related > 0;
    state.AddressTools = GetParam().AddressTools;
    const COMMAND_STATE answer = EvaluateCommand(DiagnosisViewCommandRules(), state, GetParam().Command);
    ASSERT_TRUE(answer.Known);
    EXPECT_EQ(answer.Enabled, GetParam().Enabled);
}

const RuleCase kRules[] = {
    {"ExportsWhileCapturing", 0, 5, 1, ID_SAVE_VIEW_AS_HTML, false},
    {"ExportsWhenIdle", 1, 5, 1, ID_SAVE_VIEW_AS_HTML, true},
    {"ExportsWhilePaused", 3, 5, 1, ID_SAVE_VIEW_AS_XML, true},
    {"CopyWhileCapturing", 0, 1, 1, ID_EDIT_COPY, true},
    {"FindNeedsTwoRows", 1, 1, 1, ID_EDIT_FIND, false},
    {"FindWithTwoRows", 0, 2, 1, ID_EDIT_FIND, true},
    {"ShowPacketWithoutRelated", 1, 3, 0, ID_SHOW_EVENT_PACKET, true},
    {"ShowRelatedWithoutRelated", 1, 3, 0, ID_SHOW_RELATED_PACKET, false},
    {"QuickCaptureWhileCapturing", 0, 3, 0, ID_QUICK_CAPTURE, false},
    {"QuickCaptureWhenIdle", 1, 3, 0, ID_QUICK_CAPTURE, true},
    {"ClearAllSelectionsAlways", 0, 0, 0, ID_CLEAR_ALL_SELECTIONS, true},
    {"PrintWhileCapturing", 0, 3, 0, ID_FILE_PRINT, false},
    {"PreviewWhenIdle", 1, 3, 0, ID_FILE_PRINT_PREVIEW, true},
    {"CaptureFilterWhileCapturing", 0, 3, 0, ID_MAKE_CAPTURE_FILTER, false},
    {"CaptureFilterWhenIdle", 1, 3, 0, ID_MAKE_CAPTURE_FILTER, true},
    {"CaptureFilterWithoutRows", 1, 0, 0, ID_MAKE_CAPTURE_FILTER, false},
    {"NameWithoutRows", 0, 0, 0, ID_ADD_NETWORK_NAME, false},
    {"NameWithRows", 0, 2, 0, ID_ADD_NETWORK_NAME_SECOND, true},
    {"NameWithoutTheTools", 0, 2, 0, ID_ADD_NETWORK_NAME, false, false},
    {"LookUpWithoutRows", 0, 0, 0, ID_ADDRESS_LOOKUP_SECOND, true},
    {"LookUpWithoutTheTools", 0, 2, 0, ID_ADDRESS_LOOKUP, false, false},
};
INSTANTIATE_TEST_SUITE_P(Rules, DiagnosisCommands, ::testing::ValuesIn(kRules),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(DiagnosisRowsOfAFile, HoldTheEventsTheLoadRaisedInOrder)
{
    capture_files_test::FileDocument document;
    const std::string path = (test_support::CopiedCorpus() / "files" / "zeek_pop3.pcap").string();
    ASSERT_EQ(document.Load(path).Outcome, CaptureLoadOutcome::Loaded) << path;
    CDiagnosisEvents& table = document->GetDiagnosisEvents();
    ASSERT_GT(table.GetCount(), 0u);
    DIAGNOSIS_SOURCE source;
    source.Events = &table;
    source.LoadedFile = document->IsFileDocument() != FALSE;
    source.Profile = &document->GetCaptureProfile();
    CDiagnosisEventRows rows;
    rows.UpdateRows(source);
    ASSERT_EQ(static_cast<DWORD>(rows.GetRowCount()), table.GetCount());
    for (LONG row = 0; row < rows.GetRowCount(); ++row) {
        DIAGNOSIS_EVENT shown{};
        DIAGNOSIS_EVENT raised{};
        DWORD length = sizeof raised;
        ASSERT_TRUE(rows.GetRecord(row, &shown));
        ASSERT_TRUE(table.GetAt(row, &length, &raised));
        EXPECT_EQ(shown.Sequence, raised.Sequence) << row;
        EXPECT_EQ(shown.Packet, raised.Packet) << row;
        EXPECT_EQ(shown.Kind, raised.Kind) << row;
    }
}

}  // namespace
