#include "SplitterState.h"

#include <algorithm>
#include <cstdio>

#include "SettingsStore.h"

namespace {

std::string ValueName(const char* kind, int index, const char* which)
{
    char name[32];
    std::snprintf(name, sizeof name, "%s%d%s", kind, index, which);
    return name;
}

void SavePanes(CSettingsStore& store, const std::string& key, const char* kind,
               const std::vector<SPLITTER_PANE_SIZE>& panes)
{
    const int count = std::min(static_cast<int>(panes.size()), SPLITTER_STATE_MAX_PANES);
    for (int i = 0; i < count; ++i) {
        store.SetDword(key, ValueName(kind, i, "Cur"), static_cast<DWORD>(panes[static_cast<size_t>(i)].Current));
        store.SetDword(key, ValueName(kind, i, "Min"), static_cast<DWORD>(panes[static_cast<size_t>(i)].Minimum));
    }
}

std::vector<SPLITTER_PANE_SIZE> LoadPanes(const CSettingsStore& store, const std::string& key, const char* kind,
                                          int count)
{
    std::vector<SPLITTER_PANE_SIZE> panes(static_cast<size_t>(std::clamp(count, 0, SPLITTER_STATE_MAX_PANES)));
    for (size_t i = 0; i < panes.size(); ++i) {
        DWORD current = 0;
        DWORD minimum = 0;
        store.QueryDword(key, ValueName(kind, static_cast<int>(i), "Cur"), &current);
        store.QueryDword(key, ValueName(kind, static_cast<int>(i), "Min"), &minimum);
        panes[i] = {static_cast<int>(current), static_cast<int>(minimum)};
    }
    return panes;
}

}  // namespace

std::string SplitterStateKey(std::string_view name)
{
    return "Windows\\Splitters\\" + std::string(name);
}

void SaveSplitterState(CSettingsStore& store, std::string_view name, const std::vector<SPLITTER_PANE_SIZE>& rows,
                       const std::vector<SPLITTER_PANE_SIZE>& columns)
{
    const std::string key = SplitterStateKey(name);
    SavePanes(store, key, "Row", rows);
    SavePanes(store, key, "Column", columns);
}

bool LoadSplitterState(const CSettingsStore& store, std::string_view name, int rowCount, int columnCount,
                       std::vector<SPLITTER_PANE_SIZE>* rows, std::vector<SPLITTER_PANE_SIZE>* columns)
{
    const std::string key = SplitterStateKey(name);
    if (!store.KeyExists(key))
        return false;
    *rows = LoadPanes(store, key, "Row", rowCount);
    *columns = LoadPanes(store, key, "Column", columnCount);
    return true;
}
