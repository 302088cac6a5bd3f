#pragma once
// The program's help: HTML pages shipped beside the program, opened in the desktop's browser. Only
// local pages and https addresses are ever handed to the desktop.
#include <functional>
#include <string>

#include "WinTypes.h"

// The page a Help command opens ("help-keyboard.html"); null for another command.
const char* HelpPageOf(UINT command);
// The file:// address of a shipped help page; empty when the page is not there.
std::string HelpPageUrl(const char* page);
// True for the addresses the program opens: https, and files of the shipped data folder.
bool IsOpenableUrl(const std::string& url);

// Opens the address in the desktop's browser; false when it is not openable or the desktop failed.
bool OpenUrl(const std::string& url);
// Replaces the desktop's browser (the window tests count the pages instead of starting one); an
// empty function gives the browser back.
void SetUrlOpener(std::function<bool(const std::string&)> opener);
