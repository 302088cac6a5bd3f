#include "HelpTopics.h"

#include "CommandIds.h"

namespace {

// Ascending by context number; the window each number belongs to is the page's subject.
constexpr HELP_TOPIC kTopics[] = {
    {0, "using-help.html", "Using Help"},
    {2, "filter-addresses.html", "Address Filters"},
    {4, "filter-data-patterns.html", "Data Pattern Filters"},
    {9, "capture-options.html", "Capture Options"},
    {10, "keyboard.html", "Keyboard"},
    {12, "filter-statistics.html", "Network Statistics Filters"},
    {16, "display-options.html", "Display Options"},
    {22, "select-adapter.html", "Selecting a Network Adapter"},
    {25, "protocol-definitions.html", "TCP/UDP Protocol Definitions"},
    {27, "conversations.html", "Conversations"},
    {28, "decoded-pane.html", "Decoded Packet Pane"},
    {29, "hex-pane.html", "Hex Packet Pane"},
    {30, "history.html", "History"},
    {31, "nodes.html", "Nodes"},
    {32, "packet-list.html", "Packet List"},
    {33, "protocols.html", "Protocols"},
    {34, "toolbar.html", "Toolbar"},
    {35, "triggers.html", "Triggers"},
    {36, "ping.html", "Ping Remote Host"},
    {39, "capture-wizard.html", "Capture Wizard"},
    {40, "mac-addresses.html", "MAC Addresses"},
    {41, "network-names-settings.html", "Network Names Settings"},
    {42, "chart-bits-per-second.html", "Bits per Second Chart"},
    {43, "chart-packets-per-second.html", "Packets per Second Chart"},
    {44, "chart-utilization.html", "Utilization Chart"},
    {45, "chart-sizes-over-time.html", "Sizes over Time Chart"},
    {46, "network-statistics.html", "Network Statistics Window"},
    {47, "capture-statistics.html", "Capture Statistics"},
    {48, "network-names.html", "Network Names"},
    {49, "ip-quillet.html", "IP Quillet"},
    {50, "dashboard.html", "Dashboard"},
    {51, "chart-bandwidth-by-ip.html", "Bandwidth by IP Chart"},
    {52, "filter-protocols.html", "Protocol Filters"},
    {53, "filter-packets.html", "Packet Filters"},
    {54, "diagnosis.html", "Diagnosis"},
    {55, "connections.html", "Connections"},
    {56, "diagnosis-settings.html", "Diagnosis Settings"},
    {57, "port-activity.html", "Port Activity"},
    {58, "bandwidth-by-ip.html", "Bandwidth by IP"},
    {59, "chart-icmp-insight.html", "ICMP Insight Chart"},
    {60, "chart-tcp-insight.html", "TCP Insight Chart"},
    {61, "chart-custom.html", "Custom Charts"},
    {62, "chart-size-distribution.html", "Size Distribution Chart"},
};

constexpr HELP_COMMAND kCommands[] = {
    {ID_HELP_TUTORIAL, HelpDisplay::Tutorial, 0, nullptr},
    {ID_HELP_GETTING_STARTED, HelpDisplay::Contents, 0, nullptr},
    {ID_HELP_INDEX, HelpDisplay::Index, 0, nullptr},
    {ID_HELP_SEARCH, HelpDisplay::Search, 0, nullptr},
    {ID_HELP_KEYBOARD, HelpDisplay::Topic, 10, nullptr},
    {ID_HELP_TOOLBAR, HelpDisplay::Topic, 34, nullptr},
    {ID_HELP_USING, HelpDisplay::Topic, 0, nullptr},
    // The web pages are pages of the book: the program needs no browser and no network for them.
    {ID_WEB_HOME_PAGE, HelpDisplay::Page, 0, "web-home.html"},
    {ID_WEB_SUPPORT, HelpDisplay::Page, 0, "web-support.html"},
    {ID_WEB_FAQ, HelpDisplay::Page, 0, "web-faq.html"},
    {ID_WEB_CHECK_FOR_UPDATES, HelpDisplay::Page, 0, "web-updates.html"},
    {ID_WEB_ORDERING_INFORMATION, HelpDisplay::Page, 0, "web-ordering.html"},
    {ID_WEB_ORDER_FORM, HelpDisplay::Page, 0, "web-order-form.html"},
};

}  // namespace

std::span<const HELP_TOPIC> HelpTopics()
{
    return kTopics;
}

const HELP_TOPIC* FindHelpTopic(DWORD context)
{
    for (const HELP_TOPIC& topic : kTopics)
        if (topic.Context == context)
            return &topic;
    return nullptr;
}

const char* HelpPageForContext(DWORD context)
{
    const HELP_TOPIC* topic = FindHelpTopic(context);
    return topic != nullptr ? topic->Page : HELP_START_PAGE;
}

std::span<const HELP_COMMAND> HelpCommands()
{
    return kCommands;
}

const HELP_COMMAND* FindHelpCommand(UINT command)
{
    for (const HELP_COMMAND& row : kCommands)
        if (row.Command == command)
            return &row;
    return nullptr;
}
