// Every item of the main frame's menus and submenus, and of the context menus of the packet list,
// the decoded pane and the hex pane, in the situations that change them: no capture window, a
// loaded file, a running capture and a stopped one. Each item's state is asked as the menu asks when it opens; the table
// below says which items are offered in which situation. Every offered item is then chosen and must
// reach a handler: one whose text ends in "..." opens a dialog or a window, a check item changes its
// mark, any other is taken by a handler.
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <wx/aui/auibar.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/toplevel.h>

#include "CaptureState.h"
#include "ContextMenu.h"
#include "CommandIdMap.h"
#include "CommandIds.h"
#include "DecodedPacketView.h"
#include "HexPacketView.h"
#include "DialogWatch.h"
#include "GuiTestSupport.h"
#include "HelpPages.h"
#include "PacketListCommands.h"
#include "PacketListGrid.h"
#include "PacketSplitterView.h"
#include "PacketView.h"
#include "PacketViewerDialog.h"
#include "PrintCommands.h"
#include "RunningProgram.h"
#include "StatisticsTabView.h"
#include "ViewToolBar.h"
#include "ZELNADoc.h"
#include "ZelnaApp.h"
#include "support/FrameSender.h"
#include "support/VethPair.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

enum Situation { NO_DOCUMENT, LOADED_FILE, RUNNING_CAPTURE, STOPPED_CAPTURE, SITUATIONS };
const char* const kSituationNames[] = {"no capture window", "a loaded file", "a running capture", "a stopped capture"};

// One item: its path of menu texts, and per situation (in the order of Situation) 'E' offered,
// '-' greyed, ' ' not in the menu.
struct MENU_ROW {
    const char* Path;
    const char* States;
};

