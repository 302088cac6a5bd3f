#include "DecoderLines.h"

#include <cstdio>
#include <cstring>

namespace {

char* WriteUnsigned(unsigned value, char* out)
{
    char digits[12];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n > 0)
        *out++ = digits[--n];
    *out = '\0';
    return out;
}

// The value texts that most lines use, written without printf (a tree has dozens of lines and is
// rebuilt for every selected packet); any other format goes to vsnprintf.
bool FormatCommon(char* value, size_t size, const char* format, va_list args)
{
    if (std::strcmp(format, "%u") == 0) {
        WriteUnsigned(va_arg(args, unsigned), value);
        return true;
    }
    if (std::strcmp(format, "%s") == 0) {
        const char* text = va_arg(args, const char*);
        std::snprintf(value, size, "%s", text != nullptr ? text : "");
        return true;
    }
    if (std::strcmp(format, "%u (%s)") == 0) {
        char* out = WriteUnsigned(va_arg(args, unsigned), value);
        const char* text = va_arg(args, const char*);
        std::snprintf(out, size - static_cast<size_t>(out - value), " (%s)", text != nullptr ? text : "");
        return true;
    }
    return false;
}

}  // namespace

HTREEITEM AddFormattedField(CProtocolDecoder& decoder, const char* label, HTREEITEM parent, int length,
                            BOOL advance, const char* format, ...)
{
    char value[256];
    va_list args;
    va_start(args, format);
    if (!FormatCommon(value, sizeof(value), format, args))
        std::vsnprintf(value, sizeof(value), format, args);
    va_end(args);
    const int offset = decoder.GetOffset();
    if (length < 0 || offset < 0 || offset > decoder.GetLength() || length > decoder.GetLength() - offset)
        throw CTruncatedInput{};
    return decoder.AddFieldLine(label, parent, length, value, advance);
}

HTREEITEM AddNodeWithImage(CProtocolDecoder& decoder, const char* title, int image)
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
    char value[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(value, sizeof(value), format, args);
    va_end(args);
    tree->SetItemText(item, value, 2);
}
