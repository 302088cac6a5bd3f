#pragma once
// What a page or rule dialog refuses with: the message's string-table number, its text as shown, and
// the control that gets the focus. An empty text with id 0 is a refusal that only beeps.
#include <string>
#include <string_view>
#include <vector>

#include "PopupItem.h"  // a page's popup menu items
#include "WinTypes.h"

struct PAGE_MESSAGE {
    UINT Id = 0;
    std::string Text;
    int Control = 0;
};
