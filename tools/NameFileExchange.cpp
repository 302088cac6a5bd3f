#include "NameFileExchange.h"

#include <cstring>

#include "SettingsFileHeader.h"

namespace {

constexpr DWORD kVersion = 0x501;
constexpr DWORD kOldVersion = 0x500;

}  // namespace

std::vector<BYTE> MakeNamesFile(const std::vector<NETWORK_NAME_RECORD>& records)
{
    std::vector<BYTE> file(sizeof(SETTINGS_FILE_HEADER));
    for (const NETWORK_NAME_RECORD& record : records) {
        const auto* bytes = reinterpret_cast<const BYTE*>(&record);
        file.insert(file.end(), bytes, bytes + sizeof record);
    }
    const SETTINGS_FILE_HEADER header =
        MakeSettingsFileHeader(kVersion, static_cast<DWORD>(records.size()), sizeof(NETWORK_NAME_RECORD),
                               file.data() + sizeof(SETTINGS_FILE_HEADER));
    std::memcpy(file.data(), &header, sizeof header);
    return file;
}

bool ReadNamesFile(const std::vector<BYTE>& file, std::vector<NETWORK_NAME_RECORD>* records, std::string* error)
{
    records->clear();
    SETTINGS_FILE_HEADER header;
    if (file.size() < sizeof header || std::memcmp(file.data(), "QRX", 3) != 0) {
        *error = "The file is not a Network Names file.";
        return false;
    }
    std::memcpy(&header, file.data(), sizeof header);
    if (header.Version < kOldVersion) {
        *error = "The Network Names file is of a version that cannot be read.";
        return false;
    }
    const bool old = header.Version == kOldVersion;
    const size_t size = old ? sizeof(NETWORK_NAME_RECORD_V500) : sizeof(NETWORK_NAME_RECORD);
    size_t offset = sizeof header;
    for (DWORD i = 0; i < header.RecordCount && file.size() - offset >= size; ++i, offset += size) {
        NETWORK_NAME_RECORD record;
        if (old) {
            NETWORK_NAME_RECORD_V500 oldRecord;
            std::memcpy(&oldRecord, file.data() + offset, size);
            if (!ConvertOldNameRecord(oldRecord, &record))
                continue;
        } else {
            std::memcpy(&record, file.data() + offset, size);
        }
        TerminateRecordName(&record);
        if (record.Type < NAME_TYPE_MAC || record.Type > NAME_TYPE_APPLETALK)
            continue;
        record.AddressLength = NameTypeAddressLength(record.Type);
        record.State |= NAME_STATE_STORED;
        records->push_back(record);
    }
    return true;
}
