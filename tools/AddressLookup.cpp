#include "AddressLookup.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <strings.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <utility>

#include "IcmpProber.h"
#include "WhoisCache.h"
#include "WhoisClient.h"
#include "WhoisServers.h"

namespace {

std::string Format(const char* format, const std::string& value)
{
    char text[400];
    std::snprintf(text, sizeof text, format, value.c_str());
    return text;
}

bool ParseDotted(const std::string& text, BYTE* address)
{
    in_addr parsed{};
    if (inet_pton(AF_INET, text.c_str(), &parsed) != 1)
        return false;
    std::memcpy(address, &parsed, 4);
    return true;
}

}  // namespace

std::string DottedText(const BYTE* address)
{
    char text[20];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", address[0], address[1], address[2], address[3]);
    return text;
}

bool ResolveTargetAddress(const std::string& text, BYTE* address)
{
    if (ParseDotted(text, address))
        return true;
    if (!IsValidHostName(text) || IsDottedNumber(text.c_str()))
        return false;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(text.c_str(), nullptr, &hints, &found) != 0 || found == nullptr)
        return false;
    std::memcpy(address, &reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr, 4);
    freeaddrinfo(found);
    return true;
}

bool ReverseHostName(const BYTE* address, std::string* name)
{
    sockaddr_in from{};
    from.sin_family = AF_INET;
    std::memcpy(&from.sin_addr, address, 4);
    char host[NI_MAXHOST];
    if (getnameinfo(reinterpret_cast<sockaddr*>(&from), sizeof from, host, sizeof host, nullptr, 0, NI_NAMEREQD) != 0)
        return false;
    host[259 < sizeof host ? 259 : sizeof host - 1] = '\0';
    *name = host;
    return true;
}

CAddressLookup::CAddressLookup(LOOKUP_SERVICES services, ILookupSink& sink, const std::atomic<bool>& stop)
    : m_Services(std::move(services)), m_Sink(sink), m_Stop(stop)
{
}

void CAddressLookup::Pause() const
{
    if (m_Services.PauseMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(m_Services.PauseMs));
}

void CAddressLookup::Store(size_t index)
{
    m_Sink.OnHop(index, m_Hops[index]);
}

LookupEnd CAddressLookup::Run(const std::string& typedText)
{
    m_Hops.clear();
    BYTE target[4] = {};
    if (!m_Services.ResolveTarget || !m_Services.ResolveTarget(typedText, target)) {
        m_Sink.OnError(HOST_NOT_FOUND_TEXT);
        return LookupEnd::NotStarted;
    }
    if (m_Services.Prober == nullptr) {
        m_Sink.OnError(m_Services.NoProberMessage);
        return LookupEnd::NotStarted;
    }
    m_Sink.OnStatus("Waiting for traceroute information...");
    const bool reached = Trace(target);
    if (Stopped())
        return LookupEnd::Stopped;
    const size_t count = m_Hops.size();
    NetworkPhase(count);
    if (!Stopped())
        DnsPhase(count);
    if (!Stopped() && !m_Hops.empty())
        TargetPhase(typedText);
    if (Stopped())
        return LookupEnd::Stopped;
    m_Sink.OnStatus("Traceroute completed.");
    return reached ? LookupEnd::Completed : LookupEnd::TargetNotReached;
}

bool CAddressLookup::Trace(const BYTE* target)
{
    int timeouts = 0;
    for (int i = 1; i <= TRACE_MAX_HOPS && !Stopped(); ++i) {
        const ECHO_RESULT reply =
            m_Services.Prober->Echo(target, i, TRACE_PROBE_DATA_BYTES, TRACE_PROBE_TIMEOUT_MS);
        timeouts = reply.Replied ? 0 : timeouts + 1;
        TRACE_HOP hop;
        hop.HopNumber = static_cast<uint16_t>(i);
        // An unanswered probe stays a timeout: the target is never shown as reached when it was not.
        hop.Address = reply.Replied ? DottedText(reply.From) : TIMEOUT_ADDRESS_TEXT;
        hop.RoundTripMs = reply.Replied ? reply.RoundTripMs : 0;
        hop.NoReply = !reply.Replied;
        m_Hops.push_back(hop);
        Store(m_Hops.size() - 1);
        m_Sink.OnStatus(reply.Replied ? Format("Traceroute response from %s.", hop.Address)
                                      : std::string("No response from remote host."));
        if (reply.Replied && reply.Type == 0)
            return true;
        if (timeouts == TRACE_TIMEOUTS_TO_END)
            return false;
    }
    return false;
}