// The menu bar. Submenus are offered in every situation: their items carry the states.
const MENU_ROW kMenuBar[] = {
    {"File", "EEEE"},
    {"File > Open...", "EE-E"},
    {"File > Close", "-EEE"},
    {"File > Save As...", "-E-E"},
    {"File > Save as ZIP", "-E-E"},
    {"File > Save Selected...", "----"},
    {"File > Save View as Tab Delimited...", "-E-E"},
    {"File > Save View as HTML...", "-E-E"},
    {"File > Save View as XML...", "-EEE"},
    {"File > Save View as Bitmap...", "----"},
    {"File > Print...", "-EEE"},
    {"File > Print Preview", "-EEE"},
    {"File > Print Setup...", "EEEE"},
    {"File > Exit", "EEEE"},
    {"Edit", "EEEE"},
    {"Edit > Copy", "----"},
    {"Edit > Find...", "--EE"},
    {"Edit > Select All", "-E-E"},
    {"View", "EEEE"},
    {"View > Network Dashboard", "EEEE"},
    {"View > Full Screen", "EEEE"},
    {"View > Application Look", "EEEE"},
    {"View > Application Look > Windows XP", "EEEE"},
    {"View > Application Look > Office 2003", "EEEE"},
    {"View > Application Look > Office 2007 Aqua", "EEEE"},
    {"View > Application Look > Office 2007 Luna", "EEEE"},
    {"View > Application Look > Office 2007 Obsidian", "EEEE"},
    {"View > Application Look > Office 2007 Silver", "EEEE"},
    {"View > Application Look > Office 2010 Black", "EEEE"},
    {"View > Application Look > Office 2010 Blue", "EEEE"},
    {"View > Application Look > Office 2010 Silver", "EEEE"},
    {"View > Application Look > Visual Studio 2005", "EEEE"},
    {"View > Application Look > Visual Studio 2008", "EEEE"},
    {"View > Application Look > Visual Studio 2010", "EEEE"},
    {"View > Application Look > Carbon", "EEEE"},
    {"View > Show Adapter Vendor", "EEEE"},
    {"View > Show Host Name", "EEEE"},
    {"View > Show Address and Host Name", "EEEE"},
    {"View > Use English (United States) Formatting", "----"},
    {"View > Packet Layout", "EEEE"},
    {"View > Packet Layout > Layout 1", "-EEE"},
    {"View > Packet Layout > Layout 2", "-EEE"},
    {"View > Packet Layout > Layout 3", "-EEE"},
    {"View > Packet Layout > Layout 4", "-EEE"},
    {"View > Packet Layout > Layout 5", "-EEE"},
    {"View > Packet Views", "EEEE"},
    {"View > Packet Views > Decoded Packet View", "-EEE"},
    {"View > Packet Views > Hex Packet View", "-EEE"},
    {"View > Packet Views > Both Packet Views", "-EEE"},
    {"View > Chart Format", "EEEE"},
    {"View > Chart Format > Pie Chart", "----"},
    {"View > Chart Format > Vertical Bar Chart", "----"},
    {"View > Chart Format > Horizontal Bar Chart", "----"},
    {"View > Chart", "EEEE"},
    {"View > Chart > Scroll Chart to Start", "----"},
    {"View > Chart > Scroll Chart to Previous Page", "----"},
    {"View > Chart > Scroll Chart to Next Page", "----"},
    {"View > Chart > Scroll Chart to End", "----"},
    {"View > Chart > Chart Data Viewer", "----"},
    {"View > Chart > Interlaced Background for Y Axis", "----"},
    {"View > Chart > Custom Chart Settings...", "----"},
    {"View > Pause Active View", "----"},
    {"View > Resume All Views", "EEEE"},
    {"View > Sort Interval", "EEEE"},
    {"View > Sort Interval > Manual", "EEEE"},
    {"View > Sort Interval > 5 Seconds", "EEEE"},
    {"View > Sort Interval > 10 Seconds", "EEEE"},
    {"View > Sort Interval > 15 Seconds", "EEEE"},
    {"View > Sort Interval > 30 Seconds", "EEEE"},
    {"View > Sort Interval > 45 Seconds", "EEEE"},
    {"View > Sort Interval > 1 Minute", "EEEE"},
    {"View > Sort Interval > 2 Minutes", "EEEE"},
    {"View > Sort Interval > 3 Minutes", "EEEE"},
    {"View > Sort Interval > 5 Minutes", "EEEE"},
    {"View > Sort Interval > 10 Minutes", "EEEE"},
    {"View > Sort Now", "-EEE"},
    {"View > Maximize Pane", "EEEE"},
    {"View > Restore Panes", "EEEE"},
    {"View > Expand All", "----"},
    {"View > Collapse All", "----"},
    {"View > Reset Window Contents", "E-E-"},
    {"View > Reset History View", "----"},
    {"Capture", "EEEE"},
    {"Capture > New Capture...", "EE-E"},
    {"Capture > Start", "EE-E"},
    {"Capture > Stop", "--E-"},
    {"Capture > Pause", "--E-"},
    {"Capture > Settings...", "--E-"},
    {"Capture > Settings Tabs", "EEEE"},
    {"Capture > Settings Tabs > Addresses Tab...", "--E-"},
    {"Capture > Settings Tabs > Protocol Tab...", "--E-"},
    {"Capture > Settings Tabs > Packets Tab...", "--E-"},
    {"Capture > Settings Tabs > Patterns Tab...", "--E-"},
    {"Capture > Settings Tabs > Diagnosis Tab...", "--E-"},
    {"Capture > IP Capture Wizard...", "EE-E"},
    {"Capture > QuickCapture", "-E-E"},
    {"Capture > Make Capture Filter from Item...", "-E-E"},
    {"Capture > Select Network Adapter...", "EE-E"},
    {"Capture > Disable Loopback", "EE-E"},
    {"Capture > Minimize Application Window", "EEEE"},
    {"Packet", "EEEE"},
    {"Packet > Go to Packet Number...", "--EE"},
    {"Packet > Move to Packet", "EEEE"},
    {"Packet > Move to Packet > Move to First", "----"},
    {"Packet > Move to Packet > Move to Previous", "----"},
    {"Packet > Move to Packet > Move to Next", "--EE"},
    {"Packet > Move to Packet > Move to Last", "--EE"},
    {"Packet > Move to Selected Packet", "EEEE"},
    {"Packet > Move to Selected Packet > Move to First Selected", "-E-E"},
    {"Packet > Move to Selected Packet > Move to Previous Selected", "-E-E"},
    {"Packet > Move to Selected Packet > Move to Next Selected", "-E-E"},
    {"Packet > Move to Selected Packet > Move to Last Selected", "-E-E"},
    {"Packet > Move to Highlighted Packet", "EEEE"},
    {"Packet > Move to Highlighted Packet > Move to First Highlighted", "-EEE"},
    {"Packet > Move to Highlighted Packet > Move to Previous Highlighted", "-EEE"},
    {"Packet > Move to Highlighted Packet > Move to Next Highlighted", "-EEE"},
    {"Packet > Move to Highlighted Packet > Move to Last Highlighted", "-EEE"},
    {"Packet > Highlight Packet", "EEEE"},
    {"Packet > Highlight Packet > Toggle Highlight", "-EEE"},
    {"Packet > Highlight Packet > Highlight Selected Packets", "-EEE"},
    {"Packet > Highlight Packet > Highlight All Packets", "-EEE"},
    {"Packet > Highlight Packet > Reset Highlighted Packets", "-EEE"},
    {"Packet > Select Related Packets", "EEEE"},
    {"Packet > Select Related Packets > By Source address", "-EEE"},
    {"Packet > Select Related Packets > By Destination address", "-EEE"},
    {"Packet > Select Related Packets > Both Source and Destination addresses", "-EEE"},
    {"Packet > Select Related Packets > By Protocol", "-EEE"},
    {"Packet > Select Related Packets > By Source Port", "-EEE"},
    {"Packet > Select Related Packets > By Target Port", "-EEE"},
    {"Packet > Select Related Packets > By Conversation", "-EEE"},
    {"Packet > Hide Packets", "EEEE"},
    {"Packet > Hide Packets > Hide Selected", "----"},
    {"Packet > Hide Packets > Hide all but Selected", "----"},
    {"Packet > Hide Packets > Hide Conversation", "-EEE"},
    {"Packet > Unhide All", "----"},
    {"Packet > Invert Selection", "---E"},
    {"Packet > Clear All Selections", "----"},
    {"Packet > Show Packet in New Window...", "-EEE"},
    {"Packet > Follow Stream...", "-EEE"},
    {"Packet > Set Relative Time", "-EEE"},
    {"Packet > Show Packet", "----"},
    {"Packet > Show Related Packet", "----"},
    {"Packet > Show TCP Details", "-EEE"},
    {"Packet > Show TCP Protocol Summary", "-EEE"},
    {"Packet > Auto Scroll", "-EEE"},
    {"Tools", "EEEE"},
    {"Tools > Display Options...", "EEEE"},
    {"Tools > Network Statistics Filters...", "EEEE"},
    {"Tools > TCP/UDP Protocol Definitions...", "EEEE"},
    {"Tools > Network Names...", "EEEE"},
    {"Tools > IP Quillet...", "EEEE"},
    {"Tools > Ping Remote Host...", "EEEE"},
    {"Window", "EEEE"},
    {"Window > Close", "-EEE"},
    {"Window > Close All", "-EEE"},
    {"Window > Next", "-EEE"},
    {"Window > Previous", "-EEE"},
    {"Help", "EEEE"},
    {"Help > Tutorial...", "EEEE"},
    {"Help > Getting Started...", "EEEE"},
    {"Help > Index...", "EEEE"},
    {"Help > Search...", "EEEE"},
    {"Help > Keyboard...", "EEEE"},
    {"Help > Toolbar...", "EEEE"},
    {"Help > Using Help", "EEEE"},
    {"Help > QRX Home Page...", "EEEE"},
    {"Help > QRX Support on the Web...", "EEEE"},
    {"Help > View Online FAQ...", "EEEE"},
    {"Help > Check for Updates...", "EEEE"},
    {"Help > Ordering Information...", "EEEE"},
    {"Help > Order Form...", "EEEE"},
    {"Help > About Veltrix/Ethernet...", "EEEE"},
    {"File > (recent file)", " E-E"},
    {"Window > (open window)", "EEEE"},
};

