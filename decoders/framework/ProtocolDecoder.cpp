#include "ProtocolDecoder.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "DecoderLines.h"
#include "WindowMessages.h"

namespace {

constexpr int kHexBytesPerLine = 16;
// Where the character part of a hex dump line begins.
constexpr int kHexCharColumn = 50;
constexpr int kTextLineChars = 80;

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr size_t kHexLineLength = kHexCharColumn + kHexBytesPerLine;
// Room for "[-2147483648]  " and its terminator.
constexpr size_t kOffsetColumnSize = 24;

// Two decimal digits of each value below 100, for writing numbers two digits at a time.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// "[%d]  " of a frame offset, written without printf: the decoded view sets it on every line.
// Returns the text's length; out holds kOffsetColumnSize characters.
size_t FormatOffsetColumn(int offset, char* out)
{
    char* const begin = out;
    *out++ = '[';
    unsigned value = static_cast<unsigned>(offset);
    if (offset < 0) {
        *out++ = '-';
        value = 0u - value;
    }
    int digits = 1;
    for (unsigned bound = 10; digits < 10 && value >= bound; bound *= 10)
        ++digits;
    char* p = out + digits;
    out = p;
    while (value >= 100) {
        const unsigned pair = value % 100;
        value /= 100;
        *--p = kDigitPairs[2 * pair + 1];
        *--p = kDigitPairs[2 * pair];
    }
    if (value >= 10) {
        *--p = kDigitPairs[2 * value + 1];
        *--p = kDigitPairs[2 * value];
    } else {
        *--p = static_cast<char>('0' + value);
    }
    *out++ = ']';
    *out++ = ' ';
    *out++ = ' ';
    *out = '\0';
    return static_cast<size_t>(out - begin);
}

// "%4.4X" of a dump's byte count without printf: four hex digits, more for a dump past 65,535
// bytes, so that a long frame's lines never wrap back to 0000. Returns the text's length; out holds
// kDumpCounterSize characters.
constexpr size_t kDumpCounterSize = 8;
size_t FormatDumpCounter(UINT count, char* out)
{
    size_t digits = 4;
    while (digits < kDumpCounterSize && (count >> (4 * digits)) != 0)
        ++digits;
    for (size_t i = digits; i-- > 0; count >>= 4)
        out[i] = kHexDigits[count & 0xF];
    return digits;
}

// The item data of length bytes at offset; callers have checked both against the frame, so
// neither is negative.
FIELD_ITEM_DATA FieldAt(int offset, int length)
{
    return MakeFieldItemData(static_cast<DWORD>(offset), static_cast<DWORD>(length));
}

bool IsPrintableByte(BYTE b)
{
    return b >= 0x20 && b <= 0x7E;
}

// What a text dump shows of each byte: printable characters and CR as they are, '.' for the rest.
constexpr std::array<char, 256> MakeShownBytes()
{
    std::array<char, 256> shown{};
    for (int b = 0; b < 256; ++b)
        shown[static_cast<size_t>(b)] = b == '\r' || (b >= 0x20 && b <= 0x7E) ? static_cast<char>(b) : '.';
    return shown;
}
constexpr std::array<char, 256> kShownBytes = MakeShownBytes();

void ShowBytes(const BYTE* bytes, UINT n, char* out)
{
    for (UINT i = 0; i < n; ++i)
        out[i] = kShownBytes[bytes[i]];
}

// "%4.4d" of a text dump's line number without printf. Returns the text's length; out holds
// kLineCounterSize characters.
constexpr size_t kLineCounterSize = 12;
size_t FormatLineCounter(int number, char* out)
{
    char digits[kLineCounterSize];
    char* end = digits + sizeof(digits);
    char* p = end;
    unsigned value = number < 0 ? 0u - static_cast<unsigned>(number) : static_cast<unsigned>(number);
    int count = 0;
    do {
        *--p = static_cast<char>('0' + value % 10);
        value /= 10;
        ++count;
    } while (value != 0);
    for (; count < 4; ++count)
        *--p = '0';
    if (number < 0)
        *--p = '-';
    std::memcpy(out, p, static_cast<size_t>(end - p));
    return static_cast<size_t>(end - p);
}

// One hex dump line of n (1 to 16) bytes: each byte as two hex digits and a blank ('-' after the
// eighth), blanks up to the character column, then the bytes as characters ('.' for one that is
// not printable). Returns the line's length; out holds kHexLineLength characters.
size_t FormatHexDumpLine(const BYTE* bytes, int n, char* out)
{
    char* p = out;
    for (int i = 0; i < n; ++i, p += 3) {
        p[0] = kHexDigits[bytes[i] >> 4];
        p[1] = kHexDigits[bytes[i] & 0xF];
        p[2] = ' ';
    }
    if (n > 7)
        out[3 * 7 + 2] = '-';
    std::memset(p, ' ', static_cast<size_t>(kHexCharColumn - 3 * n));
    p = out + kHexCharColumn;
    for (int i = 0; i < n; ++i)
        p[i] = IsPrintableByte(bytes[i]) ? static_cast<char>(bytes[i]) : '.';
    return static_cast<size_t>(kHexCharColumn + n);
}

// "XY " of each byte value, as four bytes (the fourth a blank that the next byte overwrites).
struct HexTriples {
    char value[256][4];
    constexpr HexTriples() : value()
    {
        for (unsigned b = 0; b < 256; ++b) {
            value[b][0] = kHexDigits[b >> 4];
            value[b][1] = kHexDigits[b & 0xF];
            value[b][2] = ' ';
            value[b][3] = ' ';
        }
    }
};
constexpr HexTriples kHexTriples;

// Eight bytes as characters: each printable byte as itself, any other as '.', a word at a time.
uint64_t PrintableOrDot(uint64_t w)
{
    constexpr uint64_t kHigh = 0x8080808080808080ull;
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    const uint64_t low7 = w & kLow7;
    // With the top bit cleared no lane carries into the next: 0x20 and up reach the top bit when
    // 0x60 is added, 0x7E and below stay clear of it when 1 is.
    const uint64_t atLeastBlank = (low7 + 0x6060606060606060ull) & kHigh;
    const uint64_t atMostTilde = ~(low7 + 0x0101010101010101ull) & kHigh;
    const uint64_t printable = atLeastBlank & atMostTilde & ~w & kHigh;
    const uint64_t mask = (printable >> 7) * 0xFF;
    return (w & mask) | (0x2E2E2E2E2E2E2E2Eull & ~mask);
}

// The same for a full line of 16 bytes, the common case, by table and a word at a time.
size_t FormatFullHexDumpLine(const BYTE* bytes, char* out)
{
    // Each byte's four characters overlap the next byte's by one; out has room for the last.
    for (int i = 0; i < kHexBytesPerLine; ++i)
        std::memcpy(out + 3 * i, kHexTriples.value[bytes[i]], 4);
    out[3 * 7 + 2] = '-';
    out[3 * kHexBytesPerLine] = ' ';
    out[3 * kHexBytesPerLine + 1] = ' ';
    static_assert(kHexCharColumn == 3 * kHexBytesPerLine + 2);
    for (int half = 0; half < 2; ++half) {
        uint64_t w;
        std::memcpy(&w, bytes + 8 * half, sizeof(w));
        w = PrintableOrDot(w);  // lane by lane, so the byte order of the load does not matter
        std::memcpy(out + kHexCharColumn + 8 * half, &w, sizeof(w));
    }
    return kHexLineLength;
}

// Copies a label or value of n characters. Most are under 33: copied by two overlapping moves of
// a fixed size rather than through a library call for every line.
void CopyText(char* out, const char* text, size_t n)
{
    if (n > 32) {
        std::memcpy(out, text, n);
    } else if (n >= 16) {
        std::memcpy(out, text, 16);
        std::memcpy(out + n - 16, text + n - 16, 16);
    } else if (n >= 8) {
        std::memcpy(out, text, 8);
        std::memcpy(out + n - 8, text + n - 8, 8);
    } else {
        for (size_t i = 0; i < n; ++i)
            out[i] = text[i];
    }
}

bool StartsWithNoCase(const BYTE* payload, UINT length, const char* prefix, size_t n)
{
    if (n > length)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(payload[i]) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

}  // namespace

int CProtocolDecoder::Decode(intptr_t /*start*/)
{
    return m_Offset;
}

BOOL CProtocolDecoder::Recognise(intptr_t /*start*/)
{
    return FALSE;
}

BOOL CProtocolDecoder::Summary(int /*context*/, const BYTE* /*payload*/, UINT /*payloadLength*/, char* /*text*/)
{
    return FALSE;
}

void CProtocolDecoder::AttachFrame(CPacket* packet, const BYTE* data, int length, int offset)
{
    m_Packet = packet;
    m_Data = data;
    m_Length = data != nullptr && length > 0 ? length : 0;
    m_Offset = offset;
}

void CProtocolDecoder::SharePacket(CProtocolDecoder* sub, int offset) const
{
    if (sub != nullptr)
        sub->AttachFrame(m_Packet, m_Data, m_Length, offset);
}

void CProtocolDecoder::SetOutput(COXTreeCtrl* tree, IWindowHandle* notify, BOOL headersOnly)
{
    m_Tree = tree;
    m_NotifyWnd = notify;
    m_HeadersOnly = headersOnly;
}

void CProtocolDecoder::ShareOutput(CProtocolDecoder* sub) const
{
    if (sub != nullptr)
        sub->SetOutput(m_Tree, m_NotifyWnd, m_HeadersOnly);
}

// ---- Tree lines -------------------------------------------------------------------------------

HTREEITEM CProtocolDecoder::AddProtocolNode(CLineLabel title)
{
    if (m_Tree == nullptr)
        return 0;
    const HTREEITEM item = m_Tree->InsertItem(title.Text(), TVI_ROOT, DECODE_IMAGE_PROTOCOL, 0, TreeFont::Bold);
    m_Tree->Expand(item);
    return item;
}

HTREEITEM CProtocolDecoder::AddProtocolNodeOrHeadersOnly(CLineLabel title, const BYTE* payload)
{
    if (payload != nullptr)
        return AddProtocolNode(title);
    if (m_HeadersOnly) {
        const HTREEITEM node = AddProtocolNode(title);
        AddField("(headers only)", node, 0);
    }
    return 0;
}

HTREEITEM CProtocolDecoder::AddField(CLineLabel text, HTREEITEM parent, COLORREF colour)
{
    if (m_Tree == nullptr)
        return 0;
    return m_Tree->InsertItem(text.Text(), parent, DECODE_IMAGE_FIELD, colour);
}

HTREEITEM CProtocolDecoder::AddBoldField(CLineLabel text, HTREEITEM parent, COLORREF colour, int image)
{
    if (m_Tree == nullptr)
        return 0;
    return m_Tree->InsertItem(text.Text(), parent, image, colour, TreeFont::Bold);
}

HTREEITEM CProtocolDecoder::AddExpandedField(CLineLabel text, HTREEITEM parent, COLORREF colour)
{
    const HTREEITEM item = AddField(text, parent, colour);
    if (m_Tree != nullptr)
        m_Tree->Expand(item);
    return item;
}

HTREEITEM CProtocolDecoder::AddBoldExpandedField(CLineLabel text, HTREEITEM parent, COLORREF colour, int image)
{
    const HTREEITEM item = AddBoldField(text, parent, colour, image);
    if (m_Tree != nullptr)
        m_Tree->Expand(item);
    return item;
}

bool CProtocolDecoder::RangeInFrame(int length) const
{
    return length >= 0 && m_Offset >= 0 && m_Offset <= m_Length && length <= m_Length - m_Offset;
}

bool CProtocolDecoder::CanDump(const BYTE* data, UINT length) const
{
    if (length == 0 || data == nullptr || m_Data == nullptr || length > static_cast<UINT>(m_Length))
        return false;
    if (!RangeInFrame(static_cast<int>(length)))
        return false;
    const auto begin = reinterpret_cast<uintptr_t>(m_Data);
    const auto at = reinterpret_cast<uintptr_t>(data);
    return at >= begin && at - begin <= static_cast<uintptr_t>(m_Length) &&
           length <= static_cast<uintptr_t>(m_Length) - (at - begin);
}

void CProtocolDecoder::BindLine(HTREEITEM item, int length)
{
    const FIELD_ITEM_DATA data = FieldAt(m_Offset, length);
    if (m_Tree != nullptr)
        m_Tree->SetItemData(item, data);
    PostToWindow(m_NotifyWnd, QRX_WM_DECODE_FIELD, static_cast<WPARAM>(item), static_cast<LPARAM>(data));
    if (m_Tree != nullptr) {
        char* column = m_Tree->BeginText(kOffsetColumnSize);
        m_Tree->EndText(item, 1, FormatOffsetColumn(m_Offset, column));
    }
}

BOOL CProtocolDecoder::BindField(HTREEITEM item, int length, const char* value, BOOL advance)
{
    return BindField(item, length, std::string_view(value != nullptr ? value : ""), advance);
}

BOOL CProtocolDecoder::BindField(HTREEITEM item, int length, std::string_view value, BOOL advance)
{
    if (!RangeInFrame(length))
        return FALSE;
    BindLine(item, length);
    if (m_Tree != nullptr)
        m_Tree->SetItemText(item, value, 2);
    if (advance)
        m_Offset += length;
    return TRUE;
}

HTREEITEM CProtocolDecoder::AddFieldLine(CLineLabel label, HTREEITEM parent, int length, std::string_view value,
                                         BOOL advance)
{
    if (!RangeInFrame(length))
        return 0;
    const std::string_view text = label.Text();
    const size_t need = text.size() + kOffsetColumnSize + value.size();
    if (m_Tree == nullptr ||
        (!m_Tree->HasTextRoom(need) && (m_Tree->OwnsText(text.data()) || m_Tree->OwnsText(value.data())))) {
        // Texts that the arena holds would move when it grows: the line is made step by step.
        const HTREEITEM item = AddField(label, parent, 0);
        BindField(item, length, value, advance);
        return item;
    }
    // The whole line in one go: label, offset column and value written end to end into the arena.
    char* room = m_Tree->BeginText(need);
    const size_t lengths[TREE_COLUMN_COUNT] = {text.size(), FormatOffsetColumn(m_Offset, room + text.size()),
                                               value.size()};
    CopyText(room, text.data(), text.size());
    CopyText(room + text.size() + lengths[1], value.data(), value.size());
    return InsertFieldLine(parent, lengths, length, advance);
}

HTREEITEM CProtocolDecoder::AddFormattedLine(CLineLabel label, HTREEITEM parent, int length, BOOL advance,
                                             const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const HTREEITEM item = AddFormattedLineV(label, parent, length, advance, format, args);
    va_end(args);
    return item;
}

HTREEITEM CProtocolDecoder::AddFormattedLineV(CLineLabel label, HTREEITEM parent, int length, BOOL advance,
                                              const char* format, va_list args)
{
    const std::string_view text = label.Text();
    const size_t need = text.size() + kOffsetColumnSize + FIELD_VALUE_TEXT_SIZE;
    if (m_Tree == nullptr || !RangeInFrame(length) || !m_Tree->HasTextRoom(need)) {
        char value[FIELD_VALUE_TEXT_SIZE];
        const size_t n = FormatFieldTextV(value, sizeof(value), format, args);
        return AddFieldLine(label, parent, length, std::string_view(value, n), advance);
    }
    // The value is formatted in place, after the label and the offset column. The arena has room, so
    // nothing in it moves: a label or a %s text that it holds is read where it is, before the room.
    char* room = m_Tree->BeginText(need);
    CopyText(room, text.data(), text.size());
    const size_t column = FormatOffsetColumn(m_Offset, room + text.size());
    const size_t value = FormatFieldTextV(room + text.size() + column, FIELD_VALUE_TEXT_SIZE, format, args);
    const size_t lengths[TREE_COLUMN_COUNT] = {text.size(), column, value};
    return InsertFieldLine(parent, lengths, length, advance);
}

HTREEITEM CProtocolDecoder::InsertFieldLine(HTREEITEM parent, const size_t (&lengths)[TREE_COLUMN_COUNT], int length,
                                            BOOL advance)
{
    const FIELD_ITEM_DATA data = FieldAt(m_Offset, length);
    const HTREEITEM item = m_Tree->InsertWrittenLine(parent, lengths, DECODE_IMAGE_FIELD, 0, TreeFont::Normal,
                                                     true, data);
    // Told to the hex pane even for a bad parent (item 0), as a line bound step by step is.
    PostToWindow(m_NotifyWnd, QRX_WM_DECODE_FIELD, static_cast<WPARAM>(item), static_cast<LPARAM>(data));
    if (advance)
        m_Offset += length;
    return item;
}

// ---- Dumps ------------------------------------------------------------------------------------

int CProtocolDecoder::AddHexLines(HTREEITEM parent, const BYTE* data, UINT length)
{
    if (!CanDump(data, length))
        return m_Offset;
    for (UINT done = 0; done < length; done += kHexBytesPerLine) {
        const int n = static_cast<int>(length - done < kHexBytesPerLine ? length - done : kHexBytesPerLine);
        if (m_Tree != nullptr) {
            // The counter, offset column and dump line written by table straight into the tree's
            // text arena, and the line added in one go: a dump line is made for every 16 bytes of
            // every decoded frame, the bulk of a tree's lines.
            char* room = m_Tree->BeginText(kDumpCounterSize + kOffsetColumnSize + kHexLineLength);
            const size_t counter = FormatDumpCounter(done, room);
            const size_t column = FormatOffsetColumn(m_Offset, room + counter);
            char* line = room + counter + column;
            const size_t lengths[TREE_COLUMN_COUNT] = {
                counter, column,
                n == kHexBytesPerLine ? FormatFullHexDumpLine(data + done, line) : FormatHexDumpLine(data + done, n, line)};
            const FIELD_ITEM_DATA itemData = FieldAt(m_Offset, n);
            const HTREEITEM item = m_Tree->InsertWrittenLine(parent, lengths, DECODE_IMAGE_HEX_DUMP, 0,
                                                             TreeFont::Fixed, true, itemData);
            PostToWindow(m_NotifyWnd, QRX_WM_DECODE_FIELD, static_cast<WPARAM>(item), static_cast<LPARAM>(itemData));
        }
        m_Offset += n;
    }
    return m_Offset;
}

void CProtocolDecoder::AddTextLine(HTREEITEM parent, int number, std::string_view text, int consumed)
{
    if (m_Tree != nullptr) {
        // The counter, offset column and text written straight into the tree's text arena and the
        // line added in one go, as a hex dump line is: a text dump has a line for every line of
        // text. The line shows what stands before its first CR.
        if (const void* cr = std::memchr(text.data(), '\r', text.size()); cr != nullptr)
            text = text.substr(0, static_cast<size_t>(static_cast<const char*>(cr) - text.data()));
        char* room = m_Tree->BeginText(kLineCounterSize + kOffsetColumnSize + text.size());
        const size_t counter = FormatLineCounter(number, room);
        const size_t column = FormatOffsetColumn(m_Offset, room + counter);
        std::memcpy(room + counter + column, text.data(), text.size());
        const size_t lengths[TREE_COLUMN_COUNT] = {counter, column, text.size()};
        const FIELD_ITEM_DATA data = FieldAt(m_Offset, consumed);
        const HTREEITEM item = m_Tree->InsertWrittenLine(parent, lengths, DECODE_IMAGE_TEXT_DUMP, 0, TreeFont::Fixed,
                                                         true, data);
        PostToWindow(m_NotifyWnd, QRX_WM_DECODE_FIELD, static_cast<WPARAM>(item), static_cast<LPARAM>(data));
    }
    m_Offset += consumed;
}

void CProtocolDecoder::AddShownTextLine(HTREEITEM parent, int number, const BYTE* bytes, UINT count, int consumed)
{
    if (m_Tree != nullptr) {
        // As AddTextLine, with the bytes shown through the table straight into the arena rather than
        // into a line that is then copied. The frame's bytes never lie in the arena.
        if (const void* cr = std::memchr(bytes, '\r', count); cr != nullptr)
            count = static_cast<UINT>(static_cast<const BYTE*>(cr) - bytes);
        char* room = m_Tree->BeginText(kLineCounterSize + kOffsetColumnSize + count);
        const size_t counter = FormatLineCounter(number, room);
        const size_t column = FormatOffsetColumn(m_Offset, room + counter);
        ShowBytes(bytes, count, room + counter + column);
        const size_t lengths[TREE_COLUMN_COUNT] = {counter, column, count};
        const FIELD_ITEM_DATA data = FieldAt(m_Offset, consumed);
        const HTREEITEM item = m_Tree->InsertWrittenLine(parent, lengths, DECODE_IMAGE_TEXT_DUMP, 0, TreeFont::Fixed,
                                                         true, data);
        PostToWindow(m_NotifyWnd, QRX_WM_DECODE_FIELD, static_cast<WPARAM>(item), static_cast<LPARAM>(data));
    }
    m_Offset += consumed;
}

int CProtocolDecoder::AddTextLinesAs(HTREEITEM parent, const BYTE* data, UINT length, bool escaped)
{
    if (!CanDump(data, length))
        return m_Offset;
    // Plain dumps wrap at 80 characters only in blocks longer than 80 bytes; escaped dumps always.
    const bool wrap = escaped || length > kTextLineChars;
    char line[kTextLineChars + 8];
    int number = 1;
    if (!escaped) {
        // A byte is a character: each line of text is cut into wrapped pieces at once and its bytes
        // shown through a table, without a test per byte (a binary body is a dump of random bytes).
        constexpr UINT kPiece = kTextLineChars;
        UINT at = 0;
        while (at < length) {
            const auto* feed = static_cast<const BYTE*>(std::memchr(data + at, '\n', length - at));
            const UINT end = feed != nullptr ? static_cast<UINT>(feed - data) : length;
            for (; wrap && end - at >= kPiece; at += kPiece)
                AddShownTextLine(parent, number++, data + at, kPiece, kTextLineChars);
            const UINT rest = end - at;
            if (feed != nullptr)
                AddShownTextLine(parent, number++, data + at, rest, static_cast<int>(rest + 1));
            else if (rest > 0)
                AddShownTextLine(parent, number++, data + at, rest, static_cast<int>(rest));
            at = feed != nullptr ? end + 1 : end;
        }
        return m_Offset;
    }
    int chars = 0;
    int consumed = 0;
    for (UINT i = 0; i < length; ++i) {
        const BYTE b = data[i];
        ++consumed;
        if (b == '\n') {
            AddTextLine(parent, number++, std::string_view(line, static_cast<size_t>(chars)), consumed);
            chars = consumed = 0;
            continue;
        }
        if (b == '\r' || IsPrintableByte(b)) {
            line[chars++] = static_cast<char>(b);
        } else {
            line[chars++] = '\\';
            line[chars++] = static_cast<char>('0' + (b >> 6));
            line[chars++] = static_cast<char>('0' + ((b >> 3) & 7));
            line[chars++] = static_cast<char>('0' + (b & 7));
        }
        if (wrap && chars >= kTextLineChars) {
            AddTextLine(parent, number++, std::string_view(line, static_cast<size_t>(chars)), consumed);
            chars = consumed = 0;
        }
    }
    if (consumed > 0)
        AddTextLine(parent, number, std::string_view(line, static_cast<size_t>(chars)), consumed);
    return m_Offset;
}

int CProtocolDecoder::AddTextLines(HTREEITEM parent, const BYTE* data, UINT length)
{
    return AddTextLinesAs(parent, data, length, false);
}

int CProtocolDecoder::AddEscapedTextLines(HTREEITEM parent, const BYTE* data, UINT length)
{
    return AddTextLinesAs(parent, data, length, true);
}

void CProtocolDecoder::AddHexDump(HTREEITEM parent, const BYTE* data, int length)
{
    if (length > 0)
        m_Offset = AddHexLines(parent, data, static_cast<UINT>(length));
}

BOOL CProtocolDecoder::AddRawData(const char* title, HTREEITEM parent)
{
    if (m_Data == nullptr || m_Offset < 0 || m_Offset >= m_Length)
        return FALSE;
    const HTREEITEM node =
        AddBoldExpandedField(title != nullptr ? title : "Raw Data", parent, 0, DECODE_IMAGE_PROTOCOL);
    m_Offset = AddHexLines(node, m_Data + m_Offset, static_cast<UINT>(m_Length - m_Offset));
    return TRUE;
}

BOOL CProtocolDecoder::DumpRemaining(HTREEITEM parent)
{
    if (m_Data == nullptr || m_Offset < 0 || m_Offset >= m_Length)
        return FALSE;
    m_Offset = AddHexLines(parent, m_Data + m_Offset, static_cast<UINT>(m_Length - m_Offset));
    return TRUE;
}

// ---- Bit fields -------------------------------------------------------------------------------

char* CProtocolDecoder::FormatBitPattern(UINT value, int bytes, int bitCount, int lowBit, char* buffer)
{
    if (buffer == nullptr)
        return buffer;
    const int total = bytes < 0 ? 0 : (bytes > 4 ? 32 : bytes * 8);
    // 64 bits, so that shifting by lowBit never drops the field's top bits or shifts too far.
    const uint64_t shifted = lowBit >= 0 && lowBit < 32 ? static_cast<uint64_t>(value) << lowBit : 0;
    char* out = buffer;
    for (int bit = total - 1; bit >= 0; --bit) {
        if (bit < lowBit || bit >= static_cast<int64_t>(lowBit) + bitCount)
            *out++ = 'x';
        else
            *out++ = ((shifted >> bit) & 1) != 0 ? '1' : '0';
    }
    *out = '\0';
    return buffer;
}

void CProtocolDecoder::AddBitFieldLines(HTREEITEM parent, const BYTE* data, int bytes, int bitCount, int lowBit,
                                        std::span<const BIT_FIELD_ENTRY> table, BOOL bigEndian)
{
    if (bytes < 1 || bytes > 4 || data == nullptr || m_Data == nullptr)
        return;
    const auto begin = reinterpret_cast<uintptr_t>(m_Data);
    const auto at = reinterpret_cast<uintptr_t>(data);
    if (at < begin || at - begin > static_cast<uintptr_t>(m_Length))
        return;
    const CBoundedReader frame = Frame();
    const size_t offset = at - begin;
    if (!frame.Has(offset, static_cast<size_t>(bytes)))
        return;
    const uint64_t raw = bigEndian || bytes == 1 ? frame.BigEndian(offset, bytes) : frame.LittleEndian(offset, bytes);
    const uint64_t mask = bitCount >= 32 ? 0xFFFFFFFFull : (bitCount <= 0 ? 0 : (1ull << bitCount) - 1);
    const uint64_t field = lowBit >= 0 && lowBit < 32 ? (raw >> lowBit) & mask : 0;
    if (m_Tree != nullptr)
        m_Tree->Expand(parent);
    char pattern[40];
    // From the last row back: flags are listed highest bit first, and a named whole value ends the list.
    for (size_t row = table.size(); row-- > 0;) {
        const BIT_FIELD_ENTRY& entry = table[row];
        const bool whole = entry.kind == 0 && entry.value == field;
        const bool flag = entry.kind == 1 && (entry.value & field) != 0;
        if (!whole && !flag)
            continue;
        if (m_Tree != nullptr) {
            // The pattern (8 characters a byte) and the entry's name written into the arena and the
            // line added in one go, unbound. A name the arena holds would move if it grew.
            const std::string_view name = CLineLabel(entry.text).Text();
            const auto patternLength = static_cast<size_t>(bytes) * 8;
            const size_t need = patternLength + 1 + name.size();
            if (m_Tree->HasTextRoom(need) || !m_Tree->OwnsText(name.data())) {
                char* room = m_Tree->BeginText(need);
                FormatBitPattern(entry.value, bytes, bitCount, lowBit, room);
                CopyText(room + patternLength, name.data(), name.size());
                const size_t lengths[TREE_COLUMN_COUNT] = {patternLength, 0, name.size()};
                m_Tree->InsertWrittenLine(parent, lengths, DECODE_IMAGE_FIELD, 0, TreeFont::Normal, false, 0);
            } else {
                const HTREEITEM item =
                    AddField(FormatBitPattern(entry.value, bytes, bitCount, lowBit, pattern), parent, 0);
                m_Tree->SetItemText(item, name, 2);
            }
        }
        if (whole)
            break;
    }
}

// ---- Text helpers -----------------------------------------------------------------------------

char* CProtocolDecoder::FillSpaces(char* buffer, int count)
{
    if (buffer == nullptr)
        return buffer;
    for (int i = 0; i < count; ++i)
        *buffer++ = ' ';
    *buffer = '\0';
    return buffer;
}

BOOL CProtocolDecoder::IsPrintableText(UINT length, const BYTE* payload)
{
    if (length > 0 && payload == nullptr)
        return FALSE;
    for (UINT i = 0; i < length; ++i) {
        const BYTE b = payload[i];
        if (!IsPrintableByte(b) && b != '\t' && b != '\r' && b != '\n')
            return FALSE;
    }
    return TRUE;
}

BOOL CProtocolDecoder::IsHttpRequestLine(const char* method, UINT length, const BYTE* payload)
{
    if (method == nullptr || payload == nullptr)
        return FALSE;
    const size_t n = std::strlen(method);
    if (n >= length || !StartsWithNoCase(payload, length, method, n) || payload[n] != ' ')
        return FALSE;
    UINT uri = static_cast<UINT>(n) + 1;
    while (uri < length && payload[uri] == ' ')
        ++uri;
    if (uri >= length || uri == length - 1)
        return FALSE;
    const BYTE first = payload[uri];
    if (first == '\r' || first == '\n' || !IsPrintableByte(first))
        return FALSE;
    if (payload[uri + 1] == '\r' || payload[uri + 1] == '\n')
        return TRUE;
    UINT blank = uri + 1;
    while (blank < length && payload[blank] != ' ')
        ++blank;
    if (blank >= length - 1)
        return FALSE;
    return StartsWithNoCase(payload + blank + 1, length - blank - 1, "HTTP/", 5) ? TRUE : FALSE;
}

BOOL CProtocolDecoder::IsHttpResponseLine(int length, const BYTE* payload)
{
    if (payload == nullptr || length < 5)
        return FALSE;
    return StartsWithNoCase(payload, static_cast<UINT>(length), "HTTP/", 5) ? TRUE : FALSE;
}

char* CProtocolDecoder::AppendPrintableText(char* text, const BYTE* payload, int length, int maxLength)
{
    if (text == nullptr || maxLength <= 0)
        return text;
    size_t used = strnlen(text, static_cast<size_t>(maxLength));
    if (used >= static_cast<size_t>(maxLength))
        return text;  // not terminated within its bound: leave it alone
    if (payload == nullptr || length <= 0)
        return text;
    int i = 0;
    while (i < length && !IsPrintableByte(payload[i]))
        ++i;
    for (; i < length && used < static_cast<size_t>(maxLength) - 1; ++i) {
        const BYTE b = payload[i];
        if (b <= 0x1F || b == 0x7F || b == 0xFF)
            break;
        text[used++] = static_cast<char>(b);
    }
    text[used] = '\0';
    return text;
}
