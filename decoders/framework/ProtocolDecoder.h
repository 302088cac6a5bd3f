#pragma once
// The common base of every protocol decoder. A decoder turns the bytes of one stored frame, from an
// offset on, into lines of the decoded tree and into the packet list's one-line summary. It keeps no
// state between packets: its owner attaches it to the frame before each use and, once, to the tree
// and to the window that is told which bytes each line covers (the hex pane).
//
// Frame bytes are read through Frame(), a bounded reader: a read past the captured bytes throws
// CTruncatedInput, which each decoder catches with ReadGuard() around its decode, so a short frame
// ends that decoder's lines and the view goes on. The helpers below never read outside the frame
// and add nothing for a byte range that is not inside it.
#include <cstdarg>
#include <cstdint>
#include <span>
#include <string_view>

#include "BoundedReader.h"
#include "FieldItemData.h"
#include "LineLabel.h"
#include "OXTreeCtrl.h"
#include "WinTypes.h"
#include "WindowHandle.h"

class CPacket;

// Room of a summary line, terminator included.
constexpr int DECODER_SUMMARY_TEXT_SIZE = 160;

// One row of a flag table listed by AddBitFieldLines.
struct BIT_FIELD_ENTRY {
    uint32_t value;  // kind 0: a whole field value; kind 1: a mask of one or more bits of the field
    int32_t kind;    // 0: names the field value equal to value; 1: names a flag set when value & field != 0
    const char* text;
};

// Images of the tree lines, indexes into the application's image list.
enum DecodeImage : int {
    DECODE_IMAGE_LINK_LAYER = 0,  // MAC header, LLC, SNAP, VLAN tag, FCS
    DECODE_IMAGE_PROTOCOL = 1,
    DECODE_IMAGE_SUMMARY = 2,     // the "Packet Summary" node
    DECODE_IMAGE_SUMMARY_LINE = 3,
    DECODE_IMAGE_FIELD = 4,
    DECODE_IMAGE_TEXT_DUMP = 5,
    DECODE_IMAGE_HEX_DUMP = 6,
};

class CProtocolDecoder {
public:
    CProtocolDecoder() = default;
    virtual ~CProtocolDecoder() = default;
    CProtocolDecoder(const CProtocolDecoder&) = delete;
    CProtocolDecoder& operator=(const CProtocolDecoder&) = delete;

    // start is 0, or for the directly hosted SMB path the address of the SMB header in the frame.
    // Adds the decoder's node and lines from the current offset on; returns the offset reached.
    virtual int Decode(intptr_t start);
    // TRUE when the attached packet carries this decoder's protocol; adds nothing.
    virtual BOOL Recognise(intptr_t start);
    // Writes the packet list's summary into text and returns TRUE, or FALSE for no summary.
    virtual BOOL Summary(int context, const BYTE* payload, UINT payloadLength, char* text);

    // Attachment: the packet, its captured frame and the offset to decode from.
    void Attach(CPacket* packet, int offset);
    void AttachFrame(CPacket* packet, const BYTE* data, int length, int offset);
    void SharePacket(CProtocolDecoder* sub, int offset) const;
    void SetOutput(COXTreeCtrl* tree, IWindowHandle* notify, BOOL headersOnly);
    void ShareOutput(CProtocolDecoder* sub) const;

    int GetOffset() const { return m_Offset; }
    void SetOffset(int offset) { m_Offset = offset; }
    int GetLength() const { return m_Length; }
    const BYTE* GetData() const { return m_Data; }
    CPacket* GetPacket() const { return m_Packet; }
    BOOL IsHeadersOnly() const { return m_HeadersOnly; }
    // The captured frame, for reads that stop at its end.
    CBoundedReader Frame() const { return CBoundedReader(m_Data, m_Length > 0 ? static_cast<size_t>(m_Length) : 0); }

    // Tree lines; each goes at the end of parent's children (TVI_ROOT: the top level).
    HTREEITEM AddProtocolNode(CLineLabel title);
    HTREEITEM AddProtocolNodeOrHeadersOnly(CLineLabel title, const BYTE* payload);
    HTREEITEM AddField(CLineLabel text, HTREEITEM parent, COLORREF colour);
    HTREEITEM AddBoldField(CLineLabel text, HTREEITEM parent, COLORREF colour, int image);
    HTREEITEM AddExpandedField(CLineLabel text, HTREEITEM parent, COLORREF colour);
    HTREEITEM AddBoldExpandedField(CLineLabel text, HTREEITEM parent, COLORREF colour, int image);

