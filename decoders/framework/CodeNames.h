#pragma once
// Display texts for the numeric fields of protocol headers, and a few routines that several
// decoders share (DNS name expansion, NetBIOS names, small validity tests). Every lookup returns a
// text of static lifetime, never null; the functions keep no state and may run on any thread.
#include <cstdint>

#include "BoundedReader.h"
#include "WinTypes.h"

class CPacket;

// One row of a code-to-name table; a row with a null name ends the table.
struct CODE_NAME_ENTRY {
    int32_t code;
    const char* name;
};

// The name of the first row whose code equals code (all 32 bits), else "unknown".
const char* GetCodeName(const CODE_NAME_ENTRY* table, int32_t code);

// DNS and NetBIOS name service.
const char* GetDNSTypeName(UINT type);
const char* GetDNSClassName(UINT dnsClass);
const char* GetNBNSOpcodeName(UINT opcode);
const char* GetNBNSDirectionName(UINT flags);
const char* GetNBNSResultName(UINT code);
const char* GetNBDSTypeName(UINT type);
const char* GetNBDSErrorName(UINT code);
const char* GetNBSSPacketTypeName(UINT type);
const char* GetNBSSErrorName(UINT code);
const char* GetNetBIOSSuffixName(UINT suffix);
const char* GetNetBIOSCommandName(UINT command);
const char* GetNetBEUICommandName(UINT command);

// PPP and PPPoE.
const char* GetPPPoECodeName(UINT code);
const char* GetPPPProtocolName(UINT protocol);

// IPX family.
const char* GetIPXPacketTypeName(UINT type);
const char* GetIPXTypeFieldName(UINT type);
const char* GetNLSPPacketName(UINT type);
const char* GetIPXWANOptionName(UINT option);
const char* GetIPXWANPacketName(UINT type);
const char* GetNCPRequestTypeName(UINT type);
const char* GetRequestResponseName(UINT operation);
const char* GetSAPQueryName(UINT query);
const char* GetSAPServerTypeName(UINT type);

// SNMP.
const char* GetSNMPErrorName(UINT error);
const char* GetSNMPTrapName(UINT trap);
const char* GetSNMPTypeName(UINT type);
const char* GetSNMPPduName(UINT pdu);

// Routing and multicast.
const char* GetIGMPTypeName(UINT type);
const char* GetDVMRPSubtypeName(UINT subtype);
const char* GetDVMRPCommandName(UINT command);
const char* GetEIGRPOpcodeName(UINT opcode);
const char* GetEGPTypeName(UINT type);
const char* GetIGRPTypeName(UINT type);
const char* GetBGPTypeName(UINT type);
const char* GetBGPErrorName(UINT error);
const char* GetBGPErrorSubcodeName(UINT error, UINT subcode);
const char* GetOSPFTypeName(UINT type);
const char* GetRIPCommandName(UINT command);

// SMB.
const char* GetSMBCommandName(UINT command);
const char* GetSMBDosErrorName(UINT error);
const char* GetNTStatusName(UINT status);

// LLC.
const char* GetLLCGroupName(UINT sap);
const char* GetLLCCommandResponseName(UINT sap);
const char* GetLLCSapName(UINT sap);
const char* GetLLCUFrameName(UINT control);
const char* GetLLCUCommandName(UINT control);
const char* GetLLCSFrameName(UINT control);

// AppleTalk.
const char* GetAppleTalkTypeName(UINT type);
const char* GetAARPFunctionName(UINT function);
const char* GetAARPFunctionNameLowByte(UINT function);

// IP, ICMP, ARP, TCP.
const char* GetIPPrecedenceName(UINT precedence);
const char* GetTOSFlagName(UINT tos);
const char* GetARPOperationName(UINT operation);
const char* GetARPHardwareName(UINT hardware);
const char* GetICMPTypeName(UINT type);
const char* GetICMPUnreachableCodeName(UINT code);
const char* GetICMPTimeExceededCodeName(UINT code);
const char* GetICMPRedirectCodeName(UINT code);
const char* GetICMPv6TypeName(UINT type);
const char* GetIPv6NextHeaderName(UINT nextHeader);
const char* GetTCPConnectionStateName(UINT state);

// Small tests.
BOOL IsKnownNBSSError(UINT code);
BOOL IsIPv6UpperLayerHeader(UINT nextHeader);
BOOL IsIPXDynamicSocket(UINT socket);
BOOL IsKnownSNMPTrap(UINT trap);
BOOL IsKnownSNMPType(UINT type);
// One whole NetBIOS session-service message.
BOOL IsNBSSMessage(const BYTE* payload, UINT length);

// The size of the text buffer GetDNSName writes: names longer than DNS_NAME_TEXT_SIZE - 2
// characters are refused.
constexpr int DNS_NAME_TEXT_SIZE = 260;

// Expands the DNS name at name inside message (compression pointers followed at most three deep)
// into text, a buffer of DNS_NAME_TEXT_SIZE characters starting at textStart; pass text == textStart
// and level 0. Returns the position after the name, or null for a malformed name (then text holds
// what was written before the fault, terminated). Reads stay inside message.
const BYTE* GetDNSName(const CBoundedReader& message, const BYTE* name, char* textStart, char* text, int level);
// The same over messageLength bytes at message, which must all be captured bytes. The packet is
// not needed for bounds any more and may be null.
const BYTE* GetDNSName(CPacket* packet, const BYTE* message, UINT messageLength, const BYTE* name,
                       char* textStart, char* text, int level);

// Needs 15 + 1 + 45 characters: the 15 name bytes, then "<%2.2X> (%s)" with the suffix name.
constexpr int NETBIOS_NAME_TEXT_SIZE = 64;
// A 16-byte NetBIOS name as text with its suffix. Reads exactly 16 bytes at name16.
char* FormatNetBIOSName(const BYTE* name16, char* text);
// A 32-character first-level encoded name; stops (without the suffix) when encoded runs out.
char* DecodeNetBIOSName(const CBoundedReader& encoded, char* text);

// "0x" and two upper-case hexadecimal digits per byte, as many bytes as fit size characters.
char* FormatHexBytes(const BYTE* data, int count, char* text, int size);
