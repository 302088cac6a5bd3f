#include "InstallerActions.h"

#include <sys/stat.h>
#include <sys/utsname.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The trace of the actions: silent in the shipped library.
void Trace(const char*, ...) {}

bool Usable(const INSTALLER_PARAMETERS* parameters)
{
    return parameters != nullptr && parameters->Names != nullptr && parameters->Values != nullptr &&
           parameters->NameWidth > 0 && parameters->ValueWidth > 0 && parameters->Count <= parameters->Capacity;
}

// "%NAME%", or empty when the name is missing or too long.
std::string KeyOf(const char* name)
{
    if (name == nullptr)
        return {};
    const size_t length = strnlen(name, INSTALLER_NAME_LIMIT + 1);
    if (length == 0 || length > INSTALLER_NAME_LIMIT)
        return {};
    return "%" + std::string(name, length) + "%";
}

// The cell whose name is the key, exact case; -1 when none.
long FindCell(const INSTALLER_PARAMETERS* parameters, const std::string& key)
{
    for (uint32_t cell = 0; cell < parameters->Count; ++cell) {
        const char* text = parameters->Names + static_cast<size_t>(cell) * parameters->NameWidth;
        if (strnlen(text, parameters->NameWidth) == key.size() && std::memcmp(text, key.data(), key.size()) == 0)
            return static_cast<long>(cell);
    }
    return -1;
}

void CopyBounded(char* cell, size_t width, const char* text)
{
    const size_t length = std::min(std::strlen(text), width - 1);
    std::memcpy(cell, text, length);
    cell[length] = '\0';
}

}  // namespace

bool GetInstallerVariable(const INSTALLER_PARAMETERS* parameters, const char* name, char* value, size_t size)
{
    if (value == nullptr || size == 0)
        return false;
    value[0] = '\0';
    const std::string key = KeyOf(name);
    if (!Usable(parameters) || key.empty())
        return false;
    const long cell = FindCell(parameters, key);
    if (cell < 0)
        return false;
    const char* text = parameters->Values + static_cast<size_t>(cell) * parameters->ValueWidth;
    const size_t length = std::min(strnlen(text, parameters->ValueWidth), size - 1);
    std::memcpy(value, text, length);
    value[length] = '\0';
    return true;
}

bool SetInstallerVariable(INSTALLER_PARAMETERS* parameters, const char* name, const char* value)
{
    const std::string key = KeyOf(name);
    if (!Usable(parameters) || key.empty() || value == nullptr)
        return false;
    long cell = FindCell(parameters, key);
    if (cell < 0) {
        // A key that its cell cannot hold whole would be found under another name later.
        if (parameters->Count >= parameters->Capacity || key.size() >= parameters->NameWidth)
            return false;
        cell = static_cast<long>(parameters->Count);
        CopyBounded(parameters->Names + static_cast<size_t>(cell) * parameters->NameWidth, parameters->NameWidth,
                    key.c_str());
        ++parameters->Count;
    }
    CopyBounded(parameters->Values + static_cast<size_t>(cell) * parameters->ValueWidth, parameters->ValueWidth, value);
    return true;
}

extern "C" {

int Gateway7(INSTALLER_PARAMETERS* parameters)
{
    char path[INSTALLER_VALUE_SIZE];
    GetInstallerVariable(parameters, "APPFILENAME", path, sizeof path);
    SetInstallerVariable(parameters, "SIGNED", "N");
    Trace("The signature of the \"%s\" file cannot be verified on this system.\n", path);
    return 0;
}

int Gateway8(INSTALLER_PARAMETERS* parameters)
{
    char path[INSTALLER_VALUE_SIZE];
    GetInstallerVariable(parameters, "FILENAME", path, sizeof path);
    struct stat info {};
    if (path[0] == '\0' || lstat(path, &info) != 0 || !S_ISREG(info.st_mode))
        return 0;
    const bool set = chmod(path, info.st_mode & 0755) == 0;
    Trace("Setting permissions on %s %s", path, set ? "succeeded" : "failed");
    return set ? 1 : 0;
}

int Gateway9(INSTALLER_PARAMETERS* parameters)
{
    int wide = 0;
    if constexpr (sizeof(void*) == 4) {
        utsname names{};
        wide = uname(&names) == 0 && std::strstr(names.machine, "64") != nullptr ? 1 : 0;
    }
    SetInstallerVariable(parameters, "OS64BIT", wide != 0 ? "Y" : "N");
    return wide;
}

int Gateway10(INSTALLER_PARAMETERS* parameters)
{
    SetInstallerVariable(parameters, "OS64REDIRECT", "N");
    return 0;
}

int Gateway11(INSTALLER_PARAMETERS*)
{
    return 0;
}
}
