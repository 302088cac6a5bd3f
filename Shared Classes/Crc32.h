#pragma once
// CRC-32 of IEEE 802.3 (reflected, polynomial 0xEDB88320). The data files store the register as it
// ends, started at 0xFFFFFFFF and without the final complement.
#include <cstddef>
#include <cstdint>

void BuildCrc32Table();
uint32_t Crc32Update(int32_t length, uint32_t crc, const void* data);

// The check value of a settings or data file: the register over the records, from 0xFFFFFFFF.
uint32_t SettingsFileCrc(const void* records, size_t length);
