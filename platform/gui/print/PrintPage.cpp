#include "PrintPage.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include <wx/brush.h>
#include <wx/pen.h>

#include "BitmapDrawing.h"
#include "PrintedTextFit.h"
#include "WindowText.h"

namespace {

// Room of a formatted text of the page's own operations.
constexpr size_t kPageTextSize = 5120;
constexpr size_t kCellTextSize = 4096;

std::string FormatText(size_t size, const char* format, va_list args)
{
    std::string text(size, '\0');
    const int n = std::vsnprintf(text.data(), size, format, args);
    text.resize(n < 0 ? 0 : std::min(static_cast<size_t>(n), size - 1));
    return text;
}

wxBrush BrushOf(UINT fill)
{
    if (fill & PF_GRAY)
        return wxBrush(wxColour(128, 128, 128));
    if (fill & PF_LTGRAY)
        return wxBrush(wxColour(192, 192, 192));
    if (fill & PF_DKGRAY)
        return wxBrush(wxColour(64, 64, 64));
    if (fill & PF_BLACK)
        return *wxBLACK_BRUSH;
    return *wxTRANSPARENT_BRUSH;
}

wxPenStyle PenStyleOf(UINT lineStyle, bool box)
{
    if (lineStyle & 0x2)
        return wxPENSTYLE_SHORT_DASH;
    if (lineStyle & 0x1)
        return wxPENSTYLE_DOT;
    if (!box && (lineStyle & 0x30))
        return wxPENSTYLE_DOT_DASH;
    return wxPENSTYLE_SOLID;
}

// Breaks text at blanks into lines no wider than width.
std::vector<wxString> SplitLines(const wxString& text)
{
    std::vector<wxString> lines;
    for (const wxString& line : wxSplit(text, '\n', '\0'))
        lines.push_back(line);
    if (lines.empty())
        lines.emplace_back();
    return lines;
}

std::vector<wxString> WrapWords(wxDC& dc, const wxString& text, int width)
{
    std::vector<wxString> lines;
    wxString line;
    for (const wxString& word : wxSplit(text, ' ', '\0')) {
        const wxString candidate = line.empty() ? word : line + " " + word;
        if (!line.empty() && dc.GetTextExtent(candidate).GetWidth() > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = candidate;
        }
    }
    lines.push_back(line);
    return lines;
}

}  // namespace

// ---- Regions -----------------------------------------------------------------------------------

BOOL CPrintRegion::Create(CPrintPage* page, int top, int left, int right, int bottom, UINT fill)
{
    if (top < 0 || left < 0 || right > page->GetPageWidth() || bottom > page->GetPageHeight())
        return FALSE;
    m_Page = page;
    Top = top;
    Left = left;
    Right = std::min(right, page->State().Right);
    Bottom = std::min(bottom, page->State().Bottom);
    Fill = fill;
    FirstRow = top + 1;
    InnerLeft = left + 2;
    if (fill != 0)
        page->DrawBox(Top, Left, Bottom, Right, 1, fill, 0);
    return TRUE;
}

void CPrintRegion::PrintTitle(const char* text, int pointSize, UINT style, UINT fill)
{
    m_Page->SaveState();
    PRINT_STATE& state = m_Page->State();
    state.Top = Top;
    state.Left = Left;
    state.Right = Right;
    state.Bottom = Bottom;
    state.Text = text;
    if (pointSize > 0)
        state.PointSize = pointSize;
    state.Style = (style == PRINT_KEEP ? state.Style : style) | PT_FILLED;
    state.Fill = fill;
    m_Page->MeasureText(state);
    const int height = state.LastHeight + 4;
    state.Bottom = Top + height;
    m_Page->DrawText(state, 1.0);
    m_Page->RestoreState();
    FirstRow = Top + height + 1;
}

void CPrintRegion::DrawBorder()
{
    m_Page->DrawBox(Top, Left, Bottom, Right, 1, 0, 0);
}

// ---- Table record --------------------------------------------------------------------------------

CPrintTableInfo::CPrintTableInfo() = default;
CPrintTableInfo::~CPrintTableInfo() = default;

