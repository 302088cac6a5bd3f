// The capture document without a running engine: indexing, times, titles, relays and kinds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "CaptureDocument.h"
#include "CaptureEngine.h"
#include "CommandIds.h"
#include "LocaleFormatter.h"
#include "WindowMessages.h"
#include "document/DocumentFrames.h"
#include "document/DocumentTestSupport.h"

namespace {

using namespace document_test;
using packet_test::RecordBuffer;

constexpr ULONGLONG kTime = 0x01D0000000000000ULL;

class CaptureDocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Document.InitCaptureDocument());
        ASSERT_TRUE(m_Document.AllocatePacketIndex(QUEUE_ARRAY_GROWABLE));
    }

    // Indexes the frame as the processing thread would, at the given time.
    void Add(const Bytes& frame, ULONGLONG time, size_t captured = SIZE_MAX)
    {
        RecordBuffer buffer(frame, captured);
        buffer.Record()->Timestamp = time;
        // AddPacket reads the record's trailing byte too, as the store holds it.
        Bytes record(buffer.Record()->CapturedLength + PACKET_RECORD_OVERHEAD, 0);
        std::memcpy(record.data(), buffer.Record(), static_cast<size_t>(buffer.Length()));
        auto* stored = reinterpret_cast<PACKET_RECORD*>(record.data());
        m_Document.AddPacket(stored, stored->CapturedLength);
    }

    PACKET_INDEX_RECORD IndexAt(LONG i)
    {
        PACKET_INDEX_RECORD record{};
        DWORD length = 0;
        EXPECT_TRUE(m_Document.GetPacketIndex().GetAt(i, &length, &record));
        EXPECT_EQ(length, sizeof(record));
        return record;
    }

    CCaptureEngine m_Engine;
    CLocaleFormatter m_Formatter{"C"};
    MessageLog m_Main;
    CCaptureDocument m_Document{CAPTURE_DOCUMENT_CONTEXT{&m_Engine, nullptr, &m_Formatter, &m_Main}};
};

TEST_F(CaptureDocumentTest, ConstructedAsAnIdleStoppedLiveCapture)
{
    EXPECT_TRUE(m_Document.IsLiveCaptureDocument());
    EXPECT_FALSE(m_Document.IsFileDocument());
    EXPECT_FALSE(m_Document.IsGlobalSummaryDocument());
    EXPECT_EQ(m_Document.GetCaptureState(), CAPTURE_STATE_IDLE);
    EXPECT_TRUE(m_Document.IsCaptureStopped());
    EXPECT_TRUE(m_Document.GetCloseQuietly());
    for (int severity = 0; severity < 4; ++severity)
        EXPECT_TRUE(m_Document.GetShowSeverity(severity));
    EXPECT_EQ(m_Document.GetFrameQueue(), nullptr);  // allocated with the first capture
    CAPTURE_HEADER header;
    EXPECT_FALSE(m_Document.GetCaptureHeader(&header));
    EXPECT_FALSE(m_Document.GetCaptureHeader(nullptr));
}

TEST_F(CaptureDocumentTest, KindsFollowTheKindAndTheLoadState)
{
    m_Document.SetLoadState(DOCUMENT_LOADED);
    EXPECT_TRUE(m_Document.IsFileDocument());
    EXPECT_FALSE(m_Document.IsLiveCaptureDocument());
    m_Document.SetLoadState(DOCUMENT_LOADING);
    EXPECT_TRUE(m_Document.IsLiveCaptureDocument());
    m_Document.SetKind(CaptureDocumentKind::GlobalSummary);
    EXPECT_TRUE(m_Document.IsGlobalSummaryDocument());
    EXPECT_FALSE(m_Document.IsLiveCaptureDocument());
}

