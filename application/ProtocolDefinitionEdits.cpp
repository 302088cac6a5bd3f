#include "ProtocolDefinitionEdits.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <strings.h>

#include "PortDefinitions.h"

std::string PortRangeMessage()
{
    char text[96];
    std::snprintf(text, sizeof text, "The value specified must be between %d and %d.", 1, 65535);
    return text;
}

std::string DefinitionLimitMessage()
{
    char text[160];
    std::snprintf(text, sizeof text,
                  "You have reached the maximum of %d TCP/UDP port definitions. You can delete unused definitions. ",
                  MAX_PORT_DEFINITIONS);
    return text;
}

std::string ProtocolDefinitionCellText(const PORT_DEFINITION& definition, int column)
{
    switch (column) {
    case 0: return std::string(definition.Name, strnlen(definition.Name, sizeof definition.Name));
    case 1: return CPortDefinitions::GetCategoryName(definition.Category);
    case 2: return CPortDefinitions::GetThreatLevelName(definition.ThreatLevel);
    default: break;
    }
    if (column < 0 || column >= PROTOCOL_DEFINITION_COLUMNS)
        return {};
    const PORT_ENTRY& entry = definition.Entries[(column - 3) / 2];
    if (entry.Port == PORT_NONE)
        return {};
    if ((column - 3) % 2 == 0)
        return std::to_string(entry.Port);
    return entry.Transport > 0 ? "UDP" : "TCP";
}

namespace {

std::string TrimRight(const std::string& text)
{
    const size_t end = text.find_last_not_of(" \t\r\n");
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

// A port text of the masked edit: up to five digits; anything else (or nothing) is out of range.
int ParsePort(const std::string& text)
{
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    const int port = std::stoi(text);
    return port >= 1 && port <= 65535 ? port : -1;
}

DEFINE_PROTOCOL_RESULT Refuse(std::string message, int field)
{
    DEFINE_PROTOCOL_RESULT result;
    result.Message = std::move(message);
    result.Field = field;
    return result;
}

}  // namespace

DEFINE_PROTOCOL_INPUT MakeDefineProtocolInput(const PORT_DEFINITION& definition)
{
    DEFINE_PROTOCOL_INPUT input;
    input.Name = ProtocolDefinitionCellText(definition, 0);
    input.Category = definition.Category;
    input.ThreatLevel = definition.ThreatLevel;
    for (int port = 0; port < PORT_ENTRY_COUNT; ++port) {
        const PORT_ENTRY& entry = definition.Entries[port];
        input.PortText[port] = entry.Port == PORT_NONE ? std::string() : std::to_string(entry.Port);
        input.Transport[port] = entry.Transport > 0 ? PORT_TRANSPORT_UDP : PORT_TRANSPORT_TCP;
    }
    return input;
}

DEFINE_PROTOCOL_RESULT CheckDefinedProtocol(const DEFINE_PROTOCOL_INPUT& input, const PORT_DEFINITION& base,
                                            const std::vector<PORT_DEFINITION>& rows, bool editing)
{
    const std::string name = TrimRight(input.Name);
    std::string portTexts[PORT_ENTRY_COUNT];
    for (int port = 0; port < PORT_ENTRY_COUNT; ++port)
        portTexts[port] = TrimRight(input.PortText[port]);
    if (name.empty())
        return Refuse(MSG_FIELD_REQUIRED, DEFINE_FIELD_NAME);
    if (portTexts[0].empty())
        return Refuse(MSG_FIELD_REQUIRED, DEFINE_FIELD_PORT_1);

    PORT_DEFINITION definition = base;
    std::memset(definition.Name, 0, sizeof definition.Name);
    std::memcpy(definition.Name, name.data(), std::min(name.size(), sizeof definition.Name - 1));
    definition.Category = std::clamp(input.Category, 0, PORT_CATEGORY_COUNT - 1);
    definition.ThreatLevel = std::clamp(input.ThreatLevel, 0, PORT_THREAT_LEVEL_COUNT - 1);
    for (PORT_ENTRY& entry : definition.Entries)
        entry = {PORT_NONE, PORT_TRANSPORT_TCP};
    // Ports are taken while they are given one after the other.
    for (int port = 0; port < PORT_ENTRY_COUNT && !portTexts[port].empty(); ++port) {
        const int number = ParsePort(portTexts[port]);
        if (number < 0)
            return Refuse(PortRangeMessage(), DEFINE_FIELD_PORT_1 + port);
        definition.Entries[port] = {number, input.Transport[port] > 0 ? PORT_TRANSPORT_UDP : PORT_TRANSPORT_TCP};
    }

    const std::string storedName(definition.Name);
    for (const PORT_DEFINITION& row : rows) {
        const std::string rowName(row.Name, strnlen(row.Name, sizeof row.Name));
        if (strcasecmp(rowName.c_str(), storedName.c_str()) == 0) {
            if (!editing)
                return Refuse(MSG_NAME_EXISTS, DEFINE_FIELD_NAME);
            continue;
        }
        for (int port = 0; port < PORT_ENTRY_COUNT; ++port) {
            const int number = definition.Entries[port].Port;
            if (number == PORT_NONE)
                continue;
            for (const PORT_ENTRY& used : row.Entries)
                if (used.Port == number)
                    return Refuse(MSG_PORT_EXISTS, DEFINE_FIELD_PORT_1 + port);
        }
    }
    DEFINE_PROTOCOL_RESULT result;
    result.Accepted = true;
    result.Definition = definition;
    return result;
}

bool CProtocolDefinitionList::IsFull() const
{
    return Count() >= MAX_PORT_DEFINITIONS;
}

int CProtocolDefinitionList::Add(const PORT_DEFINITION& definition, int current)
{
    const int row = current >= 0 && current < Count() ? current : Count();
    m_Records.insert(m_Records.begin() + row, definition);
    return row;
}

void CProtocolDefinitionList::Replace(int row, const PORT_DEFINITION& definition)
{
    if (row >= 0 && row < Count())
        m_Records[static_cast<size_t>(row)] = definition;
}

int CProtocolDefinitionList::DeleteSelected(const std::vector<int>& selectedRows)
{
    const std::set<int> selected(selectedRows.begin(), selectedRows.end());
    std::vector<PORT_DEFINITION> kept;
    kept.reserve(m_Records.size());
    for (int row = 0; row < Count(); ++row) {
        const PORT_DEFINITION& record = m_Records[static_cast<size_t>(row)];
        if (!selected.contains(row) || record.Protected != 0)
            kept.push_back(record);
    }
    const int removed = Count() - static_cast<int>(kept.size());
    m_Records = std::move(kept);
    return removed;
}

void CProtocolDefinitionList::LoadBuiltInRows()
{
    CPortDefinitions::GetBuiltInRecords(&m_Records);
}
