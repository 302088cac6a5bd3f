#include "MarkupLayout.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>

namespace {

struct MARKUP_ALIGN {
    int Horizontal = MARKUP_CENTER;
    int Vertical = MARKUP_MIDDLE;
};

struct TAG {
    std::string Name;
    std::map<std::string, std::string> Attributes;
};

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The text between "<" and ">".
TAG ParseTag(const std::string& inside)
{
    TAG tag;
    size_t at = inside.find(' ');
    tag.Name = inside.substr(0, at);
    std::vector<std::pair<std::string, std::string>> attributes;
    while (at != std::string::npos && at < inside.size()) {
        at = inside.find_first_not_of(' ', at);
        if (at == std::string::npos)
            break;
        const size_t equal = inside.find('=', at);
        const size_t blank = inside.find(' ', at);
        if (equal == std::string::npos || (blank != std::string::npos && blank < equal)) {
            at = blank;
            continue;
        }
        const std::string name = inside.substr(at, equal - at);
        const char quote = equal + 1 < inside.size() ? inside[equal + 1] : '\0';
        if (quote != '\'' && quote != '"') {
            // An unquoted value is ignored up to the next blank.
            at = inside.find(' ', equal);
            continue;
        }
        const size_t close = inside.find(quote, equal + 2);
        const size_t length = close == std::string::npos ? std::string::npos : close - equal - 2;
        std::string value = inside.substr(equal + 2, length);
        const char other = quote == '\'' ? '"' : '\'';
        value.erase(std::remove(value.begin(), value.end(), other), value.end());
        attributes.emplace_back(name, value);
        at = close == std::string::npos ? std::string::npos : close + 1;
    }
    if (!attributes.empty()) {
        tag.Name = Lower(tag.Name);
        for (auto& [name, value] : attributes)
            tag.Attributes.emplace(Lower(name), value);
    }
    return tag;
}

const std::string* Attribute(const TAG& tag, const char* name)
{
    const auto found = tag.Attributes.find(name);
    return found != tag.Attributes.end() ? &found->second : nullptr;
}

void ApplyStyle(const std::string& style, MARKUP_FONT* font)
{
    for (size_t i = 0; i < style.size(); ++i) {
        int value = 1;
        if (style[i] == '-' && i + 1 < style.size()) {
            value = 0;
            ++i;
        }
        switch (std::tolower(static_cast<unsigned char>(style[i]))) {
        case 'b': font->Bold = value; break;
        case 'i': font->Italic = value; break;
        case 'u': font->Underline = value; break;
        case 's': font->Strikeout = value; break;
        default: break;
        }
    }
}

void ApplySize(const std::string& value, int* size)
{
    const int number = std::atoi(value.c_str());
    if (number >= 1 && number <= 1999)
        *size = number;
}

void ApplyFontAttributes(const TAG& tag, MARKUP_FONT* font)
{
    if (const std::string* size = Attribute(tag, "size"))
        ApplySize(*size, &font->PointSize);
    if (const std::string* face = Attribute(tag, "face"))
        font->Face = face->substr(0, 259);
    if (const std::string* style = Attribute(tag, "style"))
        ApplyStyle(*style, font);
    if (const std::string* colour = Attribute(tag, "color"))
        ParseMarkupColour(*colour, &font->Text);
    if (const std::string* colour = Attribute(tag, "background"))
        ParseMarkupColour(*colour, &font->Background);
}

// The hovered look with every "same as normal" taken from the normal look.
MARKUP_FONT ResolveHover(const MARKUP_FONT& hover, const MARKUP_FONT& normal)
{
    MARKUP_FONT font = normal;
    if (!hover.Face.empty())
        font.Face = hover.Face;
    if (hover.PointSize != 0)
        font.PointSize = hover.PointSize;
    const auto flag = [](int hovered, int same) { return hovered == MARKUP_SAME_FLAG ? same : hovered; };
    font.Bold = flag(hover.Bold, normal.Bold);
    font.Italic = flag(hover.Italic, normal.Italic);
    font.Underline = flag(hover.Underline, normal.Underline);
    font.Strikeout = flag(hover.Strikeout, normal.Strikeout);
    if (hover.Text != MARKUP_SAME_COLOUR)
        font.Text = hover.Text;
    if (hover.Background != MARKUP_SAME_COLOUR)
        font.Background = hover.Background;
    return font;
}

class CLayout {
public:
    CLayout(int areaWidth, COLORREF ruleColour, IMarkupMeasure& measure)
        : m_AreaWidth(areaWidth), m_RuleColour(ruleColour), m_Measure(measure)
    {
        m_Fonts.emplace_back();
        m_Aligns.emplace_back();
    }

