#include "DecoderLines.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr char kUpperHex[] = "0123456789ABCDEF";
constexpr char kLowerHex[] = "0123456789abcdef";

// One directive of the subset: %[width][.precision]conversion.
struct Directive {
    int width = 0;
    int precision = -1;  // -1: none given
    char conversion = 0;
};

// Reads the directive after a '%'; FALSE for anything outside the subset (flags, '*', length
// modifiers, other conversions), which the C library then formats.
[[gnu::always_inline]] inline bool ParseDirective(const char*& p, Directive* d)
{
    if (*p == '0')
        return false;  // the zero flag
    while (*p >= '0' && *p <= '9' && d->width < 1000)
        d->width = d->width * 10 + (*p++ - '0');
    if (*p == '.') {
        ++p;
        d->precision = 0;
        while (*p >= '0' && *p <= '9' && d->precision < 1000)
            d->precision = d->precision * 10 + (*p++ - '0');
    }
    switch (*p) {
    case 'u': case 'd': case 'x': case 'X': case 's': case '%':
        d->conversion = *p++;
        return true;
    default:
        return false;
    }
}

// Writes as snprintf does: at most size - 1 characters and the terminator. What snprintf would have
// written beyond that is dropped, so the length it leaves is simply the characters written. Inline
// throughout, so that the write position stays in a register while a value is formatted.
class CBoundedWriter {
public:
    CBoundedWriter(char* out, size_t size) : m_Begin(out), m_Out(out), m_End(out + size - 1) {}
    [[gnu::always_inline]] void Put(const char* text, size_t length)
    {
        const size_t room = static_cast<size_t>(m_End - m_Out);
        const size_t n = length < room ? length : room;
        // Most pieces are a few characters: copied in place rather than through a library call.
        if (n <= 16) {
            for (size_t i = 0; i < n; ++i)
                m_Out[i] = text[i];
        } else {
            // n never exceeds length; unoptimised builds inline a 2-character piece into this branch
            // and GCC 12 then warns of an over-read that the n <= 16 test above rules out.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overread"
            std::memcpy(m_Out, text, n);
#pragma GCC diagnostic pop
        }
        m_Out += n;
    }
    [[gnu::always_inline]] void Put(char c)
    {
        if (m_Out < m_End)
            *m_Out++ = c;
    }
    [[gnu::always_inline]] void Repeat(char c, int count)
    {
        for (; count > 0 && m_Out < m_End; --count)
            *m_Out++ = c;
    }
    // Terminates the text and returns its length.
    size_t Finish()
    {
        *m_Out = '\0';
        return static_cast<size_t>(m_Out - m_Begin);
    }

private:
    char* m_Begin;
    char* m_Out;
    char* m_End;
};

// The digits of value, written backwards from end; returns where they begin. printf writes no
// digit for a zero value at precision 0.
[[gnu::always_inline]] inline char* DecimalDigits(unsigned value, int precision, char* end)
{
    if (value == 0 && precision == 0)
        return end;
    do {
        *--end = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    return end;
}

[[gnu::always_inline]] inline char* HexDigits(unsigned value, int precision, const char* digitSet,
                                              char* end)
{
    if (value == 0 && precision == 0)
        return end;
    do {
        *--end = digitSet[value & 0xF];
        value >>= 4;
    } while (value != 0);
    return end;
}

[[gnu::always_inline]] inline void PutNumber(CBoundedWriter& out, const Directive& d, bool negative, const char* digits,
                                             const char* end)
{
    const int n = static_cast<int>(end - digits);
    const int zeros = d.precision > n ? d.precision - n : 0;
    out.Repeat(' ', d.width - (negative ? 1 : 0) - zeros - n);
    if (negative)
        out.Put("-", 1);
    out.Repeat('0', zeros);
    out.Put(digits, static_cast<size_t>(n));
}

// The subset's formatting; FALSE as soon as a directive outside it turns up (args is then spent
// and the caller formats from its own copy).
bool FormatSimple(char* out, size_t size, const char* format, va_list args, size_t* length)
{
    CBoundedWriter writer(out, size);
    for (const char* p = format; *p != '\0';) {
        // The formats are short: their plain characters are copied as they are met.
        if (*p != '%') {
            writer.Put(*p++);
            continue;
        }
        ++p;
        Directive d;
        if (!ParseDirective(p, &d))
            return false;
        char digits[16];
        char* const end = digits + sizeof(digits);
        switch (d.conversion) {
        case '%':
            writer.Put("%", 1);
            break;
        case 'u':
            PutNumber(writer, d, false, DecimalDigits(va_arg(args, unsigned), d.precision, end), end);
            break;
        case 'x':
            PutNumber(writer, d, false, HexDigits(va_arg(args, unsigned), d.precision, kLowerHex, end), end);
            break;
        case 'X':
            PutNumber(writer, d, false, HexDigits(va_arg(args, unsigned), d.precision, kUpperHex, end), end);
            break;
        case 'd': {
            const int value = va_arg(args, int);
            const unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
            PutNumber(writer, d, value < 0, DecimalDigits(magnitude, d.precision, end), end);
            break;
        }
        case 's': {
            const char* text = va_arg(args, const char*);
            if (text == nullptr)
                text = "";
            const size_t n = d.precision >= 0 ? strnlen(text, static_cast<size_t>(d.precision)) : std::strlen(text);
            writer.Repeat(' ', d.width - static_cast<int>(n));
            writer.Put(text, n);
            break;
        }
        }
    }
    *length = writer.Finish();
    return true;
}

}  // namespace

