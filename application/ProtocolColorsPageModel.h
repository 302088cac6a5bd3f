#pragma once
// The "Protocol Colors" page without its window: a working copy of the 232 protocol display styles,
// the row selected in the protocol tree and the colour the colour bar shows. A colour chosen on the
// bar belongs to the selected row; it is written into the copy when another row is selected and
// when the page commits. Only the colours of the copy reach the application's styles on commit:
// faces, sizes and weights of the live styles stay as they are.
#include <array>

#include "ProtocolStyles.h"

constexpr const char* DISPLAY_OPTIONS_CAPTION = "Display Options";  // string 5015

class CProtocolColorsPageModel {
public:
    // The copy of the live styles; the first row is selected and the bar shows its colour.
    explicit CProtocolColorsPageModel(const CProtocolStyles& live);

    COLORREF GetColour(int row) const;
    int GetSelected() const { return m_Selected; }
    COLORREF GetBarColour() const { return m_Bar; }
    // The user picked a colour on the bar (or through "Other...").
    void SetBarColour(COLORREF colour) { m_Bar = colour; }
    // The tree's focus moved to row: the row selected before takes the bar's colour (its row number
    // is returned, -1 when none, so its item can be recoloured); the bar shows the new row's colour.
    int Select(int row);

    // "Reset to Defaults": the copy's colours from the default styles. "Reset to Black": all black.
    // The bar follows the selected row, so that the reset also holds for that row.
    void ResetToDefaults();
    void ResetToBlack();

    // OK: the selected row takes the bar's colour, then every row's colour goes to the live styles.
    void Commit(CProtocolStyles& live);

private:
    std::array<PROTOCOL_STYLE, PROTOCOL_STYLE_COUNT> m_Copy;
    int m_Selected = -1;
    COLORREF m_Bar = 0;
};
