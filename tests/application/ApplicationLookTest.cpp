#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ApplicationLook.h"

namespace {

struct LOOK_CASE {
    int Look;
    const char* Name;
};

const LOOK_CASE kLooks[] = {
    {0, "WindowsXP"},          {1, "Office2003"},         {2, "Office2007Aqua"},   {3, "Office2007Luna"},
    {4, "Office2007Obsidian"}, {5, "Office2007Silver"},   {6, "Office2010Black"},  {7, "Office2010Blue"},
    {8, "Office2010Silver"},   {9, "VisualStudio2005"},   {10, "VisualStudio2008"}, {11, "VisualStudio2010"},
    {12, "Carbon"},            {LOOK_BASE, "Base"},       {LOOK_OFFICE_XP, "OfficeXP"},
};

// The relative luminance of a colour and the contrast ratio of two, as the accessibility
// guidelines define them; 4.5 is what they ask of ordinary text.
double Luminance(COLORREF colour)
{
    const auto channel = [](unsigned value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour & 0xFF) + 0.7152 * channel((colour >> 8) & 0xFF) +
           0.0722 * channel((colour >> 16) & 0xFF);
}

double Contrast(COLORREF a, COLORREF b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The declarations of the rule that starts with selector, or "" when the sheet has none.
std::string RuleOf(const std::string& css, const std::string& selector)
{
    size_t at = 0;
    while ((at = css.find(selector, at)) != std::string::npos) {
        const size_t open = at + selector.size();
        if ((at == 0 || css[at - 1] == '\n') && css.compare(open, 2, " {") == 0)
            return css.substr(open + 2, css.find('}', open) - open - 2);
        at = open;
    }
    return {};
}

class ApplicationLookTest : public ::testing::TestWithParam<LOOK_CASE> {};

}  // namespace

TEST(ApplicationLook, OnlyTheLooksOfTheTableHaveColours)
{
    for (const LOOK_CASE& look : kLooks)
        EXPECT_NE(FindLookPalette(look.Look), nullptr) << look.Name;
    for (int outside : {-1, 13, 1000, LOOK_BASE - 1, LOOK_OFFICE_XP + 1})
        EXPECT_EQ(FindLookPalette(outside), nullptr) << outside;
}

TEST(ApplicationLook, LunaAndSilverShareTheirColoursAndNoOtherTwoLooksAlike)
{
    EXPECT_EQ(FindLookPalette(3), FindLookPalette(5));
    std::vector<std::string> sheets;
    for (const LOOK_CASE& look : kLooks)
        if (look.Look != 5)
            sheets.push_back(BuildLookStyleSheet(*FindLookPalette(look.Look)));
    for (size_t i = 0; i < sheets.size(); ++i)
        for (size_t j = i + 1; j < sheets.size(); ++j)
            EXPECT_NE(sheets[i], sheets[j]) << i << " and " << j;
}

TEST_P(ApplicationLookTest, EveryTextStandsOutFromItsGround)
{
    const LOOK_PALETTE& p = *FindLookPalette(GetParam().Look);
    struct PAIR {
        const char* What;
        COLORREF Text;
        COLORREF Ground;
    };
    // The toolkit writes the toolbars' labels, the window tabs' titles and the panes' labels in its
    // own dark text: those grounds stay light in every look.
    constexpr COLORREF kToolkitText = RGB(0, 0, 0);
    constexpr COLORREF kLabelText = RGB(0x2E, 0x34, 0x36);
    const PAIR pairs[] = {
        {"menu bar", p.MenuBarText, p.MenuBarFace},     {"highlight", p.HighlightText, p.Highlight},
        {"caption", p.CaptionText, p.CaptionFace},      {"caption end", p.CaptionText, p.CaptionEnd},
        {"tab strip", p.TabText, p.TabStrip},           {"front tab", p.TabText, p.TabSelected},
        {"heading", p.HeaderText, p.HeaderFace},        {"group", p.GroupText, p.GroupFace},
        {"toolbar top", kToolkitText, p.ToolBarTop},    {"toolbar bottom", kToolkitText, p.ToolBarBottom},
        {"window tab", kToolkitText, p.TabStrip},       {"window tab in front", kToolkitText, p.TabSelected},
        {"heading label", kToolkitText, p.HeaderFace}, {"pane label", kLabelText, p.PaneFace},
    };
    for (const PAIR& pair : pairs)
        EXPECT_GE(Contrast(pair.Text, pair.Ground), 4.5) << pair.What;
}

TEST_P(ApplicationLookTest, TheStyleSheetPaintsEachPartInTheLooksColours)
{
    const LOOK_PALETTE& p = *FindLookPalette(GetParam().Look);
    const std::string css = BuildLookStyleSheet(p);
    struct PART {
        const char* Selector;
        std::vector<COLORREF> Colours;
    };
    const PART parts[] = {
        {"menubar", {p.MenuBarFace, p.MenuBarText, p.BarBorder}},
        {"toolbar", {p.ToolBarTop, p.ToolBarBottom, p.BarBorder}},
        {"notebook > header > tabs > tab", {p.TabStrip, p.TabText}},
        {"notebook > header > tabs > tab:checked", {p.TabSelected, p.TabText}},
        {"treeview.view header button", {p.HeaderFace, p.HeaderText}},
        {"paned > separator", {p.PaneBorder}},
        {"window.background", {p.PaneFace}},
    };
    for (const PART& part : parts) {
        const std::string rule = RuleOf(css, part.Selector);
        ASSERT_FALSE(rule.empty()) << part.Selector;
        for (COLORREF colour : part.Colours)
            EXPECT_NE(rule.find(LookColourText(colour)), std::string::npos) << part.Selector << ": " << LookColourText(colour);
    }
}

INSTANTIATE_TEST_SUITE_P(Looks, ApplicationLookTest, ::testing::ValuesIn(kLooks),
                         [](const ::testing::TestParamInfo<LOOK_CASE>& info) { return std::string(info.param.Name); });
