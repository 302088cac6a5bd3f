// The running engine end to end: real receive, processing and timer threads fed by the replay
// source (and, where permitted, by a live interface), with the components wired as the program
// wires them.
#include <gtest/gtest.h>

#include "support/Corpus.h"
#include "support/TestNames.h"
#include "support/FrameSender.h"
#include "support/VethPair.h"

#include <chrono>
#include <fstream>
#include <future>
#include <set>
#include <sstream>
#include <thread>

#include "CaptureEngine.h"
#include "EngineFakes.h"
#include "PacketArray.h"
#include "ReplayPacketSource.h"
#include "StatisticsTableSet.h"
#include "capturectl/CaptureTestSupport.h"
#include "statistics/StatisticsTestSupport.h"

namespace {

using capture_test::ReadFile;
using capture_test::RecordingDocument;
using capture_test::TempFolder;

std::string CorpusFile(const std::string& name)
{
    return (test_support::CopiedCorpus() / "files" / name).string();
}

// Polls until the condition holds or the deadline passes.
template <typename Condition>
bool WaitUntil(Condition condition, int milliseconds = 10000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}

// The global summary document's tables as it hands them to the engine.
struct GlobalTables {
    GlobalTables()
    {
        Pair.Allocate(QUEUE_ARRAY_GROWABLE, sizeof(ADDRESS_PAIR_STATISTICS), 1024);
        TcpPair.Allocate(QUEUE_ARRAY_GROWABLE, sizeof(TCP_PAIR_STATISTICS), 1024);
        Set.PairIndex().Create(PAIR_INDEX_BUCKETS, sizeof(PAIR_KEY), 4);
        Set.TcpPairIndex().Create(1000, sizeof(TCP_PAIR_KEY), 4);
    }
    void HandTo(CCaptureEngine& engine) { engine.SetStatisticsTables(FALSE, &Set); }
    template <typename Record>
    std::vector<Record> All(CQueueArray& table)
    {
        std::vector<Record> out(table.GetCount());
        for (size_t i = 0; i < out.size(); ++i)
            table.GetAt(static_cast<LONG>(i), nullptr, &out[i]);
        return out;
    }
    CStatisticsTableSet Set{GLOBAL_TABLE_LIMITS};
    CQueueArray& Pair = Set.PairTable();
    CQueueArray& TcpPair = Set.TcpPairTable();
};

// The capture document's diagnosis table, handed over as the capture set.
struct CaptureTables {
    CaptureTables() { Diagnosis.Allocate(3000, 0); }
    void HandTo(CCaptureEngine& engine) { engine.SetStatisticsTables(TRUE, &Set); }
    CStatisticsTableSet Set{UNSIZED_TABLES};
    CDiagnosisEvents& Diagnosis = Set.DiagnosisTable();
};

// What the reference tool says of a file: frames, bytes and the addresses seen.
struct Reference {
    double Frames = 0;
    double Bytes = 0;
    std::set<std::string> Macs;
    std::set<std::string> IPv4;
};

Reference ReadReference(const std::string& name)
{
    Reference r;
    const std::string base = (test_support::CopiedCorpus() / "reference" / name).string();
    std::ifstream protocols(base + ".protocols.tsv");
    std::string line;
    std::getline(protocols, line);
    while (std::getline(protocols, line)) {
        std::istringstream fields(line);
        std::string number, length, captured;
        fields >> number >> length >> captured;
        r.Frames += 1;
        r.Bytes += std::min<double>(std::stod(captured), CAPTURE_SNAPSHOT_LENGTH);
    }
    std::ifstream addresses(base + ".fields.tsv");
    std::getline(addresses, line);
    while (std::getline(addresses, line)) {
        std::vector<std::string> cells;
        std::stringstream split(line);
        std::string cell;
        while (std::getline(split, cell, '\t'))
            cells.push_back(cell);
        if (cells.size() < 6)
            continue;
        r.Macs.insert(cells[1]);
        r.Macs.insert(cells[2]);
        if (cells[3] == "0x0800" && !cells[4].empty() && cells[4].find(',') == std::string::npos) {
            r.IPv4.insert(cells[4]);
            r.IPv4.insert(cells[5]);
        }
    }
    return r;
}

std::string MacText(const BYTE* a)
{
    char text[18];
    std::snprintf(text, sizeof(text), "%02x:%02x:%02x:%02x:%02x:%02x", a[0], a[1], a[2], a[3], a[4], a[5]);
    return text;
}

std::string IPv4Text(const BYTE* a)
{
    return std::to_string(a[0]) + "." + std::to_string(a[1]) + "." + std::to_string(a[2]) + "." + std::to_string(a[3]);
}

class EngineReplay : public ::testing::Test {
protected:
    // Opens the engine on a replay of the file; the replay is held until Release.
    void Open(const std::string& file, ULONGLONG rounds = 1)
    {
        OpenSource([file] { return std::make_unique<CReplayPacketSource>(CorpusFile(file)); }, rounds, FALSE);
    }
    // The same with frames made by the test; paced, they come at the gaps of their time stamps.
    void OpenFrames(std::vector<REPLAY_FRAME> frames, ULONGLONG rounds, BOOL pacing)
    {
        OpenSource([frames] { return std::make_unique<CReplayPacketSource>(frames); }, rounds, pacing);
    }
    void OpenSource(std::function<std::unique_ptr<CReplayPacketSource>()> make, ULONGLONG rounds, BOOL pacing)
    {
        m_Engine.SetClock(&m_Clock);
        m_Engine.SetPortDefinitions(&m_Ports.Ports());
        m_Engine.GetTimer().SetPostSpacing(0);
        m_Engine.SetPacketSourceFactory([this, make, rounds, pacing] {
            std::unique_ptr<CReplayPacketSource> source = make();
            source->SetHeld(TRUE);
            source->SetRounds(rounds);
            source->SetPacing(pacing);
            // A small batch, so that the processing thread keeps up with the frame queue.
            source->SetBatch(8);
            m_Replay = source.get();
            return std::unique_ptr<IPacketSource>(std::move(source));
        });
        m_Global.HandTo(m_Engine);
        m_Capture.HandTo(m_Engine);
        std::string error;
        ASSERT_TRUE(m_Engine.OpenAdapter("replay", error, FALSE)) << error;
        ASSERT_TRUE(m_Engine.StartEngine(FALSE));
    }
    void Release() { m_Replay->SetHeld(FALSE); }
    bool WaitForReplay()
    {
        return WaitUntil([this] { return m_Replay->IsFinished(); });
    }
    double CountedFrames()
    {
        NETWORK_STATISTICS statistics{};
        m_Engine.GetNetworkStatistics(&statistics);
        return statistics.Packets;
    }

