#pragma once
// A decoder's fixed layouts as tables: one row a field (label, size, how its value reads), and one
// renderer that adds a bound line per row. Rows follow each other without gaps; every value is read
// through a bounded reader, so a field that is not held whole raises the truncation signal before
// its line is added, and the decoder's read guard ends its lines there.
#include <cstddef>
#include <cstdint>
#include <span>

#include "BoundedReader.h"
#include "CodeNames.h"
#include "ProtocolDecoder.h"

// How a field line shows its value. Numbers are big-endian unless the kind says little-endian, read
// from the field's first ValueBytes bytes (all of them when 0) and masked with Mask.
enum class FieldShown : uint8_t {
    Decimal,    // "%u"
    Hex2,       // "0x%2.2X"
    Hex4,       // "0x%4.4X"
    Hex8,       // "0x%8.8X"
    Seconds,    // "%u seconds"
    Named,      // "%u (%s)" with the name from the row's code names
    Version,    // "%u.%u" of the first two bytes
    DotPair,    // "%u.%u" of two 16-bit numbers
    RangePair,  // "%u-%u" of two 16-bit numbers
    NodeId,     // "%4.4X:%4.4X:%4.4X" of three 16-bit numbers
    IPv4,       // "%u.%u.%u.%u" of four bytes
    MAC,        // "%2.2X:...:%2.2X" of six bytes
    HexBytes,   // "%2.2X " per byte
    Text,       // the printable characters of the field
    DecimalLE,  // "%u", little-endian
    Hex4LE,     // "0x%4.4X", little-endian
    HexDump,    // no line of its own: the field's bytes as hex dump lines under the parent
    NetBIOSName,    // a 16-byte NetBIOS name
    NetBIOSSender,  // a 16-byte NetBIOS name, or the adapter's address of a permanent node name
                    // (ten zero bytes, then the address)
};

struct FIELD_LINE {
    const char* Label;
    int Size;
    FieldShown Shown;
    const CODE_NAME_ENTRY* Names = nullptr;  // for Named
    uint32_t Mask = 0xFFFFFFFF;
    int ValueBytes = 0;
};

// Adds one line per row under parent, each bound to its Size bytes from the decoder's offset on,
// which advances past it; the values are read from reader, the first at `at`.
void AddFieldLines(CProtocolDecoder& decoder, HTREEITEM parent, const CBoundedReader& reader, size_t at,
                   std::span<const FIELD_LINE> lines);
// The same with the values read from the frame at the decoder's offset.
void AddFieldLines(CProtocolDecoder& decoder, HTREEITEM parent, std::span<const FIELD_LINE> lines);
