#include "ShellFolders.h"

#include <cctype>

#include <algorithm>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <vector>

#include "UserFolders.h"

namespace {
// The files read here are a few hundred bytes; anything far larger is not what they should be.
constexpr size_t SMALL_FILE_LIMIT = 64 * 1024;

std::string ReadSmallFile(const std::string& path)
{
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(path, &bytes, SMALL_FILE_LIMIT))
        return {};
    return std::string(bytes.begin(), bytes.end());
}

bool IsFolder(const std::string& path)
{
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return home;
    const passwd* user = getpwuid(getuid());
    if (user != nullptr && user->pw_dir != nullptr && user->pw_dir[0] == '/')
        return user->pw_dir;
    return "/";
}

std::string_view Trim(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The value of NAME=value in a shell-style assignment file (user-dirs.dirs, os-release): quotes
// removed and backslash escapes resolved; empty when absent.
std::string AssignedValue(std::string_view text, std::string_view name)
{
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = Trim(text.substr(start, end - start));
        start = end + 1;
        if (line.size() <= name.size() || !line.starts_with(name) || line[name.size()] != '=')
            continue;
        std::string_view raw = line.substr(name.size() + 1);
        const char quote = raw.empty() ? '\0' : raw.front();
        if ((quote == '"' || quote == '\'') && raw.size() >= 2 && raw.back() == quote)
            raw = raw.substr(1, raw.size() - 2);
        std::string value;
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '\\' && quote != '\'' && i + 1 < raw.size())
                ++i;
            value += raw[i];
        }
        return value;
    }
    return {};
}
}  // namespace

std::string GetModuleFolderPath(std::string_view fileName)
{
    std::string folder;
    char buffer[4096];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length > 0) {
        const std::string program(buffer, static_cast<size_t>(length));
        folder = program.substr(0, program.find_last_of('/') + 1);
    }
    return folder + std::string(fileName);
}

std::string DocumentsFolderFromUserDirs(std::string_view userDirs, std::string_view home)
{
    std::string value = AssignedValue(userDirs, "XDG_DOCUMENTS_DIR");
    constexpr std::string_view HOME_PREFIX = "$HOME";
    if (value.starts_with(HOME_PREFIX) && (value.size() == HOME_PREFIX.size() || value[HOME_PREFIX.size()] == '/'))
        value = std::string(home) + value.substr(HOME_PREFIX.size());
    return !value.empty() && value.front() == '/' ? value : std::string();
}

std::string GetDocumentsFolder()
{
    const std::string home = HomeFolder();
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string configFolder = config != nullptr && config[0] == '/' ? config : home + "/.config";
    const std::string documents = DocumentsFolderFromUserDirs(ReadSmallFile(configFolder + "/user-dirs.dirs"), home);
    return IsFolder(documents) ? documents : home;
}

void PrepareFileDialogPaths(std::string_view path, std::string* folder, std::string* fileName)
{
    const size_t slash = path.find_last_of('/');
    if (path.empty() || slash == std::string_view::npos) {
        *folder = GetDocumentsFolder();
        fileName->clear();
        return;
    }
    *folder = std::string(path.substr(0, slash == 0 ? 1 : slash));
    *fileName = std::string(path.substr(slash + 1));
}

namespace {

std::string_view TrimSpaces(std::string_view text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::vector<std::string_view> SplitAt(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    for (size_t start = 0;;) {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

// The patterns as the GTK dialog takes them: literally, so no space after ';', and "*" for "*.*".
// The dialog matches them with their letters' case, where Windows did not: a pattern also stands
// in lower and in upper case, so that "*.hst" shows the "NAMES.HST" that the program itself writes
// with its default extension, and files named on Windows.
std::string WildcardPatterns(std::string_view patterns)
{
    std::vector<std::string> written;
    auto add = [&written](std::string pattern) {
        if (std::find(written.begin(), written.end(), pattern) == written.end())
            written.push_back(std::move(pattern));
    };
    for (std::string_view pattern : SplitAt(patterns, ';')) {
        pattern = TrimSpaces(pattern);
        if (pattern.empty())
            continue;
        if (pattern == "*.*") {
            add("*");
            continue;
        }
        std::string lower(pattern);
        std::string upper(pattern);
        for (size_t i = 0; i < pattern.size(); ++i) {
            lower[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(pattern[i])));
            upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(pattern[i])));
        }
        add(std::string(pattern));
        add(lower);
        add(upper);
    }
    std::string result;
    for (const std::string& pattern : written) {
        if (!result.empty())
            result += ';';
        result += pattern;
    }
    return result;
}

}  // namespace

std::string FilterListToWildcard(std::string_view filterList)
{
    if (filterList.empty())
        return {};
    // The list names its separator by ending with it; a list cut before its end uses '|'.
    const char last = filterList.back();
    const bool endsWithSeparator = !std::isalnum(static_cast<unsigned char>(last)) && last != '*' && last != ')';
    const std::vector<std::string_view> parts = SplitAt(filterList, endsWithSeparator ? last : '|');
    std::string wildcard;
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty())
            break;  // the empty pair that ends the list
        const std::string patterns = WildcardPatterns(parts[i + 1]);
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

std::string FormatSystemVersionText(std::string_view osRelease, std::string_view system, std::string_view release,
                                    std::string_view machine)
{
    std::string name = AssignedValue(osRelease, "PRETTY_NAME");
    if (name.empty())
        name = AssignedValue(osRelease, "NAME");
    std::string text = name;
    std::string kernel(system);
    if (!release.empty())
        kernel += (kernel.empty() ? "" : " ") + std::string(release);
    for (const std::string_view part : {std::string_view(kernel), machine}) {
        if (part.empty())
            continue;
        if (!text.empty())
            text += ", ";
        text += part;
    }
    return text;
}

std::string GetSystemVersionText()
{
    std::string osRelease = ReadSmallFile("/etc/os-release");
    if (osRelease.empty())
        osRelease = ReadSmallFile("/usr/lib/os-release");
    utsname names {};
    if (uname(&names) != 0)
        return FormatSystemVersionText(osRelease, "", "", "");
    return FormatSystemVersionText(osRelease, names.sysname, names.release, names.machine);
}