// The length of the text written into a buffer of size bytes (not 0), as vsnprintf leaves it.
size_t FormatFieldTextV(char* out, size_t size, const char* format, va_list args)
{
    // A plain number is the commonest value of all: written without looking at the format further.
    if (format[0] == '%' && format[1] == 'u' && format[2] == '\0' && size > 10) {
        char digits[16];
        char* const end = digits + sizeof(digits);
        const char* begin = DecimalDigits(va_arg(args, unsigned), -1, end);
        const auto n = static_cast<size_t>(end - begin);
        for (size_t i = 0; i < n; ++i)  // at most 10 digits: no library call
            out[i] = begin[i];
        out[n] = '\0';
        return n;
    }
    size_t length = 0;
    va_list copy;
    va_copy(copy, args);
    const bool done = FormatSimple(out, size, format, copy, &length);
    va_end(copy);
    if (done)
        return length;
    const int n = std::vsnprintf(out, size, format, args);
    if (n < 0) {
        out[0] = '\0';
        return 0;
    }
    return std::min(static_cast<size_t>(n), size - 1);
}

int FormatFieldText(char* out, size_t size, const char* format, ...)
{
    if (out == nullptr || size == 0)
        return 0;
    va_list args;
    va_start(args, format);
    const size_t n = FormatFieldTextV(out, size, format, args);
    va_end(args);
    return static_cast<int>(n);
}

HTREEITEM AddFormattedField(CProtocolDecoder& decoder, CLineLabel label, HTREEITEM parent, int length,
                            BOOL advance, const char* format, ...)
{
    const int offset = decoder.GetOffset();
    if (length < 0 || offset < 0 || offset > decoder.GetLength() || length > decoder.GetLength() - offset)
        throw CTruncatedInput{};
    va_list args;
    va_start(args, format);
    const HTREEITEM item = decoder.AddFormattedLineV(label, parent, length, advance, format, args);
    va_end(args);
    return item;
}

HTREEITEM AddNodeWithImage(CProtocolDecoder& decoder, CLineLabel title, int image)
{
    return decoder.AddBoldExpandedField(title, TVI_ROOT, 0, image);
}

int FrameOffsetOf(const CProtocolDecoder& decoder, const BYTE* p)
{
    const BYTE* data = decoder.GetData();
    if (p == nullptr || data == nullptr)
        return -1;
    const auto begin = reinterpret_cast<uintptr_t>(data);
    const auto at = reinterpret_cast<uintptr_t>(p);
    if (at < begin || at - begin > static_cast<uintptr_t>(decoder.GetLength()))
        return -1;
    return static_cast<int>(at - begin);
}

void SetFieldValue(COXTreeCtrl* tree, HTREEITEM item, const char* format, ...)
{
    if (tree == nullptr)
        return;
    char value[FIELD_VALUE_TEXT_SIZE];
    va_list args;
    va_start(args, format);
    const size_t n = FormatFieldTextV(value, sizeof(value), format, args);
    va_end(args);
    tree->SetItemText(item, std::string_view(value, n), 2);
}
