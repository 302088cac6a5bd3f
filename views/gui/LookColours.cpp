#include "LookColours.h"

#include <string>

#include "ToolkitStyleSheet.h"

namespace {

const LOOK_PALETTE* g_Installed = nullptr;

}  // namespace

bool InstallLook(const LOOK_PALETTE* palette)
{
    g_Installed = palette;
    return InstallToolkitStyleSheet(palette != nullptr ? BuildLookStyleSheet(*palette) : std::string());
}

const LOOK_PALETTE* InstalledLook()
{
    return g_Installed;
}

wxColour ToLookColour(COLORREF colour)
{
    return wxColour(static_cast<unsigned char>(colour & 0xFF), static_cast<unsigned char>((colour >> 8) & 0xFF),
                    static_cast<unsigned char>((colour >> 16) & 0xFF));
}
