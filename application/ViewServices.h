#pragma once
// What the windows over a capture document use of the program: the long-lived services the
// application owns (formatter, names, protocol styles, port definitions, the settings record and
// its store) and what the main frame does for them (status bar, progress, the Find dialog, menu
// texts, the folder the next file dialog starts in). The application fills one VIEW_SERVICES and
// every document carries it, so that a view reaches nothing but its document.
#include <cstdint>
#include <string>

#include "WinTypes.h"

class CCaptureDocument;
class CLocaleFormatter;
class CNetworkNames;
class CPortDefinitions;
class CProtocolStyles;
class CSettingsStore;
class IWindowHandle;
struct APP_SETTINGS;
struct CUSTOM_CHART_SETTINGS;
struct CAPTURE_ITEM;

// The address a list row hands to the names dialogs and the address tools: its EtherType (0 for a
// MAC address) and its bytes, IPv4 in the first four.
struct ADDRESS_TOOL_TARGET {
    int EtherType = 0;
    BYTE Address[16] = {};
};

// The main frame's services. Without a main frame (a test, the frame already gone) every call does
// nothing and answers false or empty: NoFrameServices() is that frame.
class IFrameServices {
public:
    virtual ~IFrameServices() = default;

    virtual void SetStatusText(const std::string& text) = 0;
    // Takes a text back once what it says no longer holds: the status text empties when it still
    // shows text, and stays when another text has replaced it since.
    virtual void WithdrawStatusText(const std::string& text) = 0;
    // Pane 2: the format holds one "%s" that receives the number, grouped by the locale formatter.
    virtual void ShowStatusCount(const char* format, int32_t count) = 0;
    virtual void ClearStatusCount() = 0;
    // Progress of a long operation in status pane 0; Set and Step answer true when the shown whole
    // percentage changed.
    virtual void BeginProgress(unsigned total) = 0;
    virtual bool SetProgress(unsigned done) = 0;
    virtual bool StepProgress() = 0;
    virtual void EndProgress() = 0;
    // The main frame's Find dialog, sending QRX_WM_FIND_NEXT to target.
    virtual void ShowFindDialog(IWindowHandle* target) = 0;
    // The text of a main-menu item without its accelerator; empty when the menu has no such command.
    virtual std::string GetMenuItemText(UINT command) const = 0;
    // The folder of the last file opened or saved (empty before any), and remembering a new one.
    virtual std::string GetLastFolder() const = 0;
    virtual void RememberFolderOf(const std::string& path) = 0;
    // Starts a capture in a new window whose filter keeps only the traffic of item (a list row);
    // false when no capture started (the engine busy, no adapter, no filter for the row).
    virtual bool QuickCapture(const CAPTURE_ITEM& /*item*/) { return false; }
    // Opens the window of an address command (Add Network Name, IP Quillet, Ping) for a row's
    // address; false when there is no window to run it.
    virtual bool RunAddressTool(UINT /*command*/, const ADDRESS_TOOL_TARGET& /*target*/) { return false; }
    virtual bool HasAddressTools() const { return false; }
    // Makes item's filter the working capture profile and opens the capture settings sheet on it;
    // false when no filter could be made for the row.
    virtual bool MakeCaptureFilter(const CAPTURE_ITEM& /*item*/) { return false; }
    // Opens the "Network Statistics Filters" sheet on a page (STATISTICS_FILTERS_*_PAGE; the views'
    // filters command); false when the program has no such sheet.
    virtual bool OpenStatisticsFilters(int /*firstPage*/) { return false; }
    virtual bool HasStatisticsFilters() const { return false; }
    // Opens the follow stream window on a conversation of document's frames, given as a list row
    // gives it (its protocol, ports and two addresses; address 1 is the window's first side); false
    // when there is no window to open.
    virtual bool FollowStream(CCaptureDocument* /*document*/, const CAPTURE_ITEM& /*conversation*/) { return false; }
};

IFrameServices& NoFrameServices();

// What a list view gets with the find message: the text and the flags of the Find dialog.
// The pages the "Network Statistics Filters" sheet can open on: its first, or the Port Activity
// page (its third), where the port activity list's own rules are.
constexpr int STATISTICS_FILTERS_FIRST_PAGE = 0;
constexpr int STATISTICS_FILTERS_PORT_ACTIVITY_PAGE = 2;

struct FIND_REQUEST {
    std::string FindWhat;
    DWORD Flags = 0;
};
// The flags of FIND_REQUEST, with the numbers of the Windows find dialog.
constexpr DWORD FR_DOWN = 0x00000001;
constexpr DWORD FR_MATCHCASE = 0x00000004;

struct VIEW_SERVICES {
    const CLocaleFormatter* Formatter = nullptr;
    CNetworkNames* Names = nullptr;
    CProtocolStyles* Styles = nullptr;
    CPortDefinitions* Ports = nullptr;
    // The user's settings record, which views read and whose view options they toggle.
    APP_SETTINGS* Settings = nullptr;
    // The custom charts' protocol selections (CUSTOM_CHART_COUNT records), kept with the settings.
    CUSTOM_CHART_SETTINGS* CustomCharts = nullptr;
    CSettingsStore* Store = nullptr;
    // Null stands for NoFrameServices(); read it through Frame().
    IFrameServices* MainFrame = nullptr;

    IFrameServices& Frame() const { return MainFrame != nullptr ? *MainFrame : NoFrameServices(); }
};
