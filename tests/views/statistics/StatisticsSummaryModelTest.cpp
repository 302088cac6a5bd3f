// The summary pane of a statistics window: it shows the record the list selected, follows that
// record in the document's table at each refresh, keeps the last values of a record that left the
// table, and pauses; its commands, toolbar, context menu and save dialogs. The live cases run a
// real engine over a fake packet source into a capture document.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "CommandIds.h"
#include "ContextMenu.h"
#include "StatisticsSummaryModel.h"
#include "StatisticsTables.h"
#include "document/DocumentCaptureFixture.h"
#include "support/TempFolder.h"

namespace {

using namespace document_test;

NODE_STATISTICS MakeNode(BYTE last, double packets)
{
    NODE_STATISTICS n{};
    n.FirstSeen = 133000000000000000ULL;
    n.LastSeen = n.FirstSeen + 10000000ULL;
    n.EtherType = 0x0800;
    n.VlanId = -1;
    n.Address[0] = 10;
    n.Address[3] = last;
    n.Total.Packets = packets;
    n.Total.Bytes = packets * 100;
    n.Received = n.Total;
    return n;
}

// A document whose node table the test fills by hand.
class SummaryOverTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Document.CreateLoadTables());
        m_Source.Document = &m_Document;
        m_Source.Formatter = &m_Formatter;
    }

    LONG AddNode(const NODE_STATISTICS& node)
    {
        CQueueArray& table = m_Document.GetNodeTable();
        const LONG index = table.Add(sizeof(node), &node);
        NODE_KEY key;
        CStatisticsTables::MakeNodeKey(&node, &key);
        m_Document.GetNodeIndex().Add(&key, static_cast<DWORD>(index));
        return index;
    }

    void SetNode(LONG index, const NODE_STATISTICS& node) { m_Document.GetNodeTable().SetAt(index, sizeof(node), &node); }

    std::string InboundPackets(const CStatisticsSummaryModel& model) const
    {
        return model.Rows().GetCell(model.Rows().RowOfValue(4), 1)->Text;
    }

    CLocaleFormatter m_Formatter{"C"};
    CCaptureDocument m_Document{CAPTURE_DOCUMENT_CONTEXT{nullptr, nullptr, &m_Formatter, nullptr}};
    SUMMARY_SOURCE m_Source;
};

TEST_F(SummaryOverTable, ASelectionIsBroughtUpToDateFromTheTableAndFollowsItsRefreshes)
{
    AddNode(MakeNode(1, 5));
    const LONG index = AddNode(MakeNode(2, 7));
    CStatisticsSummaryModel model(SummaryRecordKind::Node);
    EXPECT_FALSE(model.HasRecord());

    // The list's copy is older than the table's record.
    ASSERT_TRUE(model.ShowItem(m_Source, MakeSummarySelection(MakeNode(2, 3))));
    EXPECT_TRUE(model.HasRecord());
    EXPECT_TRUE(model.WasFoundInTable());
    EXPECT_EQ(InboundPackets(model), "7");

    SetNode(index, MakeNode(2, 9));
    model.Refresh(m_Source);
    EXPECT_EQ(InboundPackets(model), "9");
}

TEST_F(SummaryOverTable, ARecordThatLeftTheTableStaysShownWithItsLastValues)
{
    AddNode(MakeNode(1, 5));
    CStatisticsSummaryModel model(SummaryRecordKind::IPBandwidth);
    NODE_STATISTICS selected = MakeNode(1, 5);
    model.ShowItem(m_Source, &selected, sizeof(selected));
    EXPECT_EQ(InboundPackets(model), "5");

    // The table is emptied and refilled with other nodes: the held record is no longer found.
    m_Document.GetStatisticsTables().Reset();
    AddNode(MakeNode(3, 40));
    model.Refresh(m_Source);
    EXPECT_FALSE(model.WasFoundInTable());
    EXPECT_TRUE(model.HasRecord());
    EXPECT_EQ(InboundPackets(model), "5");
    EXPECT_EQ(model.Rows().GetCell(1, 1)->Text, "10.0.0.1");
}

