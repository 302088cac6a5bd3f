#pragma once
// The actions that the installer calls during setup, each with the installer's parameter block,
// which carries its variables: each action reads its input from a variable and reports through a
// variable and its result. On Linux there is no code signature of the Windows kind to check and no
// file-system redirection of 32-bit programs: those actions answer that nothing was verified or
// switched. Setting permissions makes an installed file writable by its owner only; it never opens
// a file to other users.
#include <cstddef>
#include <cstdint>

extern "C" {

// The installer's parameter block: fixed-width counts, then the two cell tables.
struct INSTALLER_PARAMETERS {
    uint8_t Unused[8];
    uint32_t Capacity;    // number of variable cells
    uint32_t NameWidth;   // bytes of one name cell
    uint32_t ValueWidth;  // bytes of one value cell
    uint32_t Count;       // variables in use: cells 0 to Count - 1
    char* Names;          // Capacity x NameWidth bytes; a cell holds "%NAME%"
    char* Values;         // Capacity x ValueWidth bytes
};
static_assert(offsetof(INSTALLER_PARAMETERS, Capacity) == 8);
static_assert(offsetof(INSTALLER_PARAMETERS, Count) == 20);
static_assert(offsetof(INSTALLER_PARAMETERS, Names) == 24);

// Signature check of APPFILENAME: SIGNED is set to "N" and stays so; 0, since nothing can be verified.
int Gateway7(INSTALLER_PARAMETERS* parameters);
// Permissions of FILENAME: write access of group and others removed; 1 when the file's mode was set.
int Gateway8(INSTALLER_PARAMETERS* parameters);
// OS64BIT: "Y" when this is a 32-bit build running on a 64-bit kernel; the result 1 then, else 0.
int Gateway9(INSTALLER_PARAMETERS* parameters);
// OS64REDIRECT: "N"; 0, since Linux redirects no paths of 32-bit programs.
int Gateway10(INSTALLER_PARAMETERS* parameters);
// 0: there is no redirection to turn back on.
int Gateway11(INSTALLER_PARAMETERS* parameters);
}

// Names of at most this many characters: "%NAME%" and its NUL fit 32 bytes.
constexpr size_t INSTALLER_NAME_LIMIT = 29;
// The value buffers of the actions.
constexpr size_t INSTALLER_VALUE_SIZE = 260;

// Copies the variable's value (looked up in the exact case of its cell) into value, at most
// size - 1 characters and a NUL, never more than its cell holds; an empty text when it is not there.
// False when the variable is not there.
bool GetInstallerVariable(const INSTALLER_PARAMETERS* parameters, const char* name, char* value, size_t size);
// Sets the variable's value, cut to its cell; adds the variable in the next free cell when it is not
// there. False when the table is full, the name is too long for a cell or the block is unusable.
bool SetInstallerVariable(INSTALLER_PARAMETERS* parameters, const char* name, const char* value);

// The class that the library has always exported; it holds nothing.
class CTamlow {
public:
    CTamlow& operator=(const CTamlow&) = default;
};
