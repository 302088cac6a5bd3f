#include "TriggerAddressText.h"

#include "AddressText.h"

bool TriggerAddressFromText(int kind, const std::string& text, BYTE* address, UINT* messageId, std::string* message)
{
    const ADDRESS_CHECK check = CheckAddressText(kind, text.c_str());
    if (check.form == ADDRESS_TEXT_FORM::Invalid) {
        *messageId = check.messageId;
        *message = AddressMessageText(check.messageId);
        return false;
    }
    ParseAddressText(kind, check.addressText.c_str(), address);
    return true;
}

std::string TriggerAddressToText(int kind, const BYTE* address)
{
    return AddressBytesToText(kind, address);
}
