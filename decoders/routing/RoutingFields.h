#pragma once
// What the routing protocol decoders (BGP, EGP, HSRP, IGRP and EIGRP, OSPF, PIM, RIP and RIPng)
// share: field lines whose value is read from the line's own bytes at the decoder's offset, and the
// summary text that is appended to the transport's part. Each line helper reads its bytes from the
// captured frame before adding the line, so a field that was not captured throws the truncation
// signal and ends the decoder's lines at its read guard.
#include <cstddef>

#include "DecoderLines.h"
#include "ProtocolDecoder.h"

// A line over the size (1 to 4) bytes at the decoder's offset whose value is their big-endian
// number, formatted by format (one numeric directive).
HTREEITEM AddNumberLine(CProtocolDecoder& decoder, const char* label, HTREEITEM parent, int size, const char* format);
// A line over the 4 bytes at the offset, shown "%u.%u.%u.%u".
HTREEITEM AddIPv4Line(CProtocolDecoder& decoder, const char* label, HTREEITEM parent);
// A line over the size bytes at the offset, shown "%2.2X " per byte; suffix (may be null) follows.
HTREEITEM AddHexBytesLine(CProtocolDecoder& decoder, const char* label, HTREEITEM parent, int size,
                          const char* suffix = nullptr);
// The number of size (1 to 4) bytes at the decoder's offset; throws when they were not captured.
UINT ReadNumberAtOffset(const CProtocolDecoder& decoder, int size);

// "%u.%u.%u.%u" of the 4 bytes at p; out holds at least 16 characters.
char* FormatDottedAddress(const BYTE* p, char* out);

// Appends formatted text to the summary text that the caller's buffer of size characters already
// holds; never writes past the buffer.
void AppendSummaryText(char* text, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));

// The offset of the first byte of the IP payload (the routing message) in the decoder's frame, and
// its length as the packet model reports it; -1 when the packet has no payload inside the frame.
int RoutingMessageOffset(CProtocolDecoder& decoder, UINT* length);
