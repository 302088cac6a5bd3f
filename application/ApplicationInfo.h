#pragma once
// Who the program says it is: the title on its windows and in its document strings, and the version
// that it writes into its settings and shows in its About box.
#include <cstdint>

inline constexpr const char* APPLICATION_TITLE = "Veltrix/Ethernet";
inline constexpr const char* DOCUMENT_TYPE_NAME = "Veltrix Packet Capture";

inline constexpr uint32_t PRODUCT_VERSION_MAJOR = 6;
inline constexpr uint32_t PRODUCT_VERSION_MINOR = 3;
inline constexpr uint32_t PRODUCT_VERSION_BUILD = 0;

// The settings' "VersionNumber": major in the top byte, minor in the next, the build in the low word.
constexpr uint32_t SettingsVersionNumber()
{
    return (PRODUCT_VERSION_MAJOR << 24) | (PRODUCT_VERSION_MINOR << 16) | PRODUCT_VERSION_BUILD;
}
static_assert(SettingsVersionNumber() == 0x06030000);
