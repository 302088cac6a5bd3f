#pragma once
// One SMB message (the file-sharing protocol of the Windows networks): the 32-byte header with its
// status and flag words, the walk over the message's command blocks (the AndX chain), each block
// handed to the decoder of its command (SMBCommandTable.h), the closing dump of what no line shows,
// and the packet list's summary. The decoder never looks for SMB itself: its holders (the directly
// hosted SMB entry of the transport dispatch, the NetBIOS session, datagram and frame decoders, the
// IPX decoder) attach it at the header and hand it over.
//
// The shared field routines of the command decoders (strings, alignment padding, data blocks, the
// three time forms, the transaction name) are members too, so that every command decoder reads
// and shows those fields the one way; they live in SMBFieldRoutines.cpp.
#include <cstddef>

#include "ProtocolDecoder.h"

class CLocaleFormatter;

// Room of the texts the field routines fill.
constexpr int SMB_NAME_TEXT_SIZE = 261;         // a name of at most 260 characters
constexpr int SMB_TRANSACTION_NAME_SIZE = 84;   // a transaction name of at most 80 characters
constexpr int SMB_TIME_TEXT_SIZE = 81;
constexpr int SMB_NAME_MAX_CHARS = 260;
constexpr int SMB_TRANSACTION_NAME_MAX_CHARS = 80;
constexpr int SMB_HEADER_SIZE = 32;
constexpr BYTE SMB_NO_ANDX_COMMAND = 0xFF;

// What one message's decode knows and its command decoders share; rewritten at the start of each
// message (the transaction fields by each transaction decoder).
struct SMB_MESSAGE_STATE {
    size_t Header = 0;           // frame offset of the SMB header
    bool IsResponse = false;     // Flags bit 0x80
    bool IsUnicode = false;      // Flags2 bit 0x8000: strings are 16-bit units
    bool HasNTStatus = false;    // Flags2 bit 0x4000: the status is a 32-bit NT status
    bool OverIPX = false;        // header words 14-23 are the SMB-over-IPX fields
    // Set by an AndX block's decoder: the next block's command (SMB_NO_ANDX_COMMAND: none) and its
    // offset from the header.
    BYTE AndXCommand = SMB_NO_ANDX_COMMAND;
    UINT AndXOffset = 0;
    int TransactionFunction = 0;  // first setup word of the transaction being decoded
    char TransactionName[SMB_TRANSACTION_NAME_SIZE] = "";
};

// The frame offset of the next block of an AndX chain, offset bytes after the header; FALSE when it
// does not lie after the block just decoded and inside the frame, which ends the chain (an offset
// that stays or goes back would walk the same blocks for ever).
bool NextAndXBlock(size_t header, size_t block, UINT offset, size_t frameLength, size_t* next);

class CSMBDecoder : public CProtocolDecoder {
public:
    // start: the frame address of the SMB header, or 0 for the attached offset. The header is
    // always read at the attached offset, which the holder sets to the header's place.
    BOOL Recognise(intptr_t start) override;
    int Decode(intptr_t start) override;
    // Appends "SMB <command> <direction>" with the error or the first block's details to text,
    // which holds DECODER_SUMMARY_TEXT_SIZE characters and what the outer decoders wrote.
    // payload is the SMB header, payloadLength the bytes from there to the end of the payload.
    BOOL Summary(int context, const BYTE* payload, UINT payloadLength, char* text) override;

    SMB_MESSAGE_STATE& Message() { return m_Message; }
    const SMB_MESSAGE_STATE& Message() const { return m_Message; }
    // The formatter of NT times; null (the default): the fixed English form.
    void SetFormatter(const CLocaleFormatter* formatter) { m_Formatter = formatter; }
    const CLocaleFormatter* Formatter() const { return m_Formatter; }

    // ---- Field routines (SMBFieldRoutines.cpp) ----------------------------------------------------
    // Reads the string at frame offset at (8-bit, or 16-bit units with unicode) into text (size
    // bytes, cut there if need be; "(empty)" for an empty string); at most maxChars characters are
    // read. Returns the bytes consumed, terminator included; a string that reaches the frame's end
    // ends there without one. Adds no line.
    size_t GetSMBString(bool unicode, size_t at, char* text, size_t size, int maxChars) const;
    static size_t ReadSMBString(const CBoundedReader& bytes, size_t at, bool unicode, char* text, size_t size,
                                int maxChars);
    // With Unicode strings, the byte at block position position is an alignment byte when it lies at
    // an odd offset from the header: a "Padding:" line; returns the position of what follows.
    size_t AddPaddingByte(HTREEITEM parent, size_t block, size_t position);
    // extent - dataLength bytes of "Padding:" (when extent is larger), then a "Data:" node with
    // dataLength bytes of hex lines, as far as the frame reaches. Returns the block position after
    // the extent's data.
    size_t AddPaddedData(HTREEITEM parent, UINT extent, UINT dataLength, size_t block, size_t position);
    // Hex lines of length bytes at frame offset at, as far as the frame reaches; returns at + length.
    size_t DumpBytes(HTREEITEM parent, size_t length, size_t at);
    // The time forms at frame offset at; text holds SMB_TIME_TEXT_SIZE characters.
    char* FormatUTime(size_t at, char* text) const;
    char* FormatDosDateTime(size_t at, char* text, bool timeFirst) const;
    char* FormatFileTime(size_t at, char* text) const;
    // The signed 64-bit size at frame offset at, grouped, from a million as millions ("%.3fM");
    // text holds SMB_TIME_TEXT_SIZE characters (SMBBlockLines.cpp).
    char* FormatSize64(size_t at, char* text) const;
    // The pure forms of the same, for values already read.
    static char* FormatUTimeValue(uint32_t seconds, char* text);
    static char* FormatDosDateTimeValue(UINT date, UINT time, char* text);
    // The name of the Transaction request whose Word Count byte is at block of bytes (the header at
    // header); FALSE when the request is too short to hold it.
    static bool GetTransactionName(const CBoundedReader& bytes, size_t header, size_t block, bool unicode,
                                   char* text);

private:
    void AddHeaderLines(HTREEITEM node);
    void WalkBlocks(HTREEITEM node);
    void AppendDetails(const CBoundedReader& smb, BYTE command, bool unicode, char* text) const;
    void AppendTransactionDetails(const CBoundedReader& smb, bool unicode, char* text) const;

    SMB_MESSAGE_STATE m_Message;
    const CLocaleFormatter* m_Formatter = nullptr;
};
