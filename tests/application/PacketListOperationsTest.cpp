// The packet list's long operations: which rows each select-related mode picks for a reference frame
// (cut and damaged frames included), the copy text and its 4 MB cap, and the worker that runs them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandIds.h"
#include "PacketListFrames.h"
#include "PacketListOperations.h"
#include "WindowMessages.h"

namespace {

using namespace list_ops_test;

// The capture every select test runs over; row 0 is the usual reference.
class SelectRelatedTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        Add(Tcp(1, 1000, 2, 80));     // 0: the reference connection
        Add(Tcp(2, 80, 1, 1000));     // 1: its reply
        Add(Tcp(1, 1001, 2, 80));     // 2: another connection between the same hosts
        Add(Icmp(1, 2));              // 3
        Add(Udp(1, 1000, 3, 53));     // 4
        Add(Arp());                   // 5
        Add(Tcp(1, 1000, 2, 80), kEthernet + 10);  // 6: cut inside the IP header
        Add(Tcp(3, 1000, 2, 80));     // 7
        Add(Icmp(3, 1));              // 8
    }

    std::vector<LONG> Select(LONG referenceRow, RelatedMode mode)
    {
        const PACKET_LIST_OUTCOME outcome = SelectRelatedRows(m_Document, Record(referenceRow), mode, {});
        std::vector<LONG> rows;
        for (size_t row = 0; row < outcome.Selected.size(); ++row)
            if (outcome.Selected[row])
                rows.push_back(static_cast<LONG>(row));
        return rows;
    }
};

struct SELECT_CASE {
    const char* Name;
    LONG Reference;
    RelatedMode Mode;
    std::vector<LONG> Rows;
};

class SelectRelatedModes : public SelectRelatedTest, public ::testing::WithParamInterface<SELECT_CASE> {};

TEST_P(SelectRelatedModes, SelectsTheRelatedRows)
{
    EXPECT_EQ(Select(GetParam().Reference, GetParam().Mode), GetParam().Rows);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, SelectRelatedModes,
    ::testing::Values(
        SELECT_CASE{"SourceAddress", 0, RelatedMode::SourceAddress, {0, 2, 3, 4}},
        SELECT_CASE{"DestinationAddress", 0, RelatedMode::DestinationAddress, {0, 2, 3, 7}},
        SELECT_CASE{"BothAddresses", 0, RelatedMode::BothAddresses, {0, 2, 3}},
        // A TCP reference: every TCP frame that shares its service (or, unknown, any port).
        SELECT_CASE{"ProtocolOfTcp", 0, RelatedMode::Protocol, {0, 1, 2, 7}},
        SELECT_CASE{"SourcePort", 0, RelatedMode::SourcePort, {0, 4, 7}},
        SELECT_CASE{"DestinationPort", 0, RelatedMode::DestinationPort, {0, 2, 7}},
        // Both directions of the connection, not the other connection between the same hosts.
        SELECT_CASE{"Conversation", 0, RelatedMode::Conversation, {0, 1}},
        SELECT_CASE{"ConversationFromTheReply", 1, RelatedMode::HideConversation, {0, 1}},
        SELECT_CASE{"ProtocolOfIcmp", 3, RelatedMode::Protocol, {3, 8}},
        SELECT_CASE{"SourcePortOfIcmp", 3, RelatedMode::SourcePort, {}},
        SELECT_CASE{"ArpConversation", 5, RelatedMode::Conversation, {5}},
        SELECT_CASE{"ArpPorts", 5, RelatedMode::DestinationPort, {}}),
    [](const ::testing::TestParamInfo<SELECT_CASE>& info) { return std::string(info.param.Name); });

TEST_F(SelectRelatedTest, ACutFrameAsReferenceMatchesNothing)
{
    for (RelatedMode mode : {RelatedMode::SourceAddress, RelatedMode::Protocol, RelatedMode::Conversation})
        EXPECT_EQ(Select(6, mode), std::vector<LONG>{}) << static_cast<int>(mode);
}

TEST_F(SelectRelatedTest, ReportsTheFirstMatchAndTheProgressWhileItRuns)
{
    document_test::MessageLog view;
    document_test::MessageLog progress;
    const PACKET_LIST_OUTCOME outcome =
        SelectRelatedRows(m_Document, Record(1), RelatedMode::Conversation, {nullptr, &view, &progress});
    EXPECT_EQ(outcome.FirstMatch, 0);
    const auto messages = view.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Message, QRX_WM_WORKER_UPDATE);
    EXPECT_EQ(messages[0].WParam, WORKER_UPDATE_FIRST_MATCH);
    EXPECT_EQ(messages[0].LParam, 0);
    EXPECT_TRUE(progress.Saw(QRX_WM_PROGRESS_BEGIN, 0));
    EXPECT_TRUE(progress.Saw(QRX_WM_PROGRESS_END, 0));
}

