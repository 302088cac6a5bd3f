#include "UserFolders.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    return home != nullptr && *home != '\0' ? home : "/tmp";
}

std::string XdgFolder(const char* variable, const char* fallback)
{
    const char* value = std::getenv(variable);
    std::string base = value != nullptr && value[0] == '/' ? value : HomeFolder() + fallback;
    std::string folder = base + "/zelna";
    EnsureFolder(folder);
    return folder;
}
}  // namespace

std::string GetUserConfigFolder()
{
    return XdgFolder("XDG_CONFIG_HOME", "/.config");
}

std::string GetUserDataFolder()
{
    return XdgFolder("XDG_DATA_HOME", "/.local/share");
}

std::string GetShippedDataFolder()
{
    const char* value = std::getenv("ZELNA_DATA_DIR");
    if (value != nullptr && *value != '\0')
        return value;
#ifdef ZELNA_DATA_DIR
    return ZELNA_DATA_DIR;
#else
    return "data";
#endif
}

bool EnsureFolder(const std::string& path, unsigned mode)
{
    if (path.empty())
        return false;
    struct stat info {};
    if (stat(path.c_str(), &info) == 0)
        return S_ISDIR(info.st_mode);
    const size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !EnsureFolder(path.substr(0, slash), mode))
        return false;
    return mkdir(path.c_str(), mode) == 0 || errno == EEXIST;
}

bool WriteFileAtomically(const std::string& path, const void* data, size_t length, unsigned mode)
{
    std::string temporary = path + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        return false;
    bool ok = fchmod(fd, mode) == 0;
    const auto* bytes = static_cast<const unsigned char*>(data);
    size_t written = 0;
    while (ok && written < length) {
        const ssize_t n = write(fd, bytes + written, length - written);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            written += static_cast<size_t>(n);
    }
    ok = ok && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (ok)
        ok = rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok)
        unlink(temporary.c_str());
    return ok;
}

bool ReadWholeFile(const std::string& path, std::vector<unsigned char>* out, size_t limit)
{
    // Without waiting: a named pipe put in a file's place would hold the open until someone wrote to it.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<size_t>(info.st_size) <= limit;
    if (ok) {
        out->resize(static_cast<size_t>(info.st_size));
        size_t done = 0;
        while (ok && done < out->size()) {
            const ssize_t n = read(fd, out->data() + done, out->size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            ok = n > 0;
            if (ok)
                done += static_cast<size_t>(n);
        }
    }
    close(fd);
    return ok;
}

bool ReadFileStart(const std::string& path, std::vector<unsigned char>* out, size_t length)
{
    out->clear();
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (ok) {
        out->resize(length);
        size_t done = 0;
        while (done < length) {
            const ssize_t n = read(fd, out->data() + done, length - done);
            if (n < 0 && errno == EINTR)
                continue;
            ok = n >= 0;
            if (n <= 0)
                break;
            done += static_cast<size_t>(n);
        }
        out->resize(done);
    }
    close(fd);
    return ok;
}
