#pragma once

// Places in the dispatch for decoder classes that other parts of the program provide. The
// dissector tries the decoder in a slot where the walk names it; an empty slot takes the path of a
// layer that no decoder knows (the layer's bytes in hex under a node that names it).
enum class DecoderSlot : int {
    NetBEUI,
    VTP,
    STP,
    CDP,
    CGMP,
    ARP,
    RARP,
    DDP,
    AARP,
    IPX,
    PPP,
    Loopback,
    ICMP,
    IGMP,
    EGP,
    GRE,
    IGRP,
    OSPF,
    PIM,
    Count
};

// The application decoders that have a place in the order (and the SMB decoder that the directly
// hosted SMB entry hands its header to).
enum class ApplicationDecoder : int {
    BGP,
    BOOTP,
    DNS,
    FTP,
    HSRP,
    HTTP,
    IMAP,
    IRC,
    LPD,
    MSN,
    NetBIOSName,
    NetBIOSDatagram,
    NetBIOSSession,
    NNTP,
    NTP,
    POP3,
    PPTP,
    RIP,
    RIPng,
    RTP,
    RTSP,
    SIP,
    SMTP,
    SNMP,
    SNMPTrap,
    SSDP,
    Syslog,
    Telnet,
    XMLServices,
    SMB,
    Count
};

class CProtocolDecoder;

// The decoders that the dissector holds, for a decoder that hands its payload on to another (IPX to
// IGRP, SMB and SNMP) without knowing the dissector.
class CDecoderDirectory {
public:
    virtual CProtocolDecoder* GetDecoder(DecoderSlot slot) const = 0;
    virtual CProtocolDecoder* GetApplicationDecoder(ApplicationDecoder which) const = 0;

protected:
    ~CDecoderDirectory() = default;
};
