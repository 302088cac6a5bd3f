#include "MenuDefinition.h"

#include <algorithm>

#include "CommandIds.h"

namespace
{

constexpr MenuEntry Item(UINT command, const char* text, const char* prompt, const char* toolTip = "")
{
    return {MenuEntryKind::Command, command, text, prompt, toolTip, MenuItemStyle::Normal, {}};
}

constexpr MenuEntry Check(UINT command, const char* text, const char* prompt, const char* toolTip = "")
{
    return {MenuEntryKind::Command, command, text, prompt, toolTip, MenuItemStyle::Check, {}};
}

constexpr MenuEntry Radio(UINT command, const char* text, const char* prompt)
{
    return {MenuEntryKind::Command, command, text, prompt, "", MenuItemStyle::Radio, {}};
}

constexpr MenuEntry Separator()
{
    return {};
}

constexpr MenuEntry Submenu(const char* title, std::span<const MenuEntry> entries)
{
    return {MenuEntryKind::Submenu, 0, title, "", "", MenuItemStyle::Normal, entries};
}

// File ----------------------------------------------------------------------------------------

constexpr MenuEntry FILE_MENU[] = {
    Item(ID_FILE_OPEN, "Open...\tCtrl+O", "Open a capture file", "Open"),
    Item(ID_FILE_CLOSE, "&Close", "Close the active Capture window"),
    Separator(),
    Item(ID_FILE_SAVE_AS, "Save As...", "Save the active Capture window with a new name"),
    Item(ID_FILE_SAVE_AS_ZIP, "Save as ZIP", "Save the contents of all views as a .ZIP file"),
    Item(ID_SAVE_SELECTED, "&Save Selected...", "Save selected packets in the active Capture view to a file"),
    Separator(),
    Item(ID_SAVE_VIEW_AS_TAB_DELIMITED, "Save View as &Tab Delimited...",
         "Save contents of the view as a tab-delimited text file", "Save as Tab Delimited"),
    Item(ID_SAVE_VIEW_AS_HTML, "Save View as &HTML...", "Save contents of the view formatted in HTML",
         "Save as HTML"),
    Item(ID_SAVE_VIEW_AS_XML, "Save View as XML...", "Save contents of the view formatted in XML", "Save as XML"),
    Item(ID_SAVE_VIEW_AS_BITMAP, "Save View as Bitmap...", "Save the chart of the view as a bitmap file",
         "Save as Bitmap"),
    Separator(),
    Item(ID_FILE_PRINT, "&Print...\tCtrl+P", "Print the active view", "Print"),
    Item(ID_FILE_PRINT_PREVIEW, "Print Pre&view", "Display the pages of the active view as they will be printed",
         "Print Preview"),
    Item(ID_FILE_PRINT_SETUP, "P&rint Setup...", "Change the printer and printing options"),
    Separator(),
    Item(ID_APP_EXIT, "E&xit", "Quit the application; stops a running capture first"),
};

// Edit ----------------------------------------------------------------------------------------

constexpr MenuEntry EDIT_MENU[] = {
    Item(ID_EDIT_COPY, "&Copy\tCtrl+C", "Copy the selection and put it on the Clipboard", "Copy"),
    Item(ID_EDIT_FIND, "&Find...", "Find the specified text in the active view", "Find"),
    Separator(),
    Item(ID_EDIT_SELECT_ALL, "Select &All", "Select everything in the active view", "Select All"),
};

// View ----------------------------------------------------------------------------------------

constexpr MenuEntry APPLICATION_LOOK_MENU[] = {
    Radio(ID_LOOK_WINDOWS_XP, "Windows XP", "Draw the windows in the Windows XP style"),
    Radio(ID_LOOK_OFFICE_2003, "Office 2003", "Draw the windows in the Office 2003 style"),
    Radio(ID_LOOK_OFFICE_2007_AQUA, "Office 2007 Aqua", "Draw the windows in the Office 2007 aqua style"),
    Radio(ID_LOOK_OFFICE_2007_LUNA, "Office 2007 Luna", "Draw the windows in the Office 2007 luna style"),
    Radio(ID_LOOK_OFFICE_2007_OBSIDIAN, "Office 2007 Obsidian",
          "Draw the windows in the Office 2007 obsidian style"),
    Radio(ID_LOOK_OFFICE_2007_SILVER, "Office 2007 Silver", "Draw the windows in the Office 2007 silver style"),
    Radio(ID_LOOK_OFFICE_2010_BLACK, "Office 2010 Black", "Draw the windows in the Office 2010 black style"),
    Radio(ID_LOOK_OFFICE_2010_BLUE, "Office 2010 Blue", "Draw the windows in the Office 2010 blue style"),
    Radio(ID_LOOK_OFFICE_2010_SILVER, "Office 2010 Silver", "Draw the windows in the Office 2010 silver style"),
    Radio(ID_LOOK_VISUAL_STUDIO_2005, "Visual Studio 2005", "Draw the windows in the Visual Studio 2005 style"),
    Radio(ID_LOOK_VISUAL_STUDIO_2008, "Visual Studio 2008", "Draw the windows in the Visual Studio 2008 style"),
    Radio(ID_LOOK_VISUAL_STUDIO_2010, "Visual Studio 2010", "Draw the windows in the Visual Studio 2010 style"),
    Radio(ID_LOOK_CARBON, "Carbon", "Draw the windows in the Carbon style"),
};

// Shared with the packet toolbar's "Layouts" drop-down.
constexpr MenuEntry PACKET_LAYOUT_MENU[] = {
    Radio(ID_PACKET_LAYOUT_1, "Layout &1", "Arrange the panes of the Capture window in layout 1"),
    Radio(ID_PACKET_LAYOUT_2, "Layout &2", "Arrange the panes of the Capture window in layout 2"),
    Radio(ID_PACKET_LAYOUT_3, "Layout &3", "Arrange the panes of the Capture window in layout 3"),
    Radio(ID_PACKET_LAYOUT_4, "Layout &4", "Arrange the panes of the Capture window in layout 4"),
    Radio(ID_PACKET_LAYOUT_5, "Layout &5", "Arrange the panes of the Capture window in layout 5"),
};

// Shared with the packet toolbar's "Views" drop-down.
constexpr MenuEntry PACKET_VIEWS_MENU[] = {
    Radio(ID_DECODED_PACKET_VIEW, "Decoded Packet View", "Show the decoded packet only"),
    Radio(ID_HEX_PACKET_VIEW, "Hex Packet View", "Show the packet's bytes only"),
    Radio(ID_BOTH_PACKET_VIEWS, "Both Packet Views", "Show the decoded packet and its bytes"),
};

constexpr MenuEntry CHART_FORMAT_MENU[] = {
    Radio(ID_CHART_PIE, "&Pie Chart", "Show the size distribution as a pie chart"),
    Radio(ID_CHART_VERTICAL_BARS, "&Vertical Bar Chart", "Show the size distribution as vertical bars"),
    Radio(ID_CHART_HORIZONTAL_BARS, "&Horizontal Bar Chart", "Show the size distribution as horizontal bars"),
};

constexpr MenuEntry CHART_MENU[] = {
    Item(ID_SCROLL_CHART_TO_START, "Scroll Chart to Start", "Show the oldest samples of the chart"),
    Item(ID_SCROLL_CHART_PAGE_BACK, "Scroll Chart to Previous Page", "Show the page of samples before this one"),
    Item(ID_SCROLL_CHART_PAGE_FORWARD, "Scroll Chart to Next Page", "Show the page of samples after this one"),
    Item(ID_SCROLL_CHART_TO_END, "Scroll Chart to End", "Show the newest samples of the chart"),
    Separator(),
    Check(ID_CHART_DATA_VIEWER, "Chart Data Viewer", "Show the values of the chart in a grid below it"),
    Check(ID_INTERLACED_Y_AXIS, "Interlaced Background for Y Axis",
          "Shade every other band behind the chart's values", "Interlaced Background"),
    Separator(),
    Item(ID_CUSTOM_CHART_SETTINGS, "Custom Chart Settings...",
         "Specify up to 10 data points for the current Custom Chart.", "Custom Chart Settings"),
};

// Ordered as "SortType" counts, not by command number.
constexpr MenuEntry SORT_INTERVAL_MENU[] = {
    Radio(ID_SORT_MANUAL, "&Manual", "Sort the lists only when asked"),
    Separator(),
    Radio(ID_SORT_EVERY_5_SECONDS, "5 Seconds", "Sort the lists every 5 seconds"),
    Radio(ID_SORT_EVERY_10_SECONDS, "10 Seconds", "Sort the lists every 10 seconds"),
    Radio(ID_SORT_EVERY_15_SECONDS, "15 Seconds", "Sort the lists every 15 seconds"),
    Radio(ID_SORT_EVERY_30_SECONDS, "30 Seconds", "Sort the lists every 30 seconds"),
    Radio(ID_SORT_EVERY_45_SECONDS, "45 Seconds", "Sort the lists every 45 seconds"),
    Radio(ID_SORT_EVERY_MINUTE, "1 Minute", "Sort the lists every minute"),
    Radio(ID_SORT_EVERY_2_MINUTES, "2 Minutes", "Sort the lists every 2 minutes"),
    Radio(ID_SORT_EVERY_3_MINUTES, "3 Minutes", "Sort the lists every 3 minutes"),
    Radio(ID_SORT_EVERY_5_MINUTES, "5 Minutes", "Sort the lists every 5 minutes"),
    Radio(ID_SORT_EVERY_10_MINUTES, "10 Minutes", "Sort the lists every 10 minutes"),
};

constexpr MenuEntry VIEW_MENU[] = {
    Check(ID_VIEW_DASHBOARD, "Network &Dashboard", "Show or hide the Dashboard pane", "Network Dashboard"),
    Check(ID_TOGGLE_FULL_SCREEN, "F&ull Screen", "Use the whole screen for the windows, without the menu",
          "Full Screen"),
    Submenu("Application Look", APPLICATION_LOOK_MENU),
    Separator(),
    Check(ID_SHOW_ADAPTER_VENDOR, "Show Adapter Vendor", "Show MAC addresses with the name of their vendor"),
    Check(ID_SHOW_HOST_NAME, "Show Host Name", "Show a known name instead of the address"),
    Check(ID_SHOW_ADDRESS_AND_HOST_NAME, "Show Address and Host Name", "Show the address followed by its name"),
    Check(ID_ENGLISH_FORMATTING, "Use English (United States) Formatting",
          "View dates, times, and numbers in English (United States) format"),
    Separator(),
    Submenu("Packet &Layout", PACKET_LAYOUT_MENU),
    Submenu("Packet &Views", PACKET_VIEWS_MENU),
    Submenu("Chart &Format", CHART_FORMAT_MENU),
    Submenu("Cha&rt", CHART_MENU),
    Separator(),
    Check(ID_PAUSE_ACTIVE_VIEW, "Pause Active View", "Pauses updating of information in the active view",
          "Pause Current View"),
    Item(ID_RESUME_ALL_VIEWS, "Resume All Views", "Resume updating of every paused view"),
    Submenu("Sort &Interval", SORT_INTERVAL_MENU),
    Item(ID_SORT_NOW, "Sort &Now", "Sort the lists of the active window now"),
    Separator(),
    Item(ID_MAXIMIZE_PANE, "Maximize Pane\tCtrl+M", "Maximize the current view within its parent window"),
    Item(ID_RESTORE_PANES, "Restore Panes\tCtrl+R", "Restores both visible views within the parent window",
         "Restore Pane"),
    Item(ID_EXPAND_ALL, "&Expand All", "Expand all items in the grid."),
    Item(ID_COLLAPSE_ALL, "&Collapse All", "Collapse all items in the grid."),
    Separator(),
    Item(ID_RESET_WINDOW_CONTENTS, "Reset &Window Contents", "Clear the statistics of the active window",
         "Reset Window Contents"),
    Item(ID_RESET_HISTORY_VIEW, "Reset &History View", "Clear the activity history of the Network Statistics window"),
};

// Capture -------------------------------------------------------------------------------------

constexpr MenuEntry SETTINGS_TABS_MENU[] = {
    Item(ID_SETTINGS_ADDRESSES_TAB, "Addresses Tab...", "Change the address filters of the running capture"),
    Item(ID_SETTINGS_PROTOCOL_TAB, "Protocol Tab...", "Change the protocol filters of the running capture"),
    Item(ID_SETTINGS_PACKETS_TAB, "Packets Tab...", "Change the packet filters of the running capture"),
    Item(ID_SETTINGS_PATTERNS_TAB, "Patterns Tab...", "Change the data pattern filters of the running capture"),
    Item(ID_SETTINGS_DIAGNOSIS_TAB, "Diagnosis Tab...", "Change the diagnosis settings of the running capture"),
};

constexpr MenuEntry CAPTURE_MENU[] = {
    Item(ID_CAPTURE_NEW, "New Capture...", "Start a capture in a new Capture window", "New Capture"),
    Item(ID_CAPTURE_START, "Start", "Start a capture in the current Capture window", "Start Capture"),
    Item(ID_CAPTURE_STOP, "Stop", "Stop the running capture", "Stop Capture"),
    Check(ID_CAPTURE_PAUSE, "Pause", "Pause the running capture, or resume it", "Pause Capture"),
    Separator(),
    Item(ID_CAPTURE_SETTINGS, "Settings...", "Change the settings of the running capture", "Capture Settings"),
    Submenu("Settings &Tabs", SETTINGS_TABS_MENU),
    Separator(),
    Item(ID_CAPTURE_WIZARD, "IP Capture &Wizard...", "Build a capture filter for IP traffic step by step",
         "IP Capture Wizard"),
    Item(ID_QUICK_CAPTURE, "&QuickCapture", "Start a new Capture using current item as a filter", "QuickCapture"),
    Item(ID_MAKE_CAPTURE_FILTER, "&Make Capture Filter from Item...",
         "Create a Capture filter using information from the current item", "Make Capture Filter from Item"),
    Separator(),
    Item(ID_SELECT_ADAPTER, "Select Network Adapter...", "Choose the network adapter to monitor",
         "Select Network Adapter"),
    Check(ID_DISABLE_LOOPBACK, "Disable Loopback", "Leave out the frames that this computer sends"),
    Check(ID_MINIMIZE_APPLICATION_WINDOW, "Minimize Application Window",
          "Minimize the main window while a capture runs"),
};

// Packet --------------------------------------------------------------------------------------

constexpr MenuEntry MOVE_MENU[] = {
    Item(ID_MOVE_FIRST, "Move to F&irst", "Move to the first packet", "First Packet"),
    Item(ID_MOVE_PREVIOUS, "Move to &Previous", "Move to the previous packet", "Previous Packet"),
    Item(ID_MOVE_NEXT, "Move to &Next", "Move to the next packet", "Next Packet"),
    Item(ID_MOVE_LAST, "Move to &Last", "Move to the last packet", "Last Packet"),
};

constexpr MenuEntry MOVE_SELECTED_MENU[] = {
    Item(ID_MOVE_FIRST_SELECTED, "Move to F&irst Selected", "Move to the first selected packet",
         "First Selected Packet"),
    Item(ID_MOVE_PREVIOUS_SELECTED, "Move to &Previous Selected", "Move to the previous selected packet",
         "Previous Selected Packet"),
    Item(ID_MOVE_NEXT_SELECTED, "Move to &Next Selected", "Move to the next selected packet",
         "Next Selected Packet"),
    Item(ID_MOVE_LAST_SELECTED, "Move to &Last Selected", "Move to the last selected packet",
         "Last Selected Packet"),
};

constexpr MenuEntry MOVE_HIGHLIGHTED_MENU[] = {
    Item(ID_MOVE_FIRST_HIGHLIGHTED, "Move to F&irst Highlighted", "Select the first highlighted packet",
         "First Highlighted Packet"),
    Item(ID_MOVE_PREVIOUS_HIGHLIGHTED, "Move to &Previous Highlighted", "Select the previous highlighted packet",
         "Previous Highlighted Packet"),
    Item(ID_MOVE_NEXT_HIGHLIGHTED, "Move to &Next Highlighted", "Select the next highlighted packet",
         "Next Highlighted Packet"),
    Item(ID_MOVE_LAST_HIGHLIGHTED, "Move to &Last Highlighted", "Select the last highlighted packet",
         "Last Highlighted Packet"),
};

constexpr MenuEntry HIGHLIGHT_MENU[] = {
    Item(ID_TOGGLE_HIGHLIGHT, "&Toggle Highlight", "Highlight the current packet, or remove its highlight"),
    Item(ID_HIGHLIGHT_SELECTED_PACKETS, "Highlight Selected Packets", "Highlight every selected packet"),
    Item(ID_HIGHLIGHT_ALL_PACKETS, "Highlight All Packets", "Highlight every packet"),
    Item(ID_RESET_HIGHLIGHTED_PACKETS, "Reset Highlighted Packets", "Remove the highlight of every packet"),
};

constexpr MenuEntry SELECT_RELATED_MENU[] = {
    Item(ID_SELECT_BY_SOURCE_ADDRESS, "By &Source address", "Select the packets from the same source address"),
    Item(ID_SELECT_BY_DESTINATION_ADDRESS, "By &Destination address",
         "Select the packets to the same destination address"),
    Item(ID_SELECT_BY_BOTH_ADDRESSES, "&Both Source and Destination addresses",
         "Select the packets between the same source and destination addresses"),
    Item(ID_SELECT_BY_PROTOCOL, "By &Protocol", "Select the packets of the same protocol"),
    Item(ID_SELECT_BY_SOURCE_PORT, "By S&ource Port", "Select the packets from the same source port"),
    Item(ID_SELECT_BY_DESTINATION_PORT, "By &Target Port", "Select the packets to the same destination port"),
    Item(ID_SELECT_BY_CONVERSATION, "By &Conversation", "Select the packets of the same conversation"),
};

constexpr MenuEntry HIDE_MENU[] = {
    Item(ID_HIDE_SELECTED, "&Hide Selected", "Hide the selected packets"),
    Item(ID_HIDE_ALL_BUT_SELECTED, "Hide all &but Selected", "Hide every packet that is not selected"),
    Item(ID_HIDE_CONVERSATION, "Hide Conversation", "Hide the packets of the current packet's conversation"),
};

constexpr MenuEntry PACKET_MENU[] = {
    Item(ID_GO_TO_PACKET, "Go to Packet Number...", "Move to the packet with a given number", "Go to Packet"),
    Submenu("&Move to Packet", MOVE_MENU),
    Submenu("Move to &Selected Packet", MOVE_SELECTED_MENU),
    Submenu("Move to Hi&ghlighted Packet", MOVE_HIGHLIGHTED_MENU),
    Separator(),
    Submenu("Highlight &Packet", HIGHLIGHT_MENU),
    Submenu("Select &Related Packets", SELECT_RELATED_MENU),
    Submenu("&Hide Packets", HIDE_MENU),
    Item(ID_UNHIDE_ALL, "&Unhide All", "Show every hidden packet again"),
    Item(ID_INVERT_SELECTION, "&Invert Selection", "Select the packets that are not selected, and only those"),
    Item(ID_CLEAR_ALL_SELECTIONS, "&Clear All Selections", "Select no packet"),
    Separator(),
    Item(ID_SHOW_PACKET_IN_NEW_WINDOW, "Show Packet in New Window...", "Show the current packet in a window of its own"),
    Item(ID_FOLLOW_STREAM, "Follow Stream...", "Show the data of the current packet's TCP stream"),
    Item(ID_SET_RELATIVE_TIME, "Set Relative Time", "Measure the packet times from the current packet"),
    Item(ID_SHOW_EVENT_PACKET, "Show Packet", "Move to the packet of the current diagnosis event"),
    Item(ID_SHOW_RELATED_PACKET, "Show Related Packet", "Move to the related packet of the current diagnosis event"),
    Separator(),
    Check(ID_SHOW_TCP_DETAILS, "Show TCP Details", "Show the TCP sequence numbers and flags in the packet list"),
    Check(ID_SHOW_TCP_PROTOCOL_SUMMARY, "Show TCP Protocol Summary",
          "Show what the application protocol says in the packet list"),
    Check(ID_AUTO_SCROLL, "&Auto Scroll", "Keep the newest entry of the list in sight"),
};

// Tools ---------------------------------------------------------------------------------------

constexpr MenuEntry TOOLS_MENU[] = {
    Item(ID_DISPLAY_OPTIONS, "&Display Options...", "Change the display options and the protocol colours",
         "Display Options"),
    Item(ID_STATISTICS_FILTERS, "Network &Statistics Filters...",
         "Set Filters for information displayed in the Network Statistics window", "Network Statistics Filters"),
    Item(ID_PROTOCOL_DEFINITIONS, "&TCP/UDP Protocol Definitions...",
         "Define TCP/UDP protocols and associated port numbers", "Port Definitions"),
    Separator(),
    Item(ID_NETWORK_NAMES, "Network Names...", "View and edit entries in the Network Names list", "Network Names"),
    Item(ID_ADDRESS_LOOKUP, "&IP Quillet...", "Look up the owner and the route of an IP address", "IP Quillet"),
    Item(ID_PING, "&Ping Remote Host...", "Send echo requests to a remote host", "Ping Remote Host"),
};

// Help ----------------------------------------------------------------------------------------

// The main frame finds this menu by its first entry and drops the Tutorial and the separator
// after it when no tutorial is installed, so both must stay first.
constexpr MenuEntry HELP_MENU[] = {
    Item(ID_HELP_TUTORIAL, "Tutorial...", "Open the tutorial"),
    Separator(),
    Item(ID_HELP_GETTING_STARTED, "&Getting Started...", "Show the contents of the help"),
    Item(ID_HELP_INDEX, "Index...", "Show the index of the help"),
    Item(ID_HELP_SEARCH, "Search...", "Search the help for a word"),
    Item(ID_HELP_KEYBOARD, "&Keyboard...", "Show the keys of the program"),
    Item(ID_HELP_TOOLBAR, "Toolbar...", "Show what the toolbar buttons do"),
    Item(ID_HELP_USING, "&Using Help", "Show how to use the help"),
    Separator(),
    Item(ID_WEB_HOME_PAGE, "QRX &Home Page...", "Show the home page of Veltrix/Ethernet"),
    Item(ID_WEB_SUPPORT, "QRX &Support on the Web...", "Show where to get technical support"),
    Item(ID_WEB_FAQ, "View Online FAQ...", "Show answers to frequently asked questions"),
    Item(ID_WEB_CHECK_FOR_UPDATES, "Check for Updates...", "Show how to find a newer version"),
    Separator(),
    Item(ID_WEB_ORDERING_INFORMATION, "&Ordering Information...", "Show how to obtain Veltrix/Ethernet"),
    Item(ID_WEB_ORDER_FORM, "Order &Form...", "Show the order form"),
    Separator(),
    Item(ID_APP_ABOUT, "&About Veltrix/Ethernet...", "Show the program's version and the computer's memory", "About"),
};

constexpr MenuEntry MENU_BAR[] = {
    Submenu("&File", FILE_MENU),       Submenu("&Edit", EDIT_MENU),   Submenu("&View", VIEW_MENU),
    Submenu("&Capture", CAPTURE_MENU), Submenu("&Packet", PACKET_MENU), Submenu("&Tools", TOOLS_MENU),
    Submenu("&Help", HELP_MENU),
};

// Toolbars ------------------------------------------------------------------------------------

constexpr ToolbarButton Button(UINT command, const char* label = "")
{
    return {ToolKind::Button, command, label, "", 0, {}};
}

constexpr ToolbarButton ToolSeparator()
{
    return {};
}

constexpr ToolbarButton DropDown(UINT command, const char* label, UINT menu, std::span<const MenuEntry> entries)
{
    return {ToolKind::DropDown, command, label, label, menu, entries};
}

constexpr ToolbarButton MAIN_TOOLBAR_BUTTONS[] = {
    Button(ID_FILE_OPEN, "Open"),
    ToolSeparator(),
    Button(ID_SELECT_ADAPTER, "Adapter"),
    Button(ID_DISPLAY_OPTIONS, "Display"),
    ToolSeparator(),
    Button(ID_RESET_WINDOW_CONTENTS, "Reset"),
    ToolSeparator(),
    Button(ID_VIEW_DASHBOARD, "Dashboard"),
    ToolSeparator(),
    Button(ID_NETWORK_NAMES, "Names"),
    Button(ID_PROTOCOL_DEFINITIONS, "Ports"),
    ToolSeparator(),
    Button(ID_CAPTURE_NEW, "New"),
    ToolSeparator(),
    Button(ID_CAPTURE_START, "Start"),
    Button(ID_CAPTURE_STOP, "Stop"),
    Button(ID_CAPTURE_PAUSE, "Pause"),
    ToolSeparator(),
    Button(ID_STATISTICS_FILTERS, "Filters"),
    Button(ID_CAPTURE_SETTINGS, "Settings"),
    ToolSeparator(),
    Button(ID_CAPTURE_WIZARD, "Wizard"),
    Button(ID_QUICK_CAPTURE, "Quick"),
    Button(ID_MAKE_CAPTURE_FILTER, "Make"),
    ToolSeparator(),
    Button(ID_ADDRESS_LOOKUP, "Quillet"),
    Button(ID_PING, "Ping"),
};

constexpr ToolbarButton PACKET_TOOLBAR_BUTTONS[] = {
    DropDown(ID_PACKET_LAYOUTS, "Layouts", IDR_LAYOUTS_MENU, PACKET_LAYOUT_MENU),
    DropDown(ID_PACKET_VIEWS, "Views", IDR_VIEWS_MENU, PACKET_VIEWS_MENU),
    ToolSeparator(),
    Button(ID_EDIT_COPY),
    Button(ID_EDIT_SELECT_ALL),
    ToolSeparator(),
    Button(ID_MOVE_FIRST),
    Button(ID_MOVE_PREVIOUS),
    Button(ID_MOVE_NEXT),
    Button(ID_MOVE_LAST),
    ToolSeparator(),
    Button(ID_MOVE_FIRST_SELECTED),
    Button(ID_MOVE_PREVIOUS_SELECTED),
    Button(ID_MOVE_NEXT_SELECTED),
    Button(ID_MOVE_LAST_SELECTED),
    ToolSeparator(),
    Button(ID_MOVE_FIRST_HIGHLIGHTED),
    Button(ID_MOVE_PREVIOUS_HIGHLIGHTED),
    Button(ID_MOVE_NEXT_HIGHLIGHTED),
    Button(ID_MOVE_LAST_HIGHLIGHTED),
    ToolSeparator(),
    Button(ID_CAPTURE_SETTINGS),
    ToolSeparator(),
    Button(ID_SETTINGS_ADDRESSES_TAB),
    Button(ID_SETTINGS_PROTOCOL_TAB),
    Button(ID_SETTINGS_PACKETS_TAB),
    Button(ID_SETTINGS_PATTERNS_TAB),
    Button(ID_SETTINGS_DIAGNOSIS_TAB),
};

constexpr ToolbarDefinition MAIN_TOOLBAR{IDW_MAIN_TOOLBAR, IDR_MAIN_FRAME, true, MAIN_TOOLBAR_BUTTONS};
constexpr ToolbarDefinition PACKET_TOOLBAR{IDW_PACKET_TOOLBAR, IDR_PACKET_TOOLBAR, false, PACKET_TOOLBAR_BUTTONS};

// Pictures ------------------------------------------------------------------------------------

struct CommandIcon
{
    UINT command;
    const char* iconName;
};

// Every toolbar command and the commands that carry a menu image; names from the freedesktop
// icon naming scheme, so the GTK theme draws them.
constexpr CommandIcon COMMAND_ICONS[] = {
    {ID_FILE_OPEN, "document-open"},
    {ID_FILE_CLOSE, "window-close"},
    {ID_FILE_SAVE_AS, "document-save-as"},
    {ID_FILE_SAVE_AS_ZIP, "package-x-generic"},
    {ID_SAVE_SELECTED, "document-save"},
    {ID_SAVE_VIEW_AS_TAB_DELIMITED, "x-office-spreadsheet"},
    {ID_SAVE_VIEW_AS_HTML, "text-html"},
    {ID_SAVE_VIEW_AS_XML, "text-x-generic"},
    {ID_SAVE_VIEW_AS_BITMAP, "image-x-generic"},
    {ID_FILE_PRINT, "document-print"},
    {ID_FILE_PRINT_PREVIEW, "document-print-preview"},
    {ID_FILE_PRINT_SETUP, "document-page-setup"},
    {ID_APP_EXIT, "application-exit"},
    {ID_EDIT_COPY, "edit-copy"},
    {ID_EDIT_FIND, "edit-find"},
    {ID_EDIT_SELECT_ALL, "edit-select-all"},
    {ID_CLEAR_ALL_SELECTIONS, "edit-clear-all"},
    {ID_VIEW_DASHBOARD, "view-grid"},
    {ID_TOGGLE_FULL_SCREEN, "view-fullscreen"},
    {ID_PAUSE_ACTIVE_VIEW, "media-playback-pause"},
    {ID_SORT_NOW, "view-sort-descending"},
    {ID_MAXIMIZE_PANE, "window-maximize"},
    {ID_RESTORE_PANES, "window-restore"},
    {ID_EXPAND_ALL, "format-indent-more"},
    {ID_COLLAPSE_ALL, "format-indent-less"},
    {ID_RESET_WINDOW_CONTENTS, "view-refresh"},
    {ID_SCROLL_CHART_TO_START, "go-first"},
    {ID_SCROLL_CHART_PAGE_BACK, "go-previous"},
    {ID_SCROLL_CHART_PAGE_FORWARD, "go-next"},
    {ID_SCROLL_CHART_TO_END, "go-last"},
    {ID_PACKET_LAYOUTS, "view-dual"},
    {ID_PACKET_LAYOUT_1, "view-dual"},
    {ID_PACKET_LAYOUT_2, "view-dual"},
    {ID_PACKET_LAYOUT_3, "view-dual"},
    {ID_PACKET_LAYOUT_4, "view-dual"},
    {ID_PACKET_LAYOUT_5, "view-dual"},
    {ID_PACKET_VIEWS, "view-list"},
    {ID_CAPTURE_NEW, "document-new"},
    {ID_CAPTURE_START, "media-playback-start"},
    {ID_CAPTURE_STOP, "media-playback-stop"},
    {ID_CAPTURE_PAUSE, "media-playback-pause"},
    {ID_CAPTURE_SETTINGS, "document-properties"},
    {ID_SETTINGS_ADDRESSES_TAB, "network-server"},
    {ID_SETTINGS_PROTOCOL_TAB, "network-workgroup"},
    {ID_SETTINGS_PACKETS_TAB, "package-x-generic"},
    {ID_SETTINGS_PATTERNS_TAB, "edit-find-replace"},
    {ID_SETTINGS_DIAGNOSIS_TAB, "dialog-warning"},
    {ID_CAPTURE_WIZARD, "system-run"},
    {ID_QUICK_CAPTURE, "media-record"},
    {ID_MAKE_CAPTURE_FILTER, "list-add"},
    {ID_SELECT_ADAPTER, "network-wired"},
    {ID_MOVE_FIRST, "go-first"},
    {ID_MOVE_PREVIOUS, "go-previous"},
    {ID_MOVE_NEXT, "go-next"},
    {ID_MOVE_LAST, "go-last"},
    {ID_MOVE_FIRST_SELECTED, "media-skip-backward"},
    {ID_MOVE_PREVIOUS_SELECTED, "media-seek-backward"},
    {ID_MOVE_NEXT_SELECTED, "media-seek-forward"},
    {ID_MOVE_LAST_SELECTED, "media-skip-forward"},
    {ID_MOVE_FIRST_HIGHLIGHTED, "go-top"},
    {ID_MOVE_PREVIOUS_HIGHLIGHTED, "go-up"},
    {ID_MOVE_NEXT_HIGHLIGHTED, "go-down"},
    {ID_MOVE_LAST_HIGHLIGHTED, "go-bottom"},
    {ID_GO_TO_PACKET, "go-jump"},
    {ID_DISPLAY_OPTIONS, "preferences-desktop-display"},
    {ID_STATISTICS_FILTERS, "preferences-system"},
    {ID_PROTOCOL_DEFINITIONS, "preferences-system-network"},
    {ID_NETWORK_NAMES, "x-office-address-book"},
    {ID_ADDRESS_LOOKUP, "system-search"},
    {ID_PING, "network-transmit-receive"},
    {ID_HELP_GETTING_STARTED, "help-contents"},
    {ID_HELP_INDEX, "help-browser"},
    {ID_WEB_FAQ, "help-faq"},
    {ID_WEB_HOME_PAGE, "web-browser"},
    {ID_APP_ABOUT, "help-about"},
};

const MenuEntry* FindIn(std::span<const MenuEntry> entries, UINT command)
{
    for (const MenuEntry& entry : entries)
    {
        if (entry.kind == MenuEntryKind::Command && entry.command == command)
            return &entry;
        if (entry.kind == MenuEntryKind::Submenu)
        {
            if (const MenuEntry* found = FindIn(entry.submenu, command))
                return found;
        }
    }
    return nullptr;
}

}  // namespace

