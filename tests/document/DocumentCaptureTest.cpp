// Captures run through a real engine over a fake packet source into a capture document: the packet
// index, the statistics thread, Stop's drain, resets while frames arrive, and long frames.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "CommandIds.h"
#include "PayloadLines.h"
#include "WindowMessages.h"
#include "document/DocumentCaptureFixture.h"

namespace {

using namespace document_test;

TEST_F(DocumentCapture, FramesAreStoredIndexedAndCountedByTheStatisticsThread)
{
    Start();
    EXPECT_EQ(m_Document.GetCaptureState(), CAPTURE_STATE_CAPTURING);
    EXPECT_FALSE(m_Document.IsCaptureStopped());
    EXPECT_TRUE(m_Main.Saw(QRX_WM_CAPTURE_STATE_CHANGED, 0));
    EXPECT_NE(m_Document.GetCaptureStartTime(), 0u);
    const Bytes frames[] = {HostFrame(1), HostFrame(2), TcpFrame(), ArpFrame(), Ipv6UdpFrame(), IpxFrame(), DdpFrame()};
    ULONGLONG sequence = 0;
    for (int round = 0; round < 10; ++round)
        for (const Bytes& frame : frames)
            Send(++sequence, frame);
    ASSERT_TRUE(WaitUntil([&] { return Stored() == sequence; }));
    ASSERT_TRUE(WaitUntil([&] { return m_Document.GetFramesCounted() == sequence; }));
    m_Engine.StopCapture();
    m_Document.OnStopCapture();
    EXPECT_TRUE(m_Document.IsCaptureStopped());
    EXPECT_FALSE(m_Document.IsStatisticsThreadRunning());
    EXPECT_TRUE(m_Document.IsModified());

    CPacketIndex& index = m_Document.GetPacketIndex();
    ASSERT_EQ(index.GetCount(), sequence);
    for (LONG i = 0; i < static_cast<LONG>(sequence); ++i) {
        PACKET_INDEX_RECORD record;
        DWORD length = 0;
        ASSERT_TRUE(index.GetAt(i, &length, &record));
        EXPECT_EQ(record.SequenceNumber, static_cast<ULONGLONG>(i + 1));
    }
    EXPECT_DOUBLE_EQ(ProtocolFrames(), static_cast<double>(sequence));
    EXPECT_GT(m_Document.GetNodeTable().GetCount(), 0u);
    EXPECT_GT(m_Document.GetMacTable().GetCount(), 0u);
    EXPECT_GT(m_Document.GetPairTable().GetCount(), 0u);
    EXPECT_EQ(m_Document.GetTcpPairTable().GetCount(), 0u);  // a capture keeps no connections

    // A record of the thread's table is found again by its key.
    MAC_ADDRESS_STATISTICS mac;
    DWORD length = 0;
    ASSERT_TRUE(m_Document.GetMacTable().GetAt(1, &length, &mac));
    const double packets = mac.Total.Packets;
    std::memset(&mac.Total, 0, sizeof(mac.Total));
    EXPECT_EQ(m_Document.LookupMACAddress(&mac), 1);
    EXPECT_DOUBLE_EQ(mac.Total.Packets, packets);
    PROTOCOL_STATISTICS protocol;
    ASSERT_TRUE(m_Document.GetProtocolTable().GetAt(0, &length, &protocol));
    EXPECT_EQ(m_Document.LookupProtocol(&protocol), 0);
    protocol.EtherType = 0x1234;
    EXPECT_EQ(m_Document.LookupProtocol(&protocol), -1);

    CAPTURE_HEADER header;
    ASSERT_TRUE(m_Document.GetCaptureHeader(&header));
    EXPECT_EQ(header.StartTime, m_Document.GetCaptureStartTime());
}

// Stop counts every frame still queued: none is left for the next capture, none goes uncounted.
TEST_F(DocumentCapture, StopDrainsTheQueueBeforeTheThreadEnds)
{
    Start();
    constexpr ULONGLONG kFrames = 1000;
    std::thread stopper;
    {
        // Held, the document's lock keeps the thread from taking frames while they are stored. The
        // Stop command runs on a thread of its own, which takes the engine's locks without it.
        CSingleLock hold(m_Document.GetLock());
        for (ULONGLONG i = 1; i <= kFrames; ++i)
            Send(i, HostFrame(static_cast<unsigned>(i % 50)));
        ASSERT_TRUE(WaitUntil([&] { return Stored() == kFrames; }));
        stopper = std::thread([this] {
            m_Engine.StopCapture();
            m_Document.OnStopCapture();
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    stopper.join();
    EXPECT_EQ(m_Document.GetFramesCounted(), kFrames);
    EXPECT_TRUE(m_Document.GetFrameQueue()->IsEmpty());
    EXPECT_DOUBLE_EQ(ProtocolFrames(), static_cast<double>(kFrames));
}

// Resets while frames keep arriving and the thread counts them: afterwards every stored frame of the
// last capture is counted once, and no frame of an earlier one.
TEST_F(DocumentCapture, ResetWhileTheThreadRunsLeavesNoStaleFrameCounted)
{
    Start();
    m_Document.SetCurrentCaptureDocument(true);
    std::atomic<bool> sending{true};
    std::atomic<ULONGLONG> sent{0};
    std::thread sender([&] {
        while (sending.load()) {
            const ULONGLONG n = sent.fetch_add(1) + 1;
            Send(n, HostFrame(static_cast<unsigned>(n % 300), n % 7 == 0 ? 2070 : 60));
            if (n % 1024 == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    for (int round = 0; round < 25; ++round) {
        const ULONGLONG before = sent.load();
        ASSERT_TRUE(WaitUntil([&] { return sent.load() >= before + 1000; }));
        Reset();
    }
    sending.store(false);
    sender.join();
    // The last frames reach the store; then the thread has counted every one of them.
    ULONGLONG last = 0;
    ASSERT_TRUE(WaitUntil([&] {
        const ULONGLONG now = Stored();
        const bool settled = now == last && m_Document.GetFrameQueue()->IsEmpty();
        last = now;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return settled;
    }));
    m_Engine.StopCapture();
    m_Document.OnStopCapture();
    const ULONGLONG stored = Stored();
    EXPECT_EQ(m_Document.GetPacketIndex().GetCount(), stored);
    EXPECT_DOUBLE_EQ(ProtocolFrames(), static_cast<double>(stored));
}

TEST_F(DocumentCapture, LongFramesAreCountedAndGivenBackAtClose)
{
    Start();
    for (ULONGLONG i = 1; i <= 20; ++i)
        Send(i, HostFrame(static_cast<unsigned>(i), 2038 + 2 * static_cast<size_t>(i)));
    ASSERT_TRUE(WaitUntil([&] { return m_Document.GetFramesCounted() == 20; }));
    PACKET_INDEX_RECORD record;
    DWORD length = 0;
    ASSERT_TRUE(m_Document.GetPacketIndex().GetAt(19, &length, &record));
    EXPECT_EQ(record.CapturedLength, 2078u);
    EXPECT_EQ(record.AddressKind, INDEX_ADDRESS_IPV4);
}

// A circular store and its index are rings of one size: index record i describes store record i.
TEST_F(DocumentCapture, CircularCaptureIndexIsARingOfTheStoresSlots)
{
    m_Profile.Buffer.Mode = 0;
    m_Profile.Buffer.SizeKB = 256;
    Start();
    const DWORD slots = m_Document.GetPacketStore().GetCapacity();
    ASSERT_EQ(slots, 256u * 1024u / MAX_PACKET_RECORD_SIZE);
    for (ULONGLONG i = 1; i <= 3 * slots; ++i)
        Send(i, HostFrame(static_cast<unsigned>(i), i % 3 == 0 ? 2078 : 64));
    ASSERT_TRUE(WaitUntil([&] { return Stored() == 3 * slots; }));
    m_Engine.StopCapture();
    m_Document.OnStopCapture();
    ASSERT_EQ(m_Document.GetPacketIndex().GetCount(), slots);
    std::vector<BYTE> buffer(MAX_PACKET_RECORD_SIZE);
    for (LONG i = 0; i < static_cast<LONG>(slots); ++i) {
        PACKET_INDEX_RECORD record;
        DWORD length = 0;
        ASSERT_TRUE(m_Document.GetPacketIndex().GetAt(i, &length, &record));
        ASSERT_GT(m_Document.GetPacketStore().Get(i, buffer.data(), MAX_PACKET_RECORD_SIZE), 0);
        const ULONGLONG stored = reinterpret_cast<PACKET_RECORD*>(buffer.data())->SequenceNumber;
        EXPECT_EQ(record.SequenceNumber, stored);
    }
}

TEST_F(DocumentCapture, FullLinearStoreAsksTheMainWindowForStop)
{
    m_Profile.Buffer.SizeKB = 64;
    Start();
    for (ULONGLONG i = 1; i <= 200; ++i)
        Send(i, HostFrame(static_cast<unsigned>(i), 1000));
    ASSERT_TRUE(WaitUntil([&] { return m_Main.Saw(WM_COMMAND, ID_CAPTURE_STOP); }));
    m_Engine.StopCapture();
    m_Document.OnStopCapture();
    EXPECT_EQ(m_Document.GetPacketIndex().GetCount(), Stored());
}

TEST_F(DocumentCapture, ReusedDocumentStartsEmptyWithTheSameQueue)
{
    Start();
    for (ULONGLONG i = 1; i <= 30; ++i)
        Send(i, HostFrame(static_cast<unsigned>(i)));
    ASSERT_TRUE(WaitUntil([&] { return m_Document.GetFramesCounted() == 30; }));
    m_Engine.StopCapture();
    m_Document.OnStopCapture();
    CQueue* queue = m_Document.GetFrameQueue();
    const ULONGLONG capacity = queue->GetCapacityBytes();

    m_Document.SetCurrentCaptureDocument(true);
    Reset();
    EXPECT_EQ(m_Document.GetPacketIndex().GetCount(), 0u);
    EXPECT_DOUBLE_EQ(ProtocolFrames(), 0.0);
    CAPTURE_HEADER header;
    EXPECT_TRUE(m_Document.GetCaptureHeader(&header));  // the engine's header, stored again
    ASSERT_TRUE(m_Document.PrepareReusedCapture());
    EXPECT_EQ(m_Document.GetFrameQueue(), queue);
    EXPECT_EQ(queue->GetCapacityBytes(), capacity);
    for (ULONGLONG i = 31; i <= 40; ++i)
        Send(i, HostFrame(static_cast<unsigned>(i)));
    ASSERT_TRUE(WaitUntil([&] { return Stored() == 10; }));
    m_Engine.StopCapture();
    m_Document.OnStopCapture();
    EXPECT_DOUBLE_EQ(ProtocolFrames(), 10.0);
    EXPECT_EQ(m_Document.GetPacketIndex().GetCount(), 10u);
}

TEST_F(DocumentCapture, RestartCaptureBufferEmptiesStoreIndexAndPayloadLines)
{
    Start();
    for (ULONGLONG i = 1; i <= 10; ++i)
        Send(i, HostFrame(static_cast<unsigned>(i)));
    ASSERT_TRUE(WaitUntil([&] { return Stored() == 10; }));
    EXPECT_TRUE(m_Document.RestartCaptureBuffer());
    EXPECT_EQ(Stored(), 0u);
    EXPECT_EQ(m_Document.GetPacketIndex().GetCount(), 0u);
    CAPTURE_HEADER header;
    ASSERT_TRUE(m_Document.GetCaptureHeader(&header));
    EXPECT_EQ(header.FramesStored, 0.0);
    Send(11, HostFrame(11));
    // A frame is stored first and indexed right after: wait for both.
    EXPECT_TRUE(WaitUntil([&] { return Stored() == 1 && m_Document.GetPacketIndex().GetCount() == 1; }))
        << Stored() << " stored, " << m_Document.GetPacketIndex().GetCount() << " indexed";
}

// Captured frames reach the payload lines as they are indexed: the UDP data of each frame as a text
// line and the empty line that closes a one-line frame, and a restart of the buffer empties them.
TEST_F(DocumentCapture, CapturedFramesFillThePayloadLinesUntilARestart)
{
    m_Profile.PayloadKind = PAYLOAD_DATA_UDP;
    Start();
    for (ULONGLONG i = 1; i <= 10; ++i)
        Send(i, HostFrame(static_cast<unsigned>(i)));
    // A frame's lines follow its index record: wait for the lines.
    CQueueArray& lines = m_Document.GetPayloadLines();
    ASSERT_TRUE(WaitUntil([&] { return lines.GetCount() == 20; })) << lines.GetCount();
    ASSERT_TRUE(WaitUntil([&] { return m_Document.GetPacketIndex().GetCount() == 10; }));
    PAYLOAD_LINE line{};
    ASSERT_TRUE(lines.GetAt(18, nullptr, &line));
    EXPECT_EQ(std::string(line.Text), std::string(18, 'Z'));
    EXPECT_EQ(line.Kind, PAYLOAD_LINE_TEXT);
    EXPECT_EQ(line.Value1, 9u);   // the frame's row
    EXPECT_EQ(line.Value2, 10u);  // and its sequence number
    EXPECT_EQ(line.SourcePort, 5000);
    ASSERT_TRUE(lines.GetAt(19, nullptr, &line));
    EXPECT_EQ(line.Length, 0u);
    EXPECT_EQ(line.LineNumber, 1u);
    EXPECT_TRUE(m_Document.RestartCaptureBuffer());
    EXPECT_EQ(lines.GetCount(), 0u);
}

TEST_F(DocumentCapture, StartRefusedByTheEngineLeavesNothingRunning)
{
    ASSERT_TRUE(m_Document.InitCaptureDocument());
    m_Document.SetCaptureProfile(&m_Profile);
    m_Engine.StopEngine();
    EXPECT_FALSE(m_Document.PrepareCapture());
    EXPECT_FALSE(m_Document.IsStatisticsThreadRunning());
    EXPECT_TRUE(m_Document.IsCaptureStopped());
    EXPECT_EQ(m_Document.GetCaptureState(), CAPTURE_STATE_IDLE);
}

}  // namespace
