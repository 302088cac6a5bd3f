// The names window and the address tools inside the running program: the Tools commands open them,
// the names window edits copies and stores them only on OK, the look-up tool traces to the loopback
// address and the ping tool runs a series against it.
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include "AddressLookupDialog.h"
#include "CommandIdMap.h"
#include "CommandIds.h"
#include "GuiTestSupport.h"
#include "IcmpProber.h"
#include "NetworkNamePicker.h"
#include "NetworkNames.h"
#include "NetworkNamesDialog.h"
#include "PingDialog.h"
#include "SelectNetworkNameDialog.h"
#include "NetworkNameDialogs.h"
#include "NetworkNameSettingsDialog.h"
#include "AddressTools.h"
#include "RunningProgram.h"
#include "WhoisClient.h"
#include "ZelnaApp.h"
#include "support/MenuCommand.h"

namespace {

using test_support::Command;

using namespace std::chrono_literals;

// Runs the test's steps on a tool dialog when the program shows it, then answers it with the
// returned button; message boxes are noted and answered OK.
class ToolDialogs : public wxModalDialogHook {
public:
    explicit ToolDialogs(std::function<int(wxDialog*)> steps) : m_Steps(std::move(steps)) { Register(); }
    ~ToolDialogs() override { Unregister(); }
    int Shown() const { return m_Shown; }
    const std::vector<std::string>& Messages() const { return m_Messages; }

protected:
    int Enter(wxDialog* dialog) override
    {
        if (auto* message = dynamic_cast<wxMessageDialog*>(dialog)) {
            m_Messages.push_back(message->GetMessage().utf8_string());
            return wxID_OK;
        }
        // The adapter selection of the start is the running program's business.
        if (dynamic_cast<CNetworkNamesDialog*>(dialog) == nullptr && dynamic_cast<CAddressLookupDialog*>(dialog) == nullptr &&
            dynamic_cast<CPingDialog*>(dialog) == nullptr && dynamic_cast<CSelectNetworkNameDialog*>(dialog) == nullptr)
            return wxID_NONE;
        ++m_Shown;
        dialog->Show();
        const int answer = m_Steps(dialog);
        Screenshot(dialog);
        dialog->Hide();
        return answer;
    }
    void Exit(wxDialog*) override {}

public:
    static void Screenshot(wxDialog* dialog)
    {
        const char* folder = std::getenv("ZELNA_SCREENSHOT_DIR");
        if (folder == nullptr)
            return;
        dialog->Raise();
        PumpUntil([] { return false; }, 500ms);
        std::string name = dialog->GetTitle().utf8_string();
        for (char& c : name)
            if (c == ' ')
                c = '-';
        const std::string command = "import -window root '" + std::string(folder) + "/" + name + ".png'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }

    std::function<int(wxDialog*)> m_Steps;
    int m_Shown = 0;
    std::vector<std::string> m_Messages;
};

// A WHOIS client that answers from the test: nothing here reaches the network.
class CNoWhois : public IWhoisClient {
public:
    bool Query(const std::string& server, const std::string& query, std::string* answer) override
    {
        Queries.push_back(server + " " + query);
        *answer = "Domain Name: " + query + "\nRegistrar: Example\n";
        return true;
    }
    std::vector<std::string> Queries;
};

bool CanEcho()
{
    CIcmpProber prober;
    std::string error;
    return prober.Open(&error);
}

class AddressToolsTest : public test_support::RunningProgramTest {
protected:
    void Start()
    {
        CancelAdapterDialogs();
        ASSERT_TRUE(theApp().InitInstance());
    }
    static int RowNamed(CNetworkNamesDialog* window, const char* shown)
    {
        for (int row = 0; row < window->List()->GetNumberRows(); ++row)
            if (window->List()->GetCellValue(row, 0) == shown)
                return row;
        return -1;
    }
    static NETWORK_NAME_RECORD NamedRecord(BYTE last, const char* name)
    {
        NETWORK_NAME_RECORD record{};
        std::strcpy(record.Name, name);
        record.Type = NAME_TYPE_IPV4;
        record.AddressLength = 4;
        record.ProtocolAddress[0] = 192;
        record.ProtocolAddress[1] = 0;
        record.ProtocolAddress[2] = 2;
        record.ProtocolAddress[3] = last;
        record.State = NAME_STATE_STORED;
        record.UserNamed = 1;
        return record;
    }
};

TEST_F(AddressToolsTest, TheNamesWindowEditsCopiesAndStoresThemOnOk)
{
    Start();
    CNetworkNames& names = theApp().NetworkNames();
    NETWORK_NAME_RECORD first = NamedRecord(1, "printer");
    names.AddRecord(&first);
    NETWORK_NAME_RECORD second = NamedRecord(2, "gateway");
    names.AddRecord(&second);
    const int held = names.GetCount();

    // Reset and Cancel: the database keeps its names.
    {
        ToolDialogs dialogs([](wxDialog* dialog) {
            auto* window = dynamic_cast<CNetworkNamesDialog*>(dialog);
            EXPECT_NE(window, nullptr);
            if (window == nullptr)
                return wxID_CANCEL;
            // The program may have learnt names of its own host too.
            const int gateway = RowNamed(window, "gateway*");
            EXPECT_GE(gateway, 0);
            if (gateway >= 0) {
                EXPECT_EQ(window->List()->GetCellValue(gateway, 1), "IPv4");
                EXPECT_EQ(window->List()->GetCellValue(gateway, 2), "192.0.2.2");
            }
            EXPECT_GE(RowNamed(window, "printer*"), 0);
            // The commands on the list show their images beside their labels.
            for (const int id : {1006, 1009, 1011, 1055, 1065, 1084, 1083}) {
                auto* button = dynamic_cast<wxButton*>(window->FindWindow(id));
                EXPECT_TRUE(button != nullptr && button->GetBitmap().IsOk()) << "button " << id;
            }
            window->OnReset();
            EXPECT_EQ(window->List()->GetNumberRows(), 0);
            return wxID_CANCEL;
        });
        EXPECT_TRUE(Command(ID_NETWORK_NAMES));
        EXPECT_EQ(dialogs.Shown(), 1);
    }
    EXPECT_EQ(names.GetCount(), held);

    // Delete the selected row and OK: the database holds the rest.
    {
        ToolDialogs dialogs([](wxDialog* dialog) {
            auto* window = dynamic_cast<CNetworkNamesDialog*>(dialog);
            if (window == nullptr)
                return wxID_CANCEL;
            const int rows = window->List()->GetNumberRows();
            window->List()->SelectRow(RowNamed(window, "gateway*"));
            window->OnDeleteSelected();
            EXPECT_EQ(window->List()->GetNumberRows(), rows - 1);
            EXPECT_LT(RowNamed(window, "gateway*"), 0);
            EXPECT_TRUE(window->TransferDataFromWindow());
            return wxID_OK;
        });
        EXPECT_TRUE(Command(ID_NETWORK_NAMES));
    }
    char name[NETWORK_NAME_LENGTH];
    EXPECT_TRUE(names.LookupName(NAME_TYPE_IPV4, first.ProtocolAddress, name));

    // The pick list of the address fields: the caller's name makes its row current, OK returns it.
    NETWORK_NAME_RECORD asked{};
    asked.Type = NAME_TYPE_IPV4;
    std::strcpy(asked.Name, "PRINTER");
    std::memcpy(asked.ProtocolAddress, first.ProtocolAddress, 4);
    {
        CSelectNetworkNameDialog select(theApp().MainFrame(), AppToolServices(), asked);
        EXPECT_EQ(select.List()->GetCellValue(select.List()->GetGridCursorRow(), 0), "printer");
        EXPECT_TRUE(select.TransferDataFromWindow());
        EXPECT_EQ(select.GetRecord().ProtocolAddress[3], 1);
        std::strcpy(asked.Name, "nobody");
        CSelectNetworkNameDialog none(theApp().MainFrame(), AppToolServices(), asked);
        EXPECT_TRUE(none.TransferDataFromWindow());
        EXPECT_STREQ(none.GetRecord().Name, "nobody") << "without a matching row the record comes back unchanged";
    }

    // The settings: a day count out of range keeps them; a good one is obeyed at once.
    {
        ToolDialogs messages([](wxDialog*) { return wxID_CANCEL; });
        CNetworkNameSettingsDialog settings(theApp().MainFrame(), AppToolServices());
        settings.Show();
        ToolDialogs::Screenshot(&settings);
        settings.DaysEdit()->SetValue("91");
        EXPECT_FALSE(settings.Validate());
        EXPECT_EQ(messages.Messages(), (std::vector<std::string>{"The value specified must be between 0 and 90."}));
        settings.DaysEdit()->SetValue("30");
        settings.KindBox(0)->SetValue(false);
        EXPECT_TRUE(settings.Validate());
        EXPECT_EQ(theApp().m_NameSettings.RemoveAfterDays, 30u);
        EXPECT_EQ(theApp().m_NameSettings.NetworkNameTypes & 1u, 0u);
        EXPECT_EQ(names.GetOptions().NetworkNameTypes, theApp().m_NameSettings.NetworkNameTypes);
        settings.Hide();
    }
    // "Include IPv4 Subnets": the subnet grid shows the kept subnets; OK keeps its rows, and the
    // database takes them at once.
    {
        CNetworkNameSettingsDialog settings(theApp().MainFrame(), AppToolServices());
        ASSERT_NE(settings.SubnetList(), nullptr);
        EXPECT_EQ(settings.SubnetList()->GetId(), 1013);
        EXPECT_EQ(settings.SubnetList()->GetNumberRows(), static_cast<int>(theApp().m_NameSettings.TotalAddressFilters));
        SUBNET_FILTER_RULE subnet{};
        std::strcpy(subnet.Text, "192.168.7.255");
        const BYTE address[4] = {192, 168, 7, 255};
        std::memcpy(subnet.Address, address, 4);
        ASSERT_EQ(settings.Subnets().Append(subnet), 0);
        EXPECT_TRUE(settings.Validate());
        EXPECT_EQ(theApp().m_NameSettings.TotalAddressFilters, 1u);
        EXPECT_STREQ(theApp().m_NameSettings.NetworkNameAddresses[0].Text, "192.168.7.255");
        EXPECT_EQ(names.GetOptions().TotalAddressFilters, 1u);
        CNetworkNameSettingsDialog again(theApp().MainFrame(), AppToolServices());
        EXPECT_EQ(again.SubnetList()->GetNumberRows(), 1);
        EXPECT_EQ(again.SubnetList()->GetCellValue(0, 1), "192.168.7.255");
    }
    // The address fields' "..." opens the same "Select Network Name" dialog on the field's name.
    {
        ToolDialogs pick([](wxDialog* dialog) {
            auto* select = dynamic_cast<CSelectNetworkNameDialog*>(dialog);
            EXPECT_NE(select, nullptr);
            if (select == nullptr)
                return wxID_CANCEL;
            EXPECT_EQ(select->List()->GetCellValue(select->List()->GetGridCursorRow(), 0), "printer");
            EXPECT_TRUE(select->TransferDataFromWindow());
            return wxID_OK;
        });
        std::string picked;
        BYTE address16[16] = {};
        EXPECT_TRUE(PickNetworkName(theApp().MainFrame(), names, NAME_TYPE_IPV4, "printer", &picked, address16));
        EXPECT_EQ(pick.Shown(), 1);
        EXPECT_EQ(picked, "printer");
        NAME_KEY key;
        CNetworkNames::MakeRecordKey(first, &key);
        EXPECT_EQ(std::memcmp(address16, key.Bytes, 16), 0);
    }

    // Edit: an emptied name empties the record's name and leaves the user's mark as it was.
    {
        NETWORK_NAME_RECORD record = NamedRecord(9, "old");
        record.UserNamed = 0;
        CEditNetworkNameDialog edit(theApp().MainFrame(), record, theApp().Formatter());
        edit.Show();
        ToolDialogs::Screenshot(&edit);
        edit.NameEdit()->SetValue("");
        EXPECT_TRUE(edit.TransferDataFromWindow());
        EXPECT_STREQ(edit.GetRecord().Name, "");
        EXPECT_EQ(edit.GetRecord().UserNamed, 0);
        edit.Hide();
    }
    EXPECT_FALSE(names.LookupName(NAME_TYPE_IPV4, second.ProtocolAddress, name)) << "the deleted row is gone";
    CloseProgram();
}

// The two name lists show every cell of their fixed columns whole, the time with its fractions of
// a second (microseconds in the pick list) and an IPX address among them.
TEST_F(AddressToolsTest, TheNameListsShowTheirCellsWhole)
{
    Start();
    CNetworkNames& names = theApp().NetworkNames();
    NETWORK_NAME_RECORD ipv4 = NamedRecord(1, "printer");
    NETWORK_NAME_RECORD ipx{};
    std::strcpy(ipx.Name, "file server");
    ipx.Type = NAME_TYPE_IPX;
    ipx.AddressLength = 10;
    std::memset(ipx.ProtocolAddress, 0xDD, 10);
    ipx.State = NAME_STATE_STORED;
    NETWORK_NAME_RECORD mac{};
    std::strcpy(mac.Name, "switch");
    mac.Type = NAME_TYPE_MAC;
    mac.AddressLength = 6;
    std::memset(mac.MacAddress, 0xDD, 6);
    mac.State = NAME_STATE_STORED;
    for (NETWORK_NAME_RECORD* record : {&ipv4, &ipx, &mac}) {
        constexpr ULONGLONG kLastMicrosecondOfNovember = 134405567999999990ULL;
        record->LastUpdated.dwLowDateTime = static_cast<DWORD>(kLastMicrosecondOfNovember);
        record->LastUpdated.dwHighDateTime = static_cast<DWORD>(kLastMicrosecondOfNovember >> 32);
        names.AddRecord(record);
    }
    {  // the windows go before the program
        CNetworkNamesDialog window(theApp().MainFrame(), AppToolServices());
        window.Show();
        CSelectNetworkNameDialog selectIpx(theApp().MainFrame(), AppToolServices(), ipx);
        selectIpx.Show();
        CSelectNetworkNameDialog selectMac(theApp().MainFrame(), AppToolServices(), mac);
        selectMac.Show();
        PumpUntil([] { return false; }, std::chrono::milliseconds(200));
        struct {
            const char* List;
            wxGrid* Grid;
            int FirstFixedColumn;  // the Names list's name column takes the room the others leave
        } const lists[] = {{"Network Names", window.List(), 1},
                           {"Select Network Name, IPX", selectIpx.List(), 0},
                           {"Select Network Name, MAC", selectMac.List(), 0}};
        for (const auto& list : lists) {
            SCOPED_TRACE(list.List);
            EXPECT_GT(list.Grid->GetNumberRows(), 0);
            for (int row = 0; row < list.Grid->GetNumberRows(); ++row)
                for (int column = list.FirstFixedColumn; column < list.Grid->GetNumberCols(); ++column) {
                    const wxString text = list.Grid->GetCellValue(row, column);
                    EXPECT_GE(list.Grid->GetColSize(column), list.Grid->GetTextExtent(text).x + list.Grid->FromDIP(4))
                        << "row " << row << ", column " << column << ": " << text;
                }
        }
        selectMac.Hide();
        selectIpx.Hide();
        window.Hide();
    }
    CloseProgram();
}

// Every column of the look-up tool's hop list is in view when it opens, its last ("RT (ms)") too.
TEST_F(AddressToolsTest, TheLookUpToolShowsEveryColumnWhole)
{
    Start();
    ToolDialogs dialogs([](wxDialog* dialog) {
        auto* tool = dynamic_cast<CAddressLookupDialog*>(dialog);
        EXPECT_NE(tool, nullptr);
        if (tool == nullptr)
            return wxID_CANCEL;
        wxListCtrl* list = tool->HopList();
        int right = 0;
        for (int column = 0; column < list->GetColumnCount(); ++column)
            right += list->GetColumnWidth(column);
        EXPECT_EQ(list->GetColumnCount(), 4);
        EXPECT_LE(right, list->GetClientSize().x);
        EXPECT_GE(list->GetColumnWidth(3), list->GetTextExtent("RT (ms)").x);
        return wxID_CANCEL;
    });
    EXPECT_TRUE(Command(ID_ADDRESS_LOOKUP));
    EXPECT_EQ(dialogs.Shown(), 1);
    CloseProgram();
}

TEST_F(AddressToolsTest, TheLookUpToolTracesToTheLoopbackAddress)
{
    if (!CanEcho())
        GTEST_SKIP() << "no ICMP socket for this process";
    Start();
    CNoWhois whois;
    ToolDialogs dialogs([&whois](wxDialog* dialog) {
        auto* tool = dynamic_cast<CAddressLookupDialog*>(dialog);
        EXPECT_NE(tool, nullptr);
        if (tool == nullptr)
            return wxID_CANCEL;
        EXPECT_EQ(tool->GetStatusText(), "Traceroute ready.");
        tool->SetWhoisClient(&whois);
        tool->AddressBox()->SetValue("127.0.0.1");
        tool->OnStart();
        EXPECT_TRUE(tool->IsRunning());
        EXPECT_TRUE(PumpUntil([tool] { return !tool->IsRunning(); }, 20s));
        EXPECT_FALSE(tool->Hops().empty());
        if (!tool->Hops().empty()) {
            EXPECT_EQ(tool->Hops()[0].Address, "127.0.0.1");
            EXPECT_EQ(tool->HopList()->GetItemCount(), static_cast<int>(tool->Hops().size()));
            EXPECT_EQ(tool->HopList()->GetItemText(0, 1), "127.0.0.1");
        }
        EXPECT_EQ(tool->GetStatusText(), "Traceroute completed.");
        EXPECT_NE(tool->AddressBox()->FindString("127.0.0.1"), wxNOT_FOUND)
            << "the typed address is in the history";
        return wxID_CANCEL;
    });
    EXPECT_TRUE(Command(ID_ADDRESS_LOOKUP));
    EXPECT_EQ(dialogs.Shown(), 1);
    EXPECT_TRUE(dialogs.Messages().empty());
    CloseProgram();
}

TEST_F(AddressToolsTest, ThePingToolRunsASeriesAgainstTheLoopbackAddress)
{
    if (!CanEcho())
        GTEST_SKIP() << "no ICMP socket for this process";
    Start();
    bool ignoredWhileRunning = false;
    ToolDialogs dialogs([&ignoredWhileRunning](wxDialog* dialog) {
        auto* tool = dynamic_cast<CPingDialog*>(dialog);
        EXPECT_NE(tool, nullptr);
        if (tool == nullptr)
            return wxID_CANCEL;
        tool->SetReplyPause(300);
        tool->AddressBox()->SetValue("127.0.0.1");
        tool->CountBox()->SetValue("4");
        tool->TtlBox()->SetValue("64");
        tool->OnStart();
        EXPECT_TRUE(tool->IsRunning());
        PumpUntil([] { return theApp().Engine().GetIgnoreToolTraffic() != FALSE; }, 2s);
        ignoredWhileRunning = theApp().Engine().GetIgnoreToolTraffic() != FALSE;
        EXPECT_TRUE(PumpUntil([tool] { return !tool->IsRunning(); }, 30s));
        EXPECT_EQ(tool->Rows().Size(), 4u);
        if (tool->Rows().Size() == 4) {
            EXPECT_EQ(tool->Rows()[3].Sequence, 3);
            EXPECT_EQ(tool->Rows()[0].Message.rfind("Reply from 127.0.0.1: bytes=64 time=", 0), 0u)
                << tool->Rows()[0].Message;
        }
        EXPECT_EQ(tool->RequestList()->GetItemCount(), 4);
        EXPECT_EQ(tool->RequestList()->GetItemText(3, 0), "4");
        EXPECT_EQ(tool->ValueText(0), "4");
        EXPECT_EQ(tool->ValueText(2), "0");
        EXPECT_TRUE(tool->ValueText(3).EndsWith(" ms"));
        // An out-of-range number keeps the series from starting and is stored as typed at Close.
        tool->TtlBox()->SetValue("300");
        tool->OnStart();
        EXPECT_FALSE(tool->IsRunning());
        tool->StoreSettings();
        return wxID_CANCEL;
    });
    EXPECT_TRUE(Command(ID_PING));
    EXPECT_TRUE(ignoredWhileRunning) << "the tool's traffic is kept out of the statistics while it runs";
    EXPECT_FALSE(theApp().Engine().GetIgnoreToolTraffic());
    EXPECT_EQ(dialogs.Messages(), (std::vector<std::string>{"The value specified must be between 1 and 255."}));
    EXPECT_EQ(theApp().m_Settings.PingTTL, 300u);
    EXPECT_EQ(theApp().m_Settings.PingCount, 4u);
    CloseProgram();
}

}  // namespace