TEST_F(SummaryOverTable, AnEmptySelectionLeavesTheGridButForgetsTheName)
{
    AddNode(MakeNode(1, 5));
    CStatisticsSummaryModel model(SummaryRecordKind::Node);
    NODE_STATISTICS selected = MakeNode(1, 5);
    model.ShowItem(m_Source, &selected, sizeof(selected));
    const NODE_STATISTICS empty{};
    ASSERT_TRUE(model.ShowItem(m_Source, &empty, sizeof(empty)));
    EXPECT_FALSE(model.HasRecord());
    EXPECT_EQ(InboundPackets(model), "5");
    EXPECT_FALSE(model.Rows().IsNameCached());
    // Refreshes have nothing to follow.
    SetNode(0, MakeNode(1, 50));
    model.Refresh(m_Source);
    EXPECT_EQ(InboundPackets(model), "5");
}

// The window thread never waits for a capture thread: while another thread counts into the table,
// a refresh keeps the figures it shows and takes the new ones at the next refresh.
TEST_F(SummaryOverTable, ARefreshWhileAnotherThreadHoldsTheTableKeepsItsFiguresWithoutWaiting)
{
    const LONG index = AddNode(MakeNode(2, 7));
    CStatisticsSummaryModel model(SummaryRecordKind::Node);
    ASSERT_TRUE(model.ShowItem(m_Source, MakeSummarySelection(MakeNode(2, 3))));
    ASSERT_EQ(InboundPackets(model), "7");
    SetNode(index, MakeNode(2, 9));

    std::atomic<bool> held{false};
    std::atomic<bool> release{false};
    // Lets go after a second at the latest, so that a refresh that waits shows as a lock wait.
    std::thread counting([&] {
        m_Document.GetNodeTable().Lock();
        held = true;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (!release && std::chrono::steady_clock::now() < limit)
            std::this_thread::yield();
        m_Document.GetNodeTable().Unlock();
    });
    while (!held)
        std::this_thread::yield();
    const LOCK_WAITS before = ThreadLockWaits();
    model.Refresh(m_Source);
    EXPECT_EQ(ThreadLockWaits().Count, before.Count);
    EXPECT_EQ(InboundPackets(model), "7");
    EXPECT_TRUE(model.WasFoundInTable());
    release = true;
    counting.join();

    model.Refresh(m_Source);
    EXPECT_EQ(InboundPackets(model), "9");
    EXPECT_TRUE(model.WasFoundInTable());
}

TEST_F(SummaryOverTable, ARecordOfAnotherSizeIsRefused)
{
    CStatisticsSummaryModel model(SummaryRecordKind::MacAddress);
    NODE_STATISTICS node = MakeNode(1, 5);
    EXPECT_FALSE(model.ShowItem(m_Source, &node, sizeof(node)));
    EXPECT_FALSE(model.ShowItem(m_Source, MakeSummarySelection(node)));
    EXPECT_FALSE(model.ShowItem(m_Source, nullptr, sizeof(MAC_ADDRESS_STATISTICS)));
    EXPECT_FALSE(model.HasRecord());
}

TEST_F(SummaryOverTable, APausedPaneShowsNewSelectionsButFollowsNoRefreshUntilResumed)
{
    const LONG first = AddNode(MakeNode(1, 5));
    AddNode(MakeNode(2, 6));
    CStatisticsSummaryModel model(SummaryRecordKind::Node);
    NODE_STATISTICS selected = MakeNode(1, 5);
    model.ShowItem(m_Source, &selected, sizeof(selected));
    EXPECT_FALSE(model.TogglePause());
    EXPECT_TRUE(model.IsPaused());

    NODE_STATISTICS other = MakeNode(2, 6);
    model.ShowItem(m_Source, &other, sizeof(other));
    EXPECT_EQ(InboundPackets(model), "6");

    SetNode(first + 1, MakeNode(2, 60));
    model.Refresh(m_Source);
    EXPECT_EQ(InboundPackets(model), "6");

    // Resuming asks for a refresh, which catches up at once.
    EXPECT_TRUE(model.TogglePause());
    model.Refresh(m_Source);
    EXPECT_EQ(InboundPackets(model), "60");
}

