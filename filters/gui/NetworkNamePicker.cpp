#include "NetworkNamePicker.h"

#include <strings.h>

#include <cstring>
#include <utility>

#include "NetworkNames.h"

namespace {

NETWORK_NAME_SELECTOR& Selector()
{
    static NETWORK_NAME_SELECTOR selector;
    return selector;
}

}  // namespace

void SetNetworkNameSelector(NETWORK_NAME_SELECTOR selector)
{
    Selector() = std::move(selector);
}

bool PickNetworkName(wxWindow* parent, CNetworkNames& names, int nameType, const std::string& current,
                     std::string* name, BYTE* address16)
{
    const std::vector<NETWORK_NAME_RECORD> records = names.GetRecordsOfType(nameType);
    if (!Selector() || records.empty())
        return false;
    // The dialog starts on the row the field names: by its name, or by its address's text.
    NETWORK_NAME_RECORD record{};
    record.Type = static_cast<uint32_t>(nameType);
    std::strncpy(record.Name, current.c_str(), sizeof record.Name - 1);
    for (const NETWORK_NAME_RECORD& candidate : records) {
        char address[ADDRESS_TEXT_SIZE] = "";
        CNetworkNames::FormatRecordAddress(candidate, address, sizeof address);
        if (!current.empty() && (strncasecmp(candidate.Name, current.c_str(), sizeof candidate.Name) == 0 ||
                                 current == address)) {
            record = candidate;
            break;
        }
    }
    if (!Selector()(parent, &record))
        return false;
    // A row of the list, named or not: the field takes its name, or its address when it has none.
    NAME_KEY key;
    CNetworkNames::MakeRecordKey(record, &key);
    bool listed = false;
    for (const NETWORK_NAME_RECORD& candidate : records) {
        NAME_KEY candidateKey;
        CNetworkNames::MakeRecordKey(candidate, &candidateKey);
        listed = listed || candidateKey == key;
    }
    if (!listed)
        return false;
    std::memcpy(address16, key.Bytes, 16);
    *name = std::string(record.Name, strnlen(record.Name, sizeof record.Name));
    return true;
}