void CAddressLookup::NetworkPhase(size_t count)
{
    for (size_t m = 0; m + 1 < count && !Stopped(); ++m) {
        TRACE_HOP& hop = m_Hops[m];
        if (hop.NoReply)
            continue;
        std::string server = DEFAULT_NETWORK_WHOIS_SERVER;
        FindWhoisServer(hop.Address.c_str(), &server);
        if (strcasecmp(server.c_str(), WHOIS_IANA_RESERVED) == 0) {
            hop.NetworkText = RESERVED_NETWORK_TEXT;
            hop.HasNetworkText = true;
            Store(m);
            continue;
        }
        std::string cached;
        if (m_Services.Cache != nullptr && m_Services.Cache->Read(hop.Address.c_str(), &cached)) {
            hop.NetworkText = cached;
            hop.HasNetworkText = true;
            Store(m);
            continue;
        }
        // A marker that names no host (DOD-reserved) fails the query like an unknown server.
        std::string answer;
        if (m_Services.Whois != nullptr && m_Services.Whois->Query(server, hop.Address, &answer) && !answer.empty()) {
            m_Sink.OnStatus(Format("Getting WHOIS information for %s.", hop.Address));
            hop.NetworkText = NormaliseWhoisLineEnds(answer);
            hop.HasNetworkText = true;
            Store(m);
            if (m_Services.Cache != nullptr)
                m_Services.Cache->Write(hop.NetworkText);
        }
        if (Stopped())
            break;
        Pause();
    }
}

void CAddressLookup::DnsPhase(size_t count)
{
    for (size_t m = 0; m < count && !Stopped(); ++m) {
        TRACE_HOP& hop = m_Hops[m];
        if (!hop.NoReply || m + 1 == count) {
            BYTE address[4];
            m_Sink.OnStatus(Format("Getting DNS name for %s.", hop.Address));
            std::string name;
            const bool found = ParseDotted(hop.Address, address) && m_Services.ReverseName &&
                               m_Services.ReverseName(address, &name) && !name.empty();
            hop.Name = found ? name.substr(0, 259) : NAME_NOT_FOUND_TEXT;
            Store(m);
        }
        Pause();
    }
}

void CAddressLookup::TargetPhase(const std::string& typedText)
{
    const TRACE_HOP& last = m_Hops.back();
    std::string name = last.Name;
    if (!name.empty() && name[0] == '(' && !IsDottedNumber(typedText.c_str()))
        name = typedText;
    if (last.NoReply) {
        m_Sink.OnWhoisText(WHOIS_NOT_AVAILABLE_TEXT);
        return;
    }
    if (name.empty() || name[0] == '(' || m_Services.Whois == nullptr)
        return;
    const std::string domain = GetRegisteredDomain(name);
    const std::string server = FindDomainWhoisServer(domain.c_str());
    m_Sink.OnStatus(Format("Getting WHOIS information for %s.", domain));
    const bool atDefault = strcasecmp(server.c_str(), DEFAULT_DOMAIN_WHOIS_SERVER) == 0;
    std::string answer;
    if (!m_Services.Whois->Query(server, atDefault ? "domain " + domain : domain, &answer) || answer.empty()) {
        m_Sink.OnWhoisText(WHOIS_NOT_AVAILABLE_TEXT);
        return;
    }
    const std::string referral = FindWhoisReferral(answer);
    if (!referral.empty() && !Stopped()) {
        std::string referred;
        // A referred server that fails leaves the first server's answer in place.
        if (m_Services.Whois->Query(referral, domain, &referred) && !referred.empty())
            answer = referred;
    }
    m_Sink.OnWhoisText(NormaliseWhoisLineEnds(answer));
}

std::string HopCellText(const std::vector<TRACE_HOP>& hops, size_t row, int column)
{
    if (row >= hops.size())
        return "";
    const TRACE_HOP& hop = hops[row];
    switch (column) {
    case 0:
        return std::to_string(row + 1);
    case 1:
        return hop.Address;
    case 2:
        return hop.Name;
    case 3:
        return hop.RoundTripMs < 0 ? std::string("(n/a)") : std::to_string(hop.RoundTripMs);
    default:
        return "";
    }
}

std::string TraceReportText(const std::vector<TRACE_HOP>& hops, const std::string& whoisText, bool banners)
{
    if (hops.empty())
        return "";
    std::string text;
    for (int column = 0; column < 4; ++column) {
        if (column > 0)
            text += '\t';
        text += HOP_LIST_HEADINGS[column];
    }
    text += "\r\n";
    for (size_t row = 0; row < hops.size(); ++row) {
        for (int column = 0; column < 4; ++column) {
            if (column > 0)
                text += '\t';
            text += HopCellText(hops, row, column);
        }
        text += "\r\n";
    }
    const TRACE_HOP& last = hops.back();
    if (last.HasNetworkText) {
        text += "\r\n\r\n";
        if (banners)
            text += "***** Net Block information for " + last.Address + " *****\r\n\r\n";
        text += last.NetworkText;
    }
    text += "\r\n\r\n";
    if (banners)
        text += "***** WHOIS information for " + last.Name + " *****\r\n\r\n";
    text += whoisText;
    return text;
}
