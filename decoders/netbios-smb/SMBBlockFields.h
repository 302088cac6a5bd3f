#pragma once
// The field lines of one SMB command block, read at fixed positions from its Word Count byte. Every
// line is bound to the bytes it shows and moves the decoder's offset past them; a field that does
// not lie inside the frame throws the truncation signal before it is shown, so the SMB decoder's
// read guard ends the message there. Bytes passed over with Skip keep no line and fall to the
// closing dump.
#include <cstddef>
#include <span>

#include "SMBCommandTable.h"
#include "SMBDecoder.h"

using SMBNameLookup = const char* (*)(UINT code);

// The bit tables that several command families show (2-byte fields, little-endian).
extern const std::span<const BIT_FIELD_ENTRY> kSMBFileAttributeBits;
extern const std::span<const BIT_FIELD_ENTRY> kSMBSearchAttributeBits;
extern const std::span<const BIT_FIELD_ENTRY> kSMBAccessModeBits;

class CSMBBlockFields {
public:
    CSMBBlockFields(CSMBDecoder& smb, HTREEITEM node, size_t block)
        : m_Smb(smb), m_Node(node), m_Parent(node), m_Block(block), m_Frame(smb.Frame())
    {
    }

    CSMBDecoder& Decoder() { return m_Smb; }
    HTREEITEM Node() const { return m_Node; }
    size_t Block() const { return m_Block; }
    size_t Position() const { return m_Position; }
    // The frame offset reached, which the command decoders return.
    size_t End() const { return m_Block + m_Position; }
    bool IsResponse() const { return m_Smb.Message().IsResponse; }
    bool IsUnicode() const { return m_Smb.Message().IsUnicode; }
    // The byte or word at a block position, read without a line.
    UINT PeekU8(size_t position) const { return m_Frame.U8(m_Block + position); }
    UINT PeekLE16(size_t position) const { return m_Frame.LE16(m_Block + position); }

    // Later lines go under parent (the command node again with Under()).
    void Under(HTREEITEM parent) { m_Parent = parent; }
    void Under() { m_Parent = m_Node; }
    void Skip(size_t bytes) { m_Position += bytes; }

    UINT U8(const char* label, const char* format = "%u");
    UINT LE16(const char* label, const char* format = "%u");
    UINT LE32(const char* label, const char* format = "%u");
    UINT Named8(const char* label, SMBNameLookup name);
    UINT Named16(const char* label, const char* format, SMBNameLookup name);
    UINT Bits8(const char* label, std::span<const BIT_FIELD_ENTRY> table);
    UINT Bits16(const char* label, const char* format, std::span<const BIT_FIELD_ENTRY> table);
    UINT FID() { return LE16("FID:", "0x%4.4X"); }
    UINT WordCount() { return U8("Word Count:"); }
    UINT ByteCount() { return LE16("Byte Count:"); }
    UINT BufferFormat();
    void UTime(const char* label);
    void DosDateTime(const char* label);
    // length bytes as hex text, as many as a 260-character text holds; the line covers them all.
    void HexText(const char* label, size_t length);
    // The alignment byte before a Unicode string, then the string.
    void PaddedName(const char* label, char* text = nullptr, size_t size = 0);
    // The name's line; its text is copied to text (size bytes) when text is given.
    void Name(const char* label, char* text = nullptr, size_t size = 0);
    // A "Padding:" line up to a header offset that lies beyond the current place (none otherwise).
    void PadTo(UINT headerOffset);
    // The AndX head (Word Count, command, reserved, offset), recorded for the chain walk.
    void AndXHead();
    // The data after the Byte Count: extent - length bytes of padding, then length bytes of data.
    void PaddedData(UINT extent, UINT length);
    // A node titled title under the current parent with length bytes of hex lines.
    HTREEITEM HexNode(const char* title, size_t length, bool bold = false);

private:
    size_t Begin();

    CSMBDecoder& m_Smb;
    HTREEITEM m_Node;
    HTREEITEM m_Parent;
    size_t m_Block;
    size_t m_Position = 0;
    CBoundedReader m_Frame;
};

// One row table of each command family, for SMBCommandTable.cpp.
std::span<const SMB_COMMAND_DECODER> SMBCoreFileCommands();        // 0x00-0x0A
std::span<const SMB_COMMAND_DECODER> SMBWriteLockCommands();       // 0x0B-0x14
std::span<const SMB_COMMAND_DECODER> SMBRawCommands();             // 0x1A-0x23
std::span<const SMB_COMMAND_DECODER> SMBLockingAndXCommand();      // 0x24
std::span<const SMB_COMMAND_DECODER> SMBTransactionCommands();     // 0x25, 0x26
std::span<const SMB_COMMAND_DECODER> SMBCopyMoveCommands();        // 0x29-0x2C, 0x31
std::span<const SMB_COMMAND_DECODER> SMBAndXFileCommands();        // 0x2D-0x2F
