#include "CaptureFileType.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <vector>

#include "ApplicationInfo.h"
#include "UserFolders.h"

namespace {
constexpr const char kPackageName[] = "zelna.xml";

// Text for XML content and attributes.
std::string XmlText(const char* text)
{
    std::string out;
    for (const char* p = text; *p != '\0'; ++p) {
        switch (*p) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += *p;
        }
    }
    return out;
}

// A path as one argument of an Exec line: quoted, with the characters the entry's rules escape.
std::string ExecArgument(const std::string& path)
{
    std::string out = "\"";
    for (char c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            out += "\\\\";
        if (c == '%')
            out += '%';
        out += c;
    }
    return out + "\"";
}

// The value of attribute `name` in the tag text, "" when absent.
std::string Attribute(const std::string& tag, const char* name)
{
    const std::string key = std::string(name) + "=\"";
    const size_t at = tag.find(key);
    if (at == std::string::npos)
        return "";
    const size_t end = tag.find('"', at + key.size());
    return end == std::string::npos ? "" : tag.substr(at + key.size(), end - at - key.size());
}
}  // namespace

std::string MakeCaptureMimePackage(const char* typeName)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    xml += std::string("  <mime-type type=\"") + CAPTURE_FILE_MIME_TYPE + "\">\n";
    xml += "    <comment>" + XmlText(typeName) + "</comment>\n";
    xml += std::string("    <glob pattern=\"") + CAPTURE_FILE_PATTERN + "\"/>\n";
    xml += "  </mime-type>\n</mime-info>\n";
    return xml;
}

std::string MakeCaptureDesktopEntry(const std::string& programPath, const char* title, BOOL compat)
{
    const std::string program = ExecArgument(programPath);
    std::string entry = "[Desktop Entry]\nType=Application\n";
    entry += std::string("Name=") + title + "\n";
    entry += "Exec=" + program + " %f\n";
    entry += std::string("MimeType=") + CAPTURE_FILE_MIME_TYPE + ";\n";
    entry += "NoDisplay=true\n";
    if (compat) {
        entry += "Icon=" + programPath + "\n";
        entry += "Actions=Print;\n\n[Desktop Action Print]\nName=Print\n";
        entry += "Exec=" + program + " /p %f\n";
    }
    return entry;
}

std::string FindPatternOwner(const std::string& mimePackagesFolder, const char* pattern, const char* ownPackage)
{
    DIR* folder = opendir(mimePackagesFolder.c_str());
    if (folder == nullptr)
        return "";
    std::string owner;
    while (dirent* item = readdir(folder)) {
        const std::string name = item->d_name;
        if (name == ownPackage || name.size() < 4 || name.compare(name.size() - 4, 4, ".xml") != 0)
            continue;
        std::vector<unsigned char> bytes;
        if (!ReadWholeFile(mimePackagesFolder + "/" + name, &bytes, 1u << 20))
            continue;
        const std::string xml(bytes.begin(), bytes.end());
        // The type of the mime-type element around each glob with the pattern.
        for (size_t at = xml.find("<glob"); at != std::string::npos; at = xml.find("<glob", at + 5)) {
            const size_t end = xml.find('>', at);
            if (end == std::string::npos || Attribute(xml.substr(at, end - at), "pattern") != pattern)
                continue;
            const size_t type = xml.rfind("<mime-type", at);
            if (type == std::string::npos)
                continue;
            owner = Attribute(xml.substr(type, xml.find('>', type) - type), "type");
            if (!owner.empty())
                break;
        }
        if (!owner.empty())
            break;
    }
    closedir(folder);
    return owner;
}

namespace {

enum class WritePolicy { Always, WhenOlderThanProgram };

// Writes the file unless the policy keeps the one that is there; TRUE when it is in place.
BOOL PlaceFile(const std::string& folder, const std::string& path, const std::string& text, WritePolicy policy,
               const std::string& programPath, BOOL* written)
{
    *written = FALSE;
    if (policy == WritePolicy::WhenOlderThanProgram) {
        struct stat existing {};
        if (stat(path.c_str(), &existing) == 0) {
            std::vector<unsigned char> bytes;
            if (ReadWholeFile(path, &bytes, 1u << 20) && std::string(bytes.begin(), bytes.end()) == text)
                return TRUE;
            struct stat program {};
            // A program file that cannot be found leaves every existing file alone.
            if (stat(programPath.c_str(), &program) != 0 || existing.st_mtime >= program.st_mtime)
                return TRUE;
        }
    }
    if (!EnsureFolder(folder, 0755) || !WriteFileAtomically(path, text.data(), text.size(), 0644))
        return FALSE;
    *written = TRUE;
    return TRUE;
}

CAPTURE_TYPE_REGISTRATION Register(const std::string& dataHome, const std::string& programPath, BOOL compat,
                                   WritePolicy policy)
{
    CAPTURE_TYPE_REGISTRATION result;
    const std::string packages = dataHome + "/mime/packages";
    const std::string applications = dataHome + "/applications";
    const std::string owner = FindPatternOwner(packages, CAPTURE_FILE_PATTERN, kPackageName);
    if (owner.empty() || owner == CAPTURE_FILE_MIME_TYPE) {
        const std::string xml = MakeCaptureMimePackage(DOCUMENT_TYPE_NAME);
        if (!PlaceFile(packages, packages + "/" + kPackageName, xml, policy, programPath, &result.MimePackage)) {
            result.Ok = FALSE;
            return result;
        }
    }
    const std::string entry = MakeCaptureDesktopEntry(programPath, APPLICATION_TITLE, compat);
    if (!PlaceFile(applications, applications + "/zelna.desktop", entry, policy, programPath, &result.DesktopEntry))
        result.Ok = FALSE;
    return result;
}

}  // namespace

BOOL RegisterCaptureFileType(const std::string& dataHome, const std::string& programPath, BOOL compat)
{
    return Register(dataHome, programPath, compat, WritePolicy::Always).Ok;
}

CAPTURE_TYPE_REGISTRATION RegisterCaptureFileTypeAtStart(const std::string& dataHome, const std::string& programPath,
                                                         BOOL compat)
{
    return Register(dataHome, programPath, compat, WritePolicy::WhenOlderThanProgram);
}

std::string GetUserDataHome()
{
    const std::string folder = GetUserDataFolder();
    const size_t slash = folder.find_last_of('/');
    return slash == std::string::npos || slash == 0 ? folder : folder.substr(0, slash);
}