// Items that the test does not choose: what they do ends the situation or the program, and other
// tests show it.
const std::set<std::string> kNotChosen = {
    "File > Exit",  "File > Close",        "Window > Close",         "Window > Close All",
    "Window > (open window)",
    "Capture > New Capture...", "Capture > Start", "Capture > Stop", "Capture > Pause",
    "View > Full Screen",
    // The desktop's own page setup dialog does not pass through wx's modal dialogs.
    "File > Print Setup...",
    // Empties the running capture that the next situation stops: ShellDialogsTest chooses it.
    "View > Reset Window Contents",
    // Starts a capture: the test chooses it on its own, below.
    "Capture > QuickCapture", "List > QuickCapture",
    // Makes the row's filter the default profile, which the capture started below would then use.
    "Capture > Make Capture Filter from Item...", "List > Make Capture Filter from Item...",
};

// The packet list's context menu ("List"), the decoded pane's ("Decoded") and the hex pane's ("Hex"); an item that names an
// address is kept up to its "...". Without a capture window there is no pane to ask.
const MENU_ROW kContextMenus[] = {
    {"List > Go to Packet Number...", " -EE"},
    {"List > Show Packet in New Window...", " EEE"},
    {"List > Follow Stream...", " EEE"},
    {"List > Highlight Packet", " EEE"},
    {"List > Highlight Packet > Toggle Highlight", " EEE"},
    {"List > Highlight Packet > Highlight Selected Packets", " EEE"},
    {"List > Highlight Packet > Highlight All Packets", " EEE"},
    {"List > Highlight Packet > Reset Highlighted Packets", " EEE"},
    {"List > Set Relative Time", " EEE"},
    {"List > QuickCapture", " E-E"},
    {"List > Make Capture Filter from Item...", " E-E"},
    {"List > Add Network Name...", " EEE"},
    {"List > IP Quillet...", " EEE"},
    {"List > Copy", " ---"},
    {"List > Find...", " -EE"},
    {"List > Clear All Selections", " ---"},
    {"List > Select All", " E-E"},
    {"List > Select Related Packets", " EEE"},
    {"List > Select Related Packets > By Source address", " EEE"},
    {"List > Select Related Packets > By Destination address", " EEE"},
    {"List > Select Related Packets > Both Source and Destination addresses", " EEE"},
    {"List > Select Related Packets > By Protocol", " EEE"},
    {"List > Select Related Packets > By Source Port", " EEE"},
    {"List > Select Related Packets > By Target Port", " EEE"},
    {"List > Select Related Packets > By Conversation", " EEE"},
    {"List > Hide Packets", " EEE"},
    {"List > Hide Packets > Hide Selected", " ---"},
    {"List > Hide Packets > Hide all but Selected", " ---"},
    {"List > Hide Packets > Hide Conversation", " EEE"},
    {"List > Unhide All", " ---"},
    {"List > Save Selected...", " ---"},
    {"List > Save View as Tab Delimited...", " E-E"},
    {"List > Save View as HTML...", " E-E"},
    {"List > Save View as XML...", " EEE"},
    {"List > Print...", " EEE"},
    {"List > Maximize Pane", " EEE"},
    {"List > Restore Panes", " EEE"},
    {"Decoded > Go to Packet Number...", " -EE"},
    {"Decoded > Move to First", " ---"},
    {"Decoded > Move to Previous", " ---"},
    {"Decoded > Move to Next", " -EE"},
    {"Decoded > Move to Last", " -EE"},
    {"Decoded > Copy", " EEE"},
    {"Decoded > Select All", " EEE"},
    {"Decoded > Print...", " EEE"},
    {"Decoded > Expand All", " EEE"},
    {"Decoded > Collapse All", " EEE"},
    {"Decoded > Maximize Pane", " EEE"},
    {"Decoded > Restore Panes", " EEE"},
    {"Hex > Go to Packet Number...", " EEE"},
    {"Hex > Move to First", " ---"},
    {"Hex > Move to Previous", " ---"},
    {"Hex > Move to Next", " -EE"},
    {"Hex > Move to Last", " -EE"},
    {"Hex > Copy", " EEE"},
    {"Hex > Maximize Pane", " EEE"},
    {"Hex > Restore Panes", " EEE"},
};

