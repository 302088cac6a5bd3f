#pragma once
// What the "History" and "Port Activity" pages share without their windows: a tree of top-level
// check boxes over one section's flags, and "F&ilter on IPv4 Address" with its address entry over
// the section's address block (a part 255 matches any value). The address text of the block is
// written only by the "..." picker; a typed address is kept as its bytes alone.
#include <span>

#include "CheckOptionTree.h"
#include "IPv4AddressEntry.h"
#include "ProfilePageModel.h"
#include "StatisticsFilterProfiles.h"

constexpr int IDC_ACTIVITY_TREE = 1014;
constexpr int IDC_ACTIVITY_ADDRESS = 1015;
constexpr UINT ID_ACTIVITY_SET = 1055;
constexpr UINT ID_ACTIVITY_RESET = 1065;

class CActivityFilterPageModel : public CProfilePageModel<CStatisticsFilterProfiles> {
public:
    CActivityFilterPageModel(CStatisticsFilterProfiles& store, std::span<const PROTOCOL_TABLE_ENTRY> rows);

    CCheckOptionTree& Tree() { return m_Tree; }
    const CCheckOptionTree& Tree() const { return m_Tree; }
    const CIPv4AddressEntry& Entry() const { return m_Entry; }

    // "&Set" / "&Reset": every check box of the tree.
    void SetAll(bool checked) { m_Tree.CheckAll(checked); }

    bool IsFilterOn() const { return m_FilterOn; }
    // The address controls follow the check box.
    void SetFilterOn(bool on) { m_FilterOn = on; }
    void SetAddressText(const std::string& text) { m_Entry.SetText(text); }
    void PickAddress(const std::string& name, const BYTE* address16) { m_Entry.Pick(name, address16); }

    // Leaving the page: the page's own check, then with the filter on an address must be given
    // (the IPv4 format message, focus on the address). An accepted address keeps its bytes.
    BOOL Leave(PAGE_MESSAGE* message);

protected:
    // The section's address block and flags, and the check the page makes before the address.
    virtual SUBNET_FILTER_RULE NETWORK_STATISTICS_FILTER::*Block() const = 0;
    virtual void LoadFlags(const NETWORK_STATISTICS_FILTER& record) = 0;
    virtual void StoreFlags(NETWORK_STATISTICS_FILTER& record) const = 0;
    virtual BOOL CheckTree(PAGE_MESSAGE* message) const
    {
        (void)message;
        return TRUE;
    }

    void LoadFields(const NETWORK_STATISTICS_FILTER& record) override;
    // With the filter on and no valid address the section stays as it was loaded.
    void StoreFields(NETWORK_STATISTICS_FILTER& record) override;

    CCheckOptionTree m_Tree;

private:
    CIPv4AddressEntry m_Entry;
    bool m_FilterOn = false;
};
