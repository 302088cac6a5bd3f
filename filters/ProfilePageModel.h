#pragma once
// What every page that edits a filter profile shares, without a window: its own copy of the store's
// working record, taken by the load step and written by the store step, and the state of the profile
// combo and "&Delete". A page window draws its controls from the model and gives it what the user
// typed; the sheet takes the page's sections from the copy.
#include <vector>

#include "FilterProfileStore.h"

template <class STORE>
class CProfilePageModel {
public:
    using Record = typename STORE::Record;

    explicit CProfilePageModel(STORE& store) : m_Store(store) {}
    virtual ~CProfilePageModel() = default;
    CProfilePageModel(const CProfilePageModel&) = delete;
    CProfilePageModel& operator=(const CProfilePageModel&) = delete;

    // The load step: at creation and whenever the sheet reloads its pages.
    void Load()
    {
        m_Store.GetWorkingCopy(&m_Copy);
        m_Loaded = true;
        LoadFields(m_Copy);
    }
    // The store step: FALSE for a page that was never loaded (its window was never created), whose
    // sections the sheet then takes from the working record.
    BOOL Store()
    {
        if (!m_Loaded)
            return FALSE;
        StoreFields(m_Copy);
        return TRUE;
    }

    bool IsLoaded() const { return m_Loaded; }
    const Record& GetCopy() const { return m_Copy; }

    std::vector<PROFILE_NAME_ITEM> GetProfileNames() const { return m_Store.GetProfileNames(); }
    int GetCurrentProfile() const { return m_Store.GetCurrent(); }
    bool IsDeleteEnabled() const { return !m_Store.IsDefaultSelected(); }

protected:
    // Fields shown by the page := the record's values.
    virtual void LoadFields(const Record& record) = 0;
    // The record's values := the page's fields.
    virtual void StoreFields(Record& record) = 0;

    STORE& m_Store;
    Record m_Copy{};

private:
    bool m_Loaded = false;
};
