#pragma once
// The MAC statistics a driver keeps by the IEEE 802.3 counters (frames sent after one collision,
// after several, after too many; transmissions deferred; late collisions), read from the kernel's
// ethtool interface over a generic netlink socket of its own. Drivers that keep none (veth,
// loopback, most virtual links) answer without them: those counters are not supported there.
//
// The messages are built and parsed by free functions, so that tests can hand them crafted replies;
// every length in a reply is checked against the bytes received.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "SysfsNetwork.h"
#include "WinTypes.h"

enum MAC_STATISTIC : int {
    MAC_SINGLE_COLLISIONS,     // frames sent after exactly one collision
    MAC_MULTIPLE_COLLISIONS,   // frames sent after more than one collision
    MAC_EXCESSIVE_COLLISIONS,  // frames given up after too many collisions
    MAC_LATE_COLLISIONS,       // collisions after the first 64 bytes
    MAC_DEFERRED,              // frames whose first transmission waited for a busy medium
    MAC_STATISTIC_COUNT
};

// The MAC statistic an adapter error counter is read from (one, more and maximum collisions, late
// collisions, deferred transmissions); FALSE for the counters sysfs gives.
BOOL MacStatisticOfCounter(DRIVER_COUNTER counter, MAC_STATISTIC* statistic);

struct MAC_STATISTICS {
    uint64_t Value[MAC_STATISTIC_COUNT] = {};
    bool Present[MAC_STATISTIC_COUNT] = {};  // the driver reported the counter
};

// What one received datagram said to a request of a given sequence number.
enum class NetlinkReply {
    Answer,   // the reply to the request, parsed
    Refused,  // the kernel answered the request with an error (*error holds it, positive)
    Damaged,  // a message of the request whose lengths or fields do not hold together
    Other,    // nothing for this request (another sequence number, or no message at all)
};

// The request for the family number of "ethtool" from the generic netlink controller, into buffer;
// its length, 0 when it does not fit.
size_t BuildFamilyRequest(uint32_t sequence, BYTE* buffer, size_t size);
// The family number in the controller's reply.
NetlinkReply ParseFamilyReply(const BYTE* data, size_t length, uint32_t sequence, uint16_t* family, int* error);

// The request for the MAC statistics group of one interface, into buffer; 0 when it does not fit or
// the name is empty or longer than an interface name may be.
size_t BuildMacStatisticsRequest(uint16_t family, uint32_t sequence, const char* interfaceName, BYTE* buffer,
                                 size_t size);
// The counters of the MAC statistics group in the reply; a counter the reply leaves out (or gives
// in a form other than 64 bits) is not present.
NetlinkReply ParseMacStatisticsReply(const BYTE* data, size_t length, uint16_t family, uint32_t sequence,
                                     MAC_STATISTICS* statistics, int* error);

class CEthtoolMacStatistics {
public:
    CEthtoolMacStatistics() = default;
    ~CEthtoolMacStatistics();
    CEthtoolMacStatistics(const CEthtoolMacStatistics&) = delete;
    CEthtoolMacStatistics& operator=(const CEthtoolMacStatistics&) = delete;

    // Opens the socket in the network namespace of the calling thread and asks for the ethtool
    // family; FALSE when the kernel has no ethtool netlink interface.
    BOOL Open();
    void Close();
    BOOL IsOpen() const;
    // The interface's MAC statistics; FALSE when the socket is not open or the kernel gave no
    // answer (an interface that is gone, a request refused). Any thread, one read at a time.
    BOOL Read(const std::string& interfaceName, MAC_STATISTICS* statistics);

private:
    // Sends the request and waits (at most a second) for its answer, read with parse.
    template <typename Parse>
    bool Exchange(const BYTE* request, size_t length, Parse parse);

    mutable std::mutex m_Mutex;
    int m_Socket = -1;
    uint16_t m_Family = 0;
    uint32_t m_Sequence = 0;
    std::vector<BYTE> m_Reply;  // one datagram of the kernel's
};
