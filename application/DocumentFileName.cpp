#include "DocumentFileName.h"

std::string DefaultDocumentFileName(std::string_view title)
{
    std::string_view name = title.substr(0, title.find_first_of(":/\\"));
    while (!name.empty() && (name.back() == ' ' || name.back() == '.'))
        name.remove_suffix(1);
    while (!name.empty() && name.front() == ' ')
        name.remove_prefix(1);
    return name.empty() ? std::string("Capture") : std::string(name);
}