TEST_F(SummaryOverTable, ResetViewEmptiesThePane)
{
    AddNode(MakeNode(1, 5));
    CStatisticsSummaryModel model(SummaryRecordKind::Node);
    NODE_STATISTICS selected = MakeNode(1, 5);
    model.ShowItem(m_Source, &selected, sizeof(selected));
    model.ResetView(m_Source);
    EXPECT_FALSE(model.HasRecord());
    EXPECT_EQ(InboundPackets(model), "0");
    EXPECT_EQ(model.Rows().GetCell(1, 1)->Text, "");
}

TEST_F(SummaryOverTable, PairsAndMacAddressesAreFoundByTheirOwnKeys)
{
    MAC_ADDRESS_STATISTICS mac{};
    mac.FirstSeen = 1;
    mac.MacAddress[5] = 9;
    mac.VlanId = 5;
    mac.Total.Packets = 11;
    CQueueArray& macs = m_Document.GetMacTable();
    const LONG at = macs.Add(sizeof(mac), &mac);
    MAC_KEY macKey;
    CStatisticsTables::MakeMacKey(&mac, &macKey);
    m_Document.GetMacIndex().Add(&macKey, static_cast<DWORD>(at));

    CStatisticsSummaryModel model(SummaryRecordKind::MacAddress);
    MAC_ADDRESS_STATISTICS selected = mac;
    selected.Total.Packets = 1;
    model.ShowItem(m_Source, &selected, sizeof(selected));
    EXPECT_TRUE(model.WasFoundInTable());
    EXPECT_EQ(static_cast<const MAC_ADDRESS_STATISTICS*>(model.GetHeldRecord())->Total.Packets, 11);

    // The same address untagged is another record.
    selected.VlanId = -1;
    model.ShowItem(m_Source, &selected, sizeof(selected));
    EXPECT_FALSE(model.WasFoundInTable());

    CStatisticsSummaryModel pairs(SummaryRecordKind::AddressPair);
    ADDRESS_PAIR_STATISTICS pair{};
    pair.FirstSeen = 1;
    pairs.ShowItem(m_Source, &pair, sizeof(pair));
    EXPECT_FALSE(pairs.WasFoundInTable());
}

// ---- Live: a capture document's tables while a real engine counts into them ----------------------

TEST_F(DocumentCapture, TheSummaryFollowsALiveCaptureAndStopsWithIt)
{
    Start();
    ULONGLONG sequence = 0;
    for (int i = 0; i < 20; ++i)
        Send(++sequence, HostFrame(7));
    ASSERT_TRUE(WaitUntil([&] { return m_Document.GetFramesCounted() == sequence; }));

    // The list selects host 10.0.7's node from its copy of the table.
    NODE_STATISTICS node{};
    bool found = false;
    CQueueArray& table = m_Document.GetNodeTable();
    for (DWORD i = 0; i < table.GetCount() && !found; ++i) {
        DWORD length = 0;
        ASSERT_TRUE(table.GetAt(static_cast<LONG>(i), &length, &node));
        found = node.EtherType == 0x0800 && node.Address[3] == 7;
    }
    ASSERT_TRUE(found);

    SUMMARY_SOURCE source = MakeSummarySource(m_Document);
    source.Formatter = &m_Formatter;
    CStatisticsSummaryModel model(SummaryRecordKind::Node);
    ASSERT_TRUE(model.ShowItem(source, &node, sizeof(node)));
    const auto sent = [&] {
        return static_cast<const NODE_STATISTICS*>(model.GetHeldRecord())->Sent.Packets;
    };
    EXPECT_EQ(sent(), 20);

    // Refreshes while the engine counts, and adds nodes to the table and its index: the look-ups
    // take the table's lock against the counting.
    for (int i = 0; i < 200; ++i) {
        Send(++sequence, HostFrame(7));
        Send(++sequence, HostFrame(static_cast<unsigned>(100 + i)));
        model.Refresh(source);
    }
    ASSERT_TRUE(WaitUntil([&] { return m_Document.GetFramesCounted() == sequence; }));
    model.Refresh(source);
    EXPECT_EQ(sent(), 220);
    EXPECT_EQ(model.Rows().GetCell(model.Rows().RowOfValue(5), 1)->Text, "220");

    m_Engine.StopCapture();
    m_Document.OnStopCapture();
    model.Refresh(source);
    EXPECT_EQ(sent(), 220);
}

