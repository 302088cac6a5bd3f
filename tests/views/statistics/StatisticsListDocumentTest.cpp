// The statistics lists over real documents: a live capture through the engine, whose lists follow
// the capture and stop with it, and a loaded file, whose lists fill once; and the sort order kept in
// the settings between two windows of one kind.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "AddressPairListModel.h"
#include "AppSettings.h"
#include "ConnectionListModel.h"
#include "MacAddressListModel.h"
#include "NodeListModel.h"
#include "PortActivityListModel.h"
#include "ProtocolListModel.h"
#include "StatisticsListFeed.h"
#include "capturefiles/CaptureFileTestSupport.h"
#include "document/DocumentCaptureFixture.h"
#include "Timing.h"
#include "support/Corpus.h"
#include "support/TempFolder.h"

namespace {

using document_test::HostFrame;
using document_test::WaitUntil;

// The table's records, each with the packets the list must show for it.
template <class Record>
std::vector<Record> TableRecords(CQueueArray& table)
{
    std::vector<Record> records(table.GetCount());
    for (LONG i = 0; i < static_cast<LONG>(records.size()); ++i) {
        DWORD length = 0;
        EXPECT_TRUE(table.GetAt(i, &length, &records[static_cast<size_t>(i)]));
    }
    return records;
}

// Every row is the table's record of its index, and every record has a row.
template <class Record, class Model>
void ExpectRowsEqualTable(const Model& list, CQueueArray& table)
{
    const std::vector<Record> records = TableRecords<Record>(table);
    ASSERT_EQ(static_cast<size_t>(list.GetRowCount()), records.size());
    std::vector<bool> seen(records.size(), false);
    for (int row = 0; row < list.GetRowCount(); ++row) {
        const Record* shown = list.GetRowRecord(row);
        ASSERT_NE(shown, nullptr);
        ASSERT_LT(shown->RowIndex, records.size());
        const Record& record = records[shown->RowIndex];
        seen[shown->RowIndex] = true;
        EXPECT_EQ(std::memcmp(shown->MacAddress, record.MacAddress, sizeof record.MacAddress), 0) << row;
        EXPECT_EQ(shown->VlanId, record.VlanId) << row;
        EXPECT_EQ(shown->Total.Packets, record.Total.Packets) << row;
        EXPECT_EQ(shown->Total.Bytes, record.Total.Bytes) << row;
        EXPECT_EQ(shown->LastSeen, record.LastSeen) << row;
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), false), 0);
}

class StatisticsListLive : public document_test::DocumentCapture {
protected:
    STATISTICS_LIST_SERVICES m_Services{nullptr, nullptr, &m_Formatter, &m_Document};
};

