#include "AddressRuleEditor.h"

#include <cstring>

#include "AddressText.h"
#include "FilterProfileStore.h"

namespace {

constexpr size_t kNodeTextMax = sizeof(ADDRESS_FILTER_NODES::Node1Text) - 1;  // 80

std::string FieldText(const char* field, size_t size)
{
    return std::string(field, strnlen(field, size));
}

}  // namespace

CAddressRuleEditor::CAddressRuleEditor()
{
    m_Rule.Nodes.Kind = ADDRESS_KIND_IPV4;
    Begin(m_Rule);
}

int CAddressRuleEditor::NameTypeOfKind(DWORD kind)
{
    switch (kind) {
    case ADDRESS_KIND_APPLETALK:
        return NAMES_TYPE_APPLETALK;
    case ADDRESS_KIND_IPV4:
        return NAMES_TYPE_IPV4;
    case ADDRESS_KIND_IPX:
        return NAMES_TYPE_IPX;
    case ADDRESS_KIND_MAC:
        return NAMES_TYPE_MAC;
    default:
        return 0;
    }
}

void CAddressRuleEditor::UpdatePickers()
{
    const int type = NameTypeOfKind(m_Kind);
    const bool on = type != 0 && m_NamesOfType && m_NamesOfType(type);
    m_PickerOn[0] = on;
    m_PickerOn[1] = on;
}

void CAddressRuleEditor::Begin(const ADDRESS_FILTER_RULE& rule)
{
    m_Rule = rule;
    m_Kind = rule.Nodes.Kind;
    m_MyAddress = rule.MyAddress != 0;
    m_AnyAddress = rule.AnyAddress != 0;
    m_Direction = static_cast<int>(rule.Nodes.Direction & 0xFF);
    m_Exclude = (rule.Nodes.Direction & FILTER_RULE_EXCLUDE) != 0;
    for (int node = 0; node < 2; ++node) {
        m_Text[node] = FieldText(TextField(node), kNodeTextMax + 1);
        m_BytesText[node] = m_Text[node];
        m_Translation[node].clear();
        if (!IsAllZero(Address(node), ADDRESS_FIELD_SIZE))
            AddressTranslationString(m_Text[node].c_str(), static_cast<int>(m_Kind), Address(node),
                                     &m_Translation[node]);
    }
    UpdatePickers();
}

void CAddressRuleEditor::DropAddress(int node)
{
    std::memset(Address(node), 0, ADDRESS_FIELD_SIZE);
}

void CAddressRuleEditor::SetKind(DWORD kind)
{
    m_Kind = kind;
    for (int node = 0; node < 2; ++node) {
        m_Text[node].clear();
        m_Translation[node].clear();
        DropAddress(node);
        m_BytesText[node].clear();
    }
    UpdatePickers();
}

void CAddressRuleEditor::SetNodeText(int node, const std::string& text)
{
    m_Text[node] = text;
    if (text != m_BytesText[node]) {
        DropAddress(node);
        m_Translation[node].clear();
    }
}

void CAddressRuleEditor::SetMyAddress(bool on)
{
    m_MyAddress = on;
    if (!on)
        m_PickerOn[0] = true;
}

void CAddressRuleEditor::SetAnyAddress(bool on)
{
    m_AnyAddress = on;
    if (!on)
        m_PickerOn[1] = true;
}

void CAddressRuleEditor::Pick(int node, const std::string& name, const BYTE* address)
{
    std::memcpy(Address(node), address, ADDRESS_FIELD_SIZE);
    if (name.empty()) {
        m_Text[node] = AddressBytesToText(static_cast<int>(m_Kind), address);
        m_Translation[node] = AddressMessageText(IDS_NO_TRANSLATION_AVAILABLE);
    } else {
        m_Text[node] = name;
        AddressTranslationString(name.c_str(), static_cast<int>(m_Kind), address, &m_Translation[node]);
    }
    m_BytesText[node] = m_Text[node];
}

// A node whose bytes are set keeps them with its text; otherwise the typed text must be an
// address of the kind (or a known name), whose bytes are then parsed.
BOOL CAddressRuleEditor::AcceptNode(int node, PAGE_MESSAGE* message)
{
    if (!IsAllZero(Address(node), ADDRESS_FIELD_SIZE)) {
        SetProfileNameField(TextField(node), kNodeTextMax + 1, m_Text[node].c_str());
        return TRUE;
    }
    SetProfileNameField(TextField(node), kNodeTextMax + 1, m_Text[node].c_str());
    if (AddressKindLength(static_cast<int>(m_Kind)) == 0)
        return TRUE;  // a kind this program does not know passes untested, as the validator does
    // One check: a name is resolved once, and may block like the system resolver does.
    const ADDRESS_CHECK check = CheckAddressText(static_cast<int>(m_Kind), m_Text[node].c_str());
    if (check.form == ADDRESS_TEXT_FORM::Invalid) {
        *message = {check.messageId, AddressMessageText(check.messageId),
                    node == 0 ? IDC_ADDRESS_NODE1 : IDC_ADDRESS_NODE2};
        return FALSE;
    }
    ParseAddressText(static_cast<int>(m_Kind), check.addressText.c_str(), Address(node));
    m_BytesText[node] = m_Text[node];
    return TRUE;
}

BOOL CAddressRuleEditor::Accept(PAGE_MESSAGE* message)
{
    // Both nodes are checked before anything is written, so a refusal leaves the rule as it was.
    const ADDRESS_FILTER_RULE before = m_Rule;
    if ((!m_MyAddress && !AcceptNode(0, message)) || (!m_AnyAddress && !AcceptNode(1, message))) {
        m_Rule = before;
        return FALSE;
    }
    m_Rule.Nodes.Kind = m_Kind;
    m_Rule.MyAddress = m_MyAddress ? 1 : 0;
    m_Rule.AnyAddress = m_AnyAddress ? 1 : 0;
    m_Rule.Nodes.Direction = static_cast<DWORD>(m_Direction & 0xFF) | (m_Exclude ? FILTER_RULE_EXCLUDE : 0);
    return TRUE;
}
