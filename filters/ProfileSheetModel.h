#pragma once
// What a sheet of profile pages does without a window: it assembles one record from the pages that
// were shown, each supplying its own byte ranges of the record, confirms it as the store's working
// record (asking once to save a modified named profile), stores it under a name, selects and deletes
// profiles for the pages' combos, and on Cancel returns the store to its state when the sheet opened.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ProfilePageModel.h"

// A byte range of a record that one page owns.
struct PROFILE_SECTION {
    size_t Offset;
    size_t Bytes;
};

template <class STORE>
class CProfileSheetModel {
public:
    using Record = typename STORE::Record;
    using Page = CProfilePageModel<STORE>;

    // pageSections: per page slot, in assembly order, the ranges that page supplies.
    CProfileSheetModel(STORE& store, std::vector<std::vector<PROFILE_SECTION>> pageSections)
        : m_Store(store), m_Sections(std::move(pageSections)), m_Pages(m_Sections.size(), nullptr)
    {
        m_Store.Backup();
    }
    virtual ~CProfileSheetModel() = default;

    STORE& GetStore() { return m_Store; }
    int GetSlotCount() const { return static_cast<int>(m_Pages.size()); }

    // The model behind page slot n; nullptr for a page the sheet does not hold.
    void AttachPage(int slot, Page* page) { m_Pages.at(slot) = page; }

    // A copy of the working record with the sections of every loaded page written over it.
    Record Assemble()
    {
        Record record = *m_Store.GetWorking();
        for (size_t slot = 0; slot < m_Pages.size(); ++slot) {
            Page* page = m_Pages[slot];
            if (page == nullptr || !page->Store())
                continue;
            const Record& copy = page->GetCopy();
            for (const PROFILE_SECTION& section : m_Sections[slot]) {
                std::memcpy(reinterpret_cast<BYTE*>(&record) + section.Offset,
                            reinterpret_cast<const BYTE*>(&copy) + section.Offset, section.Bytes);
            }
        }
        return record;
    }

    // The pages' Save As: the assembled record under the name, which becomes current and working.
    // FALSE with the store's message (empty name, a 51st profile).
    BOOL SaveAs(const std::string& name)
    {
        const Record record = Assemble();
        return m_Store.SaveAs(name.c_str(), record);
    }

    // The profile combo's selection, then every loaded page reloads.
    BOOL SelectProfile(int n)
    {
        if (!m_Store.SelectProfile(n))
            return FALSE;
        Reload();
        return TRUE;
    }
    // "&Delete": the current profile; FALSE with the store's message for "(default)".
    BOOL DeleteSelected()
    {
        if (!m_Store.DeleteProfile(m_Store.GetCurrent()))
            return FALSE;
        Reload();
        return TRUE;
    }
    // Every page that was loaded takes the working record again.
    void Reload()
    {
        for (Page* page : m_Pages) {
            if (page != nullptr && page->IsLoaded())
                page->Load();
        }
    }

    // The confirming button was pressed; the active page's leave step follows.
    void PressConfirm() { m_Confirming = true; }
    // A page refused to be left: no assembly happens until the button is pressed again.
    void RefuseLeave() { m_Confirming = false; }
    bool IsConfirming() const { return m_Confirming; }

    // The confirm step, run by every page's leave step but acting only after the confirming button.
    // askToSave is called once when a named profile was changed; it asks and may store the pages
    // through SaveAs. Returns whether the step ran.
    bool ConfirmStep(const std::function<void()>& askToSave)
    {
        if (!m_Confirming)
            return false;
        BeforeConfirm();
        const Record record = Assemble();
        if (!m_Store.IsDefaultSelected() && m_Store.IsModified(record) && askToSave)
            askToSave();
        m_Store.SetWorking(record);
        return true;
    }

    // Cancel: the working record and the current index as they were when the sheet opened. Profiles
    // stored or deleted meanwhile stay stored or deleted.
    void Cancel()
    {
        m_Confirming = false;
        m_Store.Restore();
    }

protected:
    virtual void BeforeConfirm() {}

    STORE& m_Store;

private:
    std::vector<std::vector<PROFILE_SECTION>> m_Sections;
    std::vector<Page*> m_Pages;
    bool m_Confirming = false;
};