std::span<const MenuEntry> MainMenuBar()
{
    return MENU_BAR;
}

const MenuEntry* FindMenuCommand(UINT command)
{
    return FindIn(MENU_BAR, command);
}

char MnemonicOf(std::string_view text)
{
    for (size_t i = 0; i + 1 < text.size(); ++i)
    {
        if (text[i] != '&')
            continue;
        if (text[i + 1] != '&')
        {
            const char c = text[i + 1];
            return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        }
        ++i;  // "&&" stands for one ampersand
    }
    return 0;
}

std::string_view AcceleratorOf(std::string_view text)
{
    const size_t tab = text.find('\t');
    return tab == std::string_view::npos ? std::string_view{} : text.substr(tab + 1);
}

std::string PlainLabel(std::string_view text)
{
    text = text.substr(0, text.find('\t'));
    if (text.ends_with("..."))
        text.remove_suffix(3);
    std::string label;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '&' && i + 1 < text.size())
            ++i;
        label += text[i];
    }
    return label;
}

std::string CommandToolTip(UINT command)
{
    const MenuEntry* entry = FindMenuCommand(command);
    if (entry == nullptr)
        return {};
    return *entry->toolTip != '\0' ? std::string(entry->toolTip) : PlainLabel(entry->text);
}

const char* CommandIconName(UINT command)
{
    const auto* found = std::ranges::find(COMMAND_ICONS, command, &CommandIcon::command);
    return found == std::end(COMMAND_ICONS) ? nullptr : found->iconName;
}

const ToolbarDefinition& MainToolbar()
{
    return MAIN_TOOLBAR;
}

const ToolbarDefinition& PacketToolbar()
{
    return PACKET_TOOLBAR;
}

std::string ButtonToolTip(const ToolbarButton& button)
{
    return *button.toolTip != '\0' ? std::string(button.toolTip) : CommandToolTip(button.command);
}

std::string ButtonPrompt(const ToolbarButton& button)
{
    const MenuEntry* entry = FindMenuCommand(button.command);
    return entry != nullptr && *entry->prompt != '\0' ? std::string(entry->prompt) : ButtonToolTip(button);
}
