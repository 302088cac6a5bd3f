#pragma once
// The parser that every decoder, statistics table, filter and view puts over one stored frame.
// It finds the frame's layers (link format, VLAN tags, 802.2 LLC and SNAP, PPPoE, IPv4, IPv6 with its
// extension headers, IPX and SPX, TCP and UDP), reads fields and builds display texts. Answers are
// computed on first use and kept until the object is attached to another record; the frame is never
// copied or changed.
//
// Every read is bounded by the captured bytes, whatever the headers claim: lengths taken from header
// fields are clamped to what was captured, a length field smaller than its own header makes the layer
// malformed (no payload), and a field lying beyond the captured bytes gives the absent answer (NULL,
// -1 or 0). One object per thread; no locking.
//
// Callers outside the parser read a layer's bytes through the bounded readers below (GetNetworkReader,
// GetTransportReader, GetPayloadReader ...) and the field accessors, never by indexing a pointer:
// a reader over a layer the frame lacks or that was cut short is empty or short, so the caller's
// answer for a cut frame is its answer for an absent field.
#include <cstddef>
#include <cstdint>

#include "BoundedReader.h"
#include "EtherTypes.h"
#include "IPProtocols.h"
#include "PacketRecord.h"
#include "WinTypes.h"

// Room every text operation may fill, NUL included.
constexpr int PACKET_TEXT_SIZE = 81;

// Frame formats of GetFrameFormat.
constexpr int FRAME_FORMAT_ETHERNET_II = 1;
constexpr int FRAME_FORMAT_802_3_LLC = 2;
constexpr int FRAME_FORMAT_802_3_RAW = 4;
constexpr int FRAME_FORMAT_802_3_SNAP = 5;

// The answers a per-frame counter asks of every frame, gathered in one pass by GetHeaderFacts: each
// field is exactly what the getter named beside it answers for the attached frame.
struct PACKET_HEADER_FACTS {
    UINT Captured = 0;                     // GetCapturedLength()
    const BYTE* SourceMac = nullptr;       // GetSourceMAC()
    const BYTE* DestinationMac = nullptr;  // GetDestinationMAC()
    int EtherType = -1;                    // GetEtherType()
    int VlanId = -1;                       // GetVLANID()
    const BYTE* IPHeader = nullptr;        // GetIPHeader()
    int IPProtocol = -1;                   // GetIPProtocol()
    int SourcePort = -1;                   // GetSourcePort()
    int DestinationPort = -1;              // GetDestinationPort()
    // The TCP flags byte of an IPv4 or IPv6 TCP frame whose GetTransportHeader holds at least the
    // 20-byte TCP header, else -1.
    int TcpFlags = -1;
    const BYTE* Payload = nullptr;         // GetPayload(&PayloadLength); 0 when Payload is NULL
    UINT PayloadLength = 0;

    CBoundedReader PayloadReader() const { return CBoundedReader(Payload, PayloadLength); }
    // The fixed part of the IP header (20 bytes of IPv4, 40 of IPv6), which the parser answers only
    // when it was captured whole; empty for a frame without one. Its checks cost a test of IPHeader.
    CBoundedReader IPFixedHeader() const
    {
        return CBoundedReader(IPHeader, EtherType == ETHERTYPE_IPV6 ? 40 : 20);
    }
};

// What CPacket::GetHeaderFacts leaves answered in the packet of an IPv4 or IPv6 frame, for the
// getters asked after it (a frame of another type keeps its answers and link layer in every case).
enum class HeaderFactsKeep : uint8_t {
    Answers,           // the transport and payload answers, as the getters keep theirs
    AnswersAndLayers,  // those and the link and network layers
    Nothing,           // nothing: for a caller that reads such frames through their facts alone
};

// A frame's two network-layer addresses, pointing into its header: Length bytes each.
struct PACKET_ADDRESSES {
    const BYTE* Source = nullptr;
    const BYTE* Destination = nullptr;
    UINT Length = 0;
};

// On a cache-line boundary: the fields every attached frame writes (the record, the frame, its
// lengths and the known answers) then share one line, in an array of packets as on the stack.
class alignas(64) CPacket {
public:
    CPacket(int copyTime = 0, PACKET_RECORD* record = nullptr, int length = 0, int medium = 0);
    ~CPacket() = default;
    CPacket(const CPacket&) = delete;
    CPacket& operator=(const CPacket&) = delete;

    // 0, leaving the object as it was, when the record is NULL or `length` (its readable size as
    // the caller knows it) does not cover the header and the inline frame bytes. Otherwise 1.
    // `copyTime` is kept for callers: the timestamp and sequence number are always read from the
    // attached record, so there is nothing to copy.
    int Attach(int copyTime, PACKET_RECORD* record, int length, int medium);
    // The same for a record whose header and inline frame bytes lie apart (a packet store's short
    // record, its header expanded by the caller): `inlineBytes` readable at `inlineFrame`. The header
    // stays attached as the record.
    int AttachParts(PACKET_RECORD* header, BYTE* inlineFrame, UINT inlineBytes, int medium);

