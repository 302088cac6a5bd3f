#include "SubnetRuleEditor.h"

#include <cstring>

#include "AddressText.h"
#include "FilterProfileStore.h"

CSubnetRuleEditor::CSubnetRuleEditor(HasIPv4Names hasNames) : m_HasNames(std::move(hasNames))
{
    Begin(m_Rule);
}

void CSubnetRuleEditor::Begin(const SUBNET_FILTER_RULE& rule)
{
    m_Rule = rule;
    m_Exclude = (rule.Kind & SUBNET_RULE_EXCLUDE) != 0;
    m_Entry.Show(rule.Text, sizeof(rule.Text), rule.Address);
    // A rule without bytes still shows what was typed into it.
    if (!m_Entry.HasAddress())
        m_Entry.SetText(std::string(rule.Text, strnlen(rule.Text, sizeof(rule.Text))));
    m_PickerOn = m_HasNames && m_HasNames();
}

BOOL CSubnetRuleEditor::Accept(PAGE_MESSAGE* message)
{
    if (!m_Entry.Resolve(IDC_SUBNET_TEXT, message))
        return FALSE;
    m_Rule.Kind = ADDRESS_KIND_IPV4 | (m_Exclude ? SUBNET_RULE_EXCLUDE : 0);
    SetProfileNameField(m_Rule.Text, sizeof(m_Rule.Text), m_Entry.GetText().c_str());
    std::memcpy(m_Rule.Address, m_Entry.GetAddress(), sizeof(m_Rule.Address));
    return TRUE;
}
