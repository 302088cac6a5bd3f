#include "XmlDocument.h"

#include <cstring>

namespace {
// Positions are 32-bit: a text that could not be indexed is refused rather than wrapped.
constexpr size_t kMaxTextLength = 0x3FFFFFFF;

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsSpecial(char c)
{
    return std::strchr("<>=\\/?!", c) != nullptr && c != '\0';
}

bool IsEmptyName(const char* name)
{
    return name == nullptr || name[0] == '\0';
}
}  // namespace

CXmlDocument::CXmlDocument()
{
    SetDocument(nullptr);
}

CXmlDocument::CXmlDocument(const CXmlDocument& other)
{
    *this = other;
}

CXmlDocument& CXmlDocument::operator=(const CXmlDocument& other)
{
    if (this != &other) {
        m_Text = other.m_Text;
        m_Elements = other.m_Elements;
        m_CurrentElement = other.m_CurrentElement;
        m_CurrentChild = other.m_CurrentChild;
        m_NextFree = other.m_NextFree;
        m_Depth = other.m_Depth;
    }
    return *this;
}

// ---- records ---------------------------------------------------------------------------------

int CXmlDocument::AllocateElement()
{
    if (static_cast<size_t>(m_NextFree) >= m_Elements.size())
        m_Elements.resize(static_cast<size_t>(m_NextFree + m_NextFree / 2 + 1));
    const int index = m_NextFree++;
    E(index) = XML_ELEMENT{};
    return index;
}

void CXmlDocument::ReleaseElement(int element)
{
    if (element == m_NextFree - 1)
        m_NextFree--;
}

bool CXmlDocument::IsEmptyElement(int element) const
{
    return E(element).StartTagEnd == E(element).EndTagBegin + 1;
}

// ---- scanning --------------------------------------------------------------------------------

bool CXmlDocument::FindChar(int32_t* position, char character) const
{
    while (*position < TextLength() && m_Text[static_cast<size_t>(*position)] != character)
        (*position)++;
    return *position < TextLength();
}

int32_t CXmlDocument::FindText(int32_t from, const char* text) const
{
    if (from > TextLength())
        return -1;
    const size_t at = m_Text.find(text, static_cast<size_t>(from));
    return at == std::string::npos ? -1 : static_cast<int32_t>(at);
}

bool CXmlDocument::FindToken(XML_TOKEN* token) const
{
    int32_t p = token->Next;
    token->Begin = 0;
    token->End = -1;
    token->Quoted = false;
    const int32_t length = TextLength();
    while (p < length && IsSpace(m_Text[static_cast<size_t>(p)]))
        p++;
    if (p >= length) {
        token->Next = length;
        return false;
    }
    const char first = m_Text[static_cast<size_t>(p)];
    if (first == '"') {
        token->Quoted = true;
        token->Begin = p + 1;
        int32_t close = p + 1;
        FindChar(&close, '"');
        token->End = close - 1;
        token->Next = close < length ? close + 1 : length;
    } else if (IsSpecial(first)) {
        token->Begin = token->End = p;
        token->Next = p + 1;
    } else {
        token->Begin = p;
        while (p < length && !IsSpace(m_Text[static_cast<size_t>(p)]) && !IsSpecial(m_Text[static_cast<size_t>(p)]))
            p++;
        token->End = p - 1;
        token->Next = p;
    }
    return token->Next < length;
}

std::string CXmlDocument::GetToken(const XML_TOKEN& token) const
{
    if (!token.IsValid())
        return std::string();
    return m_Text.substr(static_cast<size_t>(token.Begin), static_cast<size_t>(token.End - token.Begin + 1));
}

bool CXmlDocument::TokenIs(const XML_TOKEN& token, const char* text) const
{
    return !token.Quoted && GetToken(token) == text;
}

// ---- parsing ---------------------------------------------------------------------------------

int CXmlDocument::ParseError(const char* message, int element, const std::string& tagName)
{
    std::string text = message;
    const size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, tagName);
    m_LastError = text;
    ReleaseElement(element);
    return -1;
}