    // Record accessors.
    PACKET_RECORD* GetRecord() const { return m_Record; }
    // The stored frame (not advanced by the medium offset) and the number of its bytes held.
    BYTE* GetFrame(UINT* length) const;
    UINT GetCapturedLength() const { return m_Record != nullptr ? m_Record->CapturedLength : 0; }
    ULONGLONG* GetTimestamp(ULONGLONG* out) const;
    ULONGLONG* GetSequenceNumber(ULONGLONG* out) const;
    // The 6 address bytes, NULL when they were not captured.
    BYTE* GetDestinationMAC() const { return Pointer(0, 6); }
    BYTE* GetSourceMAC() const { return Pointer(6, 6); }

    // Link layer.
    UINT GetRawEtherType();
    UINT Get8023Length();
    BOOL HasVLANTag() const;
    BOOL HasServiceVLANTag() const;
    int GetVLANID() const;
    int GetFrameFormat();
    BYTE* GetLLCHeader();
    BYTE* GetSNAPHeader();
    int GetEtherType();
    BOOL IsPPPoEIP();
    BYTE* GetPPPoEHeader(UINT* length);

    // Network and transport layers.
    BYTE* GetIPHeader(UINT* length);
    BYTE* GetTransportHeader(UINT* length);
    BYTE* WalkIPv6Headers(BYTE* ipv6, int* nextHeader, UINT* length);
    int GetIPProtocol();
    int GetSourcePort();
    int GetDestinationPort();
    int GetServicePort();
    // The same for the ports and IP protocol that the caller read already (GetSourcePort,
    // GetDestinationPort, GetIPProtocol, or the header facts), without asking for them again.
    int GetServicePortOf(int source, int destination, int protocol);
    int HasKnownService();
    BYTE* GetIPXHeader(UINT* length);
    int GetIPXSourceSocket();
    int GetIPXDestinationSocket();
    int GetIPXWellKnownSocket();
    BOOL IsSPX();
    // What the data of an IPX well-known socket starts with: the NCP request type (0x451), the SAP or
    // RIP operation (0x452, 0x453), the NetBIOS packet type (0x455) or the NLSP packet type (0x9001);
    // -1 for another socket, a frame without IPX, or data too short to hold it.
    int GetIPXSubProtocol(int socket);

    // The IPv4 (4 bytes each), IPv6 (16) or IPX (10: network and node) source and destination; FALSE,
    // with `out` emptied, when the frame has no whole header of these.
    BOOL GetNetworkAddresses(PACKET_ADDRESSES* out);
    // The TCP flags byte of an IPv4 or IPv6 TCP frame whose transport header holds the 20-byte TCP
    // header, else -1.
    int GetTcpFlags();

    // Layers as bounded readers. Each is empty when the frame has no such layer and ends where the
    // getter named beside it says the layer ends, never past the captured bytes.
    // The network header (IPv4, IPv6 or IPX) and every captured byte after it; empty unless the
    // fixed header was captured whole.
    CBoundedReader GetNetworkReader();
    CBoundedReader GetIPReader();         // GetIPHeader
    CBoundedReader GetIPXReader();        // GetIPXHeader
    CBoundedReader GetTransportReader();  // GetTransportHeader
    CBoundedReader GetPayloadReader();    // GetPayload
    CBoundedReader GetAppleTalkReader();  // GetAppleTalkData
    CBoundedReader GetNetBIOSReader();    // GetNetBIOSData
    // The LLC header and every captured byte after it (GetLLCHeader), and the 5 SNAP bytes.
    CBoundedReader GetLLCReader();
    CBoundedReader GetSNAPReader();

    // All of PACKET_HEADER_FACTS at once; every getter answers afterwards exactly as on a freshly
    // attached frame. By default the transport and payload answers are kept as the getters keep
    // theirs. A caller that goes on to ask getters that need the link and network layers of an IPv4
    // or IPv6 frame (the addresses, the IP header) keeps those too; one that reads such frames
    // through their facts alone keeps nothing of them, and what a getter asks is worked out then.
    void GetHeaderFacts(PACKET_HEADER_FACTS* facts, HeaderFactsKeep keep = HeaderFactsKeep::Answers);
    // The same for a way of keeping known where the call is written, read in place (defined in
    // PacketHeaderFacts.h): for a loop that gathers every frame.
    template <HeaderFactsKeep keep>
    void GetHeaderFactsInPlace(PACKET_HEADER_FACTS* facts);

