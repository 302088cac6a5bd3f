#pragma once
// One item of a popup menu as the models describe it: the command and its text.
#include <string_view>

#include "WinTypes.h"

struct POPUP_ITEM {
    UINT Id;
    const char* Text;
    bool operator==(const POPUP_ITEM& other) const
    {
        return Id == other.Id && std::string_view(Text) == std::string_view(other.Text);
    }
};
