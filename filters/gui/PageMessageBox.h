#pragma once
// What a rule dialog does with a refusal of its model: the message in a warning box (a beep when it
// has no text), then the focus on the control the refusal names, its text selected.
#include <wx/window.h>

#include "PageMessage.h"

void ShowPageMessage(wxWindow* dialog, const PAGE_MESSAGE& message);
