// The field routines that the SMB command decoders share: strings, alignment padding, data blocks,
// the three time forms and the transaction name.
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <ctime>

#include "DecoderLines.h"
#include "FileTime.h"
#include "LocaleFormatter.h"
#include "Packet.h"
#include "SMBDecoder.h"

namespace {

constexpr const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr int kDaysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr char kEmpty[] = "(empty)";
// A Transaction request's name follows 27 bytes of fixed fields after its Word Count byte, the
// setup count and a reserved byte, the setup words and the Byte Count.
constexpr size_t kTransactionSetupCount = 27;

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Writes into text of size bytes; a piece that does not fit whole is left out, so that a cut text
// never ends inside an escape or a multi-byte character.
class CTextOut {
public:
    CTextOut(char* text, size_t size) : m_Text(text), m_Size(size) {}
    void Put(const char* piece, size_t n)
    {
        if (m_Full || m_Used + n + 1 > m_Size) {
            m_Full = true;
            return;
        }
        for (size_t i = 0; i < n; ++i)
            m_Text[m_Used++] = piece[i];
    }
    void PutUnit(UINT unit)
    {
        char piece[8];
        if (unit < 0x20) {
            static constexpr char kDigits[] = "0123456789ABCDEF";
            const char escape[4] = {'\\', kDigits[(unit >> 8) & 0xF], kDigits[(unit >> 4) & 0xF], kDigits[unit & 0xF]};
            Put(escape, 4);
        } else if (unit < 0x80) {
            piece[0] = static_cast<char>(unit);
            Put(piece, 1);
        } else if (unit < 0x800) {
            piece[0] = static_cast<char>(0xC0 | (unit >> 6));
            piece[1] = static_cast<char>(0x80 | (unit & 0x3F));
            Put(piece, 2);
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            // Half of a surrogate pair is no character on its own.
            Put("?", 1);
        } else {
            piece[0] = static_cast<char>(0xE0 | (unit >> 12));
            piece[1] = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            piece[2] = static_cast<char>(0x80 | (unit & 0x3F));
            Put(piece, 3);
        }
    }
    void End()
    {
        if (m_Size == 0)
            return;
        if (m_Used == 0 && sizeof(kEmpty) <= m_Size) {
            for (char c : kEmpty)
                m_Text[m_Used++] = c;
            return;
        }
        m_Text[m_Used] = '\0';
    }

private:
    char* m_Text;
    size_t m_Size;
    size_t m_Used = 0;
    bool m_Full = false;
};

}  // namespace

// ---- Strings -------------------------------------------------------------------------------------

size_t CSMBDecoder::ReadSMBString(const CBoundedReader& bytes, size_t at, bool unicode, char* text, size_t size,
                                  int maxChars)
{
    CTextOut out(text, text != nullptr ? size : 0);
    size_t position = at;
    int read = 0;
    bool terminated = false;
    bool frameEnded = false;
    const size_t width = unicode ? 2 : 1;
    while (read < maxChars) {
        if (!bytes.Has(position, width)) {
            frameEnded = true;
            break;
        }
        const UINT unit = unicode ? bytes.LE16(position) : bytes.U8(position);
        position += width;
        if (unit == 0) {
            terminated = true;
            break;
        }
        ++read;
        if (unicode) {
            out.PutUnit(unit);
        } else {
            const char c = static_cast<char>(unit);
            out.Put(&c, 1);
        }
    }
    // A string cut at its character limit still counts the terminator's place, as far as the
    // frame holds it.
    if (!terminated && !frameEnded)
        for (size_t i = 0; i < width && bytes.Has(position, 1); ++i)
            ++position;
    out.End();
    return position - at;
}

size_t CSMBDecoder::GetSMBString(bool unicode, size_t at, char* text, size_t size, int maxChars) const
{
    return ReadSMBString(Frame(), at, unicode, text, size, maxChars);
}

// ---- Padding and data blocks ---------------------------------------------------------------------

size_t CSMBDecoder::AddPaddingByte(HTREEITEM parent, size_t block, size_t position)
{
    const size_t at = block + position;
    if (!m_Message.IsUnicode || ((at - m_Message.Header) & 1) == 0)
        return position;
    m_Offset = static_cast<int>(at);
    AddFormattedField(*this, "Padding:", parent, 1, TRUE, "0x%2.2X", Frame().U8(at));
    return position + 1;
}

size_t CSMBDecoder::AddPaddedData(HTREEITEM parent, UINT extent, UINT dataLength, size_t block, size_t position)
{
    size_t at = block + position;
    if (extent > dataLength) {
        const size_t padding = extent - dataLength;
        m_Offset = static_cast<int>(at);
        // The hex text holds as many bytes as 260 characters do; the line covers all of them.
        char hex[SMB_NAME_TEXT_SIZE];
        const size_t shown = padding < 86 ? padding : 86;
        AddFormattedField(*this, "Padding:", parent, static_cast<int>(padding), TRUE, "%s",
                          CPacket::GetHexText(Frame().Bytes(at, shown), static_cast<int>(shown), hex, 260));
        at += padding;
    }
    const HTREEITEM data = AddExpandedField("Data:", parent, 0);
    DumpBytes(data, dataLength, at);
    return at + dataLength - block;
}

