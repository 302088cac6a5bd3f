#include "AddressText.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "EtherTypes.h"
#include "StringFunctions.h"

namespace {
// The edit controls hold at most 80 characters.
constexpr size_t kTypedTextLimit = 80;

std::atomic<INameLookup*> g_NameLookup{nullptr};

bool IsDigit(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

bool IsHex(char c)
{
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

bool IsLetter(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

// Value of the leading decimal digits (like atoi), saturated so that long texts cannot overflow.
uint32_t DecimalValue(const char* text)
{
    uint64_t value = 0;
    for (; IsDigit(*text); text++) {
        value = value * 10 + static_cast<uint64_t>(*text - '0');
        if (value > 0xFFFFFFFFu)
            return 0xFFFFFFFFu;
    }
    return static_cast<uint32_t>(value);
}

// Value of the leading hexadecimal digits (like strtol with base 16), saturated.
uint32_t HexValue(const char* text)
{
    uint64_t value = 0;
    for (; IsHex(*text); text++) {
        value = value * 16 + static_cast<uint64_t>(IsDigit(*text) ? *text - '0' : (std::toupper(*text) - 'A' + 10));
        if (value > 0xFFFFFFFFu)
            return 0xFFFFFFFFu;
    }
    return static_cast<uint32_t>(value);
}

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return parts;
        start = at + 1;
    }
}

// "n1.n2" with n1 0..65535 and n2 0..255.
bool IsAppleTalkText(const std::string& text)
{
    for (char c : text)
        if (!IsDigit(c) && c != '.')
            return false;
    const std::vector<std::string> parts = Split(text, '.');
    return parts.size() == 2 && !parts[0].empty() && !parts[1].empty() && DecimalValue(parts[0].c_str()) <= 65535 &&
           DecimalValue(parts[1].c_str()) <= 255;
}

bool IsDottedQuad(const std::string& text)
{
    for (char c : text)
        if (!IsDigit(c) && c != '.')
            return false;
    const std::vector<std::string> parts = Split(text, '.');
    if (parts.size() != 4)
        return false;
    for (const std::string& part : parts)
        if (part.empty() || DecimalValue(part.c_str()) > 255)
            return false;
    return true;
}

// Eight hexadecimal groups, or fewer with one "::", which may also begin or end the text.
bool IsIPv6Text(const std::string& text)
{
    for (char c : text)
        if (!IsHex(c) && c != ':')
            return false;
    int compressions = 0;
    for (size_t i = 0; i + 1 < text.size(); i++)
        if (text[i] == ':' && text[i + 1] == ':')
            compressions++;  // ":::" counts twice
    if (compressions > 1 || text.empty())
        return false;
    if (text.front() == ':' && text.rfind("::", 0) != 0)
        return false;
    if (text.back() == ':' && (text.size() < 2 || text.compare(text.size() - 2, 2, "::") != 0))
        return false;
    int groups = 0;
    for (const std::string& part : Split(text, ':')) {
        if (part.empty())
            continue;
        if (HexValue(part.c_str()) > 0xFFFF)
            return false;
        groups++;
    }
    return compressions == 1 ? groups < 8 : groups == 8;
}

// Fixed-layout hexadecimal bytes: separators at the given positions, hexadecimal digits elsewhere.
bool IsFixedHexText(const std::string& text, size_t length, const char* separators)
{
    if (text.size() != length)
        return false;
    for (size_t i = 0; i < length; i++) {
        const char expected = separators[i];
        if (expected != ' ' ? text[i] != expected : !IsHex(text[i]))
            return false;
    }
    return true;
}

bool IsIpxText(const std::string& text)
{
    return IsFixedHexText(text, 29, "  -  -  -  :  -  -  -  -  -  ");
}

bool IsMacText(const std::string& text)
{
    return IsFixedHexText(text, 17, "  :  :  :  :  :  ");
}

bool HasLetterBeyondHex(const std::string& text)
{
    for (char c : text)
        if (IsLetter(c) && !IsHex(c))
            return true;
    return false;
}

bool LookUpName(int nameType, const std::string& name, std::string* addressText)
{
    INameLookup* lookup = g_NameLookup.load();
    return lookup != nullptr && lookup->FindAddressByName(nameType, name.c_str(), addressText);
}

ADDRESS_CHECK Invalid(UINT messageId)
{
    ADDRESS_CHECK check;
    check.messageId = messageId;
    return check;
}

ADDRESS_CHECK Found(ADDRESS_TEXT_FORM form, std::string text)
{
    ADDRESS_CHECK check;
    check.form = form;
    check.addressText = std::move(text);
    return check;
}

ADDRESS_CHECK CheckIPv4(const std::string& text)
{
    for (char c : text)
        if (!IsLetter(c) && !IsDigit(c) && c != '.' && c != '-')
            return Invalid(IDS_BAD_IPV4_ADDRESS);
    bool isName = false;
    for (char c : text)
        isName = isName || IsLetter(c) || c == '-';
    if (isName) {
        std::string address;
        if (ResolveHostName(text.c_str(), &address) || LookUpName(NAMES_TYPE_IPV4, text, &address))
            return Found(ADDRESS_TEXT_FORM::Name, address);
        return Invalid(IDS_BAD_IPV4_ADDRESS);
    }
    return IsDottedQuad(text) ? Found(ADDRESS_TEXT_FORM::Numeric, text) : Invalid(IDS_BAD_IPV4_ADDRESS);
}

ADDRESS_CHECK CheckIPv6(const std::string& text)
{
    for (char c : text)
        if (!IsLetter(c) && !IsDigit(c) && c != ':' && c != '.' && c != '-')
            return Invalid(IDS_BAD_IPV6_ADDRESS);
    for (char c : text) {
        if (!IsHex(c) && c != ':') {
            std::string address;
            if (LookUpName(NAMES_TYPE_IPV6, text, &address))
                return Found(ADDRESS_TEXT_FORM::Name, address);
            return Invalid(IDS_BAD_IPV6_ADDRESS);
        }
    }
    return IsIPv6Text(text) ? Found(ADDRESS_TEXT_FORM::Numeric, text) : Invalid(IDS_BAD_IPV6_ADDRESS);
}

ADDRESS_CHECK CheckHexBytes(const std::string& text, int nameType, bool (*isNumeric)(const std::string&), UINT message)
{
    if (HasLetterBeyondHex(text)) {
        std::string address;
        if (LookUpName(nameType, text, &address))
            return Found(ADDRESS_TEXT_FORM::Name, address);
    }
    return isNumeric(text) ? Found(ADDRESS_TEXT_FORM::Numeric, text) : Invalid(message);
}
}  // namespace

const char* AddressMessageText(UINT id)
{
    switch (id) {
    case IDS_BAD_APPLETALK_ADDRESS:
        return "The specified AppleTalk address has an invalid format. The correct format is n1.n2, where n1 is a "
               "value between 0 and 65535, and n2 is a value between 0 and 255.";
    case IDS_BAD_IPV4_ADDRESS:
        return "The specified IPv4 address has an invalid format. The correct format is n.n.n.n, where n is a value "
               "between 0 and 255.";
    case IDS_BAD_IPV6_ADDRESS:
        return "The specified IPv6 address has an invalid format. The correct format is x:x:x:x:x:x:x:x, where x is a "
               "hex value between 0 and 0xFFFF.";
    case IDS_BAD_IPX_ADDRESS:
        return "The specified IPX address has an invalid format. The correct format is x-x-x-x:x-x-x-x-x-x, where x is "
               "a hex value between 00 and 0xFF.";
    case IDS_BAD_MAC_ADDRESS:
        return "The specified MAC address has an invalid format. The correct format is x:x:x:x:x:x, where x is a hex "
               "value between 00 and 0xFF.";
    case IDS_NO_TRANSLATION_AVAILABLE:
        return "(no translation available)";
    default:
        return "";
    }
}

size_t AddressKindLength(int kind)
{
    switch (kind) {
    case ADDRESS_KIND_APPLETALK: return 3;
    case ADDRESS_KIND_IPV4: return 4;
    case ADDRESS_KIND_IPV6: return 16;
    case ADDRESS_KIND_IPX: return 10;
    case ADDRESS_KIND_MAC: return 6;
    default: return 0;
    }
}

void SetAddressNameLookup(INameLookup* lookup)
{
    g_NameLookup.store(lookup);
}

INameLookup* GetAddressNameLookup()
{
    return g_NameLookup.load();
}

BOOL ResolveHostName(const char* name, std::string* addressText)
{
    if (name == nullptr || name[0] == '\0')
        return FALSE;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* answer = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &answer) != 0 || answer == nullptr)
        return FALSE;
    char text[INET_ADDRSTRLEN] = {};
    const auto* address = reinterpret_cast<const sockaddr_in*>(answer->ai_addr);
    const bool ok = inet_ntop(AF_INET, &address->sin_addr, text, sizeof(text)) != nullptr;
    freeaddrinfo(answer);
    if (ok)
        *addressText = text;
    return ok ? TRUE : FALSE;
}

