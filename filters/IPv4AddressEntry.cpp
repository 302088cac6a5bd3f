#include "IPv4AddressEntry.h"

#include <cstring>

#include "AddressText.h"

void CIPv4AddressEntry::Clear()
{
    m_Text.clear();
    m_Translation.clear();
    m_Name.clear();
    std::memset(m_Address, 0, sizeof(m_Address));
}

bool CIPv4AddressEntry::HasAddress() const
{
    return !IsAllZero(m_Address, sizeof(m_Address));
}

void CIPv4AddressEntry::Show(const char* storedText, size_t storedSize, const BYTE* address16)
{
    Clear();
    if (IsAllZero(address16, ADDRESS_FIELD_SIZE))
        return;
    Pick(std::string(storedText, strnlen(storedText, storedSize)), address16);
}

void CIPv4AddressEntry::SetText(const std::string& text)
{
    if (text == m_Text)
        return;
    m_Text = text;
    m_Translation.clear();
    m_Name.clear();
    std::memset(m_Address, 0, sizeof(m_Address));
}

void CIPv4AddressEntry::Pick(const std::string& name, const BYTE* address16)
{
    std::memcpy(m_Address, address16, sizeof(m_Address));
    m_Name = name;
    if (name.empty()) {
        m_Text = AddressBytesToText(ADDRESS_KIND_IPV4, m_Address);
        m_Translation = AddressMessageText(IDS_NO_TRANSLATION_AVAILABLE);
    } else {
        m_Text = name;
        AddressTranslationString(name.c_str(), ADDRESS_KIND_IPV4, m_Address, &m_Translation);
    }
}

BOOL CIPv4AddressEntry::Resolve(int control, PAGE_MESSAGE* message)
{
    if (HasAddress())
        return TRUE;
    const ADDRESS_CHECK check = CheckAddressText(ADDRESS_KIND_IPV4, m_Text.c_str());
    if (check.form == ADDRESS_TEXT_FORM::Invalid) {
        *message = {check.messageId, AddressMessageText(check.messageId), control};
        return FALSE;
    }
    ParseAddressText(ADDRESS_KIND_IPV4, check.addressText.c_str(), m_Address);
    return TRUE;
}
