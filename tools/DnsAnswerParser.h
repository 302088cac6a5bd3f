#pragma once
// Reads captured DNS answers for the names they give IPv4 addresses. The message comes off the wire
// from any station: every read is bounded, and a malformed message yields nothing.
#include <cstddef>

#include "NetworkNameRecord.h"
#include "WinTypes.h"

constexpr int MAX_DNS_NAME_DEPTH = 3;

// What one answer teaches: an IPv4 address and its name.
struct DNS_HARVEST {
    BYTE Address[4] = {};
    char Name[NETWORK_NAME_LENGTH] = {};
};

// Appends the DNS name at position (labels and compression pointers) to text as dotted labels,
// textStart being the start of a 260-character buffer. Returns the position after the name in the
// message, or nullptr when the name is malformed, leaves the message, nests pointers deeper than
// MAX_DNS_NAME_DEPTH, points at a pointer, or would not fit the buffer.
const BYTE* ExpandDnsName(const BYTE* message, size_t length, const BYTE* position, char* textStart, char* text,
                          int depth);

// The first A answer, or the first PTR answer to an in-addr.arpa question, of a DNS response; false
// when the message names nothing (or is malformed).
bool ParseDnsAnswerMessage(const BYTE* message, size_t length, DNS_HARVEST* out);

// Keeps a learned name fit for display: host-name characters only (letters, digits, '-', '_', '.'),
// at most 259 of them. False when the name is empty or holds anything else.
bool IsAcceptableLearnedName(const char* name);