// A menu item's path, texts without mnemonics or accelerators.
struct SEEN_ITEM {
    std::string Path;
    int Id = 0;
    bool Submenu = false;
    bool Checkable = false;
    bool Enabled = false;
    bool Checked = false;
};

void Walk(wxMenu* menu, const std::string& prefix, std::vector<SEEN_ITEM>* out)
{
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSeparator())
            continue;
        SEEN_ITEM seen;
        seen.Path = prefix + " > " + item->GetItemLabelText().utf8_string();
        if (item->GetId() >= wxID_FILE1 && item->GetId() <= wxID_FILE9)
            seen.Path = prefix + " > (recent file)";
        // The Window menu's list of the open windows, its only items with a check.
        if (prefix == "Window" && item->IsCheckable())
            seen.Path = prefix + " > (open window)";
        seen.Id = item->GetId();
        seen.Submenu = item->IsSubMenu();
        seen.Checkable = item->IsCheckable();
        seen.Enabled = item->IsEnabled();
        seen.Checked = item->IsCheckable() && item->IsChecked();
        out->push_back(seen);
        if (item->IsSubMenu())
            Walk(item->GetSubMenu(), seen.Path, out);
    }
}

// Every item of the menu bar as it shows when its menu opens: the frame asks each item (submenus
// and their items included) before the menu is drawn.
std::vector<SEEN_ITEM> MenuBarItems()
{
    CMainFrame* frame = theApp().MainFrame();
    wxMenuBar* bar = frame->GetMenuBar();
    std::vector<SEEN_ITEM> items;
    for (size_t index = 0; index < bar->GetMenuCount(); ++index) {
        wxMenu* menu = bar->GetMenu(index);
        menu->UpdateUI(frame->GetEventHandler());
        // The Help menu loses the tutorial when it first opens.
        wxMenuEvent open(wxEVT_MENU_OPEN, 0, menu);
        frame->ProcessWindowEvent(open);
        menu->UpdateUI(frame->GetEventHandler());
        const std::string title = wxMenuItem::GetLabelText(bar->GetMenuLabel(index)).utf8_string();
        SEEN_ITEM top;
        top.Path = title;
        top.Submenu = true;
        top.Enabled = bar->IsEnabledTop(index);
        items.push_back(top);
        Walk(menu, title, &items);
    }
    return items;
}

