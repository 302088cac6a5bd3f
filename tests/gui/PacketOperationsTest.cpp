// The packet list's long commands and the follow-stream window over a real capture of HTTP over TCP:
// select related rows on the worker, follow a stream (renderings, search, direction), filter it out
// of the list, copy rows, and closing the window while its scan runs.
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/stc/stc.h>

#include "CommandIds.h"
#include "FollowStream.h"
#include "FollowStreamDialog.h"
#include "GuiTestSupport.h"
#include "PacketListCommands.h"
#include "PacketListGrid.h"
#include "PacketView.h"
#include "ZELNADoc.h"
#include "ZelnaApp.h"
#include "packet/PacketFrames.h"
#include "support/TemporaryConfigHome.h"

namespace {

using packet_test::Bytes;
using packet_test::RecordBuffer;

uint32_t Le32(const Bytes& b, size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

class PacketOperationsTest : public test_support::TemporaryConfigHome {
protected:
    void SetUp() override
    {
        TemporaryConfigHome::SetUp();
        m_Document = new CZELNADoc;
        CAPTURE_DOCUMENT_CONTEXT context;
        context.Formatter = &theApp().Formatter();
        m_Document->SetContext(context);
        ASSERT_TRUE(m_Document->InitCaptureDocument());
        ASSERT_TRUE(m_Document->AllocatePacketIndex(QUEUE_ARRAY_GROWABLE));
        ASSERT_TRUE(m_Document->GetPacketStore().Recreate(4096, FALSE, 0));
        LoadCapture(TestDataPath("/corpus/files/ppa_http.cap"));
        m_Frame = new wxFrame(nullptr, wxID_ANY, "Packets", wxDefaultPosition, wxSize(1100, 600));
        m_View = new CPacketView(m_Frame, m_Document);
        m_Frame->Show();
        m_View->RefreshList();
        PumpEvents();
    }
    void TearDown() override
    {
        m_Frame->Destroy();
        PumpEvents();
        delete m_Document;
        TemporaryConfigHome::TearDown();
    }

    // The frames of a little-endian microsecond pcap file, stored and indexed as a capture does.
    void LoadCapture(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        const Bytes bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        ASSERT_GE(bytes.size(), 24u);
        ASSERT_EQ(Le32(bytes, 0), 0xA1B2C3D4u);
        for (size_t at = 24; at + 16 <= bytes.size();) {
            const uint32_t captured = Le32(bytes, at + 8);
            ASSERT_LE(at + 16 + captured, bytes.size());
            const Bytes frame(bytes.begin() + static_cast<long>(at) + 16,
                              bytes.begin() + static_cast<long>(at + 16 + captured));
            RecordBuffer buffer(frame);
            buffer.Record()->SequenceNumber = ++m_Frames;
            buffer.Record()->Timestamp = 0x01D0000000000000ULL + m_Frames * 10000;
            Bytes record(buffer.Record()->CapturedLength + PACKET_RECORD_OVERHEAD, 0);
            std::memcpy(record.data(), buffer.Record(), static_cast<size_t>(buffer.Length()));
            ASSERT_GT(m_Document->GetPacketStore().Add(record.data(), static_cast<DWORD>(record.size()),
                                                      PACKET_STORE_APPEND),
                      0);
            auto* stored = reinterpret_cast<PACKET_RECORD*>(record.data());
            m_Document->AddPacket(stored, stored->CapturedLength);
            at += 16 + captured;
        }
    }

    CPacketListGrid& Grid() { return *m_View->Grid(); }

    PACKET_INDEX_RECORD Record(int row)
    {
        PACKET_INDEX_RECORD record{};
        EXPECT_TRUE(Grid().Rows().GetRecord(row, &record));
        return record;
    }

    // The first row of a TCP frame from the client to port 80 that carries data.
    int FirstHttpRequestRow()
    {
        for (int row = 0; row < Grid().GetNumberRows(); ++row) {
            const PACKET_INDEX_RECORD record = Record(row);
            if (record.Protocol == 6 && record.DestinationPort == 80 && record.CapturedLength > 100)
                return row;
        }
        return -1;
    }

    // The rows of the record's TCP connection, both directions, from the index records alone.
    std::vector<int> ConnectionRows(const PACKET_INDEX_RECORD& reference)
    {
        std::vector<int> rows;
        for (int row = 0; row < Grid().GetNumberRows(); ++row) {
            const PACKET_INDEX_RECORD r = Record(row);
            if (r.EtherType != 0x0800 || r.Protocol != 6)
                continue;
            const bool forward = std::memcmp(r.SourceAddress, reference.SourceAddress, 4) == 0 &&
                                 std::memcmp(r.DestinationAddress, reference.DestinationAddress, 4) == 0 &&
                                 r.SourcePort == reference.SourcePort && r.DestinationPort == reference.DestinationPort;
            const bool backward = std::memcmp(r.SourceAddress, reference.DestinationAddress, 4) == 0 &&
                                  std::memcmp(r.DestinationAddress, reference.SourceAddress, 4) == 0 &&
                                  r.SourcePort == reference.DestinationPort && r.DestinationPort == reference.SourcePort;
            if (forward || backward)
                rows.push_back(row);
        }
        return rows;
    }

    void RunAndWait(UINT command)
    {
        ASSERT_TRUE(m_View->RunCommand(command));
        ASSERT_TRUE(PumpUntil([this] { return !m_View->Operations().IsBusy(); }));
        PumpEvents();
    }

    CFollowStreamDialog* OpenFollowStream(int row)
    {
        Grid().SetGridCursor(row, 0);
        PumpEvents();
        bool enabled = false;
        bool checked = false;
        EXPECT_TRUE(m_View->GetCommandState(ID_FOLLOW_STREAM, &enabled, &checked));
        EXPECT_TRUE(enabled);
        EXPECT_TRUE(m_View->RunCommand(ID_FOLLOW_STREAM));
        CFollowStreamDialog* dialog = nullptr;
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* follow = dynamic_cast<CFollowStreamDialog*>(window))
                dialog = follow;
        return dialog;
    }

    CZELNADoc* m_Document = nullptr;
    wxFrame* m_Frame = nullptr;
    CPacketView* m_View = nullptr;
    ULONGLONG m_Frames = 0;
};

TEST_F(PacketOperationsTest, SelectByConversationSelectsBothDirectionsOfTheConnection)
{
    const int row = FirstHttpRequestRow();
    ASSERT_GE(row, 0);
    const std::vector<int> expected = ConnectionRows(Record(row));
    ASSERT_GE(expected.size(), 4u);
    // The current row moves to the first match while the selection is built.
    Grid().SetGridCursor(Grid().GetNumberRows() - 1, 0);
    Grid().SetGridCursor(row, 0);
    PumpEvents();
    RunAndWait(ID_SELECT_BY_CONVERSATION);
    const wxArrayInt selected = Grid().SelectedRows();
    EXPECT_EQ(std::vector<int>(selected.begin(), selected.end()), expected);
    EXPECT_EQ(Grid().GetGridCursorRow(), expected.front());
    EXPECT_EQ(m_View->Operations().LastOutcome().FirstMatch, expected.front());
}

TEST_F(PacketOperationsTest, SelectBySourceAddressThenCopyTheSelectedRows)
{
    const int row = FirstHttpRequestRow();
    ASSERT_GE(row, 0);
    Grid().SetGridCursor(row, 0);
    PumpEvents();
    RunAndWait(ID_SELECT_BY_SOURCE_ADDRESS);
    const size_t fromClient = Grid().SelectedRows().size();
    ASSERT_GT(fromClient, 1u);

    RunAndWait(ID_EDIT_COPY);
    const PACKET_LIST_COPY& copy = m_View->Operations().LastOutcome().Copy;
    EXPECT_FALSE(copy.Limited);
    size_t lines = 0;
    for (size_t at = copy.Text.find("\r\n"); at != std::string::npos; at = copy.Text.find("\r\n", at + 2))
        ++lines;
    EXPECT_EQ(lines, fromClient + 1);
    EXPECT_EQ(copy.Text.rfind("Sequence\tSource\tDestination\tSummary", 0), 0u);
    // The copy clears the selection and makes its first row current.
    EXPECT_TRUE(Grid().SelectedRows().empty());
    EXPECT_EQ(Grid().GetGridCursorRow(), copy.FirstRow);
}

TEST_F(PacketOperationsTest, FollowStreamShowsSearchesAndFiltersOutTheConversation)
{
    const int row = FirstHttpRequestRow();
    ASSERT_GE(row, 0);
    const PACKET_INDEX_RECORD request = Record(row);
    const size_t connection = ConnectionRows(request).size();
    CFollowStreamDialog* dialog = OpenFollowStream(row);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(PumpUntil([dialog] { return !dialog->IsScanning() && dialog->DirectionBox()->GetCount() == 3; }));
    PumpEvents();

    const std::string text = dialog->Editor()->GetTextRaw().data();
    EXPECT_EQ(text.rfind("GET ", 0), 0u) << text.substr(0, 200);
    EXPECT_NE(text.find("HTTP/1."), std::string::npos);
    // The client's side in style 10, the server's in style 12.
    EXPECT_EQ(dialog->Editor()->GetStyleAt(0), 10);
    ASSERT_GE(dialog->Text().Segments().size(), 2u);
    EXPECT_TRUE(dialog->DirectionBox()->GetString(0).StartsWith("Entire conversation ("));
    EXPECT_TRUE(dialog->DirectionBox()->GetString(1).Contains(" --> "));
    EXPECT_GT(dialog->Text().BytesAToB(), 0u);
    EXPECT_GT(dialog->Text().BytesBToA(), 0u);

    // Search: down from the start, then on to the next occurrence.
    ASSERT_TRUE(dialog->FindNext("http/1.", true, false));
    const int first = dialog->Editor()->GetSelectionStart();
    EXPECT_EQ(dialog->Editor()->GetSelectedText().Lower(), "http/1.");
    if (dialog->FindNext("http/1.", true, false)) {
        EXPECT_GT(dialog->Editor()->GetSelectionStart(), first);
    }
    EXPECT_FALSE(dialog->FindNext("no such text anywhere", true, true));

    dialog->SetMode(FollowMode::Hex);
    EXPECT_EQ(std::string(dialog->Editor()->GetTextRaw().data()).rfind("0000 ", 0), 0u);
    dialog->SetMode(FollowMode::CArrays);
    EXPECT_EQ(std::string(dialog->Editor()->GetTextRaw().data()).rfind("char peer0_0[] = { 0x47,", 0), 0u);
    dialog->SetDirection(FollowDirection::BToA);
    EXPECT_EQ(dialog->Text().BytesAToB(), 0u);
    EXPECT_GT(dialog->Text().BytesBToA(), 0u);
    dialog->SetMode(FollowMode::Ascii);
    dialog->SetDirection(FollowDirection::Entire);

    // Filter out: the connection's rows leave the list.
    const int before = Grid().GetNumberRows();
    dialog->FilterOutStream();
    ASSERT_TRUE(PumpUntil([this, before, connection] { return Grid().GetNumberRows() == before - static_cast<int>(connection); }))
        << Grid().GetNumberRows() << " of " << before << " rows, connection of " << connection;
    EXPECT_TRUE(Grid().Rows().HasHiddenRows());
    EXPECT_TRUE(ConnectionRows(request).empty());

    dialog->Close();
    PumpEvents();
}

TEST_F(PacketOperationsTest, ClosingTheFollowStreamWindowAtOnceEndsItsScan)
{
    const int row = FirstHttpRequestRow();
    ASSERT_GE(row, 0);
    CFollowStreamDialog* dialog = OpenFollowStream(row);
    ASSERT_NE(dialog, nullptr);
    dialog->Close();
    PumpEvents();
    for (wxWindow* window : wxTopLevelWindows)
        EXPECT_EQ(dynamic_cast<CFollowStreamDialog*>(window), nullptr);
}

TEST_F(PacketOperationsTest, CommandsWaitWhileARunIsBusy)
{
    const int row = FirstHttpRequestRow();
    ASSERT_GE(row, 0);
    Grid().SetGridCursor(row, 0);
    PumpEvents();
    ASSERT_TRUE(m_View->RunCommand(ID_SELECT_BY_PROTOCOL));
    bool enabled = true;
    bool checked = false;
    // Busy until the user-interface thread has taken the outcome, however fast the thread was.
    ASSERT_TRUE(m_View->Operations().IsBusy());
    ASSERT_TRUE(m_View->GetCommandState(ID_SELECT_BY_CONVERSATION, &enabled, &checked));
    EXPECT_FALSE(enabled);
    ASSERT_TRUE(m_View->GetCommandState(ID_HIDE_SELECTED, &enabled, &checked));
    EXPECT_FALSE(enabled);
    ASSERT_TRUE(PumpUntil([this] { return !m_View->Operations().IsBusy(); }));
    ASSERT_TRUE(m_View->GetCommandState(ID_SELECT_BY_CONVERSATION, &enabled, &checked));
    EXPECT_TRUE(enabled);
}

}  // namespace
