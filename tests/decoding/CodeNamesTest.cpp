#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "CodeNames.h"
#include "NTStatusNames.h"

namespace {

struct LookupCase {
    const char* (*lookup)(UINT);
    UINT code;
    const char* name;
};

TEST(CodeNames, SampleCodesAndDefaults)
{
    const LookupCase cases[] = {
        {GetDNSTypeName, 1, "A"}, {GetDNSTypeName, 28, "AAAA"}, {GetDNSTypeName, 255, "ALL"},
        {GetDNSTypeName, 0x10001, "unknown"}, {GetDNSTypeName, 50, "unknown"},
        {GetDNSClassName, 1, "IN"}, {GetDNSClassName, 5, "unknown"},
        {GetPPPoECodeName, 0x107, "PADO"}, {GetPPPoECodeName, 0xA7, "PADT"}, {GetPPPoECodeName, 0, "unknown"},
        {GetPPPProtocolName, 0x1C021, "LCP"},
        {GetIPXTypeFieldName, 17, "NCP"}, {GetIPXTypeFieldName, 16, "Experimental"},
        {GetIPXTypeFieldName, 31, "Experimental"}, {GetIPXTypeFieldName, 6, "unknown"},
        {GetIPXTypeFieldName, 32, "unknown"}, {GetIPXTypeFieldName, 20, "NetBIOS Broadcast"},
        {GetNetBEUICommandName, 0, "Name Query"}, {GetNetBEUICommandName, 1, "Name Query"},
        {GetNetBEUICommandName, 12, "unknown"},
        {GetTCPConnectionStateName, 2, "unknown"}, {GetTCPConnectionStateName, 3, "ESTABLISHED"},
        {GetNTStatusName, 0, "STATUS_SUCCESS"}, {GetNTStatusName, 0x80, "STATUS_ABANDONED"},
        {GetNTStatusName, 0xC0021015, "RPC_P_THREAD_LISTENING"}, {GetNTStatusName, 0x80040111, "MAPI_E_LOGON_FAILED"},
        {GetNTStatusName, 0x400200AF, "RPC_NT_SEND_INCOMPLETE"}, {GetNTStatusName, 0x12345678, "unknown"},
        {GetSMBDosErrorName, 0xA, "Invalid environment"}, {GetSMBDosErrorName, 0x70D, "Invalid environment"},
        {GetSMBDosErrorName, 0x6BA, "Server unavailable"}, {GetSMBDosErrorName, 0x7, "unknown"},
        {GetSMBCommandName, 0x173, "Session Setup And X"}, {GetSMBCommandName, 215, "Send Multi Text"},
        {GetSMBCommandName, 21, "unknown"},
        {GetSAPServerTypeName, 0, "Unknown"}, {GetSAPServerTypeName, 0xFFFF, "Any Service or Wildcard"},
        {GetSAPServerTypeName, 0x0520, "\tSite Lock Checks"},
        {GetSAPServerTypeName, 0x0640, " Microsoft Gateway Services for NetWare"},
        {GetSAPServerTypeName, 0x000C, "unknown"},
        {GetLLCSapName, 0x42, "Bridge Spanning Tree"}, {GetLLCSapName, 0x43, "Bridge Spanning Tree"},
        {GetLLCSapName, 0xFE, "ISO Network Layer"}, {GetLLCSapName, 0xFF, "Global LSAP"},
        {GetLLCSapName, 0xF1, "IBM NetBIOS"}, {GetLLCSapName, 0x10, "unknown"},
        {GetLLCGroupName, 0x43, "Group"}, {GetLLCGroupName, 0x42, "Individual"},
        {GetLLCCommandResponseName, 1, "Response"}, {GetLLCCommandResponseName, 0, "Command"},
        {GetLLCUCommandName, 0x03, "UI"}, {GetLLCUCommandName, 0x7F, "Set Asynchronous Balanced Mode (SABME)"},
        {GetLLCSFrameName, 0x05, "Receiver Not Ready"}, {GetLLCSFrameName, 0x0C, "unknown"},
        {GetLLCUFrameName, 0xF3, "TEST Poll/Final"},
        {GetTOSFlagName, 0x06, "Cost"}, {GetTOSFlagName, 0x10, "Delay"}, {GetTOSFlagName, 0xE0, "no flags"},
        {GetTOSFlagName, 0x01, "Reserved"},
        {GetNBNSOpcodeName, 0x15, "Registration"}, {GetNBNSDirectionName, 0x10, "Response"},
        {GetNBNSDirectionName, 0x0F, "Request"},
        {GetNetBIOSSuffixName, 0x1D, "Local Master Browser"}, {GetNetBIOSSuffixName, 0x02, "unknown"},
        {GetICMPTypeName, 8, "Echo Request"}, {GetICMPTypeName, 0x10008, "Echo Request"},
        {GetICMPTypeName, 7, "unknown"}, {GetICMPv6TypeName, 143, "Multicast Listener Report V2"},
        {GetIPv6NextHeaderName, 60, "Destination Options Header"},
        {GetARPOperationName, 3, "Request"}, {GetARPHardwareName, 21, "ATM"},
        {GetAARPFunctionName, 0x103, "unknown"}, {GetAARPFunctionNameLowByte, 0x103, "Probe"},
        {GetSNMPErrorName, 0x100, "unknown"}, {GetSNMPTypeName, 70, "64 bit Counter"},
        {GetSNMPPduName, 0x1A4, "V1 Trap"}, {GetIGMPTypeName, 0x22, "V3 Membership Report"},
        {GetEIGRPOpcodeName, 255, "Acknowledge"}, {GetNCPRequestTypeName, 0x9999, "Request being Processed"},
        {GetNBSSErrorName, 131, "Called name present, insufficent resources"},
        {GetAppleTalkTypeName, 7, "ADSP"}, {GetRIPCommandName, 5, "Reserved (Sun)"},
    };
    for (const LookupCase& c : cases)
        EXPECT_STREQ(c.lookup(c.code), c.name) << std::hex << c.code << " -> " << c.name;
}

// The NT status names: the published definitions whole (not only the common values), the rows
// servers send that no such definitions hold, and the first name of a value that has two.
TEST(CodeNames, NTStatusNamesCoverThePublishedDefinitions)
{
    const std::pair<UINT, const char*> rows[] = {
        {0x00000000, "STATUS_SUCCESS"}, {0x00000080, "STATUS_ABANDONED"},
        {0x400200AF, "RPC_NT_SEND_INCOMPLETE"}, {0xC000015D, "STATUS_NT_CROSS_ENCRYPTION_REQUIRED"},
        {0xC0020034, "EPT_NT_INVALID_ENTRY"}, {0xC0020035, "EPT_NT_CANT_PERFORM_OP"},
        {0xC0020036, "EPT_NT_NOT_REGISTERED"}, {0xC002004C, "EPT_NT_CANT_CREATE"},
        {0xC0021007, "RPC_P_RECEIVE_ALERTED"}, {0xC0021008, "RPC_P_CONNECTION_CLOSED"},
        {0xC0021009, "RPC_P_RECEIVE_FAILED"}, {0xC002100A, "RPC_P_SEND_FAILED"},
        {0xC002100B, "RPC_P_TIMEOUT"}, {0xC002100C, "RPC_P_SERVER_TRANSPORT_ERROR"},
        {0xC002100E, "RPC_P_EXCEPTION_OCCURED"}, {0xC0021012, "RPC_P_CONNECTION_SHUTDOWN"},
        {0xC0021015, "RPC_P_THREAD_LISTENING"},
        {0x80090300, "SEC_E_INSUFFICIENT_MEMORY"}, {0x80090301, "SEC_E_INVALID_HANDLE"},
        {0x80090302, "SEC_E_UNSUPPORTED_FUNCTION"}, {0x8009030B, "SEC_E_NO_IMPERSONATION"},
        {0x8009030D, "SEC_E_UNKNOWN_CREDENTIALS"}, {0x8009030E, "SEC_E_NO_CREDENTIALS"},
        {0x8009030F, "SEC_E_MESSAGE_ALTERED"}, {0x80090310, "SEC_E_OUT_OF_SEQUENCE"},
        {0x80090311, "SEC_E_NO_AUTHENTICATING_AUTHORITY"}, {0x80040111, "MAPI_E_LOGON_FAILED"},
        // Values beyond the common ones an SMB server sends.
        {0x00000001, "STATUS_WAIT_1"}, {0x40000000, "STATUS_OBJECT_NAME_EXISTS"},
        {0x80000001, "STATUS_GUARD_PAGE_VIOLATION"}, {0xC0000006, "STATUS_IN_PAGE_ERROR"},
        {0xC00000D4, "STATUS_NOT_SAME_DEVICE"}, {0xC000A000, "STATUS_INVALID_SIGNATURE"},
        {0xC0020001, "RPC_NT_INVALID_STRING_BINDING"}, {0xC0030001, "RPC_NT_NO_MORE_ENTRIES"},
        {0x00000002, "STATUS_WAIT_2"}, {0x12345678, "unknown"}, {0xFFFFFFFF, "unknown"},
        {0xC0000000, "unknown"},
    };
    for (const auto& [code, name] : rows)
        EXPECT_STREQ(GetNTStatusName(code), name) << std::hex << code;
    EXPECT_GT(NT_STATUS_NAME_COUNT, 1700u);
    EXPECT_EQ(NT_STATUS_NAMES[NT_STATUS_NAME_COUNT].name, nullptr);

    // The search finds what a scan from the first row finds, for every row and its neighbours.
    for (size_t i = 0; i < NT_STATUS_NAME_COUNT; ++i) {
        const auto code = static_cast<uint32_t>(NT_STATUS_NAMES[i].code);
        for (uint32_t probe : {code - 1, code, code + 1})
            ASSERT_STREQ(GetNTStatusName(probe), GetCodeName(NT_STATUS_NAMES, static_cast<int32_t>(probe)))
                << std::hex << probe;
        if (i > 0) {
            ASSERT_LE(static_cast<uint32_t>(NT_STATUS_NAMES[i - 1].code), code) << "rows sorted by value";
        }
    }
}

TEST(CodeNames, BGPSubcodesAndTests)
{
    EXPECT_STREQ(GetBGPErrorSubcodeName(3, 11), "Malformed AS_PATH");
    EXPECT_STREQ(GetBGPErrorSubcodeName(0x102, 0x106), "Unacceptable hold time");
    EXPECT_STREQ(GetBGPErrorSubcodeName(4, 1), "unknown");
    EXPECT_STREQ(GetBGPErrorSubcodeName(1, 4), "unknown");

    for (UINT h : {0u, 43u, 44u, 51u, 59u, 60u, 135u, 0x1002Bu})
        EXPECT_FALSE(IsIPv6UpperLayerHeader(h)) << h;
    for (UINT h : {6u, 17u, 50u, 58u, 255u})
        EXPECT_TRUE(IsIPv6UpperLayerHeader(h)) << h;
    EXPECT_TRUE(IsIPXDynamicSocket(0x14000));
    EXPECT_FALSE(IsIPXDynamicSocket(0x8000));
    EXPECT_TRUE(IsKnownSNMPTrap(0x106));
    EXPECT_FALSE(IsKnownSNMPTrap(7));
    EXPECT_TRUE(IsKnownSNMPType(64));
    EXPECT_FALSE(IsKnownSNMPType(69));
    EXPECT_TRUE(IsKnownNBSSError(0x8F));
    EXPECT_FALSE(IsKnownNBSSError(0x84));
    const CODE_NAME_ENTRY own[] = {{-1, "minus one"}, {0, nullptr}};
    EXPECT_STREQ(GetCodeName(own, -1), "minus one");
    EXPECT_STREQ(GetCodeName(own, 0), "unknown");
    EXPECT_STREQ(GetCodeName(nullptr, 0), "unknown");
}

// ---- DNS names ----------------------------------------------------------------------------

struct DnsResult {
    bool ok;
    size_t next;  // offset after the name
    std::string text;
};

DnsResult Expand(const std::vector<BYTE>& message, size_t at)
{
    char text[DNS_NAME_TEXT_SIZE];
    std::memset(text, '#', sizeof(text));
    text[0] = '\0';
    const BYTE* next = GetDNSName(CBoundedReader(message.data(), message.size()), message.data() + at, text, text, 0);
    // Whatever happened, the text is terminated inside its buffer.
    EXPECT_NE(std::memchr(text, '\0', sizeof(text)), nullptr);
    return {next != nullptr, next != nullptr ? static_cast<size_t>(next - message.data()) : 0, text};
}

// A 12-byte header of zeros and then the given bytes.
std::vector<BYTE> Message(std::initializer_list<int> bytes)
{
    std::vector<BYTE> m(12, 0);
    for (int b : bytes)
        m.push_back(static_cast<BYTE>(b));
    return m;
}

TEST(DNSName, PlainAndCompressedNames)
{
    // 12: 3www7example3com0  29: 4mail ptr->16  36: ptr->29  38: ptr->36 (a pointer to a pointer)
    const auto m = Message({3, 'w', 'w', 'w', 7, 'e', 'x', 'a', 'm', 'p', 'l', 'e', 3, 'c', 'o', 'm', 0,
                            4, 'm', 'a', 'i', 'l', 0xC0, 16, 0xC0, 29, 0xC0, 36});
    auto r = Expand(m, 12);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.text, "www.example.com");
    EXPECT_EQ(r.next, 29u);
    r = Expand(m, 29);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.text, "mail.example.com");
    EXPECT_EQ(r.next, 36u);
    r = Expand(m, 36);  // a name that is only a pointer, to labels that end in a pointer
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.text, "mail.example.com");
    EXPECT_EQ(r.next, 38u);
    r = Expand(m, 38);
    EXPECT_FALSE(r.ok);
    r = Expand(Message({0}), 12);  // the root
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.text, "");
    EXPECT_EQ(r.next, 13u);
}

