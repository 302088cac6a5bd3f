#pragma once
// The statistics filter as the engine applies it: which frames the network-wide statistics count,
// which side of an IPv4 frame its node table counts, and which frames are the program's own tool
// traffic. Works on a copy of the statistics section, compiled once when the filter is replaced, so
// that the per-frame tests read no text and walk no more than the rules in use.
#include "FrameFacts.h"
#include "Packet.h"
#include "StatisticsFilter.h"
#include "WinTypes.h"

class CStatisticsFilterRules {
public:
    CStatisticsFilterRules();

    // Replaces the filter in force (the caller holds the engine's statistics lock). NULL is ignored.
    void SetFilter(const NETWORK_STATISTICS_FILTER* filter);
    const NETWORK_STATISTICS_FILTER& GetFilter() const { return m_Filter; }
    void SetAdapterAddress(const BYTE address[6]);
    void SetIgnoreToolTraffic(BOOL ignore) { m_IgnoreToolTraffic = ignore; }

    // Nonzero when the frame is counted at all.
    int Accepts(CPacket& packet) const;
    // Nonzero when the node record of that side (0 source, 1 destination) is counted.
    int CountsSide(int side, CPacket& packet) const;
    // The same two tests from the facts the intake gathered once for all its counting.
    int Accepts(const FRAME_FACTS& facts) const;
    int CountsSide(int side, const FRAME_FACTS& facts) const
    {
        if (facts.SidesCounted >= 0)
            return (facts.SidesCounted >> side) & 1;
        return CountsSideOf(side, facts);
    }
    // Accepts and both sides' CountsSide from one walk over the rules: FILTER_ACCEPTS, and
    // FILTER_COUNTS_SIDE << side for each side counted (the form of FRAME_FACTS::SidesCounted).
    static constexpr int FILTER_ACCEPTS = 4;
    static constexpr int FILTER_COUNTS_SIDE = 1;
    int Decide(const FRAME_FACTS& facts) const;
    // 1 when the frame is the program's own tool traffic while a tool runs, else 0.
    int IsToolTraffic(CPacket& packet) const;
    int IsToolTraffic(const FRAME_FACTS& facts) const
    {
        return m_IgnoreToolTraffic ? IsToolTrafficOf(facts) : 0;
    }

    // The statistics protocol flag (0-31) that governs the frame.
    static int ProtocolFlagOf(CPacket& packet);
    static int ProtocolFlagOf(const FRAME_FACTS& facts);

private:
    // An IPv4 rule, ready to test an address.
    struct SubnetRule {
        DWORD Address;   // the rule's four bytes, first byte highest
        DWORD Wildcard;  // 0xFF in every byte position where the rule holds 255

        bool Matches(DWORD address) const { return (address | Wildcard) == Address; }
    };

    bool IsLocal(const BYTE* source, const BYTE* destination) const;
    // The subnet test over one or two addresses: false when it refuses.
    bool SubnetsAccept(const DWORD* addresses, int count, bool ipHeaderWhole) const;
    int CountsSideOf(int side, const FRAME_FACTS& facts) const;
    // IsToolTraffic while tool traffic is ignored.
    int IsToolTrafficOf(const FRAME_FACTS& facts) const;

    NETWORK_STATISTICS_FILTER m_Filter{};
    // The IPv4 rules: [0, m_ExcludeRules) exclude, [m_ExcludeRules, m_MatchingRules) include.
    SubnetRule m_Rules[MAX_SUBNET_RULES] = {};
    int m_ExcludeRules = 0;
    int m_MatchingRules = 0;
    int m_RuleCount = 0;     // the rules in force, of any kind
    int m_IncludeRules = 0;  // the include rules in force, of any kind
    bool m_IncludeLocal = false;
    bool m_ProtocolCounted[STATISTICS_PROTOCOL_ROWS] = {};
    BYTE m_AdapterAddress[6] = {};
    BOOL m_IgnoreToolTraffic = FALSE;
};