TEST_F(StatisticsListLive, ListsFollowTheCaptureAndStopWithIt)
{
    Start();
    CNodeListModel nodes(m_Services);
    CMacAddressListModel macs(m_Services);
    CStatisticsListFeed nodeFeed(StatisticsListKind::Nodes, m_Document, nodes, nullptr);
    CStatisticsListFeed macFeed(StatisticsListKind::MacAddresses, m_Document, macs, nullptr);
    EXPECT_TRUE(nodeFeed.Start());
    EXPECT_TRUE(macFeed.Start());
    EXPECT_TRUE(nodeFeed.Refresh());
    EXPECT_EQ(nodes.GetRowCount(), 0);

    ULONGLONG sequence = 0;
    for (unsigned host = 1; host <= 20; ++host)
        Send(++sequence, HostFrame(host));
    ASSERT_TRUE(WaitUntil([&] { return m_Document.GetFramesCounted() == sequence; }));
    EXPECT_TRUE(nodeFeed.Refresh());
    EXPECT_TRUE(macFeed.Refresh());
    {
        CSingleLock guard(m_Document.GetLock());
        ExpectRowsEqualTable<NODE_STATISTICS>(nodes, m_Document.GetNodeTable());
        ExpectRowsEqualTable<MAC_ADDRESS_STATISTICS>(macs, m_Document.GetMacTable());
    }
    EXPECT_EQ(nodes.GetRowCount(), 21);  // twenty hosts and their server
    // Each frame counts for both ends: the server's share is half of all packets.
    double serverShare = 0;
    for (int row = 0; row < nodes.GetRowCount(); ++row)
        serverShare = std::max(serverShare, nodes.GetRowRecord(row)->PacketShare);
    EXPECT_DOUBLE_EQ(serverShare, 50.0);
    EXPECT_EQ(nodeFeed.CommandState().LiveCapture, true);

    // The conversations list: one row per pair record, each with its record's counts.
    CAddressPairListModel pairs(m_Services);
    CStatisticsListFeed pairFeed(StatisticsListKind::AddressPairs, m_Document, pairs, nullptr);
    EXPECT_TRUE(pairFeed.Start());
    EXPECT_TRUE(pairFeed.Refresh());
    {
        CSingleLock guard(m_Document.GetLock());
        const std::vector<ADDRESS_PAIR_STATISTICS> records =
            TableRecords<ADDRESS_PAIR_STATISTICS>(m_Document.GetPairTable());
        ASSERT_EQ(static_cast<size_t>(pairs.GetRowCount()), records.size());
        EXPECT_EQ(records.size(), 20u);
        for (int row = 0; row < pairs.GetRowCount(); ++row) {
            const ADDRESS_PAIR_STATISTICS* shown = pairs.GetRowRecord(row);
            EXPECT_EQ(shown->Total.Packets, records[static_cast<size_t>(shown->RowIndex)].Total.Packets);
            EXPECT_EQ(std::memcmp(shown->Address1, records[static_cast<size_t>(shown->RowIndex)].Address1, 16), 0);
        }
    }
    pairs.SetCurrentRow(0);
    EXPECT_TRUE(pairFeed.CommandState().CurrentIPv4);

    for (unsigned host = 21; host <= 25; ++host)
        Send(++sequence, HostFrame(host));
    ASSERT_TRUE(WaitUntil([&] { return m_Document.GetFramesCounted() == sequence; }));
    m_Engine.StopCapture();
    m_Document.OnStopCapture();
    // The first refresh after the stop takes the last records and releases the timer.
    EXPECT_FALSE(nodeFeed.Refresh());
    EXPECT_FALSE(macFeed.Refresh());
    EXPECT_EQ(nodes.GetRowCount(), 26);
    CSingleLock guard(m_Document.GetLock());
    ExpectRowsEqualTable<NODE_STATISTICS>(nodes, m_Document.GetNodeTable());
}

TEST(StatisticsListFile, LoadedFileFillsOnceSortedAndAsksForNoTimer)
{
    capture_files_test::FileDocument document;
    const std::string path = (test_support::CopiedCorpus() / "files" / "ppa_email-troubles.pcap").string();
    ASSERT_EQ(document.Load(path).Outcome, CaptureLoadOutcome::Loaded) << path;
    ASSERT_TRUE(document->IsFileDocument());
    CLocaleFormatter formatter{"C"};
    STATISTICS_LIST_SERVICES services{nullptr, nullptr, &formatter, &document.Get()};
    CNodeListModel nodes(services);
    APP_SETTINGS settings{};
    settings.Sort[SORT_CAPTURE_NODE] = {NODE_COLUMN_PACKETS_SHARE, 0};
    CStatisticsListFeed feed(StatisticsListKind::Nodes, document.Get(), nodes, &settings);
    EXPECT_FALSE(feed.Start());
    EXPECT_TRUE(nodes.IsStaticData());
    EXPECT_TRUE(feed.LastResult().Sorted);
    ExpectRowsEqualTable<NODE_STATISTICS>(nodes, document->GetNodeTable());
    ASSERT_GE(nodes.GetRowCount(), 2);
    for (int row = 1; row < nodes.GetRowCount(); ++row)
        EXPECT_GE(nodes.GetRowRecord(row - 1)->Total.Packets, nodes.GetRowRecord(row)->Total.Packets) << row;
    const STATISTICS_LIST_STATE state = feed.CommandState();
    EXPECT_FALSE(state.LiveCapture);
    EXPECT_FALSE(state.GlobalSummary);
}