void WalkContext(const std::vector<CONTEXT_MENU_ITEM>& items, const std::string& prefix, std::vector<SEEN_ITEM>* out)
{
    for (const CONTEXT_MENU_ITEM& item : items) {
        if (item.Type == CONTEXT_MENU_ITEM::Kind::Separator)
            continue;
        std::string text = wxMenuItem::GetLabelText(wxString::FromUTF8(item.Text)).utf8_string();
        if (const size_t dots = text.find("... "); dots != std::string::npos)
            text.resize(dots + 3);
        SEEN_ITEM seen;
        seen.Path = prefix + " > " + text;
        seen.Id = static_cast<int>(item.Command);
        seen.Submenu = item.Type == CONTEXT_MENU_ITEM::Kind::Submenu;
        seen.Enabled = seen.Submenu || item.Enabled;
        out->push_back(seen);
        if (seen.Submenu)
            WalkContext(item.Items, seen.Path, out);
    }
}

using test_support::DialogWatch;
using test_support::TopLevelWindows;

// The windows that a command opened go again.
void CloseNewWindows(const std::set<wxWindow*>& before)
{
    // Closed as their close box closes them: their owners hear of it (the Find dialog's frame).
    for (wxWindow* window : TopLevelWindows())
        if (!before.contains(window))
            window->Close(true);
    PumpEvents();
}

class MenuCommandsTest : public test_support::RunningProgramTest {
protected:
    void SetUp() override
    {
        RunningProgramTest::SetUp();
        setenv("GSETTINGS_BACKEND", "memory", 1);
        SetPrintToFile(PrintedFile());
        // Addresses are counted instead of opening a browser.
        SetUrlOpener([this](const std::string&) {
            ++m_OpenedPages;
            return true;
        });
        fs::copy_file(std::string(ZELNA_TEST_DATA_DIR) + "/corpus/files/" + kCapture, Root() + "/" + kCapture);
    }
    void TearDown() override
    {
        SetPrintToFile("");
        SetUrlOpener({});
        RunningProgramTest::TearDown();
    }

    // The states the table gives for situation, by path.
    static std::map<std::string, char> Expected(std::span<const MENU_ROW> rows, Situation situation)
    {
        std::map<std::string, char> states;
        for (const MENU_ROW& row : rows)
            states[row.Path] = row.States[situation];
        return states;
    }

    // Compares what the menus show with the table; prints the rows as they are for a new table.
    static void ExpectStates(const std::vector<SEEN_ITEM>& seen, std::span<const MENU_ROW> rows, Situation situation)
    {
        const std::map<std::string, char> expected = Expected(rows, situation);
        std::set<std::string> present;
        for (const SEEN_ITEM& item : seen) {
            present.insert(item.Path);
            const auto found = expected.find(item.Path);
            if (found == expected.end()) {
                ADD_FAILURE() << "not in the table: {\"" << item.Path << "\"} " << (item.Enabled ? 'E' : '-');
                continue;
            }
            EXPECT_EQ(found->second, item.Enabled ? 'E' : '-')
                << item.Path << " with " << kSituationNames[situation];
        }
        for (const auto& [path, state] : expected)
            if (state != ' ' && !present.contains(path))
                ADD_FAILURE() << path << " is missing with " << kSituationNames[situation];
    }

    // Chooses every offered item of the menu bar that the table lets the test choose.
    void ChooseOfferedItems(Situation situation)
    {
        for (const SEEN_ITEM& item : MenuBarItems()) {
            if (item.Submenu || !item.Enabled || kNotChosen.contains(item.Path))
                continue;
            // An item chosen before may have changed what this one can do.
            if (!StillOffered(item.Path))
                continue;
            Choose(item, [&item] {
                wxCommandEvent event(wxEVT_MENU, item.Id);
                event.SetEventObject(theApp().MainFrame()->GetMenuBar());
                if (item.Checkable)
                    event.SetInt(item.Checked ? 0 : 1);
                return theApp().MainFrame()->ProcessWindowEvent(event);
            }, [&item] { return CheckOf(item.Path); }, situation);
        }
    }

    static bool StillOffered(const std::string& path)
    {
        for (const SEEN_ITEM& now : MenuBarItems())
            if (now.Path == path)
                return now.Enabled;
        return false;
    }

    static bool CheckOf(const std::string& path)
    {
        for (const SEEN_ITEM& now : MenuBarItems())
            if (now.Path == path)
                return now.Checked;
        return false;
    }

