#pragma once
// Names of parameterised cases, so that a failing ctest case says which capture, frame or row it
// ran: gtest accepts letters, digits and underscores only.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace test_support {

// The text with every character other than a letter or digit replaced by one underscore each, so
// that "1..2" and "1.2" stay two names.
inline std::string TestName(std::string_view text)
{
    std::string name(text);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name.empty() ? "empty" : name;
}

// The generator for parameters that describe themselves: a text, or a row with a Name member.
struct ParamName {
    template <class T>
    std::string operator()(const ::testing::TestParamInfo<T>& info) const
    {
        if constexpr (requires { info.param.Name; })
            return TestName(info.param.Name);
        else
            return TestName(info.param);
    }
};

}  // namespace test_support
