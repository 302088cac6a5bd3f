#pragma once
// The packet list's one-line summary of a stored frame: the frame is walked layer by layer and each
// layer's decoder is asked for its summary text, so that a row names its protocols and their main
// fields without decoding the whole frame into a tree. The IPv4, IPv6, TCP and UDP layers are
// written here; the other layers come from decoders installed in the builder's slots (the same
// places as in the decoded tree). A layer whose slot is empty gets the line of a layer no decoder
// knows, so a decoder installed later changes those rows and nothing else.
//
// The builder keeps no state between frames beyond what Attach sets in its decoders, and formats
// into the caller's buffer without allocating. One builder per thread.
#include "DecoderSet.h"
#include "ICMPDecoder.h"
#include "IGMPDecoder.h"
#include "IPv4Decoder.h"
#include "IPv6Decoder.h"
#include "PacketDissectorView.h"
#include "ProtocolDecoder.h"
#include "TransportDispatchTable.h"
#include "WinTypes.h"

class CNetworkNames;
class CPacket;
class CPortDefinitions;

// Room of a summary line, terminator included.
constexpr int PACKET_SUMMARY_TEXT_SIZE = 1024;

// The application's settings the summary lines follow.
struct PACKET_SUMMARY_OPTIONS {
    BOOL ShowTCPDetails = TRUE;       // sequence, acknowledgement, window and flags of TCP segments
    BOOL ShowProtocolSummary = TRUE;  // the summaries of the decoders of TCP application protocols
    BOOL HeadersOnly = FALSE;         // the capture kept frame headers only
};

class CPacketSummaryBuilder {
public:
    CPacketSummaryBuilder() = default;
    CPacketSummaryBuilder(const CPacketSummaryBuilder&) = delete;
    CPacketSummaryBuilder& operator=(const CPacketSummaryBuilder&) = delete;

    void SetOptions(const PACKET_SUMMARY_OPTIONS& options) { m_Options = options; }
    const PACKET_SUMMARY_OPTIONS& GetOptions() const { return m_Options; }
    // Not owned; null: the application's port definitions (AppPortDefinitions.h).
    void SetPortDefinitions(const CPortDefinitions* ports) { m_Ports = ports; }
    // Not owned; null: no vendor names.
    void SetNetworkNames(const CNetworkNames* names) { m_Names = names; }
    // Installs (or with null removes) a decoder at its place; not owned.
    void SetDecoder(DecoderSlot slot, CProtocolDecoder* decoder) { m_Slots[static_cast<int>(slot)] = decoder; }
    void SetApplicationDecoder(ApplicationDecoder which, CProtocolDecoder* decoder)
    {
        m_Applications[static_cast<int>(which)] = decoder;
    }

    // Writes the summary line of the attached frame into text (PACKET_SUMMARY_TEXT_SIZE characters)
    // and returns text; row is handed to the decoders' Summary as its context.
    char* BuildSummary(int row, CPacket* packet, char* text);

private:
    struct Line;

    void BuildLinkLine(Line& line) const;
    void BuildLlcLine(Line& line) const;
    void BuildIPLine(Line& line) const;
    void BuildTcpLine(Line& line) const;
    void BuildUdpLine(Line& line) const;
    // Attach, Recognise and Summary appended to the text; TRUE when the summary ended the line.
    BOOL TryDecoder(CProtocolDecoder* decoder, Line& line, const BYTE* payload, UINT length) const;
    BOOL TrySlot(DecoderSlot slot, Line& line) const;
    BOOL TryApplication(ApplicationDecoder which, Line& line, UINT length) const;
    BOOL PortPairName(UINT portA, UINT portB, int ipProtocol, char* text, int size) const;
    BOOL MatchService(UINT portA, UINT portB, int ipProtocol, int service) const;

    PACKET_SUMMARY_OPTIONS m_Options;
    const CPortDefinitions* m_Ports = nullptr;
    const CNetworkNames* m_Names = nullptr;
    CProtocolDecoder* m_Slots[static_cast<int>(DecoderSlot::Count)] = {};
    CProtocolDecoder* m_Applications[static_cast<int>(ApplicationDecoder::Count)] = {};
};

// The decoders of the packet list, one of each class the program has, installed in a builder. The
// decoded tree has its own set: the list formats rows while the tree is being built.
class CPacketSummaryDecoders {
public:
    explicit CPacketSummaryDecoders(CPacketSummaryBuilder& builder);

private:
    CICMPDecoder m_ICMP;
    CIGMPDecoder m_IGMP;
    CDecoderSet m_Decoders;
};
