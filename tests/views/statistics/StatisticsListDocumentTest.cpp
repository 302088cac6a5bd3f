// The statistics lists over real documents: a live capture through the engine, whose lists follow
// the capture and stop with it, and a loaded file, whose lists fill once; and the sort order kept in
// the settings between two windows of one kind.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "StatisticsListKinds.h"
#include "AppSettings.h"
#include "StatisticsListFeed.h"
#include "capturefiles/CaptureFileTestSupport.h"
#include "gui/GeneratedCaptures.h"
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
    CStatisticsRecordList<NODE_STATISTICS> nodes(NODE_LIST, m_Services);
    CStatisticsRecordList<MAC_ADDRESS_STATISTICS> macs(MAC_ADDRESS_LIST, m_Services);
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
    CStatisticsRecordList<ADDRESS_PAIR_STATISTICS> pairs(ADDRESS_PAIR_LIST, m_Services);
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
    CStatisticsRecordList<NODE_STATISTICS> nodes(NODE_LIST, services);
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

    CStatisticsRecordList<TCP_PAIR_STATISTICS> connections(CONNECTION_LIST, services);
    CStatisticsListFeed connectionFeed(StatisticsListKind::Connections, document.Get(), connections, nullptr);
    EXPECT_FALSE(connectionFeed.Start());
    EXPECT_TRUE(connections.IsStaticData());
    EXPECT_GT(connections.GetRowCount(), 0);
    ExpectKeyedRowsEqualTable<TCP_PAIR_STATISTICS>(connections, document->GetTcpPairTable(), all);

    CStatisticsRecordList<PROTOCOL_STATISTICS> protocols(PROTOCOL_LIST, services);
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
    CStatisticsRecordList<ADDRESS_PAIR_STATISTICS> ports(PORT_ACTIVITY_LIST, services);
    CStatisticsListFeed portFeed(StatisticsListKind::PortActivity, document.Get(), ports, nullptr);
    EXPECT_TRUE(portFeed.Start());
    EXPECT_TRUE(portFeed.Refresh());
    EXPECT_FALSE(ports.IsStaticData());
    ExpectKeyedRowsEqualTable<ADDRESS_PAIR_STATISTICS>(ports, document->GetPairTable(),
                                                       [](const ADDRESS_PAIR_STATISTICS& r) { return IsPortActivity(r); });
}

// The windows' refreshes as they run from a load's progress pumps: the lists made before the load
// refresh, and the capture tab reads the document's counters.
class RefreshingHost : public ICaptureFileHost {
public:
    RefreshingHost(CCaptureDocument& document, std::vector<CStatisticsListFeed*> feeds)
        : m_Document(document), m_Feeds(std::move(feeds))
    {
    }
    void SetProgress(ULONGLONG) override
    {
        ++Pumps;
        for (CStatisticsListFeed* feed : m_Feeds)
            feed->Refresh();
        NETWORK_STATISTICS shown;
        m_Document.GetStatistics(&shown);
    }
    int Pumps = 0;

private:
    CCaptureDocument& m_Document;
    std::vector<CStatisticsListFeed*> m_Feeds;
};

// The packet-type and size counts of a document's counters, in the order the capture tab shows them.
std::vector<double> TypeAndSizeCounts(CCaptureDocument& document)
{
    NETWORK_STATISTICS counters;
    document.GetStatistics(&counters);
    std::vector<double> counts;
    for (int slot = SLOT_BROADCAST; slot <= SLOT_OVERSIZE; ++slot)
        counts.push_back(counters.Slots[slot].Packets);
    return counts;
}

