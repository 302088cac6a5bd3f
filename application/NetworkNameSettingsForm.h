#pragma once
// The values of the Network Name Settings dialog and how they go to and from the settings records:
// the gates of the names database, the ageing of unused names and the kinds of address it keeps.
#include <string>

#include "AppSettings.h"

struct NAME_SETTINGS_FORM {
    bool CaptureAddresses = false;   // EnableNetworkNames
    bool RemoveUnused = false;       // RemoveNames
    std::string Days;                // RemoveAfterDays, as typed
    bool ReverseLookups = false;
    bool PassiveResolution = false;
    // AppleTalk, IPv4, IPv6, IPX, MAC, NetBIOS: the bits 1, 2, 4, 8, 0x10, 0x20 of NetworkNameTypes.
    bool Kinds[6] = {};
};

constexpr int REMOVE_AFTER_DAYS_MAX = 90;

NAME_SETTINGS_FORM LoadNameSettingsForm(const APP_SETTINGS& settings, const NETWORK_NAME_SETTINGS& names);
// Checks the days (0 to 90, white space around them ignored) and writes the values; false with the
// message and nothing written when the days are out of range.
bool StoreNameSettingsForm(const NAME_SETTINGS_FORM& form, APP_SETTINGS* settings, NETWORK_NAME_SETTINGS* names,
                           std::string* message);
