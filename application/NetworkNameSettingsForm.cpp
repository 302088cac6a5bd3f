#include "NetworkNameSettingsForm.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace {

bool ReadDays(const std::string& text, DWORD* days)
{
    size_t first = 0;
    while (first < text.size() && std::isspace(static_cast<unsigned char>(text[first])))
        ++first;
    size_t last = text.size();
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1])))
        --last;
    if (first == last || last - first > 3)
        return false;
    DWORD value = 0;
    for (size_t i = first; i < last; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
        value = value * 10 + static_cast<DWORD>(text[i] - '0');
    }
    if (value > REMOVE_AFTER_DAYS_MAX)
        return false;
    *days = value;
    return true;
}

}  // namespace

NAME_SETTINGS_FORM LoadNameSettingsForm(const APP_SETTINGS& settings, const NETWORK_NAME_SETTINGS& names)
{
    NAME_SETTINGS_FORM form;
    form.CaptureAddresses = settings.EnableNetworkNames != 0;
    form.RemoveUnused = names.RemoveNames != 0;
    form.Days = std::to_string(names.RemoveAfterDays);
    form.ReverseLookups = names.ReverseDNSLookup != 0;
    form.PassiveResolution = names.PassiveNameResolution != 0;
    for (int i = 0; i < 6; ++i)
        form.Kinds[i] = (names.NetworkNameTypes & (1u << i)) != 0;
    return form;
}

bool StoreNameSettingsForm(const NAME_SETTINGS_FORM& form, APP_SETTINGS* settings, NETWORK_NAME_SETTINGS* names,
                           std::string* message)
{
    DWORD days = 0;
    if (!ReadDays(form.Days, &days)) {
        char text[80];
        std::snprintf(text, sizeof text, "The value specified must be between %d and %d.", 0, REMOVE_AFTER_DAYS_MAX);
        *message = text;
        return false;
    }
    settings->EnableNetworkNames = form.CaptureAddresses ? 1 : 0;
    names->RemoveNames = form.RemoveUnused ? 1 : 0;
    names->RemoveAfterDays = days;
    names->ReverseDNSLookup = form.ReverseLookups ? 1 : 0;
    names->PassiveNameResolution = form.PassiveResolution ? 1 : 0;
    DWORD kinds = 0;
    for (int i = 0; i < 6; ++i)
        if (form.Kinds[i])
            kinds |= 1u << i;
    names->NetworkNameTypes = kinds;
    return true;
}
