#pragma once
// The "Address Filter" dialog without its window: the rule being edited, what its controls show,
// which of them are enabled, and the checks of OK. A typed node address is validated for the
// selected kind (names resolved) and parsed into the rule's address bytes; bytes picked from the
// names database stay with the text they were picked with, and are dropped as soon as the kind or
// that text changes, so that a rule never filters an address other than the one it shows.
#include <functional>
#include <string>

#include "CaptureFilterProfile.h"
#include "PageMessage.h"

// Controls whose focus a refusal moves to.
constexpr int IDC_ADDRESS_NODE1 = 1057;
constexpr int IDC_ADDRESS_NODE2 = 1058;

class CAddressRuleEditor {
public:
    // Whether the names database holds a name of a names-database address type (1 MAC, 2 IPv4,
    // 4 IPX, 6 AppleTalk).
    using NamesOfType = std::function<bool(int nameType)>;

    // A new rule: all zero except the kind, IPv4.
    CAddressRuleEditor();

    void SetNamesOfType(NamesOfType namesOfType) { m_NamesOfType = std::move(namesOfType); }
    // The dialog opens on this rule (a copy of a grid row, or the new rule).
    void Begin(const ADDRESS_FILTER_RULE& rule);
    const ADDRESS_FILTER_RULE& GetRule() const { return m_Rule; }

    // What the controls show. Node 0 is node 1, node 1 is node 2.
    DWORD GetKind() const { return m_Kind; }
    const std::string& GetNodeText(int node) const { return m_Text[node]; }
    const std::string& GetTranslation(int node) const { return m_Translation[node]; }
    int GetDirection() const { return m_Direction; }
    bool IsExclude() const { return m_Exclude; }
    bool IsMyAddress() const { return m_MyAddress; }
    bool IsAnyAddress() const { return m_AnyAddress; }
    bool IsNodeEnabled(int node) const { return node == 0 ? !m_MyAddress : !m_AnyAddress; }
    bool IsPickerEnabled(int node) const { return IsNodeEnabled(node) && m_PickerOn[node]; }

    // Selection change of the kind combo: both texts, translations and address bytes are emptied.
    void SetKind(DWORD kind);
    void SetNodeText(int node, const std::string& text);
    void SetDirection(int direction) { m_Direction = direction; }
    void SetExclude(bool exclude) { m_Exclude = exclude; }
    // The "My Address only" and "Match any Address" checks; unchecking enables the picker whatever
    // the names database holds.
    void SetMyAddress(bool on);
    void SetAnyAddress(bool on);
    // A name chosen through "...": its name and 16 address bytes. An empty name shows the numeric
    // text of the address and "(no translation available)".
    void Pick(int node, const std::string& name, const BYTE* address);

    // OK: TRUE with the rule complete; FALSE with the validator's message and the node's control.
    BOOL Accept(PAGE_MESSAGE* message);

    // The names-database address type of a kind; 0 for IPv6, which has none.
    static int NameTypeOfKind(DWORD kind);

private:
    BYTE* Address(int node) { return node == 0 ? m_Rule.Nodes.Address1 : m_Rule.Nodes.Address2; }
    char* TextField(int node) { return node == 0 ? m_Rule.Nodes.Node1Text : m_Rule.Nodes.Node2Text; }
    void UpdatePickers();
    void DropAddress(int node);
    BOOL AcceptNode(int node, PAGE_MESSAGE* message);

    ADDRESS_FILTER_RULE m_Rule{};
    NamesOfType m_NamesOfType;
    DWORD m_Kind = ADDRESS_KIND_IPV4;
    std::string m_Text[2];
    std::string m_Translation[2];
    std::string m_BytesText[2];  // the text the node's address bytes belong to
    int m_Direction = 0;
    bool m_Exclude = false;
    bool m_MyAddress = false;
    bool m_AnyAddress = false;
    bool m_PickerOn[2] = {false, false};
};
