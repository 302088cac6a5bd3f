// The packet list's rows over a capture document filled as the processing thread fills it: cell
// texts, colours, frames that left the store, and finding a row by packet number.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "CaptureDocument.h"
#include "CaptureEngine.h"
#include "LocaleFormatter.h"
#include "PacketListRows.h"
#include "decoding/TransportTestSupport.h"
#include "document/DocumentTestSupport.h"

namespace {

using packet_test::Bytes;
using packet_test::FrameBuilder;
using packet_test::RecordBuffer;

constexpr ULONGLONG kTime = 0x01D0000000000000ULL;

class PacketListRowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Document.InitCaptureDocument());
        ASSERT_TRUE(m_Document.AllocatePacketIndex(QUEUE_ARRAY_GROWABLE));
        m_Document.SetTimeReference(kTime);
    }

    // Stores the frame and indexes it, as a capture does.
    void Add(const Bytes& frame, ULONGLONG number, ULONGLONG time, BYTE mark = 0)
    {
        RecordBuffer buffer(frame);
        buffer.Record()->SequenceNumber = number;
        buffer.Record()->Timestamp = time;
        buffer.Record()->Reserved0 = mark;
        Bytes record(buffer.Record()->CapturedLength + PACKET_RECORD_OVERHEAD, 0);
        std::memcpy(record.data(), buffer.Record(), static_cast<size_t>(buffer.Length()));
        ASSERT_GT(m_Document.GetPacketStore().Add(record.data(), static_cast<DWORD>(record.size()), PACKET_STORE_APPEND), 0);
        auto* stored = reinterpret_cast<PACKET_RECORD*>(record.data());
        m_Document.AddPacket(stored, stored->CapturedLength);
    }

    std::string Cell(LONG row, PacketListColumn column)
    {
        const PACKET_LIST_ROW* formatted = m_Rows.GetRow(row);
        EXPECT_NE(formatted, nullptr);
        return formatted != nullptr ? formatted->Cells[static_cast<int>(column)] : std::string();
    }

    transport_test::InstalledServices m_Services;
    CCaptureEngine m_Engine;
    CLocaleFormatter m_Formatter{"C"};
    document_test::MessageLog m_Main;
    CCaptureDocument m_Document{CAPTURE_DOCUMENT_CONTEXT{&m_Engine, nullptr, &m_Formatter, &m_Main}};
    CPacketListRows m_Rows{PACKET_LIST_CONTEXT{&m_Document, &m_Formatter, nullptr, nullptr}};
};

Bytes UdpDns()
{
    FrameBuilder b;
    b.Ethernet(0x0800).IPv4(17, 8 + 4).Udp(53, 40001, 4).Fill(4, 0);
    return b.Get();
}

Bytes TaggedArp(unsigned vlan)
{
    FrameBuilder b;
    b.Ethernet(0x8100).Tag(vlan, 0x0806).Fill(28);
    return b.Get();
}

TEST_F(PacketListRowsTest, RowsShowTheIndexAndTheSummaryOfTheStoredFrame)
{
    Add(UdpDns(), 1, kTime);
    Add(TaggedArp(0), 2, kTime + 15000000);
    Add(TaggedArp(12), 3, kTime + 15000000 + 250);
    ASSERT_EQ(m_Rows.GetRowCount(), 3);

    EXPECT_EQ(Cell(0, PacketListColumn::Sequence), "1");
    EXPECT_EQ(Cell(0, PacketListColumn::Summary), "UDP DNS (53->40001) CHECKSUM= 0x1111");
    EXPECT_EQ(Cell(0, PacketListColumn::IPID), "4660");  // 0x1234
    EXPECT_EQ(Cell(0, PacketListColumn::VLAN), "");
    EXPECT_EQ(Cell(0, PacketListColumn::Size), "46");
    EXPECT_EQ(Cell(0, PacketListColumn::DeltaTime), Cell(0, PacketListColumn::RelativeTime));  // both 0

    EXPECT_EQ(Cell(1, PacketListColumn::Summary), "ARP Who has 165.165.165.165? Tell 165.165.165.165");
    EXPECT_EQ(Cell(1, PacketListColumn::IPID), "");
    EXPECT_EQ(Cell(1, PacketListColumn::VLAN), "(PRTY)");
    EXPECT_EQ(Cell(2, PacketListColumn::VLAN), "12");

    char span[LOCALE_TEXT_SIZE];
    EXPECT_EQ(Cell(1, PacketListColumn::DeltaTime), m_Formatter.FormatTimeSpan(15000000, span, TIME_PRECISION_MICROSECONDS));
    EXPECT_EQ(Cell(2, PacketListColumn::DeltaTime), m_Formatter.FormatTimeSpan(250, span, TIME_PRECISION_MICROSECONDS));
    EXPECT_EQ(Cell(2, PacketListColumn::RelativeTime),
              m_Formatter.FormatTimeSpan(15000250, span, TIME_PRECISION_MICROSECONDS));
    EXPECT_EQ(m_Rows.GetRow(3), nullptr);
    EXPECT_EQ(m_Rows.GetRow(-1), nullptr);
}

