#pragma once
// The application's own View commands: the display switches and the sort interval. Each is a
// setting of the user's; a command changes it, and the menu asks the same rule for its mark.
#include "AppSettings.h"
#include "CaptureCommandRules.h"
#include "WinTypes.h"

// A sort interval command: the setting's code and the interval it stands for.
struct SORT_INTERVAL_COMMAND {
    UINT Command;
    DWORD Code;
    DWORD Seconds;
};
// Manual first, then the intervals in the order of their codes.
extern const SORT_INTERVAL_COMMAND SORT_INTERVAL_COMMANDS[11];
// The command's row; null for another command.
const SORT_INTERVAL_COMMAND* FindSortIntervalCommand(UINT command);

// Applies a display switch or a sort interval command to the settings; false for any other command.
// "Show Host Name" and "Show Address and Host Name" exclude each other: turning one on turns the
// other off. Use English Formatting is not applied here: it needs the user's consent and a restart.
bool ApplyAppSettingsCommand(APP_SETTINGS* settings, UINT command);

// The state of those commands and of Use English Formatting (greyed when the user's own formatting
// already is English (United States)); Known is false for any other command.
COMMAND_STATE GetAppSettingsCommandState(const APP_SETTINGS& settings, UINT command, bool localeIsEnglishUs);

// Whether the user's locale formats as English (United States): LC_ALL, LC_NUMERIC or LANG naming
// en_US (or the C locale, which formats the same way).
bool IsEnglishUsLocale(const char* lcAll, const char* lcNumeric, const char* lang);

// The question asked before Use English Formatting changes: the feature is "disabled" when the
// setting is on and "enabled" when it is off.
std::string EnglishFormattingQuestion(const APP_SETTINGS& settings);

// The kinds of active window that Reset Window Contents tells apart.
enum ACTIVE_WINDOW_KIND : int { ACTIVE_WINDOW_NONE, ACTIVE_WINDOW_CAPTURE, ACTIVE_WINDOW_OTHER };
// Reset Window Contents: in a capture window only while its capture runs (a view to reset, the
// capture not stopped, no loaded file); in any other window always; without a window never.
bool IsResetWindowContentsEnabled(ACTIVE_WINDOW_KIND kind, bool hasActiveView, bool captureStopped, bool fileLoaded);