    // Payload location.
    BYTE* GetPayload(UINT* length);
    BYTE* GetPayloadOffset(UINT* offset);

    // Integer readers over any bytes. n bytes with the first most (or least) significant; more than
    // 4 bytes keep the low 32 bits of the value, the 64-bit forms the low 64 bits.
    static UINT GetBigEndian(const BYTE* p, int n) { return static_cast<UINT>(GetBigEndian64(p, n)); }
    static UINT ReadBigEndian(const BYTE* p, int n) { return GetBigEndian(p, n); }
    static UINT GetLittleEndian(const BYTE* p, int n) { return static_cast<UINT>(GetLittleEndian64(p, n)); }
    static UINT ReadLittleEndian(const BYTE* p, int n) { return GetLittleEndian(p, n); }
    static ULONGLONG GetBigEndian64(const BYTE* p, int n);
    static ULONGLONG GetLittleEndian64(const BYTE* p, int n);
    static const BYTE* SkipString(const BYTE* p, const BYTE* limit);

    // Dumps.
    static char* GetPrintableText(const BYTE* src, int srcLen, char* dst, int dstLen);
    static char* GetHexText(const BYTE* src, int srcLen, char* dst, int dstLen);

    // Checksums.
    static WORD InternetChecksum(int n, const BYTE* p, const BYTE* checksumField);
    WORD ComputeTransportChecksum();

    // BER elements of p[0, limit): every read stays below limit. GetBERValue takes the limit too,
    // so that a length read never leaves the caller's buffer.
    static int ReadBERLength(const BYTE* p, UINT* pos, UINT limit);
    static int SkipBERElement(const BYTE* p, int pos, int limit);
    static int GetBERValue(const BYTE* p, int pos, int limit);
    static BOOL IsBERSequence(const BYTE* p, int limit);

    // Locators.
    BYTE* GetNetBIOSData(UINT* length);
    int GetNetBEUICommand();
    BOOL IsNetBEUISessionFrame();
    BOOL FindSMBHeader(BYTE* command);
    BYTE* GetAppleTalkData(UINT* length);

    // Texts: out holds at least PACKET_TEXT_SIZE characters.
    char* GetSourceMACText(char* out) const;
    char* GetDestinationMACText(char* out) const;
    char* GetEtherTypeText(char* out);
    char* GetProtocolText(char* out);
    static char* GetIPProtocolText(int protocol, char* out);
    static BOOL GetIPXSocketText(int socket, char* out);
    BOOL GetPortPairText(int sourcePort, int destinationPort, int ipProtocol, char* out, int size);
    char* GetFrameCRCText(char* out) const;

private:
    // Where the network header lies and how it was reached: the payload and checksum rules differ
    // by encapsulation.
    enum class Network : uint8_t { None, IPv4, IPv6, IPX };
    enum class Carrier : uint8_t { EthernetII, PPPoE, Llc, Snap, Raw };

    // The link layer and network header position, worked out once per attachment.
    struct Layers {
        bool LinkOk = false;     // the type or length field was captured
        bool EthernetII = false;
        bool Raw = false;        // 802.3 with FF-FF after the length
        bool LlcOk = false;      // 802.3 LLC: DSAP, SSAP and the first control byte captured
        bool SnapOk = false;     // the 5 SNAP bytes captured after an AA-AA LLC header
        bool PppIPv4 = false;    // Ethernet II 0x8864 with PPP protocol 0x0021
        bool NetOk = false;      // the network header is complete in the captured bytes
        Network Net = Network::None;
        Carrier Via = Carrier::EthernetII;
        UINT Type = 0;           // T: the type after VLAN tags, or the 802.3 length
        UINT P = 0;              // first byte after the last type field
        UINT M = 0;              // the LLC SAP pair with the I/G and C/R bits cleared
        UINT L = 0;              // LLC header length, 3 or 4
        UINT SnapProtocol = 0;
        UINT NetOffset = 0;
    };

    // The IPv6 walk's answer, offsets from the frame base.
    struct Ipv6Walk {
        bool Upper = false;      // an upper-layer header was reached
        int NextHeader = IP_PROTOCOL_IPV6_NO_NEXT_HEADER;
        UINT Header = 0;         // the upper-layer header, or the header whose next header ended the walk
        UINT Length = 0;         // the upper-layer length reached
    };

    // What an IPv4 or IPv6 header gives the transport getters and the payload getter. The getters
    // and the header facts take it from the one reading of the layer, ReadIPv4 or ReadIPv6.
    struct IpAnswers {
        BYTE* Transport = nullptr;  // GetTransportHeader
        UINT TransportLength = 0;
        int Protocol = -1;          // GetIPProtocol
        int SourcePort = -1;
        int DestinationPort = -1;
        BYTE* Payload = nullptr;    // GetPayload: a length may come without a start
        UINT PayloadLength = 0;
        int TcpFlags = -1;          // of TCP, when the transport header holds its 20 bytes
    };

