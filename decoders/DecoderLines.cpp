#include "DecoderLines.h"

#include <cstdio>

HTREEITEM AddFormattedField(CProtocolDecoder& decoder, const char* label, HTREEITEM parent, int length,
                            BOOL advance, const char* format, ...)
{
    char value[256];
    va_list args;
    va_start(args, format);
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
