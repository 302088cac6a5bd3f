#include "RecentFiles.h"

#include <algorithm>

namespace {

std::string ValueName(int index)
{
    return "File" + std::to_string(index + 1);
}

// The path shortened the way the Windows menu did: "/first/.../name" when the whole path is too
// long, the name alone when even that is.
std::string AbbreviatePath(const std::string& path, size_t maxLength)
{
    if (path.size() <= maxLength)
        return path;
    const size_t lastSlash = path.find_last_of('/');
    const std::string name = lastSlash == std::string::npos ? path : path.substr(lastSlash + 1);
    const size_t firstSlash = path.find('/', 1);
    if (lastSlash != std::string::npos && firstSlash != std::string::npos && firstSlash < lastSlash) {
        const std::string shortened = path.substr(0, firstSlash + 1) + "..." + path.substr(lastSlash);
        if (shortened.size() <= maxLength)
            return shortened;
    }
    return name;
}

}  // namespace

std::vector<std::string> LoadRecentFiles(const CSettingsStore& store)
{
    std::vector<std::string> files;
    for (int index = 0; index < RECENT_FILE_COUNT; ++index) {
        std::string path;
        if (!store.QueryString(RECENT_FILE_KEY, ValueName(index), &path) || path.empty())
            continue;
        if (std::find(files.begin(), files.end(), path) == files.end())
            files.push_back(path);
    }
    return files;
}

void SaveRecentFiles(CSettingsStore& store, const std::vector<std::string>& files)
{
    store.CreateKey(RECENT_FILE_KEY);
    for (int index = 0; index < RECENT_FILE_COUNT; ++index) {
        if (index < static_cast<int>(files.size()))
            store.SetString(RECENT_FILE_KEY, ValueName(index), files[static_cast<size_t>(index)]);
        else
            store.DeleteValue(RECENT_FILE_KEY, ValueName(index));
    }
}

std::string MakeRecentFileLabel(int index, const std::string& path, size_t maxLength)
{
    std::string label = "&" + std::to_string(index + 1) + " ";
    for (char c : AbbreviatePath(path, maxLength)) {
        if (c == '&')
            label += '&';
        label += c;
    }
    return label;
}
