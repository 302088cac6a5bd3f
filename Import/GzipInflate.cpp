#include "GzipInflate.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include <zlib.h>

namespace {
constexpr unsigned kChunk = 64 * 1024;

bool IsGzipFile(const char* path)
{
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    unsigned char magic[2] = {};
    const ssize_t got = read(fd, magic, sizeof magic);
    close(fd);
    return got == 2 && magic[0] == 0x1F && magic[1] == 0x8B;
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

enum class InflateEnd { Complete, Damaged, Limit, WriteFailed };

InflateEnd CopyInflated(gzFile source, int target, ULONGLONG limit)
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
    }
}
}  // namespace

BOOL InflateToTempFile(const char* path, std::string* tempName, ULONGLONG limit, BOOL* complete)
{
    if (complete != nullptr)
        *complete = FALSE;
    if (path == nullptr || tempName == nullptr || !IsGzipFile(path))
        return FALSE;
    std::string name = TempFolder() + "/zelXXXXXX";
    // mkstemp creates the file exclusively with mode 0600: no other user can read or replace it.
    const int target = mkstemp(name.data());
    if (target < 0)
        return FALSE;
    gzFile source = gzopen(path, "rb");
    if (source == nullptr) {
        close(target);
        unlink(name.c_str());
        return FALSE;
    }
    const InflateEnd end = CopyInflated(source, target, limit);
    gzclose(source);
    const bool closed = close(target) == 0;
    if (end == InflateEnd::WriteFailed || !closed) {
        // A full disk leaves a copy of unknown extent: better no copy than a silently short one.
        unlink(name.c_str());
        return FALSE;
    }
    if (complete != nullptr)
        *complete = end == InflateEnd::Complete ? TRUE : FALSE;
    *tempName = name;
    return TRUE;
}

void RemoveTempFile(const std::string& tempName)
{
    if (!tempName.empty())
        unlink(tempName.c_str());
}
