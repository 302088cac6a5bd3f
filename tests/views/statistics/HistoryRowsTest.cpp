// The history tab without a window: the sentence of every kind and action, the type and VLAN texts,
// the rows following the activity log (also once its ring is full), and names written back into the
// record they were looked up for.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ActivityLog.h"
#include "CommandIds.h"
#include "HistoryRows.h"
#include "LocaleFormatter.h"
#include "NetworkNames.h"
#include "names/NamesTestSupport.h"

namespace {

ACTIVITY_RECORD Activity(int kind, int action, const char* text, size_t textLength = 0)
{
    ACTIVITY_RECORD record{};
    record.EtherType = 0x0800;
    record.Kind = kind;
    record.Action = action;
    record.VlanId = -1;
    std::memcpy(record.Text, text, textLength != 0 ? textLength : std::strlen(text));
    return record;
}

struct SentenceCase {
    const char* Name;
    int Kind;
    int Action;
    const char* Text;
    size_t TextLength;  // mail texts hold three strings
    const char* Message;
};

class HistorySentence : public ::testing::TestWithParam<SentenceCase> {};

TEST_P(HistorySentence, PutsTheTextAndAddressesInTheKindsOrder)
{
    const SentenceCase& c = GetParam();
    EXPECT_EQ(HistoryMessage(Activity(c.Kind, c.Action, c.Text, c.TextLength), "A1", "A2"), c.Message);
}

const SentenceCase kSentences[] = {
    {"FtpLogin", ACTIVITY_FTP, 2, "alice  ", 0, "alice logging into A2 from A1"},
    {"FtpDownload", ACTIVITY_FTP, 3, "a.txt", 0, "A1 downloading a.txt from A2"},
    {"FtpUpload", ACTIVITY_FTP, 4, "b.txt", 0, "A1 uploading b.txt to A2"},
    {"FtpOtherActionSaysNothing", ACTIVITY_FTP, 0, "x", 0, ""},
    {"HttpRequest", ACTIVITY_HTTP, 0, "/index.html", 0, "A1 requested /index.html from A2"},
    {"HttpPost", ACTIVITY_HTTP, 1, "/form", 0, "A1 posted /form to A2"},
    {"IrcLogin", ACTIVITY_IRC, 0, "bob", 0, "bob logging into A2 from A1"},
    {"IrcNickname", ACTIVITY_IRC, 5, "bobby", 0, "A1 set nickname bobby on A2"},
    {"NntpAccess", ACTIVITY_NNTP, 1, "comp.lang", 0, "A1 accessed comp.lang from A2"},
    {"Pop3", ACTIVITY_POP3, 0, "from@x\0to@y\0Hello", 17,
     "To: to@y, From: from@x, Subject: 'Hello', Client: A2, Server: A1"},
    {"Smtp", ACTIVITY_SMTP, 0, "from@x\0to@y\0Hello", 17,
     "From: from@x, To: to@y, Subject: 'Hello', Client: A2, Server: A1"},
    {"RealPlayerConnect", ACTIVITY_REALPLAYER, 0, "", 0, "A2 connected to A1"},
    {"RealPlayerRequest", ACTIVITY_REALPLAYER, 2, "clip.rm", 0, "A1 requested clip.rm from A2"},
    {"OtherConnect", ACTIVITY_TELNET, 0, "", 0, "A2 connected to A1"},
    {"OtherDisconnect", ACTIVITY_TELNET, 1, "", 0, "A2 disconnected from A1"},
    {"OtherLogin", ACTIVITY_TELNET, 2, "root", 0, "root logging into A2 from A1"},
    {"OtherRequest", ACTIVITY_GNUTELLA, 3, "song", 0, "A1 requested song from A2"},
    {"OtherStore", ACTIVITY_GNUTELLA, 4, "song", 0, "A1 storing song to A2"},
    {"OtherActionBeyond", ACTIVITY_GNUTELLA, 5, "song", 0, ""},
    {"BlanksOnlyStay", ACTIVITY_TELNET, 2, "   ", 0, "    logging into A2 from A1"},
};
INSTANTIATE_TEST_SUITE_P(Sentences, HistorySentence, ::testing::ValuesIn(kSentences),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(HistoryTexts, MailTextWithoutTerminatorsStaysInsideItsField)
{
    ACTIVITY_RECORD record = Activity(ACTIVITY_SMTP, 0, "");
    std::memset(record.Text, 'x', sizeof record.Text);
    const std::string message = HistoryMessage(record, "A1", "A2");
    EXPECT_EQ(message, "From: " + std::string(sizeof record.Text, 'x') + ", To: , Subject: '', Client: A2, Server: A1");
}

TEST(HistoryTexts, TypeAndVlan)
{
    ACTIVITY_RECORD record = Activity(ACTIVITY_REALPLAYER, 0, "");
    record.ServicePort = 554;
    EXPECT_EQ(HistoryTypeText(record), "RTSP");
    record.ServicePort = 7070;
    EXPECT_EQ(HistoryTypeText(record), "RealAudio");
    record.Kind = ACTIVITY_PC_ANYWHERE;
    EXPECT_EQ(HistoryTypeText(record), "PC Anywhere");
    record.Kind = 22;
    EXPECT_EQ(HistoryTypeText(record), "");
    record.EtherType = 0;  // an engine event
    record.Kind = ACTIVITY_FTP;
    EXPECT_EQ(HistoryTypeText(record), "");
    EXPECT_EQ(HistoryVlanText(12), "12");
    EXPECT_EQ(HistoryVlanText(0), "(PRTY)");
    EXPECT_EQ(HistoryVlanText(-1), "");
}

// Every kind's picture, the kinds that share one sharing it; an engine event and an unknown kind
// take the general one.
TEST(HistoryTexts, EachKindStartsItsMessageWithItsFamilysPicture)
{
    using P = HISTORY_PICTURE;
    const P expected[ACTIVITY_KIND_COUNT] = {
        P::Chat, P::Game, P::Game, P::General, P::General, P::FileTransfer,
        P::FileTransfer, P::Web, P::Chat, P::Mail, P::Chat, P::News,
        P::RemoteControl, P::Mail, P::Game, P::Game, P::Media, P::Terminal,
        P::Terminal, P::Mail, P::Terminal, P::Chat,
    };
    for (int kind = 0; kind < ACTIVITY_KIND_COUNT; ++kind)
        EXPECT_EQ(HistoryPicture(Activity(kind, 0, "")), expected[kind]) << HistoryTypeText(Activity(kind, 0, ""));
    EXPECT_EQ(HistoryPicture(Activity(ACTIVITY_KIND_COUNT, 0, "")), P::General);
    EXPECT_EQ(HistoryPicture(Activity(-5, 0, "")), P::General);
    ACTIVITY_RECORD event = Activity(ACTIVITY_ENGINE_EVENT, 0, "Adapter opened");
    event.EtherType = 0;
    EXPECT_EQ(HistoryPicture(event), P::General);
    // An engine event takes the general picture whatever its kind field holds.
    event.Kind = ACTIVITY_AOL_AIM;
    EXPECT_EQ(HistoryPicture(event), P::General);
}

ULONGLONG FixedClock()
{
    return 133000000000000000ull;
}

TEST(HistoryRowsOfTheLog, FollowTheLogAndScrollOnlyForNewRecords)
{
    CActivityLog log(FixedClock);
    CHistoryRows rows;
    EXPECT_EQ(rows.UpdateRows(log.GetLog(), true).Rows, 0);
    log.LogEvent("Opened network adapter");
    ACTIVITY_RECORD http = Activity(ACTIVITY_HTTP, 0, "/a");
    http.SourceAddress[0] = 10;
    http.DestinationAddress[0] = 10;
    http.DestinationAddress[3] = 2;
    log.AppendActivityRecord(ACTIVITY_HTTP, 0, 0, &http);
    HISTORY_UPDATE update = rows.UpdateRows(log.GetLog(), true);
    EXPECT_EQ(update.Rows, 2);
    EXPECT_EQ(update.MakeCurrent, 1);
    update = rows.UpdateRows(log.GetLog(), true);
    EXPECT_TRUE(update.RedrawAll);
    EXPECT_EQ(update.MakeCurrent, -1);

    CLocaleFormatter formatter("C");
    ACTIVITY_RECORD record{};
    ASSERT_TRUE(rows.ReadRecord(log.GetLog(), 0, nullptr, &record));
    EXPECT_EQ(rows.GetCellText(record, HISTORY_COLUMN_MESSAGE, &formatter, nullptr), "Opened network adapter");
    EXPECT_EQ(rows.GetCellText(record, HISTORY_COLUMN_NUMBER, &formatter, nullptr), "1");
    ASSERT_TRUE(rows.ReadRecord(log.GetLog(), 1, nullptr, &record));
    EXPECT_EQ(rows.GetCellText(record, HISTORY_COLUMN_TYPE, &formatter, nullptr), "HTTP");
    EXPECT_EQ(rows.GetCellText(record, HISTORY_COLUMN_MESSAGE, &formatter, nullptr),
              "10.0.0.0 requested /a from 10.0.0.2");
    EXPECT_FALSE(rows.ReadRecord(log.GetLog(), 2, nullptr, &record));
}

TEST(HistoryRowsOfTheLog, AFullRingKeepsItsRowCountAndRedraws)
{
    CActivityLog log(FixedClock);
    CHistoryRows rows;
    for (int i = 0; i < ACTIVITY_LOG_RECORDS; ++i)
        log.LogEvent("event");
    EXPECT_EQ(rows.UpdateRows(log.GetLog(), false).Rows, ACTIVITY_LOG_RECORDS);
    log.LogEvent("one more");
    const HISTORY_UPDATE update = rows.UpdateRows(log.GetLog(), false);
    EXPECT_EQ(update.Rows, ACTIVITY_LOG_RECORDS);
    EXPECT_TRUE(update.RedrawAll);
    EXPECT_EQ(update.MakeCurrent, -1);  // Auto Scroll off
    EXPECT_EQ(log.GetLog().GetAddedCount(), static_cast<DWORD>(ACTIVITY_LOG_RECORDS + 1));
}

TEST(HistoryRowsOfTheLog, ANameIsWrittenBackIntoTheRecordItWasLookedUpFor)
{
    CActivityLog log(FixedClock);
    CNetworkNames names;
    NETWORK_NAME_RECORD server = MakeIPv4Record(10, 0, 0, 2, "mail-server");
    names.AddRecord(&server);
    ACTIVITY_RECORD pop = Activity(ACTIVITY_TELNET, 0, "");
    pop.SourceAddress[0] = 10;
    pop.DestinationAddress[0] = 10;
    pop.DestinationAddress[3] = 2;
    log.AppendActivityRecord(ACTIVITY_TELNET, 0, 0, &pop);
    CHistoryRows rows;
    rows.UpdateRows(log.GetLog(), false);

    ACTIVITY_RECORD read{};
    ASSERT_TRUE(rows.ReadRecord(log.GetLog(), 0, &names, &read));
    EXPECT_STREQ(read.DestinationName, "mail-server");
    // The log's own record keeps the name found and says which address has one.
    ACTIVITY_RECORD stored{};
    DWORD length = sizeof stored;
    ASSERT_TRUE(log.GetLog().GetAt(0, &length, &stored));
    EXPECT_STREQ(stored.DestinationName, "mail-server");
    EXPECT_EQ(stored.NamesFilled, HISTORY_NAME2_FOUND);
    EXPECT_NE(rows.GetCellText(read, HISTORY_COLUMN_MESSAGE, nullptr, &names).find("mail-server"), std::string::npos);
}

// ---- The history tab's commands ---------------------------------------------------------------------

struct HistoryRuleCase {
    const char* Name;
    HISTORY_VIEW_STATE State;
    UINT Command;
    bool Enabled;
};

// Idle, rows, an application event current, and the program's filters sheet and address tools.
constexpr HISTORY_VIEW_STATE Idle(LONG rows, bool application = true)
{
    return HISTORY_VIEW_STATE{.CaptureState = 1, .Rows = rows, .CurrentIsApplication = application,
                              .FiltersAvailable = true, .AddressTools = true};
}

constexpr HISTORY_VIEW_STATE Without(HISTORY_VIEW_STATE state, bool filters, bool tools)
{
    state.FiltersAvailable = filters;
    state.AddressTools = tools;
    return state;
}

constexpr HISTORY_VIEW_STATE Capturing(HISTORY_VIEW_STATE state)
{
    state.CaptureState = 0;
    return state;
}

class HistoryCommands : public testing::TestWithParam<HistoryRuleCase> {};

TEST_P(HistoryCommands, FollowTheRowsTheEngineAndTheProgram)
{
    const COMMAND_STATE answer = EvaluateCommand(HistoryViewCommandRules(), GetParam().State, GetParam().Command);
    ASSERT_TRUE(answer.Known);
    EXPECT_EQ(answer.Enabled, GetParam().Enabled);
}

const HistoryRuleCase kHistoryRules[] = {
    {"PrintWithoutRows", Idle(0), ID_FILE_PRINT, false},
    {"PreviewWithRows", Idle(1), ID_FILE_PRINT_PREVIEW, true},
    {"FindNeedsTwoRows", Idle(1), ID_EDIT_FIND, false},
    {"QuickCaptureOfAnApplicationEvent", Idle(2), ID_QUICK_CAPTURE, true},
    {"QuickCaptureOfAnEngineEvent", Idle(2, false), ID_QUICK_CAPTURE, false},
    {"CaptureFilterOfAnApplicationEvent", Idle(2), ID_MAKE_CAPTURE_FILTER, true},
    {"CaptureFilterOfAnEngineEvent", Idle(2, false), ID_MAKE_CAPTURE_FILTER, false},
    {"CaptureFilterWhileCapturing", Capturing(Idle(2)), ID_MAKE_CAPTURE_FILTER, false},
    {"FiltersWithTheSheet", Idle(0), ID_STATISTICS_FILTERS, true},
    {"FiltersWithoutTheSheet", Without(Idle(3), false, true), ID_STATISTICS_FILTERS, false},
    {"NameWithoutRows", Idle(0), ID_ADD_NETWORK_NAME, false},
    {"NameWithRows", Idle(1), ID_ADD_NETWORK_NAME_SECOND, true},
    {"NameWithoutTheTools", Without(Idle(1), true, false), ID_ADD_NETWORK_NAME, false},
    {"LookUpWithoutRows", Idle(0), ID_ADDRESS_LOOKUP, true},
    {"LookUpWithoutTheTools", Without(Idle(1), true, false), ID_ADDRESS_LOOKUP_SECOND, false},
};
INSTANTIATE_TEST_SUITE_P(Rules, HistoryCommands, testing::ValuesIn(kHistoryRules),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
