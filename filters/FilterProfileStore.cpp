#include "FilterProfileStore.h"

#include <cstdio>
#include <strings.h>
#include <sys/stat.h>

#include "CaptureFilterProfile.h"
#include "UserFolders.h"

namespace {
// A profiles file is under a megabyte; anything far larger is not one and is not read into memory.
constexpr size_t kProfileFileLimit = 4u << 20;

bool IsContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
}  // namespace

void SetProfileNameField(char* field, size_t fieldSize, const char* name)
{
    std::memset(field, 0, fieldSize);
    size_t length = std::strlen(name);
    const size_t limit = std::min(static_cast<size_t>(MAX_PROFILE_NAME), fieldSize - 1);
    if (length > limit) {
        length = limit;
        while (length > 0 && IsContinuationByte(name[length]))
            --length;
    }
    std::memcpy(field, name, length);
}

bool ProfileNamesEqual(const char* a, const char* b)
{
    return strcasecmp(a, b) == 0;
}

ProfileFileRead ReadProfileFile(const std::string& path, std::vector<BYTE>* bytes)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return ProfileFileRead::Missing;
    return ReadWholeFile(path, bytes, kProfileFileLimit) ? ProfileFileRead::Read : ProfileFileRead::Unreadable;
}

std::string ProfilesUserFolder()
{
    return GetUserConfigFolder();
}

std::string ProfilesShippedFolder()
{
    return GetShippedDataFolder();
}

bool WriteProfilesFile(const std::string& path, const std::vector<BYTE>& image)
{
    return WriteFileAtomically(path, image.data(), image.size(), 0600);
}

bool SetAsideDamagedFile(const std::string& path)
{
    return std::rename(path.c_str(), (path + ".damaged").c_str()) == 0;
}
