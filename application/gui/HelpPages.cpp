#include "HelpPages.h"

#include <filesystem>

#include <wx/utils.h>

#include "CommandIds.h"
#include "UserFolders.h"

namespace {

struct HELP_PAGE {
    UINT Command;
    const char* Page;
};

const HELP_PAGE kHelpPages[] = {
    {ID_HELP_GETTING_STARTED, "help-contents.html"},
    {ID_HELP_INDEX, "help-index.html"},
    {ID_HELP_SEARCH, "help-search.html"},
    {ID_HELP_KEYBOARD, "help-keyboard.html"},
    {ID_HELP_TOOLBAR, "help-toolbar.html"},
    {ID_HELP_USING, "help-using.html"},
};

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

const char* HelpPageOf(UINT command)
{
    for (const HELP_PAGE& row : kHelpPages)
        if (row.Command == command)
            return row.Page;
    return nullptr;
}

std::string HelpPageUrl(const char* page)
{
    if (page == nullptr)
        return {};
    const std::filesystem::path path = std::filesystem::path(DataFolder()) / page;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return {};
    return "file://" + path.string();
}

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
