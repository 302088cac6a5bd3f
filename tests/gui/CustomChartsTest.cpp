// The two charts of chosen protocols inside the running program: their tabs draw the protocols of
// their own selection records, the settings dialog walked through (counters, the cap of ten,
// "&Reset", the refused empty OK, Cancel, OK) redraws the minutes held, the command is offered only
// on these charts, and the new selection is in the settings file after exit.
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>

#include "AppSettings.h"
#include "CommandIdMap.h"
#include "CommandIds.h"
#include "CustomChartSettingsDlg.h"
#include "GraphView.h"
#include "GuiTestSupport.h"
#include "ProtocolTree.h"
#include "RunningProgram.h"
#include "TimeChartView.h"
#include "ZelnaApp.h"

namespace {

using namespace std::chrono_literals;

// The settings dialog of the chart: once it shows, the test's step runs on it, then it is left as
// the step left it (a step ends it with a button); message boxes are noted and answered OK.
class SettingsDialogAnswers : public wxModalDialogHook {
public:
    using Step = std::function<void(CCustomChartSettingsDlg& dialog)>;

    SettingsDialogAnswers() { Register(); }
    ~SettingsDialogAnswers() override { Unregister(); }

    void Answer(Step step) { m_Step = std::move(step); }
    const std::vector<std::string>& Messages() const { return m_Messages; }
    int Shown() const { return m_Shown; }

protected:
    int Enter(wxDialog* dialog) override
    {
        if (auto* message = dynamic_cast<wxMessageDialog*>(dialog)) {
            m_Messages.push_back(message->GetMessage().utf8_string());
            return wxID_OK;
        }
        auto* settings = dynamic_cast<CCustomChartSettingsDlg*>(dialog);
        if (settings == nullptr)
            return wxID_NONE;
        ++m_Shown;
        settings->CallAfter([this, settings] {
            if (m_Step)
                m_Step(*settings);
            if (settings->IsModal()) {
                ADD_FAILURE() << "the step left the dialog open";
                settings->EndModal(wxID_CANCEL);
            }
        });
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

private:
    Step m_Step;
    std::vector<std::string> m_Messages;
    int m_Shown = 0;
};

void FindGraphViews(wxWindow* window, std::vector<CGraphView*>* found)
{
    if (auto* graph = dynamic_cast<CGraphView*>(window))
        found->push_back(graph);
    for (wxWindow* child : window->GetChildren())
        FindGraphViews(child, found);
}

void Click(wxWindow* dialog, int id)
{
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(dialog->FindWindow(id));
    dialog->ProcessWindowEvent(click);
}

void ToggleRow(CCustomChartSettingsDlg& dialog, int row)
{
    dialog.ToggleRow(row);
}

void Screenshot(const char* name)
{
    if (const char* shots = std::getenv("ZELNA_SCREENSHOT_DIR")) {
        PumpUntil([] { return false; }, 300ms);
        const std::string command = "import -window root '" + std::string(shots) + "/" + name + ".png'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }
}

class CustomChartsTest : public test_support::RunningProgramTest {
protected:
    CGraphView* StartProgram()
    {
        CancelAdapterDialogs();
        EXPECT_TRUE(theApp().InitInstance());
        std::vector<CGraphView*> graphs;
        for (wxWindow* window : wxTopLevelWindows)
            FindGraphViews(window, &graphs);
        EXPECT_EQ(graphs.size(), 1u);
        return graphs.empty() ? nullptr : graphs.front();
    }

    static CTimeChartView* Chart(CGraphView* graph, TimeChartKind kind)
    {
        for (CTimeChartView* chart : graph->TimeCharts())
            if (chart->Definition().Kind == kind)
                return chart;
        return nullptr;
    }

    static void ShowTab(CGraphView* graph, wxWindow* page)
    {
        for (wxWindow* child = graph; child->GetParent() != nullptr; child = child->GetParent())
            if (auto* tabs = dynamic_cast<wxBookCtrlBase*>(child->GetParent())) {
                const int index = tabs->FindPage(child);
                if (index != wxNOT_FOUND)
                    tabs->SetSelection(static_cast<size_t>(index));
            }
        const int index = graph->Notebook()->FindPage(page);
        ASSERT_NE(index, wxNOT_FOUND);
        graph->Notebook()->SetSelection(static_cast<size_t>(index));
        wxGetTopLevelParent(graph)->Raise();
        PumpUntil([] { return false; }, 300ms);
    }

    // The main menu's "Custom Chart Settings..." as the menu shows it when it opens.
    static bool MenuOffersSettings()
    {
        CMainFrame* frame = theApp().MainFrame();
        wxMenuItem* item = frame->GetMenuBar()->FindItem(ToWxId(ID_CUSTOM_CHART_SETTINGS));
        if (item == nullptr) {
            ADD_FAILURE() << "no Custom Chart Settings item";
            return false;
        }
        wxMenu* menu = item->GetMenu();
        while (menu->GetParent() != nullptr)
            menu = menu->GetParent();
        menu->UpdateUI(frame->GetEventHandler());
        return item->IsEnabled();
    }

    // Two minutes in which every protocol row r counted (r + 1) x 600 bytes.
    static CHART_SAMPLES TwoMinutes()
    {
        CHART_SAMPLES block{};
        block.BaseTime = 134000000000000000ULL - 134000000000000000ULL % MINUTE_LENGTH;
        block.Count = 2;
        for (DWORD minute = 0; minute < block.Count; ++minute)
            for (int row = 0; row < MINUTE_PROTOCOL_ROWS; ++row)
                block.Samples[minute].ProtocolBytes[row] = static_cast<DWORD>((row + 1) * 600 * (minute + 1));
        return block;
    }
    static double Rate(int row, int minute) { return (row + 1) * 600.0 * minute * 8.0 / 60.0; }
};

std::vector<std::string> Legends(const CChartData& data)
{
    std::vector<std::string> legends;
    for (int series = 0; series < data.GetSeriesCount(); ++series)
        legends.push_back(data.Series(series).Legend);
    return legends;
}

}  // namespace

TEST_F(CustomChartsTest, EachChartDrawsTheProtocolsOfItsOwnRecord)
{
    CGraphView* graph = StartProgram();
    ASSERT_NE(graph, nullptr);
    CTimeChartView* first = Chart(graph, TimeChartKind::CustomChart1);
    CTimeChartView* second = Chart(graph, TimeChartKind::CustomChart2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Legends(first->Data()),
              (std::vector<std::string>{"ARP", "FTP", "FTP <data>", "H.323", "HTTP", "NetBIOS Session", "NetBIOS Name",
                                        "NetBIOS Datagram"}));
    EXPECT_EQ(Legends(second->Data()), (std::vector<std::string>{"NNTP", "POP", "SMTP", "SQL Server <MS>", "DNS",
                                                                 "SNMP", "SNMP Traps", "SYSLOG"}));
    graph->DistributeSamples(TwoMinutes());
    ASSERT_TRUE(PumpUntil([second] { return second->Model().GetHistoryCount() == 2; }));
    EXPECT_DOUBLE_EQ(first->Data().GetValue(4, 719), Rate(ROW_TCP_HTTP, 2));
    EXPECT_DOUBLE_EQ(second->Data().GetValue(1, 718), Rate(ROW_TCP_POP, 1));
    ShowTab(graph, first);
    Screenshot("custom-chart-1");
    CloseProgram();
}

TEST_F(CustomChartsTest, TheSettingsDialogIsWalkedThroughAndItsChoiceRedrawsAndIsKept)
{
    SettingsDialogAnswers answers;
    CGraphView* graph = StartProgram();
    ASSERT_NE(graph, nullptr);
    CTimeChartView* first = Chart(graph, TimeChartKind::CustomChart1);
    ASSERT_NE(first, nullptr);
    graph->DistributeSamples(TwoMinutes());
    ASSERT_TRUE(PumpUntil([first] { return first->Model().GetHistoryCount() == 2; }));

    // Offered on a custom chart only, in the main menu as on the chart.
    ShowTab(graph, graph->TimeCharts().front());
    EXPECT_FALSE(MenuOffersSettings());
    ShowTab(graph, first);
    EXPECT_TRUE(MenuOffersSettings());

    // Cancel after a reset changes nothing.
    answers.Answer([](CCustomChartSettingsDlg& dialog) {
        EXPECT_EQ(dialog.GetTitle(), "Custom Chart Settings");
        EXPECT_EQ(dialog.TotalCounter()->GetLabel(), "8");
        EXPECT_EQ(dialog.MaximumCounter()->GetLabel(), "10");
        EXPECT_EQ(dialog.TotalCounter()->GetForegroundColour(), wxColour(0, 255, 0));
        EXPECT_EQ(dialog.TotalCounter()->GetBackgroundColour(), wxColour(0, 0, 0));
        Screenshot("custom-chart-settings");
        Click(&dialog, IDC_CUSTOM_CHART_RESET);
        EXPECT_EQ(dialog.TotalCounter()->GetLabel(), "0");
        Click(&dialog, wxID_CANCEL);
    });
    ASSERT_TRUE(graph->RunCommand(ID_CUSTOM_CHART_SETTINGS));
    EXPECT_EQ(answers.Shown(), 1);
    EXPECT_EQ(first->Data().GetSeriesCount(), 8);

    // An empty OK is refused and keeps the dialog open; the cap holds at ten; OK takes the choice.
    answers.Answer([&answers](CCustomChartSettingsDlg& dialog) {
        Click(&dialog, IDC_CUSTOM_CHART_RESET);
        Click(&dialog, wxID_OK);
        ASSERT_EQ(answers.Messages(), std::vector<std::string>{"You must select at least one protocol for charting."});
        EXPECT_TRUE(dialog.IsModal());
        for (int row = ROW_UDP_BOOTP; row <= ROW_UDP_TFTP; ++row)  // 15 protocols of UDP
            ToggleRow(dialog, row);
        EXPECT_EQ(dialog.TotalCounter()->GetLabel(), "10");
        ToggleRow(dialog, ROW_UDP_BOOTP);
        ToggleRow(dialog, ROW_UDP_DHCP);
        ToggleRow(dialog, ROW_ARP);
        EXPECT_EQ(dialog.TotalCounter()->GetLabel(), "9");
        Screenshot("custom-chart-settings-cap");
        Click(&dialog, wxID_OK);
        EXPECT_FALSE(dialog.IsModal());
    });
    // The context menu's entry runs the same command; here it goes through the tabs' routing.
    ASSERT_TRUE(graph->RunCommand(ID_CUSTOM_CHART_SETTINGS));
    EXPECT_EQ(answers.Shown(), 2);
    const std::vector<int> chosen = {ROW_ARP,          ROW_UDP_DNS,   ROW_UDP_MULTICAST_DNS, ROW_UDP_NETBIOS_NAME,
                                     ROW_UDP_NETBIOS_DATAGRAM, ROW_UDP_NETBIOS_SESSION, ROW_UDP_NFS, ROW_UDP_RIP,
                                     ROW_UDP_SIP};
    ASSERT_EQ(first->Data().GetSeriesCount(), static_cast<int>(chosen.size()));
    for (size_t series = 0; series < chosen.size(); ++series) {
        EXPECT_EQ(first->Data().Series(static_cast<int>(series)).Legend, GetProtocolName(chosen[series]));
        // Both minutes held are drawn with the new protocols.
        EXPECT_DOUBLE_EQ(first->Data().GetValue(static_cast<int>(series), 718), Rate(chosen[series], 1));
        EXPECT_DOUBLE_EQ(first->Data().GetValue(static_cast<int>(series), 719), Rate(chosen[series], 2));
    }
    Screenshot("custom-chart-redrawn");
    // The other chart keeps its own.
    EXPECT_EQ(Chart(graph, TimeChartKind::CustomChart2)->Data().GetSeriesCount(), 8);
    CloseProgram();

    CSettingsStore store(ConfigFile("zelna.settings"));
    ASSERT_TRUE(store.Load());
    std::vector<BYTE> record;
    ASSERT_TRUE(store.QueryBinary("Settings", "CustomChartSettings1", &record));
    ASSERT_EQ(record.size(), 928u);
    CUSTOM_CHART_SETTINGS stored{};
    std::memcpy(&stored, record.data(), record.size());
    std::vector<int> storedRows;
    for (int row = 0; row < PROTOCOL_TREE_ROWS; ++row)
        if (stored.Protocols[row] != 0)
            storedRows.push_back(row);
    EXPECT_EQ(storedRows, chosen);
}