// ---- Page ----------------------------------------------------------------------------------------

CPrintPage::CPrintPage(int left, int top, int right, int bottom, wxDC* dc, int mapMode) : m_DC(dc)
{
    const wxSize ppi = dc->GetPPI();
    m_ResolutionX = ppi.GetWidth() > 0 ? ppi.GetWidth() : 96;
    m_ResolutionY = ppi.GetHeight() > 0 ? ppi.GetHeight() : 96;
    m_OriginX = left;
    m_OriginY = top;
    m_Anisotropic = mapMode == 8;
    const int width = right - left;
    const int height = bottom - top;
    if (m_Anisotropic) {
        m_ScaleX = width > 0 ? 1000.0 / width : 1.0;
        m_ScaleY = height > 0 ? 1000.0 / height : 1.0;
        m_State.PageWidth = 1000;
        m_State.PageHeight = 1000;
    } else {
        m_State.PageWidth = width;
        m_State.PageHeight = height;
    }
    m_State.Right = m_State.PageWidth;
    m_State.Bottom = m_State.PageHeight;
    // Wide paper centres the layout: half of what the page has beyond 8 inches (portrait) or 10.5
    // inches (landscape), at most half an inch.
    const double inches = ToInches(m_State.PageWidth, true);
    const bool landscape = width > height;
    const double beyond = inches - (landscape ? 10.5 : 8.0);
    if (beyond > 0.0)
        m_State.Offset = ToDevice(std::min(beyond, 0.5) / 2.0, true);
    m_TextColour = dc->GetTextForeground().IsOk() ? dc->GetTextForeground() : *wxBLACK;
}

CPrintPage::~CPrintPage() = default;

int CPrintPage::ToDevice(double inches, bool horizontal) const
{
    if (inches <= 0.0)
        return 0;
    const double pixels = inches * (horizontal ? m_ResolutionX : m_ResolutionY);
    return static_cast<int>(pixels * (horizontal ? m_ScaleX : m_ScaleY));
}

double CPrintPage::ToInches(int units, bool horizontal) const
{
    if (units == 0)
        return 0.0;
    return units / (horizontal ? m_ScaleX : m_ScaleY) / (horizontal ? m_ResolutionX : m_ResolutionY);
}

void CPrintPage::SaveState()
{
    m_Saved.push_back(m_State);
}

void CPrintPage::RestoreState()
{
    if (m_Saved.empty())
        return;
    m_State = m_Saved.back();
    m_Saved.pop_back();
}

wxFont CPrintPage::FontOf(const PRINT_STATE& state) const
{
    // Point sizes are of the printed page: pixels of the device, scaled on an anisotropic page.
    const int pixels = std::max(1, static_cast<int>(state.PointSize * m_ResolutionY / 72.0));
    const bool fixed = (state.Style & PT_FIXED) != 0;
    wxFontInfo info(wxSize(0, pixels));
    info.Family(fixed ? wxFONTFAMILY_TELETYPE : wxFONTFAMILY_SWISS);
    info.FaceName(fixed ? "Courier New" : state.Face);
    if (state.Style & PT_BOLD)
        info.Bold();
    else if (fixed)
        info.Weight(600);
    info.Italic((state.Style & PT_ITALIC) != 0);
    info.Underlined((state.Style & PT_UNDERLINE) != 0);
    info.Strikethrough((state.Style & PT_STRIKEOUT) != 0);
    return wxFont(info);
}

void CPrintPage::MeasureText(PRINT_STATE& state)
{
    m_DC->SetFont(FontOf(state));
    const wxSize extent = m_DC->GetMultiLineTextExtent(WindowText(state.Text));
    const auto toLogical = [this](int pixels, bool horizontal) {
        return static_cast<int>(pixels * (horizontal ? m_ScaleX : m_ScaleY));
    };
    state.LastHeight = toLogical(extent.GetHeight(), false);
    state.LastLeft = state.Left;
    state.LastTop = state.Top;
    state.LastRight = state.Left + toLogical(extent.GetWidth(), true);
    state.LastBottom = state.Top + state.LastHeight;
    state.TextEnd = state.LastRight;
}

