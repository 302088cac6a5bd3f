#include "WindowFunctions.h"

#include <algorithm>

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/splitter.h>

#include "CommandIdMap.h"
#include "WindowLayout.h"

int FindMenuItemByText(const wxMenu* menu, const std::string& text)
{
    if (menu == nullptr)
        return -1;
    int position = 0;
    for (const wxMenuItem* item : menu->GetMenuItems()) {
        if (item->GetItemLabelText().utf8_string() == text)
            return position;
        ++position;
    }
    return -1;
}

bool IsMenuItemChecked(const wxMenuBar* bar, UINT command)
{
    if (bar == nullptr)
        return false;
    const wxMenuItem* item = bar->FindItem(ToWxId(command));
    return item != nullptr && item->IsCheckable() && item->IsChecked();
}

int SetListBoxExtent(wxListBox* list)
{
    wxClientDC dc(list);
    dc.SetFont(list->GetFont());
    int widest = 0;
    for (unsigned int i = 0; i < list->GetCount(); ++i)
        widest = std::max(widest, dc.GetTextExtent(list->GetString(i)).x);
    // GTK list boxes size their horizontal scrolling themselves: the extent is only reported.
    return widest + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, list) + dc.GetTextExtent("M").x;
}

int DeselectAllListItems(wxListCtrl* list)
{
    for (long item = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); item != -1;
         item = list->GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        list->SetItemState(item, 0, wxLIST_STATE_SELECTED);
    return -1;
}

int DialogUnitsToPixelsX(wxWindow* window, int units)
{
    return window->ConvertDialogToPixels(wxPoint(units, 0)).x;
}

int DialogUnitsToPixelsY(wxWindow* window, int units)
{
    return window->ConvertDialogToPixels(wxPoint(0, units)).y;
}

int GetMaxCharsWidth(wxWindow* window, int count)
{
    wxClientDC dc(window);
    dc.SetFont(window->GetFont());
    return count * dc.GetTextExtent("W").x;
}

void CenterWindowOnDesktop(wxWindow* window)
{
    const int index = wxDisplay::GetFromWindow(window);
    const wxRect desktop = wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetGeometry();
    const wxSize size = window->GetSize();
    window->Move(desktop.x + (desktop.width - size.x) / 2, desktop.y + (desktop.height - size.y) / 2);
    window->Refresh();
}

void WidenControlForScreen(wxWindow* dialog, int controlId, int divisor)
{
    wxWindow* control = dialog->FindWindow(controlId);
    const int shift = WidenedControlShift(wxSystemSettings::GetMetric(wxSYS_SCREEN_X, dialog), divisor);
    if (control == nullptr || shift == 0)
        return;
    const wxSize size = control->GetSize();
    control->SetSize(size.x + shift, size.y);
    control->Refresh();
}

double GetColumnsForWidth(wxWindow* window)
{
    const int frame = std::max(0, wxSystemSettings::GetMetric(wxSYS_FRAMESIZE_X, window));
    return ColumnsForWidth(window->GetSize().x, frame);
}

namespace {

// The two-row splitter that holds the window as one of its panes, and which pane; null for none.
wxSplitterWindow* SplitterOf(wxWindow* window, int* row)
{
    for (wxWindow* child = window; child != nullptr && child->GetParent() != nullptr; child = child->GetParent()) {
        auto* splitter = dynamic_cast<wxSplitterWindow*>(child->GetParent());
        if (splitter == nullptr)
            continue;
        if (splitter->GetSplitMode() != wxSPLIT_HORIZONTAL || !splitter->IsSplit())
            return nullptr;
        if (splitter->GetWindow1() == child)
            *row = 0;
        else if (splitter->GetWindow2() == child)
            *row = 1;
        else
            return nullptr;
        return splitter;
    }
    return nullptr;
}

int AvailableHeight(wxSplitterWindow* splitter)
{
    return SplitterAvailableHeight(splitter->GetClientSize().y, splitter->GetWindow2()->GetSize().y);
}

}  // namespace

bool MaximizeSplitterPane(wxWindow* window)
{
    int row = 0;
    wxSplitterWindow* splitter = SplitterOf(window, &row);
    if (splitter == nullptr)
        return false;
    const int minimum = std::max(1, splitter->GetMinimumPaneSize());
    splitter->SetSashPosition(row == 0 ? AvailableHeight(splitter) : minimum);
    splitter->UpdateSize();
    return true;
}

bool EqualizeSplitterRows(wxWindow* window)
{
    int row = 0;
    wxSplitterWindow* splitter = SplitterOf(window, &row);
    if (splitter == nullptr)
        return false;
    splitter->SetSashPosition(AvailableHeight(splitter) / 2);
    splitter->UpdateSize();
    return true;
}

wxButton* CreateImageButton(wxWindow* parent, int id, const char* label, const char* art)
{
    auto* button = new wxButton(parent, id, wxString::FromUTF8(label));
    button->SetBitmap(wxArtProvider::GetBitmap(wxString::FromUTF8(art), wxART_BUTTON));
    return button;
}
