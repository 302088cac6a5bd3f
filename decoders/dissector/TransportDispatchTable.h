#pragma once
// What follows a TCP or UDP header in the decoded tree: the header itself, then the payload offered
// to the application decoders and the port-definition service tests in one fixed order, the first
// that applies decoding it. A payload that nothing claims is named by its port pair and dumped.
//
// The decoded tree view owns one table and runs it for its DecodeTransport. The application
// decoders are not owned: each is installed at its place once it exists; an empty place is skipped,
// so its payload reaches the later entries and, last, the unknown-payload node.
#include <span>

#include "DecoderSlot.h"
#include "ProtocolDecoder.h"
#include "TCPDecoder.h"
#include "UDPDecoder.h"

class CPortDefinitions;

enum class TransportEntryKind : int {
    Decoder,    // the installed decoder recognises the payload
    Service,    // the port pair belongs to the service: a node titled after it over the payload in hex
    Port,       // either port is the given number: the same node
    IPXOverIP,  // the service's pair and more than 30 bytes: an IPX (and SPX) header
    DirectSMB,  // the service's pair: SMB over TCP without NetBIOS
};

struct TRANSPORT_DISPATCH_ENTRY {
    TransportEntryKind kind;
    int what;           // an ApplicationDecoder, a PORT_SERVICE or a port, by kind
    const char* title;  // the node of a Service or Port entry
};

class CTransportDispatchTable {
public:
    // The entries in the order they are tried.
    static std::span<const TRANSPORT_DISPATCH_ENTRY> GetEntries();

    // Installs (or with null removes) a decoder at its place; not owned.
    void SetDecoder(ApplicationDecoder which, CProtocolDecoder* decoder);
    CProtocolDecoder* GetDecoder(ApplicationDecoder which) const;
    // The store the service tests and pair names use; null: the application's (AppPortDefinitions.h).
    void SetPortDefinitions(const CPortDefinitions* ports)
    {
        m_Ports = ports;
        m_TCP.SetPortDefinitions(ports);
        m_UDP.SetPortDefinitions(ports);
    }

    // The transport header and its payload from lines' current offset, in lines' tree; lines is the
    // view's own line writer, attached to the packet's frame. ipProtocol is 6 or 17. Returns the
    // offset reached, also left in lines.
    int Decode(CProtocolDecoder& lines, CPacket* packet, int ipProtocol);

    // The header decoders, also for the headers quoted in ICMPv6 errors.
    CTCPDecoder& GetTCPDecoder() { return m_TCP; }
    CUDPDecoder& GetUDPDecoder() { return m_UDP; }

private:
    int DecodeHeader(CProtocolDecoder& lines, CPacket* packet, int ipProtocol, int* headerLength);
    bool Applies(const TRANSPORT_DISPATCH_ENTRY& entry, CPacket* packet, int ipProtocol, int remaining);
    void AddServiceNode(CProtocolDecoder& lines, const char* title, int data);
    void AddIPXOverIP(CProtocolDecoder& lines, CPacket* packet, int data);
    void AddDirectSMB(CProtocolDecoder& lines, CPacket* packet, int data, int remaining);
    void AddUnknownPayload(CProtocolDecoder& lines, CPacket* packet, int ipProtocol, int data, int remaining);
    const CPortDefinitions* Ports() const;

    CTCPDecoder m_TCP;
    CUDPDecoder m_UDP;
    CProtocolDecoder* m_Decoders[static_cast<int>(ApplicationDecoder::Count)] = {};
    const CPortDefinitions* m_Ports = nullptr;
};