TEST(DNSName, MalformedNamesAreRefused)
{
    struct Case {
        const char* what;
        std::vector<BYTE> message;
        size_t at;
    };
    const Case cases[] = {
        {"label past the end", Message({5, 'a', 'b'}), 12},
        {"no terminating zero", Message({1, 'a'}), 12},
        {"pointer past the end", Message({0xC0, 0x40}), 12},
        {"pointer to the end", Message({0xC0, 14}), 12},
        {"pointer cut in half", Message({0xC0}), 12},
        {"pointer to itself", Message({0xC0, 12}), 12},
        {"loop through a label", Message({1, 'a', 0xC0, 12}), 12},
        {"name past the message", Message({0}), 14},
        {"high offset bits", Message({0xFF, 0xFF}), 12},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(Expand(c.message, c.at).ok) << c.what;
}

TEST(DNSName, FollowsThreePointersButNotFour)
{
    // 12: 1a 0   15: 1b ptr->12   19: 1c ptr->15   23: 1d ptr->19   27: 1e ptr->23
    const auto m = Message({1, 'a', 0, 1, 'b', 0xC0, 12, 1, 'c', 0xC0, 15, 1, 'd', 0xC0, 19, 1, 'e', 0xC0, 23});
    auto r = Expand(m, 23);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.text, "d.c.b.a");
    r = Expand(m, 27);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, "e.d.c.b");  // what was written before the refusal
}

