#pragma once
// The "TCP/UDP Port Filter" dialog without its window: the protocol combo over the sorted port
// definitions with "(manual)" first, four port number and transport pairs, the Include/Exclude
// combo, and the checks of OK. Port numbers must be entered consecutively: the first empty number
// ends the rule's ports.
#include <string>
#include <vector>

#include "CaptureFilterProfile.h"
#include "PageMessage.h"
#include "PortDefinition.h"

constexpr const char* MANUAL_PORT_PROTOCOL = "(manual)";
// The number edits of ports 1 to 4.
constexpr int IDC_PORT_NUMBER[4] = {1024, 1031, 1032, 1064};

class CPortRuleEditor {
public:
    // A new rule: all zero, port numbers -1, transports TCP.
    CPortRuleEditor();

    // The definitions the protocol combo offers; they are shown sorted by name after "(manual)".
    void SetDefinitions(std::vector<PORT_DEFINITION> definitions);
    // The dialog opens on this rule: the definition of its protocol name (any letter case) is
    // selected, else "(manual)".
    void Begin(const PORT_FILTER_RULE& rule);
    const PORT_FILTER_RULE& GetRule() const { return m_Rule; }

    // Combo rows: 0 "(manual)", then the definitions.
    int GetProtocolRows() const { return 1 + static_cast<int>(m_Definitions.size()); }
    std::string GetProtocolText(int row) const;
    int GetSelectedProtocol() const { return m_Selected; }
    // Selecting "(manual)" empties the numbers and sets TCP; a definition fills its ports.
    void SelectProtocol(int row);

    const std::string& GetNumberText(int port) const { return m_Number[port]; }
    int GetTransport(int port) const { return m_Transport[port]; }
    bool IsExclude() const { return m_Exclude; }
    // The number edits take at most five digits.
    void SetNumberText(int port, const std::string& text);
    void SetTransport(int port, int transport) { m_Transport[port] = transport; }
    void SetExclude(bool exclude) { m_Exclude = exclude; }

    // OK: TRUE with the rule complete; FALSE with message 1170 or 1171 and the number edit.
    BOOL Accept(PAGE_MESSAGE* message);

private:
    PORT_FILTER_RULE m_Rule{};
    std::vector<PORT_DEFINITION> m_Definitions;
    int m_Selected = 0;
    std::string m_Number[4];
    int m_Transport[4] = {PORT_TRANSPORT_TCP, PORT_TRANSPORT_TCP, PORT_TRANSPORT_TCP, PORT_TRANSPORT_TCP};
    bool m_Exclude = false;
};