void CPrintPage::DrawText(PRINT_STATE& state, double factor)
{
    if (state.Text.empty())
        return;
    const wxFont font = FontOf(state);
    m_DC->SetFont(font);
    const auto x = [this, &state](int logical) { return m_OriginX + static_cast<int>((logical + state.Offset) / m_ScaleX); };
    const auto y = [this](int logical) { return m_OriginY + static_cast<int>(logical / m_ScaleY); };
    const wxRect rect(wxPoint(x(state.Left), y(state.Top)), wxPoint(x(state.Right), y(state.Bottom)));
    const wxString text = WindowText(state.Text);
    // A single-line text still breaks where it holds a line break.
    const bool single = (state.Style & PT_SINGLELINE) != 0;
    const std::vector<wxString> lines = single ? SplitLines(text) : WrapWords(*m_DC, text, rect.GetWidth());
    // A right-aligned line ends on the rectangle's right edge: it is whole when no wider than the
    // distance between the edges. A framed text (a heading) keeps off the frame's lines.
    if (single && (state.Style & PT_FIT) != 0) {
        const int frame = (state.Style & PT_FILLED) != 0 ? 2 : 0;
        FitPrintedText(*m_DC, font, state.PointSize, lines, rect.GetWidth() - 1 - frame);
    }
    const int lineHeight = m_DC->GetCharHeight();
    const int textHeight = static_cast<int>(lineHeight * static_cast<int>(lines.size()) * std::max(1.0, factor));
    int widest = 0;
    for (const wxString& line : lines)
        widest = std::max(widest, m_DC->GetTextExtent(line).GetWidth());

    if (state.Style & PT_FILLED) {
        m_DC->SetBrush(BrushOf(state.Fill));
        m_DC->SetPen(wxPen(m_TextColour, 1));
        m_DC->DrawRectangle(rect);
    }
    const bool white = (state.Style & PT_FILLED) != 0 && (state.Fill & (PF_BLACK | PF_DKGRAY)) != 0;
    m_DC->SetTextForeground(white ? *wxWHITE : m_TextColour);
    m_DC->SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const bool clip = (state.Style & PT_NOCLIP) == 0;
    if (clip)
        m_DC->SetClippingRegion(rect);
    int top = rect.GetTop();
    if (state.Style & PT_VCENTER)
        top += (rect.GetHeight() - lineHeight * static_cast<int>(lines.size())) / 2;
    int left = rect.GetLeft();
    for (const wxString& line : lines) {
        const int width = m_DC->GetTextExtent(line).GetWidth();
        if (state.Style & PT_CENTER)
            left = rect.GetLeft() + (rect.GetWidth() - width) / 2;
        else if (state.Style & PT_RIGHT)
            left = rect.GetRight() - width;
        m_DC->DrawText(line, left, top);
        top += static_cast<int>(lineHeight * std::max(1.0, factor));
    }
    if (clip)
        m_DC->DestroyClippingRegion();
    m_DC->SetTextForeground(m_TextColour);

    m_WidestCharacter = static_cast<int>(m_DC->GetTextExtent("W").GetWidth() * m_ScaleX);
    state.LastHeight = static_cast<int>(textHeight * m_ScaleY);
    state.LastLeft = state.Left;
    state.LastTop = state.Top;
    state.LastRight = state.Left + static_cast<int>(widest * m_ScaleX);
    state.LastBottom = state.Top + state.LastHeight;
    state.TextEnd = state.LastRight;
}

void CPrintPage::DrawLineOf(PRINT_STATE& state, int width)
{
    const int x1 = m_OriginX + static_cast<int>((state.Left + state.Offset) / m_ScaleX);
    const int x2 = m_OriginX + static_cast<int>((state.Right + state.Offset) / m_ScaleX);
    const int y1 = m_OriginY + static_cast<int>(state.Top / m_ScaleY);
    const int y2 = m_OriginY + static_cast<int>(state.Bottom / m_ScaleY);
    m_DC->SetPen(wxPen(m_TextColour, std::max(1, width), PenStyleOf(state.LineStyle, false)));
    m_DC->DrawLine(x1, y1, x2, y2);
}

