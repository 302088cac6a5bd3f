#pragma once
// The program's own style sheet for the toolkit: one sheet at a time, given to GTK for every window
// on the default screen above the desktop theme's rules, so that it restyles the toolkit's own bars,
// tabs, headings and panes at once. GTK's functions are taken from the library wx has loaded, as in
// TopLevelToolkit.h; without them nothing is installed.
#include <string>

// Puts css in place of the sheet installed before (an empty text only takes that one away). False,
// with nothing installed and the reason in *error, when the toolkit refuses a rule of the text.
bool InstallToolkitStyleSheet(const std::string& css, std::string* error = nullptr);
// The installed sheet as the toolkit read it back (its own notation), "" when none is installed.
std::string InstalledToolkitStyleSheet();
