#pragma once
// The address checks that the trigger page needs, kept apart from the profile record's header: the
// dialogs' address helpers declare the same address-kind names as the record does.
#include <string>

#include "WinTypes.h"

// TRUE with the 16 address bytes of a typed text of that kind (names resolved, so it may block);
// FALSE with the kind's message id and text.
bool TriggerAddressFromText(int kind, const std::string& text, BYTE* address, UINT* messageId, std::string* message);
// The numeric text of address bytes of that kind.
std::string TriggerAddressToText(int kind, const BYTE* address);
