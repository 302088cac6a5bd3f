#pragma once
// What a cell of a list or grid shows of a text wider than the cell: the cell keeps its width, and the
// text is cut on the side away from its alignment, with an ellipsis where it was cut, so that a cut
// figure never passes for a whole one ("…3m 15.403s" for "1d 19h 3m 15.403s" in a narrow right-aligned
// column). The drawing code measures; the rule lives here, without a window.
#include <functional>
#include <string>
#include <string_view>

enum class CellAlignment { Left, Centre, Right };

// The mark of a cut: U+2026 HORIZONTAL ELLIPSIS.
inline constexpr std::string_view CELL_ELLIPSIS = "\xE2\x80\xA6";

// The drawn width of a text in the cell's font, in the units of the cell's width.
using CellTextMeasure = std::function<int(std::string_view text)>;

// The text as a cell width wide shows it: the text itself when it fits; otherwise the most of it that
// fits beside the ellipsis, cut at whole characters: a right-aligned text loses its start (the
// ellipsis first), a left-aligned or centred one its end (the ellipsis last). Spaces beside the
// ellipsis are dropped. A cell too narrow for anything but the ellipsis shows the ellipsis alone. Each
// line of a text of several lines is fitted on its own.
std::string FitCellText(std::string_view text, int width, CellAlignment alignment, const CellTextMeasure& measure);
