#pragma once
// The few toolkit calls the program makes on its top-level windows itself, where wx's own handling
// of GTK's windows goes wrong. GTK's functions are taken from the library wx has loaded (the program
// builds against wx's headers only); without them each call does nothing.
#include <string>

class wxShowEvent;
class wxWindow;

// Makes the top-level window real at its own size before it first shows (see CMainFrame::Show).
void RealizeTopLevel(wxWindow* window);

// wx keeps one size of the window manager's frame per kind of frame, for all windows, and takes it
// from the frame extents that the manager writes on a window. A window that is hidden (a closed
// window waits hidden until it is deleted) gets extents of nothing written on it: wx took them for
// every frame of its kind, and the next window of that kind opened as if it had no frame, was made
// real at two pixels by one and had its content laid out in that size first (GTK's "Negative
// content width" warnings for a help window's toolbar after a print preview had closed). A hidden
// top-level window therefore hears nothing of its extents until it shows again. Called with every
// window's show event (the application's event filter); a child window's is left alone.
void FollowFrameExtentsWhileShown(const wxShowEvent& event);

// Keeps `window` above `owner` in the window manager's stacking while both show (the toolkit's
// transient-for); `owner` nullptr lets it go. A help window that takes the input from a modal dialog
// would otherwise go behind it, and behind the main window, as soon as the dialog was clicked.
void KeepAbove(wxWindow* window, wxWindow* owner);

// The toolkit's file chooser under a wx file dialog, where wx does not follow it. `chosen` is
// called (with the toolkit's chooser and property, and `data`) whenever another file type is chosen
// in `chooser` (the dialog), until ForgetFileTypeChosen lets the answer of OnFileTypeChosen go (0
// when nothing is watched).
using FileTypeChosenHandler = void (*)(void* toolkitChooser, void* property, void* data);
unsigned long OnFileTypeChosen(wxWindow* chooser, FileTypeChosenHandler chosen, void* data);
void ForgetFileTypeChosen(wxWindow* chooser, unsigned long handler);
// The position (from 0) of the chooser's current file type among its types; -1 while it has none,
// as while wx replaces them (wx's own GetFilterIndex asserts then).
int ChooserFileTypeIndex(wxWindow* chooser);
// The name in a save chooser's name field (UTF-8, without its folder), and a name put there.
std::string ChooserTypedName(wxWindow* chooser);
void SetChooserTypedName(wxWindow* chooser, const std::string& name);
