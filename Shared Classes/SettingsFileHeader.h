#pragma once
// The 24-byte header of every settings and data file the program writes (CAPTURE.FLT,
// NetworkStatistics.FLT, PROTOCOL.STY, IPPORTS.DEF, HISTORY.DAT ...), followed by its records.
#include <cstddef>
#include <cstring>

#include "Crc32.h"
#include "WinTypes.h"

#pragma pack(push, 1)
struct SETTINGS_FILE_HEADER {
    char Tag[8];          // "QRX" and zeros
    DWORD Version;
    DWORD RecordCount;
    DWORD RecordSize;
    DWORD Crc;            // CRC-32 register over the records, without the final complement
};
#pragma pack(pop)
static_assert(sizeof(SETTINGS_FILE_HEADER) == 24);
static_assert(offsetof(SETTINGS_FILE_HEADER, Crc) == 20);

inline SETTINGS_FILE_HEADER MakeSettingsFileHeader(DWORD version, DWORD count, DWORD size, const void* records)
{
    SETTINGS_FILE_HEADER header{};
    std::memcpy(header.Tag, "QRX", 3);
    header.Version = version;
    header.RecordCount = count;
    header.RecordSize = size;
    header.Crc = SettingsFileCrc(records, static_cast<size_t>(count) * size);
    return header;
}

inline bool HasSettingsFileTag(const SETTINGS_FILE_HEADER& header)
{
    static const char kTag[8] = {'Q', 'R', 'X', 0, 0, 0, 0, 0};
    return std::memcmp(header.Tag, kTag, sizeof(kTag)) == 0;
}
