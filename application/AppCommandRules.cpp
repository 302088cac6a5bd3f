#include "AppCommandRules.h"

#include <cstring>
#include <string>

#include "CommandIds.h"

const SORT_INTERVAL_COMMAND SORT_INTERVAL_COMMANDS[11] = {
    {ID_SORT_MANUAL, 0, 0},
    {ID_SORT_EVERY_5_SECONDS, 1, 5},
    {ID_SORT_EVERY_10_SECONDS, 2, 10},
    {ID_SORT_EVERY_15_SECONDS, 3, 15},
    {ID_SORT_EVERY_30_SECONDS, 4, 30},
    {ID_SORT_EVERY_45_SECONDS, 5, 45},
    {ID_SORT_EVERY_MINUTE, 6, 60},
    {ID_SORT_EVERY_2_MINUTES, 7, 120},
    {ID_SORT_EVERY_3_MINUTES, 8, 180},
    {ID_SORT_EVERY_5_MINUTES, 9, 300},
    {ID_SORT_EVERY_10_MINUTES, 10, 600},
};

const SORT_INTERVAL_COMMAND* FindSortIntervalCommand(UINT command)
{
    for (const SORT_INTERVAL_COMMAND& row : SORT_INTERVAL_COMMANDS)
        if (row.Command == command)
            return &row;
    return nullptr;
}

namespace {

// The switches that toggle one setting.
struct SWITCH_COMMAND {
    UINT Command;
    DWORD APP_SETTINGS::*Setting;
    DWORD APP_SETTINGS::*Excluded;  // turned off when this one turns on; null for none
};

const SWITCH_COMMAND SWITCH_COMMANDS[] = {
    {ID_SHOW_ADAPTER_VENDOR, &APP_SETTINGS::ShowAdapterVendor, nullptr},
    {ID_SHOW_HOST_NAME, &APP_SETTINGS::ShowHostName, &APP_SETTINGS::ShowHostNameAndAddress},
    {ID_SHOW_ADDRESS_AND_HOST_NAME, &APP_SETTINGS::ShowHostNameAndAddress, &APP_SETTINGS::ShowHostName},
    {ID_MINIMIZE_APPLICATION_WINDOW, &APP_SETTINGS::MinimizeStatisticsWindow, nullptr},
    {ID_UPDATE_DATA_VIEW_AUTOMATICALLY, &APP_SETTINGS::UpdateDataViewAutomatically, nullptr},
};

const SWITCH_COMMAND* FindSwitch(UINT command)
{
    for (const SWITCH_COMMAND& row : SWITCH_COMMANDS)
        if (row.Command == command)
            return &row;
    return nullptr;
}

bool NamesEnglishUs(const char* value)
{
    if (value == nullptr || *value == '\0')
        return false;
    return std::strncmp(value, "en_US", 5) == 0 || std::strcmp(value, "C") == 0 || std::strcmp(value, "POSIX") == 0 ||
           std::strncmp(value, "C.", 2) == 0;
}

}  // namespace

bool ApplyAppSettingsCommand(APP_SETTINGS* settings, UINT command)
{
    if (const SORT_INTERVAL_COMMAND* sort = FindSortIntervalCommand(command)) {
        settings->SortType = sort->Code;
        settings->AutoSortInterval = sort->Seconds;
        return true;
    }
    const SWITCH_COMMAND* row = FindSwitch(command);
    if (row == nullptr)
        return false;
    const DWORD on = settings->*row->Setting == 1 ? 0 : 1;
    settings->*row->Setting = on;
    if (on == 1 && row->Excluded != nullptr)
        settings->*row->Excluded = 0;
    return true;
}

COMMAND_STATE GetAppSettingsCommandState(const APP_SETTINGS& settings, UINT command, bool localeIsEnglishUs)
{
    COMMAND_STATE state;
    if (const SORT_INTERVAL_COMMAND* sort = FindSortIntervalCommand(command)) {
        state = {true, true, settings.SortType == sort->Code};
    } else if (const SWITCH_COMMAND* row = FindSwitch(command)) {
        state = {true, true, settings.*row->Setting == 1};
    } else if (command == ID_ENGLISH_FORMATTING) {
        state = {true, !localeIsEnglishUs, settings.EnglishFormatting == 1};
    }
    return state;
}

bool IsEnglishUsLocale(const char* lcAll, const char* lcNumeric, const char* lang)
{
    // The first of them that is set decides, as the C library decides.
    for (const char* value : {lcAll, lcNumeric, lang})
        if (value != nullptr && *value != '\0')
            return NamesEnglishUs(value);
    return true;
}

std::string EnglishFormattingQuestion(const APP_SETTINGS& settings)
{
    return std::string("This feature requires that the application be exited so this feature can be ") +
           (settings.EnglishFormatting == 1 ? "disabled" : "enabled") +
           ".\n\nYou will need to restart the application. Do you want to continue?";
}

bool IsResetWindowContentsEnabled(ACTIVE_WINDOW_KIND kind, bool hasActiveView, bool captureStopped, bool fileLoaded)
{
    switch (kind) {
    case ACTIVE_WINDOW_CAPTURE: return hasActiveView && !captureStopped && !fileLoaded;
    case ACTIVE_WINDOW_OTHER: return true;
    default: return false;
    }
}
