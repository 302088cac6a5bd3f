#include "DecoderSet.h"

void CDecoderSet::SetPortDefinitions(const CPortDefinitions* ports)
{
    m_NetBIOSName.SetPortDefinitions(ports);
    m_NetBIOSDatagram.SetPortDefinitions(ports);
    m_NetBIOSSession.SetPortDefinitions(ports);
    m_PPTP.SetPortDefinitions(ports);
    m_RTP.SetPortDefinitions(ports);
    m_BOOTP.SetPortDefinitions(ports);
    m_NTP.SetPortDefinitions(ports);
}

void CDecoderSet::SetNetworkNames(const CNetworkNames* names)
{
    m_BOOTP.SetNetworkNames(names);
    m_Loopback.SetNetworkNames(names);
}
