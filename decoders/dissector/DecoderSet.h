#pragma once
// One object of each decoder class that a decoding owner installs in its dispatch places: the
// decoded tree view (CPacketDissectorView) and the packet list's summary lines each hold a set, so
// the two never share a decoder while both are at work. A new decoder class is added here once.
#include "AppleTalkDecoders.h"
#include "ARPDecoder.h"
#include "BGPDecoder.h"
#include "BOOTPDecoder.h"
#include "CDPDecoder.h"
#include "CGMPDecoder.h"
#include "DNSDecoder.h"
#include "EGPDecoder.h"
#include "GREDecoder.h"
#include "HSRPDecoder.h"
#include "IGRPDecoder.h"
#include "IPXDecoder.h"
#include "LoopbackDecoder.h"
#include "LPDDecoder.h"
#include "NetBEUIDecoder.h"
#include "NetBIOSDatagramDecoder.h"
#include "NetBIOSNameDecoder.h"
#include "NetBIOSSessionDecoder.h"
#include "NTPDecoder.h"
#include "OSPFDecoder.h"
#include "PIMDecoder.h"
#include "PPPDecoder.h"
#include "PPTPDecoder.h"
#include "RIPDecoder.h"
#include "RTPDecoder.h"
#include "SMBDecoder.h"
#include "SNMPDecoder.h"
#include "STPDecoder.h"
#include "SyslogDecoder.h"
#include "TelnetDecoder.h"
#include "TextLineDecoder.h"
#include "VTPDecoder.h"
#include "DecoderSlot.h"
#include "TransportDispatchTable.h"

class CNetworkNames;
class CPortDefinitions;