    // Runs one item and checks that a handler did what the item promises.
    void Choose(const SEEN_ITEM& item, const std::function<bool()>& run, const std::function<bool()>& checked,
                Situation situation)
    {
        const std::set<wxWindow*> before = TopLevelWindows();
        const int dialogs = m_Dialogs.Shown();
        const int pages = m_OpenedPages;
        fs::remove(PrintedFile());
        // Asked now: an item chosen before may have moved this one's mark (the host name switches
        // exclude each other).
        const bool wasChecked = item.Checkable ? checked() : item.Checked;
        const bool taken = run();
        PumpEvents();
        // The list's runs (select related, hide conversation, copy) end on their worker.
        EXPECT_TRUE(PumpUntil([] { return !AnyListBusy(); }, 10s)) << item.Path;
        // Printing goes to a file here instead of the printer dialog.
        const bool opened = m_Dialogs.Shown() > dialogs || TopLevelWindows() != before || fs::exists(PrintedFile()) ||
                            m_OpenedPages > pages;
        CloseNewWindows(before);
        const std::string where = item.Path + " with " + kSituationNames[situation];
        EXPECT_TRUE(taken) << where << ": no handler took it";
        if (item.Path.ends_with("...")) {
            EXPECT_TRUE(opened) << where << ": opened no dialog or window";
        } else if (item.Checkable && item.Id > 0 && !IsRadio(item)) {
            EXPECT_NE(checked(), wasChecked) << where << ": its mark did not change";
        }
    }

    static bool AnyListBusy()
    {
        for (CZELNADoc* document : theApp().CaptureDocuments())
            if (CPacketSplitterView* window = PacketWindow(document); window != nullptr && window->PacketList()->Operations().IsBusy())
                return true;
        return false;
    }

    static bool IsRadio(const SEEN_ITEM& item)
    {
        wxMenuItem* found = theApp().MainFrame()->GetMenuBar()->FindItem(item.Id);
        return found != nullptr && found->IsRadio();
    }

    static CZELNADoc* Open(const std::string& path)
    {
        theApp().OpenDocumentFile(path);
        PumpEvents();
        for (CZELNADoc* document : theApp().CaptureDocuments())
            if (document->IsFileDocument())
                return document;
        return nullptr;
    }

    // The context menus of the document's packet list and decoded pane, as a right click builds them.
    static std::vector<SEEN_ITEM> ContextItems(CZELNADoc* document)
    {
        std::vector<SEEN_ITEM> items;
        CPacketSplitterView* window = document != nullptr ? PacketWindow(document) : nullptr;
        if (window == nullptr)
            return items;
        WalkContext(window->PacketList()->RebuildContextMenu().Items(), "List", &items);
        if (CDecodedPacketView* decoded = window->Decoded())
            WalkContext(decoded->RebuildContextMenu().Items(), "Decoded", &items);
        if (CHexPacketView* hex = window->Hex())
            WalkContext(hex->RebuildContextMenu().Items(), "Hex", &items);
        return items;
    }

    // A context menu's command goes to its pane, and on through the pane's windows when the pane
    // does not run it, as the shown menu sends it.
    void ChooseContextItems(CZELNADoc* document, Situation situation)
    {
        for (const SEEN_ITEM& item : ContextItems(document)) {
            if (item.Submenu || !item.Enabled || kNotChosen.contains(item.Path))
                continue;
            CPacketSplitterView* window = PacketWindow(document);
            CViewEx* pane = item.Path.starts_with("List")      ? static_cast<CViewEx*>(window->PacketList())
                            : item.Path.starts_with("Decoded") ? static_cast<CViewEx*>(window->Decoded())
                                                               : static_cast<CViewEx*>(window->Hex());
            if (pane == nullptr || !pane->IsCommandEnabled(static_cast<UINT>(item.Id)))
                continue;
            Choose(item, [pane, &item] {
                if (pane->RunCommand(static_cast<UINT>(item.Id)))
                    return true;
                wxCommandEvent event(wxEVT_MENU, ToWxId(static_cast<UINT>(item.Id)));
                event.SetEventObject(pane);
                return pane->ProcessWindowEvent(event);
            }, [] { return false; }, situation);
        }
    }

    void CheckSituation(Situation situation, CZELNADoc* document)
    {
        SCOPED_TRACE(kSituationNames[situation]);
        // Each situation starts with every row shown and on the first row, its packet shown in the
        // panes: the commands chosen in the situation before hide rows and move elsewhere.
        if (CPacketSplitterView* window = document != nullptr ? PacketWindow(document) : nullptr) {
            CPacketListGrid* grid = window->PacketList()->Grid();
            grid->Rows().UnhideAll();
            grid->RefreshRows(false);
            grid->ClearSelection();
            grid->GotoRowQuietly(0);
            grid->OnRowChange(0);
            PumpEvents();
        }
        ExpectStates(MenuBarItems(), kMenuBar, situation);
        ExpectStates(ContextItems(document), kContextMenus, situation);
        ChooseOfferedItems(situation);
        if (document != nullptr)
            ChooseContextItems(document, situation);
    }

    std::string PrintedFile() const { return Root() + "/printed.ps"; }

