#pragma once
// The "Triggers" page of the capture settings sheet without a window: the start trigger of the
// working capture filter profile, as four switched groups (addresses, a statistic against a
// threshold, packet sizes and types, protocols) and the count of the groups in force.
#include <array>
#include <string>
#include <vector>

#include "CaptureFilterProfiles.h"
#include "ProfilePageModel.h"


constexpr int TRIGGER_PACKET_ROWS = 20;

// A row of the packet size and type tree: a group heading (WordOffset -1) or a check box over one
// word of the trigger packet filter.
struct TRIGGER_PACKET_ROW {
    const char* Text;
    int WordOffset;  // byte offset of the word in PACKET_FILTER_BLOCK
    int Group;       // the group row it belongs to; a group counts once when any of its rows is checked
};

class CTriggersPageModel : public CProfilePageModel<CCaptureFilterProfiles> {
public:
    enum Field { FIELD_NONE, FIELD_NODE1, FIELD_NODE2, FIELD_VALUE };

    explicit CTriggersPageModel(CCaptureFilterProfiles& store);

    static const TRIGGER_PACKET_ROW& PacketRow(int row);
    static const char* KindName(DWORD kind);
    static const char* StatisticName(DWORD statistic);

    bool OnAddresses = false;
    bool OnStatistic = false;
    bool OnPacket = false;
    bool OnProtocol = false;

    // The network names database's name type of an address kind, for the "..." pickers, which are
    // enabled only when the database holds names of that type.
    static int NameTypeOfKind(DWORD kind);

    DWORD GetKind() const { return m_Kind; }
    // Another kind clears both addresses.
    void SelectKind(DWORD kind);
    DWORD Direction = FILTER_DIRECTION_BOTH;
    const std::string& GetNodeText(int node) const { return m_Nodes[Index(node)].Text; }
    const BYTE* GetNodeAddress(int node) const { return m_Nodes[Index(node)].Address.data(); }
    // Typing a text forgets the address bytes; they are worked out again when the page is left.
    void TypeNodeText(int node, const std::string& text);
    // The name picker's answer: its text, or the address's numeric text when it has none.
    void PickNode(int node, const std::string& text, const BYTE* address);

    DWORD GetStatistic() const { return m_Statistic; }
    // The value spin's range follows the statistic; another statistic resets the value to "0".
    void SelectStatistic(DWORD statistic);
    int GetSpinMaximum() const { return m_Statistic == TRIGGER_UTILISATION ? 100 : 1000000; }
    DWORD Sense = TRIGGER_ABOVE;
    std::string Value;

    // The protocol tree: one check per protocol row; group headings have none.
    static bool ProtocolRowHasCheck(int row);
    bool IsProtocolChecked(int row) const { return m_Protocols.at(row); }
    void CheckProtocol(int row, bool on);
    // "&Set" / "&Reset": every check-box row; the rows that changed, in tree order.
    std::vector<int> CheckAllProtocols(bool on);

    bool IsPacketChecked(int row) const { return m_Packets.at(row); }
    void CheckPacket(int row, bool on);

    // The leave check: the addresses of the address trigger (names resolved, so it may block), then
    // the statistic's value.
    bool Validate();
    UINT GetMessageId() const { return m_MessageId; }
    const std::string& GetMessage() const { return m_Message; }
    Field GetFocus() const { return m_Focus; }

protected:
    void LoadFields(const CAPTURE_FILTER_PROFILE& record) override;
    void StoreFields(CAPTURE_FILTER_PROFILE& record) override;

private:
    struct Node {
        std::string Text;
        std::array<BYTE, 16> Address{};
    };
    static int Index(int node) { return node == 2 ? 1 : 0; }
    bool CheckNode(int node);
    bool Fail(UINT id, std::string message, Field field);

    DWORD m_Kind = ADDRESS_KIND_IPV4;
    Node m_Nodes[2];
    DWORD m_Statistic = TRIGGER_KB_PER_SECOND;
    std::vector<bool> m_Protocols;
    std::vector<bool> m_Packets;

    UINT m_MessageId = 0;
    std::string m_Message;
    Field m_Focus = FIELD_NONE;
};