    MARKUP_LAYOUT Run(const std::string& content)
    {
        const std::string text = content + "\n";
        std::string run;
        size_t at = 0;
        while (at < text.size()) {
            const char c = text[at];
            if (c == '<') {
                FlushRun(&run);
                const size_t close = text.find('>', at + 1);
                if (close == std::string::npos)
                    break;  // an unterminated tag ends the content
                OnTag(ParseTag(text.substr(at + 1, close - at - 1)));
                at = close + 1;
                continue;
            }
            if (c == '\n') {
                FlushRun(&run);
                EndLine();
            } else if (c != '\r') {
                run += c;
            }
            ++at;
        }
        FlushRun(&run);
        EndNonEmptyLine();
        m_Result.ContentHeight = m_Y;
        return std::move(m_Result);
    }

private:
    const MARKUP_FONT& Font() const { return m_Fonts.back(); }

    void FlushRun(std::string* run)
    {
        if (run->empty())
            return;
        MARKUP_ITEM item;
        item.Type = MARKUP_ITEM::Kind::Text;
        item.Text = *run;
        item.Font = Font();
        MARKUP_SIZE size = m_Measure.MeasureText(*run, item.Font);
        if (!m_Link.empty()) {
            item.Link = m_Link;
            item.HoverFont = ResolveHover(m_Hover, item.Font);
            const MARKUP_SIZE hovered = m_Measure.MeasureText(*run, item.HoverFont);
            size.cx = std::max(size.cx, hovered.cx);
            size.cy = std::max(size.cy, hovered.cy);
        }
        Place(std::move(item), size);
        run->clear();
    }

    void Place(MARKUP_ITEM item, MARKUP_SIZE size)
    {
        item.Rect = {m_X, 0, m_X + size.cx, size.cy};
        m_X += size.cx;
        m_LineHeight = std::max(m_LineHeight, static_cast<int>(size.cy));
        m_Line.push_back({std::move(item), m_Aligns.back().Vertical});
    }

    void EndLine()
    {
        if (m_Line.empty()) {
            m_Y += m_Measure.MeasureText(" ", Font()).cy;
            m_X = 0;
            return;
        }
        const int lineWidth = m_X;
        const int horizontal = m_Aligns.back().Horizontal;
        const int left = horizontal == MARKUP_LEFT    ? 0
                         : horizontal == MARKUP_RIGHT ? m_AreaWidth - lineWidth
                                                      : m_AreaWidth / 2 - lineWidth / 2;
        for (auto& [item, vertical] : m_Line) {
            const int height = item.Rect.bottom - item.Rect.top;
            const int top = vertical == MARKUP_TOP      ? 0
                            : vertical == MARKUP_BOTTOM ? m_LineHeight - height
                                                        : m_LineHeight / 2 - height / 2;
            item.Rect = {item.Rect.left + left, m_Y + top, item.Rect.right + left, m_Y + top + height};
            if (!item.Link.empty()) {
                m_Result.LinkRects.push_back(item.Rect);
                m_Result.LinkTargets.push_back(item.Link);
            }
            m_Result.Items.push_back(std::move(item));
        }
        m_Line.clear();
        m_Y += m_LineHeight;
        m_LineHeight = 0;
        m_X = 0;
    }

