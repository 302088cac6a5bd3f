#include "WhoisServers.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>

namespace {

constexpr const char* kArin = "whois.arin.net";
constexpr const char* kRipe = "whois.ripe.net";
constexpr const char* kApnic = "whois.apnic.net";
constexpr const char* kAfrinic = "whois.afrinic.net";
constexpr const char* kLacnic = "whois.lacnic.net";

struct OCTET_RANGE {
    uint8_t First;
    uint8_t Last;
    const char* Server;
};

// First octets and who answers for them; an octet in no range goes to the default network server.
const OCTET_RANGE kOctetRows[] = {
    {2, 2, WHOIS_IANA_RESERVED}, {4, 5, kArin}, {6, 6, kRipe}, {7, 7, kArin}, {9, 9, kArin},
    {10, 10, WHOIS_IANA_RESERVED}, {14, 14, kApnic}, {23, 24, kArin}, {27, 27, kApnic}, {31, 31, kRipe},
    {36, 36, kArin}, {37, 37, kRipe}, {38, 38, kArin}, {41, 41, kAfrinic}, {42, 43, kApnic}, {45, 45, kArin},
    {46, 46, kRipe}, {49, 49, kApnic}, {50, 50, kArin}, {58, 61, kApnic}, {62, 62, kRipe}, {63, 76, kArin},
    {77, 95, kRipe}, {96, 100, kArin}, {101, 101, kAfrinic}, {105, 105, kArin}, {107, 108, kArin},
    {109, 109, kRipe}, {110, 126, kApnic}, {127, 127, WHOIS_IANA_RESERVED}, {128, 132, kArin}, {133, 133, kApnic},
    {134, 140, kArin}, {141, 141, kRipe}, {142, 144, kArin}, {145, 145, kRipe}, {146, 149, kArin},
    {150, 150, kApnic}, {151, 151, kRipe}, {152, 152, kArin}, {153, 153, kApnic}, {154, 154, kAfrinic},
    {155, 162, kArin}, {163, 163, kApnic}, {164, 170, kArin}, {171, 171, kApnic}, {172, 174, kArin},
    {175, 175, kApnic}, {176, 176, kRipe}, {177, 177, kLacnic}, {178, 178, kRipe},
    {179, 179, WHOIS_IANA_RESERVED}, {180, 180, kApnic}, {181, 181, kLacnic}, {182, 183, kApnic},
    {184, 184, kArin}, {185, 185, WHOIS_IANA_RESERVED}, {186, 187, kLacnic}, {188, 188, kRipe},
    {189, 191, kLacnic}, {192, 192, kArin}, {193, 195, kRipe}, {196, 197, kAfrinic}, {198, 199, kArin},
    {200, 201, kLacnic}, {202, 203, kApnic}, {204, 207, kArin}, {209, 209, kArin}, {210, 211, kApnic},
    {212, 213, kRipe}, {214, 215, WHOIS_DOD_RESERVED}, {216, 216, kArin}, {217, 217, kRipe}, {218, 223, kApnic},
};

struct DOMAIN_ROW {
    const char* TopLevel;
    const char* Server;
};

// Searched in order, first match wins ("in" appears twice; the second row is never reached).
const DOMAIN_ROW kDomainRows[] = {
    {"com", DEFAULT_DOMAIN_WHOIS_SERVER}, {"net", DEFAULT_DOMAIN_WHOIS_SERVER}, {"org", "whois.pir.org"},
    {"edu", DEFAULT_DOMAIN_WHOIS_SERVER}, {"biz", "whois.nic.biz"}, {"mil", "whois.nic.mil"},
    {"info", "whois.nic.info"}, {"us", "whois.nic.us"}, {"uk", "whois.nic.uk"}, {"ca", "whois.cira.ca"},
    {"de", "whois.denic.de"}, {"ws", "whois.website.ws"}, {"au", "whois.auda.org.au"},
    {"in", "whois.registry.in"}, {"nu", "whois.iis.nu"}, {"it", "whois.nic.it"}, {"no", "whois.norid.no"},
    {"br", "whois.registro.br"}, {"ch", "whois.nic.ch"}, {"cl", "whois.nic.cl"}, {"dk", "whois.dk-hostmaster.dk"},
    {"fr", "whois.nic.fr"}, {"hk", "whois.hkirc.hk"}, {"jp", "whois.jprs.jp"}, {"kr", "whois.kr"},
    {"tw", "whois.twnic.net.tw"}, {"tr", "whois.nic.tr"}, {"ru", "whois.tcinet.ru"}, {"ro", "whois.rotld.ro"},
    {"pl", "whois.dns.pl"}, {"nz", "whois.srs.net.nz"}, {"nl", "whois.domain-registry.nl"},
    {"my", "whois.mynic.my"}, {"cz", "whois.nic.cz"}, {"lv", "whois.nic.lv"}, {"mx", "whois.mx"},
    {"ua", "whois.ua"}, {"be", "whois.dns.be"}, {"il", "whois.isoc.org.il"}, {"sk", "whois.sk-nic.sk"},
    {"se", "whois.iis.se"}, {"sg", "whois.sgnic.sg"}, {"lu", "whois.dns.lu"}, {"at", "whois.nic.at"},
    {"bg", "whois.register.bg"}, {"cd", "whois.nic.cd"}, {"cn", "whois.cnnic.cn"}, {"pt", "whois.dns.pt"},
    {"in", "whois.inregistry.net"},
};

size_t FindNoCase(const std::string& text, const char* what)
{
    const size_t length = std::strlen(what);
    if (length == 0 || text.size() < length)
        return std::string::npos;
    for (size_t i = 0; i + length <= text.size(); ++i)
        if (strncasecmp(text.c_str() + i, what, length) == 0)
            return i;
    return std::string::npos;
}

}  // namespace