TEST_F(CaptureDocumentTest, FramesAreIndexedInOrderWithTheRunningByteTotal)
{
    Add(UdpFrame(), kTime + 10);
    Add(ArpFrame(), kTime + 20);
    Add(TcpFrame(), kTime + 30, 40);
    ASSERT_EQ(m_Document.GetPacketIndex().GetCount(), 3u);
    const double udp = static_cast<double>(UdpFrame().size());
    const double arp = static_cast<double>(ArpFrame().size());
    EXPECT_EQ(IndexAt(0).EtherType, 0x0800);
    EXPECT_EQ(IndexAt(1).EtherType, 0x0806);
    EXPECT_EQ(IndexAt(2).CapturedLength, 40u);
    EXPECT_DOUBLE_EQ(IndexAt(0).TotalBytes, udp);
    EXPECT_DOUBLE_EQ(IndexAt(1).TotalBytes, udp + arp);
    EXPECT_DOUBLE_EQ(IndexAt(2).TotalBytes, udp + arp + 40);
    EXPECT_DOUBLE_EQ(m_Document.GetTotalBytes(), udp + arp + 40);
    EXPECT_EQ(m_Document.GetLastTimestamp(), kTime + 30);
}

// Every prefix of every kind of frame through the document's own path.
TEST_F(CaptureDocumentTest, EveryPrefixOfEveryKindOfFrameIsIndexedOnce)
{
    const Bytes frames[] = {TcpFrame(), UdpFrame(), Ipv6UdpFrame(), ArpFrame(), IpxFrame(), DdpFrame(),
                            AarpFrame(0x809B), AarpFrame(0x0800), NetBiosFrame(true),
                            Snap({0x00, 0x00, 0x0C, 0x20, 0x00}, {1, 2})};
    DWORD expected = 0;
    for (const Bytes& frame : frames) {
        for (size_t length = 0; length <= frame.size(); ++length) {
            Add(frame, kTime, length);
            ++expected;
            EXPECT_EQ(IndexAt(static_cast<LONG>(expected - 1)).CapturedLength, length);
        }
    }
    EXPECT_EQ(m_Document.GetPacketIndex().GetCount(), expected);
}

TEST_F(CaptureDocumentTest, FirstFrameSetsTheTimeReferenceOnlyWhenNoneIsSet)
{
    Add(UdpFrame(), kTime + 500);
    Add(UdpFrame(), kTime + 900);
    EXPECT_EQ(m_Document.GetTimeReference(), kTime + 500);
    ULONGLONG time = kTime + 900;
    m_Document.MakeRelativeTime(&time);
    EXPECT_EQ(time, 400u);

    // A reference set by the user stays when frames arrive.
    m_Document.SetTimeReference(kTime + 700);
    Add(UdpFrame(), kTime + 1000);
    EXPECT_EQ(m_Document.GetTimeReference(), kTime + 700);

    // A reset clears it; the next first frame sets it again.
    m_Document.ResetCapture();
    EXPECT_EQ(m_Document.GetTimeReference(), 0u);
    EXPECT_EQ(m_Document.GetLastTimestamp(), 0u);
    Add(UdpFrame(), kTime + 5000);
    EXPECT_EQ(m_Document.GetTimeReference(), kTime + 5000);
}

TEST_F(CaptureDocumentTest, RelativeTimesBorrowAcrossTheHalves)
{
    m_Document.SetTimeReference(0x00000001FFFFFFFFULL);
    ULONGLONG time = 0x0000000200000000ULL;
    m_Document.MakeRelativeTime(&time);
    EXPECT_EQ(time, 1u);
    m_Document.SetSecondTimeReference(0x100000000ULL);
    time = 0x300000005ULL;
    m_Document.MakeRelativeTime2(&time);
    EXPECT_EQ(time, 0x200000005ULL);
    m_Document.ResetCapture();
    time = 7;
    m_Document.MakeRelativeTime2(&time);
    EXPECT_EQ(time, 7u);
}

