#include "FileDialogFilter.h"

#include <cctype>

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

}  // namespace

std::vector<std::string> FileTypeExtensions(std::string_view patterns)
{
    std::vector<std::string> extensions;
    while (!patterns.empty()) {
        const size_t end = patterns.find(';');
        const std::string_view pattern = Trimmed(patterns.substr(0, end));
        patterns = end == std::string_view::npos ? std::string_view() : patterns.substr(end + 1);
        if (pattern.size() < 3 || pattern.substr(0, 2) != "*.")
            continue;
        const std::string_view extension = pattern.substr(2);
        if (extension.find_first_of("*?[].") == std::string_view::npos)
            extensions.emplace_back(extension);
    }
    return extensions;
}

std::string_view FileTypePatternsAt(std::string_view wildcard, int index)
{
    if (index < 0)
        return {};
    // Descriptions and patterns alternate: the patterns of type i come at position 2i + 1.
    for (int part = 0; part <= 2 * index + 1; ++part) {
        const size_t end = wildcard.find('|');
        if (part == 2 * index + 1)
            return wildcard.substr(0, end);
        if (end == std::string_view::npos)
            return {};
        wildcard.remove_prefix(end + 1);
    }
    return {};
}

std::string ExtensionForFileType(std::string_view patterns, std::string_view defaultExtension)
{
    const std::vector<std::string> extensions = FileTypeExtensions(patterns);
    if (extensions.empty() || SameIgnoringCase(extensions.front(), defaultExtension))
        return std::string(defaultExtension);
    return extensions.front();
}

std::string NameForFileType(const std::string& name, std::string_view patterns, std::string_view defaultExtension)
{
    const std::vector<std::string> extensions = FileTypeExtensions(patterns);
    const size_t dot = name.find_last_of('.');
    // A leading dot names a hidden file, not an extension.
    if (extensions.empty() || dot == std::string::npos || dot == 0 || name.find('/', dot) != std::string::npos)
        return name;
    const std::string_view extension = std::string_view(name).substr(dot + 1);
    for (const std::string& each : extensions)
        if (SameIgnoringCase(each, extension))
            return name;
    return name.substr(0, dot + 1) + ExtensionForFileType(patterns, defaultExtension);
}
