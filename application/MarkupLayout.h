#pragma once
// The small markup of the scrolling credits, laid out without a window: fonts, colours, alignment,
// rules, spacing, pictures and links become placed items in content coordinates, which the markup
// control draws and scrolls. Text is measured through the caller, who knows the fonts.
//
// Text outside tags is drawn as it stands, one line per run (no wrapping); a newline ends the line.
// A tag is <name attr='value' attr="value">; a value ends at the quote that opened it, an unquoted
// value is ignored. Names are compared in lower case when the tag has an attribute; a tag without
// attributes must be written in lower case. Unknown tags and attributes are ignored.
#include <string>
#include <vector>

#include "WinTypes.h"

struct MARKUP_SIZE {
    int cx = 0;
    int cy = 0;
};

inline constexpr COLORREF MARKUP_NO_COLOUR = 0xFFFFFFFF;    // no background
inline constexpr COLORREF MARKUP_SAME_COLOUR = 0xEEFFFFFF;  // a link's hovered look: as the normal one
inline constexpr COLORREF MARKUP_KEY_COLOUR = RGB(255, 0, 255);  // "none": the background shows through
inline constexpr int MARKUP_SAME_FLAG = -10;

struct MARKUP_FONT {
    std::string Face = "Arial";
    int PointSize = 12;
    int Bold = 0;
    int Italic = 0;
    int Underline = 0;
    int Strikeout = 0;
    COLORREF Text = RGB(0, 0, 0);
    COLORREF Background = MARKUP_NO_COLOUR;
};

enum MARKUP_ALIGNMENT : int { MARKUP_LEFT = 0, MARKUP_CENTER = 1, MARKUP_RIGHT = 2 };
enum MARKUP_VALIGNMENT : int { MARKUP_TOP = 0, MARKUP_MIDDLE = 1, MARKUP_BOTTOM = 2 };

struct MARKUP_ITEM {
    enum class Kind { Text, Image, Rule } Type = Kind::Text;
    RECT Rect{};             // in content coordinates
    std::string Text;        // Text
    MARKUP_FONT Font;        // Text: the normal look
    MARKUP_FONT HoverFont;   // Text of a link: the hovered look, every "same" resolved
    int Image = 0;           // Image: the picture's number
    int Border = 0;          // Image: frame width
    COLORREF Colour = MARKUP_KEY_COLOUR;       // Image: frame; Rule: the rule
    COLORREF HoverColour = MARKUP_KEY_COLOUR;  // Image of a link: frame while hovered
    std::string Link;        // empty: no link
};

struct MARKUP_LAYOUT {
    std::vector<MARKUP_ITEM> Items;
    std::vector<RECT> LinkRects;  // one per linked item, in layout order
    std::vector<std::string> LinkTargets;
    int ContentHeight = 0;
};

class IMarkupMeasure {
public:
    virtual ~IMarkupMeasure() = default;
    // The size of the text in the font (a blank gives the height of an empty line).
    virtual MARKUP_SIZE MeasureText(const std::string& text, const MARKUP_FONT& font) = 0;
    // The size of picture number id; 0 x 0 when there is none.
    virtual MARKUP_SIZE ImageSize(int id) = 0;
};

// ruleColour is the default colour of "hr" (the system's button shadow).
MARKUP_LAYOUT LayOutMarkup(const std::string& content, int areaWidth, COLORREF ruleColour, IMarkupMeasure& measure);

// A colour value: "r,g,b" (each modulo 256), "none" or "transparant" (the key colour); anything else
// leaves the colour as it was.
void ParseMarkupColour(const std::string& value, COLORREF* colour);

// The first link whose rectangle holds the content point; -1 for none.
int FindMarkupLink(const MARKUP_LAYOUT& layout, int x, int contentY);
// The content row of client row y: the content loops when it is taller than the window.
int MarkupContentRow(int y, int offset, int contentHeight, int clientHeight);
// One scroll step: the offset grows by one and starts again at 1 past the end of the content.
int NextMarkupOffset(int offset, int contentHeight);
// The offset during a drag that began at content row anchor, with the pointer at client row y.
int DraggedMarkupOffset(int anchor, int y, int contentHeight);

// A "#" link target: "#N" calls callback N without argument, "#argument#N" with the argument;
// false for other targets and for number 0.
bool ParseMarkupCallback(const std::string& target, int* number, std::string* argument);
