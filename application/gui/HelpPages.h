#pragma once
// Addresses handed to the desktop's browser (the links of the credits). Only https addresses and
// files of the shipped data folder are ever handed over.
#include <functional>
#include <string>

#include "WinTypes.h"

// True for the addresses the program opens: https, and files of the shipped data folder.
bool IsOpenableUrl(const std::string& url);

// Opens the address in the desktop's browser; false when it is not openable or the desktop failed.
bool OpenUrl(const std::string& url);
// Replaces the desktop's browser (the window tests count the addresses instead of starting one); an
// empty function gives the browser back.
void SetUrlOpener(std::function<bool(const std::string&)> opener);