void CPrintPage::DrawBoxOf(PRINT_STATE& state, int width)
{
    const int x1 = m_OriginX + static_cast<int>((state.Left + state.Offset) / m_ScaleX);
    const int x2 = m_OriginX + static_cast<int>((state.Right + state.Offset) / m_ScaleX);
    const int y1 = m_OriginY + static_cast<int>(state.Top / m_ScaleY);
    const int y2 = m_OriginY + static_cast<int>(state.Bottom / m_ScaleY);
    m_DC->SetPen(wxPen(m_TextColour, std::max(1, width), PenStyleOf(state.LineStyle, true)));
    m_DC->SetBrush(BrushOf(state.Fill));
    m_DC->DrawRectangle(wxRect(wxPoint(x1, y1), wxPoint(x2, y2)));
}

int CPrintPage::PrintAt(const char* text, int column, UINT style, int pointSize)
{
    if (column > m_State.Right || m_State.Top > m_State.Bottom)
        return m_State.Top;
    m_State.Text = text != nullptr ? text : "";
    if (pointSize >= 1)
        m_State.PointSize = pointSize;
    if (style != PRINT_KEEP)
        m_State.Style = style;
    m_State.Left = column == -1 ? m_State.TextEnd : column;
    if (m_State.Text.empty())
        return m_State.LastBottom;
    const int right = m_State.Right;
    const int bottom = m_State.Bottom;
    const int top = m_State.Top;
    DrawText(m_State, m_LineSpacing);
    m_State.Right = right;
    m_State.Bottom = bottom;
    m_State.Top = top;
    m_LastColumn = m_State.TextEnd;
    return m_State.LastBottom;
}

int CPrintPage::Print(int row, int column, UINT style, int pointSize, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = FormatText(kPageTextSize, format, args);
    va_end(args);
    m_State.Top = row;
    return PrintAt(text.c_str(), column, style, pointSize);
}

int CPrintPage::PrintInRegion(CPrintRegion* region, int row, int column, UINT style, int pointSize,
                              const char* format, ...)
{
    if (region == nullptr)
        return row;
    va_list args;
    va_start(args, format);
    const std::string text = FormatText(kPageTextSize, format, args);
    va_end(args);
    SaveState();
    m_State.Top = row + region->FirstRow;
    m_State.Bottom = region->Bottom;
    m_State.Right = region->Right;
    m_State.Left = region->InnerLeft;
    const COLORREF previous = region->Fill > 2 ? SetTextColor(0x00FFFFFF) : 0;
    const int next = PrintAt(text.c_str(), column + region->InnerLeft, style, pointSize);
    if (region->Fill > 2)
        SetTextColor(previous);
    RestoreState();
    return next - region->FirstRow;
}

void CPrintPage::PrintInRect(int top, int left, int bottom, int right, UINT style, int pointSize, const char* text)
{
    if (left > m_State.Right || top > m_State.Bottom)
        return;
    SaveState();
    m_State.Top = top;
    m_State.Left = left;
    m_State.Bottom = std::min(bottom, m_State.Bottom);
    m_State.Right = std::min(right, m_State.Right);
    m_State.Text = text != nullptr ? text : "";
    if (pointSize >= 1)
        m_State.PointSize = pointSize;
    if (style != PRINT_KEEP)
        m_State.Style = style;
    DrawText(m_State, m_LineSpacing);
    const int end = m_State.TextEnd;
    RestoreState();
    m_LastColumn = end;
}

void CPrintPage::DrawLine(int top, int left, int bottom, int right, int width, UINT lineStyle)
{
    SaveState();
    m_State.Top = top;
    m_State.Left = left;
    m_State.Bottom = bottom;
    m_State.Right = right;
    if (lineStyle != PRINT_KEEP)
        m_State.LineStyle = lineStyle;
    DrawLineOf(m_State, width);
    RestoreState();
}

