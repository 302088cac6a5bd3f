// The field value formatter must write exactly what snprintf writes, for the directives it handles
// itself and for those it passes on, including when the buffer is too small.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "DecoderLines.h"

namespace {

template <class... Args>
void ExpectSameAsSnprintf(size_t size, const char* format, Args... args)
{
    char expected[300];
    char actual[300];
    std::memset(actual, 'Z', sizeof(actual));
    const int n = std::snprintf(expected, size, format, args...);
    const int m = FormatFieldText(actual, size, format, args...);
    EXPECT_STREQ(actual, expected) << format;
    EXPECT_EQ(m, std::min(n, static_cast<int>(size) - 1)) << format;
}

TEST(FieldText, NumbersAsSnprintf)
{
    const unsigned values[] = {0u, 1u, 9u, 10u, 255u, 0xABCDu, 65535u, 123456789u, 0xFFFFFFFFu};
    for (unsigned v : values) {
        ExpectSameAsSnprintf(256, "%u", v);
        ExpectSameAsSnprintf(256, "0x%4.4X", v);
        ExpectSameAsSnprintf(256, "0x%2.2X", v);
        ExpectSameAsSnprintf(256, "%x", v);
        ExpectSameAsSnprintf(256, "%X", v);
        ExpectSameAsSnprintf(256, "%8.8X", v);
        ExpectSameAsSnprintf(256, "%.0u", v);
        ExpectSameAsSnprintf(256, "%6u|%6.3u|%2u", v, v, v);
        ExpectSameAsSnprintf(256, "%u (0x%8.8X)", v, v);
    }
    const int signedValues[] = {0, 7, -7, 2147483647, -2147483647 - 1};
    for (int v : signedValues) {
        ExpectSameAsSnprintf(256, "%d", v);
        ExpectSameAsSnprintf(256, "%5.3d", v);
        ExpectSameAsSnprintf(256, "#%d bytes", v);
    }
}

TEST(FieldText, TextsAndLiteralsAsSnprintf)
{
    ExpectSameAsSnprintf(256, "%s", "Internet Protocol");
    ExpectSameAsSnprintf(256, "%s (%s)", "00:11:22:33:44:55", "unknown vendor");
    ExpectSameAsSnprintf(256, "%u (%s)", 80u, "HTTP");
    ExpectSameAsSnprintf(256, "%8s|%.3s|%-4s", "ab", "abcdef", "x");
    ExpectSameAsSnprintf(256, "100%% of %u", 5u);
    ExpectSameAsSnprintf(256, "no directive");
    ExpectSameAsSnprintf(256, "");
    // Passed on to the C library: flags, length modifiers, other conversions.
    ExpectSameAsSnprintf(256, "%04X %+d %llu", 0xABu, 5, 1234567890123ull);
    ExpectSameAsSnprintf(256, "%.3f sec", 1.5);
}

TEST(FieldText, CutAtTheBufferAsSnprintf)
{
    for (size_t size = 1; size <= 24; ++size) {
        ExpectSameAsSnprintf(size, "0x%4.4X (calculated checksum is 0x%4.4X)", 0x1234u, 0xBEEFu);
        ExpectSameAsSnprintf(size, "%s (%s)", "Destination:", "Ethernet Broadcast");
        ExpectSameAsSnprintf(size, "%10u", 42u);
    }
    const std::string longText(400, 'q');
    ExpectSameAsSnprintf(256, "%s (%u)", longText.c_str(), 3u);
}

TEST(FieldText, NullTextShowsAsNothing)
{
    char text[16];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-overflow"
    FormatFieldText(text, sizeof(text), "[%s]", static_cast<const char*>(nullptr));
#pragma GCC diagnostic pop
    EXPECT_STREQ(text, "[]");
}

}  // namespace