// ---- Commands --------------------------------------------------------------------------------------

TEST(SummaryViewCommands, EveryCommandCanBeChosenAndPauseIsCheckedWhilePaused)
{
    const auto rules = SummaryViewCommandRules();
    for (UINT command : {ID_EDIT_COPY, ID_SAVE_VIEW_AS_TAB_DELIMITED, ID_SAVE_VIEW_AS_HTML, ID_SAVE_VIEW_AS_XML,
                         ID_PAUSE_ACTIVE_VIEW, ID_MAXIMIZE_PANE, ID_RESTORE_PANES, ID_EXPAND_ALL, ID_COLLAPSE_ALL}) {
        const COMMAND_STATE state = EvaluateCommand(rules, SUMMARY_VIEW_STATE{true}, command);
        EXPECT_TRUE(state.Known) << command;
        EXPECT_TRUE(state.Enabled) << command;
        EXPECT_EQ(state.Checked, command == ID_PAUSE_ACTIVE_VIEW) << command;
    }
    EXPECT_FALSE(EvaluateCommand(rules, SUMMARY_VIEW_STATE{false}, ID_PAUSE_ACTIVE_VIEW).Checked);
    EXPECT_FALSE(EvaluateCommand(rules, SUMMARY_VIEW_STATE{}, 12345).Known);
}

// What a summary grid cannot do is not in its table, so no window answers for it and the main
// frame greys it: a counter grid has no panes. Both print their rows.
TEST(SummaryViewCommands, HoldOnlyWhatTheirGridsDo)
{
    const auto known = [](std::span<const COMMAND_RULE<SUMMARY_VIEW_STATE>> rules, UINT command) {
        return FindCommandRule(rules, command) != nullptr;
    };
    for (UINT command : {ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW}) {
        EXPECT_TRUE(EvaluateCommand(SummaryViewCommandRules(), SUMMARY_VIEW_STATE{}, command).Enabled) << command;
        EXPECT_TRUE(EvaluateCommand(CounterGridCommandRules(), SUMMARY_VIEW_STATE{}, command).Enabled) << command;
    }
    EXPECT_TRUE(known(SummaryViewCommandRules(), ID_MAXIMIZE_PANE));
    EXPECT_FALSE(known(CounterGridCommandRules(), ID_MAXIMIZE_PANE));
    EXPECT_FALSE(known(CounterGridCommandRules(), ID_RESTORE_PANES));
    for (UINT command : {ID_EDIT_COPY, ID_SAVE_VIEW_AS_XML, ID_PAUSE_ACTIVE_VIEW, ID_EXPAND_ALL, ID_COLLAPSE_ALL})
        EXPECT_TRUE(known(CounterGridCommandRules(), command)) << command;
}

