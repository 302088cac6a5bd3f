#include "WindowTabs.h"

namespace {

constexpr WINDOW_TAB kGlobalSummaryTabs[] = {
    {"Nodes", "CNodeSplitterView", TabContent::Nodes},
    {"Protocols", "CProtocolStatisticsSplitterView", TabContent::Protocols},
    {"Conversations", "CAddressPairsSplitterView", TabContent::Conversations},
    {"MAC Addresses", "CMACAddressSplitterView", TabContent::MacAddresses},
    {"Bandwidth by IP", "CIPBandwidthSplitterView", TabContent::BandwidthByIp},
    {"History", "CHistoryView", TabContent::History},
    {"Connections", "CTCPPairsSplitterView", TabContent::Connections},
    {"Port Activity", "CPortActivitySplitterView", TabContent::PortActivity},
    {"Charts", "CGraphTabView", TabContent::Charts},
};

constexpr WINDOW_TAB kCaptureWindowTabs[] = {
    {"Packets", "CPacketSplitterView", TabContent::Packets},
    {"Nodes", "CNodeSplitterView", TabContent::Nodes},
    {"Protocols", "CProtocolStatisticsSplitterView", TabContent::Protocols},
    {"MAC Addresses", "CMACAddressSplitterView", TabContent::MacAddresses},
    {"Conversations", "CAddressPairsSplitterView", TabContent::Conversations},
};

}  // namespace

std::span<const WINDOW_TAB> GlobalSummaryTabs()
{
    return kGlobalSummaryTabs;
}

std::span<const WINDOW_TAB> CaptureWindowTabs()
{
    return kCaptureWindowTabs;
}
