#pragma once
// The tabs of the two kinds of statistics window: the global summary window ("Network Statistics")
// and a capture window. Each tab names the view that fills it; a window builds its tabs from these
// rows in order, so the labels and their order live in one place.
#include <span>

// What fills a tab: the view of that kind.
enum class TabContent : int {
    Packets,
    Nodes,
    Protocols,
    Conversations,
    MacAddresses,
    BandwidthByIp,
    History,
    Connections,
    PortActivity,
    Charts,
};

struct WINDOW_TAB {
    const char* Label;
    const char* ViewClass;
    TabContent Content;
};

// The global summary window: nine tabs, "Nodes" to "Charts".
std::span<const WINDOW_TAB> GlobalSummaryTabs();
// A capture window (live or loaded): five tabs, "Packets" first. It has no connections tab: a
// capture's TCP connection table stays empty.
std::span<const WINDOW_TAB> CaptureWindowTabs();

// The document title of the global summary window.
constexpr const char* GLOBAL_SUMMARY_TITLE = "Network Statistics";
// Titles of a capture window while its capture runs and after it stopped.
constexpr const char* CAPTURE_RUNNING_TITLE = "Capture (Running)";
constexpr const char* CAPTURE_STOPPED_TITLE = "Capture";