TEST_F(CaptureDocumentTest, ResetEmptiesTheIndexTheStoreAndTheTotals)
{
    Add(UdpFrame(), kTime);
    m_Document.SetSelectedPacket(3, 4);
    m_Document.SetCloseQuietly(FALSE);
    m_Document.SetCaptureState(CAPTURE_STATE_PAUSED);
    m_Document.ResetCapture();
    EXPECT_EQ(m_Document.GetPacketIndex().GetCount(), 0u);
    EXPECT_EQ(m_Document.GetPacketStore().GetCount(), 0u);
    EXPECT_DOUBLE_EQ(m_Document.GetTotalBytes(), 0.0);
    DWORD selected[2] = {9, 9};
    m_Document.GetSelectedPacket(selected);
    EXPECT_EQ(selected[0], 0u);
    EXPECT_EQ(selected[1], 0u);
    EXPECT_TRUE(m_Document.GetCloseQuietly());
    EXPECT_EQ(m_Document.GetCaptureState(), CAPTURE_STATE_IDLE);
}

TEST_F(CaptureDocumentTest, RelaysPostToTheRegisteredPanesOnly)
{
    // Nothing registered: nothing posted, and the range selection says so.
    m_Document.SetSelectedPacket(1, 2);
    m_Document.SelectDecodeItem(5);
    m_Document.HighlightHexField(6, 7);
    m_Document.ClearHexHighlight();
    EXPECT_FALSE(m_Document.SelectHexRange(8));

    MessageLog hex;
    MessageLog decoded;
    m_Document.SetHexView(&hex);
    m_Document.SetDecodedView(&decoded);
    m_Document.SetSelectedPacket(11, 12);
    m_Document.SelectDecodeItem(13);
    m_Document.HighlightHexField(14, 15);
    m_Document.ClearHexHighlight();
    EXPECT_TRUE(m_Document.SelectHexRange(16 | (4 << 16)));
    EXPECT_EQ(hex.Messages(), (std::vector<POSTED_MESSAGE>{{QRX_WM_PACKET_SELECTED, 11, 12},
                                                           {QRX_WM_DECODE_FIELD, 14, 15},
                                                           {QRX_WM_DECODE_RESET, 0, 0},
                                                           {QRX_WM_DECODE_SELECT, 0, 16 | (4 << 16)}}));
    EXPECT_EQ(decoded.Messages(), (std::vector<POSTED_MESSAGE>{{QRX_WM_PACKET_SELECTED, 11, 12},
                                                               {QRX_WM_SELECT_DECODE_ITEM, 13, 0}}));
    DWORD selected[2] = {};
    m_Document.GetSelectedPacket(selected);
    EXPECT_EQ(selected[0], 11u);
    EXPECT_EQ(selected[1], 12u);
    EXPECT_TRUE(m_Main.Messages().empty());
}

TEST_F(CaptureDocumentTest, StopRequestIsTheStopCommandPostedToTheMainWindow)
{
    m_Document.PostStopCapture();
    EXPECT_EQ(m_Main.Messages(), (std::vector<POSTED_MESSAGE>{{WM_COMMAND, ID_CAPTURE_STOP, 0}}));
    EXPECT_EQ(ID_CAPTURE_STOP, 32781u);
}

TEST_F(CaptureDocumentTest, ModifiedFlagIsSetWithoutTheToolkit)
{
    EXPECT_FALSE(m_Document.IsModified());
    m_Document.SetModifiedFlag();
    EXPECT_TRUE(m_Document.IsModified());
    m_Document.ClearModifiedFlag();
    EXPECT_FALSE(m_Document.IsModified());
}