TEST_F(PacketListRowsTest, AMarkedFrameIsHighlighted)
{
    Add(UdpDns(), 1, kTime);
    Add(UdpDns(), 2, kTime, 1);
    EXPECT_FALSE(m_Rows.GetRow(0)->Highlighted);
    EXPECT_TRUE(m_Rows.GetRow(1)->Highlighted);
}

TEST_F(PacketListRowsTest, RowsAreKeptUntilInvalidated)
{
    Add(UdpDns(), 1, kTime);
    const PACKET_LIST_ROW* first = m_Rows.GetRow(0);
    ASSERT_NE(first, nullptr);
    const std::string before = first->Cells[static_cast<int>(PacketListColumn::Summary)];
    PACKET_SUMMARY_OPTIONS options;
    options.ShowTCPDetails = FALSE;
    m_Rows.SetSummaryOptions(options);  // drops the formatted rows
    EXPECT_EQ(m_Rows.GetRow(0)->Cells[static_cast<int>(PacketListColumn::Summary)], before);
}

// Painting never waits for a capture thread: a row not formatted yet whose store or index another
// thread holds is deferred, and formatted once the thread lets go; a formatted row is shown at once.
TEST_F(PacketListRowsTest, PaintingDefersARowWhileAnotherThreadHoldsTheStoreOrTheIndex)
{
    Add(UdpDns(), 1, kTime);
    Add(TaggedArp(5), 2, kTime + 10);
    ASSERT_NE(m_Rows.GetRow(0), nullptr);
    for (const bool holdStore : {true, false}) {
        SCOPED_TRACE(holdStore ? "store held" : "index held");
        m_Rows.Invalidate();
        std::atomic<bool> held{false};
        std::atomic<bool> release{false};
        std::thread holder([&] {
            if (holdStore)
                m_Document.GetPacketStore().Lock();
            else
                m_Document.GetPacketIndex().Lock();
            held = true;
            while (!release.load())
                std::this_thread::yield();
            if (holdStore)
                m_Document.GetPacketStore().Unlock();
            else
                m_Document.GetPacketIndex().Unlock();
        });
        while (!held.load())
            std::this_thread::yield();
        bool deferred = false;
        EXPECT_EQ(m_Rows.GetRowNoWait(1, &deferred), nullptr);
        EXPECT_TRUE(deferred);
        release = true;
        holder.join();
        const PACKET_LIST_ROW* row = m_Rows.GetRowNoWait(1, &deferred);
        EXPECT_FALSE(deferred);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->Cells[static_cast<int>(PacketListColumn::Summary)],
                  m_Rows.GetRow(1)->Cells[static_cast<int>(PacketListColumn::Summary)]);
    }
    // Beyond the index: nothing, and nothing to paint again.
    bool deferred = true;
    EXPECT_EQ(m_Rows.GetRowNoWait(2, &deferred), nullptr);
    EXPECT_FALSE(deferred);
}

TEST_F(PacketListRowsTest, AFrameNoLongerStoredKeepsItsIndexColumnsWithAnEmptySummary)
{
    Add(UdpDns(), 1, kTime);
    m_Document.GetPacketStore().Reset();
    m_Rows.Invalidate();
    EXPECT_EQ(Cell(0, PacketListColumn::Sequence), "1");
    EXPECT_EQ(Cell(0, PacketListColumn::Summary), "");
}

