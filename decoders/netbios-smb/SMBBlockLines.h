#pragma once
// The way every command decoder of the session, tree, transaction and file-open families writes its
// lines: each field is read at the decoder's offset, shown under the command node and passed over,
// so the position in the block is always the decoder's offset. A field past the captured bytes
// throws the truncation signal, which ends the message at the SMB decoder's read guard.
#include <cstddef>
#include <cstdint>
#include <span>

#include "SMBDecoder.h"

class CSMBBlockLines {
public:
    CSMBBlockLines(CSMBDecoder& smb, HTREEITEM node, size_t block)
        : m_Smb(smb), m_Frame(smb.Frame()), m_Node(node), m_Block(block)
    {
        smb.SetOffset(static_cast<int>(block));
    }

    CSMBDecoder& Smb() const { return m_Smb; }
    const CBoundedReader& Frame() const { return m_Frame; }
    HTREEITEM Node() const { return m_Node; }
    size_t Block() const { return m_Block; }
    size_t At() const { return static_cast<size_t>(m_Smb.GetOffset()); }
    size_t Position() const { return At() - m_Block; }
    // The offset of the current position from the SMB header.
    size_t HeaderOffset() const { return At() - m_Smb.Message().Header; }

    // Value lines: the field's unsigned little-endian value shown by format; returns the value.
    UINT U8(const char* label, const char* format = "%u", HTREEITEM parent = 0);
    UINT U16(const char* label, const char* format = "%u", HTREEITEM parent = 0);
    uint32_t U32(const char* label, const char* format = "%u", HTREEITEM parent = 0);
    // A value line followed, under it, by the bit lines of table over its first bitBytes bytes
    // (0: all of them).
    UINT Bits(const char* label, int width, const char* format, std::span<const BIT_FIELD_ENTRY> table,
              int bitBytes = 0);
    // "Buffer Format:" with its name.
    void BufferFormat(HTREEITEM parent);
    // "Word Count:" and the four AndX fields, the next command and offset handed to the chain walk.
    UINT AndXHead();
    // An SMB string of at most 260 characters; returns the bytes it took.
    size_t String(const char* label, bool unicode, HTREEITEM parent = 0);
    // The Unicode padding byte before a 16-bit string at an odd header offset.
    void Pad();
    // An expanded node holding length bytes in hex, as far as the frame holds them.
    void Block(const char* label, size_t length, HTREEITEM parent = 0);
    // length bytes shown as printable text (one character a byte, "." for the others).
    void Printable(const char* label, size_t length, HTREEITEM parent = 0);
    // length bytes shown as "%2.2X " hex text (as many as the value's 260 characters hold).
    void HexText(const char* label, size_t length, HTREEITEM parent = 0);
    HTREEITEM Group(const char* label);
    // Hex lines of length bytes from the current position under node, as far as the frame holds
    // them; the position passes over them. Bytes missing from the frame end the message there.
    void Dump(HTREEITEM node, size_t length);
    // A "Padding:" line in hex from the current position up to target, an offset from the SMB
    // header; nothing when target does not lie beyond the current position. Returns its width.
    size_t Gap(size_t target);
    // A one-byte "Padding:" line in decimal when the current position's header offset is odd.
    void OddPad();

private:
    HTREEITEM Parent(HTREEITEM parent) const { return parent != 0 ? parent : m_Node; }

    CSMBDecoder& m_Smb;
    CBoundedReader m_Frame;
    HTREEITEM m_Node;
    size_t m_Block;
};

// The capability flags, shared by the negotiate and session setup layouts.
std::span<const BIT_FIELD_ENTRY> SMBCapabilityBits();
// The server GUID's 16 bytes in their stored order, "{4-2-2-2-6}" bytes in hex; text holds 39.
char* FormatGUID(const BYTE* guid, char* text);
// The short command names of the "AndX Command:" lines ("unknown" for a code without a row).
const char* GetSMBAndXCommandName(int code);
