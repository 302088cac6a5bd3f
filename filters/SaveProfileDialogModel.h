#pragma once
// The "Save Filter Profile as" dialog without a window, for either profile store: the combo lists the
// stored profiles with the current one selected, its text holds at most 80 characters, and OK refuses
// "(default)" and an empty name before handing the name to the sheet's Save As.
#include <functional>
#include <string>
#include <vector>

#include "FieldValidators.h"
#include "FilterProfileStore.h"

constexpr UINT MSG_CANNOT_SAVE_AS_DEFAULT = 1166;

template <class STORE>
class CSaveProfileDialogModel {
    static constexpr size_t kNameLimit = 80;  // the combo's text limit

public:
    explicit CSaveProfileDialogModel(const STORE& store)
        : m_Names(store.GetProfileNames()), m_Selection(store.GetCurrent())
    {
        if (m_Selection >= 0 && m_Selection < static_cast<int>(m_Names.size()))
            m_Text = m_Names[m_Selection].Name;
    }

    const std::vector<PROFILE_NAME_ITEM>& GetNames() const { return m_Names; }
    int GetSelection() const { return m_Selection; }
    const std::string& GetText() const { return m_Text; }

    // Picking a list entry shows its name; typing leaves no entry selected.
    void Select(int n)
    {
        if (n < 0 || n >= static_cast<int>(m_Names.size()))
            return;
        m_Selection = n;
        m_Text = m_Names[n].Name;
    }
    void Type(const std::string& text)
    {
        m_Selection = -1;
        m_Text = text.substr(0, kNameLimit);
    }

    // OK: TRUE when the dialog closes (saveAs accepted the name); FALSE with the message to show
    // (empty when saveAs refused and the sheet told the user itself), and the dialog stays.
    BOOL Ok(const std::function<BOOL(const std::string&)>& saveAs)
    {
        m_MessageId = 0;
        m_Message.clear();
        if (m_Selection == 0 || (m_Selection < 0 && IsDefaultName(m_Text))) {
            m_MessageId = MSG_CANNOT_SAVE_AS_DEFAULT;
            m_Message = "Cannot save a Filter Profile as the default Profile.";
            return FALSE;
        }
        if (!ValidateRequiredField(m_Text, &m_Message)) {
            m_MessageId = IDS_VALUE_REQUIRED;
            return FALSE;
        }
        return saveAs(m_Text);
    }

    UINT GetMessageId() const { return m_MessageId; }
    const std::string& GetMessage() const { return m_Message; }

private:
    bool IsDefaultName(const std::string& text) const
    {
        return !m_Names.empty() && ProfileNamesEqual(m_Names[0].Name.c_str(), text.c_str());
    }

    std::vector<PROFILE_NAME_ITEM> m_Names;
    int m_Selection;
    std::string m_Text;
    UINT m_MessageId = 0;
    std::string m_Message;
};
