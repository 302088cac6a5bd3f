#pragma once
// A small XML document kept as one text with an index of its elements by character position.
// Written element by element by the "Save View as XML" exports, or parsed and walked. Nothing is
// ever removed; insertions move the positions of the records behind them instead of re-parsing.
#include <string>
#include <vector>

#include "WinTypes.h"

struct XML_ELEMENT {
    int32_t StartTagBegin;  // the "<" of the start tag
    int32_t StartTagEnd;    // the ">" of the start tag
    int32_t EndTagBegin;    // the "<" of the end tag; the "/" of an empty element
    int32_t EndTagEnd;      // the ">" of the end tag; StartTagEnd for an empty element
    int32_t FollowingText;  // where a new sibling goes: the next "<" after the element
    int32_t Parent;         // record indexes, 0 for none
    int32_t FirstChild;
    int32_t NextSibling;
};
static_assert(sizeof(XML_ELEMENT) == 32);

class CXmlDocument {
public:
    // Elements nested deeper than this are refused, so hostile input cannot exhaust the stack.
    static constexpr int MAX_DEPTH = 256;

    CXmlDocument();
    CXmlDocument(const CXmlDocument& other);
    CXmlDocument& operator=(const CXmlDocument& other);  // everything but the last error
    virtual ~CXmlDocument() = default;

    BOOL SetDocument(const char* text);
    std::string GetDocument() const { return m_Text; }
    BOOL IsWellFormed() const;
    const std::string& GetLastError() const { return m_LastError; }

    BOOL FindElement(const char* name);
    BOOL FindChildElement(const char* name);
    BOOL EnterElement();
    BOOL LeaveElement();
    int GetCurrentElement() const { return m_CurrentElement; }
    int GetCurrentChild() const { return m_CurrentChild; }

    BOOL AddElement(const char* name, const char* text);
    BOOL AddChildElement(const char* name, const char* text);
    BOOL AddAttribute(const char* name, const char* value);
    BOOL AddChildAttribute(const char* name, const char* value);

    BOOL GetElementRange(int* start, int* end) const;
    std::string GetTagName(int element) const;
    std::string GetAttribute(int element, const char* name) const;
    std::string GetData(int element) const;

private:
    struct XML_TOKEN {
        int32_t Begin = 0;
        int32_t End = -1;  // inclusive
        int32_t Next = 0;
        bool Quoted = false;
        bool IsValid() const { return End >= Begin; }
    };

    int ParseElement(int parent, int depth);
    bool FindChar(int32_t* position, char character) const;
    int32_t FindText(int32_t from, const char* text) const;
    bool FindToken(XML_TOKEN* token) const;
    std::string GetToken(const XML_TOKEN& token) const;
    bool TokenIs(const XML_TOKEN& token, const char* text) const;
    bool FindAttribute(XML_TOKEN* token, const char* name) const;
    static std::string EscapeText(const char* text, bool attributeMode);
    std::string UnescapeText(int32_t from, int32_t to) const;
    void ReplaceText(int32_t position, int32_t count, const std::string& text);
    void AdjustPositions(int element, int32_t shift);
    void ShiftAll(int element, int32_t shift);
    int InsertElement(int parent, int previous, const char* name, const char* text);
    BOOL InsertAttribute(int element, const char* name, const char* value);
    int AllocateElement();
    void ReleaseElement(int element);
    int ParseError(const char* message, int element, const std::string& tagName);
    bool IsEmptyElement(int element) const;
    bool IsElement(int element) const { return element > 0 && element < m_NextFree; }
    XML_ELEMENT& E(int index) { return m_Elements[static_cast<size_t>(index)]; }
    const XML_ELEMENT& E(int index) const { return m_Elements[static_cast<size_t>(index)]; }
    int32_t TextLength() const { return static_cast<int32_t>(m_Text.size()); }

    std::string m_Text;
    int32_t m_Depth = 0;
    std::string m_LastError;
    std::vector<XML_ELEMENT> m_Elements;
    int32_t m_CurrentElement = 0;
    int32_t m_CurrentChild = 0;
    int32_t m_NextFree = 1;
};
