// The credits' markup laid out with a fixed-width measure: tags, attributes, colours, lines,
// alignment, rules, links and the scrolling arithmetic.
#include <gtest/gtest.h>

#include "MarkupLayout.h"

namespace {

// Every character is as wide as the font's point size; a line is twice the size high.
class FixedMeasure : public IMarkupMeasure {
public:
    MARKUP_SIZE MeasureText(const std::string& text, const MARKUP_FONT& font) override
    {
        return {static_cast<int>(text.size()) * font.PointSize, 2 * font.PointSize};
    }
    MARKUP_SIZE ImageSize(int id) override { return id == 7 ? MARKUP_SIZE{20, 10} : MARKUP_SIZE{}; }
};

MARKUP_LAYOUT Lay(const std::string& content, int width = 200)
{
    FixedMeasure measure;
    return LayOutMarkup(content, width, RGB(128, 128, 128), measure);
}

TEST(MarkupLayout, LineBreakTagsAndCase)
{
    // "<BR>" without attributes is no tag of the language; with a quoted attribute it is.
    EXPECT_EQ(Lay("ab<BR>cd").ContentHeight, 24);
    EXPECT_EQ(Lay("ab<BR clear='x'>cd").ContentHeight, 48);
    EXPECT_EQ(Lay("ab<br>cd").ContentHeight, 48);
    // A "p" in the middle of a line: the line, then one empty line of the current font.
    EXPECT_EQ(Lay("ab<p>cd").ContentHeight, 24 + 24 + 24);
    const MARKUP_LAYOUT lines = Lay("one\ntwo");
    ASSERT_EQ(lines.Items.size(), 2u);
    EXPECT_EQ(lines.Items[1].Rect.top, 24);
}

TEST(MarkupLayout, FontStackAndAttributes)
{
    const MARKUP_LAYOUT layout =
        Lay("<font size='20' color='300,0,0' style='bi' face=\"Mono 'x'\">A</font>"
            "<font>B</font>C<font size='0'>D</font><font size=\"2000\" color='1,2'>E");
    ASSERT_EQ(layout.Items.size(), 5u);
    const MARKUP_FONT& a = layout.Items[0].Font;
    EXPECT_EQ(a.PointSize, 20);
    EXPECT_EQ(a.Text, RGB(44, 0, 0)) << "each part taken modulo 256";
    EXPECT_EQ(a.Bold, 1);
    EXPECT_EQ(a.Italic, 1);
    EXPECT_EQ(a.Face, "Mono x") << "the other quote is dropped from a value";
    // "<font>" pushes nothing, so its "</font>" pops nothing more: the bottom font stays.
    EXPECT_EQ(layout.Items[1].Font.PointSize, 12);
    EXPECT_EQ(layout.Items[2].Font.PointSize, 12);
    EXPECT_EQ(layout.Items[3].Font.PointSize, 12) << "size 0 is ignored";
    EXPECT_EQ(layout.Items[4].Font.PointSize, 12) << "size 2000 is ignored";
    EXPECT_EQ(layout.Items[4].Font.Text, RGB(0, 0, 0)) << "a colour with one comma changes nothing";

    COLORREF colour = RGB(1, 2, 3);
    ParseMarkupColour("none", &colour);
    EXPECT_EQ(colour, MARKUP_KEY_COLOUR);
    colour = 5;
    ParseMarkupColour("", &colour);
    EXPECT_EQ(colour, 5u);
    ParseMarkupColour("unquoted", &colour);
    EXPECT_EQ(colour, 5u);
}

TEST(MarkupLayout, AlignmentRulesImagesAndSpacing)
{
    // Centred by default in a 200-pixel area: 4 characters of 12 pixels.
    const MARKUP_LAYOUT centred = Lay("abcd");
    EXPECT_EQ(centred.Items[0].Rect.left, 100 - 24);
    const MARKUP_LAYOUT right = Lay("<font align='right' valign='top'>ab<font size='24'>c</font><br></font>");
    ASSERT_EQ(right.Items.size(), 2u);
    EXPECT_EQ(right.Items[1].Rect.right, 200);
    EXPECT_EQ(right.Items[0].Rect.top, 0) << "top alignment in a line of 48 pixels";

    const MARKUP_LAYOUT rule = Lay("ab<hr>cd");
    ASSERT_EQ(rule.Items.size(), 3u);
    const RECT& line = rule.Items[1].Rect;
    EXPECT_EQ(line.right - line.left, 100) << "no attributes: the area less 100";
    EXPECT_EQ(line.top, 24 + 2);
    EXPECT_EQ(line.bottom - line.top, 2);
    EXPECT_EQ(rule.Items[1].Colour, RGB(128, 128, 128));
    EXPECT_EQ(rule.Items[2].Rect.top, 24 + 6);
    const MARKUP_LAYOUT wide = Lay("<hr width='500' align='left' size='3'>");
    EXPECT_EQ(wide.Items[0].Rect.right, 200) << "a rule stays inside the area";

    const MARKUP_LAYOUT image = Lay("<img src='#7' border='3'><img src='x.bmp'><hspace size='10'>a<vspace size='50'>");
    ASSERT_EQ(image.Items.size(), 2u);
    EXPECT_EQ(image.Items[0].Rect.right - image.Items[0].Rect.left, 26);
    EXPECT_EQ(image.Items[1].Rect.left - image.Items[0].Rect.right, 10);
    EXPECT_EQ(image.ContentHeight, 24 + 50 + 24);

    // An unterminated tag ends the content instead of reading on.
    EXPECT_EQ(Lay("ab<font size='20'").Items.size(), 1u);
}

TEST(MarkupLayout, LinksAndHitTest)
{
    const MARKUP_LAYOUT layout = Lay("<a href='#3' size='24' color='0,0,255'>go</a> rest<br><a href='https://x'>w</a>");
    ASSERT_EQ(layout.LinkTargets.size(), 2u);
    EXPECT_EQ(layout.LinkTargets[0], "#3");
    const MARKUP_ITEM& link = layout.Items[0];
    EXPECT_EQ(link.HoverFont.PointSize, 24);
    EXPECT_EQ(link.HoverFont.Text, RGB(0, 0, 255));
    EXPECT_EQ(link.HoverFont.Bold, 0) << "style not given: as the normal look";
    EXPECT_EQ(link.Rect.right - link.Rect.left, 48) << "the wider of the two looks";
    EXPECT_TRUE(layout.Items[1].Link.empty());
    const RECT& r = layout.LinkRects[0];
    EXPECT_EQ(FindMarkupLink(layout, r.left, r.top), 0);
    EXPECT_EQ(FindMarkupLink(layout, r.right, r.top), -1);
    EXPECT_EQ(FindMarkupLink(layout, layout.LinkRects[1].left + 1, layout.LinkRects[1].top + 1), 1);

    int number = -1;
    std::string argument;
    EXPECT_TRUE(ParseMarkupCallback("#3", &number, &argument));
    EXPECT_EQ(number, 3);
    EXPECT_TRUE(ParseMarkupCallback("#name#12", &number, &argument));
    EXPECT_EQ(argument, "name");
    EXPECT_EQ(number, 12);
    EXPECT_FALSE(ParseMarkupCallback("#0", &number, &argument));
    EXPECT_FALSE(ParseMarkupCallback("https://x", &number, &argument));
    EXPECT_FALSE(ParseMarkupCallback("#x", &number, &argument));
}

TEST(MarkupScrolling, LoopAndDrag)
{
    // Content that fits does not move.
    EXPECT_EQ(MarkupContentRow(30, 70, 100, 200), 30);
    EXPECT_EQ(MarkupContentRow(30, 70, 500, 200), 100);
    EXPECT_EQ(MarkupContentRow(150, 400, 500, 200), 50) << "the copy after the end";
    EXPECT_EQ(NextMarkupOffset(499, 500), 500);
    EXPECT_EQ(NextMarkupOffset(500, 500), 1);
    EXPECT_EQ(DraggedMarkupOffset(100, 150, 500), 450);
    EXPECT_EQ(DraggedMarkupOffset(100, 40, 500), 60);
    EXPECT_EQ(DraggedMarkupOffset(100, 40, 0), 0);
}

}  // namespace
