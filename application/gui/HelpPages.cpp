#include "HelpPages.h"

#include <filesystem>

#include <wx/utils.h>

#include "UserFolders.h"

namespace {

std::function<bool(const std::string&)>& Opener()
{
    static std::function<bool(const std::string&)> opener;
    return opener;
}

std::string DataFolder()
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::weakly_canonical(GetShippedDataFolder(), error);
    return error ? std::string() : folder.string();
}

}  // namespace

bool IsOpenableUrl(const std::string& url)
{
    if (url.rfind("https://", 0) == 0)
        return url.find_first_of(" \t\r\n\"'<>") == std::string::npos;
    if (url.rfind("file://", 0) != 0)
        return false;
    // A shipped page, named by its canonical path.
    std::error_code error;
    const std::filesystem::path path = std::filesystem::weakly_canonical(url.substr(7), error);
    const std::string folder = DataFolder();
    return !error && !folder.empty() && path.parent_path().string() == folder &&
           std::filesystem::is_regular_file(path, error);
}

bool OpenUrl(const std::string& url)
{
    if (!IsOpenableUrl(url))
        return false;
    if (Opener())
        return Opener()(url);
    return wxLaunchDefaultBrowser(wxString::FromUTF8(url));
}

void SetUrlOpener(std::function<bool(const std::string&)> opener)
{
    Opener() = std::move(opener);
}
