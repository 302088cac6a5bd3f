#pragma once
// What the names dialogs and the address tools use of the program: the names database, the
// formatter, the settings records and store, the main frame's services and the engine's switch for
// the tools' own traffic. The application fills one and hands it to every tool window it opens.
#include <functional>

class CLocaleFormatter;
class CNetworkNames;
class CSettingsStore;
class IFrameServices;
struct APP_SETTINGS;
struct NETWORK_NAME_SETTINGS;

struct TOOL_SERVICES {
    CNetworkNames* Names = nullptr;
    const CLocaleFormatter* Formatter = nullptr;
    APP_SETTINGS* Settings = nullptr;
    NETWORK_NAME_SETTINGS* NameSettings = nullptr;
    CSettingsStore* Store = nullptr;
    IFrameServices* Frame = nullptr;
    // Told true while a ping series runs and false after: the engine leaves the tool's traffic out.
    std::function<void(bool)> IgnoreToolTraffic;
    // Called after the name settings changed, so the database obeys them at once.
    std::function<void()> NameSettingsChanged;
};