TEST_F(PacketListRowsTest, FindsTheRowOfAPacketNumber)
{
    for (ULONGLONG n = 5; n < 25; ++n)
        Add(UdpDns(), n, kTime);
    EXPECT_EQ(m_Rows.FindRowOfPacket(5), 0);
    EXPECT_EQ(m_Rows.FindRowOfPacket(17), 12);
    EXPECT_EQ(m_Rows.FindRowOfPacket(24), 19);
    EXPECT_EQ(m_Rows.FindRowOfPacket(4), -1);
    EXPECT_EQ(m_Rows.FindRowOfPacket(25), -1);
}

TEST_F(PacketListRowsTest, HighlightCommandsChangeTheFlagOfTheIndexRecords)
{
    for (ULONGLONG n = 1; n <= 6; ++n)
        Add(UdpDns(), n, kTime);
    EXPECT_TRUE(m_Rows.ToggleHighlight(2));
    EXPECT_TRUE(m_Rows.GetRow(2)->Highlighted);
    EXPECT_TRUE(m_Rows.ToggleHighlight(2));
    EXPECT_FALSE(m_Rows.GetRow(2)->Highlighted);
    EXPECT_FALSE(m_Rows.ToggleHighlight(6));
    m_Rows.HighlightRows({1, 4});
    EXPECT_EQ(m_Rows.FindHighlighted(CPacketListRows::Move::First, -1), 1);
    EXPECT_EQ(m_Rows.FindHighlighted(CPacketListRows::Move::Last, -1), 4);
    EXPECT_EQ(m_Rows.FindHighlighted(CPacketListRows::Move::Next, 1), 4);
    EXPECT_EQ(m_Rows.FindHighlighted(CPacketListRows::Move::Next, 4), 1);      // wraps to the top
    EXPECT_EQ(m_Rows.FindHighlighted(CPacketListRows::Move::Previous, 1), 4);  // wraps to the bottom
    EXPECT_EQ(m_Rows.FindHighlighted(CPacketListRows::Move::Next, -1), -1);    // no current row
    m_Rows.SetAllHighlights(true);
    for (LONG row = 0; row < 6; ++row)
        EXPECT_TRUE(m_Rows.GetRow(row)->Highlighted) << row;
    m_Rows.SetAllHighlights(false);
    EXPECT_EQ(m_Rows.FindHighlighted(CPacketListRows::Move::First, -1), -1);
}

TEST(PacketListMoves, TheOnlyFlaggedRowIsNotFoundAgainFromItself)
{
    const std::vector<bool> flags{false, false, true, false};
    EXPECT_EQ(CPacketListRows::FindFlagged(flags, CPacketListRows::Move::Next, 2), -1);
    EXPECT_EQ(CPacketListRows::FindFlagged(flags, CPacketListRows::Move::Previous, 2), -1);
    EXPECT_EQ(CPacketListRows::FindFlagged(flags, CPacketListRows::Move::Next, 3), 2);
}

TEST_F(PacketListRowsTest, HiddenRowsLeaveTheListAndComeBack)
{
    for (ULONGLONG n = 1; n <= 5; ++n)
        Add(UdpDns(), n, kTime);
    m_Rows.HideRows({false, true, false, true}, true);  // rows 1 and 3
    ASSERT_EQ(m_Rows.GetRowCount(), 3);
    EXPECT_TRUE(m_Rows.HasHiddenRows());
    EXPECT_EQ(Cell(0, PacketListColumn::Sequence), "1");
    EXPECT_EQ(Cell(1, PacketListColumn::Sequence), "3");
    EXPECT_EQ(Cell(2, PacketListColumn::Sequence), "5");
    // The summary still comes from each row's own frame.
    EXPECT_EQ(Cell(2, PacketListColumn::Summary), "UDP DNS (53->40001) CHECKSUM= 0x1111");
    EXPECT_EQ(m_Rows.FindRowOfPacket(5), 2);
    EXPECT_EQ(m_Rows.FindRowOfPacket(4), -1);
    m_Rows.HideRows({true}, false);  // all but row 0
    EXPECT_EQ(m_Rows.GetRowCount(), 1);
    m_Rows.UnhideAll();
    EXPECT_EQ(m_Rows.GetRowCount(), 5);
    EXPECT_FALSE(m_Rows.HasHiddenRows());
    EXPECT_EQ(Cell(3, PacketListColumn::Sequence), "4");
}

}  // namespace
