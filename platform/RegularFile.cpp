#include "RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

REGULAR_FILE OpenRegularFile(const char* path)
{
    REGULAR_FILE file;
    if (path == nullptr || path[0] == '\0') {
        file.Error = ENOENT;
        return file;
    }
    const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        file.Error = errno;
        file.Access = file.Error == ENOENT || file.Error == ENOTDIR ? FileAccess::Missing : FileAccess::Unreadable;
        // A socket cannot be opened at all (ENXIO); it is named for what it is all the same.
        struct stat info {};
        if (file.Access == FileAccess::Unreadable && stat(path, &info) == 0 && !S_ISREG(info.st_mode)) {
            file.Access = FileAccess::NotRegular;
            file.Mode = info.st_mode;
        }
        return file;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        file.Error = errno;
        file.Access = FileAccess::Unreadable;
        close(fd);
        return file;
    }
    file.Mode = info.st_mode;
    if (!S_ISREG(info.st_mode)) {
        file.Access = FileAccess::NotRegular;
        close(fd);
        return file;
    }
    // Reads of a regular file wait for the disk as usual.
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0)
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    file.Fd = fd;
    file.Access = FileAccess::Regular;
    return file;
}

std::string FileKindName(mode_t mode)
{
    switch (mode & S_IFMT) {
    case S_IFREG:
        return "a file";
    case S_IFDIR:
        return "a folder";
    case S_IFIFO:
        return "a named pipe (FIFO)";
    case S_IFSOCK:
        return "a socket";
    case S_IFCHR:
        return "a character device";
    case S_IFBLK:
        return "a block device";
    default:
        return "not a regular file";
    }
}
