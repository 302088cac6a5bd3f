#include "SummaryText.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "ProtocolDecoder.h"

void AppendSummaryText(char* text, const char* format, ...)
{
    if (text == nullptr)
        return;
    const size_t used = strnlen(text, DECODER_SUMMARY_TEXT_SIZE);
    if (used >= static_cast<size_t>(DECODER_SUMMARY_TEXT_SIZE) - 1)
        return;
    va_list args;
    va_start(args, format);
    std::vsnprintf(text + used, DECODER_SUMMARY_TEXT_SIZE - used, format, args);
    va_end(args);
}