ADDRESS_CHECK CheckAddressText(int kind, const char* typed)
{
    const std::string text(typed == nullptr ? "" : typed, typed == nullptr ? 0 : strnlen(typed, kTypedTextLimit));
    const bool any = strcasecmp(text.c_str(), ANY_ADDRESS_TEXT) == 0;
    switch (kind) {
    case ADDRESS_KIND_APPLETALK:
        return IsAppleTalkText(text) ? Found(ADDRESS_TEXT_FORM::Numeric, text) : Invalid(IDS_BAD_APPLETALK_ADDRESS);
    case ADDRESS_KIND_IPV4:
        return any ? Found(ADDRESS_TEXT_FORM::AnyAddress, "255.255.255.255") : CheckIPv4(text);
    case ADDRESS_KIND_IPV6:
        return any ? Found(ADDRESS_TEXT_FORM::AnyAddress, "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff") : CheckIPv6(text);
    case ADDRESS_KIND_IPX:
        return any ? Found(ADDRESS_TEXT_FORM::AnyAddress, "FF-FF-FF-FF:FF-FF-FF-FF-FF-FF")
                   : CheckHexBytes(text, NAMES_TYPE_IPX, IsIpxText, IDS_BAD_IPX_ADDRESS);
    case ADDRESS_KIND_MAC:
        return any ? Found(ADDRESS_TEXT_FORM::AnyAddress, "FF:FF:FF:FF:FF:FF")
                   : CheckHexBytes(text, NAMES_TYPE_MAC, IsMacText, IDS_BAD_MAC_ADDRESS);
    default:
        return Found(ADDRESS_TEXT_FORM::Numeric, text);
    }
}