TEST(DNSName, LongNamesStopAtTheBuffer)
{
    // 130 one-letter labels make 259 characters with their dots: one too many.
    std::vector<BYTE> m(12, 0);
    for (int i = 0; i < 130; ++i) {
        m.push_back(1);
        m.push_back('x');
    }
    m.push_back(0);
    EXPECT_FALSE(Expand(m, 12).ok);
    // 129 of them (257 characters) fit.
    std::vector<BYTE> shorter(m.begin(), m.begin() + 12 + 2 * 129);
    shorter.push_back(0);
    const auto r = Expand(shorter, 12);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.text.size(), 257u);
    // 63-byte labels: four of them are 255 characters.
    std::vector<BYTE> wide(12, 0);
    for (int i = 0; i < 5; ++i) {
        wide.push_back(63);
        wide.insert(wide.end(), 63, 'y');
    }
    wide.push_back(0);
    EXPECT_FALSE(Expand(wide, 12).ok);
}

TEST(DNSName, EveryTruncationIsRefusedOrBounded)
{
    const auto full = Message({3, 'w', 'w', 'w', 7, 'e', 'x', 'a', 'm', 'p', 'l', 'e', 3, 'c', 'o', 'm', 0,
                               4, 'm', 'a', 'i', 'l', 0xC0, 16, 0xC0, 29});
    for (size_t cut = 0; cut < full.size(); ++cut) {
        // An exact-size copy, so that the sanitizer sees any read past the cut.
        std::vector<BYTE> m(full.begin(), full.begin() + cut);
        for (size_t at = 12; at <= cut && at < full.size(); ++at) {
            char text[DNS_NAME_TEXT_SIZE] = {};
            const BYTE* next = GetDNSName(CBoundedReader(m.data(), m.size()), m.data() + at, text, text, 0);
            if (next != nullptr) {
                EXPECT_LE(next, m.data() + m.size());
            }
        }
    }
    // Every single-byte change of the message stays inside it.
    for (size_t i = 12; i < full.size(); ++i)
        for (int v : {0x00, 0x3F, 0x40, 0xBF, 0xC0, 0xFF}) {
            std::vector<BYTE> m = full;
            m[i] = static_cast<BYTE>(v);
            char text[DNS_NAME_TEXT_SIZE] = {};
            GetDNSName(CBoundedReader(m.data(), m.size()), m.data() + 29, text, text, 0);
            EXPECT_LT(std::strlen(text), static_cast<size_t>(DNS_NAME_TEXT_SIZE));
        }
}

