#include "CellTextFit.h"

#include <vector>

namespace {

bool IsContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The offsets at which a character starts, and the text's end.
std::vector<size_t> CharacterStarts(std::string_view text)
{
    std::vector<size_t> starts;
    for (size_t i = 0; i < text.size(); ++i)
        if (!IsContinuationByte(text[i]))
            starts.push_back(i);
    starts.push_back(text.size());
    return starts;
}

// The part without the spaces that would stand next to the ellipsis.
std::string_view TrimSpaces(std::string_view text, bool front)
{
    if (front) {
        while (!text.empty() && text.front() == ' ')
            text.remove_prefix(1);
    } else {
        while (!text.empty() && text.back() == ' ')
            text.remove_suffix(1);
    }
    return text;
}

std::string FitLine(std::string_view line, int width, CellAlignment alignment, const CellTextMeasure& measure)
{
    if (line.empty() || measure(line) <= width)
        return std::string(line);
    const bool keepEnd = alignment == CellAlignment::Right;
    const std::vector<size_t> starts = CharacterStarts(line);
    const size_t characters = starts.size() - 1;
    // The kept part of `count` characters: the last ones of a right-aligned text, else the first.
    auto kept = [&](size_t count) {
        return keepEnd ? line.substr(starts[characters - count]) : line.substr(0, starts[count]);
    };
    auto shown = [&](size_t count) {
        const std::string_view part = TrimSpaces(kept(count), keepEnd);
        return keepEnd ? std::string(CELL_ELLIPSIS) + std::string(part) : std::string(part) + std::string(CELL_ELLIPSIS);
    };
    // The most characters that fit beside the ellipsis: the widths grow with the count.
    size_t fits = 0;
    size_t low = 1;
    size_t high = characters;  // the whole line does not fit
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (measure(shown(middle)) <= width) {
            fits = middle;
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return shown(fits);
}

}  // namespace

std::string FitCellText(std::string_view text, int width, CellAlignment alignment, const CellTextMeasure& measure)
{
    std::string fitted;
    for (;;) {
        const size_t end = text.find('\n');
        fitted += FitLine(text.substr(0, end), width, alignment, measure);
        if (end == std::string_view::npos)
            return fitted;
        fitted += '\n';
        text.remove_prefix(end + 1);
    }
}
