#pragma once
// The two node names a pair-like row (a conversation, a connection, a port activity pair) keeps:
// looked up when the row is added and again, before a sort or a draw, while they are not found; a
// refreshed copy of the record keeps the names its row already had.
#include <cstring>

#include "NetworkNames.h"

constexpr int PAIR_ROW_NAME_WIDTH = 61;

template <class Record>
void LookupPairRowNames(CNetworkNames& names, Record* record)
{
    const int etherType = static_cast<int>(record->EtherType);
    if (record->Address1TextSet == 0) {
        record->Address1TextSet =
            names.LookupAddressName(etherType, record->Address1, record->Address1Text, PAIR_ROW_NAME_WIDTH) ? 1 : 0;
        if (record->Address1TextSet == 0)
            record->Address1Text[0] = '\0';
    }
    if (record->Address2TextSet == 0) {
        record->Address2TextSet =
            names.LookupAddressName(etherType, record->Address2, record->Address2Text, PAIR_ROW_NAME_WIDTH) ? 1 : 0;
        if (record->Address2TextSet == 0)
            record->Address2Text[0] = '\0';
    }
}

template <class Record>
void CarryOverPairRowNames(const Record& previous, Record* fresh)
{
    std::memcpy(fresh->Address1Text, previous.Address1Text, sizeof fresh->Address1Text);
    std::memcpy(fresh->Address2Text, previous.Address2Text, sizeof fresh->Address2Text);
    fresh->Address1TextSet = previous.Address1TextSet;
    fresh->Address2TextSet = previous.Address2TextSet;
    fresh->RowIndex = previous.RowIndex;
}

// The display text of node 1 or 2 of a row, as the names database's display settings ask.
template <class Record>
std::string PairRowAddressText(CNetworkNames& names, Record* record, int side)
{
    LookupPairRowNames(names, record);
    char text[PAIR_ROW_NAME_WIDTH + 1] = {};
    names.FormatAddressDisplay(static_cast<int>(record->EtherType), side == 2 ? record->Address2 : record->Address1,
                               side == 2 ? record->Address2Text : record->Address1Text, text, PAIR_ROW_NAME_WIDTH);
    return text;
}
