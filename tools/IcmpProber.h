#pragma once
// ICMP echo requests with a chosen TTL, for the route trace and the ping tool. The prober opens an
// ICMP datagram socket where the kernel allows it (net.ipv4.ping_group_range), else a raw socket,
// which needs CAP_NET_RAW. No outside program is run.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "WinTypes.h"

// What came back for one request.
struct ECHO_RESULT {
    bool Replied = false;   // an echo reply or an ICMP error about the request came in time
    BYTE From[4] = {};      // the answering address: the target, or the router that reported
    int Type = -1;          // 0 echo reply from the target, 11 time exceeded, 3 unreachable ...
    int RoundTripMs = 0;
    int Bytes = 0;          // the echo reply's data bytes
};

class IEchoProber {
public:
    virtual ~IEchoProber() = default;
    // One request to target (network order) with ttl and dataBytes of data; waits at most timeoutMs.
    virtual ECHO_RESULT Echo(const BYTE* target, int ttl, int dataBytes, int timeoutMs) = 0;
};

// An ICMP message as it came off a socket, with the IPv4 header first (raw sockets) or without it
// (datagram sockets). True when it answers the request with this identifier and sequence number
// (matchId false: the kernel owns the identifier): an echo reply, or an error that quotes the request.
// Reads only inside the length.
struct ICMP_ANSWER {
    int Type = -1;
    int Code = 0;
    BYTE From[4] = {};  // from the IPv4 header; zero without one
    int DataBytes = 0;  // data bytes of an echo reply
};
bool ParseIcmpAnswer(const BYTE* data, size_t length, bool withIpHeader, uint16_t id, uint16_t sequence,
                     bool matchId, ICMP_ANSWER* out);

// The echo request: type 8, the identifier and sequence number, dataBytes of data 0x20 + (k mod 94),
// and its checksum.
std::vector<BYTE> MakeEchoRequest(uint16_t id, uint16_t sequence, int dataBytes);
uint16_t InternetChecksum(const BYTE* data, size_t length);

class CIcmpProber : public IEchoProber {
public:
    CIcmpProber();
    ~CIcmpProber() override;
    CIcmpProber(const CIcmpProber&) = delete;
    CIcmpProber& operator=(const CIcmpProber&) = delete;

    // False with a message (which capability is missing) when neither socket can be had.
    bool Open(std::string* error);
    bool IsRaw() const { return m_Raw; }

    ECHO_RESULT Echo(const BYTE* target, int ttl, int dataBytes, int timeoutMs) override;

private:
    bool ReceiveError(uint16_t sequence, ECHO_RESULT* result);

    int m_Fd = -1;
    bool m_Raw = false;
    uint16_t m_Id = 0;
    uint16_t m_Sequence = 0;
};
