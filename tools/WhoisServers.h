#pragma once
// Where the address look-up tool sends its WHOIS questions, and the texts it makes of the answers:
// the server of an IPv4 address's first octet, the server of a domain's top-level domain, the cut of
// a host name down to its registered domain, the referral an answer names, and the line ends.
// Everything that comes from an answer or a typed name is checked here before it reaches a socket.
#include <cstddef>
#include <string>

inline constexpr const char* WHOIS_IANA_RESERVED = "IANA-reserved";
inline constexpr const char* WHOIS_DOD_RESERVED = "DOD-reserved";
// ARIN's server answers for first octets in no row.
inline constexpr const char* DEFAULT_NETWORK_WHOIS_SERVER = "whois.arin.net";
// The registry server of .com, .net and .edu, and of every domain in no row.
inline constexpr const char* DEFAULT_DOMAIN_WHOIS_SERVER = "whois.verisign-grs.com";
// A WHOIS answer is at most this long; the rest is not read.
constexpr size_t WHOIS_ANSWER_LIMIT = 256 * 1024;

// The server (or reservation marker) of the address's first octet; false, server untouched, when the
// first octet has no row or the text does not begin with a number of 0 to 255.
bool FindWhoisServer(const char* addressText, std::string* server);
// The server of the domain's top-level domain (ignoring case), else the default domain server.
std::string FindDomainWhoisServer(const char* domain);
// The registered domain: the last three labels when the name holds "com.", "net.", "ac.", "co." or
// "edu.", else the last two; a name with fewer dots whole.
std::string GetRegisteredDomain(const std::string& hostName);

// The server an answer refers to after "Whois Server:" (any case): the rest of that line, at most 259
// characters, cut after its last "/". Empty when there is no such line or the server named is not a
// valid host name or address.
std::string FindWhoisReferral(const std::string& answer);

// Leading CR and LF dropped; when the text holds no CR, every LF becomes CR LF.
std::string NormaliseWhoisLineEnds(const std::string& answer);

// A host name (letters, digits, hyphens, labels of 1 to 63 characters, at most 253 in all) or a
// dotted IPv4 address: the only texts that may name a server to connect to.
bool IsValidHostName(const std::string& text);
// The query text without control characters, at most 255 characters.
std::string SanitiseWhoisQuery(const std::string& text);
// True when every character is a digit or "." (also for an empty text).
bool IsDottedNumber(const char* text);
