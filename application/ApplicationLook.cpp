#include "ApplicationLook.h"

#include <array>
#include <cstdio>

namespace {

// A colour written as 0xRRGGBB.
constexpr COLORREF Hex(uint32_t rgb)
{
    return RGB(static_cast<BYTE>(rgb >> 16), static_cast<BYTE>(rgb >> 8), static_cast<BYTE>(rgb));
}

// Field order: menu bar face, text, bar border; toolbar top, bottom; highlight, its text; caption
// face, end, text; tab strip, selected tab, tab text; pane face, pane border; heading face, text;
// group face, text; chart frame.
constexpr LOOK_PALETTE Palette(std::array<uint32_t, 20> c)
{
    return {Hex(c[0]),  Hex(c[1]),  Hex(c[2]),  Hex(c[3]),  Hex(c[4]),  Hex(c[5]),  Hex(c[6]),
            Hex(c[7]),  Hex(c[8]),  Hex(c[9]),  Hex(c[10]), Hex(c[11]), Hex(c[12]), Hex(c[13]),
            Hex(c[14]), Hex(c[15]), Hex(c[16]), Hex(c[17]), Hex(c[18]), Hex(c[19])};
}

// Sand-coloured bars and panes, deep blue captions.
constexpr LOOK_PALETTE kSandAndBlue = Palette({0xECE9D8, 0x000000, 0xACA899, 0xFAF9F4, 0xE3DFCE, 0xC1D2EE, 0x000000,
                                               0x0B47B8, 0x2B6FDC, 0xFFFFFF, 0xE3DFCE, 0xFCFCFE, 0x000000, 0xECE9D8,
                                               0xACA899, 0xEBEADB, 0x000000, 0xDDD8C2, 0x000000, 0x7F9DB9});
// Light blue bars fading to a deeper blue, orange under the pointer, pale blue captions.
constexpr LOOK_PALETTE kCornflower = Palette({0xC4DAFA, 0x000000, 0x6F9DD9, 0xE3EFFF, 0x9EBEF5, 0xFFD58C, 0x000000,
                                              0xA6C4F2, 0xD7E6FB, 0x0A2A63, 0xB7CFF5, 0xFFFFFF, 0x000000, 0xD5E4FA,
                                              0x6F9DD9, 0xC9DCF7, 0x0A2A63, 0xB4CDF4, 0x0A2A63, 0x3C6BC4});
// Pale sea-green blue with teal captions.
constexpr LOOK_PALETTE kAqua = Palette({0xBFE0F0, 0x0B3A52, 0x7DB8D4, 0xEAF6FC, 0xB3DCEE, 0xFFE8A0, 0x1A1A1A,
                                        0x1C6489, 0x277AA2, 0xFFFFFF, 0xCDE9F5, 0xFFFFFF, 0x0B3A52, 0xDDEFF7,
                                        0x8EC3DA, 0xD0EAF5, 0x0B3A52, 0xBBDEEE, 0x0B3A52, 0x4A9CC2});
// Cool silver with slate captions.
constexpr LOOK_PALETTE kSilver = Palette({0xDDE1E7, 0x1E1E1E, 0x9BA3AE, 0xF7F8FA, 0xCDD2DA, 0xFFE7A2, 0x1E1E1E,
                                          0x4E5662, 0x646D7A, 0xFFFFFF, 0xD8DCE2, 0xFFFFFF, 0x1E1E1E, 0xE8EAED,
                                          0xA7AEB8, 0xE1E4E9, 0x1E1E1E, 0xCDD2D9, 0x1E1E1E, 0x8A929E});
// A black menu bar and captions over grey-blue toolbars.
constexpr LOOK_PALETTE kObsidian = Palette({0x2E3033, 0xF0F0F0, 0x141516, 0xD6D8DB, 0xA6AAB0, 0xFFD68A, 0x1A1A1A,
                                            0x1B1C1E, 0x3A3D41, 0xFFFFFF, 0x9FA4AA, 0xEEEFF0, 0x000000, 0xC8CBCF,
                                            0x3E4146, 0xB8BCC1, 0x000000, 0xA9AEB4, 0x000000, 0x2E3033});
// Neutral charcoal bars and captions, light grey toolbars.
constexpr LOOK_PALETTE kGraphite = Palette({0x454545, 0xFFFFFF, 0x262626, 0xE1E1E1, 0xBDBDBD, 0xFCE095, 0x000000,
                                            0x333333, 0x4F4F4F, 0xFFFFFF, 0xB5B5B5, 0xF5F5F5, 0x000000, 0xD4D4D4,
                                            0x575757, 0xC9C9C9, 0x000000, 0xBCBCBC, 0x000000, 0x454545});
// Soft sky blue with steel-blue captions.
constexpr LOOK_PALETTE kSkyBlue = Palette({0xDDE8F5, 0x15283F, 0xA5BFDD, 0xF4F8FD, 0xD3E1F2, 0xFDE59B, 0x000000,
                                           0x2A5A8F, 0x3D6FA8, 0xFFFFFF, 0xC9DAEE, 0xFFFFFF, 0x15283F, 0xCFDDEE,
                                           0x8DAED6, 0xDCE6F4, 0x15283F, 0xC1D4EC, 0x15283F, 0x5C86BC});
// Near-white bars and panes, grey captions.
constexpr LOOK_PALETTE kPearl = Palette({0xF0F2F5, 0x202020, 0xC3C8CF, 0xFFFFFF, 0xE3E7EC, 0xFDE59B, 0x000000,
                                         0x5A626C, 0x6B737D, 0xFFFFFF, 0xE1E5EA, 0xFFFFFF, 0x202020, 0xEEF0F3,
                                         0xB6BCC4, 0xE9ECF0, 0x202020, 0xD9DEE4, 0x202020, 0x9AA2AC});
// Khaki bars and panes with royal blue captions.
constexpr LOOK_PALETTE kKhaki = Palette({0xEEEDE5, 0x000000, 0xB4B09E, 0xFBFAF6, 0xDCD8C6, 0xC1D2EE, 0x000000,
                                         0x2B57A6, 0x4470BF, 0xFFFFFF, 0xDBD8CA, 0xFCFCFE, 0x000000, 0xEEEDE5,
                                         0xA7A38F, 0xE6E3D6, 0x000000, 0xD8D4C1, 0x000000, 0x8C8774});
// Blue-grey bars and panes with denim captions.
constexpr LOOK_PALETTE kBlueGrey = Palette({0xE9ECF1, 0x000000, 0xA0AAB7, 0xFAFBFC, 0xD5DBE3, 0xC4D7F0, 0x000000,
                                            0x3F5B85, 0x5874A0, 0xFFFFFF, 0xD2D9E2, 0xFFFFFF, 0x000000, 0xE3E7ED,
                                            0x97A3B3, 0xDDE3EA, 0x000000, 0xC9D2DE, 0x000000, 0x6F819C});
// A navy menu bar, slate-blue captions and panes, a yellow tab in front.
constexpr LOOK_PALETTE kNavy = Palette({0x293955, 0xFFFFFF, 0x1B2A43, 0xBCC7D8, 0x9FAECA, 0xFFE8A6, 0x000000,
                                        0x4D6082, 0x3E5277, 0xFFFFFF, 0x8D9DBA, 0xFFF29D, 0x000000, 0xB8C4D8,
                                        0x293955, 0xCED6E4, 0x000000, 0xBCC8DC, 0x000000, 0x293955});
// Charcoal and grey with orange accents.
constexpr LOOK_PALETTE kCarbon = Palette({0x1F1F1F, 0xE6E6E6, 0x000000, 0xD2D2D2, 0xB4B4B4, 0xF4A340, 0x000000,
                                          0x121212, 0x2C2C2C, 0xF29A38, 0x8A8A8A, 0xE0E0E0, 0x000000, 0xA9A9A9,
                                          0x1F1F1F, 0xC2C2C2, 0x000000, 0x9C9C9C, 0x000000, 0xF29A38});
// Flat warm grey everywhere, navy captions and selection.
constexpr LOOK_PALETTE kClassic = Palette({0xD4D0C8, 0x000000, 0x808080, 0xD4D0C8, 0xD4D0C8, 0x0A246A, 0xFFFFFF,
                                           0x0A246A, 0x3A6EA5, 0xFFFFFF, 0xD4D0C8, 0xE8E6E1, 0x000000, 0xD4D0C8,
                                           0x808080, 0xD4D0C8, 0x000000, 0xC0BCB4, 0x000000, 0x808080});
// White bars, lavender under the pointer, flat grey captions.
constexpr LOOK_PALETTE kLavender = Palette({0xF6F6F4, 0x000000, 0x8A867A, 0xF8F8F6, 0xEAE8E4, 0xB6BDD2, 0x000000,
                                            0xD8D5CE, 0xD8D5CE, 0x000000, 0xE2DFD9, 0xFFFFFF, 0x000000, 0xF0EFEC,
                                            0x8A867A, 0xEFEDE8, 0x000000, 0xE0DDD6, 0x000000, 0x0A246A});

// The submenu's looks in command order.
constexpr const LOOK_PALETTE* kCommandLooks[LOOK_COMMAND_COUNT] = {
    &kSandAndBlue, &kCornflower, &kAqua,   &kSilver,   &kObsidian, &kSilver, &kGraphite,
    &kSkyBlue,     &kPearl,      &kKhaki,  &kBlueGrey, &kNavy,     &kCarbon,
};

}  // namespace