bool FindWhoisServer(const char* addressText, std::string* server)
{
    if (addressText == nullptr || !std::isdigit(static_cast<unsigned char>(*addressText)))
        return false;
    int octet = 0;
    for (const char* p = addressText; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
        octet = octet * 10 + (*p - '0');
        if (octet > 255)
            return false;
    }
    for (const OCTET_RANGE& row : kOctetRows)
        if (octet >= row.First && octet <= row.Last) {
            *server = row.Server;
            return true;
        }
    return false;
}

std::string FindDomainWhoisServer(const char* domain)
{
    const char* dot = domain != nullptr ? std::strrchr(domain, '.') : nullptr;
    if (dot != nullptr)
        for (const DOMAIN_ROW& row : kDomainRows)
            if (strcasecmp(dot + 1, row.TopLevel) == 0)
                return row.Server;
    return DEFAULT_DOMAIN_WHOIS_SERVER;
}

std::string GetRegisteredDomain(const std::string& hostName)
{
    int labels = 2;
    for (const char* second : {"com.", "net.", "ac.", "co.", "edu."})
        if (hostName.find(second) != std::string::npos)
            labels = 3;
    int dots = 0;
    for (size_t i = hostName.size(); i-- > 0;)
        if (hostName[i] == '.' && ++dots == labels)
            return hostName.substr(i + 1);
    return hostName;
}

std::string FindWhoisReferral(const std::string& answer)
{
    size_t at = FindNoCase(answer, "Whois Server:");
    if (at == std::string::npos)
        return "";
    at = answer.find(':', at);
    while (at < answer.size() && (answer[at] == ':' || answer[at] == ' ' || answer[at] == '\t'))
        ++at;
    size_t end = at;
    while (end < answer.size() && answer[end] != '\r' && answer[end] != '\n' && end - at < 259)
        ++end;
    std::string server = answer.substr(at, end - at);
    if (const size_t slash = server.rfind('/'); slash != std::string::npos)
        server.erase(0, slash + 1);
    while (!server.empty() && (server.back() == ' ' || server.back() == '\t'))
        server.pop_back();
    return IsValidHostName(server) ? server : "";
}

std::string NormaliseWhoisLineEnds(const std::string& answer)
{
    size_t start = 0;
    while (start < answer.size() && (answer[start] == '\r' || answer[start] == '\n'))
        ++start;
    std::string text = answer.substr(start);
    if (text.find('\r') != std::string::npos)
        return text;
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

bool IsValidHostName(const std::string& text)
{
    if (text.empty() || text.size() > 253)
        return false;
    size_t label = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.') {
            if (label == 0)
                return false;
            label = 0;
            continue;
        }
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-')
            return false;
        if (c == '-' && label == 0)
            return false;
        if (++label > 63)
            return false;
    }
    return label > 0 || text.back() == '.';
}

std::string SanitiseWhoisQuery(const std::string& text)
{
    std::string out;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F)
            continue;
        out += c;
        if (out.size() == 255)
            break;
    }
    return out;
}

bool IsDottedNumber(const char* text)
{
    for (const char* p = text; *p != '\0'; ++p)
        if (!std::isdigit(static_cast<unsigned char>(*p)) && *p != '.')
            return false;
    return true;
}