class CDecoderSet {
public:
    // Puts every decoder of the set at its place in the owner's dispatch; the owner offers
    // SetDecoder(DecoderSlot, CProtocolDecoder*) and SetApplicationDecoder(ApplicationDecoder, CProtocolDecoder*).
    template <class Owner>
    void Install(Owner& owner)
    {
        owner.SetApplicationDecoder(ApplicationDecoder::DNS, &m_DNS);
        owner.SetApplicationDecoder(ApplicationDecoder::FTP, &m_FTP);
        owner.SetApplicationDecoder(ApplicationDecoder::HTTP, &m_HTTP);
        owner.SetApplicationDecoder(ApplicationDecoder::IMAP, &m_IMAP);
        owner.SetApplicationDecoder(ApplicationDecoder::IRC, &m_IRC);
        owner.SetApplicationDecoder(ApplicationDecoder::LPD, &m_LPD);
        owner.SetApplicationDecoder(ApplicationDecoder::MSN, &m_MSN);
        owner.SetApplicationDecoder(ApplicationDecoder::NNTP, &m_NNTP);
        owner.SetApplicationDecoder(ApplicationDecoder::POP3, &m_POP3);
        owner.SetApplicationDecoder(ApplicationDecoder::RTSP, &m_RTSP);
        owner.SetApplicationDecoder(ApplicationDecoder::SIP, &m_SIP);
        owner.SetApplicationDecoder(ApplicationDecoder::SMTP, &m_SMTP);
        owner.SetApplicationDecoder(ApplicationDecoder::SNMP, &m_SNMP);
        owner.SetApplicationDecoder(ApplicationDecoder::SNMPTrap, &m_SNMPTrap);
        owner.SetApplicationDecoder(ApplicationDecoder::SSDP, &m_SSDP);
        owner.SetApplicationDecoder(ApplicationDecoder::Syslog, &m_Syslog);
        owner.SetApplicationDecoder(ApplicationDecoder::Telnet, &m_Telnet);
        owner.SetApplicationDecoder(ApplicationDecoder::XMLServices, &m_XMLServices);
        owner.SetDecoder(DecoderSlot::EGP, &m_EGP);
        owner.SetDecoder(DecoderSlot::IGRP, &m_IGRP);
        owner.SetDecoder(DecoderSlot::OSPF, &m_OSPF);
        owner.SetDecoder(DecoderSlot::PIM, &m_PIM);
        owner.SetApplicationDecoder(ApplicationDecoder::BGP, &m_BGP);
        owner.SetApplicationDecoder(ApplicationDecoder::HSRP, &m_HSRP);
        owner.SetApplicationDecoder(ApplicationDecoder::RIP, &m_RIP);
        owner.SetApplicationDecoder(ApplicationDecoder::RIPng, &m_RIPng);
        owner.SetDecoder(DecoderSlot::NetBEUI, &m_NetBEUI);
        owner.SetApplicationDecoder(ApplicationDecoder::NetBIOSName, &m_NetBIOSName);
        owner.SetApplicationDecoder(ApplicationDecoder::NetBIOSDatagram, &m_NetBIOSDatagram);
        owner.SetApplicationDecoder(ApplicationDecoder::NetBIOSSession, &m_NetBIOSSession);
        owner.SetApplicationDecoder(ApplicationDecoder::SMB, &m_SMB);
        owner.SetDecoder(DecoderSlot::PPP, &m_PPP);
        owner.SetApplicationDecoder(ApplicationDecoder::PPTP, &m_PPTP);
        owner.SetApplicationDecoder(ApplicationDecoder::RTP, &m_RTP);
        owner.SetApplicationDecoder(ApplicationDecoder::BOOTP, &m_BOOTP);
        owner.SetApplicationDecoder(ApplicationDecoder::NTP, &m_NTP);
        owner.SetDecoder(DecoderSlot::ARP, &m_ARP);
        owner.SetDecoder(DecoderSlot::RARP, &m_RARP);
        owner.SetDecoder(DecoderSlot::AARP, &m_AARP);
        owner.SetDecoder(DecoderSlot::DDP, &m_DDP);
        owner.SetDecoder(DecoderSlot::GRE, &m_GRE);
        owner.SetDecoder(DecoderSlot::Loopback, &m_Loopback);
        owner.SetDecoder(DecoderSlot::IPX, &m_IPX);
        owner.SetDecoder(DecoderSlot::CDP, &m_CDP);
        owner.SetDecoder(DecoderSlot::CGMP, &m_CGMP);
        owner.SetDecoder(DecoderSlot::STP, &m_STP);
        owner.SetDecoder(DecoderSlot::VTP, &m_VTP);
    }
    // The decoders that name services and hosts on their own.
    void SetPortDefinitions(const CPortDefinitions* ports);
    void SetNetworkNames(const CNetworkNames* names);
    // The view through which IPX hands its payloads to the decoders of other protocols.
    void SetHandOverView(const CDecoderDirectory* view) { m_IPX.SetHandOverView(view); }

private:
    CDNSDecoder m_DNS;
    CFTPDecoder m_FTP;
    CHTTPDecoder m_HTTP;
    CIMAPDecoder m_IMAP;
    CIRCDecoder m_IRC;
    CLPDDecoder m_LPD;
    CMSNDecoder m_MSN;
    CNNTPDecoder m_NNTP;
    CPOP3Decoder m_POP3;
    CRTSPDecoder m_RTSP;
    CSIPDecoder m_SIP;
    CSMTPDecoder m_SMTP;
    CSNMPDecoder m_SNMP;
    CSNMPTrapDecoder m_SNMPTrap;
    CSSDPDecoder m_SSDP;
    CSyslogDecoder m_Syslog;
    CTelnetDecoder m_Telnet;
    CXMLServicesDecoder m_XMLServices;
    CEGPDecoder m_EGP;
    CIGRPDecoder m_IGRP;
    COSPFDecoder m_OSPF;
    CPIMDecoder m_PIM;
    CBGPDecoder m_BGP;
    CHSRPDecoder m_HSRP;
    CRIPDecoder m_RIP;
    CRIPngDecoder m_RIPng;
    CNetBIOSNameDecoder m_NetBIOSName;
    CNetBIOSDatagramDecoder m_NetBIOSDatagram;
    CNetBIOSSessionDecoder m_NetBIOSSession;
    CNetBEUIDecoder m_NetBEUI;
    CSMBDecoder m_SMB;  // directly hosted SMB, after the 4-byte header the transport dispatch shows
    CPPPDecoder m_PPP;
    CPPTPDecoder m_PPTP;
    CRTPDecoder m_RTP;
    CBOOTPDecoder m_BOOTP;
    CNTPDecoder m_NTP;
    CARPDecoder m_ARP;
    CRARPDecoder m_RARP;
    CAARPDecoder m_AARP;
    CDDPDecoder m_DDP;
    CGREDecoder m_GRE;
    CLoopbackDecoder m_Loopback;
    CIPXDecoder m_IPX;
    CCDPDecoder m_CDP;
    CCGMPDecoder m_CGMP;
    CSTPDecoder m_STP;
    CVTPDecoder m_VTP;
};