const LOOK_PALETTE* FindLookPalette(int look)
{
    if (look >= 0 && look < LOOK_COMMAND_COUNT)
        return kCommandLooks[look];
    if (look == LOOK_BASE)
        return &kClassic;
    if (look == LOOK_OFFICE_XP)
        return &kLavender;
    return nullptr;
}

std::string LookColourText(COLORREF colour)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", static_cast<unsigned>(colour & 0xFF),
                  static_cast<unsigned>((colour >> 8) & 0xFF), static_cast<unsigned>((colour >> 16) & 0xFF));
    return text;
}

std::string BuildLookStyleSheet(const LOOK_PALETTE& p)
{
    const auto c = LookColourText;
    std::string css;
    css += "menubar { background-color: " + c(p.MenuBarFace) + "; background-image: none; color: " +
           c(p.MenuBarText) + "; box-shadow: inset 0 -1px " + c(p.BarBorder) + "; }\n";
    css += "menubar > menuitem { color: " + c(p.MenuBarText) + "; }\n";
    css += "menubar > menuitem:hover, menu menuitem:hover { background-color: " + c(p.Highlight) +
           "; color: " + c(p.HighlightText) + "; box-shadow: none; }\n";
    css += "toolbar { background-color: " + c(p.ToolBarBottom) + "; background-image: linear-gradient(to bottom, " +
           c(p.ToolBarTop) + ", " + c(p.ToolBarBottom) + "); border-bottom: 1px solid " + c(p.BarBorder) + "; }\n";
    css += "toolbar button:hover { background-image: none; background-color: " + c(p.Highlight) + "; color: " +
           c(p.HighlightText) + "; border-color: " + c(p.BarBorder) + "; }\n";
    css += "notebook > header { background-color: " + c(p.TabStrip) + "; border-color: " + c(p.PaneBorder) + "; }\n";
    css += "notebook > header > tabs > tab { background-color: " + c(p.TabStrip) + "; color: " + c(p.TabText) +
           "; }\n";
    css += "notebook > header > tabs > tab:checked { background-color: " + c(p.TabSelected) + "; color: " +
           c(p.TabText) + "; }\n";
    css += "treeview.view header button { background-image: none; background-color: " + c(p.HeaderFace) +
           "; color: " + c(p.HeaderText) + "; border-color: " + c(p.PaneBorder) + "; }\n";
    css += "paned > separator { background-image: none; background-color: " + c(p.PaneBorder) + "; }\n";
    css += "window.background { background-color: " + c(p.PaneFace) + "; }\n";
    return css;
}
