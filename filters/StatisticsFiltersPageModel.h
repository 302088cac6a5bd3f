#pragma once
// The "Network Statistics" page without its window: the tree of the 32 statistics protocols over the
// protocol flags of a copy of the working statistics filter, "Include packets containing the local
// MAC address", and the IPv4 subnet grid. Heading rows ("IP", "IPv6") are never loaded or stored.
// The page cannot be left without a checked protocol.
#include "CheckOptionTree.h"
#include "ProfilePageModel.h"
#include "StatisticsFilterProfiles.h"
#include "SubnetRuleList.h"

constexpr UINT MSG_NO_STATISTICS_PROTOCOLS = 5113;
constexpr int IDC_STATISTICS_PROTOCOL_TREE = 1014;
constexpr int IDC_LOCAL_MAC = 1028;
constexpr int IDC_SUBNET_GRID = 1081;
constexpr UINT ID_STATISTICS_PROTOCOLS_SET = 1055;
constexpr UINT ID_STATISTICS_PROTOCOLS_RESET = 1065;

class CStatisticsFiltersPageModel : public CProfilePageModel<CStatisticsFilterProfiles> {
public:
    explicit CStatisticsFiltersPageModel(CStatisticsFilterProfiles& store);

    CCheckOptionTree& Tree() { return m_Tree; }
    const CCheckOptionTree& Tree() const { return m_Tree; }
    CSubnetRuleList& Subnets() { return m_Subnets; }
    const CSubnetRuleList& Subnets() const { return m_Subnets; }

    bool GetLocalMac() const { return m_LocalMac; }
    void SetLocalMac(bool on) { m_LocalMac = on; }

    // "&Set" / "&Reset": every protocol check box; the headings keep their stored flags.
    void SetAllProtocols(bool checked) { m_Tree.CheckAll(checked); }

    // Add asks first: FALSE with message 5011 when 20 subnets are held.
    BOOL CanAdd(PAGE_MESSAGE* message) const;
    BOOL Leave(PAGE_MESSAGE* message) const;

protected:
    void LoadFields(const NETWORK_STATISTICS_FILTER& record) override;
    void StoreFields(NETWORK_STATISTICS_FILTER& record) override;

private:
    CCheckOptionTree m_Tree;
    CSubnetRuleList m_Subnets;
    bool m_LocalMac = false;
};
