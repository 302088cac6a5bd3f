#pragma once
// Help by context number, for every window of the program: what shows a topic (the program's help
// viewer, installed once at start-up) and the topics of the windows that are not views: dialogs,
// the pages of a property sheet, panes. A view keeps its own topic (CViewEx::SetHelpContext).
#include <functional>

#include <wx/window.h>

#include "WinTypes.h"

// Installs what shows a topic; an empty function removes it.
void SetHelpTopicHandler(std::function<void(DWORD context)> handler);
// Shows the topic of context; false when nothing shows topics.
bool RequestHelpTopic(DWORD context);

// Gives window a topic for F1, for as long as the window lives.
void SetWindowHelpContext(wxWindow* window, DWORD context);
// The topic of window, or of the nearest window above it that has one; a notebook on the way answers
// with the topic of the page it shows. Stops at the top-level window. False when none has a topic.
bool FindWindowHelpContext(wxWindow* window, DWORD* context);
