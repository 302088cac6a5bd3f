#pragma once
// The text of a tree line's label or node title. Decoders pass string literals; the constructor is
// inline, so the compiler knows a literal's length where the line is added instead of counting
// its characters for every line of every tree. A null text is an empty label.
#include <string_view>

class CLineLabel {
public:
    constexpr CLineLabel(const char* text) : m_Text(text != nullptr ? std::string_view(text) : std::string_view()) {}
    constexpr CLineLabel(std::string_view text) : m_Text(text) {}

    constexpr std::string_view Text() const { return m_Text; }

private:
    std::string_view m_Text;
};
