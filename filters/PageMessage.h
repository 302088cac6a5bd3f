#pragma once
// What a page or rule dialog refuses with: the message's string-table number, its text as shown, and
// the control that gets the focus. An empty text with id 0 is a refusal that only beeps.
#include <string>
#include <string_view>
#include <vector>

#include "WinTypes.h"

// One item of a page's popup menu: the command and its text.
struct POPUP_ITEM {
    UINT Id;
    const char* Text;
    bool operator==(const POPUP_ITEM& other) const
    {
        return Id == other.Id && std::string_view(Text) == std::string_view(other.Text);
    }
};

struct PAGE_MESSAGE {
    UINT Id = 0;
    std::string Text;
    int Control = 0;
};
