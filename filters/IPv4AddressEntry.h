#pragma once
// An IPv4 address entry of the statistics filter pages and the subnet dialog, without its window:
// the text the combo shows, the translation line under it, the name picked from the names database
// and the 16 address bytes (the IPv4 address in the first four; a part 255 matches any value).
// Bytes belong to the text they were loaded or picked with: typing drops them (and the picked name),
// so that the typed text is checked again and never filters another address than the one shown.
#include <string>

#include "PageMessage.h"
#include "WinTypes.h"

class CIPv4AddressEntry {
public:
    // What a stored block shows: nothing for all-zero bytes; else its text with the translation of
    // text and address, or for an empty text the numeric address and "(no translation available)".
    void Show(const char* storedText, size_t storedSize, const BYTE* address16);
    void Clear();

    const std::string& GetText() const { return m_Text; }
    const std::string& GetTranslation() const { return m_Translation; }
    // The name that came with the bytes (loaded or picked); empty for typed text.
    const std::string& GetName() const { return m_Name; }
    const BYTE* GetAddress() const { return m_Address; }
    bool HasAddress() const;

    // The user typed: a text other than the shown one drops bytes, name and translation.
    void SetText(const std::string& text);
    // A name picked through "...": its name and address bytes; an empty name shows the numeric text.
    void Pick(const std::string& name, const BYTE* address16);
    // Without bytes, the text must be an IPv4 address (or a name that resolves to one), whose bytes
    // are then taken. FALSE with the IPv4 format message and control as the focus.
    BOOL Resolve(int control, PAGE_MESSAGE* message);

private:
    std::string m_Text;
    std::string m_Translation;
    std::string m_Name;
    BYTE m_Address[16] = {};
};
