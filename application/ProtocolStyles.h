#pragma once
// The display style of every row of the protocol tree: the views draw a packet or statistics row in
// its protocol's colour. The application holds one table, loaded from PROTOCOL.STY in the user's
// config folder at start-up and written back at exit; the colours page edits a copy of it.
#include <span>
#include <string>

#include "ProtocolStyle.h"
#include "ProtocolTree.h"
#include "WinTypes.h"

class CPortDefinitions;

constexpr int PROTOCOL_STYLE_COUNT = PROTOCOL_ROW_COUNT;
constexpr DWORD PROTOCOL_STYLES_FILE_VERSION = 1280;
constexpr const char* PROTOCOL_STYLES_FILE_NAME = "PROTOCOL.STY";
constexpr const char* DEFAULT_PROTOCOL_FACE = "Arial";

// Black Arial 8 pt regular for every row, then the colours of the ICMP, ICMPv6, BOOTP/DHCP, DNS,
// HTTPS, mail and text service and IPX rows. The reserved bytes are left as they are.
void SetDefaultProtocolStyles(std::span<PROTOCOL_STYLE, PROTOCOL_STYLE_COUNT> table);

class CProtocolStyles {
public:
    // The table holds zeros until LoadProtocolStyles. The colour rules test services against `ports`,
    // or against the application's port definitions when it is null.
    explicit CProtocolStyles(const CPortDefinitions* ports = nullptr) : m_Ports(ports) {}

    // The defaults, then the records of PROTOCOL.STY in row order until all are read or the file
    // ends (a record cut short keeps the bytes that arrived). A file older than version 1280 leaves
    // the defaults; its tag, count, record size and check value are not looked at. FALSE when the
    // file cannot be read or is shorter than its header.
    BOOL LoadProtocolStyles();
    // Writes the whole file anew; a failed write leaves the previous file as it was.
    BOOL SaveProtocolStyles() const;

    void SetDefaultProtocolStyles();
    // Rows outside 0..231 are ignored.
    void SetProtocolColor(int row, COLORREF colour);
    // The colour of the row that the colour rules choose (ProtocolColorRows.h).
    COLORREF GetProtocolColor(int frameType, int ipProtocol, int subType, UINT sourcePort,
                              UINT destinationPort) const;

    // The styles in row order, for the colours page and the tests.
    std::span<const PROTOCOL_STYLE, PROTOCOL_STYLE_COUNT> GetStyles() const { return m_Styles; }

    // $XDG_CONFIG_HOME/zelna/PROTOCOL.STY.
    static std::string GetFilePath();

private:
    const CPortDefinitions* m_Ports;
    PROTOCOL_STYLE m_Styles[PROTOCOL_STYLE_COUNT] = {};
};
