#include <gtest/gtest.h>

#include "StringFunctions.h"

namespace {
TEST(StringFunctions, FindSubstring)
{
    const char* text = "xxabcxx";
    EXPECT_EQ(FindSubstring(0, text, "ABC"), text + 2);
    EXPECT_EQ(FindSubstring(1, text, "ABC"), nullptr);
    EXPECT_EQ(FindSubstring(1, text, "abc"), text + 2);
    EXPECT_EQ(FindSubstring(1, text, "xxx"), nullptr);
    EXPECT_EQ(FindSubstring(1, "", "a"), nullptr);
}

TEST(StringFunctions, FindLineInText)
{
    const char* text = "A\r\nB\r\nC";
    EXPECT_EQ(FindLineInText("B\r\n", text), text + 6);
    EXPECT_EQ(FindLineInText("B", text), nullptr);
    EXPECT_EQ(FindLineInText("C", text), nullptr);
    const char* endsWithCr = "A\r";
    EXPECT_EQ(FindLineInText("A\r", endsWithCr), endsWithCr + 2);
}

TEST(StringFunctions, XmlEscaping)
{
    std::string text = "<a & b>";
    EscapeXmlString(&text);
    EXPECT_EQ(text, "&lt;a &amp; b&gt;");
    text = "\"&&\"";
    EscapeXmlString(&text);
    EXPECT_EQ(text, "&quot;&amp;&amp;&quot;");
    EXPECT_EQ(EscapedXmlLength("\""), 6u);
    EXPECT_EQ(EscapedXmlLength("<a&>"), 4u + 1 + 5 + 4);
    std::string out;
    EXPECT_TRUE(EscapeXmlText(&out, 0, "<a & b>"));
    EXPECT_EQ(out, "<a & b>");
    EXPECT_TRUE(EscapeXmlText(&out, 1, "<a & \"b\">"));
    EXPECT_EQ(out, "&lt;a &amp; &quot;b&quot;&gt;");
    EXPECT_FALSE(EscapeXmlText(&out, 1, nullptr));
    char buffer[8];
    EXPECT_EQ(EscapeXmlChar('&', buffer) - buffer, 5);
    EXPECT_EQ(EscapeXmlChar('x', buffer) - buffer, 1);
}

TEST(StringFunctions, WideToAnsiBounded)
{
    char out[8];
    const char16_t text[] = u"ab\u00e4\u65e5";  // 2 + 2 + 3 bytes
    EXPECT_EQ(WideToAnsi(out, text, sizeof(out)), 0);
    EXPECT_STREQ(out, "ab\xC3\xA4\xE6\x97\xA5");
    char small[6];
    WideToAnsi(small, text, sizeof(small));
    EXPECT_STREQ(small, "ab\xC3\xA4");  // the three-byte character does not fit whole
    const char16_t pair[] = {0xD83D, 0xDE00, 0xD800, 'x', 0};
    char emoji[16];
    WideToAnsi(emoji, pair, sizeof(emoji));
    EXPECT_STREQ(emoji, "\xF0\x9F\x98\x80?x");
}

TEST(StringFunctions, CopyTextNeverSplitsCharacters)
{
    char out[4];
    EXPECT_STREQ(CopyText(out, sizeof(out), "a\xE6\x97\xA5"), "a");
    EXPECT_STREQ(CopyText(out, sizeof(out), "abcdef"), "abc");
}
}  // namespace
