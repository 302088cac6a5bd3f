#pragma once
// What the program asks of the desktop around it: its own folder, the user's documents folder that
// file dialogs start in, the file dialogs' folder and wildcard texts, and the system's name for the
// About box.
#include <string>
#include <string_view>

// The folder of the running program (from /proc/self/exe, with its trailing '/') followed by the
// file name.
std::string GetModuleFolderPath(std::string_view fileName);

// The user's documents folder: XDG_DOCUMENTS_DIR of $XDG_CONFIG_HOME/user-dirs.dirs (or
// ~/.config/user-dirs.dirs) when it names an existing folder, else $HOME.
std::string GetDocumentsFolder();
// The documents folder named by the text of a user-dirs.dirs file, with $HOME replaced by home;
// empty when the text does not name one.
std::string DocumentsFolderFromUserDirs(std::string_view userDirs, std::string_view home);

// Splits a path at its last '/' into the folder a file dialog starts in and the file name it offers;
// the root keeps its '/'. An empty path, or one without a folder, gives the documents folder and no
// file name.
void PrepareFileDialogPaths(std::string_view path, std::string* folder, std::string* fileName);

// Turns a filter list of the form "Capture Files (*.zcf)|*.zcf|All Files (*.*)|*.*||" (its last
// character separates the entries) into the wildcard text of a wx file dialog: descriptions and
// patterns joined by '|', the empty entries at the end dropped, and "*.*" written "*" so that it
// also matches names without a dot.
std::string FilterListToWildcard(std::string_view filterList);

// "Debian GNU/Linux 12 (bookworm), Linux 6.1.0-18-amd64, x86_64": the distribution's PRETTY_NAME
// from /etc/os-release, the kernel and the machine.
std::string GetSystemVersionText();
// The same text from an os-release file's contents and uname's system name, release and machine.
std::string FormatSystemVersionText(std::string_view osRelease, std::string_view system, std::string_view release,
                                    std::string_view machine);