void CPrintPage::DrawBox(int top, int left, int bottom, int right, int width, UINT fill, UINT lineStyle)
{
    SaveState();
    m_State.Top = top;
    m_State.Left = left;
    m_State.Bottom = bottom;
    m_State.Right = right;
    if (fill != PRINT_KEEP)
        m_State.Fill = fill;
    if (lineStyle != PRINT_KEEP)
        m_State.LineStyle = lineStyle;
    DrawBoxOf(m_State, width);
    RestoreState();
}

void CPrintPage::DrawCheckBox(const char* caption, BOOL ticked, int row, int column, int pointSize, int captionFirst,
                              int width, UINT fill, UINT style)
{
    SaveState();
    if (pointSize >= 1)
        m_State.PointSize = pointSize;
    if (style != PRINT_KEEP)
        m_State.Style = style;
    const double side = m_State.PointSize / 72.0;
    const int boxWidth = ToDevice(side, true);
    const int boxHeight = ToDevice(side, false);
    int boxLeft = column;
    m_State.Top = row;
    if (captionFirst == 1) {
        PrintAt(caption, column, PRINT_KEEP, 0);
        boxLeft = static_cast<int>(GetNextColumn(false, true));
    } else {
        PrintAt(caption, column + 2 * boxWidth, PRINT_KEEP, 0);
    }
    DrawBox(row, boxLeft, row + boxHeight, boxLeft + boxWidth, width, 0, 0);
    if (ticked) {
        if (fill != 0 && fill != PRINT_KEEP) {
            DrawBox(row, boxLeft, row + boxHeight, boxLeft + boxWidth, width, fill, 0);
        } else {
            DrawLine(row, boxLeft, row + boxHeight, boxLeft + boxWidth, width, 0);
            DrawLine(row + boxHeight, boxLeft, row, boxLeft + boxWidth, width, 0);
        }
    }
    RestoreState();
}

void CPrintPage::DrawCheckBox(const char* caption, BOOL ticked, double row, double column, int pointSize,
                              int captionFirst, int width, UINT fill, UINT style)
{
    DrawCheckBox(caption, ticked, ToDevice(row, false), ToDevice(column, true), pointSize, captionFirst, width, fill,
                 style);
}

void CPrintPage::DrawCheckBox(CPrintRegion* region, const char* caption, BOOL ticked, int row, int column,
                              int pointSize, int captionFirst, int width, UINT fill, UINT style)
{
    if (region == nullptr)
        return;
    SaveState();
    m_State.Bottom = region->Bottom;
    m_State.Right = region->Right;
    m_State.Left = region->InnerLeft;
    const COLORREF previous = region->Fill > 2 ? SetTextColor(0x00FFFFFF) : 0;
    DrawCheckBox(caption, ticked, row + region->FirstRow, column + region->InnerLeft, pointSize, captionFirst, width,
                 fill, style);
    if (region->Fill > 2)
        SetTextColor(previous);
    RestoreState();
}

void CPrintPage::DrawCheckBox(CPrintRegion* region, const char* caption, BOOL ticked, double row, double column,
                              int pointSize, int captionFirst, int width, UINT fill, UINT style)
{
    DrawCheckBox(region, caption, ticked, ToDevice(row, false), ToDevice(column, true), pointSize, captionFirst, width,
                 fill, style);
}

void CPrintPage::DrawPicture(int top, int left, int bottom, int right, const char* fileName)
{
    SaveState();
    m_State.Top = top;
    m_State.Left = left;
    m_State.Bottom = bottom;
    m_State.Right = right;
    m_State.Text = fileName != nullptr ? fileName : "";
    DIB_JOB job;
    job.Output = m_DC;
    job.Left = m_OriginX + static_cast<int>((m_State.Left + m_State.Offset) / m_ScaleX);
    job.Right = m_OriginX + static_cast<int>((m_State.Right + m_State.Offset) / m_ScaleX);
    job.Top = m_OriginY + static_cast<int>(m_State.Top / m_ScaleY);
    job.Bottom = m_OriginY + static_cast<int>(m_State.Bottom / m_ScaleY);
    job.FileName = m_State.Text;
    DIBDrawFile(job);
    RestoreState();
}