// Times in a fixed zone two hours east of UTC, restored afterwards.
class FixedTimeZone {
public:
    FixedTimeZone()
    {
        const char* old = std::getenv("TZ");
        m_HadOld = old != nullptr;
        if (m_HadOld)
            m_Old = old;
        setenv("TZ", "UTC-2", 1);
        tzset();
    }
    ~FixedTimeZone()
    {
        if (m_HadOld)
            setenv("TZ", m_Old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool m_HadOld = false;
    std::string m_Old;
};

constexpr ULONGLONG kTwoHours = 2ULL * 3600 * 10000000;

std::string Formatted(const CLocaleFormatter& formatter, ULONGLONG time, int precision)
{
    char text[81] = {};
    formatter.FormatDateTime(static_cast<int64_t>(time), 80, text, precision);
    return text;
}

CAPTURE_HEADER HeaderOfVersion(DWORD version, ULONGLONG start)
{
    CAPTURE_HEADER header{};
    header.Version = version;
    header.StartTime = start;
    return header;
}

TEST_F(CaptureDocumentTest, TimestampsAreShownInLocalTimeExceptForOldFiles)
{
    FixedTimeZone zone;
    char text[81] = {};
    EXPECT_EQ(std::string(m_Document.FormatTimestamp(kTime, 0, text, 3)), Formatted(m_Formatter, kTime + kTwoHours, 3));

    // A loaded file of a version before UTC times: shown as stored, always with precision 1.
    const CAPTURE_HEADER old = HeaderOfVersion(CAPTURE_VERSION_UTC_TIMES - 1, kTime);
    m_Document.GetPacketStore().Add(&old, sizeof(old), PACKET_STORE_HEADER);
    m_Document.SetLoadState(DOCUMENT_LOADED);
    EXPECT_EQ(std::string(m_Document.FormatTimestamp(kTime, 0, text, 3)), Formatted(m_Formatter, kTime, 1));

    const CAPTURE_HEADER current = HeaderOfVersion(CAPTURE_VERSION_UTC_TIMES, kTime);
    m_Document.GetPacketStore().Replace(PACKET_STORE_HEADER, &current, sizeof(current));
    EXPECT_EQ(std::string(m_Document.FormatTimestamp(kTime, 0, text, 3)), Formatted(m_Formatter, kTime + kTwoHours, 3));
}

TEST_F(CaptureDocumentTest, TitleCarriesTheStartTimeOnceAHeaderIsStored)
{
    FixedTimeZone zone;
    EXPECT_EQ(m_Document.MakeTitle("Capture"), "Capture");
    const CAPTURE_HEADER header = HeaderOfVersion(CAPTURE_VERSION_UTC_TIMES, kTime);
    m_Document.GetPacketStore().Add(&header, sizeof(header), PACKET_STORE_HEADER);
    EXPECT_EQ(m_Document.MakeTitle("Capture"), "Capture: " + Formatted(m_Formatter, kTime + kTwoHours, 0));
    m_Document.SetKind(CaptureDocumentKind::GlobalSummary);
    EXPECT_EQ(m_Document.MakeTitle("Network Statistics"), "Network Statistics");
}

TEST_F(CaptureDocumentTest, LiveDocumentHasTheProtocolsTheWorkingProfileCaptures)
{
    CAPTURE_FILTER_PROFILE profile{};
    m_Document.SetCaptureProfile(&profile);
    EXPECT_TRUE(m_Document.HasProtocol(0x8137, 255));  // every non-IP EtherType
    EXPECT_FALSE(m_Document.HasProtocol(0x0800, 6));
    profile.ProtocolFlags[70] = 1;  // the "other TCP" row does not count
    profile.ProtocolFlags[100] = 1;
    m_Document.SetCaptureProfile(&profile);
    EXPECT_FALSE(m_Document.HasProtocol(0x0800, 255));
    profile.ProtocolFlags[53] = 1;
    m_Document.SetCaptureProfile(&profile);
    EXPECT_TRUE(m_Document.HasProtocol(0x0800, 6));
    EXPECT_TRUE(m_Document.HasProtocol(0x86DD, 255));
    EXPECT_FALSE(m_Document.HasProtocol(0x0800, 17));
    profile.ProtocolFlags[112] = 1;
    m_Document.SetCaptureProfile(&profile);
    EXPECT_TRUE(m_Document.HasProtocol(0x86DD, 17));
    EXPECT_FALSE(m_Document.HasProtocol(0x0800, 1));
}

TEST_F(CaptureDocumentTest, LoadedFileHasTheProtocolsOfItsProtocolTable)
{
    PROTOCOL_STATISTICS tcp{};
    tcp.EtherType = 0x0800;
    tcp.SubProtocol = 6;
    tcp.Detail = 99;
    PROTOCOL_STATISTICS ipx{};
    ipx.EtherType = 0x8137;
    ipx.SubProtocol = 1;
    ipx.Detail = 0x452;
    m_Document.GetProtocolTable().Add(sizeof(tcp), &tcp);
    m_Document.GetProtocolTable().Add(sizeof(ipx), &ipx);
    m_Document.SetLoadState(DOCUMENT_LOADED);
    EXPECT_TRUE(m_Document.HasProtocol(0x0800, 6));
    EXPECT_FALSE(m_Document.HasProtocol(0x0800, 99));
    EXPECT_TRUE(m_Document.HasProtocol(0x0800, 255));
    EXPECT_FALSE(m_Document.HasProtocol(0x86DD, 255));
    EXPECT_TRUE(m_Document.HasProtocol(0x8137, 0x452));
    EXPECT_FALSE(m_Document.HasProtocol(0x8137, 1));
    EXPECT_FALSE(m_Document.HasProtocol(0x0806, 255));
}

TEST(CaptureDocumentGlobal, GlobalTablesAreTheEnginesGlobalSet)
{
    CCaptureEngine engine;
    CLocaleFormatter formatter("C");
    CCaptureDocument summary(CAPTURE_DOCUMENT_CONTEXT{&engine, nullptr, &formatter, nullptr});
    ASSERT_TRUE(summary.CreateGlobalTables());
    EXPECT_TRUE(summary.IsGlobalSummaryDocument());
    summary.RegisterGlobalTables();
    const DOCUMENT_TABLES& set = engine.GetTableSet(FALSE);
    EXPECT_EQ(set.NodeTable, &summary.GetNodeTable());
    EXPECT_EQ(set.NodeIndex, &summary.GetNodeIndex());
    EXPECT_EQ(set.TcpPairIndex, &summary.GetTcpPairIndex());
    EXPECT_EQ(set.DiagnosisTable, &summary.GetDiagnosisEvents());
    EXPECT_EQ(engine.GetHostTable(), &summary.GetHostTable());
    EXPECT_EQ(summary.GetNodeTable().GetAllocatedSlots(), 5000u);
    EXPECT_EQ(summary.GetHostTable().GetAllocatedSlots(), 500u);
    // Closing the summary keeps its tables where the engine fills them.
    summary.CloseDocument();
    EXPECT_EQ(engine.GetTableSet(FALSE).NodeTable, &summary.GetNodeTable());
    engine.SetStatisticsTables(FALSE, nullptr);
}

TEST(CaptureDocumentGlobal, TheEngineLetsGoOfTheGlobalTablesWhenTheSummaryGoes)
{
    // The engine's intake writes the global tables and has their readers fill them from what it
    // holds apart: a summary that goes before the engine takes its tables out of the engine's hands.
    CCaptureEngine engine;
    CLocaleFormatter formatter("C");
    {
        CCaptureDocument summary(CAPTURE_DOCUMENT_CONTEXT{&engine, nullptr, &formatter, nullptr});
        ASSERT_TRUE(summary.CreateGlobalTables());
        summary.RegisterGlobalTables();
    }
    EXPECT_EQ(engine.GetTableSet(FALSE).NodeTable, nullptr);
    EXPECT_EQ(engine.GetHostTable(), nullptr);
}

}  // namespace