    static constexpr const char* kCapture = "ndpi_NTPv2.pcap";
    DialogWatch m_Dialogs;
    int m_OpenedPages = 0;
};

}  // namespace

TEST_F(MenuCommandsTest, EveryOfferedItemOfTheMenusReachesAHandler)
{
    VethPair pair("zelna-menus", "zma", "zmb", "10.213.23");
    const bool live = pair.Ready();
    if (live) {
        ASSERT_TRUE(UseVethAdapter(pair, "zmb"));
    }
    CancelAdapterDialogs();
    ASSERT_TRUE(theApp().InitInstance());
    PumpEvents();

    CheckSituation(NO_DOCUMENT, nullptr);

    CZELNADoc* loaded = Open(Root() + "/" + kCapture);
    ASSERT_NE(loaded, nullptr);
    CheckSituation(LOADED_FILE, loaded);

    if (!live) {
        CloseProgram();
        GTEST_SKIP() << "the running and stopped capture need root and iproute2 for a veth pair";
    }
    loaded->Modify(false);
    loaded->GetFirstFrame()->Close(true);
    PumpEvents();
    wxCommandEvent start(wxEVT_MENU, ToWxId(ID_CAPTURE_START));
    theApp().MainFrame()->ProcessWindowEvent(start);
    PumpEvents();
    CZELNADoc* capture = theApp().m_pCaptureDoc;
    ASSERT_NE(capture, nullptr);
    std::thread sender([&pair] {
        if (!VethPair::Enter(pair.A()))
            return;
        FrameSender frames("zma", 20);
        frames.Send(200, 5000);
    });
    sender.join();
    EXPECT_TRUE(PumpUntil([&] { return capture->GetPacketIndex().GetCount() >= 200; }, 10s));
    CheckSituation(RUNNING_CAPTURE, capture);

    wxCommandEvent stop(wxEVT_MENU, ToWxId(ID_CAPTURE_STOP));
    theApp().MainFrame()->ProcessWindowEvent(stop);
    PumpEvents();
    ASSERT_EQ(theApp().Engine().GetCaptureState(), CAPTURE_STATE_IDLE);
    CheckSituation(STOPPED_CAPTURE, capture);
    CloseProgram();
}

// The packet window of a loaded file as its user meets it: the list's toolbar, a double click on a
// row, printing the list, the packet toolbar's drop-down buttons and the Window menu.
TEST_F(MenuCommandsTest, ThePacketWindowOfALoadedFileAnswersItsButtonsAndClicks)
{
    CancelAdapterDialogs();
    ASSERT_TRUE(theApp().InitInstance());
    PumpEvents();
    CZELNADoc* loaded = Open(Root() + "/" + kCapture);
    ASSERT_NE(loaded, nullptr);
    CPacketSplitterView* window = PacketWindow(loaded);
    ASSERT_NE(window, nullptr);
    CPacketView* list = window->PacketList();
    ASSERT_GT(list->Grid()->GetNumberRows(), 0);
    list->Grid()->GotoRowQuietly(0);
    CMainFrame* frame = theApp().MainFrame();

    // The list's own toolbar: its buttons follow the list's commands, and a click runs them there.
    CViewToolBar* tools = list->ToolBar();
    ASSERT_NE(tools, nullptr);
    tools->UpdateWindowUI(wxUPDATE_UI_FROMIDLE);
    EXPECT_TRUE(tools->GetToolEnabled(ToWxId(ID_SAVE_VIEW_AS_HTML)));
    EXPECT_TRUE(tools->GetToolEnabled(ToWxId(ID_FILE_PRINT)));
    EXPECT_TRUE(tools->GetToolEnabled(ToWxId(ID_MAXIMIZE_PANE)));
    EXPECT_TRUE(tools->GetToolEnabled(ToWxId(ID_MAKE_CAPTURE_FILTER)));
    const DWORD autoScroll = theApp().m_Settings.ScrollPacketsView;
    EXPECT_EQ(tools->GetToolState(ToWxId(ID_AUTO_SCROLL)), autoScroll != 0);
    tools->OnLeftClick(ToWxId(ID_AUTO_SCROLL), autoScroll == 0);
    EXPECT_NE(theApp().m_Settings.ScrollPacketsView, autoScroll);

    // Print goes to the list's landscape pages, from the menu and from the list's button alike.
    wxCommandEvent print(wxEVT_MENU, wxID_PRINT);
    EXPECT_TRUE(frame->ProcessWindowEvent(print));
    PumpEvents();
    auto printed = [this] {
        std::ifstream file(PrintedFile());
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    };
    EXPECT_NE(printed().find("%%Orientation: Landscape"), std::string::npos);
    EXPECT_NE(printed().find("%%Page: 1"), std::string::npos);
    fs::remove(PrintedFile());
    tools->OnLeftClick(ToWxId(ID_FILE_PRINT), false);
    EXPECT_NE(printed().find("%%Orientation: Landscape"), std::string::npos);

    // A double click on a row shows its packet in a window of its own.
    const size_t viewers = CPacketViewerDialog::GetOpenCount();
    wxGridEvent doubleClick(list->Grid()->GetId(), wxEVT_GRID_CELL_LEFT_DCLICK, list->Grid(), 0, 1);
    list->Grid()->ProcessWindowEvent(doubleClick);
    EXPECT_TRUE(PumpUntil([&] { return CPacketViewerDialog::GetOpenCount() == viewers + 1; }));
    CPacketViewerDialog::CloseAll();
    PumpEvents();

    // The packet toolbar's Layouts and Views buttons are offered with a packet window active.
    auto* packetBar = wxDynamicCast(frame->FindWindow(ToWxId(IDW_PACKET_TOOLBAR)), wxAuiToolBar);
    ASSERT_NE(packetBar, nullptr);
    packetBar->UpdateWindowUI(wxUPDATE_UI_FROMIDLE);
    wxUpdateUIEvent layouts(ToWxId(ID_PACKET_LAYOUTS));
    layouts.SetEventObject(packetBar);
    packetBar->ProcessWindowEvent(layouts);
    EXPECT_TRUE(layouts.GetSetEnabled() && layouts.GetEnabled());
    wxUpdateUIEvent views(ToWxId(ID_PACKET_VIEWS));
    views.SetEventObject(packetBar);
    packetBar->ProcessWindowEvent(views);
    EXPECT_TRUE(views.GetSetEnabled() && views.GetEnabled());

    // Window > Next moves between the network statistics window and the capture window.
    wxWindow* before = frame->GetActiveChild();
    wxMenu* windows = frame->GetWindowMenu();
    ASSERT_NE(windows, nullptr);
    const wxMenuItem* next = windows->FindItemByPosition(3);
    wxCommandEvent nextWindow(wxEVT_MENU, next->GetId());
    frame->ProcessWindowEvent(nextWindow);
    PumpEvents();
    EXPECT_NE(frame->GetActiveChild(), before);
    CloseProgram();
}

