#include "HistoryCombo.h"

#include <algorithm>
#include <sstream>

#include "AppSettings.h"
#include "SettingsStore.h"

CHistoryCombo::CHistoryCombo(wxWindow* parent, wxWindowID id, CSettingsStore* store, const char* valueName,
                             size_t maxEntries)
    : wxComboBox(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_DROPDOWN),
      m_Store(store), m_ValueName(valueName), m_MaxEntries(maxEntries)
{
    SetMaxLength(HISTORY_COMBO_TEXT_LIMIT);
    std::string stored;
    if (m_Store != nullptr && m_Store->QueryString(SETTINGS_KEY, m_ValueName, &stored)) {
        std::istringstream lines(stored);
        for (std::string line; std::getline(lines, line) && m_History.size() < m_MaxEntries;)
            if (!line.empty())
                m_History.push_back(line);
    }
    for (const std::string& entry : m_History)
        Append(wxString::FromUTF8(entry));
}

std::vector<std::string> CHistoryCombo::WithFirst(std::vector<std::string> history, const std::string& text,
                                                 size_t maxEntries)
{
    if (text.empty())
        return history;
    history.erase(std::remove(history.begin(), history.end(), text), history.end());
    history.insert(history.begin(), text);
    if (history.size() > maxEntries)
        history.resize(maxEntries);
    return history;
}

void CHistoryCombo::Remember()
{
    std::string text = GetValue().utf8_string();
    // One entry is one line of the stored value.
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }), text.end());
    m_History = WithFirst(std::move(m_History), text, m_MaxEntries);
    if (m_Store == nullptr)
        return;
    std::string joined;
    for (const std::string& entry : m_History)
        joined += entry + "\n";
    m_Store->SetString(SETTINGS_KEY, m_ValueName, joined);
}