    const Layers& GetLayers()
    {
        if ((m_Known & kLayersKnown) == 0)
            ComputeLayers();
        return m_Layers;
    }
    void ComputeLayers();
    void ComputeLlc(Layers& layers) const;
    void LocateNetwork(Layers& layers) const;
    Ipv6Walk WalkIPv6(UINT offset) const;
    IpAnswers ReadIPv4(UINT offset, Carrier via) const;
    IpAnswers ReadIPv6(UINT offset) const;
    IpAnswers ReadIP(const Layers& layers) const;
    static bool IsIP(const Layers& layers)
    {
        return layers.NetOk && (layers.Net == Network::IPv4 || layers.Net == Network::IPv6);
    }
    void ComputeTransport();
    void SetNoTransport();
    void KeepTransport(const IpAnswers& answers);
    template <HeaderFactsKeep keep>
    void GatherEthernetFacts(PACKET_HEADER_FACTS* facts);
    void KeepGatheredAnswers();
    void KeepEthernetLayers(UINT type, UINT p);
    template <HeaderFactsKeep keep>
    void KeepIPFacts(const IpAnswers& answers, UINT p, PACKET_HEADER_FACTS* facts);
    void KeepIPLayers(UINT type, UINT p);
    template <HeaderFactsKeep keep>
    void GatherIPv6(UINT p, PACKET_HEADER_FACTS* facts);
    void GatherFactsByGetters(PACKET_HEADER_FACTS* facts);
    int AttachInline(PACKET_RECORD* record, BYTE* inlineFrame, UINT inlineBytes, int medium);
    int AttachFrameCopy(PACKET_RECORD* record, BYTE* inlineFrame, UINT inlineBytes, int medium);
    void SetFrame(PACKET_RECORD* record, int medium, BYTE* frame, UINT frameLength);
    UINT IPv4HeaderLength(UINT offset) const { return (m_Base[offset] & 0x0Fu) * 4u; }
    int IPv4PayloadOffset(UINT* offset) const;
    BYTE* IPPayload(const Layers& layers, UINT* length) const;
    BYTE* IPv6Payload(const Ipv6Walk& walk, UINT* length) const;
    BYTE* IPXPayload(UINT offset, UINT* length) const;
    BYTE* LlcPayload(const Layers& layers, UINT* length) const;
    BYTE* ComputePayload(UINT* length);
    UINT ComputePayloadOffset();
    bool IsNetBIOS(UINT* header);

    // Bounded access to the frame from the medium offset on.
    bool Has(UINT offset, UINT count) const { return offset <= m_Captured && count <= m_Captured - offset; }
    UINT Remaining(UINT offset) const { return offset < m_Captured ? m_Captured - offset : 0; }
    UINT Word(UINT offset) const { return (static_cast<UINT>(m_Base[offset]) << 8) | m_Base[offset + 1]; }
    // count bytes at offset when captured, else NULL.
    BYTE* Pointer(UINT offset, UINT count) const { return Has(offset, count) ? m_Base + offset : nullptr; }
    // A payload start: NULL when no byte of it was captured.
    BYTE* Start(UINT offset) const { return offset < m_Captured ? m_Base + offset : nullptr; }

    PACKET_RECORD* m_Record = nullptr;
    BYTE* m_Frame = nullptr;
    BYTE* m_Base = nullptr;        // m_Frame advanced by m_FrameOffset
    UINT m_FrameLength = 0;        // bytes of m_Frame that may be read
    UINT m_Captured = 0;           // bytes from m_Base that may be read
    int m_FrameOffset = 0;
    UINT m_ChecksumSum = 0;

    // Which answers below hold for the attached frame; attaching another clears them all at once.
    enum : uint8_t {
        kLayersKnown = 1,
        kTransportKnown = 2,  // the transport header, protocol and ports
        kPayloadKnown = 4,
        kServicePortKnown = 8,
        kIPXSocketKnown = 16,
        kProtocolTextKnown = 32,  // m_ProtocolText
        kPortPairTextKnown = 64,  // m_PortPairText
    };
    uint8_t m_Known = 0;
    Layers m_Layers;
    BYTE* m_Payload = nullptr;
    UINT m_PayloadLength = 0;
    BYTE* m_TransportHeader = nullptr;
    UINT m_TransportLength = 0;
    int m_IPProtocol = -1;
    int m_SourcePort = -1;
    int m_DestinationPort = -1;
    int m_ServicePort = -1;
    int m_IPXSocket = -1;
    // Filled on the first request only, and last: attaching a frame never touches them.
    char m_ProtocolText[PACKET_TEXT_SIZE] = {};
    char m_PortPairText[PACKET_TEXT_SIZE] = {};
};
