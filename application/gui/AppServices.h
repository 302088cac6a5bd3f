#pragma once
// The services that views, documents and dialogs of every subsystem reach through the application:
// the progress bar and the count panes of the main frame's status bar, menu texts for context
// menus, the Find dialog, and the pictures beside addresses. Without a main window they do nothing.
#include <string>

#include <wx/bitmap.h>

#include "ViewServices.h"
#include "WinTypes.h"
#include "WorkerThread.h"

class IWindowHandle;

// Progress of a long operation in status pane 0. StepProgress and SetProgress answer true when the
// shown whole percentage changed: the caller then lets the window repaint (PumpMessages).
void BeginProgress(unsigned total);
bool SetProgress(unsigned done);
bool StepProgress();
void EndProgress();
// PumpMessages (WorkerThread.h) handles what is waiting for the windows, so a long loop on the UI
// thread keeps them alive; the application registers how at start-up.

void SetStatusText(const std::string& text);
// Empties the status text when it still shows text (see IFrameServices::WithdrawStatusText).
void WithdrawStatusText(const std::string& text);
// Pane 2: the format holds one "%s" that receives the number, grouped by the locale formatter.
void ShowStatusCount(const char* format, int32_t count);
void ShowStatusCountUnsigned(const char* format, uint32_t count);
void ClearStatusCount();

// The text of a main-menu item (with its mnemonic, without its accelerator); empty when the menu
// bar has no such command.
std::string GetMenuItemText(UINT command);

void ShowFindDialog(IWindowHandle* target);

// The main frame's services over the functions above, as the documents hand them to their views.
IFrameServices& AppFrameServices();

// The 16 x 16 picture shown beside an address of the frame type.
wxBitmap GetAddressBitmap(int frameType);
