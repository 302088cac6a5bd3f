#include "GzipInflate.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include <zlib.h>

#include "RegularFile.h"

namespace {
constexpr unsigned kChunk = 64 * 1024;

// The regular file open for reading when it starts with the gzip magic, else -1. Only a regular file
// is read: a named pipe would hold the open, and the read, for good.
int OpenGzipFile(const char* path)
{
    const REGULAR_FILE file = OpenRegularFile(path);
    if (file.Fd < 0)
        return -1;
    unsigned char magic[2] = {};
    if (pread(file.Fd, magic, sizeof magic, 0) == 2 && magic[0] == 0x1F && magic[1] == 0x8B)
        return file.Fd;
    close(file.Fd);
    return -1;
}

std::string TempFolder()
{
    const char* dir = std::getenv("TMPDIR");
    if (dir != nullptr && dir[0] == '/' && access(dir, W_OK | X_OK) == 0)
        return dir;
    if (access("/tmp", W_OK | X_OK) == 0)
        return "/tmp";
    return ".";
}

bool WriteAll(int fd, const unsigned char* data, size_t length)
{
    while (length > 0) {
        const ssize_t written = write(fd, data, length);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

InflateEnd CopyInflated(gzFile source, int target, ULONGLONG limit, ULONGLONG compressedSize,
                        const InflateProgress& progress)
{
    std::vector<unsigned char> chunk(kChunk);
    ULONGLONG total = 0;
    for (;;) {
        const ULONGLONG room = limit - total;
        const unsigned want = room < kChunk ? static_cast<unsigned>(room) : kChunk;
        if (want == 0) {
            // The limit is reached; one byte more tells a stream that ends here from a longer one.
            unsigned char probe = 0;
            return gzread(source, &probe, 1) > 0 ? InflateEnd::Limit : InflateEnd::Complete;
        }
        const int got = gzread(source, chunk.data(), want);
        if (got < 0)
            return InflateEnd::Damaged;
        if (got == 0) {
            // A cut-short stream also reads as 0 bytes; only the stream's error state tells.
            int status = Z_OK;
            gzerror(source, &status);
            return status == Z_OK ? InflateEnd::Complete : InflateEnd::Damaged;
        }
        if (!WriteAll(target, chunk.data(), static_cast<size_t>(got)))
            return InflateEnd::WriteFailed;
        total += static_cast<ULONGLONG>(got);
        if (progress) {
            const z_off_t read = gzoffset(source);
            if (!progress(read > 0 ? static_cast<ULONGLONG>(read) : 0, compressedSize))
                return InflateEnd::Cancelled;
        }
    }
}
}  // namespace

BOOL InflateToTempFile(const char* path, std::string* tempName, ULONGLONG limit, const InflateProgress& progress,
                       InflateEnd* end)
{
    *end = InflateEnd::NotGzip;
    if (path == nullptr || tempName == nullptr)
        return FALSE;
    const int fd = OpenGzipFile(path);
    if (fd < 0)
        return FALSE;
    struct stat info {};
    const ULONGLONG compressedSize = fstat(fd, &info) == 0 ? static_cast<ULONGLONG>(info.st_size) : 0;
    *end = InflateEnd::WriteFailed;
    std::string name = TempFolder() + "/zelXXXXXX";
    // mkstemp creates the file exclusively with mode 0600: no other user can read or replace it.
    const int target = mkstemp(name.data());
    if (target < 0) {
        close(fd);
        return FALSE;
    }
    gzFile source = gzdopen(fd, "rb");
    if (source == nullptr) {
        close(fd);
        close(target);
        unlink(name.c_str());
        return FALSE;
    }
    // Larger reads from the file than the default 8 KB: a big capture inflates noticeably faster.
    gzbuffer(source, kChunk);
    *end = CopyInflated(source, target, limit, compressedSize, progress);
    gzclose(source);
    const bool closed = close(target) == 0;
    if (!closed && *end != InflateEnd::Cancelled)
        *end = InflateEnd::WriteFailed;
    if (*end == InflateEnd::WriteFailed || *end == InflateEnd::Cancelled) {
        // A full disk leaves a copy of unknown extent: better no copy than a silently short one.
        unlink(name.c_str());
        return FALSE;
    }
    *tempName = name;
    return TRUE;
}

BOOL InflateToTempFile(const char* path, std::string* tempName, ULONGLONG limit, BOOL* complete)
{
    InflateEnd end = InflateEnd::NotGzip;
    const BOOL inflated = InflateToTempFile(path, tempName, limit, InflateProgress(), &end);
    if (complete != nullptr)
        *complete = inflated && end == InflateEnd::Complete ? TRUE : FALSE;
    return inflated;
}

void RemoveTempFile(const std::string& tempName)
{
    if (!tempName.empty())
        unlink(tempName.c_str());
}