    void EndNonEmptyLine()
    {
        if (!m_Line.empty())
            EndLine();
    }

    void OnTag(const TAG& tag)
    {
        const std::string& name = tag.Name;
        if (name == "font") {
            if (tag.Attributes.empty())
                return;
            MARKUP_FONT font = Font();
            ApplyFontAttributes(tag, &font);
            MARKUP_ALIGN align = m_Aligns.back();
            if (const std::string* value = Attribute(tag, "align")) {
                const std::string text = Lower(*value);
                align.Horizontal = text == "left" ? MARKUP_LEFT : text == "right" ? MARKUP_RIGHT
                                   : text == "center" ? MARKUP_CENTER : align.Horizontal;
            }
            if (const std::string* value = Attribute(tag, "valign")) {
                const std::string text = Lower(*value);
                align.Vertical = text == "top" ? MARKUP_TOP : text == "bottom" ? MARKUP_BOTTOM
                                 : text == "middle" ? MARKUP_MIDDLE : align.Vertical;
            }
            m_Fonts.push_back(font);
            m_Aligns.push_back(align);
        } else if (name == "/font") {
            if (m_Fonts.size() > 1)
                m_Fonts.pop_back();
            if (m_Aligns.size() > 1)
                m_Aligns.pop_back();
        } else if (name == "a") {
            const std::string* href = Attribute(tag, "href");
            m_Link = href != nullptr ? *href : std::string();
            m_Hover = MARKUP_FONT{"", 0, MARKUP_SAME_FLAG, MARKUP_SAME_FLAG, MARKUP_SAME_FLAG, MARKUP_SAME_FLAG,
                                  MARKUP_SAME_COLOUR, MARKUP_SAME_COLOUR};
            ApplyFontAttributes(tag, &m_Hover);
        } else if (name == "/a") {
            m_Link.clear();
        } else if (name == "img") {
            OnImage(tag);
        } else if (name == "br") {
            EndLine();
        } else if (name == "p") {
            EndLine();
            EndLine();
        } else if (name == "hr") {
            OnRule(tag);
        } else if (name == "vspace") {
            EndLine();
            if (const std::string* size = Attribute(tag, "size"))
                m_Y += std::max(0, std::atoi(size->c_str()));
        } else if (name == "hspace") {
            if (const std::string* size = Attribute(tag, "size"))
                m_X += std::max(0, std::atoi(size->c_str()));
        }
    }

    void OnImage(const TAG& tag)
    {
        const std::string* source = Attribute(tag, "src");
        if (source == nullptr || source->size() < 2 || (*source)[0] != '#')
            return;
        MARKUP_ITEM item;
        item.Type = MARKUP_ITEM::Kind::Image;
        item.Image = std::atoi(source->c_str() + 1);
        item.Border = 2;
        if (const std::string* border = Attribute(tag, "border"))
            item.Border = std::clamp(std::atoi(border->c_str()), 0, 1000);
        item.Colour = MARKUP_KEY_COLOUR;
        if (const std::string* colour = Attribute(tag, "color"))
            ParseMarkupColour(*colour, &item.Colour);
        if (item.Colour == MARKUP_NO_COLOUR)
            item.Colour = MARKUP_KEY_COLOUR;
        item.HoverColour = item.Colour;
        if (!m_Link.empty()) {
            item.Link = m_Link;
            if (m_Hover.Background != MARKUP_SAME_COLOUR)
                item.HoverColour = m_Hover.Background == MARKUP_NO_COLOUR ? MARKUP_KEY_COLOUR : m_Hover.Background;
        }
        const MARKUP_SIZE picture = m_Measure.ImageSize(item.Image);
        const MARKUP_SIZE framed{picture.cx + 2 * item.Border, picture.cy + 2 * item.Border};
        Place(std::move(item), framed);
    }