// QuickCapture on a row of a loaded file starts a capture in a new window, filtered on the row.
TEST_F(MenuCommandsTest, QuickCaptureOnAListRowStartsACaptureInANewWindow)
{
    VethPair pair("zelna-quick", "zqa", "zqb", "10.213.24");
    if (!pair.Ready())
        GTEST_SKIP() << "needs root and iproute2 for a veth pair";
    ASSERT_TRUE(UseVethAdapter(pair, "zqb"));
    CancelAdapterDialogs();
    ASSERT_TRUE(theApp().InitInstance());
    PumpEvents();
    CZELNADoc* loaded = Open(Root() + "/" + kCapture);
    ASSERT_NE(loaded, nullptr);
    CPacketView* list = PacketWindow(loaded)->PacketList();
    list->Grid()->GotoRowQuietly(0);
    PACKET_INDEX_RECORD record{};
    ASSERT_TRUE(list->Grid()->GetCurrentRecord(&record));

    auto before = std::make_unique<CAPTURE_FILTER_PROFILE>(*theApp().CaptureFilters().GetWorking());

    // From the list's context menu, as a right click shows it.
    const CContextMenu& menu = list->RebuildContextMenu();
    bool offered = false;
    for (const CONTEXT_MENU_ITEM& item : menu.Items())
        if (item.Command == ID_QUICK_CAPTURE)
            offered = item.Enabled;
    ASSERT_TRUE(offered);
    EXPECT_TRUE(list->RunCommand(ID_QUICK_CAPTURE));
    PumpEvents();
    EXPECT_EQ(theApp().Engine().GetCaptureState(), CAPTURE_STATE_CAPTURING);
    ASSERT_NE(theApp().m_pCaptureDoc, nullptr);
    EXPECT_NE(theApp().m_pCaptureDoc, loaded);
    // The row's filter became the working capture profile.
    const CAPTURE_FILTER_PROFILE* working = theApp().CaptureFilters().GetWorking();
    ASSERT_NE(working, nullptr);
    EXPECT_NE(std::memcmp(working, before.get(), sizeof *working), 0);
    // A capture runs: QuickCapture waits for it to end.
    EXPECT_FALSE(list->IsCommandEnabled(ID_QUICK_CAPTURE));
    wxCommandEvent stop(wxEVT_MENU, ToWxId(ID_CAPTURE_STOP));
    theApp().MainFrame()->ProcessWindowEvent(stop);
    PumpEvents();
    CloseProgram();
}
