#pragma once
// The names of NT status values, as SMB replies carry them: every STATUS_, RPC_NT_ and EPT_NT_ value
// of the published NT status definitions, and the RPC runtime's, security packages' and MAPI's values
// that servers send besides. Rows are sorted by value (as unsigned); rows of one value keep the order
// in which the first name wins. Written by scripts/NTStatusTable.py.
#include <cstddef>

#include "CodeNames.h"

// NT_STATUS_NAME_COUNT rows, then a row with a null name.
extern const CODE_NAME_ENTRY NT_STATUS_NAMES[];
extern const size_t NT_STATUS_NAME_COUNT;
