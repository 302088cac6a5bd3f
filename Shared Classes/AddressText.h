#pragma once
// Address kinds of the dialogs and the texts of their addresses: validation of typed text (with
// names resolved), parsing into address bytes, numeric texts of bytes, and the orders used to sort.
#include <cstddef>
#include <string>

#include "WinTypes.h"

// In the order of the dialogs' address-kind lists.
enum ADDRESS_KIND : int {
    ADDRESS_KIND_APPLETALK = 0,
    ADDRESS_KIND_IPV4 = 1,
    ADDRESS_KIND_IPV6 = 2,
    ADDRESS_KIND_IPX = 3,
    ADDRESS_KIND_MAC = 4,
};

// The network names database numbers its address types differently.
enum NAMES_ADDRESS_TYPE : int {
    NAMES_TYPE_MAC = 1,
    NAMES_TYPE_IPV4 = 2,
    NAMES_TYPE_IPV6 = 3,
    NAMES_TYPE_IPX = 4,
    NAMES_TYPE_NETBIOS = 5,
    NAMES_TYPE_APPLETALK = 6,
};

// Typed addresses are kept in 16-byte fields; all zero means none entered.
constexpr size_t ADDRESS_FIELD_SIZE = 16;
constexpr const char* ANY_ADDRESS_TEXT = "(any address)";

// Message ids and texts of the address checks.
constexpr UINT IDS_BAD_APPLETALK_ADDRESS = 1179;
constexpr UINT IDS_BAD_IPV4_ADDRESS = 1181;
constexpr UINT IDS_BAD_IPV6_ADDRESS = 1182;
constexpr UINT IDS_BAD_IPX_ADDRESS = 1183;
constexpr UINT IDS_BAD_MAC_ADDRESS = 1184;
constexpr UINT IDS_NO_TRANSLATION_AVAILABLE = 5050;
const char* AddressMessageText(UINT id);

size_t AddressKindLength(int kind);

// The names database as the address checks need it; installed by the application once the
// database is loaded. Must be safe to call from any thread.
class INameLookup {
public:
    virtual ~INameLookup() = default;
    // TRUE with the numeric address text of a valid record of that type and exactly that name.
    virtual BOOL FindAddressByName(int nameType, const char* name, std::string* addressText) = 0;
};
void SetAddressNameLookup(INameLookup* lookup);
INameLookup* GetAddressNameLookup();

// The first IPv4 address of a host name from the system resolver. Blocks until it answers:
// call it from a worker thread, never from the user-interface thread.
BOOL ResolveHostName(const char* name, std::string* addressText);

// The result of checking a typed address. A name is resolved (the system resolver first for IPv4
// names, as its answer cannot be planted by a passing frame, then the names database), so the
// check blocks like ResolveHostName does.
enum class ADDRESS_TEXT_FORM { Invalid, Numeric, AnyAddress, Name };
struct ADDRESS_CHECK {
    ADDRESS_TEXT_FORM form = ADDRESS_TEXT_FORM::Invalid;
    std::string addressText;  // the text to parse: as typed, the all-ones address or the name's address
    UINT messageId = 0;       // the kind's message when invalid
};
ADDRESS_CHECK CheckAddressText(int kind, const char* text);

// What a dialog's field validation needs: TRUE with out set (for "(any address)" the edit shows out
// too); FALSE with the message to show, out unchanged. Any other kind passes untested.
BOOL ValidateAddressText(int kind, const char* text, std::string* out, std::string* message);
// What the translation window shows for a typed text: "(no translation)" for a numeric address,
// the address of a known name; unchanged for "(any address)". FALSE for a bad text or unknown name.
BOOL TranslatedAddressText(int kind, const char* text, std::string* windowText);

// Address bytes of a text that the check accepted; at most the kind's length is written. Returns 1.
BOOL ParseAddressText(int kind, const char* text, BYTE* out);

// The numeric text of address bytes (IPv6 with the first run of zero groups as "::").
std::string AddressBytesToText(int kind, const BYTE* bytes);
// The numeric text and TRUE when it differs from the name; "(no translation available)" and FALSE
// when the name was the address itself.
BOOL AddressTranslationText(const char* name, int kind, const BYTE* bytes, char* out, size_t size);
BOOL AddressTranslationString(const char* name, int kind, const BYTE* bytes, std::string* out);

BOOL IsAllZero(const BYTE* bytes, size_t count);
// Reads every character as a hexadecimal digit; wraps at 32 bits.
uint32_t HexTextToInt(const char* text);
// "%2.2X " per byte for at most limit bytes, then "..." when there were more.
std::string BytesToHexText(const BYTE* bytes, size_t count, size_t limit);
// Big-endian value of 1 to 4 bytes; 0 for a count of 0.
uint32_t GetBigEndian(const BYTE* bytes, int count);

// Sort orders of address texts (three-way) and of address bytes (1 when A is greater, else -1).
int CompareAddressText(int etherType, const char* a, const char* b);
int CompareDottedText(const char* a, const char* b);
const char* NextDottedPart(const char* text);
const char* NextColonPart(const char* text);
int CompareAddressBytes(int etherType, const BYTE* a, const BYTE* b);
