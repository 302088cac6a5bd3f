#include <gtest/gtest.h>

#include <string>

#include "XmlDocument.h"
#include "support/TestNames.h"

namespace {
struct ParseCase {
    const char* Name;
    const char* text;
    const char* error;  // nullptr: parses
    const char* root;
};

class XmlParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(XmlParse, ResultAndMessage)
{
    const ParseCase& c = GetParam();
    CXmlDocument doc;
    const BOOL ok = doc.SetDocument(c.text);
    if (c.error == nullptr) {
        ASSERT_TRUE(ok) << doc.GetLastError();
        EXPECT_TRUE(doc.IsWellFormed());
        ASSERT_TRUE(doc.FindElement(nullptr));
        EXPECT_EQ(doc.GetTagName(doc.GetCurrentElement()), c.root);
    } else {
        EXPECT_FALSE(ok);
        EXPECT_FALSE(doc.IsWellFormed());
        EXPECT_EQ(doc.GetLastError(), c.error);
        EXPECT_EQ(doc.GetDocument(), c.text);  // the text stays stored
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, XmlParse,
    ::testing::Values(ParseCase{"text before the root", "abc<r/>", nullptr, "r"},
                      ParseCase{"element after the root", "<r/><s/>", nullptr, "r"},
                      ParseCase{"blanks in the end tag", "<r></ r >", nullptr, "r"},
                      ParseCase{"declaration comment doctype and cdata",
                                "<?xml version=\"1.0\"?>\r\n<!-- a > b --><!DOCTYPE r><r><![CDATA[x]]></r>", nullptr, "r"},
                      ParseCase{"end tag of another element", "<r><a></b></r>", "End tag does not correspond to a", nullptr},
                      ParseCase{"elements left open", "<r><a>", "Element tag not found", nullptr},
                      ParseCase{"cut inside the start tag", "<r", "Abrupt end within tag", nullptr},
                      ParseCase{"start tag never ended", "<r x", "End of tag not found", nullptr},
                      ParseCase{"lone bracket", "<", "Abrupt end within tag", nullptr},
                      ParseCase{"no tags", "no tags here", "Element tag not found", nullptr},
                      ParseCase{"quoted tag name", "<\"r\">", "Tag starts with quote", nullptr},
                      ParseCase{"end tag in other case", "<r></R>", "End tag does not correspond to r", nullptr},
                      ParseCase{"root left open", "<r><x/>", "Element tag not found", nullptr},
                      ParseCase{"cut after text", "<r>text<", "Abrupt end within tag", nullptr},
                      ParseCase{"cut inside the end tag", "<r></r", "End tag not completed for element r", nullptr},
                      ParseCase{"comment never closed", "<!-- never closed", "End of tag not found", nullptr},
                      ParseCase{"instruction never closed", "<?pi", "End of tag not found", nullptr}),
    test_support::ParamName());

TEST(XmlParse, EmptyTextIsNoError)
{
    CXmlDocument doc;
    doc.SetDocument("<r");
    EXPECT_FALSE(doc.SetDocument(""));
    EXPECT_EQ(doc.GetLastError(), "Abrupt end within tag");
    EXPECT_FALSE(doc.SetDocument(nullptr));
}

TEST(XmlParse, DeepNestingFailsClearly)
{
    std::string text;
    for (int i = 0; i < 100000; i++)
        text += "<a>";
    CXmlDocument doc;
    EXPECT_FALSE(doc.SetDocument(text.c_str()));
    EXPECT_EQ(doc.GetLastError(), "Elements nested too deeply");
    std::string fine;
    for (int i = 0; i < 200; i++)
        fine += "<a>";
    for (int i = 0; i < 200; i++)
        fine += "</a>";
    EXPECT_TRUE(doc.SetDocument(fine.c_str()));
}

TEST(XmlParse, HugeAttributeAndUnterminatedQuote)
{
    CXmlDocument doc;
    const std::string big = "<r v=\"" + std::string(1 << 20, 'x') + "\"/>";
    ASSERT_TRUE(doc.SetDocument(big.c_str()));
    EXPECT_EQ(doc.GetAttribute(1, "v").size(), 1u << 20);
    EXPECT_FALSE(doc.SetDocument("<r v=\"unterminated"));
    EXPECT_EQ(doc.GetLastError(), "End of tag not found");
}

TEST(XmlParse, EveryPrefixOfADocumentIsHandled)
{
    const std::string text =
        "<?xml version=\"1.0\"?><!-- c --><Rows a=\"1\"><Row><Name>a&lt;b</Name><![CDATA[q]]></Row><Row/></Rows>";
    for (size_t n = 0; n <= text.size(); n++) {
        CXmlDocument doc;
        const BOOL ok = doc.SetDocument(text.substr(0, n).c_str());
        EXPECT_EQ(ok, n == text.size() ? TRUE : FALSE) << n;
        if (doc.FindElement(nullptr))
            doc.GetData(doc.GetCurrentElement());
    }
}

TEST(XmlRead, NavigationAttributesAndData)
{
    CXmlDocument doc;
    ASSERT_TRUE(doc.SetDocument("<Rows version=\"2\" note=\"a &amp; &quot;b&quot;\" empty=\"\" last=\"z\">\r\n"
                                "<Row><Name>a&lt;b &bogus; &amp</Name><Value>1</Value></Row>\r\n"
                                "<Row><Name><![CDATA[<raw> & ]]></Name></Row>\r\n"
                                "<Other/>\r\n</Rows>"));
    EXPECT_FALSE(doc.LeaveElement());
    ASSERT_TRUE(doc.FindElement("Rows"));
    const int rows = doc.GetCurrentElement();
    EXPECT_EQ(doc.GetAttribute(rows, "version"), "2");
    EXPECT_EQ(doc.GetAttribute(rows, "note"), "a & \"b\"");
    EXPECT_EQ(doc.GetAttribute(rows, "empty"), "");
    EXPECT_EQ(doc.GetAttribute(rows, "last"), "z");
    EXPECT_EQ(doc.GetAttribute(rows, "missing"), "");
    EXPECT_EQ(doc.GetAttribute(rows, nullptr), "");
    EXPECT_EQ(doc.GetData(rows), "");  // has children
    EXPECT_FALSE(doc.FindElement("Nothing"));
    EXPECT_EQ(doc.GetCurrentElement(), rows);

    ASSERT_TRUE(doc.FindChildElement("Row"));
    ASSERT_TRUE(doc.EnterElement());
    ASSERT_TRUE(doc.FindChildElement("Name"));
    EXPECT_EQ(doc.GetData(doc.GetCurrentChild()), "a<b &bogus; &amp");
    ASSERT_TRUE(doc.LeaveElement());
    ASSERT_TRUE(doc.FindChildElement("Row"));  // the second row
    ASSERT_TRUE(doc.EnterElement());
    ASSERT_TRUE(doc.FindChildElement(nullptr));
    EXPECT_EQ(doc.GetData(doc.GetCurrentChild()), "<raw> & ");
    ASSERT_TRUE(doc.LeaveElement());
    ASSERT_TRUE(doc.FindChildElement(nullptr));
    EXPECT_EQ(doc.GetTagName(doc.GetCurrentChild()), "Other");
    EXPECT_EQ(doc.GetData(doc.GetCurrentChild()), "");
    EXPECT_FALSE(doc.FindChildElement(nullptr));
    EXPECT_EQ(doc.GetTagName(0), "");
    EXPECT_EQ(doc.GetTagName(999), "");
}

TEST(XmlWrite, ExportLayout)
{
    CXmlDocument doc;
    ASSERT_TRUE(doc.AddElement("Rows", nullptr));
    EXPECT_EQ(doc.GetDocument(), "<Rows/>\r\n");
    EXPECT_FALSE(doc.AddElement("Second", nullptr));
    ASSERT_TRUE(doc.AddChildElement("Row", nullptr));
    EXPECT_EQ(doc.GetDocument(), "<Rows>\r\n<Row/>\r\n</Rows>\r\n");
    ASSERT_TRUE(doc.EnterElement());
    ASSERT_TRUE(doc.AddChildElement("Name", "a<b"));
    EXPECT_EQ(doc.GetDocument(), "<Rows>\r\n<Row>\r\n<Name>a&lt;b</Name>\r\n</Row>\r\n</Rows>\r\n");
    ASSERT_TRUE(doc.AddChildElement("Value", "a&b"));
    ASSERT_TRUE(doc.AddChildElement("Empty", ""));
    ASSERT_TRUE(doc.AddElement("Row", "x"));  // a sibling of the first row
    ASSERT_TRUE(doc.AddAttribute("v", "say \"hi\" & 'bye'"));
    ASSERT_TRUE(doc.LeaveElement());
    ASSERT_TRUE(doc.AddAttribute("count", "2"));
    const std::string expected =
        "<Rows count=\"2\">\r\n<Row>\r\n<Name>a&lt;b</Name>\r\n<Value>a&amp;b</Value>\r\n<Empty/>\r\n</Row>\r\n"
        "<Row v=\"say &quot;hi&quot; &amp; &apos;bye&apos;\">x</Row>\r\n</Rows>\r\n";
    EXPECT_EQ(doc.GetDocument(), expected);

    // The index kept in step with the text reads the same as a fresh parse of it.
    CXmlDocument parsed;
    ASSERT_TRUE(parsed.SetDocument(expected.c_str()));
    for (CXmlDocument* d : {&doc, &parsed}) {
        d->SetDocument(d->GetDocument().c_str());
        ASSERT_TRUE(d->FindElement("Rows"));
        EXPECT_EQ(d->GetAttribute(d->GetCurrentElement(), "count"), "2");
        ASSERT_TRUE(d->FindChildElement("Row"));
        ASSERT_TRUE(d->FindChildElement("Row"));
        EXPECT_EQ(d->GetAttribute(d->GetCurrentChild(), "v"), "say \"hi\" & 'bye'");
        EXPECT_EQ(d->GetData(d->GetCurrentChild()), "x");
    }
}

TEST(XmlWrite, IndexFollowsInsertionsWithoutReparse)
{
    CXmlDocument doc;
    ASSERT_TRUE(doc.AddElement("a", nullptr));
    ASSERT_TRUE(doc.AddChildElement("b", "1"));
    ASSERT_TRUE(doc.AddChildElement("c", "2"));
    ASSERT_TRUE(doc.AddAttribute("k", "v"));  // moves b and c
    int start = 0, end = 0;
    ASSERT_TRUE(doc.GetElementRange(&start, &end));
    const std::string text = doc.GetDocument();
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, static_cast<int>(text.size()) - 3);
    CXmlDocument copy;
    copy = doc;
    EXPECT_EQ(copy.GetDocument(), text);
    EXPECT_EQ(copy.GetCurrentChild(), doc.GetCurrentChild());
    copy.SetDocument(nullptr);  // the copy owns its own text and index
    EXPECT_EQ(doc.GetDocument(), text);
    EXPECT_EQ(text, "<a k=\"v\">\r\n<b>1</b>\r\n<c>2</c>\r\n</a>\r\n");
}

TEST(XmlWrite, OpensEmptyElementAndKeepsMultibyteText)
{
    CXmlDocument doc;
    ASSERT_TRUE(doc.AddElement("a", nullptr));
    ASSERT_TRUE(doc.AddChildElement("b", nullptr));
    EXPECT_EQ(doc.GetDocument(), "<a>\r\n<b/>\r\n</a>\r\n");
    ASSERT_TRUE(doc.AddChildAttribute("v", "\"q\""));
    EXPECT_EQ(doc.GetDocument(), "<a>\r\n<b v=\"&quot;q&quot;\"/>\r\n</a>\r\n");
    ASSERT_TRUE(doc.AddChildElement("t", "\xC3\xA4<\xE6\x97\xA5"));
    EXPECT_EQ(doc.GetDocument(), "<a>\r\n<b v=\"&quot;q&quot;\"/>\r\n<t>\xC3\xA4&lt;\xE6\x97\xA5</t>\r\n</a>\r\n");
    EXPECT_EQ(doc.GetData(doc.GetCurrentChild()), "\xC3\xA4<\xE6\x97\xA5");
}

TEST(XmlWrite, RefusesWithoutCurrentElement)
{
    CXmlDocument doc;
    EXPECT_FALSE(doc.AddChildElement("x", nullptr));
    EXPECT_FALSE(doc.AddAttribute("x", "y"));
    EXPECT_FALSE(doc.AddChildAttribute("x", "y"));
    int start = 0, end = 0;
    EXPECT_FALSE(doc.GetElementRange(&start, &end));
    EXPECT_EQ(doc.GetDocument(), "");
}
}  // namespace