// ---- NetBIOS ------------------------------------------------------------------------------

TEST(NetBIOSName, FormatsWithSuffix)
{
    BYTE name[16];
    std::memcpy(name, "WORKGROUP      ", 15);
    name[15] = 0x1D;
    char text[NETBIOS_NAME_TEXT_SIZE];
    EXPECT_STREQ(FormatNetBIOSName(name, text), "WORKGROUP      <1D> (Local Master Browser)");
    name[0] = 0x01;
    name[15] = 0x44;
    EXPECT_STREQ(FormatNetBIOSName(name, text), ".ORKGROUP      <44> (SMS Administrators Remote Control)");
    name[15] = 0x99;
    EXPECT_STREQ(FormatNetBIOSName(name, text), ".ORKGROUP      <99> (unknown)");
}

std::string Encode(const char* name15, BYTE suffix)
{
    std::string out;
    for (int i = 0; i < 16; ++i) {
        const BYTE b = i < 15 ? static_cast<BYTE>(name15[i]) : suffix;
        out.push_back(static_cast<char>('A' + (b >> 4)));
        out.push_back(static_cast<char>('A' + (b & 0x0F)));
    }
    return out;
}

TEST(NetBIOSName, DecodesFirstLevelEncoding)
{
    const std::string encoded = Encode("WORKGROUP      ", 0x1D);
    char text[NETBIOS_NAME_TEXT_SIZE];
    const auto* bytes = reinterpret_cast<const BYTE*>(encoded.data());
    EXPECT_STREQ(DecodeNetBIOSName(CBoundedReader(bytes, 32), text), "WORKGROUP      <1D> (Local Master Browser)");
    EXPECT_STREQ(DecodeNetBIOSName(CBoundedReader(bytes, 31), text), "WORKGROUP      ");
    EXPECT_STREQ(DecodeNetBIOSName(CBoundedReader(bytes, 5), text), "WO");
    EXPECT_STREQ(DecodeNetBIOSName(CBoundedReader(bytes, 0), text), "");
    // Characters outside A..P wrap modulo 256 rather than fail.
    const std::string odd(32, 'z');
    EXPECT_STREQ(DecodeNetBIOSName(CBoundedReader(reinterpret_cast<const BYTE*>(odd.data()), 32), text),
                 "...............<C9> (unknown)");
}