// A file's counters are its own: the refreshes of the windows made before its load, run while its
// statistics threads count, neither put an engine block in their place nor read them unlocked.
TEST(StatisticsListFile, RefreshesWhileAFileLoadsLeaveItsCountersItsOwn)
{
    constexpr size_t kFrames = 20000;
    test_support::TempFolder folder;
    const std::string path = folder.Path() + "/many.pcap";
    test_support::WritePcap(path, (test_support::CopiedCorpus() / "files" / "ppa_email-troubles.pcap").string(),
                            kFrames);
    capture_files_test::FileDocument alone;
    ASSERT_EQ(alone.Load(path).Outcome, CaptureLoadOutcome::Loaded);

    capture_files_test::FileDocument document;
    CLocaleFormatter formatter{"C"};
    STATISTICS_LIST_SERVICES services{nullptr, nullptr, &formatter, &document.Get()};
    CStatisticsRecordList<NODE_STATISTICS> nodes(NODE_LIST, services);
    CStatisticsRecordList<ADDRESS_PAIR_STATISTICS> ports(PORT_ACTIVITY_LIST, services);
    CStatisticsListFeed nodeFeed(StatisticsListKind::Nodes, document.Get(), nodes, nullptr);
    CStatisticsListFeed portFeed(StatisticsListKind::PortActivity, document.Get(), ports, nullptr);
    EXPECT_TRUE(nodeFeed.Start());
    EXPECT_TRUE(portFeed.Start());
    RefreshingHost host(document.Get(), {&nodeFeed, &portFeed});
    CAPTURE_LOAD_OPTIONS options;
    options.Host = &host;
    options.Threads = CaptureLoadThreads::Helpers;
    ASSERT_EQ(document.Load(path, options).Outcome, CaptureLoadOutcome::Loaded);
    EXPECT_GT(host.Pumps, 10);
    portFeed.Refresh();

    const std::vector<double> counts = TypeAndSizeCounts(document.Get());
    EXPECT_EQ(counts[0] + counts[1] + counts[2], static_cast<double>(kFrames));
    double sizes = 0;
    for (size_t i = 3; i < counts.size(); ++i)
        sizes += counts[i];
    EXPECT_EQ(sizes, static_cast<double>(kFrames));
    EXPECT_EQ(counts, TypeAndSizeCounts(alone.Get()));
}

TEST(StatisticsListSettings, OrderOfAClosedWindowOpensTheNextOneOfItsKind)
{
    CStatisticsRecordList<NODE_STATISTICS> closing(NODE_LIST, STATISTICS_LIST_SERVICES{});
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
    CStatisticsRecordList<NODE_STATISTICS> opening(NODE_LIST, STATISTICS_LIST_SERVICES{});
    RestoreListSortState(loaded, StatisticsListKind::Nodes, false, &opening);
    EXPECT_EQ(opening.GetSortColumn(), 3);
    EXPECT_FALSE(opening.IsAscending());
    // The global window keeps its own pair.
    CStatisticsRecordList<NODE_STATISTICS> global(NODE_LIST, STATISTICS_LIST_SERVICES{});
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
    CStatisticsRecordList<NODE_STATISTICS> nodes(NODE_LIST, services);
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

// The clock's refresh on the window thread does not wait while a capture thread counts into the
// table: the rows stay as they were, and the refresh after it takes the table as it then stands.
TEST(StatisticsListGlobal, AClockRefreshLeavesATableThatAnotherThreadHoldsUntilTheNext)
{
    CLocaleFormatter formatter{"C"};
    CCaptureDocument document{CAPTURE_DOCUMENT_CONTEXT{nullptr, nullptr, &formatter, nullptr}};
    ASSERT_TRUE(document.CreateLoadTables());
    CQueueArray& table = document.GetNodeTable();
    const auto addNode = [&table](unsigned i) {
        NODE_STATISTICS node{};
        node.EtherType = 0x0800;
        node.Address[0] = 10;
        node.Address[3] = static_cast<BYTE>(i);
        node.VlanId = -1;
        node.FirstSeen = node.LastSeen = GetSystemTimeAsUInt64();
        node.Total.Packets = 1;
        table.Add(sizeof node, &node);
    };
    addNode(1);
    STATISTICS_LIST_SERVICES services{nullptr, nullptr, &formatter, &document};
    CStatisticsRecordList<NODE_STATISTICS> nodes(NODE_LIST, services);
    CStatisticsListFeed feed(StatisticsListKind::Nodes, document, nodes, nullptr);
    feed.Refresh(false);
    EXPECT_FALSE(feed.Busy());
    ASSERT_EQ(nodes.GetRowCount(), 1);
    addNode(2);

    // Lets go after a second at the latest, so that a refresh that waits shows as a lock wait.
    std::atomic<bool> held{false};
    std::atomic<bool> release{false};
    std::thread counting([&] {
        table.Lock();
        held = true;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (!release && std::chrono::steady_clock::now() < limit)
            std::this_thread::yield();
        table.Unlock();
    });
    while (!held)
        std::this_thread::yield();
    const LOCK_WAITS before = ThreadLockWaits();
    EXPECT_TRUE(feed.Refresh(false)) << "a busy table keeps the list following";
    EXPECT_EQ(ThreadLockWaits().Count, before.Count);
    EXPECT_TRUE(feed.Busy());
    EXPECT_EQ(nodes.GetRowCount(), 1);
    EXPECT_EQ(feed.LastResult().Records, 1u);
    release = true;
    counting.join();

    feed.Refresh(false);
    EXPECT_FALSE(feed.Busy());
    EXPECT_EQ(nodes.GetRowCount(), 2);
}

}  // namespace