BOOL ValidateAddressText(int kind, const char* text, std::string* out, std::string* message)
{
    if (kind < ADDRESS_KIND_APPLETALK || kind > ADDRESS_KIND_MAC)
        return TRUE;
    const ADDRESS_CHECK check = CheckAddressText(kind, text);
    if (check.form == ADDRESS_TEXT_FORM::Invalid) {
        if (message != nullptr)
            *message = AddressMessageText(check.messageId);
        return FALSE;
    }
    *out = check.addressText;
    return TRUE;
}

BOOL TranslatedAddressText(int kind, const char* text, std::string* windowText)
{
    if (kind < ADDRESS_KIND_APPLETALK || kind > ADDRESS_KIND_MAC)
        return TRUE;
    const ADDRESS_CHECK check = CheckAddressText(kind, text);
    switch (check.form) {
    case ADDRESS_TEXT_FORM::Invalid: return FALSE;
    case ADDRESS_TEXT_FORM::AnyAddress: return TRUE;
    case ADDRESS_TEXT_FORM::Numeric: *windowText = "(no translation)"; return TRUE;
    case ADDRESS_TEXT_FORM::Name: *windowText = check.addressText; return TRUE;
    }
    return FALSE;
}

BOOL ParseAddressText(int kind, const char* typed, BYTE* out)
{
    const size_t limit = AddressKindLength(kind);
    if (typed == nullptr || limit == 0)
        return TRUE;
    const std::string text(typed, strnlen(typed, 260));
    size_t n = 0;
    const auto put = [&](uint32_t value) {
        if (n < limit)
            out[n++] = static_cast<BYTE>(value);
    };
    switch (kind) {
    case ADDRESS_KIND_APPLETALK: {
        const std::vector<std::string> parts = Split(text, '.');
        const uint32_t network = DecimalValue(parts[0].c_str());
        put(network / 256);
        put(network % 256);
        for (size_t i = 1; i < parts.size(); i++)
            put(DecimalValue(parts[i].c_str()));
        break;
    }
    case ADDRESS_KIND_IPV4:
        for (const std::string& part : Split(text, '.'))
            put(DecimalValue(part.c_str()));
        break;
    case ADDRESS_KIND_IPV6: {
        const std::vector<std::string> parts = Split(text, ':');
        int groups = 0;
        for (const std::string& part : parts)
            groups += part.empty() ? 0 : 1;
        const auto putZeros = [&]() {
            for (int i = groups; i < 8; i++) {
                put(0);
                put(0);
            }
        };
        if (text.rfind("::", 0) == 0)
            putZeros();
        size_t at = 0;  // position of the current part in the text
        for (const std::string& part : parts) {
            at += part.size();
            if (!part.empty()) {
                const uint32_t value = HexValue(part.c_str());
                put(value >> 8);
                put(value);
                if (text.compare(at, 2, "::") == 0)
                    putZeros();
            }
            at += 1;
        }
        break;
    }
    case ADDRESS_KIND_IPX:
    case ADDRESS_KIND_MAC: {
        uint32_t current = 0;
        for (char c : text) {
            if (c == ':' || (kind == ADDRESS_KIND_IPX && c == '-')) {
                put(current);
                current = 0;
                continue;
            }
            const int upper = std::toupper(static_cast<unsigned char>(c));
            current = (current * 16 + static_cast<uint32_t>(upper <= '9' ? upper - '0' : upper - 'A' + 10)) & 0xFF;
        }
        put(current);
        break;
    }
    default:
        break;
    }
    return TRUE;
}