void CPrintPage::DrawPicture(double top, double left, double bottom, double right, const char* fileName)
{
    DrawPicture(ToDevice(top, false), ToDevice(left, true), ToDevice(bottom, false), ToDevice(right, true), fileName);
}

double CPrintPage::GetNextColumn(bool inInches, bool addWidest) const
{
    const int column = m_LastColumn + (addWidest ? m_WidestCharacter : 0);
    return inInches ? ToInches(column, true) : column;
}

CPrintRegion* CPrintPage::CreateRegion(int top, int left, int bottom, int right, UINT fill)
{
    auto region = std::make_unique<CPrintRegion>();
    if (!region->Create(this, top, left, right, bottom, fill))
        return nullptr;
    m_Regions.push_back(std::move(region));
    return m_Regions.back().get();
}

int CPrintPage::SetPointSize(int size)
{
    const int previous = m_State.PointSize;
    if (size > 0)
        m_State.PointSize = size;
    return previous;
}

double CPrintPage::SetLineSpacing(double spacing)
{
    const double previous = m_LineSpacing;
    m_LineSpacing = spacing;
    return previous;
}

COLORREF CPrintPage::SetTextColor(COLORREF colour)
{
    const COLORREF previous = static_cast<COLORREF>(m_TextColour.Red()) | (m_TextColour.Green() << 8) |
                              (m_TextColour.Blue() << 16);
    m_TextColour = wxColour(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    m_DC->SetTextForeground(m_TextColour);
    return previous;
}

int CPrintPage::SetRightMargin(int margin)
{
    const int previous = m_State.Right;
    if (margin == -1)
        m_State.Right = m_State.PageWidth;
    else if (margin > 0)
        m_State.Right = margin;
    return previous;
}

int CPrintPage::SetBottomMargin(int margin)
{
    const int previous = m_State.Bottom;
    if (margin == -1)
        m_State.Bottom = m_State.PageHeight;
    else if (margin > 0)
        m_State.Bottom = margin;
    return previous;
}

void CPrintPage::PrintTable(CPrintTableInfo* table)
{
    if (table->m_NoHeader)
        table->m_HeaderLines = 0;
    if (table->m_InInches) {
        table->m_Top = ToDevice(table->m_Top, false);
        table->m_Bottom = ToDevice(table->m_Bottom, false);
        table->m_Left = ToDevice(table->m_Left, true);
        table->m_Right = ToDevice(table->m_Right, true);
        for (int i = 0; i < table->m_ColumnCount && i < PRINT_TABLE_MAX_COLUMNS; ++i)
            table->m_Column[i].Width = ToDevice(table->m_Column[i].Width, true);
    }
    if (m_State.Right < table->m_Right) {
        table->m_TablePrinter.reset();
        return;
    }
    table->m_TablePrinter = std::make_unique<CPrintTable>(table, this);
    const PRINT_STATE kept = m_State;
    table->m_TablePrinter->Print();
    if (table->m_InInches)
        table->m_Bottom = ToInches(static_cast<int>(table->m_Bottom), false);
    m_State = kept;
}

void CPrintPage::PrintTableCell(CPrintTableInfo* table, int row, int column, int pointSize, UINT style,
                                const char* format, ...)
{
    if (table == nullptr || !table->m_TablePrinter)
        return;
    va_list args;
    va_start(args, format);
    const std::string text = FormatText(kCellTextSize, format, args);
    va_end(args);
    SaveState();
    if (table->m_PlainCells)
        table->m_TablePrinter->PrintPlainCell(text.c_str(), row, column, pointSize, style);
    else
        table->m_TablePrinter->PrintGridCell(text.c_str(), row, column, pointSize, style);
    m_LastColumn = m_State.TextEnd;
    RestoreState();
}

// ---- Table printer -------------------------------------------------------------------------------

int CPrintTable::GetRowHeight() const
{
    const int size = m_Table->m_PointSize;
    const int resolution = m_Page->DC()->GetPPI().GetHeight() > 0 ? m_Page->DC()->GetPPI().GetHeight() : 96;
    return static_cast<int>(size / 72.0 * resolution * 1.5) * m_Table->m_LinesPerRow;
}

int CPrintTable::ColumnLeft(int column) const
{
    int x = static_cast<int>(m_Table->m_Left);
    for (int i = 0; i < column; ++i)
        x += static_cast<int>(m_Table->m_Column[i].Width);
    return x;
}

void CPrintTable::Print()
{
    m_Page->SaveState();
    const int columns = std::min(m_Table->m_ColumnCount, PRINT_TABLE_MAX_COLUMNS);
    if (m_Table->m_EqualWidths && columns > 0) {
        const int width = static_cast<int>(m_Table->m_Right - m_Table->m_Left) / columns;
        for (int i = 0; i < columns; ++i)
            m_Table->m_Column[i].Width = width;
    }
    PrintHeader();
    DrawBorder();
    DrawRowLines();
    DrawColumnLines();
    for (int column = 0; column < columns; ++column)
        for (int row = 0; row < m_Table->m_RowCount; ++row)
            ShadeCell(row, column);
    m_Page->RestoreState();
}

// Each caption is centred in its column over the header's lines; a caption of two lines ("\n"
// between them) takes one each. A caption wider than its column is printed smaller until it fits,
// as the cells' values are, so no heading loses its ends.
void CPrintTable::PrintHeader()
{
    if (m_Table->m_NoHeader)
        return;
    const int columns = std::min(m_Table->m_ColumnCount, PRINT_TABLE_MAX_COLUMNS);
    m_Page->SetPointSize(m_Table->m_PointSize);
    const int top = static_cast<int>(m_Table->m_Top);
    const int left = static_cast<int>(m_Table->m_Left);
    const int right = static_cast<int>(m_Table->m_Right);
    m_Page->DrawBox(top, left, top + HeaderHeight(), right, m_Table->m_LineWidth, 0, 0);
    if (columns == 0)
        return;
    const int end = ColumnLeft(columns);
    m_Table->m_Column[columns - 1].Width += right - end;
    int x = left;
    for (int column = 0; column < columns; ++column) {
        PRINT_TABLE_COLUMN& c = m_Table->m_Column[column];
        PRINT_STATE& state = m_Page->State();
        state.Text = c.Caption.empty() ? "Col " + std::to_string(column + 1) : c.Caption;
        state.Left = x;
        state.Top = top;
        state.Right = static_cast<int>(x + c.Width);
        state.Bottom = top + HeaderHeight();
        state.Style = PT_BOLD | PT_FILLED | PT_CENTER | PT_VCENTER | PT_SINGLELINE | PT_FIT;
        state.Fill = m_Table->m_HeaderShade;
        const COLORREF previous = m_Table->m_HeaderShade > 2 ? m_Page->SetTextColor(0x00FFFFFF) : 0;
        m_Page->DrawText(state, 1.0);
        if (m_Table->m_HeaderShade > 2)
            m_Page->SetTextColor(previous);
        x = state.Right;
    }
}

void CPrintTable::DrawBorder()
{
    const int top = static_cast<int>(m_Table->m_Top);
    const int bottom = top + HeaderHeight() + GetRowHeight() * m_Table->m_RowCount;
    m_Table->m_Bottom = bottom;
    if (m_Table->m_Border && !m_Table->m_PlainCells)
        m_Page->DrawBox(top, static_cast<int>(m_Table->m_Left), bottom, static_cast<int>(m_Table->m_Right),
                        m_Table->m_LineWidth, 0, 0);
}

void CPrintTable::DrawRowLines()
{
    if (!m_Table->m_RowLines || m_Table->m_PlainCells)
        return;
    const int height = GetRowHeight();
    int y = static_cast<int>(m_Table->m_Top) + (m_Table->m_NoHeader ? height : HeaderHeight());
    for (int j = 0; j < m_Table->m_RowCount; ++j, y += height) {
        if (m_Table->m_LineEvery != 0 && (j + 1) % m_Table->m_LineEvery != 0)
            continue;
        m_Page->DrawLine(y, static_cast<int>(m_Table->m_Left), y, static_cast<int>(m_Table->m_Right),
                         m_Table->m_LineWidth, 0);
    }
}

void CPrintTable::DrawColumnLines()
{
    if (!m_Table->m_ColumnLines || m_Table->m_PlainCells)
        return;
    const int columns = std::min(m_Table->m_ColumnCount, PRINT_TABLE_MAX_COLUMNS);
    const int top = static_cast<int>(m_Table->m_Top) + HeaderHeight();
    const int bottom = top + GetRowHeight() * m_Table->m_RowCount;
    for (int column = 1; column < columns; ++column) {
        const int x = ColumnLeft(column);
        m_Page->DrawLine(top, x, bottom, x, m_Table->m_LineWidth, PRINT_KEEP);
    }
}

void CPrintTable::ShadeCell(int row, int column)
{
    const PRINT_TABLE_COLUMN& c = m_Table->m_Column[column];
    if (m_Table->m_LineEvery != 0 || c.Shade == 0)
        return;
    const int height = GetRowHeight();
    const int x = ColumnLeft(column);
    const int y = static_cast<int>(height * m_Table->m_HeaderLines + m_Table->m_Top + row * height);
    m_Page->DrawBox(y, x, y + height, static_cast<int>(x + c.Width), 1, c.Shade, 0);
}

void CPrintTable::PrintCell(const char* text, int y, int x, int right, int inset, int bottomInset, int pointSize,
                            UINT style, UINT shade)
{
    PRINT_STATE& state = m_Page->State();
    state.Text = text;
    state.Left = x + inset;
    state.Right = right - inset;
    state.Top = y + bottomInset;
    state.Bottom = y + GetRowHeight() - bottomInset;
    state.Fill = shade;
    // A value wider than its column is printed smaller rather than losing its ends.
    state.Style = style | PT_FIT;
    state.PointSize = pointSize;
    const COLORREF previous = shade > 2 ? m_Page->SetTextColor(0x00FFFFFF) : 0;
    m_Page->DrawText(state, 2.0);
    if (shade > 2)
        m_Page->SetTextColor(previous);
}

void CPrintTable::PrintGridCell(const char* text, int row, int column, int pointSize, UINT style)
{
    if (row >= m_Table->m_RowCount || column < 0 || column >= m_Table->m_ColumnCount)
        return;
    if (pointSize < 1)
        pointSize = m_Table->m_PointSize;
    if (pointSize > m_Table->m_PointSize && m_Table->m_RowLines)
        pointSize = m_Table->m_PointSize;
    const int height = GetRowHeight();
    const int y = m_Table->m_NoHeader ? static_cast<int>(height * row + m_Table->m_Top)
                                      : static_cast<int>(height * m_Table->m_HeaderLines + m_Table->m_Top + height * row);
    const int x = ColumnLeft(column);
    const int right = static_cast<int>(x + m_Table->m_Column[column].Width);
    if (m_Table->m_LinesPerRow == 1)
        style |= PT_SINGLELINE | PT_VCENTER;
    PrintCell(text, y, x, right, 10, 2, pointSize, style, m_Table->m_Column[column].Shade);
}

void CPrintTable::PrintPlainCell(const char* text, int row, int column, int pointSize, UINT style)
{
    if (!m_Table->m_PlainCells || column < 0 || column >= m_Table->m_ColumnCount)
        return;
    if (pointSize < 1)
        pointSize = m_Table->m_PointSize;
    const int height = GetRowHeight();
    const int y = static_cast<int>(height * m_Table->m_HeaderLines + m_Table->m_Top + row * height);
    const int x = ColumnLeft(column);
    PrintCell(text, y, x, static_cast<int>(x + m_Table->m_Column[column].Width), 1, 1, pointSize, style,
              m_Table->m_Column[column].Shade);
}
