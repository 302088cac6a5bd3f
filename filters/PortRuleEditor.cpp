#include "PortRuleEditor.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>

#include "FieldValidators.h"

namespace {

std::string NameOf(const char* field, size_t size)
{
    return std::string(field, strnlen(field, size));
}

}  // namespace

CPortRuleEditor::CPortRuleEditor()
{
    for (PORT_FILTER_SLOT& slot : m_Rule.Ports)
        slot = {PORT_NONE, PORT_TRANSPORT_TCP};
    Begin(m_Rule);
}

void CPortRuleEditor::SetDefinitions(std::vector<PORT_DEFINITION> definitions)
{
    std::erase_if(definitions, [](const PORT_DEFINITION& d) { return d.Name[0] == '\0'; });
    std::stable_sort(definitions.begin(), definitions.end(), [](const PORT_DEFINITION& a, const PORT_DEFINITION& b) {
        return strncasecmp(a.Name, b.Name, sizeof(a.Name)) < 0;
    });
    m_Definitions = std::move(definitions);
    Begin(m_Rule);
}

std::string CPortRuleEditor::GetProtocolText(int row) const
{
    if (row <= 0 || row > static_cast<int>(m_Definitions.size()))
        return MANUAL_PORT_PROTOCOL;
    return NameOf(m_Definitions[static_cast<size_t>(row - 1)].Name, PORT_NAME_SIZE);
}

void CPortRuleEditor::Begin(const PORT_FILTER_RULE& rule)
{
    m_Rule = rule;
    m_Selected = 0;
    const std::string name = NameOf(rule.ProtocolName, sizeof(rule.ProtocolName));
    for (size_t i = 0; i < m_Definitions.size(); ++i) {
        if (strcasecmp(NameOf(m_Definitions[i].Name, PORT_NAME_SIZE).c_str(), name.c_str()) == 0) {
            m_Selected = static_cast<int>(i) + 1;
            break;
        }
    }
    for (int port = 0; port < 4; ++port) {
        const LONG number = rule.Ports[port].Port;
        const bool shown = port == 0 ? number > 0 : number != PORT_NONE;
        m_Number[port] = shown ? std::to_string(number) : std::string();
        m_Transport[port] = rule.Ports[port].Transport == PORT_TRANSPORT_UDP ? PORT_TRANSPORT_UDP : PORT_TRANSPORT_TCP;
    }
    m_Exclude = (rule.Flags & FILTER_RULE_EXCLUDE) != 0;
}

void CPortRuleEditor::SelectProtocol(int row)
{
    if (row < 0 || row >= GetProtocolRows())
        return;
    m_Selected = row;
    if (row == 0) {
        for (int port = 0; port < 4; ++port) {
            m_Number[port].clear();
            m_Transport[port] = PORT_TRANSPORT_TCP;
        }
        return;
    }
    const PORT_DEFINITION& definition = m_Definitions[static_cast<size_t>(row - 1)];
    for (int port = 0; port < 4; ++port) {
        const PORT_ENTRY& entry = definition.Entries[port];
        m_Number[port] = port > 0 && entry.Port == PORT_NONE ? std::string() : std::to_string(entry.Port);
        m_Transport[port] = entry.Transport == PORT_TRANSPORT_UDP ? PORT_TRANSPORT_UDP : PORT_TRANSPORT_TCP;
    }
}

void CPortRuleEditor::SetNumberText(int port, const std::string& text)
{
    std::string digits;
    for (char c : text)
        if (std::isdigit(static_cast<unsigned char>(c)) && digits.size() < 5)
            digits += c;
    m_Number[port] = digits;
}

BOOL CPortRuleEditor::Accept(PAGE_MESSAGE* message)
{
    std::string trimmed;
    std::string why;
    if (!ValidateRequiredTrimmed(m_Number[0].c_str(), &trimmed, &why)) {
        *message = {IDS_VALUE_REQUIRED, why, IDC_PORT_NUMBER[0]};
        return FALSE;
    }
    PORT_FILTER_SLOT ports[4];
    bool ended = false;
    for (int port = 0; port < 4; ++port) {
        if (!ended && GetTrimmedText(m_Number[port].c_str(), &trimmed))
            ended = true;
        if (ended) {
            ports[port] = {PORT_NONE, m_Transport[port]};
            continue;
        }
        if (!ValidateIntRangeTrimmed(m_Number[port].c_str(), 1, 65535, &trimmed, &why)) {
            *message = {IDS_INT_RANGE, why, IDC_PORT_NUMBER[port]};
            return FALSE;
        }
        ports[port] = {static_cast<LONG>(std::stol(trimmed)), m_Transport[port]};
    }
    const std::string name = GetProtocolText(m_Selected);
    std::memset(m_Rule.ProtocolName, 0, sizeof(m_Rule.ProtocolName));
    std::memcpy(m_Rule.ProtocolName, name.data(), std::min(name.size(), sizeof(m_Rule.ProtocolName) - 1));
    std::copy(std::begin(ports), std::end(ports), m_Rule.Ports);
    m_Rule.Flags = m_Exclude ? (m_Rule.Flags | FILTER_RULE_EXCLUDE) : (m_Rule.Flags & ~FILTER_RULE_EXCLUDE);
    return TRUE;
}