int CXmlDocument::ParseElement(int parent, int depth)
{
    const int element = AllocateElement();
    E(element).Parent = parent;
    if (depth > MAX_DEPTH)
        return ParseError("Elements nested too deeply", element, std::string());
    int32_t position = E(parent).EndTagBegin;
    std::string name;
    while (name.empty()) {
        if (!FindChar(&position, '<'))
            return ParseError("Element tag not found", element, name);
        E(element).StartTagBegin = position;
        E(parent).EndTagBegin = position;
        XML_TOKEN token;
        token.Next = position + 1;
        if (!FindToken(&token))
            return ParseError("Abrupt end within tag", element, name);
        if (token.Quoted)
            return ParseError("Tag starts with quote", element, name);
        const char first = m_Text[static_cast<size_t>(token.Begin)];
        if (first == '?' || first == '!') {
            // Processing instructions, comments, CDATA sections and declarations are passed over.
            const char next = m_Text[static_cast<size_t>(token.Begin) + 1];
            const char* delimiter = first == '?' ? "?>" : next == '[' ? "]]>" : next == '-' ? "-->" : ">";
            position = FindText(token.Next, delimiter);
            if (position < 0)
                return ParseError("End of tag not found", element, name);
            continue;
        }
        if (first == '/') {
            ReleaseElement(element);
            return 0;
        }
        name = GetToken(token);
        position = token.Next;
        if (!FindChar(&position, '>'))
            return ParseError("End of tag not found", element, name);
    }
    E(element).StartTagEnd = position;
    if (m_Text[static_cast<size_t>(position) - 1] == '/') {
        E(element).EndTagBegin = position - 1;
        E(element).EndTagEnd = position;
    } else {
        E(element).EndTagBegin = position + 1;
        int previous = 0;
        while (true) {
            const int child = ParseElement(element, depth + 1);
            if (child < 0)
                return -1;
            if (child == 0)
                break;
            if (previous == 0)
                E(element).FirstChild = child;
            else
                E(previous).NextSibling = child;
            previous = child;
            E(element).EndTagBegin = E(child).EndTagEnd + 1;
        }
        int32_t endTag = E(element).EndTagBegin;
        if (!FindChar(&endTag, '<'))
            return ParseError("End tag of %s element not found", element, name);
        E(element).EndTagBegin = endTag;
        XML_TOKEN token;
        token.Next = endTag + 1;
        int count = 0;
        XML_TOKEN last;
        while (true) {
            const bool more = FindToken(&token);
            if (!token.IsValid())
                break;
            last = token;
            count++;
            if (count == 1 && !TokenIs(token, "/"))
                return ParseError("Expecting end tag of element %s", element, name);
            if (count == 2 && GetToken(token) != name)
                return ParseError("End tag does not correspond to %s", element, name);
            if (TokenIs(token, ">") || !more)
                break;
        }
        // An end tag that the text cuts off before its ">" is not complete.
        if (!last.IsValid() || count < 2 || !TokenIs(last, ">"))
            return ParseError("End tag not completed for element %s", element, name);
        E(element).EndTagEnd = last.Begin;
    }
    int32_t following = E(element).EndTagEnd;
    FindChar(&following, '<');
    E(element).FollowingText = following;
    return element;
}

BOOL CXmlDocument::SetDocument(const char* text)
{
    m_NextFree = 1;
    m_CurrentElement = 0;
    m_CurrentChild = 0;
    m_Depth = 0;
    m_Text = text == nullptr ? "" : text;
    const size_t wanted = m_Text.size() / 64 + 8;
    m_Elements.assign(std::min<size_t>(wanted, kMaxTextLength / 64 + 8), XML_ELEMENT{});
    if (m_Text.empty())
        return FALSE;
    if (m_Text.size() > kMaxTextLength) {
        m_LastError = "Document too large";
        return FALSE;
    }
    E(0) = XML_ELEMENT{};
    const int root = ParseElement(0, 1);
    if (root > 0) {
        E(0).FirstChild = root;
        return TRUE;
    }
    E(0) = XML_ELEMENT{};
    m_NextFree = 1;
    return FALSE;
}

BOOL CXmlDocument::IsWellFormed() const
{
    return !m_Elements.empty() && E(0).FirstChild != 0;
}

