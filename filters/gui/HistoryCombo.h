#pragma once
// A combo box that remembers what was typed into it: the entries of a value of the "Settings" key
// (one per line, the newest first, at most 16), offered in its list. Remember puts the current text
// first and writes the value; the caller saves the store to its file with the other settings. Some
// entries keep fewer than 16 texts.
#include <string>
#include <vector>

#include <wx/combobox.h>

class CSettingsStore;

constexpr size_t HISTORY_COMBO_ENTRIES = 16;
constexpr unsigned HISTORY_COMBO_TEXT_LIMIT = 259;

class CHistoryCombo : public wxComboBox {
public:
    // store may be null: nothing is remembered then.
    CHistoryCombo(wxWindow* parent, wxWindowID id, CSettingsStore* store, const char* valueName,
                  size_t maxEntries = HISTORY_COMBO_ENTRIES);

    // The history with text first: no empty text, no second copy, at most 16 entries.
    static std::vector<std::string> WithFirst(std::vector<std::string> history, const std::string& text,
                                              size_t maxEntries = HISTORY_COMBO_ENTRIES);
    void Remember();

private:
    CSettingsStore* m_Store;
    std::string m_ValueName;
    std::vector<std::string> m_History;
    size_t m_MaxEntries;
};