size_t CSMBDecoder::DumpBytes(HTREEITEM parent, size_t length, size_t at)
{
    if (at < static_cast<size_t>(m_Length) && length > 0) {
        const size_t shown = length < static_cast<size_t>(m_Length) - at ? length : static_cast<size_t>(m_Length) - at;
        m_Offset = static_cast<int>(at);
        AddHexLines(parent, m_Data + at, static_cast<UINT>(shown));
    }
    return at + length;
}

// ---- Times ---------------------------------------------------------------------------------------

char* CSMBDecoder::FormatUTimeValue(uint32_t seconds, char* text)
{
    if (seconds == 0xFFFFFFFFu) {
        std::snprintf(text, SMB_TIME_TEXT_SIZE, "0xFFFFFFFF (no time specified)");
        return text;
    }
    if (seconds >= 0x80000000u) {
        std::snprintf(text, SMB_TIME_TEXT_SIZE, "0x%8.8X (invalid time)", seconds);
        return text;
    }
    const time_t value = static_cast<time_t>(seconds);
    struct tm utc {};
    gmtime_r(&value, &utc);
    std::snprintf(text, SMB_TIME_TEXT_SIZE, "%s %2d, %d %02d:%02d:%02d.%09ld", kMonths[utc.tm_mon], utc.tm_mday,
                  utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec, 0L);
    return text;
}

char* CSMBDecoder::FormatDosDateTimeValue(UINT date, UINT time, char* text)
{
    const UINT both = ((date & 0xFFFFu) << 16) | (time & 0xFFFFu);
    if ((date == 0xFFFF && time == 0xFFFF) || (date == 0 && time == 0)) {
        std::snprintf(text, SMB_TIME_TEXT_SIZE, "0x%08x (no time specified)", both);
        return text;
    }
    const int seconds = 2 * static_cast<int>(time & 0x1F);
    const int minutes = static_cast<int>((time >> 5) & 0x3F);
    const int hours = static_cast<int>((time >> 11) & 0x1F);
    const int day = static_cast<int>(date & 0x1F);
    const int month = static_cast<int>((date >> 5) & 0x0F);
    const int year = 1980 + static_cast<int>((date >> 9) & 0x7F);
    // Checked field by field rather than through the local calendar, which would move a time that
    // falls into a daylight-saving gap.
    bool valid = seconds <= 59 && minutes <= 59 && hours <= 23 && month >= 1 && month <= 12 && day >= 1;
    if (valid) {
        const int days = month == 2 && IsLeapYear(year) ? 29 : kDaysInMonth[month - 1];
        valid = day <= days;
    }
    if (!valid) {
        std::snprintf(text, SMB_TIME_TEXT_SIZE, "0x%08x (invalid time)", both);
        return text;
    }
    std::snprintf(text, SMB_TIME_TEXT_SIZE, "%s %2d, %d %02d:%02d:%02d.%09ld", kMonths[month - 1], day, year, hours,
                  minutes, seconds, 0L);
    return text;
}

char* CSMBDecoder::FormatUTime(size_t at, char* text) const
{
    return FormatUTimeValue(Frame().LE32(at), text);
}

char* CSMBDecoder::FormatDosDateTime(size_t at, char* text, bool timeFirst) const
{
    const CBoundedReader frame = Frame();
    const UINT first = frame.LE16(at);
    const UINT second = frame.LE16(at + 2);
    return timeFirst ? FormatDosDateTimeValue(second, first, text) : FormatDosDateTimeValue(first, second, text);
}

char* CSMBDecoder::FormatFileTime(size_t at, char* text) const
{
    const uint64_t ticks = Frame().LE64(at);
    FILETIME utc{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    FILETIME local{};
    if (!FileTimeToLocalFileTime(&utc, &local))
        local = utc;
    // An NT time counts up to 2^63 - 1; a larger value, or one that the zone's offset carries past
    // it, names no date and is shown as its bytes.
    const uint64_t shifted = (static_cast<uint64_t>(local.dwHighDateTime) << 32) | local.dwLowDateTime;
    int64_t localTicks = 0;
    if (ticks > static_cast<uint64_t>(INT64_MAX) ||
        __builtin_add_overflow(static_cast<int64_t>(ticks), static_cast<int64_t>(shifted - ticks), &localTicks)) {
        std::snprintf(text, SMB_TIME_TEXT_SIZE, "0x%16.16" PRIX64 " (invalid time)", ticks);
        return text;
    }
    static const CLocaleFormatter* english = [] {
        auto* formatter = new CLocaleFormatter("C");  // lives as long as the program
        formatter->SetUSEnglishFormat(TRUE);
        return formatter;
    }();
    const CLocaleFormatter& formatter = m_Formatter != nullptr ? *m_Formatter : *english;
    return formatter.FormatDateTime(localTicks, SMB_TIME_TEXT_SIZE, text,
                                    TIME_PRECISION_MICROSECONDS);
}

// ---- Transaction name ----------------------------------------------------------------------------

bool CSMBDecoder::GetTransactionName(const CBoundedReader& bytes, size_t header, size_t block, bool unicode,
                                     char* text)
{
    if (text == nullptr)
        return false;
    text[0] = '\0';
    if (!bytes.Has(block + kTransactionSetupCount, 1))
        return false;
    size_t position = kTransactionSetupCount + 2 + 2u * bytes.U8(block + kTransactionSetupCount) + 2;
    if (unicode && ((block + position - header) & 1) != 0)
        ++position;
    return ReadSMBString(bytes, block + position, unicode, text, SMB_TRANSACTION_NAME_SIZE,
                         SMB_TRANSACTION_NAME_MAX_CHARS) > 0;
}