std::string AddressBytesToText(int kind, const BYTE* b)
{
    char text[64];
    switch (kind) {
    case ADDRESS_KIND_APPLETALK:
        std::snprintf(text, sizeof(text), "%u.%u", b[0] * 256u + b[1], static_cast<unsigned>(b[2]));
        return text;
    case ADDRESS_KIND_IPV4:
        std::snprintf(text, sizeof(text), "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
        return text;
    case ADDRESS_KIND_IPV6: {
        uint32_t groups[8];
        for (int i = 0; i < 8; i++)
            groups[i] = GetBigEndian(b + 2 * i, 2);
        // The first run of two or more zero groups is the one written as "::".
        int runStart = -1;
        int runEnd = -1;
        for (int i = 0; i < 8 && runStart < 0; i++) {
            int j = i;
            while (j < 8 && groups[j] == 0)
                j++;
            if (j - i >= 2) {
                runStart = i;
                runEnd = j;
            }
        }
        std::string result;
        for (int i = 0; i < 8; i++) {
            if (i == runStart) {
                result += "::";
                i = runEnd - 1;
                continue;
            }
            if (!result.empty() && result.back() != ':')
                result += ':';
            std::snprintf(text, sizeof(text), "%4.4x", groups[i]);
            result += text;
        }
        return result;
    }
    case ADDRESS_KIND_IPX:
        std::snprintf(text, sizeof(text), "%2.2X-%2.2X-%2.2X-%2.2X:%2.2X-%2.2X-%2.2X-%2.2X-%2.2X-%2.2X", b[0], b[1], b[2],
                      b[3], b[4], b[5], b[6], b[7], b[8], b[9]);
        return text;
    default:
        std::snprintf(text, sizeof(text), "%2.2X:%2.2X:%2.2X:%2.2X:%2.2X:%2.2X", b[0], b[1], b[2], b[3], b[4], b[5]);
        return text;
    }
}

BOOL AddressTranslationString(const char* name, int kind, const BYTE* bytes, std::string* out)
{
    std::string text = AddressBytesToText(kind, bytes);
    if (name != nullptr && text == name) {
        *out = AddressMessageText(IDS_NO_TRANSLATION_AVAILABLE);
        return FALSE;
    }
    *out = std::move(text);
    return TRUE;
}

BOOL AddressTranslationText(const char* name, int kind, const BYTE* bytes, char* out, size_t size)
{
    std::string text;
    const BOOL translated = AddressTranslationString(name, kind, bytes, &text);
    CopyText(out, size, text);
    return translated;
}

BOOL IsAllZero(const BYTE* bytes, size_t count)
{
    for (size_t i = 0; i < count; i++)
        if (bytes[i] != 0)
            return FALSE;
    return TRUE;
}

uint32_t HexTextToInt(const char* text)
{
    uint32_t value = 0;
    for (const char* p = text; p != nullptr && *p != '\0'; p++) {
        const int c = std::toupper(static_cast<unsigned char>(*p));
        value = value * 16 + static_cast<uint32_t>(c <= '9' ? c - 48 : c - 55);
    }
    return value;
}

std::string BytesToHexText(const BYTE* bytes, size_t count, size_t limit)
{
    std::string text;
    char group[4];
    for (size_t i = 0; i < count && i < limit; i++) {
        std::snprintf(group, sizeof(group), "%2.2X ", bytes[i]);
        text += group;
    }
    if (count > limit)
        text += "...";
    return text;
}

uint32_t GetBigEndian(const BYTE* bytes, int count)
{
    uint32_t value = 0;
    for (int i = 0; i < count; i++)
        value = (value << 8) | bytes[i];
    return value;
}

const char* NextDottedPart(const char* text)
{
    while (IsDigit(*text))
        text++;
    if (text[0] == '.' && IsDigit(text[1]))
        return text + 1;
    return nullptr;
}

const char* NextColonPart(const char* text)
{
    while (IsHex(*text))
        text++;
    if (*text == ':')
        text++;
    if (*text == ':')
        text++;
    return IsHex(*text) ? text : nullptr;
}

namespace {
int ComparePartwise(const char* a, const char* b, uint32_t (*value)(const char*), const char* (*next)(const char*))
{
    while (a != nullptr || b != nullptr) {
        if (b == nullptr)
            return 1;
        if (a == nullptr)
            return -1;
        const uint32_t va = value(a);
        const uint32_t vb = value(b);
        if (va != vb)
            return va > vb ? 1 : -1;
        a = next(a);
        b = next(b);
    }
    return 0;
}

// An empty text has no part at all.
const char* FirstPart(const char* text)
{
    return text != nullptr && *text != '\0' ? text : nullptr;
}
}  // namespace

int CompareDottedText(const char* a, const char* b)
{
    return ComparePartwise(FirstPart(a), FirstPart(b), DecimalValue, NextDottedPart);
}

int CompareAddressText(int etherType, const char* a, const char* b)
{
    if (etherType == ETHERTYPE_IPV4)
        return CompareDottedText(a, b);
    if (etherType == ETHERTYPE_IPV6)
        return ComparePartwise(FirstPart(a), FirstPart(b), HexValue, NextColonPart);
    return strcasecmp(a == nullptr ? "" : a, b == nullptr ? "" : b);
}

int CompareAddressBytes(int etherType, const BYTE* a, const BYTE* b)
{
    const size_t length = etherType == ETHERTYPE_IPV4 ? 4 : etherType == ETHERTYPE_IPX ? 10 : etherType == ETHERTYPE_IPV6 ? 16 : 6;
    for (size_t i = 0; i < length; i++)
        if (a[i] != b[i])
            return a[i] > b[i] ? 1 : -1;
    return -1;  // equal addresses keep their order
}