    // Completes a line as bound to length bytes at the current offset: item data, the notice to the
    // hex pane, the offset column and the value column; then advances the offset unless told not to
    // (for several lines that describe bits of one field, only the last advances). FALSE, with the
    // line left unbound, when those bytes are not all inside the frame.
    BOOL BindField(HTREEITEM item, int length, const char* value, BOOL advance = TRUE);
    BOOL BindField(HTREEITEM item, int length, std::string_view value, BOOL advance = TRUE);
    // AddField and BindField in one; adds nothing and returns 0 when the bytes are not in the frame.
    // The string_view forms spare a value whose length is known the count of its characters.
    HTREEITEM AddFieldLine(CLineLabel label, HTREEITEM parent, int length, const char* value, BOOL advance = TRUE)
    {
        return AddFieldLine(label, parent, length, CLineLabel(value).Text(), advance);
    }
    HTREEITEM AddFieldLine(CLineLabel label, HTREEITEM parent, int length, std::string_view value, BOOL advance = TRUE);
    // AddFieldLine with the value formatted as FormatFieldText does (DecoderLines.h), written straight
    // into the tree's texts rather than formatted into a buffer and copied.
    HTREEITEM AddFormattedLine(CLineLabel label, HTREEITEM parent, int length, BOOL advance, const char* format, ...)
        __attribute__((format(printf, 6, 7)));
    HTREEITEM AddFormattedLineV(CLineLabel label, HTREEITEM parent, int length, BOOL advance, const char* format,
                                va_list args) __attribute__((format(printf, 6, 0)));

    // Dumps of length frame bytes at data, shown and bound from the current offset on (data is
    // normally the frame at that offset). Each returns the offset after them, or the offset unchanged
    // when data..data + length or the offsets they are shown at do not all lie inside the frame.
    int AddHexLines(HTREEITEM parent, const BYTE* data, UINT length);
    int AddTextLines(HTREEITEM parent, const BYTE* data, UINT length);
    int AddEscapedTextLines(HTREEITEM parent, const BYTE* data, UINT length);
    void AddHexDump(HTREEITEM parent, const BYTE* data, int length);
    // The rest of the frame under a bold node titled title ("Raw Data" when null); FALSE when no
    // byte remains.
    BOOL AddRawData(const char* title, HTREEITEM parent);
    // The rest of the frame directly under parent; FALSE when no byte remains.
    BOOL DumpRemaining(HTREEITEM parent);

    // Lists the named flags (or the named value) of a bit field of 1 to 4 bytes at data under parent.
    void AddBitFieldLines(HTREEITEM parent, const BYTE* data, int bytes, int bitCount, int lowBit,
                          std::span<const BIT_FIELD_ENTRY> table, BOOL bigEndian);

    // Text helpers (no frame needed).
    static char* FillSpaces(char* buffer, int count);
    static BOOL IsPrintableText(UINT length, const BYTE* payload);
    static BOOL IsHttpRequestLine(const char* method, UINT length, const BYTE* payload);
    // payload begins with "HTTP/" (any case); length bounds the read.
    static BOOL IsHttpResponseLine(int length, const BYTE* payload);
    // Appends the printable run of payload to text, which holds at most maxLength characters with
    // its terminator.
    static char* AppendPrintableText(char* text, const BYTE* payload, int length, int maxLength);
    // bytes x 8 characters, most significant bit first: "x" outside the field's bits, else 0 or 1
    // for that bit of value << lowBit. buffer holds at least 33 characters.
    static char* FormatBitPattern(UINT value, int bytes, int bitCount, int lowBit, char* buffer);

    // Runs body and catches the truncation signal of a read past the frame: the decoder's read
    // guard. TRUE when body ran to its end.
    template <class Body>
    static BOOL ReadGuard(Body&& body)
    {
        try {
            body();
            return TRUE;
        } catch (const CTruncatedInput&) {
            return FALSE;
        }
    }

protected:
    // TRUE when the length bytes from the current offset lie inside the frame (length 0 included).
    bool RangeInFrame(int length) const;
    // TRUE when data..data + length and the same number of bytes from the current offset are inside
    // the frame, and length is not 0.
    bool CanDump(const BYTE* data, UINT length) const;
    void BindLine(HTREEITEM item, int length);
    // Adds a field line whose texts are written into the tree's arena (lengths[c] characters for
    // column c), bound to length bytes at the offset, and tells the hex pane; advances if told to.
    HTREEITEM InsertFieldLine(HTREEITEM parent, const size_t (&lengths)[TREE_COLUMN_COUNT], int length, BOOL advance);
    int AddTextLinesAs(HTREEITEM parent, const BYTE* data, UINT length, bool escaped);
    void AddTextLine(HTREEITEM parent, int number, std::string_view text, int consumed);
    // A plain text dump line of count frame bytes, each shown as the text dump shows it.
    void AddShownTextLine(HTREEITEM parent, int number, const BYTE* bytes, UINT count, int consumed);

    COXTreeCtrl* m_Tree = nullptr;
    IWindowHandle* m_NotifyWnd = nullptr;
    CPacket* m_Packet = nullptr;
    const BYTE* m_Data = nullptr;
    int m_Length = 0;
    int m_Offset = 0;
    BOOL m_HeadersOnly = FALSE;
};
