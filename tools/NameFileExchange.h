#pragma once
// Names files that the Network Names dialog imports and exports: the same form as NAMES.HST (the
// 24-byte header, then the records; files of version 0x500 hold the older 312-byte records).
#include <string>
#include <vector>

#include "NetworkNameRecord.h"

std::vector<BYTE> MakeNamesFile(const std::vector<NETWORK_NAME_RECORD>& records);
// The records of a names file, in their order: names terminated, the stored bit set, records of an
// unknown type or (in old files) of IPv6 left out. A short file gives the records before its end.
// False with the message when the file is no names file at all.
bool ReadNamesFile(const std::vector<BYTE>& file, std::vector<NETWORK_NAME_RECORD>* records, std::string* error);