// ---- navigation ------------------------------------------------------------------------------

BOOL CXmlDocument::FindElement(const char* name)
{
    int candidate = m_CurrentElement != 0 ? E(m_CurrentElement).NextSibling : (m_Elements.empty() ? 0 : E(0).FirstChild);
    for (; candidate != 0; candidate = E(candidate).NextSibling) {
        if (IsEmptyName(name) || GetTagName(candidate) == name) {
            m_CurrentElement = candidate;
            m_CurrentChild = 0;
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CXmlDocument::FindChildElement(const char* name)
{
    if (m_CurrentElement == 0)
        FindElement(nullptr);
    if (m_CurrentElement == 0 || IsEmptyElement(m_CurrentElement))
        return FALSE;
    int candidate = m_CurrentChild != 0 ? E(m_CurrentChild).NextSibling : E(m_CurrentElement).FirstChild;
    for (; candidate != 0; candidate = E(candidate).NextSibling) {
        if (IsEmptyName(name) || GetTagName(candidate) == name) {
            m_CurrentChild = candidate;
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CXmlDocument::EnterElement()
{
    if (m_CurrentChild == 0 && !FindChildElement(nullptr))
        return FALSE;
    m_CurrentElement = m_CurrentChild;
    m_CurrentChild = 0;
    m_Depth++;
    return TRUE;
}

BOOL CXmlDocument::LeaveElement()
{
    if (m_CurrentElement == 0 || m_Depth < 1)
        return FALSE;
    m_CurrentChild = m_CurrentElement;
    m_CurrentElement = E(m_CurrentElement).Parent;
    m_Depth--;
    return TRUE;
}

// ---- writing ---------------------------------------------------------------------------------

std::string CXmlDocument::EscapeText(const char* text, bool attributeMode)
{
    std::string out;
    for (const char* p = text; p != nullptr && *p != '\0'; p++) {
        switch (*p) {
        case '<': out += "&lt;"; break;
        case '&': out += "&amp;"; break;
        case '>': out += "&gt;"; break;
        case '\'':
            out += attributeMode ? "&apos;" : "'";
            break;
        case '"':
            out += attributeMode ? "&quot;" : "\"";
            break;
        default: out += *p; break;
        }
    }
    return out;
}

void CXmlDocument::ReplaceText(int32_t position, int32_t count, const std::string& text)
{
    position = std::max<int32_t>(0, std::min(position, TextLength()));
    count = std::max<int32_t>(0, std::min(count, TextLength() - position));
    m_Text.replace(static_cast<size_t>(position), static_cast<size_t>(count), text);
}

void CXmlDocument::ShiftAll(int element, int32_t shift)
{
    // An explicit stack: documents built by code can nest deeper than any parse would allow.
    std::vector<int> pending{element};
    while (!pending.empty()) {
        const int index = pending.back();
        pending.pop_back();
        XML_ELEMENT& e = E(index);
        e.StartTagBegin += shift;
        e.StartTagEnd += shift;
        e.EndTagBegin += shift;
        e.EndTagEnd += shift;
        e.FollowingText += shift;
        for (int child = e.FirstChild; child != 0; child = E(child).NextSibling)
            pending.push_back(child);
    }
}

void CXmlDocument::AdjustPositions(int element, int32_t shift)
{
    for (int child = E(element).FirstChild; child != 0; child = E(child).NextSibling)
        ShiftAll(child, shift);
    for (int current = element; current != 0;) {
        for (int sibling = E(current).NextSibling; sibling != 0; sibling = E(sibling).NextSibling)
            ShiftAll(sibling, shift);
        const int parent = E(current).Parent;
        E(parent).EndTagBegin += shift;
        E(parent).EndTagEnd += shift;
        E(parent).FollowingText += shift;
        current = parent;
    }
}

int CXmlDocument::InsertElement(int parent, int previous, const char* name, const char* text)
{
    const std::string tag = name == nullptr ? "" : name;
    const std::string escaped = EscapeText(text, false);
    const std::string elementText =
        escaped.empty() ? "<" + tag + "/>\r\n" : "<" + tag + ">" + escaped + "</" + tag + ">\r\n";
    const bool openParent = parent != 0 && previous == 0 && E(parent).FirstChild == 0 && IsEmptyElement(parent);
    const std::string parentName = openParent ? GetTagName(parent) : std::string();
    if (m_Text.size() + elementText.size() + parentName.size() + 8 > kMaxTextLength)
        return 0;

    int32_t start = 0;
    int32_t inserted = static_cast<int32_t>(elementText.size());
    const int32_t slash = openParent ? E(parent).EndTagBegin : 0;
    if (openParent) {
        // <a/> becomes <a> + line break + the element + </a: the old ">" closes the new end tag.
        ReplaceText(slash, 1, ">\r\n" + elementText + "</" + parentName);
        start = slash + 3;
        inserted = static_cast<int32_t>(3 + elementText.size() + 2 + parentName.size()) - 1;
    } else {
        if (previous != 0)
            start = E(previous).FollowingText;
        else if (E(parent).FirstChild != 0)
            start = E(E(parent).FirstChild).StartTagBegin;
        else
            start = E(parent).EndTagBegin;
        ReplaceText(start, 0, elementText);
    }

    const int element = AllocateElement();
    XML_ELEMENT& e = E(element);
    const int32_t nameLength = static_cast<int32_t>(tag.size());
    e.StartTagBegin = start;
    if (escaped.empty()) {
        e.EndTagBegin = start + 1 + nameLength;
        e.StartTagEnd = e.EndTagEnd = e.EndTagBegin + 1;
    } else {
        e.StartTagEnd = start + 1 + nameLength;
        e.EndTagBegin = e.StartTagEnd + 1 + static_cast<int32_t>(escaped.size());
        e.EndTagEnd = e.EndTagBegin + 2 + nameLength;
    }
    e.FollowingText = e.EndTagEnd + 3;
    e.Parent = parent;
    if (previous != 0) {
        e.NextSibling = E(previous).NextSibling;
        E(previous).NextSibling = element;
    } else {
        e.NextSibling = E(parent).FirstChild;
        E(parent).FirstChild = element;
    }
    AdjustPositions(element, inserted);
    if (openParent) {
        E(parent).StartTagEnd = slash;
        E(parent).EndTagBegin = static_cast<int32_t>(slash + 3 + elementText.size());
    }
    return element;
}

BOOL CXmlDocument::AddElement(const char* name, const char* text)
{
    const int parent = m_CurrentElement != 0 ? E(m_CurrentElement).Parent : 0;
    m_CurrentChild = 0;
    if (parent == 0) {
        if (IsWellFormed())
            return FALSE;  // a document has one root element
        m_Text.clear();
        E(0) = XML_ELEMENT{};
        m_NextFree = 1;
    }
    const int element = InsertElement(parent, m_CurrentElement, name, text);
    if (element == 0)
        return FALSE;
    m_CurrentElement = element;
    return TRUE;
}

BOOL CXmlDocument::AddChildElement(const char* name, const char* text)
{
    if (m_CurrentElement == 0)
        return FALSE;
    if (m_CurrentChild == 0)
        for (int child = E(m_CurrentElement).FirstChild; child != 0; child = E(child).NextSibling)
            m_CurrentChild = child;
    const int element = InsertElement(m_CurrentElement, m_CurrentChild, name, text);
    if (element == 0)
        return FALSE;
    m_CurrentChild = element;
    return TRUE;
}

BOOL CXmlDocument::InsertAttribute(int element, const char* name, const char* value)
{
    std::string attribute(1, ' ');
    attribute.append(name == nullptr ? "" : name).append("=\"").append(EscapeText(value, true)).push_back('"');
    if (m_Text.size() + attribute.size() > kMaxTextLength)
        return FALSE;
    XML_ELEMENT& e = E(element);
    const int32_t at = IsEmptyElement(element) ? e.EndTagBegin : e.StartTagEnd;
    ReplaceText(at, 0, attribute);
    const int32_t shift = static_cast<int32_t>(attribute.size());
    e.StartTagEnd += shift;
    e.EndTagBegin += shift;
    e.EndTagEnd += shift;
    e.FollowingText += shift;
    AdjustPositions(element, shift);
    return TRUE;
}

BOOL CXmlDocument::AddAttribute(const char* name, const char* value)
{
    return m_CurrentElement != 0 && InsertAttribute(m_CurrentElement, name, value);
}

BOOL CXmlDocument::AddChildAttribute(const char* name, const char* value)
{
    return m_CurrentChild != 0 && InsertAttribute(m_CurrentChild, name, value);
}

// ---- reading ---------------------------------------------------------------------------------

BOOL CXmlDocument::GetElementRange(int* start, int* end) const
{
    if (m_CurrentElement == 0)
        return FALSE;
    *start = E(m_CurrentElement).StartTagBegin;
    *end = E(m_CurrentElement).EndTagEnd;
    return TRUE;
}

std::string CXmlDocument::GetTagName(int element) const
{
    if (!IsElement(element))
        return std::string();
    XML_TOKEN token;
    token.Next = E(element).StartTagBegin + 1;
    FindToken(&token);
    return GetToken(token);
}

bool CXmlDocument::FindAttribute(XML_TOKEN* token, const char* name) const
{
    FindToken(token);  // the tag name
    int count = 0;
    int matchedAt = -1;
    while (true) {
        const bool more = FindToken(token);
        if (!token->IsValid() && !token->Quoted)  // an empty quoted value still counts
            return false;
        count++;
        if (TokenIs(*token, ">") || TokenIs(*token, "/"))
            return false;
        if (matchedAt >= 0 && count == matchedAt + 2) {
            if (token->Quoted)
                return true;
            matchedAt = -1;  // an unquoted value is not recognised
        }
        if (!token->Quoted && !TokenIs(*token, "=")) {
            if (IsEmptyName(name))
                return true;
            if (matchedAt < 0 && GetToken(*token) == name)
                matchedAt = count;
        }
        if (!more)
            return false;
    }
}

std::string CXmlDocument::GetAttribute(int element, const char* name) const
{
    if (!IsElement(element) || name == nullptr)
        return std::string();
    XML_TOKEN token;
    token.Next = E(element).StartTagBegin + 1;
    if (!FindAttribute(&token, name))
        return std::string();
    return token.IsValid() ? UnescapeText(token.Begin, token.End) : std::string();
}

std::string CXmlDocument::UnescapeText(int32_t from, int32_t to) const
{
    static const struct {
        const char* name;
        char character;
    } kEntities[] = {{"lt;", '<'}, {"amp;", '&'}, {"gt;", '>'}, {"apos;", '\''}, {"quot;", '"'}};
    std::string out;
    to = std::min(to, TextLength() - 1);
    for (int32_t p = std::max(from, 0); p <= to; p++) {
        const char c = m_Text[static_cast<size_t>(p)];
        if (c == '&') {
            bool matched = false;
            for (const auto& entity : kEntities) {
                const int32_t length = static_cast<int32_t>(std::strlen(entity.name));
                if (p + length <= to && m_Text.compare(static_cast<size_t>(p) + 1, static_cast<size_t>(length), entity.name) == 0) {
                    out += entity.character;
                    p += length;
                    matched = true;
                    break;
                }
            }
            if (matched)
                continue;
        }
        out += c;
    }
    return out;
}

std::string CXmlDocument::GetData(int element) const
{
    if (!IsElement(element) || E(element).FirstChild != 0 || IsEmptyElement(element))
        return std::string();
    const XML_ELEMENT& e = E(element);
    XML_TOKEN token;
    token.Next = e.StartTagEnd + 1;
    FindToken(&token);
    if (TokenIs(token, "<") && token.Begin + 11 < e.EndTagBegin &&
        m_Text.compare(static_cast<size_t>(token.Begin) + 1, 8, "![CDATA[") == 0) {
        const int32_t close = FindText(token.Begin + 9, "]]>");
        if (close >= 0 && close < e.EndTagBegin)
            return m_Text.substr(static_cast<size_t>(token.Begin) + 9, static_cast<size_t>(close - token.Begin - 9));
    }
    return UnescapeText(e.StartTagEnd + 1, e.EndTagBegin - 1);
}