TEST(NetBIOSSession, MessageTest)
{
    struct Case {
        std::vector<BYTE> payload;
        BOOL expected;
    };
    std::vector<BYTE> smb(36, 0);
    smb[4] = 0xFF, smb[5] = 'S', smb[6] = 'M', smb[7] = 'B';
    std::vector<BYTE> smbWrongLength = smb;
    smbWrongLength[2] = 0x12;
    const Case cases[] = {
        {{0x85, 0, 0, 0}, TRUE},                 // keep alive
        {{0x85, 0, 0, 1}, FALSE},                // length does not match
        {{0x00, 0, 0, 0}, FALSE},                // empty session message
        {{0x00, 0, 0, 2, 'h', 'i'}, TRUE},       // short, no SMB, but the length matches
        {{0x83, 0, 0, 1, 0x8F}, TRUE},
        {{0x83, 0, 0, 1, 0x84}, FALSE},          // unknown error code
        {{0x83, 0, 0, 0}, FALSE},                // no error byte at all
        {{0x86, 0, 0, 0}, FALSE},
        {{0x81, 0, 0}, FALSE},
        {smb, TRUE},
        {smbWrongLength, TRUE},                  // the signature decides first
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsNBSSMessage(c.payload.data(), static_cast<UINT>(c.payload.size())), c.expected)
            << static_cast<int>(c.payload[0]) << " size " << c.payload.size();
}

TEST(HexBytes, FitsTheBuffer)
{
    const BYTE bytes[] = {0x0A, 0xBC, 0xFF};
    char text[16];
    EXPECT_STREQ(FormatHexBytes(bytes, 3, text, sizeof(text)), "0x0ABCFF");
    EXPECT_STREQ(FormatHexBytes(bytes, 3, text, 7), "0x0ABC");
    EXPECT_STREQ(FormatHexBytes(bytes, 3, text, 6), "0x0A");
    EXPECT_STREQ(FormatHexBytes(bytes, 0, text, 16), "0x");
    EXPECT_STREQ(FormatHexBytes(bytes, 3, text, 2), "");
}

}  // namespace
