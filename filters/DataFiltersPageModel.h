#pragma once
// The "Patterns" page without its window: the data patterns of a copy of the working profile,
// edited in place (add, edit, remove, reset), the all/any rule that joins them, and the texts of
// the pattern list's seven columns.
#include <string>

#include "CaptureFilterProfiles.h"
#include "PageMessage.h"
#include "ProfilePageModel.h"

constexpr UINT ID_ADD_DATA_PATTERN = 32880;
constexpr UINT ID_EDIT_DATA_PATTERN = 32881;
constexpr UINT ID_REMOVE_DATA_PATTERN = 32882;
constexpr UINT ID_PATTERNS_RESET = 1055;

class CDataFiltersPageModel : public CProfilePageModel<CCaptureFilterProfiles> {
public:
    static constexpr int COLUMNS = 7;

    explicit CDataFiltersPageModel(CCaptureFilterProfiles& store) : CProfilePageModel(store) {}

    int GetCount() const;
    const DATA_PATTERN& GetPattern(int index) const { return m_Copy.DataPatterns[index]; }
    // The combo: 0 "all patterns", 1 "any pattern".
    bool IsAnyPattern() const { return m_AnyPattern; }
    void SetAnyPattern(bool any) { m_AnyPattern = any; }

    // The popup offers Add below 20 patterns, Edit and Remove with a selected item.
    bool CanAdd() const { return GetCount() < MAX_FILTER_RULES; }
    bool CanEdit(int selected) const { return selected >= 0 && selected < GetCount(); }
    // The list's popup for the selected item (-1 for none).
    std::vector<POPUP_ITEM> PopupItems(int selected) const;
    // The new pattern's index, or -1 with 20 patterns.
    int Add(const DATA_PATTERN& pattern);
    bool Edit(int index, const DATA_PATTERN& pattern);
    // The patterns behind it move down by one place; the freed last place is zeroed.
    bool Remove(int index);
    // "&Reset": all 20 patterns zeroed, none left; the all/any rule stays.
    void Reset();

    std::string CellText(int index, int column) const;
    static std::string ValueText(const DATA_PATTERN& pattern);

protected:
    void LoadFields(const CAPTURE_FILTER_PROFILE& record) override
    {
        m_AnyPattern = record.PatternCombination != 0;
    }
    // The all/any combo into the page copy; the patterns are already there.
    void StoreFields(CAPTURE_FILTER_PROFILE& record) override { record.PatternCombination = m_AnyPattern ? 1 : 0; }

private:
    bool m_AnyPattern = true;
};
