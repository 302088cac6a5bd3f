#pragma once
// Where a decoded line's bytes lie in the frame: the item data of a tree line bound to bytes, and
// the lParam of QRX_WM_DECODE_FIELD and QRX_WM_DECODE_SELECT. The offset is the low 32 bits and the
// length the high 32. Halves of 16 bits would do for frames cut at the snapshot length, but a loaded
// capture keeps long frames whole (loopback and offloaded captures hold frames past 65,535 bytes),
// and every line of those must still name its real bytes.
#include <cstdint>

#include "WinTypes.h"

using FIELD_ITEM_DATA = DWORD_PTR;
static_assert(sizeof(FIELD_ITEM_DATA) == 8 && sizeof(WPARAM) == 8 && sizeof(LPARAM) == 8,
              "a field's offset and length travel in one pointer-sized item data and message parameter");

constexpr FIELD_ITEM_DATA MakeFieldItemData(DWORD offset, DWORD length)
{
    return static_cast<FIELD_ITEM_DATA>(offset) | (static_cast<FIELD_ITEM_DATA>(length) << 32);
}

constexpr DWORD FieldItemOffset(FIELD_ITEM_DATA data)
{
    return static_cast<DWORD>(data);
}

constexpr DWORD FieldItemLength(FIELD_ITEM_DATA data)
{
    return static_cast<DWORD>(data >> 32);
}

// The item data carried in a message's lParam.
constexpr FIELD_ITEM_DATA FieldItemDataOf(LPARAM lParam)
{
    return static_cast<FIELD_ITEM_DATA>(lParam);
}