    void OnRule(const TAG& tag)
    {
        EndNonEmptyLine();
        COLORREF colour = m_RuleColour;
        int width = m_AreaWidth - (tag.Attributes.empty() ? 100 : 10);
        int size = 2;
        if (const std::string* value = Attribute(tag, "color"))
            ParseMarkupColour(*value, &colour);
        if (const std::string* value = Attribute(tag, "width"))
            width = std::atoi(value->c_str());
        if (const std::string* value = Attribute(tag, "size"))
            size = std::atoi(value->c_str());
        width = std::clamp(width, 0, std::max(0, m_AreaWidth));
        size = std::clamp(size, 0, 1000);
        const std::string align = Lower(tag.Attributes.contains("align") ? tag.Attributes.at("align") : "");
        const int x = align == "left" ? 0 : align == "right" ? m_AreaWidth - width : (m_AreaWidth - width) / 2;
        MARKUP_ITEM item;
        item.Type = MARKUP_ITEM::Kind::Rule;
        item.Colour = colour;
        item.Rect = {x, m_Y + 2, x + width, m_Y + 2 + size};
        m_Result.Items.push_back(std::move(item));
        m_Y += size + 4;
    }

    int m_AreaWidth;
    COLORREF m_RuleColour;
    IMarkupMeasure& m_Measure;
    std::vector<MARKUP_FONT> m_Fonts;
    std::vector<MARKUP_ALIGN> m_Aligns;
    std::vector<std::pair<MARKUP_ITEM, int>> m_Line;
    std::string m_Link;
    MARKUP_FONT m_Hover;
    int m_X = 0;
    int m_Y = 0;
    int m_LineHeight = 0;
    MARKUP_LAYOUT m_Result;
};

}  // namespace

void ParseMarkupColour(const std::string& value, COLORREF* colour)
{
    const std::string lower = Lower(value);
    if (lower == "none" || lower == "transparant") {
        *colour = MARKUP_KEY_COLOUR;
        return;
    }
    const size_t first = value.find(',');
    const size_t second = first == std::string::npos ? std::string::npos : value.find(',', first + 1);
    if (second == std::string::npos)
        return;
    const auto part = [&value](size_t from, size_t to) {
        return static_cast<BYTE>(std::atol(value.substr(from, to - from).c_str()) & 0xFF);
    };
    *colour = RGB(part(0, first), part(first + 1, second), part(second + 1, value.size()));
}

MARKUP_LAYOUT LayOutMarkup(const std::string& content, int areaWidth, COLORREF ruleColour, IMarkupMeasure& measure)
{
    return CLayout(areaWidth, ruleColour, measure).Run(content);
}

int FindMarkupLink(const MARKUP_LAYOUT& layout, int x, int contentY)
{
    for (size_t i = 0; i < layout.LinkRects.size(); ++i) {
        const RECT& r = layout.LinkRects[i];
        if (x >= r.left && x < r.right && contentY >= r.top && contentY < r.bottom)
            return static_cast<int>(i);
    }
    return -1;
}

int MarkupContentRow(int y, int offset, int contentHeight, int clientHeight)
{
    if (contentHeight <= clientHeight || contentHeight <= 0)
        return y;
    const int row = y + offset;
    return row >= contentHeight ? row - contentHeight : row;
}

int NextMarkupOffset(int offset, int contentHeight)
{
    ++offset;
    return offset > contentHeight ? 1 : offset;
}

int DraggedMarkupOffset(int anchor, int y, int contentHeight)
{
    if (contentHeight <= 0)
        return 0;
    const int offset = (anchor - y) % contentHeight;
    return offset < 0 ? offset + contentHeight : offset;
}

bool ParseMarkupCallback(const std::string& target, int* number, std::string* argument)
{
    if (target.size() < 2 || target[0] != '#')
        return false;
    const size_t second = target.find('#', 1);
    const std::string digits = second == std::string::npos ? target.substr(1) : target.substr(second + 1);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9)
        return false;
    *number = std::atoi(digits.c_str());
    *argument = second == std::string::npos ? std::string() : target.substr(1, second - 1);
    return *number != 0;
}
