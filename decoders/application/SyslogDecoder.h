#pragma once
// Syslog messages: the <PRI> prefix as facility and level, and for the Cisco PIX form the address
// text in front of it; the message as text lines. The summary names facility and level and quotes
// the message.
#include "ProtocolDecoder.h"

const char* GetSyslogFacilityName(UINT facility);
const char* GetSyslogLevelName(UINT level);

class CSyslogDecoder : public CProtocolDecoder {
public:
    int Decode(intptr_t start) override;
    BOOL Recognise(intptr_t start) override;
    // text holds APPLICATION_SUMMARY_SIZE characters.
    BOOL Summary(int context, const BYTE* payload, UINT payloadLength, char* text) override;

    // What the last Recognise found: 72 plain syslog, 42 Cisco PIX.
    int GetServiceId() const { return m_ServiceId; }

private:
    int m_ServiceId = -1;
};
