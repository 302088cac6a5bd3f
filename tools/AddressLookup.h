#pragma once
// One look-up of the address look-up tool, run on its worker thread: a route trace with ICMP echo
// requests of rising TTL (at most 30 hops), the WHOIS record of every hop's network (through the
// cache), reverse names, and the WHOIS record of the last hop's registered domain. The worker shares
// nothing with the window: it reports immutable copies to a sink, and the window owns what it shows.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "WinTypes.h"

class CWhoisCache;
class IEchoProber;
class IWhoisClient;

constexpr int TRACE_MAX_HOPS = 30;
constexpr int TRACE_TIMEOUTS_TO_END = 5;
constexpr int TRACE_PROBE_TIMEOUT_MS = 5000;
constexpr int TRACE_PROBE_DATA_BYTES = 128;

inline constexpr const char* HOST_NOT_FOUND_TEXT = "The specified host was not found (11001).";
inline constexpr const char* NAME_NOT_FOUND_TEXT = "(name not found)";
inline constexpr const char* TIMEOUT_ADDRESS_TEXT = "(timeout)";
inline constexpr const char* WHOIS_NOT_AVAILABLE_TEXT = "(WHOIS information not available)";
inline constexpr const char* RESERVED_NETWORK_TEXT = "WHOIS information not available (IANA-reserved)";

struct TRACE_HOP {
    uint16_t HopNumber = 0;
    std::string Address;       // dotted, or "(timeout)"
    std::string Name;          // empty until the DNS phase
    std::string NetworkText;   // the WHOIS record of the hop's network
    bool HasNetworkText = false;
    int32_t RoundTripMs = 0;
    bool NoReply = false;
};

// What the worker tells the window; called on the worker's thread.
class ILookupSink {
public:
    virtual ~ILookupSink() = default;
    virtual void OnStatus(const std::string& text) = 0;
    // A hop added (index == the count so far) or changed.
    virtual void OnHop(size_t index, const TRACE_HOP& hop) = 0;
    virtual void OnWhoisText(const std::string& text) = 0;
    // The look-up could not start: the message to show.
    virtual void OnError(const std::string& message) = 0;
};

struct LOOKUP_SERVICES {
    IEchoProber* Prober = nullptr;         // null: the look-up ends with the message of a missing socket
    IWhoisClient* Whois = nullptr;
    CWhoisCache* Cache = nullptr;          // may be null: nothing is cached
    // The IPv4 address of a typed host name or dotted address; false when there is none.
    std::function<bool(const std::string&, BYTE*)> ResolveTarget;
    // The name of a 4-byte address; false when the resolver has none.
    std::function<bool(const BYTE*, std::string*)> ReverseName;
    std::string NoProberMessage;
    int PauseMs = 10;                      // after each hop of the network and DNS phases
};

enum class LookupEnd { Completed, TargetNotReached, Stopped, NotStarted };

class CAddressLookup {
public:
    CAddressLookup(LOOKUP_SERVICES services, ILookupSink& sink, const std::atomic<bool>& stop);

    // The whole look-up of a typed text; the hops stay readable afterwards.
    LookupEnd Run(const std::string& typedText);
    const std::vector<TRACE_HOP>& Hops() const { return m_Hops; }

private:
    bool Stopped() const { return m_Stop.load(); }
    void Pause() const;
    void Store(size_t index);
    bool Trace(const BYTE* target);
    void NetworkPhase(size_t count);
    void DnsPhase(size_t count);
    void TargetPhase(const std::string& typedText);

    LOOKUP_SERVICES m_Services;
    ILookupSink& m_Sink;
    const std::atomic<bool>& m_Stop;
    std::vector<TRACE_HOP> m_Hops;
};

// The resolvers of the program: getaddrinfo for IPv4 and getnameinfo with a required name. Typed
// texts that are no valid host name or dotted address are refused before any resolver sees them.
bool ResolveTargetAddress(const std::string& text, BYTE* address);
bool ReverseHostName(const BYTE* address, std::string* name);
std::string DottedText(const BYTE* address);

// The hop list's texts: the row number from 1, the address, the name and the round-trip time
// ("(n/a)" when negative).
std::string HopCellText(const std::vector<TRACE_HOP>& hops, size_t row, int column);
inline constexpr const char* HOP_LIST_HEADINGS[4] = {"#", "IP Address", "Name", "RT (ms)"};
// The text of Copy (with banner lines) and of Save As (without): the hop table, then the last hop's
// network text when it has one, then the WHOIS box's text. Empty when there are no hops.
std::string TraceReportText(const std::vector<TRACE_HOP>& hops, const std::string& whoisText, bool banners);
