#pragma once
// The sizes of a splitter's rows and columns kept in the settings store, under
// "Windows\Splitters\<name>" as "Row%dCur", "Row%dMin", "Column%dCur" and "Column%dMin" (counted
// from 0), so that a window opens with the panes the user left it with.
#include <string>
#include <string_view>
#include <vector>

class CSettingsStore;

struct SPLITTER_PANE_SIZE {
    int Current = 0;
    int Minimum = 0;
    bool operator==(const SPLITTER_PANE_SIZE&) const = default;
};

// A splitter keeps at most this many rows and columns.
constexpr int SPLITTER_STATE_MAX_PANES = 10;

std::string SplitterStateKey(std::string_view name);

// Writes every row and column size (beyond the tenth they are not kept).
void SaveSplitterState(CSettingsStore& store, std::string_view name, const std::vector<SPLITTER_PANE_SIZE>& rows,
                       const std::vector<SPLITTER_PANE_SIZE>& columns);

// Reads the sizes of `rowCount` rows and `columnCount` columns; a value that is missing reads 0, and
// a pane whose two values are 0 keeps the size it has (the caller skips it). False, with nothing
// read, when the store has no key for the name.
bool LoadSplitterState(const CSettingsStore& store, std::string_view name, int rowCount, int columnCount,
                       std::vector<SPLITTER_PANE_SIZE>* rows, std::vector<SPLITTER_PANE_SIZE>* columns);
