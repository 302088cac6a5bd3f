#pragma once
// The file dialogs' callers pass filters in the Windows form "Text|*.a;*.b|Text|*.*||": pairs
// separated by '|', ended by an empty pair. The GTK dialog wants the same pairs without the empty
// end, takes every pattern literally (a space after ';' becomes part of the pattern) and matches
// "*.*" only against names with a dot, where Windows means every file.
// Local to the file dialog until the platform's filter helper takes it over.
#include <string>
#include <string_view>
#include <vector>

namespace file_dialog_filter {

inline std::string_view Trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

inline std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

inline std::string PatternsForGtk(std::string_view patterns)
{
    std::string result;
    for (std::string_view pattern : Split(patterns, ';')) {
        pattern = Trimmed(pattern);
        if (pattern.empty())
            continue;
        if (!result.empty())
            result += ';';
        result += pattern == "*.*" ? std::string_view("*") : pattern;
    }
    return result;
}

}  // namespace file_dialog_filter

// The wx wildcard of a Windows filter string. A description without its patterns (a malformed
// tail) is dropped; an empty filter gives an empty wildcard, which shows every file.
inline std::string WildcardFromFilter(std::string_view filter)
{
    using namespace file_dialog_filter;
    const std::vector<std::string_view> parts = Split(filter, '|');
    std::string wildcard;
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty())
            break;  // the empty pair that ends the list
        const std::string patterns = PatternsForGtk(parts[i + 1]);
        if (patterns.empty())
            continue;
        if (!wildcard.empty())
            wildcard += '|';
        wildcard.append(parts[i]);
        wildcard += '|';
        wildcard += patterns;
    }
    return wildcard;
}

// The chosen name with the default extension appended when the name has none, as the Windows
// dialog does for a name typed without one. The extension is given without its dot.
inline std::string WithDefaultExtension(const std::string& path, std::string_view defaultExtension)
{
    if (defaultExtension.empty() || path.empty())
        return path;
    const size_t nameStart = path.find_last_of('/') + 1;  // npos + 1 == 0
    const std::string_view name = std::string_view(path).substr(nameStart);
    if (name.empty())
        return path;
    const size_t dot = name.find_last_of('.');
    // A leading dot names a hidden file, not an extension.
    if (dot != std::string_view::npos && dot != 0)
        return path;
    return path + '.' + std::string(defaultExtension);
}