// The rows of a list whose records are identified by their key: each row is the record of its
// table index, and the records the list shows all have a row.
template <class Record, class Model, class Shows>
void ExpectKeyedRowsEqualTable(const Model& list, CQueueArray& table, Shows shows)
{
    const std::vector<Record> records = TableRecords<Record>(table);
    size_t shown = 0;
    for (const Record& record : records)
        shown += shows(record) ? 1 : 0;
    ASSERT_EQ(static_cast<size_t>(list.GetRowCount()), shown);
    for (int row = 0; row < list.GetRowCount(); ++row) {
        const Record* copy = list.GetRowRecord(row);
        ASSERT_LT(static_cast<size_t>(copy->RowIndex), records.size());
        const Record& record = records[static_cast<size_t>(copy->RowIndex)];
        EXPECT_STREQ(copy->Name, record.Name) << row;
        EXPECT_EQ(copy->VlanId, record.VlanId) << row;
        EXPECT_EQ(copy->Total.Packets, record.Total.Packets) << row;
        EXPECT_EQ(copy->Total.Bytes, record.Total.Bytes) << row;
        EXPECT_EQ(copy->FirstSeen, record.FirstSeen) << row;
        EXPECT_EQ(copy->LastSeen, record.LastSeen) << row;
    }
}

TEST(StatisticsListFile, ConnectionPortAndProtocolListsEqualTheLoadedTables)
{
    capture_files_test::FileDocument document;
    const std::string path = (test_support::CopiedCorpus() / "files" / "ppa_email-troubles.pcap").string();
    ASSERT_EQ(document.Load(path).Outcome, CaptureLoadOutcome::Loaded) << path;
    CLocaleFormatter formatter{"C"};
    STATISTICS_LIST_SERVICES services{nullptr, nullptr, &formatter, &document.Get()};
    const auto all = [](const auto&) { return true; };

    CConnectionListModel connections(services);
    CStatisticsListFeed connectionFeed(StatisticsListKind::Connections, document.Get(), connections, nullptr);
    EXPECT_FALSE(connectionFeed.Start());
    EXPECT_TRUE(connections.IsStaticData());
    EXPECT_GT(connections.GetRowCount(), 0);
    ExpectKeyedRowsEqualTable<TCP_PAIR_STATISTICS>(connections, document->GetTcpPairTable(), all);

    CProtocolListModel protocols(services);
    CStatisticsListFeed protocolFeed(StatisticsListKind::Protocols, document.Get(), protocols, nullptr);
    EXPECT_FALSE(protocolFeed.Start());
    EXPECT_GT(protocols.GetRowCount(), 1);
    ExpectKeyedRowsEqualTable<PROTOCOL_STATISTICS>(protocols, document->GetProtocolTable(), all);
    // The shares of all protocols add up to all frames of the file.
    double packetShares = 0;
    for (int row = 0; row < protocols.GetRowCount(); ++row)
        packetShares += protocols.GetRowRecord(row)->PacketShare;
    EXPECT_NEAR(packetShares, 100.0, 1e-6);

    // Port activity follows the network-wide tables: it never holds a file's fixed rows, and it
    // shows only the classified pairs of its table.
    CPortActivityListModel ports(services);
    CStatisticsListFeed portFeed(StatisticsListKind::PortActivity, document.Get(), ports, nullptr);
    EXPECT_TRUE(portFeed.Start());
    EXPECT_TRUE(portFeed.Refresh());
    EXPECT_FALSE(ports.IsStaticData());
    ExpectKeyedRowsEqualTable<ADDRESS_PAIR_STATISTICS>(ports, document->GetPairTable(),
                                                       [](const ADDRESS_PAIR_STATISTICS& r) { return IsPortActivity(r); });
}

