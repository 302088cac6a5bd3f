#pragma once
// Small functions that dialogs and tools use around windows: sizes of fonts, dialog units and list
// boxes, menu look-ups, centring, and the rows of a two-row splitter.
#include <string>

#include "WinTypes.h"

class wxButton;
class wxListBox;
class wxListCtrl;
class wxMenu;
class wxMenuBar;
class wxWindow;

// Position of the first item whose text (without mnemonics and accelerator) is the text,
// case-sensitively; -1 when none.
int FindMenuItemByText(const wxMenu* menu, const std::string& text);
// True when the menu bar holds the command and it is checked.
bool IsMenuItemChecked(const wxMenuBar* bar, UINT command);
// The widest item plus a vertical scroll bar and an "M"; set as the list's scroll extent where the
// toolkit has one, and returned.
int SetListBoxExtent(wxListBox* list);
// Clears the selection of every selected item; -1.
int DeselectAllListItems(wxListCtrl* list);
int DialogUnitsToPixelsX(wxWindow* window, int units);
int DialogUnitsToPixelsY(wxWindow* window, int units);
// count x the widest character of the window's font.
int GetMaxCharsWidth(wxWindow* window, int count);
void CenterWindowOnDesktop(wxWindow* window);
// Moves the control's right edge right on screens wider than 800 pixels.
void WidenControlForScreen(wxWindow* dialog, int controlId, int divisor);
double GetColumnsForWidth(wxWindow* window);
// The row of the two-row splitter that holds the window takes the whole height (the other keeps
// its minimum); false when the window is not in such a splitter.
bool MaximizeSplitterPane(wxWindow* window);
// Both rows get half of the height.
bool EqualizeSplitterRows(wxWindow* window);
// A push button with the toolkit's image `art` (a wxArtID) beside its label.
wxButton* CreateImageButton(wxWindow* parent, int id, const char* label, const char* art);