TEST_F(SelectRelatedTest, AStopEndsTheRunAfterTheRowInHand)
{
    std::atomic<bool> stop{true};
    const PACKET_LIST_OUTCOME outcome =
        SelectRelatedRows(m_Document, Record(0), RelatedMode::SourceAddress, {&stop, nullptr, nullptr});
    EXPECT_TRUE(outcome.Stopped);
    EXPECT_TRUE(outcome.Selected[0]);
    EXPECT_FALSE(outcome.Selected[2]);
}

TEST(SelectRelatedModes, CommandsMapToTheirModes)
{
    RelatedMode mode{};
    ASSERT_TRUE(RelatedModeOfCommand(ID_SELECT_BY_DESTINATION_PORT, &mode));
    EXPECT_EQ(mode, RelatedMode::DestinationPort);
    ASSERT_TRUE(RelatedModeOfCommand(ID_HIDE_CONVERSATION, &mode));
    EXPECT_EQ(mode, RelatedMode::HideConversation);
    EXPECT_FALSE(RelatedModeOfCommand(ID_EDIT_COPY, &mode));
}

// DDP keys mix the two sides' bytes; the reply of a DDP exchange still belongs to its conversation.
TEST(SelectRelatedModes, AppleTalkRepliesBelongToTheirConversation)
{
    PACKET_INDEX_RECORD request{};
    request.EtherType = 0x809B;
    request.AddressKind = INDEX_ADDRESS_APPLETALK;
    request.Detail = 2;
    // Header bytes 4..9: destination net 0x0010, source net 0x0020, destination node 0x30, source node 0x40.
    const BYTE requestSource[4] = {0x00, 0x20, 0x30, 0x40};       // bytes 6, 7, 8, 9
    const BYTE requestDestination[4] = {0x00, 0x10, 0x00, 0x30};  // bytes 4, 5, 6, 8
    std::memcpy(request.SourceAddress, requestSource, 4);
    std::memcpy(request.DestinationAddress, requestDestination, 4);
    PACKET_INDEX_RECORD reply = request;
    // The reply: destination net 0x0020, source net 0x0010, destination node 0x40, source node 0x30.
    const BYTE replySource[4] = {0x00, 0x10, 0x40, 0x30};
    const BYTE replyDestination[4] = {0x00, 0x20, 0x00, 0x40};
    std::memcpy(reply.SourceAddress, replySource, 4);
    std::memcpy(reply.DestinationAddress, replyDestination, 4);
    EXPECT_TRUE(IsRelatedFrame(reply, request, RelatedMode::Conversation));
    reply.Detail = 3;
    EXPECT_FALSE(IsRelatedFrame(reply, request, RelatedMode::Conversation));
}

// ---- Copy ------------------------------------------------------------------------------------------

std::function<BOOL(LONG, std::vector<std::string>*)> CellsOfLength(size_t length)
{
    return [length](LONG row, std::vector<std::string>* cells) {
        *cells = {std::to_string(row), std::string(length, 'c')};
        return TRUE;
    };
}

TEST(CopyText, NothingSelectedCopiesNothing)
{
    const PACKET_LIST_COPY copy = BuildCopyText({"A", "B"}, std::vector<bool>(4, false), CellsOfLength(3));
    EXPECT_EQ(copy.FirstRow, -1);
    EXPECT_EQ(copy.Text, "");
}

TEST(CopyText, HeadingThenTheSelectedRowsTabSeparated)
{
    const PACKET_LIST_COPY copy = BuildCopyText({"A", "B"}, {false, true, false, true}, CellsOfLength(2));
    EXPECT_EQ(copy.FirstRow, 1);
    EXPECT_FALSE(copy.Limited);
    EXPECT_EQ(copy.Text, "A\tB\r\n1\tcc\r\n3\tcc\r\n");
}

TEST(CopyText, EmptyHeadingsLeaveTheHeadingLineOut)
{
    const PACKET_LIST_COPY copy = BuildCopyText({"", ""}, {true}, CellsOfLength(1));
    EXPECT_EQ(copy.Text, "0\tc\r\n");
}

TEST(CopyText, ALargeSelectionIsCutAtARowBoundaryUnderFourMegabytes)
{
    const std::vector<bool> selected(5000, true);
    const PACKET_LIST_COPY copy = BuildCopyText({"Row", "Data"}, selected, CellsOfLength(1000));
    EXPECT_TRUE(copy.Limited);
    EXPECT_LT(copy.Text.size() + 1, PACKET_LIST_COPY_LIMIT);
    // Whole lines only: the heading and rows 0.. each of the same length.
    ASSERT_GE(copy.Text.size(), 2u);
    EXPECT_EQ(copy.Text.substr(copy.Text.size() - 2), "\r\n");
    const size_t heading = std::string("Row\tData\r\n").size();
    const size_t lastRows = copy.Text.size() - heading;
    EXPECT_GT(lastRows, PACKET_LIST_COPY_LIMIT - 2000);
    EXPECT_EQ(FormatCopyLimitMessage(),
              "Your  selection has been limited to 4 MB of information due to limitations of the Windows Clipboard.");
}