    statistics_test::ScopedPorts m_Ports;
    CManualClock m_Clock{133540812000000000ULL};
    GlobalTables m_Global;
    CaptureTables m_Capture;
    CReplayPacketSource* m_Replay = nullptr;
    CCaptureEngine m_Engine;
};

class EngineCorpus : public EngineReplay, public ::testing::WithParamInterface<const char*> {};

TEST_P(EngineCorpus, NetworkStatisticsAndTablesMatchTheFile)
{
    const std::string name = GetParam();
    const Reference reference = ReadReference(name);
    Open(name);
    Release();
    ASSERT_TRUE(WaitForReplay());
    ASSERT_TRUE(WaitUntil([&] { return CountedFrames() == reference.Frames; }));
    m_Engine.StopEngine();

    NETWORK_STATISTICS statistics{};
    ASSERT_TRUE(m_Engine.GetNetworkStatistics(&statistics));
    EXPECT_EQ(statistics.Packets, reference.Frames);
    EXPECT_EQ(statistics.Bytes, reference.Bytes);
    EXPECT_EQ(m_Engine.GetAdapterState().FramesLost.load(), 0u);

    std::set<std::string> macs;
    double macFrames = 0;
    for (const auto& mac : m_Global.All<MAC_ADDRESS_STATISTICS>(m_Global.Set.MacTable())) {
        macs.insert(MacText(mac.MacAddress));
        macFrames += mac.Total.Packets;
    }
    EXPECT_EQ(macs, reference.Macs);
    EXPECT_EQ(macFrames, 2 * reference.Frames);  // each frame at its source and its destination

    std::set<std::string> nodes;
    for (const auto& node : m_Global.All<NODE_STATISTICS>(m_Global.Set.NodeTable())) {
        if (node.EtherType == 0x0800)
            nodes.insert(IPv4Text(node.Address));
    }
    for (const std::string& address : reference.IPv4)
        EXPECT_EQ(nodes.count(address), 1u) << address;

    double protocolFrames = 0;
    for (const auto& protocol : m_Global.All<PROTOCOL_STATISTICS>(m_Global.Set.ProtocolTable()))
        protocolFrames += protocol.Total.Packets;
    EXPECT_EQ(protocolFrames, reference.Frames);
    m_Engine.CloseAdapter();
}

INSTANTIATE_TEST_SUITE_P(Files, EngineCorpus,
                         ::testing::Values("ppa_http.cap", "ppa_arp.pcap", "ppa_icmp.pcap", "ppa_telnet.pcap"),
                         test_support::ParamName());

TEST_F(EngineReplay, ACaptureOnTheRunningEngineStoresEveryFrame)
{
    Open("ppa_http.cap");
    CAPTURE_FILTER_PROFILE profile = capture_test::OpenProfile();
    m_Engine.SetCaptureProfile(&profile);
    RecordingDocument document;
    m_Engine.SetCaptureDocument(&document);
    CPacketArray store(1024, FALSE, 0);
    ASSERT_TRUE(m_Engine.StartCapture(1024, &store));
    EXPECT_EQ(m_Engine.GetCaptureState(), CAPTURE_STATE_CAPTURING);
    Release();
    ASSERT_TRUE(WaitForReplay());
    ASSERT_TRUE(WaitUntil([&] { return m_Engine.GetCaptureProcessor().GetStoredFrames() == 43; }));
    EXPECT_EQ(m_Engine.StopCapture(), &store);
    EXPECT_EQ(m_Engine.GetCaptureState(), CAPTURE_STATE_IDLE);

    const auto& frames = m_Replay->GetFrames();
    ASSERT_EQ(store.GetCount(), frames.size());
    ASSERT_EQ(document.Sequence.size(), frames.size());
    for (size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(document.Sequence[i], i + 1);
    EXPECT_EQ(document.DrainQueue(), frames.size());
    CAPTURE_HEADER header{};
    ASSERT_TRUE(m_Engine.GetCaptureHeader(&header));
    EXPECT_EQ(header.FramesStored, 43.0);
    NETWORK_STATISTICS capture{};
    ASSERT_TRUE(m_Engine.GetCaptureStatistics(&capture));
    EXPECT_EQ(capture.Packets, 43.0);
    // The network-wide conversation tables were filled by the same processing thread.
    EXPECT_GT(m_Global.Pair.GetCount(), 0u);
    EXPECT_GT(m_Global.TcpPair.GetCount(), 0u);
    m_Engine.SetCaptureDocument(nullptr);
    m_Engine.CloseAdapter();
}

TEST_F(EngineReplay, ReplayedFileReachesAZcfFileFrameByFrame)
{
    TempFolder folder;
    const std::string path = folder.File("engine.zcf");
    Open("ppa_http.cap");
    CAPTURE_FILTER_PROFILE profile = capture_test::OpenProfile();
    profile.CaptureFile.Enabled = 1;
    profile.CaptureFile.SingleLimitMB = 10;
    std::snprintf(profile.CaptureFile.FileName, sizeof(profile.CaptureFile.FileName), "%s", path.c_str());
    m_Engine.SetCaptureProfile(&profile);
    CPacketArray store(1024, FALSE, 0);
    ASSERT_TRUE(m_Engine.StartCapture(1024, &store)) << m_Engine.GetCaptureError();
    Release();
    ASSERT_TRUE(WaitForReplay());
    ASSERT_TRUE(WaitUntil([&] { return m_Engine.GetCaptureProcessor().GetStoredFrames() == 43; }));
    m_Engine.StopCapture();
    EXPECT_EQ(m_Engine.GetCaptureError(), "");
    m_Engine.CloseAdapter();

    const capture_test::Bytes file = ReadFile(path);
    ASSERT_GE(file.size(), CAPTURE_HEADER_SIZE);
    CAPTURE_HEADER header{};
    std::memcpy(&header, file.data(), sizeof(header));
    EXPECT_EQ(std::string(header.Tag), "QRX");
    EXPECT_EQ(header.FramesStored, 43.0);
    std::vector<REPLAY_FRAME> expected;
    std::string error;
    ASSERT_TRUE(LoadReplayFrames(CorpusFile("ppa_http.cap"), &expected, &error)) << error;
    size_t at = CAPTURE_HEADER_SIZE;
    size_t index = 0;
    while (at + PACKET_RECORD_OVERHEAD <= file.size() && index < expected.size()) {
        PACKET_RECORD record;
        std::memcpy(&record, file.data() + at, sizeof(record));
        const size_t frameAt = at + (record.CapturedLength > MAX_INLINE_FRAME_LENGTH ? PACKET_RECORD_OVERHEAD
                                                                                   : PACKET_RECORD_HEADER_SIZE);
        ASSERT_LE(frameAt + record.CapturedLength, file.size());
        EXPECT_EQ(ULONGLONG{record.SequenceNumber}, index + 1);
        EXPECT_EQ(ULONGLONG{record.Timestamp}, expected[index].Timestamp) << index;
        EXPECT_EQ(DWORD{record.WireLength}, expected[index].WireLength) << index;
        const capture_test::Bytes bytes(file.begin() + static_cast<long>(frameAt),
                                        file.begin() + static_cast<long>(frameAt + record.CapturedLength));
        EXPECT_EQ(bytes, expected[index].Bytes) << index;
        at += record.CapturedLength + PACKET_RECORD_OVERHEAD;
        ++index;
    }
    EXPECT_EQ(index, expected.size());
    EXPECT_EQ(at, file.size());
}

TEST_F(EngineReplay, PauseResumeAndStopStates)
{
    Open("ppa_http.cap");
    CAPTURE_FILTER_PROFILE profile = capture_test::OpenProfile();
    m_Engine.SetCaptureProfile(&profile);
    CPacketArray store(1024, FALSE, 0);
    EXPECT_FALSE(m_Engine.PauseCapture());  // idle
    EXPECT_EQ(m_Engine.StopCapture(), nullptr);
    ASSERT_TRUE(m_Engine.StartCapture(1024, &store));
    EXPECT_FALSE(m_Engine.StartCapture(1024, &store));  // not idle
    EXPECT_FALSE(m_Engine.ResumeCapture());            // capturing
    ASSERT_TRUE(m_Engine.PauseCapture());
    EXPECT_EQ(m_Engine.GetCaptureState(), CAPTURE_STATE_PAUSED);
    // Paused: the frames are counted network-wide but nothing is stored.
    Release();
    ASSERT_TRUE(WaitForReplay());
    ASSERT_TRUE(WaitUntil([&] { return CountedFrames() == 43; }));
    ASSERT_TRUE(WaitUntil([&] { return m_Global.Pair.GetCount() > 0; }));
    EXPECT_EQ(m_Engine.GetCaptureProcessor().GetStoredFrames(), 0u);
    ASSERT_TRUE(m_Engine.ResumeCapture());
    EXPECT_EQ(m_Engine.GetCaptureState(), CAPTURE_STATE_CAPTURING);
    EXPECT_EQ(m_Engine.StopCapture(), &store);
    EXPECT_EQ(m_Engine.GetCaptureState(), CAPTURE_STATE_IDLE);
    EXPECT_FALSE(m_Engine.ResumeCapture());
    m_Engine.CloseAdapter();
}

// A document that answers the Stop command as the main window does, on another thread.
class StoppingDocument : public RecordingDocument {
public:
    void PostStopCapture() override
    {
        RecordingDocument::PostStopCapture();
        Posted.store(true);
    }
    std::atomic<bool> Posted{false};
};

TEST_F(EngineReplay, BufferFullStopWithADiskSeriesEndsWithinABoundedWait)
{
    TempFolder folder;
    Open("ppa_http.cap", 200);
    CAPTURE_FILTER_PROFILE profile = capture_test::OpenProfile();
    profile.CaptureFile.Enabled = 1;
    profile.CaptureFile.MultipleFiles = 1;
    profile.CaptureFile.NewFileUnit = NEW_FILE_KILOBYTES;
    profile.CaptureFile.NewFileAmount = 16;
    profile.CaptureFile.MultipleLimitMB = 10;
    profile.CaptureFile.KeepCount = 3;
    std::snprintf(profile.CaptureFile.BaseFileName, sizeof(profile.CaptureFile.BaseFileName), "%s",
                  folder.File("series").c_str());
    m_Engine.SetCaptureProfile(&profile);
    StoppingDocument document;
    m_Engine.SetCaptureDocument(&document);
    CPacketArray store(64, FALSE, 0);
    ASSERT_TRUE(m_Engine.StartCapture(64, &store)) << m_Engine.GetCaptureError();
    Release();
    ASSERT_TRUE(WaitUntil([&] { return document.Posted.load(); }));
    EXPECT_TRUE(m_Engine.IsStopPending());
    EXPECT_EQ(m_Engine.GetCaptureState(), CAPTURE_STATE_CAPTURING);  // until the Stop command
    // The Stop command, from the user-interface thread, with frames still arriving.
    auto stop = std::async(std::launch::async, [this] { return m_Engine.StopCapture(); });
    ASSERT_EQ(stop.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(stop.get(), &store);
    EXPECT_EQ(m_Engine.GetCaptureState(), CAPTURE_STATE_IDLE);
    EXPECT_FALSE(m_Engine.IsStopPending());
    EXPECT_LE(m_Engine.GetDiskCapture().GetFiles().size(), 3u);
    m_Engine.SetCaptureDocument(nullptr);
    m_Engine.CloseAdapter();
    document.DrainQueue();
}

namespace {
// UDP datagrams of the given sizes, 20 microseconds apart.
std::vector<REPLAY_FRAME> UdpFrames(const std::vector<size_t>& sizes)
{
    std::vector<REPLAY_FRAME> frames;
    ULONGLONG time = 133540812000000000ULL;
    for (size_t size : sizes) {
        const capture_test::Bytes bytes = capture_test::UdpFrame(size);
        frames.push_back({time, static_cast<DWORD>(bytes.size()), bytes});
        time += 200;
    }
    return frames;
}

std::vector<PACKET_RECORD> FileRecords(const capture_test::Bytes& file)
{
    std::vector<PACKET_RECORD> records;
    size_t at = CAPTURE_HEADER_SIZE;
    while (at + PACKET_RECORD_OVERHEAD <= file.size()) {
        PACKET_RECORD record;
        std::memcpy(&record, file.data() + at, sizeof(record));
        records.push_back(record);
        at += record.CapturedLength + PACKET_RECORD_OVERHEAD;
    }
    EXPECT_EQ(at, file.size());
    return records;
}

CAPTURE_FILTER_PROFILE DiskProfile()
{
    CAPTURE_FILTER_PROFILE profile = capture_test::OpenProfile();
    profile.CaptureFile.Enabled = 1;
    profile.CaptureFile.SingleLimitMB = 10;
    return profile;
}
}  // namespace

// Captures into one single file of 1 MB, started by a trigger on the 60-byte datagram that opens each
// round of the replay: 824 + 117 + 991 x 1057 + 148 bytes, so that the 993rd stored frame fills the
// file exactly and the 994th ends writing to disk, while the capture goes on until its memory is full.
// Each capture's file holds its own frames from sequence number 1 on, none of the capture before,
// under the capture's own header, which counts every frame the capture stored.
TEST_F(EngineReplay, ASingleFileFilledExactlyHoldsItsCapturesFramesUnderTheCapturesHeader)
{
    TempFolder folder;
    const std::string path = folder.File("exact.zcf");
    std::vector<size_t> round{60};
    round.insert(round.end(), 991, 1000);
    round.push_back(91);
    round.insert(round.end(), 400, 1000);
    OpenFrames(UdpFrames(round), 1000000, TRUE);
    CAPTURE_FILTER_PROFILE profile = DiskProfile();
    profile.CaptureFile.SingleLimitMB = 1;
    std::snprintf(profile.CaptureFile.FileName, sizeof(profile.CaptureFile.FileName), "%s", path.c_str());
    profile.TriggerGroupCount = 1;
    profile.TriggerOnPacket = 1;
    profile.TriggerPacketFilter.SizeClass[0] = 1;  // "0 - 64 bytes"
    m_Engine.SetCaptureProfile(&profile);
    Release();
    for (int capture = 0; capture < 4; ++capture) {
        SCOPED_TRACE(capture);
        StoppingDocument document;
        m_Engine.SetCaptureDocument(&document);
        CPacketArray store(1400, FALSE, 0);
        ENGINE_LOSSES before;
        m_Engine.GetLosses(&before);
        ASSERT_TRUE(m_Engine.StartCapture(1400, &store)) << m_Engine.GetCaptureError();
        ASSERT_TRUE(WaitUntil([&] { return document.Posted.load(); }, 20000));
        EXPECT_EQ(m_Engine.StopCapture(), &store);
        m_Engine.SetCaptureDocument(nullptr);
        EXPECT_EQ(m_Engine.GetCaptureError(), "");
        ENGINE_LOSSES after;
        m_Engine.GetLosses(&after);

        CAPTURE_HEADER header{};
        ASSERT_TRUE(m_Engine.GetCaptureHeader(&header));
        EXPECT_GT(header.FramesStored, 993.0);
        const capture_test::Bytes file = ReadFile(path);
        ASSERT_GE(file.size(), CAPTURE_HEADER_SIZE);
        EXPECT_LE(file.size(), 1048576u);
        EXPECT_EQ(std::memcmp(file.data(), &header, CAPTURE_HEADER_SIZE), 0);
        const std::vector<PACKET_RECORD> records = FileRecords(file);
        for (size_t i = 0; i < records.size(); ++i)
            ASSERT_EQ(ULONGLONG{records[i].SequenceNumber}, i + 1) << "record " << i;
        // A machine too busy for the processing thread drops frames from its queue: then the frames
        // stored no longer fill the file exactly.
        if (after.FrameQueueLost == before.FrameQueueLost && after.DiskQueueLost == before.DiskQueueLost) {
            EXPECT_EQ(file.size(), 1048576u);
            EXPECT_EQ(records.size(), 993u);
        }
    }
    m_Engine.CloseAdapter();
}

// The second capture of a run goes on with the series of the first: its first file takes the next
// number, and the files beyond the three kept are deleted, the first capture's among them.
TEST_F(EngineReplay, ASeriesGoesOnWithTheNextNumberInTheNextCapture)
{
    TempFolder folder;
    const std::string base = folder.File("net");
    OpenFrames(UdpFrames(std::vector<size_t>(100, 1000)), 1000000, TRUE);
    CAPTURE_FILTER_PROFILE profile = DiskProfile();
    profile.CaptureFile.MultipleFiles = 1;
    profile.CaptureFile.NewFileUnit = NEW_FILE_KILOBYTES;
    profile.CaptureFile.NewFileAmount = 8;  // 6 records of 1057 bytes a file
    profile.CaptureFile.KeepCount = 3;
    std::snprintf(profile.CaptureFile.BaseFileName, sizeof(profile.CaptureFile.BaseFileName), "%s", base.c_str());
    m_Engine.SetCaptureProfile(&profile);
    Release();

    auto capture = [&]() -> ULONGLONG {
        CPacketArray store(4096, FALSE, 0);
        EXPECT_TRUE(m_Engine.StartCapture(4096, &store)) << m_Engine.GetCaptureError();
        EXPECT_TRUE(WaitUntil([&] { return m_Engine.GetCaptureProcessor().GetStoredFrames() >= 40; }));
        m_Engine.StopCapture();
        EXPECT_EQ(m_Engine.GetCaptureError(), "");
        return m_Engine.GetCaptureProcessor().GetStoredFrames();
    };
    const ULONGLONG firstFrames = capture();
    const int firstLast = m_Engine.GetDiskCapture().GetFileNumber();
    ASSERT_GE(firstLast, 7);
    const std::vector<PACKET_RECORD> firstTail = FileRecords(ReadFile(SeriesFileName(base, firstLast)));
    ASSERT_FALSE(firstTail.empty());
    EXPECT_EQ(ULONGLONG{firstTail.back().SequenceNumber}, firstFrames);

    capture();
    const int last = m_Engine.GetDiskCapture().GetFileNumber();
    ASSERT_GE(last, firstLast + 7);
    // Every file holds six frames: file n of the second capture begins with its frame 6 (n - first) + 1
    // when its first file took the number after the first capture's last.
    for (int n = last - 2; n < last; ++n) {
        const std::vector<PACKET_RECORD> records = FileRecords(ReadFile(SeriesFileName(base, n)));
        ASSERT_EQ(records.size(), 6u) << n;
        EXPECT_EQ(ULONGLONG{records[0].SequenceNumber}, 6u * static_cast<ULONGLONG>(n - firstLast - 1) + 1) << n;
    }
    EXPECT_EQ(m_Engine.GetDiskCapture().GetFilesDeleted(), static_cast<DWORD>(last - 3));
    EXPECT_EQ(m_Engine.GetDiskCapture().GetFiles(),
              (std::vector<std::string>{SeriesFileName(base, last - 2), SeriesFileName(base, last - 1),
                                        SeriesFileName(base, last)}));
    for (int n = 1; n <= last - 3; ++n)
        EXPECT_FALSE(std::filesystem::exists(SeriesFileName(base, n))) << n;
    m_Engine.CloseAdapter();
}

namespace {
struct StatisticTriggerCase {
    const char* name;
    DWORD statistic;
    DWORD threshold;  // 0: the bytes of the file's first ten frames
};

class EngineStatisticTrigger : public EngineReplay, public ::testing::WithParamInterface<StatisticTriggerCase> {};
}  // namespace

// The statistic trigger compares the running minute's totals as they stand: "Above" the bytes or the
// count of the file's first ten frames fires by the eleventh frame, where a rate per second (in
// kilobytes) would never reach it on this short file.
TEST_P(EngineStatisticTrigger, ComparesTheRunningMinutesTotalsAsTheyStand)
{
    std::vector<REPLAY_FRAME> frames;
    std::string error;
    ASSERT_TRUE(LoadReplayFrames(CorpusFile("ppa_http.cap"), &frames, &error)) << error;
    ASSERT_EQ(frames.size(), 43u);
    DWORD threshold = GetParam().threshold;
    for (size_t i = 0; threshold == 0 && i < 10; ++i)
        threshold += frames[i].WireLength;
    for (size_t i = 0; GetParam().threshold == 0 && i < 10; ++i)
        ASSERT_EQ(frames[i].WireLength, frames[i].Bytes.size());

    Open("ppa_http.cap");
    CAPTURE_FILTER_PROFILE profile = capture_test::OpenProfile();
    profile.TriggerGroupCount = 1;
    profile.TriggerOnStatistic = 1;
    profile.TriggerStatistic = GetParam().statistic;
    profile.TriggerSense = 0;  // "Above"
    profile.TriggerThreshold = threshold;
    m_Engine.SetCaptureProfile(&profile);
    CPacketArray store(1024, FALSE, 0);
    ASSERT_TRUE(m_Engine.StartCapture(1024, &store));
    EXPECT_EQ(m_Engine.GetCaptureState(), CAPTURE_STATE_WAITING_FOR_TRIGGER);
    Release();
    ASSERT_TRUE(WaitForReplay());
    ASSERT_TRUE(WaitUntil([&] { return CountedFrames() == 43; }));
    EXPECT_TRUE(WaitUntil([&] { return m_Engine.GetCaptureProcessor().GetStoredFrames() >= 33; }, 5000))
        << m_Engine.GetCaptureProcessor().GetStoredFrames() << " frames stored";
    EXPECT_EQ(m_Engine.GetCaptureState(), CAPTURE_STATE_CAPTURING);
    m_Engine.StopCapture();
    m_Engine.CloseAdapter();
}

INSTANTIATE_TEST_SUITE_P(Statistics, EngineStatisticTrigger,
                         ::testing::Values(StatisticTriggerCase{"KBPerSec", TRIGGER_KB_PER_SECOND, 0},
                                           StatisticTriggerCase{"PacketsPerSec", TRIGGER_PACKETS_PER_SECOND, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineReplay, TimerTicksCloseSecondsOnTheRunningEngine)
{
    Open("ppa_http.cap");
    CRecordingWindow window;
    ASSERT_TRUE(m_Engine.RegisterTimer(&window, 0x465, 0, 1));
    Release();
    ASSERT_TRUE(WaitForReplay());
    // The one-second timer thread runs with the engine: its first tick serves the view.
    ASSERT_TRUE(WaitUntil([&] { return window.Posts.load() > 0; }, 5000));
    EXPECT_TRUE(m_Engine.UnregisterTimer(&window));
    m_Engine.CloseAdapter();
}

// An adapter that keeps a CRC error count (already 500 when opened) and no late collisions count.
class CountingReplaySource : public CReplayPacketSource {
public:
    using CReplayPacketSource::CReplayPacketSource;
    BOOL ReadErrorCounter(int counter, DWORD* value) override
    {
        if (counter == NIC_LATE_COLLISIONS)
            return FALSE;
        return CReplayPacketSource::ReadErrorCounter(counter, value) &&
               (counter != NIC_CRC_ERRORS || (*value = m_CrcErrors.load(), true));
    }
    std::atomic<DWORD> m_CrcErrors{500};
};

// Reset Window Contents starts the adapter's error counts again from zero; a count the adapter does
// not keep stays blank rather than turning into a 0.
TEST_F(EngineReplay, AResetCountsTheAdaptersErrorsFromThereAndLeavesTheOnesItDoesNotKeepBlank)
{
    CountingReplaySource* source = nullptr;
    OpenSource(
        [&source] {
            auto made = std::make_unique<CountingReplaySource>(std::vector<REPLAY_FRAME>{});
            source = made.get();
            return made;
        },
        1, FALSE);
    const auto counter = [this](int which) {
        NETWORK_STATISTICS statistics{};
        m_Engine.GetNetworkStatistics(&statistics);
        return statistics.NicCounters[which];
    };
    ASSERT_TRUE(WaitUntil([&] { return counter(NIC_LATE_COLLISIONS).QueryStatus != 0; }, 5000));
    source->m_CrcErrors = 507;
    ASSERT_TRUE(WaitUntil([&] { return counter(NIC_CRC_ERRORS).Value == 507; }, 5000));

    m_Engine.ResetNetworkStatistics();
    EXPECT_NE(counter(NIC_LATE_COLLISIONS).QueryStatus, 0u);
    EXPECT_EQ(counter(NIC_CRC_ERRORS).QueryStatus, 0u);
    EXPECT_EQ(counter(NIC_CRC_ERRORS).Value - counter(NIC_CRC_ERRORS).Base, 0u);
    source->m_CrcErrors = 510;
    ASSERT_TRUE(WaitUntil([&] { return counter(NIC_CRC_ERRORS).Value == 510; }, 5000));
    EXPECT_EQ(counter(NIC_CRC_ERRORS).Value - counter(NIC_CRC_ERRORS).Base, 3u);
    m_Engine.CloseAdapter();
}

TEST_F(EngineReplay, AdapterEventsGoToTheActivityLog)
{
    Open("ppa_arp.pcap");
    m_Engine.StopEngine();
    CQueueArray& log = m_Engine.GetActivityLog().GetLog();
    ASSERT_EQ(log.GetCount(), 2u);
    ACTIVITY_RECORD record{};
    log.GetAt(0, nullptr, &record);
    EXPECT_NE(std::string(record.Text).find("Opened network adapter (MAC address is 02:5A:45:4C:4E:41)"),
              std::string::npos);
    log.GetAt(1, nullptr, &record);
    EXPECT_NE(std::string(record.Text).find("Closed network adapter"), std::string::npos);
    m_Engine.CloseAdapter();
}

}  // namespace

// --- live: the engine opened on one end of a veth pair between two network namespaces ---------
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {


// Keeps the UDP frames to port 40000 that reach the intake (the statistics intake is replaced).
class UdpIntake : public IFrameIntake {
public:
    void OnFrame(PACKET_RECORD* record, UINT) override
    {
        const BYTE* p = record->InlineFrame();
        const DWORD captured = record->CapturedLength;
        if (captured >= 42 && p[12] == 0x08 && p[13] == 0x00 && p[23] == 17) {
            const size_t udp = 14 + (p[14] & 0x0F) * 4;
            if (captured >= udp + 4 && p[udp + 2] == 0x9C && p[udp + 3] == 0x40) {
                std::lock_guard<std::mutex> guard(Mutex);
                WireLengths.push_back(DWORD{record->WireLength});
                Sequences.push_back(ULONGLONG{record->SequenceNumber});
            }
        }
        CFrameCopyRef::Adopt(record->FrameCopy).Reset();
    }
    size_t Count()
    {
        std::lock_guard<std::mutex> guard(Mutex);
        return WireLengths.size();
    }
    std::mutex Mutex;
    std::vector<DWORD> WireLengths;
    std::vector<ULONGLONG> Sequences;
};

TEST(EngineLive, FramesSentOverAVethPairAreCountedByTheEngine)
{
    VethPair pair("zelna-eng", "zea", "zeb", "10.213.9");
    if (!pair.Ready())
        GTEST_SKIP() << "needs root and the ip command to make network namespaces";
    CCaptureEngine engine;
    engine.GetTimer().SetPostSpacing(0);
    UdpIntake udp;
    std::string error;
    // The capture socket belongs to the namespace of the thread that opens it.
    bool opened = false;
    std::thread opener([&] {
        if (VethPair::Enter(pair.A()))
            opened = engine.OpenAdapter("zea", error, FALSE) != FALSE;
    });
    opener.join();
    if (!opened && error.find("CAP_NET") != std::string::npos)
        GTEST_SKIP() << error;
    ASSERT_TRUE(opened) << error;
    ASSERT_TRUE(engine.StartEngine(FALSE));

    // The engine's own counting first, then the frames themselves through a replaced intake.
    const std::vector<size_t> sizes = {18, 100, 1000, 1472};
    auto send = [&] {
        std::thread sender([&] {
            if (!VethPair::Enter(pair.B()))
                return;
            const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_port = htons(40000);
            inet_pton(AF_INET, "10.213.9.1", &to.sin_addr);
            std::vector<char> payload(2000, 'z');
            for (size_t size : sizes)
                sendto(s, payload.data(), size, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
            close(s);
        });
        sender.join();
    };
    send();
    ASSERT_TRUE(WaitUntil([&] {
        NETWORK_STATISTICS statistics{};
        engine.GetNetworkStatistics(&statistics);
        return statistics.Slots[SLOT_UDP].Packets >= sizes.size();
    }, 5000));

    engine.SetFrameIntake(&udp);
    send();
    ASSERT_TRUE(WaitUntil([&] { return udp.Count() >= sizes.size(); }, 5000));
    engine.CloseAdapter();
    std::lock_guard<std::mutex> guard(udp.Mutex);
    ASSERT_EQ(udp.WireLengths.size(), sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i) {
        EXPECT_EQ(udp.WireLengths[i], sizes[i] + 42) << i;
        if (i > 0) {
            EXPECT_GT(udp.Sequences[i], udp.Sequences[i - 1]);
        }
    }
}

// The engine opened on one end of a veth pair as the program opens it, fed by a sender on the other
// end. The whole load (200,000 frames of 60 bytes, about 29 MB in the kernel's ring) fits the
// kernel's ring and each of the engine's queues, so a loaded machine that cannot keep pace only
// delays the figures, it cannot lose frames: the test holds the engine to carrying every frame it
// buffered through the statistics, the pair table, the store and the document's queue, and to
// reporting no drop. A ring or queue sized for less (the old 1,900-frame ring, the 999-record queue)
// fails it on any machine, at any speed. The sender is paced at 100,000 frames a second; where it
// cannot keep that rate it sends in bursts, which only tests the buffering harder.
class EngineLiveLoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!m_Pair.Ready())
            GTEST_SKIP() << "needs root and the ip command to make network namespaces";
        m_Engine.SetPortDefinitions(&m_Ports.Ports());
        m_Engine.GetTimer().SetPostSpacing(0);
        m_Global.HandTo(m_Engine);
        std::string error;
        bool opened = false;
        // The capture socket belongs to the namespace of the thread that opens it.
        std::thread opener([&] {
            if (VethPair::Enter(m_Pair.A()))
                opened = m_Engine.OpenAdapter("zla", error, FALSE) != FALSE;
        });
        opener.join();
        if (!opened && error.find("CAP_NET") != std::string::npos)
            GTEST_SKIP() << error;
        ASSERT_TRUE(opened) << error;
        ASSERT_TRUE(m_Engine.StartEngine(FALSE));
    }
    void TearDown() override { m_Engine.CloseAdapter(); }

    // Sends from the other namespace on a thread of its own; the frames the socket took.
    std::future<uint64_t> Send(uint64_t frames, double perSecond, const std::atomic<bool>* stop = nullptr)
    {
        return std::async(std::launch::async, [this, frames, perSecond, stop]() -> uint64_t {
            if (!VethPair::Enter(m_Pair.B()))
                return 0;
            FrameSender sender("zlb", kHosts);
            return sender.Ready() ? sender.Send(frames, perSecond, stop) : 0;
        });
    }
    double CountedFrames()
    {
        NETWORK_STATISTICS statistics{};
        m_Engine.GetNetworkStatistics(&statistics);
        return statistics.Packets;
    }

    static constexpr unsigned kHosts = 500;
    VethPair m_Pair{"zelna-load", "zla", "zlb", "10.213.11"};
    statistics_test::ScopedPorts m_Ports;
    GlobalTables m_Global;
    CCaptureEngine m_Engine;
};

TEST_F(EngineLiveLoad, EveryFrameOfAFastStreamReachesStatisticsPairsAndStore)
{
    constexpr uint64_t kFrames = 200000;
    constexpr double kRate = 100000;
    CAPTURE_FILTER_PROFILE profile = capture_test::OpenProfile();
    m_Engine.SetCaptureProfile(&profile);
    RecordingDocument document;
    m_Engine.SetCaptureDocument(&document);
    CPacketArray store(64 * 1024, FALSE, 0);  // fixed, room for every frame
    ASSERT_TRUE(m_Engine.StartCapture(64 * 1024, &store));

    const auto start = std::chrono::steady_clock::now();
    const uint64_t sent = Send(kFrames, kRate).get();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(sent, kFrames);
    RecordProperty("SendSeconds", std::to_string(seconds));
    // Bounded: a machine too loaded to empty the ring within a minute fails rather than hangs.
    EXPECT_TRUE(WaitUntil([&] { return m_Engine.GetCaptureProcessor().GetStoredFrames() >= kFrames; }, 60000))
        << m_Engine.GetCaptureProcessor().GetStoredFrames() << " stored";
    m_Engine.StopCapture();
    m_Engine.SetCaptureDocument(nullptr);
    // Stopping reads the drop counts one last time.
    m_Engine.StopEngine();

    ENGINE_LOSSES losses;
    m_Engine.GetLosses(&losses);
    EXPECT_EQ(losses.KernelDropped, 0u);
    EXPECT_EQ(losses.FrameQueueLost, 0u);
    EXPECT_EQ(losses.DocumentQueueLost, 0u);
    EXPECT_EQ(CountedFrames(), static_cast<double>(kFrames));
    EXPECT_EQ(m_Engine.GetCaptureProcessor().GetStoredFrames(), kFrames);
    EXPECT_EQ(store.GetCount(), kFrames);
    EXPECT_EQ(document.Sequence.size(), kFrames);
    EXPECT_EQ(document.DrainQueue(), kFrames);

    // One conversation per host, each with its share of the frames.
    double pairFrames = 0;
    size_t conversations = 0;
    for (const auto& pair : m_Global.All<ADDRESS_PAIR_STATISTICS>(m_Global.Pair)) {
        if (pair.EtherType != 0x0800)
            continue;
        pairFrames += pair.Total.Packets;
        ++conversations;
    }
    EXPECT_EQ(conversations, kHosts);
    EXPECT_EQ(pairFrames, static_cast<double>(kFrames));
}

TEST_F(EngineLiveLoad, AStopDuringABurstEndsWithinTheReadTimeout)
{
    std::atomic<bool> stop{false};
    auto sending = Send(UINT64_MAX, 0, &stop);
    // The burst is on once the engine counts it.
    const bool counting = WaitUntil([&] { return CountedFrames() > 20000; }, 10000);
    const auto before = std::chrono::steady_clock::now();
    m_Engine.StopEngine();
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - before).count();
    stop = true;
    const uint64_t sent = sending.get();
    ASSERT_TRUE(counting) << sent << " frames sent";
    EXPECT_FALSE(m_Engine.IsEngineRunning());
    // The burst never ends, so a stop that waited for it would never return. Besides breaking the
    // receive path's read the stop joins the processing, timer and disk threads, which a sanitizer
    // build on a loaded two-core machine slows; the margin allows for that and nothing more.
    EXPECT_LT(took, 2000) << "ms to stop";
}

}  // namespace