TEST(SummaryViewCommands, ToolbarAndContextMenuInTheirOrder)
{
    const auto toolbar = SummaryViewToolbar();
    EXPECT_EQ(std::vector<UINT>(toolbar.begin(), toolbar.end()),
              (std::vector<UINT>{ID_SAVE_VIEW_AS_TAB_DELIMITED, ID_SAVE_VIEW_AS_HTML, ID_SAVE_VIEW_AS_XML,
                                 ID_FILE_PRINT, 0, ID_EDIT_COPY, 0, ID_PAUSE_ACTIVE_VIEW, 0, ID_EXPAND_ALL,
                                 ID_COLLAPSE_ALL, 0, ID_MAXIMIZE_PANE, ID_RESTORE_PANES}));

    CContextMenu menu([](UINT command) { return command != ID_FILE_PRINT; });
    BuildSummaryViewContextMenu(&menu);
    std::vector<UINT> commands;
    for (const CONTEXT_MENU_ITEM& item : menu.Items())
        commands.push_back(item.Type == CONTEXT_MENU_ITEM::Kind::Separator ? 0 : item.Command);
    EXPECT_EQ(commands, (std::vector<UINT>{ID_PAUSE_ACTIVE_VIEW, 0, ID_EDIT_COPY, 0, ID_SAVE_VIEW_AS_TAB_DELIMITED,
                                           ID_SAVE_VIEW_AS_HTML, ID_SAVE_VIEW_AS_XML, 0, ID_FILE_PRINT, 0,
                                           ID_EXPAND_ALL, ID_COLLAPSE_ALL, 0, ID_MAXIMIZE_PANE, ID_RESTORE_PANES}));
    EXPECT_FALSE(menu.Find(ID_FILE_PRINT)->Enabled);  // as the main menu greys it
    EXPECT_EQ(menu.Find(ID_RESTORE_PANES)->Text, "Restore Panes\tCtrl+R");
    EXPECT_EQ(menu.Find(ID_EXPAND_ALL)->Text, "Expand All");

    // The Properties pane's grids are no panes of a splitter: their menu ends with the groups.
    CContextMenu counters([](UINT) { return true; });
    BuildSummaryViewContextMenu(&counters, false);
    EXPECT_EQ(counters.Items().back().Command, ID_COLLAPSE_ALL);
    EXPECT_EQ(counters.Find(ID_MAXIMIZE_PANE), nullptr);
}

TEST(SummaryViewCommands, EachExportHasItsSaveDialog)
{
    ASSERT_NE(FindSummarySaveDialog(ID_SAVE_VIEW_AS_HTML), nullptr);
    EXPECT_STREQ(FindSummarySaveDialog(ID_SAVE_VIEW_AS_HTML)->DefaultExtension, "HTM");
    EXPECT_STREQ(FindSummarySaveDialog(ID_SAVE_VIEW_AS_TAB_DELIMITED)->Filter,
                 "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||");
    EXPECT_STREQ(FindSummarySaveDialog(ID_SAVE_VIEW_AS_XML)->DefaultExtension, "XML");
    EXPECT_EQ(FindSummarySaveDialog(ID_EDIT_COPY), nullptr);
}

TEST_F(SummaryOverTable, ExportsWriteFilesForTheUserAloneThatReadBack)
{
    AddNode(MakeNode(1, 5));
    CStatisticsSummaryModel model(SummaryRecordKind::IPBandwidth);
    NODE_STATISTICS selected = MakeNode(1, 5);
    model.ShowItem(m_Source, &selected, sizeof(selected));

    test_support::TempFolder folder;
    const auto readBack = [&](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    for (UINT command : {ID_SAVE_VIEW_AS_TAB_DELIMITED, ID_SAVE_VIEW_AS_HTML, ID_SAVE_VIEW_AS_XML}) {
        SCOPED_TRACE(command);
        const std::string path = folder.File("summary." + std::string(FindSummarySaveDialog(command)->DefaultExtension));
        ASSERT_TRUE(SaveSummaryExport(command, model.Rows(), path, "Network Statistics", "Bandwidth by IP"));
        EXPECT_EQ(readBack(path), BuildSummaryExport(command, model.Rows(), "Network Statistics", "Bandwidth by IP"));
        struct stat info {};
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
    EXPECT_NE(readBack(folder.File("summary.HTM")).find("<title>Network Statistics - Bandwidth by IP</title>"),
              std::string::npos);
    EXPECT_NE(readBack(folder.File("summary.TXT")).find("IP Address\t10.0.0.1\r\n"), std::string::npos);
    EXPECT_FALSE(SaveSummaryExport(ID_EDIT_COPY, model.Rows(), folder.File("copy"), "", ""));
    EXPECT_FALSE(SaveSummaryExport(ID_SAVE_VIEW_AS_XML, model.Rows(), folder.File("missing/summary.xml"), "", ""));
}

}  // namespace