TEST(CopyText, ASelectionJustUnderTheCapIsWhole)
{
    // Heading "H\r\n" (3) plus rows of 1000 bytes each with "\r\n": stays under by one byte.
    const size_t rows = 4;
    const PACKET_LIST_COPY copy = BuildCopyText({"H"}, std::vector<bool>(rows, true), [](LONG, std::vector<std::string>* cells) {
        *cells = {std::string(1000, 'r')};
        return TRUE;
    });
    EXPECT_FALSE(copy.Limited);
    EXPECT_EQ(copy.Text.size(), 3 + rows * 1002);
}

class CopyRowsTest : public SelectRelatedTest {};

TEST_F(CopyRowsTest, CopiesTheListsCellsOfTheSelectedRows)
{
    PACKET_LIST_COPY_CONTEXT context;
    context.Rows.Document = &m_Document;
    std::vector<bool> selected(9, false);
    selected[1] = true;
    selected[6] = true;  // the cut frame still has its row
    const PACKET_LIST_OUTCOME outcome = CopySelectedRows(context, selected, {});
    ASSERT_TRUE(outcome.Ran);
    EXPECT_EQ(outcome.Copy.FirstRow, 1);
    const std::string& text = outcome.Copy.Text;
    EXPECT_EQ(text.rfind("Sequence\tSource\tDestination\tSummary\tSize", 0), 0u) << text;
    // Heading and two rows.
    size_t lines = 0;
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
        ++lines;
    EXPECT_EQ(lines, 3u);
    EXPECT_NE(text.find("\r\n2\t"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\n7\t"), std::string::npos) << text;
}

// ---- Worker ----------------------------------------------------------------------------------------

TEST_F(SelectRelatedTest, TheWorkerRunsOneJobAtATimeAndPostsItsEnd)
{
    document_test::MessageLog view;
    CPacketListWorker worker(m_Document, &view, nullptr);
    PACKET_LIST_JOB job;
    job.Command = ID_SELECT_BY_CONVERSATION;
    job.Reference = Record(0);
    ASSERT_TRUE(worker.Start(job));
    EXPECT_TRUE(worker.IsBusy());
    // Busy until the outcome is taken, whether or not the thread has ended.
    EXPECT_FALSE(worker.Start(job));
    const PACKET_LIST_OUTCOME outcome = worker.TakeOutcome();
    EXPECT_FALSE(worker.IsBusy());
    EXPECT_EQ(outcome.Command, ID_SELECT_BY_CONVERSATION);
    EXPECT_EQ(outcome.Selected, (std::vector<bool>{true, true, false, false, false, false, false, false, false}));
    EXPECT_TRUE(view.Saw(QRX_WM_WORKER_UPDATE, WORKER_UPDATE_FINISHED));

    job.Command = ID_FILE_OPEN;
    EXPECT_FALSE(worker.Start(job));
    job.Command = ID_HIDE_CONVERSATION;
    EXPECT_TRUE(worker.Start(job));
    EXPECT_EQ(worker.TakeOutcome().FirstMatch, 0);
}

TEST_F(SelectRelatedTest, AWorkerDestroyedWhileBusyEndsItsThread)
{
    auto worker = std::make_unique<CPacketListWorker>(m_Document, nullptr, nullptr);
    PACKET_LIST_JOB job;
    job.Command = ID_SELECT_BY_SOURCE_ADDRESS;
    job.Reference = Record(0);
    ASSERT_TRUE(worker->Start(job));
    worker.reset();
}

}  // namespace

namespace {

// A circular store that dropped its oldest frames while the index still lists them.
class SelectInCircularStoreTest : public list_ops_test::DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        ASSERT_TRUE(m_Document.GetPacketStore().Recreate(1, TRUE, 256));
        ASSERT_EQ(m_Document.GetPacketStore().GetCapacity(), 4u);
        for (int i = 0; i < 8; ++i)
            Add(i % 2 == 0 ? list_ops_test::Tcp(1, 1000, 2, 80) : list_ops_test::Tcp(2, 80, 1, 1000));
    }
};

TEST_F(SelectInCircularStoreTest, ARemovedReferenceStillSelectsTheStoredRowsAndNeverTheRemovedOnes)
{
    ASSERT_EQ(m_Document.GetPacketIndex().GetCount(), 8u);
    const PACKET_LIST_OUTCOME outcome = SelectRelatedRows(m_Document, Record(0), RelatedMode::Conversation, {});
    EXPECT_EQ(outcome.Selected, (std::vector<bool>{false, false, false, false, true, true, true, true}));
    EXPECT_EQ(outcome.FirstMatch, 4);
}

}  // namespace