TEST(StatisticsListSettings, OrderOfAClosedWindowOpensTheNextOneOfItsKind)
{
    CNodeListModel closing(STATISTICS_LIST_SERVICES{});
    closing.SortByHeading(3);
    closing.SortByHeading(3);  // descending
    APP_SETTINGS settings{};
    NETWORK_NAME_SETTINGS names{};
    CUSTOM_CHART_SETTINGS charts[CUSTOM_CHART_COUNT]{};
    SetInitialSettings(&settings, &names, charts);
    KeepListSortState(closing, StatisticsListKind::Nodes, false, &settings);

    test_support::TempFolder folder;
    const std::string path = folder.Path() + "/zelna.settings";
    {
        CSettingsStore store(path);
        SaveSettings(store, settings, names, charts);
        ASSERT_TRUE(store.Save());
    }
    CSettingsStore store(path);
    ASSERT_TRUE(store.Load());
    APP_SETTINGS loaded{};
    LoadSettings(store, &loaded, &names, charts);
    CNodeListModel opening(STATISTICS_LIST_SERVICES{});
    RestoreListSortState(loaded, StatisticsListKind::Nodes, false, &opening);
    EXPECT_EQ(opening.GetSortColumn(), 3);
    EXPECT_FALSE(opening.IsAscending());
    // The global window keeps its own pair.
    CNodeListModel global(STATISTICS_LIST_SERVICES{});
    RestoreListSortState(loaded, StatisticsListKind::Nodes, true, &global);
    EXPECT_EQ(global.GetSortColumn(), 0);
    EXPECT_TRUE(global.IsAscending());
}

TEST(StatisticsListGlobal, NodeListFollowsTheRenumberingOfTheEnginesAgeing)
{
    CCaptureEngine engine;
    CLocaleFormatter formatter{"C"};
    CCaptureDocument document{CAPTURE_DOCUMENT_CONTEXT{&engine, nullptr, &formatter, nullptr}};
    ASSERT_TRUE(document.CreateGlobalTables());
    document.RegisterGlobalTables();
    // The engine lets go of the document's tables before the document goes, however the test ends.
    struct Unregister {
        CCaptureEngine& Engine;
        ~Unregister() { Engine.SetStatisticsTables(FALSE, nullptr); }
    } unregister{engine};
    // 1200 nodes, every other one idle for an hour: the ageing removes those.
    const ULONGLONG now = GetSystemTimeAsUInt64();
    CQueueArray& table = document.GetNodeTable();
    for (unsigned i = 0; i < 1200; ++i) {
        NODE_STATISTICS node{};
        node.EtherType = 0x0800;
        node.Address[0] = 10;
        node.Address[2] = static_cast<BYTE>(i >> 8);
        node.Address[3] = static_cast<BYTE>(i);
        node.VlanId = -1;
        node.FirstSeen = now - 36000000000ULL;
        node.LastSeen = i % 2 == 0 ? now : node.FirstSeen;
        node.Total.Packets = 1;
        table.Add(sizeof node, &node);
    }
    STATISTICS_LIST_SERVICES services{nullptr, nullptr, &formatter, &document};
    CNodeListModel nodes(services);
    CStatisticsListFeed feed(StatisticsListKind::Nodes, document, nodes, nullptr);
    EXPECT_TRUE(feed.Start());
    EXPECT_TRUE(feed.CommandState().GlobalSummary);
    ASSERT_TRUE(feed.Refresh());
    EXPECT_EQ(nodes.GetRowCount(), 1200);
    nodes.SetCurrentRow(2);  // 10.0.0.2, which stays
    // The engine's minute ages the tables (no window asks for it); the next refresh shows them in
    // their new numbering.
    engine.AgeGlobalTables();
    EXPECT_TRUE(feed.Refresh());
    EXPECT_TRUE(feed.LastResult().Reloaded);
    ASSERT_EQ(nodes.GetRowCount(), 600);
    for (int row = 0; row < nodes.GetRowCount(); ++row) {
        const NODE_STATISTICS* node = nodes.GetRowRecord(row);
        EXPECT_EQ(node->RowIndex, static_cast<DWORD>(row));
        EXPECT_EQ(node->LastSeen, now) << row;
    }
    EXPECT_EQ(nodes.GetCurrentRow(), 1);
}

}  // namespace
